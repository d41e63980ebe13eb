#pragma once
// Dragging a borderless window by its background, as the window's own mouse
// events bring it: the cases every such window (a message box, a session
// window) answers alike, and the run of one case on a shown window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

#include <ostream>
#include <vector>

// One mouse event on the background: at is where the pointer is, from the
// point first pressed.
struct TDragStep {
    QEvent::Type Type;
    Qt::MouseButton Button;    // the button pressed or let go
    Qt::MouseButtons Held;     // the buttons down during and after the event
    QPoint At;
};

struct TDragCase {
    const char *Name;
    std::vector<TDragStep> Steps;
    QPoint Moved;           // how far the window ends from where it was
    bool PastTheScreen;     // the pointer went far off the screen: the window
                            // went its way but stays wholly on a screen
};
inline void PrintTo(const TDragCase &c, std::ostream *os) { *os << c.Name; }

inline const std::vector<TDragCase> &BackgroundDragCases()
{
    using E = QEvent;
    const Qt::MouseButton L = Qt::LeftButton, R = Qt::RightButton, None = Qt::NoButton;
    static const std::vector<TDragCase> cases = {
        {"AClickThenThePointerMovesOn",
         {{E::MouseButtonPress, L, L, {0, 0}}, {E::MouseButtonRelease, L, None, {0, 0}},
          {E::MouseMove, None, None, {300, 200}}, {E::MouseMove, None, None, {-200, -100}}},
         {0, 0}, false},
        {"AClickWithAHandsTremor",
         {{E::MouseButtonPress, L, L, {0, 0}}, {E::MouseMove, None, L, {1, 1}}, {E::MouseButtonRelease, L, None, {1, 1}}},
         {0, 0}, false},
        {"ADragMovesAsThePointer",
         {{E::MouseButtonPress, L, L, {0, 0}}, {E::MouseMove, None, L, {20, 10}}, {E::MouseMove, None, L, {40, 30}},
          {E::MouseButtonRelease, L, None, {40, 30}}},
         {40, 30}, false},
        {"ADragEndsWithTheRelease",
         {{E::MouseButtonPress, L, L, {0, 0}}, {E::MouseMove, None, L, {40, 30}},
          {E::MouseButtonRelease, L, None, {40, 30}}, {E::MouseMove, None, None, {90, 70}}},
         {40, 30}, false},
        {"TheRightButtonDragsNothing",
         {{E::MouseButtonPress, R, R, {0, 0}}, {E::MouseMove, None, R, {40, 30}}, {E::MouseButtonRelease, R, None, {40, 30}}},
         {0, 0}, false},
        {"DraggedFarRightAndDown",
         {{E::MouseButtonPress, L, L, {0, 0}}, {E::MouseMove, None, L, {5000, 4000}}, {E::MouseButtonRelease, L, None, {5000, 4000}}},
         {1, 1}, true},
        {"DraggedFarLeftAndUp",
         {{E::MouseButtonPress, L, L, {0, 0}}, {E::MouseMove, None, L, {-5000, -4000}}, {E::MouseButtonRelease, L, None, {-5000, -4000}}},
         {-1, -1}, true},
    };
    return cases;
}

// Runs the case on window, shown, whose background gets the events, pressed
// at local (a point of the background); the window's frame checked against
// the screens' usable areas.
inline void RunBackgroundDrag(QWidget *window, QWidget *background, const TDragCase &c, QPoint local = {10, 10})
{
    const QPoint start = window->pos();
    const QPoint pressedAt = background->mapToGlobal(local);
    for (const TDragStep &step : c.Steps) {
        const QPointF global = pressedAt + step.At;
        const QPointF here = background->mapFromGlobal(global);
        QMouseEvent event(step.Type, here, global, step.Button, step.Held, Qt::NoModifier);
        QApplication::sendEvent(background, &event);
    }
    const QPoint moved = window->pos() - start;
    if (!c.PastTheScreen) {
        EXPECT_EQ(moved, c.Moved);
        return;
    }
    // On the side the pointer went.
    EXPECT_GT(moved.x() * c.Moved.x(), 0) << moved.x();
    EXPECT_GT(moved.y() * c.Moved.y(), 0) << moved.y();
    bool onAScreen = false;
    for (const QScreen *screen : QGuiApplication::screens())
        onAScreen = onAScreen || screen->availableGeometry().contains(window->frameGeometry());
    EXPECT_TRUE(onAScreen) << "the window is left at " << window->frameGeometry().x() << ","
                           << window->frameGeometry().y() << " " << window->frameGeometry().width() << "x"
                           << window->frameGeometry().height();
}
