// A school's shared data folder: programs of two Unix users end sessions on
// one students file at once, on a folder shared after the first start, and
// two programs do on a file system that keeps no locks; every result of each
// is kept, each end being one change of the file as stored under a lock both
// can take.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "core/students.h"
#include "platform/FileLock.h"
#include "tests/common/HelperLines.h"
#include "tests/common/LockRules.h"
#include "tests/common/StudentsFolder.h"
#include "tests/common/TestFolders.h"
#include "tests/common/TestUsers.h"
#include "tests/sessions/helpers/ResultWriter.h"

namespace {

constexpr int Ends = 100;

bool Chmod(const QString &path, mode_t mode) { return ::chmod(QFile::encodeName(path).constData(), mode) == 0; }

// One program ending sessions (ResultWriter.h), as a user, under a rule.
struct TWriter {
    QString Student;
    int Count;
    int Mark;
    uid_t User;        // TestUsers.h; 0: this one
    const char *Locks;
    const char *Umask = "022";
};

class SharedFolder : public testing::Test {
protected:
    void SetUp() override
    {
        Folders.WriteFile(QStringLiteral("program/") + QString::fromLatin1(resultwriter::LanguageFile),
                          resultwriter::LanguageBytes);
        QDir().mkpath(Data());
    }
    QString Data() const { return Folders.DataDir() + QStringLiteral("Data"); }
    QString StudentsFile() const { return Data() + QStringLiteral("/zx50.sta"); }

    // The writers started together, each ending its sessions.
    void RunTogether(const std::vector<TWriter> &writers)
    {
        std::vector<helperlines::THelperRun> running;
        for (const TWriter &w : writers) {
            helperlines::THelperRun &run = running.emplace_back(helperlines::THelperRun{
                {Folders.DataDir(), Folders.ProgramDir(), w.Student, QString::number(w.Count), QStringLiteral("append"),
                 QString::number(w.Mark)}});
            if (*w.Locks) run.Environment.insert(QString::fromLatin1(lockrules::LocksRule), QString::fromLatin1(w.Locks));
            if (w.User) testusers::RunAs(run.Environment, w.User, Folders.Root(), w.Umask);
        }
        ASSERT_NO_FATAL_FAILURE(helperlines::RunTogether(QStringLiteral(ZX_RESULT_WRITER), running));
    }
    // Every result each writer stored, each once, marked by its writer.
    void ExpectEveryResult(const std::vector<TWriter> &writers)
    {
        TStudents stored;
        stored.ReadStudents(StoredBytes(StudentsFile()));
        for (const TWriter &w : writers) {
            SCOPED_TRACE(w.Student.toStdString());
            const int i = stored.IndexOfName(w.Student);
            ASSERT_GE(i, 0);
            QList<int> rights;
            for (const TStatItem &record : stored[i].Stats)
                if (record.Mark == w.Mark) rights << record.CorrectAnswers;
            std::sort(rights.begin(), rights.end());
            ASSERT_EQ(rights.size(), w.Count);
            for (int r = 0; r < w.Count; ++r) EXPECT_EQ(rights[r], r);
        }
    }
    TestFolders Folders;
};

struct TUsersCase {
    const char *Name;
    mode_t Folder;       // of the data folder at the first start
    const char *Umask;   // of the first user's program then
    const char *Locks;   // the rule of the writers' locks (LockRules.h)
};
void PrintTo(const TUsersCase &c, std::ostream *os) { *os << c.Name; }

class TwoUsers : public SharedFolder, public testing::WithParamInterface<TUsersCase> {};

// The first user's program starts alone on its own folder and makes the
// students file and its lock file with its umask (022, or 077 for a folder
// for that user alone); then the folder is
// shared with a second user, the way a person does it (the folder and the
// students file opened to all, the lock files left as they are), and both
// end sessions at once.
TEST_P(TwoUsers, KeepEveryResultOnAFolderSharedAfterTheFirstStart)
{
    if (!testusers::Available()) GTEST_SKIP() << "only root can run programs as other users";
    const TUsersCase &c = GetParam();
    const uid_t first = testusers::First, second = testusers::Second;
    // The users reach the folders.
    for (const QString &folder : {Folders.Root(), Folders.ProgramDir(), Folders.DataDir()})
        ASSERT_TRUE(Chmod(folder, 0755));
    ASSERT_EQ(::chown(QFile::encodeName(Data()).constData(), testusers::First, testusers::First), 0);
    ASSERT_TRUE(Chmod(Data(), c.Folder));
    const std::vector<TWriter> start{{QStringLiteral("Ala"), 1, 3, first, c.Locks, c.Umask}};
    ASSERT_NO_FATAL_FAILURE(RunTogether(start));
    ASSERT_TRUE(QFileInfo::exists(LockFileName(StudentsFile())));

    ASSERT_TRUE(Chmod(Data(), 0777));
    ASSERT_TRUE(Chmod(StudentsFile(), 0666));
    const std::vector<TWriter> writers{{QStringLiteral("Ala"), Ends, 1, first, c.Locks},
                                       {QStringLiteral("Bolek"), Ends, 2, second, c.Locks}};
    ASSERT_NO_FATAL_FAILURE(RunTogether(writers));
    ExpectEveryResult(writers);
    ExpectEveryResult(start);
}

INSTANTIATE_TEST_SUITE_P(Users, TwoUsers,
                         testing::Values(TUsersCase{"AFolderOthersCouldRead", 0755, "022", ""},
                                         TUsersCase{"AFolderOthersCouldReadUnderNetworkLocks", 0755, "022", "nfs"},
                                         TUsersCase{"AFolderForOneUser", 0700, "077", ""},
                                         TUsersCase{"AFolderForOneUserUnderNetworkLocks", 0700, "077", "nfs"}),
                         [](const testing::TestParamInfo<TUsersCase> &info) { return std::string(info.param.Name); });

// Where every flock is refused, the claims beside the lock files keep the
// two programs apart.
TEST_F(SharedFolder, TwoProgramsKeepEveryResultWhereNoFlockCanBeHad)
{
    const std::vector<TWriter> writers{{QStringLiteral("Ala"), Ends, 1, 0, "none"},
                                       {QStringLiteral("Bolek"), Ends, 2, 0, "none"}};
    ASSERT_NO_FATAL_FAILURE(RunTogether(writers));
    ExpectEveryResult(writers);
    // Each claim was let go.
    EXPECT_FALSE(QFileInfo::exists(ClaimFileName(StudentsFile())));
}

} // namespace
