/*
 * Applies downloaded content updates from a temporary update folder to the user's data. It merges
 * the tree order file, each category tree (.cat) with its exercise lists, and the Sound, Graphics
 * and Wallpapers resource archives into the data folders. After that it empties the update folder.
 * TTreeMerge walks a source tree into a target tree by caption: matched categories get their list
 * lines added, and unmatched ones are copied under fresh DrillN.tvt list names. Processed inputs
 * are renamed (.txt, .ca0, _DONE) so that a later start does not merge them again.
 */
#include "main/ContentUpdates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "core/cfg.h"
#include "core/resources.h"
#include "core/tools.h"
#include "main/ExerciseRows.h"
#include "main/Main.h"
#include "main/ZipArchive.h"
#include "platform/Cp1250.h"
#include "platform/FileLookup.h"
#include "platform/StoredPath.h"

namespace {

// The key is the part before the first '=', or the whole line when there is none, upper-cased in
// Cp1250, so "abc=1" and "ABC=2" share the key "ABC".
QString OrderKey(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return UpperCaseCp1250(eq < 0 ? line : line.left(eq));
}

// Refuses blank, "." and ".." names, which would turn the lists folder lookup into the update
// folder itself or its parent.
bool UsableBaseName(const QString &base)
{
    return !base.trimmed().isEmpty() && base != QLatin1String(".") && base != QLatin1String("..");
}

// Only the last suffix goes: "dir/a.b.cat" becomes "dir/a.b".
QString WithoutExtension(const QString &path)
{
    const QFileInfo info(path);
    return info.path() + '/' + info.completeBaseName();
}

// Copies a list with its caches to a new name; nothing replaces a file there.
void CopyList(const QString &source, const QString &target)
{
    // An existing target is never overwritten; a missing source copies nothing.
    if (source.isEmpty() || QFileInfo::exists(target)) return;
    // Caches left by a deleted list of this name describe other exercises.
    DeleteRowCaches(target);
    QFile::copy(source, target);
    // Each of the two row caches, non-English and English, is copied only where the source has one
    // and the target has none yet.
    for (bool english : {false, true}) {
        const QString cache = FindFileNoCase(RowCacheName(source, english));
        const QString to = RowCacheName(target, english);
        if (!cache.isEmpty() && !QFileInfo::exists(to)) QFile::copy(cache, to);
    }
}

// Number holds the highest DrillN.tvt number seen so far; each new list name increments it, so
// names given in one merge never repeat.
class TTreeMerge {
public:
    TTreeMerge(const QString &updateLists, const QString &listFolder, int highest)
        : UpdateLists(updateLists), ListFolder(listFolder), Number(highest)
    {
    }

    // Captions are compared upper-cased in Cp1250. When several target nodes match, the loop keeps
    // the last one. Nodes deeper than MaxTreeDepth are ignored.
    void Merge(const TTreeNodes &source, TTreeNodes &target, int depth)
    {
        if (depth > MaxTreeDepth) return;
        for (const TTreeNodeRec &node : source) {
            const QString key = UpperCaseCp1250(Caption(node));
            TTreeNodeRec *match = nullptr;
            for (TTreeNodeRec &candidate : target)
                if (UpperCaseCp1250(Caption(candidate)) == key) match = &candidate;
            // A matched category keeps its place and list file, only gains lines and new children;
            // an unmatched one is appended with its whole subtree.
            if (match) {
                MergeList(node, *match);
                Merge(node.Children, match->Children, depth + 1);
            } else {
                target.push_back(NewNode(node, depth));
            }
        }
    }

private:
    // A node without data is a plain text node, so its Text stands for the caption.
    static QString Caption(const TTreeNodeRec &node) { return node.Data ? node.Data->Caption1 : node.Text; }

    // Only the bare file name of the source list is used, looked up case-insensitively inside the
    // update's list folder; an empty result means nothing to copy.
    QString SourceList(const TTreeNodeRec &node) const
    {
        const QString name = node.Data ? BareFileName(node.Data->ListFile) : QString();
        if (name.isEmpty() || UpdateLists.isEmpty()) return QString();
        return FindFileNoCase(UpdateLists + name);
    }

