#pragma once
// Timing shared by the benchmarks: an operation and its floor (the least the
// machine must do for the same result) timed in turns, so that a change in
// the machine's load during the run falls on both alike, and reported as the
// minimum and the median of the runs with their ratios.

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <utility>

struct TTiming {
    double Min = 0, Median = 0;
};

inline double TimeMs(const std::function<void()> &step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return double(timer.nsecsElapsed()) / 1e6;
}

inline TTiming Summary(QList<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms.first(), ms[ms.size() / 2]};
}

// prepare runs before each turn of the operation and is not timed.
inline std::pair<TTiming, TTiming> TimeInTurns(int runs, const std::function<void()> &op,
                                               const std::function<void()> &floor,
                                               const std::function<void()> &prepare = {})
{
    QList<double> a, b;
    for (int i = 0; i < runs; ++i) {
        if (prepare) prepare();
        a << TimeMs(op);
        b << TimeMs(floor);
    }
    return {Summary(a), Summary(b)};
}

inline TTiming TimeRuns(int runs, const std::function<void()> &op, const std::function<void()> &prepare = {})
{
    QList<double> a;
    for (int i = 0; i < runs; ++i) {
        if (prepare) prepare();
        a << TimeMs(op);
    }
    return Summary(a);
}

// "what: 12.3 ms (median 13.0); floor (how): 4.1 ms (median 4.4); ratio 3.00 (median 2.95)"
inline void Report(QTextStream &out, const QString &what, TTiming op, TTiming floor, const QString &floorName)
{
    out << what << ": " << QString::number(op.Min, 'f', 2) << " ms (median " << QString::number(op.Median, 'f', 2)
        << "); floor (" << floorName << "): " << QString::number(floor.Min, 'f', 2) << " ms (median "
        << QString::number(floor.Median, 'f', 2) << "); ratio " << QString::number(op.Min / floor.Min, 'f', 2)
        << " (median " << QString::number(op.Median / floor.Median, 'f', 2) << ")\n";
    out.flush();
}

inline void ReportAlone(QTextStream &out, const QString &what, TTiming op)
{
    out << what << ": " << QString::number(op.Min, 'f', 2) << " ms (median " << QString::number(op.Median, 'f', 2)
        << ")\n";
    out.flush();
}
