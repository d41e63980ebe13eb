#include "core/ui/WindowPlacement.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <ostream>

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

}  // namespace
