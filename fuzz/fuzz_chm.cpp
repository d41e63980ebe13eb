// Help files: the layout checked before the help library may read a file,
// then, for a file that passes, the library's listing, every object read,
// the contents, the index and the context map; the parsers of "#SYSTEM",
// the sitemaps and the context map on the raw bytes as well.
#include "fuzz/FuzzSupport.h"

#include <QBuffer>

#include "core/chm.h"
#include "platform/Cp1250.h"

namespace {

void Run(const QByteArray &input)
{
    const qint64 start = fuzz::CpuMs();
    QByteArray bytes = input;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TChmLayout layout;
    const QString why = ReadChmLayout(buffer, layout);
    fuzz::Require(why.isEmpty() || layout.Entries.isEmpty(), "a refused file kept its entries");
    fuzz::Require(layout.Entries.size() <= MaxChmEntries, "more entries than the bound");

    TChmFile file;
    const bool opened = file.Open(fuzz::WriteScratch(QStringLiteral("help.chm"), input));
    fuzz::Require(opened || !why.isEmpty() || !file.Error().isEmpty() || input.isEmpty(), "a refusal without a reason");
    if (opened) {
        int n = 0;
        for (const QString &path : file.Files()) {
            if (++n > 64) break;
            QByteArray data;
            file.Read(path, data);
        }
        QByteArray data;
        file.Read(file.StartPage(), data);
        file.Contents();
        file.Index();
        for (quint32 context : {0u, 1u, 13010u, 13100u}) file.TopicOfContext(context);
    }
    ParseChmSystem(input);
    ParseChmContextMap(input, input.mid(input.size() / 2));
    ParseChmSitemap(FromCp1250(input.left(65536)));
    fuzz::CheckTime(start, 5000, "a help file");
}

} // namespace

ZX_FUZZ_TARGET(Run)
