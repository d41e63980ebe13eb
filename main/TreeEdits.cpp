/*
 * Keeps the trees' files consistent across changes that touch several of them, and turns
 * categories into clipboard text and back. Clipboard lines carry one category each, with
 * percent-escaped fields and a child count, and ReadClipboardBranch reads them back without
 * recursion; the journal uses the same escaping. A TTreeEdit only records its steps until Begin
 * writes a begun journal beside the tree order file. Commit stages the contents of every written
 * file, marks the journal committed, then carries out moves, writes and drops. FinishTreeEdit, run
 * before each new Begin, takes back a begun journal and completes a committed one, so a stop at
 * any point leaves either the old trees or the new ones.
 */
#include "main/TreeEdits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

#include "core/tools.h"
#include "platform/FileLookup.h"
#include "platform/SafeFile.h"
#include "sessions/QuestionGaps.h"

// Percent-escapes the characters that separate clipboard and journal fields, "%" among them, so
// that a literal "%3B" in the text comes back unchanged. For example, "a;b*c" becomes "a%3Bb%2Ac".
QString EscapeClipboardField(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '%': out += QStringLiteral("%25"); break;
        case ';': out += QStringLiteral("%3B"); break;
        case '*': out += QStringLiteral("%2A"); break;
        case '\r': out += QStringLiteral("%0D"); break;
        case '\n': out += QStringLiteral("%0A"); break;
        default: out += c;
        }
    }
    return out;
}

