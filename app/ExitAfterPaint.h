#pragma once
// For the start benchmark only: with ZX50_EXIT_AFTER_PAINT set in the
// environment, the process ends as soon as the window given has been painted
// once, without the stop work, so that a run from start to exit measures the
// start to the first painted window. The benchmark's bare Qt window does the
// same, so both are measured alike.

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

class TExitAfterPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The exit waits for the end of this round of painting, the flush to
        // the screen included.
        if (event->type() == QEvent::Paint && !FArmed) {
            FArmed = true;
            QTimer::singleShot(0, [] { std::_Exit(0); });
        }
        return false;
    }

private:
    bool FArmed = false;
};

inline void ExitAfterFirstPaint(QWidget *window)
{
    if (qEnvironmentVariableIsSet("ZX50_EXIT_AFTER_PAINT")) window->installEventFilter(new TExitAfterPaint(window));
}
