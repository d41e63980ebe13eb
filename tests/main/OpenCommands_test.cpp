/*
 * Tests the main window's toolbar commands against OpenFixture, whose file and folder choosers,
 * message boxes, editor and session windows answer as each test sets them and record what they
 * were asked. The tests cover how the toolbar is locked and unlocked, how the open dialog is set
 * up and how many chosen files are opened, the password asked before editing, converting an old
 * exercise onto a file that already exists, and the student question shown when the window is
 * first activated.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/kinds.h"
#include "main/OpenCommands.h"
#include "main/pwd.h"
#include "tests/common/ModalScript.h"
#include "tests/main/OpenFixture.h"

namespace {

class ToolbarOpening : public OpenFixture {
protected:
    // The toolbar's buttons, made here when the window has none of that name.
    QList<QWidget *> Toolbar()
    {
        // Keeps the order of ToolbarButtonNames, which Enabled and the expected lists rely on;
        // buttons made here are children of Frm, so they go when the fixture deletes the window.
        QList<QWidget *> buttons;
        for (const char *name : ToolbarButtonNames) {
            auto *button = Frm->findChild<QWidget *>(QString::fromLatin1(name));
            if (!button) {
                button = new QPushButton(Frm);
                button->setObjectName(QString::fromLatin1(name));
            }
            buttons << button;
        }
        return buttons;
    }
    static QStringList Enabled(const QList<QWidget *> &buttons)
    {
        // Names come back in the order of the given list; the result is empty when every button is
        // disabled.
        QStringList names;
        for (QWidget *b : buttons)
            if (b->isEnabled()) names << b->objectName();
        return names;
    }
};

TEST_F(ToolbarOpening, LockCoversTheTenButtonsAndEditFollowsTheEditingOption)
{
    const QList<QWidget *> buttons = Toolbar();
    // Every name but btEdit, in the same order.
    QStringList nine;
    for (const char *name : ToolbarButtonNames)
        if (qstrcmp(name, "btEdit") != 0) nine << name;
    // Edit is expected to be enabled only when the option is on and an editor is registered.
    const struct { const char *name; bool option; bool editor; bool editEnabled; } cases[] = {
        {"optionAndEditor", true, true, true},
        {"optionWithoutEditor", true, false, false},
        {"editorWithoutOption", false, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ZXOptions.Program.EditingEnabled = c.option;
        RegisterExerciseEditor(c.editor ? &Editor : nullptr);
        // Locking is checked first, and every button must be disabled whatever the option and
        // editor are.
        Frm->EnableToolbar(false);
        EXPECT_EQ(Enabled(buttons), QStringList());
        Frm->EnableToolbar(true);
        QStringList expected = nine;
        // Index 3 puts btEdit back at the place the test expects for it in ToolbarButtonNames;
        // otherwise the ordered comparison fails.
        if (c.editEnabled) expected.insert(3, "btEdit");
        EXPECT_EQ(Enabled(buttons), expected);
    }
}

TEST_F(ToolbarOpening, OpenDialogOpensTheFirstChosenFileWithoutLocking)
{
    const QList<QWidget *> buttons = Toolbar();
    Frm->EnableToolbar(true);
    const QString first = WriteExercise("a.STM", 10);
    const QString second = WriteExercise("b.STM", 10);
    // Two files are chosen, yet only the first is expected to open.
    ChosenFiles = {first, second};
    TOpenedWindow opened;
    QStringList enabledDuring;
    // Runs while the session window's modal loop is open, so it sees the toolbar as it is during
    // the session.
    opened.During = [&](const TSessionFields &) { enabledDuring = Enabled(buttons); };
    Register("TSTMTestFrm", opened);

    Frm->tbTestClick();
    ASSERT_EQ(OpenDialogs.size(), 1);
    EXPECT_EQ(OpenDialogs[0].Start, DrillDir);
    EXPECT_EQ(OpenDialogs[0].Filter, ToQtFilter(GetAllTypesFilter(true)));
    EXPECT_EQ(OpenDialogs[0].Index, 15);   // the all-files entry, the sixteenth
    EXPECT_TRUE(OpenDialogs[0].Filter.split(";;").value(15).contains("(*)"));
    EXPECT_TRUE(OpenDialogs[0].Multiple);
    ASSERT_EQ(opened.Count, 1);
    EXPECT_EQ(opened.Fields.DrillFile, first);
    EXPECT_EQ(opened.Fields.Mode, 1);
    EXPECT_EQ(enabledDuring, Enabled(buttons));
    // Without this check the equality above would also pass if every button were disabled both
    // times.
    EXPECT_FALSE(enabledDuring.isEmpty());

    // The learn command reuses the same ChosenFiles and gives mode 2 where the test command gave
    // mode 1.
    Frm->tbLearnClick();
    EXPECT_EQ(opened.Fields.Mode, 2);
}

TEST_F(ToolbarOpening, CancelledDialogOpensNothing)
{
    // ChosenFiles is empty here, so the chooser answers as if cancelled; nothing opens and no box
    // appears.
    TOpenedWindow opened;
    Register("TSTMTestFrm", opened);
    Frm->tbLearnClick();
    EXPECT_EQ(OpenDialogs.size(), 1);
    EXPECT_EQ(opened.Count, 0);
    EXPECT_TRUE(Boxes.Texts.isEmpty());
}

TEST_F(ToolbarOpening, EditAsksTheProtectionPasswordFirst)
{
    RegisterExerciseEditor(&Editor);
    const QString file = WriteExercise("a.STM", 10);
    ChosenFiles = {file};
    ZXOptions.Program.ProtectPassword = "tajne";
    // The first password is refused; the second, which differs from the stored one only in case,
    // is expected to be accepted.
    for (const char *typed : {"zle", "TAJNE"}) {
        ModalScript script([typed](QDialog *dialog) {
            auto *pwd = qobject_cast<TPWDFrm *>(dialog);
            ASSERT_TRUE(pwd);
            QTest::keyClicks(pwd->eProtect, typed);
            pwd->btOK->click();
            // A refused password leaves the dialog open, so Cancel ends its modal loop.
            if (pwd->isVisible()) pwd->btCancel->click();
        });
        Frm->tbEditClick();
        EXPECT_TRUE(script.Ran());
    }
    // The refused password opened no dialog; the right one opened the file in the editor.
    EXPECT_EQ(OpenDialogs.size(), 1);
    EXPECT_EQ(Editor.Edited, QStringList{file});

    // With no password set, editing opens without the dialog and the editor gets a second file.
    ZXOptions.Program.ProtectPassword.clear();
    Frm->tbEditClick();
    EXPECT_EQ(Editor.Edited.size(), 2);
}

TEST_F(ToolbarOpening, ConvertingOntoAnExistingFileAsksAndNoOpensNothing)
{
    // An exercise of the oldest generation: header lines, then one word group.
    QFile old(DrillDir + "/old.DEP");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("english\r\npolski\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nhouse\r\ndom\r\n\r\n\r\n\r\n\r\n\r\n");
    old.close();
    ChosenFolder = Folders.Root() + "/converted";
    const QString existing = Folders.WriteFile("converted/old.dic", "an exercise of the user");
    // Read back before converting, so the test can show the source is left byte for byte
    // unchanged.
    const QByteArray oldBytes = [] {
        QFile f(DrillDir + "/old.DEP");
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    TOpenedWindow opened;
    Register("TDICTestFrm", opened);

    // The single No answer refuses to overwrite old.dic in the chosen folder.
    Boxes.Answers = {ZXResultNo};
    Frm->OpenExercise(DrillDir + "/old.DEP", 2);
    EXPECT_EQ(FolderQuestions, 1);
    ASSERT_EQ(Boxes.Texts.size(), 1);
    EXPECT_TRUE(Boxes.Texts[0].contains("old.dic")) << Boxes.Texts[0].toStdString();
    EXPECT_EQ(Boxes.ButtonSets[0], 2);
    EXPECT_EQ(Boxes.Icons[0], 0);
    EXPECT_EQ(opened.Count, 0);
    QFile kept(existing);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "an exercise of the user");
    QFile source(DrillDir + "/old.DEP");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_EQ(source.readAll(), oldBytes);

    // A closed box keeps the file too; Yes converts over it and opens the result.
    Boxes.Answers = {ZXResultNone, ZXResultYes};
    Frm->OpenExercise(DrillDir + "/old.DEP", 2);
    EXPECT_EQ(opened.Count, 0);
    Frm->OpenExercise(DrillDir + "/old.DEP", 2);
    ASSERT_EQ(opened.Count, 1);
    EXPECT_EQ(opened.Fields.DrillFile, existing);
    EXPECT_EQ(opened.Fields.KindCode, 3);
}

TEST_F(ToolbarOpening, FirstActivationAsksWhoIsLearning)
{
    ZXOptions.ShowStudentsAtStart = true;
    ModalScript script([](QDialog *dialog) {
        auto *box = dialog->findChild<QComboBox *>("cbstudents");
        ASSERT_TRUE(box);
        box->setEditText("Eve");
        dialog->findChild<QPushButton *>("btOK")->click();
    });
    Frm->show();
    // The student dialog opens after show, not within it, so the test polls for up to 5000 ms
    // until the script has run and no modal widget is left.
    EXPECT_TRUE(QTest::qWaitFor([&] { return script.Ran() && !QApplication::activeModalWidget(); }, 5000));
    EXPECT_EQ(ZXOptions.StudentName, "Eve");
    EXPECT_FALSE(ZXOptions.UseDefaultStudent);
    EXPECT_EQ(Frm->StatusPanels[1]->text(), "Eve");
}

}  // namespace
