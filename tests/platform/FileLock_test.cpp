// The locks of shared files: one lock file and one claim beside what they
// guard, hidden, named alike whatever case or link names the file, the lock
// file never removed, the claim only held; locks that hold on a network file
// system, which locks only through a descriptor that can write, and on one
// that keeps no locks; lock files every user who may change the file can
// take; claims taken over from owners that are gone; and what cannot be
// locked at all, told.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileLock.h"
#include "platform/SafeFile.h"
#include "tests/common/FullDisk.h"
#include "tests/common/LockRules.h"
#include "tests/common/TestUsers.h"
#include "tests/platform/FileMode.h"
#include "tests/platform/helpers/LockHolder.h"

namespace {

QStringList Refusals;
void RecordRefusal(const QString &guarded, int) { Refusals << guarded; }
QList<TLockOwner> TakenOver;
void RecordTakeOver(const QString &, const TLockOwner &owner) { TakenOver << owner; }

// The rule of this process's own locks while it lives (LockRules.h).
struct TOwnRule {
    explicit TOwnRule(const char *rule)
    {
        if (*rule) ::setenv(lockrules::LocksRule, rule, 1);
    }
    ~TOwnRule() { ::unsetenv(lockrules::LocksRule); }
    TOwnRule(const TOwnRule &) = delete;
    TOwnRule &operator=(const TOwnRule &) = delete;
};

QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Another program holding a lock (LockHolder.h), under a rule, as a user.
class THolder {
public:
    THolder(const QString &file, const char *rule = "", uid_t user = 0, int waitMs = -1)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (*rule) environment.insert(QString::fromLatin1(lockrules::LocksRule), QString::fromLatin1(rule));
        if (user) testusers::RunAs(environment, user, QString());
        FProcess.setProcessEnvironment(environment);
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments{file};
        if (waitMs >= 0) arguments << QString::number(waitMs);
        FProcess.start(QStringLiteral(ZX_LOCK_HOLDER), arguments);
        Answer = Line();
    }
    ~THolder()
    {
        if (FProcess.state() == QProcess::NotRunning) return;
        FProcess.kill();
        FProcess.waitForFinished(120000);
    }
    THolder(const THolder &) = delete;
    THolder &operator=(const THolder &) = delete;

    // Lets go and ends; true once it has.
    bool Release()
    {
        FProcess.write("go\n");
        return Line() == "released" && FProcess.waitForFinished(120000);
    }
    // Stops at once, holding what it holds.
    void Kill()
    {
        FProcess.kill();
        FProcess.waitForFinished(120000);
    }
    qint64 Pid() const { return FProcess.processId(); }
    QByteArray Answer;   // "held", "failed N", "refused N"

private:
    // A backstop for one that hangs, never a measure of speed.
    QByteArray Line()
    {
        while (!FProcess.canReadLine())
            if (!FProcess.waitForReadyRead(120000) && !FProcess.canReadLine()) return "<no answer>";
        return FProcess.readLine().trimmed();
    }
    QProcess FProcess;
};

class FileLocks : public testing::Test {
protected:
    void SetUp() override
    {
        Refusals.clear();
        TakenOver.clear();
        SetLocksRefusedHook(&RecordRefusal);
        SetLockTakenOverHook(&RecordTakeOver);
    }
    void TearDown() override
    {
        SetLocksRefusedHook(nullptr);
        SetLockTakenOverHook(nullptr);
        SetSharedFileWaitMs(-1);
    }
    QString File(const QString &name) const { return Folder.filePath(name); }
    // Whether a lock of file, tried once, is refused as held by another.
    static bool HeldElsewhere(const QString &file)
    {
        TFileLock lock;
        int why = 0;
        return !lock.Take(file, 0, &why) && why == EWOULDBLOCK && !lock.Holds();
    }
    QStringList Names() const
    {
        return QDir(Folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                             QDir::Name);
    }
    QTemporaryDir Folder;
};

TEST_F(FileLocks, TheLockFileIsHiddenBesideWhatItGuardsInSmallLetters)
{
    EXPECT_EQ(LockFileName(File("zx50.sta")), File(".zx50.sta.lock"));
    EXPECT_EQ(ClaimFileName(File("zx50.sta")), File(".zx50.sta.claim"));
    EXPECT_EQ(LockFileName(File("ZX50.DAT")), File(".zx50.dat.lock"));
    // A link's lock is the lock of what it leads to.
    QDir().mkpath(File("shared"));
    ASSERT_TRUE(QFile::link(File("shared/results.sta"), File("results.sta")));
    EXPECT_EQ(LockFileName(File("results.sta")), File("shared/.results.sta.lock"));
    EXPECT_EQ(ClaimFileName(File("results.sta")), File("shared/.results.sta.claim"));
}

