#pragma once
// For the start benchmark only: with ZX50_EXIT_AFTER_PAINT set in the
// environment, the process ends as soon as the window given has been painted
// once and flushed to the screen, without the stop work, so that a run from
// start to exit measures the start to the first painted window. The
// benchmark's bare Qt window does the same, so both are measured alike.

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>

#include <cstdlib>

class TExitAfterPaint : public QObject {
public:
    explicit TExitAfterPaint(QWidget *window) : QObject(window), FWindow(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Paint:
            if (watched == FWindow) FPainted = true;
            return false;
        case QEvent::Show:
            // The window's first paint is one round of an expose or update
            // of its native window, which exists by the time it is shown.
            if (watched == FWindow && FWindow->windowHandle() && !FWatchingNative) {
                FWatchingNative = true;
                FWindow->windowHandle()->installEventFilter(this);
            }
            return false;
        case QEvent::Expose:
        case QEvent::UpdateRequest: {
            // The round is handled here so that the exit comes right after
            // its flush, before anything the program does next (a queued
            // exit would wait for the start's own later work and dialogs).
            watched->event(event);
            if (FPainted) std::_Exit(0);
            return true;
        }
        default:
            return false;
        }
    }

private:
    QWidget *FWindow;
    bool FPainted = false, FWatchingNative = false;
};

inline void ExitAfterFirstPaint(QWidget *window)
{
    if (qEnvironmentVariableIsSet("ZX50_EXIT_AFTER_PAINT")) window->installEventFilter(new TExitAfterPaint(window));
}
