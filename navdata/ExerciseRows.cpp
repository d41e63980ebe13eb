/*
 * Turns the lines of an exercise list into display rows. BuildExerciseRow reads each named file's
 * header into the cells with FillHeaderCells, then FillResultCells fills the result cells from the
 * statistics summary entry for the current student. A name that is unknown or cannot be read gets
 * a placeholder row from MissingFileRow, whose empty kind cell marks it. Rows can be saved as
 * lines of "name=value*" pieces and read back. On reading, the results are computed again from the
 * current statistics, so a cache only holds header data. RowCacheFitsList checks that a cache
 * still matches its list, and RecheckMissingRows retries the placeholders.
 */
#include "navdata/ExerciseRows.h"

#include <cerrno>
#include <cmath>

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QPalette>

#include "core/FileBounds.h"
#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/kinds.h"
#include "core/marks.h"
#include "core/struct.h"
#include "core/students.h"
#include "core/templates.h"
#include "core/tools.h"
#include "platform/Cp1250.h"
#include "platform/Errors.h"
#include "platform/FileLookup.h"
#include "platform/IniFile.h"
#include "platform/RawFile.h"
#include "platform/StoredPath.h"

// The name at index i labels row cell i in cache lines (RowCacheLine), and ListColumnOf maps it
// back to i, so this order must match the column indexes.
const char *const ListColumnNames[ListColumnCount] = {
    "Plik", "Opis", "Trudnosc", "Ilosc", "FileExt", "Typ", "Rodzaj", "Tematyka", "Egzamin", "Jezyk", "Czas",
    "Data", "Wynik", "HelpIndex", "FileName", "FileType", "Typowe", "SubType", "Prog", "WynikID", "NoMix",
    "Minimum"};

// Every "%s" in it is replaced by the list name in MissingFileRow; TRowContext::Program copies the
// current value into each context.
QString FileMissingFormat = QStringLiteral("File %s is missing");

namespace {

const QString Blank = QStringLiteral(" ");
const QString Star = QStringLiteral("*");

// Display cells begin with a blank, so numbers are shown as " 7", not "7".
QString Number(int value) { return Blank + QString::number(value); }

}  // namespace

QString DurationText(double days)
{
    // Negative day counts clamp to zero. Hours are not wrapped at 24: 1.5 days gives 129600 s,
    // shown as "36:00:00".
    const qint64 seconds = qMax<qint64>(0, qRound64(days * 86400.0));
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString DateText(double days)
{
    // The stored day count is already the local wall-clock time: its date and
    // time of day are shown as they are, without the slow time-zone round trip
    // of a local QDateTime (the statistics format tens of thousands of them).
    const double whole = std::trunc(days);
    // The fraction of the day becomes milliseconds. Its absolute value is taken, and the bound on
    // the next lines keeps a rounded full day inside the day.
    const int msecs = static_cast<int>(std::lround(std::fabs(days - whole) * 86400000.0));
    const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(whole));
    const QTime time = QTime::fromMSecsSinceStartOfDay(qBound(0, msecs, 86400000 - 1));
    const QLocale locale;
    return locale.toString(date, QLocale::ShortFormat) + Blank + locale.toString(time, QLocale::ShortFormat);
}

namespace {

// Resets the result cells to "no result": progress "0" and mark id "1", with empty date, time and
// mark text.
void NeutralResults(TExerciseRow &row)
{
    row[colProg] = QStringLiteral("0");
    row[colData].clear();
    row[colCzas].clear();
    row[colWynik].clear();
    row[colWynikID] = QStringLiteral("1");
}

}  // namespace