// One program's lock keeps out every other, whatever case or link names the
// file, until it lets go.
TEST_F(FileLocks, ALockKeepsOutEveryOtherUntilLetGo)
{
    ASSERT_TRUE(QFile::link(File("zx50.dat"), File("linked.dat")));
    TFileLock mine;
    ASSERT_TRUE(mine.Take(File("zx50.dat")));
    EXPECT_TRUE(mine.Holds());
    for (const char *name : {"zx50.dat", "ZX50.DAT", "linked.dat"}) {
        TFileLock other;
        int why = 0;
        EXPECT_FALSE(other.Take(File(name), 0, &why)) << name;
        EXPECT_EQ(why, EWOULDBLOCK) << name;
        EXPECT_FALSE(other.Holds()) << name;
    }
    mine.Release();
    TFileLock other;
    EXPECT_TRUE(other.Take(File("ZX50.DAT")));
    EXPECT_TRUE(other.Holds());
}

// The lock file is made once and stays, empty, beside a file it never
// touches; the claim is there only while the lock is held; no clean-up of
// leftovers takes either.
TEST_F(FileLocks, TheLockFileStaysEmptyAndTheFileAsItWas)
{
    const QString file = File("zx50.dat");
    ASSERT_TRUE(WriteFileSafely(file, "stored"));
    {
        TFileLock lock;
        ASSERT_TRUE(lock.Take(file));
        EXPECT_EQ(RemoveSafeWriteLeftovers({Folder.path()}), 0);
        EXPECT_EQ(Names(), QStringList({".zx50.dat.claim", ".zx50.dat.lock", "zx50.dat"}));
    }
    EXPECT_EQ(RemoveSafeWriteLeftovers({Folder.path()}), 0);
    RemoveSafeWriteLeftoversOf({file});
    EXPECT_EQ(Names(), QStringList({".zx50.dat.lock", "zx50.dat"}));
    EXPECT_EQ(QFileInfo(File(".zx50.dat.lock")).size(), 0);
    EXPECT_EQ(Bytes(file), "stored");
    EXPECT_TRUE(Refusals.isEmpty());
}

TEST_F(FileLocks, NoFolderIsToldAsSuch)
{
    TFileLock lock;
    int why = 0;
    EXPECT_FALSE(lock.Take(File("none/zx50.dat"), 0, &why));
    EXPECT_EQ(why, ENOENT);
    EXPECT_TRUE(Refusals.isEmpty());
}

struct TRuleCase {
    const char *Name;
    const char *Rule;   // LockRules.h
    bool Held;          // else no lock of any kind: told, and gone on from
};

void PrintTo(const TRuleCase &c, std::ostream *os) { *os << c.Name; }

class FileLockRules : public FileLocks, public testing::WithParamInterface<TRuleCase> {};

