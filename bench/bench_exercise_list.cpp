// Times the exercise list: a category of 5,000 exercises indexed into a
// shown list (every header read, the list and its cache written), then the
// same category read again from its cache, each in turns with its floor in
// the same run: the least the same result needs. Indexing's floor opens each
// exercise, reads its header's bytes and closes it, writes the list's and
// the cache's bytes safely and adds the same rows to a second shown list;
// the cache's floor reads the list and the cache and adds the rows. Not a
// test: run it by hand (QT_QPA_PLATFORM=offscreen without a display).
//
//   bench_exercise_list [count [runs]]
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include "bench/BenchFloors.h"
#include "bench/BenchTiming.h"
#include "core/cfg.h"
#include "core/kinds.h"
#include "core/struct.h"
#include "core/students.h"
#include "core/tools.h"
#include "main/ExerciseList.h"

namespace {

void ShowList(TExerciseList &list)
{
    list.resize(1000, 700);
    list.setSortingEnabled(true);
    list.sortByColumn(colOpis, Qt::AscendingOrder);
    list.show();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5000;
    const int runs = argc > 2 ? qMax(1, QString::fromLocal8Bit(argv[2]).toInt()) : 5;

    DrillDir = dir.filePath(QStringLiteral("Drill"));
    TDrillFolders folders;
    folders.DrillFolders << DrillDir;
    SetLookupFolders(&folders);
    ForceFolders(DrillDir);
    QStringList lines;
    QList<QByteArray> paths;
    TDrill drill;
    for (int i = 0; i < count; ++i) {
        drill.Clear();
        drill.Header.FileType = quint8(i % 21);
        drill.Header.Description1.Str = QStringLiteral("Ćwiczenie numer %1").arg(i);
        drill.Header.Description2.Str = QStringLiteral("Exercise number %1").arg(i);
        drill.Header.WordField2 = 101;
        drill.Questions.Add().Question = QStringLiteral("q");
        const QString name = QStringLiteral("e%1%2").arg(i).arg(FileTypeExt(i % 21));
        drill.SaveToFile(DrillDir + QLatin1Char('/') + name);
        lines << name;
        paths << Native(DrillDir + QLatin1Char('/') + name);
    }
    const QString listFile = dir.filePath(QStringLiteral("Drill1.tvt"));
    SaveStringsToFile(lines, listFile);
    const QByteArray listBytes = FileBytes(listFile);

    // The header's own bytes: what reading it must read (the first file's,
    // as long as any other's but for its description's digits).
    const QByteArray first = FileBytes(QString::fromLocal8Bit(paths.first()));
    TFieldCursor cursor(first);
    TFileHeader parsed;
    ReadHeaderFields(cursor, parsed);
    QByteArray header(first.size() - cursor.Left(), Qt::Uninitialized);

    TStatisticsSummary summary;
    TRowContext context;
    context.ExamLevels = {QStringLiteral("A1"), QStringLiteral("A2")};
    context.MissingFormat = QStringLiteral("File %s is missing");
    context.Summary = &summary;
    context.Student = QStringLiteral("DSN");
    const QString cache = RowCacheName(listFile, context.English);

    TExerciseList list, floorList;
    ShowList(list);
    ShowList(floorList);
    QCoreApplication::processEvents();

    // The rows and the cache's bytes the floors are given, made once.
    list.IndexList(listFile, context);
    const TExerciseRows rows = list.Rows();
    const QByteArray cacheBytes = FileBytes(cache);
    const QByteArray nativeList = Native(listFile), nativeCache = Native(cache);
    QByteArray listBuffer(listBytes.size(), Qt::Uninitialized), cacheBuffer(cacheBytes.size(), Qt::Uninitialized);
    bool sound = rows.size() == size_t(count) && !cacheBytes.isEmpty();

    const auto clear = [&] {
        list.ClearExerciseRows();
        floorList.ClearExerciseRows();
        QCoreApplication::processEvents();
    };
    const auto load = [&] {
        list.IndexList(listFile, context);
        QCoreApplication::processEvents();
    };
    const auto addRows = [&] {
        floorList.AddRows(rows);
        QCoreApplication::processEvents();
    };
    const auto indexed = TimeInTurns(
        runs,
        load,
        [&] {
            ReadFloor(nativeList, listBuffer);
            for (const QByteArray &path : paths) {
                const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
                sound = ::read(fd, header.data(), size_t(header.size())) == header.size() && sound;
                ::close(fd);
            }
            sound = WriteFloor(nativeList, listBytes) && WriteFloor(nativeCache, cacheBytes) && sound;
            addRows();
        },
        [&] {
            QFile::remove(cache);
            clear();
        });
    sound = sound && list.RowCount() == count && QFile::exists(cache);
    const auto cached = TimeInTurns(
        runs,
        load,
        [&] {
            ReadFloor(nativeList, listBuffer);
            ReadFloor(nativeCache, cacheBuffer);
            addRows();
        },
        clear);
    sound = sound && list.RowCount() == count;

    out << "exercises: " << count << ", runs: " << runs << "\n";
    Report(out, QStringLiteral("indexed from the exercise files"), indexed.first, indexed.second,
           QStringLiteral("open + read of the header's %1 bytes + close per file, the list and the cache written, "
                          "the rows added")
               .arg(header.size()));
    Report(out, QStringLiteral("read from the list cache"), cached.first, cached.second,
           QStringLiteral("the list and the cache read, the rows added"));
    if (!sound) out << "a row, the cache or a floor's read or write came short\n";
    SetLookupFolders(nullptr);
    return sound ? 0 : 1;
}
