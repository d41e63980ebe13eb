/*
 * Runs the dictionary search end to end and checks its pieces on their own. A DictFolder builds a
 * temporary dictionary folder (entry file, an index built from the same lines, an endings file and
 * a tag-name ini), runs RunDictionarySearch with a fixed text measure, and reads back the HTML
 * page it writes. Page tests compare those bytes exactly, or look at the body and the clicked-word
 * fields of TDictionaryResult. Other tests call FindClickedWord, TDictItem, ParseTags,
 * CleanDictWord, SearchDictLines, GetDictEntriesFrom and BuildDictIndex directly, and the last one
 * runs against the demo dictionary.
 */
#include "core/dictsearch.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/tools.h"
#include "platform/Cp1250.h"
#include "platform/Errors.h"

namespace {

// 10 pixels a character, lines 10 pixels high.
TDictMeasure FakeMeasure()
{
    TDictMeasure m;
    m.LineHeight = 10;
    // Width depends only on the character count, so every layout below can be worked by hand:
    // "walk " is 50 pixels and "the " is 40, so "dog" starts at x 90.
    m.TextWidth = [](const QString &t) { return 10 * int(t.size()); };
    return m;
}

// These are the 21 lines the page begins with, before the body; Body drops exactly that many.
// Trailing spaces inside entries are part of the expected bytes.
QStringList ExpectedHead()
{
    return {"<html>", "<head>", "<META ", "HTTP-EQUIV=\"Content-type\" ", "CONTENT=\"text/html;  ",
            "charset=windows-1250\">", "<META ", "HTTP-EQUIV=\"Content-Language\"  ", "CONTENT=\"pl\">",
            "<title>Dictionary search results</title>", "</head>", "", "<!--//// styl ///////////-->",
            "<LINK REL=\"stylesheet\" ", "HREF=\"zxdict.css\" ", "TYPE=\"text/css\">",
            "<!-- //// styl koniec//////-->", "", "<body>", "", QStringLiteral("<!-- hasło główne -->")};
}

// A dictionary folder with entry lines, endings and tag names.
class DictFolder {
public:
    // The index is built from the same lines as the entry file, so the line numbers it stores
    // point at the right entries. With the default endings, "s", "d", "es" and "ed" can be
    // stripped from clicked words.
    explicit DictFolder(const QStringList &lines, const QStringList &endings = {"s", "d", "es", "ed"})
    {
        Setup.DictDir = Dir.path() + "/DICT/";
        QDir().mkpath(Setup.DictDir);
        SaveStringsToFile(lines, Setup.DictDir + "zx50.slo");
        SaveStringsToFile(BuildDictIndex(lines), Setup.DictDir + "zx50.sli");
        SaveStringsToFile(endings, Setup.DictDir + "words.slo");
        Setup.AddIniFile = Dir.path() + "/zx50.add";
        // The [Dictionary] section turns tag names into the labels the page shows, such as
        // "<i>noun</i>" and "<I>past</I>".
        SaveStringsToFile({"[Dictionary]", "rzeczownik=noun", "czasownik=verb", QStringLiteral("czas-przeszły=past")},
                          Setup.AddIniFile);
        // The byte-for-byte test checks that this head matches ExpectedHead.
        Setup.PageHead = DictPageHead();
        // When the entry file or the index is missing, this text is shown on the page in an h3.
        Setup.NoDictionaryText = "No dictionary is installed.";
    }
    // Searches a whole text for the word under (x, y); the page as lines.
    QStringList Search(const QString &text, int x, int y, TDictionaryResult &result, int maxWidth = 1000)
    {
        // The call returns the path of the page it wrote. If that file cannot be opened, the bytes
        // stay empty and so does the returned list.
        const QString page = RunDictionarySearch(text, x, y, maxWidth, 0, FakeMeasure(), Setup, result);
        QByteArray bytes;
        QFile f(page);
        if (f.open(QIODevice::ReadOnly)) bytes = f.readAll();
        // The raw bytes are kept so the exact test can check the CP1250 encoding and the CR LF
        // line ends, which the split lines no longer show.
        LastBytes = bytes;
        return SplitTextLines(bytes);
    }
    QStringList Body(const QString &text, int x, int y, TDictionaryResult &result)
    {
        // A page with no hits leaves only "</BODY></HTML>" after the head.
        return Search(text, x, y, result).mid(21);
    }
    // Each DictFolder gets its own temporary folder, which is removed with the object, so tests
    // never see each other's files.
    QTemporaryDir Dir;
    TDictSearchSetup Setup;
    QByteArray LastBytes;
};

// "walk the dog" is a phrase in both the dog entry and the walk entry, so a click on "dog" gets a
// headword hit and a phrase hit. "give" carries a "give up" sub-entry. "big <top> show" holds
// characters that must be escaped in HTML and in links.
const QStringList Fixture = {
    QStringLiteral("[rzeczownik]dog[znaczenie]pies[zwrot]walk the dog[znaczenie-zwrotu]wyprowadzać psa[znaczenie]łajdak"),
    QStringLiteral("[czasownik]walk[czas-przeszły]walked[znaczenie]spacerować[zwrot]walk the dog[znaczenie-zwrotu]wyprowadzać psa"),
    QStringLiteral("[czasownik]stop[znaczenie]zatrzymywać"),
    QStringLiteral("[czasownik]bake[znaczenie]piec"),
    QStringLiteral("[czasownik]give[trzecia-osoba-lp]gives[czas-przeszły]gave[znaczenie]dawać"
                   "[podhasło-czasownikowe]give up[znaczenie]poddać się[znaczenie]rzucić"
                   "[zwrot]give up smoking[znaczenie-zwrotu]rzucić palenie"),
    QStringLiteral("[rzeczownik]big <top> show[znaczenie]cyrk[zwrot]clown act[znaczenie-zwrotu]numer klauna"),
};

TEST(DictionaryPage, IsWrittenByteForByte)
{
    DictFolder dict(Fixture);
    dict.Setup.PhrasesFirst = false;
    TDictionaryResult r;
    // "walk the dog": the click lands on "dog" (x 120 is past "walk the ").
    dict.Search("walk the dog", 120, 5, r);
    // With PhrasesFirst off, the dog entry comes first: meanings numbered in h3, its phrases in
    // h4/h5. After <HR> comes the phrase hit, with a "**DI**" link to the walk entry it was found
    // in.
    const QStringList body = {
        "<h1>dog</h1>",
        "<h2><i>noun</i></h2>",
        "<h3>1. pies</h3>",
        "<h4>walk the dog</h4>",
        QStringLiteral("<h5>wyprowadzać psa</h5>"),
        QStringLiteral("<h3>2. łajdak</h3>"),
        "<BR>",
        "<HR>",
        "<h4><B>walk the dog</B></h4>",
        QStringLiteral("<h5>wyprowadzać psa</h5>"),
        "  Found phrase at item: <A HREF=\"**DI**walk\"><h1><B>walk</B></h1></A>",
        "<BR>",
        "</BODY></HTML>",
    };
    // Lines are joined by CR LF, with one after the last line, and encoded as CP1250 before
    // comparing.
    const QByteArray expected = ToCp1250((ExpectedHead() + body).join("\r\n") + "\r\n");
    EXPECT_EQ(dict.LastBytes, expected);
    EXPECT_EQ(r.Clicked, "dog");
    // The words before the click keep their trailing spaces. PhraseTwo is the clicked word with
    // the two before it, and WordIndex counts words from 0.
    EXPECT_EQ(r.OneBefore, "the ");
    EXPECT_EQ(r.TwoBefore, "walk ");
    EXPECT_EQ(r.PhraseTwo, "walk the dog");
    EXPECT_EQ(r.WordIndex, 2);
    EXPECT_EQ(r.FoundWord, "dog");
}

TEST(DictionaryPage, PhrasesFirstPutsPhraseHitsBeforeTheHeadword)
{
    // Each setting gets a fresh folder, so the second run does not reuse the first one's page.
    for (bool phrasesFirst : {false, true}) {
        DictFolder dict(Fixture);
        dict.Setup.PhrasesFirst = phrasesFirst;
        TDictionaryResult r;
        const QStringList body = dict.Body("walk the dog", 120, 5, r);
        const int head = body.indexOf("<h1>dog</h1>");
        const int phrase = body.indexOf("<h4><B>walk the dog</B></h4>");
        ASSERT_GE(head, 0);
        ASSERT_GE(phrase, 0);
        EXPECT_EQ(phrasesFirst, phrase < head) << "PhrasesFirst " << phrasesFirst;
        EXPECT_EQ(r.FoundWord, "dog");
    }
}

TEST(DictionaryPage, PhrasalVerbShowsItsSubEntryBlockOnItsOwn)
{
    DictFolder dict(Fixture);
    dict.Setup.PhrasesFirst = false;
    TDictionaryResult r;
    // x 5 lies inside "give", the first word (0 to 50 pixels).
    const QStringList body = dict.Body("give up smoking", 5, 5, r);
    // The entry itself, then the sub-entry again under its own heading.
    const QStringList tail = {"<HR>",
                              "<h1>give up</h1>",
                              QStringLiteral("<h3>1.poddać się</h3>"),
                              QStringLiteral("<h3>2.rzucić</h3>"),
                              "<h4>give up smoking</h4>",
                              "<h5>rzucić palenie</h5>",
                              "<BR>",
                              "</BODY></HTML>"};
    // Guards the mid call below against a body shorter than the tail.
    ASSERT_GE(body.size(), tail.size());
    EXPECT_EQ(body.mid(body.size() - tail.size()), tail);
    EXPECT_EQ(body.first(), "<h1>give</h1>");
    // Third person and present participle stay hidden; the past form shows.
    EXPECT_EQ(body.at(1), "<h2><i>verb</i>,&nbsp; <I>past</I>gave</h2>");
}

TEST(DictionaryPage, EscapesDictionaryTextsAndQuotesLinks)
{
    DictFolder dict(Fixture);
    TDictionaryResult r;
    // "clown " spans 0 to 60 pixels, so x 70 lands on "act".
    const QStringList body = dict.Body("clown act", 70, 5, r);
    EXPECT_EQ(r.Clicked, "act");
    EXPECT_TRUE(body.contains("<h4><B>clown act</B></h4>"));
    // In the HREF the headword is percent-encoded (%20, %3C, %3E); in the link text it is
    // HTML-escaped.
    EXPECT_TRUE(body.contains("  Found phrase at item: <A HREF=\"**DI**big%20%3Ctop%3E%20show\"><h1><B>"
                              "big &lt;top&gt; show</B></h1></A>"));
    // Following that link searches the whole headword and shows its entry.
    const QStringList linked = dict.Body("*big <top> show", 1, 1, r);
    ASSERT_FALSE(linked.isEmpty());
    EXPECT_EQ(linked.first(), "<h1>big &lt;top&gt; show</h1>");
    EXPECT_EQ(r.FoundWord, "big <top> show");
}

// shown is compared with the first h1 of the body, or means an empty body when it is "".
struct EndingCase {
    const char *word;
    QStringList extraLines;
    const char *clicked;  // the word after the ending rule
    const char *shown;    // the first headword on the page, "" for none
};
// Names a failing case by its word in gtest output.
void PrintTo(const EndingCase &c, std::ostream *os) { *os << c.word; }

class EndingRule : public testing::TestWithParam<EndingCase> {};

TEST_P(EndingRule, SearchesTheStemThenTheGuessedForm)
{
    const EndingCase &c = GetParam();
    DictFolder dict(Fixture + c.extraLines);
    TDictionaryResult r;
    const QStringList body = dict.Body(QString::fromUtf8(c.word), 1, 1, r);
    EXPECT_EQ(r.Clicked, QString::fromUtf8(c.clicked));
    // An empty shown means the page must contain nothing after the head but the closing tags.
    if (*c.shown) EXPECT_EQ(body.first(), QStringLiteral("<h1>%1</h1>").arg(c.shown));
    else EXPECT_EQ(body, QStringList{"</BODY></HTML>"});
}

// "stopped" loses "ed" to give "stopp", then the doubled p to give "stop". When "bak" exists, the
// plain stem wins over "bake", so the stem is tried first. "walked" is listed as a form of walk,
// so Clicked stays "walked" while the page shows "walk". Stripping "s" from "s" leaves an empty
// stem, which finds nothing even with "bus" in the dictionary.
INSTANTIATE_TEST_SUITE_P(
    Words, EndingRule,
    testing::Values(EndingCase{"stopped", {}, "stop", "stop"},        // "ed", then the doubled p dropped
                    EndingCase{"baked", {}, "bake", "bake"},          // "bak" finds nothing, "bake" does
                    EndingCase{"baked", {"[rzeczownik]bak[znaczenie]zbiornik"}, "bak", "bak"},
                    EndingCase{"dogs", {}, "dog", "dog"},
                    EndingCase{"walked", {}, "walked", "walk"},       // a listed form needs no rule
                    EndingCase{"xyzs", {}, "xyzs", ""},               // nothing found keeps the clicked word
                    EndingCase{"s", {"[rzeczownik]bus[znaczenie]autobus"}, "s", ""}));  // an empty stem finds nothing

TEST(DictionarySearch, EmptyTextFindsNothing)
{
    DictFolder dict(Fixture);
    // An empty text, spaces only, and a lone "*" each give an empty body and an empty FoundWord.
    for (const QString &text : {QString(), QStringLiteral("   "), QStringLiteral("*")}) {
        TDictionaryResult r;
        EXPECT_EQ(dict.Body(text, 1, 1, r), QStringList{"</BODY></HTML>"}) << text.toStdString();
        EXPECT_TRUE(r.FoundWord.isEmpty());
    }
    TDictionaryResult r;
    // A click below the text lies on no word.
    EXPECT_EQ(dict.Body("dog", 1, 500, r), QStringList{"</BODY></HTML>"});
    EXPECT_EQ(r.WordIndex, -1);
}

TEST(DictionarySearch, WholeTextSearchSkipsPhrasesInMeanings)
{
    DictFolder dict(Fixture);
    TDictionaryResult r;
    // The leading "*" is stripped: both Clicked and SourceText are "dog".
    const QStringList body = dict.Body("*dog", 1, 1, r);
    EXPECT_EQ(r.Clicked, "dog");
    EXPECT_EQ(r.SourceText, "dog");
    // No <HR> means no phrase hits are listed, although the walk entry contains "walk the dog".
    EXPECT_EQ(body.count("<HR>"), 0);  // "walk" only mentions dog in a phrase
}

TEST(DictionarySearch, MissingDictionarySaysSo)
{
    // A fresh folder each time, so only one of the two files is missing in each round.
    for (const char *missing : {"zx50.slo", "zx50.sli"}) {
        DictFolder dict(Fixture);
        QFile::remove(dict.Setup.DictDir + missing);
        TDictionaryResult r;
        EXPECT_EQ(dict.Body("dog", 1, 1, r), (QStringList{"<h3>No dictionary is installed.</h3>", "</BODY></HTML>"}))
            << missing;
    }
}

TEST(DictionarySearch, MissingEndingsFileIsAFileError)
{
    DictFolder dict(Fixture);
    QFile::remove(dict.Setup.DictDir + "words.slo");
    TDictionaryResult r;
    // "cats" is not in the dictionary, so the endings file is needed and its absence throws. "dog"
    // is found directly and never reads it.
    EXPECT_THROW(dict.Search("cats", 1, 1, r), EFOpenError);
    EXPECT_NO_THROW(dict.Search("dog", 1, 1, r));  // found without the rule
}

struct ClickCase {
    // index is the expected word index, or -1 for a point on no word.
    int x, y, leftOffset, index;
};
void PrintTo(const ClickCase &c, std::ostream *os) { *os << "at " << c.x << "," << c.y << " offset " << c.leftOffset; }

class ClickedWord : public testing::TestWithParam<ClickCase> {};

TEST_P(ClickedWord, FollowsTheWrappedLayout)
{
    const ClickCase &c = GetParam();
    // Wrapped at 100 pixels: "one two " | "three " | "four five " | "six"
    QStringList words = {"one ", "two ", "three ", "four ", "five ", "six"};
    // With a width of 100: "one two " is 80 pixels and "three " would make 140, so it wraps.
    // "three four " would be 110, so it wraps again. "four five " is exactly 100 and fits. Lines
    // are 10 pixels high, so y 45 is past the fourth line.
    EXPECT_EQ(FindClickedWord(words, c.x, c.y, 100, c.leftOffset, FakeMeasure()), c.index);
}

// With offset 30, the expected indexes match a first line that starts at x 30. There "one " spans
// 30 to 70, and "two " no longer fits before 100, so it moves to the second line, where (1, 15)
// finds it.
INSTANTIATE_TEST_SUITE_P(Points, ClickedWord,
                         testing::Values(ClickCase{5, 5, 0, 0}, ClickCase{45, 5, 0, 1},
                                         ClickCase{15, 15, 0, 2},  // below line one, left of its end
                                         ClickCase{55, 25, 0, 4}, ClickCase{25, 35, 0, 5},
                                         ClickCase{1, 45, 0, -1}, ClickCase{65, 5, 30, 0},
                                         ClickCase{1, 15, 30, 1}));

TEST(DictItem, ParsesPiecesByClass)
{
    // The "0000042>" prefix gives the entry number. [lub] and [czas-przeszły] are forms. The
    // [zwrot] before any [znaczenie] has no meaning to belong to. [nieznany] is not kept. The
    // [podhasło-czasownikowe] opens a sub-entry that takes the pieces after it.
    TDictItem item(QStringLiteral("0000042>[czasownik]go[lub]goe[czas-przeszły]went[zwrot]lost phrase"
                                  "[znaczenie]iść[zwrot]go home[znaczenie-zwrotu]iść do domu[nieznany]x"
                                  "[podhasło-czasownikowe]go out[znaczenie]wychodzić[zwrot]go out tonight"));
    EXPECT_EQ(item.EntryNumber, 42);
    ASSERT_EQ(item.PartsOfSpeech.Count(), 1);
    EXPECT_EQ(item.PartsOfSpeech[0].Tag, "[czasownik]");
    EXPECT_EQ(item.PartsOfSpeech[0].Text, "go");
    ASSERT_EQ(item.Forms.Count(), 2);
    EXPECT_EQ(item.Forms[1].Text, "went");
    ASSERT_EQ(item.Meanings.Count(), 1);  // the phrase before any meaning is dropped
    ASSERT_EQ(item.Meanings[0].SubItems.Count(), 2);
    EXPECT_EQ(item.Meanings[0].SubItems[1].Text, QStringLiteral("iść do domu"));
    ASSERT_EQ(item.SubEntries.Count(), 1);
    ASSERT_EQ(item.SubEntries[0].SubItems.Count(), 2);
    EXPECT_EQ(item.SubEntries[0].SubItems[0].Tag, "[znaczenie]");
    EXPECT_EQ(item.SubEntries[0].SubItems[1].Text, "go out tonight");

    // Without a line-number prefix EntryNumber is -1, and untagged text fills none of the lists.
    TDictItem plain(QStringLiteral("no tags at all"));
    EXPECT_EQ(plain.EntryNumber, -1);
    EXPECT_TRUE(plain.PartsOfSpeech.IsEmpty() && plain.Forms.IsEmpty() && plain.Meanings.IsEmpty());
}

TEST(DictTags, ClassesAndCleaning)
{
    // Only the tag name decides the class; text after the tag does not. A shortened name
    // ("[znacz]") or empty brackets give -1, while a bare name without brackets still gives its
    // class.
    const std::pair<const char *, int> tags[] = {
        {"[rzeczownik]dog", 0}, {"[forma-skrócona]", 0}, {"[lub]", 1}, {"[stopień-najwyższy]x", 1},
        {"[opis-znaczenia]", 2}, {"[znaczenie-zwrotu]", 9}, {"[podhasło-czasownikowe]", 3},
        {"[znacz]", -1}, {"[]", -1}, {"rzeczownik", 0}};
    for (const auto &[piece, cls] : tags) EXPECT_EQ(ParseTags(QString::fromUtf8(piece)), cls) << piece;

    // Quotes and the comma go, but Polish letters and the trailing space stay.
    EXPECT_EQ(CleanDictWord(QStringLiteral("\"Żółć,\" ")), QStringLiteral("Żółć "));
    // The apostrophe, hyphen, slash and digits stay; "!?" goes.
    EXPECT_EQ(CleanDictWord(QStringLiteral("don't-stop/9!?")), "don't-stop/9");
    // The "*" goes, and so does "é", which is not among the letters kept.
    EXPECT_EQ(CleanDictWord(QStringLiteral("*fiancé")), QStringLiteral("fianc"));
}

TEST(DictLines, WholeWordsOnlyAndEmptyPhrases)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/zx50.slo";
    SaveStringsToFile({"[rzeczownik]stopper[znaczenie]korek", "[czasownik]stop[znaczenie]stać",
                       "[rzeczownik]bus stop[znaczenie]przystanek", "[rzeczownik]top[znaczenie]szczyt"},
                      file);
    QStringList lines;
    // The match is case-blind and on whole words only: "stop" and "bus stop" match, "stopper" and
    // "top" do not. Each hit carries its 0-based line number as seven digits and ">".
    SearchDictLines(file, "STOP", lines);
    EXPECT_EQ(lines, (QStringList{"0000001>[czasownik]stop[znaczenie]stać",
                                  "0000002>[rzeczownik]bus stop[znaczenie]przystanek"}));
    SearchDictLines(file, "bus stop", lines);
    EXPECT_EQ(lines.size(), 1);
    for (const char *empty : {"", " ", "[]"}) {
        // The list held hits from the last call, so these checks also show that an empty phrase
        // clears it.
        SearchDictLines(file, empty, lines);
        EXPECT_TRUE(lines.isEmpty()) << empty;
    }
    EXPECT_THROW(SearchDictLines(dir.path() + "/none.slo", "stop", lines), EFOpenError);

