#include "navdata/TreeFiles.h"

#include <QBuffer>

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "core/FileBounds.h"
#include "core/hmsg.h"
#include "core/tools.h"
#include "navdata/ExerciseRows.h"
#include "platform/Cp1250.h"
#include "platform/FileLookup.h"
#include "platform/RawFile.h"
#include "platform/SafeFile.h"
#include "platform/StoredPath.h"

namespace {

const QByteArray TextSignature = QByteArrayLiteral("ZX50");

void PutShortString(QByteArray &out, const QString &text, int width)
{
    const QByteArray bytes = ToCp1250(text).left(width);
    QByteArray field(width + 1, '\0');
    field[0] = char(bytes.size());
    field.replace(1, bytes.size(), bytes);
    out += field;
}

QString GetShortString(const QByteArray &bytes, int offset, int width)
{
    const int length = qMin(int(quint8(bytes.at(offset))), width);
    return FromCp1250(bytes.mid(offset + 1, length));
}

// Builds a tree from records that come in pre-order, each followed by as
// many records as its child count says, without recursion: a tree of any
// depth costs heap, not call stack. A node stands in its place before its
// children are read; every node added stays, however the reading ends.
class TTreeBuilder {
public:
    TTreeBuilder(TTreeNodes &top, qint64 count) : Top(top), TopLeft(count) {}
    ~TTreeBuilder() { Finish(); }

    // True while the counts read so far announce another record.
    bool Wanted()
    {
        while (!Open.empty() && Open.back().Left <= 0) Close();
        return Open.empty() ? TopLeft > 0 : true;
    }

    // The next record; toTop puts it at the top level wherever it was found.
    void Add(TTreeNodeRec node, qint64 children, bool toTop = false)
    {
        --(Open.empty() ? TopLeft : Open.back().Left);
        const qsizetype owner = toTop || Open.empty() ? -1 : Open.size() - 1;
        TTreeNodes &into = Nodes(owner);
        into.push_back(std::move(node));
        if (children > 0) Open.push_back({{}, owner, into.size() - 1, children});
    }

    void Finish()
    {
        while (!Open.empty()) Close();
    }

private:
    // A node whose children are still being read; they gather in Kids until
    // the node is complete, since the vector that holds the node may still grow.
    struct TPending {
        TTreeNodes Kids;
        qsizetype Owner;   // the entry whose Kids hold the node; -1 the top level
        size_t Index;
        qint64 Left;
    };

    TTreeNodes &Nodes(qsizetype owner) { return owner < 0 ? Top : Open[owner].Kids; }

    void Close()
    {
        TPending &done = Open.back();
        Nodes(done.Owner)[done.Index].Children = std::move(done.Kids);
        Open.pop_back();
    }

