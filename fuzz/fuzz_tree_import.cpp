// What comes from outside into the trees folder, chosen by the first byte:
// a tree archive imported (its tree file and lists taken by file name into
// the trees folder, the tree then read), or a content update (an update
// folder of a tree, its list, a tree order file and a resource archive,
// cut from the input at each byte 1) merged into the trees and archives.
// Nothing may be written outside the scratch folder's trees and archives,
// and a refused import writes nothing at all. The bounds are small, so that
// members unpacking past them are found in a short run.
#include "fuzz/FuzzSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include "core/FileBounds.h"
#include "navdata/ContentUpdates.h"
#include "navdata/TreeExport.h"
#include "navdata/TreeFiles.h"
#include "platform/FileLookup.h"

namespace {

// Every file below the scratch folder lies in one of the folders allowed or
// is one of the inputs.
void RequireOnlyIn(const QStringList &allowed, const QStringList &inputs = {})
{
    QDirIterator it(fuzz::Scratch(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = QFileInfo(it.next()).absoluteFilePath();
        bool inside = inputs.contains(path);
        for (const QString &folder : allowed)
            if (path.startsWith(QDir(folder).absolutePath() + QLatin1Char('/'))) inside = true;
        if (!inside) std::fprintf(stderr, "written outside: %s\n", qPrintable(path));
        fuzz::Require(inside, "a file outside the folders of the trees and the archives");
    }
}

void Import(const QByteArray &bytes)
{
    const QString trees = fuzz::Scratch() + QStringLiteral("/Trees/");
    QDir().mkpath(trees);
    const QString zip = fuzz::WriteScratch(QStringLiteral("import.zip"), bytes);
    TTreeImport result;
    if (ExtractTreeArchive(zip, trees, result)) {
        fuzz::Require(QFileInfo(result.TreeFile).absolutePath() == QDir(trees).absolutePath(),
                      "the tree file outside the trees folder");
        TTextTree tree;
        LoadTreeFile(result.TreeFile, tree);
    } else {
        fuzz::Require(!result.Message.isEmpty(), "a refused import without a message");
        fuzz::Require(QDir(trees).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                      "a refused import left files");
    }
    ClearLookupCache();
    RequireOnlyIn({trees}, {QFileInfo(zip).absoluteFilePath()});
}

void Update(const QByteArray &bytes)
{
    const QList<QByteArray> parts = bytes.split('\x01');
    const QString root = fuzz::Scratch();
    TUpdatePlaces places;
    places.UpdateFolder = root + QStringLiteral("/UPDATE/");
    places.TreesFolder = root + QStringLiteral("/Trees/");
    places.TreeOrderFile = root + QStringLiteral("/Data/zx50.tro");
    places.ProgramResFolder = root + QStringLiteral("/program-res/");
    places.DataResFolder = root + QStringLiteral("/res/");
    for (const QString &folder : {places.UpdateFolder + QStringLiteral("Upd"), places.TreesFolder, root + QStringLiteral("/Data"),
                                  places.ProgramResFolder, places.DataResFolder})
        QDir().mkpath(folder);
    const char *names[] = {"Upd.cat", "Upd/Drill1.tvt", "zx50.tro", "Sound1.res"};
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        fuzz::WriteScratch(QStringLiteral("UPDATE/") + QLatin1String(names[i]), parts.at(i));
    ClearLookupCache();
    ApplyContentUpdates(places);
    ClearLookupCache();
    RequireOnlyIn({places.UpdateFolder, places.TreesFolder, root + QStringLiteral("/Data"), places.DataResFolder});
}

void SmallBounds()
{
    TFileBounds bounds;
    bounds.TreeFile = bounds.ListFile = bounds.RowCache = bounds.Picture = bounds.Sound = 16 << 10;
    bounds.TreeArchive = bounds.UpdateArchive = 64 << 10;
    SetFileBounds(bounds);
}

void Run(const QByteArray &input)
{
    static const bool bounded = (SmallBounds(), true);
    (void)bounded;
    if (input.isEmpty()) return;
    if (quint8(input.at(0)) % 2 == 0) Import(input.mid(1));
    else Update(input.mid(1));
}

} // namespace

ZX_FUZZ_TARGET(Run)
