// The navigator's tree files, chosen by the first byte: the text form, the
// older binary form and the tree order file. Every list file a tree names
// is a bare name, every tree file an order line names lies in the trees
// folder; a tree written in the text form reads back to the same text. A
// tree that reads whole (as an import takes it) reads so once written.
#include "fuzz/FuzzSupport.h"

#include <QBuffer>

#include <vector>

#include "core/tools.h"
#include "navdata/TreeFiles.h"
#include "platform/StoredPath.h"

namespace {

// Trees have any depth: walked without recursion, as the reader does.
void RequireBare(const TTreeNodes &nodes)
{
    std::vector<const TTreeNodes *> pending{&nodes};
    while (!pending.empty()) {
        const TTreeNodes *level = pending.back();
        pending.pop_back();
        for (const TTreeNodeRec &node : *level) {
            if (node.Data)
                fuzz::Require(node.Data->ListFile == BareFileName(node.Data->ListFile),
                              "a list file with a folder part");
            pending.push_back(&node.Children);
        }
    }
}

void WrittenReadsBack(const QString &captions, const TTreeNodes &nodes)
{
    const QByteArray once = WriteTextTree(captions, nodes);
    const TTextTree first = ReadTextTree(once);
    const QByteArray twice = WriteTextTree(first.Captions, first.Nodes);
    const TTextTree second = ReadTextTree(twice);
    fuzz::Require(WriteTextTree(second.Captions, second.Nodes) == twice, "a written tree reads back to other text");
}

void ReadsWholeOnceWritten(const QByteArray &bytes)
{
    TTextTree tree;
    if (!ReadWholeTree(bytes, tree)) return;
    TTextTree again;
    fuzz::Require(ReadWholeTree(WriteTextTree(tree.Captions, tree.Nodes), again), "a whole tree written reads so no more");
}

void Text(const QByteArray &bytes)
{
    const TTextTree tree = ReadTextTree(bytes);
    RequireBare(tree.Nodes);
    CountNodes(tree.Nodes);
    WrittenReadsBack(tree.Captions, tree.Nodes);
    ReadsWholeOnceWritten(bytes);
}

void Binary(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const TBinaryTree tree = ReadBinaryTree(buffer);
    RequireBare(tree.Nodes);
    WrittenReadsBack(QString(), tree.Nodes);
    ReadsWholeOnceWritten(bytes);
}

void Order(const QByteArray &bytes)
{
    for (const TTreeOrderEntry &entry : ParseTreeOrder(SplitTextLines(bytes))) {
        fuzz::Require(!entry.FileName.isEmpty() && entry.FileName == NameInsideFolder(entry.FileName),
                      "a tree order line names a file in another folder");
        fuzz::Require(entry.FileName.contains(QLatin1String(".cat")), "a tree file without \".cat\"");
    }
}

void Run(const QByteArray &input)
{
    if (input.isEmpty()) return;
    const QByteArray bytes = input.mid(1);
    switch (quint8(input.at(0)) % 3) {
    case 0: Text(bytes); break;
    case 1: Binary(bytes); break;
    default: Order(bytes); break;
    }
}

} // namespace

ZX_FUZZ_TARGET(Run)
