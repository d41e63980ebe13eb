// The students of a school's shared results file and of the data folder's
// students file together: every student and result of either is shown and
// kept, a rename or delete changes both files in one change (and both stay
// as they were when the shared one fails), and a student missing from the
// file is taken as renamed only to one who was not there beside it.

#include "core/students.h"

#include "platform/FileLock.h"
#include "platform/SafeFile.h"
#include "tests/common/StudentsFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {

TStatItem Result(const char *file, double date) { return TestResult(QString::fromLatin1(file), date); }

const TStatItem R1 = Result("r1.MLT", 45001.5), R2 = Result("r2.MLT", 45002.5), R3 = Result("r3.MLT", 45003.5),
                R4 = Result("r4.MLT", 45004.5);

using TStudentList = QList<std::pair<const char *, QList<TStatItem>>>;

QByteArray StudentsFileBytes(const TStudentList &list)
{
    TStudents students;
    for (const auto &[name, results] : list) {
        TStudentItem &student = students.Add();
        student.Name = QString::fromUtf8(name);
        for (const TStatItem &item : results) student.Stats.Add() = item;
    }
    return students.SaveToBytes();
}

QByteArray FlatBytes(const QList<std::pair<const char *, TStatItem>> &records)
{
    QByteArray bytes;
    for (const auto &[name, item] : records) bytes += TStudents::FlatRecord(QString::fromUtf8(name), item);
    return bytes;
}

// Each student as "name: file file".
QStringList Described(const TStudents &students)
{
    QStringList out;
    for (const TStudentItem &student : students) {
        QString line = student.Name + QLatin1Char(':');
        for (const TStatItem &item : student.Stats) line += QLatin1Char(' ') + item.FileName;
        out << line;
    }
    return out;
}

QStringList StudentsFileHolds(const QString &path)
{
    TStudents students;
    EXPECT_TRUE(students.ReadStudents(StoredBytes(path)));
    return Described(students);
}

QStringList SharedFileHolds(const QString &path)
{
    TStudents students;
    EXPECT_TRUE(students.ReadFlatRecords(StoredBytes(path)));
    return Described(students);
}

class SharedStudents : public StudentsFolderTest {
protected:
    SharedStudents() : StudentsFolderTest("[Main]\r\nDefaultStudentName=Student\r\n") {}
    void SetUp() override
    {
        StudentsFolderTest::SetUp();
        ZXOptions.StudentName = QStringLiteral("Anna");
        Shared = Folders.Root() + QStringLiteral("/shared.dat");
        ZXOptions.SharedStatisticsFile = Shared;
    }
    // A school's folders as a teacher finds them: the students file holds
    // students the shared file never named, and a result it does not hold.
    void WriteSchool()
    {
        ASSERT_TRUE(WriteFileSafely(StudentsFile, StudentsFileBytes({{"Bartosz", {R1}},
                                                                     {"Anna", {}},
                                                                     {"Bartek", {R2, R3}},
                                                                     {"Celina", {}}})));
        ASSERT_TRUE(WriteFileSafely(Shared, FlatBytes({{"Bartek", R2}})));
    }
    QString Shared;
    TStudents List;
};

TEST_F(SharedStudents, EveryStudentAndResultOfTheStudentsFileIsShownAndAStudentAddedIsKept)
{
    ASSERT_NO_FATAL_FAILURE(WriteSchool());
    const QStringList school{"Bartosz: r1.MLT", "Anna:", "Bartek: r2.MLT r3.MLT", "Celina:"};
    EXPECT_EQ(Described(*TStudents::Stored()), school);

    ASSERT_TRUE(List.AddStoredStudent(QStringLiteral("Ewa")));
    EXPECT_EQ(Described(*TStudents::Stored()), school + QStringList{"Ewa:"});
    EXPECT_EQ(StudentsFileHolds(StudentsFile), school + QStringList{"Ewa:"});
    // A session's result: in both files, and nobody dropped for it.
    List.ChangeStored([](TStudents &stored) {
        return stored.AddResultAt(stored.IndexOfName(QStringLiteral("Ewa")), R4);
    });
    const QStringList after{"Bartosz: r1.MLT", "Anna:", "Bartek: r2.MLT r3.MLT", "Celina:", "Ewa: r4.MLT"};
    EXPECT_EQ(Described(*TStudents::Stored()), after);
    EXPECT_EQ(StudentsFileHolds(StudentsFile), after);
    EXPECT_EQ(StoredBytes(Shared), FlatBytes({{"Bartek", R2}, {"Ewa", R4}}));
    // The same result given again (a change tried again) is kept once in each file.
    List.ChangeStored([](TStudents &stored) {
        EXPECT_FALSE(stored.AddResultAt(stored.IndexOfName(QStringLiteral("Ewa")), R4));
        return true;
    });
    EXPECT_EQ(StudentsFileHolds(StudentsFile), after);
    EXPECT_EQ(StoredBytes(Shared), FlatBytes({{"Bartek", R2}, {"Ewa", R4}}));
}

