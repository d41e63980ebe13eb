// The students file and the shared results file (flat records), the summary
// built from them, and the students file written and read back.
#include "fuzz/FuzzSupport.h"

#include <QBuffer>

#include "core/students.h"

namespace {

void Read(TStudents &students, QByteArray bytes, bool flat)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    if (flat) students.ReadFlatRecords(buffer);
    else students.ReadStudents(buffer);
}

void Run(const QByteArray &input)
{
    TStudents flat;
    try {
        Read(flat, input, true);
        TStatisticsSummary summary;
        flat.BuildSummary(summary);
        flat.ExportToBytes();
    } catch (const EZXError &) {
    }
    TStudents first;
    Read(first, input, false);
    TStatisticsSummary summary;
    first.BuildSummary(summary);
    QByteArray saved;
    try {
        saved = first.SaveToBytes();
    } catch (const ERangeError &) {
        return;
    }
    TStudents second;
    Read(second, saved, false);
    fuzz::Require(second.SaveToBytes() == saved, "students read back to other bytes");
}

} // namespace

ZX_FUZZ_TARGET(Run)
