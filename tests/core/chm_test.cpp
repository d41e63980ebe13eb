// Compiled help files: the records of "#SYSTEM", the context map, the
// sitemaps, and the demo help file and handbook as the build compiles them.

#include <gtest/gtest.h>

#include <QFile>
#include <QtEndian>

#include "core/chm.h"
#include "platform/Cp1250.h"
#include "tests/common/TestFolders.h"
#include "tests/core/PrintQt.h"

namespace {

const QString Program = QStringLiteral(ZX_DEMO_PROGRAM_DIR "/");

void AppendWord(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void AppendDWord(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

QByteArray SystemRecord(quint16 code, const QByteArray &text)
{
    QByteArray out;
    AppendWord(out, code);
    AppendWord(out, quint16(text.size() + 1));
    return out + text + '\0';
}

}  // namespace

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
    EXPECT_EQ(ParseChmSystem(QByteArray("\x03", 1)).DefaultTopic, "");
}

TEST(ChmContextMap, PairsOfNumberAndStringOffset)
{
    const QByteArray strings("\0/build/help/opt.htm\0stat.htm\0", 30);
    QByteArray ivb;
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
    qToLittleEndian<quint32>(1000, cut.data());
    EXPECT_EQ(ParseChmContextMap(cut, strings).size(), 1);
    EXPECT_TRUE(ParseChmContextMap(QByteArray(), strings).isEmpty());
}

TEST(ChmSitemap, EntriesWithTheirDepth)
{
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
    const QVector<TChmTopic> expected{{"Start & koniec", "start.htm", 0}, {"Opcje", "sub\\opt.htm#a", 1}, {"Słownik", "", 0}};
    EXPECT_EQ(topics, expected);
}

struct TMatchCase {
    const char *Name;
    const char *Target;
    const char *Expected;
};
void PrintTo(const TMatchCase &c, std::ostream *os) { *os << c.Name; }

class ChmMatch : public testing::TestWithParam<TMatchCase> {};

TEST_P(ChmMatch, AnAliasTargetFindsItsEntry)
{
    const QStringList files{"/start.htm", "/opt.htm", "/sub/opt.htm", "/Stat.HTM"};
    EXPECT_EQ(MatchChmFile(QString::fromLatin1(GetParam().Target), files), QString::fromLatin1(GetParam().Expected));
}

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
    const QString junk = folders.WriteFile("junk.chm", QByteArray("ITSF") + QByteArray(200, '\x7f'));
    EXPECT_FALSE(file.Open(junk));
    EXPECT_FALSE(file.IsOpen());
    QByteArray data;
    EXPECT_FALSE(file.Read("/start.htm", data));
    // A help file cut short opens no further than it goes, and never crashes.
    QFile demo(Program + "zxr50.chm");
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    const QString cut = folders.WriteFile("cut.chm", demo.readAll().left(3000));
    if (file.Open(cut)) {
        file.Read(file.StartPage(), data);
        file.Contents();
    }
}

TEST(ChmDemo, ContextNumbersOpenTheirPages)
{
    TChmFile help;
    ASSERT_TRUE(help.Open(Program + "zxr50.chm"));
    EXPECT_EQ(help.TopicOfContext(13010), "/opcje.htm");
    EXPECT_EQ(help.TopicOfContext(13100), "/statystyka.htm");
    EXPECT_EQ(help.TopicOfContext(4242), "");
    EXPECT_EQ(help.StartPage(), "/start.htm");
    QByteArray page;
    ASSERT_TRUE(help.Read("/OPCJE.htm", page));
    EXPECT_TRUE(FromCp1250(page).contains("Opcje programu"));
    ASSERT_FALSE(help.Contents().isEmpty());
    EXPECT_EQ(help.Contents().first().Name, "Zentarix 5");
    EXPECT_FALSE(help.Index().isEmpty());
}

TEST(ChmDemo, EveryWindowsContextHasAPage)
{
    TChmFile help;
    ASSERT_TRUE(help.Open(Program + "zxr50.chm"));
    for (quint32 context : {11010, 11020, 11030, 11040, 11050, 11070, 11080, 11090, 11100, 11110, 11120, 11130, 11140,
                            11150, 11160, 12000, 12040, 12110, 12120, 12130, 12140, 12150, 12170, 12180, 12190, 12200,
                            12210, 12220, 12250, 12260, 13010, 13100, 13200, 13300, 14100}) {
        const QString page = help.TopicOfContext(context);
        QByteArray bytes;
        EXPECT_TRUE(!page.isEmpty() && help.Read(page, bytes)) << context;
    }
}

TEST(ChmDemo, TheHandbookHasThePagesTheExercisesName)
{
    TChmFile handbook;
    ASSERT_TRUE(handbook.Open(Program + "zx50gr.chm"));
    for (quint32 topic = 10; topic <= 120; topic += 10) EXPECT_FALSE(handbook.TopicOfContext(topic).isEmpty()) << topic;
}
