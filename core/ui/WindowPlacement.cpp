/*
 * Keeps top-level windows on the screens' usable areas and places dialogs over the window they are
 * opened from. FitOnScreens does the fitting: AreaOf picks one area, then the frame is shrunk to
 * it and clamped into it. KeepWindowOnScreen, CentredOver, FitPlaceOnScreens, PlaceOver and
 * TWindowDrag all pass through it with the areas from ScreenAreas. TDialogOwners, installed once
 * on the application, stores each dialog's opener in a property at Show and reads it back at Hide
 * to return the focus. A window's KeptInView property, set by SetKeptInView, is read by
 * KeepInViewUnder to move a message box off that part of the window.
 */
#include "core/ui/WindowPlacement.h"

#include <QMouseEvent>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <limits>

namespace {

// Frames that only touch or miss give zero; qint64 keeps width times height from overflowing int.
qint64 OverlapArea(const QRect &a, const QRect &b)
{
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

// Per axis the distance is zero while the point lies within the area's span, e.g. point (10,50)
// against x 100..199, y 0..99 gives dx 90, dy 0 and 8100.
qint64 DistanceSquared(const QPoint &p, const QRect &area)
{
    const qint64 dx = p.x() < area.left() ? area.left() - p.x() : p.x() > area.right() ? p.x() - area.right() : 0;
    const qint64 dy = p.y() < area.top() ? area.top() - p.y() : p.y() > area.bottom() ? p.y() - area.bottom() : 0;
    return dx * dx + dy * dy;
}

// The area a frame is on: the one it overlaps most, or, when it overlaps none,
// the one nearest to its centre; null with no areas.
const QRect *AreaOf(const QRect &frame, const QList<QRect> &areas)
{
    const QRect *best = nullptr;
    qint64 bestOverlap = 0;
    for (const QRect &area : areas) {
        const qint64 overlap = OverlapArea(frame, area);
        // Strictly greater, so a tie keeps the earlier area, and an area with no overlap is never
        // taken here.
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            best = &area;
        }
    }
    // Reached only when the frame overlaps no area; empty areas are skipped, so all-empty areas
    // still give null.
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
    return best;
}

}  // namespace

QRect FitOnScreens(const QRect &frame, const QList<QRect> &areas)
{
    const QRect *best = AreaOf(frame, areas);
    if (!best) return frame;
    // The size is capped first so that the clamp bounds below never cross: right - width + 1 stays
    // at or above left. E.g. area x 0..1919 and an 800-wide frame at x 1500: the upper bound is
    // 1120, so the frame ends at 1919.
    QRect fitted(frame.topLeft(), QSize(std::min(frame.width(), best->width()), std::min(frame.height(), best->height())));
    fitted.moveLeft(std::clamp(fitted.left(), best->left(), best->right() - fitted.width() + 1));
    fitted.moveTop(std::clamp(fitted.top(), best->top(), best->bottom() - fitted.height() + 1));
    return fitted;
}

void TNormalPlace::Set(const QRect &place) { FPlace = place; }