// Matching ignores case, and an optional "tlDrills" prefix (8 characters) is dropped first. For
// example, "tlDrillsOpis" gives the index of "Opis". An unknown name gives -1.
int ListColumnOf(const QString &name)
{
    QString bare = name;
    if (bare.startsWith(QLatin1String("tlDrills"), Qt::CaseInsensitive)) bare = bare.mid(8);
    for (int i = 0; i < ListColumnCount; ++i)
        if (bare.compare(QLatin1String(ListColumnNames[i]), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Takes a snapshot of the program-wide state a row needs: interface language, missing-file text,
// statistics summary and current student. A context built here reflects them only as they were at
// this call.
TRowContext TRowContext::Program(const QStringList &examLevels, const TIniFile *addIni)
{
    TRowContext context;
    context.ExamLevels = examLevels;
    context.English = EnglishInterface();
    context.AddIni = addIni;
    context.MissingFormat = FileMissingFormat;
    context.Summary = StatisticsSummary;
    context.Student = CurrentStudentKey();
    return context;
}

// Removes every '&' from the group name so the caption can be shown as plain text.
QString GetKindCaption(int kind) { return GetGroupName(kind).remove(QLatin1Char('&')); }

int GetKindFamily(int kind, QString &name) { return GetBaseType(kind, name); }

QString GetTemplateName(const TIniFile &addIni, int kind, int position, bool english)
{
    return TemplateName(addIni, kind, position, english);
}

// Display cells get a leading blank, but FileName keeps the name exactly as given, because
// RowCacheFitsList and FindResultOf compare against it.
void FillHeaderCells(TExerciseRow &row, const QString &listName, const TFileHeader &header, bool testFile,
                     const TRowContext &context)
{
    const int kind = header.FileType;
    row[colPlik] = Blank + StoredFileName(listName);
    row[colOpis] = Blank + (context.English ? header.Description2.Str : header.Description1.Str);
    row[colTrudnosc] = Number(header.Difficulty);
    row[colIlosc] = Number(header.QuestionCount);
    row[colFileExt] = FileTypeExtName(kind);
    row[colTyp] = testFile ? QString() : Blank + GetKindCaption(kind);
    const int code = header.WordField2;
    // A sub-type below 100 is used as it is. Otherwise it is divided by 100, less one: 300 gives
    // position 2 and 7 gives 7.
    const int position = code < 100 ? code : code / 100 - 1;
    row[colRodzaj] = Blank + (context.AddIni && !testFile ? GetTemplateName(*context.AddIni, kind, position, context.English)
                                                           : QString());
    row[colTematyka] = Blank + header.StringField2;
    // A level the list does not know (65535 is the editor's "none") leaves the cell blank.
    row[colEgzamin] = Blank + context.ExamLevels.value(header.WordField1);
    row[colJezyk] = Blank + header.StringField1;
    row[colHelpIndex] = Number(header.HelpIndex);
    row[colFileName] = listName;
    row[colFileType] = QString::number(kind);
    row[colTypowe] = QString::number(header.WordField3);
    row[colSubType] = QString::number(code);
    // An empty mixing field is stored as "0" so the cell always holds a value.
    row[colNoMix] = header.StringField3.isEmpty() ? QStringLiteral("0") : header.StringField3;
    row[colMinimum] = QString::number(header.Minimum);
    // Results start neutral here. FillResultCells sets them afterwards when a statistics entry
    // exists.
    NeutralResults(row);
    row.StateIndex = kind;
}

// Entries are keyed "path;student". The full path is tried first. A bare-name entry counts only
// when the exercise folders resolve that bare name to this same path, compared upper-cased in
// Cp1250.
const TStatisticRec *FindResultOf(const TStatisticsSummary &summary, const QString &path, const QString &student)
{
    const QString suffix = QLatin1Char(';') + student;
    if (const TStatisticRec *entry = summary.Find(path + suffix)) return entry;
    const QString bare = StoredFileName(path);
    if (bare.isEmpty() || bare == path) return nullptr;
    const TStatisticRec *entry = summary.Find(bare + suffix);
    // A bare name belongs to the file the exercise folders give it, as the
    // history and the navigator's line take it.
    if (!entry || UpperCaseCp1250(FindDrillFile(bare)) != UpperCaseCp1250(path)) return nullptr;
    return entry;
}

void FillResultCells(TExerciseRow &row, const QString &listName, int minimum, const TRowContext &context)
{
    // The row is reset first, so a missing summary or entry leaves no stale result from an earlier
    // fill.
    NeutralResults(row);
    if (!context.Summary) return;
    const TStatisticRec *entry = FindResultOf(*context.Summary, FindDrillFile(FromStoredPath(listName)), context.Student);
    if (!entry) return;
    // Progress "1" marks an entry that was only learned and "2" a tested one. RowStyle picks the
    // row's look from this value.
    row[colProg] = entry->OnlyLearn ? QStringLiteral("1") : QStringLiteral("2");
    row[colData] = DateText(entry->Date);
    row[colCzas] = DurationText(entry->Duration);
    // Without questions there is no percentage: the mark stays neutral.
    const std::optional<int> percent = ShownPercent(*entry, IsMixedKind(row[colFileType].toInt()));
    if (!percent) return;
    const int r = *percent;
    // The mark text is shown only for a test, but the mark id below is set for learning as well.
    if (!entry->OnlyLearn) row[colWynik] = CalcMarkName(minimum, r) + QStringLiteral(" (%1 %)").arg(r);
    row[colWynikID] = QString::number(CalcMark(minimum, r));
}

// The kind cell stays empty. RecheckMissingRows uses that to recognise placeholder rows. The
// description is the missing-file text with every "%s" replaced by the name.
TExerciseRow MissingFileRow(const QString &listName, int stateIndex, const TRowContext &context)
{
    TExerciseRow row;
    QString text = context.MissingFormat;
    row[colOpis] = Blank + text.replace(QLatin1String("%s"), listName);
    for (int column : {colPlik, colJezyk, colEgzamin, colTematyka, colRodzaj}) row[column] = Blank;
    for (int column : {colIlosc, colTrudnosc, colHelpIndex}) row[column] = QStringLiteral(" 0");
    row[colFileName] = listName;
    for (int column : {colTypowe, colProg, colNoMix, colMinimum}) row[column] = QStringLiteral("0");
    row[colWynikID] = QStringLiteral("1");
    row.StateIndex = stateIndex;
    return row;
}

TExerciseRow BuildExerciseRow(const QString &listName, const TRowContext &context)
{
    // One leading blank of the list line is dropped, so the row's FileName is the name without it.
    const QString name = listName.startsWith(QLatin1Char(' ')) ? listName.mid(1) : listName;
    TFileHeader header;
    try {
        const QString bare = StoredFileName(name);
        const bool testFile = FileExt(bare).compare(QLatin1String(".TES"), Qt::CaseInsensitive) == 0;
        // A name that is neither a test file nor of a known kind is never opened and gets a
        // placeholder with state index 0.
        if (!testFile && !IsKindFileName(bare)) return MissingFileRow(name, 0, context);
        const QString path = FromStoredPath(name);
        if (testFile) {
            ReadTestHeader(FindDrillFile(path), header);
            // A test header is read from the file the exercise folders find; its random-order flag
            // is always cleared.
            header.RandomOrder = 0;
        } else {
            TDrill reader;
            reader.ReadHeader(path, header);
        }
        TExerciseRow row;
        FillHeaderCells(row, name, header, testFile, context);
        FillResultCells(row, name, header.Minimum, context);
        return row;
    } catch (const std::exception &) {
        // Any std::exception from lookup or reading gives a placeholder. Its state index is
        // whatever file type the header had received before the failure.
        return MissingFileRow(name, header.FileType, context);
    }
}

// Returns false only for names of no known kind or a header with that signature; the row is then
// untouched. A read failure still returns true, with a placeholder row.
bool BuildFolderExerciseRow(const QString &fileName, const TRowContext &context, TExerciseRow &row)
{
    if (!IsKindFileName(fileName)) return false;
    TFileHeader header;
    try {
        TDrill reader;
        reader.ReadHeaderNoConvert(fileName, header);
        if (header.AppSig == QLatin1String("Not ZX51")) return false;
        // The row is keyed by the stored form of the path, as list lines hold it.
        const QString name = ToStoredPath(fileName);
        row = TExerciseRow();
        FillHeaderCells(row, name, header, false, context);
        FillResultCells(row, name, header.Minimum, context);
    } catch (const std::exception &) {
        row = MissingFileRow(ToStoredPath(fileName), header.FileType, context);
    }
    return true;
}

// Replaces the list file's suffix with ".eng" or ".pl": "a/b.tvt" gives "a/b.eng". A name with no
// suffix just gets ".pl" or ".eng" appended.
QString RowCacheName(const QString &listFile, bool english)
{
    const QFileInfo info(listFile);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? listFile : listFile.left(listFile.size() - suffix.size() - 1);
    return base + (english ? QStringLiteral(".eng") : QStringLiteral(".pl"));
}

void DeleteRowCaches(const QString &listFile)
{
    for (bool english : {false, true})
        if (const QString cache = FindFileNoCase(RowCacheName(listFile, english)); !cache.isEmpty()) QFile::remove(cache);
    // The lookup cache is cleared so later lookups do not return the removed files.
    ClearLookupCache();
}

// Each cell is written as "Name=value*", in column order, and the state index comes last without a
// trailing star.
QString RowCacheLine(const TExerciseRow &row)
{
    QString line;
    for (int i = 0; i < ListColumnCount; ++i)
        line += QLatin1String(ListColumnNames[i]) + QLatin1Char('=') + row[i] + Star;
    return line + QStringLiteral("StateIndex=") + QString::number(row.StateIndex);
}

// A star would split a cell and a line break would split a row, so such a row cannot round-trip
// through the cache.
bool CanCacheRow(const TExerciseRow &row)
{
    for (const QString &cell : row.Cells)
        if (cell.contains(Star) || cell.contains(QLatin1Char('\r')) || cell.contains(QLatin1Char('\n'))) return false;
    return true;
}

QByteArray WriteRowCache(const TExerciseRows &rows)
{
    QStringList lines;
    for (const TExerciseRow &row : rows) lines << RowCacheLine(row);
    return JoinTextLines(lines);
}

TExerciseRow ReadRowCacheLine(const QString &line, const TRowContext &context)
{
    TExerciseRow row;
    QStringList pieces;
    SplitString(line, Star, pieces);
    QString fileName;
    // Used when the line has no "Minimum=" piece or its value is not a number. It feeds the mark
    // computation below.
    int minimum = 50;
    // The last piece is the state index, so it is left out here and parsed separately below.
    for (int i = 0; i + 1 < pieces.size(); ++i) {
        const QString &piece = pieces.at(i);
        const qsizetype eq = piece.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? piece : piece.left(eq);
        const QString value = eq < 0 ? QString() : piece.mid(eq + 1);
        const int column = ListColumnOf(name);
        // Pieces with unknown names are ignored. A piece without "=" sets its column to an empty
        // value.
        if (column >= 0) row[column] = value;
        if (column == colFileName) fileName = value;
        if (piece.startsWith(QLatin1String("Minimum="))) {
            bool ok = false;
            const int stored = value.toInt(&ok);
            if (ok) minimum = stored;
        }
    }
    if (!pieces.isEmpty()) {
        bool ok = false;
        // mid(11) skips the 11 characters of "StateIndex=". If the value is not a number, the
        // state index keeps its default.
        const int index = pieces.last().mid(11).toInt(&ok);
        if (ok) row.StateIndex = index;
    }
    // Results are never taken from the cache: they are computed again from the current statistics.
    FillResultCells(row, fileName, minimum, context);
    return row;
}

TExerciseRows ReadRowCache(const QByteArray &bytes, const TRowContext &context)
{
    TExerciseRows rows;
    for (const QString &line : SplitTextLines(bytes)) rows.push_back(ReadRowCacheLine(line, context));
    return rows;
}

bool RecheckMissingRows(TExerciseRows &rows, const TRowContext &context)
{
    bool changed = false;
    bool looked = false;
    for (TExerciseRow &row : rows) {
        // Only a missing file's row has no kind.
        if (!row[colFileType].isEmpty()) continue;
        // The folders are looked at as they are now: the file may have come since.
        if (!looked) ClearLookupCache();
        looked = true;
        TExerciseRow now = BuildExerciseRow(row[colFileName], context);
        // A row that is still missing keeps its old placeholder. The return value says whether any
        // row was replaced.
        if (now[colFileType].isEmpty()) continue;
        row = std::move(now);
        changed = true;
    }
    return changed;
}

bool RowCacheFitsList(const TExerciseRows &cached, const QStringList &lines)
{
    size_t row = 0;
    for (const QString &line : lines) {
        // Empty list lines produce no row, so they are skipped on both sides of the comparison.
        if (line.isEmpty()) continue;
        // A row keeps the name its line gives, less the blank a line may begin with.
        const QString name = line.startsWith(QLatin1Char(' ')) ? line.mid(1) : line;
        if (row >= cached.size() || cached[row][colFileName] != name) return false;
        ++row;
    }
    // A cache with more rows than the list's non-empty lines does not fit either.
    return row == cached.size();
}

int ReadListFileBytes(const QString &listFile, QByteArray &bytes)
{
    // The read is bounded by the list-file size limit. Any failure code it gives is passed on as
    // it is.
    const int failed = ReadFileBytes(listFile, bytes, FileBounds().ListFile);
    if (failed) return failed;
    // A list is text, so a NUL byte makes the bytes count as no list, reported as EILSEQ.
    if (bytes.contains('\0')) {
        bytes.clear();
        return EILSEQ;
    }
    return 0;
}

bool LoadListLines(QStringList &lines, const QString &listFile, QString *error, bool *refused)
{
    lines.clear();
    if (refused) *refused = false;
    if (listFile.isEmpty()) return true;
    QByteArray bytes;
    const int failed = ReadListFileBytes(listFile, bytes);
    // A list that does not exist, or whose folder path is not a folder, counts as an empty list
    // and is not an error.
    if (failed == ENOENT || failed == ENOTDIR) return true;
    if (failed) {
        // Refused is set only when the file is too large or is not text; other failures leave it
        // false.
        if (refused) *refused = failed == EFBIG || failed == EILSEQ;
        if (error) {
            const QString reason = failed == EILSEQ ? GetLocalMessageText(QStringLiteral("hmsgFileNoList"),
                                                                          QStringLiteral("Plik nie jest listą ćwiczeń"),
                                                                          QStringLiteral("The file is no exercise list"))
                                                    : FileReadReason(failed, FileBounds().ListFile);
            *error = ReadFailureMessage(listFile, reason);
        }
        return false;
    }
    lines = SplitTextLines(bytes);
    return true;
}

QString ListNameOf(const QString &path)
{
    const QString native = FromStoredPath(path);
    // A name that is already bare is returned unchanged. Other names are stored in full unless the
    // check below allows the bare form.
    if (IsBareName(native)) return native;
    const QString bare = StoredFileName(native);
    if (IsInDrillFolder(native)) {
        const QFileInfo found(FindDrillFile(bare));
        const QFileInfo given(native);
        // Two subfolders may hold files of the same name: only the one the
        // exercise folders find first may be kept bare.
        const QString a = found.isFile() ? found.canonicalFilePath() : QString();
        const QString b = given.isFile() ? given.canonicalFilePath() : QString();
        if (!a.isEmpty() && a == b) return bare;
    }
    return ToStoredPath(native);
}

QString ListRowPath(const QString &line)
{
    QString path = FromStoredPath(line.startsWith(QLatin1Char(' ')) ? line.mid(1) : line);
    // The path is first turned from its stored form back to a native one, then expanded against
    // the exercise folders.
    ExpandDrillPath(path);
    return path;
}

bool IsExerciseFile(const QString &fileName) { return IsKindFileName(fileName); }

bool IsAlreadyListed(const TExerciseRows &rows, const QString &path)
{
    const QString name = ListNameOf(path);
    for (const TExerciseRow &row : rows)
        if (ListNameOf(row[colFileName]).compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QStringList CategoryListLines(const TExerciseRows &rows)
{
    QStringList lines;
    for (const TExerciseRow &row : rows) lines << ListNameOf(row[colFileName]);
    return lines;
}

TRowStyle RowStyle(const QString &prog, const QString &markId)
{
    TRowStyle style;
    const TZXOptions &o = ZXOptions;
    // Any call makes the style non-default. When no branch calls it, the row keeps the default
    // look.
    const auto set = [&style](quint32 color, bool bold, bool italic) {
        style.Default = false;
        style.Color = WindowsColor(color);
        style.Bold = bold;
        style.Italic = italic;
    };
    if (prog == QLatin1String("1")) {
        set(o.LearnedColor, o.LearnedBold, o.LearnedItalic);
    } else if (prog == QLatin1String("2")) {
        const int m = markId.toInt();
        // SatisfyingMark 0..5 stands for the marks 1..6.
        if (m == 6) set(o.PerfectColor, o.PerfectBold, o.PerfectItalic);
        else if (m < o.SatisfyingMark + 1) set(o.UnacceptedColor, o.UnacceptedBold, o.UnacceptedItalic);
        else set(o.SatisfyingColor, o.SatisfyingBold, o.SatisfyingItalic);
    }
    return style;
}

std::vector<TActionState> ListActionStates(const TListActionInputs &in)
{
    std::vector<TActionState> states;
    const auto set = [&states](std::initializer_list<const char *> names, bool enabled) {
        for (const char *name : names) states.push_back({QString::fromLatin1(name), enabled});
    };
    // The result is a list of action names with their enabled state. A name may appear only once,
    // and the order follows the calls below.
    const bool s = in.Selected > 0;
    const bool first = in.Selected > 0;
    bool kindKnown = false;
    const int kind = in.FirstKind.toInt(&kindKnown);
    // View needs a selection and a first row whose kind is empty or not 0, 11 or 16.
    const bool view = s && (in.FirstKind.isEmpty() || (kind != 0 && kind != 11 && kind != 16));
    // A kind cell that is not a number disables the dictionary conversions.
    const bool dictionaryKind = first && kindKnown && (kind == 2 || kind == 3 || kind == 17);
    set({"acLearn", "btPanLearn", "btPanTest", "pmDTest"}, s);
    set({"btPanView"}, view);
    set({"acRandomTest"}, s);
    set({"btPanRandom"}, in.Rows > 0);
    set({"btPanEdit"}, s && in.Editing);
    set({"btPanCopy", "btPanCut", "acFCopy", "acFCut"}, in.TreePage && s);
    set({"btPanPaste", "acFPaste"}, in.TreePage && in.Clipboard);
    set({"btPanNew", "pmDNew"}, in.NodeSelected && in.Editor);
    set({"btPanMinus", "acDDelF", "Usuplik1"}, in.TreePage && in.Focused);
    set({"btPanPlus", "acDAddF", "btPanFolCopy", "btPanFoldStat", "acDCopy"}, in.TreePage);
    set({"TBXItem3", "tbUsun", "tbRename", "TBXItem4", "tbExport", "tbImport"}, in.TreePage);
    set({"acDAddM", "acDAddC", "acDDelC", "acDEdit", "acDCut", "acDPaste", "acDPasteMain"}, !in.SystemTree);
    set({"btPanFoldNew", "btPanFolDel", "btPanFolCut", "btPanFolPaste"}, !in.SystemTree);
    // The row menu.
    set({"pmDNauka"}, s);
    set({"pmDView"}, view);
    set({"acRandomLearn", "Naukalosowo1", "Testlosowo1"}, s);
    set({"pmDEdit"}, s && in.Editing);
    set({"miConvertFST"}, s && in.FirstTyp.trimmed() == FileTypeNames[0]);
    set({"miConvertSTE"}, first && in.FirstRodzaj.trimmed() == FileTypeNames[5]);
    set({"miConvertSTD", "miConvertTRA"}, dictionaryKind);
    set({"miConvertDIC"}, first && kindKnown && (kind == 5 || kind == 9 || kind == 19 || kind == 20));
    set({"Kopiuj2", "Wytnij2"}, in.TreePage && s);
    set({"Wklej2"}, in.TreePage && in.Clipboard);
    // Split, XML export and the batch conversion: offered always; the first two do nothing without a selected row.
    set({"Podziel1", "acPodziel", "miSaveXML", "Convert1"}, true);
    return states;
}
