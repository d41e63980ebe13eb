/*
 * Tests the students store: the exact binary layout of the students file and of the flat result
 * records, tolerant reading of cut data, lazy reading of results, and the shared results file with
 * appends and rewrites from several processes under one lock. Also covered are building summaries,
 * a cache of the stored students that must notice other programs' writes, changes applied to the
 * file as it is stored now, and what became of a student after another program's change. The
 * helpers S, W, B and D build the little-endian bytes the files hold, and the fixture saves and
 * restores the global options and folders each test changes.
 */
#include "core/students.h"

#include "core/cfg.h"
#include "platform/Cp1250.h"
#include "platform/SafeFile.h"
#include "tests/common/FileOpens.h"
#include "tests/common/SettledStudents.h"
#include "tests/common/StudentsFolder.h"
#include "tests/common/TestFolders.h"
#include "tests/core/PrintQt.h"
#include "tests/core/ZipFixture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <ctime>
#include <functional>
#include <optional>
#include <unistd.h>

namespace {

// A counted string: a 16-bit little-endian length, then the bytes. A three-letter name gives 03 00
// and its three bytes, five bytes in all.
QByteArray S(const QByteArray &bytes)
{
    QByteArray out;
    out.append(char(bytes.size() & 0xFF)).append(char(bytes.size() >> 8));
    return out + bytes;
}
// W writes a word low byte first; B writes a single byte.
QByteArray W(quint16 value) { return QByteArray(1, char(value & 0xFF)) + char(value >> 8); }
QByteArray B(quint8 value) { return QByteArray(1, char(value)); }
// The eight bytes of the double in little-endian order, as the files store dates and durations.
QByteArray D(double value)
{
    const double little = qToLittleEndian(value);
    return QByteArray(reinterpret_cast<const char *>(&little), 8);
}

// Every result has ten questions, with wrong answers counted as 10 minus `correct`. The default
// date 45000.5 is a day count with a half day, which DateTimeToDays reads as noon.
TStatItem Result(const char *file, quint8 isTest, quint8 mark, quint16 correct = 0, double date = 45000.5)
{
    TStatItem item;
    item.FileName = QString::fromUtf8(file);
    item.IsTest = isTest;
    item.Date = date;
    item.Mark = mark;
    item.Attempts = 1;
    item.Questions = 10;
    item.CorrectAnswers = correct;
    item.WrongAnswers = static_cast<quint16>(10 - correct);
    item.Duration = 0.0125;
    return item;
}

// One result's bytes after its student name. For a five-letter file name this is 2+5 for the name,
// then 1+8+1 for the kind, date and mark, 4×2 for the four words and 8 for the duration: 33 bytes,
// the size the offset tests rely on.
QByteArray ResultBytes(const TStatItem &r)
{
    return S(ToCp1250(r.FileName)) + B(r.IsTest) + D(r.Date) + B(r.Mark) + W(r.Attempts) + W(r.Questions)
           + W(r.CorrectAnswers) + W(r.WrongAnswers) + D(r.Duration);
}

// The program's options and paths for one test, put back afterwards.
class StudentsTest : public testing::Test {
protected:
    // The globals are saved before they are changed, so TearDown can put them back for the next
    // test. The data and program folders point into the temporary folders, and the Data subfolder
    // is made because the students file lives there. The language file names the default student's
    // display name, which loading maps to the stored key DSN.
    void SetUp() override
    {
        SavedOptions = ZXOptions;
        SavedDataDir = DataDir;
        SavedProgramDir = ProgramDir;
        SavedDefault = DefaultStudent;
        DataDir = Folders.DataDir();
        ProgramDir = Folders.ProgramDir();
        QDir().mkpath(DataDir + QStringLiteral("Data"));
        // An empty shared file name makes loading and saving use the local students file.
        ZXOptions.SharedStatisticsFile.clear();
        // With the default student off, a missing students file yields one student named after
        // StudentName.
        ZXOptions.UseDefaultStudent = false;
        ZXOptions.StudentName = QStringLiteral("Anna");
        ZXOptions.Language.FileName = QStringLiteral("test.lng");
        Folders.WriteFile(QStringLiteral("program/test.lng"),
                          ToCp1250(QString::fromUtf8("[Main]\r\nDefaultStudentName=Uczeń\r\n")));
        StudentsFile = DataDir + QStringLiteral("Data/zx50.sta");
    }
    // The options and folders are process-wide, so each one is restored here.
    void TearDown() override
    {
        ZXOptions = SavedOptions;
        DataDir = SavedDataDir;
        ProgramDir = SavedProgramDir;
        DefaultStudent = SavedDefault;
    }
    // Appends a student with the given name and returns it, so the caller can add results to it.
    TStudentItem &Student(TStudents &students, const char *name)
    {
        TStudentItem &student = students.Add();
        student.Name = QString::fromUtf8(name);
        return student;
    }
    TestFolders Folders;
    TZXOptions SavedOptions;
    QString SavedDataDir, SavedProgramDir, SavedDefault, StudentsFile;
    // A fresh list for each test, because the fixture is built anew for every test.
    TStudents List;
};

TEST_F(StudentsTest, StudentsFileHasItsExactLayout)
{
    const TStatItem result = Result("a.MLT", 1, 5, 8);
    Student(List, "DSN").Stats.Add() = result;
    const QByteArray expected = S("Zentarix 5.0 statistics") + W(1) + S("DSN") + W(1) + ResultBytes(result);
    // 67 bytes: a 27-byte header (2 for the length, 23 for the signature, 2 for the student
    // count), then 2+3 for the name, 2 for its result count and 33 for the result.
    ASSERT_EQ(expected.size(), 67);
    // The signature's length word is 0x17, that is 23, and the student count word is 1.
    EXPECT_EQ(expected.left(27), QByteArray::fromHex("1700") + "Zentarix 5.0 statistics" + QByteArray::fromHex("0100"));

    // Without a path, the save writes to Data/zx50.sta under DataDir, the file the fixture named.
    List.SaveToFile();
    EXPECT_EQ(ReadAll(StudentsFile), expected);

    TStudents back;
    // Reading back must give the same student and a result equal to the one saved.
    EXPECT_TRUE(back.LoadFromFile());
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back[0].Name, QStringLiteral("DSN"));
    ASSERT_EQ(back[0].Stats.Count(), 1);
    EXPECT_EQ(back[0].Stats[0], result);
}

TEST_F(StudentsTest, FlatRecordAndExportHaveTheirExactLayout)
{
    const TStatItem first = Result("Lekcja ż.FIX", 0, 3, 4);
    const TStatItem second = Result("b.MLT", 1, 6, 10);
    // A flat record is the name followed by the result, with no count word. The name is stored in
    // windows-1250, one byte per letter, so its length word is 3.
    EXPECT_EQ(TStudents::FlatRecord(QString::fromUtf8("Zoë"), first), S("Zo\xEB") + ResultBytes(first));

    Student(List, "DSN").Stats.Add() = first;
    Student(List, "Anna");
    Student(List, "Ola").Stats.Add() = second;
    const QString exported = Folders.Root() + QStringLiteral("/export.dat");
    Folders.WriteFile(QStringLiteral("export.dat"), "old contents that are longer than nothing");
    // The export writes one flat record per result, so a student without results writes nothing.
    // The old, longer contents must be gone, not overwritten in part.
    List.ExportToFile(exported);
    EXPECT_EQ(ReadAll(exported), S("DSN") + ResultBytes(first) + S("Ola") + ResultBytes(second));

    TStudents none;
    // An empty list leaves an empty file rather than the previous contents.
    none.ExportToFile(exported);
    EXPECT_TRUE(ReadAll(exported).isEmpty());
}

