/*
 * Tests TResources, which finds, lists and unpacks members of zip resource archives. The
 * ResourceArchive fixture writes a sound archive with WriteZip before each test. ResourceFiles
 * adds a picture archive, a sound folder and a TResourcePlaces whose look-ups try the folder
 * before the archive. ProgramResources sets the global pack paths and lookup folder lists, then
 * restores them in TearDown. The later tests check how member names are decoded for each tool that
 * wrote them, how TSmallBounds caps unpacked sizes, and which error texts reach the user.
 */
#include "core/resources.h"

#include "core/cfg.h"
#include "core/kinds.h"
#include "core/media.h"

#include "tests/common/FileOpens.h"
#include "tests/common/SmallBounds.h"
#include "tests/common/TestFolders.h"
#include "tests/core/ZipFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace {

class ResourceArchive : public testing::Test {
protected:
    void SetUp() override
    {
        Pack = Folders.Root() + QStringLiteral("/res/sound.res");
        // The archive holds two paths ending in hello.wav in different letter case, a path that
        // uses a backslash, a member at the root, and a folder entry with no data.
        WriteZip(Pack, {{"Snd/Sub/Hello.WAV", "first hello"},
                        {"other/hello.wav", "second hello"},
                        {"pics\\Cat.Bmp", "cat"},
                        {"root.mp3", "root"},
                        {"folder/", ""}});
    }
    TestFolders Folders;
    TResources Res;
    QString Pack;
};

struct FindCase {
    const char *name;
    const char *stored;
};
void PrintTo(const FindCase &c, std::ostream *os) { *os << '"' << c.name << '"'; }

class FindInPackCases : public ResourceArchive, public testing::WithParamInterface<FindCase> {};

TEST_P(FindInPackCases, GivesUpperCasedStoredPathOfFirstMatch)
{
    const FindCase &c = GetParam();
    // FindInPack compares only the last path part, ignoring case, and returns the stored path
    // upper-cased. A name with no matching member, including "", comes back unchanged.
    EXPECT_EQ(Res.FindInPack(QString::fromUtf8(c.name), Pack), QString::fromUtf8(c.stored));
}

INSTANTIATE_TEST_SUITE_P(
    Members, FindInPackCases,
    testing::Values(FindCase{"hello.wav", "SND/SUB/HELLO.WAV"},  // first of two in archive order
                    FindCase{"HELLO.wav", "SND/SUB/HELLO.WAV"},
                    FindCase{"cat.bmp", "PICS\\CAT.BMP"},        // "\" separates folders too
                    FindCase{"Root.MP3", "ROOT.MP3"},
                    FindCase{"Sub", "Sub"},                      // folder parts are not names
                    FindCase{"folder", "folder"},
                    FindCase{"missing.wav", "missing.wav"},
                    FindCase{"", ""}));

TEST_F(ResourceArchive, MissingOrForeignArchiveHoldsNoMembers)
{
    const QString junk = Folders.WriteFile(QStringLiteral("junk.res"), "not a zip at all");
    QStringList listed;
    // Both a missing file and a non-zip file behave as an empty archive: the name comes back as
    // given, nothing is listed, and extraction fails.
    for (const QString &archive : {Folders.Root() + QStringLiteral("/none.res"), junk}) {
        EXPECT_EQ(Res.FindInPack(QStringLiteral("hello.wav"), archive), QStringLiteral("hello.wav"));
        Res.ListArchive(archive, listed);
        EXPECT_FALSE(Res.ExtractMember(archive, QStringLiteral("root.mp3"), Folders.Root() + QStringLiteral("/x")));
    }
    EXPECT_TRUE(listed.isEmpty());
}

TEST_F(ResourceArchive, ArchiveNamedInAnotherCaseIsFound)
{
    // The path asked for differs in letter case from the one written, and the archive is still
    // found.
    EXPECT_EQ(Res.FindInPack(QStringLiteral("root.mp3"), Folders.Root() + QStringLiteral("/RES/Sound.RES")),
              QStringLiteral("ROOT.MP3"));
}

TEST_F(ResourceArchive, ListsStoredNamesInArchiveOrderWithoutClearing)
{
    // The list starts with "kept", which shows ListArchive appends rather than clears. Names come
    // in archive order exactly as stored, the folder entry included.
    QStringList listed{QStringLiteral("kept")};
    Res.ListArchive(Pack, listed);
    EXPECT_EQ(listed, (QStringList{"kept", "Snd/Sub/Hello.WAV", "other/hello.wav", "pics\\Cat.Bmp", "root.mp3",
                                   "folder/"}));
}

