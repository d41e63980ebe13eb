/*
 * Works out, from one student's stored results, the statistics line, the history rows and the
 * chart series, and counts the exercise files of folders. Each result reaches its exercise through
 * TFileKeys, which resolves a stored file name once to a found path, an upper-cased key and a
 * temporary flag. THeaderCache reads each header at most once and keeps failures as nullptr, and
 * TBranchFilter passes only keys of a branch's files. Passing the same TFileKeys and THeaderCache
 * to several calls reuses their lookups. CountExerciseFiles keeps a process-wide count per folder
 * and lists a folder again only when its stamp may have changed.
 */
#include "navdata/StatSeries.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/kinds.h"
#include "core/marks.h"
#include "core/students.h"
#include "navdata/ExerciseRows.h"
#include "platform/Cp1250.h"
#include "platform/Errors.h"
#include "platform/FileLookup.h"
#include "platform/Format.h"
#include "platform/RawFile.h"
#include "platform/StoredPath.h"

const TFileKeys::TEntry &TFileKeys::Entry(const QString &fileName)
{
    // The first call for a name does the folder search and the upper-casing; every later call for
    // the same name returns the stored entry.
    auto it = FEntries.constFind(fileName);
    if (it == FEntries.constEnd()) {
        TEntry entry;
        entry.Path = FindDrillFile(FromStoredPath(fileName));
        entry.Key = UpperCaseCp1250(entry.Path);
        entry.Temporary = IsTemporaryDrill(fileName);
        it = FEntries.insert(fileName, entry);
    }
    return *it;
}

QString TFileKeys::Path(const QString &fileName) { return Entry(fileName).Path; }

QString TFileKeys::Key(const QString &fileName) { return Entry(fileName).Key; }

bool TFileKeys::Temporary(const QString &fileName) { return Entry(fileName).Temporary; }

bool THeaderCache::Exists(const QString &path)
{
    auto it = FExists.constFind(path);
    // A false answer is cached too, so a missing path is asked of the file system only once.
    if (it == FExists.constEnd()) it = FExists.insert(path, QFileInfo(path).isFile());
    return *it;
}

const TFileHeader *THeaderCache::Header(const QString &path)
{
    auto it = FHeaders.find(path);
    if (it == FHeaders.end()) {
        std::optional<TFileHeader> header;
        if (Exists(path)) {
            // A header that throws while being read is stored as an empty optional, so the broken
            // file is not read again and Header returns nullptr for it.
            try {
                TFileHeader h;
                TDrill().ReadHeader(path, h);
                header = h;
            } catch (const std::exception &) {
            }
        }
        it = FHeaders.insert(path, header);
    }
    return it->has_value() ? &**it : nullptr;
}

TBranchFilter::TBranchFilter(bool branchMode, const QStringList &files, TFileKeys &keys) : BranchMode(branchMode)
{
    for (const QString &file : files) FFiles.insert(keys.Key(file));
}

bool OfMixedKind(const TFileHeader *header) { return header && IsMixedKind(header->FileType); }

std::optional<double> ResultPercent(const TStatItem &item, bool mixedKind)
{
    if (mixedKind && item.IsTest == 1) return double(*ShownPercent(item, true));
    // No questions means no percentage, which also avoids a division by zero; for example, 7 right
    // of 8 gives 87.5.
    if (item.Questions == 0) return std::nullopt;
    return double(item.CorrectAnswers) / item.Questions * 100.0;
}

TStatLine ComputeStatLine(const TStudentItem &student, const QStringList &listFiles, TFileKeys &keys,
                          const QStringList &mixedFiles)
{
    QSet<QString> listed, mixed;
    for (const QString &file : listFiles) listed.insert(keys.Key(file));
    for (const QString &file : mixedFiles) mixed.insert(keys.Key(file));
    QSet<QString> learned;
    // The latest TEST result of each listed exercise: the latest date, and of
    // results of one moment the one appended last.
    QHash<QString, const TStatItem *> latest;
    for (const TStatItem &item : student.Stats) {
        const QString key = keys.Key(item.FileName);
        if (!listed.contains(key)) continue;
        // Any non-TEST result of a listed file counts it as learned, so an exercise both practised
        // and tested counts in Learned and in Tested.
        if (item.IsTest != 1) {
            learned.insert(key);
            continue;
        }
        const TStatItem *&held = latest[key];
        // The ">=" lets a result of the same date that comes later in Stats replace the held one.
        if (!held || item.Date >= held->Date) held = &item;
    }
    TStatLine line;
    line.Learned = learned.size();
    line.Tested = latest.size();
    double sum = 0;
    for (auto it = latest.cbegin(); it != latest.cend(); ++it)
        sum += ResultPercent(**it, mixed.contains(it.key())).value_or(0);
    // The sum is kept to four decimals, as the summary always was.
    sum = qRound64(sum * 10000.0) / 10000.0;
    line.Average = line.Tested ? sum / line.Tested : 0;
    return line;
}

