#pragma once
// Where top-level windows go: a stored place is kept only while the whole
// frame stays on one screen's usable area (the task bar left out); a window
// opened over another is centred over it, belongs to it and gives the focus
// back to it when it closes.
#include <QList>
#include <QPoint>
#include <QRect>
#include <Qt>

class QEvent;
class QWidget;

// The frame rectangle moved (and shrunk where it is larger) so that it lies
// wholly inside one of the areas: the one it overlaps most, or, when it
// overlaps none, the one nearest to its centre. With no areas it is returned
// as it is.
QRect FitOnScreens(const QRect &frame, const QList<QRect> &areas);

// Applies FitOnScreens to a top-level window of normal state, with the
// available geometry of every screen; maximized and full-screen windows are
// left to the window system. Called before the window first shows, so that a
// move stays a move of the frame, which the window system then honours.
// With alsoMaximized the normal place of a maximized window not shown yet is fitted.
void KeepWindowOnScreen(QWidget *window, bool alsoMaximized = false);

// The frame of the given size centred over another frame, then fitted into the areas.
QRect CentredOver(const QSize &frame, const QRect &over, const QList<QRect> &areas);

// The place of a window in its normal state (neither maximized, full screen nor
// minimized) as it is stored: the frame's top-left corner and the inner size.
// It follows what the window system tells of the window, and keeps the normal
// place while the window is maximized. A window manager may resize a window to
// the whole screen a moment before it says the window is maximized, and it
// frames a maximized window with other margins: neither may change the place.
class TNormalPlace {
public:
    QRect Place() const { return FPlace; }
    // A place the program gave the window, or the stored one.
    void Set(const QRect &place);
    // The window system tells the window's state, frame and inner rectangle.
    // Taken as the normal place (true) unless the state is not the normal one
    // or the frame covers a whole screen area: that is a maximizing whose
    // state has not come yet.
    bool Seen(Qt::WindowStates state, const QRect &frame, const QRect &inner, const QList<QRect> &areas);

private:
    QRect FPlace;
};

// A place as TNormalPlace keeps it (the frame's top-left corner and the inner
// size) moved and shrunk so that its frame, with the margins the window system
// gives it, lies wholly on one of the areas.
QRect FitPlaceOnScreens(const QRect &place, const QSize &margins, const QList<QRect> &areas);

// The usable areas of all screens.
QList<QRect> ScreenAreas();

// Moves a top-level window so that its frame is centred over the frame of
// the window over (its top-level window) and lies on the screen; with no
// such window it is centred on its screen.
void PlaceOver(QWidget *window, const QWidget *over);

// A window names the part of itself (in its own coordinates) that a message
// box opened over it must leave in view, such as the answers a learner
// chooses from while the box stands; an empty rectangle names none.
void SetKeptInView(QWidget *window, const QRect &area);
// The frame moved straight down off the rectangle kept in view, or else
// straight up, to the first place that lies wholly inside one of the areas;
// unchanged when it does not cover the rectangle or no such place exists.
QRect ClearOf(const QRect &frame, const QRect &kept, const QList<QRect> &areas);
// Moves a box off the part of the window over (its top-level window) kept in view.
void KeepInViewUnder(QWidget *box, const QWidget *over);

// The window a new window is opened from: the modal window that is up, else
// the active window, else the main window that is shown; never except itself.
QWidget *OpenerWindow(const QWidget *except = nullptr);

// Drags a borderless window by a part of it (its background) with the left
// button, as a caption bar would: a press that the pointer does not leave
// moves nothing; once the pointer has moved the drag distance with the
// button held, the window follows it, wholly on the usable area of a
// screen, until the button is let go. The program moves the window itself:
// a move of the window manager, asked for at the press, would begin only
// when a short click has already ended, then follow the pointer until the
// next click, and it takes a window off the screen.
class TWindowDrag {
public:
    // A mouse event on the part that drags the window; true when the drag
    // took it (the left button's press and moves).
    bool Handle(QWidget *window, const QEvent *event);

private:
    QPoint FPressAt, FWindowAt;
    bool FPressed = false, FMoving = false;
};

// From now on every dialog shown without a parent belongs to the window it
// is opened from (the window system keeps it above that window) and, unless
// it placed itself, opens centred over it; and every dialog that closes while
// it has the focus gives the focus back to the window it was opened from.
void InstallDialogOwners();