    TTreeNodes &Top;
    qint64 TopLeft;
    std::vector<TPending> Open;
};

// The readers keep each list file as the file names it until the tree is
// whole; then, in pre-order, each is kept aside in stored and cut to the
// bare name the tree holds.
void CutStoredLists(TTreeNodes &nodes, QStringList &stored)
{
    std::vector<std::pair<TTreeNodes *, size_t>> levels{{&nodes, 0}};
    while (!levels.empty()) {
        auto &[level, next] = levels.back();
        if (next == level->size()) {
            levels.pop_back();
            continue;
        }
        TTreeNodeRec &node = (*level)[next++];
        stored << (node.Data ? node.Data->ListFile : QString());
        if (node.Data) node.Data->ListFile = BareFileName(node.Data->ListFile).left(TTreeNodeData::ListFileWidth);
        if (!node.Children.empty()) levels.push_back({&node.Children, 0});
    }
}

// --- text form ---
// Reads count top-level nodes with their subtrees from line 3 on; stops at
// the first line it cannot read (tree.Error says why).
void ReadTextNodes(const QStringList &lines, qint64 count, TTextTree &tree)
{
    TTreeBuilder build(tree.Nodes, count);
    for (qsizetype cursor = 2; build.Wanted(); ++cursor) {
        if (cursor >= lines.size()) {
            tree.Error = QStringLiteral("The tree file ends before its last node");
            return;
        }
        QStringList fields;
        SplitString(lines.at(cursor), QStringLiteral(";"), fields);
        if (fields.size() < 4) {
            tree.Error = QStringLiteral("Line %1 has fewer than four fields").arg(cursor + 1);
            return;
        }
        // The node stands before its child count is read.
        bool ok = true;
        const qint64 children = fields.at(3) == QLatin1String("0") ? 0 : fields.at(3).toLongLong(&ok);
        TTreeNodeRec node = TTreeNodeRec::Category(TTreeNodeData(QString(), TrimBlanks(fields.at(0)), fields.at(1)));
        node.Data->ListFile = fields.at(2);
        build.Add(std::move(node), ok ? children : 0);
        if (!ok) {
            tree.Error = QStringLiteral("Line %1 has no child count").arg(cursor + 1);
            return;
        }
    }
}

// --- binary form ---
class TBinaryTreeReader {
public:
    TBinaryTreeReader(QIODevice &device, TBinaryTree &tree) : Device(device), Tree(tree) {}

    // Reads count records with their children.
    void Read(qint64 count)
    {
        TTreeBuilder build(Tree.Nodes, count);
        while (build.Wanted()) {
            TTreeNodeRec node;
            qint32 children = 0;
            if (!ReadRecord(node, children)) return;
            // A record of level 0 is a top-level node wherever it is found.
            const bool top = node.Level <= 0;
            build.Add(std::move(node), children, top);
        }
    }

    bool ReadInt(qint32 &value)
    {
        char raw[4];
        if (Device.read(raw, 4) != 4) return Fail(QStringLiteral("The tree file ends inside a record"));
        value = qint32(quint32(quint8(raw[0])) | quint32(quint8(raw[1])) << 8 | quint32(quint8(raw[2])) << 16
                       | quint32(quint8(raw[3])) << 24);
        return true;
    }

private:
    bool Fail(const QString &why)
    {
        if (Tree.Error.isEmpty()) Tree.Error = why;
        return false;
    }

    // Only what the data still hold is read, whatever a length claims.
    bool ReadBytes(qint32 size, QByteArray &bytes)
    {
        if (size < 0 || size > Device.bytesAvailable()) return Fail(QStringLiteral("A length in the tree file passes its end"));
        bytes = Device.read(size);
        return bytes.size() == size || Fail(QStringLiteral("The tree file ends inside a record"));
    }

    // The record's own fields, up to and including its child count.
    bool ReadRecord(TTreeNodeRec &node, qint32 &children)
    {
        qint32 length = 0, size = 0;
        QByteArray text;
        if (!ReadInt(length) || !ReadBytes(length, text)) return false;
        node.Text = FromCp1250(text);
        if (!ReadInt(node.Level) || !ReadInt(node.ImageIndex) || !ReadInt(node.StateIndex)
            || !ReadInt(node.SelectedIndex) || !ReadInt(size))
            return false;
        if (size > 0) {
            QByteArray data;
            if (!ReadBytes(size, data)) return false;
            node.Data = TTreeNodeData::FromBytes(data);
            if (node.Data) node.Data->ListFile = GetShortString(data, 0, TTreeNodeData::ListFileWidth);
        }
        return ReadInt(children);
    }

