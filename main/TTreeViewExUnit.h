#pragma once
// The navigator's tree view: every node owns the record of its category, its
// text and icon follow that record, the interface language and its child
// count whenever it is drawn, and the view reads and writes the older binary
// tree form.

#include <QTreeWidget>
#include <functional>
#include <memory>

#include "navdata/TreeFiles.h"

class QIODevice;
class QMimeData;

class TTreeNode : public QTreeWidgetItem {
public:
    explicit TTreeNode(const TTreeNodeRec &record);
    std::unique_ptr<TTreeNodeData> Data;   // nullptr: a node without data
    int ImageIndex = 0;
    int StateIndex = -1;
    int SelectedIndex = 0;

    QVariant data(int column, int role) const override;
    // The node's own text: its caption in the interface language when it has data.
    QString NodeText() const;
    // Its record, or for a node without data one holding its text alone:
    // what tells the category apart from others.
    TTreeNodeData Category() const { return Data ? *Data : TTreeNodeData(QString(), NodeText(), QString()); }
    TTreeNode *ParentNode() const { return static_cast<TTreeNode *>(parent()); }
    TTreeNode *Child(int i) const { return static_cast<TTreeNode *>(child(i)); }
};

class TTreeViewEx : public QTreeWidget {
    Q_OBJECT
public:
    explicit TTreeViewEx(QWidget *parent = nullptr);
    ~TTreeViewEx() override;

    // Asked for a node's data size when the tree is written; without it -1.
    std::function<void(TTreeNode *node, int &size)> OnRequestDataSize;
    // Told of each node read from a binary stream.
    std::function<void(TTreeNode *node)> OnNodeLoaded;

    // The binary form. The readers keep what was read before an error and
    // return its reason ("" when everything was read).
    QString LoadTreeFromFile(const QString &fileName);
    QString LoadTreeFromStream(QIODevice &stream);
    bool SaveTreeToFile(const QString &fileName);
    bool SaveTreeToStream(QIODevice &stream);

    // Replaces every node by the records' trees.
    void SetNodes(const TTreeNodes &nodes);
    // The tree as records, node texts from the node records.
    TTreeNodes Nodes() const;
    // Frees every node with its record, children before their parents.
    void FreeNodes();

    TTreeNode *TopNode(int i) const { return static_cast<TTreeNode *>(topLevelItem(i)); }
    TTreeNode *Selected() const { return static_cast<TTreeNode *>(currentItem()); }
    int NodeCount() const;
    // Every node in tree order (pre-order).
    QList<TTreeNode *> AllNodes() const;

    // A dragged category carries the program's own type, naming its view.
    static const QString CategoryMimeType;

    // True while the view, its viewport or a filter of theirs handles an
    // event: a drag and every message box of a command run inside one, and
    // the view must outlive it. The navigator frees its views only when
    // none is busy.
    bool Busy() const { return FBusy > 0; }
    class TBusy {
    public:
        explicit TBusy(TTreeViewEx *view) : FView(view) { ++FView->FBusy; }
        ~TBusy()
        {
            if (--FView->FBusy == 0) emit FView->BusyEnded();
        }
        TBusy(const TBusy &) = delete;
        TBusy &operator=(const TBusy &) = delete;

    private:
        TTreeViewEx *FView;
    };

signals:
    // The view is busy no more: what waited for it may free it now.
    void BusyEnded();

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
    // The drop moves the category (see ItemDrag.h).
    void startDrag(Qt::DropActions supportedActions) override;

private:
    void AddNodes(const TTreeNodes &nodes, bool loaded);
    int FBusy = 0;
};
