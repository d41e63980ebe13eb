/*
 * Models the editing of dictionary entries kept in two text files: dictionary lines made of
 * "[tag]text" pieces, and index rows "word=n;n;" naming line numbers. LoadDictLine sorts the
 * pieces it recognises into form, meaning and sub-entry row trees and marks them shown;
 * ComposeDictLine writes edited trees back, returning the raw line when nothing changed and
 * hanging each run of unshown pieces after the piece it followed. TDictFiles loads both files,
 * checks only what differs from the loaded state and writes both together; the Apply functions
 * change lines and rows in memory for an edited, new or deleted entry.
 */
#include "authoring/DictEditModel.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <utility>

#include "core/dictsearch.h"
#include "core/hmsg.h"
#include "core/tools.h"
#include "platform/Cp1250.h"
#include "platform/RawFile.h"
#include "platform/SafeFile.h"

namespace {

// Indexed by part-of-speech position: PartOfSpeechTag, PartOfSpeechPosition and the case numbers
// in DictFormRowTags all depend on this order.
const char *const PartTags[PartOfSpeechCount] = {
    "rzeczownik", "czasownik", "przysłówek", "przymiotnik", "zaimek", "liczebnik", "przyimek",
    "spójnik", "rodzajnik", "przyrostek", "przedrostek", "wykrzyknik", "skrót", "forma-skrócona"};

// Only listed by DictEditorTags; which form rows an entry gets comes from DictFormRowTags.
const char *const FormTags[] = {"trzecia-osoba-lp",
                                "pierwsza-osoba-lp",
                                "czas-przeszły",
                                "czas-teraźniejszy",
                                "imiesłów-czasu-teraźniejszego",
                                "imiesłów-czasu-przeszłego",
                                "liczba-mnoga",
                                "dopełniacz-lp",
                                "dopełniacz-lmn",
                                "stopień-wyższy",
                                "stopień-najwyższy",
                                "lub"};

const char *const OtherTags[] = {"znaczenie", "opis-znaczenia", "zwrot", "znaczenie-zwrotu",
                                 "podhasło-czasownikowe"};

const QString Lub = QStringLiteral("lub");
const QString PhraseTag = QStringLiteral("[zwrot]");
const QString PhraseMeaningTag = QStringLiteral("[znaczenie-zwrotu]");
const QString SubEntryTag = QStringLiteral("[podhasło-czasownikowe]");

bool IsMeaningTag(const QString &tag)
{
    return tag == QLatin1String("[znaczenie]") || tag == QStringLiteral("[opis-znaczenia]");
}

// Drops the first and last characters: "[lub]" gives "lub".
QString Bare(const QString &tag) { return tag.mid(1, tag.size() - 2); }

TDictRow Row(const QString &tag, const QString &text, int piece)
{
    TDictRow row;
    row.Tag = tag;
    row.Text = text;
    row.Piece = piece;
    return row;
}

// Passed to WriteFilesTogether by Save; empty until SetDictFileWriter sets one.
TDictFileWriter Writer;

// Valid only as a whole number in 0..count-1 after trimming: " 3 " with count 5 gives 3, while
// "5", "-1" or "x" fail. n is written even on failure.
bool ParseNumber(const QString &part, int count, int &n)
{
    bool ok = false;
    n = part.trimmed().toInt(&ok);
    return ok && n >= 0 && n < count;
}

// The headword of a line, as the index names it.
QString LineHeadword(const QString &line)
{
    // Empty when the parsed line has no part of speech; ChangeRows and the note in ApplyEntryEdit
    // ignore an empty word.
    const TDictItem item(line);
    return item.PartsOfSpeech.IsEmpty() ? QString() : item.PartsOfSpeech[0].Text;
}

}  // namespace

QString PartOfSpeechTag(int position)
{
    return position >= 0 && position < PartOfSpeechCount ? QString::fromUtf8(PartTags[position]) : QString();
}

int PartOfSpeechPosition(const QString &tag)
{
    for (int i = 0; i < PartOfSpeechCount; ++i)
        if (tag == QString::fromUtf8(PartTags[i])) return i;
    return -1;
}