TEST_F(ResourceArchive, ChangedArchiveIsListedAgain)
{
    // The first look-up sees no new.wav. Once the archive is rewritten, new.wav is found and
    // root.mp3 is gone, so a changed archive is read again rather than answered from the earlier
    // listing.
    EXPECT_EQ(Res.FindInPack(QStringLiteral("new.wav"), Pack), QStringLiteral("new.wav"));
    WriteZip(Pack, {{"Fresh/New.wav", "new"}});
    EXPECT_EQ(Res.FindInPack(QStringLiteral("new.wav"), Pack), QStringLiteral("FRESH/NEW.WAV"));
    EXPECT_EQ(Res.FindInPack(QStringLiteral("root.mp3"), Pack), QStringLiteral("root.mp3"));
}

// A network client tells that another machine replaced the archive only to
// a program that opens it: an archive kept open is checked through the file
// opened again at each look-up.
TEST_F(ResourceArchive, TheKeptArchiveIsCheckedThroughTheOpenFile)
{
    // The first look-up opens the archive. After that, the watcher expects exactly one open of
    // sound.res for each of the three later look-ups.
    ASSERT_EQ(Res.FindInPack(QStringLiteral("root.mp3"), Pack), QStringLiteral("ROOT.MP3"));
    TFileOpens opens(Folders.Root() + QStringLiteral("/res"));
    ASSERT_TRUE(opens.Watching());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Res.FindInPack(QStringLiteral("root.mp3"), Pack), QStringLiteral("ROOT.MP3"));
    EXPECT_EQ(opens.Opens(QStringLiteral("sound.res")), 3);
}

TEST_F(ResourceArchive, NonAsciiMemberNamesMatchWhateverTheirEncoding)
{
    // "Żaba.jpg" once as Windows-1250 bytes (a Windows tool), once as UTF-8.
    WriteZip(Pack, {{"a/\xAF" "aba.jpg", "cp1250"}, {"b/\xC5\x81" "abedz.jpg", "utf8"}});
    // Each member is found by its name in lower case, and the upper-cased name comes back as
    // Unicode text whichever byte encoding the archive used.
    EXPECT_EQ(Res.FindInPack(QString::fromUtf8("żaba.JPG"), Pack), QString::fromUtf8("A/ŻABA.JPG"));
    EXPECT_EQ(Res.FindInPack(QString::fromUtf8("łabedz.jpg"), Pack), QString::fromUtf8("B/ŁABEDZ.JPG"));
}

// Resolution of a name: the folders first, then the archive of its kind, then nothing.
class ResourceFiles : public ResourceArchive {
protected:
    void SetUp() override
    {
        ResourceArchive::SetUp();
        PicturePack = Folders.Root() + QStringLiteral("/res/graphics.res");
        WriteZip(PicturePack, {{"Pictures/Animals/Dog.JPG", "dog picture"}, {"empty.bmp", ""}});
        SoundFolder = Folders.Root() + QStringLiteral("/sounds");
        Folders.WriteFile(QStringLiteral("sounds/hello.wav"), "from the folder");
        Places.SoundPack = Pack;
        Places.PicturePack = PicturePack;
        Places.TempFolder = Folders.DataDir() + QStringLiteral("Temp");
        // Stands in for the program's folder look-ups: the folder, else the archive.
        auto lookIn = [this](const QString &pack) {
            return [this, pack](const QString &name) {
                const QString inFolder = SoundFolder + QLatin1Char('/') + name;
                return QFileInfo(inFolder).isFile() ? inFolder : Res.FindInPack(name, pack);
            };
        };
        Places.FindSound = lookIn(Pack);
        Places.FindPicture = lookIn(PicturePack);
    }
    QString Temp(const char *name) const { return Places.TempFolder + QLatin1Char('/') + QLatin1String(name); }
    QString PicturePack, SoundFolder;
    TResourcePlaces Places;
};

TEST_F(ResourceFiles, FolderFileWinsAndNothingIsCopied)
{
    // The sound folder holds the file, so its path comes back and TempFolder is never created.
    EXPECT_EQ(Res.GetResourceFile(QStringLiteral("hello.wav"), Places), SoundFolder + QStringLiteral("/hello.wav"));
    EXPECT_FALSE(QFileInfo::exists(Places.TempFolder));
}

