/*
 * Splits an indicator text into items and wraps them greedily. IndicatorItems first decides, once
 * for the whole text, whether any double blank stands outside brackets, and cuts blank runs by
 * that rule. BreakBetweenItems then packs the items into lines no wider than the measured width.
 */
#include "sessions/IndicatorLine.h"

namespace {

bool Blank(QChar ch) { return ch == u' '; }

// Runs of two or more blanks outside brackets cut the items, when the text
// has any.
bool HasWideSeparators(const QString &text)
{
    // depth counts open brackets; a stray ")" never takes it below zero, so separators after an
    // unbalanced bracket are still found.
    int depth = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == u'(') ++depth;
        if (text[i] == u')' && depth > 0) --depth;
        if (depth == 0 && Blank(text[i]) && Blank(text[i + 1])) return true;
    }
    return false;
}

} // namespace

QList<TIndicatorItem> IndicatorItems(const QString &text)
{
    const bool wide = HasWideSeparators(text);
    QList<TIndicatorItem> items;
    TIndicatorItem current;
    int depth = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        if (!Blank(text[i])) {
            if (text[i] == u'(') ++depth;
            if (text[i] == u')' && depth > 0) --depth;
            current.Text += text[i++];
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && Blank(text[end])) ++end;
        const QString run = text.mid(i, end - i);
        // A run cuts only outside brackets, after some item text and before more text. For
        // example, "Correct 5  Wrong 3" cuts only at the double blank, while "Correct 5 Wrong 3"
        // cuts before "Wrong" but not before the digit "5".
        const bool cut = depth == 0 && !current.Text.isEmpty() && end < text.size() &&
                         (wide ? run.size() >= 2 : text[end].isLetter());
        if (cut) {
            items << current;
            current = TIndicatorItem{QString(), run};
        } else if (current.Text.isEmpty() && items.isEmpty()) {
            current.Separator += run;   // blanks before the first item stay in front of it
        } else {
            current.Text += run;
        }
        i = end;
    }
    if (!current.Text.isEmpty() || !current.Separator.isEmpty()) items << current;
    // Leading blanks held as the first item's separator join its text, so the first Separator ends
    // empty. Trailing blanks already sit in the last item's text, since a run at the end never
    // cuts.
    if (!items.isEmpty()) {
        items.first().Text.prepend(items.first().Separator);
        items.first().Separator.clear();
    }
    return items;
}

QStringList BreakBetweenItems(const QString &text, int width, const std::function<int(const QString &)> &measure)
{
    QStringList lines;
    QString line;
    for (const TIndicatorItem &item : IndicatorItems(text)) {
        if (line.isEmpty()) {
            line = item.Text;
        } else if (measure(line + item.Separator + item.Text) <= width) {
            line += item.Separator + item.Text;
        } else {
            lines << line;
            line = item.Text;
        }
    }
    // An empty text still gives one empty line.
    if (!line.isEmpty() || lines.isEmpty()) lines << line;
    return lines;
}
