#include "navdata/ContentUpdates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include "core/FileBounds.h"
#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/resources.h"
#include "core/tools.h"
#include "navdata/ExerciseRows.h"
#include "navdata/TreeEdits.h"
#include "navdata/ZipArchive.h"
#include "platform/Cp1250.h"
#include "platform/Errors.h"
#include "platform/FileLookup.h"
#include "platform/RawFile.h"
#include "platform/SafeFile.h"
#include "platform/StoredPath.h"

namespace {

QString OrderKey(const QString &line) { return UpperCaseCp1250(TreeOrderLineName(line)); }

bool UsableBaseName(const QString &base)
{
    return !base.trimmed().isEmpty() && base != QLatin1String(".") && base != QLatin1String("..");
}

QString WithoutExtension(const QString &path)
{
    const QFileInfo info(path);
    return info.path() + '/' + info.completeBaseName();
}

QStringList Fields(const QString &line)
{
    QStringList fields;
    SplitString(line, QStringLiteral(";"), fields);
    return fields;
}

// A node line the tree reader reads as a node: four fields at least, the
// fourth a child count. Other lines would stop the reader where they stand.
bool ReadableNodeLine(const QString &line, int &children)
{
    const QStringList fields = Fields(line);
    if (fields.size() < 4) return false;
    bool ok = true;
    children = fields.at(3) == QLatin1String("0") ? 0 : fields.at(3).toInt(&ok);
    return ok;
}

// The bare name of a list file that a list folder can hold; "" for none.
QString ListFileName(const QString &field)
{
    const QString name = BareFileName(field);
    return UsableBaseName(name) ? name : QString();
}

QString ExistingFile(const QString &path)
{
    const QString found = FindFileNoCase(path);
    return !found.isEmpty() && QFileInfo(found).isFile() ? found : QString();
}

// A whole file no larger than limit; false, with the reason, when it cannot
// be read to its end or is larger.
bool ReadBytes(const QString &fileName, QByteArray &bytes, qint64 limit, QString *error)
{
    const int failed = ReadFileBytes(fileName, bytes, limit);
    if (failed && error) *error = ReadFailureMessage(fileName, FileReadReason(failed, limit));
    return failed == 0;
}

// The bound of a file of a tree's list folder: a list's, or for its caches
// and anything else a list cache's.
qint64 ListFolderFileBound(const QString &fileName)
{
    return QFileInfo(fileName).suffix().compare(QLatin1String("tvt"), Qt::CaseInsensitive) == 0
               ? FileBounds().ListFile
               : FileBounds().RowCache;
}

// Replaces (or creates) target with a copy of source, never half-written,
// never from a source read only in part, and never from one larger than limit.
bool CopyOver(const QString &source, const QString &target, qint64 limit)
{
    QByteArray bytes;
    return ReadBytes(source, bytes, limit, nullptr) && WriteFileSafely(target, bytes);
}

// A new category's list from the update, with its caches; a cache left
// behind under the new name by an earlier list would belong to other lines.
void CopyNewList(const QString &source, const QString &target)
{
    DeleteRowCaches(target);
    QByteArray bytes;
    // Only a list is taken for one.
    if (source.isEmpty() || ReadListFileBytes(source, bytes) != 0 || !WriteFileSafely(target, bytes)) return;
    for (bool english : {false, true})
        if (const QString cache = ExistingFile(RowCacheName(source, english)); !cache.isEmpty())
            CopyOver(cache, RowCacheName(target, english), FileBounds().RowCache);
}

// Appends to the target list, whose lines are given, every source line it
// does not hold (letter case ignored); the caches of a list that changed are
// deleted.
void MergeList(const QString &source, const QString &target, QStringList &lines)
{
    QStringList add;
    if (source.isEmpty() || !LoadListLines(add, source)) return;
    const QString existing = ExistingFile(target);
    QStringList held;
    for (const QString &line : lines) held << UpperCaseCp1250(line);
    bool changed = false;
    for (const QString &line : add) {
        if (held.contains(UpperCaseCp1250(line))) continue;
        lines << line;
        held << UpperCaseCp1250(line);
        changed = true;
    }
    if (!changed) return;
    const QString path = existing.isEmpty() ? target : existing;
    if (SaveStringsToFile(lines, path)) DeleteRowCaches(path);
}

// What merging an update tree into an existing one does to the list files,
// planned before anything is written.
struct TListStep {
    QString Source;   // the update's list ("" when it has none)
    QString Target;   // the tree's list
    bool New;         // a new category's list, else an existing one's
};

// The lines of a tree file as text: a binary tree is read and given in the
// text form, which its next save would write anyway. False when the file
// cannot be read or is read only in part.
bool TreeLines(const QString &fileName, QStringList &lines, QString *error)
{
    QByteArray bytes;
    if (!ReadBytes(fileName, bytes, FileBounds().TreeFile, error)) return false;
    if (IsTextTreeData(bytes)) {
        lines = SplitTextLines(bytes);
        return true;
    }
    TTextTree tree;
    if (!LoadTreeFile(fileName, tree) || !tree.Error.isEmpty()) {
        if (error) *error = tree.Error;
        return false;
    }
    lines = SplitTextLines(WriteTextTree(QString(), tree.Nodes));
    return true;
}

bool NewTree(const QString &Source, const QString &updateLists, const QString &Target, QString *error)
{
    // A new tree is taken as it was delivered, with every file of its list folder.
    if (!CopyOver(Source, Target, FileBounds().TreeFile)) {
        if (error) *error = QStringLiteral("Cannot copy \"%1\"").arg(Source);
        return false;
    }
    const QString folder = ListFolderOf(Target);
    if (!ForceFolders(folder)) return false;
    if (updateLists.isEmpty()) return true;
    bool ok = true;
    for (const QFileInfo &entry : QDir(updateLists).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        if (!entry.isSymLink())
            ok = CopyOver(entry.absoluteFilePath(), folder + entry.fileName(), ListFolderFileBound(entry.fileName())) && ok;
    return ok;
}

// The target's lines with the update's node lines merged in: a new node's
// line appended with a new list file, an existing node's list to be merged;
// the list steps in the order they are to run.
QStringList MergeTreeLines(const QStringList &target, const QStringList &source, const QString &updateLists,
                           const QString &listFolder, std::vector<TListStep> *steps)
{
    QStringList merged = target;
    // Blank lines at the end would stop the reader before the lines appended.
    while (merged.size() > 2 && TrimBlanks(merged.last()).isEmpty()) merged.removeLast();
    while (merged.size() < 2) merged << QString();
    int n = HighestListNumber(merged);
    // A new list never takes the name of a file the folder holds already.
    const auto newListName = [&] {
        QString name;
        do name = QStringLiteral("Drill%1.tvt").arg(++n);
        while (!ExistingFile(listFolder + name).isEmpty());
        return name;
    };
    const auto sourceList = [&](const QString &line) {
        const QString name = ListFileName(GetListFileField(line));
        return name.isEmpty() || updateLists.isEmpty() ? QString() : ExistingFile(updateLists + name);
    };
    for (qsizetype i = 2; i < source.size(); ++i) {
        const QString &line = source.at(i);
        int children = 0;
        // A line the reader could not read as a node would hide every node after it.
        if (TrimBlanks(line).isEmpty() || !ReadableNodeLine(line, children)) continue;
        const int match = FindNodeLine(merged, NodeLineKey(line));
        if (match < 0) {
            const QString listFile = newListName();
            merged << SetListFileField(line, listFile);
            steps->push_back({sourceList(line), listFolder + listFile, true});
            continue;
        }
        const QString from = sourceList(line);
        if (from.isEmpty()) continue;
        QString listFile = ListFileName(GetListFileField(merged.at(match)));
        // A category without a list of its own gets one for the lines delivered.
        if (listFile.isEmpty()) merged[match] = SetListFileField(merged.at(match), listFile = newListName());
        steps->push_back({from, listFolder + listFile, false});
    }
    merged[1] = QString::number(CountTopLevelNodes(merged));
    return merged;
}

}  // namespace

QStringList MergeTreeOrderLines(const QStringList &target, const QStringList &source)
{
    QStringList merged = target;
    for (const QString &line : source) {
        if (line.isEmpty()) continue;
        if (FindTreeOrderLine(merged, OrderKey(line)) < 0) merged << line;
    }
    return merged;
}

bool MergeTreeOrder(const QString &Source, const QString &Target, const QString &TreesFolder)
{
    QStringList source, target;
    if (!LoadStringsFromFile(source, Source)) return false;
    const QString existing = FindFileNoCase(Target);
    // Without an order every tree of the folder has a page: the update's
    // lines join the order those trees would have been given, never stand
    // in its place, or the trees there before would lose their pages.
    if (existing.isEmpty()) target = BuildTreeOrderLines(TreesFolder);
    // An order that cannot be read is not written over; the update waits for a later start.
    else if (!LoadStringsIfPresent(target, existing)) return false;
    if (!SaveStringsToFile(MergeTreeOrderLines(target, source), Target)) return false;
    const QString done = WithoutExtension(Source) + QStringLiteral(".txt");
    QFile::remove(done);
    QFile::rename(Source, done);
    return true;
}

int FindTreeOrderLine(const QStringList &lines, const QString &key)
{
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (OrderKey(lines.at(i)) == key) return int(i);
    return -1;
}

QString NodeLineKey(const QString &line)
{
    const qsizetype semicolon = line.indexOf(QLatin1Char(';'));
    return UpperCaseCp1250(semicolon < 0 ? line : line.left(semicolon));
}

int FindNodeLine(const QStringList &lines, const QString &key)
{
    for (qsizetype i = lines.size() - 1; i >= 2; --i)
        if (NodeLineKey(lines.at(i)) == key) return int(i);
    return -1;
}

int HighestListNumber(const QStringList &lines)
{
    int highest = 1;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QString name = GetListFileField(lines.at(i));
        if (!name.startsWith(QLatin1String("Drill"), Qt::CaseInsensitive)
            || !name.endsWith(QLatin1String(".tvt"), Qt::CaseInsensitive))
            continue;
        bool ok = false;
        const int n = name.mid(5, name.size() - 9).toInt(&ok);
        if (ok && n > highest) highest = n;
    }
    return highest;
}

