// Builds the demo dictionary of the data folder's seed: the entry lines in
// Windows-1250 with CR LF, their index, the endings list and the page style.
//   make_demo_dict SOURCE_FOLDER TARGET_DICT_FOLDER
//   make_demo_dict --text SOURCE_FILE TARGET_FILE   (one UTF-8 text file, such as the data file)
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "core/dictsearch.h"
#include "core/tools.h"

namespace {

// Reads the whole file as UTF-8 and splits it on LF, chopping a trailing CR, so LF and CR LF
// sources give the same lines. A file that cannot be opened gives an empty list, which main reads
// as missing.
QStringList ReadUtf8Lines(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    for (QString &l : lines) if (l.endsWith('\r')) l.chop(1);
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// Prints the writer's reason with the file name on stderr, so that main only needs the boolean.
bool Save(const QStringList &lines, const QString &fileName)
{
    QString error;
    if (SaveStringsToFile(lines, fileName, &error)) return true;
    QTextStream(stderr) << "make_demo_dict: " << fileName << ": " << error << "\n";
    return false;
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Exactly four arguments with --text select the single-file mode. It is checked before the
    // folder mode's count of three.
    if (argc == 4 && QByteArray(argv[1]) == "--text") {
        const QString target = QString::fromLocal8Bit(argv[3]);
        const QStringList lines = ReadUtf8Lines(QString::fromLocal8Bit(argv[2]));
        // A source made only of blank lines counts as empty too.
        if (lines.isEmpty()) {
            QTextStream(stderr) << "make_demo_dict: " << argv[2] << " is missing or empty\n";
            return 1;
        }
        QDir().mkpath(QFileInfo(target).absolutePath());
        return Save(lines, target) ? 0 : 1;
    }
    if (argc != 3) {
        QTextStream(stderr) << "usage: make_demo_dict SOURCE_FOLDER TARGET_DICT_FOLDER\n";
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]) + '/';
    const QString target = QString::fromLocal8Bit(argv[2]) + '/';
    QDir().mkpath(target);
    const QStringList entries = ReadUtf8Lines(source + "dictionary.txt");
    const QStringList endings = ReadUtf8Lines(source + "endings.txt");
    if (entries.isEmpty() || endings.isEmpty()) {
        QTextStream(stderr) << "make_demo_dict: the dictionary sources are missing in " << source << "\n";
        return 1;
    }
    // The saves run in order and stop at the first failure, and the files saved before it stay.
    // zxdict.css is not checked: when it is missing, Save gets an empty list.
    bool ok = Save(entries, target + "zx50.slo") && Save(BuildDictIndex(entries), target + "zx50.sli")
              && Save(endings, target + "words.slo") && Save(ReadUtf8Lines(source + "zxdict.css"), target + "zxdict.css");
    return ok ? 0 : 1;
}
