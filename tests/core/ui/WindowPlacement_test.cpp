#include "core/ui/WindowPlacement.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <ostream>

#include "tests/common/EventWait.h"
#include "tests/common/ModalScript.h"
#include "tests/common/PrintQt.h"

namespace {

struct PlacementCase {
    const char *Name;
    QRect Frame;
    QList<QRect> Areas;
    QRect Expected;
};

void PrintTo(const PlacementCase &c, std::ostream *os) { *os << c.Name; }

// Two screens side by side; the left one has a task bar of 40 pixels at the bottom.
const QRect Left(0, 0, 1280, 984);
const QRect Right(1280, 0, 1920, 1080);

class FitOnScreensCase : public testing::TestWithParam<PlacementCase> {};

TEST_P(FitOnScreensCase, FrameEndsWhollyInsideOneArea)
{
    const PlacementCase &c = GetParam();
    const QRect fitted = FitOnScreens(c.Frame, c.Areas);
    EXPECT_EQ(fitted, c.Expected);
    if (c.Areas.isEmpty()) return;
    bool inside = false;
    for (const QRect &area : c.Areas) inside = inside || area.contains(fitted);
    EXPECT_TRUE(inside);
}

INSTANTIATE_TEST_SUITE_P(
    Places, FitOnScreensCase,
    testing::Values(
        PlacementCase{"InsideStaysPut", {100, 50, 640, 480}, {Left}, {100, 50, 640, 480}},
        PlacementCase{"WholeAreaStaysPut", Left, {Left}, Left},
        PlacementCase{"TitleBarAboveTheScreen", {0, -30, 640, 480}, {Left}, {0, 0, 640, 480}},
        PlacementCase{"FarUpAndLeft", {-999, -999, 640, 480}, {Left}, {0, 0, 640, 480}},
        PlacementCase{"PastTheRightEdge", {1000, 100, 640, 480}, {Left}, {640, 100, 640, 480}},
        PlacementCase{"UnderTheTaskBar", {100, 700, 640, 480}, {Left}, {100, 504, 640, 480}},
        PlacementCase{"LargerThanTheArea", {-50, -50, 3000, 2000}, {Left}, Left},
        PlacementCase{"WiderOnlyKeepsItsHeight", {10, 20, 3000, 400}, {Left}, {0, 20, 1280, 400}},
        PlacementCase{"OnTheSecondScreenStaysThere", {1500, 100, 800, 600}, {Left, Right}, {1500, 100, 800, 600}},
        PlacementCase{"AcrossTwoScreensGoesWhereMostOfItIs", {1000, 100, 800, 600}, {Left, Right},
                      {1280, 100, 800, 600}},
        PlacementCase{"OnAScreenThatIsGoneGoesToTheNearest", {3500, 200, 800, 600}, {Left, Right},
                      {2400, 200, 800, 600}},
        PlacementCase{"FarOffEveryScreen", {-20000, -20000, 640, 480}, {Left, Right}, {0, 0, 640, 480}},
        PlacementCase{"NoScreensLeavesItAsItIs", {-500, -500, 640, 480}, {}, {-500, -500, 640, 480}}),
    [](const testing::TestParamInfo<PlacementCase> &info) { return std::string(info.param.Name); });

TEST(CentredOver, TheFrameStandsOverTheOtherAndOnTheScreen)
{
    EXPECT_EQ(CentredOver(QSize(200, 100), QRect(100, 100, 400, 300), {Left}), QRect(200, 200, 200, 100));
    // Over a window at the screen's edge it is pushed back onto the screen.
    EXPECT_EQ(CentredOver(QSize(400, 300), QRect(1100, 800, 200, 150), {Left}), QRect(880, 684, 400, 300));
    // Larger than the screen: the screen.
    EXPECT_EQ(CentredOver(QSize(3000, 2000), QRect(0, 0, 10, 10), {Left}), Left);
}

// A box of 350 x 200 over the answers (100..299 down) of a window on the left screen.
struct ClearCase {
    const char *Name;
    QRect Frame;
    QRect Kept;
    QList<QRect> Areas;
    QRect Expected;
};
void PrintTo(const ClearCase &c, std::ostream *os) { *os << c.Name; }

class ClearOfCase : public testing::TestWithParam<ClearCase> {};

TEST_P(ClearOfCase, TheBoxMovesStraightOffWhatIsKeptInView)
{
    const ClearCase &c = GetParam();
    EXPECT_EQ(ClearOf(c.Frame, c.Kept, c.Areas), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Places, ClearOfCase,
    testing::Values(
        ClearCase{"BesideItStaysPut", {500, 400, 350, 200}, {100, 100, 300, 200}, {Left}, {500, 400, 350, 200}},
        ClearCase{"OverItGoesBelow", {150, 150, 350, 200}, {100, 100, 420, 200}, {Left}, {150, 306, 350, 200}},
        ClearCase{"NoRoomBelowGoesAbove", {150, 700, 350, 200}, {100, 600, 420, 300}, {Left}, {150, 394, 350, 200}},
        ClearCase{"NoRoomEitherWayStaysPut", {150, 300, 350, 200}, {100, 150, 420, 700}, {Left},
                  {150, 300, 350, 200}},
        ClearCase{"BelowOnTheTallerScreen", {1400, 150, 350, 200}, {1300, 100, 420, 700}, {Left, Right},
                  {1400, 806, 350, 200}},
        ClearCase{"NothingKeptStaysPut", {150, 150, 350, 200}, {}, {Left}, {150, 150, 350, 200}},
        ClearCase{"NoScreensStaysPut", {150, 150, 350, 200}, {100, 100, 420, 200}, {}, {150, 150, 350, 200}}),
    [](const testing::TestParamInfo<ClearCase> &info) { return std::string(info.param.Name); });

// What a window manager tells of a window: its state, frame and inner rectangle.
struct TSeen {
    Qt::WindowStates State;
    QRect Frame, Inner;
};

struct NormalPlaceCase {
    const char *Name;
    TSeen Seen;
    bool Taken;
};

void PrintTo(const NormalPlaceCase &c, std::ostream *os) { *os << c.Name; }

class NormalPlaceSeen : public testing::TestWithParam<NormalPlaceCase> {};

TEST_P(NormalPlaceSeen, IsTheFramesCornerAndTheInnerSizeOfANormalWindowOnly)
{
    const NormalPlaceCase &c = GetParam();
    TNormalPlace place;
    const QRect before(10, 20, 300, 200);
    place.Set(before);
    EXPECT_EQ(place.Seen(c.Seen.State, c.Seen.Frame, c.Seen.Inner, {Left, Right}), c.Taken);
    EXPECT_EQ(place.Place(), c.Taken ? QRect(c.Seen.Frame.topLeft(), c.Seen.Inner.size()) : before);
}

INSTANTIATE_TEST_SUITE_P(
    States, NormalPlaceSeen,
    testing::Values(
        NormalPlaceCase{"FramedNormalWindow", {Qt::WindowNoState, {213, 146, 863, 717}, {218, 175, 853, 683}}, true},
        NormalPlaceCase{"WithoutAWindowManager", {Qt::WindowNoState, {100, 80, 640, 480}, {100, 80, 640, 480}}, true},
        NormalPlaceCase{"ActiveCountsAsNormal", {Qt::WindowActive, {100, 80, 650, 514}, {105, 109, 640, 480}}, true},
        NormalPlaceCase{"Maximized", {Qt::WindowMaximized, {0, 0, 1280, 984}, {0, 24, 1280, 960}}, false},
        NormalPlaceCase{"Minimized", {Qt::WindowMinimized, {100, 80, 650, 514}, {105, 109, 640, 480}}, false},
        NormalPlaceCase{"FullScreen", {Qt::WindowFullScreen, Right, Right}, false},
        // The window manager gives the maximized size before it tells the state, and at first leaves the corner.
        NormalPlaceCase{"ScreenSizedBeforeTheState", {Qt::WindowNoState, {218, 151, 1280, 984}, {218, 175, 1280, 960}},
                        false},
        NormalPlaceCase{"ScreenSizedOnTheSecondScreen", {Qt::WindowNoState, Right, Right.adjusted(0, 24, 0, 0)}, false},
        NormalPlaceCase{"LargerThanTheFirstScreenOnTheSecond",
                        {Qt::WindowNoState, {1300, 10, 1400, 1000}, {1305, 39, 1390, 966}}, true}),
    [](const testing::TestParamInfo<NormalPlaceCase> &info) { return std::string(info.param.Name); });

// Maximize, quit, start, restore, as a window manager that frames a normal
// window with 5 pixels and a title of 24 and a maximized one with the title only.
TEST(NormalPlace, MaximizeAndRestoreCyclesKeepThePlace)
{
    const QRect area(0, 0, 1280, 1024);
    const QSize normalMargins(10, 34), maximizedMargins(0, 24);
    const QRect stored(213, 146, 853, 683);
    const auto normalFrame = [&](const QPoint &corner) {
        return TSeen{Qt::WindowNoState, QRect(corner, stored.size() + normalMargins),
                     QRect(corner + QPoint(5, 29), stored.size())};
    };
    const TSeen maximized{Qt::WindowMaximized, area, area.adjusted(0, 24, 0, 0)};
    QRect place = stored;
    for (int cycle = 1; cycle <= 5; ++cycle) {
        TNormalPlace normal;
        normal.Set(place);  // read at the start, the window shown maximized
        const QList<TSeen> events = {
            maximized,
            // Restored by the window manager to where it mapped the window, the title below the corner.
            {Qt::WindowMaximized, {208, 141, 863, 717}, {213, 170, 853, 683}},
            normalFrame({208, 141}),
        };
        for (const TSeen &e : events) normal.Seen(e.State, e.Frame, e.Inner, {area});
        // The program puts it back, with the margins the maximized frame still has.
        EXPECT_EQ(FitPlaceOnScreens(place, maximizedMargins, {area}), place);
        normal.Set(FitPlaceOnScreens(place, maximizedMargins, {area}));
        const QList<TSeen> restoredAndMaximized = {
            normalFrame(place.topLeft()),
            // The maximized size at the old corner, then the corner, then the state.
            {Qt::WindowNoState, QRect(place.topLeft() + QPoint(5, 5), area.size()),
             QRect(place.topLeft() + QPoint(5, 29), area.size() - maximizedMargins)},
            {Qt::WindowNoState, area, area.adjusted(0, 24, 0, 0)},
            maximized,
        };
        for (const TSeen &e : restoredAndMaximized) normal.Seen(e.State, e.Frame, e.Inner, {area});
        EXPECT_EQ(normal.Place(), stored) << "cycle " << cycle;
        place = normal.Place();  // stored at closing
    }
}

TEST(NormalPlace, FittedWithTheFramesMarginsOnTheScreen)
{
    const QSize margins(10, 34);
    EXPECT_EQ(FitPlaceOnScreens({100, 50, 640, 480}, margins, {Left}), QRect(100, 50, 640, 480));
    EXPECT_EQ(FitPlaceOnScreens({0, -999, 640, 480}, margins, {Left}), QRect(0, 0, 640, 480));
    // The frame ends above the task bar.
    EXPECT_EQ(FitPlaceOnScreens({100, 600, 640, 480}, margins, {Left}), QRect(100, 984 - 514, 640, 480));
    // Larger than the screen: the frame is the screen.
    EXPECT_EQ(FitPlaceOnScreens({-5, -5, 3000, 2000}, margins, {Left}), QRect(0, 0, 1270, 950));
}

TEST(DialogOwners, ADialogWithoutAParentBelongsToTheWindowItIsOpenedFromAndOpensOverIt)
{
    InstallDialogOwners();
    QWidget opener;
    opener.setGeometry(60, 50, 500, 400);
    opener.show();
    opener.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&opener));
    QDialog dialog;
    dialog.resize(200, 120);
    QWindow *owner = nullptr;
    QRect frame;
    ModalScript script([&](QDialog *d) {
        owner = d->windowHandle()->transientParent();
        frame = d->frameGeometry();
        d->accept();
    });
    dialog.exec();
    ASSERT_TRUE(script.Ran());
    EXPECT_EQ(owner, opener.windowHandle());
    EXPECT_LE((frame.center() - opener.frameGeometry().center()).manhattanLength(), 2) << frame;
    // One that placed itself keeps its place.
    QDialog placed;
    placed.setGeometry(5, 5, 100, 80);
    ModalScript second([&](QDialog *d) {
        frame = d->geometry();
        d->accept();
    });
    placed.exec();
    EXPECT_EQ(frame.topLeft(), QPoint(5, 5));
}

