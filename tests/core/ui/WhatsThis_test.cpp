// "What's this" on a window whose hints come from a language file: a click
// shows the control's text, and a control without one ends the mode and
// takes the click as usual.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWhatsThis>

#include <functional>

#include "core/cfg.h"
#include "core/ui/FormTexts.h"
#include "core/ui/WhatsThis.h"
#include "platform/Cp1250.h"
#include "tests/common/TestFolders.h"
#include "tests/common/WhatsThisPopup.h"

namespace {

// Three buttons: btLearn gets its text only from the language file, btOwn has its own What's This
// text and a tooltip, btBare has neither. The second tab has only a tooltip.
struct HintForm : QWidget {
    HintForm()
    {
        setObjectName("HintForm");
        auto *layout = new QVBoxLayout(this);
        // Walks the addresses of the three members, so each is created and laid out the same way.
        for (QPushButton **b : {&Learn, &Own, &Bare}) {
            *b = new QPushButton("button", this);
            layout->addWidget(*b);
        }
        Learn->setObjectName("btLearn");
        Own->setObjectName("btOwn");
        Own->setWhatsThis("Its own text");
        Own->setToolTip("Its hint");
        Bare->setObjectName("btBare");
        Pages = new QTabWidget(this);
        Pages->addTab(new QWidget, "First");
        Pages->addTab(new QWidget, "Second");
        Pages->setTabToolTip(1, "The second tree");
        layout->addWidget(Pages);
        resize(300, 300);
    }
    QPushButton *Learn, *Own, *Bare;
    QTabWidget *Pages;
};

struct TClickCase {
    const char *Name;
    std::function<QWidget *(HintForm &)> Control;
    std::function<QPoint(HintForm &)> At;   // where in the control
    const char *Shown;                       // "" when nothing is to be shown
};
void PrintTo(const TClickCase &c, std::ostream *os) { *os << c.Name; }

class WhatsThisClick : public testing::TestWithParam<TClickCase> {
protected:
    void SetUp() override
    {
        // Points the options at the temporary folder so that LoadFormTexts reads test.lng from
        // there; the file is written in Cp1250 with CRLF line ends.
        ZXOptions.ProgramDir = Folders.ProgramDir();
        Folders.WriteFile("program/test.lng",
                          ToCp1250(QStringLiteral("[HintForm]\r\nbtLearn.Hint=Rozpocznij naukę\r\n")));
        LoadFormTexts(&Form, "test.lng", "HintForm");
        InstallWhatsThisHints();
        Form.show();
        // Made active so that the test's clicks reach the form.
        QApplication::setActiveWindow(&Form);
    }
    void TearDown() override
    {
        // Leaves the mode and hides any popup, so the next case starts from neither; ZXOptions is
        // reset to its defaults.
        QWhatsThis::leaveWhatsThisMode();
        QWhatsThis::hideText();
        ZXOptions = TZXOptions();
    }
    TestFolders Folders;
    HintForm Form;
};

TEST_P(WhatsThisClick, ShowsTheControlsTextOrEndsTheModeAndPassesTheClick)
{
    const TClickCase &c = GetParam();
    QWidget *control = c.Control(Form);
    const QPoint at = c.At(Form);
    auto *button = qobject_cast<QAbstractButton *>(control);
    // A click spy only for buttons; the tab bar is checked by its current index instead.
    std::unique_ptr<QSignalSpy> clicked(button ? new QSignalSpy(button, &QAbstractButton::clicked) : nullptr);
    // Remembered so that a click that only asks cannot switch the tab unnoticed.
    const int page = Form.Pages->currentIndex();

    QWhatsThis::enterWhatsThisMode();
    ASSERT_TRUE(QWhatsThis::inWhatsThisMode());
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, at);
    // One click ends the mode, whether or not a text is shown.
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    const QImage shown = ShownWhatsThis();
    const QString expected = QString::fromUtf8(c.Shown);
    if (expected.isEmpty()) {
        EXPECT_TRUE(shown.isNull());
        // Nothing to tell: the click is the control's, as it would be without the mode.
        if (clicked) {
            EXPECT_EQ(clicked->count(), 1);
        }
        return;
    }
    ASSERT_FALSE(shown.isNull());
    // The popup is compared pixel for pixel with one drawn for the expected text at the click
    // point.
    EXPECT_EQ(shown, WhatsThisPopupOf(expected, control->mapToGlobal(at), control));
    // Drawn with a different text; it must not match, so the comparison above cannot pass for any
    // popup.
    EXPECT_NE(shown, WhatsThisPopupOf(expected + " (other)", control->mapToGlobal(at), control));
    // The question is no command.
    if (clicked) {
        EXPECT_EQ(clicked->count(), 0);
    }
    EXPECT_EQ(Form.Pages->currentIndex(), page);
}

// Centre of the widget in its own coordinates, used as the click point.
QPoint Middle(QWidget *w) { return w->rect().center(); }

INSTANTIATE_TEST_SUITE_P(
    Controls, WhatsThisClick,
    testing::Values(
        TClickCase{"HintOfTheLanguageFile", [](HintForm &f) { return f.Learn; },
                   [](HintForm &f) { return Middle(f.Learn); }, "Rozpocznij naukę"},
        TClickCase{"OwnTextBeforeTheHint", [](HintForm &f) { return f.Own; },
                   [](HintForm &f) { return Middle(f.Own); }, "Its own text"},
        TClickCase{"TabOfItsHint", [](HintForm &f) { return f.Pages->tabBar(); },
                   [](HintForm &f) { return f.Pages->tabBar()->tabRect(1).center(); }, "The second tree"},
        TClickCase{"NoTextButton", [](HintForm &f) { return f.Bare; },
                   [](HintForm &f) { return Middle(f.Bare); }, ""}),
    [](const auto &info) { return std::string(info.param.Name); });

} // namespace
