// Handing a category tree to another installation: export to a zip archive
// with copies of its exercises and resources, and import of such an archive.

#include "navdata/TreeExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <functional>

#include "core/FileBounds.h"
#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/kinds.h"
#include "core/resources.h"
#include "core/struct.h"
#include "core/tools.h"
#include "navdata/ExerciseRows.h"
#include "navdata/TreeEdits.h"
#include "navdata/TreeFiles.h"
#include "navdata/ZipArchive.h"
#include "platform/Cp1250.h"
#include "platform/FileLookup.h"
#include "platform/SafeFile.h"
#include "platform/StoredPath.h"

namespace {

bool IsListFileName(const QString &name) { return QFileInfo(name).suffix().compare("tvt", Qt::CaseInsensitive) == 0; }

// What an export made, so that a failed one takes back exactly that and
// never a file or folder that was there before. Its copies are put in place
// whole but not waited for one by one: Sync waits for all of them at once.
class TExportMade {
public:
    bool Folder(const QString &path, QString &error)
    {
        QStringList absent;
        for (QString level = QDir::cleanPath(QFileInfo(path).absoluteFilePath()); !QFileInfo::exists(level);) {
            absent.prepend(level);
            const QString parent = QFileInfo(level).path();
            if (parent == level) break;
            level = parent;
        }
        const bool made = ForceFolders(path, error);
        for (const QString &level : absent)
            if (QFileInfo(level).isDir()) FFolders << level;
        return made;
    }
    // Copies that never replace a file already there; a failure says which
    // file and why in error.
    bool CopyIfMissing(const QString &from, const QString &to, QString &error)
    {
        if (QFileInfo::exists(to)) return true;
        if (!CopyFileUnsynced(from, to, &error)) return false;
        FFiles << to;
        return true;
    }
    bool WriteIfMissing(const QByteArray &bytes, const QString &to, QString &error)
    {
        if (QFileInfo::exists(to)) return true;
        if (!WriteFileUnsynced(to, bytes, &error)) return false;
        FFiles << to;
        return true;
    }
    bool Sync(const QString &folder, QString &error) const
    {
        return FFiles.isEmpty() || SyncFileSystem(folder, &error);
    }
    void TakeBack() const
    {
        for (const QString &file : FFiles) QFile::remove(file);
        for (auto folder = FFolders.crbegin(); folder != FFolders.crend(); ++folder) QDir().rmdir(*folder);
        ClearLookupCache();
    }

private:
    QStringList FFiles, FFolders;
};

// Names kept each once, letter case ignored, in the order first given.
template <class T>
class TOnceEach {
public:
    bool Add(const QString &name, const T &item)
    {
        if (FSeen.contains(name.toCaseFolded())) return false;
        FSeen.insert(name.toCaseFolded());
        FItems.push_back(item);
        return true;
    }
    const std::vector<T> &Items() const { return FItems; }

private:
    QSet<QString> FSeen;
    std::vector<T> FItems;
};

// One line of a list: the exercise the navigator would open for it and the
// name its copy takes in Drills\.
struct TExerciseCopy {
    QString Path;
    QString Target;
};

// The exercises the lists name, line by line in the lists' order; lines
// whose file is found nowhere go to missing. False when a list cannot be
// read: it would leave its exercises out unsaid.
bool ListedExercises(const QString &ListFolder, std::vector<TExerciseCopy> &copies, TOnceEach<QString> &missing,
                     QString &error)
{
    QHash<QString, QString> resolved;   // line -> exercise, "" for none
    for (const QString &listName : ListFolderSorted(ListFolder, true, false)) {
        if (!IsListFileName(listName)) continue;
        QStringList lines;
        if (!LoadListLines(lines, ListFolder + listName, &error)) return false;
        for (const QString &line : lines) {
            if (line.trimmed().isEmpty()) continue;
            auto found = resolved.constFind(line);
            if (found == resolved.constEnd()) {
                const QString path = ListRowPath(line);
                found = resolved.insert(line, QFileInfo(path).isFile() ? path : QString());
            }
            const QString fileName = BareFileName(line);
            if (found->isEmpty() || fileName.isEmpty()) {
                missing.Add(line, line);
                continue;
            }
            copies.push_back({*found, fileName});
        }
    }
    return true;
}

// Copies the exercises the lists name, each read once however many lines
// name it, and collects the sounds and pictures they use into names.
bool CopyExercises(const std::vector<TExerciseCopy> &copies, const QString &drills,
                   TOnceEach<TResourceName> &names, TExportMade &made, QString &error)
{
    // An exercise that lines give two names in Drills\ keeps its bytes for
    // the second; every other one is let go once copied.
    QHash<QString, QString> firstTarget;
    QSet<QString> copiedTwice;
    for (const TExerciseCopy &copy : copies) {
        const auto first = firstTarget.constFind(copy.Path);
        if (first == firstTarget.constEnd()) firstTarget.insert(copy.Path, copy.Target);
        else if (*first != copy.Target) copiedTwice.insert(copy.Path);
    }
    QSet<QString> loaded;
    QHash<QString, QByteArray> kept;
    TDrill work;
    for (const TExerciseCopy &copy : copies) {
        QByteArray bytes;
        if (!loaded.contains(copy.Path)) {
            loaded.insert(copy.Path);
            work.Clear();
            // One that fails to load gives no names; its file is copied all the same.
            try {
                work.LoadFromFile(copy.Path, QString(), &bytes);
                for (const TResourceName &name : CollectResourceNames(work)) names.Add(name.Name, name);
            } catch (const std::exception &) {
                work.Clear();
            }
            if (copiedTwice.contains(copy.Path)) kept.insert(copy.Path, bytes);
        } else {
            bytes = kept.value(copy.Path);
        }
        const QString target = drills + copy.Target;
        // A file that could not be read as an exercise is copied as it is.
        const bool written = bytes.isEmpty() ? made.CopyIfMissing(copy.Path, target, error)
                                             : made.WriteIfMissing(bytes, target, error);
        if (!written) return false;
    }
    return true;
}

// The sounds and pictures into Res\; what cannot be found goes to missing.
bool CopyResources(const std::vector<TResourceName> &names, const QString &res, TOnceEach<QString> &missing,
                   TExportMade &made, QString &error)
{
    TResources resources;
    TResourcePlaces places = ProgramResourcePlaces();
    TResourcePlaces picturePlaces = places;
    // A question picture is a picture whatever its extension says.
    picturePlaces.FindSound = places.FindPicture;
    picturePlaces.SoundPack = places.PicturePack;
    for (const TResourceName &name : names) {
        const QString fileName = BareFileName(name.Name);
        if (fileName.isEmpty()) continue;
        const QString file = resources.GetResourceFile(name.Name, name.Picture ? picturePlaces : places);
        if (file.isEmpty() || !QFileInfo(file).isFile()) {
            missing.Add(name.Name, name.Name);
            continue;
        }
        if (!made.CopyIfMissing(file, res + fileName, error)) return false;
    }
    return true;
}

}  // namespace

