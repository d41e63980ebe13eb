// Comment sets: read, written, read back to the same bytes; a random pick
// and its text on the way.
#include "fuzz/FuzzSupport.h"

#include <QBuffer>

#include "core/comments.h"
#include "core/random.h"

namespace {

void Read(TComments &comments, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    comments.LoadFromDevice(buffer);
}

void Run(const QByteArray &input)
{
    static TMersenneRandom seeded(1);
    SetRandomSource(&seeded);
    TComments first;
    Read(first, input);
    first.PickRandom();
    first.GetCurrentText();
    QByteArray saved;
    try {
        saved = first.SaveToBytes();
    } catch (const ERangeError &) {
        return;
    }
    TComments second;
    Read(second, saved);
    fuzz::Require(second.SaveToBytes() == saved, "comments read back to other bytes");
}

} // namespace

ZX_FUZZ_TARGET(Run)