    QIODevice &Device;
    TBinaryTree &Tree;
};

bool WriteInt(QIODevice &device, qint32 value)
{
    char raw[4];
    for (int i = 0; i < 4; ++i) raw[i] = char(quint32(value) >> (8 * i));
    return device.write(raw, 4) == 4;
}

bool WriteBinaryNode(QIODevice &device, const TTreeNodeRec &node, int dataSize)
{
    const QByteArray text = ToCp1250(node.Text);
    const int size = node.Data ? dataSize : -1;
    bool ok = WriteInt(device, text.size()) && device.write(text) == text.size() && WriteInt(device, node.Level)
              && WriteInt(device, node.ImageIndex) && WriteInt(device, node.StateIndex)
              && WriteInt(device, node.SelectedIndex) && WriteInt(device, size);
    if (ok && size > 0) {
        QByteArray data = node.Data->ToBytes();
        data.resize(size, '\0');
        ok = device.write(data) == size;
    }
    return ok && WriteInt(device, qint32(node.Children.size()));
}

}  // namespace

TTreeNodeData::TTreeNodeData(const QString &listFile, const QString &caption1, const QString &caption2)
    : ListFile(BareFileName(listFile).left(ListFileWidth)), Caption1(caption1.left(CaptionWidth)),
      Caption2(caption2.left(CaptionWidth))
{
}

QByteArray TTreeNodeData::ToBytes() const
{
    QByteArray out;
    out.reserve(Size);
    PutShortString(out, ListFile, ListFileWidth);
    PutShortString(out, Caption1, CaptionWidth);
    PutShortString(out, Caption2, CaptionWidth);
    return out;
}

std::optional<TTreeNodeData> TTreeNodeData::FromBytes(const QByteArray &bytes)
{
    if (bytes.size() < Size) return std::nullopt;
    TTreeNodeData data;
    // The list file lies in the tree's list folder, whatever folder the record names.
    data.ListFile = BareFileName(GetShortString(bytes, 0, ListFileWidth));
    data.Caption1 = GetShortString(bytes, 1 + ListFileWidth, CaptionWidth);
    data.Caption2 = GetShortString(bytes, 2 + ListFileWidth + CaptionWidth, CaptionWidth);
    return data;
}

TTreeNodeRec TTreeNodeRec::Category(const TTreeNodeData &data)
{
    TTreeNodeRec node;
    node.Text = data.Caption1;
    node.Data = data;
    return node;
}

TTreeNodeRec::~TTreeNodeRec()
{
    // A deep tree is taken apart level by level instead of by nested destructors.
    if (Children.empty()) return;
    TTreeNodes pending = std::move(Children);
    while (!pending.empty()) {
        TTreeNodeRec node = std::move(pending.back());
        pending.pop_back();
        for (TTreeNodeRec &child : node.Children) pending.push_back(std::move(child));
        node.Children.clear();
    }
}

int TTreeNodeRec::NodeCount() const { return 1 + CountNodes(Children); }

int CountNodes(const TTreeNodes &nodes)
{
    int n = 0;
    WalkNodes(nodes, [&n](const TTreeNodeRec &, int) { ++n; });
    return n;
}

bool IsTextTreeData(const QByteArray &bytes) { return bytes.startsWith(TextSignature); }

bool IsTextTreeFile(const QString &fileName)
{
    QFile file(FindFileNoCase(fileName));
    return file.open(QIODevice::ReadOnly) && file.read(4) == TextSignature;
}

QByteArray WriteTextTree(const QString &captions, const TTreeNodes &nodes)
{
    QStringList lines;
    lines << QString::fromLatin1(TextSignature) + captions << QString::number(nodes.size());
    WalkNodes(nodes, [&lines](const TTreeNodeRec &node, int level) {
        const TTreeNodeData data = node.Data.value_or(TTreeNodeData());
        lines << QString(level + 1, QLatin1Char(' ')) + data.Caption1 + ';' + data.Caption2 + ';' + data.ListFile
                     + ';' + QString::number(node.Children.size());
    });
    return JoinTextLines(lines);
}

