#pragma once
// What the statistics line and the statistics window show of one student's
// results, computed without widgets: the line's counts and average, the
// history rows and the three chart series. Every result names its exercise
// by one rule: the path the exercise folders give its file name, letter case
// ignored. Exercise headers are read once per path.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

#include "core/struct.h"

class TStudentItem;
class TStatItem;

// The key a result's or a list's file name is matched by.
class TFileKeys {
public:
    // The path the exercise folders give the name (stored "\" made native).
    QString Path(const QString &fileName);
    // That path upper-cased with the Windows-1250 mapping.
    QString Key(const QString &fileName);
    // Whether the file is a temporary random exercise.
    bool Temporary(const QString &fileName);

private:
    struct TEntry {
        QString Path, Key;
        bool Temporary = false;
    };
    const TEntry &Entry(const QString &fileName);
    QHash<QString, TEntry> FEntries;
};

// Exercise headers by path, each read at most once; nullptr when the file is
// missing or cannot be read.
class THeaderCache {
public:
    const TFileHeader *Header(const QString &path);
    // The path names a file (asked of the file system once).
    bool Exists(const QString &path);

private:
    QHash<QString, std::optional<TFileHeader>> FHeaders;
    QHash<QString, bool> FExists;
};

// Which results count: all of them, or only those of the branch's exercises.
class TBranchFilter {
public:
    TBranchFilter() = default;
    TBranchFilter(bool branchMode, const QStringList &files, TFileKeys &keys);
    bool BranchMode = false;
    bool Passes(const QString &fileKey) const { return !BranchMode || FFiles.contains(fileKey); }

private:
    QSet<QString> FFiles;
};

// The statistics line of a list: exercises learned, exercises tested and the
// average of the latest TEST result of each tested one, in percent.
// mixedFiles: the listed exercises of a mixed kind (ResultPercent).
struct TStatLine {
    int Learned = 0;
    int Tested = 0;
    double Average = 0;
};
TStatLine ComputeStatLine(const TStudentItem &student, const QStringList &listFiles, TFileKeys &keys,
                          const QStringList &mixedFiles = {});
// "Learned :%d, Tested: %d (average result=%s)" from the message file, filled in.
QString StatLineText(const TStatLine &line);

// The exact percentage of right answers, which the averages sum, or for a
// TEST of an exercise of a mixed kind its stored one (ShownPercent); nothing
// for a result of no questions. A single result shows ShownPercent.
std::optional<double> ResultPercent(const TStatItem &item, bool mixedKind = false);
// Whether the header is that of an exercise of a mixed kind.
bool OfMixedKind(const TFileHeader *header);

// One row of the history table.
struct THistoryRow {
    bool Test = false;
    QString Drill;      // the exercise's description, "???" when it cannot be read
    QString FileName;   // without its folder
    QString Date;
    QString Duration;   // hh:nn:ss
    QString Result;     // TEST only
};
QVector<THistoryRow> BuildHistory(const TStudentItem &student, const TBranchFilter &filter, TFileKeys &keys,
                                  THeaderCache &headers);

// A bar of the results chart: the mark and what a click on it shows.
struct TResultBar {
    double Mark = 0;
    QString FileName;
    double Date = 0;   // a day count, formatted when it is shown
};

// The chart series of one student: a bar per TEST result, and the progress
// (sum of mark - 1) and the average mark over the latest TEST result of each
// exercise up to each TEST result. Temporary random exercises add bars, and
// points that repeat the point before.
struct TChartSeries {
    QVector<TResultBar> Bars;
    QVector<double> Progress;   // points 1, 2, ...; point 0 is (0, 0)
    QVector<double> Average;
};
TChartSeries BuildChartSeries(const TStudentItem &student, const TBranchFilter &filter, TFileKeys &keys,
                              THeaderCache &headers);

// A mark as the charts show it: a stored percentage (the mixed-kind test's
// whatever its value, and any other Mark above 6) becomes the mark of the
// exercise's pass minimum, 50 when the exercise cannot be read.
double ChartMark(const TStatItem &item, const TFileHeader *header);
// The file name without folder and extension is "TEMPZXDRILL".
bool IsTemporaryDrill(const QString &fileName);

// The left-axis maximum of the progress chart.
int ProgressAxisMaximum(bool branchMode, int branchFiles, int folderFileCount);
// The exercise files of the folders (extensions of the exercise kinds).
// A folder is listed again only once its stamp tells it changed: a school's
// exercise folder holds ten thousand files, and the statistics window asks
// at each opening.
int CountExerciseFiles(const QStringList &folders);
// How many folders the count has listed so far (for tests).
int ExerciseFolderListings();
// The clock that tells whether a folder's times lie far enough back (for
// tests; nullptr: the wall clock), in nanoseconds since 1970.
void SetFolderCountClock(qint64 (*clock)());

