// The locks of shared files: one lock file beside what it guards, hidden,
// named alike whatever case or link names the file, never removed; locks
// that hold on a network file system, which locks only through a descriptor
// that can write; and a file system that refuses locks, told each time and
// gone on from.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/FileLock.h"
#include "platform/SafeFile.h"

// The locks of this binary follow a file system's rule: the system's own,
// a network file system's (an exclusive lock on a descriptor that cannot
// write fails with EBADF), or none at all (every lock refused).
namespace LockRule {
enum TRule { System, Network, NoLocks };
TRule Rule = System;
}

extern "C" int flock(int fd, int operation) noexcept
{
    static const auto real = reinterpret_cast<int (*)(int, int)>(::dlsym(RTLD_NEXT, "flock"));
    if (LockRule::Rule == LockRule::NoLocks) {
        errno = ENOLCK;
        return -1;
    }
    if (LockRule::Rule == LockRule::Network && (operation & LOCK_EX) && (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) {
        errno = EBADF;
        return -1;
    }
    return real(fd, operation);
}

namespace {

QStringList Refusals;
void RecordRefusal(const QString &guarded) { Refusals << guarded; }

class FileLocks : public testing::Test {
protected:
    void SetUp() override
    {
        Refusals.clear();
        SetLocksRefusedHook(&RecordRefusal);
    }
    void TearDown() override
    {
        LockRule::Rule = LockRule::System;
        SetLocksRefusedHook(nullptr);
    }
    QString File(const QString &name) const { return Folder.filePath(name); }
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
    EXPECT_EQ(LockFileName(File("ZX50.DAT")), File(".zx50.dat.lock"));
    // A link's lock is the lock of what it leads to.
    QDir().mkpath(File("shared"));
    ASSERT_TRUE(QFile::link(File("shared/results.sta"), File("results.sta")));
    EXPECT_EQ(LockFileName(File("results.sta")), File("shared/.results.sta.lock"));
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
// touches; no clean-up of leftovers takes it, held or not.
TEST_F(FileLocks, TheLockFileStaysEmptyAndTheFileAsItWas)
{
    const QString file = File("zx50.dat");
    ASSERT_TRUE(WriteFileSafely(file, "stored"));
    {
        TFileLock lock;
        ASSERT_TRUE(lock.Take(file));
        EXPECT_EQ(RemoveSafeWriteLeftovers({Folder.path()}), 0);
        EXPECT_EQ(Names(), QStringList({".zx50.dat.lock", "zx50.dat"}));
    }
    EXPECT_EQ(RemoveSafeWriteLeftovers({Folder.path()}), 0);
    RemoveSafeWriteLeftoversOf({file});
    EXPECT_EQ(Names(), QStringList({".zx50.dat.lock", "zx50.dat"}));
    EXPECT_EQ(QFileInfo(File(".zx50.dat.lock")).size(), 0);
    QByteArray bytes;
    ASSERT_TRUE(ReadWholeFile(file, bytes));
    EXPECT_EQ(bytes, "stored");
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
    LockRule::TRule Rule;
    bool Held;   // else the file system refused: told, and gone on from
};

void PrintTo(const TRuleCase &c, std::ostream *os) { *os << c.Name; }

class FileLockRules : public FileLocks, public testing::WithParamInterface<TRuleCase> {};

// A network file system's rule holds the lock as the local disk does; a
// file system without locks lets each program go on, told each time.
TEST_P(FileLockRules, LocksHoldOrAreToldRefused)
{
    LockRule::Rule = GetParam().Rule;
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
    QByteArray bytes;
    ASSERT_TRUE(ReadWholeFile(file, bytes));
    EXPECT_EQ(bytes, "4");
    EXPECT_EQ(Names(), QStringList({".zx50.dat.lock", "zx50.dat"}));
}

INSTANTIATE_TEST_SUITE_P(Rules, FileLockRules,
                         testing::Values(TRuleCase{"LocalDisk", LockRule::System, true},
                                         TRuleCase{"NetworkFileSystem", LockRule::Network, true},
                                         TRuleCase{"NoLocks", LockRule::NoLocks, false}),
                         [](const testing::TestParamInfo<TRuleCase> &info) { return std::string(info.param.Name); });

}  // namespace