TEST_F(ResourceFiles, ArchiveMemberIsCopiedUnderItsUpperCaseName)
{
    // dog.jpg is found only in the picture archive, so the member is copied into TempFolder under
    // the upper-cased last part of its path.
    EXPECT_EQ(Res.GetResourceFile(QStringLiteral("dog.jpg"), Places), Temp("DOG.JPG"));
    EXPECT_EQ(ReadAll(Temp("DOG.JPG")), QByteArray("dog picture"));
    // A sound name in mixed case goes to the sound archive.
    EXPECT_EQ(Res.GetResourceFile(QStringLiteral("ROOT.Mp3"), Places), Temp("ROOT.MP3"));
    EXPECT_EQ(ReadAll(Temp("ROOT.MP3")), QByteArray("root"));
}

TEST_F(ResourceFiles, NameFoundNowhereOrEmptyGivesNothing)
{
    // Names are matched with their extension, so cat.wav and hello.bmp are not found. An empty
    // member such as empty.bmp, or an empty name, also gives an empty result.
    for (const char *name : {"", "nowhere.wav", "nowhere.bmp", "cat.wav", "hello.bmp", "empty.bmp"})
        EXPECT_EQ(Res.GetResourceFile(QString::fromLatin1(name), Places), QString()) << name;
}

TEST_F(ResourceFiles, CopyInUseIsReplacedNotTruncated)
{
    // The first copy stays open while the archive is replaced. The handle still reads the old
    // bytes, the file under the same name holds the new ones, and no other file is left behind.
    ASSERT_EQ(Res.GetResourceFile(QStringLiteral("dog.jpg"), Places), Temp("DOG.JPG"));
    QFile playing(Temp("DOG.JPG"));
    ASSERT_TRUE(playing.open(QIODevice::ReadOnly));

    WriteZip(PicturePack, {{"other/DOG.jpg", "another dog"}});
    EXPECT_EQ(Res.GetResourceFile(QStringLiteral("dog.jpg"), Places), Temp("DOG.JPG"));
    EXPECT_EQ(playing.readAll(), QByteArray("dog picture"));
    EXPECT_EQ(ReadAll(Temp("DOG.JPG")), QByteArray("another dog"));
    EXPECT_EQ(QDir(Places.TempFolder).entryList(QDir::Files), QStringList{"DOG.JPG"});
}

TEST_F(ResourceFiles, StoredPathNeverLeavesTheTemporaryFolder)
{
    // Stored paths that climb with ".." are written with either separator. Only the last part is
    // kept inside TempFolder, and nothing appears in Root or DataDir.
    WriteZip(Pack, {{"../../Escape.wav", "escaped"}, {"..\\..\\Back.wav", "back"}});
    EXPECT_EQ(Res.GetResourceFile(QStringLiteral("escape.wav"), Places), Temp("ESCAPE.WAV"));
    EXPECT_EQ(Res.GetResourceFile(QStringLiteral("back.wav"), Places), Temp("BACK.WAV"));
    EXPECT_EQ(ReadAll(Temp("BACK.WAV")), QByteArray("back"));
    EXPECT_FALSE(QFileInfo::exists(Folders.Root() + QStringLiteral("/Escape.wav")));
    EXPECT_FALSE(QFileInfo::exists(Folders.DataDir() + QStringLiteral("Escape.wav")));
}

TEST_F(ResourceFiles, ExistingFileNamedByPathIsUsedAsItIs)
{
    const QString file = Folders.WriteFile(QStringLiteral("elsewhere/Song.mp3"), "song");
    // A name that is already the path of an existing file is returned unchanged, and nothing is
    // copied.
    EXPECT_EQ(Res.GetResourceFile(file, Places), file);
}

} // namespace