    // With Number at 7, this tries Drill8.tvt, then Drill9.tvt if Drill8.tvt is already in the
    // list folder, and so on.
    QString NewListName()
    {
        QString name;
        do {
            name = QStringLiteral("Drill%1.tvt").arg(++Number);
        } while (!FindFileNoCase(ListFolder + name).isEmpty());
        return name;
    }

    TTreeNodeRec NewNode(const TTreeNodeRec &source, int depth)
    {
        const QString listFile = NewListName();
        // A text node from the update becomes a category with an empty list name and its text as
        // the first caption, but it still receives a new list file below.
        const TTreeNodeData data = source.Data.value_or(TTreeNodeData(QString(), source.Text, QString()));
        TTreeNodeRec node = TTreeNodeRec::Category(TTreeNodeData(listFile, data.Caption1, data.Caption2));
        const QString from = SourceList(source);
        if (!from.isEmpty()) CopyList(from, ListFolder + listFile);
        if (depth < MaxTreeDepth)
            for (const TTreeNodeRec &child : source.Children) node.Children.push_back(NewNode(child, depth + 1));
        return node;
    }

    // The target's list is kept, and only lines it does not hold yet are added, compared
    // case-insensitively, with blank lines skipped.
    void MergeList(const TTreeNodeRec &source, TTreeNodeRec &target)
    {
        const QString from = SourceList(source);
        if (from.isEmpty()) return;
        QStringList add;
        LoadStringsFromFile(add, from);
        // The data and list name set here persist in the target tree even when no line is added,
        // and they are written with the tree.
        if (!target.Data) target.Data = TTreeNodeData(QString(), target.Text, QString());
        // A category without a list gets one of its own.
        if (target.Data->ListFile.isEmpty()) target.Data->ListFile = NewListName();
        const QString existing = FindFileNoCase(ListFolder + target.Data->ListFile);
        const QString path = existing.isEmpty() ? ListFolder + target.Data->ListFile : existing;
        QStringList lines;
        if (!existing.isEmpty()) LoadStringsFromFile(lines, existing);
        bool changed = false;
        for (const QString &line : add) {
            if (line.trimmed().isEmpty()) continue;
            bool held = false;
            for (const QString &have : lines)
                if (UpperCaseCp1250(have) == UpperCaseCp1250(line)) held = true;
            if (held) continue;
            lines << line;
            changed = true;
        }
        if (!changed) return;
        // The row caches describe the old list contents, so they are deleted once the list is
        // saved with new lines.
        if (SaveStringsToFile(lines, path)) DeleteRowCaches(path);
    }

    QString UpdateLists;
    QString ListFolder;
    int Number;
};

}  // namespace

// Target lines stay in their order, and source lines with a new key are appended. Target "A=1" and
// source "a=2", "B=3" give "A=1", "B=3". A repeated key later in the source is dropped too,
// because merged grows as it goes.
QStringList MergeTreeOrderLines(const QStringList &target, const QStringList &source)
{
    QStringList merged = target;
    for (const QString &line : source) {
        if (line.isEmpty()) continue;
        bool found = false;
        for (const QString &have : merged)
            if (OrderKey(have) == OrderKey(line)) found = true;
        if (!found) merged << line;
    }
    return merged;
}

bool MergeTreeOrder(const QString &Source, const QString &Target)
{
    QStringList source, target;
    // A target that cannot be read is treated as empty, so the source lines alone are saved.
    if (!LoadStringsFromFile(source, Source)) return false;
    LoadStringsFromFile(target, FindFileNoCase(Target));
    if (!SaveStringsToFile(MergeTreeOrderLines(target, source), Target)) return false;
    // Renaming the processed order file to .txt, after removing an older .txt, keeps the next
    // start from finding it again.
    const QString done = WithoutExtension(Source) + QStringLiteral(".txt");
    QFile::remove(done);
    QFile::rename(Source, done);
    return true;
}

