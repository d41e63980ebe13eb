#pragma once
// Processor time and peak memory of a stretch of test code, for bounds on
// input built to hurt. Processor time of the calling thread, not the clock,
// so a loaded machine, or a thread of a library beside the test, does not
// count; a busy machine still slows the same work (caches, page faults,
// frequency), so a guard on growth measures the work against a reference
// measured in the same run (LeastCpuUs), and an absolute bound on time is
// only a backstop far from what the work takes. The peak is the process's
// resident high-water mark, reset when the measure starts; where the reset is
// refused the growth is taken from the earlier peak and can only come out
// too small.

#include <QFile>
#include <QtGlobal>

#include <algorithm>
#include <ctime>
#include <limits>

#if defined(__SANITIZE_ADDRESS__)
#define ZX_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZX_UNDER_ASAN 1
#endif
#endif

class TResourceUse {
public:
    // The address sanitizer pads every block and keeps freed ones in
    // quarantine, so the same work holds several times the memory there; it
    // checks every access too, and the sanitizer build is less optimized, so
    // the same work takes many times the processor time.
#ifdef ZX_UNDER_ASAN
    static constexpr qint64 MemoryFactor = 8;
    static constexpr qint64 TimeFactor = 20;
#else
    static constexpr qint64 MemoryFactor = 1;
    static constexpr qint64 TimeFactor = 1;
#endif

    TResourceUse()
    {
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (reset.open(QIODevice::WriteOnly)) reset.write("5");
        StartPeakKb = PeakKb();
        StartCpuUs = ThreadCpuUs();
    }

    qint64 CpuMs() const { return CpuUs() / 1000; }
    qint64 CpuUs() const { return ThreadCpuUs() - StartCpuUs; }
    qint64 PeakGrowthKb() const { return PeakKb() - StartPeakKb; }

    // The least processor time of runs of work, in microseconds: a run the
    // machine slowed down counts only when every run was slowed.
    template <typename Work>
    static qint64 LeastCpuUs(int runs, Work &&work)
    {
        qint64 least = std::numeric_limits<qint64>::max();
        for (int i = 0; i < runs; ++i) {
            const qint64 start = ThreadCpuUs();
            work();
            least = std::min(least, ThreadCpuUs() - start);
        }
        return least;
    }

    static qint64 ThreadCpuUs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
    }

private:
    static qint64 PeakKb()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly)) return 0;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        return 0;
    }

    qint64 StartCpuUs;
    qint64 StartPeakKb;
};
