// Times the exercise list: a category of 5,000 exercises indexed into a
// shown list (every header read, the list cache written), then the same
// category read again from its cache. Targets: 1 s and 0.3 s. Not a test:
// run it by hand (QT_QPA_PLATFORM=offscreen without a display).
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include "core/cfg.h"
#include "core/kinds.h"
#include "core/struct.h"
#include "core/students.h"
#include "core/tools.h"
#include "main/ExerciseList.h"

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5000;

    DrillDir = dir.filePath(QStringLiteral("Drill"));
    TDrillFolders folders;
    folders.DrillFolders << DrillDir;
    SetLookupFolders(&folders);
    ForceFolders(DrillDir);
    QStringList lines;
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
    }
    const QString listFile = dir.filePath(QStringLiteral("Drill1.tvt"));
    SaveStringsToFile(lines, listFile);

    TStatisticsSummary summary;
    TRowContext context;
    context.ExamLevels = {QStringLiteral("A1"), QStringLiteral("A2")};
    context.MissingFormat = QStringLiteral("File %s is missing");
    context.Summary = &summary;
    context.Student = QStringLiteral("DSN");

    TExerciseList list;
    list.resize(1000, 700);
    list.setSortingEnabled(true);
    list.sortByColumn(colOpis, Qt::AscendingOrder);
    list.show();
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    list.IndexList(listFile, context);
    QCoreApplication::processEvents();
    const qint64 indexed = timer.elapsed();
    const int rows = list.RowCount();

    list.ClearExerciseRows();
    timer.restart();
    list.IndexList(listFile, context);
    QCoreApplication::processEvents();
    const qint64 cached = timer.elapsed();

    out << "exercises: " << count << ", rows: " << rows << " and " << list.RowCount() << "\n";
    out << "indexed from the exercise files: " << indexed << " ms (target 1000 ms)\n";
    out << "read from the list cache: " << cached << " ms (target 300 ms)\n";
    SetLookupFolders(nullptr);
    return rows == count && list.RowCount() == count ? 0 : 1;
}
