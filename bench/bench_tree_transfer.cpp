// Times a tree's export and import on a school's data folder written by the
// school generator, each against its floor measured in the same run:
//
// - the export of a course tree of 200 categories (at 100 times the demo:
//   10,000 lines over 10,000 exercise files) against copying the same
//   exercise files into one folder and syncing it once: within 4 times;
// - the export of the whole school's tree of 2,000 categories (100,450 lines
//   over the same 10,000 files): within 15 times the export of 200;
// - the import of each archive (the tree file and its lists, in a journal as
//   the command makes it) against taking the same members out of the archive
//   with libzip alone, the archive opened once: the 2,000 within 15 times
//   the 200.
//
//   bench_tree_transfer [SCALE [RUNS]]
//
// SCALE is that of make_school (100 by default; below 100 the school has no
// tree of 2,000 categories and only the 200 figures are given), RUNS the
// turns of each figure (3). Not a test: run it by hand; it writes about 150 MB
// into the temporary folder and removes it.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <optional>

#include "bench/BenchTiming.h"
#include "core/cfg.h"
#include "core/kinds.h"
#include "core/tools.h"
#include "navdata/TreeEdits.h"
#include "navdata/TreeExport.h"
#include "navdata/TreeFiles.h"
#include "platform/FileLookup.h"
#include "platform/StoredPath.h"
#include "tools/SchoolData.h"

namespace {

QByteArray Native(const QString &path) { return QFile::encodeName(path); }

bool WriteAll(const QString &path, const char *data, qint64 size)
{
    const int out = ::open(Native(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) return false;
    bool ok = true;
    for (qint64 done = 0; ok && done < size;) {
        const ssize_t n = ::write(out, data + done, size_t(size - done));
        ok = n > 0;
        done += n;
    }
    return ::close(out) == 0 && ok;
}

void SyncFolder(const QString &folder)
{
    const int handle = ::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return;
    ::syncfs(handle);
    ::close(handle);
}

// A folder made empty, and the disk quiet before the next turn.
void Fresh(const QString &folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    ::sync();
}

// The exercise files a tree's lists name, each once.
QStringList ExercisesOf(const QString &treeFile)
{
    QSet<QString> seen;
    QStringList files;
    const QString lists = GetListFolder(treeFile);
    for (const QString &name : ListFolderSorted(lists, true, false)) {
        if (!name.endsWith(QLatin1String(".tvt"), Qt::CaseInsensitive)) continue;
        QStringList lines;
        LoadStringsFromFile(lines, lists + name);
        for (QString line : lines) {
            ExpandDrillPath(line);
            if (!seen.contains(line) && QFileInfo(line).isFile()) {
                seen.insert(line);
                files << line;
            }
        }
    }
    return files;
}

// The floor of an export: the files copied into one folder, synced once.
void CopyFiles(const QStringList &files, const QString &folder)
{
    for (const QString &file : files) {
        QByteArray bytes;
        QFile in(file);
        if (in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) bytes = in.readAll();
        WriteAll(folder + BareFileName(file), bytes.constData(), bytes.size());
    }
    SyncFolder(folder);
}

// The floor of an import: every member of the archive taken out by libzip
// into one folder, the archive opened once.
void ExtractAll(const QString &zipFile, const QString &folder)
{
    int error = 0;
    zip_t *archive = zip_open(Native(zipFile).constData(), ZIP_RDONLY, &error);
    if (!archive) return;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    QByteArray buffer;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_file_t *member = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!member || zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0) continue;
        buffer.resize(qsizetype(st.size));
        const zip_int64_t got = zip_fread(member, buffer.data(), st.size);
        zip_fclose(member);
        WriteAll(folder + BareFileName(QString::fromLocal8Bit(st.name)), buffer.constData(), got);
    }
    zip_discard(archive);
}

// The import as the command makes it, without its window: the trees held,
// the tree and its lists named in the journal, the order file written, all
// committed together.
bool Import(const QString &zipFile, const QString &treesFolder, const QString &orderFile)
{
    TTreeEdit edit(orderFile, treesFolder);
    if (!edit.Hold()) return false;
    TTreeImport import;
    if (!ExtractTreeArchive(zipFile, treesFolder, import, &edit)) {
        edit.Undo();
        return false;
    }
    edit.Write(orderFile, JoinTextLines({QFileInfo(import.TreeFile).fileName() + QStringLiteral("=1")}));
    ClearLookupCache();
    return edit.Commit() == TTreeEdit::Done;
}

