// The options file: read over the defaults, written, read again. What the
// writer wrote must read back to the same options and the same bytes.
#include "fuzz/FuzzSupport.h"

#include <QBuffer>

#include "core/cfg.h"

namespace {

TZXOptions Read(QByteArray bytes, const TZXOptions &start)
{
    TZXOptions options = start;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    ReadOptions(buffer, options);
    return options;
}

void Run(const QByteArray &input)
{
    const TZXOptions first = Read(input, TZXOptions());
    QByteArray saved;
    try {
        saved = OptionsToBytes(first);
    } catch (const ERangeError &) {
        return;
    }
    const TZXOptions second = Read(saved, TZXOptions());
    fuzz::Require(OptionsToBytes(second) == saved, "options read back to other bytes");
}

} // namespace

ZX_FUZZ_TARGET(Run)