TTextTree ReadTextTree(const QByteArray &bytes)
{
    TTextTree tree;
    const QStringList lines = SplitTextLines(bytes);
    if (!lines.isEmpty()) tree.Captions = lines.first().mid(4);
    bool ok = false;
    const int count = lines.size() > 1 ? lines.at(1).trimmed().toInt(&ok) : 0;
    if (!ok) return tree;
    ReadTextNodes(lines, count, tree);
    CutStoredLists(tree.Nodes, tree.StoredLists);
    return tree;
}

TBinaryTree ReadBinaryTree(QIODevice &device)
{
    TBinaryTree tree;
    TBinaryTreeReader reader(device, tree);
    qint32 count = 0;
    if (!reader.ReadInt(count)) return tree;
    reader.Read(count);
    CutStoredLists(tree.Nodes, tree.StoredLists);
    return tree;
}

bool WriteBinaryTree(QIODevice &device, const TTreeNodes &nodes, int dataSize)
{
    // Fixtures give the top-level count as the nodes passed, whatever levels they claim.
    bool ok = WriteInt(device, qint32(nodes.size()));
    WalkNodes(nodes, [&](const TTreeNodeRec &node, int) { ok = ok && WriteBinaryNode(device, node, dataSize); });
    return ok;
}

TTextTree ReadTreeData(const QByteArray &bytes)
{
    if (IsTextTreeData(bytes)) return ReadTextTree(bytes);
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    TBinaryTree binary = ReadBinaryTree(buffer);
    TTextTree tree;
    tree.Nodes = std::move(binary.Nodes);
    tree.StoredLists = std::move(binary.StoredLists);
    tree.Error = binary.Error;
    return tree;
}

QString TextFormField(const QString &field)
{
    QString carried = field;
    carried.remove(QLatin1Char(';'));
    carried.replace(QLatin1Char('\r'), QLatin1Char(' '));
    carried.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return carried;
}

namespace {

// A binary tree's fields come from records, where any character may stand.
void KeepToTextForm(TTreeNodes &nodes)
{
    std::vector<TTreeNodes *> pending{&nodes};
    while (!pending.empty()) {
        TTreeNodes *level = pending.back();
        pending.pop_back();
        for (TTreeNodeRec &node : *level) {
            if (node.Data) {
                node.Data->Caption1 = TrimBlanks(TextFormField(node.Data->Caption1));
                node.Data->Caption2 = TextFormField(node.Data->Caption2);
                node.Data->ListFile = TextFormField(node.Data->ListFile);
            }
            pending.push_back(&node.Children);
        }
    }
}

} // namespace

bool ReadWholeTree(const QByteArray &bytes, TTextTree &tree)
{
    if (IsTextTreeData(bytes)) {
        tree = ReadTextTree(bytes);
        const QStringList lines = SplitTextLines(bytes);
        bool counted = false;
        if (lines.size() > 1) lines.at(1).trimmed().toInt(&counted);
        if (!counted || !tree.Error.isEmpty()) return false;
        // Every node takes one line: what follows the last one is no part of the tree.
        for (qsizetype i = 2 + CountNodes(tree.Nodes); i < lines.size(); ++i)
            if (!TrimBlanks(lines.at(i)).isEmpty()) return false;
        return true;
    }
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    TBinaryTree binary = ReadBinaryTree(buffer);
    tree = TTextTree();
    tree.Nodes = std::move(binary.Nodes);
    tree.StoredLists = std::move(binary.StoredLists);
    tree.Error = binary.Error;
    KeepToTextForm(tree.Nodes);
    return tree.Error.isEmpty() && buffer.atEnd();
}

int ReadTreeFileBytes(const QString &fileName, QByteArray &bytes)
{
    return ReadFileBytes(fileName, bytes, FileBounds().TreeFile);
}

bool LoadTreeFile(const QString &fileName, TTextTree &tree)
{
    tree = TTextTree();
    const QString file = FindFileNoCase(fileName);
    QByteArray bytes;
    if (const int failed = ReadTreeFileBytes(file.isEmpty() ? fileName : file, bytes)) {
        tree.Error = ReadFailureMessage(fileName, FileReadReason(failed, FileBounds().TreeFile));
        return false;
    }
    tree = ReadTreeData(bytes);
    return true;
}