struct TTree {
    QString Name;
    QString File;
    int Categories = 0, Lines = 0, Files = 0;
    QString Archive{};   // its export
    TTiming Export{}, ExportFloor{}, ImportTime{}, ImportFloor{};
};

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    const int scale = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 100;
    const int runs = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 3;
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/school/");
    // The trees to time and the exercises they name; no students.
    TSchoolShape shape = SchoolShapeAt(scale);
    shape.Trees = 1;
    shape.Students = 0;
    QString error;
    TSchoolFigures figures;
    if (!MakeSchool(root, shape, QString(), &error, &figures)) {
        err << "bench_tree_transfer: " << error << "\n";
        return 1;
    }
    DrillDir = root + QStringLiteral("Drill");
    TDrillFolders folders;
    folders.DrillFolders << DrillDir;
    SetLookupFolders(&folders);
    ZXOptions.Dirs.DrillCatFolder = root + QStringLiteral("Trees/");
    TempDir = dir.path() + QStringLiteral("/temp/");
    QDir().mkpath(TempDir);

    std::vector<TTree> trees;
    trees.push_back({QStringLiteral("a course tree"), ZXOptions.Dirs.DrillCatFolder + SchoolTreeName(0) + ".cat",
                     shape.Tree.Categories(), shape.Tree.ListLines(shape.LinesPerList)});
    if (shape.BigTree.Tops > 0)
        trees.push_back({QStringLiteral("the whole school's tree"),
                         ZXOptions.Dirs.DrillCatFolder + SchoolBigTreeName() + ".cat", figures.BigTreeCategories,
                         figures.BigTreeListLines});
    out << "scale " << scale << ", " << runs << " runs each; min and median of the runs\n";
    const QString work = dir.path() + QStringLiteral("/work/");
    const QString floorFolder = dir.path() + QStringLiteral("/floor/");
    for (size_t t = 0; t < trees.size(); ++t) {
        TTree &tree = trees[t];
        const QStringList files = ExercisesOf(tree.File);
        tree.Files = int(files.size());
        const QString what = QStringLiteral("%1 (%2 categories, %3 lines over %4 exercise files)")
                                 .arg(tree.Name)
                                 .arg(tree.Categories)
                                 .arg(tree.Lines)
                                 .arg(tree.Files);
        // Each export goes to a folder of its own, kept for the import.
        const QString outFolder = dir.path() + QStringLiteral("/export%1/").arg(t);
        tree.Archive = outFolder + QStringLiteral("tree.zip");
        bool ok = true;
        const auto exportOnce = [&] {
            TTreeExport result;
            ok = ExportTreeArchive(tree.File, tree.Archive, [](int) { return true; }, result) && ok;
            if (!result.Error.isEmpty()) err << result.Error << "\n";
        };
        std::tie(tree.Export, tree.ExportFloor) = TimeInTurns(
            runs, exportOnce, [&] { CopyFiles(files, floorFolder); },
            [&] {
                Fresh(outFolder);
                Fresh(floorFolder);
            });
        if (!ok) err << "an export failed\n";
        Report(out, QStringLiteral("export of ") + what, tree.Export, tree.ExportFloor,
               QStringLiteral("copying its exercise files into one folder, one sync"));

        const QString importRoot = work + QStringLiteral("import%1/").arg(t);
        const QString importTrees = importRoot + QStringLiteral("Trees/");
        const QString orderFile = importRoot + QStringLiteral("Data/zx50.tro");
        ok = true;
        std::tie(tree.ImportTime, tree.ImportFloor) = TimeInTurns(
            runs,
            [&] {
                ok = Import(tree.Archive, importTrees, orderFile) && ok;
                ClearLookupCache();
            },
            [&] { ExtractAll(tree.Archive, floorFolder); },
            [&] {
                Fresh(importRoot);
                QDir().mkpath(importTrees);
                QDir().mkpath(importRoot + QStringLiteral("Data"));
                Fresh(floorFolder);
            });
        if (!ok) err << "an import failed\n";
        Report(out, QStringLiteral("import of ") + what, tree.ImportTime, tree.ImportFloor,
               QStringLiteral("libzip alone taking out its members, the archive opened once"));
    }
    const TTree &course = trees.front();
    const auto bound = [&out](const QString &what, double ratio, double limit) {
        out << what << ": " << QString::number(ratio, 'f', 2) << " (bound " << limit << ", "
            << (ratio <= limit ? "within" : "OVER") << ")\n";
    };
    bound(QStringLiteral("export of the course tree against its floor, min"),
          course.Export.Min / course.ExportFloor.Min, 4);
    if (trees.size() > 1) {
        const TTree &school = trees.back();
        bound(QStringLiteral("export of 2,000 categories against 200, min"), school.Export.Min / course.Export.Min, 15);
        bound(QStringLiteral("import of 2,000 categories against 200, min"),
              school.ImportTime.Min / course.ImportTime.Min, 15);
    }
    SetLookupFolders(nullptr);
    return 0;
}