    // Entries come back in the order the numbers are given, each followed by ";". "x", the empty
    // item, 99 (past the end) and -1 are skipped.
    EXPECT_EQ(GetDictEntriesFrom(file, "3;x;;1;99;-1"),
              QStringLiteral("[rzeczownik]top[znaczenie]szczyt;[czasownik]stop[znaczenie]stać;"));
}

// Hits at every place against the blocks the search tests at once, in lines
// ended by CR LF, LF or CR alone, with empty lines between: each is found
// with its own line number, in any letter case.
TEST(DictLines, FoundWhereverTheyLieWhateverEndsTheLines)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/zx50.slo";
    const char *const ends[] = {"\r\n", "\n", "\r", "\r\n\r\n", "\n\n"};
    QByteArray bytes;
    QStringList expected;
    int lineNo = 0;
    for (int pad = 0; pad < 40; ++pad) {
        const QString line = QStringLiteral("[rzeczownik]%1 łódka[znaczenie]boat").arg(QString(pad, u'x'));
        bytes += ToCp1250(line);
        // Line numbers count every line of the file, including the "łódź" lines and the empty
        // lines, padded to seven digits.
        expected << QStringLiteral("%1>").arg(lineNo, 7, 10, QLatin1Char('0')) + line;
        const QByteArray end = ends[pad % 5];
        bytes += end;
        // "\r\n\r\n" (four bytes) and "\n\n" each leave an empty line behind the hit, so the next
        // line is one number further on. A lone "\r" still ends one line.
        lineNo += 1 + (end.size() == 4 || end == "\n\n" ? 1 : 0);
        bytes += ToCp1250(QStringLiteral("[rzeczownik]łódź%1").arg(pad)) + "\n";
        ++lineNo;
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    QStringList lines;
    // Upper, lower and mixed case all match, so case folding covers Ł and Ó in CP1250.
    for (const QString &phrase : {QStringLiteral("łódka"), QStringLiteral("ŁÓDKA"), QStringLiteral("Łódka")}) {
        SearchDictLines(file, phrase, lines);
        EXPECT_EQ(lines, expected) << phrase.toStdString();
    }
    // Only "łódź7" matches, not "łódź17", "łódź27" or "łódź37", because the match is on whole
    // words.
    SearchDictLines(file, QStringLiteral("ŁÓDŹ7"), lines);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("łódź7"))) << lines[0].toStdString();
}

