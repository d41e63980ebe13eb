#pragma once
// The dictionary behind a clicked word: finding the word under the click in
// the laid-out text, searching the dictionary file (falling back over word
// endings), parsing entry lines, ordering the hits and writing the HTML
// result page that the dictionary window shows.
//
// Everything up to the written page works on files and strings only, so it
// is tested without windows; DictionarySearch adds the wait window, the
// clipboard and the dictionary window around it.

#include <QString>
#include <QStringList>
#include <functional>

#include "platform/Collection.h"

class QFont;

// One piece of an entry line: a tag in brackets and the text after it.
class TDictRec {
public:
    QString Tag;   // with its brackets, "[znaczenie]"
    QString Text;
    TCollection<TDictRec> SubItems;
};
using TDictRecs = TCollection<TDictRec>;

// One parsed entry line.
class TDictItem {
public:
    int EntryNumber = -1;
    TDictRecs PartsOfSpeech;  // the first holds the headword
    TDictRecs Forms;          // "[lub]" alternatives included
    TDictRecs Meanings;       // each holds its phrases and their meanings in pairs
    TDictRecs SubEntries;     // phrasal verbs, each holding its pieces in line order

    TDictItem() = default;
    explicit TDictItem(const QString &line) { Parse(line); }
    // Accepts a line with or without the "0000012>" number prefix.
    void Parse(const QString &line);
    void Clear();
};

// The outcome of one click.
struct TDictionaryResult {
    QString Clicked;              // cleaned word with its trailing blank, or the stem found
    QString OneAfter, TwoAfter;
    QString OneBefore, TwoBefore;
    QString PhraseOne;            // OneBefore + Clicked + OneAfter
    QString PhraseTwo;            // TwoBefore + PhraseOne + TwoAfter
    QString SourceText;
    int WordIndex = -1;
    QString FoundWord;            // headword of the first headword hit

    void Clear() { *this = TDictionaryResult(); }
};

// Tag classes.
constexpr int DictTagPartOfSpeech = 0;
constexpr int DictTagForm = 1;
constexpr int DictTagMeaning = 2;
constexpr int DictTagSubEntry = 3;
constexpr int DictTagPhrase = 9;

// The class of a bracketed tag (0, 1, 2, 9, 3), -1 for a tag of no class.
int ParseTags(const QString &piece);

// Keeps blanks, "'", "-", "/", digits, ASCII letters and the Polish letters.
QString CleanDictWord(const QString &word);

// The lines of fileName that hold phrase as a whole word, each as its 0-based
// line number "0000000" + ">" + the line. An empty phrase finds nothing.
// Raises EFOpenError when the file cannot be read.
void SearchDictLines(const QString &fileName, const QString &phrase, QStringList &lines);

// The lines of the entries numbered in numbers ("12;40;"), each followed by
// ";"; parts that are no number or lie beyond the file are skipped.
QString GetDictEntries(const QString &numbers);                          // DataDir's dictionary
QString GetDictEntriesFrom(const QString &fileName, const QString &numbers);

// Phrase tests on the neighbours of the clicked word.
bool PhraseMatches(const QString &text, const TDictionaryResult &result);
QString MatchedPhrase(const QString &text, const TDictionaryResult &result);

// The ending of word that the endings list names (the last matching line
// wins; an empty line matches every word). False when none matches.
bool FindWordEnding(const QStringList &endings, const QString &word, QString &ending);

// Keeps the hits that concern the clicked word.
void FilterHits(QStringList &hits, const TDictionaryResult &result, bool wholeText);
// Orders the hits into headword, sub-entry and other hits; sets foundWord.
void OrderHits(QStringList &hits, const TDictionaryResult &result, bool phrasesFirst,
               QString &foundWord);

// The 21 head lines every result page starts with.
QStringList DictPageHead();

// Display names of the tags (section "Dictionary" of the data file).
using TDictTagName = std::function<QString(const QString &tagWithoutBrackets)>;
TDictTagName DictTagNamesFrom(const QString &addIniFile);

// The result page's lines for the ordered hits.
QStringList BuildResultPage(const QStringList &head, const QStringList &hits,
                            const TDictionaryResult &result, const TDictTagName &tagName);
// The page shown when the dictionary files are missing.
QStringList BuildNoDictionaryPage(const QStringList &head, const QString &message);

// The index rows of dictionary lines: each headword (and each alternative of
// a headword) "=" the numbers of its lines, each followed by ";", the rows
// sorted without regard to case. Empty lines keep their numbers.
QStringList BuildDictIndex(const QStringList &lines);

// The measurement the click lay-out uses: line height and text width.
struct TDictMeasure {
    int LineHeight = 0;
    std::function<int(const QString &)> TextWidth;
};

// Index of the word under (x, y) when words are laid out as a label wraps
// them at maxWidth starting at leftOffset; -1 when the point is on no word.
int FindClickedWord(const QStringList &words, int x, int y, int maxWidth, int leftOffset,
                    const TDictMeasure &measure);

// Where the dictionary lives and how the search behaves.
struct TDictSearchSetup {
    QString DictDir;        // folder of zx50.slo, words.slo and zx50sr.htm, ending with "/"
    QString AddIniFile;     // tag display names
    bool PhrasesFirst = false;
    QStringList PageHead;   // head lines of the page
    QString NoDictionaryText;
};

// Steps of a search that need no window: finds the word, searches, orders and
// writes the page. Returns the page file. Raises EFOpenError for a missing
// endings file and EInOutError when the page cannot be written.
QString RunDictionarySearch(const QString &text, int x, int y, int maxWidth, int leftOffset,
                            const TDictMeasure &measure, const TDictSearchSetup &setup,
                            TDictionaryResult &result);

// File names below the data folder.
extern const char *const DictFileName;      // "DICT/zx50.slo"
extern const char *const DictIndexFileName; // "DICT/zx50.sli"
extern const char *const DictEndingsName;   // "DICT/words.slo"
extern const char *const DictPageName;      // "DICT/zx50sr.htm"

// ---- the window side (zx_core_ui) ----

// What the search needs of the dictionary window; the window registers itself.
class IDictionaryView {
public:
    virtual ~IDictionaryView() = default;
    virtual QStringList PageHead() const = 0;
    virtual void ShowPage(const QString &fileName) = 0;
    virtual void SelectFoundWord(const QString &word) = 0;
    virtual bool FirstSearchEmpty() const = 0;
    virtual void SetFirstSearch(const QString &text, const QFont &font, int x, int y) = 0;
    virtual bool IsShowing() const = 0;
    virtual void ShowModal() = 0;
};
void SetDictionaryView(IDictionaryView *view);
IDictionaryView *DictionaryView();

// Text measurement for a font; tests replace it (nullptr restores the real one).
using TDictTextMeasure = std::function<TDictMeasure(const QFont &)>;
void SetDictTextMeasure(TDictTextMeasure measure);
// The measurement in use for a font (the installed one, else the font's own).
TDictMeasure DictTextMeasure(const QFont &font);

// The search a click in any text starts (see above); shows the window.
void DictionarySearch(const QString &text, int x, int y, int maxWidth, const QFont &font,
                      int leftOffset, TDictionaryResult &result);
