#include "main/stud.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>

#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/students.h"
#include "core/ui/tools_ui.h"
#include "tests/common/RecordingBoxes.h"
#include "tests/common/TestFolders.h"

namespace {

// Answers the input queries from a queue; an empty answer list cancels.
class ScriptedQuery : public IInputQuery {
public:
    bool Ask(const QString &caption, const QString &, QString &value) override
    {
        Captions << caption;
        Presets << value;
        if (Answers.isEmpty()) return false;
        value = Answers.takeFirst();
        return true;
    }
    QStringList Answers, Captions, Presets;
};

class StudentsDialog : public testing::Test {
protected:
    void SetUp() override
    {
        SavedOptions = ZXOptions;
        SavedDefault = DefaultStudent;
        SavedDirs = {DataDir, ProgramDir};
        DataDir = Folders.DataDir();
        ProgramDir = Folders.ProgramDir();
        ZXOptions.Language.FileName = "test.lng";
        ZXOptions.SharedStatisticsFile.clear();
        ZXOptions.StudentName = "Student";
        ZXOptions.UseDefaultStudent = true;
        LanguageBytes = "[Main]\r\nDefaultStudentName=Student\r\n";
        Folders.WriteFile("program/test.lng", LanguageBytes);
        Folders.WriteFile("program/other.lng", LanguageBytes);
        if (!Students) {
            Students = new TStudents;
            OwnStudents = true;
        }
        SetZXMessageBoxes(&Boxes);
        SetInputQuery(&Query);
    }
    void TearDown() override
    {
        SetZXMessageBoxes(nullptr);
        SetInputQuery(nullptr);
        if (OwnStudents) {
            delete Students;
            Students = nullptr;
        }
        ZXOptions = SavedOptions;
        DefaultStudent = SavedDefault;
        DataDir = SavedDirs[0];
        ProgramDir = SavedDirs[1];
    }
    void WriteStudents(const QStringList &names)
    {
        TStudents students;
        for (const QString &name : names) {
            TStudentItem &student = students.Add();
            student.Name = name;
            student.Stats.Add().FileName = name + ".MLT";
        }
        QDir().mkpath(DataDir + "Data");
        students.SaveToFile(DataDir + "Data/zx50.sta");
    }
    static QStringList Listed(const TStudFrm &frm)
    {
        QStringList names;
        for (int i = 0; i < frm.lbStudents->count(); ++i) names << frm.lbStudents->item(i)->text();
        return names;
    }
    static QStringList Stored()
    {
        TStudents students;
        students.LoadFromFile();
        QStringList names;
        for (const TStudentItem &s : students) names << s.Name;
        return names;
    }
    static void Select(TStudFrm &frm, const QString &name)
    {
        const auto found = frm.lbStudents->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        frm.lbStudents->setCurrentItem(found.first());
    }

