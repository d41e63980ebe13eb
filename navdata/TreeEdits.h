#pragma once
// What the commands that change trees work with, without widgets: the lines
// of the category clipboard, the names a tree may take, and the edits of the
// tree order file.

#include <QString>
#include <QList>
#include <QPair>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "navdata/TreeFiles.h"
#include "platform/FileLock.h"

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
// The order the tree-order dialog writes: the lines it was opened on (read),
// as the user left them (chosen), over the order as stored now. Each tree
// takes its place and visibility from chosen, or its visibility from stored
// where the user left it as read and another program changed it; a tree
// another program added meanwhile is kept, at the end, and one it took out
// stays out.
QStringList MergeTreeOrder(const QStringList &read, const QStringList &chosen, const QStringList &stored);
// The tree's lines become newBaseName + ".cat=1".
QStringList RenameTreeOrderLines(const QStringList &lines, const QString &baseName, const QString &treeFile,
                                 const QString &newBaseName);

// --- edits of several tree files ---
// An edit that changes more than one file of the trees (a tree made,
// imported, deleted or renamed, a category added, pasted or deleted with its
// lists) must be seen whole or not at all, whenever the program is stopped.
// It is named in a journal beside the tree order file before its first
// change. Until the journal says it is committed, a stop takes it back: what
// it made and the new contents it wrote beside their files go. Once
// committed, its steps run in order, each only once the ones before it went
// through, and every step can run again: a stop or a failed step leaves the
// edit to be completed before the next edit and at the next start, so a
// journal is only ever applied to the files it was written for.
//
// An edit holds the trees from its Hold to its end, against every other
// edit: the start of another program leaves a held journal alone, and
// another program's edit is refused meanwhile. The system lets go of the
// hold however the program stops.
class TTreeEdit {
public:
    enum TResult { Undone, Done, Pending };

    TTreeEdit(const QString &treeOrderFile, const QString &treesFolder);
    ~TTreeEdit();
    TTreeEdit(const TTreeEdit &) = delete;
    TTreeEdit &operator=(const TTreeEdit &) = delete;

    // What the edit is, given before Begin. Paths lie in the trees folder,
    // or are the tree order file.
    // A file or folder the edit makes itself between Begin and Commit; taken
    // away (a folder with its files) when the edit does not go through. One
    // that is there already stops Begin.
    void Make(const QString &path);
    // A file replaced whole, or made, at the commit.
    void Write(const QString &path, const QByteArray &data);
    // Moved at the commit.
    void Move(const QString &from, const QString &to);
    // Removed at the commit, once every move and write went through: a file,
    // or a folder with the files in it.
    void Drop(const QString &path);

    // Takes the trees for this edit until it ends, waiting up to the lock
    // wait (SharedFileWaitMs) while another program holds them: a window's
    // reading of them under the hold, or another program's edit, which on a
    // school's share may take a while. False with the reason while
    // another program still holds them (its edit), or while an edit left
    // unfinished waits to be completed (FinishTreeEdit): an edit is never
    // made over one.
    bool Hold(QString *error = nullptr, QString *reason = nullptr);
    // Takes the trees to read them as a whole, waiting up to waitMs: false
    // only while another program still holds them, its edit under way. An
    // edit left unfinished is no reason not to read: the trees are as
    // stored. Release with Undo.
    bool HoldToRead(int waitMs = 0);
    // Hold, waiting up to waitMs while another program holds the trees: its
    // edits take moments. For the writes outside an edit (a start's), which
    // wait for a later start when false: the trees stay held. True too where
    // the trees cannot be held at all (no folder for the order file yet), as
    // no other program's edit can be under way there.
    bool HoldWaiting(int waitMs);
    // Holds the trees, then writes the journal naming every step given so
    // far; called again once more steps are given, it names them too. False
    // with the failure's text: nothing has changed then.
    bool Begin(QString *error = nullptr, QString *reason = nullptr);
    // Writes the new contents beside their files, commits, and makes the
    // changes. Undone: nothing has changed (the reason given). Pending: the
    // edit stands committed, but a step failed (the reason given); the steps
    // after it wait, to be completed before the next edit and at the next
    // start. Done: every change is made; error and reason stay empty, unless
    // the journal could not be removed: error then tells that (the file and
    // the system's reason), and the next edit removes it first.
    TResult Commit(QString *error = nullptr, QString *reason = nullptr);
    // Before Commit: takes the edit back.
    void Undo();

private:
    struct TStep {
        char Kind;   // 'k' make, 'w' write, 'm' move, 'd' drop
        QString Path, To;
        QByteArray Data;
    };
    QString Shown() const;
    bool WriteJournal(bool committed, QString *error, QString *reason);
    void Release();