QString StatLineText(const TStatLine &line)
{
    const QString format = GetMessageText(QStringLiteral("hmsgStatInfo"),
                                          QStringLiteral("Learned :%d, Tested: %d (average result=%s)"));
    // The average is shown rounded to a whole percent, so 43.75 becomes "44%".
    const QString average = QString::number(qRound64(line.Average)) + u'%';
    try {
        return Format(format, {qint64(line.Learned), qint64(line.Tested), average});
    } catch (const EConvertError &) {
        return Format(QStringLiteral("Learned :%d, Tested: %d (average result=%s)"),
                      {qint64(line.Learned), qint64(line.Tested), average});
    }
}

namespace {

QString DescriptionOf(const TFileHeader *header)
{
    if (!header) return QStringLiteral("???");
    return EnglishInterface() ? header->Description2.Str : header->Description1.Str;
}

}  // namespace

QVector<THistoryRow> BuildHistory(const TStudentItem &student, const TBranchFilter &filter, TFileKeys &keys,
                                  THeaderCache &headers)
{
    QVector<THistoryRow> rows;
    for (const TStatItem &item : student.Stats) {
        const QString path = keys.Path(item.FileName);
        if (!filter.Passes(keys.Key(item.FileName))) continue;
        if (!headers.Exists(path)) continue;
        const TFileHeader *header = headers.Header(path);
        THistoryRow row;
        row.Test = item.IsTest == 1;
        row.Drill = DescriptionOf(header);
        // Only the part after the last "/" is shown.
        row.FileName = path.mid(path.lastIndexOf(u'/') + 1);
        row.Date = DateText(item.Date);
        row.Duration = DurationText(item.Duration);
        if (row.Test) {
            // A result of no questions has no percentage to show; the mark is
            // the one the session stored from the same percentage.
            if (const std::optional<int> p = ShownPercent(item, OfMixedKind(header))) {
                // The pass minimum falls back to 50 when the header could not be read.
                const int minimum = header ? header->Minimum : 50;
                row.Result = CalcMarkName(minimum, *p) + QStringLiteral(" (") + QString::number(*p) + QStringLiteral(" %)");
            }
        }
        rows << row;
    }
    return rows;
}

bool IsTemporaryDrill(const QString &fileName)
{
    return UpperCaseCp1250(QFileInfo(FromStoredPath(fileName)).completeBaseName()) == QLatin1String("TEMPZXDRILL");
}

double ChartMark(const TStatItem &item, const TFileHeader *header)
{
    const int minimum = header ? header->Minimum : 50;
    if (OfMixedKind(header)) return CalcMark(minimum, ShownPercent(item, true).value_or(0));
    // A Mark of 6 or less is already a mark; a larger one is a stored percentage, turned into a
    // mark against the minimum.
    return item.Mark <= 6 ? item.Mark : CalcMark(minimum, item.Mark);
}

