/*
 * Cuts an item's text into tagged pieces and gaps. It also reads a gap's alternatives and the pool
 * word it offers, and checks a placed word by comparing it with Cp1250 upper-casing.
 */
#include "sessions/DragGaps.h"

#include "core/tools.h"
#include "platform/Cp1250.h"

QStringList ParseGapText(const QString &text)
{
    QStringList entries;
    QString pending, gap;
    bool inGap = false;
    for (QChar ch : text) {
        if (ch == u'[') {
            if (!pending.isEmpty()) entries << QStringLiteral("Text:") + pending;
            pending.clear();
            inGap = true;
        } else if (ch == u']') {
            entries << QStringLiteral("Item:") + gap;
            gap.clear();
            // The piece after a gap starts with a blank. For example, "x [b]c" gives "Text:x ",
            // "Item:b", "Text: c".
            pending = QStringLiteral(" ");
            inGap = false;
        } else if (ch == u' ') {
            // Blanks inside a gap are kept. Outside a gap, a blank ends the pending piece; a blank
            // with nothing pending is dropped.
            if (inGap) {
                gap += ch;
            } else if (!pending.isEmpty()) {
                entries << QStringLiteral("Text:") + pending + u' ';
                pending.clear();
            }
        } else if (inGap) {
            gap += ch;
        } else {
            pending += ch;
        }
    }
    if (!pending.isEmpty()) entries << QStringLiteral("Text:") + pending;
    // An unclosed gap is still emitted, unless it holds nothing, as with a lone "[".
    if (!gap.isEmpty()) entries << QStringLiteral("Item:") + gap;
    return entries;
}

QString GapAlternativesText(const QString &gap)
{
    if (!gap.contains(u'{')) return gap;
    const qsizetype close = gap.indexOf(u'}');
    // A "{" with no "}" after it leaves no alternatives. For example, "{1;3}went/go" gives
    // "went/go".
    return close < 0 ? QString() : gap.mid(close + 1);
}

QStringList SplitGapAlternatives(const QString &alternativesText)
{
    QStringList pieces = alternativesText.split(u'/');
    // "a/b/" gives a and b, but "a//b" keeps its empty middle piece.
    if (!pieces.isEmpty() && pieces.last().isEmpty()) pieces.removeLast();
    for (QString &p : pieces) p = TrimBlanks(p);
    return pieces;
}

// value(0) yields an empty word when there are no alternatives.
QString GapPoolWord(const QString &gap) { return SplitGapAlternatives(GapAlternativesText(gap)).value(0); }

bool GapAccepts(const QString &alternativesText, const QString &placed)
{
    // The alternatives are already trimmed by SplitGapAlternatives, so only the placed text needs
    // trimming here.
    const QString given = UpperCaseCp1250(TrimBlanks(placed));
    for (const QString &a : SplitGapAlternatives(alternativesText))
        if (UpperCaseCp1250(a) == given) return true;
    return false;
}