QString ExportResourcesQuestion(qint64 resources)
{
    return FormatCountMessage(
        "hmsgExportResources", resources,
        {"Do skopiowania jest %d plik zasobów (obrazków i dźwięków). Czy chcesz kontynuować?",
         "Do skopiowania są %d pliki zasobów (obrazków i dźwięków). Czy chcesz kontynuować?",
         "Do skopiowania jest %d plików zasobów (obrazków i dźwięków). Czy chcesz kontynuować?"},
        {"There is %d resource file (a picture or a sound) to copy. Do you want to continue?",
         "There are %d resource files (pictures and sounds) to copy. Do you want to continue?",
         "There are %d resource files (pictures and sounds) to copy. Do you want to continue?"});
}

bool ExportTreeArchive(const QString &treeFile, const QString &zipFileName,
                       const std::function<bool(int resources)> &copyResources, TTreeExport &result)
{
    result = TTreeExport();
    const QString listFolder = GetListFolder(treeFile);
    std::vector<TZipInput> files;
    if (QFileInfo(treeFile).isFile()) files.push_back({treeFile, QFileInfo(treeFile).fileName()});
    for (const QString &name : ListFolderSorted(listFolder, true, false))
        if (IsListFileName(name)) files.push_back({listFolder + name, name});
    const QFileInfo archive(zipFileName);
    const QString exportFolder = archive.absolutePath() + '/' + archive.completeBaseName() + '/';
    const QString drills = exportFolder + QStringLiteral("Drills/");
    const QString res = exportFolder + QStringLiteral("Res/");
    TExportMade made;
    TOnceEach<QString> missing;
    TOnceEach<TResourceName> names;
    std::vector<TExerciseCopy> copies;
    QString &error = result.Error;
    // The archive comes last, once the copies are on the disk: a failure
    // before it leaves an older archive of that name whole, and a failed
    // export leaves nothing of its own behind.
    const bool exported = made.Folder(drills, error) && made.Folder(res, error)
                          && ListedExercises(listFolder, copies, missing, error)
                          && CopyExercises(copies, drills, names, made, error)
                          && (!copyResources(int(names.Items().size()))
                              || CopyResources(names.Items(), res, missing, made, error))
                          && made.Sync(exportFolder, error) && WriteNewZip(zipFileName, files, &error);
    for (const QString &name : missing.Items()) result.Missing << name;
    if (!exported) made.TakeBack();
    return exported;
}

