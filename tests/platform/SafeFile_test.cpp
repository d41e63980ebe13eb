// A safe write that did not write every byte fails, says the file and the
// system's reason, and leaves the old file exactly as it was: on a full
// tmpfs where one can be mounted, and through the write hook everywhere.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>

#include <atomic>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <vector>
#include <unistd.h>

#include "platform/FileLock.h"
#include "platform/SafeFile.h"
#include "platform/StoredPath.h"
#include "tests/common/FullDisk.h"
#include "tests/platform/FileMode.h"

namespace {

// Nine copies of one 37-byte line, 333 bytes in all: a write that emptied, cut or partly overwrote
// the file makes Bytes(path) differ from these.
const QByteArray OldBytes = QByteArray("the old contents, which must survive\n").repeated(9);

// The result of ReadWholeFile is not looked at, so a test judges a file only by the bytes this
// gives back.
QByteArray Bytes(const QString &path)
{
    QByteArray data;
    ReadWholeFile(path, data);
    return data;
}

// Letters 'a' to 'z' over and over, so size 28 gives "abc…zab"; none of these bytes matches the
// first byte of OldBytes.
QByteArray NewBytes(qsizetype size)
{
    QByteArray data(size, '\0');
    for (qsizetype i = 0; i < size; ++i) data[i] = char('a' + i % 26);
    return data;
}

// The reason as the interface gives it at the moment (Qt's translations follow
// the interface language).
QString NoSpace() { return SystemReason(ENOSPC); }

// The writers a caller may use: all bytes at once, or small pieces from a
// writer that never looks at a result.
enum class Writer { Bytes, Pieces, Copy };

// Runs one write of data to path in the way the Writer chooses and gives its result, with the
// reason in error; scratch is only used by Copy, to hold the source file.
bool WriteWith(Writer writer, const QString &path, const QByteArray &data, QString &error, const QString &scratch)
{
    switch (writer) {
    case Writer::Bytes: return WriteFileSafely(path, data, &error);
    // The pieces are 100 bytes each, so 211 bytes go as 100, 100 and 11. Each write's result is
    // dropped and true is given, so only the safe writer itself can find out that a piece came up
    // short.
    case Writer::Pieces:
        return WriteFileSafely(
            path,
            [&data](QIODevice &device) {
                for (qsizetype at = 0; at < data.size(); at += 100) device.write(data.mid(at, 100));
                return true;
            },
            &error);
    // The source is written with a plain QFile first; if that fails, false comes back with error
    // left as it was.
    case Writer::Copy: {
        const QString source = scratch + QStringLiteral("/source.bin");
        {
            QFile file(source);
            if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) return false;
        }
        return CopyFileSafely(source, path, &error);
    }
    }
    // Every Writer returns inside the switch; this return covers an enum value that has no case.
    return false;
}

// How picks the writer, Size is the length of the new bytes, and Limit is what is given to
// TDiskFull for the attempt.
struct HookCase {
    Writer How;
    qsizetype Size;
    qint64 Limit;
};

// Gives each case a readable name in gtest's output, such as "pieces_211_after_105".
void PrintTo(const HookCase &c, std::ostream *os)
{
    *os << (c.How == Writer::Bytes ? "bytes" : c.How == Writer::Pieces ? "pieces" : "copy") << "_" << c.Size << "_after_"
        << c.Limit;
}

class SafeWriteHook : public testing::TestWithParam<HookCase> {};

TEST_P(SafeWriteHook, AShortWriteFailsAndKeepsTheOldFile)
{
    // The old file is laid down with a safe write, then a new write is tried under a disk limit
    // below its size.
    const HookCase c = GetParam();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("zx50.sta"));
    ASSERT_TRUE(WriteFileSafely(path, OldBytes));
    QString error;
    {
        // The TDiskFull lives only in this scope, so reading the file back afterwards is not
        // limited.
        const TDiskFull full(c.Limit);
        EXPECT_FALSE(WriteWith(c.How, path, NewBytes(c.Size), error, folder.path()));
    }
    EXPECT_EQ(Bytes(path), OldBytes);
    EXPECT_TRUE(error.contains(QStringLiteral("zx50.sta"))) << error.toStdString();
    // The reason must be the system's own text for ENOSPC, as SystemReason gives it, not some
    // other failure.
    EXPECT_TRUE(error.contains(NoSpace())) << error.toStdString();
    // Nothing of the attempt is left beside the file.
    QStringList names = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    // The Copy writer leaves source.bin in the same folder; it is taken out so the list holds only
    // the target.
    names.removeAll(QStringLiteral("source.bin"));
    EXPECT_EQ(names, QStringList{QStringLiteral("zx50.sta")});
}

