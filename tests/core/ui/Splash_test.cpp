/*
 * Tests the start splash and the two wait windows, with ProgramDir swapped for a temporary program
 * folder and every message box counted by NoBoxes. Each SetStatus moves the progress bar one step
 * and draws the bar and its text at once. The picture res/splash.jpg is shown when readable and
 * otherwise left empty without a box. The wait windows open centred and drop their platform window
 * when hidden, including when a TWaitShown scope ends by an exception. A picture started on a
 * thread by StartSplashPicture must equal the splash's own reading, and is used only for its own
 * folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QWindow>

#include <stdexcept>

#include "core/ui/HZXMsgBox.h"
#include "core/ui/Splash.h"
#include "core/cfg.h"
#include "core/ui/lsplash.h"
#include "core/ui/mspl.h"
#include "tests/common/TestFolders.h"

namespace {

// Any message box during these tests is a fault.
class NoBoxes : public IZXMessageBoxes {
public:
    // Number of boxes asked for; the tests expect it to stay 0.
    int Asked = 0;
    // The comma operator counts the call, then returns 0, the answer of no button.
    int MessageBox(const QString &, const QString &, const QString &, int, int) override { return ++Asked, 0; }
    int MessageLines(const QString &, const QString &, const QString &, int, int, const QStringList &) override
    {
        return ++Asked, 0;
    }
    bool MessageCheck(const QString &, const QString &, const QString &, const QString &, bool c) override
    {
        // The bool boxes return the default they were given, so callers go on as if the user
        // accepted it.
        return ++Asked, c;
    }
    bool MessageHtml(const QString &, const QString &, const QString &, const QString &, bool c, bool) override
    {
        return ++Asked, c;
    }
};

class SplashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ProgramDir is global; it is saved here and restored in TearDown, so other tests see the
        // original folder.
        FOldProgramDir = ProgramDir;
        ProgramDir = Folders.ProgramDir();
        // Installed before any splash is built, so a box from its constructor is counted and not
        // shown; removed in TearDown before Boxes is destroyed.
        SetZXMessageBoxes(&Boxes);
    }
    void TearDown() override
    {
        SetZXMessageBoxes(nullptr);
        ProgramDir = FOldProgramDir;
    }
    TestFolders Folders;
    NoBoxes Boxes;
    QString FOldProgramDir;
};

TEST_F(SplashTest, EveryStatusAdvancesTheBarByOneStep)
{
    TSplashFrm splash;
    splash.show();
    EXPECT_EQ(splash.size(), QSize(362, 242));
    EXPECT_EQ(splash.windowTitle(), "Zentarix 5.0");
    // Three identical texts still give values 1, 2 and 3, so each call adds a step whatever its
    // text.
    for (int step = 1; step <= 3; ++step) {
        splash.SetStatus("Warming up...");
        EXPECT_EQ(splash.dxfProgressBar1->value(), step);
        EXPECT_EQ(splash.lProgress->text(), "Warming up...");
    }
    // Thirteen calls in all must leave the bar exactly at its maximum.
    for (int step = 0; step < 10; ++step) splash.SetStatus("More");
    EXPECT_EQ(splash.dxfProgressBar1->value(), splash.dxfProgressBar1->maximum());
}

// Counts the paintings of the widgets it watches.
class PaintCounter : public QObject {
public:
    QHash<QObject *, int> Count;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only paint events are counted; returning false lets each widget still paint.
        if (event->type() == QEvent::Paint) ++Count[watched];
        return false;
    }
};

TEST_F(SplashTest, AStatusIsDrawnAtOnceAndOnlyOnce)
{
    TSplashFrm splash;
    PaintCounter painted;
    splash.dxfProgressBar1->installEventFilter(&painted);
    splash.lProgress->installEventFilter(&painted);
    splash.show();
    for (const char *text : {"Warming up...", "Loading menu...", "Loading captions..."}) {
        // Cleared for each status, so the counts belong to that SetStatus alone.
        painted.Count.clear();
        splash.SetStatus(QString::fromLatin1(text));
        // Drawn before the event loop has a turn: bar and text once each.
        EXPECT_EQ(painted.Count.value(splash.dxfProgressBar1), 1) << text;
        EXPECT_EQ(painted.Count.value(splash.lProgress), 1) << text;
        // Updates must be enabled again after drawing a status.
        EXPECT_TRUE(splash.dxfProgressBar1->updatesEnabled());
    }
    // What was drawn is what the bar and the text hold.
    const QImage drawn = splash.grab().toImage();
    // The bar is rendered alone onto a transparent image and compared with its region of the
    // grabbed splash, converted to the same format.
    QImage bar(splash.dxfProgressBar1->size(), QImage::Format_ARGB32_Premultiplied);
    bar.fill(Qt::transparent);
    splash.dxfProgressBar1->render(&bar);
    EXPECT_EQ(drawn.copy(splash.dxfProgressBar1->geometry()).convertToFormat(bar.format()), bar);
}

TEST_F(SplashTest, PictureIsShownWhenThereAndSilentlyMissingOtherwise)
{
    {
        TSplashFrm splash;
        // A fresh program folder has no picture: the pixmap is null.
        EXPECT_TRUE(splash.Image1->pixmap().isNull());
    }
    Folders.WriteFile("program/res/splash.jpg", "not a picture");
    {
        TSplashFrm splash;
        // A file that is no picture also leaves the pixmap null, and no box is asked for.
        EXPECT_TRUE(splash.Image1->pixmap().isNull());
    }
    QImage picture(360, 240, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    picture.save(Folders.ProgramDir() + "res/splash.jpg", "JPG");
    TSplashFrm splash;
    // A readable 360 x 240 JPEG is shown at that size.
    EXPECT_EQ(splash.Image1->pixmap().size(), QSize(360, 240));
    EXPECT_EQ(Boxes.Asked, 0);
}

TEST(WaitWindows, ShowingTwiceChangesTheTextAndOneHideHidesIt)
{
    // ShowMspl, HideMspl, ShowLSplash and HideLSplash work on these globals, so the test creates
    // them, then deletes them and sets them to null at the end.
    MsplFrm = new TMsplFrm;
    LSplashFrm = new TLSplashFrm;
    EXPECT_EQ(MsplFrm->size(), QSize(260, 28));
    EXPECT_EQ(LSplashFrm->size(), QSize(422, 61));
    ShowMspl("Searching...");
    ShowMspl("Creating list...");
    EXPECT_TRUE(MsplFrm->isVisible());
    // The second show keeps the window open and replaces the text; a single hide then closes it.
    EXPECT_EQ(MsplFrm->lInfo->text(), "Creating list...");
    HideMspl();
    EXPECT_FALSE(MsplFrm->isVisible());
    ShowLSplash("Indexing files. This may take several minutes");
    EXPECT_TRUE(LSplashFrm->isVisible());
    EXPECT_TRUE(LSplashFrm->lInfo->wordWrap());
    HideLSplash();
    // A second hide of a hidden window leaves it hidden.
    HideLSplash();
    EXPECT_FALSE(LSplashFrm->isVisible());
    delete MsplFrm;
    delete LSplashFrm;
    MsplFrm = nullptr;
    LSplashFrm = nullptr;
}

// A window manager maps a window on its own time, so a wait window hidden
// before that would be mapped after its hiding: hidden, it keeps no window
// of the window system that could be, and shows again as before.
TEST(WaitWindows, AHiddenWaitWindowKeepsNoPlatformWindowAndShowsAgain)
{
    MsplFrm = new TMsplFrm;
    LSplashFrm = new TLSplashFrm;
    // Pairs each window with its show and hide functions, so that both are checked the same way.
    const struct {
        TWaitFrm *Window;
        void (*Show)(const QString &);
        void (*Hide)();
    } windows[] = {{MsplFrm, ShowMspl, HideMspl}, {LSplashFrm, ShowLSplash, HideLSplash}};
    for (const auto &w : windows) {
        SCOPED_TRACE(w.Window->objectName().toStdString());
        for (const char *text : {"Creating list...", "Searching..."}) {
            w.Show(QString::fromLatin1(text));
            ASSERT_TRUE(w.Window->isVisible());
            EXPECT_NE(w.Window->windowHandle(), nullptr);
            EXPECT_EQ(w.Window->lInfo->text(), QString::fromLatin1(text));
            // Shown centred on the available area of its screen.
            EXPECT_EQ(w.Window->geometry().center(), w.Window->screen()->availableGeometry().center());
            w.Hide();
            EXPECT_FALSE(w.Window->isVisible());
            // Hidden, the window has no platform window at all, so a later map from the window
            // manager has nothing to show.
            EXPECT_EQ(w.Window->windowHandle(), nullptr);
        }
        // The scope's window goes however the scope ends.
        try {
            // TWaitShown shows the window for its scope; leaving the scope by the exception must
            // hide it like a normal return.
            TWaitShown wait(w.Window, QStringLiteral("Working..."));
            EXPECT_TRUE(w.Window->isVisible());
            throw std::runtime_error("failed");
        } catch (const std::runtime_error &) {
        }
        EXPECT_FALSE(w.Window->isVisible());
        EXPECT_EQ(w.Window->windowHandle(), nullptr);
    }
    delete MsplFrm;
    delete LSplashFrm;
    MsplFrm = nullptr;
    LSplashFrm = nullptr;
}

} // namespace

namespace {

// Contents of res/splash.jpg: a JPEG, PNG data under the .jpg name, bytes that are no picture, or
// no file.
enum class TSplashFile { Jpeg, OtherFormat, NoPicture, Missing };
// Whether StartSplashPicture was called before the splash, and for which folder.
enum class TStarted { No, ForThisFolder, ForAnotherFolder };

struct TStartedSplashCase {
    const char *Name;
    TSplashFile File;
    TStarted Started;
};

// Lets gtest name a failing case by its Name.
void PrintTo(const TStartedSplashCase &c, std::ostream *os) { *os << c.Name; }

// A picture with detail in it, so that a decoding or a conversion that
// changes any pixel shows.
QImage DetailedPicture(QColor tint)
{
    // Only the blue channel of tint enters the pixels, so Qt::darkBlue (blue 128) and Qt::red
    // (blue 0) give different pictures.
    QImage picture(360, 240, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 7 + y) % 256, (y * 5) % 256, (tint.blue() + x * y) % 256));
    return picture;
}

class StartedSplashTest : public SplashTest, public ::testing::WithParamInterface<TStartedSplashCase> {};

}  // namespace

// The picture read on a thread at the start is the picture the splash reads
// itself, pixel for pixel, whatever the file holds; one started for another
// folder is not shown and leaves nothing behind for the next splash.
TEST_P(StartedSplashTest, ShowsWhatItsOwnReadingShows)
{
    const TStartedSplashCase &c = GetParam();
    const QString file = Folders.ProgramDir() + "res/splash.jpg";
    QDir().mkpath(Folders.ProgramDir() + "res");
    switch (c.File) {
    case TSplashFile::Jpeg: ASSERT_TRUE(DetailedPicture(Qt::darkBlue).save(file, "JPG")); break;
    case TSplashFile::OtherFormat: ASSERT_TRUE(DetailedPicture(Qt::darkBlue).save(file, "PNG")); break;
    case TSplashFile::NoPicture: Folders.WriteFile("program/res/splash.jpg", "\xFF\xD8\xFF not a picture"); break;
    case TSplashFile::Missing: break;
    }
    QImage expected;
    {
        // Built before any StartSplashPicture call, so expected is what the splash reads by
        // itself.
        TSplashFrm own;
        expected = own.Image1->pixmap().toImage();
    }
    const QString other = Folders.Root() + "/other/";
    QDir().mkpath(other + "res");
    // The other folder always holds a red picture, so a splash that took a picture started there
    // fails the pixel comparison.
    ASSERT_TRUE(DetailedPicture(Qt::red).save(other + "res/splash.jpg", "JPG"));
    if (c.Started == TStarted::ForThisFolder) StartSplashPicture(Folders.ProgramDir());
    if (c.Started == TStarted::ForAnotherFolder) StartSplashPicture(other);
    {
        TSplashFrm splash;
        // Null exactly for the NoPicture and Missing cases.
        EXPECT_EQ(splash.Image1->pixmap().isNull(), c.File == TSplashFile::NoPicture || c.File == TSplashFile::Missing);
        EXPECT_EQ(splash.Image1->pixmap().toImage(), expected);
    }
    // Taken or refused, the started picture is gone: the next splash reads its own.
    QFile::remove(file);
    TSplashFrm next;
    EXPECT_TRUE(next.Image1->pixmap().isNull());
    EXPECT_EQ(Boxes.Asked, 0);
}

// Seven cases of file content and start; an OtherFormat or NoPicture start for another folder is
// not among them.
INSTANTIATE_TEST_SUITE_P(
    Splash, StartedSplashTest,
    ::testing::Values(TStartedSplashCase{"JpegStartedHere", TSplashFile::Jpeg, TStarted::ForThisFolder},
                      TStartedSplashCase{"JpegStartedElsewhere", TSplashFile::Jpeg, TStarted::ForAnotherFolder},
                      TStartedSplashCase{"JpegNotStarted", TSplashFile::Jpeg, TStarted::No},
                      TStartedSplashCase{"OtherFormatStartedHere", TSplashFile::OtherFormat, TStarted::ForThisFolder},
                      TStartedSplashCase{"NoPictureStartedHere", TSplashFile::NoPicture, TStarted::ForThisFolder},
                      TStartedSplashCase{"MissingStartedHere", TSplashFile::Missing, TStarted::ForThisFolder},
                      TStartedSplashCase{"MissingStartedElsewhere", TSplashFile::Missing, TStarted::ForAnotherFolder}),
    [](const ::testing::TestParamInfo<TStartedSplashCase> &info) { return std::string(info.param.Name); });
