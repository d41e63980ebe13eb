// Exercise files of both generations ("ZX51", "ZX50") read from a device.
// The first byte picks the password: none, a wrong one, or the one the file
// stores; the rest is the file. The header reader runs on the same bytes.
#include "fuzz/FuzzSupport.h"

#include <QBuffer>

#include "core/struct.h"

namespace {

QString PasswordFor(quint8 mode, const QByteArray &file)
{
    if (mode % 3 == 0) return QString();
    if (mode % 3 == 1) return QStringLiteral("wrong password");
    TFileHeader header;
    QByteArray copy = file;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    try {
        ReadHeaderFields(buffer, header);
    } catch (const EZXError &) {
    }
    return header.StoredPassword;
}

void Run(const QByteArray &input)
{
    if (input.isEmpty()) return;
    QByteArray file = input.mid(1);
    const QString password = PasswordFor(quint8(input[0]), file);
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    TDrill drill;
    drill.LoadFromDevice(buffer, password);
    fuzz::Require(drill.Questions.Count() <= 65535, "more questions than a count can name");
    fuzz::Require(drill.CurrentIndex == (drill.Questions.IsEmpty() ? -1 : 0), "current index after a load");
}

} // namespace

ZX_FUZZ_TARGET(Run)
