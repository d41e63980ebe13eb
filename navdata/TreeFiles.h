#pragma once
// The navigator's files, without widgets: category tree files in their text
// form ("ZX50" first) and their older binary form, the record behind every
// tree node, the tree order file and the names of category list files.
//
// A tree is held here as plain node records; the tree view, the demo
// generator and the tests convert to and from them.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QIODevice;

// The record behind every tree node: 758 bytes on disk, three short strings
// of 255, 250 and 250 characters at most.
struct TTreeNodeData {
    static constexpr int ListFileWidth = 255;
    static constexpr int CaptionWidth = 250;
    static constexpr int Size = 1 + ListFileWidth + 2 * (1 + CaptionWidth);

    QString ListFile;   // bare name of the category's list file (any folder part is dropped)
    QString Caption1;   // first language
    QString Caption2;   // second language

    TTreeNodeData() = default;
    // Texts longer than their fields are cut.
    TTreeNodeData(const QString &listFile, const QString &caption1, const QString &caption2);
    bool operator==(const TTreeNodeData &) const = default;

    // The caption of the interface language.
    const QString &Caption(bool english) const { return english ? Caption2 : Caption1; }

    QByteArray ToBytes() const;
    // A block of at least Size bytes holds the record in its first Size
    // bytes; a shorter block holds none.
    static std::optional<TTreeNodeData> FromBytes(const QByteArray &bytes);
};

// One node of a tree with its subtree. Text and the indexes only matter to
// the binary form; Data is missing for a node stored without data.
struct TTreeNodeRec {
    QString Text;
    int Level = 0;
    int ImageIndex = 0;
    int StateIndex = -1;
    int SelectedIndex = 0;
    std::optional<TTreeNodeData> Data;
    std::vector<TTreeNodeRec> Children;

    TTreeNodeRec() = default;
    TTreeNodeRec(const TTreeNodeRec &) = default;
    TTreeNodeRec(TTreeNodeRec &&) noexcept = default;
    TTreeNodeRec &operator=(const TTreeNodeRec &) = default;
    TTreeNodeRec &operator=(TTreeNodeRec &&) noexcept = default;
    ~TTreeNodeRec();

    bool operator==(const TTreeNodeRec &) const = default;
    // A node made by the program: its text is the first caption.
    static TTreeNodeRec Category(const TTreeNodeData &data);
    int NodeCount() const;
};

using TTreeNodes = std::vector<TTreeNodeRec>;

int CountNodes(const TTreeNodes &nodes);

// Every node in pre-order, without recursion: visit(node, level), the top
// level 0, children in their order.
template <typename Visit>
void WalkNodes(const TTreeNodes &nodes, Visit visit)
{
    struct TLevel {
        const TTreeNodes *Nodes;
        size_t Next;
    };
    std::vector<TLevel> stack{{&nodes, 0}};
    while (!stack.empty()) {
        TLevel &level = stack.back();
        if (level.Next == level.Nodes->size()) {
            stack.pop_back();
            continue;
        }
        const TTreeNodeRec &node = (*level.Nodes)[level.Next++];
        visit(node, int(stack.size()) - 1);
        if (!node.Children.empty()) stack.push_back({&node.Children, 0});
    }
}

// The readers and writers of both forms hold no recursion: a tree as deep as
// its file is read and written whole.

// --- text form ---
struct TTextTree {
    QString Captions;   // first caption ";" second caption, or ""
    TTreeNodes Nodes;
    // Each node's list file as the file names it, folder part and all, in
    // pre-order ("" for a node without data): what an archive's members are
    // found by.
    QStringList StoredLists;
    // Why the reading stopped early ("" when it read what the counts said);
    // the nodes read until then are kept.
    QString Error;
};

// True when the data begin with exactly "ZX50".
bool IsTextTreeData(const QByteArray &bytes);
// The same for a file; false when it cannot be opened or is shorter.
bool IsTextTreeFile(const QString &fileName);
QByteArray WriteTextTree(const QString &captions, const TTreeNodes &nodes);
TTextTree ReadTextTree(const QByteArray &bytes);

// --- binary form (read by the program, written for fixtures) ---
struct TBinaryTree {
    TTreeNodes Nodes;
    QStringList StoredLists;   // as in TTextTree
    QString Error;   // "" when the data held every record announced
};
// Reads the records up to the end of the data; no count, size or length is
// trusted beyond what the data hold.
TBinaryTree ReadBinaryTree(QIODevice &device);
// Writes every node; a node's data size is dataSize (-1 none) when it has data.
bool WriteBinaryTree(QIODevice &device, const TTreeNodes &nodes, int dataSize = TTreeNodeData::Size);