// A window with a field that has the focus, shown and active.
struct TOpener {
    TOpener()
    {
        window.setGeometry(60, 50, 500, 400);
        field = new QLineEdit(&window);
        window.show();
        window.activateWindow();
        field->setFocus();
    }
    QWidget window;
    QLineEdit *field;
};

// Runs a real dialog from the active window, waits until it is active and
// closes it; then the events of the closing are handled, until the window
// back is active again as the window system brings it (or never is).
void RunDialog(QDialog &dialog, QWidget *back, const std::function<void(QDialog *)> &inside = {})
{
    bool active = false;
    ModalScript script([&](QDialog *d) {
        active = QTest::qWaitForWindowActive(d);
        if (inside) inside(d);
        d->accept();
    });
    dialog.exec();
    EXPECT_TRUE(script.Ran());
    EXPECT_TRUE(active) << "the dialog never had the focus";
    WaitFor([back] { return QApplication::activeWindow() == back; });
    DeliverPostedEvents();
}

TEST(DialogOwners, AClosedDialogGivesTheFocusBackToTheWindowThatOpenedIt)
{
    InstallDialogOwners();
    TOpener opener;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&opener.window));
    {
        QDialog withoutParent;
        RunDialog(withoutParent, &opener.window);
        EXPECT_EQ(QApplication::activeWindow(), &opener.window) << "after a dialog without a parent";
        EXPECT_EQ(QApplication::focusWidget(), opener.field);
    }
    {
        QDialog child(&opener.window);
        RunDialog(child, &opener.window);
        EXPECT_EQ(QApplication::activeWindow(), &opener.window) << "after a dialog of the window";
        EXPECT_EQ(QApplication::focusWidget(), opener.field);
    }
    // A dialog opened from a dialog gives the focus back to that one, and that one to the window.
    QDialog outer;
    QWidget *activeAfterInner = nullptr;
    RunDialog(outer, &opener.window, [&](QDialog *) {
        QDialog inner;
        RunDialog(inner, &outer);
        activeAfterInner = QApplication::activeWindow();
    });
    EXPECT_EQ(activeAfterInner, &outer);
    EXPECT_EQ(QApplication::activeWindow(), &opener.window);
}

TEST(DialogOwners, AClosedDialogLeavesTheFocusWhereItWasWhenItHadNone)
{
    InstallDialogOwners();
    TOpener opener;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&opener.window));
    // A dialog the user left for another window takes nothing from it when it closes.
    QDialog dialog;
    dialog.setModal(false);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QWidget other;
    other.setGeometry(600, 50, 200, 200);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    dialog.close();
    DeliverPostedEvents();
    EXPECT_EQ(QApplication::activeWindow(), &other);
}

}  // namespace