TEST(DictIndex, HeadwordsAndAlternativesSortedWithoutCase)
{
    const QStringList rows = BuildDictIndex({"[rzeczownik]work[znaczenie]praca", "", "[czasownik]Bake[znaczenie]piec",
                                             "[czasownik]work[znaczenie]pracować",
                                             "[rzeczownik]bike[lub]bicycle[liczba-mnoga]bikes[lub]bicycles"});
    EXPECT_EQ(rows, (QStringList{"Bake=2;", "bicycle=4;", "bike=4;", "work=0;3;"}));
}

// The index takes only the headword and its leading "[lub]" forms from a
// line; what it takes must be what the full parse of the line gives.
TEST(DictIndex, NamesAreThoseOfTheParsedLine)
{
    const char *const lines[] = {
        "[rzeczownik]dog[znaczenie]pies",
        "0000012>[rzeczownik]cat[lub]kitty[znaczenie]kot",
        "[lub]first[rzeczownik]late head[lub]second[liczba-mnoga]heads[lub]never",
        "[znaczenie]no head here[lub]alone",
        "[czasownik]go[czas-przeszły]went[lub]gone",
        "[rzeczownik]twice[lub]twice",
        "[rzeczownik]open tag[lub",
        "[rzeczownik",
        "[rzeczownik][lub]empty head",
        "[rzeczownik]one[rzeczownik]two[lub]three",
        "[rzeczownik%czasownik]spanning[lub]alt",
        "[zwrot]phrase[rzeczownik]after phrase[znacz]unknown[lub]kept",
        "[Rzeczownik]case of tag",
        "no tags",
        "1234567>[rzeczownik]numbered",
        "12345678[rzeczownik]not a number prefix",
    };
    for (const char *source : lines) {
        const QString line = QString::fromUtf8(source);
        const TDictItem item(line);
        QStringList expected;
        // The expected names are derived from the full parse: the first part-of-speech text plus
        // the [lub] forms up to the first other form, with empty names and repeats dropped. Each
        // line is indexed alone, so its number is 0.
        if (!item.PartsOfSpeech.IsEmpty()) {
            QStringList names{item.PartsOfSpeech[0].Text};
            for (const TDictRec &form : item.Forms) {
                if (form.Tag != QStringLiteral("[lub]")) break;
                names << form.Text;
            }
            for (const QString &name : names)
                if (!name.isEmpty() && !expected.contains(name + "=0;")) expected << name + "=0;";
        }
        QStringList rows = BuildDictIndex({line});
        // Both sides are sorted because the test is about which names appear, not their order.
        rows.sort();
        expected.sort();
        EXPECT_EQ(rows, expected) << source;
    }
}

