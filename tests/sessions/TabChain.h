#pragma once
// Walking a window's Tab chain and holding it against the screen: the
// item's own controls first, in their order, then the buttons row by row
// from the top, each row from the left.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <string>

// The controls Tab (or Shift+Tab, backwards) reaches from where the
// keyboard is, once round: a gap's open list stands for its gap. Where no
// control holds the keys (the one that did was freed), they go to the window.
inline QList<QWidget *> TabCycle(QWidget &window, bool backwards = false)
{
    auto stop = [&window]() -> QWidget * {
        QWidget *focus = QApplication::focusWidget();
        for (QWidget *w = focus; w; w = w->parentWidget())
            if (auto *list = qobject_cast<QComboBox *>(w)) return list;
        return focus ? focus : &window;
    };
    QList<QWidget *> walk;
    for (int i = 0; i < 80; ++i) {
        QWidget *at = stop();
        if (at->window() != &window) break;
        if (const qsizetype seen = walk.indexOf(at); seen >= 0) return walk.mid(seen);
        if (at != &window) walk << at;
        QWidget *keys = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        // As the display sends them: Shift+Tab comes as Backtab with Shift.
        if (backwards)
            QTest::keyClick(keys, Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(keys, Qt::Key_Tab);
    }
    ADD_FAILURE() << (backwards ? "Shift+Tab" : "Tab") << " went round no circle";
    return {};
}

inline std::string Names(const QList<QWidget *> &list)
{
    std::string names;
    for (const QWidget *w : list) names += w->objectName().toStdString() + " ";
    return names;
}

// Shift+Tab, once round from where the keyboard is, goes through the same
// circle as Tab, the other way round.
inline void ExpectBacktabReversesTab(QWidget &window, const QList<QWidget *> &forward)
{
    QList<QWidget *> back = TabCycle(window, true);
    ASSERT_FALSE(back.isEmpty());
    const std::string walked = Names(back);
    ASSERT_TRUE(forward.contains(back.first())) << walked << "| Tab: " << Names(forward);
    QList<QWidget *> expected = forward;
    std::rotate(expected.begin(), expected.begin() + expected.indexOf(back.first()), expected.end());
    std::reverse(expected.begin() + 1, expected.end());
    EXPECT_EQ(back, expected) << "Shift+Tab: " << walked << "| Tab: " << Names(forward);
}

// Tab, once round from where the keyboard is, goes into the item's controls
// first, exactly in the order given, then over buttons (and other controls
// that must be reached) only, each after the one before it on the screen,
// and leaves out none of those that must be reached; Shift+Tab goes the
// same way back. A control inside a panel (a
// child of a child of root) stands where its panel stands, so a panel's
// buttons come together, in their own order. From the window itself,
// holding the keys with nothing in it focused, Tab goes to what the screen
// shows first.
inline void ExpectTabFollowsTheScreen(QWidget &window, QWidget &root, const QList<QWidget *> &itemControls,
                                      const QList<QWidget *> &reached)
{
    QList<QWidget *> cycle = TabCycle(window);
    ASSERT_FALSE(cycle.isEmpty());
    const std::string walked = Names(cycle);
    auto ofTheItem = [&itemControls](QWidget *w) { return itemControls.contains(w); };
    // The circle read from the item's first control, where it has one.
    const auto item = std::find_if(cycle.begin(), cycle.end(), ofTheItem);
    if (item != cycle.end()) std::rotate(cycle.begin(), item, cycle.end());
    qsizetype typed = 0;
    while (typed < cycle.size() && ofTheItem(cycle[typed])) ++typed;
    EXPECT_EQ(cycle.mid(0, typed), itemControls) << walked;
    for (qsizetype i = typed; i < cycle.size(); ++i) {
        EXPECT_FALSE(ofTheItem(cycle[i])) << walked;
        EXPECT_TRUE(qobject_cast<QAbstractButton *>(cycle[i]) || reached.contains(cycle[i]))
            << cycle[i]->objectName().toStdString() << " is a stop: " << walked;
    }
    auto inRoot = [&root](QWidget *w) { return QRect(w->mapTo(&root, QPoint(0, 0)), w->size()); };
    auto place = [&root, &inRoot](QWidget *a, QWidget *b) {
        QWidget *pa = a, *pb = b;
        while (pa->parentWidget() && pa->parentWidget() != &root) pa = pa->parentWidget();
        while (pb->parentWidget() && pb->parentWidget() != &root) pb = pb->parentWidget();
        return pa == pb ? std::pair{inRoot(a), inRoot(b)} : std::pair{inRoot(pa), inRoot(pb)};
    };
    auto readsBefore = [&place](QWidget *a, QWidget *b) {
        const auto [ra, rb] = place(a, b);
        return rb.y() >= ra.y() + 10 || (std::abs(rb.y() - ra.y()) < 10 && rb.x() > ra.x());
    };
    QList<QWidget *> buttons = cycle.mid(typed);
    if (typed == 0)
        for (qsizetype i = 0; i < buttons.size(); ++i)
            if (std::none_of(buttons.begin(), buttons.end(), [&](QWidget *b) { return readsBefore(b, buttons[i]); })) {
                std::rotate(buttons.begin(), buttons.begin() + i, buttons.end());
                break;
            }
    for (qsizetype i = 1; i < buttons.size(); ++i)
        EXPECT_TRUE(readsBefore(buttons[i - 1], buttons[i]))
            << buttons[i]->objectName().toStdString() << " after " << buttons[i - 1]->objectName().toStdString() << ": "
            << walked;
    for (QWidget *w : reached) EXPECT_TRUE(cycle.contains(w)) << w->objectName().toStdString() << " left out: " << walked;
    const QList<QWidget *> order = cycle.mid(0, typed) + buttons;
    ExpectBacktabReversesTab(window, order);
    window.setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&window, Qt::Key_Tab);
    QWidget *first = QApplication::focusWidget();
    EXPECT_EQ(first, order.first()) << "from the window to " << (first ? first->objectName().toStdString() : "nothing")
                                    << ": " << Names(order);
}