// Decodes any "%" followed by two hex digits, not only the five that EscapeClipboardField writes.
// A "%" without two characters after it stays as it is, so "50%" comes back unchanged.
QString UnescapeClipboardField(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('%') && i + 2 < text.size()) {
            bool ok = false;
            const int code = text.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 2;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

// Writes one line per category in pre-order: level spaces of indent, caption 1, caption 2, list
// file, child count, then each line of the list file followed by "*". A root "A" with list "a.lst"
// holding x and y and one leaf child "B" gives "A;;a.lst;1;x*y*" and " B;;;0;".
QStringList CategoryClipboardLines(const TTreeNodeRec &node,
                                   const std::function<QStringList(const QString &listFile)> &readList, int level)
{
    // A node without data is written with its text as caption 1 and with no list file.
    const TTreeNodeData data = node.Data.value_or(TTreeNodeData(QString(), node.Text, QString()));
    QString list;
    if (!data.ListFile.isEmpty())
        for (const QString &line : readList(data.ListFile)) list += EscapeClipboardField(line) + QLatin1Char('*');
    QStringList lines;
    lines << QString(level, QLatin1Char(' ')) + EscapeClipboardField(data.Caption1) + ';'
                 + EscapeClipboardField(data.Caption2) + ';' + EscapeClipboardField(data.ListFile) + ';'
                 + QString::number(node.Children.size()) + ';' + list;
    for (const TTreeNodeRec &child : node.Children) lines += CategoryClipboardLines(child, readList, level + 1);
    return lines;
}

// Counts this node and every descendant: a node with two leaf children gives 3.
int TClipboardNode::NodeCount() const
{
    int n = 1;
    for (const TClipboardNode &child : Children) n += child.NodeCount();
    return n;
}

namespace {

// One clipboard line's category; children: its child count. False for a
// line without its four fields or with a count that is no number.
bool ReadClipboardLine(const QString &line, TClipboardNode &node, int &children)
{
    // The indent is only trimmed off caption 1 and never counted: nesting is rebuilt from the
    // child counts alone.
    QStringList fields;
    SplitString(line, QStringLiteral(";"), fields);
    if (fields.size() < 4) return false;
    node.Data = TTreeNodeData(UnescapeClipboardField(fields.at(2)), UnescapeClipboardField(TrimBlanks(fields.at(0))),
                              UnescapeClipboardField(fields.at(1)));
    if (fields.size() > 4) {
        QStringList items;
        SplitString(fields.at(4), QStringLiteral("*"), items);
        // Every list line ends with "*", so the split leaves one empty item after the last one:
        // "x*y*" gives x and y.
        if (!items.isEmpty() && items.last().isEmpty()) items.removeLast();
        for (const QString &item : items) node.ListLines << UnescapeClipboardField(item);
    }
    bool ok = true;
    // A negative count is refused like a non-number.
    children = fields.at(3).toInt(&ok);
    return ok && children >= 0;
}

}  // namespace

// Reads a category and its whole subtree from cursor on, leaving cursor after the last line used;
// on failure, node keeps what was read. For "A;;;2;", " B;;;1;", "  C;;;0;", " D;;;0;": B is read
// into A and pushed with 1, C fills B, B is popped, D fills A's last place, and cursor ends at 4.
bool ReadClipboardBranch(const QStringList &lines, int &cursor, TClipboardNode &node)
{
    if (cursor < 0 || cursor >= lines.size()) return false;
    int children = 0;
    if (!ReadClipboardLine(lines.at(cursor), node, children)) return false;
    ++cursor;
    // Categories whose children are still to come, deepest last. Only the
    // deepest one's children grow, so the pointers into them hold.
    struct TOpen {
        TClipboardNode *Node;
        int Left;
    };
    std::vector<TOpen> open{{&node, children}};
    while (!open.empty()) {
        if (open.back().Left == 0) {
            open.pop_back();
            continue;
        }
        --open.back().Left;
        // Lines running out before every count is met fail the branch.
        if (cursor >= lines.size()) return false;
        TClipboardNode &parent = *open.back().Node;
        parent.Children.emplace_back();
        const bool read = ReadClipboardLine(lines.at(cursor), parent.Children.back(), children);
        ++cursor;
        if (!read) return false;
        if (children > 0) open.push_back({&parent.Children.back(), children});
    }
    return true;
}

// Blank names, "." and ".." are refused after trimming, so " .. " is refused too. The separators
// are looked for in the name as given.
bool IsValidTreeName(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String(".") || trimmed == QLatin1String("..")) return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// The file name must match regardless of letter case, while the base-name check here is
// case-sensitive.
bool TreeOrderLineNamesTree(const QString &line, const QString &baseName, const QString &treeFile)
{
    const QString name = TreeOrderLineName(line);
    // A line of another tree whose name only begins like this one ("B.old.cat"
    // for "B") names another file: it is never this tree's line.
    if (TreeOrderFileName(name).compare(treeFile, Qt::CaseInsensitive) != 0) return false;
    // The name cut before its first "." after the base name, so that the
    // line of a tree whose name holds a "." is its own.
    return name.startsWith(baseName) && (name.size() == baseName.size() || name.at(baseName.size()) == QLatin1Char('.'));
}

// Drops every matching line, so a tree listed twice loses both lines; the other lines keep their
// order.
QStringList RemoveTreeOrderLines(const QStringList &lines, const QString &baseName, const QString &treeFile)
{
    QStringList kept;
    for (const QString &line : lines)
        if (!TreeOrderLineNamesTree(line, baseName, treeFile)) kept << line;
    return kept;
}

// Each matching line is replaced in place by the new base name with ".cat=1", whatever value it
// held. The result equals lines when none matched, which callers use to skip writing the order
// file.
QStringList RenameTreeOrderLines(const QStringList &lines, const QString &baseName, const QString &treeFile,
                                 const QString &newBaseName)
{
    QStringList out;
    for (const QString &line : lines)
        out << (TreeOrderLineNamesTree(line, baseName, treeFile) ? newBaseName + QStringLiteral(".cat=1") : line);
    return out;
}

// The journal sits beside the tree order file, so an edit and its journal are both found from the
// order file's path.
QString TreeEditJournal(const QString &treeOrderFile)
{
    return QFileInfo(treeOrderFile).absolutePath() + QStringLiteral("/treeedit.lst");
}

// A written file's new contents wait under this name next to their target until a committed edit
// renames them into place.
QString TreeEditStagedName(const QString &path) { return path + QStringLiteral(".zxedit"); }

namespace {

// A journal is the mark line, the state line, one line per step and the end line, each ending in a
// newline. A missing end line shows a journal cut off while it was written.
const QByteArray JournalMark = QByteArrayLiteral("ZX50 tree edit");
const QByteArray BegunMark = QByteArrayLiteral("begun");
const QByteArray CommittedMark = QByteArrayLiteral("committed");
const QByteArray EndMark = QByteArrayLiteral("end");

// Kind is 'k' for a folder made, 'w' for a file written, 'm' for a move from Path to To, and 'd'
// for an entry dropped. Written contents are not journaled; they live in the staged file.
struct TJournalStep {
    char Kind;
    QString Path, To;
};

// A committed move from a to b gives "ZX50 tree edit", "committed", "m;a;b" and "end", each on its
// own line. Escaping keeps a ";" inside a path from splitting the step.
QByteArray JournalBytes(const std::vector<TJournalStep> &steps, bool committed)
{
    QByteArray bytes = JournalMark + '\n' + (committed ? CommittedMark : BegunMark) + '\n';
    for (const TJournalStep &step : steps) {
        QString line = QChar::fromLatin1(step.Kind) + QLatin1Char(';') + EscapeClipboardField(step.Path);
        if (step.Kind == 'm') line += QLatin1Char(';') + EscapeClipboardField(step.To);
        bytes += line.toUtf8() + '\n';
    }
    return bytes + EndMark + '\n';
}

// Whether path may be touched by a tree edit: the tree order file, or a name
// below the trees folder.
bool InEditReach(const QString &path, const QString &orderFile, const QString &trees)
{
    const QString clean = QDir::cleanPath(path);
    if (clean == QDir::cleanPath(orderFile) || clean == QDir::cleanPath(TreeEditStagedName(orderFile))) return true;
    // Both sides are cleaned, so ".." cannot climb out: with trees "/t", "/t/../x" becomes "/x"
    // and is refused. "/t" itself fails the size check, and relative paths are refused.
    const QString folder = QDir::cleanPath(trees) + QLatin1Char('/');
    return QFileInfo(path).isAbsolute() && clean.startsWith(folder) && clean.size() > folder.size();
}

// False for a journal not written whole or reaching beyond the trees.
bool ReadJournal(const QByteArray &bytes, const QString &orderFile, const QString &trees,
                 std::vector<TJournalStep> &steps, bool &committed)
{
    QList<QByteArray> lines = bytes.split('\n');
    // The shortest journal (mark, state, end and the empty piece after the last newline) has four
    // parts and no steps.
    if (lines.size() < 4 || lines.takeFirst() != JournalMark || !lines.last().isEmpty()) return false;
    lines.removeLast();
    if (lines.takeLast() != EndMark) return false;
    const QByteArray state = lines.takeFirst();
    if (state != BegunMark && state != CommittedMark) return false;
    committed = state == CommittedMark;
    for (const QByteArray &line : lines) {
        const QStringList fields = QString::fromUtf8(line).split(QLatin1Char(';'));
        if (fields.size() < 2 || fields[0].size() != 1) return false;
        TJournalStep step{fields[0].at(0).toLatin1(), UnescapeClipboardField(fields[1]), QString()};
        // A move needs exactly three fields and every other kind exactly two; one bad step or one
        // path out of reach rejects the whole journal.
        if (QByteArrayLiteral("kwmd").indexOf(step.Kind) < 0 || (step.Kind == 'm') != (fields.size() == 3)
            || fields.size() > 3)
            return false;
        if (step.Kind == 'm') step.To = UnescapeClipboardField(fields[2]);
        if (!InEditReach(step.Path, orderFile, trees) || (step.Kind == 'm' && !InEditReach(step.To, orderFile, trees)))
            return false;
        steps.push_back(step);
    }
    return true;
}

// QFileInfo::exists follows links and is false for a dangling one; the link check counts that link
// as present.
bool Exists(const QString &path) { return QFileInfo::exists(path) || QFileInfo(path).isSymLink(); }

// A file, or a folder with the files in it; links go as links, never followed.
void RemoveEntry(const QString &path)
{
    const QFileInfo info(path);
    // A folder loses only the files directly in it; rmdir then removes the folder if that left it
    // empty.
    if (info.isDir() && !info.isSymLink()) {
        QDir dir(path);
        for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            QFile::remove(entry.absoluteFilePath());
        QDir().rmdir(path);
    } else if (Exists(path)) {
        QFile::remove(path);
    }
}

// Undoes a begun edit: staged contents and made folders go. Moves and drops need nothing, since
// they only run once the edit is committed.
void TakeBack(const std::vector<TJournalStep> &steps)
{
    for (const TJournalStep &step : steps) {
        if (step.Kind == 'w') RemoveEntry(TreeEditStagedName(step.Path));
        else if (step.Kind == 'k') RemoveEntry(step.Path);
    }
    ClearLookupCache();
}

// Every step of a committed edit, each one only while it is still to do, so
// that they can run again: the moves, the new contents put in place, then
// what goes. A step that cannot be made says why; what is dropped goes as
// far as it can.
bool Complete(const std::vector<TJournalStep> &steps, QString *error, QString *reason)
{
    // A move counts as done when its source is gone or its target exists, and a write counts as
    // done when its staged file is gone. Only the first failure fills error and reason; the
    // remaining steps are still tried.
    bool done = true;
    const auto fail = [&](const QString &path) {
        // errno is read at once, before anything else can overwrite what the failed rename set.
        const QString why = SystemReason(errno);
        if (done && error) *error = WriteFailureText(path, why);
        if (done && reason) *reason = why;
        done = false;
    };
    for (const TJournalStep &step : steps)
        if (step.Kind == 'm' && Exists(step.Path) && !Exists(step.To)
            && ::rename(QFile::encodeName(step.Path).constData(), QFile::encodeName(step.To).constData()) != 0)
            fail(step.To);
    for (const TJournalStep &step : steps) {
        const QString staged = TreeEditStagedName(step.Path);
        if (step.Kind == 'w' && QFileInfo(staged).isFile()
            && ::rename(QFile::encodeName(staged).constData(), QFile::encodeName(step.Path).constData()) != 0)
            fail(step.Path);
    }
    for (const TJournalStep &step : steps)
        if (step.Kind == 'd') RemoveEntry(step.Path);
    ClearLookupCache();
    return done;
}

}  // namespace

TTreeEdit::TTreeEdit(const QString &treeOrderFile, const QString &treesFolder)
    : FOrderFile(treeOrderFile), FTrees(treesFolder)
{
}

TTreeEdit::~TTreeEdit()
{
    // An edit begun but never committed, left by a return or an exception, is taken back here.
    if (FBegun) Undo();
}

// Make, Write, Move and Drop only record a step, with the contents held in memory; nothing reaches
// the disk before Begin or Commit.
void TTreeEdit::Make(const QString &path) { FSteps.push_back({'k', path, QString(), QByteArray()}); }

void TTreeEdit::Write(const QString &path, const QByteArray &data) { FSteps.push_back({'w', path, QString(), data}); }

void TTreeEdit::Move(const QString &from, const QString &to) { FSteps.push_back({'m', from, to, QByteArray()}); }

void TTreeEdit::Drop(const QString &path) { FSteps.push_back({'d', path, QString(), QByteArray()}); }

namespace {

// Only the kind and paths are kept: the journal names the steps, and the staged files carry the
// contents.
std::vector<TJournalStep> JournalSteps(const auto &steps)
{
    std::vector<TJournalStep> out;
    for (const auto &step : steps) out.push_back({step.Kind, step.Path, step.To});
    return out;
}

}  // namespace

bool TTreeEdit::Begin(QString *error, QString *reason)
{
    // Does nothing once begun. Any edit left by a stop is finished first, so a new journal never
    // overwrites one still needed; if that edit cannot be completed, nothing is begun.
    if (FBegun) return true;
    if (!FinishTreeEdit(FOrderFile, FTrees, error, reason)) return false;
    if (!WriteBegun(error, reason)) return false;
    FBegun = true;
    return true;
}

bool TTreeEdit::WriteBegun(QString *error, QString *reason)
{
    // The number of steps the journal names lets Commit tell which steps were added after Begin.
    FJournaled = FSteps.size();
    return WriteFileSafelyAs(TreeEditJournal(FOrderFile), JournalBytes(JournalSteps(FSteps), false), Shown(), error,
                             reason);
}

// For NewTree's steps (folder made, tree file, order file), the folder is named. For a rename's
// two moves and a nonempty tree write, the new tree file is named.
QString TTreeEdit::Shown() const
{
    // The journal is no file the user knows: its failure names the file the
    // edit is about. An empty file takes no room on a full disk: the first
    // content that needs room is what the disk refused.
    for (const TStep &step : FSteps)
        if (step.Kind == 'k' || (step.Kind == 'w' && !step.Data.isEmpty())) return step.Path;
    for (const TStep &step : FSteps)
        if (step.Kind == 'w') return step.Path;
    return FOrderFile;
}

// Undone means no step reached its target and the staged pieces are gone. Pending means the edit
// is committed but a step failed, and its journal stays for FinishTreeEdit to complete. Done means
// every step ran and the journal is removed.
TTreeEdit::TResult TTreeEdit::Commit(QString *error, QString *reason)
{
    if (!Begin(error, reason)) return Undone;
    // Steps given after Begin are named before anything of them is written.
    if (FJournaled != FSteps.size() && !WriteBegun(error, reason)) {
        Undo();
        return Undone;
    }
    const std::vector<TJournalStep> steps = JournalSteps(FSteps);
    // Every write is staged before the journal says committed, so completing only renames files
    // that are already whole.
    for (const TStep &step : FSteps) {
        if (step.Kind != 'w') continue;
        // A file that could not be put in place would leave the edit half made.
        const QFileInfo target(step.Path);
        // A folder at the target gives EISDIR, and an existing file that cannot be written gives
        // access's errno; a target not yet there passes.
        const int refused = target.isDir() ? EISDIR
                            : target.exists() && ::access(QFile::encodeName(step.Path).constData(), W_OK) != 0
                                ? errno
                                : 0;
        if (refused != 0) {
            if (error) *error = WriteFailureText(step.Path, SystemReason(refused));
            if (reason) *reason = SystemReason(refused);
        }
        // When refused is set, error and reason are already filled and no staged file is written.
        if (refused != 0 || !WriteFileSafelyAs(TreeEditStagedName(step.Path), step.Data, step.Path, error, reason)) {
            Undo();
            return Undone;
        }
    }
    // From here on the edit is made, whatever stops it.
    if (!WriteFileSafelyAs(TreeEditJournal(FOrderFile), JournalBytes(steps, true), Shown(), error, reason)) {
        Undo();
        return Undone;
    }
    // Cleared before completing, so from here on Undo and the destructor leave the committed edit
    // alone.
    FBegun = false;
    // The committed journal stays, so the next FinishTreeEdit completes what remained.
    if (!Complete(steps, error, reason)) return Pending;
    QFile::remove(TreeEditJournal(FOrderFile));
    return Done;
}

void TTreeEdit::Undo()
{
    if (!FBegun) return;
    // Cleared first, so a second Undo or the destructor does nothing. The journal goes last: a
    // stop during the take-back leaves a begun journal, which is taken back again next time.
    FBegun = false;
    TakeBack(JournalSteps(FSteps));
    QFile::remove(TreeEditJournal(FOrderFile));
}

// Returns true when the journal cannot be read, as when there is none. A malformed journal is
// removed and ignored; a begun one is taken back and a committed one completed. Returns false only
// when completion failed, and the journal is then kept; moves, when given, receives each journaled
// move of a completed edit.
bool FinishTreeEdit(const QString &treeOrderFile, const QString &treesFolder, QString *error, QString *reason,
                    QList<QPair<QString, QString>> *moves)
{
    const QString journal = TreeEditJournal(treeOrderFile);
    QByteArray bytes;
    if (!ReadWholeFile(journal, bytes)) return true;
    std::vector<TJournalStep> steps;
    bool committed = false;
    if (!ReadJournal(bytes, treeOrderFile, treesFolder, steps, committed)) {
        QFile::remove(journal);
        return true;
    }
    if (!committed) TakeBack(steps);
    else if (!Complete(steps, error, reason)) return false;
    if (committed && moves)
        for (const TJournalStep &step : steps)
            if (step.Kind == 'm') *moves << qMakePair(step.Path, step.To);
    QFile::remove(journal);
    ClearLookupCache();
    return true;
}

// Replays a rename journal of the older form, treerename.lst beside the order file. It holds four
// newline-ended lines: old tree file, new tree file, old base name and captions. Both files must
// be absolute ".cat" files directly in the trees folder with a valid name, or the journal is
// removed unused. The steps become one TTreeEdit, whose completion skips moves already made.
void FinishOldTreeRename(const QString &treeOrderFile, const QString &treesFolder,
                         QList<QPair<QString, QString>> *moves)
{
    const QString journal = QFileInfo(treeOrderFile).absolutePath() + QStringLiteral("/treerename.lst");
    QByteArray bytes;
    if (!ReadWholeFile(journal, bytes)) return;
    QList<QByteArray> lines = bytes.split('\n');
    const auto isTreeFile = [&](const QString &path) {
        const QString name = QFileInfo(path).fileName();
        return QDir::cleanPath(QFileInfo(path).absolutePath()) == QDir::cleanPath(treesFolder)
               && QFileInfo(path).isAbsolute() && name.endsWith(QLatin1String(".cat"), Qt::CaseInsensitive)
               && IsValidTreeName(name.chopped(4)) && InEditReach(path, treeOrderFile, treesFolder);
    };
    // Four lines, each ending in a newline, split into five parts, the last one empty.
    if (lines.size() != 5 || !lines.last().isEmpty()) {
        QFile::remove(journal);
        return;
    }
    const QString oldFile = QFile::decodeName(lines[0]), newFile = QFile::decodeName(lines[1]);
    const QString oldBase = QFile::decodeName(lines[2]), captions = QFile::decodeName(lines[3]);
    if (!isTreeFile(oldFile) || !isTreeFile(newFile)) {
        QFile::remove(journal);
        return;
    }
    TTreeEdit edit(treeOrderFile, treesFolder);
    if (oldFile != newFile) {
        edit.Move(oldFile, newFile);
        edit.Move(GetListFolder(oldFile).chopped(1), GetListFolder(newFile).chopped(1));
    }
    // The tree, wherever the stop left it, takes the new captions; one read
    // only in part is not written shorter.
    TTextTree tree;
    // After a stop that moved the file, only the new name holds it.
    const QString current = QFileInfo::exists(newFile) ? newFile : oldFile;
    if (LoadTreeFile(current, tree) && tree.Error.isEmpty() && tree.Captions != captions)
        edit.Write(newFile, WriteTextTree(captions, tree.Nodes));
    QString first, second;
    SplitCaptions(captions, first, second);
    QStringList order;
    const QString found = FindFileNoCase(treeOrderFile);
    // An order file that cannot be read ends the replay here with the journal kept, so the next
    // start tries again.
    if (!LoadStringsIfPresent(order, found)) return;
    const QStringList renamed = RenameTreeOrderLines(order, oldBase, QFileInfo(oldFile).fileName(), first);
    if (renamed != order) edit.Write(found.isEmpty() ? treeOrderFile : found, JoinTextLines(renamed));
    // Undone, nothing changed: the next start tries again.
    if (edit.Commit() == TTreeEdit::Undone) return;
    // Reached on Done or Pending; in the Pending case the committed tree edit journal carries the
    // rest, so the old journal can go.
    if (moves && oldFile != newFile) *moves << qMakePair(oldFile, newFile);
    QFile::remove(journal);
}