    TestFolders Folders;
    RecordingBoxes Boxes;
    ScriptedQuery Query;
    TZXOptions SavedOptions;
    QString SavedDefault;
    QStringList SavedDirs;
    QByteArray LanguageBytes;
    bool OwnStudents = false;
};

TEST_F(StudentsDialog, ListsEachDisplayNameOnceWithNothingSelected)
{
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
    for (const Case &c : cases) {
        TStudFrm frm;
        Query.Answers = {QString::fromLatin1(c.Typed)};
        frm.btAddClick();
        EXPECT_EQ(Stored(), c.Expected) << c.Typed;
    }
}

TEST_F(StudentsDialog, RenamingTheDefaultStudentFillsTheOverrideAndLeavesTheProgramFolder)
{
    WriteStudents({"DSN", "Ala"});
    TStudFrm frm;
    Select(frm, "Student");
    Query.Answers = {"Gość"};
    frm.btRenameClick();
    EXPECT_EQ(ReadIniString(DataDir + "Data/zx50.usr", "Main", "DefaultStudentName"), QString::fromUtf8("Gość"));
    EXPECT_EQ(QFile(ProgramDir + "test.lng").size(), LanguageBytes.size());
    EXPECT_EQ(QDir(ProgramDir).entryList(QDir::Files), QStringList({"other.lng", "test.lng"}));
    EXPECT_EQ(Listed(frm), QStringList({QString::fromUtf8("Gość"), "Ala"}));
    EXPECT_EQ(frm.lbStudents->currentRow(), 0);
    // The default student keeps its stored name and its results; the current student follows.
    EXPECT_EQ(Stored(), QStringList({"DSN", "Ala"}));
    EXPECT_EQ(ZXOptions.StudentName, QString::fromUtf8("Gość"));
    // What the students, the options and the sessions read takes the override.
    EXPECT_EQ(ReadDefaultStudentName(ProgramDir + "test.lng"), QString::fromUtf8("Gość"));
}

TEST_F(StudentsDialog, RenameRefusesATakenOrBlankNameSoNoTwoStudentsMerge)
{
    WriteStudents({"DSN", "Ala", "Ola"});
    for (const char *typed : {"Ola", "Student", "  "}) {
        TStudFrm frm;
        Select(frm, "Ala");
        Query.Answers = {QString::fromLatin1(typed)};
        frm.btRenameClick();
        EXPECT_EQ(Stored(), QStringList({"DSN", "Ala", "Ola"})) << typed;
    }
}

TEST_F(StudentsDialog, ARenameOfTheCurrentStudentSurvivesCancel)
{
    WriteStudents({"DSN", "Ala"});
    ZXOptions.StudentName = "Ala";
    ZXOptions.UseDefaultStudent = false;
    TStudFrm frm;
    Select(frm, "Ala");
    Query.Answers = {" Alicja "};
    frm.btRenameClick();
    EXPECT_EQ(Query.Presets, QStringList({"Ala"}));
    frm.done(QDialog::Rejected);
    EXPECT_EQ(ZXOptions.StudentName, "Alicja");
    EXPECT_EQ(Stored(), QStringList({"DSN", "Alicja"}));
}

TEST_F(StudentsDialog, DeletingTheCurrentStudentMakesTheFirstOneCurrent)
{
    WriteStudents({"DSN", "Ala", "Ala", "Ola"});
    ZXOptions.StudentName = "Ala";
    TStudFrm frm;
    Select(frm, "Ala");
    Boxes.Answers = {ZXResultYes};
    frm.btDeleteClick();
    EXPECT_EQ(Stored(), QStringList({"DSN", "Ola"}));
    EXPECT_EQ(ZXOptions.StudentName, "Student");
    EXPECT_EQ(frm.lCurrent->text(), "Current: Student");
}

TEST_F(StudentsDialog, DeleteNeedsAYesAndNeverTakesTheLastStudent)
{
    WriteStudents({"DSN", "Ala"});
    for (int answer : {int(ZXResultNone), int(ZXResultNo)}) {
        TStudFrm frm;
        Select(frm, "Ala");
        Boxes.Answers = {answer};
        frm.btDeleteClick();
        EXPECT_EQ(Stored(), QStringList({"DSN", "Ala"})) << answer;
    }
    WriteStudents({"Ala"});
    TStudFrm frm;
    Select(frm, "Ala");
    Boxes.Texts.clear();
    frm.btDeleteClick();
    EXPECT_EQ(Stored(), QStringList({"Ala"}));
    EXPECT_EQ(Boxes.Texts, QStringList({QString::fromUtf8("Nie można usunąć jedynego użytkownika.")}));
}

TEST_F(StudentsDialog, AFailedSaveIsShown)
{
    WriteStudents({"DSN", "Ala"});
    TStudFrm frm;
    // The students file's place taken by a folder: the save cannot succeed.
    QFile::remove(DataDir + "Data/zx50.sta");
    QDir().mkpath(DataDir + "Data/zx50.sta");
    Select(frm, "Ala");
    Query.Answers = {"Ola"};
    Boxes.Texts.clear();
    frm.btRenameClick();
    EXPECT_EQ(Boxes.Texts.size(), 1);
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
    EXPECT_EQ(ZXOptions.StudentName, "Student");
    frm.cbStartup->setChecked(!ZXOptions.ShowStudentsAtStart);
    const bool wanted = frm.cbStartup->isChecked();
    frm.done(QDialog::Rejected);
    EXPECT_EQ(ZXOptions.ShowStudentsAtStart, wanted);
    EXPECT_TRUE(QFile::exists(OptionsFileName()));
}

}  // namespace
