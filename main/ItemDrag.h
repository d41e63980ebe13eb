#pragma once
// Dragging the selected items of a navigator view: a category within its
// tree, exercise rows onto a category. The drop does the whole move itself
// (it puts the category in its new place, or writes the lists and takes the
// rows out of the exercise list), so the view the items came from never
// removes them afterwards, whatever action the drop reports; the item views'
// own drag would take the dragged rows out once more after a move. The
// drag's loop runs behind a hook that tests replace, since the platform's
// loop holds until the mouse button is let go.

#include <QModelIndexList>
#include <functional>

class QAbstractItemView;
class QDrag;

// Runs a started drag to its drop; returns the action the drop took.
using TDragRunner =
    std::function<Qt::DropAction(QDrag *drag, Qt::DropActions actions, Qt::DropAction defaultAction)>;
void SetDragRunner(TDragRunner runner);   // nullptr: the platform's drag

// Drags the draggable ones of indexes (the view's selection) with the
// model's data for them; actions: those the view's model offers.
void StartItemDrag(QAbstractItemView *view, const QModelIndexList &indexes, Qt::DropActions actions);
