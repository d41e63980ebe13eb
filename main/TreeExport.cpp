// Handing a category tree to another installation: export to a zip archive
// with copies of its exercises and resources, and import of such an archive.

#include "main/TreeExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTabWidget>

#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/kinds.h"
#include "core/media.h"
#include "core/resources.h"
#include "core/struct.h"
#include "core/tools.h"
#include "core/ui/Choosers.h"
#include "core/ui/ZXMsgBox.h"
#include "core/ui/lsplash.h"
#include "main/Main.h"
#include "main/NavigatorPages.h"
#include "main/OpenCommands.h"
#include "main/TreeEdits.h"
#include "main/TreeFiles.h"
#include "main/ZipArchive.h"
#include "platform/Cp1250.h"
#include "platform/FileLookup.h"
#include "platform/SafeFile.h"
#include "platform/StoredPath.h"

namespace {

const QString ArchiveFilter = QStringLiteral("*.ZIP (*.zip)");

bool IsListFileName(const QString &name) { return QFileInfo(name).suffix().compare("tvt", Qt::CaseInsensitive) == 0; }

// What an export made, so that a failed one takes back exactly that and
// never a file or folder that was there before.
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
    // A copy that never replaces a file already there; a failure says which
    // file and why in error.
    bool CopyIfMissing(const QString &from, const QString &to, QString &error)
    {
        if (QFileInfo::exists(to)) return true;
        if (!CopyFileSafely(from, to, &error)) return false;
        FFiles << to;
        return true;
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

void Report(const QString &text) { ZXMessageBox("Zentarix 5", QString(), text, 2, 0); }

// Copies the exercises the lists name and, when the user agrees, their
// sounds and pictures; what cannot be found goes to missing, each once.
// False, at the first failure, when a target folder cannot be made, a list
// cannot be read or a copy fails; what was made is in made.
bool CopyTreeContents(const QString &ListFolder, const QString &ExportFolder, QStringList &missing,
                      TExportMade &made, QString &error)
{
    const QString drills = ExportFolder + QStringLiteral("Drills/");
    const QString res = ExportFolder + QStringLiteral("Res/");
    if (!made.Folder(drills, error) || !made.Folder(res, error)) return false;
    const auto miss = [&missing](const QString &name) {
        if (!missing.contains(name, Qt::CaseInsensitive)) missing << name;
    };
    std::vector<TResourceName> names;
    const auto collect = [&names](const TResourceName &name) {
        for (const TResourceName &n : names)
            if (n.Name.compare(name.Name, Qt::CaseInsensitive) == 0) return;
        names.push_back(name);
    };
    {
        TWaitShown wait(LSplashFrm, GetMessageText("hmsgExportCopying", "Kopiowanie ćwiczeń..."));
        TDrill work;
        for (const QString &listName : ListFolderSorted(ListFolder, true, false)) {
            if (!IsListFileName(listName)) continue;
            // A list that cannot be read would leave its exercises out unsaid.
            QStringList lines;
            QString why;
            if (!LoadStringsIfPresent(lines, ListFolder + listName, &why)) {
                error = why;
                return false;
            }
            for (const QString &line : lines) {
                if (line.trimmed().isEmpty()) continue;
                // The file the navigator would open for this line.
                const QString path = ListRowPath(line);
                const QString fileName = BareFileName(line);
                if (!QFileInfo(path).isFile() || fileName.isEmpty()) {
                    miss(line);
                    continue;
                }
                work.Clear();
                try {
                    work.LoadFromFile(path, QString());
                    for (const TResourceName &name : CollectResourceNames(work)) collect(name);
                } catch (const std::exception &) {
                    work.Clear();
                }
                if (!made.CopyIfMissing(path, drills + fileName, error)) return false;
            }
        }
    }
    const QString question = QStringLiteral("Do skopiowania jest %1 plików zasobów (obrazków i dźwięków). Czy chcesz kontynuować?")
                                 .arg(names.size());
    if (ZXMessageBox("Zentarix 5", QString(), question, 0, 2) == ZXResultNo) return true;
    TWaitShown wait(LSplashFrm, GetMessageText("hmsgExportCopying", "Kopiowanie ćwiczeń..."));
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
            miss(name.Name);
            continue;
        }
        if (!made.CopyIfMissing(file, res + fileName, error)) return false;
    }
    return true;
}

}  // namespace