QString GetListFileField(const QString &line)
{
    const QStringList fields = Fields(line);
    return fields.size() > 2 ? fields.at(2) : QString();
}

QString SetListFileField(const QString &line, const QString &listFile)
{
    QStringList fields = Fields(line);
    while (fields.size() < 3) fields << QString();
    fields[2] = listFile;
    return JoinSemicolon(fields);
}

int CountTopLevelNodes(const QStringList &lines)
{
    int count = 0;
    qsizetype i = 2;
    while (i < lines.size()) {
        ++count;
        // The nodes of this subtree still to come, its own line first.
        qint64 pending = 1;
        while (pending > 0 && i < lines.size()) {
            int children = 0;
            if (!ReadableNodeLine(lines.at(i), children) || children < 0) children = 0;
            pending += children - 1;
            ++i;
        }
    }
    return count;
}

bool MergeTree(const QString &Source, const QString &updateLists, const QString &Target, QString *error)
{
    const QString existing = FindFileNoCase(Target);
    if (existing.isEmpty()) return NewTree(Source, updateLists, Target, error);

    QByteArray bytes;
    if (!ReadBytes(Source, bytes, FileBounds().TreeFile, error)) return false;
    if (!IsTextTreeData(bytes)) {
        if (error) *error = QStringLiteral("\"%1\" is no text tree file").arg(Source);
        return false;
    }
    QStringList target;
    if (!TreeLines(existing, target, error)) return false;
    const QString listFolder = ListFolderOf(existing);
    std::vector<TListStep> steps;
    const QStringList merged = MergeTreeLines(target, SplitTextLines(bytes), updateLists, listFolder, &steps);
    // Every line the merged file holds must come back as a node: a tree read
    // only in part loses the rest at its next save.
    const TTextTree check = ReadTextTree(JoinTextLines(merged));
    if (CountNodes(check.Nodes) != merged.size() - 2) {
        if (error) *error = QStringLiteral("\"%1\" cannot be read whole").arg(existing);
        return false;
    }
    // Each list to be added to is read once, before anything is written: one
    // that is there but cannot be read stops the merge, as merged it would
    // lose its own lines.
    QHash<QString, QStringList> targetLines;
    for (const TListStep &step : steps) {
        if (step.New || targetLines.contains(step.Target)) continue;
        if (!LoadListLines(targetLines[step.Target], ExistingFile(step.Target), error)) return false;
    }
    if (!ForceFolders(listFolder)) return false;
    for (const TListStep &step : steps) {
        if (step.New) {
            CopyNewList(step.Source, step.Target);
            // A later step that adds to the copy reads the copy, not what stood there before.
            targetLines.remove(step.Target);
            continue;
        }
        if (!targetLines.contains(step.Target)
            && !LoadListLines(targetLines[step.Target], ExistingFile(step.Target), error))
            return false;
        MergeList(step.Source, step.Target, targetLines[step.Target]);
    }
    ClearLookupCache();
    const bool ok = SaveStringsToFile(merged, existing, error);
    ClearLookupCache();
    return ok;
}

