#include "navdata/TreeEdits.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/hmsg.h"
#include "core/tools.h"
#include "platform/FileLock.h"
#include "platform/FileLookup.h"
#include "platform/RawFile.h"
#include "platform/SafeFile.h"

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

QStringList CategoryClipboardLines(const TTreeNodeRec &node,
                                   const std::function<QStringList(const QString &listFile)> &readList, int level)
{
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
    QStringList fields;
    SplitString(line, QStringLiteral(";"), fields);
    if (fields.size() < 4) return false;
    node.Data = TTreeNodeData(UnescapeClipboardField(fields.at(2)), UnescapeClipboardField(TrimBlanks(fields.at(0))),
                              UnescapeClipboardField(fields.at(1)));
    if (fields.size() > 4) {
        QStringList items;
        SplitString(fields.at(4), QStringLiteral("*"), items);
        if (!items.isEmpty() && items.last().isEmpty()) items.removeLast();
        for (const QString &item : items) node.ListLines << UnescapeClipboardField(item);
    }
    bool ok = true;
    children = fields.at(3).toInt(&ok);
    return ok && children >= 0;
}

}  // namespace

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

bool IsValidTreeName(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String(".") || trimmed == QLatin1String("..")) return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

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

QStringList RemoveTreeOrderLines(const QStringList &lines, const QString &baseName, const QString &treeFile)
{
    QStringList kept;
    for (const QString &line : lines)
        if (!TreeOrderLineNamesTree(line, baseName, treeFile)) kept << line;
    return kept;
}

QStringList MergeTreeOrder(const QStringList &read, const QStringList &chosen, const QStringList &stored)
{
    // Lines are the same tree's when their names are, letter case ignored.
    const auto key = [](const QString &line) { return TreeOrderLineName(line).toLower(); };
    const auto lineOf = [&key](const QStringList &lines, const QString &name) -> const QString * {
        for (const QString &line : lines)
            if (IsTreeOrderLine(line) && key(line) == name) return &line;
        return nullptr;
    };
    QStringList merged;
    for (const QString &line : chosen) {
        const QString name = key(line);
        const QString *now = lineOf(stored, name);
        if (!now) continue;
        const QString *before = lineOf(read, name);
        merged << (before && *before == line ? *now : line);
    }
    for (const QString &line : stored)
        if (IsTreeOrderLine(line) && !lineOf(read, key(line)) && !lineOf(merged, key(line))) merged << line;
    return merged;
}

QStringList RenameTreeOrderLines(const QStringList &lines, const QString &baseName, const QString &treeFile,
                                 const QString &newBaseName)
{
    QStringList out;
    for (const QString &line : lines)
        out << (TreeOrderLineNamesTree(line, baseName, treeFile) ? newBaseName + QStringLiteral(".cat=1") : line);
    return out;
}

QString TreeEditJournal(const QString &treeOrderFile)
{
    return QFileInfo(treeOrderFile).absolutePath() + QStringLiteral("/treeedit.lst");
}

QString SetAsideTreeEditJournal(const QString &treeOrderFile, int number)
{
    const QString suffix = number > 1 ? QStringLiteral("-%1").arg(number) : QString();
    return QFileInfo(treeOrderFile).absolutePath() + QStringLiteral("/treeedit-failed") + suffix + QStringLiteral(".lst");
}

QString TreeEditStagedName(const QString &path) { return path + QStringLiteral(".zxedit"); }

QString TreesHeldReason()
{
    return GetLocalMessageText(QStringLiteral("hmsgTreesHeld"),
                               QString::fromUtf8("Drzewa ćwiczeń zmienia teraz inny program"),
                               QStringLiteral("Another program is changing the exercise trees now"));
}

QString TreeGoneElsewhereReason()
{
    return GetLocalMessageText(
        QStringLiteral("hmsgTreeGoneElsewhere"),
        QString::fromUtf8("Inny program zmienił nazwę tego drzewa lub je usunął. Drzewa są teraz pokazane tak, "
                          "jak zostały zapisane."),
        QStringLiteral("Another program renamed or deleted the tree. The trees are now shown as they are stored."));
}

