// The format texts of Format (Delphi's "%d", "%s", "%5.2d", "%*d", "%1:s"
// ...): the first line is the format, each further line an argument, a
// number when it reads as one.
#include "fuzz/FuzzSupport.h"

#include "platform/Cp1250.h"
#include "platform/Format.h"

namespace {

void Run(const QByteArray &input)
{
    const QStringList lines = FromCp1250(input).split(QLatin1Char('\n'));
    QList<TFormatArg> args;
    for (qsizetype i = 1; i < lines.size() && i < 64; ++i) {
        bool number = false;
        const qint64 value = lines[i].toLongLong(&number);
        if (number) args.append(value);
        else args.append(lines[i]);
    }
    const qint64 start = fuzz::CpuMs();
    const QString out = Format(lines.value(0), args);
    // A width pads as far as it says ("%551615s" is half a million blanks);
    // past 64 M characters a width is no longer a width but a fault.
    fuzz::Require(out.size() <= 64 * 1024 * 1024, "formatted text out of all proportion");
    fuzz::CheckTime(start, 2000, "formatting");
}

} // namespace

ZX_FUZZ_TARGET(Run)
