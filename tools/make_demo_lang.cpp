// Writes the demo language and message files (".lng", ".msg") into the
// program folder: the sources in demo/lang are UTF-8 with LF line ends; the
// program reads Windows-1250 with CR LF.
//
//   make_demo_lang SOURCE_FOLDER TARGET_FOLDER
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "core/tools.h"
#include "platform/Cp1250.h"

int main(int argc, char **argv)
{
    QTextStream err(stderr);
    if (argc != 3) {
        err << "usage: make_demo_lang SOURCE_FOLDER TARGET_FOLDER\n";
        return 2;
    }
    const QDir source(QString::fromLocal8Bit(argv[1]));
    const QString target = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(target);
    const QFileInfoList files = source.entryInfoList({"*.lng", "*.msg"}, QDir::Files, QDir::Name);
    for (const QFileInfo &info : files) {
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly)) {
            err << "cannot read " << info.filePath() << "\n";
            return 1;
        }
        const QString text = QString::fromUtf8(file.readAll());
        if (!IsCp1250Text(text)) {
            err << info.fileName() << " holds characters that Windows-1250 cannot store\n";
            return 1;
        }
        QStringList lines = text.split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        QString error;
        if (!SaveStringsToFile(lines, target + QLatin1Char('/') + info.fileName(), &error)) {
            err << error << "\n";
            return 1;
        }
    }
    return 0;
}