    QString FOrderFile, FTrees;
    std::vector<TStep> FSteps;
    bool FBegun = false;
    size_t FJournaled = 0;   // the steps the journal names
    TFileLock FHold;         // the hold on the trees while this edit has it
    bool FHeld = false;      // ... or none to take there
};
QString TreeEditJournal(const QString &treeOrderFile);
// Where a journal that can never be completed is set aside, beside the
// journal, for the user to see what the edit was: "treeedit-failed.lst",
// then "treeedit-failed-2.lst" and on for later ones, so that none replaces
// another. No start reads these as journals; the staged contents such an
// edit names stay beside their files.
QString SetAsideTreeEditJournal(const QString &treeOrderFile, int number = 1);
// What a new content is written to before the commit puts it in place.
QString TreeEditStagedName(const QString &path);
// Why an edit cannot begin while another program holds the trees, in the
// interface language.
QString TreesHeldReason();
// Why an edit of a tree shown in a window does not go on: another program
// renamed or deleted its file, or changed the tree, since the window read it.
QString TreeGoneElsewhereReason();
QString TreeChangedElsewhereReason();

// What the user is told of a tree edit that did not go through, in the
// interface language: the tree as its tab shows it, and the reason.
enum class TTreeEditKind { Made, Deleted, Renamed, Changed, Imported };
QString TreeEditFailureText(TTreeEditKind kind, const QString &tree, const QString &reason);
// A tree edit that a failure left to complete was completed now; one that
// could not be, with the reason.
QString TreeEditCompletedText();
QString TreeEditNotCompletedText(const QString &reason);
// The journal of an edit left unfinished cannot be read now.
QString TreeEditUnreadText(const QString &journal, const QString &reason);
// An edit left unfinished can never be completed: its journal was set aside
// as setAside.
QString TreeEditSetAsideText(const QString &reason, const QString &setAside);

enum class TLeftTreeEdit {
    None,        // no edit was left
    TakenBack,   // an edit a stop left before its commit was taken back: the trees are as they were
    Completed,   // a committed edit a stop or a failure left was completed
    Cleared,     // a committed edit whose every step had gone through left only its journal: that is gone
    Held,        // another program is making it: it is left alone
    Failed,      // it could not be completed or taken back now, or its journal could not be read or removed:
                 // the journal stays, and edits wait for it
    SetAside     // it can never be completed or taken back: its journal is set aside, and the trees stay as
                 // they are stored
};
// Completes or takes back the edit the journal names, if any. A journal that
// names anything outside the trees folder and the tree order file (a link
// on the way counts as outside), or that was not written whole, is removed
// unused; one that cannot be read now stays as it is, with nothing taken
// back or completed from it, and one that never can be (a folder in its
// place) is set aside.
//
// A step fails for good when the system refuses the name itself or the way
// to it (too long, a loop of links, a part that is no folder, a folder
// where a file goes, a folder moved into itself or across disks), when the
// folder a move goes into is not there, or when a staged content is a link:
// no later try would get further, so the journal is set aside. Any other
// failure (the disk, room, rights, a file in use) may pass: the journal
// stays, to be completed later.
//
// error tells the user of a Failed or SetAside result, whole, in the
// interface language; reason gives the system's reason alone. moves
// receives what the edit moved (from, to), completed or not.
TLeftTreeEdit FinishTreeEdit(const QString &treeOrderFile, const QString &treesFolder, QString *error = nullptr,
                             QString *reason = nullptr, QList<QPair<QString, QString>> *moves = nullptr);
// A rename journal an earlier build kept (the tree file, its new name, the
// first caption its order lines are found by, the new captions, a line
// each), left by a stop: its rename is completed as that build completed it,
// through a tree edit, and the journal goes. One not written whole, or naming
// any file but a tree file of the trees folder, is removed unused. moves
// receives the tree file's move.
void FinishOldTreeRename(const QString &treeOrderFile, const QString &treesFolder,
                         QList<QPair<QString, QString>> *moves = nullptr);