QStringList DictFormRowTags(int partOfSpeech)
{
    switch (partOfSpeech) {
    case 1:  // czasownik
        return {QStringLiteral("trzecia-osoba-lp"), QStringLiteral("czas-przeszły"),
                QStringLiteral("imiesłów-czasu-teraźniejszego"), QStringLiteral("imiesłów-czasu-przeszłego")};
    case 0:  // rzeczownik
    case 4:  // zaimek
        return {QStringLiteral("liczba-mnoga"), QStringLiteral("dopełniacz-lp"), QStringLiteral("dopełniacz-lmn")};
    case 2:  // przysłówek
    case 3:  // przymiotnik
        return {QStringLiteral("stopień-wyższy"), QStringLiteral("stopień-najwyższy")};
    default: return {};
    }
}

QStringList DictEditorTags()
{
    QStringList tags;
    for (const char *t : PartTags) tags << QString::fromUtf8(t);
    for (const char *t : FormTags) tags << QString::fromUtf8(t);
    for (const char *t : OtherTags) tags << QString::fromUtf8(t);
    return tags;
}

// Splits at each '['; text before the first '[' becomes an untagged lead piece, and a piece with
// no ']' stays unclosed, its raw text as tag and no text. Example: "a[x]b[y" gives "a", tag "[x]"
// with text "b", and unclosed "[y". The Raw texts joined give the line back.
QList<TDictPiece> SplitDictPieces(const QString &line)
{
    QList<TDictPiece> pieces;
    const QStringList parts = line.split('[');
    if (!parts[0].isEmpty()) {
        TDictPiece lead;
        lead.Raw = lead.Text = parts[0];
        pieces << lead;
    }
    for (int i = 1; i < parts.size(); ++i) {
        TDictPiece p;
        p.Raw = '[' + parts[i];
        const int close = parts[i].indexOf(']');
        p.Closed = close >= 0;
        p.Tag = p.Closed ? '[' + parts[i].left(close + 1) : p.Raw;
        p.Text = p.Closed ? parts[i].mid(close + 1) : QString();
        pieces << p;
    }
    return pieces;
}

TDictLine LoadDictLine(const QString &line)
{
    TDictLine out;
    out.Pieces = SplitDictPieces(line);
    // All false at first; only pieces placed in a row become true, and ComposeDictLine keeps the
    // rest as raw runs.
    out.Shown = QList<bool>(out.Pieces.size(), false);

    int headLubs = 0;        // headword alternatives so far, the first rows of the forms tree
    bool formMet = false;    // a form other than an alternative was met
    int lastForm = -1;       // row of the last form met, -1 when it has none
    int lastMeaning = -1;    // meaning row (top level) that phrases join
    int lastSub = -1;        // sub-entry row
    int lastSubMeaning = -1; // meaning row of that sub-entry

    for (int i = 0; i < out.Pieces.size(); ++i) {
        const TDictPiece &p = out.Pieces[i];
        if (!p.Closed) continue;
        const int cls = ParseTags(p.Tag);
        // Pieces before the first part-of-speech tag with a known position are skipped and stay
        // unshown.
        if (out.HeadPiece < 0) {
            // What stands before the headword piece is no row.
            const int position = cls == DictTagPartOfSpeech ? PartOfSpeechPosition(Bare(p.Tag)) : -1;
            if (position < 0) continue;
            out.HeadPiece = i;
            out.PartOfSpeech = position;
            out.Headword = p.Text;
            out.Shown[i] = true;
            // One empty form row per tag the part of speech offers, Piece -1 until a form piece
            // fills it.
            for (const QString &tag : DictFormRowTags(position)) out.Forms << Row(tag, QString(), -1);
            continue;
        }
        switch (cls) {
        case DictTagPartOfSpeech:
        case DictTagForm: {
            const QString tag = Bare(p.Tag);
            // A "lub" before any other form joins the head alternatives, inserted at headLubs so
            // they stay ahead of the form rows in their own order; after a filled form it becomes
            // that form's child; after an unmatched form it stays unshown.
            if (cls == DictTagForm && tag == Lub) {
                if (!formMet) {
                    out.Forms.insert(headLubs++, Row(Lub, p.Text, i));
                    out.Shown[i] = true;
                } else if (lastForm >= 0) {
                    out.Forms[lastForm].Children << Row(Lub, p.Text, i);
                    out.Shown[i] = true;
                }
                break;
            }
            // Any other form or part of speech ends the previous form, so a later "lub" cannot
            // attach to it.
            formMet = true;
            lastForm = -1;
            if (cls != DictTagForm) break;  // a second part of speech: a form without a row
            // The search starts past the head alternatives, which share the tag list.
            for (int r = headLubs; r < out.Forms.size(); ++r) {
                // A form given twice keeps its second piece unshown.
                if (out.Forms[r].Tag == tag && out.Forms[r].Piece < 0) {
                    out.Forms[r].Text = p.Text;
                    out.Forms[r].Piece = i;
                    lastForm = r;
                    out.Shown[i] = true;
                    break;
                }
            }
            break;
        }
        case DictTagMeaning:
            // Other tags of the meaning class end the current meaning, so phrases after them stay
            // unshown.
            if (!IsMeaningTag(p.Tag)) {
                lastMeaning = lastSubMeaning = -1;
                break;
            }
            out.Shown[i] = true;
            // lastSub is never reset, so every meaning after the first sub-entry belongs to the
            // latest sub-entry.
            if (lastSub < 0) {
                out.Meanings << Row(p.Tag, p.Text, i);
                lastMeaning = int(out.Meanings.size()) - 1;
            } else {
                out.Phrasal[lastSub].Children << Row(p.Tag, p.Text, i);
                lastSubMeaning = int(out.Phrasal[lastSub].Children.size()) - 1;
            }
            break;
        case DictTagSubEntry:
            if (p.Tag != SubEntryTag) {
                lastMeaning = lastSubMeaning = -1;
                break;
            }
            out.Shown[i] = true;
            out.Phrasal << Row(p.Tag, p.Text, i);
            lastSub = int(out.Phrasal.size()) - 1;
            lastSubMeaning = -1;
            lastMeaning = -1;
            break;
        case DictTagPhrase: {
            // Only a phrase directly followed by its meaning makes a pair of rows.
            const bool pair = p.Tag == PhraseTag && i + 1 < out.Pieces.size()
                              && out.Pieces[i + 1].Closed && out.Pieces[i + 1].Tag == PhraseMeaningTag;
            TDictRow *parent = nullptr;
            // Inside a sub-entry a phrase needs a meaning of that sub-entry; top-level meanings no
            // longer count, as lastMeaning was reset there.
            if (lastSub >= 0) {
                if (lastSubMeaning >= 0) parent = &out.Phrasal[lastSub].Children[lastSubMeaning];
            } else if (lastMeaning >= 0) {
                parent = &out.Meanings[lastMeaning];
            }
            if (!pair || !parent) break;
            parent->Children << Row(p.Tag, p.Text, i) << Row(PhraseMeaningTag, out.Pieces[i + 1].Text, i + 1);
            out.Shown[i] = out.Shown[i + 1] = true;
            // Skips the meaning piece just placed.
            ++i;
            break;
        }
        default: break;
        }
    }
    return out;
}