int HighestListNumber(const TTreeNodes &nodes)
{
    // With no DrillN.tvt names the count starts from 1, so the first new list is Drill2.tvt. For
    // "Drill12.tvt", mid(5, 11 - 9) takes "12".
    int highest = 1;
    const std::function<void(const TTreeNodes &, int)> walk = [&](const TTreeNodes &list, int depth) {
        if (depth > MaxTreeDepth) return;
        for (const TTreeNodeRec &node : list) {
            if (node.Data) {
                const QString name = node.Data->ListFile;
                if (name.startsWith(QLatin1String("Drill"), Qt::CaseInsensitive)
                    && name.endsWith(QLatin1String(".tvt"), Qt::CaseInsensitive)) {
                    bool ok = false;
                    const int n = name.mid(5, name.size() - 9).toInt(&ok);
                    if (ok && n > highest) highest = n;
                }
            }
            walk(node.Children, depth + 1);
        }
    };
    walk(nodes, 0);
    return highest;
}

bool MergeTree(const QString &Source, const QString &updateLists, const QString &Target, QString *error)
{
    TTextTree source;
    if (!LoadTreeFile(Source, source)) {
        if (error) *error = source.Error;
        return false;
    }
    // The target tree may differ in case from the requested name; the existing file is written
    // back under its own name.
    const QString existing = FindFileNoCase(Target);
    const QString targetFile = existing.isEmpty() ? Target : existing;
    const QString listFolder = GetListFolder(targetFile);
    TTextTree target;
    if (!existing.isEmpty()) {
        if (!LoadTreeFile(existing, target)) {
            if (error) *error = target.Error;
            return false;
        }
        // A tree read only in part would lose its unread nodes when written.
        if (!target.Error.isEmpty()) {
            if (error) *error = target.Error;
            return false;
        }
    } else {
        // A tree that does not exist yet takes the captions of the update's tree.
        target.Captions = source.Captions;
    }
    if (!ForceFolders(listFolder)) return false;
    // A new target starts numbering from 0, because its list folder holds no lists from this tree;
    // NewListName still skips names already on disk.
    TTreeMerge merge(updateLists, listFolder, existing.isEmpty() ? 0 : HighestListNumber(target.Nodes));
    merge.Merge(source.Nodes, target.Nodes, 0);
    // New list files were created, so cached lookups by name are dropped before saving.
    ClearLookupCache();
    return SaveTreeFile(targetFile, target.Captions, target.Nodes, error);
}

void DeleteFolderContents(const QString &Folder)
{
    QDir dir(Folder);
    if (Folder.isEmpty() || !dir.exists()) return;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // Symbolic links are removed as files and not followed, so only the contents of real
        // subfolders are deleted.
        if (entry.isSymLink() || !entry.isDir()) {
            QFile::remove(entry.absoluteFilePath());
            continue;
        }
        DeleteFolderContents(entry.absoluteFilePath());
        QDir().rmdir(entry.absoluteFilePath());
    }
}

// Prefers a pack of the same file name in the data resources, which holds the merged archives,
// over the program's own pack.
QString ResourcePackFile(const QString &programPack, const QString &dataResFolder)
{
    const QString merged = FindFileNoCase(dataResFolder + QFileInfo(programPack).fileName());
    return merged.isEmpty() ? programPack : merged;
}

