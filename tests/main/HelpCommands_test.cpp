// The main window's "What's this" on its language file's hints, and its two
// resource browsers with the real picker.

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QWhatsThis>

#include "authoring/ResList.h"
#include "core/ui/FormTexts.h"
#include "core/ui/mspl.h"
#include "main/Main.h"
#include "platform/Cp1250.h"
#include "sessions/SkinButton.h"
#include "tests/authoring/ResourceArchives.h"
#include "tests/common/ModalScript.h"
#include "tests/common/WhatsThisPopup.h"
#include "tests/main/OpenFixture.h"

namespace {

// The main window with the wait window the program's start makes and
// resource archives in its program folder.
class HelpCommands : public OpenFixture {
protected:
    // The wait window is created first, as at the program's start, so it exists throughout the
    // base SetUp.
    void SetUp() override
    {
        MsplFrm = new TMsplFrm;
        OpenFixture::SetUp();
    }
    // What's-this mode and its popup are left before the window goes, so neither carries into the
    // next test. The wait window is deleted last, in reverse order of SetUp, and nulled so nothing
    // keeps a dangling pointer.
    void TearDown() override
    {
        QWhatsThis::leaveWhatsThisMode();
        QWhatsThis::hideText();
        OpenFixture::TearDown();
        delete MsplFrm;
        MsplFrm = nullptr;
    }

    TResourceArchives Archives{Folders.ProgramDir(), Folders.DataDir()};
};

TEST_F(HelpCommands, WhatsThisOnAToolbarButtonShowsItsHintFromTheLanguageFile)
{
    // The file is written in CP1250. Only btLearn's hint is in it; the second control's expected
    // hint comes from elsewhere.
    Folders.WriteFile("program/zx50pl.lng",
                      ToCp1250(QStringLiteral("[MainFormCaptions]\r\nbtLearn.Hint=Rozpocznij naukę\r\n")));
    LoadFormTexts(Frm, Folders.ProgramDir() + "zx50pl.lng", "MainFormCaptions");
    Frm->resize(900, 600);
    Frm->show();
    QApplication::setActiveWindow(Frm);
    const struct {
        QWidget *Control;
        QString Hint;
    } controls[] = {{Frm->btLearn, QStringLiteral("Rozpocznij naukę")},
                    {Frm->DrillButtons->findChild<QWidget *>("btPanLearn"), QStringLiteral("Nauka")}};
    for (const auto &c : controls) {
        ASSERT_NE(c.Control, nullptr);
        SCOPED_TRACE(c.Control->objectName().toStdString());
        // Clicking a control leaves what's-this mode, so the mode is entered again for each
        // control.
        Frm->WhatsThis1->trigger();
        ASSERT_TRUE(QWhatsThis::inWhatsThisMode());
        const QPoint at = c.Control->rect().center();
        QTest::mouseClick(c.Control, Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
        const QImage shown = ShownWhatsThis();
        ASSERT_FALSE(shown.isNull());
        // The popup is compared as an image with one rendered for the same hint at the clicked
        // point in screen coordinates.
        EXPECT_EQ(shown, WhatsThisPopupOf(c.Hint, c.Control->mapToGlobal(at), c.Control));
    }
    // Asking is no command: nothing was opened.
    EXPECT_TRUE(OpenDialogs.isEmpty());
    EXPECT_TRUE(Boxes.Texts.isEmpty());
}

struct TBrowserCase {
    const char *Name;
    const char *Caption;
    int Kind;
};
void PrintTo(const TBrowserCase &c, std::ostream *os) { *os << c.Name; }

class ResourceBrowser : public HelpCommands, public testing::WithParamInterface<TBrowserCase> {};

// The picker opens modally; the script records its state while it is open, then clicks Button2 to
// leave it.
TEST_P(ResourceBrowser, OpensThePickerOfItsKindOnNoName)
{
    const TBrowserCase &c = GetParam();
    auto *action = Frm->findChild<QAction *>(QString::fromLatin1(c.Name));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QString::fromUtf8(c.Caption));
    // Only the window holds it: no menu item, button or key.
    EXPECT_EQ(action->associatedObjects(), QList<QObject *>{Frm});
    EXPECT_TRUE(action->shortcut().isEmpty());

    // The starting values are the opposite of what is expected, so a script that never ran cannot
    // pass.
    int kind = -1, listed = -1;
    bool selected = true, previewShown = false, waitShown = true;
    QString folders;
    ModalScript script([&](QDialog *dialog) {
        auto *picker = qobject_cast<TResListFrm *>(dialog);
        ASSERT_NE(picker, nullptr);
        kind = picker->ResourceKind;
        selected = picker->tvDirs->currentItem() != nullptr;
        listed = picker->lNames->count();
        previewShown = picker->im->isVisible();
        // The second top-level folder depends on the kind's archive: Animals for sounds, Shapes
        // for graphics.
        folders = picker->tvDirs->topLevelItem(1)->text(0);
        // The wait window must already be hidden while the picker is up, not merely after it.
        waitShown = MsplFrm->isVisible();
        picker->Button2->click();
    });
    action->trigger();
    EXPECT_TRUE(script.Ran());
    EXPECT_EQ(kind, c.Kind);
    EXPECT_FALSE(selected);
    EXPECT_EQ(listed, 0);
    // Only the graphic picker, kind 1, shows its preview.
    EXPECT_EQ(previewShown, c.Kind == 1);
    EXPECT_EQ(folders, c.Kind == 0 ? QStringLiteral("Animals") : QStringLiteral("Shapes"));
    EXPECT_FALSE(waitShown);
    EXPECT_FALSE(MsplFrm->isVisible());
    EXPECT_TRUE(Boxes.Texts.isEmpty());
}

// Kind 0 is the sound browser and kind 1 the graphic one.
INSTANTIATE_TEST_SUITE_P(Kinds, ResourceBrowser,
                         testing::Values(TBrowserCase{"acBrowseSoundRes", "Przeglądarka zasobów dźwiękowych", 0},
                                         TBrowserCase{"acBrowseGraphicRes", "Przeglądarka zasobów graficznych", 1}),
                         [](const auto &info) { return std::string(info.param.Name); });

} // namespace