// The program's own look-ups: the folder lists first, then the archives.
class ProgramResources : public testing::Test {
protected:
    void SetUp() override
    {
        // Saves the three global paths changed here; TearDown puts them back after clearing the
        // lookup folders.
        Saved = {SoundPackFile, PicturePackFile, TempDir};
        SoundPackFile = Folders.ProgramDir() + QStringLiteral("res/sound.res");
        PicturePackFile = Folders.ProgramDir() + QStringLiteral("res/graphics.res");
        TempDir = Folders.DataDir() + QStringLiteral("Temp");
        WriteZip(SoundPackFile, {{"Snd/Sub/Hello.WAV", "hello"}, {"Snd/Local.wav", "archived local"}});
        WriteZip(PicturePackFile, {{"Pictures\\Animals\\Dog.JPG", "dog"}});
        Folders.WriteFile(QStringLiteral("sounds b/Local.WAV"), "local");
        // The first entry, prefixed with "zip:", names the sound archive. The folder "sounds a" is
        // never created.
        Lists.SoundFolders = {QStringLiteral("zip:") + SoundPackFile, Folders.Root() + QStringLiteral("/sounds a"),
                              Folders.Root() + QStringLiteral("/sounds b")};
        Lists.PictureFolders = {Folders.Root() + QStringLiteral("/pictures")};
        SetLookupFolders(&Lists);
        Resources = new TResources;
    }
    void TearDown() override
    {
        SetLookupFolders(nullptr);
        delete Resources;
        Resources = nullptr;
        SoundPackFile = Saved[0];
        PicturePackFile = Saved[1];
        TempDir = Saved[2];
    }
    TestFolders Folders;
    TDrillFolders Lists;
    QStringList Saved;
};

TEST_F(ProgramResources, FoundInFolderThenArchiveThenNowhere)
{
    const struct {
        const char *name;
        QString path;
        QByteArray bytes;
    } cases[] = {
        {"local.wav", Folders.Root() + QStringLiteral("/sounds b/Local.WAV"), "local"},
        {"hello.WAV", TempDir + QStringLiteral("/HELLO.WAV"), "hello"},
        {"dog.jpg", TempDir + QStringLiteral("/DOG.JPG"), "dog"},
        {"dog.wav", QString(), ""},
        {"nothing.mp3", QString(), ""},
    };
    // local.wav is found in "sounds b" as Local.WAV, regardless of case, even though the archive
    // also holds a different Snd/Local.wav. hello.WAV exists only in the archive, so it is copied
    // into TempDir. dog exists only as a picture, so dog.wav is not found.
    for (const auto &c : cases) {
        const QString path = Resources->GetResourceFile(QString::fromLatin1(c.name));
        EXPECT_EQ(path, c.path) << c.name;
        if (!path.isEmpty()) {
            EXPECT_EQ(ReadAll(path), c.bytes) << c.name;
        }
    }
    // The program's own look-up functions return the stored path of the match, upper-cased.
    EXPECT_EQ(FindSoundFile(QStringLiteral("hello.wav")), QStringLiteral("SND/SUB/HELLO.WAV"));
    EXPECT_EQ(FindPictureFile(QStringLiteral("DOG.jpg")), QStringLiteral("PICTURES\\ANIMALS\\DOG.JPG"));
}

TEST_F(ProgramResources, ListsTheArchiveOfTheIndex)
{
    const QStringList saved{SoundIndexFile, PictureIndexFile};
    // The index paths are changed only around the ListPack calls and restored before the checks.
    // Each one lists the archive with the same base name in the same folder.
    SoundIndexFile = Folders.ProgramDir() + QStringLiteral("res/sound.idx");
    PictureIndexFile = Folders.ProgramDir() + QStringLiteral("res/graphics.idx");
    QStringList sounds, pictures;
    Resources->ListPack(SoundIndexFile, sounds);
    Resources->ListPack(PictureIndexFile, pictures);
    SoundIndexFile = saved[0];
    PictureIndexFile = saved[1];
    EXPECT_EQ(sounds, (QStringList{"Snd/Sub/Hello.WAV", "Snd/Local.wav"}));
    EXPECT_EQ(pictures, QStringList{"Pictures\\Animals\\Dog.JPG"});
}