namespace {

// Whether a list field as a file writes it names a folder too: the reader
// keeps only the file name, so such a file is not the tree it reads as.
bool NamesListFolders(const QByteArray &held)
{
    const QStringList lines = SplitTextLines(held);
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QString list = lines.at(i).section(QLatin1Char(';'), 2, 2);
        if (list.contains(QLatin1Char('/')) || list.contains(QLatin1Char('\\'))) return true;
    }
    return false;
}

// Whether a text tree file holds the tree these bytes give already, however
// its lines are spelled (a trailing ";", other blanks).
bool HoldsTree(const QString &fileName, const QByteArray &bytes)
{
    QByteArray held;
    if (ReadTreeFileBytes(fileName, held) != 0) return false;
    if (held == bytes) return true;
    if (!IsTextTreeData(held) || NamesListFolders(held)) return false;
    const TTextTree tree = ReadTextTree(held);
    return tree.Error.isEmpty() && WriteTextTree(tree.Captions, tree.Nodes) == bytes;
}

}  // namespace

bool SaveTreeFile(const QString &fileName, const QString &captions, const TTreeNodes &nodes, QString *error,
                  QString *reason)
{
    const QString existing = FindFileNoCase(fileName);
    const QByteArray bytes = WriteTextTree(captions, nodes);
    // A tree that did not change leaves its file as it is.
    if (!existing.isEmpty() && HoldsTree(existing, bytes)) return true;
    const QString file = existing.isEmpty() ? fileName : existing;
    const bool ok = WriteFileSafelyAs(file, bytes, file, error, reason);
    ClearLookupCache();
    return ok;
}

QString GetListFolder(const QString &treeFile)
{
    const QFileInfo info(treeFile);
    const QString suffix = info.suffix();
    QString folder = suffix.isEmpty() ? treeFile : treeFile.left(treeFile.size() - suffix.size() - 1);
    return folder + QLatin1Char('/');
}

QString ListFolderOf(const QString &treeFile)
{
    const QString found = FindFolderNoCase(GetListFolder(treeFile).chopped(1));
    return found.isEmpty() ? GetListFolder(treeFile) : found + QLatin1Char('/');
}

QString NextListFileName(int nodeCount, const QString &listFolder)
{
    return NextListFileName(nodeCount, listFolder, QStringList());
}

QString NextListFileName(int nodeCount, const QString &listFolder, const QStringList &held)
{
    int n = qMax(0, nodeCount);
    const auto name = [](int i) { return QStringLiteral("Drill%1.tvt").arg(i); };
    while (!FindFileNoCase(listFolder + name(n)).isEmpty() || held.contains(name(n), Qt::CaseInsensitive)) ++n;
    return name(n);
}

namespace {

// The key under which the file system finds a list file whatever its case.
QString ListKey(const TTreeNodeRec &node)
{
    return node.Data && !node.Data->ListFile.isEmpty() ? node.Data->ListFile.toCaseFolded() : QString();
}

}  // namespace

bool SharesListFiles(const TTreeNodes &nodes)
{
    QSet<QString> seen;
    bool shared = false;
    WalkNodes(nodes, [&](const TTreeNodeRec &node, int) {
        const QString key = ListKey(node);
        if (key.isEmpty()) return;
        if (seen.contains(key)) shared = true;
        else seen.insert(key);
    });
    return shared;
}

