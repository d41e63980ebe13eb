/*
 * Tests how file kinds (integer codes from 0 to FileTypeCount - 1) map to extensions, group and
 * subtype names and open-dialog filter texts, and how drill, sound and picture files are looked up
 * in the configured folders. The plain TEST cases call pure functions. The KindsTest fixture first
 * writes a known message file into the program folder and loads it, so every name and filter text
 * is predictable. The lookup tests install a local TDrillFolders through SetLookupFolders.
 * TearDown frees the messages and resets that pointer so no later test reads a destroyed list.
 */
#include <gtest/gtest.h>

#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/kinds.h"
#include "core/struct.h"
#include "platform/Cp1250.h"
#include "tests/common/KindExtensions.h"
#include "tests/common/TestFolders.h"
#include "tests/core/PrintQt.h"

namespace {

class KindsTest : public ::testing::Test {
protected:
    // Runs before each fixture test. ProgramDir is pointed at the fixture's program folder, so the
    // bare name passed to LoadMessages can resolve to the file written under "program/".
    void SetUp() override
    {
        ProgramDir = Folders.ProgramDir();
        // Entries use CRLF line ends, and the text is encoded with ToCp1250 before writing. The
        // three hmsgMainType texts name the groups. The loop adds hmsgFileType<k>=T<k> for every
        // kind, so an ungrouped kind or a subtype reads back as, for example, "T7".
        QString text = "[Messages]\r\nhmsgFilterAllFiles=Wszystkie\r\nhmsgMainType0=Słówka\r\n"
                       "hmsgMainType1=Zwroty\r\nhmsgMainType2=Tłumaczenia\r\n";
        for (int kind = 0; kind < FileTypeCount; ++kind) text += QStringLiteral("hmsgFileType%1=T%1\r\n").arg(kind);
        Folders.WriteFile("program/t.msg", ToCp1250(text));
        LoadMessages("t.msg");
    }
    void TearDown() override
    {
        // Freeing the messages and clearing the lookup folders keeps one test's state out of the
        // next. The folder list itself is a local of the test that set it.
        FreeMessages();
        SetLookupFolders(nullptr);
    }
    // Owns the temporary folder tree that the fixture and its tests write into.
    TestFolders Folders;
};

// FileTypeFromExt ignores letter case, and several extensions can share one kind: ".PCU" gives 18,
// yet FileTypeExt(18) gives ".PHR". Kind 0 is also the answer for unknown, empty and dotless
// input, which is why ".TES", "" and "MLT" all give 0.
TEST(Kinds, ExtensionsAndCodes)
{
    const struct {
        const char *ext;
        int kind;
    } cases[] = {{".mlt", 0}, {".std", 20}, {".PCU", 18}, {".Tcu", 19}, {".TES", 0}, {"", 0}, {"MLT", 0}, {".dee", 17}};
    for (const auto &c : cases) EXPECT_EQ(FileTypeFromExt(c.ext), c.kind) << c.ext;
    EXPECT_EQ(FileTypeExt(18), QStringLiteral(".PHR"));
    EXPECT_EQ(FileTypeExt(19), QStringLiteral(".TRA"));
    EXPECT_EQ(FileTypeExt(12), QStringLiteral(".LTE"));
    EXPECT_EQ(FileTypeExt(21), QStringLiteral("???"));
    EXPECT_EQ(FileTypeExt(-1), QStringLiteral("???"));
    // FileTypeExtName gives the extension without the dot. Kinds 5 and 8 both give "PHR", so this
    // name is not unique per kind.
    EXPECT_EQ(FileTypeExtName(5), QStringLiteral("PHR"));
    EXPECT_EQ(FileTypeExtName(8), QStringLiteral("PHR"));
    EXPECT_EQ(FileTypeExtName(3), QStringLiteral("DEP"));
    EXPECT_EQ(FileTypeExtName(19), QStringLiteral("TRA"));
}

// For each kind, the own extension must agree with KindExtension and must name the kind back
// through both lookups, in capitals and in lower case. IsKindFileName looks only at the final
// extension of the last path component. A dotted folder ("y.z") or either separator earlier in the
// path does not matter. A further suffix (".bak") or a following component ("/b") makes it false.
TEST(Kinds, EveryKindHasItsOwnExtensionThatNamesItBack)
{
    for (int kind = 0; kind < FileTypeCount; ++kind) {
        const QString ext = KindOwnExtension(kind);
        EXPECT_EQ(KindExtension(kind), ext);
        for (const QString &e : {ext, ext.toLower()}) {
            EXPECT_EQ(KindOfExt(e), kind) << e.toStdString();
            EXPECT_EQ(FileTypeFromExt(e), kind) << e.toStdString();
            EXPECT_TRUE(IsKindFileName("a" + e)) << e.toStdString();
            EXPECT_TRUE(IsKindFileName("x\\y.z/b" + e)) << e.toStdString();
            EXPECT_FALSE(IsKindFileName("a" + e + ".bak")) << e.toStdString();
            EXPECT_FALSE(IsKindFileName("a" + e + "/b")) << e.toStdString();
        }
    }
    // KindOfExt is strict, unlike FileTypeFromExt: an unknown extension, a bare dot, an empty
    // string, a missing dot or a longer extension all give -1, not 0.
    for (const char *ext : {".TES", ".", "", "MLT", ".MLTX"}) EXPECT_EQ(KindOfExt(QString::fromLatin1(ext)), -1) << ext;
    EXPECT_EQ(KindExtension(21), QStringLiteral("???"));
    // FileExt takes the extension from the last component after either separator. "a.b/c" has none
    // and gives an empty string, while "a\\b.c" gives ".c".
    EXPECT_EQ(FileExt("a.b/c"), QString());
    EXPECT_EQ(FileExt("a\\b.c"), QStringLiteral(".c"));
}

TEST_F(KindsTest, GroupAndSubtypeNames)
{
    EXPECT_EQ(GetGroupName(17), QStringLiteral("Słówka"));
    EXPECT_EQ(GetGroupName(8), QStringLiteral("Zwroty"));
    EXPECT_EQ(GetGroupName(19), QStringLiteral("Tłumaczenia"));
    EXPECT_EQ(GetGroupName(7), QStringLiteral("T7"));
    EXPECT_EQ(GetGroupName(40), QStringLiteral("???"));
    EXPECT_EQ(GetSubtypeName(18), QStringLiteral("T18"));
    EXPECT_EQ(GetSubtypeName(0), QString());
}

// A filter is "name|*.EXT" with ";" between several patterns. Kinds in one group share a single
// filter, which is why 17 and 2 return the same text.
TEST_F(KindsTest, FilterTexts)
{
    EXPECT_EQ(GetTypeFilter(17), GetTypeFilter(2));
    EXPECT_EQ(GetTypeFilter(2), QStringLiteral("Słówka|*.DIC;*.DEP"));
    EXPECT_EQ(GetTypeFilter(19), QStringLiteral("Tłumaczenia|*.TRA;*.FIL"));
    EXPECT_EQ(GetTypeFilter(7), QStringLiteral("T7|*.FIX"));

    // The combined filter holds one name/pattern pair per group or ungrouped kind, joined by '|'
    // with no trailing '|'. Splitting it therefore yields exactly two parts per filter that
    // GetTypeFilterCount counts. Kinds folded into a group, such as 2, 17 and 19, do not appear on
    // their own.
    const QString without = GetAllTypesFilter(false);
    EXPECT_FALSE(without.endsWith('|'));
    EXPECT_EQ(without.split('|').size(), 2 * GetTypeFilterCount(false));
    EXPECT_EQ(without,
              "T0|*.MLT|T1|*.MPD|Słówka|*.DIC;*.DEP|T4|*.WPD|Zwroty|*.PHR;*.QUE|T7|*.FIX|"
              "Tłumaczenia|*.TRA;*.FIL|T10|*.STM|T11|*.WRD|T12|*.LTE|T13|*.LTM|T14|*.STE|T15|*.LTD|"
              "T16|*.PMD|T20|*.STD");
    // Passing true appends one more pair built from hmsgFilterAllFiles with the pattern "*.*".
    // That raises the count by one.
    const QString with = GetAllTypesFilter(true);
    EXPECT_EQ(with, without + "|Wszystkie (*.*)|*.*");
    EXPECT_EQ(with.split('|').size(), 2 * GetTypeFilterCount(true));

    // ToQtFilter rewrites the pipe form into Qt's "name (patterns);;…" form. The ';' between
    // patterns becomes a space, and "*.*" becomes "*".
    EXPECT_EQ(ToQtFilter("T0|*.MLT|Słówka|*.DIC;*.DEP|Wszystkie (*.*)|*.*"),
              QStringLiteral("T0 (*.MLT);;Słówka (*.DIC *.DEP);;Wszystkie (*)"));
}

// The folders are listed with different letter case from the tree on disk ("DRILL/two" against
// "drill/Two", "sound" against "Sound"). Each lookup must still find the file and return its path
// as spelled on disk.
TEST_F(KindsTest, LookUpsIgnoreLetterCase)
{
    const QString root = Folders.Root();
    Folders.WriteFile("drill/one/a.MLT", "1");
    Folders.WriteFile("drill/Two/B.dic", "2");
    Folders.WriteFile("zipsound/s.mp3", "3");
    Folders.WriteFile("Sound/S.MP3", "4");
    TDrillFolders lists;
    lists.DrillFolders = {root + "/drill/one", root + "/DRILL/two"};
    lists.SoundFolders = {"zip:" + root + "/zipsound", root + "/sound"};
    lists.PictureFolders = {root + "/pics"};
    SetLookupFolders(&lists);

    EXPECT_EQ(FindDrillFile("b.DIC"), root + "/drill/Two/B.dic");   // only the second folder holds it
    EXPECT_EQ(FindDrillFile("A.mlt"), root + "/drill/one/a.MLT");
    // A name found in no folder comes back unchanged rather than as an empty string.
    EXPECT_EQ(FindDrillFile("none.MLT"), QStringLiteral("none.MLT"));
    EXPECT_EQ(FindDrillFile("x/b.DIC"), QStringLiteral("x/b.DIC"));   // a path stays as it is
    EXPECT_EQ(FindDrillFile("x\\b.DIC"), QStringLiteral("x\\b.DIC"));
    EXPECT_EQ(ResolveDrillName("b.dic"), root + "/drill/Two/B.dic");  // the exercise reader uses it too
    EXPECT_EQ(FindSoundFile("s.mp3"), root + "/Sound/S.MP3");         // the "zip:" entry is skipped
    // The picture folder was never created, so the name is returned as given.
    EXPECT_EQ(FindPictureFile("p.jpg"), QStringLiteral("p.jpg"));

    // Folder membership ignores letter case and matches whole components only. The folder itself
    // counts, but "/soundtrack" is not inside "/sound".
    EXPECT_TRUE(IsInSoundFolder(root + "/SOUND/x.wav"));
    EXPECT_TRUE(IsInSoundFolder(root + "/sound"));
    EXPECT_FALSE(IsInSoundFolder(root + "/soundtrack/x.wav"));
    EXPECT_TRUE(IsInPictureFolder(root + "/Pics/a/b.png"));
    // The lookups read the list through the pointer given to SetLookupFolders, so changing the
    // local list after installing it takes effect at once.
    lists.SoundFolders.clear();
    EXPECT_FALSE(IsInSoundFolder(root + "/sound/x.wav"));
}

// With no folders to search, FindSoundFile ends at the pack lookup callback and passes
// SoundPackFile as the archive. Here the callback gives "snd.res" + ":" + "A.WAV". Once the
// callback is removed, the plain name comes back.
TEST_F(KindsTest, PackLookupIsTheLastStep)
{
    TDrillFolders lists;
    SetLookupFolders(&lists);
    SetPackLookup([](const QString &name, const QString &archive) { return archive + ":" + name.toUpper(); });
    SoundPackFile = "snd.res";
    EXPECT_EQ(FindSoundFile("a.wav"), QStringLiteral("snd.res:A.WAV"));
    SetPackLookup(nullptr);
    EXPECT_EQ(FindSoundFile("a.wav"), QStringLiteral("a.wav"));
}

// DrillDir is a global, so it is saved first and restored at the end for the tests that follow.
// IsInDrillFolder ignores case and compares whole components, and an empty DrillDir accepts any
// path.
TEST(Kinds, DrillFolderAndMp3Tests)
{
    const QString saved = DrillDir;
    DrillDir = QStringLiteral("/prog/Drill");
    EXPECT_TRUE(IsInDrillFolder("/PROG/drill/a.mlt"));
    EXPECT_TRUE(IsInDrillFolder("/prog/Drill"));
    EXPECT_FALSE(IsInDrillFolder("/prog/Drills/a.mlt"));
    DrillDir.clear();
    EXPECT_TRUE(IsInDrillFolder("/anything"));
    DrillDir = saved;

    // Only the extension of the last component counts, in any letter case. "a.mp3/x" is therefore
    // not an MP3 file.
    EXPECT_TRUE(IsMp3File("a/B.Mp3"));
    EXPECT_FALSE(IsMp3File("a.mp3/x"));
    EXPECT_FALSE(IsMp3File("a.wav"));
}

} // namespace