namespace {

// "Łatwe słówka.tvt" as the tools that store names differently store it,
// and the Polish letters all at once in the DOS code page of Windows.
const QByteArray EasyUtf8 = "\xC5\x81" "atwe s\xC5\x82\xC3\xB3" "wka.tvt";
// Easy1250 and Easy852 hold the same name as EasyUtf8, written in other byte encodings.
const QByteArray Easy1250 = "\xA3" "atwe s\xB3\xF3" "wka.tvt";
const QByteArray Easy852 = "\x9D" "atwe s\x88\xA2" "wka.tvt";

// Entry is the raw entry as the tool named by Tool would store it, and Name is the text the reader
// is expected to produce from it.
struct TNameCase {
    const char *Tool;
    TRawZipEntry Entry;
    const char *Name;   // UTF-8
};
void PrintTo(const TNameCase &c, std::ostream *os) { *os << c.Tool; }

// Builds a raw entry whose content is "x", with the given name bytes, "made by" value, UTF-8 flag
// and optional Unicode path field.
TRawZipEntry Stored(const QByteArray &name, quint8 madeBy, bool utf8Flag = false, const QByteArray &unicodePath = {})
{
    TRawZipEntry entry{name, "x"};
    entry.MadeBy = madeBy;
    entry.Utf8Flag = utf8Flag;
    entry.UnicodePath = unicodePath;
    return entry;
}

class MemberNames : public testing::TestWithParam<TNameCase> {
protected:
    TestFolders Folders;
};

// Exactly one member must be listed, and its Name must equal the expected UTF-8 text.
TEST_P(MemberNames, ReadAsTheToolThatWroteThemMeantThem)
{
    const QString zip = Folders.Root() + QStringLiteral("/names.zip");
    WriteRawZip(zip, {GetParam().Entry});
    TResources res;
    std::vector<TArchiveMember> members;
    ASSERT_TRUE(res.ListMembers(zip, members));
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].Name, QString::fromUtf8(GetParam().Name));
}

// Entries made on Unix decode correctly both as Windows-1250 bytes (EarlierExport) and as UTF-8
// bytes (InfoZipOnLinux), so the reader cannot go by the "made by" value alone. A Unicode path
// field takes precedence over the raw bytes, even on MS-DOS entries.
INSTANTIATE_TEST_SUITE_P(
    Tools, MemberNames,
    testing::Values(TNameCase{"Utf8Flagged", Stored(EasyUtf8, 3, true), "Łatwe słówka.tvt"},
                    // The bytes of an older tool and the Unicode path field of a newer one.
                    TNameCase{"UnicodePathField", Stored(Easy1250, 3, false, EasyUtf8), "Łatwe słówka.tvt"},
                    TNameCase{"UnicodePathFieldOnDos", Stored(Easy852, 0, false, EasyUtf8), "Łatwe słówka.tvt"},
                    // Windows archivers without the flag: the DOS code page, "made by" MS-DOS.
                    TNameCase{"WindowsArchiver", Stored(Easy852, 0), "Łatwe słówka.tvt"},
                    TNameCase{"WindowsArchiverAllLetters",
                              Stored("\xA4\x8F\xA8\x9D\xE3\xE0\x97\x8D\xBD\xA5\x86\xA9\x88\xE4\xA2\x98\xAB\xBE.tvt", 0),
                              "ĄĆĘŁŃÓŚŹŻąćęłńóśźż.tvt"},
                    // This program's exports until now: Windows-1250, "made by" Unix.
                    TNameCase{"EarlierExport", Stored(Easy1250, 3), "Łatwe słówka.tvt"},
                    TNameCase{"InfoZipOnLinux", Stored(EasyUtf8, 3), "Łatwe słówka.tvt"},
                    TNameCase{"Ascii", Stored("plain/Drill1.tvt", 0), "plain/Drill1.tvt"}));

// What an archive unpacks is held to the bound of its kind (here 16 KB).
class BoundedMembers : public ResourceArchive {
protected:
    // Out names a file in the extraction folder, and Left lists what is actually there, hidden
    // files included.
    QString Out(const char *name) const { return Folders.Root() + QStringLiteral("/out/") + QLatin1String(name); }
    QStringList Left() const { return QDir(Folders.Root() + QStringLiteral("/out")).entryList(QDir::Files | QDir::Hidden); }
    // TSmallBounds holds the small bounds for the whole life of the fixture.
    TSmallBounds Bounds;
};