namespace {

struct TOutPiece {
    QString Text;
    int Source;
};

// Compares tag, text and source piece, recursively, so a row moved elsewhere counts as a change
// even with the same text.
bool SameRows(const TDictRows &a, const TDictRows &b)
{
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].Tag != b[i].Tag || a[i].Text != b[i].Text || a[i].Piece != b[i].Piece
            || !SameRows(a[i].Children, b[i].Children))
            return false;
    return true;
}

// Depth first, parent before children. Meaning and sub-entry rows keep their bracketed tags, so no
// brackets are added here, unlike the forms.
void ComposeTree(const TDictRows &rows, QList<TOutPiece> &out)
{
    for (const TDictRow &row : rows) {
        out << TOutPiece{row.Tag + row.Text, row.Piece};
        ComposeTree(row.Children, out);
    }
}

}  // namespace

QString ComposeDictLine(const TDictLine &loaded, int partOfSpeech, const QString &headword,
                        const TDictRows &forms, const TDictRows &meanings, const TDictRows &phrasal)
{
    // A line nobody changed keeps its order, its empty tags and its spelling.
    const bool unchanged = partOfSpeech == loaded.PartOfSpeech && headword == loaded.Headword
                           && SameRows(forms, loaded.Forms) && SameRows(meanings, loaded.Meanings)
                           && SameRows(phrasal, loaded.Phrasal);
    // A line with no part of speech in the editor and no headword piece loaded is also returned
    // raw.
    if (unchanged || (partOfSpeech < 0 && loaded.HeadPiece < 0)) {
        QString line;
        for (const TDictPiece &piece : loaded.Pieces) line += piece.Raw;
        return line;
    }
    QList<TOutPiece> out;
    // With no headword piece loaded, Source is -1 and no run is hung after it.
    out << TOutPiece{'[' + PartOfSpeechTag(partOfSpeech) + ']' + headword, loaded.HeadPiece};
    for (const TDictRow &form : forms) {
        // An empty form is dropped together with its alternatives.
        if (form.Text.isEmpty()) continue;
        out << TOutPiece{'[' + form.Tag + ']' + form.Text, form.Piece};
        for (const TDictRow &alt : form.Children)
            if (!alt.Text.isEmpty()) out << TOutPiece{'[' + alt.Tag + ']' + alt.Text, alt.Piece};
    }
    ComposeTree(meanings, out);
    ComposeTree(phrasal, out);

    // Each run of unshown pieces hangs on the piece before it (-1: the line's start).
    QHash<int, QString> runs;
    QList<int> anchors;
    int anchor = -1;
    for (int i = 0; i < loaded.Pieces.size(); ++i) {
        if (loaded.Shown.value(i)) {
            anchor = i;
            continue;
        }
        // Example: piece 0 shown, 1 and 2 unshown, 3 shown, 4 unshown gives runs[0] = raw 1 and 2
        // and runs[3] = raw 4, anchors in that order.
        if (!runs.contains(anchor)) anchors << anchor;
        runs[anchor] += loaded.Pieces[i].Raw;
    }
    // Unshown text before any shown piece opens the line.
    QString line = runs.take(-1);
    for (const TOutPiece &piece : out) {
        line += piece.Text;
        // A run follows its anchor wherever the anchor's row went; take removes it so it is
        // written once.
        if (piece.Source >= 0) line += runs.take(piece.Source);
    }
    // Runs whose anchor row the edit removed go at the end, in line order.
    for (int a : anchors)
        if (runs.contains(a)) line += runs.take(a);
    return line;
}

