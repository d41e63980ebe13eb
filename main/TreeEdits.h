#pragma once
// What the commands that change trees work with, without widgets: the lines
// of the category clipboard, the names a tree may take, and the edits of the
// tree order file.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "main/TreeFiles.h"

// --- category clipboard ---
// A copied branch is one line per category in tree order: its node line
// (blanks by depth, captions, list file, child count), ";", and the lines of
// its list each followed by "*". Every field is escaped, so a caption or a
// list line holding ";" or "*" comes back whole.
QString EscapeClipboardField(const QString &text);
QString UnescapeClipboardField(const QString &text);
// The lines of node and its branch; readList gives a list file's lines (none
// when the category has no list or it cannot be read).
QStringList CategoryClipboardLines(const TTreeNodeRec &node,
                                   const std::function<QStringList(const QString &listFile)> &readList,
                                   int level = 1);

struct TClipboardNode {
    TTreeNodeData Data;       // ListFile: the name in the tree it was copied from
    QStringList ListLines;
    std::vector<TClipboardNode> Children;
    int NodeCount() const;
};
// Reads the branch starting at cursor and moves the cursor past it. Reading
// stops at the end of the lines, whatever a child count says; false when a
// line was missing or malformed (what was read is kept).
bool ReadClipboardBranch(const QStringList &lines, int &cursor, TClipboardNode &node);

// --- tree names ---
// A tree's first caption names its file and its list folder: it must not be
// empty after trimming, "." or "..", nor hold "/" or "\".
bool IsValidTreeName(const QString &name);

// --- tree order file ---
// Whether a line of the tree order file is the line of the tree baseName,
// whose file in the trees folder is treeFile: its name (before "=") cut
// before its first "." equals baseName exactly (for a base name holding a
// ".", the first "." after it), and the name, ".cat" appended as the
// navigator appends it, names treeFile (letter case ignored), so that the
// line of a tree whose name merely begins like this one stays.
bool TreeOrderLineNamesTree(const QString &line, const QString &baseName, const QString &treeFile);
// The lines without those of the tree.
QStringList RemoveTreeOrderLines(const QStringList &lines, const QString &baseName, const QString &treeFile);
// The tree's lines become newBaseName + ".cat=1".
QStringList RenameTreeOrderLines(const QStringList &lines, const QString &baseName, const QString &treeFile,
                                 const QString &newBaseName);

// --- renaming a tree ---
// A rename moves the tree file and its list folder, renames the tree's lines
// of the tree order file and writes the tree file with the new captions. A
// program stopped between two of these steps would leave a tree that no page
// shows whole, so the rename is named in a journal beside the tree order file
// before its first step. Every step can run again: the next start finishes a
// rename the journal still names.
struct TTreeRename {
    QString OldFile;       // the tree file, full path
    QString NewFile;       // its new name, in the same folder
    QString OldBaseName;   // the first caption its tree order lines are found by
    QString Captions;      // the new captions text
};
QString TreeRenameJournal(const QString &treeOrderFile);
// Writes the journal; false, with the failure's text, when it could not be
// written: nothing has changed then.
bool StartTreeRename(const QString &treeOrderFile, const TTreeRename &rename, QString *error = nullptr);
// The steps, the tree file written from nodes (from what it holds when
// nodes is null), then the journal removed. False, with the failure's text,
// when a write failed: the journal stays and the next start tries again.
bool CompleteTreeRename(const QString &treeOrderFile, const TTreeRename &rename, const TTreeNodes *nodes,
                        QString *error = nullptr);
// Finishes the rename the journal names, if any, and gives it. A journal that
// names no rename of a tree file within one folder is removed unused.
std::optional<TTreeRename> CompleteStoppedTreeRename(const QString &treeOrderFile);
