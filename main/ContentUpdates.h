#pragma once
// Content delivered in the update folder and merged once at start: tree
// order lines, trees with their category lists, and resource archives. The
// merge only adds; the update folder is emptied afterwards. No widgets.

#include <QString>
#include <QStringList>

#include "main/TreeFiles.h"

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
bool MergeTreeOrder(const QString &Source, const QString &Target);

// The largest N of the "Drill<N>.tvt" list files of the tree, at least 1.
int HighestListNumber(const TTreeNodes &nodes);

// Merges an update tree (and the lists in updateLists) into the tree file
// Target. Nodes are matched by their path of first captions; a new node
// takes a new list file in the tree's list folder, never one that exists.
bool MergeTree(const QString &Source, const QString &updateLists, const QString &Target, QString *error = nullptr);

// Adds every member of the update archives whose names begin with Pack to
// the data folder's copy of that resource archive (made from the program's
// first). False when an archive could not be written.
bool MergeResourcePack(const QString &Pack, const TUpdatePlaces &places);

// Deletes everything below Folder; a link is removed, never followed.
void DeleteFolderContents(const QString &Folder);

void ApplyContentUpdates(const TUpdatePlaces &places);

// The archive a resource pack is read from: the data folder's merged copy
// when there is one, else the program's.
QString ResourcePackFile(const QString &programPack, const QString &dataResFolder);
