#pragma once
// Changes of category lists as they are stored, without widgets: a command
// that adds exercises to a category or takes them out names what it adds
// and what it removes, and only that is changed in the list as the file
// holds it at that moment, under the trees' hold. What another program on
// the same data folder stored in the list meanwhile stays.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "navdata/TreeFiles.h"

// One category's change: the category as the window shows it, the list
// lines to add (each unless the list names that exercise already) and the
// lines to take out (one line each: the line itself, else one naming the
// same exercise).
struct TCategoryListChange {
    TTreeNodeData Category;
    QStringList Add;
    QStringList Remove;
};

// The list's lines after the change (for tests and for the writer below).
QStringList ChangedListLines(const QStringList &stored, const QStringList &add, const QStringList &remove);

// Whether two records are one category: the same list file (letter case
// ignored, as the file system does) and the same captions.
bool SameCategory(const TTreeNodeData &a, const TTreeNodeData &b);
// Whether the stored tree still holds the category as a window shows it.
bool TreeHoldsCategory(const TTreeNodes &nodes, const TTreeNodeData &category);

// Why a list change of a category another program deleted, renamed or gave
// another list meanwhile does not go on, in the interface language, naming
// the category by its caption as the window showed it.
QString CategoryGoneElsewhereReason(const TTreeNodeData &category);

enum class TListChangeResult {
    Done,
    // The tree or a category is no longer as the window shows it (reason
    // given in the tree's terms): nothing was written, and the window is to
    // show the trees as stored.
    Refused,
    // The trees are held by another program, or a list cannot be read or
    // written (reason given): nothing more was written.
    Failed
};

// Applies the changes, in their order, to the lists of the tree file's
// categories as stored, under the trees' hold (waited for while another
// program holds them, SharedFileWaitMs() at most), and removes the changed
// lists' row caches. shownTree is the tree file as the window read or wrote
// it: while the file is still so, the window's categories are the stored
// ones; otherwise each changed category must still stand in the stored tree.
// storedTree receives the tree file as it is now (none when missing).
TListChangeResult ChangeCategoryLists(const QString &treeOrderFile, const QString &treesFolder, const QString &treeFile,
                                      const std::optional<QByteArray> &shownTree,
                                      const std::vector<TCategoryListChange> &changes, QString &reason,
                                      std::optional<QByteArray> *storedTree = nullptr);