QString TreeChangedElsewhereReason()
{
    return GetLocalMessageText(
        QStringLiteral("hmsgTreeChangedElsewhere"),
        QString::fromUtf8("Inny program zmienił w międzyczasie to drzewo. Jest ono teraz pokazane tak, "
                          "jak zostało zapisane."),
        QStringLiteral("Another program changed the tree meanwhile. It is now shown as it is stored."));
}

QString TreeEditFailureText(TTreeEditKind kind, const QString &tree, const QString &reason)
{
    struct TText {
        const char *Key, *Polish, *English;
    };
    static const TText texts[] = {
        {"hmsgTreeNotMade", "Nie udało się utworzyć drzewa \"%s\": %s", "The tree \"%s\" could not be made: %s"},
        {"hmsgTreeNotDeleted", "Nie udało się usunąć drzewa \"%s\": %s", "The tree \"%s\" could not be deleted: %s"},
        {"hmsgTreeNotRenamed", "Nie udało się zmienić nazwy drzewa \"%s\": %s",
         "The tree \"%s\" could not be renamed: %s"},
        {"hmsgTreeNotChanged", "Nie udało się zmienić drzewa \"%s\": %s", "The tree \"%s\" could not be changed: %s"},
        {"hmsgTreeNotImported", "Nie udało się zaimportować drzewa \"%s\": %s",
         "The tree \"%s\" could not be imported: %s"}};
    const TText &text = texts[int(kind)];
    return FormatLocalMessage(text.Key, text.Polish, text.English, {tree, reason});
}

QString TreeEditCompletedText()
{
    return GetLocalMessageText(
        QStringLiteral("hmsgTreeEditCompleted"),
        QString::fromUtf8("Zmiana drzew ćwiczeń, która wcześniej się nie powiodła, została teraz dokończona. "
                          "Drzewa są pokazane tak, jak zostały zapisane."),
        QStringLiteral("A change of the exercise trees that failed earlier has now been completed. "
                       "The trees are shown as they are stored."));
}

QString TreeEditNotCompletedText(const QString &reason)
{
    return FormatLocalMessage("hmsgTreeEditNotCompleted", "Nie udało się dokończyć zmiany drzew ćwiczeń: %s",
                              "A change of the exercise trees could not be completed: %s", {reason});
}

namespace {

// The texts of an edit left unfinished that waits for its journal, or goes
// on without it.
struct TLeftEditText {
    const char *Key, *Polish, *English;
};
const TLeftEditText UnreadJournalText{
    "hmsgTreeEditUnread",
    "Nie udało się odczytać zapisu niedokończonej zmiany drzew ćwiczeń \"%s\": %s. "
    "Zapis zostaje, a drzew nie można zmieniać, dopóki nie da się go odczytać.",
    "The record of an unfinished change of the exercise trees \"%s\" could not be read: %s. "
    "The record stays, and the trees cannot be changed until it can be read."};
const TLeftEditText SetAsideJournalText{
    "hmsgTreeEditSetAside",
    "Zmiany drzew ćwiczeń nie da się dokończyć: %s. Jej zapis odłożono do pliku \"%s\", "
    "a drzewa są pokazane tak, jak zostały zapisane.",
    "A change of the exercise trees can never be completed: %s. Its record was set aside in the file \"%s\", "
    "and the trees are shown as they are stored."};

QString LeftEditText(const TLeftEditText &text, const QString &first, const QString &second)
{
    return FormatLocalMessage(text.Key, text.Polish, text.English, {first, second});
}

}  // namespace

QString TreeEditUnreadText(const QString &journal, const QString &reason)
{
    return LeftEditText(UnreadJournalText, QDir::toNativeSeparators(journal), reason);
}

QString TreeEditSetAsideText(const QString &reason, const QString &setAside)
{
    return LeftEditText(SetAsideJournalText, reason, QDir::toNativeSeparators(setAside));
}

