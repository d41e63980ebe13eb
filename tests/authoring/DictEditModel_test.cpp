/*
 * Tests the dictionary editor's model in two layers. The first layer turns one dictionary line
 * into editor rows (headword, form rows with their alternatives as children, meanings with phrase
 * pairs as children, phrasal sub-entries) with LoadDictLine, and builds the line back with
 * ComposeDictLine. It also checks the text checks and the part-of-speech tables. The second layer
 * is TDictFiles: a dictionary file of lines plus an index file whose rows read "word=n;n;",
 * changed through ApplyEntryEdit, ApplyNewEntry and ApplyEntryDelete and then written by Save. The
 * file tests compare raw bytes, and every refused or failing change must leave both files as they
 * were.
 */
#include "authoring/DictEditModel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/dictsearch.h"
#include "core/tools.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"
#include "tests/common/TestFolders.h"
#include "tests/core/PrintQt.h"

namespace {

// Converts UTF-8 literals, which hold Polish letters, to QString.
QString U(const char *text) { return QString::fromUtf8(text); }

struct TLineCase {
    const char *Name;
    const char *Line;
};
// Makes gtest print a failing case by its name instead of the struct's bytes.
void PrintTo(const TLineCase &c, std::ostream *os) { *os << c.Name; }

// Lines in the editor's order, and lines with pieces the trees do not show.
const TLineCase RoundTrips[] = {
    {"noun_plural_and_its_alternative", "[rzeczownik]mouse[liczba-mnoga]mice[lub]mouses[znaczenie]mysz"},
    {"verb_four_forms_headword_alternative",
     "[czasownik]learn[lub]larn[trzecia-osoba-lp]learns[czas-przeszły]learnt[lub]learned"
     "[imiesłów-czasu-teraźniejszego]learning[imiesłów-czasu-przeszłego]learnt[znaczenie]uczyć się"},
    {"two_headword_alternatives", "[rzeczownik]bike[lub]bicycle[lub]cycle[znaczenie]rower"},
    {"meanings_with_phrases",
     "[rzeczownik]bed[znaczenie]łóżko[zwrot]go to bed[znaczenie-zwrotu]iść spać[zwrot]make the bed"
     "[znaczenie-zwrotu]posłać łóżko[opis-znaczenia]mebel do spania"},
    {"phrasal_sub_entries",
     "[czasownik]get[znaczenie]dostawać[podhasło-czasownikowe]get up[znaczenie]wstawać[zwrot]get up early"
     "[znaczenie-zwrotu]wstawać wcześnie[opis-znaczenia]z łóżka[podhasło-czasownikowe]get on[znaczenie]wsiadać"},
    {"empty_meaning_and_phrase", "[rzeczownik]x[znaczenie][zwrot][znaczenie-zwrotu]"},
    {"form_without_a_row", "[czasownik]be[pierwsza-osoba-lp]am[trzecia-osoba-lp]is[znaczenie]być"},
    {"form_without_a_row_and_its_alternative", "[przyimek]in[liczba-mnoga]ins[lub]inns[znaczenie]w"},
    {"present_tense_of_a_verb", "[czasownik]go[czas-teraźniejszy]goes[lub]go[znaczenie]iść"},
    {"second_part_of_speech", "[rzeczownik]can[czasownik]can[lub]could[znaczenie]puszka"},
    {"unknown_tags", "[rzeczownik]x[wymowa]iks[znaczenie]m[uwaga]rzadkie"},
    {"unpaired_phrase", "[rzeczownik]x[znaczenie]m[zwrot]samotny[znaczenie]n"},
    {"phrase_meaning_first", "[rzeczownik]x[znaczenie]m[znaczenie-zwrotu]a[zwrot]b"},
    {"phrase_before_any_meaning", "[rzeczownik]x[zwrot]a[znaczenie-zwrotu]b[znaczenie]m"},
    {"phrase_in_a_sub_entry_before_its_meaning",
     "[czasownik]x[podhasło-czasownikowe]x up[zwrot]a[znaczenie-zwrotu]b[znaczenie]m"},
    {"form_given_twice", "[rzeczownik]ox[liczba-mnoga]oxen[liczba-mnoga]oxes[znaczenie]wół"},
    {"tag_without_bracket", "[rzeczownik]x[znaczenie]m[zwrot"},
    {"text_before_the_first_tag", "lead[rzeczownik]x[znaczenie]m"},
    {"no_tag_at_all", "x"},
    {"empty_brackets", "x[]"},
    {"form_after_a_meaning", "[rzeczownik]cat[znaczenie]kot[liczba-mnoga]cats"},
    {"empty_form", "[rzeczownik]x[liczba-mnoga][znaczenie]m"},
    {"headword_only", "[rzeczownik]"},
    {"empty_line", ""},
    {"lub_before_any_form_after_a_meaning", "[rzeczownik]x[znaczenie]m[lub]y"},
};

class DictLineRoundTrip : public testing::TestWithParam<TLineCase> {};

// Composing with every loaded value unchanged must give back the exact input line. This covers odd
// input too: unknown tags, a tag without its closing bracket, text before the first tag and the
// empty line.
TEST_P(DictLineRoundTrip, UneditedLineComposesUnchanged)
{
    const QString line = U(GetParam().Line);
    const TDictLine loaded = LoadDictLine(line);
    EXPECT_EQ(ComposeDictLine(loaded, loaded.PartOfSpeech, loaded.Headword, loaded.Forms, loaded.Meanings,
                              loaded.Phrasal),
              line);
}

// Case names become test-name suffixes, so each Name keeps to letters, digits and underscores, as
// gtest requires.
INSTANTIATE_TEST_SUITE_P(Lines, DictLineRoundTrip, testing::ValuesIn(RoundTrips),
                         [](const testing::TestParamInfo<TLineCase> &info) { return std::string(info.param.Name); });

TEST(DictLine, RowsFollowTheLineAsTheParserReadsIt)
{
    // For "mouse", form row 0 is the plural "mice" with "mouses" as its child. The other rows
    // exist but are empty, which makes three rows in all.
    const TDictLine noun = LoadDictLine(U(RoundTrips[0].Line));
    EXPECT_EQ(noun.Headword, "mouse");
    EXPECT_EQ(noun.PartOfSpeech, 0);
    ASSERT_EQ(noun.Forms.size(), 3);
    EXPECT_EQ(noun.Forms[0].Tag, "liczba-mnoga");
    EXPECT_EQ(noun.Forms[0].Text, "mice");
    ASSERT_EQ(noun.Forms[0].Children.size(), 1);
    EXPECT_EQ(noun.Forms[0].Children[0].Text, "mouses");
    EXPECT_TRUE(noun.Forms[1].Text.isEmpty());

    const TDictLine verb = LoadDictLine(U(RoundTrips[1].Line));
    ASSERT_EQ(verb.Forms.size(), 5);  // the headword's alternative first, then the verb's four rows
    EXPECT_EQ(verb.Forms[0].Tag, "lub");
    EXPECT_EQ(verb.Forms[0].Text, "larn");
    // Row 2 is the past tense "learnt", whose child is the alternative "learned".
    EXPECT_EQ(verb.Forms[2].Children.size(), 1);

    // Meanings and phrases as TDictItem::Parse groups them.
    const QString phrasalLine = U(RoundTrips[4].Line);
    const TDictLine phrasal = LoadDictLine(phrasalLine);
    const TDictItem parsed(phrasalLine);
    ASSERT_EQ(phrasal.Meanings.size(), parsed.Meanings.Count());
    ASSERT_EQ(phrasal.Phrasal.size(), parsed.SubEntries.Count());
    ASSERT_EQ(phrasal.Phrasal[0].Children.size(), 2);
    EXPECT_EQ(phrasal.Phrasal[0].Children[0].Children.size(), 2);  // the phrase pair under its meaning
    EXPECT_EQ(phrasal.Phrasal[0].Children[0].Children[1].Tag, "[znaczenie-zwrotu]");

    // A form the part of speech has no row for is kept, unshown.
    const TDictLine be = LoadDictLine(U(RoundTrips[6].Line));
    EXPECT_FALSE(be.Shown[1]);
    EXPECT_EQ(be.Forms[0].Text, "is");
}

// Edits made on the rows, and the line they give.
struct TEditCase {
    const char *Name;
    const char *Line;
    std::function<void(TDictLine &)> Edit;
    const char *Expected;
};
void PrintTo(const TEditCase &c, std::ostream *os) { *os << c.Name; }

class DictLineEdit : public testing::TestWithParam<TEditCase> {};

// The unedited copy is passed alongside the edited rows, so composition can see where pieces that
// have no row stood in the original line.
TEST_P(DictLineEdit, ComposesTheEditedRows)
{
    TDictLine line = LoadDictLine(U(GetParam().Line));
    const TDictLine loaded = line;
    GetParam().Edit(line);
    EXPECT_EQ(ComposeDictLine(loaded, line.PartOfSpeech, line.Headword, line.Forms, line.Meanings, line.Phrasal),
              U(GetParam().Expected));
}

// Makes a row with a tag and a text and no children.
TDictRow NewRow(const char *tag, const char *text = "")
{
    TDictRow row;
    row.Tag = U(tag);
    row.Text = U(text);
    return row;
}

// Worked edits. Clearing a form drops both the form and its alternative. An alternative with no
// text adds nothing. An empty meaning keeps its bare tag. An alternative inserted at row 0 is
// written right after the headword. An unknown tag follows the meaning before it when meanings
// swap, and goes to the end when that meaning is deleted.
const TEditCase EditCases[] = {
    {"plural_typed", "[rzeczownik]dog[znaczenie]pies", [](TDictLine &l) { l.Forms[0].Text = "dogs"; },
     "[rzeczownik]dog[liczba-mnoga]dogs[znaczenie]pies"},
    {"empty_form_leaves_no_piece", "[rzeczownik]dog[liczba-mnoga]dogs[lub]doggies[znaczenie]pies",
     [](TDictLine &l) { l.Forms[0].Text.clear(); }, "[rzeczownik]dog[znaczenie]pies"},
    {"empty_alternative_leaves_no_piece", "[rzeczownik]dog[liczba-mnoga]dogs[znaczenie]pies",
     [](TDictLine &l) { l.Forms[0].Children << NewRow("lub"); }, "[rzeczownik]dog[liczba-mnoga]dogs[znaczenie]pies"},
    {"empty_meaning_is_its_bare_tag", "[rzeczownik]dog[znaczenie]pies",
     [](TDictLine &l) { l.Meanings << NewRow("[znaczenie]"); }, "[rzeczownik]dog[znaczenie]pies[znaczenie]"},
    {"phrase_pair_added", "[rzeczownik]dog[znaczenie]pies",
     [](TDictLine &l) { l.Meanings[0].Children << NewRow("[zwrot]", "hot dog") << NewRow("[znaczenie-zwrotu]"); },
     "[rzeczownik]dog[znaczenie]pies[zwrot]hot dog[znaczenie-zwrotu]"},
    {"main_alternative_follows_the_headword", "[rzeczownik]bike[liczba-mnoga]bikes[znaczenie]rower",
     [](TDictLine &l) { l.Forms.insert(0, NewRow("lub", "bicycle")); },
     "[rzeczownik]bike[lub]bicycle[liczba-mnoga]bikes[znaczenie]rower"},
    {"sub_entry_added_to_a_verb", "[czasownik]give[znaczenie]dawać",
     [](TDictLine &l) {
         // A sub-entry carries its meaning as a child row, and composing writes the meaning right
         // after the sub-entry's text.
         TDictRow sub = NewRow("[podhasło-czasownikowe]", "give up");
         sub.Children << NewRow("[znaczenie]", "poddać się");
         l.Phrasal << sub;
     },
     "[czasownik]give[znaczenie]dawać[podhasło-czasownikowe]give up[znaczenie]poddać się"},
    {"unshown_form_stays_after_the_headword",
     "[czasownik]be[pierwsza-osoba-lp]am[trzecia-osoba-lp]is[znaczenie]być",
     [](TDictLine &l) { l.Forms[1].Text = "was"; },
     "[czasownik]be[pierwsza-osoba-lp]am[trzecia-osoba-lp]is[czas-przeszły]was[znaczenie]być"},
    {"unknown_tag_moves_with_its_meaning", "[rzeczownik]x[znaczenie]a[uwaga]rzadkie[znaczenie]b",
     [](TDictLine &l) { std::swap(l.Meanings[0], l.Meanings[1]); },
     "[rzeczownik]x[znaczenie]b[znaczenie]a[uwaga]rzadkie"},
    {"piece_after_a_deleted_row_goes_to_the_end", "[rzeczownik]x[znaczenie]a[uwaga]rzadkie[znaczenie]b",
     [](TDictLine &l) { l.Meanings.removeFirst(); }, "[rzeczownik]x[znaczenie]b[uwaga]rzadkie"},
    {"unshown_alternative_stays_with_its_form", "[przyimek]in[liczba-mnoga]ins[lub]inns[znaczenie]w",
     [](TDictLine &l) { l.Meanings[0].Text = "we"; }, "[przyimek]in[liczba-mnoga]ins[lub]inns[znaczenie]we"},
};

INSTANTIATE_TEST_SUITE_P(Edits, DictLineEdit, testing::ValuesIn(EditCases),
                         [](const testing::TestParamInfo<TEditCase> &info) { return std::string(info.param.Name); });

// ';', '[', ']' and a line break are refused everywhere, because they would split a line or an
// index row. '=' is accepted in a cell but refused in a headword. The empty string and Polish
// letters pass both checks.
TEST(DictLine, TextsThatWouldBreakALineAreRefused)
{
    const struct {
        const char *Text;
        bool Cell, Headword;
    } cases[] = {{"pies", true, true},   {"a;b", false, false}, {"a[b", false, false}, {"a]b", false, false},
                 {"a=b", true, false},   {"a\nb", false, false}, {"", true, true},    {"ząb", true, true}};
    for (const auto &c : cases) {
        EXPECT_EQ(DictTextAllowed(U(c.Text)), c.Cell) << c.Text;
        EXPECT_EQ(DictTextAllowed(U(c.Text), true), c.Headword) << c.Text;
    }
}

// Parts of speech are numbered 0 to 13, and any number outside that range gives an empty tag.
// Verbs (1) have four form rows. 4 shares the rows of 0, 2 shares those of 3, and 6 has none. The
// editor knows 14 + 12 + 5 = 31 tags.
TEST(DictLine, PartsOfSpeechAndTheirFormRows)
{
    EXPECT_EQ(PartOfSpeechTag(0), "rzeczownik");
    EXPECT_EQ(PartOfSpeechTag(13), U("forma-skrócona"));
    EXPECT_TRUE(PartOfSpeechTag(14).isEmpty());
    EXPECT_TRUE(PartOfSpeechTag(-1).isEmpty());
    EXPECT_EQ(PartOfSpeechPosition(U("przysłówek")), 2);
    EXPECT_EQ(DictFormRowTags(1).size(), 4);
    EXPECT_EQ(DictFormRowTags(4), DictFormRowTags(0));
    EXPECT_EQ(DictFormRowTags(2), DictFormRowTags(3));
    EXPECT_TRUE(DictFormRowTags(6).isEmpty());
    EXPECT_EQ(DictEditorTags().size(), 14 + 12 + 5);
}

// Each tag the editor can show needs a non-empty name in the Dictionary section of both demo
// language files.
TEST(DictLine, DemoLanguageFilesNameEveryTag)
{
    for (const char *file : {"zx50pl.lng", "zx50en.lng"}) {
        const TIniFile language(QStringLiteral(ZX_DEMO_PROGRAM_DIR "/") + file, TIniFile::Style::RawLines);
        ASSERT_TRUE(language.Exists()) << file;
        for (const QString &tag : DictEditorTags())
            EXPECT_FALSE(language.ReadString("Dictionary", tag, QString()).isEmpty()) << file << " " << tag.toStdString();
    }
}

// ---- the files ----

class DictFilesTest : public testing::Test {
protected:
    // Writes the fixture's Lines and Index before each test, so every test starts from the same
    // bytes.
    void SetUp() override
    {
        QDir().mkpath(Folders.DataDir() + "DICT");
        Write(Lines, Index);
    }
    void TearDown() override { SetDictFileWriter(nullptr); }
    void Write(const QStringList &lines, const QStringList &index)
    {
        ASSERT_TRUE(SaveStringsToFile(lines, DictFile()));
        ASSERT_TRUE(SaveStringsToFile(index, IndexFile()));
    }
    QString DictFile() const { return Folders.DataDir() + DictFileName; }
    QString IndexFile() const { return Folders.DataDir() + DictIndexFileName; }
    // Reads raw bytes, so the expectations check line endings and order exactly.
    QByteArray Bytes(const QString &file) const
    {
        QByteArray b;
        ReadWholeFile(file, b);
        return b;
    }
    // Load failure is reported with EXPECT, because gtest's ASSERT cannot be used in a function
    // that returns a value.
    TDictFiles Loaded() const
    {
        TDictFiles files(DictFile(), IndexFile());
        QString error;
        EXPECT_TRUE(files.Load(error)) << error.toStdString();
        return files;
    }
    void SaveOk(TDictFiles &files)
    {
        QString error;
        EXPECT_TRUE(files.Save(error)) << error.toStdString();
    }