std::vector<TResourceName> CollectResourceNames(const TDrill &drill)
{
    TOnceEach<TResourceName> names;
    const auto add = [&names](const QString &name, bool picture) {
        if (!name.isEmpty()) names.Add(name, {name, picture});
    };
    const TFileHeader &h = drill.Header;
    for (const TWaveString *text : {&h.Description1, &h.Description2, &h.Instruction1, &h.Instruction2, &h.Additional1,
                                    &h.Additional2})
        add(text->Wave, false);
    for (int q = 0; q < drill.Questions.Count(); ++q) {
        const TQuestionItem &question = drill.Questions[q];
        add(question.WaveFile, false);
        add(question.PictureFile, true);
        for (int a = 0; a < question.Answers.Count(); ++a) {
            const TAnswerItem &answer = question.Answers[a];
            add(answer.WaveFile, false);
            if (answer.Answer.contains(QLatin1Char('.'))
                && QFileInfo(answer.Answer).suffix().compare(QLatin1String("JPG"), Qt::CaseInsensitive) == 0)
                add(answer.Answer, true);
        }
    }
    return names.Items();
}

namespace {

// Where each list of an imported tree is taken: every category gets a list
// of its own under a bare name, the name it gives when that is free. A name
// is free when no list taken before holds it as this file system tells names
// apart, and no file of the list folder does. A member that no category
// takes is left in the archive: the tree would never show it.
struct TListTake {
    QString Entry;    // the archive member, "" for a category whose list the archive lacks
    QString Target;   // the bare name in the list folder
};

// The list members that one way of matching a category's list finds, by the
// key that way compares, in archive order. The first free one is sought from
// where the last search left off: a member once taken stays taken, so each
// is passed over once however many categories ask.
class TMembersByKey {
public:
    TMembersByKey(const QStringList &lists, const std::function<QString(const QString &)> &key)
    {
        for (int i = 0; i < lists.size(); ++i) FByKey[key(lists[i])].Members.push_back(i);
    }
    // The first member under key, or with free the first not taken; -1 for none.
    int First(const QString &key, bool free, const QStringList &lists, const QSet<QString> &taken)
    {
        const auto found = FByKey.find(key);
        if (found == FByKey.end()) return -1;
        TBucket &bucket = *found;
        if (!free) return bucket.Members.front();
        while (bucket.Free < bucket.Members.size() && taken.contains(lists[bucket.Members[bucket.Free]]))
            ++bucket.Free;
        return bucket.Free < bucket.Members.size() ? bucket.Members[bucket.Free] : -1;
    }

private:
    struct TBucket {
        std::vector<int> Members;
        size_t Free = 0;
    };
    QHash<QString, TBucket> FByKey;
};

// A name as the system that wrote the archive finds it: either slash, any
// letter case.
QString StoredNameKey(const QString &name)
{
    return QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).toCaseFolded();
}

