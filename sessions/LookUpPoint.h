#pragma once
// Where a click on a shown text lands for the dictionary search. The search
// lays the words out again on its own (one line height, wrapping at a width,
// from a left offset), while the window draws them with its alignment,
// margins and line spacing; so the word under the click is found in the
// window's own layout and handed to the search as a point that its layout
// puts on that same word.

#include <QPoint>
#include <QRect>
#include <QString>

class QFont;
class QLabel;

struct TLookUpPoint {
    int X = 0;
    int Y = 0;
    int MaxWidth = 0;
    int LeftOffset = 0;
};

// The point of the search's layout on the word that holds character
// position charPos of text (a position on a blank belongs to the word before
// it); maxWidth is where the search wraps.
TLookUpPoint LookUpPointForWord(const QString &text, int charPos, const QFont &font, int maxWidth);

class QTextLayout;
// Lays out layout's text as a label or a button draws it in area: with that
// alignment (Qt::Alignment flags), wrapped at word boundaries or on one line,
// lines one line spacing apart. Returns the y of the first line's top.
qreal LayOutDrawnText(QTextLayout &layout, const QRect &area, int alignment, bool wrap);

// The character of text under click when text is drawn in area with that
// alignment (Qt::Alignment flags), wrapped at word boundaries or on one line.
// A click beside the text counts for the nearest line and character.
int CharacterAt(const QString &text, const QFont &font, const QRect &area, int alignment, bool wrap,
                const QPoint &click);

// A shown text as the search reads it: its line breaks are blanks (the
// search lays the words out again at its own width).
QString SearchedText(QString shown);

// A click on a label: its text area is its contents rectangle less margin and indent.
TLookUpPoint LabelLookUpPoint(const QLabel &label, const QPoint &click);