// Three writers, seven sizes and three limits give 63 cases. Each limit is 0, half the size or one
// less than the size, so it is always below the size; for size 1 all three limits are 0.
std::vector<HookCase> HookCases()
{
    std::vector<HookCase> cases;
    for (Writer how : {Writer::Bytes, Writer::Pieces, Writer::Copy})
        for (qsizetype size : {1, 211, 4000, 16000, 16384, 17000, 100000})
            for (qint64 limit : {qint64(0), qint64(size / 2), qint64(size - 1)})
                if (limit < size) cases.push_back({how, size, limit});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Sizes, SafeWriteHook, testing::ValuesIn(HookCases()));

// A limit equal to the size lets every byte through, and that write counts as saved.
TEST(SafeWriteHook, EveryByteWrittenCountsAsSaved)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("f.bin"));
    {
        const TDiskFull full(17000);
        EXPECT_TRUE(WriteFileSafely(path, NewBytes(17000)));
    }
    EXPECT_EQ(Bytes(path), NewBytes(17000));
}

// A target in a folder that does not exist fails; the text holds the file's name and strerror's
// text for ENOENT.
TEST(SafeWrite, AFolderThatIsMissingIsTheReason)
{
    QTemporaryDir folder;
    QString error;
    EXPECT_FALSE(WriteFileSafely(folder.filePath(QStringLiteral("missing/f.bin")), QByteArray("x"), &error));
    EXPECT_TRUE(error.contains(QString::fromLocal8Bit(std::strerror(ENOENT)))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("f.bin")));
}

// The installed function gets the file and the reason and makes the whole text. Passing nullptr
// brings back the built-in wording, checked after it. It is set back before any check, so later
// tests see the built-in text.
TEST(SafeWrite, TheInstalledTextSaysTheFailure)
{
    SetWriteFailureText([](const QString &file, const QString &reason) { return QStringLiteral("[%1|%2]").arg(file, reason); });
    const QString text = WriteFailureText(QStringLiteral("/a/b.dat"), QStringLiteral("why"));
    SetWriteFailureText(nullptr);
    EXPECT_EQ(text, QStringLiteral("[/a/b.dat|why]"));
    EXPECT_EQ(WriteFailureText(QStringLiteral("/a/b.dat"), QStringLiteral("why")),
              QStringLiteral("The file \"/a/b.dat\" could not be saved: why"));
}

// --- a real full disk ---

class SafeWriteFullDisk : public testing::TestWithParam<qsizetype> {};

