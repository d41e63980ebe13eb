/*
 * Tests the comment sets: their Cp1250 byte layout and how it is read back from whole and
 * truncated data, where the files are found and written for each kind and language, the random
 * choice through an injectable random source, and where a comment's sound is found. A set is laid
 * out as five 16-bit header words (the second of them the count), then each comment's text and
 * sound as length-prefixed strings with a zero word between comments, then two descriptions. The
 * file tests redirect the global DataDir, TempDir and SoundPackFile to test folders and create the
 * global Resources, putting everything back afterwards.
 */
#include "core/comments.h"

#include "core/cfg.h"
#include "core/random.h"
#include "core/resources.h"
#include "platform/Cp1250.h"
#include "tests/common/TestFolders.h"
#include "tests/core/PrintQt.h"
#include "tests/core/ZipFixture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <set>

namespace {

// A length-prefixed string: the Cp1250 byte count as a little-endian word, then the bytes.
// "Brawo!" gives 6, 0 and six bytes; "Pochwały" gives 8 bytes because ł is one byte in Cp1250.
QByteArray S(const char *utf8)
{
    const QByteArray bytes = ToCp1250(QString::fromUtf8(utf8));
    return QByteArray(1, char(bytes.size() & 0xFF)) + char(bytes.size() >> 8) + bytes;
}
// A 16-bit word, low byte first.
QByteArray W(quint16 value) { return QByteArray(1, char(value & 0xFF)) + char(value >> 8); }

struct SetCase {
    const char *name;
    std::vector<std::pair<const char *, const char *>> comments; // text, sound
    QByteArray body; // the bytes between the five header words and the descriptions
};
void PrintTo(const SetCase &c, std::ostream *os) { *os << c.name; }

class CommentSetLayout : public testing::TestWithParam<SetCase> {};

TEST_P(CommentSetLayout, WritesAndReadsBack)
{
    const SetCase &c = GetParam();
    TComments set;
    for (const auto &[text, sound] : c.comments)
        set.Add().Comment = {QString::fromUtf8(text), QString::fromUtf8(sound)};
    set.Description1 = QString::fromUtf8("Pochwały");
    set.Description2 = QStringLiteral("Praise");

    // The header is 0, the count, then three zeros; the body follows, then the two descriptions.
    const QByteArray expected = W(0) + W(static_cast<quint16>(c.comments.size())) + W(0) + W(0) + W(0) + c.body
                                + S("Pochwały") + S("Praise");
    const QByteArray bytes = set.SaveToBytes();
    EXPECT_EQ(bytes, expected);

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TComments back;
    back.LoadFromDevice(buffer);
    ASSERT_EQ(back.Count(), set.Count());
    for (int i = 0; i < set.Count(); ++i) EXPECT_EQ(back[i].Comment, set[i].Comment);
    EXPECT_EQ(back.Description1, set.Description1);
    EXPECT_EQ(back.Description2, set.Description2);
    // Loading must use up exactly the bytes that were saved.
    EXPECT_TRUE(buffer.atEnd());
}

// The zero word comes only between comments: one comment has none and two have one. An empty sound
// is a zero-length string, two zero bytes.
INSTANTIATE_TEST_SUITE_P(
    Sets, CommentSetLayout,
    testing::Values(SetCase{"Empty", {}, {}},
                    SetCase{"OneHasNoSeparator", {{"Brawo!", "brawo.wav"}}, S("Brawo!") + S("brawo.wav")},
                    SetCase{"TwoHaveOne",
                            {{"Świetnie!", ""}, {"Dobrze", "dobrze.mp3"}},
                            S("Świetnie!") + S("") + W(0) + S("Dobrze") + S("dobrze.mp3")}),
    [](const testing::TestParamInfo<SetCase> &info) { return std::string(info.param.name); });

TEST(CommentSetLayout, CountIsNotTrustedBeyondTheData)
{
    // The count claims 50 comments but the data holds 2, and loading stops where the data ends.
    QByteArray bytes = W(0) + W(50) + W(0) + W(0) + W(0) + S("one") + S("") + W(0) + S("two") + S("2.wav");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TComments set;
    set.LoadFromDevice(buffer);
    ASSERT_EQ(set.Count(), 2);
    EXPECT_EQ(set[1].Comment.Wave, QStringLiteral("2.wav"));
}

class CommentFiles : public testing::Test {
protected:
    // The global folders are saved before they are redirected; Resources is created after the
    // redirect and deleted before they are restored.
    void SetUp() override
    {
        SavedDataDir = DataDir;
        SavedTempDir = TempDir;
        SavedSoundPack = SoundPackFile;
        DataDir = Folders.DataDir();
        TempDir = Folders.DataDir() + QStringLiteral("Temp");
        SoundPackFile = Folders.ProgramDir() + QStringLiteral("res/sound.res");
        Resources = new TResources;
    }
    void TearDown() override
    {
        delete Resources;
        Resources = nullptr;
        DataDir = SavedDataDir;
        TempDir = SavedTempDir;
        SoundPackFile = SavedSoundPack;
    }
    // A set of the given texts, each with the sound "<n>.wav".
    QString WriteSet(const QString &relativePath, const QStringList &texts)
    {
        TComments set;
        for (int i = 0; i < texts.size(); ++i)
            set.Add().Comment = {texts[i], QStringLiteral("%1.wav").arg(i)};
        // The relative path goes into the first description; the return value is the absolute path
        // that was written.
        set.Description1 = relativePath;
        return Folders.WriteFile(relativePath, set.SaveToBytes());
    }
    TestFolders Folders;
    QString SavedDataDir, SavedTempDir, SavedSoundPack;
};

TEST_F(CommentFiles, DefaultNameOrGivenName)
{
    // The folder and the default name are written in other capitals than the name the code asks
    // for, and the file is still found.
    WriteSet(QStringLiteral("data/comments/ZCOMM_1.GRA"), {QStringLiteral("default")});
    WriteSet(QStringLiteral("data/comments/ZComm_7.grh"), {QStringLiteral("given")});
    TComments set;
    set.LoadFromFile(TComments::KindCongratulation, 1, QString());
    EXPECT_EQ(set.GetCurrentText(), QStringLiteral("default"));
    set.LoadFromFile(TComments::KindCongratulation, 1, QStringLiteral("ZComm_1.gra"));
    EXPECT_EQ(set.GetCurrentText(), QStringLiteral("default"));
    set.LoadFromFile(TComments::KindCongratulation, 1, QStringLiteral("ZComm_7.grh"));
    EXPECT_EQ(set.GetCurrentText(), QStringLiteral("given"));
    EXPECT_EQ(set.Language, 1);
    EXPECT_EQ(TComments::DefaultFileName(TComments::KindInvective, 2), QStringLiteral("ZComm_2.inv"));
    // Language 9 gives only the extension, without a base name.
    EXPECT_EQ(TComments::DefaultFileName(TComments::KindCongratulation, 9), QStringLiteral(".gra"));
}

TEST_F(CommentFiles, SaveRewritesTheFileItWasReadFrom)
{
    const QString path = WriteSet(QStringLiteral("data/Comments/ZComm_7.grh"), {QStringLiteral("old")});
    TComments set;
    // The set is read for language 2 under a given name, so saving must go back to that file and
    // not to language 2's default name.
    set.LoadFromFile(TComments::KindCongratulation, 2, QStringLiteral("ZComm_7.grh"));
    set[0].Comment.Str = QStringLiteral("new");
    set.SaveToFile();
    TComments back;
    // Another kind and language with the same given name reach the same file.
    back.LoadFromFile(TComments::KindInvective, 0, QStringLiteral("ZComm_7.grh"));
    EXPECT_EQ(back.FileName, path);
    EXPECT_EQ(back.GetCurrentText(), QStringLiteral("new"));
    EXPECT_FALSE(QFileInfo::exists(DataDir + QStringLiteral("Comments/ZComm_2.gra")));
}

TEST_F(CommentFiles, MissingFileGivesAnEmptySetThatStillNamesIt)
{
    TComments set;
    set.Add().Comment.Str = QStringLiteral("left over");
    set.Description1 = QStringLiteral("left over");
    // Loading a missing file drops the comments and descriptions left from before, yet records the
    // default path under DataDir's "Comments" folder, with no current comment.
    set.LoadFromFile(TComments::KindInvective, 1, QString());
    EXPECT_EQ(set.Count(), 0);
    EXPECT_TRUE(set.Description1.isEmpty());
    EXPECT_EQ(set.FileName, DataDir + QStringLiteral("Comments/ZComm_1.inv"));
    EXPECT_EQ(set.CurrentIndex, -1);
    EXPECT_EQ(set.GetCurrentText(), QString());
}

TEST_F(CommentFiles, FailedSaveIsReported)
{
    TComments set;
    set.FileName = Folders.Root() + QStringLiteral("/no such folder/ZComm_1.gra");
    // A folder that does not exist makes the save throw.
    EXPECT_THROW(set.SaveToFile(), EInOutError);
}

// Records the range of every draw and answers with the largest value it allows.
class HighestRandom : public IRandomSource {
public:
    int Random(int n) override
    {
        // Answering n - 1 picks the last of the n choices.
        Ranges.push_back(n);
        return n - 1;
    }
    std::vector<int> Ranges;
};

TEST_F(CommentFiles, PickRandomCanPickEveryComment)
{
    WriteSet(QStringLiteral("data/Comments/ZComm_1.gra"), {"first", "second", "last"});
    TComments set;
    set.LoadFromFile(TComments::KindCongratulation, 1, QString());
    HighestRandom highest;
    {
        // The recording source is in use only inside these braces; the later picks use the usual
        // one.
        TScopedRandomSource scoped(highest);
        set.PickRandom();
    }
    // One draw over all 3 comments, whose top value picks "last".
    EXPECT_EQ(highest.Ranges, std::vector<int>{3});
    EXPECT_EQ(set.GetCurrentText(), QStringLiteral("last"));

    std::set<QString> seen;
    for (int i = 0; i < 1000; ++i) {
        set.PickRandom();
        seen.insert(set.GetCurrentText());
    }
    // A thousand ordinary draws reach all three comments.
    EXPECT_EQ(seen, (std::set<QString>{"first", "second", "last"}));

    TComments empty;
    empty.PickRandom();
    // An empty set stays without a current comment.
    EXPECT_EQ(empty.CurrentIndex, -1);
}

class RecordingSound : public ICommentSound {
public:
    // Counts the closes and records each path played, without playing anything.
    void CloseMediaPlayer() override { ++Closed; }
    void PlaySoundFile(const QString &path) override { Played.append(path); }
    int Closed = 0;
    QStringList Played;
};

TEST_F(CommentFiles, SoundComesFromEffectFolderThenArchive)
{
    Folders.WriteFile(QStringLiteral("program/FXGRA/0.wav"), "effect folder");
    WriteZip(SoundPackFile, {{"Comments/0.WAV", "archive"}, {"Comments/1.wav", "archive one"}});
    // The comments' sounds are 0.wav, 1.wav and 2.wav, in that order.
    WriteSet(QStringLiteral("data/Comments/ZComm_1.gra"), {"folder", "archive", "nowhere"});
    TComments set;
    set.LoadFromFile(TComments::KindCongratulation, 1, QString());

    RecordingSound sound;
    // The recorder is installed globally and taken out again at the end, before it goes out of
    // scope.
    SetCommentSound(&sound);
    for (int index : {0, 1, 2}) {
        set.CurrentIndex = index;
        set.PlayCurrentSound();
    }
    set.Kind = TComments::KindInvective; // its effect folder does not exist
    set.CurrentIndex = 0;
    set.PlayCurrentSound();
    SetCommentSound(nullptr);

    // Each of the 4 calls closes the player once, even the one for 2.wav, found nowhere, which
    // plays nothing. 0.wav is played from the effect folder; 1.wav comes from the sound archive,
    // copied into TempDir under its capital ".WAV" name. For the other kind, which has no effect
    // folder, 0.wav also comes from the archive.
    EXPECT_EQ(sound.Closed, 4);
    EXPECT_EQ(sound.Played, (QStringList{Folders.ProgramDir() + QStringLiteral("FXGRA/0.wav"),
                                         TempDir + QStringLiteral("/1.WAV"), TempDir + QStringLiteral("/0.WAV")}));
    EXPECT_EQ(ReadAll(TempDir + QStringLiteral("/0.WAV")), QByteArray("archive"));
}

// Whether a file was read whole: what the editor needs before it writes the
// set back over the file.
TEST_F(CommentFiles, ReportsAFileNotReadWhole)
{
    TComments full;
    for (const char *text : {"one", "two", "three"}) full.Add().Comment = {QString::fromUtf8(text), QString()};
    full.Description1 = QStringLiteral("Opis");
    full.Description2 = QStringLiteral("Description");
    const QByteArray bytes = full.SaveToBytes();
    struct Case {
        const char *name;
        QByteArray bytes;
        bool whole;
        int comments;
    };
    // Each comment is its text plus an empty sound, 5 + 2 bytes for "one": 17 bytes are the
    // 10-byte header and that whole comment, and 10 bytes are the header alone.
    const Case cases[] = {{"Whole", bytes, true, 3},
                          {"CutInTheSecondDescription", bytes.left(bytes.size() - 3), false, 3},
                          {"CutAfterTheFirstComment", bytes.left(17), false, 1},
                          {"OnlyTheHeader", bytes.left(10), false, 0},
                          {"Empty", QByteArray(), false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Folders.WriteFile(QStringLiteral("data/Comments/ZComm_0.gra"), c.bytes);
        TComments set;
        // LoadFromFile tells whether the whole file was read; the comments read before the cut are
        // kept.
        EXPECT_EQ(set.LoadFromFile(TComments::KindCongratulation, 0, QString()), c.whole);
        EXPECT_EQ(set.Count(), c.comments);
    }
    TComments missing;
    // A missing file counts as read whole and gives an empty set.
    EXPECT_TRUE(missing.LoadFromFile(TComments::KindInvective, 1, QStringLiteral("none.inv")));
    EXPECT_EQ(missing.Count(), 0);
}

} // namespace
