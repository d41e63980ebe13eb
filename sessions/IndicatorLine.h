#pragma once
// The indicator line of a session window, broken into lines of a given
// width only between its items ("Correct 5 ( 50 %)" stays whole), so a
// count never stands apart from its percentage or its bracket.

#include <QStringList>

#include <functional>

// The items of an indicator text with what separates them. The message
// files separate items by runs of blanks; a text without such runs is cut
// at the single blanks that stand outside brackets before a letter, so a
// number keeps the word before it.
struct TIndicatorItem {
    QString Text;
    QString Separator;   // the blanks before the item; empty for the first
};
QList<TIndicatorItem> IndicatorItems(const QString &text);

// The lines the text takes at width: items in order, as many on a line as
// fit; an item wider than the width stands alone on its line. The
// separator where a line ends is dropped.
QStringList BreakBetweenItems(const QString &text, int width, const std::function<int(const QString &)> &measure);