void DeleteFolderContents(const QString &Folder)
{
    QDir dir(Folder);
    if (Folder.isEmpty() || !dir.exists()) return;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink() || !entry.isDir()) {
            QFile::remove(entry.absoluteFilePath());
            continue;
        }
        DeleteFolderContents(entry.absoluteFilePath());
        QDir().rmdir(entry.absoluteFilePath());
    }
}

QString ResourcePackFile(const QString &programPack, const QString &dataResFolder)
{
    const QString merged = FindFileNoCase(dataResFolder + QFileInfo(programPack).fileName());
    return merged.isEmpty() ? programPack : merged;
}

bool MergeResourcePack(const QString &Pack, const TUpdatePlaces &places, QStringList *refused)
{
    bool ok = true;
    const QString dataPack = places.DataResFolder + Pack.toLower() + QStringLiteral(".res");
    const qint64 bound = Pack.compare(QLatin1String("Sound"), Qt::CaseInsensitive) == 0 ? FileBounds().Sound
                                                                                        : FileBounds().Picture;
    const auto tell = [&](const QString &text) {
        if (refused) *refused << text;
    };
    // Each archive is taken out as it was listed: the positions and sizes
    // checked are those of the members read, and it is opened once.
    TResources resources(TResources::TArchiveCheck::AsOpened);
    for (const QString &name : ListFolderSorted(places.UpdateFolder, true, false)) {
        if (!name.startsWith(Pack, Qt::CaseInsensitive)) continue;
        const QString archive = places.UpdateFolder + name;
        std::vector<TArchiveMember> members;
        QString reason;
        if (!resources.ListMembers(archive, members, &reason)) {
            tell(ReadFailureMessage(archive, reason));
            continue;
        }
        // The archive is held to its bounds on the sizes it declares, before
        // any member is taken out.
        QString refusal;
        qint64 total = 0;
        for (const TArchiveMember &member : members) {
            if (BareFileName(member.Name).isEmpty()) continue;
            refusal = MemberRefusal(member, bound, total, FileBounds().UpdateArchive);
            if (!refusal.isEmpty()) break;
        }
        if (!refusal.isEmpty()) {
            tell(ReadFailureMessage(archive, refusal));
            continue;
        }
        // The members are taken out into a folder of their own, by file name
        // only; a member that cannot be taken whole (one that unpacks past
        // what it declares) leaves the archive unmerged.
        const QString work = places.UpdateFolder + QStringLiteral(".extract/");
        QDir().mkpath(work);
        std::vector<TZipInput> files;
        bool whole = true;
        for (size_t i = 0; i < members.size() && whole; ++i) {
            const QString fileName = BareFileName(members[i].Name);
            if (fileName.isEmpty()) continue;
            whole = resources.ExtractMemberAt(archive, int(i), work + fileName, bound, refusal, nullptr, false);
            bool listed = false;
            for (const TZipInput &f : files)
                if (f.Name.compare(fileName, Qt::CaseInsensitive) == 0) listed = true;
            if (!listed) files.push_back({work + fileName, fileName});
        }
        if (!whole) {
            tell(refusal);
            files.clear();
        }
        const QString existing = FindFileNoCase(dataPack);
        const QString source = !existing.isEmpty()
                                   ? existing
                                   : FindFileNoCase(places.ProgramResFolder + Pack.toLower() + QStringLiteral(".res"));
        if (!files.empty() && !AddToZip(source, existing.isEmpty() ? dataPack : existing, files)) ok = false;
        DeleteFolderContents(work);
        QDir().rmdir(work);
    }
    return ok;
}

