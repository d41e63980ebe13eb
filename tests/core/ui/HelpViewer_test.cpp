// The help window over the demo help file: context numbers, the contents
// and the index, links, and the window's owner while a modal window is up.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <QPushButton>

#include "core/ui/HelpViewer.h"
#include "core/ui/WindowPlacement.h"
#include "tests/common/ModalScript.h"
#include "tests/core/PrintQt.h"

namespace {

// The demo help file that every test opens; the tests expect context 0 and any unknown number to
// give /start.htm, 13010 to give /opcje.htm and 13200 to give /uczniowie.htm.
const QString HelpFile = QStringLiteral(ZX_DEMO_PROGRAM_DIR "/zxr50.chm");

// Records the links the system would be asked to open.
class TUrlRecorder : public QObject {
    Q_OBJECT
public:
    // Each URL handed to Open, in order; the web-link test compares it with a list of exactly one
    // URL, so no other link may reach it.
    QList<QUrl> Opened;
public slots:
    // Must stay a slot with this signature, because SetUp registers it with QDesktopServices by
    // its name "Open", and Qt invokes it by that name.
    void Open(const QUrl &url) { Opened << url; }
};

class HelpViewer : public testing::Test {
protected:
    void SetUp() override
    {
        // Sends the four schemes to Recorder, so an openUrl from the help window is recorded
        // rather than starting an outside program.
        for (const char *scheme : {"http", "https", "file", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &Recorder, "Open");
    }
    void TearDown() override
    {
        // Removes the handlers registered in SetUp, so that later tests start with none for these
        // schemes.
        for (const char *scheme : {"http", "https", "file", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    // Declared before Viewer, so it is destroyed after Viewer and any help window it still holds.
    TUrlRecorder Recorder;
    TChmHelpViewer Viewer;
};

}  // namespace

TEST_F(HelpViewer, AContextNumberOpensItsPage)
{
    Viewer.ShowHelp(HelpFile, 13010);
    THelpFrm *window = Viewer.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->CurrentPage(), "/opcje.htm");
    EXPECT_TRUE(window->Viewer->toPlainText().contains("Opcje programu"));
    EXPECT_TRUE(window->Viewer->toPlainText().contains("język interfejsu"));
    // The contents tree is filled as well as the page: more than three top-level entries.
    EXPECT_GT(window->tvContents->topLevelItemCount(), 3);
}

TEST_F(HelpViewer, AnUnknownContextOrZeroShowsTheContents)
{
    for (int context : {4242, 0}) {
        // Opens another page first, so that moving back to /start.htm and tab 0 shows the
        // context's effect and not a window left on the start page.
        Viewer.ShowHelp(HelpFile, 13100);
        Viewer.ShowHelp(HelpFile, context);
        ASSERT_NE(Viewer.Window(), nullptr);
        EXPECT_EQ(Viewer.Window()->CurrentPage(), "/start.htm") << context;
        EXPECT_EQ(Viewer.Window()->NavTabs->currentIndex(), 0);
    }
}

TEST_F(HelpViewer, TheIndexListsTheKeywordsAndOpensThem)
{
    Viewer.ShowIndex(HelpFile);
    THelpFrm *window = Viewer.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->NavTabs->currentIndex(), 1);
    ASSERT_GT(window->lbIndex->count(), 10);
    // Typing a prefix must select the first keyword that starts with it; the item only has to
    // start with "statystyka", so the match is by prefix.
    window->eIndex->setText("statys");
    ASSERT_NE(window->lbIndex->currentItem(), nullptr);
    EXPECT_TRUE(window->lbIndex->currentItem()->text().startsWith("statystyka"));
    // The signal is emitted directly, so the test does not depend on where the item is drawn.
    emit window->lbIndex->itemActivated(window->lbIndex->currentItem());
    EXPECT_EQ(window->CurrentPage(), "/statystyka.htm");
}

TEST_F(HelpViewer, PageLinksStayInTheWindowAndOnlyWebLinksLeaveIt)
{
    Viewer.ShowHelp(HelpFile, 0);
    THelpFrm *window = Viewer.Window();
    ASSERT_NE(window, nullptr);
    // A relative link is resolved inside the help file and shown in the same window.
    emit window->Viewer->anchorClicked(QUrl("nawigator.htm"));
    EXPECT_EQ(window->CurrentPage(), "/nawigator.htm");
    emit window->Viewer->anchorClicked(QUrl("file:///etc/passwd"));
    // Neither a file link nor a link into another help file may be recorded or change the page;
    // only the https link below reaches Recorder.
    emit window->Viewer->anchorClicked(QUrl("ms-its:other.chm::/a.htm"));
    EXPECT_TRUE(Recorder.Opened.isEmpty());
    EXPECT_EQ(window->CurrentPage(), "/nawigator.htm");
    emit window->Viewer->anchorClicked(QUrl("https://example.org/"));
    EXPECT_EQ(Recorder.Opened, QList<QUrl>{QUrl("https://example.org/")});
}

TEST_F(HelpViewer, AMissingHelpFileShowsNothing)
{
    Viewer.ShowHelp(QStringLiteral(ZX_DEMO_PROGRAM_DIR "/none.chm"), 13010);
    // Either no window was made or it stays hidden; both count as showing nothing.
    EXPECT_TRUE(!Viewer.Window() || !Viewer.Window()->isVisible());
}

TEST_F(HelpViewer, WhileAModalWindowIsUpTheHelpWindowIsItsChild)
{
    Viewer.ShowHelp(HelpFile, 0);
    // Kept as a QPointer so that its deletion shows as null at the end instead of leaving a
    // dangling pointer.
    QPointer<THelpFrm> first = Viewer.Window();
    QDialog dialog;
    dialog.setObjectName("Modal");
    QPointer<THelpFrm> during;
    // The body runs while dialog.exec() is running and receives that dialog, so ShowHelp here is
    // called with a modal window up.
    ModalScript script([&](QDialog *d) {
        Viewer.ShowHelp(HelpFile, 13200);
        during = Viewer.Window();
        d->accept();
    });
    dialog.exec();
    ASSERT_TRUE(script.Ran());
    ASSERT_FALSE(during.isNull());
    EXPECT_EQ(during->parentWidget(), &dialog);
    EXPECT_TRUE(during->isWindow());
    EXPECT_EQ(during->CurrentPage(), "/uczniowie.htm");
    // The window without an owner is deleted rather than reparented; the help under the modal is a
    // new window.
    EXPECT_TRUE(first.isNull());   // the window of no owner made way
    // Back without a modal window, the help window has no owner again.
    Viewer.ShowHelp(HelpFile, 0);
    EXPECT_EQ(Viewer.Window()->parentWidget(), nullptr);
}

// Over a modal window (a session) the help is that window's dialog, which
// the window system keeps above it; without a window manager its own
// button closes it, and Escape does wherever the focus is in it.
TEST_F(HelpViewer, OverAModalWindowTheHelpIsItsDialogAndClosesByItsButtonAndEscape)
{
    QDialog session;
    session.setObjectName("Session");
    QList<bool> closedBy;
    ModalScript script([&](QDialog *d) {
        // Three rounds, each reopening the help at 13200: by the Close button, by Escape in the
        // index field and by Escape in the page view.
        for (int way = 0; way < 3; ++way) {
            Viewer.ShowHelp(HelpFile, 13200);
            THelpFrm *window = Viewer.Window();
            // Returning here leaves closedBy with fewer than three entries, which the check after
            // exec reports.
            if (!window) return;
            EXPECT_EQ(window->parentWidget(), d);
            EXPECT_EQ(window->windowType(), Qt::Dialog);
            ASSERT_TRUE(window->windowHandle());
            // The window system's owner link, not only the Qt parent, must be the session, so the
            // help stays above it.
            EXPECT_EQ(window->windowHandle()->transientParent(), d->windowHandle());
            // Waits until the help is active before clicking or pressing keys, so the events reach
            // it.
            EXPECT_TRUE(QTest::qWaitForWindowActive(window));
            EXPECT_TRUE(window->btClose->isVisible());
            EXPECT_EQ(window->btClose->text(), "Zamknij");
            if (way == 0) QTest::mouseClick(window->btClose, Qt::LeftButton);
            if (way == 1) QTest::keyClick(window->eIndex, Qt::Key_Escape);
            if (way == 2) QTest::keyClick(window->Viewer, Qt::Key_Escape);
            // True when that round's way hid the window.
            closedBy << !window->isVisible();
        }
        d->accept();
    });
    session.exec();
    ASSERT_TRUE(script.Ran());
    EXPECT_EQ(closedBy, QList<bool>({true, true, true}));
    // Over the main window it is a window of its own again.
    Viewer.ShowHelp(HelpFile, 0);
    EXPECT_EQ(Viewer.Window()->windowType(), Qt::Window);
}

TEST_F(HelpViewer, OpenedFromAWindowItBelongsToItAndOpensOverIt)
{
    QWidget asking;
    asking.setGeometry(50, 40, 700, 500);
    asking.show();
    asking.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&asking));
    // The active window must be what OpenerWindow reports before ShowHelp is called, since the
    // help's owner and position depend on it.
    ASSERT_EQ(OpenerWindow(), &asking);
    Viewer.ShowHelp(HelpFile, 0);
    THelpFrm *window = Viewer.Window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->parentWidget(), &asking);
    // Computed from the help's own frame size, so the check holds whatever size the window has.
    EXPECT_EQ(window->frameGeometry(), CentredOver(window->frameGeometry().size(), asking.frameGeometry(), ScreenAreas()));
    EXPECT_TRUE(window->screen()->availableGeometry().contains(window->frameGeometry()));
    // Deleted before asking goes out of scope; otherwise asking would delete it as its child at
    // the end of the test.
    delete window;
}

#include "HelpViewer_test.moc"
