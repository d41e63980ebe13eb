// Times the statistics of one student with 20,000 TEST results over 1,000
// exercises: the statistics line of a list of 200 rows, and the results,
// progress and average series with the history. Target: each under 100 ms.
// Not a test: run it by hand.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include "core/cfg.h"
#include "core/kinds.h"
#include "core/struct.h"
#include "core/students.h"
#include "core/tools.h"
#include "main/StatSeries.h"

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const int files = 1000;
    const int results = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;

    DrillDir = dir.filePath(QStringLiteral("Drill"));
    TDrillFolders folders;
    folders.DrillFolders << DrillDir;
    SetLookupFolders(&folders);
    ForceFolders(DrillDir);
    QStringList names;
    TDrill drill;
    for (int i = 0; i < files; ++i) {
        drill.Clear();
        drill.Header.FileType = 0;
        drill.Header.Minimum = quint16(40 + i % 40);
        drill.Header.Description1.Str = QStringLiteral("Ćwiczenie %1").arg(i);
        drill.Questions.Add().Question = QStringLiteral("q");
        const QString name = QStringLiteral("e%1.MLT").arg(i);
        drill.SaveToFile(DrillDir + QLatin1Char('/') + name);
        names << name;
    }
    // Half the results name their exercise by a bare name, half by its path;
    // every tenth stores a percentage, as the mixed-kind session does.
    TStudentItem student;
    student.Name = QStringLiteral("Bench");
    for (int i = 0; i < results; ++i) {
        TStatItem &item = student.Stats.Add();
        const QString name = names[(i * 7) % files];
        item.FileName = i % 2 ? name : DrillDir + QLatin1Char('/') + name;
        item.IsTest = 1;
        item.Mark = quint8(i % 10 == 0 ? 40 + i % 60 : 1 + i % 6);
        item.Questions = 10;
        item.CorrectAnswers = quint16(i % 11);
        item.Date = 46000 + i / 100.0;
    }
    const QStringList listed = names.mid(0, 200);

    const auto time = [&out](const char *what, const auto &step) {
        QElapsedTimer timer;
        timer.start();
        const QString result = step();
        const qint64 ms = timer.elapsed();
        out << what << ": " << ms << " ms " << (ms < 100 ? "(ok)" : "(over 100 ms)") << "  " << result << "\n";
        out.flush();
    };
    time("statistics line, 200 rows", [&] {
        TFileKeys keys;
        return StatLineText(ComputeStatLine(student, listed, keys));
    });
    time("results, progress and average series", [&] {
        TFileKeys keys;
        THeaderCache headers;
        const TChartSeries s = BuildChartSeries(student, TBranchFilter(), keys, headers);
        return QStringLiteral("%1 bars, last progress %2, last average %3")
            .arg(s.Bars.size())
            .arg(s.Progress.last())
            .arg(s.Average.last());
    });
    time("series of a branch of 200 exercises", [&] {
        TFileKeys keys;
        THeaderCache headers;
        const TBranchFilter filter(true, listed, keys);
        return QStringLiteral("%1 bars").arg(BuildChartSeries(student, filter, keys, headers).Bars.size());
    });
    time("history", [&] {
        TFileKeys keys;
        THeaderCache headers;
        return QStringLiteral("%1 rows").arg(BuildHistory(student, TBranchFilter(), keys, headers).size());
    });
    SetLookupFolders(nullptr);
    return 0;
}
