/*
 * Tests the student-name prompt TStNameFrm and AskStudentName, which shows it modally. The fixture
 * turns ShowStudentsAtStart on, and each test writes a student list through StudentsFixture. A
 * ModalScript then drives the open dialog, finding widgets by object name. Afterwards the test
 * checks the returned name, the students stored on disk and the message boxes recorded in Boxes.
 * The listing and window tests build TStNameFrm directly and never run it.
 */
#include "main/stname.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/cfg.h"
#include "core/ui/ButtonKeys.h"
#include "core/students.h"
#include "tests/common/ModalScript.h"
#include "tests/main/StudentsFixture.h"

namespace {

class StudentNamePrompt : public StudentsFixture {
protected:
    void SetUp() override
    {
        StudentsFixture::SetUp();
        // Set before every test so the untick test can see the box start ticked and the false
        // value reach the options.
        ZXOptions.ShowStudentsAtStart = true;
    }
    static QStringList Listed(const TStNameFrm &frm)
    {
        QStringList names;
        // Reads the entries in index order, so comparisons check order as well as content.
        for (int i = 0; i < frm.cbstudents->count(); ++i) names << frm.cbstudents->itemText(i);
        return names;
    }
    static void Type(QDialog *dialog, const QString &name)
    {
        // btAdd empties the name box, as the keyboard test shows, so the typed name replaces the
        // selected student rather than extending it.
        dialog->findChild<QPushButton *>("btAdd")->click();
        QTest::keyClicks(dialog->findChild<QComboBox *>("cbstudents")->lineEdit(), name);
    }

};

TEST_F(StudentNamePrompt, ListsEachNameOnceInFileOrderWithTheDefaultStudentByName)
{
    // The stored "DSN" entry is listed as "Student". "john" is dropped because it matches "John"
    // apart from case. The blank entry is dropped too.
    WriteStudents({"DSN", "John", "john", "  ", "Ann"});
    TStNameFrm frm;
    EXPECT_EQ(Listed(frm), (QStringList{"Student", "John", "Ann"}));
    EXPECT_EQ(frm.cbstudents->currentText(), "Student");
}

TEST_F(StudentNamePrompt, NewNameIsAddedAndReturnedAsTyped)
{
    WriteStudents({"DSN", "Ann"});
    ModalScript script([](QDialog *dialog) {
        // The trailing space makes "Ann " differ from "Ann", so it is stored as a new student and
        // returned untrimmed.
        Type(dialog, "Ann ");
        QTest::keyClick(dialog->findChild<QComboBox *>("cbstudents")->lineEdit(), Qt::Key_Return);
    });
    EXPECT_EQ(AskStudentName(), "Ann ");
    EXPECT_EQ(StoredStudents(), (QStringList{"DSN", "Ann", "Ann "}));
    // A new, non-blank name brings up no message box.
    EXPECT_TRUE(Boxes.Texts.isEmpty());
}

TEST_F(StudentNamePrompt, ChosenStudentIsNotAddedAgain)
{
    WriteStudents({"DSN", "John"});
    ModalScript script([](QDialog *dialog) {
        // Index 0 is the default student, listed as "Student". Choosing it returns that display
        // name and writes nothing to the students file.
        dialog->findChild<QComboBox *>("cbstudents")->setCurrentIndex(0);
        dialog->findChild<QPushButton *>("btOK")->click();
    });
    EXPECT_EQ(AskStudentName(), "Student");
    EXPECT_EQ(StoredStudents(), (QStringList{"DSN", "John"}));
}

TEST_F(StudentNamePrompt, UntickingStoresThatTheDialogIsNotShownAgain)
{
    WriteStudents({"John"});
    bool tickedAtStart = false;
    ModalScript script([&](QDialog *dialog) {
        auto *check = dialog->findChild<QCheckBox *>("cbShowStartup");
        // Records the box state at opening, which must mirror the ShowStudentsAtStart set in
        // SetUp.
        tickedAtStart = check->isChecked();
        check->setChecked(false);
        dialog->findChild<QPushButton *>("btOK")->click();
    });
    EXPECT_EQ(AskStudentName(), "John");
    EXPECT_TRUE(tickedAtStart);
    EXPECT_FALSE(ZXOptions.ShowStudentsAtStart);
    // Resetting the value in memory and reloading it shows that the false value was written to the
    // options file, not only kept in ZXOptions.
    ZXOptions.ShowStudentsAtStart = true;
    LoadOptions();
    EXPECT_FALSE(ZXOptions.ShowStudentsAtStart);
}

// By keyboard alone: Tab, Tab from the name box to "Nowy", Return empties
// the box for a new name; the name typed, Tab to "OK", Return takes it.
TEST_F(StudentNamePrompt, ReturnPressesTheButtonTheFocusIsOn)
{
    // Installed application-wide so that Return presses whichever push button has focus.
    TButtonReturn keys;
    qApp->installEventFilter(&keys);
    WriteStudents({"John"});
    QString focusAfterTabs, textAfterNew, focusAfterOkTab;
    bool openAfterNew = false;
    ModalScript script([&](QDialog *dialog) {
        // Two Tabs from the name box must land on btAdd; focusAfterTabs checks this.
        for (int i = 0; i < 2; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        focusAfterTabs = QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        textAfterNew = dialog->findChild<QComboBox *>("cbstudents")->currentText();
        openAfterNew = dialog->isVisible();
        QTest::keyClicks(QApplication::focusWidget(), "Ola");
        // After typing, four Tabs in the dialog's tab order reach btOK.
        for (int i = 0; i < 4; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        focusAfterOkTab = QApplication::focusWidget()->objectName();
        // The keypad Enter must act like Return on the focused button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        if (dialog->isVisible()) dialog->done(QDialog::Rejected);   // the key did not take it
    });
    EXPECT_EQ(AskStudentName(), "Ola");
    EXPECT_EQ(focusAfterTabs, "btAdd");
    EXPECT_EQ(textAfterNew, "");
    EXPECT_TRUE(openAfterNew);
    EXPECT_EQ(focusAfterOkTab, "btOK");
    EXPECT_EQ(StoredStudents(), (QStringList{"John", "Ola"}));
}

TEST_F(StudentNamePrompt, OnlyOkWithANameEndsIt)
{
    WriteStudents({"John"});
    bool openAfterEmpty = false, openAfterEscape = false, openAfterClose = false;
    ModalScript script([&](QDialog *dialog) {
        // Three spaces count as no name. OK then shows the one message and leaves the dialog open.
        Type(dialog, "   ");
        dialog->findChild<QPushButton *>("btOK")->click();
        openAfterEmpty = dialog->isVisible();
        // Escape and close() must both leave the prompt open, and neither shows a box.
        QTest::keyClick(dialog, Qt::Key_Escape);
        openAfterEscape = dialog->isVisible();
        dialog->close();
        openAfterClose = dialog->isVisible();
        Type(dialog, "Eve");
        dialog->findChild<QPushButton *>("btOK")->click();
    });
    EXPECT_EQ(AskStudentName(), "Eve");
    EXPECT_TRUE(openAfterEmpty);
    EXPECT_TRUE(openAfterEscape);
    EXPECT_TRUE(openAfterClose);
    // Only the blank OK produced a box, so exactly one text and one icon are recorded.
    EXPECT_EQ(Boxes.Texts, QStringList{"Type your name please"});
    EXPECT_EQ(Boxes.Icons, QList<int>{2});
}

TEST_F(StudentNamePrompt, IsAFramelessRoundedWindow)
{
    TStNameFrm frm;
    EXPECT_EQ(frm.size(), QSize(300, 180));
    EXPECT_TRUE(frm.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(frm.windowTitle(), "Witaj");
    const QRegion mask = frm.mask();
    // The mask keeps the centre and the middle of the right edge but leaves out the corners at
    // (0,0) and (299,179), so the corners are rounded off.
    EXPECT_TRUE(mask.contains(QPoint(150, 90)));
    EXPECT_TRUE(mask.contains(QPoint(299, 90)));
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(299, 179)));
    EXPECT_EQ(frm.HelpContext, 13300);
}

}  // namespace