// stored: each node's list file as the tree file names it, in pre-order.
std::vector<TListTake> PlanListTakes(TTreeNodes &nodes, const QStringList &stored, const QStringList &entries,
                                     const QString &listFolder, const QStringList &present)
{
    QStringList lists;
    for (const QString &entry : entries)
        if (IsListFileName(BareFileName(entry)) && !BareFileName(entry).isEmpty()) lists << entry;
    // The walk hands out the nodes read-only; they are this routine's to change.
    std::vector<TTreeNodeRec *> categories;
    QStringList names;   // each category's list as the tree names it
    int at = 0;
    WalkNodes(nodes, [&](const TTreeNodeRec &node, int) {
        const QString name = stored.value(at++);
        if (!node.Data || node.Data->ListFile.isEmpty()) return;
        categories.push_back(const_cast<TTreeNodeRec *>(&node));
        names << (name.isEmpty() ? node.Data->ListFile : name);
    });
    // Every member is first the category's that stores its whole name: the
    // name exactly, for every category, before any looser match. A category
    // without one takes a member that no category has taken, found by its
    // whole name as the system that wrote it finds it, else by its bare name
    // (exact letter case first); only then one taken already, for a copy.
    // So names that cut alike (":x.tvt", "C:\x.tvt") keep their lists apart.
    std::vector<QString> own(categories.size());
    QSet<QString> taken;
    const QSet<QString> listed(lists.cbegin(), lists.cend());
    for (size_t i = 0; i < categories.size(); ++i)
        if (listed.contains(names[i])) taken.insert(own[i] = names[i]);
    struct TLooser {
        TMembersByKey Members;
        std::function<QString(size_t)> CategoryKey;
    };
    TLooser looser[] = {
        {TMembersByKey(lists, StoredNameKey), [&](size_t i) { return StoredNameKey(names[i]); }},
        {TMembersByKey(lists, BareFileName), [&](size_t i) { return categories[i]->Data->ListFile; }},
        {TMembersByKey(lists, [](const QString &entry) { return BareFileName(entry).toCaseFolded(); }),
         [&](size_t i) { return categories[i]->Data->ListFile.toCaseFolded(); }}};
    for (size_t i = 0; i < categories.size(); ++i) {
        for (bool free : {true, false})
            for (TLooser &way : looser) {
                if (!own[i].isEmpty()) break;
                const int member = way.Members.First(way.CategoryKey(i), free, lists, taken);
                if (member >= 0) own[i] = lists[member];
            }
        if (!own[i].isEmpty()) taken.insert(own[i]);
    }
    QSet<QString> used;   // as this file system tells names apart
    QStringList held = present;
    for (const QString &name : present) used.insert(name.toCaseFolded());
    for (const TTreeNodeRec *node : categories) held << node->Data->ListFile;
    const int count = CountNodes(nodes);
    std::vector<TListTake> takes;
    for (size_t i = 0; i < categories.size(); ++i) {
        TTreeNodeData &data = *categories[i]->Data;
        // The name the file system is given is the bare name the tree holds.
        const QString name = data.ListFile;
        const QString target = used.contains(name.toCaseFolded()) ? NextListFileName(count, listFolder, held) : name;
        used.insert(target.toCaseFolded());
        held << target;
        data.ListFile = target;
        if (!own[i].isEmpty()) takes.push_back({own[i], target});
    }
    return takes;
}

}  // namespace

