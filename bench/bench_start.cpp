// Times the program's start to its main window painted against a bare Qt
// widgets window started the same way, the two in turns: each run is a new
// process, from its spawn to its exit right after the first paint
// (ZX50_EXIT_AFTER_PAINT). The program starts on a data folder of its own,
// filled from the demo content by an untimed first run, so the timed runs
// are the starts of an installed program. Without a display the offscreen
// platform is used for both.
//
// Given a school's data folder (tools/make_school), the start on it is timed
// too, in the same turns, against the demo's start: a school's trees,
// exercises and students cost the first paint little. The folder is the data
// folder of those runs as it is (they keep their options and list caches in
// it); an untimed first start on it comes before the turns.
//
// With the school, the start to usable is timed as well (ZX50_EXIT_WHEN_USABLE:
// every tab, the list of the category shown and the statistics line filled,
// and the window painted with them) on the school against the demo's start
// to the same point. Those runs ask no student's name and show no tip of
// the day: both data folders store the options so, and an untimed start on
// each makes what the first start makes (the options, the list's cache).
// The school's current student is one of its students with results, so
// its statistics line is computed as a learner's start computes it.
//
//   bench_start [runs] [SCHOOL_FOLDER]
#include "bench/BenchProcess.h"
#include "bench/BenchSchool.h"
#include "bench/BenchTiming.h"
#include "core/cfg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int runs = argc > 1 ? std::max(7, QString::fromLocal8Bit(argv[1]).toInt()) : 11;
    const QString school = argc > 2 ? QDir(QString::fromLocal8Bit(argv[2])).absolutePath() : QString();
    if (!school.isEmpty() && !QFileInfo(school + "/Data/zx50.sta").isFile()) {
        out << "no school's data folder: " << school << " (make one with make_school)\n";
        return 2;
    }
    const QString bin = QCoreApplication::applicationDirPath();
    const QByteArray program = QFile::encodeName(bin + "/zx50"), bare = QFile::encodeName(bin + "/bench_bare_window");

    QTemporaryDir scratch;
    const std::vector<QByteArray> environment = ProgramEnvironment(scratch.path(), true);

    // The first start fills the data folder; it and a first bare window are not timed.
    bool ok = Run(program, environment) && Run(bare, environment);
    if (school.isEmpty()) {
        const auto [start, window] = TimeInTurns(runs, [&] { ok = Run(program, environment) && ok; },
                                                 [&] { ok = Run(bare, environment) && ok; });
        Report(out, "start to the main window painted", start, window, "a bare Qt widgets window started the same way");
    } else {
        const std::vector<QByteArray> onSchool = WithDataFolder(environment, school);
        ok = Run(program, onSchool) && ok;
        // The same starts, each ending once it is usable.
        std::vector<QByteArray> usable = environment;
        for (QByteArray &entry : usable)
            if (entry.startsWith("ZX50_EXIT_AFTER_PAINT=")) entry = "ZX50_EXIT_WHEN_USABLE=1";
        const std::vector<QByteArray> usableOnSchool = WithDataFolder(usable, school);
        ok = StartsWithoutQuestions(scratch.filePath("data"), scratch.path())
             && StartsWithoutQuestions(school, scratch.path()) && ok;
        if (!CurrentStudentHasResults(school)) {
            out << "no student of " << school << " has results\n";
            ok = false;
        }
        ok = Run(program, usable) && Run(program, usableOnSchool) && ok;
        QList<double> demo, big, window, demoUsable, bigUsable;
        for (int i = 0; i < runs; ++i) {
            demo << TimeMs([&] { ok = Run(program, environment) && ok; });
            big << TimeMs([&] { ok = Run(program, onSchool) && ok; });
            window << TimeMs([&] { ok = Run(bare, environment) && ok; });
            demoUsable << TimeMs([&] { ok = Run(program, usable) && ok; });
            bigUsable << TimeMs([&] { ok = Run(program, usableOnSchool) && ok; });
        }
        Report(out, "start to the main window painted", Summary(demo), Summary(window),
               "a bare Qt widgets window started the same way");
        Report(out, "start on " + school, Summary(big), Summary(demo), "the demo's start");
        const auto within = [&out](const QList<double> &op, const QList<double> &floor, const char *floorName) {
            const double ratio = Summary(op).Median / Summary(floor).Median;
            out << (ratio <= 1.5 ? "within" : "over") << " 1.5 times " << floorName << " (medians)\n";
        };
        within(big, demo, "the demo's start");
        Report(out, "start to usable on the demo", Summary(demoUsable), Summary(window),
               "a bare Qt widgets window started the same way");
        Report(out, "start to usable on " + school, Summary(bigUsable), Summary(demoUsable),
               "the demo's start to usable");
        within(bigUsable, demoUsable, "the demo's start to usable");
    }
    if (!ok) out << "a start failed\n";
    return ok ? 0 : 1;
}
