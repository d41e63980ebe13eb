// The processor time the program takes at rest: started as a user starts
// it, on the demo's data folder and on a school's (tools/make_school), and
// left alone once its start has settled, each process's processor time over
// the same seconds (20 unless told) is read from /proc. The floor is a bare
// Qt widgets window with the program's status line clock, the time shown
// again each second, at rest beside them: what any window showing a clock
// takes. The three run side by side, so that the machine's load falls on
// them alike; each round starts them anew. Bounds: the demo at most 40 ms
// beyond the floor's clock in 20 s, the school at most 1.5 times the demo.
//
// The school is made at 100 times the demo in the scratch folder unless a
// folder or another scale is given; a folder given is the data folder of
// the school's runs as it is, but for its options, set as those of the
// demo's folder to ask no student's name and show no tip at the start: the
// window at rest is the main window alone. Without a display the offscreen platform is
// used for all three. Not a test: run it by hand.
//
//   bench_rest [SECONDS [ROUNDS [SCALE | SCHOOL_FOLDER]]]
#include "bench/BenchProcess.h"
#include "bench/BenchSchool.h"
#include "bench/BenchTiming.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <csignal>

#include "platform/AppFolders.h"

namespace {

// The processor time of the process so far in ms, its threads' own and its
// ended threads' (utime and stime of /proc/PID/stat, in clock ticks); -1 once
// it is gone.
double ProcessorMs(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command's name in parentheses, the state first.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return -1;
    const double ticks = fields[11].toDouble() + fields[12].toDouble();
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// The time its threads ran in ms, to the nanosecond (/proc/PID/task/*/schedstat).
double RunMs(pid_t pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    if (!tasks.exists()) return -1;
    double ns = 0;
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (schedstat.open(QIODevice::ReadOnly)) ns += schedstat.readAll().split(' ').value(0).toDouble();
    }
    return ns / 1e6;
}

// The time each thread ran in ms, by its name (threads of one name summed).
QMap<QString, double> ThreadMs(pid_t pid)
{
    QMap<QString, double> threads;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm"))), schedstat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (!comm.open(QIODevice::ReadOnly) || !schedstat.open(QIODevice::ReadOnly)) continue;
        threads[QString::fromUtf8(comm.readAll().trimmed())] += schedstat.readAll().split(' ').value(0).toDouble() / 1e6;
    }
    return threads;
}

struct TRunning {
    QString Name;
    pid_t Pid = 0;
    double Start = 0, StartTicks = 0;
    QMap<QString, double> Threads{};
};

// Waits until every process has done its start: none took more than the
// floor (the last) and 5 ms in the last two seconds, or a minute has passed.
bool Settle(const std::vector<TRunning> &runs)
{
    std::vector<double> before(runs.size()), last(runs.size());
    for (int waited = 0; waited < 60; waited += 2) {
        for (size_t i = 0; i < runs.size(); ++i) {
            const double now = RunMs(runs[i].Pid);
            if (now < 0) return false;
            last[i] = now - before[i];
            before[i] = now;
        }
        bool quiet = waited > 2;
        for (size_t i = 0; i + 1 < runs.size(); ++i) quiet = quiet && last[i] <= last.back() + 5;
        if (quiet) return true;
        QThread::msleep(2000);
    }
    return true;
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int seconds = argc > 1 ? std::max(5, QString::fromLocal8Bit(argv[1]).toInt()) : 20;
    const int rounds = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 3;
    const QString given = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    const QString bin = QCoreApplication::applicationDirPath();
    const QByteArray program = QFile::encodeName(bin + "/zx50"), bare = QFile::encodeName(bin + "/bench_bare_window");

    QTemporaryDir scratch;
    const QString school = SchoolFolder(out, given, scratch.filePath(QStringLiteral("school")),
                                        ProgramFolder() + QStringLiteral("demo-data"));
    if (school.isEmpty()) return 2;
    const std::vector<QByteArray> demo = ProgramEnvironment(scratch.path(), false);
    const std::vector<QByteArray> onSchool = WithDataFolder(demo, school);
    // The first start fills the demo's data folder, as at an installation.
    bool ok = Run(program, ProgramEnvironment(scratch.path(), true));
    ok = ok && StartsWithoutQuestions(scratch.filePath(QStringLiteral("data")), scratch.path())
              && StartsWithoutQuestions(school, scratch.path()) && CurrentStudentHasResults(school);

    QList<double> demoMs, schoolMs, floorMs;
    for (int round = 0; round < rounds && ok; ++round) {
        std::vector<TRunning> runs{{QStringLiteral("demo"), Spawn(program, {}, demo)},
                                   {QStringLiteral("school"), Spawn(program, {}, onSchool)},
                                   {QStringLiteral("floor"), Spawn(bare, {"--clock"}, demo)}};
        ok = Settle(runs);
        for (TRunning &run : runs) {
            run.Start = RunMs(run.Pid);
            run.StartTicks = ProcessorMs(run.Pid);
            run.Threads = ThreadMs(run.Pid);
        }
        QThread::sleep(seconds);
        QList<double> *figures[] = {&demoMs, &schoolMs, &floorMs};
        for (size_t i = 0; i < runs.size(); ++i) {
            const double ran = RunMs(runs[i].Pid) - runs[i].Start;
            const double ticks = ProcessorMs(runs[i].Pid) - runs[i].StartTicks;
            ok = ok && runs[i].Start >= 0 && ran >= 0;
            *figures[i] << ran;
            out << "round " << round + 1 << ", " << runs[i].Name << ": " << QString::number(ran, 'f', 1)
                << " ms in " << seconds << " s (" << QString::number(ticks, 'f', 0) << " ms by clock ticks)";
            // The threads that ran a millisecond or more.
            const QMap<QString, double> threads = ThreadMs(runs[i].Pid);
            for (auto t = threads.begin(); t != threads.end(); ++t)
                if (const double own = t.value() - runs[i].Threads.value(t.key()); own >= 1)
                    out << "; " << t.key() << " " << QString::number(own, 'f', 1) << " ms";
            out << "\n";
        }
        out.flush();
        for (const TRunning &run : runs) {
            if (run.Pid) kill(run.Pid, SIGKILL);
            waitpid(run.Pid, nullptr, 0);
        }
    }
    if (!ok) {
        out << "a run failed\n";
        return 1;
    }
    const QString at = QStringLiteral(" at rest, processor time in %1 s").arg(seconds);
    Report(out, "the demo" + at, Summary(demoMs), Summary(floorMs), "a bare window with the status line's clock");
    Report(out, "the school" + at, Summary(schoolMs), Summary(demoMs), "the demo");
    const double beyond = (Summary(demoMs).Median - Summary(floorMs).Median) * 20.0 / seconds;
    out << "  the demo beyond the floor's clock: " << QString::number(beyond, 'f', 1) << " ms in 20 s, "
        << (beyond <= 40 ? "within" : "over") << " 40 ms (medians)\n";
    out << "  the school " << (Summary(schoolMs).Median <= 1.5 * Summary(demoMs).Median ? "within" : "over")
        << " 1.5 times the demo (medians)\n";
    return 0;
}
