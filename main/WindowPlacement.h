#pragma once
// Where a top-level window may be put back: a stored place is kept only while
// the whole frame stays on one screen's usable area (the task bar left out).
#include <QList>
#include <QRect>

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
void KeepWindowOnScreen(QWidget *window);
