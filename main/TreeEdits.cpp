#include "main/TreeEdits.h"

#include "core/tools.h"
#include "platform/StoredPath.h"

namespace {

// Delphi's Trim: blanks and control characters at both ends.
QString TrimControls(const QString &text)
{
    qsizetype first = 0, last = text.size();
    while (first < last && text.at(first).unicode() <= ' ') ++first;
    while (last > first && text.at(last - 1).unicode() <= ' ') --last;
    return text.mid(first, last - first);
}

}  // namespace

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

bool ReadClipboardBranch(const QStringList &lines, int &cursor, TClipboardNode &node, int depth)
{
    if (depth > MaxTreeDepth || cursor < 0 || cursor >= lines.size()) return false;
    QStringList fields;
    SplitString(lines.at(cursor), QStringLiteral(";"), fields);
    if (fields.size() < 4) return false;
    ++cursor;
    node.Data = TTreeNodeData(UnescapeClipboardField(fields.at(2)), UnescapeClipboardField(TrimControls(fields.at(0))),
                              UnescapeClipboardField(fields.at(1)));
    if (fields.size() > 4) {
        QStringList items;
        SplitString(fields.at(4), QStringLiteral("*"), items);
        if (!items.isEmpty() && items.last().isEmpty()) items.removeLast();
        for (const QString &item : items) node.ListLines << UnescapeClipboardField(item);
    }
    bool ok = true;
    const int children = fields.at(3).toInt(&ok);
    if (!ok || children < 0) return false;
    for (int i = 0; i < children; ++i) {
        TClipboardNode child;
        if (cursor >= lines.size()) return false;
        const bool read = ReadClipboardBranch(lines, cursor, child, depth + 1);
        node.Children.push_back(std::move(child));
        if (!read) return false;
    }
    return true;
}

bool IsValidTreeName(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String(".") || trimmed == QLatin1String("..")) return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

QString TreeOrderLineName(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return BareFileName(eq < 0 ? line : line.left(eq));
}

QStringList RemoveTreeOrderLines(const QStringList &lines, const QString &fileName)
{
    QStringList kept;
    for (const QString &line : lines)
        if (TreeOrderLineName(line).compare(fileName, Qt::CaseInsensitive) != 0) kept << line;
    return kept;
}

QStringList RenameTreeOrderLines(const QStringList &lines, const QString &oldFile, const QString &newFile)
{
    QStringList out;
    for (const QString &line : lines)
        out << (TreeOrderLineName(line).compare(oldFile, Qt::CaseInsensitive) == 0 ? newFile + QStringLiteral("=1")
                                                                                    : line);
    return out;
}
