// Return and keypad Enter on the focused push button press it, whatever the
// window's own handling of Return, its default button or a shortcut on the key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QMainWindow>
#include <QPushButton>
#include <QShortcut>
#include <QTest>

#include "core/ui/ButtonKeys.h"
#include "tests/common/ModalScript.h"

namespace {

struct KeyCase {
    const char *Name;
    const char *Focus;           // object name of the widget the focus is put on
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    bool ShortcutOnReturn;       // the window has a shortcut on Return
    // Presses of the plain button, of the button in Qt's default style, of the
    // window's default button, and firings of the shortcut.
    int Plain, Styled, Default, Shortcut;
    bool Checked;                // the check box after the key
};
void PrintTo(const KeyCase &c, std::ostream *os) { *os << c.Name; }

class ReturnOnAButton : public testing::TestWithParam<KeyCase> {};

TEST_P(ReturnOnAButton, PressesTheFocusedButtonOnce)
{
    const KeyCase &c = GetParam();
    TButtonReturn keys;
    qApp->installEventFilter(&keys);
    QDialog dialog;
    dialog.setObjectName("dialog");
    int plain = 0, styled = 0, deflt = 0, shortcut = 0;
    auto button = [&dialog](const char *name, int y, int &count) {
        auto *b = new QPushButton(QString::fromLatin1(name), &dialog);
        b->setObjectName(QString::fromLatin1(name));
        b->move(10, y);
        QObject::connect(b, &QPushButton::clicked, [&count] { ++count; });
        return b;
    };
    button("plain", 10, plain)->setAutoDefault(false);
    button("styled", 40, styled);   // autoDefault, as Qt gives buttons of a dialog
    QPushButton *ok = button("ok", 70, deflt);
    ok->setAutoDefault(false);
    ok->setDefault(true);
    auto *check = new QCheckBox(QStringLiteral("check"), &dialog);
    check->setObjectName("check");
    check->move(10, 100);
    if (c.ShortcutOnReturn) {
        auto *s = new QShortcut(QKeySequence(Qt::Key_Return), &dialog);
        QObject::connect(s, &QShortcut::activated, [&shortcut] { ++shortcut; });
    }
    ModalScript script([&](QDialog *shown) {
        QWidget *focus = shown->findChild<QWidget *>(QString::fromLatin1(c.Focus));
        ASSERT_TRUE(focus);
        focus->setFocus(Qt::TabFocusReason);
        QTest::keyClick(focus, c.Key, c.Modifiers);
        shown->done(QDialog::Rejected);
    });
    dialog.exec();
    EXPECT_TRUE(script.Ran());
    EXPECT_EQ(plain, c.Plain);
    EXPECT_EQ(styled, c.Styled);
    EXPECT_EQ(deflt, c.Default);
    EXPECT_EQ(shortcut, c.Shortcut);
    EXPECT_EQ(check->isChecked(), c.Checked);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ReturnOnAButton,
    testing::Values(
        KeyCase{"PlainButton", "plain", Qt::Key_Return, Qt::NoModifier, false, 1, 0, 0, 0, false},
        KeyCase{"PlainButtonKeypadEnter", "plain", Qt::Key_Enter, Qt::KeypadModifier, false, 1, 0, 0, 0, false},
        KeyCase{"DefaultButton", "ok", Qt::Key_Return, Qt::NoModifier, false, 0, 0, 1, 0, false},
        KeyCase{"ButtonOfQtsStyle", "styled", Qt::Key_Return, Qt::NoModifier, false, 0, 1, 0, 0, false},
        KeyCase{"BeforeAShortcut", "plain", Qt::Key_Return, Qt::NoModifier, true, 1, 0, 0, 0, false},
        // Shift+Return is not the button's: the window has it.
        KeyCase{"ShiftReturn", "plain", Qt::Key_Return, Qt::ShiftModifier, false, 0, 0, 0, 0, false},
        // A check box leaves Return to the window's default button.
        KeyCase{"CheckBox", "check", Qt::Key_Return, Qt::NoModifier, false, 0, 0, 1, 0, false}),
    [](const testing::TestParamInfo<KeyCase> &info) { return std::string(info.param.Name); });

// Not only in dialogs: a button of a main window takes Return too.
TEST(ReturnOnAButtonOfAWindow, PressesIt)
{
    TButtonReturn keys;
    qApp->installEventFilter(&keys);
    QMainWindow window;
    auto *button = new QPushButton(QStringLiteral("Go"), &window);
    window.setCentralWidget(button);
    int pressed = 0;
    QObject::connect(button, &QPushButton::clicked, [&pressed] { ++pressed; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(pressed, 1);
}

}  // namespace