bool MergeResourcePack(const QString &Pack, const TUpdatePlaces &places)
{
    bool ok = true;
    const QString dataPack = places.DataResFolder + Pack.toLower() + QStringLiteral(".res");
    TResources resources;
    // Every update archive whose name starts with the pack name, in any case, is merged in turn.
    // Once the first one has written the data pack, the later ones find it and add to it.
    for (const QString &name : ListFolderSorted(places.UpdateFolder, true, false)) {
        if (!name.startsWith(Pack, Qt::CaseInsensitive)) continue;
        const QString archive = places.UpdateFolder + name;
        QStringList entries;
        resources.ListArchive(archive, entries);
        if (entries.isEmpty()) continue;
        // The members are taken out into a folder of their own, by file name only.
        const QString work = places.UpdateFolder + QStringLiteral(".extract/");
        QDir().mkpath(work);
        std::vector<TZipInput> files;
        for (const QString &entry : entries) {
            // Members are flattened to their bare file names, and of names equal apart from case
            // only the first is passed to AddToZip.
            const QString fileName = BareFileName(entry);
            if (fileName.isEmpty()) continue;
            if (!resources.ExtractMember(archive, entry, work + fileName)) continue;
            bool listed = false;
            for (const TZipInput &f : files)
                if (f.Name.compare(fileName, Qt::CaseInsensitive) == 0) listed = true;
            if (!listed) files.push_back({work + fileName, fileName});
        }
        const QString existing = FindFileNoCase(dataPack);
        // The first merge reads the program's pack and writes its result into the data folder,
        // leaving the program's copy untouched.
        const QString source = !existing.isEmpty()
                                   ? existing
                                   : FindFileNoCase(places.ProgramResFolder + Pack.toLower() + QStringLiteral(".res"));
        if (!files.empty() && !AddToZip(source, existing.isEmpty() ? dataPack : existing, files)) ok = false;
        // The extraction folder is emptied after each archive, so one archive's files never reach
        // the next.
        DeleteFolderContents(work);
        QDir().rmdir(work);
    }
    return ok;
}

void ApplyContentUpdates(const TUpdatePlaces &places)
{
    // The folder is looked up without its trailing slash to match case-insensitively, then given
    // the slash back.
    const QString update = FindFolderNoCase(places.UpdateFolder.chopped(1));
    if (update.isEmpty()) return;
    TUpdatePlaces here = places;
    here.UpdateFolder = update + '/';
    // Each step is wrapped in Guarded on its own, so one failing tree or pack does not stop the
    // others.
    Guarded([&] {
        const QString order = FindFileNoCase(here.UpdateFolder + QStringLiteral("zx50.tro"));
        if (!order.isEmpty()) MergeTreeOrder(order, here.TreeOrderFile);
    });
    for (const QString &name : ListFolderSorted(here.UpdateFolder, true, false)) {
        if (QFileInfo(name).suffix().compare(QLatin1String("cat"), Qt::CaseInsensitive) != 0) continue;
        const QString base = TreeBaseName(name);
        if (!UsableBaseName(base)) continue;
        Guarded([&] {
            const QString lists = FindFolderNoCase(here.UpdateFolder + base);
            // The update's list folder carries the tree's base name; without one, matched
            // categories gain nothing and new ones get empty list names.
            MergeTree(here.UpdateFolder + name, lists.isEmpty() ? QString() : lists + '/', here.TreesFolder + name);
            // Renamed even after a failure, so a later start does not merge it twice.
            QFile::rename(here.UpdateFolder + name, WithoutExtension(here.UpdateFolder + name) + QStringLiteral(".ca0"));
            if (!lists.isEmpty()) QDir().rename(lists, lists + QStringLiteral("_DONE"));
        });
    }
    for (const char *pack : {"Sound", "Graphics", "Wallpapers"})
        Guarded([&] { MergeResourcePack(QString::fromLatin1(pack), here); });
    // Whatever is left in the update folder is deleted, including items that were already renamed.
    DeleteFolderContents(here.UpdateFolder);
    ClearLookupCache();
}

void TMainFrm::ApplyContentUpdates()
{
    TUpdatePlaces places;
    // TreesFolder gains a slash because file names are appended to it directly.
    places.UpdateFolder = TempDir + QStringLiteral("/UPDATE/");
    places.TreesFolder = ZXOptions.Dirs.DrillCatFolder;
    if (!places.TreesFolder.endsWith(QLatin1Char('/'))) places.TreesFolder += QLatin1Char('/');
    places.TreeOrderFile = TreeOrderFile;
    places.ProgramResFolder = ProgramDir + QStringLiteral("res/");
    places.DataResFolder = DataDir + QStringLiteral("res/");
    Guarded([&] { ::ApplyContentUpdates(places); });
    // The merged archives are read from now on.
    SoundPackFile = ResourcePackFile(SoundPackFile, places.DataResFolder);
    PicturePackFile = ResourcePackFile(PicturePackFile, places.DataResFolder);
}
