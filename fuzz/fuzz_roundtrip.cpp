// Load, save, load, save: the two saved files must be the same bytes, and
// the second load must give back what the first save held.
#include "fuzz/FuzzSupport.h"

#include <QBuffer>

#include "core/struct.h"

namespace {

void Load(TDrill &drill, QByteArray bytes, const QString &password)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    drill.LoadFromDevice(buffer, password);
}

void Run(const QByteArray &input)
{
    TDrill first;
    Load(first, input, QString());
    QByteArray saved;
    try {
        saved = first.SaveToBytes();
    } catch (const ERangeError &) {
        return;   // a text or count that does not fit is refused, not written
    }
    TDrill second;
    Load(second, saved, first.Header.Password);
    const QByteArray again = second.SaveToBytes();
    fuzz::Require(again == saved, "load-save-load-save gave other bytes");
    fuzz::Require(second.Questions.Count() == first.Questions.Count(), "the second load lost questions");
}

} // namespace

ZX_FUZZ_TARGET(Run)