TEST_F(BoundedMembers, AMemberDeclaredLargerThanItsKindIsRefusedBeforeAnythingIsWritten)
{
    // 1 MB of zeros, a kilobyte packed.
    WriteZip(Pack, {{"Snd/big.wav", QByteArray(1 << 20, '\0')}, {"small.wav", QByteArray(1000, 's')}});
    QDir().mkpath(Folders.Root() + QStringLiteral("/out"));
    // A megabyte of zeros packs small, so only its declared unpacked size shows it is too large.
    // It is refused before any file is written.
    EXPECT_FALSE(Res.ExtractMember(Pack, QStringLiteral("Snd/big.wav"), Out("big.wav")));
    EXPECT_TRUE(Res.ExtractMember(Pack, QStringLiteral("small.wav"), Out("small.wav")));
    EXPECT_EQ(Left(), QStringList{"small.wav"});
    QString error;
    // Extracting by position under the sound bound fills error with the archive path in native
    // form and with the member's declared size.
    EXPECT_FALSE(Res.ExtractMemberAt(Pack, 0, Out("big2.wav"), FileBounds().Sound, error));
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(Pack))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("\"Snd/big.wav\" w archiwum rozpakowuje się do 1 MB"))) << error.toStdString();
    EXPECT_EQ(Left(), QStringList{"small.wav"});
    // A picture read into memory the same way.
    WriteZip(Pack, {{"btHelp.bmp", QByteArray(1 << 20, '\0')}});
    QByteArray picture;
    // Reading into memory applies the same size check and leaves picture empty.
    EXPECT_FALSE(ReadZipMember(Pack, QStringLiteral("btHelp.bmp"), picture));
    EXPECT_TRUE(picture.isEmpty());
}

TEST_F(BoundedMembers, AMemberThatUnpacksPastWhatItDeclaresIsStoppedAndWhatItWroteRemoved)
{
    WriteZip(Pack, {{"liar.wav", QByteArray(12000, '\0')}, {"liar.bmp", QByteArray(12000, '\0')}});
    // Both members now declare 100 bytes, under the bound, so only the unpacking itself can show
    // they are larger. Each attempt must fail and must not leave a partial file behind.
    DeclareUnpackedSize(Pack, 0, 100);
    DeclareUnpackedSize(Pack, 1, 100);
    QDir().mkpath(Folders.Root() + QStringLiteral("/out"));
    QFile::copy(Pack, Pack + QStringLiteral(".copy"));
    EXPECT_FALSE(Res.ExtractMember(Pack, QStringLiteral("liar.wav"), Out("liar.wav")));
    QString error;
    EXPECT_FALSE(Res.ExtractMemberAt(Pack, 0, Out("liar2.wav"), FileBounds().Sound, error));
    EXPECT_TRUE(error.contains(QStringLiteral("\"liar.wav\" w archiwum rozpakowuje się do więcej, niż archiwum podaje")))
        << error.toStdString();
    EXPECT_EQ(Left(), QStringList());
    QByteArray picture;
    EXPECT_FALSE(ReadZipMember(Pack, QStringLiteral("liar.bmp"), picture));
    EXPECT_TRUE(picture.isEmpty());
}

TEST_F(BoundedMembers, EncryptedMembersAndLinksAreToldAsSuchNeverInLibzipsWords)
{
    TRawZipEntry secret{"Drill1.tvt", "scrambled"};
    secret.Encrypted = true;
    // One entry is marked encrypted and the other is a symbolic link. Each is refused by its
    // position with its own message, and neither message mentions a password.
    WriteRawZip(Pack, {secret, LinkEntry("Drill2.tvt", "/etc/passwd")});
    QDir().mkpath(Folders.Root() + QStringLiteral("/out"));
    const struct {
        int Position;
        const char *Says;
    } cases[] = {{0, "Plik \"Drill1.tvt\" w archiwum jest zaszyfrowany"},
                 {1, "Plik \"Drill2.tvt\" w archiwum jest dowiązaniem symbolicznym, a nie plikiem"}};
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(Res.ExtractMemberAt(Pack, c.Position, Out("x.tvt"), FileBounds().ListFile, error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.Says))) << error.toStdString();
        EXPECT_FALSE(error.contains(QStringLiteral("password"), Qt::CaseInsensitive)) << error.toStdString();
    }
    EXPECT_EQ(Left(), QStringList());
}

TEST(ZipReasons, LibzipsOwnWordsNeverReachTheUser)
{
    // The three password and encryption codes share one message, ZIP_ER_NOZIP has its own, and any
    // other code gets a general message carrying its number, which is 20 for ZIP_ER_INTERNAL.
    for (const int code : {ZIP_ER_NOPASSWD, ZIP_ER_WRONGPASSWD, ZIP_ER_ENCRNOTSUPP})
        EXPECT_EQ(ZipErrorReason(code), QStringLiteral("Plik w archiwum jest zaszyfrowany")) << code;
    EXPECT_EQ(ZipErrorReason(ZIP_ER_NOZIP), QStringLiteral("Archiwum jest uszkodzone lub nie jest archiwum zip"));
    EXPECT_EQ(ZipErrorReason(ZIP_ER_INTERNAL), QStringLiteral("Błąd archiwum zip nr 20"));
}

} // namespace