// Runs on a real tmpfs that has been filled, so the failure comes from the system and not from the
// hook. Only Bytes and Pieces are tried, since Copy needs a scratch folder and gets an empty one
// here.
TEST_P(SafeWriteFullDisk, NothingIsEmptiedNothingReportedAsSaved)
{
    FullDisk disk;
    if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    const QString path = disk.Path() + QStringLiteral("/zx50.sta");
    ASSERT_TRUE(WriteFileSafely(path, OldBytes));
    // The old file is written before the disk is filled, so there is something a failed write
    // could empty.
    ASSERT_TRUE(disk.Fill());
    for (Writer how : {Writer::Bytes, Writer::Pieces}) {
        QString error;
        EXPECT_FALSE(WriteWith(how, path, NewBytes(GetParam()), error, QString()));
        EXPECT_EQ(Bytes(path), OldBytes);
        EXPECT_TRUE(error.contains(NoSpace())) << error.toStdString();
        // Only the target is on the disk after each failure, so no temporary file is left taking
        // space.
        EXPECT_EQ(disk.Names(), QStringList{QStringLiteral("zx50.sta")});
    }
    // Once space is freed, the same size writes whole, so the failures above came from the full
    // disk.
    disk.Free();
    EXPECT_TRUE(WriteFileSafely(path, NewBytes(GetParam())));
    EXPECT_EQ(Bytes(path), NewBytes(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Sizes, SafeWriteFullDisk, testing::Values(1, 211, 4000, 16000, 17000, 100000));

// --- files replaced together ---

class FilesTogether : public testing::Test {
protected:
    // Each test begins with both files of the pair written, so each check can show whether the old
    // contents survived.
    void SetUp() override
    {
        A = Folder.filePath(QStringLiteral("zx50.slo"));
        B = Folder.filePath(QStringLiteral("zx50.sli"));
        ASSERT_TRUE(WriteFileSafely(A, "old a"));
        ASSERT_TRUE(WriteFileSafely(B, "old b"));
    }
    // Hidden files are listed too, so a leftover whose name starts with a dot would still show up.
    QStringList Names() const { return QDir(Folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    QTemporaryDir Folder;
    QString A, B;
};

TEST_F(FilesTogether, BothAreReplaced)
{
    // Both are replaced, and no extra file is left beside them.
    EXPECT_TRUE(WriteFilesTogether({{A, "new a"}, {B, "new b"}}));
    EXPECT_EQ(Bytes(A), "new a");
    EXPECT_EQ(Bytes(B), "new b");
    EXPECT_EQ(Names(), (QStringList{"zx50.sli", "zx50.slo"}));
}

TEST_F(FilesTogether, AFailureOfEitherKeepsBothOld)
{
    // The writer fails any path that starts with the chosen file's name, so it also fails copies
    // named by adding to it. Its reason "full" must come back to the caller as it was.
    for (const QString &failing : {A, B}) {
        QString error;
        const TFileWriter writer = [&failing](const QString &path, const QByteArray &data, QString *why) {
            if (path.startsWith(failing)) {
                *why = QStringLiteral("full");
                return false;
            }
            return WriteFileSafely(path, data, why);
        };
        EXPECT_FALSE(WriteFilesTogether({{A, "new a"}, {B, "new b"}}, &error, writer));
        EXPECT_EQ(error, QStringLiteral("full"));
        EXPECT_EQ(Bytes(A), "old a");
        EXPECT_EQ(Bytes(B), "old b");
        EXPECT_EQ(Names(), (QStringList{"zx50.sli", "zx50.slo"}));
    }
}

// Whichever write of the replacement fails, the user reads the name of a
// file of the pair, never of a copy written beside it.
TEST_F(FilesTogether, AFailureNamesTheFileOfThePair)
{
    // Limit is the most bytes any one write may take.
    struct Case {
        const char *Name;
        QByteArray DataA, DataB;
        qint64 Limit;   // bytes any one write may take
        QString Named;
    };
    // With a limit of 2, "new a" fails the first write, while "a" fits and "new b" fails the
    // second. With a limit of 3 both one-byte files fit, so a later write fails, which the case
    // calls the commit, and the error still names A.
    const Case cases[] = {
        {"first", "new a", "b", 2, A},
        {"second", "a", "new b", 2, B},
        {"commit", "a", "b", 3, A},
    };
    for (const Case &c : cases) {
        QString error;
        {
            const TDiskFull full(c.Limit);
            EXPECT_FALSE(WriteFilesTogether({{A, c.DataA}, {B, c.DataB}}, &error)) << c.Name;
        }
        // The whole text must match what WriteFailureText makes for that file, so the name of a
        // copy written beside it would fail the check.
        EXPECT_EQ(error, WriteFailureText(c.Named, NoSpace())) << c.Name;
        EXPECT_EQ(Bytes(A), "old a") << c.Name;
        EXPECT_EQ(Bytes(B), "old b") << c.Name;
        EXPECT_EQ(Names(), (QStringList{"zx50.sli", "zx50.slo"})) << c.Name;
    }
}

// The installed function turns an errno into the reason, here "<28>"-style text made from the
// number.
TEST(SafeWrite, TheInstalledReasonSaysWhy)
{
    SetSystemReasonText([](int error) { return QStringLiteral("<%1>").arg(error); });
    QTemporaryDir folder;
    QString error;
    // Both writes run while the hook is installed, and the hook is removed before any check, so a
    // failed check cannot leave it behind for other tests.
    const bool written = [&] {
        // A TDiskFull made with no limit given makes this write fail with ENOSPC.
        const TDiskFull full;
        return WriteFileSafely(folder.filePath(QStringLiteral("a.dat")), "bytes", &error);
    }();
    QString missing;
    const bool inMissingFolder = WriteFileSafely(folder.filePath(QStringLiteral("none/a.dat")), "bytes", &missing);
    SetSystemReasonText(nullptr);
    EXPECT_FALSE(written);
    EXPECT_FALSE(inMissingFolder);
    // The installed reason is set into the usual failure text, built here after the hook was
    // removed.
    EXPECT_EQ(error, WriteFailureText(folder.filePath(QStringLiteral("a.dat")), QStringLiteral("<%1>").arg(ENOSPC)));
    // The ENOENT reason comes at the end of the text, after the file's name.
    EXPECT_TRUE(missing.endsWith(QStringLiteral("<%1>").arg(ENOENT))) << missing.toStdString();
}

// FinishFilesTogether looks at the files left beside the pair. With A.new but no A.commit, the new
// file is removed and A stays old. With A.commit present, B.new is renamed onto B and the commit
// file is removed.
TEST_F(FilesTogether, AReplacementCutOffIsFinishedOrDropped)
{
    // Stopped before the commit: the new files are dropped.
    ASSERT_TRUE(WriteFileSafely(A + ".new", "new a"));
    FinishFilesTogether({A, B});
    EXPECT_EQ(Bytes(A), "old a");
    EXPECT_EQ(Names(), (QStringList{"zx50.sli", "zx50.slo"}));
    // Stopped after the commit, with one file renamed already: the other follows.
    ASSERT_TRUE(WriteFileSafely(A, "new a"));
    ASSERT_TRUE(WriteFileSafely(B + ".new", "new b"));
    ASSERT_TRUE(WriteFileSafely(A + ".commit", "x"));
    FinishFilesTogether({A, B});
    EXPECT_EQ(Bytes(A), "new a");
    EXPECT_EQ(Bytes(B), "new b");
    EXPECT_EQ(Names(), (QStringList{"zx50.sli", "zx50.slo"}));
}

// Temporary names made from either file of the pair, or from its .new or .commit name, with a
// six-character tag, are removed. "zx50.slo.zxsave-abc" has a three-character tag and "other" is
// not of the pair, so both stay.
TEST_F(FilesTogether, WhatWritesCutOffLeftIsRemovedWithTheReplacement)
{
    for (const char *name : {"zx50.slo.new.zxsave-Ab3dE9", "zx50.slo.commit.zxsave-000000", "zx50.sli.zxsave-abcdef",
                             "zx50.sli.new.zxsave-abcdef", "zx50.slo.zxsave-abc", "other.zxsave-abcdef"})
        ASSERT_TRUE(WriteFileSafely(Folder.filePath(QString::fromLatin1(name)), "x"));
    FinishFilesTogether({A, B});
    EXPECT_EQ(Names(), (QStringList{"other.zxsave-abcdef", "zx50.sli", "zx50.slo", "zx50.slo.zxsave-abc"}));
    EXPECT_EQ(Bytes(A), "old a");
}

// --- the temporary file, and what a stopped write left of it ---

QStringList NamesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The new file's mode is 0666 less the umask, and a mode set later is kept across a replacement.
TEST(SafeWrite, TheTemporaryFileIsNamedByItsTargetAndTheFileKeepsItsModeAndLink)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("zx50.sta"));
    ASSERT_TRUE(WriteFileSafely(path, OldBytes));
    // The umask can only be read by setting it, so it is set straight back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(ModeOf(path), 0666 & ~mask);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    QStringList during;
    // The listing is taken from inside the writer, while the temporary file exists.
    ASSERT_TRUE(WriteFileSafely(path, [&](QIODevice &f) {
        during = NamesIn(folder.path());
        return f.write("new") == 3;
    }));
    during.removeAll(QStringLiteral("zx50.sta"));
    // Exactly one other entry exists during the write: the temporary file, named after its target.
    ASSERT_EQ(during.size(), 1);
    EXPECT_TRUE(during[0].startsWith(QStringLiteral("zx50.sta.zxsave-"))) << during[0].toStdString();
    EXPECT_TRUE(IsSafeWriteTemporary(during[0]));
    EXPECT_EQ(ModeOf(path), mode_t(0640));
    EXPECT_EQ(Bytes(path), "new");
    // A link is written through and stays a link.
    const QString link = folder.filePath(QStringLiteral("current.sta"));
    // Writing through the link must change the file it points to and leave the link itself in
    // place.
    ASSERT_TRUE(QFile::link(path, link));
    ASSERT_TRUE(WriteFileSafely(link, QByteArray("through the link")));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Bytes(path), "through the link");
    EXPECT_EQ(NamesIn(folder.path()), QStringList({"current.sta", "zx50.sta"}));
}

// Only a regular file whose name ends in ".zxsave-" or ".zxmake-" plus exactly six ASCII letters
// or digits, after a non-empty stem, is removed. Five or seven characters, upper-case tags, a tag
// before the extension, '_', 'é', a folder, a link and a file in a subfolder all stay.
TEST(SafeWriteLeftovers, OnlyTemporaryFilesOfSafeWritesThatNoWriteHoldsAreRemoved)
{
    QTemporaryDir folder;
    const struct {
        const char *Name;
        bool Removed;
    } files[] = {{"zx50.sta.zxsave-Ab3dE9", true},  {"BeVerb.MLT.zxsave-000000", true},
                 {"zx50.sta", false},               {"zx50.sta.pjoNlb", false},
                 {"zx50.sta.zxsave-abcde", false},  {"zx50.sta.zxsave-abcdefg", false},
                 {".zxsave-abcdef", false},         {"zx50.sta.ZXSAVE-abcdef", false},
                 {"zx50.zxsave-abcdef.sta", false}, {"zx50.sta.zxsave-abc_ef", false},
                 {"zx50.sta.zxsave-abcdéf", false}, {"sub/zx50.sta.zxsave-abcdef", false},
                 {"zx50.sta.zxmake-Ab3dE9", true},  {"zx50.sta.zxmake-abcdefg", false}};
    QDir().mkpath(folder.filePath(QStringLiteral("sub")));
    QDir().mkpath(folder.filePath(QStringLiteral("dir.zxsave-abcdef")));
    // Each file is laid down by a safe write that has finished, so none of them is held when the
    // clean-up looks.
    for (const auto &f : files) ASSERT_TRUE(WriteFileSafely(folder.filePath(QString::fromUtf8(f.Name)), "x"));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("zx50.sta")), folder.filePath(QStringLiteral("link.zxsave-abcdef"))));
    QStringList kept = NamesIn(folder.path());
    for (const auto &f : files)
        if (f.Removed) kept.removeAll(QString::fromUtf8(f.Name));
    // The same folder given twice, once with a trailing slash, is cleaned once: three files, not
    // six.
    EXPECT_EQ(RemoveSafeWriteLeftovers({folder.path(), folder.path() + QStringLiteral("/")}), 3);
    EXPECT_EQ(NamesIn(folder.path()), kept);
    EXPECT_EQ(Bytes(folder.filePath(QStringLiteral("zx50.sta"))), "x");
    // Only the folders named are looked into.
    EXPECT_EQ(RemoveSafeWriteLeftovers({folder.filePath(QStringLiteral("sub"))}), 1);
}

