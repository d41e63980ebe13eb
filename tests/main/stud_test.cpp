/*
 * Tests the students dialog TStudFrm: its list, Add, Rename, Delete, Switch and the
 * show-at-startup box. The fixture makes the default student "Student" current and adds a second
 * language file. It also installs ScriptedQuery as the input query, so Add and Rename take their
 * answers from a queue without showing a window. Tests call the button handlers directly, then
 * check the students file through StoredStudents, along with ZXOptions and the texts recorded in
 * Boxes. One test puts the real TInputQueryDlg back and drives it with a ModalScript.
 */
#include "main/stud.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/students.h"
#include "core/ui/tools_ui.h"
#include "platform/IniFile.h"
#include "tests/common/ModalScript.h"
#include "tests/main/StudentsFixture.h"

namespace {

// Answers the input queries from a queue; an empty answer list cancels.
class ScriptedQuery : public IInputQuery {
public:
    // Records the caption and the value passed in, then takes the next queued answer. With an
    // empty queue it returns false, which acts as a cancel and leaves the value untouched.
    bool Ask(const QString &caption, const QString &, QString &value) override
    {
        Captions << caption;
        Presets << value;
        if (Answers.isEmpty()) return false;
        value = Answers.takeFirst();
        return true;
    }
    // Presets lets a test check what Rename prefilled, such as "Ala".
    QStringList Answers, Captions, Presets;
};

class StudentsDialog : public StudentsFixture {
protected:
    void SetUp() override
    {
        StudentsFixture::SetUp();
        ZXOptions.StudentName = "Student";
        ZXOptions.UseDefaultStudent = true;
        // A second file in the program folder, so the rename test can check that no file is added
        // there or changed.
        Folders.WriteFile("program/other.lng", LanguageBytes);
        // Installed before any TStudFrm exists. TearDown uninstalls it before the member Query is
        // destroyed.
        SetInputQuery(&Query);
    }
    void TearDown() override
    {
        SetInputQuery(nullptr);
        StudentsFixture::TearDown();
    }
    // Every student written holds a result, so a rename or a delete shows on them too.
    void WriteStudents(const QStringList &names) { StudentsFixture::WriteStudents(names, true); }
    static QStringList Listed(const TStudFrm &frm)
    {
        QStringList names;
        for (int i = 0; i < frm.lbStudents->count(); ++i) names << frm.lbStudents->item(i)->text();
        return names;
    }
    static void Select(TStudFrm &frm, const QString &name)
    {
        const auto found = frm.lbStudents->findItems(name, Qt::MatchExactly);
        // ASSERT in a void helper returns only from the helper. A missing or doubled name fails
        // the test, but the caller keeps going.
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        frm.lbStudents->setCurrentItem(found.first());
    }

