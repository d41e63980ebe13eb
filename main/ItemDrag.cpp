#include "main/ItemDrag.h"

#include <QAbstractItemView>
#include <QCursor>
#include <QDrag>
#include <QMimeData>
#include <QPointer>

namespace {

TDragRunner Runner;

}  // namespace

void SetDragRunner(TDragRunner runner) { Runner = std::move(runner); }

void StartItemDrag(QAbstractItemView *view, const QModelIndexList &indexes, Qt::DropActions actions)
{
    QModelIndexList dragged;
    for (const QModelIndex &index : indexes)
        if (view->model()->flags(index) & Qt::ItemIsDragEnabled) dragged << index;
    if (dragged.isEmpty()) return;
    QMimeData *data = view->model()->mimeData(dragged);
    if (!data) return;
    auto *drag = new QDrag(view);
    drag->setMimeData(data);
    QRect shown;
    for (const QModelIndex &index : dragged) shown |= view->visualRect(index);
    shown &= view->viewport()->rect();
    if (!shown.isEmpty()) {
        drag->setPixmap(view->viewport()->grab(shown));
        drag->setHotSpot(view->viewport()->mapFromGlobal(QCursor::pos()) - shown.topLeft());
    }
    // The view's own drop action when it has one, else a copy, as the item views choose.
    Qt::DropAction preferred = Qt::IgnoreAction;
    if (view->defaultDropAction() != Qt::IgnoreAction && (actions & view->defaultDropAction()))
        preferred = view->defaultDropAction();
    else if (actions & Qt::CopyAction)
        preferred = Qt::CopyAction;
    // What the drop took is not acted on here: the drop has already moved or
    // copied the items itself.
    if (!Runner) {
        drag->exec(actions, preferred);   // the platform frees the drag
        return;
    }
    const QPointer<QDrag> held(drag);
    Runner(drag, actions, preferred);
    if (held) held->deleteLater();
}