TChartSeries BuildChartSeries(const TStudentItem &student, const TBranchFilter &filter, TFileKeys &keys,
                              THeaderCache &headers)
{
    TChartSeries series;
    // The latest mark of each exercise so far, and the sums over them: one pass.
    QHash<QString, double> latest;
    double progress = 0;
    double marks = 0;
    // Progress and the mark sum hold one term per exercise, for its latest mark only: A marked 3
    // gives progress 2 and sum 3; a later 5 for A first takes out 2 and 3, then adds 4 and 5.
    for (const TStatItem &item : student.Stats) {
        if (item.IsTest != 1) continue;
        const QString key = keys.Key(item.FileName);
        if (!filter.Passes(key)) continue;
        const double mark = ChartMark(item, headers.Header(keys.Path(item.FileName)));
        series.Bars << TResultBar{mark, item.FileName, item.Date};
        // A temporary exercise adds its bar but changes neither sum, so its progress and average
        // points repeat the ones before.
        if (!keys.Temporary(item.FileName)) {
            auto it = latest.find(key);
            if (it != latest.end()) {
                progress -= *it - 1;
                marks -= *it;
                *it = mark;
            } else {
                latest.insert(key, mark);
            }
            progress += mark - 1;
            marks += mark;
        }
        series.Progress << progress;
        // The average of the latest marks is rounded to two decimals, and it is 0 while no
        // non-temporary result has been seen.
        series.Average << (latest.isEmpty() ? 0.0 : qRound64(marks / latest.size() * 100.0) / 100.0);
    }
    return series;
}

int ProgressAxisMaximum(bool branchMode, int branchFiles, int folderFileCount)
{
    // In a branch each exercise adds at most 5 (mark 6 - 1); the whole view
    // is scaled by the number of exercise files on disk.
    return branchMode ? 5 * branchFiles : folderFileCount;
}

namespace {

// A folder's count of exercise files as it was when last listed.
struct TCountedFolder {
    // The folder's stamp as read just before its last listing.
    TFileStamp Stamp;
    bool Settled = false;   // the stamp alone tells a change since
    int Count = 0;
};

QHash<QString, TCountedFolder> &CountedFolders()
{
    static QHash<QString, TCountedFolder> folders;
    return folders;
}

// Each call of ListExerciseFiles adds one; ExerciseFolderListings reports the total.
int FolderListings = 0;

qint64 WallClockNs() { return QDateTime::currentMSecsSinceEpoch() * 1000000; }
// Replaced through SetFolderCountClock; nullptr there restores the wall clock.
qint64 (*CountClock)() = WallClockNs;

// A folder's times tick in steps (two seconds on FAT, a second on some
// network folders): a file added within the step of the listing leaves the
// folder's stamp as it was. A folder whose times lay this far before it was
// listed cannot change without its stamp changing.
constexpr qint64 SettledNs = 3000000000;

int ListExerciseFiles(const QString &folder)
{
    ++FolderListings;
    int count = 0;
    ListFolderEntries(folder, [&](const TFolderEntry &entry) {
        // Entries whose name starts with "." are hidden and are not counted.
        if (entry.Name()[0] == '.') return;   // hidden
        if (entry.Kind() == TFolderEntry::File && IsExerciseFile(QFile::decodeName(entry.Name()))) ++count;
    });
    return count;
}

}  // namespace

int CountExerciseFiles(const QStringList &folders)
{
    int count = 0;
    for (const QString &folder : folders) {
        // The folder is found ignoring letter case and cached under the path found; a folder not
        // found adds nothing.
        const QString real = FindFolderNoCase(folder);
        if (real.isEmpty()) continue;
        TCountedFolder &counted = CountedFolders()[real];
        TFileStamp before;
        // The stored count is reused only for a settled folder whose stamp reads the same as at
        // its listing.
        if (counted.Settled && ReadFileStamp(real, before) && before == counted.Stamp) {
            count += counted.Count;
            continue;
        }
        // The clock is read before the listing, so a folder whose modified or changed time is
        // within three seconds of that moment stays unsettled and is listed again at the next
        // call.
        const qint64 start = CountClock();
        const bool stamped = ReadFileStamp(real, before);
        counted.Count = ListExerciseFiles(real);
        TFileStamp after;
        counted.Stamp = before;
        // Settled also needs the stamp to read the same before and after the listing; a change
        // during the listing leaves the folder to be listed again.
        counted.Settled = stamped && ReadFileStamp(real, after) && after == before
                          && qMax(before.ModifiedNs, before.ChangedNs) + SettledNs < start;
        count += counted.Count;
    }
    return count;
}

int ExerciseFolderListings() { return FolderListings; }

void SetFolderCountClock(qint64 (*clock)()) { CountClock = clock ? clock : WallClockNs; }