namespace {

const QByteArray JournalMark = QByteArrayLiteral("ZX50 tree edit");
const QByteArray BegunMark = QByteArrayLiteral("begun");
const QByteArray CommittedMark = QByteArrayLiteral("committed");
const QByteArray EndMark = QByteArrayLiteral("end");

QString OutsideReason()
{
    return GetLocalMessageText(QStringLiteral("hmsgTreePathOutside"),
                               QString::fromUtf8("Ścieżka prowadzi przez dowiązanie poza folder drzew"),
                               QStringLiteral("The path leads through a link out of the trees folder"));
}

void Tell(QString *error, QString *reason, const QString &text, const QString &why)
{
    if (error) *error = text;
    if (reason) *reason = why;
}

// --- the hold on the trees ---
// The lock of the tree order file; false with the errno: EWOULDBLOCK while
// another edit holds the trees.
bool TakeHold(TFileLock &hold, const QString &orderFile, int &why, int waitMs = 0)
{
    why = 0;
    return hold.Take(orderFile, waitMs, &why);
}

// The holds of the trees this program has now: a second one of its own is
// never waited for, as it cannot end while the first one waits.
int HoldsHere = 0;

struct TJournalStep {
    char Kind;
    QString Path, To;
};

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

bool IsLink(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Whether a folder on the way from the trees folder down to path is a link:
// what lies behind one is outside, whatever the text of the path says.
bool ThroughLink(const QString &path, const QString &trees)
{
    QString at = trees;
    const QStringList parts = path.mid(trees.size() + 1).split(QLatin1Char('/'));
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        at += QLatin1Char('/') + parts.at(i);
        struct stat info {};
        // Nothing lies below a folder that is not there.
        if (::lstat(QFile::encodeName(at).constData(), &info) != 0) return false;
        if (S_ISLNK(info.st_mode)) return true;
    }
    return false;
}

// Whether path may be touched by a tree edit: the tree order file (its name
// in any letter case), or a name below the trees folder reached without a
// link. Only clean absolute paths count: the program writes no other.
bool InEditReach(const QString &path, const QString &orderFile, const QString &trees)
{
    if (!QFileInfo(path).isAbsolute() || path != QDir::cleanPath(path)) return false;
    const QFileInfo order(orderFile);
    if (QFileInfo(path).absolutePath() == QDir::cleanPath(order.absolutePath())
        && QFileInfo(path).fileName().compare(order.fileName(), Qt::CaseInsensitive) == 0)
        return true;
    const QString folder = QDir::cleanPath(trees);
    return path.startsWith(folder + QLatin1Char('/')) && path.size() > folder.size() + 1 && !ThroughLink(path, folder);
}

// False for a journal not written whole or reaching beyond the trees.
bool ReadJournal(const QByteArray &bytes, const QString &orderFile, const QString &trees,
                 std::vector<TJournalStep> &steps, bool &committed)
{
    QList<QByteArray> lines = bytes.split('\n');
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

bool Exists(const QString &path) { return QFileInfo::exists(path) || IsLink(path); }

// Removes a file, or a folder with the files in it; links go as links, never
// followed. A folder the user put inside keeps the folder around it. False,
// with errno, when something could not be removed.
bool RemoveEntry(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0) return errno == ENOENT;
    if (!S_ISDIR(info.st_mode)) return ::unlink(name.constData()) == 0 || errno == ENOENT;
    const QDir dir(path);
    for (const QFileInfo &entry :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (entry.isDir() && !entry.isSymLink()) continue;
        if (::unlink(QFile::encodeName(entry.absoluteFilePath()).constData()) != 0 && errno != ENOENT) return false;
    }
    return ::rmdir(name.constData()) == 0 || errno == ENOENT || errno == ENOTEMPTY || errno == EEXIST;
}

// Takes back what an edit that was not committed made and staged. False,
// with errno, when something could not be removed: the journal stays then,
// to be taken back again.
bool TakeBack(const std::vector<TJournalStep> &steps)
{
    bool whole = true;
    int why = 0;
    for (const TJournalStep &step : steps) {
        const bool removed = step.Kind == 'w'   ? RemoveEntry(TreeEditStagedName(step.Path))
                             : step.Kind == 'k' ? RemoveEntry(step.Path)
                                                : true;
        if (!removed && whole) {
            why = errno;
            whole = false;
        }
    }
    ClearLookupCache();
    errno = why;
    return whole;
}

bool Rename(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// How the steps of a committed edit went: all made, or stopped at one that
// may go through later, or at one that never will.
enum class TRun { Done, Failed, Never };

// Whether a step the system refused with this errno is refused however
// often it is tried: what is wrong is the name or the way to it, not the
// disk, its room or its rights.
bool RefusedForGood(int error)
{
    switch (error) {
    case ENAMETOOLONG:   // a name or a path longer than the system takes
    case ELOOP:          // links that lead round
    case ENOTDIR:        // a file where the way needs a folder
    case EISDIR:         // a folder where a file goes
    case EINVAL:         // a folder moved into itself
    case EXDEV:          // a move to another disk, which a rename never makes
        return true;
    default: return false;
    }
}

// Makes the steps of a committed edit in their order: the moves, the new
// contents put in place (a content may be written where a move put its
// file), then what goes. Each step runs only once every step before it went
// through, so a drop never takes what a failed write still needs; each runs
// only while it is still to do, so the steps can run again after a stop.
// live: the program that staged the edit runs it now, holding the trees: a
// move that cannot be made or a staged content that is not there is a
// failure, never a step taken for done. A staged content that is a link
// makes none of the steps: it leads to what the edit never wrote. changed
// tells whether anything on disk changed.
TRun Complete(const std::vector<TJournalStep> &steps, bool live, QString *error, QString *reason,
              bool *changed = nullptr)
{
    QString failed, why;
    bool never = false, made = false;
    const auto fail = [&](const QString &path, int error) {
        failed = path;
        why = SystemReason(error);
        // The completion makes no folder: the one a move goes into stays missing.
        never = RefusedForGood(error) || (error == ENOENT && !QFileInfo(QFileInfo(path).absolutePath()).isDir());
        return false;
    };
    const auto written = [&steps](const QString &path) {
        return std::any_of(steps.begin(), steps.end(),
                           [&path](const TJournalStep &step) { return step.Kind == 'w' && step.Path == path; });
    };
    const auto remove = [&](const QString &path) {
        const bool there = Exists(path);
        if (!RemoveEntry(path)) return fail(path, errno);
        made = made || there;
        return true;
    };
    const auto run = [&] {
        for (const TJournalStep &step : steps)
            if (step.Kind == 'w' && IsLink(TreeEditStagedName(step.Path))) {
                failed = step.Path;
                why = OutsideReason();
                never = true;
                return false;
            }
        for (const TJournalStep &step : steps) {
            if (step.Kind != 'm') continue;
            const bool from = Exists(step.Path), to = Exists(step.To);
            if (from && !to) {
                if (!Rename(step.Path, step.To)) return fail(step.To, errno);
                made = true;
            } else if (live) {
                return fail(step.To, from ? EEXIST : ENOENT);
            }
        }
        for (const TJournalStep &step : steps) {
            if (step.Kind != 'w') continue;
            const QString staged = TreeEditStagedName(step.Path);
            if (QFileInfo(staged).isFile()) {
                if (!Rename(staged, step.Path)) return fail(step.Path, errno);
                made = true;
            } else if (live) {
                return fail(step.Path, ENOENT);
            }
        }
        // A file moved onto a name that was written anew while it stayed
        // where it was (an earlier build wrote before it moved) is the old
        // copy of what now stands there whole.
        for (const TJournalStep &step : steps)
            if (step.Kind == 'm' && written(step.To) && QFileInfo(step.To).isFile() && QFileInfo(step.Path).isFile()
                && !remove(step.Path))
                return false;
        for (const TJournalStep &step : steps)
            if (step.Kind == 'd' && !remove(step.Path)) return false;
        return true;
    };
    const bool done = run();
    ClearLookupCache();
    if (changed) *changed = made;
    if (done) return TRun::Done;
    Tell(error, reason, WriteFailureText(failed, why), why);
    return never ? TRun::Never : TRun::Failed;
}

// Removes the journal of an edit that is over; false, told as what it is,
// when it stays.
bool RemoveJournal(const QString &journal, QString *error, QString *reason)
{
    if (::unlink(QFile::encodeName(journal).constData()) == 0 || errno == ENOENT) return true;
    const QString why = SystemReason(errno);
    Tell(error, reason, DeleteFailureMessage(journal, why), why);
    return false;
}

// Renames the journal of an edit that can never be completed to the first
// set-aside name not taken; false, with errno, when it stays.
bool SetAsideJournal(const QString &orderFile, QString &setAside)
{
    const QString journal = TreeEditJournal(orderFile);
    for (int number = 1; number <= 1000; ++number) {
        setAside = SetAsideTreeEditJournal(orderFile, number);
        // Only an edit holding the trees sets one aside: no other takes the name meanwhile.
        if (!Exists(setAside)) return Rename(journal, setAside);
    }
    errno = EEXIST;
    return false;
}

// The moves of a committed edit that were made: their files are at their
// new names.
QList<QPair<QString, QString>> MadeMoves(const std::vector<TJournalStep> &steps)
{
    QList<QPair<QString, QString>> moves;
    for (const TJournalStep &step : steps)
        if (step.Kind == 'm' && !Exists(step.Path) && Exists(step.To)) moves << qMakePair(step.Path, step.To);
    return moves;
}

std::vector<TJournalStep> JournalSteps(const auto &steps)
{
    std::vector<TJournalStep> out;
    for (const auto &step : steps) out.push_back({step.Kind, step.Path, step.To});
    return out;
}

}  // namespace

TTreeEdit::TTreeEdit(const QString &treeOrderFile, const QString &treesFolder)
    : FOrderFile(QDir::cleanPath(treeOrderFile)), FTrees(treesFolder)
{
}

TTreeEdit::~TTreeEdit()
{
    if (FBegun) Undo();
    Release();
}

void TTreeEdit::Make(const QString &path) { FSteps.push_back({'k', QDir::cleanPath(path), QString(), QByteArray()}); }

void TTreeEdit::Write(const QString &path, const QByteArray &data)
{
    FSteps.push_back({'w', QDir::cleanPath(path), QString(), data});
}

void TTreeEdit::Move(const QString &from, const QString &to)
{
    FSteps.push_back({'m', QDir::cleanPath(from), QDir::cleanPath(to), QByteArray()});
}

void TTreeEdit::Drop(const QString &path) { FSteps.push_back({'d', QDir::cleanPath(path), QString(), QByteArray()}); }

bool TTreeEdit::Hold(QString *error, QString *reason)
{
    if (FHeld) return true;
    int why = 0;
    // A hold of this program's own is never let go while this waits.
    FHeld = TakeHold(FHold, FOrderFile, why, HoldsHere > 0 ? 0 : SharedFileWaitMs());
    if (FHold.Holds()) ++HoldsHere;
    if (!FHeld) {
        const QString text = why == EWOULDBLOCK ? TreesHeldReason() : LockFailureReason(FOrderFile, why);
        Tell(error, reason, text, text);
        return false;
    }
    // An edit left unfinished is completed first, by whoever knows what the
    // trees shown must become then; until it is, another program is making it.
    if (Exists(TreeEditJournal(FOrderFile))) {
        Release();
        Tell(error, reason, TreesHeldReason(), TreesHeldReason());
        return false;
    }
    return true;
}

bool TTreeEdit::HoldWaiting(int waitMs)
{
    if (FHeld) return true;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        int why = 0;
        FHeld = TakeHold(FHold, FOrderFile, why);
        if (FHold.Holds()) ++HoldsHere;
        if (FHeld) {
            if (!Exists(TreeEditJournal(FOrderFile))) return true;
            // An edit left to complete comes first, and waiting does not complete it.
            Release();
            return false;
        }
        if (why != EWOULDBLOCK) return true;
        if (waited.elapsed() >= waitMs) return false;
        QThread::msleep(50);
    }
}

