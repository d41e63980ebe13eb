/*
 * Checks how files are found on disk: lookup of files and folders whatever the case, sorted folder
 * listings, paths stored with backslashes, and that a failed safe write keeps the old content. The
 * Lookup fixture makes a fresh temporary folder holding the one empty file RES/Fxgra/Bravo.WAV
 * before each of its tests. Results are compared with the spelling on disk, so a lookup must
 * return the name as stored, never as asked. The StoredPath and SafeFile tests need no fixture.
 */
#include "platform/FileLookup.h"
#include "platform/SafeFile.h"
#include "platform/StoredPath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

namespace {

class Lookup : public testing::Test {
protected:
    void SetUp() override
    {
        // mkpath makes both folder levels at once; opening the file for writing creates it empty,
        // and it is closed when f leaves scope.
        QDir(Dir.path()).mkpath("RES/Fxgra");
        QFile f(Dir.filePath("RES/Fxgra/Bravo.WAV"));
        // A fatal failure in SetUp stops gtest from running the test body, so no test looks up a
        // file that was never made.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QTemporaryDir Dir;
};

TEST_F(Lookup, FindsWhateverTheCase)
{
    const QString want = Dir.filePath("RES/Fxgra/Bravo.WAV");
    // Every spelling differs from the stored one in the case of each part, so each folder on the
    // way is matched without case as well as the file.
    for (const char *asked : {"RES/Fxgra/Bravo.WAV", "res/FXGRA/bravo.wav", "Res/fxGra/BRAVO.wav"})
        EXPECT_EQ(FindFileNoCase(Dir.filePath(asked)), want) << asked;
    EXPECT_EQ(FindFileNoCase(Dir.filePath("res/fxgra/none.wav")), QString());
    // FindFileNoCase finds only files, so asking it for a folder gives an empty string;
    // FindFolderNoCase finds the same path.
    EXPECT_EQ(FindFileNoCase(Dir.filePath("res/fxgra")), QString());
    EXPECT_EQ(FindFolderNoCase(Dir.filePath("res/fxgra")), Dir.filePath("RES/Fxgra"));
}

TEST_F(Lookup, SeesFilesAddedAfterAListing)
{
    // The first lookup fails before the file exists; the second, made after it is created, must
    // find it, so nothing kept from the first lookup may hide a newer entry.
    EXPECT_EQ(FindFileNoCase(Dir.filePath("res/fxgra/new.wav")), QString());
    QFile f(Dir.filePath("RES/Fxgra/New.wav"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(FindFileNoCase(Dir.filePath("res/fxgra/new.wav")), Dir.filePath("RES/Fxgra/New.wav"));
}

TEST_F(Lookup, SortedListingIgnoresCase)
{
    for (const char *name : {"b.txt", "A.txt", "c.txt"}) {
        QFile f(Dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The second and third arguments choose files and folders: the first call lists the three text
    // files and leaves out RES, the second lists only RES.
    EXPECT_EQ(ListFolderSorted(Dir.path(), true, false), (QStringList{"A.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(ListFolderSorted(Dir.path(), false, true), (QStringList{"RES"}));
}

// Links are followed, hidden entries and what is neither file nor folder
// left out, as QDir lists them.
TEST_F(Lookup, SortedListingTakesTheKindsQDirTakes)
{
    for (const char *name : {"file.txt", ".hidden.txt"}) {
        QFile f(Dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(Dir.path()).mkpath(".hidden folder"));
    ASSERT_TRUE(QFile::link(Dir.filePath("file.txt"), Dir.filePath("link to file")));
    ASSERT_TRUE(QFile::link(Dir.filePath("RES"), Dir.filePath("link to folder")));
    ASSERT_TRUE(QFile::link(Dir.filePath("none"), Dir.filePath("dangling link")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Dir.filePath("pipe")).constData(), 0600), 0);
    // For each choice, the expected list is what QDir itself lists with the same filters, sorted
    // without case, so ListFolderSorted must take and leave out exactly the entries QDir does.
    for (const auto &[files, folders] : {std::pair(true, false), std::pair(false, true), std::pair(true, true)}) {
        QDir::Filters filters = QDir::NoDotAndDotDot;
        if (files) filters |= QDir::Files;
        if (folders) filters |= QDir::Dirs;
        QStringList expected = QDir(Dir.path()).entryList(filters);
        std::sort(expected.begin(), expected.end(), [](const QString &a, const QString &b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        EXPECT_EQ(ListFolderSorted(Dir.path(), files, folders), expected) << files << folders;
    }
    // Pins that rule down: both hidden entries, the dangling link and the pipe are left out, while
    // links to a file and to a folder stay.
    EXPECT_EQ(ListFolderSorted(Dir.path(), true, true),
              (QStringList{"file.txt", "link to file", "link to folder", "RES"}));
}

TEST(StoredPath, ConvertsSeparators)
{
    EXPECT_EQ(FromStoredPath("Drill\\Ang\\a.MLT"), QStringLiteral("Drill/Ang/a.MLT"));
    EXPECT_EQ(ToStoredPath("Drill/a.MLT"), QStringLiteral("Drill\\a.MLT"));
    EXPECT_TRUE(IsBareName("a.MLT"));
    EXPECT_FALSE(IsBareName("x\\a.MLT"));
    // Both kinds of separator are cut, so "..\\x/y\\z.wav" leaves only its last part, "z.wav".
    EXPECT_EQ(StoredFileName("..\\x/y\\z.wav"), QStringLiteral("z.wav"));
}

TEST(SafeFile, FailedWriteLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("f.bin");
    ASSERT_TRUE(WriteFileSafely(path, QByteArray("good")));
    QString error;
    // The writer writes "half" and then returns false; the write must fail with an error text, and
    // reading back still gives "good".
    EXPECT_FALSE(WriteFileSafely(path, [](QIODevice &f) { f.write("half"); return false; }, &error));
    EXPECT_FALSE(error.isEmpty());
    QByteArray data;
    ASSERT_TRUE(ReadWholeFile(path, data));
    EXPECT_EQ(data, QByteArray("good"));
    // A missing parent folder also makes the write fail.
    EXPECT_FALSE(WriteFileSafely(dir.filePath("missing/f.bin"), QByteArray("x"), &error));
}

} // namespace