bool TNormalPlace::Seen(Qt::WindowStates state, const QRect &frame, const QRect &inner, const QList<QRect> &areas)
{
    // Non-normal states never update, so a maximized window keeps the normal place stored before.
    if (state & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return false;
    const QRect *area = AreaOf(frame, areas);
    // A frame covering its whole area in both directions counts as a maximizing whose state has
    // not come yet.
    if (area && frame.width() >= area->width() && frame.height() >= area->height()) return false;
    Set(QRect(frame.topLeft(), inner.size()));
    return true;
}

QRect FitPlaceOnScreens(const QRect &place, const QSize &margins, const QList<QRect> &areas)
{
    // The margins are added so that the whole frame is fitted, then taken off again: a place of
    // 800x600 with margins 10x40 is fitted as 810x640.
    const QRect frame = FitOnScreens(QRect(place.topLeft(), place.size() + margins), areas);
    return QRect(frame.topLeft(), frame.size() - margins);
}

QList<QRect> ScreenAreas()
{
    QList<QRect> areas;
    // With no screens the list is empty, and FitOnScreens then returns every frame unchanged.
    for (const QScreen *screen : QGuiApplication::screens()) areas << screen->availableGeometry();
    return areas;
}

QRect CentredOver(const QSize &frame, const QRect &over, const QList<QRect> &areas)
{
    QRect placed(QPoint(0, 0), frame);
    placed.moveCenter(over.center());
    return FitOnScreens(placed, areas);
}

void PlaceOver(QWidget *window, const QWidget *over)
{
    const QList<QRect> areas = ScreenAreas();
    const QWidget *top = over ? over->window() : nullptr;
    QRect target;
    // The opener's frame is used only when it is another window and visible; else the window's own
    // screen; with no screen nothing moves.
    if (top && top != window && top->isVisible()) {
        target = top->frameGeometry();
    } else if (const QScreen *screen = window->screen()) {
        target = screen->availableGeometry();
    } else {
        return;
    }
    const QRect frame = CentredOver(window->frameGeometry().size(), target, areas);
    // The frame's margins are the window system's: only the inner size is ours to set.
    if (frame.size() != window->frameGeometry().size())
        window->resize(window->size() - (window->frameGeometry().size() - frame.size()));
    window->move(frame.topLeft());
}

namespace {
const char *const KeptInViewProperty = "KeptInView";
// Between the box and what it leaves in view.
constexpr int KeptInViewGap = 6;
}  // namespace

// Kept in the window's own coordinates; KeepInViewUnder maps it to global ones.
void SetKeptInView(QWidget *window, const QRect &area) { window->setProperty(KeptInViewProperty, area); }

QRect ClearOf(const QRect &frame, const QRect &kept, const QList<QRect> &areas)
{
    if (kept.isEmpty() || !frame.intersects(kept)) return frame;
    QRect below = frame, above = frame;
    // Below is tried before above, 6 pixels clear: a kept rectangle ending at 400 puts the box's
    // top at 407.
    below.moveTop(kept.bottom() + 1 + KeptInViewGap);
    above.moveBottom(kept.top() - 1 - KeptInViewGap);
    // A candidate must lie wholly inside one area; one spanning two screens is not taken.
    for (const QRect &place : {below, above})
        for (const QRect &area : areas)
            if (area.contains(place)) return place;
    return frame;
}

void KeepInViewUnder(QWidget *box, const QWidget *over)
{
    const QWidget *top = over ? over->window() : nullptr;
    // Nothing moves without a distinct visible top-level window that names a non-empty kept area.
    if (!top || top == box || !top->isVisible()) return;
    const QRect kept = top->property(KeptInViewProperty).toRect();
    if (kept.isEmpty()) return;
    const QRect frame = box->frameGeometry();
    const QRect placed = ClearOf(frame, QRect(top->mapToGlobal(kept.topLeft()), kept.size()), ScreenAreas());
    if (placed != frame) box->move(placed.topLeft());
}

QWidget *OpenerWindow(const QWidget *except)
{
    // Gives w's top-level window when w is usable; popups are left out so that an open menu never
    // becomes the opener.
    const auto usable = [except](QWidget *w) {
        return w && w != except && w->isVisible() && w->windowType() != Qt::Popup ? w->window() : nullptr;
    };
    if (QWidget *modal = usable(QApplication::activeModalWidget())) return modal;
    if (QWidget *active = usable(QApplication::activeWindow())) return active;
    // The fallback looks only at main windows, in the order topLevelWidgets gives them.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(w) && usable(w)) return w;
    return nullptr;
}

namespace {

// Gives each dialog shown without a parent its opener, at the moment it shows;
// gives every dialog's opener the focus back when the dialog closes. Without a
// window manager nobody else does: the focus would go to the screen's root.
class TDialogOwners : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter always returns false: it watches Show and Hide of top-level dialogs and never
        // takes them from the dialog.
        if ((event->type() != QEvent::Show && event->type() != QEvent::Hide) || !watched->isWidgetType()) return false;
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (!dialog || !dialog->isWindow()) return false;
        if (event->type() == QEvent::Hide) {
            GiveBackFocus(dialog);
            return false;
        }
        QWidget *parent = dialog->parentWidget();
        QWidget *opener = parent ? parent->window() : OpenerWindow(dialog);
        // Stored as a QPointer so that an opener destroyed meanwhile reads as null at Hide.
        dialog->setProperty(OpenerProperty, QVariant::fromValue(QPointer<QWidget>(opener)));
        // Parented dialogs and those without native windows on either side get no transient parent
        // and no placement here.
        if (parent || !dialog->windowHandle() || !opener || !opener->windowHandle()) return false;
        dialog->windowHandle()->setTransientParent(opener->windowHandle());
        // A window that chose its own place keeps it.
        if (!dialog->testAttribute(Qt::WA_Moved)) PlaceOver(dialog, opener);
        return false;
    }

private:
    void GiveBackFocus(QDialog *dialog)
    {
        const QPointer<QWidget> opener = dialog->property(OpenerProperty).value<QPointer<QWidget>>();
        // Cleared so that a later Hide without a new Show gives no focus back.
        dialog->setProperty(OpenerProperty, QVariant());
        // The focus the user took to another window stays there. Qt may
        // already name the opener active while the window system still holds
        // the closing dialog: the window system is asked all the same.
        const QWidget *active = QApplication::activeWindow();
        // No focus goes back to a gone, hidden or minimized opener, or when a third window is
        // active.
        if (!opener || opener == dialog || !opener->isVisible() || opener->isMinimized()
            || (active && active != dialog && active != opener))
            return;
        opener->activateWindow();
    }
    // The one name both Show and Hide use for the stored opener.
    static constexpr const char *OpenerProperty = "OpenedFrom";
};

}  // namespace