bool ExtractTreeArchive(const QString &ZipFileName, const QString &TreesFolder, TTreeImport &result, TTreeEdit *edit)
{
    result = TTreeImport();
    TResources resources(TResources::TArchiveCheck::AsOpened);
    std::vector<TArchiveMember> members;
    QString why, reason;
    // An archive that cannot be read is told as what it is, damaged or no zip
    // at all, not as one without a tree.
    if (!resources.ListMembers(ZipFileName, members, &reason)) {
        result.Message = ReadFailureMessage(ZipFileName, reason);
        return false;
    }
    QStringList entries;
    QHash<QString, int> firstAt;   // each stored name's first member
    int treeAt = -1;
    for (const TArchiveMember &member : members) {
        if (QFileInfo(BareFileName(member.Name)).suffix().compare(QLatin1String("CAT"), Qt::CaseInsensitive) == 0)
            treeAt = int(entries.size());
        if (!firstAt.contains(member.Name)) firstAt.insert(member.Name, int(entries.size()));
        entries << member.Name;
    }
    const QString noTree = GetMessageText("hmsgImportNoTree", "To archiwum nie zawiera drzewa ćwiczeń.");
    if (treeAt < 0) {
        result.Message = noTree;
        return false;
    }
    // Only the file-name parts of stored names are used: nothing lands outside
    // the trees folder and the tree's list folder.
    const TArchiveMember &treeMember = members[size_t(treeAt)];
    const QString treeName = BareFileName(treeMember.Name);
    const QString base = TreeBaseName(treeName);
    const QString trees = TreesFolder;
    if (base.trimmed().isEmpty() || base == QLatin1String(".") || base == QLatin1String("..")) {
        result.Message = noTree;
        return false;
    }
    // A refusal names the tree as its tab would.
    QString shown = base;
    const auto refuse = [&](const QString &text, int icon = 2) {
        result = TTreeImport();
        result.Message = TreeEditFailureText(TTreeEditKind::Imported, shown, text);
        result.Icon = icon;
        return false;
    };
    // The tree is read whole, and only a tree file is taken: nothing is
    // written for random bytes, an empty file or a link in its place.
    QByteArray treeBytes;
    if (!resources.ReadMemberAt(ZipFileName, treeAt, treeBytes, FileBounds().TreeFile, reason)) return refuse(reason);
    TTextTree tree;
    if (!ReadWholeTree(treeBytes, tree))
        return refuse(ReadFailureMessage(
            ZipFileName, FormatLocalMessage("hmsgImportNoTreeFile", "Plik \"%s\" w archiwum nie jest plikiem drzewa ćwiczeń",
                                            "The file \"%s\" in the archive is no exercise tree file",
                                            {QDir::toNativeSeparators(treeMember.Name)})));
    QString first, second;
    SplitCaptions(tree.Captions, first, second);
    if (!(EnglishInterface() ? second : first).isEmpty()) shown = EnglishInterface() ? second : first;
    if (!FindFileNoCase(trees + treeName).isEmpty())
        return refuse(GetMessageText("hmsgTreeExists", "Istnieje już drzewo o takiej nazwie."), 1);
    // A folder of the tree's name that no tree file goes with (what an
    // import that was stopped left) takes the import: the files in it stay
    // as they are, and no imported list takes one's name.
    const QString existingFolder = FindFolderNoCase(trees + base);
    const QString listFolder = (existingFolder.isEmpty() ? trees + base : existingFolder) + '/';
    const QStringList present = existingFolder.isEmpty() ? QStringList() : ListFolderSorted(listFolder, true, true);
    const QString treeFile = trees + treeName;
    const std::vector<TListTake> takes = PlanListTakes(tree.Nodes, tree.StoredLists, entries, listFolder, present);
    // Every list is held to what a list can be, and all the archive gives to
    // what a tree's files can be, on the sizes it declares: a refusal comes
    // before anything is written.
    std::vector<int> takenAt;
    qint64 total = treeMember.Size;
    for (const TListTake &take : takes) {
        const int at = firstAt.value(take.Entry);
        const QString refusal =
            MemberRefusal(members[size_t(at)], FileBounds().ListFile, total, FileBounds().TreeArchive);
        if (!refusal.isEmpty()) return refuse(ReadFailureMessage(ZipFileName, refusal));
        takenAt.push_back(at);
    }
    const auto fail = [&](const QString &failure) {
        if (edit) edit->Undo();
        else RemoveTreeImport(result);
        return refuse(failure);
    };
    result.ListFolder = listFolder;
    result.MadeFolder = existingFolder.isEmpty();
    // What the import makes is named in the journal before it is made.
    if (edit) {
        edit->Make(treeFile);
        if (result.MadeFolder) edit->Make(listFolder.chopped(1));
        for (const TListTake &take : takes) edit->Make(listFolder + take.Target);
        if (!edit->Begin(nullptr, &reason)) return fail(reason);
    }
    if (result.MadeFolder && !ForceFoldersTellingWhy(listFolder, reason)) return fail(reason);
    // The lists go to the disk together, before the tree file that names them;
    // one that unpacks past what the archive declares is stopped and taken back.
    for (size_t i = 0; i < takes.size(); ++i) {
        if (!resources.ExtractMemberAt(ZipFileName, takenAt[i], listFolder + takes[i].Target, FileBounds().ListFile,
                                       why, &reason, false))
            return fail(reason);
        result.Made << listFolder + takes[i].Target;
    }
    if (!takes.empty() && !SyncFileSystem(listFolder, &why, &reason)) return fail(reason);
    ClearLookupCache();
    // The tree file names each list by the bare name it was taken under.
    if (!SaveTreeFile(treeFile, tree.Captions, tree.Nodes, nullptr, &reason)) return fail(reason);
    result.TreeFile = treeFile;
    result.BaseName = base;
    result.Shown = shown;
    return true;
}

void RemoveTreeImport(const TTreeImport &import)
{
    if (!import.TreeFile.isEmpty()) QFile::remove(import.TreeFile);
    for (const QString &file : import.Made) QFile::remove(file);
    if (import.MadeFolder && !import.ListFolder.isEmpty()) QDir().rmdir(import.ListFolder);
    ClearLookupCache();
}