QStringList ApplyContentUpdates(const TUpdatePlaces &places)
{
    QStringList refused;
    const QString update = FindFolderNoCase(places.UpdateFolder.chopped(1));
    if (update.isEmpty()) return refused;
    TUpdatePlaces here = places;
    here.UpdateFolder = update + '/';
    Guarded([&] {
        const QString order = FindFileNoCase(here.UpdateFolder + QStringLiteral("zx50.tro"));
        if (!order.isEmpty()) MergeTreeOrder(order, here.TreeOrderFile, here.TreesFolder);
    });
    for (const QString &name : ListFolderSorted(here.UpdateFolder, true, false)) {
        if (QFileInfo(name).suffix().compare(QLatin1String("cat"), Qt::CaseInsensitive) != 0) continue;
        const QString base = TreeBaseName(name);
        if (!UsableBaseName(base)) continue;
        Guarded([&] {
            const QString lists = FindFolderNoCase(here.UpdateFolder + base);
            MergeTree(here.UpdateFolder + name, lists.isEmpty() ? QString() : lists + '/', here.TreesFolder + name);
            // Renamed even after a failure, so a later start does not merge it twice.
            QFile::rename(here.UpdateFolder + name, WithoutExtension(here.UpdateFolder + name) + QStringLiteral(".ca0"));
            if (!lists.isEmpty()) QDir().rename(lists, lists + QStringLiteral("_DONE"));
        });
    }
    for (const char *pack : {"Sound", "Graphics", "Wallpapers"})
        Guarded([&] { MergeResourcePack(QString::fromLatin1(pack), here, &refused); });
    DeleteFolderContents(here.UpdateFolder);
    ClearLookupCache();
    return refused;
}
