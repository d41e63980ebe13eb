/*
 * Holds the process-wide file size bounds, which SetFileBounds replaces whole and FileBounds
 * reads, and turns sizes and failed bounded reads into messages in the interface language.
 */
#include "core/FileBounds.h"

#include <QLocale>

#include <cerrno>

#include "core/hmsg.h"
#include "core/resources.h"

namespace {

TFileBounds Bounds;

} // namespace

const TFileBounds &FileBounds() { return Bounds; }

void SetFileBounds(const TFileBounds &bounds) { Bounds = bounds; }

// Names that IsSoundName accepts get the sound bound; every other name gets the picture bound.
qint64 ResourceBound(const QString &name) { return IsSoundName(name) ? Bounds.Sound : Bounds.Picture; }

QString SizeText(qint64 bytes)
{
    static const char *const units[] = {"B", "KB", "MB", "GB", "TB"};
    double size = double(bytes);
    int unit = 0;
    // Division stops at TB, so larger sizes stay in TB with a value above 1024.
    while (size >= 1024 && unit < 4) {
        size /= 1024;
        ++unit;
    }
    // One decimal below ten, where it still tells sizes apart.
    const int decimals = unit > 0 && size < 10 && qRound(size * 10) % 10 != 0 ? 1 : 0;
    return InterfaceLocale().toString(size, 'f', decimals) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

QString OverBoundReason(qint64 bound)
{
    return FormatLocalMessage("hmsgFileOverBound", "Plik jest większy niż %s, a plik tego rodzaju nie bywa tak duży",
                              "The file is larger than %s, larger than a file of its kind ever is", {SizeText(bound)});
}

QString FileReadReason(int error, qint64 bound)
{
    // A read refused for its size reports the bound it went over instead of the system's text for
    // EFBIG.
    return error == EFBIG ? OverBoundReason(bound) : SystemErrorMessage(error);
}
