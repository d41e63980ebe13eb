#pragma once
// The resource picker: a sound or a picture from the folders of the resource
// archives, or any file from disk. The archive's folders are a tree, the
// files of the chosen folder a list; a chosen sound plays at once, a chosen
// picture is previewed with its description from "zxrdesc.lst".
//
// The folder tree of each archive is kept as a text file in the data folder
// ("res/sound.idx", "res/graphics.idx"): one line per node in depth-first
// order, as many TABs as the node's depth, the node's text. The first
// top-level node "\" stands for the archive's root.

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/IniFile.h"

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// --- the folder tree of an archive listing ---

struct TFolderNode {
    QString Text;
    int Depth = 0;
};

class TFolderTree {
public:
    // Every node in depth-first order: each node is followed by its children
    // before its next sibling.
    QList<TFolderNode> Nodes;

    void Clear() { Nodes.clear(); }
    int Count() const { return int(Nodes.size()); }
    // The node above a node; -1 for a top-level node.
    int Parent(int node) const;
    // Adds a node as the last child of Parent (-1: the last top-level node).
    int AddNode(const QString &text, int parent);
    // The texts of the node's ancestors and its own, joined with "\", in
    // upper case; "\" for the root node.
    QString NodePath(int node) const;
    // The first node whose path equals Path without regard to case; -1 when none.
    int FindFolderNode(const QString &path) const;
    // Adds the missing nodes of a folder path ("A\B\C"); "" adds nothing.
    void AddFolderPath(const QString &path);
    // The tree of the member paths (any of "\" and "/" between names):
    // "\" and then every folder, names differing only in case being one
    // folder spelled as first met.
    void Build(const QStringList &members);
    // The index file's lines, and the tree back from them: leading TABs or
    // blanks give the depth, a line at most one level deeper than the line
    // before it (a deeper one hangs one level deeper); empty lines are skipped.
    QStringList Lines() const;
    void LoadLines(const QStringList &lines);
};

// The folder part of a member path without its final separator, with "\"
// between names; "" for a member at the root.
QString MemberFolder(const QString &member);
// The folder a node stands for, as the list and the descriptions key it:
// its path and "\", or "" for the root node.
QString NodeFolder(const TFolderTree &tree, int node);
// The file names of the members lying directly in Folder (with its final
// "\", "" for the root), in archive order.
QStringList FolderFiles(const QStringList &members, const QString &folder);

// Where the tree of a kind (0 sounds, 1 pictures) is kept.
QString ResourceIndexFile(int kind);

// What the picker returns: nothing unless accepted; the bare name when asked
// for or when the file lies in one of the kind's standard folders (or
// below); else the path as the exercise stores it ("\" between names).
QString ResourceResult(bool accepted, const QString &resultPath, bool bareName, int kind);

// The two "Z pliku" filters in the stored form.
QString ResourceFileFilter(int kind);

// --- the window ---

class TResListFrm : public QDialog {
    Q_OBJECT
public:
    explicit TResListFrm(QWidget *parent = nullptr);

    int ResourceKind = 0;
    QString ResultPath;
    QString CurrentFile;
    bool BareName = true;
    TFolderTree Tree;
    // The descriptions file, open during a call.
    TIniFile Descriptions;

    QTreeWidget *tvDirs;
    QListWidget *lNames;
    QLabel *im, *lPicInfo;
    QPushButton *btPlay, *btZoom, *btFile, *btOK, *Button2;
    QAction *acPLay, *acZoom, *acFile;

    // One call in two steps: the tree of the kind with the current name
    // selected, then the window shown modally; the name chosen or "".
    void Load(int kind, const QString &currentName);
    QString ShowModal();

    void FillTree(int kind, bool fromArchive);
    void SetupForKind(int kind);
    // Selects the folder and the entry of a name; nothing when the archive lacks it.
    void SelectName(const QString &currentName);
    void ShowTree();
    // The node of the selected tree item; -1 when none.
    int SelectedNode() const;
    void SelectNode(int node);
    int FindNameIndex(const QString &fileName) const;
    QStringList Listing() const;

    void tvDirsChange();
    void lNamesClick();
    void btOKClick();
    void btPlayClick();
    void btZoomClick();
    void btLoadClick();
    // The pictures "Pokaż" opened that are still shown.
    QList<QDialog *> PictureWindows() const;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void FormCreate();
    void FormShow();
    bool FTreeSignals = true;
    // The index files that could not be written, said at the first showing.
    QString FIndexFailures;
};

// Kept from the first call to the end of the program.
extern TResListFrm *ResListFrm;

// The picker: a sound (kind 0) or a picture (kind 1); "" when cancelled.
QString ExecuteResList(int kind, const QString &currentName);
// What every sound and picture field calls; tests put a script in the
// picker's place (an empty function restores the window).
QString ChooseResource(int kind, const QString &currentName);
using TResourceChooser = std::function<QString(int kind, const QString &currentName)>;
void SetResourceChooser(TResourceChooser chooser);

// A picture at its own size in a window of its own, Esc closes it. The
// caption names it. The window that is modal at the time owns it, so that it
// takes Esc and its close box while that one is open. Modal when Modal, else
// shown, returned and freed when closed. A file that holds no readable
// picture raises EZXError and shows no window.
QDialog *ShowPictureWindow(const QString &file, const QString &caption, bool modal);
