#pragma once
// Content delivered in the update folder and merged once at start: tree
// order lines, trees with their category lists, and resource archives. The
// merge only adds; the update folder is emptied afterwards. No widgets.

#include <QString>
#include <QStringList>

#include "navdata/TreeFiles.h"

struct TUpdatePlaces {
    QString UpdateFolder;    // ends with "/"
    QString TreesFolder;     // ends with "/"
    QString TreeOrderFile;
    QString ProgramResFolder;   // the shipped archives, never written; ends with "/"
    QString DataResFolder;      // the merged copies; ends with "/"
};

// The update lines whose names (before "=", letter case ignored) the target
// lacks, appended in order; the target's own lines stay as they are.
QStringList MergeTreeOrderLines(const QStringList &target, const QStringList &source);
// A missing Target is first given the trees of TreesFolder, as the start
// would have written it, so the merged order keeps every one of them.
bool MergeTreeOrder(const QString &Source, const QString &Target, const QString &TreesFolder);

// --- lines of tree order and tree files ---
// The last line whose key (its name before "=", upper-cased) is key; -1 none.
int FindTreeOrderLine(const QStringList &lines, const QString &key);
// A node line's key: its text before the first ";", leading blanks kept and
// upper-cased, so that it matches only a node of the same depth and caption.
QString NodeLineKey(const QString &line);
// The last node line (third line on) whose key is key; -1 none.
int FindNodeLine(const QStringList &lines, const QString &key);
// The largest N of the "Drill<N>.tvt" list-file fields of the node lines
// (third line on), at least 1; fields of another form are passed over.
int HighestListNumber(const QStringList &lines);
// A node line's third field; the line with that field replaced, each field
// followed by ";".
QString GetListFileField(const QString &line);
QString SetListFileField(const QString &line, const QString &listFile);
// The top-level nodes of a tree file's lines as the tree reader takes them:
// from the third line on, each node takes as many following subtrees as its
// child count says, up to the last line.
int CountTopLevelNodes(const QStringList &lines);

// Merges an update tree (with the lists in updateLists) into the tree file
// Target. A new tree is copied as delivered, with every file of its list
// folder. Into an existing tree, each update node line that no line of the
// tree matches by its key is appended at the end with a new list file (a
// number past the highest, never a file that exists) and the update's list
// copied to it; a line that matches has the lines its tree's list lacks
// added. The count line is then set to the merged lines' top-level nodes.
// Nothing is written when the merged tree would not read back whole.
bool MergeTree(const QString &Source, const QString &updateLists, const QString &Target, QString *error = nullptr);

// Adds every member of the update archives whose names begin with Pack to
// the data folder's copy of that resource archive (made from the program's
// first). An update archive that cannot be read, holds a member larger than
// a sound ("Sound") or a picture can be, or members larger together than an
// update archive can be, or one that cannot be taken out whole, adds
// nothing: refused receives why, naming the archive and the member. False
// when an archive could not be written.
bool MergeResourcePack(const QString &Pack, const TUpdatePlaces &places, QStringList *refused = nullptr);

// Deletes everything below Folder; a link is removed, never followed.
void DeleteFolderContents(const QString &Folder);

// What was refused, each as its message (see MergeResourcePack).
QStringList ApplyContentUpdates(const TUpdatePlaces &places);

// The archive a resource pack is read from: the data folder's merged copy
// when there is one, else the program's.
QString ResourcePackFile(const QString &programPack, const QString &dataResFolder);