TEST_F(StudentsTest, StudentsFileCutAnywhereKeepsWhatIsWhole)
{
    Student(List, "Anna").Stats.Add() = Result("a.MLT", 1, 5);
    TStudentItem &ola = Student(List, "Ola");
    ola.Stats.Add() = Result("b.MLT", 0, 4);
    ola.Stats.Add() = Result("c.MLT", 1, 2);
    const QByteArray whole = List.SaveToBytes();
    // Offsets at which each result ends.
    const int header = 2 + 23 + 2, anna = header + 2 + 4 + 2, first = anna + 33;
    // The second student's name and count end at 68+2+3+2 = 75, and its two results end at 108 and
    // 141, the file's whole size.
    const int ola0 = first + 2 + 3 + 2, second = ola0 + 33, third = second + 33;
    ASSERT_EQ(third, whole.size());

    // Every prefix is tried, from no bytes at all to the whole file.
    for (int cut = 0; cut <= whole.size(); ++cut) {
        QBuffer buffer;
        buffer.setData(whole.left(cut));
        buffer.open(QIODevice::ReadOnly);
        TStudents back;
        back.ReadStudents(buffer);
        // A result counts only when all 33 of its bytes are present.
        const int results = (cut >= first) + (cut >= second) + (cut >= third);
        // A student is kept once its name is whole, even before its count word: anna-2 and ola0-2
        // are the ends of the names.
        const int students = (cut >= anna - 2) + (cut >= ola0 - 2);
        ASSERT_EQ(back.Count(), students) << "cut at " << cut;
        int read = 0;
        for (const TStudentItem &s : back) read += s.Stats.Count();
        EXPECT_EQ(read, results) << "cut at " << cut;
    }
}

// A school's file holds a thousand students: what is read of it at once is
// the students, and a result only when it is reached, from the bytes read.
TEST_F(StudentsTest, AResultIsReadFromTheFileWhenItIsFirstReached)
{
    const TStatItem a = Result("a.MLT", 1, 5, 8), b = Result("b.MLT", 0, 4), c = Result("b.MLT", 1, 2, 3);
    Student(List, "Anna").Stats.Add() = a;
    TStudentItem &ola = Student(List, "Ola");
    ola.Stats.Add() = b;
    ola.Stats.Add() = c;
    Student(List, "Ewa");
    TStudents back;
    // Reading takes all students at once, and no result is made yet; IfMade gives null for each
    // one.
    back.ReadStudents(List.SaveToBytes());
    ASSERT_EQ(back.Count(), 3);
    EXPECT_EQ(back[1].Name, QStringLiteral("Ola"));
    ASSERT_EQ(back[1].Stats.Count(), 2);
    EXPECT_EQ(back[2].Stats.Count(), 0);
    for (const TStudentItem &student : back)
        for (int i = 0; i < student.Stats.Count(); ++i) EXPECT_EQ(student.Stats.IfMade(i), nullptr);

    // A copy takes over what is not read yet, and reads it as the original does.
    TStudents copy;
    // The copy takes over the unread results of the list it copies.
    copy.Assign(back);
    EXPECT_EQ(copy[1].Stats.IfMade(0), nullptr);
    // Reaching one result makes only that one. The student's other result, and the other students'
    // results, stay unmade.
    EXPECT_EQ(back[1].Stats[1], c);
    EXPECT_EQ(back[1].Stats.IfMade(0), nullptr);
    EXPECT_EQ(back[0].Stats.IfMade(0), nullptr);
    EXPECT_EQ(copy[1].Stats[0], b);
    EXPECT_EQ(copy[1].Stats[1], c);
    EXPECT_EQ(copy[0].Stats[0], a);
    // The same exercise's name is one text.
    EXPECT_TRUE(copy[1].Stats[0].FileName.isSharedWith(copy[1].Stats[1].FileName));
}

TEST_F(StudentsTest, StoredDisplayNameOfDefaultStudentReadsAsKey)
{
    // A student stored under the default student's display name.
    Student(List, "Uczeń").Stats.Add() = Result("a.MLT", 1, 5);
    Student(List, "Anna");
    List.SaveToFile();
    ASSERT_TRUE(List.LoadFromFile());
    // Loading takes the display name from the language file the fixture wrote.
    EXPECT_EQ(DefaultStudent, QString::fromUtf8("Uczeń"));
    // The display name read from the file becomes the key DSN; other names stay as stored.
    EXPECT_EQ(List[0].Name, QStringLiteral("DSN"));
    EXPECT_EQ(List[1].Name, QStringLiteral("Anna"));
}

TEST_F(StudentsTest, MissingStudentsFileGivesOneStudent)
{
    // The same list is loaded twice: each load replaces its contents, so the count is 1 both
    // times.
    for (bool useDefault : {false, true}) {
        ZXOptions.UseDefaultStudent = useDefault;
        ASSERT_TRUE(List.LoadFromFile());
        ASSERT_EQ(List.Count(), 1);
        // With the default student on, the one student is the key DSN; otherwise it is the
        // configured StudentName.
        EXPECT_EQ(List[0].Name, useDefault ? QStringLiteral("DSN") : QStringLiteral("Anna"));
    }
}

TEST_F(StudentsTest, SharedFileIsReadAndGrowsByOneRecordPerSave)
{
    const QString shared = Folders.Root() + QStringLiteral("/shared/results.dat");
    const TStatItem a = Result("a.MLT", 1, 5), b = Result("b.MLT", 0, 3), c = Result("c.MLT", 1, 4);
    // A flat file may start with the signature and a word before the first name.
    Folders.WriteFile(QStringLiteral("shared/results.dat"), S("Zentarix 5.0 statistics") + W(7) + S("Ola")
                          + ResultBytes(a) + S("DSN") + ResultBytes(b) + S("Ola") + ResultBytes(c));
    ZXOptions.SharedStatisticsFile = shared;

    // With SharedStatisticsFile set, loading reads the shared flat file instead of the students
    // file.
    ASSERT_TRUE(List.LoadFromFile());
    ASSERT_EQ(List.Count(), 2);
    EXPECT_EQ(List[0].Name, QStringLiteral("Ola"));
    ASSERT_EQ(List[0].Stats.Count(), 2);
    EXPECT_EQ(List[0].Stats[1], c);
    EXPECT_EQ(List[1].Name, QStringLiteral("DSN"));

    // What a session does at its end.
    const TStatItem fresh = Result("d.MLT", 1, 6, 10);
    List[0].Stats.Add() = fresh;
    // The save writes the local students file, with the new result included.
    List.SaveToFile();
    const qint64 before = ReadAll(shared).size();
    // Each call appends exactly one flat record. The default student's display name is written as
    // the key DSN, as the expected bytes show.
    List.AppendResult(QStringLiteral("Ola"), fresh, shared);
    List.AppendResult(QString::fromUtf8("Uczeń"), fresh, shared);
    const QByteArray after = ReadAll(shared);
    EXPECT_EQ(after.mid(before), S("Ola") + ResultBytes(fresh) + S("DSN") + ResultBytes(fresh));

    TStudents local;
    ZXOptions.SharedStatisticsFile.clear();
    // With the shared file cleared, loading reads the local file the save wrote: the first student
    // now holds the two shared results and the new one.
    ASSERT_TRUE(local.LoadFromFile());
    ASSERT_EQ(local.Count(), 2);
    EXPECT_EQ(local[0].Stats.Count(), 3);
    EXPECT_EQ(local[0].Stats[2], fresh);
}

TEST_F(StudentsTest, SharedFileCutInLastRecordReadsTheRecordsBefore)
{
    const TStatItem a = Result("a.MLT", 1, 5), b = Result("b.MLT", 0, 3);
    const QByteArray first = S("Ola") + ResultBytes(a);
    const QByteArray whole = first + S("Ewa") + ResultBytes(b);
    // Each cut from the end of the first record to the whole file. Until the file is whole, only
    // the first student is read, and the load still reports success.
    for (int cut = first.size(); cut <= whole.size(); ++cut) {
        Folders.WriteFile(QStringLiteral("shared.dat"), whole.left(cut));
        ZXOptions.SharedStatisticsFile = Folders.Root() + QStringLiteral("/shared.dat");
        ASSERT_TRUE(List.LoadFromFile()) << "cut at " << cut;
        const bool complete = cut == whole.size();
        ASSERT_EQ(List.Count(), complete ? 2 : 1) << "cut at " << cut;
        EXPECT_EQ(List[0].Stats[0], a);
    }
}