// A network file system's rule holds the lock as the local disk does, and
// so does the claim where the file system keeps no locks; only where no
// claim can be made either does each program go on, told each time.
TEST_P(FileLockRules, LocksHoldOrAreToldRefused)
{
    const TOwnRule rule(GetParam().Rule);
    const QString file = File("zx50.dat");
    TFileLock mine, other;
    int why = 0;
    ASSERT_TRUE(mine.Take(file));
    EXPECT_EQ(mine.Holds(), GetParam().Held);
    EXPECT_EQ(other.Take(file, 0, &why), !GetParam().Held);
    EXPECT_FALSE(other.Holds());
    EXPECT_EQ(why, GetParam().Held ? EWOULDBLOCK : 0);
    EXPECT_EQ(Refusals, GetParam().Held ? QStringList() : QStringList({file, file}));
    mine.Release();
    // The files are written all the same, and changed as stored.
    ASSERT_TRUE(WriteFileSafely(file, "1"));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(ChangeFileLocked(file, [](const QByteArray *stored) -> std::optional<QByteArray> {
            return QByteArray::number(stored->toInt() + 1);
        }));
    EXPECT_EQ(Bytes(file), "4");
    EXPECT_EQ(Names(), QStringList({".zx50.dat.lock", "zx50.dat"}));
    EXPECT_TRUE(TakenOver.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Rules, FileLockRules,
                         testing::Values(TRuleCase{"LocalDisk", "", true},
                                         TRuleCase{"NetworkFileSystem", "nfs", true},
                                         TRuleCase{"NoLocks", "none", true},
                                         TRuleCase{"NoLocksNorExclusiveFiles", "bare", false}),
                         [](const testing::TestParamInfo<TRuleCase> &info) { return std::string(info.param.Name); });

class OtherProgramsLocks : public FileLocks, public testing::WithParamInterface<const char *> {};

// Another program's lock keeps this one out under each rule that gives a
// lock, and this one's keeps it out: the other's flock and claim are seen
// here.
TEST_P(OtherProgramsLocks, KeepThisOneOutAndAreKeptOut)
{
    const QString file = File("zx50.dat");
    THolder other(file, GetParam());
    ASSERT_EQ(other.Answer, lockholder::Held);
    const TOwnRule rule(GetParam());
    EXPECT_TRUE(HeldElsewhere(file));
    ASSERT_TRUE(other.Release());
    TFileLock mine;
    ASSERT_TRUE(mine.Take(file));
    THolder next(file, GetParam(), 0, 0);
    EXPECT_EQ(next.Answer, "failed " + QByteArray::number(EWOULDBLOCK));
}

INSTANTIATE_TEST_SUITE_P(Rules, OtherProgramsLocks, testing::Values("", "nfs", "none"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             return std::string(*info.param ? info.param : "local");
                         });

// --- the modes of lock files ---

struct TModeCase {
    const char *Name;
    mode_t Folder, File;   // File 0: no file yet
    mode_t Lock;
};
void PrintTo(const TModeCase &c, std::ostream *os) { *os << c.Name; }

class LockFileModes : public FileLocks, public testing::WithParamInterface<TModeCase> {};

// Whoever may write the folder or the file may lock it, whatever the umask
// of the program that made the lock file.
TEST_P(LockFileModes, TheLockFileLetsEveryoneLockWhoMayChangeTheFile)
{
    const TModeCase &c = GetParam();
    const QString folder = File("Data"), file = folder + "/zx50.sta";
    ASSERT_TRUE(QDir().mkpath(folder));
    if (c.File) {
        ASSERT_TRUE(WriteFileSafely(file, "stored"));
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.File), 0);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.Folder), 0);
    const mode_t umask = ::umask(077);
    {
        TFileLock lock;
        EXPECT_TRUE(lock.Take(file));
    }
    ::umask(umask);
    EXPECT_EQ(ModeOf(LockFileName(file)), c.Lock);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LockFileModes,
    testing::Values(TModeCase{"APrivateFolder", 0755, 0644, 0644}, TModeCase{"AClosedFolder", 0700, 0600, 0600},
                    TModeCase{"ASharedFolder", 0777, 0644, 0666}, TModeCase{"AGroupsFolder", 0775, 0664, 0664},
                    TModeCase{"ASharedFile", 0755, 0666, 0666}, TModeCase{"NoFileYet", 0775, 0, 0664}),
    [](const testing::TestParamInfo<TModeCase> &info) { return std::string(info.param.Name); });

// A folder shared after the lock file was made: its maker widens it at its
// next lock, never narrows it.
TEST_F(FileLocks, ALockFileMadeBeforeTheFolderWasSharedIsWidened)
{
    const QString file = File("zx50.sta");
    ASSERT_TRUE(WriteFileSafely(file, "stored"));
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0600), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(Folder.path()).constData(), 0700), 0);
    {
        TFileLock lock;
        ASSERT_TRUE(lock.Take(file));
    }
    EXPECT_EQ(ModeOf(LockFileName(file)), 0600);
    ASSERT_EQ(::chmod(QFile::encodeName(Folder.path()).constData(), 0777), 0);
    {
        TFileLock lock;
        ASSERT_TRUE(lock.Take(file));
    }
    EXPECT_EQ(ModeOf(LockFileName(file)), 0666);
    ASSERT_EQ(::chmod(QFile::encodeName(Folder.path()).constData(), 0700), 0);
    {
        TFileLock lock;
        ASSERT_TRUE(lock.Take(file));
    }
    EXPECT_EQ(ModeOf(LockFileName(file)), 0666);
}

// --- what stands where the lock file or the claim belongs ---

struct TForeignCase {
    const char *Name;
    const char *At;   // ".zx50.sta.lock" or ".zx50.sta.claim"
    bool Link;        // else a folder
    int Why;
};
void PrintTo(const TForeignCase &c, std::ostream *os) { *os << c.Name; }

class ForeignLockFiles : public FileLocks, public testing::WithParamInterface<TForeignCase> {};