// A second program's clean-up may look at any moment: whenever a temporary
// file is there under its name, its writer holds it locked, so the clean-up
// cannot take it from under the write.
TEST(SafeWriteLeftovers, ATemporaryFileIsNeverSeenUnlocked)
{
    // An inotify watch sees each name appear in the folder. For each temporary name, a
    // non-blocking flock is tried. It counts as unlocked only if the lock was won and the opened
    // file is still the one under that name.
    QTemporaryDir folder;
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(folder.path()).constData(), IN_CREATE | IN_MOVED_TO), 0);
    std::atomic<bool> done = false;
    int created = 0, unlocked = 0, seen = 0;
    std::thread watcher([&] {
        // Aligned so the bytes read can be viewed as inotify_event records.
        alignas(inotify_event) char events[8192];
        while (!done) {
            pollfd ready{watch, POLLIN, 0};
            // A poll of 20 ms lets the loop see done soon after the writes end.
            if (::poll(&ready, 1, 20) <= 0) continue;
            const ssize_t got = ::read(watch, events, sizeof events);
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(events + at);
                // Each record is followed by its name, len bytes long with padding, so the next
                // one starts after both.
                at += sizeof(inotify_event) + event->len;
                const QString name = QFile::decodeName(event->name);
                if (!IsSafeWriteTemporary(name)) continue;
                ++seen;
                // Made under that name, it was there before any lock could be taken.
                if (event->mask & IN_CREATE) ++created;
                const QByteArray path = QFile::encodeName(folder.filePath(name));
                const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                // The file may already be renamed onto the target by the time it is opened; that
                // is skipped.
                if (fd < 0) continue;
                struct stat held {}, named {};
                // Comparing inodes skips a lock won on a file that has since left that name, since
                // a lock on that file no longer guards the name.
                if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0
                    && ::stat(path.constData(), &named) == 0 && held.st_ino == named.st_ino)
                    ++unlocked;
                ::close(fd);
            }
        }
    });
    const QString path = folder.filePath(QStringLiteral("zx50.sta"));
    // Two hundred writes give the watcher many chances to catch a temporary file.
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(WriteFileSafely(path, QByteArray::number(i)));
    done = true;
    watcher.join();
    ::close(watch);
    // At least one temporary file must have been seen, or the zero counts below would prove
    // nothing.
    EXPECT_GT(seen, 0);
    EXPECT_EQ(created, 0);
    EXPECT_EQ(unlocked, 0);
    EXPECT_EQ(NamesIn(folder.path()), QStringList{"zx50.sta"});
}

