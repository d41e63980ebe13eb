/*
 * Computes a list's new lines from its stored lines, tests whether a category still stands in a
 * stored tree, and applies a set of list changes under the trees' hold. ChangeCategoryLists
 * rereads the tree file and refuses when a changed category is gone from it. It then rewrites only
 * the lists whose lines change and deletes their row caches. Lines are matched first exactly, then
 * by EntryKey.
 */
#include "navdata/CategoryLists.h"

#include <QSet>

#include "core/FileBounds.h"
#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/tools.h"
#include "navdata/ExerciseRows.h"
#include "navdata/TreeEdits.h"
#include "platform/FileLookup.h"
#include "platform/RawFile.h"
#include "platform/SafeFile.h"

namespace {

// Lines naming one exercise, whichever path form names it, are one entry.
QString EntryKey(const QString &line) { return ListNameOf(line).toLower(); }

}  // namespace

QStringList ChangedListLines(const QStringList &stored, const QStringList &add, const QStringList &remove)
{
    QStringList lines = stored;
    for (const QString &name : remove) {
        // An exact match is tried first, so of two lines naming one exercise, the line given is
        // the one removed.
        qsizetype at = lines.indexOf(name);
        if (at < 0) {
            const QString key = EntryKey(name);
            for (qsizetype i = 0; i < lines.size() && at < 0; ++i)
                if (!lines.at(i).isEmpty() && EntryKey(lines.at(i)) == key) at = i;
        }
        // Each name removes at most one line: with stored [a, A, b] and remove [a], the result is
        // [A, b].
        if (at >= 0) lines.removeAt(at);
    }
    // The set is built after the removals, so a name both removed and added comes back at the end:
    // with stored [x, y], remove [x] and add [x], the result is [y, x].
    QSet<QString> listed;
    for (const QString &line : lines)
        if (!line.isEmpty()) listed.insert(EntryKey(line));
    for (const QString &name : add) {
        if (name.isEmpty()) continue;
        const QString key = EntryKey(name);
        // The set also grows with each added name, so two adds naming one exercise append only the
        // first.
        if (listed.contains(key)) continue;
        listed.insert(key);
        lines << name;
    }
    return lines;
}

bool SameCategory(const TTreeNodeData &a, const TTreeNodeData &b)
{
    // Captions are compared exactly, letter case included.
    return a.ListFile.compare(b.ListFile, Qt::CaseInsensitive) == 0 && a.Caption1 == b.Caption1
           && a.Caption2 == b.Caption2;
}

bool TreeHoldsCategory(const TTreeNodes &nodes, const TTreeNodeData &category)
{
    bool found = false;
    // Every node is visited; nodes without Data are skipped, and found stays true once set.
    WalkNodes(nodes, [&](const TTreeNodeRec &node, int) { found = found || (node.Data && SameCategory(*node.Data, category)); });
    return found;
}

QString CategoryGoneElsewhereReason(const TTreeNodeData &category)
{
    // The category a refused drop or command concerns need not be the one chosen.
    return FormatLocalMessage("hmsgCategoryGoneElsewhere",
                              "Inny program usunął kategorię \"%s\" lub ją zmienił. Drzewa są teraz pokazane tak, "
                              "jak zostały zapisane.",
                              "Another program deleted or changed the category \"%s\". The trees are now shown as "
                              "they are stored.",
                              {EnglishInterface() ? category.Caption2 : category.Caption1});
}

TListChangeResult ChangeCategoryLists(const QString &treeOrderFile, const QString &treesFolder, const QString &treeFile,
                                      const std::optional<QByteArray> &shownTree,
                                      const std::vector<TCategoryListChange> &changes, QString &reason,
                                      std::optional<QByteArray> *storedTree)
{
    // The value is cleared first, so a failure before the read leaves it empty.
    if (storedTree) storedTree->reset();
    TTreeEdit hold(treeOrderFile, treesFolder);
    // Another program holds the trees for moments, while it writes a list or
    // a cache: the change waits for it as the start's writes do. No folder
    // to hold the trees by: no other program's edit can be under way there.
    if (!hold.HoldWaiting(SharedFileWaitMs())) {
        reason = TreesHeldReason();
        return TListChangeResult::Failed;
    }
    ClearLookupCache();
    const QString file = FindFileNoCase(treeFile);
    if (file.isEmpty()) {
        reason = TreeGoneElsewhereReason();
        return TListChangeResult::Refused;
    }
    QByteArray bytes;
    // A nonzero code is a failure, reported against the tree file's bound.
    if (const int failed = ReadTreeFileBytes(file, bytes)) {
        reason = ReadFailureMessage(file, FileReadReason(failed, FileBounds().TreeFile));
        return TListChangeResult::Failed;
    }
    if (storedTree) *storedTree = bytes;
    // An empty shownTree never equals the bytes, so without a shown tree every change's category
    // is checked.
    if (bytes != shownTree) {
        const TTextTree stored = ReadTreeData(bytes);
        for (const TCategoryListChange &change : changes)
            if (!TreeHoldsCategory(stored.Nodes, change.Category)) {
                reason = CategoryGoneElsewhereReason(change.Category);
                return TListChangeResult::Refused;
            }
    }
    const QString folder = ListFolderOf(file);
    for (const TCategoryListChange &change : changes) {
        const QString found = FindFileNoCase(folder + change.Category.ListFile);
        // A list not on disk is written under the category's own name. LoadListLines gets the
        // empty found name in that case.
        const QString path = found.isEmpty() ? folder + change.Category.ListFile : found;
        QStringList lines;
        if (!LoadListLines(lines, found, &reason)) return TListChangeResult::Failed;
        const QStringList changed = ChangedListLines(lines, change.Add, change.Remove);
        // An unchanged list is neither written nor has its caches removed.
        if (changed == lines) continue;
        // A failure here keeps the lists already written by earlier changes.
        if (!ForceFolders(folder, reason) || !SaveStringsToFile(changed, path, &reason)) return TListChangeResult::Failed;
        DeleteRowCaches(path);
    }
    return TListChangeResult::Done;
}