// Another installation appended to the shared file since it was read here:
// a session's result parses it once, for the students and for the records
// it holds already.
TEST_F(SharedStudents, AResultParsesTheSharedFileChangedElsewhereOnce)
{
    ASSERT_NO_FATAL_FAILURE(WriteSchool());
    TStudents::Stored();
    ASSERT_TRUE(WriteFileSafely(Shared, FlatBytes({{"Bartek", R2}, {"Celina", R3}})));
    const int parses = TStudents::StoredParses();
    List.ChangeStored([](TStudents &stored) {
        return stored.AddResultAt(stored.IndexOfName(QStringLiteral("Anna")), R4);
    });
    EXPECT_EQ(TStudents::StoredParses(), parses + 1);
    EXPECT_EQ(StoredBytes(Shared), FlatBytes({{"Bartek", R2}, {"Celina", R3}, {"Anna", R4}}));
}

struct TDialogChangeCase {
    const char *Name;
    std::function<void(TStudents &)> Command;
    QStringList Students;   // both files together, as Stored gives them
    QStringList SharedRecords;
    bool Written = true;    // else the students file stays as it was
};
void PrintTo(const TDialogChangeCase &c, std::ostream *os) { *os << c.Name; }

class DialogChanges : public SharedStudents, public testing::WithParamInterface<TDialogChangeCase> {};

TEST_P(DialogChanges, ChangeBothFilesInOneChange)
{
    const TDialogChangeCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(WriteSchool());
    ASSERT_TRUE(WriteFileSafely(Shared, FlatBytes({{"Bartek", R2}, {"Celina", R4}, {"Bartek", R1}})));
    c.Command(List);
    EXPECT_EQ(Described(*TStudents::Stored()), c.Students);
    EXPECT_EQ(StudentsFileHolds(StudentsFile),
              c.Written ? c.Students : QStringList({"Bartosz: r1.MLT", "Anna:", "Bartek: r2.MLT r3.MLT", "Celina:"}));
    EXPECT_EQ(SharedFileHolds(Shared), c.SharedRecords);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, DialogChanges,
    testing::Values(
        TDialogChangeCase{"Rename",
                          [](TStudents &students) {
                              EXPECT_EQ(int(students.RenameStoredStudent("Bartek", "Bartłomiej")),
                                        int(TStudents::TRenameOutcome::Renamed));
                          },
                          {"Bartosz: r1.MLT", "Anna:", "Bartłomiej: r2.MLT r1.MLT r3.MLT", "Celina: r4.MLT"},
                          {"Bartłomiej: r2.MLT r1.MLT", "Celina: r4.MLT"}},
        TDialogChangeCase{"RenameToANameOfTheStudentsFile",
                          [](TStudents &students) {
                              EXPECT_EQ(int(students.RenameStoredStudent("Bartek", "Anna")),
                                        int(TStudents::TRenameOutcome::Taken));
                          },
                          {"Bartosz: r1.MLT", "Anna:", "Bartek: r2.MLT r1.MLT r3.MLT", "Celina: r4.MLT"},
                          {"Bartek: r2.MLT r1.MLT", "Celina: r4.MLT"}, false},
        TDialogChangeCase{"Delete",
                          [](TStudents &students) {
                              EXPECT_EQ(int(students.DeleteStoredStudent("Bartek")),
                                        int(TStudents::TDeleteOutcome::Deleted));
                          },
                          {"Bartosz: r1.MLT", "Anna:", "Celina: r4.MLT"}, {"Celina: r4.MLT"}},
        TDialogChangeCase{"DeleteOfAStudentOfTheStudentsFileOnly",
                          [](TStudents &students) {
                              EXPECT_EQ(int(students.DeleteStoredStudent("Anna")),
                                        int(TStudents::TDeleteOutcome::Deleted));
                          },
                          {"Bartosz: r1.MLT", "Bartek: r2.MLT r1.MLT r3.MLT", "Celina: r4.MLT"},
                          {"Bartek: r2.MLT r1.MLT", "Celina: r4.MLT"}}),
    [](const testing::TestParamInfo<TDialogChangeCase> &info) { return std::string(info.param.Name); });