// A clean-up run while a write is under way finds its temporary file held and removes nothing.
TEST(SafeWriteLeftovers, AWriteUnderWayKeepsItsTemporaryFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("zx50.tro"));
    int removed = -1;
    EXPECT_TRUE(WriteFileSafely(path, [&](QIODevice &f) {
        removed = RemoveSafeWriteLeftovers({folder.path()});
        return f.write("Typy.cat=1\r\n") == 12;
    }));
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(Bytes(path), "Typy.cat=1\r\n");
    EXPECT_EQ(NamesIn(folder.path()), QStringList{"zx50.tro"});
}

// --- a file that several programs change ---

// Programs that each add one to a count in the file, all at once, from no
// file at all: every addition is in the count, none made on an older copy.
// An addition that found the file held by the others past the wait is made
// again: how long their changes take on this machine is no part of it.
TEST(ChangedUnderLock, NoChangeOfAnotherIsLost)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("zx50.dat"));
    // Four threads act as the programs, each adding one fifty times, so the count must end at 200.
    constexpr int programs = 4, additions = 50;
    std::atomic<int> failed = 0;
    std::vector<std::thread> running;
    for (int p = 0; p < programs; ++p)
        running.emplace_back([&] {
            for (int i = 0; i < additions; ++i)
                for (;;) {
                    bool held = false;
                    // On failure, held says whether the file was held by another past the wait.
                    // Only then is the addition tried again; any other failure is counted and ends
                    // that thread's additions.
                    if (ChangeFileLocked(
                            path,
                            [](const QByteArray *stored) -> std::optional<QByteArray> {
                                // A null stored means no file yet, so the count starts from 0.
                                return QByteArray::number((stored ? stored->toInt() : 0) + 1);
                            },
                            nullptr, SharedFileWaitMs(), &held))
                        break;
                    if (!held) {
                        ++failed;
                        break;
                    }
                }
        });
    for (std::thread &t : running) t.join();
    EXPECT_EQ(failed, 0);
    // Any lost addition or change made on an older copy would leave the count below 200.
    EXPECT_EQ(Bytes(path), QByteArray::number(programs * additions));
    // Beside it only its lock file.
    EXPECT_EQ(NamesIn(folder.path()), QStringList({".zx50.dat.lock", "zx50.dat"}));
}

