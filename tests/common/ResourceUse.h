#pragma once
// Processor time and peak memory of a stretch of test code, for bounds on
// input built to hurt. Processor time, not the clock, so a loaded machine
// does not fail the bound. The peak is the process's resident high-water
// mark, reset when the measure starts; where the reset is refused the growth
// is taken from the earlier peak and can only come out too small.

#include <QFile>
#include <QtGlobal>

#include <ctime>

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
        StartCpu = std::clock();
    }

    qint64 CpuMs() const { return qint64(std::clock() - StartCpu) * 1000 / CLOCKS_PER_SEC; }
    qint64 PeakGrowthKb() const { return PeakKb() - StartPeakKb; }

private:
    static qint64 PeakKb()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly)) return 0;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        return 0;
    }

    std::clock_t StartCpu;
    qint64 StartPeakKb;
};