// A tree file's bytes of either form (no captions in the binary form).
TTextTree ReadTreeData(const QByteArray &bytes);
// Whether bytes are a tree file that reads whole: the text form whose count
// line is a number and whose node lines its counts use up (blank lines
// after them aside), or the binary form read to its last byte. tree gets
// what they hold either way; a binary tree's fields as the text form
// carries them (TextFormField, the first caption without the blanks that
// would read as levels), so that the tree written reads whole too.
bool ReadWholeTree(const QByteArray &bytes, TTextTree &tree);
// What of a field a line of the text form carries: no ";", which parts
// fields, and blanks for line breaks.
QString TextFormField(const QString &field);
// A tree file's bytes, read only when the file is no larger than a tree
// file ever is (FileBounds): 0, or the errno (EFBIG for a larger one).
int ReadTreeFileBytes(const QString &fileName, QByteArray &bytes);
// Reads a tree file of either form. False with a reason when the file could
// not be read at all (larger than a tree file ever is too); a file cut short
// keeps the nodes read (reason given).
bool LoadTreeFile(const QString &fileName, TTextTree &tree);
// Writes the text form atomically; a failure is told in error (the file and
// the reason) and in reason (the system's reason alone).
bool SaveTreeFile(const QString &fileName, const QString &captions, const TTreeNodes &nodes,
                  QString *error = nullptr, QString *reason = nullptr);

// --- names and folders ---
// A tree file's list folder: the path without its extension, with a final "/".
QString GetListFolder(const QString &treeFile);
// The list folder as it stands on disk, in whatever letter case (a folder
// copied from a disk that ignores case); GetListFolder where there is none.
// What is written into a tree's lists goes there, never into a second folder.
QString ListFolderOf(const QString &treeFile);
// "Drill<n>.tvt" for a new category: n starts at the tree's node count and
// passes every name the list folder holds already (letter case ignored).
QString NextListFileName(int nodeCount, const QString &listFolder);
// The same, also passing every name that held lists (nodes of the tree) already.
QString NextListFileName(int nodeCount, const QString &listFolder, const QStringList &held);
// Whether two categories name one list file (letter case ignored, as the
// file system does).
bool SharesListFiles(const TTreeNodes &nodes);
// Gives every category a list file of its own: names cut to bare names can
// meet, so a node naming the list of an earlier node gets the next free name,
// as a new category would, with a copy of that list when it exists. The
// copies are added to made; false with the reason when one cannot be written.
bool SeparateSharedLists(TTreeNodes &nodes, const QString &listFolder, QStringList &made, QString *error = nullptr);
// The same for a tree file read whole, rewritten in the text form only when a
// list was shared. False with the reason when a file cannot be written; the
// tree file and its lists are as they were then.
bool SeparateSharedLists(const QString &treeFile, QString *error = nullptr);
// Cuts at the first ";": the first caption and the second ("" without ";").
void SplitCaptions(const QString &text, QString &first, QString &second);
// The tree's base name: the file-name part, cut before its first ".".
QString TreeBaseName(const QString &fileName);
// Not among the system trees (base names separated by ";", letter case ignored).
bool IsUserTree(const QString &fileName, const QString &systemTrees);

// --- tree order file ---
// A line's name: the text before its first "=" (the whole line without one),
// cut to its file name when it would lead out of the trees folder.
QString TreeOrderLineName(const QString &line);
// The tree file a line's name names: ".cat" appended when the name does not
// hold ".cat" (letter case counts).
QString TreeOrderFileName(const QString &name);
// A line's name cut before its first ".": the caption of its page.
QString TreeOrderCaption(const QString &name);
// Not blank once blanks and control characters are trimmed from both ends,
// and naming a file when its name is not empty.
bool IsTreeOrderLine(const QString &line);

struct TTreeOrderEntry {
    QString FileName;   // name with ".cat"
    QString Caption;    // name cut before its first "."
    bool Visible = true;
    bool operator==(const TTreeOrderEntry &) const = default;
};
// One "<file>=1" line per tree file of the folder, sorted without regard to case.
QStringList BuildTreeOrderLines(const QString &treesFolder);
std::vector<TTreeOrderEntry> ParseTreeOrder(const QStringList &lines);