// A file another program makes while this one makes it anew stays: the
// change is made on it.
TEST(ChangedUnderLock, AFileMadeMeanwhileIsChangedNotReplaced)
{
    // The change function is first given null, as no file exists; the file it makes meanwhile is
    // read and passed to it again, and only the second result is written.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("zx50.dat"));
    QList<QByteArray> given;
    EXPECT_TRUE(ChangeFileLocked(path, [&](const QByteArray *stored) -> std::optional<QByteArray> {
        given << (stored ? *stored : QByteArrayLiteral("(none)"));
        if (!stored) {
            EXPECT_TRUE(WriteFileSafely(path, "theirs"));
        }
        return (stored ? *stored : QByteArray()) + "+mine";
    }));
    EXPECT_EQ(given, (QList<QByteArray>{"(none)", "theirs"}));
    EXPECT_EQ(Bytes(path), "theirs+mine");
}

// A file that a program taking no lock replaced after it was read, as one
// may where no lock of any kind can be had, is read and changed again just
// before it would be replaced: its change stays.
TEST(ChangedUnderLock, AFileReplacedMeanwhileIsChangedAgain)
{
    // The file is replaced after each of the first two readings, so the change function is called
    // three times and its last result is built on "theirs again".
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("zx50.dat"));
    ASSERT_TRUE(WriteFileSafely(path, "stored"));
    QList<QByteArray> given;
    EXPECT_TRUE(ChangeFileLocked(path, [&](const QByteArray *stored) -> std::optional<QByteArray> {
        given << *stored;
        if (given.size() == 1) {
            EXPECT_TRUE(WriteFileSafely(path, "theirs"));
        } else if (given.size() == 2) {
            EXPECT_TRUE(WriteFileSafely(path, "theirs again"));
        }
        return *stored + "+mine";
    }));
    EXPECT_EQ(given, (QList<QByteArray>{"stored", "theirs", "theirs again"}));
    EXPECT_EQ(Bytes(path), "theirs again+mine");
}