// These characters split the files: '[' and ']' split pieces, ';' splits index numbers, line
// breaks split lines; '=' splits an index row, so only headwords refuse it.
bool DictTextAllowed(const QString &text, bool headword)
{
    for (QChar c : text)
        if (c == ';' || c == '[' || c == ']' || c == '\r' || c == '\n' || (headword && c == '=')) return false;
    return true;
}

// "abc=3;7;" gives "abc"; a row without '=' is all word.
QString DictIndexWord(const QString &row)
{
    const int eq = row.indexOf('=');
    return eq < 0 ? row : row.left(eq);
}

// Blank parts are skipped: "abc=3;;7;" gives "3" and "7"; a row without '=' gives none.
QStringList DictIndexNumbers(const QString &row)
{
    const int eq = row.indexOf('=');
    if (eq < 0) return {};
    QStringList numbers;
    for (const QString &part : row.mid(eq + 1).split(';'))
        if (!part.trimmed().isEmpty()) numbers << part.trimmed();
    return numbers;
}

// A ';' follows every number: "abc" with 3 and 7 gives "abc=3;7;", and no numbers give "abc=".
QString DictIndexRow(const QString &word, const QStringList &numbers)
{
    QString row = word + '=';
    for (const QString &n : numbers) row += n + ';';
    return row;
}

// Stable, so rows that compare equal keep their order.
void SortDictIndex(QStringList &rows)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [](const QString &a, const QString &b) { return CompareTextCp1250(a, b) < 0; });
}

void SetDictFileWriter(TDictFileWriter writer) { Writer = std::move(writer); }

TDictFiles::TDictFiles(QString dictionaryFile, QString indexFile)
    : FDictionaryFile(std::move(dictionaryFile)), FIndexFile(std::move(indexFile))
{
}

bool TDictFiles::Load(QString &error)
{
    FinishFilesTogether({FDictionaryFile, FIndexFile});
    QByteArray index;
    for (const auto &[file, bytes] : {std::pair{&FDictionaryFile, &FOldDictionary}, std::pair{&FIndexFile, &index}}) {
        // The dictionary is read first; a failure in either file stops the load before Dictionary
        // and Index are replaced.
        if (const int failed = ReadFileBytes(*file, *bytes)) {
            error = ReadFailureMessage(*file, SystemReason(failed));
            return false;
        }
    }
    // The loaded copies let Check skip unchanged lines and rows.
    Dictionary = FLoadedDictionary = SplitTextLines(FOldDictionary);
    Index = FLoadedIndex = SplitTextLines(index);
    return true;
}

