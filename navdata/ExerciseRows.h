#pragma once
// The rows of the exercise list without widgets: the cells of a row built
// from an exercise file's header, the result cells from the statistics, the
// list cache (".pl" / ".eng") beside a category list file, the lines of the
// category list itself, and the colour of a row by its result.

#include "core/tools.h"   // WindowsColor

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class TIniFile;
class TStatisticsSummary;
struct TFileHeader;
struct TStatisticRec;

// The columns in their fixed order, which is also the order of a cache line.
enum TListColumn {
    colPlik, colOpis, colTrudnosc, colIlosc, colFileExt, colTyp, colRodzaj, colTematyka, colEgzamin, colJezyk,
    colCzas, colData, colWynik, colHelpIndex, colFileName, colFileType, colTypowe, colSubType, colProg,
    colWynikID, colNoMix, colMinimum, ListColumnCount
};
// The component names without their "tlDrills" prefix ("Plik", "Opis", ...).
extern const char *const ListColumnNames[ListColumnCount];
// The column of a name ("Opis" or "tlDrillsOpis", letter case ignored); -1 when none.
int ListColumnOf(const QString &name);

struct TExerciseRow {
    std::array<QString, ListColumnCount> Cells;
    int StateIndex = 0;
    QString &operator[](int column) { return Cells[column]; }
    const QString &operator[](int column) const { return Cells[column]; }
    bool operator==(const TExerciseRow &) const = default;
};
using TExerciseRows = std::vector<TExerciseRow>;

// The text of a missing file's row, "%s" for its name; the main window sets
// it from the messages ("hmsgFileMissing") in the interface language.
extern QString FileMissingFormat;

// What building rows reads besides the exercise files.
struct TRowContext {
    QStringList ExamLevels;
    bool English = false;
    const TIniFile *AddIni = nullptr;       // templates; nullptr: none
    QString MissingFormat;                  // "File %s is missing"
    const TStatisticsSummary *Summary = nullptr;
    QString Student;                        // "DSN" or the student's name
    // From the program's globals; addIni is kept by the caller.
    static TRowContext Program(const QStringList &examLevels, const TIniFile *addIni);
};

// The kind's display name without "&".
QString GetKindCaption(int kind);
// The family of a kind and the name of its template section.
int GetKindFamily(int kind, QString &name);
// A template's caption in the interface language; "" when the data lack it.
QString GetTemplateName(const TIniFile &addIni, int kind, int position, bool english);

// A row from a list line (bare name or stored path); never raises: a file
// that cannot be read gives a missing-file row.
TExerciseRow BuildExerciseRow(const QString &listName, const TRowContext &context);
// A file of a disk folder: false (no row) for an older generation or a
// file of another extension.
bool BuildFolderExerciseRow(const QString &fileName, const TRowContext &context, TExerciseRow &row);
TExerciseRow MissingFileRow(const QString &listName, int stateIndex, const TRowContext &context);
// Header cells of a read header (the result cells neutral).
void FillHeaderCells(TExerciseRow &row, const QString &listName, const TFileHeader &header, bool testFile,
                     const TRowContext &context);
// The summary of a file's results for a student (stored name): under the
// file's path, else under its bare name, where the mixed-kind test keeps its
// record, when the exercise folders give this very file for that name.
const TStatisticRec *FindResultOf(const TStatisticsSummary &summary, const QString &path, const QString &student);
// The result cells: neutral, then the current student's latest result.
void FillResultCells(TExerciseRow &row, const QString &listName, int minimum, const TRowContext &context);

// --- list cache ---
// The cache beside a list file: ".eng" for English, else ".pl".
QString RowCacheName(const QString &listFile, bool english);
// Deletes both caches of a list file (found whatever their letter case).
void DeleteRowCaches(const QString &listFile);
QString RowCacheLine(const TExerciseRow &row);
// Whether every cell can be stored in a cache line ("*" separates the
// cells and a line break ends the row).
bool CanCacheRow(const TExerciseRow &row);
QByteArray WriteRowCache(const TExerciseRows &rows);
TExerciseRow ReadRowCacheLine(const QString &line, const TRowContext &context);
TExerciseRows ReadRowCache(const QByteArray &bytes, const TRowContext &context);
// A cache row says a file is missing as it was when the row was made: each
// such row is built again from its file, and one whose exercise is there now
// becomes its row. True when a row changed (the cache is then out of date).
bool RecheckMissingRows(TExerciseRows &rows, const TRowContext &context);
// Whether rows read from a cache are those of the list's lines: a row for
// each line that names an exercise, naming it as the line does, in the
// line's place. A cache left by a list written since can hold as many rows
// as the list has lines, for other exercises.
bool RowCacheFitsList(const TExerciseRows &cached, const QStringList &lines);

// A duration in days as "hh:nn:ss", a stored date in the short date and time formats.
QString DurationText(double days);
QString DateText(double days);

// --- category list ---
// The lines of a category list file that may not be there yet (a missing
// file gives none), read only when it is a list at all: no larger than a
// list ever is (FileBounds) and free of the NUL bytes that no text line
// holds. False with the reason (the file named, in the interface language)
// when it is there and cannot be read whole, or is no list; refused then
// tells which of the two: a file no list at all stays so until it changes.
bool LoadListLines(QStringList &lines, const QString &listFile, QString *error = nullptr, bool *refused = nullptr);
// The bytes of such a file, read as LoadListLines reads it: 0 or the errno
// (EFBIG for one larger than a list, EILSEQ for one holding NUL bytes).
int ReadListFileBytes(const QString &listFile, QByteArray &bytes);
// The name a category list keeps for a file: the bare name when the
// exercise folders find that very file by it, else the stored path.
QString ListNameOf(const QString &path);
// The other way round: the native path a list line (or a row's file-name
// cell) names, a stored path made native, a bare name found in the exercise
// folders.
QString ListRowPath(const QString &line);
// Whether the file's extension is one of the 21 kinds' own (letter case ignored).
bool IsExerciseFile(const QString &fileName);
// Whether a file has a row already: list names compared without regard to
// case, so a bare name and its full path in the exercise folder are one file.
bool IsAlreadyListed(const TExerciseRows &rows, const QString &path);
QStringList CategoryListLines(const TExerciseRows &rows);

// --- commands ---
// What the enabling of the list's and the navigator's commands looks at.
struct TListActionInputs {
    bool TreePage = false;     // the active page is a tree page
    bool SystemTree = false;   // ... of a system tree
    int Selected = 0;          // selected rows
    int Rows = 0;
    bool Focused = false;      // a focused row exists
    QString FirstKind;         // cells of the first selected row
    QString FirstTyp;
    QString FirstRodzaj;
    bool Clipboard = false;    // exercises copied or cut
    bool NodeSelected = false;
    bool Editing = false;
    bool Editor = true;    // an editor is registered
};
struct TActionState {
    QString Name;
    bool Enabled;
    bool operator==(const TActionState &) const = default;
};
// The commands by component name in the order they are set, the row
// menu's items after them.
std::vector<TActionState> ListActionStates(const TListActionInputs &in);

// --- colours ---
struct TRowStyle {
    bool Default = true;   // the list's own colour, regular
    QColor Color;
    bool Bold = false;
    bool Italic = false;
};
TRowStyle RowStyle(const QString &prog, const QString &markId);