bool TTreeEdit::HoldToRead(int waitMs)
{
    if (FHeld) return true;
    int why = 0;
    FHeld = TakeHold(FHold, FOrderFile, why, HoldsHere > 0 ? 0 : waitMs);
    if (FHold.Holds()) ++HoldsHere;
    // Only another program's hold stops the reading: where the trees cannot
    // be held, nobody edits them under a hold either.
    return FHeld || why != EWOULDBLOCK;
}

void TTreeEdit::Release()
{
    if (FHold.Holds()) --HoldsHere;
    FHold.Release();
    FHeld = false;
}

bool TTreeEdit::Begin(QString *error, QString *reason)
{
    if (FBegun && FJournaled == FSteps.size()) return true;
    if (!Hold(error, reason)) return false;
    const auto refuse = [&](const QString &path, const QString &why) {
        Tell(error, reason, WriteFailureText(path, why), why);
        if (!FBegun) Release();
        return false;
    };
    for (size_t i = 0; i < FSteps.size(); ++i) {
        const TStep &step = FSteps[i];
        // A journal that a start would drop could not take the edit back.
        if (!InEditReach(step.Path, FOrderFile, FTrees) || (step.Kind == 'm' && !InEditReach(step.To, FOrderFile, FTrees)))
            return refuse(step.Kind == 'm' ? step.To : step.Path, OutsideReason());
        // Taken back, what the edit makes goes: something already there is not the edit's to make.
        if (i >= FJournaled && step.Kind == 'k' && Exists(step.Path)) return refuse(step.Path, SystemReason(EEXIST));
    }
    if (!WriteJournal(false, error, reason)) {
        if (!FBegun) Release();
        return false;
    }
    FBegun = true;
    return true;
}

