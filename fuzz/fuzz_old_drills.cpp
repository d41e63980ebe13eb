// Older exercise generations: the binary "41" records (the first byte picks
// the kind) and the oldest line-based files (the same bytes as lines).
#include "fuzz/FuzzSupport.h"

#include <QBuffer>

#include "core/oldf.h"
#include "core/struct.h"
#include "core/tools.h"
#include "platform/Cp1250.h"

namespace {

void Run(const QByteArray &input)
{
    if (input.isEmpty()) return;
    const int kind = quint8(input[0]) % 13 - 1;   // -1 .. 11, the old kinds and some beyond
    QByteArray file = input.mid(1);
    {
        QBuffer buffer(&file);
        buffer.open(QIODevice::ReadOnly);
        TDrill drill;
        try {
            ReadOld41(drill, buffer, kind);
        } catch (const EZXError &) {
        }
    }
    QStringList lines = FromCp1250(file).split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    TDrill drill;
    ReadOldest(drill, lines, kind);
}

} // namespace

ZX_FUZZ_TARGET(Run)
