#include "platform/RawFile.h"
#include "tests/common/FailingReads.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/SafeFile.h"
#include "tests/platform/FileMode.h"

namespace {

void Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

TEST(RawFile, ReadsWholeFilesAndTheirHeads)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("f.bin");
    QByteArray content;
    for (int i = 0; i < 100000; ++i) content += char(i % 251);
    Write(path, content);
    QByteArray bytes = "old";
    EXPECT_EQ(ReadFileBytes(path, bytes), 0);
    EXPECT_EQ(bytes, content);
    char head[10];
    qsizetype got = -1;
    EXPECT_EQ(ReadFileHead(path, head, sizeof head, got), 0);
    EXPECT_EQ(QByteArray(head, got), content.left(10));

    // A file shorter than the head asked for gives what it has; an empty one nothing.
    Write(path, "abc");
    EXPECT_EQ(ReadFileHead(path, head, sizeof head, got), 0);
    EXPECT_EQ(QByteArray(head, got), "abc");
    Write(path, "");
    EXPECT_EQ(ReadFileBytes(path, bytes), 0);
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_EQ(ReadFileHead(path, head, sizeof head, got), 0);
    EXPECT_EQ(got, 0);
}

TEST(RawFile, MissingFilesAndFoldersAreTold)
{
    QTemporaryDir dir;
    QByteArray bytes = "old";
    char head[4];
    qsizetype got = -1;
    EXPECT_EQ(ReadFileBytes(dir.filePath("none"), bytes), ENOENT);
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_EQ(ReadFileHead(dir.filePath("none"), head, sizeof head, got), ENOENT);
    EXPECT_EQ(got, 0);
    EXPECT_EQ(ReadFileBytes(dir.path(), bytes), EISDIR);
    EXPECT_EQ(ReadFileHead(dir.path(), head, sizeof head, got), EISDIR);
    EXPECT_FALSE(SystemReason(ENOENT).isEmpty());
}

// A read that fails after some bytes fails the whole read: nothing read
// before it is given as the file.
TEST(RawFile, AReadThatFailsPartWayIsAFailure)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("f.bin");
    const QByteArray content(100000, 'x');
    Write(path, content);
    const struct {
        qint64 Good;     // bytes the disk gives before the read fails
        qsizetype Head;  // bytes of the head asked for
        int Whole, OfHead;
    } cases[] = {
        {0, 10, EIO, EIO},
        {4096, 10, EIO, 0},
        {4096, 8192, EIO, EIO},
        {99999, 100000, EIO, EIO},
        {100000, 100000, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Good);
        FailingReads failing(path, c.Good);
        QByteArray bytes = "old";
        EXPECT_EQ(ReadFileBytes(path, bytes), c.Whole);
        EXPECT_EQ(bytes, c.Whole ? QByteArray() : content);
        QByteArray head(c.Head, '\0');
        qsizetype got = -1;
        EXPECT_EQ(ReadFileHead(path, head.data(), head.size(), got), c.OfHead);
        EXPECT_EQ(got, c.OfHead ? 0 : c.Head);
    }
    // Without the failing disk the same file reads whole again.
    QByteArray bytes;
    EXPECT_EQ(ReadFileBytes(path, bytes), 0);
    EXPECT_EQ(bytes, content);
}

TEST(RawFile, AScratchFileIsReplacedOnlyWhenWrittenWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("copy.jpg");
    Write(path, "old picture");
    EXPECT_FALSE(ReplaceScratchFile(path, [](QIODevice &out) {
        out.write("half");
        return false;
    }));
    QByteArray bytes;
    ReadFileBytes(path, bytes);
    EXPECT_EQ(bytes, "old picture");
    EXPECT_TRUE(ReplaceScratchFile(path, [](QIODevice &out) { return out.write("new picture") == 11; }));
    ReadFileBytes(path, bytes);
    EXPECT_EQ(bytes, "new picture");
    // No copy in the making is left behind, and a folder that is not there fails.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"copy.jpg"});
    EXPECT_FALSE(ReplaceScratchFile(dir.filePath("none/copy.jpg"), [](QIODevice &) { return true; }));
}

struct TModeWriter {
    const char *Name;
    std::function<bool(const QString &path, const QByteArray &bytes)> Write;
};

void PrintTo(const TModeWriter &writer, std::ostream *os) { *os << writer.Name; }

class UsualMask : public testing::Test {
protected:
    void SetUp() override { OldMask = ::umask(022); }
    void TearDown() override { ::umask(OldMask); }
    mode_t OldMask = 0;
};

class WrittenFileModes : public UsualMask, public testing::WithParamInterface<TModeWriter> {};

// Whatever writes it, a new file is the user's usual kind (0666 less the
// umask), not a private temporary one, and a replaced file keeps its mode.
TEST_P(WrittenFileModes, ANewFileTakesTheUsualModeAndAReplacedOneKeepsItsOwn)
{
    QTemporaryDir dir;
    const QString fresh = dir.filePath("fresh.tvt");
    ASSERT_TRUE(GetParam().Write(fresh, "new"));
    EXPECT_EQ(ModeOf(fresh), mode_t(0644));

    const QString kept = dir.filePath("kept.tvt");
    Write(kept, "old");
    ASSERT_TRUE(QFile::setPermissions(kept, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ASSERT_TRUE(GetParam().Write(kept, "new"));
    EXPECT_EQ(ModeOf(kept), mode_t(0640));
    QByteArray bytes;
    ReadFileBytes(kept, bytes);
    EXPECT_EQ(bytes, "new");

    ::umask(027);
    const QString masked = dir.filePath("masked.tvt");
    ASSERT_TRUE(GetParam().Write(masked, "new"));
    EXPECT_EQ(ModeOf(masked), mode_t(0640));
}

// Finding the mode of a new file must not change the umask of the whole
// program: a file another thread makes meanwhile keeps the user's mode.
TEST_F(UsualMask, AFileMadeWhileAnotherThreadWritesKeepsTheUsualMode)
{
    QTemporaryDir dir;
    std::atomic<bool> done = false;
    std::thread writer([&] {
        for (int i = 0; i < 3000 && !done; ++i)
            ReplaceScratchFile(dir.filePath(QStringLiteral("scratch%1").arg(i)), [](QIODevice &) { return true; });
        done = true;
    });
    int made = 0, wrong = 0;
    for (; !done; ++made) {
        const QByteArray name = QFile::encodeName(dir.filePath(QStringLiteral("other%1").arg(made)));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        ASSERT_GE(fd, 0);
        ::close(fd);
        if (ModeOf(QFile::decodeName(name)) != 0644) ++wrong;
    }
    done = true;
    writer.join();
    EXPECT_GT(made, 0);
    EXPECT_EQ(wrong, 0) << "of " << made;
}

INSTANTIATE_TEST_SUITE_P(
    Writers, WrittenFileModes,
    testing::Values(TModeWriter{"safe_write", [](const QString &path, const QByteArray &bytes) { return WriteFileSafely(path, bytes); }},
                    TModeWriter{"scratch_file",
                                [](const QString &path, const QByteArray &bytes) {
                                    return ReplaceScratchFile(path, [&bytes](QIODevice &out) {
                                        return out.write(bytes) == bytes.size();
                                    });
                                }}),
    [](const testing::TestParamInfo<TModeWriter> &info) { return std::string(info.param.Name); });

} // namespace