bool TTreeEdit::WriteJournal(bool committed, QString *error, QString *reason)
{
    if (!WriteFileSafelyAs(TreeEditJournal(FOrderFile), JournalBytes(JournalSteps(FSteps), committed), Shown(), error,
                           reason))
        return false;
    FJournaled = FSteps.size();
    return true;
}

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

TTreeEdit::TResult TTreeEdit::Commit(QString *error, QString *reason)
{
    // Steps given after Begin are named before anything of them is written.
    if (!Begin(error, reason)) {
        Undo();
        return Undone;
    }
    for (const TStep &step : FSteps) {
        if (step.Kind != 'w') continue;
        // A file that could not be put in place would leave the edit half made.
        const QFileInfo target(step.Path);
        const int refused = target.isDir() ? EISDIR
                            : target.exists() && ::access(QFile::encodeName(step.Path).constData(), W_OK) != 0
                                ? errno
                                : 0;
        if (refused != 0) Tell(error, reason, WriteFailureText(step.Path, SystemReason(refused)), SystemReason(refused));
        if (refused != 0 || !WriteFileSafelyAs(TreeEditStagedName(step.Path), step.Data, step.Path, error, reason)) {
            Undo();
            return Undone;
        }
    }
    // The staged contents are this edit's own while it holds the trees: one
    // gone was taken by a program that does not hold them (an earlier build),
    // and the edit is taken back; after the commit too, as long as no step
    // has run.
    // A link in a staged content's place leads to what the edit never wrote.
    const auto staged = [this, error, reason] {
        for (const TStep &step : FSteps) {
            if (step.Kind != 'w') continue;
            const QString content = TreeEditStagedName(step.Path);
            const QString why = IsLink(content)                 ? OutsideReason()
                                : !QFileInfo(content).isFile() ? SystemReason(ENOENT)
                                                               : QString();
            if (!why.isEmpty()) {
                Tell(error, reason, WriteFailureText(step.Path, why), why);
                return false;
            }
        }
        return true;
    };
    // From here on the edit is made, whatever stops it.
    if (!staged() || !WriteJournal(true, error, reason) || (!staged() && WriteJournal(false, nullptr, nullptr))) {
        Undo();
        return Undone;
    }
    FBegun = false;
    const bool done = Complete(JournalSteps(FSteps), true, error, reason) == TRun::Done;
    // Every change is made: a journal that stays is told, and the next edit finds nothing left to do in it.
    if (done) RemoveJournal(TreeEditJournal(FOrderFile), error, reason);
    Release();
    return done ? Done : Pending;
}

