// The comment sets and archives that the build generates for the demo: every
// set loads, and every sound a comment names is in the demo sound archive.
#include "core/comments.h"
#include "core/resources.h"
#include "tests/core/PrintQt.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

namespace {

// Goes one folder up from the test binary and into share/zx50, then adds a trailing slash so paths
// can be appended directly. A binary in /x/bin gives /x/share/zx50/.
QString BuiltProgramFolder()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/zx50")) + QLatin1Char('/');
}

class DemoContent : public testing::Test {
protected:
    void SetUp() override
    {
        Program = BuiltProgramFolder();
        // Without the built sound archive the demo content was not generated, so each test is
        // skipped instead of failing.
        if (!QFileInfo(Program + QStringLiteral("res/sound.res")).isFile()) GTEST_SKIP() << "no built demo content";
        Places.SoundPack = Program + QStringLiteral("res/sound.res");
        Places.PicturePack = Program + QStringLiteral("res/graphics.res");
        Places.TempFolder = Temp.path();
        // Both lambdas capture this and read the pack path when called, so they are valid only
        // while the fixture lives. Each one searches only its own archive.
        Places.FindSound = [this](const QString &name) { return Res.FindInPack(name, Places.SoundPack); };
        Places.FindPicture = [this](const QString &name) { return Res.FindInPack(name, Places.PicturePack); };
    }
    QString Program;
    // As a member, the temporary folder lasts for the whole test and supplies TempFolder.
    QTemporaryDir Temp;
    TResources Res;
    TResourcePlaces Places;
};

TEST_F(DemoContent, EveryCommentSetLoadsWithItsSounds)
{
    const QString data = Program + QStringLiteral("demo-data/");
    for (int number : {0, 1, 2}) {
        for (const char *ext : {".gra", ".inv", ".grh", ".inh"}) {
            const QString name = QStringLiteral("ZComm_%1").arg(number) + QLatin1String(ext);
            // Kind 1 is used for ".gra" and ".grh", and kind 0 for ".inv" and ".inh".
            const quint8 kind = QLatin1String(ext).startsWith(QLatin1String(".g")) ? 1 : 0;
            TComments set;
            set.LoadFromFile(kind, static_cast<quint8>(number), name, data);
            ASSERT_TRUE(QFileInfo(set.FileName).isFile()) << name.toStdString();
            EXPECT_FALSE(set.Description1.isEmpty() || set.Description2.isEmpty()) << name.toStdString();
            // Set 0 must be empty and sets 1 and 2 must have items; comparing the two booleans
            // checks both directions at once.
            EXPECT_EQ(set.Count() == 0, number == 0) << name.toStdString();
            for (const TCommentItem &item : set) {
                EXPECT_FALSE(item.Comment.Str.isEmpty()) << name.toStdString();
                // Each wave a comment names must resolve through Places to a non-empty file path.
                EXPECT_FALSE(Res.GetResourceFile(item.Comment.Wave, Places).isEmpty())
                    << name.toStdString() << ": " << item.Comment.Wave.toStdString();
            }
        }
    }
}

TEST_F(DemoContent, EveryPictureDecodes)
{
    QStringList members;
    Res.ListArchive(Places.PicturePack, members);
    // An empty listing fails here, before the loop could pass without checking anything.
    ASSERT_FALSE(members.isEmpty());
    for (const QString &member : members) {
        const QString path = Res.GetResourceFile(member, Places);
        // A null QImage means the extracted file could not be read as a picture.
        EXPECT_FALSE(QImage(path).isNull()) << member.toStdString();
    }
}

} // namespace