// A change function that gives nullopt writes nothing: the file keeps its inode, so it was not
// replaced by a copy.
TEST(ChangedUnderLock, NothingToWriteLeavesTheFileAsItIs)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("zx50.dat"));
    ASSERT_TRUE(WriteFileSafely(path, "stored"));
    struct stat before {}, after {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    QByteArray seen = "(none)";
    EXPECT_TRUE(ChangeFileLocked(path, [&](const QByteArray *stored) -> std::optional<QByteArray> {
        if (stored) seen = *stored;
        return std::nullopt;
    }));
    EXPECT_EQ(seen, "stored");
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    // Nor is a file made.
    const QString missing = folder.filePath(QStringLiteral("none.dat"));
    // For a file that does not exist, nullopt still counts as success and no file is made.
    EXPECT_TRUE(ChangeFileLocked(missing, [](const QByteArray *) { return std::optional<QByteArray>(); }));
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// One that another program was stopped while holding is told, not waited
// for for good, and stays as it was.
TEST(ChangedUnderLock, AFileHeldLongerThanTheWaitIsToldAndKept)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("zx50.dat"));
    ASSERT_TRUE(WriteFileSafely(path, "stored"));
    // The lock is taken here and held through the first call; with a wait of 0 that call fails at
    // once, reports the file as held, and never runs the change function.
    auto held = std::make_unique<TFileLock>();
    ASSERT_TRUE(held->Take(path));
    ASSERT_TRUE(held->Holds());
    bool asked = false;
    const auto mine = [&](const QByteArray *) -> std::optional<QByteArray> {
        asked = true;
        return QByteArray("mine");
    };
    QString error;
    bool told = false;
    EXPECT_FALSE(ChangeFileLocked(path, mine, &error, 0, &told));
    EXPECT_EQ(error, HeldFileText(path));
    EXPECT_TRUE(told);
    EXPECT_FALSE(asked);
    EXPECT_EQ(Bytes(path), "stored");
    // Releasing the lock lets the same call succeed and clears told.
    held.reset();
    EXPECT_TRUE(ChangeFileLocked(path, mine, &error, 0, &told));
    EXPECT_FALSE(told);
    EXPECT_EQ(Bytes(path), "mine");
    // Nor is a failure of another kind taken for one held.
    EXPECT_FALSE(ChangeFileLocked(folder.filePath(QStringLiteral("none/zx50.dat")), mine, &error, 0, &told));
    EXPECT_FALSE(told);
}