// The students file is written first: when the shared file then cannot be
// written, the students file is put back, so the two never disagree.
TEST_F(SharedStudents, ASharedFileThatCannotBeWrittenLeavesBothAsTheyWere)
{
    QList<std::pair<const char *, TStatItem>> records;
    for (int i = 0; i < 20; ++i) records << std::pair{"Bartek", Result("many.MLT", 45000 + i)};
    ASSERT_TRUE(WriteFileSafely(Shared, FlatBytes(records)));
    ASSERT_TRUE(List.AddStoredStudent(QStringLiteral("Anna")));
    const QByteArray students = StoredBytes(StudentsFile), shared = StoredBytes(Shared);
    ASSERT_LT(students.size() + 40, shared.size());
    // Room for the students file, not for the shared file renamed.
    SetSafeWriteLimit(students.size() + 20);
    try {
        List.RenameStoredStudent(QStringLiteral("Bartek"), QStringLiteral("Bartosz"));
        ADD_FAILURE() << "no failure";
    } catch (const EStudentsChangeError &e) {
        EXPECT_TRUE(e.SharedFile);
        EXPECT_FALSE(e.StudentsOnly);
        EXPECT_TRUE(e.Message.contains(QStringLiteral("shared.dat"))) << e.Message.toStdString();
    }
    SetSafeWriteLimit(-1);
    EXPECT_EQ(StoredBytes(StudentsFile), students);
    EXPECT_EQ(StoredBytes(Shared), shared);
}

// A program that starts while another one changes the two files (it holds
// the shared file's lock) has still seen its students: its current student,
// renamed before its first result, is followed to the new name, not stored
// again under the old one as a student it never saw.
TEST_F(SharedStudents, AReadingWhileAnotherProgramHoldsTheFilesIsSeen)
{
    ASSERT_TRUE(WriteFileSafely(StudentsFile, StudentsFileBytes({{"Ala", {R1}}, {"Cela", {}}})));
    ASSERT_TRUE(WriteFileSafely(Shared, FlatBytes({{"Ala", R1}})));
    {
        TFileLock other;
        ASSERT_TRUE(other.Take(Shared));
        ASSERT_TRUE(other.Holds());
        List.LoadFromFile();
    }
    ASSERT_TRUE(WriteFileSafely(StudentsFile, StudentsFileBytes({{"Ola", {R1}}, {"Cela", {}}})));
    ASSERT_TRUE(WriteFileSafely(Shared, FlatBytes({{"Ola", R1}})));
    QString newName;
    const TStudents::TFate fate = FateAsStored(List, QStringLiteral("Ala"), &newName);
    EXPECT_EQ(int(fate), int(TStudents::TFate::Renamed));
    EXPECT_EQ(newName, QStringLiteral("Ola"));
}

// What became of a student this program saw, read as the readings give the
// students file one after another, once it stands as stored.
struct TFateCase {
    const char *Name;
    QList<TStudentList> Readings;
    TStudentList Stored;
    const char *Student;
    TStudents::TFate Fate;
    const char *NewName;
};
void PrintTo(const TFateCase &c, std::ostream *os) { *os << c.Name; }

class Fates : public SharedStudents, public testing::WithParamInterface<TFateCase> {};

TEST_P(Fates, ARenameIsTakenOnlyWhereItCanBeKnown)
{
    const TFateCase &c = GetParam();
    ZXOptions.SharedStatisticsFile.clear();
    for (const TStudentList &reading : c.Readings) {
        ASSERT_TRUE(WriteFileSafely(StudentsFile, StudentsFileBytes(reading)));
        TStudents::Stored();
    }
    ASSERT_TRUE(WriteFileSafely(StudentsFile, StudentsFileBytes(c.Stored)));
    QString newName;
    const TStudents::TFate fate = FateAsStored(List, QString::fromUtf8(c.Student), &newName);
    EXPECT_EQ(int(fate), int(c.Fate));
    EXPECT_EQ(newName, QString::fromUtf8(c.NewName));
}

INSTANTIATE_TEST_SUITE_P(
    Readings, Fates,
    testing::Values(
        // Two learners began the same exercise at the same moment with the
        // same score; one is dropped from the file (as a write without a lock
        // drops him): he is gone, not the other learner.
        TFateCase{"AStudentBesideItWithAnAlikeFirstResult", {{{"Ala", {R1, R2}}, {"Bolek", {R1}}}},
                  {{"Ala", {R1, R2}}}, "Bolek", TStudents::TFate::Gone, ""},
        TFateCase{"RenamedBesideAStudentWithAnAlikeFirstResult", {{{"Ala", {R1}}, {"Bolek", {R1, R3}}}},
                  {{"Ala", {R1}}, {"Olek", {R1, R3}}}, "Bolek", TStudents::TFate::Renamed, "Olek"},
        // Renamed and renamed back: the name it has again stood in the file
        // before, but not when it was last seen.
        TFateCase{"RenamedBackToANameItHadBefore", {{{"Ala", {R1}}}, {{"Ola", {R1}}}}, {{"Ala", {R1, R2}}}, "Ola",
                  TStudents::TFate::Renamed, "Ala"},
        TFateCase{"RenamedToAStudentWhoCameMeanwhile", {{{"Ala", {R1}}, {"Ola", {R2}}}, {{"Ala", {R1}}}},
                  {{"Olek", {R1}}}, "Ala", TStudents::TFate::Renamed, "Olek"}),
    [](const testing::TestParamInfo<TFateCase> &info) { return std::string(info.param.Name); });

} // namespace
