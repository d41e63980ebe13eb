/*
 * Keeps a top-level window's frame inside one screen's usable area. FitOnScreens works on plain
 * rectangles only. It picks a target area by overlap or, failing that, by distance from the
 * frame's centre, then shrinks and clamps the frame into that area. KeepWindowOnScreen gathers
 * every screen's available geometry, hands it over, and applies the result to the widget. The two
 * helpers in the anonymous namespace supply the overlap and distance measures.
 */
#include "main/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace {

qint64 OverlapArea(const QRect &a, const QRect &b)
{
    const QRect common = a.intersected(b);
    // Computed in 64 bits so that the area of a large rectangle cannot overflow int.
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

qint64 DistanceSquared(const QPoint &p, const QRect &area)
{
    // Zero on an axis where the point lies within the area's span; right() and bottom() are the
    // last pixels inside, so a point at x 5 against an area starting at 10 gives dx 5.
    const qint64 dx = p.x() < area.left() ? area.left() - p.x() : p.x() > area.right() ? p.x() - area.right() : 0;
    const qint64 dy = p.y() < area.top() ? area.top() - p.y() : p.y() > area.bottom() ? p.y() - area.bottom() : 0;
    return dx * dx + dy * dy;
}

}  // namespace

QRect FitOnScreens(const QRect &frame, const QList<QRect> &areas)
{
    const QRect *best = nullptr;
    qint64 bestOverlap = 0;
    for (const QRect &area : areas) {
        const qint64 overlap = OverlapArea(frame, area);
        // Strictly greater: of areas with equal overlap the first listed wins, and an empty or
        // disjoint area is never chosen here.
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            best = &area;
        }
    }
    if (!best) {
        qint64 nearest = std::numeric_limits<qint64>::max();
        for (const QRect &area : areas) {
            const qint64 distance = DistanceSquared(frame.center(), area);
            if (!area.isEmpty() && distance < nearest) {
                nearest = distance;
                best = &area;
            }
        }
    }
    if (!best) return frame;
    QRect fitted(frame.topLeft(), QSize(std::min(frame.width(), best->width()), std::min(frame.height(), best->height())));
    // The upper bound is the last left edge that keeps the whole width inside: a frame 1000 wide
    // at x 1800 on an area spanning 0..1919 gets bound 920, so it moves to 920.
    fitted.moveLeft(std::clamp(fitted.left(), best->left(), best->right() - fitted.width() + 1));
    fitted.moveTop(std::clamp(fitted.top(), best->top(), best->bottom() - fitted.height() + 1));
    return fitted;
}

void KeepWindowOnScreen(QWidget *window)
{
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens()) areas << screen->availableGeometry();
    // pos() is where the frame stands even while the window system has not told its margins yet.
    const QRect frame(window->pos(), window->frameGeometry().size());
    const QRect fitted = FitOnScreens(frame, areas);
    if (fitted == frame) return;
    // The frame's margins are the window system's: only the inner size is ours to set.
    window->resize(window->size() - (frame.size() - fitted.size()));
    window->move(fitted.topLeft());
}