TEST_F(StudentsTest, MissingSharedFileKeepsLocalStudentsAndSaysSo)
{
    Student(List, "Anna").Stats.Add() = Result("a.MLT", 1, 5);
    Student(List, "Ola").Stats.Add() = Result("b.MLT", 0, 2);
    List.SaveToFile();
    const QByteArray local = ReadAll(StudentsFile);

    ZXOptions.SharedStatisticsFile = Folders.Root() + QStringLiteral("/unmounted/results.dat");
    TStudents back;
    QString problem;
    // An unreachable shared file makes the load return false, with a message that names the file.
    // The students then come from the local file.
    EXPECT_FALSE(back.LoadFromFile(&problem));
    EXPECT_TRUE(problem.contains(QStringLiteral("results.dat"))) << problem.toStdString();
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back[1].Stats[0], Result("b.MLT", 0, 2));
    // Saving after that fallback rewrites the local file with exactly its former bytes.
    back.SaveToFile();
    EXPECT_EQ(ReadAll(StudentsFile), local);
}

TEST_F(StudentsTest, FailedSaveReportsAndKeepsThePreviousFile)
{
    // A name one short of the longest allowed: the file exists, but no
    // temporary file beside it can be named, so the save cannot complete.
    const QString name = QString(250, QLatin1Char('s')) + QStringLiteral(".sta");
    const QString path = Folders.WriteFile(name, "previous contents");
    Student(List, "Anna").Stats.Add() = Result("a.MLT", 1, 5);
    // The save throws EInOutError and the old file keeps its contents.
    EXPECT_THROW(List.SaveToFile(path), EInOutError);
    EXPECT_EQ(ReadAll(path), QByteArray("previous contents"));

    DataDir = Folders.Root() + QStringLiteral("/no such folder/");
    // A data folder that does not exist makes the save throw, and an append to a missing folder
    // throws too.
    EXPECT_THROW(List.SaveToFile(), EInOutError);
    EXPECT_THROW(List.AppendResult(QStringLiteral("Anna"), Result("a.MLT", 1, 5),
                                   Folders.Root() + QStringLiteral("/no such folder/shared.dat")),
                 EInOutError);
}

// Waits for the child processes; each must have ended by itself, with 0.
void ExpectEndedWell(const std::vector<pid_t> &children)
{
    for (pid_t pid : children) {
        int status = 0;
        // Blocks until the child ends. A child killed by a signal fails WIFEXITED, so it fails the
        // check just as a nonzero exit does.
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

// The students of a flat results file; the whole file must be records.
TStudents ReadFlatFile(const QString &path)
{
    QFile file(path);
    TStudents back;
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    back.ReadFlatRecords(file);
    // Reading must stop at the file's end, so no partial record is left over.
    EXPECT_TRUE(file.atEnd());
    return back;
}

TEST_F(StudentsTest, ConcurrentAppendsNeverInterleave)
{
    const QString shared = Folders.Root() + QStringLiteral("/shared.dat");
    // Four processes append 150 records each to one file at the same time.
    constexpr int writers = 4, records = 150;
    std::vector<pid_t> children;
    for (int w = 0; w < writers; ++w) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            TStudents own;
            // Names grow by 200 characters per writer, so the writers' records differ in size.
            const QString name = QStringLiteral("Writer %1 ").arg(w) + QString(200 * w, QLatin1Char('x'));
            try {
                for (int r = 0; r < records; ++r)
                    own.AppendResult(name, Result("a.MLT", 1, static_cast<quint8>(w + 1), r), shared);
            } catch (...) {
                // _exit skips atexit handlers and static destructors, so the child does not run
                // the parent's test teardown. An exception gives exit code 1.
                _exit(1);
            }
            _exit(0);
        }
        children.push_back(pid);
    }
    ExpectEndedWell(children);

    const TStudents back = ReadFlatFile(shared);
    ASSERT_EQ(back.Count(), writers);
    for (const TStudentItem &student : back) {
        ASSERT_EQ(student.Stats.Count(), records) << student.Name.left(10).toStdString();
        const quint8 mark = student.Stats[0].Mark;
        // The mark leads back to the writer, whose name prefix must then match.
        EXPECT_EQ(student.Name.left(9), QStringLiteral("Writer %1 ").arg(mark - 1));
        // Every writer's records are in its own order, with none lost or torn.
        for (int r = 0; r < records; ++r) EXPECT_EQ(student.Stats[r], Result("a.MLT", 1, mark, r));
    }
}

// A program rewriting the shared file as stored (as the students dialog's
// export does) while another appends to it: the appender takes the lock the
// rewrite takes, before it opens the file, so no record goes to a file the
// rewrite put a new one in place of.
TEST_F(StudentsTest, AppendsAndRewritesOfTheSharedFileExcludeEachOther)
{
    const QString shared = Folders.Root() + QStringLiteral("/shared.dat");
    constexpr int records = 150, rewrites = 150;
    // Forks and runs `work` in the child. The exit code is 0 on success, 1 when the work returns
    // false and 2 on an exception. A failed fork returns -1, which the ASSERT_GT checks below
    // catch.
    const auto run = [](const std::function<bool()> &work) {
        const pid_t pid = fork();
        if (pid == 0) {
            try {
                _exit(work() ? 0 : 1);
            } catch (...) {
                _exit(2);
            }
        }
        return pid;
    };
    const pid_t appender = run([&] {
        TStudents own;
        for (int r = 0; r < records; ++r) own.AppendResult(QStringLiteral("Ola"), Result("a.MLT", 1, 5, r), shared);
        return true;
    });
    // Each rewrite stores the file's contents unchanged, or an empty file when none exists yet.
    // Only the replacement of the file itself can then lose an append.
    const pid_t rewriter = run([&] {
        for (int i = 0; i < rewrites; ++i)
            if (!ChangeFileLocked(shared, [](const QByteArray *stored) -> std::optional<QByteArray> {
                    return stored ? *stored : QByteArray();
                }))
                return false;
        return true;
    });
    ASSERT_GT(appender, 0);
    ASSERT_GT(rewriter, 0);
    ExpectEndedWell({appender, rewriter});
    const TStudents back = ReadFlatFile(shared);
    // All 150 appends survive the 150 rewrites, in order, under the one student.
    ASSERT_EQ(back.Count(), 1);
    ASSERT_EQ(back[0].Stats.Count(), records);
    for (int r = 0; r < records; ++r) EXPECT_EQ(back[0].Stats[r], Result("a.MLT", 1, 5, r));
}

// One stored history of a student for one file, with the summary it should give.
struct SummaryCase {
    const char *name;
    std::vector<std::pair<quint8, quint8>> results; // (IsTest, Mark) in stored order
    bool onlyLearn;
    quint8 mark;
};
void PrintTo(const SummaryCase &c, std::ostream *os) { *os << c.name; }

class SummaryCases : public StudentsTest, public testing::WithParamInterface<SummaryCase> {};

TEST_P(SummaryCases, LatestTestElseLatestLearnCounts)
{
    const SummaryCase &c = GetParam();
    TStudentItem &anna = Student(List, "Anna");
    // Each result has as many right answers as its mark, so the summary's counts show which result
    // it took.
    for (const auto &[isTest, mark] : c.results) anna.Stats.Add() = Result("a.MLT", isTest, mark, mark);
    TStatisticsSummary summary;
    // The stale key must be gone after the build, so building into a summary first empties it.
    summary.FindOrAdd(QStringLiteral("stale;key"));
    List.BuildSummary(summary);
    ASSERT_EQ(summary.Count(), 1);
    // Keys are "file;student", found regardless of letter case: the upper-case file and student
    // still find the record.
    const TStatisticRec *record = summary.Find(QStringLiteral("A.mlt;ANNA"));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->OnlyLearn, c.onlyLearn);
    EXPECT_EQ(record->Mark, c.mark);
    EXPECT_EQ(record->CorrectAnswers, c.mark);
    EXPECT_EQ(record->WrongAnswers, 10 - c.mark);
}

