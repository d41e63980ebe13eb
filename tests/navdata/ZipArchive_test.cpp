// Zip writing leaves nothing behind: no temporary file after a failure or,
// once the next start has run, after a kill; a finished archive has the
// folder's usual mode.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <random>
#include <sys/stat.h>

#include "core/resources.h"
#include "navdata/ZipArchive.h"
#include "platform/SafeFile.h"
#include "tests/common/FullDisk.h"
#include "tests/navdata/helpers/ZipWriter.h"

namespace {

// Returns the archive's member names sorted, so a comparison does not depend on the order
// ListArchive reports them in.
QStringList Members(const QString &zip)
{
    QStringList names;
    TResources resources;
    resources.ListArchive(zip, names);
    names.sort();
    return names;
}

// Gives only the permission bits of path (mode & 07777), or 0 when stat fails, so a missing file
// never matches an expected mode.
mode_t ModeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Before each test the archive journal is pointed at a file in the test's own temporary folder,
// and it is cleared afterwards, so journal entries never cross between tests.
class ZipWriting : public testing::Test {
protected:
    void SetUp() override { SetArchiveJournal(Folder.path() + "/journal.lst"); }
    void TearDown() override { SetArchiveJournal(QString()); }
    // Writes bytes to a file of that name in the test folder and returns its path; a failed or
    // short write is reported as a test failure, but the path is still returned.
    QString Input(const QString &name, const QByteArray &bytes)
    {
        const QString path = Folder.path() + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    }
    QTemporaryDir Folder;
};

TEST_F(ZipWriting, ANewArchiveHasTheFoldersUsualModeAndAReplacedOneKeepsItsOwn)
{
    // Under umask 022 a new file's usual mode is 0644; the previous mask is kept so it can be put
    // back before the test ends.
    const mode_t mask = ::umask(022);
    const QString zip = Folder.path() + "/out/T.zip";
    EXPECT_TRUE(WriteNewZip(zip, {{Input("a.tvt", "a"), "a.tvt"}}));
    EXPECT_EQ(ModeOf(zip), mode_t(0644));
    ::chmod(QFile::encodeName(zip).constData(), 0640);
    // Source and destination are the same path, so the archive is rewritten in place with one
    // member added.
    EXPECT_TRUE(AddToZip(zip, zip, {{Input("b.tvt", "b"), "b.tvt"}}));
    EXPECT_EQ(ModeOf(zip), mode_t(0640));
    EXPECT_EQ(Members(zip), QStringList({"a.tvt", "b.tvt"}));
    ::umask(mask);
    // Listing hidden files too, only T.zip may remain in the output folder, and the journal must
    // be gone once both writes have finished.
    EXPECT_EQ(QDir(Folder.path() + "/out").entryList(QDir::Files | QDir::Hidden), QStringList{"T.zip"});
    EXPECT_FALSE(QFile::exists(Folder.path() + "/journal.lst"));
}

TEST_F(ZipWriting, AFailureLeavesNoTemporaryFileAndTheOldArchive)
{
    const QString zip = Folder.path() + "/T.zip";
    ASSERT_TRUE(WriteNewZip(zip, {{Input("a.tvt", "a"), "a.tvt"}}));
    QByteArray old;
    ReadWholeFile(zip, old);
    QString error;
    // The input file does not exist, so the write must fail and fill in the error text.
    EXPECT_FALSE(WriteNewZip(zip, {{Folder.path() + "/missing.tvt", "m.tvt"}}, &error));
    EXPECT_FALSE(error.isEmpty());
    QByteArray now;
    ReadWholeFile(zip, now);
    EXPECT_EQ(now, old);
    // The pattern T.zip* would also catch any temporary file named after the archive.
    EXPECT_EQ(QDir(Folder.path()).entryList({"T.zip*"}, QDir::Files | QDir::Hidden), QStringList{"T.zip"});
}

TEST_F(ZipWriting, OnAFullDiskNothingIsLeftAndTheOldArchiveStays)
{
    // A small file system that can be mounted and filled; where none can be mounted, the test is
    // skipped rather than failed.
    FullDisk disk(512);
    if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    const QString zip = disk.Path() + "/T.zip";
    ASSERT_TRUE(WriteNewZip(zip, {{Input("a.tvt", "a"), "a.tvt"}}));
    QByteArray old;
    ReadWholeFile(zip, old);
    // The disk is filled only after the first archive exists, so the one-megabyte, incompressible
    // member below cannot fit.
    ASSERT_TRUE(disk.Fill());
    const QString big = Input("big.bin", zipkill::MemberBytes(0, 0));
    // Both a fresh write and an in-place add are tried against the full disk; each must fail,
    // report an error, leave the old bytes untouched and leave no other file behind.
    for (bool add : {false, true}) {
        QString error;
        EXPECT_FALSE(add ? AddToZip(zip, zip, {{big, "big.bin"}}, &error) : WriteNewZip(zip, {{big, "big.bin"}}, &error));
        EXPECT_FALSE(error.isEmpty());
        QByteArray now;
        ReadWholeFile(zip, now);
        EXPECT_EQ(now, old);
        EXPECT_EQ(disk.Names(), QStringList{"T.zip"});
    }
}

TEST_F(ZipWriting, TheNextStartRemovesOnlyWhatTheWriterLeft)
{
    // Files named like a writer's unfinished archive and like a further temporary derived from it
    // by one more suffix.
    const QString left = Input("T.zip.zxpart-AbC123", "half");
    const QString libzipLeft = Input("T.zip.zxpart-AbC123.Qw3rty", "half");
    const QString other = Input("keep.txt", "mine");
    // The journal holds one encoded path per line; keep.txt is listed too, to show that being
    // listed is not enough for a file to be removed.
    ASSERT_TRUE(WriteFileSafely(Folder.path() + "/journal.lst", QFile::encodeName(left) + "\n" + QFile::encodeName(other) + "\n"));
    RemoveUnfinishedArchives();
    EXPECT_FALSE(QFile::exists(left));
    EXPECT_FALSE(QFile::exists(libzipLeft));
    EXPECT_TRUE(QFile::exists(other));
    EXPECT_FALSE(QFile::exists(Folder.path() + "/journal.lst"));
}

// A child process runs the writer helper, which keeps rewriting Export.zip, alternating between
// two versions, and is killed at a random moment; after each kill the start-up cleanup must leave
// exactly that archive, whole, in one of the two versions.
TEST(KilledZipWrite, TheNextStartFindsTheOldArchiveOrTheNewOneAndNothingElse)
{
    QTemporaryDir folder;
    const QString zip = zipkill::ArchiveName(folder.path());
    const QStringList versions[2] = {{"v0m0.bin", "v0m1.bin", "v0m2.bin", "v0m3.bin"},
                                     {"v1m0.bin", "v1m1.bin", "v1m2.bin", "v1m3.bin"}};
    // A fixed seed makes the kill delays, 0 to 300 ms, the same on every run.
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> moment(0, 300);
    int leftBehind = 0;
    for (int round = 0; round < 12; ++round) {
        QProcess child;
        child.start(QStringLiteral(ZX_ZIP_WRITER), {folder.path()});
        ASSERT_TRUE(child.waitForStarted(10000));
        QElapsedTimer clock;
        clock.start();
        // Only the first round waits for the archive to appear, because later rounds start with it
        // already in place; the wait fails if the writer exits or has written nothing within a
        // minute.
        while (round == 0 && !QFile::exists(zip)) {
            ASSERT_LT(clock.elapsed(), 60000) << "the writer wrote nothing";
            ASSERT_EQ(child.state(), QProcess::Running) << child.readAllStandardError().constData();
            QThread::msleep(5);
        }
        QThread::msleep(static_cast<unsigned long>(moment(random)));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));
        // Counts the rounds where a temporary file was present at the kill, before cleanup; the
        // count is only reported as a property, never asserted.
        if (QDir(folder.path() + "/out").entryList(QDir::Files | QDir::Hidden).size() > 1) ++leftBehind;

        // What the program does at its next start.
        SetArchiveJournal(zipkill::JournalName(folder.path()));
        RemoveUnfinishedArchives();
        // The journal is the one the helper wrote to; it is cleared again so later code in this
        // process does not use it.
        SetArchiveJournal(QString());
        EXPECT_EQ(QDir(folder.path() + "/out").entryList(QDir::Files | QDir::Hidden), QStringList{"Export.zip"})
            << "round " << round;
        const QStringList members = Members(zip);
        // Sorted names must equal one version's four member names.
        ASSERT_TRUE(members == versions[0] || members == versions[1]) << "round " << round;
        // The archive is whole: its last member comes out as it went in.
        const int version = members == versions[0] ? 0 : 1;
        TResources resources;
        const QString out = folder.path() + "/check.bin";
        // The previous round's output is removed so that a failed extraction cannot leave old
        // bytes to be compared.
        QFile::remove(out);
        ASSERT_TRUE(resources.ExtractMember(zip, members.last(), out));
        QByteArray bytes;
        ReadWholeFile(out, bytes);
        EXPECT_EQ(bytes, zipkill::MemberBytes(version, 3));
    }
    RecordProperty("RoundsThatLeftATemporaryFile", leftBehind);
}

} // namespace
