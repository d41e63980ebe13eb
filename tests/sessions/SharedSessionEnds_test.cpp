// Programs on one data folder with a school's shared results file set: a
// session's result, the students dialog's rename and its delete each change
// the students file and the shared file in one change, under the shared
// file's lock, so that racing them splits no student between two names and
// brings no deleted one back; and a session's end that finds a file held by
// another program past the wait asks, keeps the result, and stores it when
// tried again.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <memory>
#include <optional>

#include "core/cfg.h"
#include "core/students.h"
#include "platform/FileLock.h"
#include "platform/SafeFile.h"
#include "sessions/SessionServices.h"
#include "tests/common/HelperLines.h"
#include "tests/common/OwnedGlobal.h"
#include "tests/common/StudentsFolder.h"
#include "tests/common/TestFolders.h"
#include "tests/sessions/helpers/SharedWriter.h"

namespace {

constexpr int Ends = 100;

using helperlines::NextLine;

TStatItem Earlier(double date) { return TestResult(QStringLiteral("Earlier.MLT"), date, 3, 5, 4); }

// The right answers of each helper's record a student holds (its mark 1),
// sorted, and how many earlier results it holds.
struct TStudentResults {
    QList<int> Ends;
    int Earlier = 0;
    bool operator==(const TStudentResults &) const = default;
};
void PrintTo(const TStudentResults &r, std::ostream *os)
{
    *os << r.Earlier << " earlier, ends";
    for (int e : r.Ends) *os << ' ' << e;
}

// What each file holds of a student; none when the file does not name it.
std::optional<TStudentResults> ResultsOf(const TStudents &students, const char *name)
{
    int found = -1;
    for (int i = 0; i < students.Count(); ++i) {
        if (students[i].Name != QLatin1String(name)) continue;
        // Never two of one name.
        EXPECT_LT(found, 0) << name;
        found = i;
    }
    if (found < 0) return std::nullopt;
    TStudentResults results;
    for (const TStatItem &item : students[found].Stats) {
        if (item.Mark == 1) results.Ends << item.CorrectAnswers;
        else ++results.Earlier;
    }
    std::sort(results.Ends.begin(), results.Ends.end());
    return results;
}

QList<int> Range(int from, int to)
{
    QList<int> out;
    for (int i = from; i < to; ++i) out << i;
    return out;
}

class SharedPrograms : public testing::Test {
protected:
    void SetUp() override
    {
        Folders.WriteFile(QStringLiteral("program/") + QString::fromLatin1(sharedwriter::LanguageFile),
                          sharedwriter::LanguageBytes);
        QDir().mkpath(Folders.DataDir() + QStringLiteral("Data"));
        StudentsFile = Folders.DataDir() + QStringLiteral("Data/zx50.sta");
        Shared = Folders.Root() + QStringLiteral("/shared.dat");
    }
    // Both files holding the students, each with one earlier result.
    void WriteBoth(const QList<const char *> &names)
    {
        TStudents students;
        QByteArray records;
        for (int i = 0; i < names.size(); ++i) {
            TStudentItem &student = students.Add();
            student.Name = QString::fromLatin1(names[i]);
            student.Stats.Add() = Earlier(44000 + i);
            records += TStudents::FlatRecord(student.Name, student.Stats[0]);
        }
        ASSERT_TRUE(WriteFileSafely(StudentsFile, students.SaveToBytes()));
        ASSERT_TRUE(WriteFileSafely(Shared, records));
    }
    std::unique_ptr<QProcess> Start(const QStringList &arguments, const QString &shared)
    {
        auto helper = std::make_unique<QProcess>();
        helper->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        helper->start(QStringLiteral(ZX_SHARED_WRITER),
                      QStringList{Folders.DataDir(), Folders.ProgramDir(), shared} + arguments);
        return helper;
    }
    // The helper's lines up to its "done", which it must reach.
    QList<QByteArray> UntilDone(QProcess &helper)
    {
        QList<QByteArray> lines;
        for (QByteArray line = NextLine(helper); line != "done"; line = NextLine(helper)) {
            if (line.startsWith("failed") || line == "<no answer>") {
                ADD_FAILURE() << line.constData();
                break;
            }
            lines << line;
        }
        EXPECT_TRUE(helper.waitForFinished(120000));
        EXPECT_EQ(helper.exitCode(), 0);
        return lines;
    }
    TStudents StudentsStored() const
    {
        TStudents students;
        EXPECT_TRUE(students.ReadStudents(StoredBytes(StudentsFile)));
        return students;
    }
    TStudents SharedStored() const
    {
        TStudents students;
        EXPECT_TRUE(students.ReadFlatRecords(StoredBytes(Shared)));
        return students;
    }
    TestFolders Folders;
    QString StudentsFile, Shared;
};

TEST_F(SharedPrograms, RenamesRacingSessionEndsSplitNoStudent)
{
    ASSERT_NO_FATAL_FAILURE(WriteBoth({"Ala", "Cela"}));
    const auto ends = Start({"ends", "Ala", QString::number(Ends)}, Shared);
    // Each way as often: Ala is the name at the end.
    const auto renames = Start({"rename", "Ala", "Ola", "20"}, Shared);
    ASSERT_NO_FATAL_FAILURE(helperlines::GoTogether({ends.get(), renames.get()}));
    const QList<QByteArray> told = UntilDone(*ends);
    UntilDone(*renames);

    for (const TStudents &stored : {StudentsStored(), SharedStored()}) {
        EXPECT_EQ(ResultsOf(stored, "Ala"), (TStudentResults{Range(0, Ends), 1}));
        EXPECT_EQ(ResultsOf(stored, "Ola"), std::nullopt);
        EXPECT_EQ(ResultsOf(stored, "Cela"), (TStudentResults{{}, 1}));
        EXPECT_EQ(stored.Count(), 2);
    }
    // Every rename met was told as one, none taken for a student gone.
    for (const QByteArray &line : told) EXPECT_TRUE(line.startsWith("renamed ")) << line.constData();
}

TEST_F(SharedPrograms, DeletesRacingSessionEndsBringNoStudentBack)
{
    ASSERT_NO_FATAL_FAILURE(WriteBoth({"Ala", "Bolek"}));
    const auto ends = Start({"ends", "Bolek", QString::number(Ends)}, Shared);
    const auto deletes = Start({"delete", "Bolek", "5"}, Shared);
    ASSERT_NO_FATAL_FAILURE(helperlines::GoTogether({ends.get(), deletes.get()}));
    QList<int> gone;
    for (const QByteArray &line : UntilDone(*ends)) {
        ASSERT_TRUE(line.startsWith("gone ")) << line.constData();
        gone << line.mid(5).toInt();
    }
    deletes->write("stop\n");
    const QList<QByteArray> said = UntilDone(*deletes);
    ASSERT_EQ(said.size(), 1);
    const int deleted = said[0].mid(QByteArray("deleted ").size()).toInt();

    // Each deletion took every result the student had then; the next end
    // was told so (once for each deletion it met: one can come between the
    // prompt's storing of the name and the result) and its result began the
    // student again. A deletion after the last end leaves no student.
    std::optional<TStudentResults> expected;
    if (deleted == 0) expected = TStudentResults{Range(0, Ends), 1};
    else if (deleted == gone.size()) expected = TStudentResults{Range(gone.last(), Ends), 0};
    else EXPECT_EQ(deleted, gone.size() + 1);
    for (const TStudents &stored : {StudentsStored(), SharedStored()}) {
        EXPECT_EQ(ResultsOf(stored, "Bolek"), expected);
        EXPECT_EQ(ResultsOf(stored, "Ala"), (TStudentResults{{}, 1}));
    }
}

// The boxes of a session's end: the question whether to try again lets the
// other program go, and waits for it to be gone, before it is answered.
class THeldServices : public TSessionServices {
public:
    int MessageBox(const QString &, const QString &, const QString &text, int, int buttons) override
    {
        if (buttons != 2) {
            Told << text;
            return 1;
        }
        Asked << text;
        if (Holder && Holder->state() != QProcess::NotRunning) {
            Holder->write("go\n");
            EXPECT_EQ(NextLine(*Holder), "done");
            EXPECT_TRUE(Holder->waitForFinished(120000));
        }
        return Answer;
    }
    QProcess *Holder = nullptr;
    int Answer = 3;
    QStringList Asked, Told;
};

struct THeldCase {
    const char *Name;
    bool Shared;        // a shared results file is set
    bool HoldShared;    // the other program holds it, else the students file
    bool TryAgain;      // the learner's answer
};
void PrintTo(const THeldCase &c, std::ostream *os) { *os << c.Name; }

class HeldPastTheWait : public SharedPrograms, public testing::WithParamInterface<THeldCase> {
protected:
    void SetUp() override
    {
        SharedPrograms::SetUp();
        SavedOptions = ZXOptions;
        SavedDirs = {DataDir, ProgramDir};
        DataDir = Folders.DataDir();
        ProgramDir = Folders.ProgramDir();
        ZXOptions.Language.FileName = QString::fromLatin1(sharedwriter::LanguageFile);
        ZXOptions.StudentName = QStringLiteral("Ala");
        ZXOptions.UseDefaultStudent = false;
        SetSessionServices(&Services);
        // Held past the wait at once, however long the program's own wait is.
        SetSharedFileWaitMs(50);
    }
    void TearDown() override
    {
        SetSharedFileWaitMs(-1);
        SetSessionServices(nullptr);
        ZXOptions = SavedOptions;
        DataDir = SavedDirs[0];
        ProgramDir = SavedDirs[1];
    }
    THeldServices Services;
    TOwnedGlobal<TStudents> OwnStudents{Students};

private:
    TZXOptions SavedOptions;
    QStringList SavedDirs;
};

TEST_P(HeldPastTheWait, TheLearnerIsAskedAndTheResultStoredWhenTriedAgain)
{
    const THeldCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(WriteBoth({"Ala"}));
    ZXOptions.SharedStatisticsFile = c.Shared ? Shared : QString();
    Students->LoadFromFile();
    const auto holder = Start({"hold", c.HoldShared ? Shared : StudentsFile}, QStringLiteral("-"));
    ASSERT_EQ(NextLine(*holder), "held");
    Services.Holder = holder.get();
    Services.Answer = c.TryAgain ? 3 : 4;

    TStatItem record = Earlier(45000.5);
    record.Mark = 1;
    record.CorrectAnswers = 7;
    SessionServices().AppendStatistics(QStringLiteral("Ala"), record);

    ASSERT_EQ(Services.Asked.size(), 1) << Services.Told.join(u'|').toStdString();
    EXPECT_TRUE(Services.Asked[0].contains(QFileInfo(c.HoldShared ? Shared : StudentsFile).fileName()))
        << Services.Asked[0].toStdString();
    EXPECT_EQ(ResultsOf(StudentsStored(), "Ala"), (TStudentResults{{7}, 1}));
    if (c.Shared) {
        EXPECT_EQ(ResultsOf(SharedStored(), "Ala"), (TStudentResults{c.TryAgain ? QList<int>{7} : QList<int>{}, 1}));
    }
    // Given up, the shared file lacks the result, and the learner knows.
    EXPECT_EQ(Services.Told.size(), c.TryAgain ? 0 : 1) << Services.Told.join(u'|').toStdString();
    if (!c.TryAgain) {
        EXPECT_TRUE(Services.Told[0].contains(QStringLiteral("shared.dat")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, HeldPastTheWait,
    testing::Values(THeldCase{"TheSharedFile", true, true, true},
                    THeldCase{"TheStudentsFileWithASharedFile", true, false, true},
                    THeldCase{"TheStudentsFile", false, false, true},
                    THeldCase{"TheSharedFileGivenUp", true, true, false}),
    [](const testing::TestParamInfo<THeldCase> &info) { return std::string(info.param.Name); });

} // namespace