bool SeparateSharedLists(TTreeNodes &nodes, const QString &listFolder, QStringList &made, QString *error)
{
    std::vector<TTreeNodeRec *> order;
    QStringList held;
    // The walk hands out the nodes read-only; they are the caller's to change.
    WalkNodes(nodes, [&](const TTreeNodeRec &node, int) {
        order.push_back(const_cast<TTreeNodeRec *>(&node));
        if (!ListKey(node).isEmpty()) held << node.Data->ListFile;
    });
    QSet<QString> seen;
    for (TTreeNodeRec *node : order) {
        const QString key = ListKey(*node);
        if (key.isEmpty()) continue;
        if (!seen.contains(key)) {
            seen.insert(key);
            continue;
        }
        const QString listFile = NextListFileName(int(order.size()), listFolder, held);
        const QString shared = FindFileNoCase(listFolder + node->Data->ListFile);
        // A deleted category of this number may have left its caches behind.
        DeleteRowCaches(listFolder + listFile);
        if (!shared.isEmpty()) {
            if (!CopyFileSafely(shared, listFolder + listFile, error)) return false;
            made << listFolder + listFile;
            ClearLookupCache();
        }
        held << listFile;
        seen.insert(listFile.toCaseFolded());
        node->Data->ListFile = listFile;
    }
    return true;
}

bool SeparateSharedLists(const QString &treeFile, QString *error)
{
    TTextTree tree;
    // A tree read only in part is not written again: the rest would be lost.
    if (!LoadTreeFile(treeFile, tree) || !tree.Error.isEmpty() || !SharesListFiles(tree.Nodes)) return true;
    QStringList made;
    if (SeparateSharedLists(tree.Nodes, GetListFolder(treeFile), made, error)
        && SaveTreeFile(treeFile, tree.Captions, tree.Nodes, error))
        return true;
    for (const QString &file : made) QFile::remove(file);
    ClearLookupCache();
    return false;
}

void SplitCaptions(const QString &text, QString &first, QString &second)
{
    const qsizetype cut = text.indexOf(QLatin1Char(';'));
    first = cut < 0 ? text : text.left(cut);
    second = cut < 0 ? QString() : text.mid(cut + 1);
}

QString TreeBaseName(const QString &fileName)
{
    const QString name = StoredFileName(fileName);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

bool IsUserTree(const QString &fileName, const QString &systemTrees)
{
    const QString base = UpperCaseCp1250(TreeBaseName(fileName));
    QStringList names;
    SplitSemicolonNoEmpty(systemTrees, names);
    for (const QString &name : names)
        if (UpperCaseCp1250(name.trimmed()) == base) return false;
    return true;
}

QStringList BuildTreeOrderLines(const QString &treesFolder)
{
    QStringList lines;
    const QString folder = FindFolderNoCase(treesFolder);
    if (folder.isEmpty()) return lines;
    for (const QString &name : ListFolderSorted(folder, true, false))
        if (name.endsWith(QLatin1String(".cat"), Qt::CaseInsensitive)) lines << name + QLatin1String("=1");
    return lines;
}

QString TreeOrderLineName(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // A tree file lies in the trees folder, whatever folder the line names.
    return NameInsideFolder(eq < 0 ? line : line.left(eq));
}

QString TreeOrderFileName(const QString &name)
{
    return name.contains(QLatin1String(".cat")) ? name : name + QLatin1String(".cat");
}

QString TreeOrderCaption(const QString &name)
{
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

bool IsTreeOrderLine(const QString &line)
{
    if (TrimBlanks(line).isEmpty()) return false;
    // A name that climbs out of the trees folder and keeps no file name ("..") names no tree.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq == 0 || !TreeOrderLineName(line).isEmpty();
}

std::vector<TTreeOrderEntry> ParseTreeOrder(const QStringList &lines)
{
    std::vector<TTreeOrderEntry> entries;
    for (const QString &line : lines) {
        if (!IsTreeOrderLine(line)) continue;
        TTreeOrderEntry entry;
        const QString name = TreeOrderLineName(line);
        entry.FileName = TreeOrderFileName(name);
        entry.Caption = TreeOrderCaption(name);
        entry.Visible = line.endsWith(QLatin1Char('1'));
        entries.push_back(entry);
    }
    return entries;
}
