// A students file that cannot be read whole: the program goes on with what
// reads as the students and results it holds, never with a result or a
// student made of other bytes; the file is told once and kept aside byte for
// byte before anything is written over it.

#include "core/students.h"

#include "platform/SafeFile.h"
#include "tests/common/StudentsFolder.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QtEndian>

namespace {

QByteArray S(const QByteArray &bytes)
{
    QByteArray out;
    out.append(char(bytes.size() & 0xFF)).append(char(bytes.size() >> 8));
    return out + bytes;
}
QByteArray W(quint16 value) { return QByteArray(1, char(value & 0xFF)) + char(value >> 8); }

TStatItem Result(const char *file, double date) { return TestResult(QString::fromLatin1(file), date); }

QByteArray ResultBytes(const TStatItem &item)
{
    // A flat record is the name and then a result as the students file holds it.
    return TStudents::FlatRecord(QString(), item).mid(2);
}

// A student as the file holds it: the count its results are stored under may say more or fewer.
struct TStoredStudent {
    const char *Name;
    QList<TStatItem> Results;
    int Count;
};

QByteArray FileBytes(int count, const QList<TStoredStudent> &students)
{
    QByteArray bytes = S("Zentarix 5.0 statistics") + W(quint16(count));
    for (const TStoredStudent &student : students) {
        bytes += S(student.Name) + W(quint16(student.Count));
        for (const TStatItem &item : student.Results) bytes += ResultBytes(item);
    }
    return bytes;
}

const TStatItem A1 = Result("C:\\Drill\\BeVerb.MLT", 45001.25), A2 = Result("C:\\Drill\\Have.STM", 45002.5),
                B1 = Result("C:\\Drill\\Colours.DIC", 45003.75), C1 = Result("C:\\Drill\\Animals.PHR", 45004.5),
                C2 = Result("C:\\Drill\\Numbers.WRD", 45005.5);

QList<TStoredStudent> School() { return {{"Ala", {A1, A2}, 2}, {"Bolek", {B1}, 1}, {"Cela", {C1, C2}, 2}}; }

// Each student as "name results".
QStringList Described(const TStudents &students)
{
    QStringList out;
    for (const TStudentItem &student : students) {
        QString line = student.Name;
        for (const TStatItem &item : student.Stats) line += QLatin1Char(' ') + QFileInfo(QString(item.FileName).replace(u'\\', u'/')).baseName();
        out << line;
    }
    return out;
}

QStringList Told;
void NoteTold(const QString &file, const QString &keptAs) { Told << file + QStringLiteral(" -> ") + keptAs; }

class DamagedStudents : public StudentsFolderTest {
protected:
    void SetUp() override
    {
        // No name for the default student: an empty name read from other bytes would be taken for it.
        StudentsFolderTest::SetUp();
        Told.clear();
        SetStudentsDamagedHook(&NoteTold);
    }
    void TearDown() override
    {
        SetStudentsDamagedHook(nullptr);
        StudentsFolderTest::TearDown();
    }
    QString Copy(const char *name) const { return DataDir + QStringLiteral("Data/") + QString::fromLatin1(name); }
};

struct TDamageCase {
    const char *Name;
    QByteArray Bytes;
    QStringList Read;   // what the program goes on with
};
void PrintTo(const TDamageCase &c, std::ostream *os) { *os << c.Name; }

QByteArray NameLengthPastTheEnd()
{
    QByteArray bytes = FileBytes(3, School());
    // Cela's first result's file name, as long as no file holds.
    const qsizetype at = bytes.indexOf(QByteArray("C:\\Drill\\Animals")) - 2;
    bytes[at] = char(0xF0);
    bytes[at + 1] = char(0xFF);
    return bytes;
}

class DamagedFiles : public DamagedStudents, public testing::WithParamInterface<TDamageCase> {};

TEST_P(DamagedFiles, AreReadAsFarAsTheyMakeSenseToldOnceAndKeptAside)
{
    const TDamageCase &c = GetParam();
    ASSERT_TRUE(WriteFileSafely(StudentsFile, c.Bytes));
    EXPECT_EQ(Described(*TStudents::Stored()), c.Read);
    const QString kept = Copy("zx50-damaged.sta");
    EXPECT_EQ(Told, QStringList{StudentsFile + " -> " + kept});
    EXPECT_EQ(StoredBytes(kept), c.Bytes);

    // Written over only after it was kept: whole, with what was read of it.
    TStudents students;
    ASSERT_TRUE(students.AddStoredStudent(QStringLiteral("Ewa")));
    TStudents back;
    EXPECT_TRUE(back.ReadStudents(StoredBytes(StudentsFile)));
    EXPECT_EQ(Described(back), c.Read + QStringList{"Ewa"});
    EXPECT_EQ(StoredBytes(kept), c.Bytes);
    EXPECT_EQ(Told.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(Copy("zx50-damaged-2.sta")));
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedFiles,
    testing::Values(
        TDamageCase{"ResultCountOneTooLarge",
                    FileBytes(3, {{"Ala", {A1, A2}, 2}, {"Bolek", {B1}, 2}, {"Cela", {C1, C2}, 2}}),
                    {"Ala BeVerb Have", "Bolek Colours", "Cela Animals Numbers"}},
        TDamageCase{"FirstResultCountOneTooLarge",
                    FileBytes(3, {{"Ala", {A1, A2}, 3}, {"Bolek", {B1}, 1}, {"Cela", {C1, C2}, 2}}),
                    {"Ala BeVerb Have", "Bolek Colours", "Cela Animals Numbers"}},
        TDamageCase{"LastResultCountOneTooLarge",
                    FileBytes(3, {{"Ala", {A1, A2}, 2}, {"Bolek", {B1}, 1}, {"Cela", {C1, C2}, 3}}),
                    {"Ala BeVerb Have", "Bolek Colours", "Cela Animals Numbers"}},
        TDamageCase{"StudentCountOneTooLarge", FileBytes(4, School()),
                    {"Ala BeVerb Have", "Bolek Colours", "Cela Animals Numbers"}},
        TDamageCase{"NameLengthPastTheEnd", NameLengthPastTheEnd(), {"Ala BeVerb Have", "Bolek Colours", "Cela"}},
        TDamageCase{"CutInTheLastResult", FileBytes(3, School()).chopped(9),
                    {"Ala BeVerb Have", "Bolek Colours", "Cela Animals"}},
        TDamageCase{"BytesAfterTheLastResult", FileBytes(3, School()) + "zx",
                    {"Ala BeVerb Have", "Bolek Colours", "Cela Animals Numbers"}}),
    [](const testing::TestParamInfo<TDamageCase> &info) { return std::string(info.param.Name); });

TEST_F(DamagedStudents, AWholeFileIsNeitherToldNorKept)
{
    ASSERT_TRUE(WriteFileSafely(StudentsFile, FileBytes(3, School())));
    EXPECT_EQ(TStudents::Stored()->Count(), 3);
    TStudents students;
    ASSERT_TRUE(students.AddStoredStudent(QStringLiteral("Ewa")));
    EXPECT_TRUE(Told.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Copy("zx50-damaged.sta")));
}

