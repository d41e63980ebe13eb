#pragma once
// The gap text of the drag window: an item's text cut into its pieces of
// text and its gaps ("[...]"), a gap's alternatives ("/" between them, an
// optional prompt "{...}" in front) and the check of a word placed on a gap.

#include <QString>
#include <QStringList>

// "Text:" + piece or "Item:" + gap text, in text order. A piece ends with
// its blank; the piece after a gap starts with one; an unclosed last gap is
// still a gap.
QStringList ParseGapText(const QString &text);

// The alternatives text of a gap: the part after the first "}" when the gap
// holds a "{", else the whole gap text.
QString GapAlternativesText(const QString &gap);
// The alternatives, cut at "/", outer blanks dropped: an empty piece between
// two separators counts, a trailing empty piece does not.
QStringList SplitGapAlternatives(const QString &alternativesText);
// The word the pool offers for a gap (its first alternative; empty when none).
QString GapPoolWord(const QString &gap);
// The placed text is one of the alternatives, letter case and outer blanks aside.
bool GapAccepts(const QString &alternativesText, const QString &placed);