// The latest test wins over any later learning: the first case gives 4, and the last gives 4 even
// with two later learn results. With no test at all, the latest learn result counts, and OnlyLearn
// is true.
INSTANTIATE_TEST_SUITE_P(
    Orders, SummaryCases,
    testing::Values(SummaryCase{"LearnLearnLearnTestLearn", {{0, 1}, {0, 2}, {0, 3}, {1, 4}, {0, 5}}, false, 4},
                    SummaryCase{"OnlyLearn", {{0, 2}, {0, 6}, {0, 3}}, true, 3},
                    SummaryCase{"TestLearnTest", {{1, 2}, {0, 5}, {1, 3}}, false, 3},
                    SummaryCase{"TestFirst", {{1, 4}, {0, 6}, {0, 1}}, false, 4}),
    [](const testing::TestParamInfo<SummaryCase> &info) { return std::string(info.param.name); });

TEST_F(StudentsTest, SummaryKeysAreFileAndStudent)
{
    Student(List, "Anna").Stats.Add() = Result("a.MLT", 1, 5);
    TStudentItem &ola = Student(List, "Ola");
    ola.Stats.Add() = Result("a.MLT", 0, 2);
    ola.Stats.Add() = Result("b.MLT", 1, 6);
    // BuildSummary with no argument fills the global summary, so one is made first. It is deleted
    // and set back to null so no other test sees it.
    StatisticsSummary = new TStatisticsSummary;
    List.BuildSummary();
    EXPECT_EQ(StatisticsSummary->Count(), 3);
    // Records follow the students in order and then their results: the first student's file, then
    // the second student's two files.
    EXPECT_EQ(StatisticsSummary->Key(1), QStringLiteral("a.MLT;Ola"));
    EXPECT_EQ(StatisticsSummary->Find(QStringLiteral("a.MLT;Anna"))->Mark, 5);
    EXPECT_EQ(StatisticsSummary->Find(QStringLiteral("a.mlt;ola"))->Mark, 2);
    // No record exists for a student and a file that student never did.
    EXPECT_EQ(StatisticsSummary->Find(QStringLiteral("b.MLT;Anna")), nullptr);
    delete StatisticsSummary;
    StatisticsSummary = nullptr;
}

TEST_F(StudentsTest, LookUpsOfStudentsAndFiles)
{
    DefaultStudent = QString::fromUtf8("Uczeń");
    Student(List, "Anna");
    Student(List, "DSN");
    EXPECT_EQ(List.IndexOfStudent(QStringLiteral("Anna")), 0);
    // Finding a student compares names with letter case.
    EXPECT_EQ(List.IndexOfStudent(QStringLiteral("anna")), -1);
    // Finding by name accepts the default student's display name as well as its key.
    EXPECT_EQ(List.IndexOfName(QString::fromUtf8("Uczeń")), 1);
    EXPECT_EQ(List.IndexOfName(QStringLiteral("DSN")), 1);

    ZXOptions.UseDefaultStudent = true;
    // With the default student on, every name leads to the default student's entry, and adding a
    // student is refused with -1.
    EXPECT_EQ(List.IndexOfStudent(QStringLiteral("Anna")), 1);
    EXPECT_EQ(List.AddStudent(QStringLiteral("Ola")), -1);

    ZXOptions.UseDefaultStudent = false;
    // Adding returns the new index, and a name already present is refused with -1.
    EXPECT_EQ(List.AddStudent(QStringLiteral("Ola")), 2);
    EXPECT_EQ(List.AddStudent(QStringLiteral("Ola")), -1);
    // The raw add refuses the display name while the key DSN is present.
    EXPECT_EQ(List.AddStudentRaw(QString::fromUtf8("Uczeń")), -1);
    List.Delete(1);
    // Once the default student is gone, adding by its display name stores the key DSN, while the
    // raw add below stores the display name as given.
    EXPECT_EQ(List.AddStudent(QString::fromUtf8("Uczeń")), 2);
    EXPECT_EQ(List[2].Name, QStringLiteral("DSN"));
    List.Delete(2);
    EXPECT_EQ(List.AddStudentRaw(QString::fromUtf8("Uczeń")), 2);
    EXPECT_EQ(List[2].Name, QString::fromUtf8("Uczeń"));
    // Every addition is saved at once.
    TStudents back;
    back.LoadFromFile();
    EXPECT_EQ(back.Count(), 3);

    TStats &stats = List[0].Stats;
    for (const char *file : {"a.MLT", "b.MLT", "a.MLT", "c.MLT"}) stats.Add() = Result(file, 1, 5);
    // The last result of the file is found, with letter case compared; a file never done gives -1.
    EXPECT_EQ(stats.IndexOfFile(QStringLiteral("a.MLT")), 2);
    EXPECT_EQ(stats.IndexOfFile(QStringLiteral("A.MLT")), -1);
    EXPECT_EQ(stats.IndexOfFile(QStringLiteral("d.MLT")), -1);
}

// A students file in which each student has exactly one result; the count word comes from the
// list's size.
QByteArray StudentsBytes(const QList<std::pair<const char *, TStatItem>> &students)
{
    QByteArray bytes = S("Zentarix 5.0 statistics") + W(quint16(students.size()));
    for (const auto &[name, item] : students) bytes += S(ToCp1250(QString::fromUtf8(name))) + W(1) + ResultBytes(item);
    return bytes;
}

// How another program on the folder writes a file: over its bytes, or into
// a new file renamed over it; the times it leaves are those the file had,
// as a clock of whole seconds, or two writes within one tick, leave them.
enum class TOtherWrite { InPlace, RenamedOver };

