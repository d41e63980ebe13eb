#pragma once
// The dictionary entry editor's steps that need no window: an entry line cut
// into the rows of the editor's three trees (and the pieces they do not
// show), the line composed again from the rows, the checks of typed texts,
// and the changes of the dictionary and its index that the editor and the
// dictionary window save. Both files are built in memory, checked, and then
// replaced together (WriteFilesTogether): a save stopped at any point leaves
// the old pair or the new one, never one of each.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// --- tags ---

// The 14 parts of speech in tag order (positions 0-13), without brackets.
QString PartOfSpeechTag(int position);
// Position of a part-of-speech tag (without brackets), -1 when it is none.
int PartOfSpeechPosition(const QString &tag);
constexpr int PartOfSpeechCount = 14;
constexpr int VerbPosition = 1;  // "czasownik"
// The form rows the editor offers for a part of speech, tags without brackets.
QStringList DictFormRowTags(int partOfSpeech);
// Every tag the editor knows, without brackets, in table order (parts of
// speech, forms, meanings, phrases, sub-entry).
QStringList DictEditorTags();

// --- one line ---

// One piece of a line: "[" + tag + "]" + text, as it stands in the line.
struct TDictPiece {
    QString Raw;
    QString Tag;   // with its brackets; the whole piece when it has no "]"
    QString Text;
    bool Closed = false;  // the tag has its "]"
};
// Cuts a line at each "["; text before the first "[" is a piece of its own
// (no tag), so that joining the raw pieces gives the line back.
QList<TDictPiece> SplitDictPieces(const QString &line);

// One row of a tree: forms carry their tag without brackets ("liczba-mnoga",
// "lub"), meanings, phrases and sub-entries with them ("[znaczenie]").
struct TDictRow {
    QString Tag;
    QString Text;
    int Piece = -1;  // the loaded piece the row shows; -1 for a row made in the editor
    QList<TDictRow> Children;
};
using TDictRows = QList<TDictRow>;

// A line as the trees show it, with the pieces they have no row for.
struct TDictLine {
    QList<TDictPiece> Pieces;  // as loaded
    QList<bool> Shown;         // per piece: the headword or a row shows it
    int HeadPiece = -1;
    int PartOfSpeech = -1;
    QString Headword;
    TDictRows Forms;    // the part of speech's form rows, headword alternatives first
    TDictRows Meanings; // meanings (level 0) with their phrase pairs
    TDictRows Phrasal;  // sub-entries, their meanings, the meanings' phrase pairs
};

// Loads a line into rows. A piece the trees do not model (a form without a
// row and its alternatives, a second part of speech, an unknown tag, a
// phrase without its partner or before any meaning) is kept unshown.
TDictLine LoadDictLine(const QString &line);

// The line of the rows: headword piece, forms (empty ones left out),
// meanings and sub-entries (written whatever their text). Every piece of
// loaded that no row shows comes back after the piece it followed when
// loaded, or at the end when that piece is no longer written. Rows that are
// still the loaded ones give the loaded line back byte for byte.
QString ComposeDictLine(const TDictLine &loaded, int partOfSpeech, const QString &headword,
                        const TDictRows &forms, const TDictRows &meanings, const TDictRows &phrasal);

// Texts that would break a line or an index row: ";", "[", "]" and line
// breaks in any text, and "=" in a headword.
bool DictTextAllowed(const QString &text, bool headword = false);

// --- the files ---

// The word of an index row (before the first "="), its numbers (after it,
// split at ";", empty parts skipped) and a row made of both.
QString DictIndexWord(const QString &row);
QStringList DictIndexNumbers(const QString &row);
QString DictIndexRow(const QString &word, const QStringList &numbers);
// Sorts index rows as the index builder does (whole rows, letter case ignored).
void SortDictIndex(QStringList &rows);

// How the files are written; tests put a failing writer in (nullptr: the safe writer).
using TDictFileWriter = std::function<bool(const QString &path, const QByteArray &data, QString *error)>;
void SetDictFileWriter(TDictFileWriter writer);

// The dictionary and its index held in memory while a change is made.
class TDictFiles {
public:
    TDictFiles(QString dictionaryFile, QString indexFile);

    // Reads both files; false with the reason when one cannot be read.
    bool Load(QString &error);
    // Checks what changed since Load, then replaces the dictionary and the
    // index together. False with the reason when the old pair is still the
    // one on disk.
    bool Save(QString &error);

    QStringList Dictionary;
    QStringList Index;

private:
    bool Check(QString &error) const;
    QString FDictionaryFile, FIndexFile;
    QByteArray FOldDictionary;
    QStringList FLoadedDictionary, FLoadedIndex;
};

// The numbers of an index row checked against the dictionary: false with the
// reason when a part is no number or lies beyond the dictionary's lines.
bool CheckEntryNumbers(const QStringList &dictionary, const QStringList &numbers, QString &error);

// What Edit hands the editor: each non-empty line the numbers name with its
// own number (a number naming an empty line goes with it). False with the
// reason when a number is bad or a line holds ";".
bool CollectEntryLines(const QStringList &dictionary, const QString &numbers, QStringList &lines,
                       QStringList &lineNumbers, QString &error);

// An existing entry's save: changed lines rewritten at their numbers (an
// emptied one left empty), lines beyond the loaded ones appended with new
// numbers (added to numbers). Index rows of each line's headword lose the
// numbers emptied and gain the numbers appended, keeping the rest; a
// headword without a row gets one, sorted in.
//
// addedFrom: the dictionary's line count before this run added lines (-1:
// unknown). An added line emptied again at the dictionary's end, that no
// index row names, goes: an addition taken back leaves the file as it was.
bool ApplyEntryEdit(TDictFiles &files, const QStringList &loadedLines, const QStringList &currentLines,
                    QStringList &numbers, QString &error, int addedFrom = -1);
// A new headword's save: its non-empty lines appended, its row added and the
// index sorted.
bool ApplyNewEntry(TDictFiles &files, const QString &headword, const QStringList &currentLines, QString &error);
// Delete: every line the row names emptied (numbering kept), the row removed.
// row is its position in the index as shown; rowText its text. An added
// line at the end goes as with ApplyEntryEdit.
bool ApplyEntryDelete(TDictFiles &files, int row, const QString &rowText, QString &error, int addedFrom = -1);