    TestFolders Folders;
    QStringList Lines = {U("[rzeczownik]cat[znaczenie]kot"),
                         U("[rzeczownik]colour[lub]color[znaczenie]kolor"),
                         QString(),
                         U("[rzeczownik]dog[znaczenie]pies"),
                         U("[czasownik]dog[znaczenie]tropić"),
                         U("[czasownik]colour[znaczenie]kolorować")};
    QStringList Index = {"cat=0;", "color=1;", "colour=1;5;", "dog=3;4", "Dog=2;3;"};
};

TEST_F(DictFilesTest, PluralTypedRewritesItsLineAndTheRow)
{
    TDictFiles files = Loaded();
    QStringList numbers = {"3", "4"};
    QString error;
    const QStringList loaded = {Lines[3], Lines[4]};
    const QStringList current = {U("[rzeczownik]dog[liczba-mnoga]dogs[znaczenie]pies"), Lines[4]};
    ASSERT_TRUE(ApplyEntryEdit(files, loaded, current, numbers, error));
    SaveOk(files);
    QStringList expected = Lines;
    expected[3] = current[0];
    EXPECT_EQ(Bytes(DictFile()), JoinTextLines(expected));
    // The headword's row gets its final ";"; the row of another case stays.
    EXPECT_EQ(Bytes(IndexFile()), JoinTextLines({"cat=0;", "color=1;", "colour=1;5;", "dog=3;4;", "Dog=2;3;"}));
}

TEST_F(DictFilesTest, AddedPartOfSpeechAppendsOneLine)
{
    TDictFiles files = Loaded();
    QStringList numbers = {"0"};
    QString error;
    ASSERT_TRUE(ApplyEntryEdit(files, {Lines[0]}, {Lines[0], U("[czasownik]cat")}, numbers, error));
    SaveOk(files);
    EXPECT_EQ(numbers, QStringList({"0", "6"}));
    EXPECT_EQ(Bytes(DictFile()), JoinTextLines(QStringList(Lines) << U("[czasownik]cat")));
    EXPECT_EQ(Bytes(IndexFile()), JoinTextLines({"cat=0;6;", "color=1;", "colour=1;5;", "dog=3;4", "Dog=2;3;"}));
}

// The deleted line is left empty at number 4 rather than removed, so every other row's numbers
// still point at the right lines. The dog row drops 4.
TEST_F(DictFilesTest, DeletedPartOfSpeechLeavesAnEmptyLineAtItsNumber)
{
    TDictFiles files = Loaded();
    QStringList numbers = {"3", "4"};
    QString error;
    ASSERT_TRUE(ApplyEntryEdit(files, {Lines[3], Lines[4]}, {Lines[3], QString()}, numbers, error));
    SaveOk(files);
    QStringList expected = Lines;
    expected[4].clear();
    EXPECT_EQ(Bytes(DictFile()), JoinTextLines(expected));
    EXPECT_EQ(Bytes(IndexFile()), JoinTextLines({"cat=0;", "color=1;", "colour=1;5;", "dog=3;", "Dog=2;3;"}));
}

TEST_F(DictFilesTest, EditorOpenedOnAnAlternativeKeepsTheHeadwordsOtherNumbers)
{
    // Opened from "color=1;": the headword of line 1 is "colour", whose row also names line 5.
    TDictFiles files = Loaded();
    QStringList numbers = {"1"};
    QString error;
    const QString changed = U("[rzeczownik]colour[lub]color[znaczenie]barwa");
    ASSERT_TRUE(ApplyEntryEdit(files, {Lines[1]}, {changed, U("[przymiotnik]colour")}, numbers, error));
    SaveOk(files);
    EXPECT_EQ(Bytes(IndexFile()), JoinTextLines({"cat=0;", "color=1;", "colour=1;5;6;", "dog=3;4", "Dog=2;3;"}));
}

// Without a "colour" row, one is made and placed between "color=1;" and "dog=3;4;".
TEST_F(DictFilesTest, HeadwordWithoutARowGetsOneSortedIn)
{
    Write(Lines, {"cat=0;", "color=1;", "dog=3;4;"});
    TDictFiles files = Loaded();
    QStringList numbers = {"1"};
    QString error;
    ASSERT_TRUE(ApplyEntryEdit(files, {Lines[1]}, {Lines[1], U("[czasownik]colour")}, numbers, error));
    SaveOk(files);
    EXPECT_EQ(Bytes(IndexFile()), JoinTextLines({"cat=0;", "color=1;", "colour=6;", "dog=3;4;"}));
}

TEST_F(DictFilesTest, NewHeadwordIsAppendedAndItsRowSortedIn)
{
    const struct {
        const char *Word;
        QStringList Index;
    } cases[] = {
        // The whole index is sorted, whole rows compared without regard to case.
        {"cow", {"cat=0;", "color=1;", "colour=1;5;", "cow=6;", "Dog=2;3;", "dog=3;4"}},
        // A case variant is a row of its own.
        {"CAT", {"cat=0;", "CAT=6;", "color=1;", "colour=1;5;", "Dog=2;3;", "dog=3;4"}},
    };
    for (const auto &c : cases) {
        Write(Lines, Index);
        TDictFiles files = Loaded();
        QString error;
        const QString line = "[rzeczownik]" + U(c.Word) + "[znaczenie]x";
        ASSERT_TRUE(ApplyNewEntry(files, U(c.Word), {line, QString()}, error));
        SaveOk(files);
        EXPECT_EQ(Bytes(DictFile()), JoinTextLines(QStringList(Lines) << line)) << c.Word;
        EXPECT_EQ(Bytes(IndexFile()), JoinTextLines(c.Index)) << c.Word;
    }
}

TEST_F(DictFilesTest, DeleteEmptiesTheLinesAndRemovesTheRow)
{
    TDictFiles files = Loaded();
    QString error;
    ASSERT_TRUE(ApplyEntryDelete(files, 3, "dog=3;4", error));
    SaveOk(files);
    QStringList expected = Lines;
    expected[3].clear();
    expected[4].clear();
    EXPECT_EQ(Bytes(DictFile()), JoinTextLines(expected));
    EXPECT_EQ(Bytes(IndexFile()), JoinTextLines({"cat=0;", "color=1;", "colour=1;5;", "Dog=2;3;"}));
}

// An addition saved and then taken back leaves both files as they were, byte
// for byte; an added line that another row still names stays, empty.
TEST_F(DictFilesTest, AnAdditionTakenBackLeavesTheFilesAsTheyWere)
{
    // The line count before any addition, which is 6 here. It is passed as the last argument to
    // the take-back calls, and with it the taken-back lines are expected to vanish rather than
    // stay empty.
    const int added = int(Lines.size());
    // Each step keeps its own copies of the arguments. The lambda is mutable so that
    // ApplyEntryEdit can change its copy of numbers.
    const auto edit = [added](QStringList loaded, QStringList current, QStringList numbers) {
        return [=](TDictFiles &files, QString &error) mutable {
            return ApplyEntryEdit(files, loaded, current, numbers, error, added);
        };
    };
    const auto addZebra = [](TDictFiles &files, QString &error) {
        return ApplyNewEntry(files, "zebraword", {U("[rzeczownik]zebraword[znaczenie]zebra")}, error);
    };
    const auto deleteZebra = [added](TDictFiles &files, QString &error) {
        // The row's position is looked up by its text, because adding a headword re-sorts the
        // index.
        return ApplyEntryDelete(files, int(files.Index.indexOf("zebraword=6;")), "zebraword=6;", error, added);
    };
    const QString verb = U("[czasownik]cat");
    const struct {
        const char *Name;
        QStringList Index;
        std::function<bool(TDictFiles &, QString &)> Change, TakeBack;
        QList<int> Emptied{};     // lines left empty at the end
        QStringList IndexAfter{}; // empty: the index as it was
    } cases[] = {
        // A new headword sorts the index, so it starts sorted.
        {"headword added and deleted", {"cat=0;", "color=1;", "colour=1;5;", "Dog=2;3;", "dog=3;4"}, addZebra,
         deleteZebra},
        {"part of speech added and deleted", Index, edit({Lines[0]}, {Lines[0], verb}, {"0"}),
         edit({Lines[0], verb}, {Lines[0], QString()}, {"0", "6"})},
        {"headword added, deleted while another row names its line", {"cat=0;"},
         [&](TDictFiles &files, QString &error) {
             files.Index << "zebras=6;";
             return addZebra(files, error);
         },
         deleteZebra, {6}, {"cat=0;", "zebras=6;"}},
    };
    for (const auto &c : cases) {
        Write(Lines, c.Index);
        QStringList lines = Lines;
        // The expected file is extended until line n exists, so an appended line kept empty is
        // counted.
        for (int n : c.Emptied) {
            if (n >= lines.size()) lines.resize(n + 1);
            lines[n].clear();
        }
        const QByteArray index = c.IndexAfter.isEmpty() ? Bytes(IndexFile()) : JoinTextLines(c.IndexAfter);
        // Each step loads the files fresh and saves them, so the take-back works from what the
        // change wrote to disk.
        for (const auto &step : {c.Change, c.TakeBack}) {
            if (!step) continue;
            TDictFiles files = Loaded();
            QString error;
            ASSERT_TRUE(step(files, error)) << c.Name << ": " << error.toStdString();
            SaveOk(files);
        }
        EXPECT_EQ(Bytes(DictFile()), JoinTextLines(lines)) << c.Name;
        EXPECT_EQ(Bytes(IndexFile()), index) << c.Name;
    }
}

TEST_F(DictFilesTest, BadNumbersStopBeforeAnythingChanges)
{
    // A row that is not a number, a number past the last line (6 when there are 6 lines) and a
    // negative number are each refused before anything changes. mid(4) drops "cat=" so that
    // CollectEntryLines sees only the numbers.
    for (const char *row : {"cat=x;", "cat=0;6;", "cat=-1;"}) {
        TDictFiles files = Loaded();
        QString error;
        EXPECT_FALSE(ApplyEntryDelete(files, 0, U(row), error)) << row;
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(files.Dictionary, Lines);
        QStringList lines, numbers;
        EXPECT_FALSE(CollectEntryLines(Lines, U(row).mid(4), lines, numbers, error)) << row;
    }
}

TEST_F(DictFilesTest, EditPairsEachLineWithItsOwnNumber)
{
    QStringList lines, numbers;
    QString error;
    // Line 2 is empty: it goes out with its number, so "3" stays beside the dog line.
    ASSERT_TRUE(CollectEntryLines(Lines, "2;3;", lines, numbers, error));
    EXPECT_EQ(lines, QStringList({Lines[3]}));
    EXPECT_EQ(numbers, QStringList({"3"}));
    ASSERT_TRUE(CollectEntryLines(Lines, " 4 ;;1", lines, numbers, error));
    EXPECT_EQ(lines, QStringList({Lines[4], Lines[1]}));
    EXPECT_EQ(numbers, QStringList({"4", "1"}));
}

TEST_F(DictFilesTest, FailingIndexWritePutsTheOldDictionaryBack)
{
    const QByteArray oldDict = Bytes(DictFile()), oldIndex = Bytes(IndexFile());
    const QString index = IndexFile();
    // The hook fails every write whose path starts with the index path, and passes all other
    // writes through. The dictionary is written first and then fails on the index, and Save must
    // put the old dictionary bytes back.
    SetDictFileWriter([index](const QString &path, const QByteArray &data, QString *error) {
        if (path.startsWith(index)) {
            *error = "disk full";
            return false;
        }
        return WriteFileSafely(path, data, error);
    });
    TDictFiles files = Loaded();
    QString error;
    ASSERT_TRUE(ApplyEntryDelete(files, 0, "cat=0;", error));
    EXPECT_FALSE(files.Save(error));
    EXPECT_TRUE(error.contains("disk full"));
    EXPECT_EQ(Bytes(DictFile()), oldDict);
    EXPECT_EQ(Bytes(IndexFile()), oldIndex);
}

// Save checks the whole content before writing anything: a ';' inside a line, a number past the
// last line (9 of 6) and a row with no word each make it fail with both files left unchanged.
TEST_F(DictFilesTest, CheckRefusesLinesThatWouldBreakTheFiles)
{
    const struct {
        const char *Name;
        std::function<void(TDictFiles &)> Change;
    } cases[] = {
        {"semicolon in a line", [](TDictFiles &f) { f.Dictionary[0] = "[rzeczownik]cat;dog"; }},
        {"number beyond the lines", [](TDictFiles &f) { f.Index[0] = "cat=9;"; }},
        {"row without a word", [](TDictFiles &f) { f.Index << "=1;"; }},
    };
    const QByteArray oldDict = Bytes(DictFile()), oldIndex = Bytes(IndexFile());
    for (const auto &c : cases) {
        TDictFiles files = Loaded();
        c.Change(files);
        QString error;
        EXPECT_FALSE(files.Save(error)) << c.Name;
        EXPECT_EQ(Bytes(DictFile()), oldDict) << c.Name;
        EXPECT_EQ(Bytes(IndexFile()), oldIndex) << c.Name;
    }
}

// With the index file gone, Load fails and the error names the index file zx50.sli.
TEST_F(DictFilesTest, MissingFilesAreReported)
{
    QFile::remove(IndexFile());
    TDictFiles files(DictFile(), IndexFile());
    QString error;
    EXPECT_FALSE(files.Load(error));
    EXPECT_TRUE(error.contains("zx50.sli"));
}

}  // namespace