// The file's times are taken first and put back after the write, so its modification time and size
// do not tell of the change. Written in place, the file is cut to the new length. Renamed over,
// the path then names another file, made apart and given the old times.
void WriteAsAnotherProgram(const QString &path, const QByteArray &bytes, TOtherWrite how)
{
    struct stat before;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    const QString target = how == TOtherWrite::InPlace ? path : path + QStringLiteral(".new");
    QFile file(target);
    ASSERT_TRUE(file.open(how == TOtherWrite::InPlace ? QIODevice::ReadWrite : QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
    if (how == TOtherWrite::InPlace) {
        ASSERT_TRUE(file.resize(bytes.size()));
    }
    file.close();
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(target).constData(), times, 0), 0);
    if (how == TOtherWrite::RenamedOver) {
        ASSERT_EQ(::rename(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
    }
}

TEST_F(StudentsTest, StudentsAreParsedOnceWhileTheFileIsUnchanged)
{
    const TStatItem a = Result("a.MLT", 1, 5, 5);
    Folders.WriteFile(QStringLiteral("data/Data/zx50.sta"), StudentsBytes({{"Ola", a}, {"Uczeń", a}}));
    // The counters run across tests, so each test checks how much they grow.
    const int parses = TStudents::StoredParses();
    const std::shared_ptr<const TStudents> first = TStudents::Stored();
    EXPECT_EQ(TStudents::StoredParses(), parses + 1);
    ASSERT_EQ(first->Count(), 2);
    // The stored display name appears as the key DSN.
    EXPECT_EQ((*first)[1].Name, QStringLiteral("DSN"));

    // Written just now, the file is compared with what was read, not parsed.
    const int reads = TStudents::StoredReads();
    EXPECT_EQ(TStudents::Stored(), first);
    ASSERT_TRUE(List.LoadFromFile());
    EXPECT_EQ(TStudents::StoredParses(), parses + 1);
    // The look-up and the load each read the file's bytes once, and neither parses them again.
    EXPECT_EQ(TStudents::StoredReads(), reads + 2);
    ASSERT_EQ(List.Count(), 2);
    EXPECT_EQ(List[0].Stats[0], a);

    // Long after its last change, its size and times tell alone.
    const SettledStudents later;
    EXPECT_EQ(TStudents::Stored(), first);
    EXPECT_EQ(TStudents::Stored(), first);
    // The two look-ups together add one read and no parse.
    EXPECT_EQ(TStudents::StoredReads(), reads + 3);
    EXPECT_EQ(TStudents::StoredParses(), parses + 1);
}

// The start reads the students file beside the making of its windows: the
// first reading of the stored students takes that, once, while the file is
// as it was read, and reads the file itself when it changed meanwhile.
struct ReadAheadCase {
    const char *Name;
    bool ChangedAfter;    // the file is written again after it was read ahead
    bool OtherDefault;    // the language file names the default student otherwise by then
};
void PrintTo(const ReadAheadCase &c, std::ostream *os) { *os << c.Name; }

class ReadAheadCases : public StudentsTest, public testing::WithParamInterface<ReadAheadCase> {};

TEST_P(ReadAheadCases, TheStoredStudentsAreAsTheFileHoldsThem)
{
    const ReadAheadCase &c = GetParam();
    const TStatItem a = Result("a.MLT", 1, 5, 5), b = Result("b.MLT", 0, 3);
    const QString file = QStringLiteral("data/Data/zx50.sta");
    Folders.WriteFile(file, StudentsBytes({{"Ola", a}, {"Uczeń", a}}));
    // The read ahead reads the file, and the stamp taken then is what makes the later change
    // visible.
    TStudents::ReadAhead();
    // Changed once the read ahead has read it: only its stamp tells it is old.
    TStudents::ReadAheadDone();
    if (c.ChangedAfter) Folders.WriteFile(file, StudentsBytes({{"Ewa", b}, {"Ola", a}, {"Uczeń", b}}));
    if (c.OtherDefault)
        Folders.WriteFile(QStringLiteral("program/test.lng"), ToCp1250(QString::fromUtf8("[Main]\r\nDefaultStudentName=Ola\r\n")));
    const int parses = TStudents::StoredParses(), reads = TStudents::StoredReads();
    const std::shared_ptr<const TStudents> stored = TStudents::Stored();
    // In every case the first look-up reads the file once and parses once.
    EXPECT_EQ(TStudents::StoredReads(), reads + 1);
    EXPECT_EQ(TStudents::StoredParses(), parses + 1);
    QStringList names;
    for (const TStudentItem &student : *stored) names << student.Name;
    // A changed file gives its new students. A renamed default student makes the second name the
    // key DSN and keeps the old display name as stored. Otherwise the old display name is the key.
    const QStringList expected = c.ChangedAfter   ? QStringList{"Ewa", "Ola", "DSN"}
                                 : c.OtherDefault ? QStringList{"DSN", QString::fromUtf8("Uczeń")}
                                                  : QStringList{"Ola", "DSN"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(stored->GetItem(stored->Count() - 1).Stats[0], c.ChangedAfter ? b : a);
}

INSTANTIATE_TEST_SUITE_P(Files, ReadAheadCases,
                         testing::Values(ReadAheadCase{"Unchanged", false, false},
                                         ReadAheadCase{"ChangedAfter", true, false},
                                         ReadAheadCase{"DefaultStudentRenamed", false, true}),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST_F(StudentsTest, StudentsSavedHereAreTakenWithoutParsing)
{
    // As the start has read it.
    DefaultStudent = QString::fromUtf8("Uczeń");
    Student(List, "Uczeń").Stats.Add() = Result("a.MLT", 1, 5);
    Student(List, "Ola").Stats.Add() = Result("b.MLT", 0, 3);
    // The save passes its students to the cache, so the look-up parses nothing.
    List.SaveToFile();
    const int parses = TStudents::StoredParses();
    const std::shared_ptr<const TStudents> stored = TStudents::Stored();
    EXPECT_EQ(TStudents::StoredParses(), parses);
    TStudents parsed;
    parsed.ReadStudents(ReadAll(StudentsFile));
    ASSERT_EQ(stored->Count(), 2);
    EXPECT_EQ((*stored)[0].Name, QStringLiteral("DSN"));
    // What the cache holds equals a fresh parse of the saved file.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ((*stored)[i].Name, parsed[i].Name);
        ASSERT_EQ((*stored)[i].Stats.Count(), 1);
        EXPECT_EQ((*stored)[i].Stats[0], parsed[i].Stats[0]);
    }
    // The students kept are not the saved ones changed afterwards.
    List[1].Stats.Add() = Result("c.MLT", 1, 4);
    // Adding to the list after the save leaves the kept students as they were saved.
    EXPECT_EQ((*TStudents::Stored())[1].Stats.Count(), 1);
}

TEST_F(StudentsTest, AnotherDefaultStudentReadsTheFileAgain)
{
    const TStatItem a = Result("a.MLT", 1, 5, 5);
    Folders.WriteFile(QStringLiteral("data/Data/zx50.sta"), StudentsBytes({{"Uczeń", a}, {"Ola", a}}));
    const SettledStudents later;
    EXPECT_EQ((*TStudents::Stored())[0].Name, QStringLiteral("DSN"));
    // Only the language file changes: its new default name makes the look-up read the students
    // file again.
    Folders.WriteFile(QStringLiteral("program/test.lng"), "[Main]\r\nDefaultStudentName=Ola\r\n");
    const std::shared_ptr<const TStudents> stored = TStudents::Stored();
    EXPECT_EQ(DefaultStudent, QStringLiteral("Ola"));
    // The old display name is now stored as given, and the second student becomes the key DSN.
    EXPECT_EQ((*stored)[0].Name, QString::fromUtf8("Uczeń"));
    EXPECT_EQ((*stored)[1].Name, QStringLiteral("DSN"));
}

struct OtherChangeCase {
    const char *name;
    bool shared;       // the shared results file, else the students file
    bool savedHere;    // the file was last written by this program
    bool settled;      // read long after its last change
    TOtherWrite how;
};
void PrintTo(const OtherChangeCase &c, std::ostream *os) { *os << c.name; }

class OtherChangeCases : public StudentsTest, public testing::WithParamInterface<OtherChangeCase> {};

// Another program changes one mark: the file keeps its size, and its times
// are as they were.
TEST_P(OtherChangeCases, AChangeOfTheSameSizeAndTimeIsRead)
{
    const OtherChangeCase &c = GetParam();
    const TStatItem before = Result("a.MLT", 1, 5, 5);
    TStatItem after = before;
    after.Mark = 6;
    const QString shared = Folders.Root() + QStringLiteral("/shared.dat");
    if (c.shared) ZXOptions.SharedStatisticsFile = shared;
    const QString path = c.shared ? shared : StudentsFile;
    // The bytes of either layout with the first result changed. Mark is one byte, so the file
    // keeps its size.
    const auto bytesOf = [&](const TStatItem &item) {
        return c.shared ? S("Ola") + ResultBytes(item) + S("Ewa") + ResultBytes(before)
                        : StudentsBytes({{"Ola", item}, {"Ewa", before}});
    };
    if (c.savedHere && !c.shared) {
        Student(List, "Ola").Stats.Add() = before;
        Student(List, "Ewa").Stats.Add() = before;
        List.SaveToFile();
        ASSERT_EQ(ReadAll(path), bytesOf(before));
    } else {
        // The path is made relative to the root for WriteFile.
        Folders.WriteFile(QFileInfo(path).absoluteFilePath().mid(Folders.Root().size() + 1), bytesOf(before));
    }
    std::optional<SettledStudents> later;
    if (c.settled) later.emplace();
    // Two look-ups before the change, so the cache holds the file as it was.
    ASSERT_EQ((*TStudents::Stored())[0].Stats[0].Mark, 5);
    ASSERT_EQ((*TStudents::Stored())[0].Stats[0].Mark, 5);

    WriteAsAnotherProgram(path, bytesOf(after), c.how);
    const std::shared_ptr<const TStudents> stored = TStudents::Stored();
    ASSERT_EQ(stored->Count(), 2);
    // The next look-up must see the new mark even though the size and times are unchanged.
    EXPECT_EQ((*stored)[0].Stats[0], after);
    EXPECT_EQ((*stored)[1].Stats[0], before);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, OtherChangeCases,
    testing::Values(OtherChangeCase{"InPlaceLately", false, false, false, TOtherWrite::InPlace},
                    OtherChangeCase{"RenamedOverLately", false, false, false, TOtherWrite::RenamedOver},
                    OtherChangeCase{"InPlaceLong", false, false, true, TOtherWrite::InPlace},
                    OtherChangeCase{"RenamedOverLong", false, false, true, TOtherWrite::RenamedOver},
                    OtherChangeCase{"InPlaceAfterOwnSave", false, true, false, TOtherWrite::InPlace},
                    OtherChangeCase{"RenamedOverAfterOwnSave", false, true, false, TOtherWrite::RenamedOver},
                    OtherChangeCase{"SharedInPlaceLately", true, false, false, TOtherWrite::InPlace},
                    OtherChangeCase{"SharedInPlaceLong", true, false, true, TOtherWrite::InPlace}),
    [](const testing::TestParamInfo<OtherChangeCase> &info) { return std::string(info.param.name); });

struct OwnAppendCase {
    const char *name;
    QByteArray readBefore;    // what the file holds after the first two records when it is read
    QByteArray othersBefore;  // what another program appends then, before this program's record
    int parses;               // of the file after this program's record
};
void PrintTo(const OwnAppendCase &c, std::ostream *os) { *os << c.name; }

class OwnAppendCases : public StudentsTest, public testing::WithParamInterface<OwnAppendCase> {};

TEST_P(OwnAppendCases, TheSharedFileReadsAsItsRecordsAfterAnAppend)
{
    const OwnAppendCase &c = GetParam();
    const QString shared = Folders.Root() + QStringLiteral("/shared.dat");
    ZXOptions.SharedStatisticsFile = shared;
    Folders.WriteFile(QStringLiteral("shared.dat"),
                      S("Ola") + ResultBytes(Result("a.MLT", 1, 5)) + S("Ewa") + ResultBytes(Result("b.MLT", 0, 3))
                          + c.readBefore);
    // The first look-up keeps the file as read, possibly with a partial record at its end.
    ASSERT_GE(TStudents::Stored()->Count(), 2);
    if (!c.othersBefore.isEmpty()) {
        QFile file(shared);
        ASSERT_TRUE(file.open(QIODevice::Append));
        ASSERT_EQ(file.write(c.othersBefore), c.othersBefore.size());
    }
    const int parses = TStudents::StoredParses();
    List.AppendResult(QStringLiteral("Ola"), Result("c.MLT", 1, 6, 9), shared);
    const std::shared_ptr<const TStudents> stored = TStudents::Stored();
    // An append onto whole records needs no parse. After another program's record, or after a
    // partial record, the file is parsed once more.
    EXPECT_EQ(TStudents::StoredParses(), parses + c.parses);

    TStudents parsed;
    // The cache must hold exactly what a fresh parse of the file gives.
    parsed.ReadFlatRecords(ReadAll(shared));
    ASSERT_EQ(stored->Count(), parsed.Count());
    for (int i = 0; i < parsed.Count(); ++i) {
        EXPECT_EQ((*stored)[i].Name, parsed[i].Name);
        ASSERT_EQ((*stored)[i].Stats.Count(), parsed[i].Stats.Count()) << i;
        for (int r = 0; r < parsed[i].Stats.Count(); ++r) EXPECT_EQ((*stored)[i].Stats[r], parsed[i].Stats[r]);
    }
}

// The cases are: whole records only; another program's whole record appended before this one's; a
// record cut short when the file was read; and part of another program's record appended before
// this one's.
INSTANTIATE_TEST_SUITE_P(
    Appends, OwnAppendCases,
    testing::Values(OwnAppendCase{"OnWholeRecords", {}, {}, 0},
                    OwnAppendCase{"AfterAnotherProgramsRecord", {}, S("Ewa") + ResultBytes(Result("d.MLT", 1, 2)), 1},
                    OwnAppendCase{"AfterARecordCutShortWhenRead", S("Ewa") + QByteArray(5, 'x'), {}, 1},
                    OwnAppendCase{"AfterPartOfAnotherProgramsRecord", {}, S("Ewa") + QByteArray(7, 'y'), 1}),
    [](const testing::TestParamInfo<OwnAppendCase> &info) { return std::string(info.param.name); });

struct OneStudentCase {
    const char *name;
    const char *student;    // the summary's student (stored name)
    std::vector<std::pair<const char *, const char *>> results;   // (student, file) in stored order
};
void PrintTo(const OneStudentCase &c, std::ostream *os) { *os << c.name; }

class OneStudentCases : public StudentsTest, public testing::WithParamInterface<OneStudentCase> {};

// Every key of the student finds what the whole summary holds under it.
TEST_P(OneStudentCases, TheStudentsKeysAsInTheWholeSummary)
{
    const OneStudentCase &c = GetParam();
    auto students = std::make_shared<TStudents>();
    quint8 mark = 0;
    for (const auto &[name, file] : c.results) {
        // The look-up by name also finds the default student by its display name, so the name is
        // compared before that student is reused.
        const int index = students->IndexOfName(QString::fromUtf8(name));
        TStudentItem &student = index >= 0 && (*students)[index].Name == QString::fromUtf8(name)
                                    ? (*students)[index]
                                    : Student(*students, name);
        ++mark;
        // Every third result is learned only, and the rest are tests. The mark and the right
        // answers grow with each result, so each record shows which result it came from.
        student.Stats.Add() = Result(file, mark % 3 == 0 ? 0 : 1, mark, mark);
    }
    TStatisticsSummary whole, one;
    students->BuildSummary(whole);
    // A summary made for the one student, from a shared list of students.
    one.Summarise(students, QString::fromUtf8(c.student));
    const QString suffix = QLatin1Char(';') + QString::fromUtf8(c.student);
    int found = 0;
    for (int i = 0; i < whole.Count(); ++i) {
        const QString key = whole.Key(i);
        // The student's keys are those ending in ";student", compared in upper case.
        if (!UpperCaseCp1250(key).endsWith(UpperCaseCp1250(suffix))) continue;
        const TStatisticRec *record = one.Find(key);
        ASSERT_NE(record, nullptr) << key.toStdString();
        EXPECT_EQ(record->Mark, whole.Record(i).Mark) << key.toStdString();
        EXPECT_EQ(record->OnlyLearn, whole.Record(i).OnlyLearn) << key.toStdString();
        ++found;
    }
    EXPECT_GT(found, 0);
    // A file the student never did finds nothing.
    EXPECT_EQ(one.Find(QStringLiteral("none.MLT") + suffix), nullptr);
    // Any other look-up finds the whole summary.
    ASSERT_EQ(one.Count(), whole.Count());
    for (int i = 0; i < whole.Count(); ++i) {
        EXPECT_EQ(one.Key(i), whole.Key(i));
        EXPECT_EQ(one.Record(i).Mark, whole.Record(i).Mark);
    }
}

// In the third case, "x.MLT;Ola" done by the first student and "x.MLT" done by the student named
// "Ola;Anna" make the same key. Its results, in order, are a test marked 1, a test marked 2 and a
// learned 3, so the key's mark is 2. Summarising the first student must give 2 as well.
INSTANTIATE_TEST_SUITE_P(
    Names, OneStudentCases,
    testing::Values(
        OneStudentCase{"OwnResults", "Anna", {{"Ola", "a.MLT"}, {"Anna", "a.MLT"}, {"Anna", "b.MLT"}, {"Anna", "a.MLT"}}},
        OneStudentCase{"NameInOtherLetters", "anna", {{"Anna", "a.MLT"}, {"ANNA", "a.MLT"}, {"Anna", "a.MLT"}}},
        // The later TEST of the same key is the other name's (the third result is learned only).
        OneStudentCase{"ANameEndingWithTheStudent", "Anna", {{"Anna", "x.MLT;Ola"}, {"Ola;Anna", "x.MLT"}, {"Anna", "x.MLT;Ola"}}},
        OneStudentCase{"TheStudentEndingWithAName", "Ola;Anna", {{"Ola;Anna", "x.MLT"}, {"Anna", "x.MLT;Ola"}, {"Ola;Anna", "x.MLT"}}},
        OneStudentCase{"DefaultStudent", "DSN", {{"DSN", "a.MLT"}, {"Ola", "a.MLT"}, {"DSN", "a.MLT"}}}),
    [](const testing::TestParamInfo<OneStudentCase> &info) { return std::string(info.param.name); });

// Another program stores something between this program's read and its
// change: the change is made on the file as stored, and what the other
// stored stays.
struct StoredChangeCase {
    const char *name;
    bool shared;   // the students come from the shared results file
    std::function<bool(TStudents &)> change;
    QStringList students;   // stored afterwards, each with its results' files
};
void PrintTo(const StoredChangeCase &c, std::ostream *os) { *os << c.name; }

class StoredChangeCases : public StudentsTest, public testing::WithParamInterface<StoredChangeCase> {};

// One line per student: the name, a colon, and each result's file after a space.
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

TEST_P(StoredChangeCases, TheChangeIsMadeOnTheFileAsStored)
{
    const StoredChangeCase &c = GetParam();
    const TStatItem a = Result("a.MLT", 1, 5, 5), b = Result("b.MLT", 0, 3, 3);
    const QString shared = Folders.Root() + QStringLiteral("/shared.dat");
    if (c.shared) {
        ZXOptions.SharedStatisticsFile = shared;
        Folders.WriteFile(QStringLiteral("shared.dat"), S("Ola") + ResultBytes(a));
    } else {
        Folders.WriteFile(QStringLiteral("data/Data/zx50.sta"), StudentsBytes({{"Ola", a}}));
    }
    // The list read before the other program's write.
    ASSERT_TRUE(List.LoadFromFile());
    // What another program stores meanwhile.
    if (c.shared)
        Folders.WriteFile(QStringLiteral("shared.dat"), S("Ola") + ResultBytes(a) + S("Bolek") + ResultBytes(b));
    else
        Folders.WriteFile(QStringLiteral("data/Data/zx50.sta"), StudentsBytes({{"Ola", a}, {"Bolek", b}}));
    // The students file as it is just before the change, to compare with when nothing is written.
    const QByteArray before = ReadAll(StudentsFile);

    // The change runs on the students as stored now, so the student the other program added
    // survives. The list then holds the result.
    const bool wrote = List.ChangeStored(c.change);
    EXPECT_EQ(Described(List), c.students);
    if (!wrote) {
        EXPECT_EQ(ReadAll(StudentsFile), before);
        return;
    }
    TStudents back;
    back.ReadStudents(ReadAll(StudentsFile));
    EXPECT_EQ(Described(back), c.students);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, StoredChangeCases,
    testing::Values(
        StoredChangeCase{"AResult", false,
                         [](TStudents &s) {
                             // Looked up again, because the list the change gets is the one read
                             // from the file now.
                             s[s.IndexOfName(QStringLiteral("Ola"))].Stats.Add() = Result("c.MLT", 1, 4);
                             return true;
                         },
                         {"Ola: a.MLT c.MLT", "Bolek: b.MLT"}},
        StoredChangeCase{"AStudent", false,
                         [](TStudents &s) {
                             s.Add().Name = QStringLiteral("Ala");
                             return true;
                         },
                         {"Ola: a.MLT", "Bolek: b.MLT", "Ala:"}},
        StoredChangeCase{"ADeletion", false,
                         [](TStudents &s) {
                             s.Delete(s.IndexOfName(QStringLiteral("Ola")));
                             return true;
                         },
                         {"Bolek: b.MLT"}},
        StoredChangeCase{"NothingToWrite", false, [](TStudents &) { return false; }, {"Ola: a.MLT", "Bolek: b.MLT"}},
        // The students file then holds what the shared file holds, and the change.
        StoredChangeCase{"AResultFromTheSharedFile", true,
                         [](TStudents &s) {
                             s[s.IndexOfName(QStringLiteral("Ola"))].Stats.Add() = Result("c.MLT", 1, 4);
                             return true;
                         },
                         {"Ola: a.MLT c.MLT", "Bolek: b.MLT"}}),
    [](const testing::TestParamInfo<StoredChangeCase> &info) { return std::string(info.param.name); });

TEST_F(StudentsTest, AChangeOfNoFileMakesItFromTheOneStudentTheProgramStartsWith)
{
    // No students file exists yet.
    ASSERT_FALSE(QFileInfo::exists(StudentsFile));
    // With no file, the change works on the one student the program starts with, the configured
    // StudentName, and writes the file.
    EXPECT_TRUE(List.ChangeStored([](TStudents &s) {
        s[0].Stats.Add() = Result("a.MLT", 1, 5);
        return true;
    }));
    TStudents back;
    back.ReadStudents(ReadAll(StudentsFile));
    EXPECT_EQ(Described(back), QStringList({"Anna: a.MLT"}));
    // A change that writes nothing makes no file either.
    QFile::remove(StudentsFile);
    // A change that returns false writes nothing.
    EXPECT_FALSE(List.ChangeStored([](TStudents &) { return false; }));
    EXPECT_FALSE(QFileInfo::exists(StudentsFile));
}

TEST_F(StudentsTest, AFailedChangeRaisesAndKeepsTheFile)
{
    Folders.WriteFile(QStringLiteral("data/Data/zx50.sta"), StudentsBytes({{"Ola", Result("a.MLT", 1, 5)}}));
    const QByteArray before = ReadAll(StudentsFile);
    // With the write limit at 10, the change throws EInOutError and the file keeps its bytes. The
    // limit is set back to -1 before the file is read.
    SetSafeWriteLimit(10);
    EXPECT_THROW(List.ChangeStored([](TStudents &s) {
        s.Add().Name = QStringLiteral("Ala");
        return true;
    }),
                 EInOutError);
    SetSafeWriteLimit(-1);
    EXPECT_EQ(ReadAll(StudentsFile), before);
    // What the change itself raises reaches the caller, nothing written.
    EXPECT_THROW(List.ChangeStored([](TStudents &) -> bool { throw EListError(QStringLiteral("no")); }), EListError);
    EXPECT_EQ(ReadAll(StudentsFile), before);
}

// What became of a student this program saw, once another program changed
// the students file.
struct FateCase {
    const char *name;
    QList<std::pair<const char *, TStatItem>> seen;     // the file as this program read it
    QList<std::pair<const char *, TStatItem>> stored;   // as the other program left it
    const char *student;
    TStudents::TFate fate;
    const char *newName;
};
void PrintTo(const FateCase &c, std::ostream *os) { *os << c.name; }

class FateCases : public StudentsTest, public testing::WithParamInterface<FateCase> {};

TEST_P(FateCases, AStudentSeenIsFoundRenamedOrGone)
{
    const FateCase &c = GetParam();
    Folders.WriteFile(QStringLiteral("data/Data/zx50.sta"), StudentsBytes(c.seen));
    ASSERT_TRUE(List.LoadFromFile());
    Folders.WriteFile(QStringLiteral("data/Data/zx50.sta"), StudentsBytes(c.stored));
    QString newName;
    // The fate is told against the file as the other program left it, for a student of the list as
    // this program read it.
    const TStudents::TFate fate = FateAsStored(List, QString::fromUtf8(c.student), &newName);
    EXPECT_EQ(int(fate), int(c.fate));
    EXPECT_EQ(newName, QString::fromUtf8(c.newName));
}

// The two results differ in date and mark, so a student's first result tells it apart.
const TStatItem First = Result("a.MLT", 1, 5, 5, 45001.25);
const TStatItem Other = Result("b.MLT", 1, 2, 2, 45002.75);

// A renamed student is recognised by its first result under a new name. When two students begin
// with that result, the rename cannot be told, and the student counts as gone.
INSTANTIATE_TEST_SUITE_P(
    Fates, FateCases,
    testing::Values(
        FateCase{"StillStored", {{"Bartek", First}}, {{"Bartek", First}, {"Ola", Other}}, "Bartek",
                 TStudents::TFate::Stored, ""},
        FateCase{"Renamed", {{"Bartek", First}, {"Ola", Other}}, {{"Bartosz", First}, {"Ola", Other}}, "Bartek",
                 TStudents::TFate::Renamed, "Bartosz"},
        FateCase{"Deleted", {{"Bartek", First}, {"Ola", Other}}, {{"Ola", Other}}, "Bartek", TStudents::TFate::Gone, ""},
        // Two students begin with its first result: which one it became cannot be told.
        FateCase{"RenamedBeyondTelling", {{"Bartek", First}}, {{"Bartosz", First}, {"Bartłomiej", First}}, "Bartek",
                 TStudents::TFate::Gone, ""},
        FateCase{"NeverSeen", {{"Ola", Other}}, {{"Ola", Other}}, "Bartek", TStudents::TFate::NeverSeen, ""}),
    [](const testing::TestParamInfo<FateCase> &info) { return std::string(info.param.name); });

TEST_F(StudentsTest, AStudentSeenWithoutResultsThatIsNoLongerStoredIsGone)
{
    Folders.WriteFile(QStringLiteral("data/Data/zx50.sta"),
                      S("Zentarix 5.0 statistics") + W(2) + S("Bartek") + W(0) + S("Ola") + W(0));
    ASSERT_TRUE(List.LoadFromFile());
    Folders.WriteFile(QStringLiteral("data/Data/zx50.sta"), S("Zentarix 5.0 statistics") + W(1) + S("Bartosz") + W(0));
    // With no result to match, a student missing from the file is gone, even though a new name has
    // taken its place.
    EXPECT_EQ(int(FateAsStored(List, QStringLiteral("Bartek"))), int(TStudents::TFate::Gone));
}

// The dialog's rename or delete on the shared results file: the student's
// records change, every other byte stays where it is.
struct FlatChangeCase {
    const char *name;
    QByteArray before;
    const char *student, *newName;
    QByteArray after;
};
void PrintTo(const FlatChangeCase &c, std::ostream *os) { *os << c.name; }

class FlatChangeCases : public StudentsTest, public testing::WithParamInterface<FlatChangeCase> {};

TEST_P(FlatChangeCases, OnlyTheStudentsRecordsChange)
{
    const FlatChangeCase &c = GetParam();
    DefaultStudent = QString::fromUtf8("Uczeń");
    bool changed = false;
    // The result is the new bytes. `changed` tells whether they differ from the old ones.
    EXPECT_EQ(TStudents::FlatRecordsChanged(c.before, QString::fromUtf8(c.student), QString::fromUtf8(c.newName),
                                            &changed),
              c.after);
    EXPECT_EQ(changed, c.before != c.after);
}

const QByteArray RecordA = ResultBytes(Result("a.MLT", 1, 5)), RecordB = ResultBytes(Result("b.MLT", 0, 3));
// A signature and a word ahead of the records, as some flat files start.
const QByteArray Header = S("Zentarix 5.0 statistics") + W(7);

// An empty new name takes the student's records out. Taking out the first record also drops the
// header ahead of it, while a rename keeps the header. Records of the default student count under
// either of its names. A last record cut short stays even when its name matches.
INSTANTIATE_TEST_SUITE_P(
    Records, FlatChangeCases,
    testing::Values(
        FlatChangeCase{"Renamed", S("Ola") + RecordA + S("Ewa") + RecordB + S("Ola") + RecordB, "Ola", "Aleksandra",
                       S("Aleksandra") + RecordA + S("Ewa") + RecordB + S("Aleksandra") + RecordB},
        FlatChangeCase{"TakenOut", S("Ola") + RecordA + S("Ewa") + RecordB + S("Ola") + RecordB, "Ola", "",
                       S("Ewa") + RecordB},
        FlatChangeCase{"RenamedAfterAHeader", Header + S("Ola") + RecordA + S("Ewa") + RecordB, "Ola", "Ala",
                       Header + S("Ala") + RecordA + S("Ewa") + RecordB},
        FlatChangeCase{"TakenOutWithItsHeader", Header + S("Ola") + RecordA + S("Ewa") + RecordB, "Ola", "",
                       S("Ewa") + RecordB},
        // The default student's records under its display name are its own.
        FlatChangeCase{"TheDefaultStudentByEitherName", S("DSN") + RecordA + S(ToCp1250(QString::fromUtf8("Uczeń")))
                                                                            + RecordB + S("Ewa") + RecordB,
                       "DSN", "", S("Ewa") + RecordB},
        // A record another program is appending right now stays as it is.
        FlatChangeCase{"ARecordCutShortStays", S("Ola") + RecordA + S("Ola") + RecordB.left(9), "Ola", "Ala",
                       S("Ala") + RecordA + S("Ola") + RecordB.left(9)},
        FlatChangeCase{"NoRecordOfTheStudent", S("Ewa") + RecordB, "Ola", "Ala", S("Ewa") + RecordB}),
    [](const testing::TestParamInfo<FlatChangeCase> &info) { return std::string(info.param.name); });

TEST_F(StudentsTest, TheSharedFilesRecordsChangeAsStoredAndNoFileIsMade)
{
    const QString shared = Folders.WriteFile(QStringLiteral("shared.dat"), S("Ola") + RecordA + S("Ewa") + RecordB);
    // The rename is made on the file in place, and every other byte stays.
    TStudents::ChangeFlatRecordsOf(shared, QStringLiteral("Ola"), QStringLiteral("Ala"));
    EXPECT_EQ(ReadAll(shared), S("Ala") + RecordA + S("Ewa") + RecordB);
    const QString missing = Folders.Root() + QStringLiteral("/none.dat");
    // For a missing file, nothing happens and no file is made.
    TStudents::ChangeFlatRecordsOf(missing, QStringLiteral("Ola"), QStringLiteral("Ala"));
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// A network client tells another machine's save only to a program that
// opens the file: the kept students are checked through an open file
// also long after the file's last change.
TEST_F(StudentsTest, TheKeptStudentsAreCheckedThroughTheOpenFile)
{
    Folders.WriteFile(QStringLiteral("data/Data/zx50.sta"), StudentsBytes({{"Ola", Result("a.MLT", 1, 5)}}));
    const SettledStudents later;
    ASSERT_TRUE(TStudents::Stored());
    // Counts the openings of files in the Data folder.
    TFileOpens opens(DataDir + QStringLiteral("Data"));
    ASSERT_TRUE(opens.Watching());
    const int reads = TStudents::StoredReads();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(TStudents::Stored());
    // The look-ups count no read, yet each one opens the file, three openings in all.
    EXPECT_EQ(TStudents::StoredReads(), reads);
    EXPECT_EQ(opens.Opens(QStringLiteral("zx50.sta")), 3);
}

TEST(StudentDates, DayCountsFromTheLastDayOf1899)
{
    // Day 0 is midnight, local time, at the start of 30 December 1899.
    const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0), Qt::LocalTime);
    EXPECT_DOUBLE_EQ(DateTimeToDays(zero), 0.0);
    // Two whole days to 1 January 1900, plus half a day for noon: 2.5.
    EXPECT_DOUBLE_EQ(DateTimeToDays(QDateTime(QDate(1900, 1, 1), QTime(12, 0), Qt::LocalTime)), 2.5);
    // For a negative count, the whole part picks the day and the fraction the time: -1 is 29
    // December, and 0.25 of a day is 06:00.
    EXPECT_EQ(DaysToDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0), Qt::LocalTime));
    const QDateTime moment(QDate(2024, 3, 1), QTime(18, 30, 15), Qt::LocalTime);
    // A conversion there and back keeps the moment to the second.
    EXPECT_EQ(DaysToDateTime(DateTimeToDays(moment)), moment);
}

