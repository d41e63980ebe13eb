// Pictures: JPEG through libjpeg, every other format through QImage. A
// refused picture leaves the previous one as it was.
#include "fuzz/FuzzSupport.h"

#include <QImage>

#include "core/media.h"

namespace {

void Run(const QByteArray &input)
{
    QImage image(2, 3, QImage::Format_RGB32);
    const qint64 start = fuzz::CpuMs();
    if (!DecodePicture(input, image)) fuzz::Require(image.size() == QSize(2, 3), "a refused picture changed the old one");
    else fuzz::Require(!image.isNull(), "a decoded picture is empty");
    fuzz::CheckTime(start, 5000, "decoding a picture");
}

} // namespace

ZX_FUZZ_TARGET(Run)