bool TDictFiles::Check(QString &error) const
{
    for (int n = 0; n < Dictionary.size(); ++n) {
        const QString &line = Dictionary[n];
        // A line equal to the loaded line at the same number is not checked again, so old lines
        // that would fail do not block a save.
        if (n < FLoadedDictionary.size() && line == FLoadedDictionary[n]) continue;
        if (line.contains(';') || line.contains('\r') || line.contains('\n')) {
            error = QStringLiteral("Line %1 of the dictionary would hold a line break or \";\".").arg(n);
            return false;
        }
        if (!IsCp1250Text(line)) {
            error = QStringLiteral("Line %1 of the dictionary holds characters the file cannot store.").arg(n);
            return false;
        }
    }
    // Rows are compared as a set, so an unchanged row moved by sorting is still skipped.
    const QSet<QString> unchanged(FLoadedIndex.cbegin(), FLoadedIndex.cend());
    for (const QString &row : Index) {
        if (unchanged.contains(row)) continue;
        const QString word = DictIndexWord(row);
        if (word.isEmpty() || !row.contains('=') || !DictTextAllowed(word, true) || !IsCp1250Text(row)) {
            error = QStringLiteral("The index row \"%1\" is not valid.").arg(row);
            return false;
        }
        if (!CheckEntryNumbers(Dictionary, DictIndexNumbers(row), error)) return false;
    }
    return true;
}

bool TDictFiles::Save(QString &error)
{
    // After a successful write the current lists become the loaded state, so the next Check
    // compares against them.
    if (!Check(error)) return false;
    const QByteArray dictionary = JoinTextLines(Dictionary);
    if (!WriteFilesTogether({{FDictionaryFile, dictionary}, {FIndexFile, JoinTextLines(Index)}}, &error, Writer))
        return false;
    FOldDictionary = dictionary;
    FLoadedDictionary = Dictionary;
    FLoadedIndex = Index;
    return true;
}

// Blank parts are skipped; the first invalid one fills error.
bool CheckEntryNumbers(const QStringList &dictionary, const QStringList &numbers, QString &error)
{
    for (const QString &part : numbers) {
        if (part.trimmed().isEmpty()) continue;
        int n = 0;
        if (!ParseNumber(part, int(dictionary.size()), n)) {
            error = QStringLiteral("\"%1\" is not a valid entry number.").arg(part.trimmed());
            return false;
        }
    }
    return true;
}

bool CollectEntryLines(const QStringList &dictionary, const QString &numbers, QStringList &lines,
                       QStringList &lineNumbers, QString &error)
{
    lines.clear();
    lineNumbers.clear();
    const QStringList parts = numbers.split(';');
    // All numbers are checked before any line is collected, so a failure leaves lines and
    // lineNumbers empty.
    if (!CheckEntryNumbers(dictionary, parts, error)) return false;
    for (const QString &part : parts) {
        if (part.trimmed().isEmpty()) continue;
        int n = 0;
        // The result was already checked, so n is in range here.
        ParseNumber(part, int(dictionary.size()), n);
        const QString &line = dictionary[n];
        // Emptied lines are skipped, so lines and lineNumbers can be shorter than the numbers
        // given.
        if (line.isEmpty()) continue;
        if (line.contains(';')) {
            error = QStringLiteral("Line %1 of the dictionary holds \";\" and cannot be edited.").arg(n);
            return false;
        }
        lines << line;
        lineNumbers << QString::number(n);
    }
    return true;
}

namespace {

// Index rows of word lose the numbers in out and gain those in in, the rest
// kept; a word without a row that gains numbers gets one, sorted in.
void ChangeRows(QStringList &index, const QString &word, const QStringList &out, const QStringList &in)
{
    if (word.isEmpty()) return;
    bool found = false;
    for (QString &row : index) {
        // The '=' keeps "ab" from matching "abc=..."; every row of the word is changed.
        if (!row.startsWith(word + '=')) continue;
        found = true;
        QStringList numbers;
        for (const QString &n : DictIndexNumbers(row))
            if (!out.contains(n)) numbers << n;
        for (const QString &n : in)
            if (!numbers.contains(n)) numbers << n;
        row = DictIndexRow(word, numbers);
    }
    // A word with no row and nothing to add gets no row.
    if (!found && !in.isEmpty()) {
        index << DictIndexRow(word, in);
        SortDictIndex(index);
    }
}

// Removes trailing empty lines only while each is at or after addedFrom, was emptied by this edit
// and is named by no index row; the first that fails stops it. An addedFrom below 0 turns it off.
void DropEmptiedEnd(TDictFiles &files, const QSet<int> &emptied, int addedFrom)
{
    if (addedFrom < 0) return;
    QSet<int> named;
    for (const QString &row : files.Index)
        for (const QString &n : DictIndexNumbers(row)) named.insert(n.toInt());
    while (!files.Dictionary.isEmpty() && files.Dictionary.last().isEmpty()) {
        const int last = int(files.Dictionary.size()) - 1;
        if (last < addedFrom || !emptied.contains(last) || named.contains(last)) break;
        files.Dictionary.removeLast();
    }
}

}  // namespace

