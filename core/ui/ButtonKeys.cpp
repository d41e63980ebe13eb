#include "core/ui/ButtonKeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

bool IsPlainEnter(const QKeyEvent *key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

namespace {

const char *const ReturnWindowKey = "ReturnWindowKey";

// The window has an enabled action of its own on that key that takes it
// wherever the focus is.
bool WindowTakesReturn(const QWidget *window, const QKeyEvent *key)
{
    const QKeySequence pressed(key->key());
    for (const QAction *action : window->actions())
        if (action->property(ReturnWindowKey).toBool() && action->isEnabled() && action->shortcuts().contains(pressed))
            return true;
    return false;
}

}  // namespace

bool PressOnEnter(QAbstractButton *button, QKeyEvent *key)
{
    if (!button || !IsPlainEnter(key) || WindowTakesReturn(button->window(), key)) return false;
    if (key->type() == QEvent::KeyPress && button->isEnabled() && !key->isAutoRepeat()) button->click();
    key->accept();
    return true;
}

void MakeReturnWindowKey(QAction *action) { action->setProperty(ReturnWindowKey, true); }

bool TButtonReturn::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
    auto *button = qobject_cast<QPushButton *>(watched);
    // The key goes to the focus widget; its parents see it only when it was left.
    if (!button || button->window()->focusWidget() != button) return false;
    if (!PressOnEnter(button, static_cast<QKeyEvent *>(event))) return false;
    // The override stays accepted, so that the key press comes to the button.
    return type == QEvent::KeyPress;
}

void InstallButtonReturn()
{
    static TButtonReturn *filter = nullptr;
    if (filter || !qApp) return;
    filter = new TButtonReturn(qApp);
    qApp->installEventFilter(filter);
}
