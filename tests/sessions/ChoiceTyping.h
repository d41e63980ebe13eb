#pragma once
// Typing into lists of choices in a test: the letters a test types one
// after another make one search however long the machine takes between
// them, and the lists' orders are drawn as the test says.

#include "core/random.h"

#include <QApplication>
#include <QWidget>

#include <climits>

// While it lives, letters typed any time apart belong to one search.
class TKeyboardSearchWaits {
public:
    TKeyboardSearchWaits() : FInterval(QApplication::keyboardInputInterval())
    {
        QApplication::setKeyboardInputInterval(INT_MAX);
    }
    ~TKeyboardSearchWaits() { QApplication::setKeyboardInputInterval(FInterval); }
    TKeyboardSearchWaits(const TKeyboardSearchWaits &) = delete;
    TKeyboardSearchWaits &operator=(const TKeyboardSearchWaits &) = delete;

private:
    int FInterval;
};

// Where the display sends a key: to an open list, which holds the keyboard,
// else to the window's focus widget.
inline QWidget *WhereKeysGo(QWidget &window)
{
    QWidget *popup = QApplication::activePopupWidget();
    return popup && popup->focusWidget() ? popup->focusWidget() : window.focusWidget();
}

// Every draw of n is the same, draw mod n: a list of choices puts its right
// one at that place.
class TFixedDraw : public IRandomSource {
public:
    explicit TFixedDraw(int draw) : FDraw(draw) {}
    int Random(int n) override { return n > 0 ? FDraw % n : 0; }

private:
    int FDraw;
};
