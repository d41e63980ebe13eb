#include "main/TTreeViewExUnit.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QHeaderView>
#include <QMimeData>
#include <QStyle>

#include "core/cfg.h"
#include "core/ui/FocusStyle.h"
#include "core/ui/tools_ui.h"
#include "main/ItemDrag.h"
#include "platform/SafeFile.h"

namespace {

// The node's own fields, without its children.
TTreeNodeRec RecordOf(const TTreeNode *node, int level)
{
    TTreeNodeRec record;
    record.Text = node->NodeText();
    record.Level = level;
    record.ImageIndex = node->ImageIndex;
    record.StateIndex = node->StateIndex;
    record.SelectedIndex = node->SelectedIndex;
    if (node->Data) record.Data = *node->Data;
    return record;
}

}  // namespace

TTreeNode::TTreeNode(const TTreeNodeRec &record)
    : ImageIndex(record.ImageIndex), StateIndex(record.StateIndex), SelectedIndex(record.SelectedIndex)
{
    if (record.Data) Data = std::make_unique<TTreeNodeData>(*record.Data);
    setText(0, record.Text);
}

// A node without data keeps the text it was given; text(0) would come back here.
QString TTreeNode::NodeText() const
{
    return Data ? Data->Caption(EnglishInterface()) : QTreeWidgetItem::data(0, Qt::DisplayRole).toString();
}

QVariant TTreeNode::data(int column, int role) const
{
    if (column == 0 && role == Qt::DisplayRole) return NodeText();
    if (column == 0 && role == Qt::DecorationRole)
        return SmallStandardIcon(childCount() > 0 ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
    return QTreeWidgetItem::data(column, role);
}

TTreeViewEx::TTreeViewEx(QWidget *parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    header()->hide();
    setFrameShape(QFrame::NoFrame);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    SetUnfocusedSelection(this);
}

TTreeViewEx::~TTreeViewEx() { FreeNodes(); }

void TTreeViewEx::AddNodes(const TTreeNodes &nodes, bool loaded)
{
    // The tree is built off the view and added whole: neither a deep tree
    // nor the model's bookkeeping for every insertion costs much.
    QList<QTreeWidgetItem *> top;
    std::vector<TTreeNode *> last;   // the node last made on each level
    WalkNodes(nodes, [&](const TTreeNodeRec &record, int level) {
        auto *node = new TTreeNode(record);
        if (level == 0) top << node;
        else last[level - 1]->addChild(node);
        last.resize(level);
        last.push_back(node);
    });
    addTopLevelItems(top);
    if (loaded && OnNodeLoaded)
        for (TTreeNode *node : AllNodes()) OnNodeLoaded(node);
}

void TTreeViewEx::SetNodes(const TTreeNodes &nodes)
{
    FreeNodes();
    AddNodes(nodes, false);
}

TTreeNodes TTreeViewEx::Nodes() const
{
    struct TLevel {
        const QTreeWidgetItem *Parent;
        TTreeNodes *Records;
        int Next;
    };
    TTreeNodes nodes;
    std::vector<TLevel> stack{{invisibleRootItem(), &nodes, 0}};
    while (!stack.empty()) {
        TLevel &level = stack.back();
        if (level.Next == level.Parent->childCount()) {
            stack.pop_back();
            continue;
        }
        const auto *node = static_cast<const TTreeNode *>(level.Parent->child(level.Next++));
        // The level below the invisible root is 0.
        level.Records->push_back(RecordOf(node, int(stack.size()) - 1));
        // The vector just grown is only ever the deepest one, so this pointer holds.
        if (node->childCount() > 0) stack.push_back({node, &level.Records->back().Children, 0});
    }
    return nodes;
}

void TTreeViewEx::FreeNodes()
{
    // Children before their parents, each record with its node: in reverse
    // pre-order every node's children are gone by the time it is freed, so
    // no destructor has a subtree to walk.
    const QList<TTreeNode *> nodes = AllNodes();
    const QList<QTreeWidgetItem *> top = invisibleRootItem()->takeChildren();
    for (qsizetype i = nodes.size() - 1; i >= 0; --i) qDeleteAll(nodes[i]->takeChildren());
    qDeleteAll(top);
}

int TTreeViewEx::NodeCount() const { return AllNodes().size(); }

QList<TTreeNode *> TTreeViewEx::AllNodes() const
{
    QList<TTreeNode *> nodes;
    for (QTreeWidgetItemIterator it(const_cast<TTreeViewEx *>(this)); *it; ++it)
        nodes << static_cast<TTreeNode *>(*it);
    return nodes;
}

QString TTreeViewEx::LoadTreeFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        FreeNodes();
        return QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString());
    }
    return LoadTreeFromStream(file);
}

QString TTreeViewEx::LoadTreeFromStream(QIODevice &stream)
{
    FreeNodes();
    const TBinaryTree tree = ReadBinaryTree(stream);
    AddNodes(tree.Nodes, true);
    return tree.Error;
}

bool TTreeViewEx::SaveTreeToFile(const QString &fileName)
{
    return WriteFileSafely(fileName, [this](QIODevice &device) { return SaveTreeToStream(device); });
}

bool TTreeViewEx::SaveTreeToStream(QIODevice &stream)
{
    int size = -1;
    TTreeNodes nodes = Nodes();
    if (OnRequestDataSize && topLevelItemCount() > 0) OnRequestDataSize(TopNode(0), size);
    return WriteBinaryTree(stream, nodes, size);
}

const QString TTreeViewEx::CategoryMimeType = QStringLiteral("application/x-zentarix-category");

QStringList TTreeViewEx::mimeTypes() const { return {CategoryMimeType}; }

QMimeData *TTreeViewEx::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    if (items.isEmpty()) return nullptr;
    auto *data = new QMimeData;
    data->setData(CategoryMimeType, objectName().toUtf8());
    return data;
}

void TTreeViewEx::startDrag(Qt::DropActions supportedActions)
{
    StartItemDrag(this, selectedIndexes(), supportedActions);
}

bool TTreeViewEx::event(QEvent *event)
{
    const TBusy busy(this);
    return QTreeWidget::event(event);
}

bool TTreeViewEx::viewportEvent(QEvent *event)
{
    const TBusy busy(this);
    return QTreeWidget::viewportEvent(event);
}