TEST(DemoDictionary, ShowsEveryKindOfHit)
{
    // The empty fixture is replaced at once by the demo files.
    DictFolder dict({});
    const QString demo = QStringLiteral(ZX_DEMO_PROGRAM_DIR) + "/demo-data/";
    for (const char *name : {"zx50.slo", "zx50.sli", "words.slo"}) {
        // QFile::copy does not overwrite an existing file, so the fixture's file is removed first.
        QFile::remove(dict.Setup.DictDir + name);
        ASSERT_TRUE(QFile::copy(demo + "DICT/" + name, dict.Setup.DictDir + name)) << name;
    }
    dict.Setup.AddIniFile = demo + "Data/zx50.add";
    TDictionaryResult r;
    dict.Body("stopped", 1, 1, r);
    EXPECT_EQ(r.FoundWord, "stop");
    dict.Body("baked", 1, 1, r);
    EXPECT_EQ(r.FoundWord, "bake");
    const QStringList phrasal = dict.Body("give up smoking", 5, 5, r);
    EXPECT_TRUE(phrasal.contains("<h1>give up</h1>"));
    // The demo ini gives Polish labels, and past forms are listed after the part of speech, each
    // led by its label.
    EXPECT_TRUE(phrasal.contains(QStringLiteral("<h2><i>czasownik</i>,&nbsp; <I>czas przeszły:&nbsp;</I>gave,&nbsp; "
                                                "<I>imiesłów czasu przeszłego:&nbsp;</I>given</h2>")));
    // "traffic" has no entry; it stands in a phrase of "light".
    const QStringList phrase = dict.Body("traffic lights", 5, 5, r);
    EXPECT_TRUE(phrase.contains("<h4><B>traffic lights</B></h4>"));
    EXPECT_TRUE(phrase.contains("  Found phrase at item: <A HREF=\"**DI**light\"><h1><B>light</B></h1></A>"));
    // A whole-text search lists no phrase hits here either, and FoundWord ends up "ice".
    EXPECT_EQ(dict.Body("*ice cream", 1, 1, r).count("<HR>"), 0);
    EXPECT_EQ(r.FoundWord, "ice");
}

}  // namespace
