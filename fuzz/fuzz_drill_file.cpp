// Exercise files through the file entry points: the header, the protection
// check and the load that converts an older generation in place (its backup
// is written beside it, inside the temporary folder). The first byte picks
// the password as for the device target and the file's extension.
#include "fuzz/FuzzSupport.h"

#include "core/struct.h"

namespace {

const char *const Extensions[] = {"MLT", "MPD", "DIC", "DEP", "WPD", "FIL", "PHR", "FIX", "QUE", "TRA", "VOC", "STD", "DEE", "TXT"};

void Run(const QByteArray &input)
{
    if (input.isEmpty()) return;
    const quint8 mode = quint8(input[0]);
    const QString name = QStringLiteral("drill.") + QLatin1String(Extensions[(mode / 3) % std::size(Extensions)]);
    const QString path = fuzz::WriteScratch(name, input.mid(1));
    TDrill drill;
    TFileHeader header;
    QString password;
    try {
        drill.ReadHeader(path, header);
        drill.IsEncrypted(path);
        password = mode % 3 == 2 ? header.StoredPassword : mode % 3 == 1 ? QStringLiteral("wrong") : QString();
    } catch (const EZXError &) {
    }
    drill.LoadFromFile(path, password);
    fuzz::Require(drill.Questions.Count() <= 65535, "more questions than a count can name");
}

} // namespace

ZX_FUZZ_TARGET(Run)
