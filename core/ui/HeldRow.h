#pragma once
// A row of a tree list held across a modal dialog or a wait. Whatever runs
// meanwhile may delete the row's item: a cell editor commits as the dialog
// takes the focus, a rebuild of the list makes new items. The row is kept as
// its place in the tree and found again there; null when the list or that
// place is gone.

#include <QList>
#include <QPointer>
#include <QTreeWidget>

class THeldRow {
public:
    THeldRow(QTreeWidget *tree, QTreeWidgetItem *item) : FTree(tree)
    {
        if (!tree || !item || item->treeWidget() != tree) return;
        for (QTreeWidgetItem *up = item; up; up = up->parent()) {
            QTreeWidgetItem *parent = up->parent();
            FPath.prepend(parent ? parent->indexOfChild(up) : tree->indexOfTopLevelItem(up));
        }
    }
    QTreeWidgetItem *Item() const
    {
        if (!FTree || FPath.isEmpty()) return nullptr;
        QTreeWidgetItem *item = FTree->topLevelItem(FPath.first());
        for (qsizetype i = 1; item && i < FPath.size(); ++i) item = item->child(FPath[i]);
        return item;
    }
    // The item found again as the given type (a node class of the tree).
    template <class T>
    T *As() const
    {
        return static_cast<T *>(Item());
    }

private:
    QPointer<QTreeWidget> FTree;
    QList<int> FPath;
};