bool ApplyEntryEdit(TDictFiles &files, const QStringList &loadedLines, const QStringList &currentLines,
                    QStringList &numbers, QString &error, int addedFrom)
{
    // Each loaded line needs a number; numbers of new lines are appended after them.
    if (numbers.size() < loadedLines.size()) {
        error = QStringLiteral("The entry has fewer numbers than lines.");
        return false;
    }
    if (!CheckEntryNumbers(files.Dictionary, numbers.mid(0, loadedLines.size()), error)) return false;
    // Per headword: the numbers that leave its rows and those that join them.
    QStringList words;
    QSet<int> emptied;
    QHash<QString, QStringList> out, in;
    auto note = [&words](const QString &word) {
        if (!word.isEmpty() && !words.contains(word)) words << word;
    };
    for (int i = 0; i < currentLines.size(); ++i) {
        const QString &line = currentLines[i];
        // Lines past the loaded ones are new: appended to the dictionary, numbered, and added to
        // their headword's row; empty new lines are skipped.
        if (i >= loadedLines.size()) {
            if (line.isEmpty()) continue;
            files.Dictionary << line;
            const QString n = QString::number(files.Dictionary.size() - 1);
            numbers << n;
            const QString word = LineHeadword(line);
            in[word] << n;
            note(word);
            continue;
        }
        // The word whose row is adjusted comes from the loaded line.
        const QString word = LineHeadword(loadedLines[i]);
        note(word);
        if (line == loadedLines[i]) continue;
        if (numbers[i].isEmpty()) {
            error = QStringLiteral("The entry's line %1 has no number.").arg(i + 1);
            return false;
        }
        int n = 0;
        // Already checked, so n is valid; the changed line replaces the old one in place.
        ParseNumber(numbers[i], int(files.Dictionary.size()), n);
        files.Dictionary[n] = line;
        // An emptied line leaves its word's row, its number is cleared in numbers, and
        // DropEmptiedEnd may remove it.
        if (line.isEmpty()) {
            out[word] << numbers[i];
            emptied << n;
            numbers[i].clear();
        }
    }
    for (const QString &word : words) ChangeRows(files.Index, word, out.value(word), in.value(word));
    DropEmptiedEnd(files, emptied, addedFrom);
    return true;
}

bool ApplyNewEntry(TDictFiles &files, const QString &headword, const QStringList &currentLines, QString &error)
{
    if (headword.isEmpty() || !DictTextAllowed(headword, true)) {
        error = QStringLiteral("\"%1\" cannot be a headword.").arg(headword);
        return false;
    }
    QStringList numbers;
    // Empty lines are skipped; the row is added even when none is left, giving "word=".
    for (const QString &line : currentLines) {
        if (line.isEmpty()) continue;
        files.Dictionary << line;
        numbers << QString::number(files.Dictionary.size() - 1);
    }
    files.Index << DictIndexRow(headword, numbers);
    SortDictIndex(files.Index);
    return true;
}

bool ApplyEntryDelete(TDictFiles &files, int row, const QString &rowText, QString &error, int addedFrom)
{
    const QStringList numbers = DictIndexNumbers(rowText);
    if (!CheckEntryNumbers(files.Dictionary, numbers, error)) return false;
    // The row as shown, else the first row of that text (the file changed meanwhile).
    if (row < 0 || row >= files.Index.size() || files.Index[row] != rowText) row = int(files.Index.indexOf(rowText));
    if (row < 0) {
        error = QStringLiteral("The index has no row \"%1\".").arg(rowText);
        return false;
    }
    QSet<int> emptied;
    // Listed lines are emptied, not removed, so the numbers of other lines stay valid.
    for (const QString &part : numbers) {
        int n = 0;
        ParseNumber(part, int(files.Dictionary.size()), n);
        files.Dictionary[n].clear();
        emptied << n;
    }
    files.Index.removeAt(row);
    DropEmptiedEnd(files, emptied, addedFrom);
    return true;
}
