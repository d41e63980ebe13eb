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
    qsizetype texts = lines.value(0).size();
    for (const TFormatArg &a : args)
        if (const QString *text = std::get_if<QString>(&a)) texts += text->size();
    const qint64 start = fuzz::CpuMs();
    const QString out = Format(lines.value(0), args);
    // Padding, zeros and repeats add at most 4 M characters to the texts given.
    fuzz::Require(out.size() <= texts + (qsizetype(1) << 22), "formatted text out of all proportion");
    fuzz::CheckTime(start, 2000, "formatting");
}

} // namespace

ZX_FUZZ_TARGET(Run)
