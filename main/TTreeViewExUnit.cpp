#include "main/TTreeViewExUnit.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QHeaderView>
#include <QMimeData>
#include <QStyle>

#include "core/cfg.h"
#include "core/ui/tools_ui.h"
#include "platform/SafeFile.h"

namespace {

bool EnglishInterface() { return ZXOptions.Language.Name == EnglishLanguageName; }

TTreeNodeRec RecordOf(const TTreeNode *node)
{
    TTreeNodeRec record;
    record.Text = node->NodeText();
    record.Level = 0;
    for (const QTreeWidgetItem *p = node->parent(); p; p = p->parent()) ++record.Level;
    record.ImageIndex = node->ImageIndex;
    record.StateIndex = node->StateIndex;
    record.SelectedIndex = node->SelectedIndex;
    if (node->Data) record.Data = *node->Data;
    for (int i = 0; i < node->childCount(); ++i) record.Children.push_back(RecordOf(node->Child(i)));
    return record;
}

}  // namespace

TTreeNode::TTreeNode(const TTreeNodeRec &record)
    : ImageIndex(record.ImageIndex), StateIndex(record.StateIndex), SelectedIndex(record.SelectedIndex)
{
    if (record.Data) Data = std::make_unique<TTreeNodeData>(*record.Data);
    setText(0, record.Text);
}

QString TTreeNode::NodeText() const { return Data ? Data->Caption(EnglishInterface()) : text(0); }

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
}

void TTreeViewEx::AddNodes(QTreeWidgetItem *parent, const TTreeNodes &nodes, bool loaded)
{
    for (const TTreeNodeRec &record : nodes) {
        auto *node = new TTreeNode(record);
        if (parent) parent->addChild(node);
        else addTopLevelItem(node);
        if (loaded && OnNodeLoaded) OnNodeLoaded(node);
        AddNodes(node, record.Children, loaded);
    }
}

void TTreeViewEx::SetNodes(const TTreeNodes &nodes)
{
    FreeNodes();
    AddNodes(nullptr, nodes, false);
}

TTreeNodes TTreeViewEx::Nodes() const
{
    TTreeNodes nodes;
    for (int i = 0; i < topLevelItemCount(); ++i) nodes.push_back(RecordOf(TopNode(i)));
    return nodes;
}

void TTreeViewEx::FreeNodes()
{
    // QTreeWidgetItem frees its children first; every record goes with its node.
    clear();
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
    AddNodes(nullptr, tree.Nodes, true);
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