std::vector<TResourceName> CollectResourceNames(const TDrill &drill)
{
    std::vector<TResourceName> names;
    const auto add = [&names](const QString &name, bool picture) {
        if (name.isEmpty()) return;
        for (const TResourceName &n : names)
            if (n.Name.compare(name, Qt::CaseInsensitive) == 0) return;
        names.push_back({name, picture});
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
    return names;
}

void TMainFrm::tbExportClick()
{
    if (!EditablePage()) return;
    const QString file = ChooseSaveFile(Media->GetUserDataFolder(), QString(), ArchiveFilter, QStringLiteral("zip"));
    if (!file.isEmpty()) ExportTree(file);
}

void TMainFrm::tbImportClick()
{
    const QStringList files = ChooseOpenFiles(Media->GetUserDataFolder(), QString(), ArchiveFilter);
    if (!files.isEmpty()) ImportTree(files.first());
}

bool TMainFrm::ExportTree(const QString &ZipFileName)
{
    TTreePage *page = EditablePage();
    if (!page) return false;
    const QString treeFile = ZXOptions.DrillCategoryFile;
    const QString listFolder = GetListFolder(treeFile);
    std::vector<TZipInput> files;
    if (QFileInfo(treeFile).isFile()) files.push_back({treeFile, QFileInfo(treeFile).fileName()});
    for (const QString &name : ListFolderSorted(listFolder, true, false))
        if (IsListFileName(name)) files.push_back({listFolder + name, name});
    QString error;
    const QFileInfo archive(ZipFileName);
    const QString exportFolder = archive.absolutePath() + '/' + archive.completeBaseName() + '/';
    QStringList missing;
    TExportMade made;
    // The archive comes last: a failure before it leaves an older archive of
    // that name whole, and a failed export leaves nothing of its own behind.
    if (!CopyTreeContents(listFolder, exportFolder, missing, made, error) || !WriteNewZip(ZipFileName, files, &error)) {
        made.TakeBack();
        Report(error);
        return false;
    }
    const QString done = GetMessageText("hmsgExportDone", "Zakończono eksport danych.");
    if (missing.isEmpty()) {
        ZXMessageBox("Zentarix 5", QString(), done, 2, 0);
    } else {
        const QString text = done + QStringLiteral("\r\n")
                             + GetMessageText("hmsgExportMissing", "Tych plików nie znaleziono, więc ich nie skopiowano:");
        ZXMessageLines("Zentarix 5", QString(), text, 2, 0, missing);
    }
    return true;
}

bool ExtractTreeArchive(const QString &ZipFileName, const QString &TreesFolder, TTreeImport &result, TTreeEdit *edit)
{
    result = TTreeImport();
    TResources resources;
    QStringList entries;
    resources.ListArchive(ZipFileName, entries);
    QString treeEntry;
    for (const QString &entry : entries)
        if (QFileInfo(BareFileName(entry)).suffix().compare(QLatin1String("CAT"), Qt::CaseInsensitive) == 0) treeEntry = entry;
    const QString noTree = GetMessageText("hmsgImportNoTree", "To archiwum nie zawiera drzewa ćwiczeń.");
    if (treeEntry.isEmpty()) {
        result.Message = noTree;
        return false;
    }
    // Only the file-name parts of stored names are used: nothing lands outside
    // the trees folder and the new list folder.
    const QString treeName = BareFileName(treeEntry);
    const QString base = TreeBaseName(treeName);
    const QString trees = TreesFolder;
    if (base.trimmed().isEmpty() || base == QLatin1String(".") || base == QLatin1String("..")) {
        result.Message = noTree;
        return false;
    }
    const QString exists = GetMessageText("hmsgTreeExists", "Istnieje już drzewo o takiej nazwie.");
    if (!FindFileNoCase(trees + treeName).isEmpty()) {
        result.Message = exists;
        result.Icon = 1;
        return false;
    }
    // Lists already in the folder would be mixed with the imported ones.
    const QString existingFolder = FindFolderNoCase(trees + base);
    if (!existingFolder.isEmpty() && !ListFolderSorted(existingFolder, true, true).isEmpty()) {
        result.Message = exists;
        result.Icon = 1;
        return false;
    }
    const QString listFolder = trees + base + '/';
    const QString treeFile = trees + treeName;
    const auto fail = [&result, edit](const QString &message) {
        RemoveTreeImport(result);
        if (edit) edit->Undo();
        result = TTreeImport();
        result.Message = message;
        return false;
    };
    result.ListFolder = listFolder;
    result.MadeFolder = existingFolder.isEmpty();
    QString why;
    if (edit) {
        edit->Make(treeFile);
        if (result.MadeFolder) edit->Make(listFolder.chopped(1));
        if (!edit->Begin(&why)) {
            result = TTreeImport();
            result.Message = why;
            return false;
        }
    }
    if (!ForceFolders(listFolder, why) || !resources.ExtractMember(ZipFileName, treeEntry, treeFile, why))
        return fail(why);
    result.TreeFile = treeFile;
    ClearLookupCache();
    TTextTree tree;
    if (!LoadTreeFile(treeFile, tree)) return fail(tree.Error);
    // Each list the tree names is taken under the file name it was stored
    // by, and under a free name of its own when that name meets one taken
    // before on this file system (by letter case, or by a folder part that is
    // dropped): no list takes the place of another.
    QStringList lists;
    for (const QString &entry : entries)
        if (IsListFileName(BareFileName(entry)) && !BareFileName(entry).isEmpty()) lists << entry;
    const auto entryOf = [&lists](const QString &name) {
        for (Qt::CaseSensitivity sense : {Qt::CaseSensitive, Qt::CaseInsensitive})
            for (const QString &entry : lists)
                if (BareFileName(entry).compare(name, sense) == 0) return entry;
        return QString();
    };
    QStringList held;
    WalkNodes(tree.Nodes, [&held](const TTreeNodeRec &node, int) {
        if (node.Data && !node.Data->ListFile.isEmpty()) held << node.Data->ListFile;
    });
    QHash<QString, QString> taken;   // a name the tree gives, and the file it was taken to
    QSet<QString> used;              // the taken files, as this file system tells names apart
    QSet<QString> extractedEntries;
    const int count = CountNodes(tree.Nodes);
    bool extracted = true;
    WalkNodes(tree.Nodes, [&](const TTreeNodeRec &constNode, int) {
        // The walk hands out the nodes read-only; they are this routine's to change.
        auto &node = const_cast<TTreeNodeRec &>(constNode);
        if (!extracted || !node.Data || node.Data->ListFile.isEmpty()) return;
        const QString name = node.Data->ListFile;
        if (!taken.contains(name)) {
            const QString entry = entryOf(name);
            if (entry.isEmpty()) return;
            const QString target = used.contains(name.toCaseFolded()) ? NextListFileName(count, listFolder, held) : name;
            if (!resources.ExtractMember(ZipFileName, entry, listFolder + target, why)) {
                extracted = false;
                return;
            }
            ClearLookupCache();
            taken.insert(name, target);
            used.insert(target.toCaseFolded());
            held << target;
            extractedEntries.insert(entry);
        }
        node.Data->ListFile = taken.value(name);
    });
    if (!extracted) return fail(why);
    // The other lists of the archive come along under their own names, unless
    // such a name is taken.
    for (const QString &entry : lists) {
        const QString name = BareFileName(entry);
        if (extractedEntries.contains(entry) || used.contains(name.toCaseFolded())) continue;
        if (!resources.ExtractMember(ZipFileName, entry, listFolder + name, why)) return fail(why);
        used.insert(name.toCaseFolded());
    }
    ClearLookupCache();
    // Two categories of the archive's tree may name one list; the tree file
    // names each list by its bare name.
    QStringList made;
    if (!SeparateSharedLists(tree.Nodes, listFolder, made, &why)
        || !SaveTreeFile(treeFile, tree.Captions, tree.Nodes, &why))
        return fail(why);
    result.BaseName = base;
    return true;
}

void RemoveTreeImport(const TTreeImport &import)
{
    if (!import.TreeFile.isEmpty()) QFile::remove(import.TreeFile);
    if (!import.ListFolder.isEmpty()) {
        for (const QString &name : ListFolderSorted(import.ListFolder, true, false)) QFile::remove(import.ListFolder + name);
        if (import.MadeFolder) QDir().rmdir(import.ListFolder);
    }
    ClearLookupCache();
}

bool TMainFrm::ImportTree(const QString &ZipFileName)
{
    // The order is read before anything is imported: one that cannot be read
    // would be written back holding the imported tree alone.
    QStringList order;
    QString error;
    const QString orderFile = FindFileNoCase(TreeOrderFile);
    if (!LoadStringsIfPresent(order, orderFile, &error)) {
        Report(error);
        return false;
    }
    TTreeImport import;
    // The tree file, its lists and its order line come together or not at all.
    TTreeEdit edit(TreeOrderFile, ZXOptions.Dirs.DrillCatFolder);
    if (!ExtractTreeArchive(ZipFileName, ZXOptions.Dirs.DrillCatFolder, import, &edit)) {
        ZXMessageBox("Zentarix 5", QString(), import.Message, import.Icon, 0);
        return false;
    }
    const QString treeFile = import.TreeFile, base = import.BaseName, treeName = QFileInfo(treeFile).fileName();
    // A tree the order file does not name is gone at the next start: it is
    // shown only once the order holds it, and else leaves no file.
    order << treeName + QStringLiteral("=1");
    edit.Write(orderFile.isEmpty() ? TreeOrderFile : orderFile, JoinTextLines(order));
    if (edit.Commit(&error) == TTreeEdit::Undone) {
        RemoveTreeImport(import);
        Report(error);
        return false;
    }
    const bool building = FBuildingPages;
    FBuildingPages = true;
    AddTreePage(treeFile, base, true, QString());
    FBuildingPages = building;
    return true;
}
