#include "platform/FileLookup.h"
#include "platform/SafeFile.h"
#include "platform/StoredPath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class Lookup : public testing::Test {
protected:
    void SetUp() override
    {
        QDir(Dir.path()).mkpath("RES/Fxgra");
        QFile f(Dir.filePath("RES/Fxgra/Bravo.WAV"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QTemporaryDir Dir;
};

TEST_F(Lookup, FindsWhateverTheCase)
{
    const QString want = Dir.filePath("RES/Fxgra/Bravo.WAV");
    for (const char *asked : {"RES/Fxgra/Bravo.WAV", "res/FXGRA/bravo.wav", "Res/fxGra/BRAVO.wav"})
        EXPECT_EQ(FindFileNoCase(Dir.filePath(asked)), want) << asked;
    EXPECT_EQ(FindFileNoCase(Dir.filePath("res/fxgra/none.wav")), QString());
    EXPECT_EQ(FindFileNoCase(Dir.filePath("res/fxgra")), QString());
    EXPECT_EQ(FindFolderNoCase(Dir.filePath("res/fxgra")), Dir.filePath("RES/Fxgra"));
}

TEST_F(Lookup, SeesFilesAddedAfterAListing)
{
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
    EXPECT_EQ(ListFolderSorted(Dir.path(), true, false), (QStringList{"A.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(ListFolderSorted(Dir.path(), false, true), (QStringList{"RES"}));
}

TEST(StoredPath, ConvertsSeparators)
{
    EXPECT_EQ(FromStoredPath("Drill\\Ang\\a.MLT"), QStringLiteral("Drill/Ang/a.MLT"));
    EXPECT_EQ(ToStoredPath("Drill/a.MLT"), QStringLiteral("Drill\\a.MLT"));
    EXPECT_TRUE(IsBareName("a.MLT"));
    EXPECT_FALSE(IsBareName("x\\a.MLT"));
    EXPECT_EQ(StoredFileName("..\\x/y\\z.wav"), QStringLiteral("z.wav"));
}

TEST(SafeFile, FailedWriteLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("f.bin");
    ASSERT_TRUE(WriteFileSafely(path, QByteArray("good")));
    QString error;
    EXPECT_FALSE(WriteFileSafely(path, [](QIODevice &f) { f.write("half"); return false; }, &error));
    EXPECT_FALSE(error.isEmpty());
    QByteArray data;
    ASSERT_TRUE(ReadWholeFile(path, data));
    EXPECT_EQ(data, QByteArray("good"));
    EXPECT_FALSE(WriteFileSafely(dir.filePath("missing/f.bin"), QByteArray("x"), &error));
}

} // namespace