// The percentage a stored result stands for: right answers of all, a half
// rounded away from zero, exactly (a double makes 29 of 200 14.4999...).
TEST(StoredResults, PercentOfTheCountsRoundedAsTheSessionsRoundIt)
{
    struct Case {
        quint16 Correct, Questions;
        int Percent;
    };
    // The cases: 2 of 3 is 66.67, which rounds to 67; 1 of 8 is 12.5, which goes up to 13; 29 of
    // 200 is exactly 14.5, which must give 15.
    for (const Case c : {Case{2, 3, 67}, Case{1, 3, 33}, Case{1, 8, 13}, Case{29, 200, 15}, Case{18, 20, 90},
                         Case{0, 5, 0}, Case{7, 7, 100}}) {
        TStatItem item;
        item.CorrectAnswers = c.Correct;
        item.Questions = c.Questions;
        // The same percentage is expected from a stored result and from a summary record of the
        // same counts.
        EXPECT_EQ(StoredPercent(item), std::optional<int>(c.Percent)) << c.Correct << " of " << c.Questions;
        TStatisticRec summary;
        summary.CorrectAnswers = c.Correct;
        summary.Questions = c.Questions;
        EXPECT_EQ(StoredPercent(summary), std::optional<int>(c.Percent));
    }
    // A result of no questions has no percentage at all.
    EXPECT_EQ(StoredPercent(TStatItem()), std::nullopt);
}

} // namespace