    ScriptedQuery Query;
};

TEST_F(StudentsDialog, ListsEachDisplayNameOnceWithNothingSelected)
{
    // The doubled "Ala" and the blank name are dropped, and "DSN" is shown as "Student". No row is
    // selected, so Rename and Switch need Select first.
    WriteStudents({"DSN", "Ala", "Ala", "  "});
    TStudFrm frm;
    EXPECT_EQ(Listed(frm), QStringList({"Student", "Ala"}));
    EXPECT_EQ(frm.lbStudents->selectedItems().size(), 0);
    EXPECT_EQ(frm.lCurrent->text(), "Current: Student");
}

TEST_F(StudentsDialog, AddRefusesTakenBlankAndDefaultNamesAndTrims)
{
    WriteStudents({"DSN", "Ala"});
    struct Case {
        const char *Typed;
        QStringList Expected;
    } cases[] = {
        {"Ala", {"DSN", "Ala"}},
        {"Student", {"DSN", "Ala"}},   // the default student's display name
        {"   ", {"DSN", "Ala"}},
        {"  Ola  ", {"DSN", "Ala", "Ola"}},
    };
    // Each case builds a fresh dialog from the stored file. Expected is cumulative, and only the
    // last case adds a student, trimmed to "Ola".
    for (const Case &c : cases) {
        TStudFrm frm;
        Query.Answers = {QString::fromLatin1(c.Typed)};
        frm.btAddClick();
        EXPECT_EQ(StoredStudents(), c.Expected) << c.Typed;
    }
}

// Add and Rename ask with the real prompt: a name is no secret, so the box
// shows it, Rename's preset included, and every text of the box comes from
// the messages of the interface language.
TEST_F(StudentsDialog, AddAndRenameAskWithAPlainBoxInTheInterfaceLanguage)
{
    WriteStudents({"DSN", "Ala"});
    Folders.WriteFile("program/test.msg", "[Messages]\r\nhmsgAddStudent=Nowy uczen\r\n"
                                          "hmsgEnterStudentName=Podaj imie ucznia\r\n"
                                          "hmsgRenameStudent=Nowa nazwa\r\n"
                                          "hmsgEnterNewStudentName=Podaj nowe imie\r\n"
                                          "hmsgMsgOK=&Dobrze\r\nhmsgMsgCancel=&Anuluj\r\n");
    // The message file loaded before is kept so it can be restored, leaving later tests with their
    // usual texts.
    const QString previous = MessageIni ? MessageIni->FileName() : QString();
    LoadMessages("test.msg");
    // Null puts the real prompt back in place of ScriptedQuery.
    SetInputQuery(nullptr);
    struct Seen {
        QString Title, Prompt, Ok, Cancel, Shown;
        // Starts as Password so a box that never sets its echo mode fails the Normal checks.
        QLineEdit::EchoMode Echo = QLineEdit::Password;
    };
    const auto answer = [](Seen &seen, const char *typed) {
        return [&seen, typed](QDialog *dialog) {
            auto *query = qobject_cast<TInputQueryDlg *>(dialog);
            ASSERT_TRUE(query);
            seen = {query->windowTitle(), query->Prompt->text(), query->OkButton->text(), query->CancelButton->text(),
                    query->Edit->displayText(), query->Edit->echoMode()};
            // Selecting all first makes the typed name replace Rename's preset instead of adding
            // to it.
            query->Edit->selectAll();
            QTest::keyClicks(query->Edit, typed);
            QTest::keyClick(query->Edit, Qt::Key_Return);
        };
    };
    TStudFrm frm;
    Seen add, rename;
    {
        ModalScript script(answer(add, "Ola"));
        frm.btAddClick();
        EXPECT_TRUE(script.Ran());
    }
    Select(frm, "Ala");
    {
        ModalScript script(answer(rename, "Alicja"));
        frm.btRenameClick();
        EXPECT_TRUE(script.Ran());
    }
    if (previous.isEmpty()) FreeMessages();
    else LoadMessages(previous);
    EXPECT_EQ(add.Title, "Nowy uczen");
    EXPECT_EQ(add.Prompt, "Podaj imie ucznia");
    EXPECT_EQ(add.Echo, QLineEdit::Normal);
    EXPECT_EQ(add.Ok, "&Dobrze");
    EXPECT_EQ(add.Cancel, "&Anuluj");
    EXPECT_EQ(rename.Title, "Nowa nazwa");
    EXPECT_EQ(rename.Prompt, "Podaj nowe imie");
    EXPECT_EQ(rename.Echo, QLineEdit::Normal);
    EXPECT_EQ(rename.Shown, "Ala");   // preset with the selected name, and readable
    // "Alicja" takes Ala's place, and "Ola" stays appended at the end.
    EXPECT_EQ(StoredStudents(), QStringList({"DSN", "Alicja", "Ola"}));
}

TEST_F(StudentsDialog, RenamingTheDefaultStudentFillsTheOverrideAndLeavesTheProgramFolder)
{
    WriteStudents({"DSN", "Ala"});
    TStudFrm frm;
    Select(frm, "Student");
    // A non-ASCII name checks that the override is stored in the ini as UTF-8 and read back
    // unchanged.
    Query.Answers = {"Gość"};
    frm.btRenameClick();
    EXPECT_EQ(ReadIniString(DataDir + "Data/zx50.usr", "Main", "DefaultStudentName"), QString::fromUtf8("Gość"));
    // The language file keeps its byte size and the program folder gains no file: the rename goes
    // only to Data/zx50.usr under DataDir.
    EXPECT_EQ(QFile(ProgramDir + "test.lng").size(), qstrlen(LanguageBytes));
    EXPECT_EQ(QDir(ProgramDir).entryList(QDir::Files), QStringList({"other.lng", "test.lng"}));
    EXPECT_EQ(Listed(frm), QStringList({QString::fromUtf8("Gość"), "Ala"}));
    EXPECT_EQ(frm.lbStudents->currentRow(), 0);
    // The default student keeps its stored name and its results; the current student follows.
    EXPECT_EQ(StoredStudents(), QStringList({"DSN", "Ala"}));
    EXPECT_EQ(ZXOptions.StudentName, QString::fromUtf8("Gość"));
    // What the students, the options and the sessions read takes the override.
    EXPECT_EQ(ReadDefaultStudentName(ProgramDir + "test.lng"), QString::fromUtf8("Gość"));
}

TEST_F(StudentsDialog, RenameRefusesATakenOrBlankNameSoNoTwoStudentsMerge)
{
    WriteStudents({"DSN", "Ala", "Ola"});
    // "Student" is refused as well, because it is the default student's display name.
    for (const char *typed : {"Ola", "Student", "  "}) {
        TStudFrm frm;
        Select(frm, "Ala");
        Query.Answers = {QString::fromLatin1(typed)};
        frm.btRenameClick();
        EXPECT_EQ(StoredStudents(), QStringList({"DSN", "Ala", "Ola"})) << typed;
    }
}

TEST_F(StudentsDialog, ARenameOfTheCurrentStudentSurvivesCancel)
{
    WriteStudents({"DSN", "Ala"});
    ZXOptions.StudentName = "Ala";
    ZXOptions.UseDefaultStudent = false;
    TStudFrm frm;
    Select(frm, "Ala");
    // The padding is trimmed, and the current student follows the rename at once, so rejecting the
    // dialog undoes nothing.
    Query.Answers = {" Alicja "};
    frm.btRenameClick();
    EXPECT_EQ(Query.Presets, QStringList({"Ala"}));
    frm.done(QDialog::Rejected);
    EXPECT_EQ(ZXOptions.StudentName, "Alicja");
    EXPECT_EQ(StoredStudents(), QStringList({"DSN", "Alicja"}));
}

TEST_F(StudentsDialog, DeletingTheCurrentStudentMakesTheFirstOneCurrent)
{
    // Both "Ala" entries go. The first remaining entry is the default student, shown as "Student",
    // and it becomes current.
    WriteStudents({"DSN", "Ala", "Ala", "Ola"});
    ZXOptions.StudentName = "Ala";
    TStudFrm frm;
    Select(frm, "Ala");
    // Boxes.Answers feeds the confirmation box a Yes.
    Boxes.Answers = {ZXResultYes};
    frm.btDeleteClick();
    EXPECT_EQ(StoredStudents(), QStringList({"DSN", "Ola"}));
    EXPECT_EQ(ZXOptions.StudentName, "Student");
    EXPECT_EQ(frm.lCurrent->text(), "Current: Student");
}

TEST_F(StudentsDialog, DeleteNeedsAYesAndNeverTakesTheLastStudent)
{
    WriteStudents({"DSN", "Ala"});
    // Both a closed box (None) and No keep the student.
    for (int answer : {int(ZXResultNone), int(ZXResultNo)}) {
        TStudFrm frm;
        Select(frm, "Ala");
        Boxes.Answers = {answer};
        frm.btDeleteClick();
        EXPECT_EQ(StoredStudents(), QStringList({"DSN", "Ala"})) << answer;
    }
    // With one student left, Delete asks nothing; Boxes.Texts is cleared so that the refusal is
    // the only text counted.
    WriteStudents({"Ala"});
    TStudFrm frm;
    Select(frm, "Ala");
    Boxes.Texts.clear();
    frm.btDeleteClick();
    EXPECT_EQ(StoredStudents(), QStringList({"Ala"}));
    EXPECT_EQ(Boxes.Texts, QStringList({QString::fromUtf8("Nie można usunąć jedynego użytkownika.")}));
}

TEST_F(StudentsDialog, AFailedSaveIsShown)
{
    WriteStudents({"DSN", "Ala"});
    TStudFrm frm;
    // The students file's place taken by a folder: the save cannot succeed.
    QFile::remove(DataDir + "Data/zx50.sta");
    // A folder at the file's path makes the write fail.
    QDir().mkpath(DataDir + "Data/zx50.sta");
    Select(frm, "Ala");
    Query.Answers = {"Ola"};
    Boxes.Texts.clear();
    frm.btRenameClick();
    EXPECT_EQ(Boxes.Texts.size(), 1);
    // After the failed save, the current student must not follow the rename.
    EXPECT_NE(ZXOptions.StudentName, "Ola");
}

TEST_F(StudentsDialog, SwitchWaitsForOkAndEveryCloseKeepsShowAtStartup)
{
    WriteStudents({"DSN", "Ala"});
    TStudFrm frm;
    EXPECT_TRUE(frm.SwitchedName.isEmpty());
    frm.btSwitchClick();   // no row
    EXPECT_TRUE(frm.SwitchedName.isEmpty());
    Select(frm, "Ala");
    frm.btSwitchClick();
    EXPECT_EQ(frm.SwitchedName, "Ala");
    // Switch only records the name in SwitchedName; the options keep "Student".
    EXPECT_EQ(ZXOptions.StudentName, "Student");
    // Flipping the box and then rejecting checks that even Cancel stores the startup choice and
    // writes the options file.
    frm.cbStartup->setChecked(!ZXOptions.ShowStudentsAtStart);
    const bool wanted = frm.cbStartup->isChecked();
    frm.done(QDialog::Rejected);
    EXPECT_EQ(ZXOptions.ShowStudentsAtStart, wanted);
    EXPECT_TRUE(QFile::exists(OptionsFileName()));
}

}  // namespace