void InstallDialogOwners()
{
    static TDialogOwners *owners = nullptr;
    // The static pointer makes every later call change nothing; qApp owns the filter.
    if (owners || !qApp) return;
    owners = new TDialogOwners(qApp);
    qApp->installEventFilter(owners);
}

void KeepWindowOnScreen(QWidget *window, bool alsoMaximized)
{
    // With alsoMaximized only a minimized window is skipped, so a maximized one not shown yet has
    // its normal place fitted.
    const Qt::WindowStates managed = alsoMaximized ? Qt::WindowMinimized : Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;
    if (window->windowState() & managed) return;
    const QList<QRect> areas = ScreenAreas();
    // pos() is where the frame stands even while the window system has not told its margins yet.
    const QRect frame(window->pos(), window->frameGeometry().size());
    const QRect fitted = FitOnScreens(frame, areas);
    if (fitted == frame) return;
    // The frame's margins are the window system's: only the inner size is ours to set.
    window->resize(window->size() - (frame.size() - fitted.size()));
    window->move(fitted.topLeft());
}

bool TWindowDrag::Handle(QWidget *window, const QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<const QMouseEvent *>(event);
    const QPoint at = mouse->globalPosition().toPoint();
    switch (type) {
    case QEvent::MouseButtonPress:
        // Only the left button starts a drag; other presses pass on to the widget.
        if (mouse->button() != Qt::LeftButton) return false;
        FPressed = true;
        FMoving = false;
        FPressAt = at;
        // Each move is computed from the press, not from the last move, so the offsets do not add
        // up error.
        FWindowAt = window->pos();
        return true;
    case QEvent::MouseMove: {
        if (!FPressed || !(mouse->buttons() & Qt::LeftButton)) return false;
        const QPoint moved = at - FPressAt;
        // Short moves are taken yet move nothing: with a drag distance of 10, a move of (6,3),
        // length 9, leaves the window; once moving, the distance no longer applies.
        if (!FMoving && moved.manhattanLength() < QApplication::startDragDistance()) return true;
        FMoving = true;
        const QRect frame(FWindowAt + moved, window->frameGeometry().size());
        window->move(FitOnScreens(frame, ScreenAreas()).topLeft());
        return true;
    }
    default:
        if (mouse->button() != Qt::LeftButton) return false;
        // The release ends the drag but returns false, so the widget still receives it.
        FPressed = FMoving = false;
        return false;
    }
}
