// Builds the demo category trees from their text sources with the program's
// own tree writer: one tree file per source, a list file per category and
// the tree order file.
//
//   make_demo_trees SOURCE_FOLDER DATA_FOLDER
//   make_demo_trees --update SOURCE_FOLDER UPDATE_FOLDER
//
// Every "*.txt" of SOURCE_FOLDER (UTF-8) becomes DATA_FOLDER/Trees/<name>.cat
// with its lists in DATA_FOLDER/Trees/<name>/, where <name> must be the
// tree's first caption (a source named otherwise is refused); "order.txt" becomes
// DATA_FOLDER/Data/zx50.tro. In a source "#" starts a note, "captions: A;B"
// gives the tree's captions, "[Polish | English]" opens a category (one ">"
// in front per level below the top) and every other line names an exercise
// of the category above it. With --update the trees and their list folders
// go straight into UPDATE_FOLDER, as a delivered update holds them, and an
// "order.txt" (optional) becomes UPDATE_FOLDER/zx50.tro.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "core/tools.h"
#include "navdata/TreeFiles.h"

namespace {

QTextStream &Err()
{
    static QTextStream err(stderr);
    return err;
}

bool ReadLines(const QString &path, QStringList &lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString text = line.trimmed();
        if (!text.isEmpty() && !text.startsWith(QLatin1Char('#'))) lines << text;
    }
    return true;
}

bool BuildTree(const QString &source, const QString &treesFolder)
{
    QStringList lines;
    if (!ReadLines(source, lines)) {
        Err() << "cannot read " << source << "\n";
        return false;
    }
    const QString name = QFileInfo(source).completeBaseName();
    QString captions;
    TTreeNodes nodes;
    std::vector<std::vector<int>> paths;   // each category's position, level by level
    std::vector<QStringList> lists;
    // The list files are numbered as the program numbers a new category's.
    int count = 0;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("captions:"))) {
            captions = line.mid(9).trimmed();
        } else if (line.startsWith(QLatin1Char('['))) {
            QString text = line.mid(1, line.size() - 2);
            int depth = 0;
            while (text.startsWith(QLatin1Char('>'))) {
                ++depth;
                text.remove(0, 1);
            }
            std::vector<int> path = depth == 0 || paths.empty() ? std::vector<int>() : paths.back();
            path.resize(depth);
            TTreeNodes *level = &nodes;
            for (int i : path) level = &(*level)[i].Children;
            const QString listFile = QStringLiteral("Drill%1.tvt").arg(++count);
            level->push_back(TTreeNodeRec::Category(TTreeNodeData(listFile, text.section(QLatin1Char('|'), 0, 0).trimmed(),
                                                                  text.section(QLatin1Char('|'), 1).trimmed())));
            path.push_back(int(level->size()) - 1);
            paths.push_back(path);
            lists.emplace_back();
        } else if (!lists.empty()) {
            lists.back() << line;
        } else {
            Err() << source << ": an exercise before the first category: " << line << "\n";
            return false;
        }
    }
    // The program finds a tree by its first caption: that is its file's name.
    QString first, second;
    SplitCaptions(captions, first, second);
    if (first != name) {
        Err() << source << ": the tree's first caption \"" << first << "\" is not its file's name \"" << name
              << "\"\n";
        return false;
    }
    const QString listFolder = treesFolder + name + QLatin1Char('/');
    QDir().mkpath(listFolder);
    QString error;
    if (!SaveTreeFile(treesFolder + name + QStringLiteral(".cat"), captions, nodes, &error)) {
        Err() << error << "\n";
        return false;
    }
    for (size_t i = 0; i < lists.size(); ++i) {
        if (!SaveStringsToFile(lists[i], listFolder + QStringLiteral("Drill%1.tvt").arg(i + 1), &error)) {
            Err() << error << "\n";
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    const bool update = argc == 4 && qstrcmp(argv[1], "--update") == 0;
    if (argc != 3 && !update) {
        Err() << "usage: make_demo_trees [--update] SOURCE_FOLDER DATA_FOLDER\n";
        return 2;
    }
    const QDir source(QString::fromLocal8Bit(argv[update ? 2 : 1]));
    const QString data = QString::fromLocal8Bit(argv[update ? 3 : 2]) + QLatin1Char('/');
    const QString trees = update ? data : data + QStringLiteral("Trees/");
    const QString orderFile = update ? data + QStringLiteral("zx50.tro") : data + QStringLiteral("Data/zx50.tro");
    QDir().mkpath(trees);
    if (!update) QDir().mkpath(data + QStringLiteral("Data"));
    for (const QFileInfo &info : source.entryInfoList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        if (info.fileName() == QLatin1String("order.txt")) continue;
        if (!BuildTree(info.filePath(), trees)) return 1;
    }
    QStringList order;
    QString error;
    if (update && !QFileInfo::exists(source.filePath(QStringLiteral("order.txt")))) return 0;
    if (!ReadLines(source.filePath(QStringLiteral("order.txt")), order) || !SaveStringsToFile(order, orderFile, &error)) {
        Err() << "cannot write the tree order file " << error << "\n";
        return 1;
    }
    return 0;
}