// A link or a folder in place of the lock file or the claim is refused,
// naming it, and nothing is written: not the file, nor what a link leads to.
TEST_P(ForeignLockFiles, AreRefusedNamedAndNothingIsWritten)
{
    const TForeignCase &c = GetParam();
    const QString file = File("zx50.sta"), outside = File("outside");
    ASSERT_TRUE(WriteFileSafely(file, "stored"));
    ASSERT_TRUE(WriteFileSafely(outside, "the user's own"));
    {
        TFileLock first;   // the lock file there before
        ASSERT_TRUE(first.Take(file));
    }
    const QString at = File(c.At);
    QFile::remove(at);
    ASSERT_TRUE(c.Link ? QFile::link(outside, at) : QDir().mkpath(at));
    TFileLock lock;
    int why = 0;
    EXPECT_FALSE(lock.Take(file, 0, &why));
    EXPECT_EQ(why, c.Why);
    EXPECT_FALSE(lock.Holds());
    QString error;
    EXPECT_FALSE(ChangeFileLocked(file, [](const QByteArray *) { return std::optional<QByteArray>("mine"); }, &error));
    EXPECT_EQ(error, WriteFailureText(file, LockFailureReason(file, c.Why)));
    EXPECT_TRUE(LockFailureReason(file, c.Why).contains(QDir::toNativeSeparators(at)));
    EXPECT_EQ(Bytes(file), "stored");
    EXPECT_EQ(Bytes(outside), "the user's own");
    EXPECT_EQ(c.Link ? QFileInfo(at).isSymLink() : QFileInfo(at).isDir(), true);
    EXPECT_TRUE(Refusals.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Foreign, ForeignLockFiles,
    testing::Values(TForeignCase{"ALockFileThatIsALink", ".zx50.sta.lock", true, ELOOP},
                    TForeignCase{"ALockFileThatIsAFolder", ".zx50.sta.lock", false, EISDIR},
                    TForeignCase{"AClaimThatIsALink", ".zx50.sta.claim", true, ELOOP},
                    TForeignCase{"AClaimThatIsAFolder", ".zx50.sta.claim", false, EISDIR}),
    [](const testing::TestParamInfo<TForeignCase> &info) { return std::string(info.param.Name); });

// Where no lock file nor claim can be made, nothing can be stored there
// either: the change is refused naming the lock file and why, never made
// unlocked.
TEST_F(FileLocks, ADiskWhereNoLockCanBeMadeRefusesTheChange)
{
    FullDisk disk;
    if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    const QString file = disk.Path() + "/zx50.sta";
    ASSERT_TRUE(WriteFileSafely(file, "stored"));
    ASSERT_TRUE(disk.MakeReadOnly());
    TFileLock lock;
    int why = 0;
    EXPECT_FALSE(lock.Take(file, 0, &why));
    EXPECT_EQ(why, EROFS);
    QString error;
    EXPECT_FALSE(ChangeFileLocked(file, [](const QByteArray *) { return std::optional<QByteArray>("mine"); }, &error));
    EXPECT_EQ(error, WriteFailureText(file, LockFailureReason(file, EROFS)));
    EXPECT_EQ(Bytes(file), "stored");
    EXPECT_TRUE(Refusals.isEmpty());
}

// --- claims left behind ---

// A claim whose owner was stopped on this machine is taken over at once,
// and told with its owner where it held no flock.
TEST_F(FileLocks, AClaimOfAStoppedOwnerIsTakenOverAndTold)
{
    for (const char *rule : {"none", ""}) {
        SCOPED_TRACE(*rule ? rule : "local");
        TakenOver.clear();
        const QString file = File(QStringLiteral("zx50-%1.sta").arg(QLatin1String(rule)));
        THolder other(file, rule);
        ASSERT_EQ(other.Answer, lockholder::Held);
        const qint64 pid = other.Pid();
        other.Kill();
        ASSERT_TRUE(QFileInfo::exists(ClaimFileName(file)));
        const TOwnRule own(rule);
        TFileLock mine;
        int why = 0;
        ASSERT_TRUE(mine.Take(file, 0, &why)) << why;
        EXPECT_TRUE(mine.Holds());
        if (!*rule) {
            // Its flock kept everyone out: nothing rested on its claim.
            EXPECT_TRUE(TakenOver.isEmpty());
            continue;
        }
        ASSERT_EQ(TakenOver.size(), 1);
        EXPECT_EQ(TakenOver[0].Process, pid);
        char machine[256] = {};
        ::gethostname(machine, sizeof machine - 1);
        EXPECT_EQ(TakenOver[0].Machine, QString::fromUtf8(machine));
        EXPECT_GT(TakenOver[0].SinceMs, 0);
    }
}

// One whose owner still runs on this machine is never taken over, however
// long it holds it.
TEST_F(FileLocks, AClaimOfARunningOwnerIsNeverTakenOver)
{
    const QString file = File("zx50.sta");
    THolder other(file, "none");
    ASSERT_EQ(other.Answer, lockholder::Held);
    const TOwnRule rule("none");
    SetSharedFileWaitMs(0);
    EXPECT_TRUE(HeldElsewhere(file));
    EXPECT_TRUE(TakenOver.isEmpty());
    ASSERT_TRUE(other.Release());
}

// One of another machine, whose owner this one cannot ask, is taken over
// once it has stayed the same for the whole wait, and told.
TEST_F(FileLocks, AClaimOfAnotherMachineIsTakenOverOnceItStaysTooLong)
{
    const QString file = File("zx50.sta");
    ASSERT_TRUE(WriteFileSafely(ClaimFileName(file), "ZX50 lock claim\nmachine=elsewhere\nboot=b\nprocess=4242\n"
                                                     "started=7\nsince=1700000000000\nflock=none\n"));
    const TOwnRule rule("none");
    SetSharedFileWaitMs(3600000);
    EXPECT_TRUE(HeldElsewhere(file));
    EXPECT_TRUE(TakenOver.isEmpty());
    // As if the hour had passed.
    SetSharedFileWaitMs(0);
    TFileLock mine;
    int why = 0;
    ASSERT_TRUE(mine.Take(file, 0, &why)) << why;
    ASSERT_EQ(TakenOver.size(), 1);
    EXPECT_EQ(TakenOver[0].Machine, "elsewhere");
    EXPECT_EQ(TakenOver[0].Process, 4242);
    EXPECT_EQ(TakenOver[0].SinceMs, 1700000000000);
    mine.Release();
    EXPECT_EQ(Names(), QStringList({".zx50.sta.lock"}));
}

// --- users ---

class FileLockUsers : public FileLocks, public testing::WithParamInterface<const char *> {
protected:
    void SetUp() override
    {
        FileLocks::SetUp();
        if (!testusers::Available()) GTEST_SKIP() << "only root can run programs as other users";
        // The users reach the folder.
        ASSERT_EQ(::chmod(QFile::encodeName(Folder.path()).constData(), 0755), 0);
    }
};

// A folder shared after the first user's program made the lock file, in a
// folder for it alone or one others could read: the second user's program,
// which can then only read the lock file or not open it at all, still keeps
// the first out and is kept out, and the lock file is widened at the first
// user's next lock.
TEST_P(FileLockUsers, AFolderSharedLaterIsLockedByEveryUser)
{
    for (const mode_t mode : {mode_t(0755), mode_t(0700)}) {
        SCOPED_TRACE(mode);
        const QString folder = File(QStringLiteral("Data%1").arg(mode, 0, 8));
        const QString file = folder + "/zx50.sta";
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), testusers::First, testusers::First), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), mode), 0);
        {
            THolder first(file, GetParam(), testusers::First);
            ASSERT_EQ(first.Answer, lockholder::Held);
            ASSERT_TRUE(first.Release());
        }
        EXPECT_EQ(ModeOf(LockFileName(file)), mode & 0666);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
        {
            THolder second(file, GetParam(), testusers::Second);
            ASSERT_EQ(second.Answer, lockholder::Held);
            THolder first(file, GetParam(), testusers::First, 0);
            EXPECT_EQ(first.Answer, "failed " + QByteArray::number(EWOULDBLOCK));
            ASSERT_TRUE(second.Release());
        }
        {
            THolder first(file, GetParam(), testusers::First);
            ASSERT_EQ(first.Answer, lockholder::Held);
            THolder second(file, GetParam(), testusers::Second, 0);
            EXPECT_EQ(second.Answer, "failed " + QByteArray::number(EWOULDBLOCK));
            ASSERT_TRUE(first.Release());
        }
        EXPECT_EQ(ModeOf(LockFileName(file)), 0666);
    }
}

// Where this user can make neither a lock file nor a claim, nothing could be
// stored either: the lock is refused with the reason, never gone on from.
TEST_P(FileLockUsers, AFolderNoLockCanBeMadeInRefusesTheLock)
{
    const QString file = File("zx50.sta");
    ASSERT_TRUE(WriteFileSafely(file, "stored"));
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0666), 0);
    THolder other(file, GetParam(), testusers::First);
    EXPECT_EQ(other.Answer, "failed " + QByteArray::number(EACCES));
    EXPECT_EQ(Names(), QStringList({"zx50.sta"}));
}

INSTANTIATE_TEST_SUITE_P(Locks, FileLockUsers, testing::Values("", "nfs"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             return std::string(*info.param ? info.param : "local");
                         });

}  // namespace