void TTreeEdit::Undo()
{
    if (FBegun) {
        FBegun = false;
        // What could not be taken back now is taken back by the next start.
        if (TakeBack(JournalSteps(FSteps))) QFile::remove(TreeEditJournal(FOrderFile));
    }
    Release();
}

TLeftTreeEdit FinishTreeEdit(const QString &treeOrderFile, const QString &treesFolder, QString *error, QString *reason,
                             QList<QPair<QString, QString>> *moves)
{
    const QString orderFile = QDir::cleanPath(treeOrderFile);
    const QString journal = TreeEditJournal(orderFile);
    if (!Exists(journal)) return TLeftTreeEdit::None;
    int why = 0;
    TFileLock hold;
    if (!TakeHold(hold, orderFile, why)) {
        if (why == EWOULDBLOCK) return TLeftTreeEdit::Held;
        Tell(error, reason, TreeEditNotCompletedText(SystemReason(why)), SystemReason(why));
        return TLeftTreeEdit::Failed;
    }
    TLeftTreeEdit result = TLeftTreeEdit::Completed;
    QString told, failure;
    // A journal that can never be completed goes out of the way, kept for
    // the user; one that cannot even be set aside waits like any other.
    const auto setAside = [&] {
        QString aside;
        if (SetAsideJournal(orderFile, aside)) {
            told = TreeEditSetAsideText(failure, aside);
            return TLeftTreeEdit::SetAside;
        }
        told = TreeEditNotCompletedText(failure);
        return TLeftTreeEdit::Failed;
    };
    QByteArray bytes;
    std::vector<TJournalStep> steps;
    bool committed = false;
    const int unread = ReadFileBytes(journal, bytes);
    if (unread != 0 && unread != ENOENT) {
        failure = SystemReason(unread);
        // Read later, it may name an edit to complete: nothing is done without it.
        if (RefusedForGood(unread)) {
            result = setAside();
        } else {
            told = TreeEditUnreadText(journal, failure);
            result = TLeftTreeEdit::Failed;
        }
    } else if (unread != 0 || !ReadJournal(bytes, orderFile, treesFolder, steps, committed)) {
        // Nothing the program wrote: it names no edit to take back.
        result = RemoveJournal(journal, &told, &failure) ? TLeftTreeEdit::TakenBack : TLeftTreeEdit::Failed;
    } else if (!QFileInfo(treesFolder).isDir()) {
        // A trees folder that is not there now (a disk not mounted) would make
        // every step look done or undone: the edit waits until it is back.
        failure = SystemReason(ENOENT);
        told = TreeEditNotCompletedText(WriteFailureText(QDir::cleanPath(treesFolder), failure));
        result = TLeftTreeEdit::Failed;
    } else if (!committed) {
        if (TakeBack(steps)) {
            result = RemoveJournal(journal, &told, &failure) ? TLeftTreeEdit::TakenBack : TLeftTreeEdit::Failed;
        } else {
            const int taken = errno;
            failure = SystemReason(taken);
            if (RefusedForGood(taken)) {
                result = setAside();
            } else {
                told = TreeEditNotCompletedText(failure);
                result = TLeftTreeEdit::Failed;
            }
        }
    } else {
        bool changed = false;
        const TRun run = Complete(steps, false, nullptr, &failure, &changed);
        if (moves) *moves << MadeMoves(steps);
        if (run == TRun::Never) {
            result = setAside();
        } else if (run == TRun::Failed) {
            told = TreeEditNotCompletedText(failure);
            result = TLeftTreeEdit::Failed;
        } else if (!RemoveJournal(journal, &told, &failure)) {
            result = TLeftTreeEdit::Failed;
        } else if (!changed) {
            result = TLeftTreeEdit::Cleared;
        }
    }
    if (result == TLeftTreeEdit::Failed || result == TLeftTreeEdit::SetAside) Tell(error, reason, told, failure);
    ClearLookupCache();
    return result;
}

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
    // Held by another program: the next start tries again.
    if (!edit.Hold()) return;
    // Only the moves still to do: the stop may have left some made.
    const auto move = [&edit](const QString &from, const QString &to) {
        if (Exists(from) && !Exists(to)) edit.Move(from, to);
    };
    if (oldFile != newFile) {
        move(oldFile, newFile);
        move(GetListFolder(oldFile).chopped(1), GetListFolder(newFile).chopped(1));
    }
    // The tree, wherever the stop left it, takes the new captions; one read
    // only in part is not written shorter.
    TTextTree tree;
    const QString current = QFileInfo::exists(newFile) ? newFile : oldFile;
    if (LoadTreeFile(current, tree) && tree.Error.isEmpty() && tree.Captions != captions)
        edit.Write(newFile, WriteTextTree(captions, tree.Nodes));
    QString first, second;
    SplitCaptions(captions, first, second);
    QStringList order;
    const QString found = FindFileNoCase(treeOrderFile);
    if (!LoadStringsIfPresent(order, found)) return;
    const QStringList renamed = RenameTreeOrderLines(order, oldBase, QFileInfo(oldFile).fileName(), first);
    if (renamed != order) edit.Write(found.isEmpty() ? treeOrderFile : found, JoinTextLines(renamed));
    // Undone, nothing changed: the next start tries again.
    if (edit.Commit() == TTreeEdit::Undone) return;
    if (moves && oldFile != newFile) *moves << qMakePair(oldFile, newFile);
    QFile::remove(journal);
}
