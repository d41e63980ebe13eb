// Compiled help files: the records of "#SYSTEM", the context map, the
// sitemaps, and the demo help file and handbook as the build compiles them.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QtEndian>

#include <functional>

#include "core/chm.h"
#include "platform/Cp1250.h"
#include "tests/common/TestFolders.h"
#include "tests/core/PrintQt.h"

namespace {

// The folder of the built demo files, with a trailing slash so that a file name can be appended
// directly.
const QString Program = QStringLiteral(ZX_DEMO_PROGRAM_DIR "/");

// Appends the two bytes of value, low byte first, as the help file's records store their numbers.
void AppendWord(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

// Appends the four bytes of value, low byte first.
void AppendDWord(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Builds one "#SYSTEM" record: a code word, a length word that counts the closing zero, then the
// text and that zero. For instance, code 0 with "toc.hhc" gives 0, 8, then 8 bytes, 12 bytes in
// all.
QByteArray SystemRecord(quint16 code, const QByteArray &text)
{
    QByteArray out;
    AppendWord(out, code);
    AppendWord(out, quint16(text.size() + 1));
    return out + text + '\0';
}

}  // namespace

// The records come in an order other than their codes, and the one with code 9 is asserted on by
// nothing. The title is stored as Cp1250 bytes and must come back as the same Unicode text.
TEST(ChmSystem, RecordsNameTheContentsIndexStartAndTitle)
{
    QByteArray data;
    AppendDWord(data, 3);
    data += SystemRecord(9, "HHA Version 4.74.8702") + SystemRecord(2, "start.htm") + SystemRecord(3, ToCp1250("Pomoc – ćwiczenia"))
            + SystemRecord(0, "toc.hhc") + SystemRecord(1, "index.hhk");
    const TChmSystem s = ParseChmSystem(data);
    EXPECT_EQ(s.ContentsFile, "toc.hhc");
    EXPECT_EQ(s.IndexFile, "index.hhk");
    EXPECT_EQ(s.DefaultTopic, "start.htm");
    EXPECT_EQ(s.Title, "Pomoc – ćwiczenia");
}

// The last record claims 8 bytes of text but keeps only 5, so reading stops there: the start page
// read before it stays, and the contents file stays empty.
TEST(ChmSystem, ACutRecordEndsTheReading)
{
    QByteArray data;
    AppendDWord(data, 3);
    data += SystemRecord(2, "start.htm");
    QByteArray cut = SystemRecord(0, "toc.hhc");
    data += cut.left(cut.size() - 3);
    const TChmSystem s = ParseChmSystem(data);
    EXPECT_EQ(s.DefaultTopic, "start.htm");
    EXPECT_EQ(s.ContentsFile, "");
    // A single byte is shorter than the leading double word, and nothing is read from it.
    EXPECT_EQ(ParseChmSystem(QByteArray("\x03", 1)).DefaultTopic, "");
}

TEST(ChmContextMap, PairsOfNumberAndStringOffset)
{
    // 30 bytes: a zero at 0, the path at 1 to 19, a zero at 20, "stat.htm" at 21 to 28 and a zero
    // at 29, so offset 29 names an empty string and offset 500 lies past the end.
    const QByteArray strings("\0/build/help/opt.htm\0stat.htm\0", 30);
    QByteArray ivb;
    // The leading double word is the size of the pairs that follow: 4 pairs of 8 bytes each.
    AppendDWord(ivb, 32);
    for (auto [context, offset] : {std::pair{13010u, 1u}, {13100u, 21u}, {13200u, 500u}, {13300u, 29u}}) {
        AppendDWord(ivb, context);
        AppendDWord(ivb, offset);
    }
    const QHash<quint32, QString> map = ParseChmContextMap(ivb, strings);
    EXPECT_EQ(map.value(13010), "/build/help/opt.htm");
    EXPECT_EQ(map.value(13100), "stat.htm");
    EXPECT_FALSE(map.contains(13200));   // outside the strings
    EXPECT_FALSE(map.contains(13300));   // an empty target
    // A size that claims more than there is reads what there is.
    QByteArray cut = ivb.left(4 + 8 + 5);
    // The 17 bytes kept are the size, one whole pair and 5 bytes of the next, while the size now
    // claims 1000, so only the first pair is mapped.
    qToLittleEndian<quint32>(1000, cut.data());
    EXPECT_EQ(ParseChmContextMap(cut, strings).size(), 1);
    EXPECT_TRUE(ParseChmContextMap(QByteArray(), strings).isEmpty());
}

TEST(ChmSitemap, EntriesWithTheirDepth)
{
    // The markup mixes tag case and double, single and missing quotes, and it holds an entity, a
    // nested list, an entry without a name, one without a target and a site-properties object.
    const QString html = QStringLiteral(
        "<HTML><BODY><UL>\n"
        "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Start &amp; koniec\"><param name=\"Local\" value=\"start.htm\"></OBJECT>\n"
        "<UL><LI><object type='text/sitemap'><PARAM NAME=name VALUE='Opcje'><param name=\"Local\" value=\"sub\\opt.htm#a\"></object>\n"
        "<LI><OBJECT type=\"text/sitemap\"><param name=\"Local\" value=\"noname.htm\"></OBJECT>\n"
        "</UL>\n"
        "<LI><OBJECT type=\"text/site properties\"><param name=\"Name\" value=\"ignored\"></OBJECT>\n"
        "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Słownik\"></OBJECT>\n"
        "</UL></BODY></HTML>");
    const QVector<TChmTopic> topics = ParseChmSitemap(html);
    // The nested entry has depth 1, the one without a name and the properties object are dropped,
    // an entry without "Local" stays with an empty target, and the backslash and "#a" are kept as
    // written.
    const QVector<TChmTopic> expected{{"Start & koniec", "start.htm", 0}, {"Opcje", "sub\\opt.htm#a", 1}, {"Słownik", "", 0}};
    EXPECT_EQ(topics, expected);
}

struct TMatchCase {
    const char *Name;
    const char *Target;
    const char *Expected;
};
// Lets gtest print a case by its name, not by its bytes.
void PrintTo(const TMatchCase &c, std::ostream *os) { *os << c.Name; }

class ChmMatch : public testing::TestWithParam<TMatchCase> {};

TEST_P(ChmMatch, AnAliasTargetFindsItsEntry)
{
    // The stored file names, each with a leading slash, one of them in capitals.
    const QStringList files{"/start.htm", "/opt.htm", "/sub/opt.htm", "/Stat.HTM"};
    EXPECT_EQ(MatchChmFile(QString::fromLatin1(GetParam().Target), files), QString::fromLatin1(GetParam().Expected));
}

// The longest ending wins: "/home/b/build/help/sub/opt.htm" ends in both "/opt.htm" and
// "/sub/opt.htm" and gives the latter. The match is made without regard to case and reads
// backslashes as slashes. "xstart.htm" ends in "start.htm", but not at a slash, so it finds
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChmMatch,
    testing::Values(TMatchCase{"Exact", "/start.htm", "/start.htm"}, TMatchCase{"WithoutSlash", "start.htm", "/start.htm"},
                    TMatchCase{"BuildPath", "/home/b/build/help/opt.htm", "/opt.htm"},
                    TMatchCase{"LongestEnding", "/home/b/build/help/sub/opt.htm", "/sub/opt.htm"},
                    TMatchCase{"WindowsPath", "C:\\help\\stat.htm", "/Stat.HTM"},
                    TMatchCase{"OnlyAtAFolderBoundary", "/home/b/xstart.htm", ""},
                    TMatchCase{"Unknown", "/home/b/none.htm", ""}),
    [](const testing::TestParamInfo<TMatchCase> &info) { return std::string(info.param.Name); });

TEST(ChmPath, PathsAreMadeAsTheFileListsThem)
{
    // A path is given a leading slash, its backslashes become slashes, its fragment is dropped,
    // "." and ".." are resolved, and a ".." above the root is dropped.
    EXPECT_EQ(NormalChmPath("a.htm"), "/a.htm");
    EXPECT_EQ(NormalChmPath("sub\\..\\b.htm#x"), "/b.htm");
    EXPECT_EQ(NormalChmPath("/sub/./c.htm"), "/sub/c.htm");
    EXPECT_EQ(NormalChmPath("../../d.htm"), "/d.htm");
}

TEST(ChmFile, AFileThatIsNoHelpFileDoesNotOpen)
{
    TestFolders folders;
    TChmFile file;
    EXPECT_FALSE(file.Open(folders.Root() + "/none.chm"));
    // The file begins with the signature, but what follows is filler, so the file must still be
    // refused.
    const QString junk = folders.WriteFile("junk.chm", QByteArray("ITSF") + QByteArray(200, '\x7f'));
    EXPECT_FALSE(file.Open(junk));
    EXPECT_FALSE(file.IsOpen());
    QByteArray data;
    // After a failed Open, reading any page fails too.
    EXPECT_FALSE(file.Read("/start.htm", data));
    // A help file cut short opens no further than it goes, and never crashes.
    QFile demo(Program + "zxr50.chm");
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    const QString cut = folders.WriteFile("cut.chm", demo.readAll().left(3000));
    // Whether the first 3000 bytes open is left open: the test asserts nothing, and only a crash
    // or a sanitizer report fails it.
    if (file.Open(cut)) {
        file.Read(file.StartPage(), data);
        file.Contents();
    }
}

TEST(ChmDemo, ContextNumbersOpenTheirPages)
{
    TChmFile help;
    ASSERT_TRUE(help.Open(Program + "zxr50.chm"));
    // Context numbers come from the context map; a number that is not in it gives an empty string.
    EXPECT_EQ(help.TopicOfContext(13010), "/opcje.htm");
    EXPECT_EQ(help.TopicOfContext(13100), "/statystyka.htm");
    EXPECT_EQ(help.TopicOfContext(4242), "");
    EXPECT_EQ(help.StartPage(), "/start.htm");
    QByteArray page;
    // A page name in other capitals than the file list's still reads the page.
    ASSERT_TRUE(help.Read("/OPCJE.htm", page));
    // The page bytes are Cp1250 and are decoded before the search.
    EXPECT_TRUE(FromCp1250(page).contains("Opcje programu"));
    ASSERT_FALSE(help.Contents().isEmpty());
    EXPECT_EQ(help.Contents().first().Name, "Zentarix 5");
    EXPECT_FALSE(help.Index().isEmpty());
}

TEST(ChmDemo, EveryWindowsContextHasAPage)
{
    TChmFile help;
    ASSERT_TRUE(help.Open(Program + "zxr50.chm"));
    // Each of these numbers must give a page name and a page that reads; the number labels any
    // failure.
    for (quint32 context : {11010, 11020, 11030, 11040, 11050, 11070, 11080, 11090, 11100, 11110, 11120, 11130, 11140,
                            11150, 11160, 12000, 12040, 12110, 12120, 12130, 12140, 12150, 12170, 12180, 12190, 12200,
                            12210, 12220, 12250, 12260, 13010, 13100, 13200, 13300, 14100}) {
        const QString page = help.TopicOfContext(context);
        QByteArray bytes;
        EXPECT_TRUE(!page.isEmpty() && help.Read(page, bytes)) << context;
    }
}

// A reader of either language can start: the first page of each demo help
// file has an English part beside the Polish, and the window's title both.
TEST(ChmDemo, EachFileOpensOnAPageWithAnEnglishPart)
{
    // The titles are UTF-8 literals and are read with fromUtf8, while the pages are Cp1250.
    const struct {
        const char *File, *Title, *English;
    } cases[] = {{"zxr50.chm", "Zentarix 5 – pomoc / help", "Enable editing"},
                 {"zx50gr.chm", "Zentarix 5 – podręcznik gramatyki / grammar handbook", "In English:"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.File);
        TChmFile help;
        ASSERT_TRUE(help.Open(Program + c.File));
        EXPECT_EQ(help.System().Title, QString::fromUtf8(c.Title));
        QByteArray page;
        ASSERT_TRUE(help.Read(help.StartPage(), page));
        EXPECT_TRUE(FromCp1250(page).contains(QString::fromUtf8(c.English)));
    }
}

TEST(ChmDemo, TheHandbookHasThePagesTheExercisesName)
{
    TChmFile handbook;
    ASSERT_TRUE(handbook.Open(Program + "zx50gr.chm"));
    // The twelve numbers 10, 20 and so on up to 120 must each name a page in the handbook.
    for (quint32 topic = 10; topic <= 120; topic += 10) EXPECT_FALSE(handbook.TopicOfContext(topic).isEmpty()) << topic;
}

// --- damaged help files are refused before the help library reads them ---

QByteArray DemoHelp()
{
    // Empty when the demo file cannot be read; every caller asserts that it is not empty.
    QFile demo(Program + "zxr50.chm");
    return demo.open(QIODevice::ReadOnly) ? demo.readAll() : QByteArray();
}

TChmLayout LayoutOf(const QByteArray &bytes)
{
    // A copy, since QBuffer needs a byte array it may point to without const.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TChmLayout layout;
    // An empty reason means the layout was read in full.
    EXPECT_EQ(ReadChmLayout(buffer, layout), QString());
    return layout;
}

quint64 ObjectOffset(const TChmLayout &layout, const QByteArray &name)
{
    // An object's place in the file is the data offset plus its start; on a miss the test fails
    // and 0 is returned.
    for (const TChmEntry &entry : layout.Entries)
        if (entry.Path == name) return layout.DataOffset + entry.Start;
    ADD_FAILURE() << name.constData() << " not in the demo help file";
    return 0;
}

// One field to overwrite in a copy of the demo file. The offset is a function of the intact layout
// because some fields lie inside objects whose place only the layout gives.
struct ChmDamage {
    const char *Name;
    // Where the field lies in the demo file, and its new value.
    std::function<qsizetype(const TChmLayout &)> Offset;
    int Width;   // 4 or 8 bytes
    quint64 Value;
};

void PrintTo(const ChmDamage &d, std::ostream *os) { *os << d.Name; }

const QByteArray ControlData = "::DataSpace/Storage/MSCompressed/ControlData";
const QByteArray ResetTable =
    "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/ResetTable";

class ChmDamaged : public testing::TestWithParam<ChmDamage> {};

TEST_P(ChmDamaged, IsRefusedWithAReason)
{
    // Each case damages a fresh copy of the demo file, so only its one field differs.
    QByteArray bytes = DemoHelp();
    ASSERT_FALSE(bytes.isEmpty());
    const TChmLayout layout = LayoutOf(bytes);
    const ChmDamage &d = GetParam();
    const qsizetype at = d.Offset(layout);
    // Keeps the write inside the file.
    ASSERT_LE(at + d.Width, bytes.size());
    if (d.Width == 4) qToLittleEndian(quint32(d.Value), bytes.data() + at);
    else qToLittleEndian(d.Value, bytes.data() + at);

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TChmLayout damaged;
    // Both readers must refuse the file: the layout reader with a reason and no entries, and
    // TChmFile::Open with an error and no open file.
    EXPECT_NE(ReadChmLayout(buffer, damaged), QString());
    EXPECT_TRUE(damaged.Entries.isEmpty());

    TestFolders folders;
    TChmFile file;
    EXPECT_FALSE(file.Open(folders.WriteFile("damaged.chm", bytes)));
    EXPECT_FALSE(file.Error().isEmpty());
    EXPECT_FALSE(file.IsOpen());
}

// The directory-header fields of the cases are given relative to this offset, which holds only for
// the demo file.
const qsizetype Itsp = 0x78;   // where the demo file's directory header lies

// Header fields are written at fixed offsets, directory fields relative to Itsp, listing fields
// relative to the first listing block, and compression fields relative to the ControlData and
// ResetTable objects found through the layout.
INSTANTIATE_TEST_SUITE_P(
    Fields, ChmDamaged,
    testing::Values(
        ChmDamage{"directory_past_the_end", [](const TChmLayout &) { return qsizetype(0x48); }, 8, 1u << 30},
        ChmDamage{"directory_longer_than_the_file", [](const TChmLayout &) { return qsizetype(0x50); }, 8, 1u << 30},
        ChmDamage{"content_past_the_end", [](const TChmLayout &) { return qsizetype(0x58); }, 8, 1u << 30},
        ChmDamage{"block_length_of_2GB", [](const TChmLayout &) { return Itsp + 0x10; }, 4, 0x7fffffff},
        ChmDamage{"block_length_0", [](const TChmLayout &) { return Itsp + 0x10; }, 4, 0},
        ChmDamage{"more_blocks_than_the_directory", [](const TChmLayout &) { return Itsp + 0x2c; }, 4, 1000},
        ChmDamage{"first_listing_block_missing", [](const TChmLayout &) { return Itsp + 0x20; }, 4, 7},
        ChmDamage{"index_block_missing", [](const TChmLayout &) { return Itsp + 0x1c; }, 4, 9},
        ChmDamage{"listing_blocks_in_a_circle",
                  [](const TChmLayout &l) { return qsizetype(l.BlocksOffset) + 0x10; }, 4, 0},
        ChmDamage{"listing_free_space_past_the_block",
                  [](const TChmLayout &l) { return qsizetype(l.BlocksOffset) + 4; }, 4, 0xffff},
        ChmDamage{"window_size_0", [](const TChmLayout &l) { return qsizetype(ObjectOffset(l, ControlData)) + 0x10; },
                  4, 0},
        ChmDamage{"window_size_not_a_power_of_two",
                  [](const TChmLayout &l) { return qsizetype(ObjectOffset(l, ControlData)) + 0x10; }, 4, 3},
        ChmDamage{"no_windows_per_reset",
                  [](const TChmLayout &l) { return qsizetype(ObjectOffset(l, ControlData)) + 0x14; }, 4, 0},
        ChmDamage{"reset_block_length_0",
                  [](const TChmLayout &l) { return qsizetype(ObjectOffset(l, ResetTable)) + 0x20; }, 8, 0},
        ChmDamage{"compressed_length_past_the_content",
                  [](const TChmLayout &l) { return qsizetype(ObjectOffset(l, ResetTable)) + 0x18; }, 8, 1u << 31},
        ChmDamage{"uncompressed_length_past_the_blocks",
                  [](const TChmLayout &l) { return qsizetype(ObjectOffset(l, ResetTable)) + 0x10; }, 8, 1ull << 40},
        ChmDamage{"reset_table_past_its_object",
                  [](const TChmLayout &l) { return qsizetype(ObjectOffset(l, ResetTable)) + 0x04; }, 4, 100000},
        ChmDamage{"block_start_past_the_section", [](const TChmLayout &l) {
                      // The field's place is read from the intact file: a double word 0x0c into
                      // the reset table gives its offset from the table's start.
                      QByteArray bytes = DemoHelp();
                      const qsizetype table = qsizetype(ObjectOffset(l, ResetTable));
                      return table + qsizetype(qFromLittleEndian<quint32>(bytes.constData() + table + 0x0c));
                  }, 8, 1ull << 33}));

TEST(ChmDamaged, AFileCutAnywhereNeitherCrashesNorHangs)
{
    const QByteArray bytes = DemoHelp();
    TestFolders folders;
    // The step is a 97th of the file, at least 1, so about 97 lengths are tried, the first of them
    // 0.
    for (qsizetype cut = 0; cut < bytes.size(); cut += qMax<qsizetype>(1, bytes.size() / 97)) {
        TChmFile file;
        if (file.Open(folders.WriteFile("cut.chm", bytes.left(cut)))) {
            QByteArray data;
            file.Read(file.StartPage(), data);
            file.Contents();
        } else {
            // Only the empty file may fail without a reason.
            EXPECT_TRUE(cut == 0 || !file.Error().isEmpty()) << cut;
        }
    }
}

TEST(ChmLayout, TheDemoFilesListWhatTheLibraryLists)
{
    for (const char *name : {"zxr50.chm", "zx50gr.chm"}) {
        QFile demo(Program + name);
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
        TChmLayout layout;
        // A QFile is read directly here, and a demo file must list more than 10 objects.
        EXPECT_EQ(ReadChmLayout(demo, layout), QString()) << name;
        EXPECT_GT(layout.Entries.size(), 10) << name;
        TChmFile file;
        ASSERT_TRUE(file.Open(Program + name));
        // The file list must hold a usual start page, or the file must name one.
        EXPECT_TRUE(file.Files().contains("/start.htm") || file.Files().contains("/index.htm")
                    || !file.StartPage().isEmpty())
            << name;
    }
}

TEST(ChmLayout, AListingPastItsBoundIsRefused)
{
    // The demo's directory moved to the end of the file with its listing
    // block repeated and chained until the listing holds more objects than
    // are read.
    QByteArray bytes = DemoHelp();
    const TChmLayout layout = LayoutOf(bytes);
    // Every entry of the demo lies in its one listing block, which is repeated here.
    const int perBlock = int(layout.Entries.size());
    // Enough copies that their entries pass MaxChmEntries: with 30 entries a block and a bound of
    // 100, for instance, 5 blocks list 150 entries.
    const quint32 blocks = quint32(MaxChmEntries / perBlock + 2);
    // The first listing block and the directory header, which is 0x54 bytes long.
    QByteArray block = bytes.mid(qsizetype(layout.BlocksOffset), layout.BlockLength);
    QByteArray directory = bytes.mid(qsizetype(layout.DirectoryOffset), 0x54);
    // The block count, the field the "more_blocks_than_the_directory" case writes.
    qToLittleEndian(blocks, directory.data() + 0x2c);
    qToLittleEndian(blocks - 1, directory.data() + 0x24);
    for (quint32 i = 0; i < blocks; ++i) {
        // Each copy's link at 0x10, the field the "listing_blocks_in_a_circle" case writes, names
        // the next copy, and the last one's names -1.
        qToLittleEndian(qint32(i + 1 < blocks ? i + 1 : -1), block.data() + 0x10);
        directory += block;
    }
    // The header's directory offset and length, the fields the first two damage cases write, now
    // point at the copy appended at the old end of the file.
    qToLittleEndian(quint64(bytes.size()), bytes.data() + 0x48);
    qToLittleEndian(quint64(directory.size()), bytes.data() + 0x50);
    bytes += directory;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TChmLayout big;
    const QString why = ReadChmLayout(buffer, big);
    // The reason must name the bound.
    EXPECT_TRUE(why.contains(QString::number(MaxChmEntries))) << why.toStdString();
    // Below the bound the same file is read whole.
    qToLittleEndian(quint32(2), bytes.data() + bytes.size() - directory.size() + 0x2c);
    qToLittleEndian(qint32(-1), bytes.data() + bytes.size() - directory.size() + 0x54 + layout.BlockLength + 0x10);
    // The first read moved the buffer.
    buffer.seek(0);
    EXPECT_EQ(ReadChmLayout(buffer, big), QString());
    EXPECT_EQ(big.Entries.size(), 2 * perBlock);
}
