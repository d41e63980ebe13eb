// Dictionary lines and search: each line parsed, the index built, the file
// searched for a phrase (the first line of the input, the rest is the
// dictionary) and its numbered entries fetched; all within a time bound.
#include "fuzz/FuzzSupport.h"

#include "core/dictsearch.h"
#include "platform/Cp1250.h"

namespace {

void Run(const QByteArray &input)
{
    const qsizetype cut = input.indexOf('\n');
    const QString phrase = FromCp1250(cut < 0 ? input : input.left(cut));
    const QByteArray dictionary = cut < 0 ? QByteArray() : input.mid(cut + 1);
    const qint64 start = fuzz::CpuMs();
    const QStringList lines = FromCp1250(dictionary).split(QLatin1Char('\n'));
    for (const QString &line : lines) TDictItem item(line);
    BuildDictIndex(lines);
    const QString file = fuzz::WriteScratch(QStringLiteral("zx50.slo"), dictionary);
    QStringList hits;
    SearchDictLines(file, phrase, hits);
    for (const QString &hit : hits) TDictItem item(hit);
    GetDictEntriesFrom(file, phrase);
    CleanDictWord(phrase);
    fuzz::CheckTime(start, 3000, "a dictionary search");
}

} // namespace

ZX_FUZZ_TARGET(Run)