TEST_F(DamagedStudents, EachDamagedContentIsKeptApart)
{
    const QByteArray first = FileBytes(4, School()), second = FileBytes(3, School()) + "zx";
    ASSERT_TRUE(WriteFileSafely(StudentsFile, first));
    TStudents::Stored();
    ASSERT_TRUE(WriteFileSafely(StudentsFile, second));
    TStudents::Stored();
    EXPECT_EQ(StoredBytes(Copy("zx50-damaged.sta")), first);
    EXPECT_EQ(StoredBytes(Copy("zx50-damaged-2.sta")), second);
    // The same content again is kept where it was kept before.
    EXPECT_EQ(TStudents::KeepDamagedStudents(StudentsFile, first), Copy("zx50-damaged.sta"));
    EXPECT_EQ(Told.size(), 2);
}

TEST_F(DamagedStudents, AFileThatCannotBeKeptIsToldSoAndNothingIsWrittenOverIt)
{
    const QByteArray damaged = FileBytes(4, School());
    ASSERT_TRUE(WriteFileSafely(StudentsFile, damaged));
    // A full disk: no copy can be made.
    SetSafeWriteLimit(0);
    TStudents::Stored();
    EXPECT_EQ(Told, QStringList{StudentsFile + " -> "});
    TStudents students;
    EXPECT_THROW(students.AddStoredStudent(QStringLiteral("Ewa")), EStudentsChangeError);
    SetSafeWriteLimit(-1);
    EXPECT_EQ(StoredBytes(StudentsFile), damaged);
    EXPECT_FALSE(QFileInfo::exists(Copy("zx50-damaged.sta")));
}

} // namespace
