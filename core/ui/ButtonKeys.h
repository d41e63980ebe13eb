#pragma once
// Return on a button: a focused push button takes Return and keypad Enter
// as it takes Space, in every window of the program, whatever its default
// button and whether it presses a default button at all; before the
// window's own handling of Return and before a shortcut of that key.

#include <QObject>

class QAbstractButton;
class QAction;
class QKeyEvent;

// Return or keypad Enter, without Shift, Ctrl, Alt or Meta.
bool IsPlainEnter(const QKeyEvent *key);
// The button takes the key when it is a plain Enter that its window does
// not take wherever the focus is (MakeReturnWindowKey): a key press (not a
// repeat) clicks it when it is enabled, and the key, or the shortcut
// override that comes before it, is accepted. True when the key was the button's.
bool PressOnEnter(QAbstractButton *button, QKeyEvent *key);

// Installed on the application, it sees the keys before any window: Return
// and keypad Enter press the push button that has the focus of its window.
// A dialog's own Return (which presses its default button instead, or
// nothing when the buttons are no default ones) and a shortcut on Return
// never take the key from the button the user has put the focus on.
class TButtonReturn : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// From now on a TButtonReturn of the application's own sees every key.
void InstallButtonReturn();

// Makes an action on Return its window's key wherever the focus is: while
// the action is enabled a focused button leaves Return to it (a window
// whose keys make Return its Next key); while it is disabled the focused
// button takes Return again.
void MakeReturnWindowKey(QAction *action);