// What cannot be read is not written over: its changes could not be kept.
TEST(ChangedUnderLock, AFileThatCannotBeReadIsToldAndKept)
{
    // The path is a folder, so reading it fails with EISDIR; the change function is never asked
    // and the folder stays.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("zx50.dat"));
    ASSERT_TRUE(QDir().mkpath(path));
    QString error;
    bool asked = false;
    EXPECT_FALSE(ChangeFileLocked(path, [&](const QByteArray *) -> std::optional<QByteArray> {
        asked = true;
        return QByteArray("mine");
    }, &error));
    EXPECT_FALSE(asked);
    EXPECT_EQ(error, ReadFailureText(path, SystemReason(EISDIR)));
    EXPECT_TRUE(QFileInfo(path).isDir());
}

// --- names a file gives for another file ---

struct BareCase {
    // Stored is the name as a file gives it, and Bare is the result the function must return.
    const char *Stored;
    const char *Bare;
};

void PrintTo(const BareCase &c, std::ostream *os) { *os << '"' << c.Stored << "\" -> \"" << c.Bare << '"'; }

class BareNames : public testing::TestWithParam<BareCase> {};

// BareFileName keeps only what follows the last '/', '\\' or ':', and gives nothing for ".", "..",
// an empty name or one ending in a separator. So "a:b:c.tvt" gives "c.tvt" and "x/" gives "".
TEST_P(BareNames, NoStoredNameReachesAnotherFolder)
{
    EXPECT_EQ(BareFileName(QString::fromUtf8(GetParam().Stored)), QString::fromUtf8(GetParam().Bare));
}

INSTANTIATE_TEST_SUITE_P(
    Names, BareNames,
    testing::Values(BareCase{"Drill3.tvt", "Drill3.tvt"}, BareCase{"..", ""}, BareCase{".", ""}, BareCase{"", ""},
                    BareCase{"../../../home/victim.txt", "victim.txt"}, BareCase{"..\\..\\victim.txt", "victim.txt"},
                    BareCase{"/etc/passwd", "passwd"}, BareCase{"C:\\Windows\\win.ini", "win.ini"},
                    BareCase{"C:win.ini", "win.ini"}, BareCase{"D:", ""}, BareCase{"sub/..", ""},
                    BareCase{"a:b:c.tvt", "c.tvt"}, BareCase{"x/", ""}, BareCase{"Łódź.tvt", "Łódź.tvt"}));

class InsideNames : public testing::TestWithParam<BareCase> {};

// NameInsideFolder keeps a relative name, even one with '/' or '\\' subfolders. A name that is
// absolute, has a drive or has a ".." part is cut to its last part, and "sub/.." gives nothing.
// "..a.cat" stays whole, as it has no ".." part.
TEST_P(InsideNames, ANameThatWouldLeaveTheFolderIsCutToItsFileName)
{
    EXPECT_EQ(NameInsideFolder(QString::fromUtf8(GetParam().Stored)), QString::fromUtf8(GetParam().Bare));
}

INSTANTIATE_TEST_SUITE_P(
    Names, InsideNames,
    testing::Values(BareCase{"Typy.cat", "Typy.cat"}, BareCase{"sub\\D.cat", "sub\\D.cat"}, BareCase{"sub/D.cat", "sub/D.cat"},
                    BareCase{"A.B.cat", "A.B.cat"}, BareCase{"", ""}, BareCase{"..", ""}, BareCase{"sub/..", ""},
                    BareCase{"../../evil.cat", "evil.cat"}, BareCase{"a\\..\\..\\evil", "evil"},
                    BareCase{"/abs/evil", "evil"}, BareCase{"\\abs\\evil", "evil"},
                    BareCase{"C:\\Trees\\evil.cat", "evil.cat"}, BareCase{"D:evil", "evil"},
                    BareCase{"..a.cat", "..a.cat"}));

}  // namespace
