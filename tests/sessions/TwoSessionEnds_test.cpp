// Two programs end sessions on one students file at once, each through the
// sessions' own saving of a result: every result of both is kept, each end
// being one change of the file as stored, under the locks of the local disk
// and under those of a network file system.

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <array>
#include <vector>

#include "core/students.h"
#include "tests/common/HelperLines.h"
#include "tests/common/LockRules.h"
#include "tests/common/StudentsFolder.h"
#include "tests/common/TestFolders.h"
#include "tests/sessions/helpers/ResultWriter.h"

namespace {

constexpr int Ends = 100;

struct TEndsCase {
    const char *Name;
    const char *Mode;                      // "append" or "update"
    std::array<const char *, 2> Students;  // the current student of each program
    bool StudentsStored;                   // the students file holds them before
    bool Shared;                           // a shared results file is set
    const char *Locks;                     // the rule of the writers' locks (LockRules.h)
};
void PrintTo(const TEndsCase &c, std::ostream *os) { *os << c.Name; }

class TwoPrograms : public testing::Test {
protected:
    void SetUp() override
    {
        Folders.WriteFile(QStringLiteral("program/") + QString::fromLatin1(resultwriter::LanguageFile),
                          resultwriter::LanguageBytes);
        QDir().mkpath(Folders.DataDir() + QStringLiteral("Data"));
    }
    // Two writers, each given STUDENT COUNT MODE ARGUMENT... (the helper's
    // arguments after the folders), started together, their locks under the
    // rule locks ("" for the system's).
    void RunTogether(const std::array<QStringList, 2> &arguments, const char *locks = "")
    {
        std::vector<helperlines::THelperRun> writers;
        for (const QStringList &own : arguments) {
            helperlines::THelperRun &writer =
                writers.emplace_back(helperlines::THelperRun{QStringList{Folders.DataDir(), Folders.ProgramDir()} + own});
            if (*locks)
                writer.Environment.insert(QString::fromLatin1(lockrules::LocksRule), QString::fromLatin1(locks));
        }
        ASSERT_NO_FATAL_FAILURE(helperlines::RunTogether(QStringLiteral(ZX_RESULT_WRITER), writers));
    }
    TestFolders Folders;
};

class TwoSessionEnds : public TwoPrograms, public testing::WithParamInterface<TEndsCase> {};

// Each program's results in stored: every one once, under one student of its name.
void ExpectEveryResultOnce(const TStudents &stored, const TEndsCase &c)
{
    for (int w = 0; w < 2; ++w) {
        const QString name = QString::fromLatin1(c.Students[w]);
        SCOPED_TRACE(name.toStdString());
        // One student of each name, never one made twice.
        int named = 0;
        for (const TStudentItem &student : stored) named += student.Name == name;
        EXPECT_EQ(named, 1);
        const int i = stored.IndexOfName(name);
        ASSERT_GE(i, 0);
        if (QByteArray(c.Mode) == "update") {
            const bool alone = c.Students[0] != c.Students[1];
            ASSERT_EQ(stored[i].Stats.Count(), 1);
            EXPECT_EQ(stored[i].Stats[0].Attempts, alone ? Ends : 2 * Ends);
            continue;
        }
        // Every record of this program, each once.
        QList<int> rights;
        for (const TStatItem &record : stored[i].Stats)
            if (record.Mark == w + 1) rights << record.CorrectAnswers;
        std::sort(rights.begin(), rights.end());
        ASSERT_EQ(rights.size(), Ends);
        for (int r = 0; r < Ends; ++r) EXPECT_EQ(rights[r], r);
    }
}

TEST_P(TwoSessionEnds, KeepEveryResultOfBoth)
{
    const TEndsCase &c = GetParam();
    const QString studentsFile = Folders.DataDir() + QStringLiteral("Data/zx50.sta");
    const QString shared = Folders.Root() + QStringLiteral("/shared.dat");
    if (c.StudentsStored) {
        TStudents students;
        for (const char *name : c.Students)
            if (students.IndexOfName(QString::fromLatin1(name)) < 0) students.Add().Name = QString::fromLatin1(name);
        students.SaveToFile(studentsFile);
    }

    std::array<QStringList, 2> arguments;
    for (int w = 0; w < 2; ++w) {
        arguments[w] = QStringList{QString::fromLatin1(c.Students[w]), QString::number(Ends), QString::fromLatin1(c.Mode),
                                   QString::number(w + 1)};
        if (c.Shared) arguments[w] << shared;
    }
    ASSERT_NO_FATAL_FAILURE(RunTogether(arguments, c.Locks));

    // With a shared results file the students file is written at each end too: each holds them all.
    QStringList files{studentsFile};
    if (c.Shared) files << shared;
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        TStudents stored;
        if (file == shared) stored.ReadFlatRecords(StoredBytes(file));
        else stored.ReadStudents(StoredBytes(file));
        ExpectEveryResultOnce(stored, c);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, TwoSessionEnds,
    testing::Values(TEndsCase{"ResultsOfOneStudent", "append", {"Ala", "Ala"}, true, false, ""},
                    TEndsCase{"ResultsOfTwoStudentsWhoAreNotStoredYet", "append", {"Ala", "Bolek"}, false, false, ""},
                    TEndsCase{"ResultsWithASharedResultsFile", "append", {"Ala", "Bolek"}, true, true, ""},
                    TEndsCase{"MixedTestRecordsOfOneStudent", "update", {"Ala", "Ala"}, true, false, ""},
                    TEndsCase{"ResultsOfOneStudentUnderNetworkLocks", "append", {"Ala", "Ala"}, true, false, "nfs"},
                    TEndsCase{"ResultsWithASharedResultsFileUnderNetworkLocks", "append", {"Ala", "Bolek"}, true,
                              true, "nfs"},
                    TEndsCase{"MixedTestRecordsUnderNetworkLocks", "update", {"Ala", "Ala"}, true, false, "nfs"}),
    [](const testing::TestParamInfo<TEndsCase> &info) { return std::string(info.param.Name); });

// The students dialog's rename of the shared results file and the appends
// of another program's session ends exclude each other: every record
// appended meanwhile stays. The appends come many to each rewrite, so that
// a rewrite that lets one in is all but sure to be caught; one refused
// because the rewrites held the file past the wait is made again.
TEST_F(TwoPrograms, AppendsToTheSharedFileSurviveTheDialogsRewrites)
{
    constexpr int Appends = 20000;
    const QString shared = Folders.WriteFile(QStringLiteral("shared.dat"),
                                             TStudents::FlatRecord(QStringLiteral("Ola"), TStatItem()));
    ASSERT_NO_FATAL_FAILURE(RunTogether({QStringList{"Ala", QString::number(Appends), "record", "1", shared},
                                         QStringList{"Ola", QString::number(Ends), "rename", "Olek", shared}}));
    TStudents stored;
    EXPECT_TRUE(stored.ReadFlatRecords(StoredBytes(shared)));
    EXPECT_EQ(stored.Count(), 2);
    const int ala = stored.IndexOfName(QStringLiteral("Ala")), ola = stored.IndexOfName(QStringLiteral("Ola"));
    ASSERT_GE(ala, 0);
    ASSERT_GE(ola, 0);
    EXPECT_EQ(stored[ola].Stats.Count(), 1);
    ASSERT_EQ(stored[ala].Stats.Count(), Appends);
    for (int r = 0; r < Appends; ++r) ASSERT_EQ(stored[ala].Stats[r].CorrectAnswers, r);
}

} // namespace
