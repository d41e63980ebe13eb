#pragma once
// For the start benchmark only: with ZX50_EXIT_AFTER_PAINT set in the
// environment, the process ends as soon as the window given has been painted
// once and flushed to the screen, without the stop work, so that a run from
// start to exit measures the start to the first painted window. The
// benchmark's bare Qt window does the same, so both are measured alike.
// With ZX50_EXIT_WHEN_USABLE set, it ends instead at the first paint of the
// main window after the window tells it is usable (its tabs, the list of
// the category shown and the statistics line filled): the start to usable.

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>

#include <cstdlib>

class TExitAfterPaint : public QObject {
public:
    // armed: the first paint ends the process; else only one after Arm.
    TExitAfterPaint(QWidget *window, bool armed) : QObject(window), FWindow(window), FArmed(armed) {}

    // The next paint of the whole window, asked for here, ends the process.
    void Arm()
    {
        FArmed = true;
        FPainted = false;
        FWindow->update();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Paint:
            if (watched == FWindow && FArmed) FPainted = true;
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
            if (!FArmed) return false;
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
    bool FArmed;
    bool FPainted = false, FWatchingNative = false;
};

inline void ExitAfterFirstPaint(QWidget *window)
{
    if (qEnvironmentVariableIsSet("ZX50_EXIT_AFTER_PAINT")) window->installEventFilter(new TExitAfterPaint(window, true));
}

// usable: the window's signal that it is usable.
template <class Window, class Signal>
void ExitWhenUsable(Window *window, Signal usable)
{
    if (!qEnvironmentVariableIsSet("ZX50_EXIT_WHEN_USABLE")) return;
    auto *exit = new TExitAfterPaint(window, false);
    window->installEventFilter(exit);
    QObject::connect(window, usable, exit, &TExitAfterPaint::Arm);
}
