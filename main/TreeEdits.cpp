#include "main/TreeEdits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/tools.h"
#include "platform/FileLookup.h"
#include "platform/SafeFile.h"
#include "sessions/QuestionGaps.h"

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

QStringList RenameTreeOrderLines(const QStringList &lines, const QString &baseName, const QString &treeFile,
                                 const QString &newBaseName)
{
    QStringList out;
    for (const QString &line : lines)
        out << (TreeOrderLineNamesTree(line, baseName, treeFile) ? newBaseName + QStringLiteral(".cat=1") : line);
    return out;
}

QString TreeRenameJournal(const QString &treeOrderFile)
{
    return QFileInfo(treeOrderFile).absolutePath() + QStringLiteral("/treerename.lst");
}

bool StartTreeRename(const QString &treeOrderFile, const TTreeRename &rename, QString *error)
{
    QByteArray bytes;
    for (const QString &line : {rename.OldFile, rename.NewFile, rename.OldBaseName, rename.Captions})
        bytes += QFile::encodeName(line) + '\n';
    return WriteFileSafely(TreeRenameJournal(treeOrderFile), bytes, error);
}

namespace {

// Moved only while the old one is there and the new one is not: once moved,
// the step does nothing.
void MoveTreeFile(const QString &from, const QString &to)
{
    if (QFileInfo(from).isFile() && !QFileInfo::exists(to)) QFile::rename(from, to);
}

void MoveListFolder(const QString &from, const QString &to)
{
    if (QFileInfo(from).isDir() && !QFileInfo::exists(to)) QDir().rename(from, to);
}

bool IsTreeFileName(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    return name.endsWith(QLatin1String(".cat"), Qt::CaseInsensitive) && IsValidTreeName(name.chopped(4));
}

}  // namespace

bool CompleteTreeRename(const QString &treeOrderFile, const TTreeRename &rename, const TTreeNodes *nodes,
                        QString *error)
{
    // A failed move is passed over, as in every other change of a tree.
    if (rename.OldFile != rename.NewFile) {
        MoveTreeFile(rename.OldFile, rename.NewFile);
        MoveListFolder(GetListFolder(rename.OldFile).chopped(1), GetListFolder(rename.NewFile).chopped(1));
    }
    QString first, second;
    SplitCaptions(rename.Captions, first, second);
    QStringList lines;
    if (!LoadStringsIfPresent(lines, FindFileNoCase(treeOrderFile), error)) return false;
    const QStringList renamed = RenameTreeOrderLines(lines, rename.OldBaseName, QFileInfo(rename.OldFile).fileName(), first);
    if (renamed != lines && !SaveStringsToFile(renamed, treeOrderFile, error)) return false;
    if (nodes) {
        if (!SaveTreeFile(rename.NewFile, rename.Captions, *nodes, error)) return false;
    } else {
        // A file read only in part is not written shorter; it keeps its old captions.
        TTextTree tree;
        if (LoadTreeFile(rename.NewFile, tree) && tree.Error.isEmpty() && tree.Captions != rename.Captions
            && !SaveTreeFile(rename.NewFile, rename.Captions, tree.Nodes, error))
            return false;
    }
    QFile::remove(TreeRenameJournal(treeOrderFile));
    return true;
}

std::optional<TTreeRename> CompleteStoppedTreeRename(const QString &treeOrderFile)
{
    const QString journal = TreeRenameJournal(treeOrderFile);
    QByteArray bytes;
    if (!ReadWholeFile(journal, bytes)) return std::nullopt;
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 4) {
        QFile::remove(journal);
        return std::nullopt;
    }
    const TTreeRename rename{QFile::decodeName(lines[0]), QFile::decodeName(lines[1]), QFile::decodeName(lines[2]),
                             QFile::decodeName(lines[3])};
    if (!IsTreeFileName(rename.OldFile) || !IsTreeFileName(rename.NewFile)
        || QFileInfo(rename.OldFile).absolutePath() != QFileInfo(rename.NewFile).absolutePath()) {
        QFile::remove(journal);
        return std::nullopt;
    }
    CompleteTreeRename(treeOrderFile, rename, nullptr);
    return rename;
}
