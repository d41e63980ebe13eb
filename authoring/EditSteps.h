#pragma once
// How the editor's commands end when a step fails (private to the editor's units).

#include <QPointer>
#include <QString>
#include <QTreeWidget>

#include "core/ui/ZXMsgBox.h"
#include "platform/Errors.h"

namespace editsteps {

// Steps whose failure is no news to the author end quietly.
template <class F>
void Silently(F &&step)
{
    try {
        step();
    } catch (...) {
    }
}

// Any other failure of a command is shown, and the window goes on.
template <class F>
void Reporting(F &&step)
{
    try {
        step();
    } catch (const EZXError &e) {
        ZXMessageBox(QStringLiteral("Zentarix 5"), QString(), e.Message, 2, 0);
    } catch (const std::exception &e) {
        ZXMessageBox(QStringLiteral("Zentarix 5"), QString(), QString::fromLocal8Bit(e.what()), 2, 0);
    }
}

// A row of a list held across a modal dialog or a wait: the dialog takes the
// focus, so the cell editor closes behind it and is deleted, and anything
// that rebuilds the list deletes the row's item. The row is found again by
// its number; null when the list or the row is gone.
class TListRow {
public:
    TListRow(QTreeWidget *list, QTreeWidgetItem *item) : FList(list), FRow(list && item ? list->indexOfTopLevelItem(item) : -1) {}
    QTreeWidgetItem *Item() const { return FList && FRow >= 0 ? FList->topLevelItem(FRow) : nullptr; }
    int Row() const { return FRow; }

private:
    QPointer<QTreeWidget> FList;
    int FRow;
};

} // namespace editsteps
