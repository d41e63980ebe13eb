/*
 * Turns a click on drawn text into the word's point in the dictionary search's own layout.
 * LayOutDrawnText repeats how a label or button draws its text and returns the top of the first
 * line. CharacterAt uses that layout to find the character under the click. LookUpPointForWord
 * then finds the word holding that character and lays the words out again as the search does. The
 * result is that word's right end, on its line's middle.
 */
#include "sessions/LookUpPoint.h"

#include "core/dictsearch.h"
#include "core/tools.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTextLayout>

TLookUpPoint LookUpPointForWord(const QString &text, int charPos, const QFont &font, int maxWidth)
{
    QStringList words;
    SplitWords(text, words);
    int target = 0, start = 0;
    for (; target < words.size(); ++target) {
        start += int(words[target].size());
        // start is the end position of word target, so a position is in the first word that ends
        // after it. For example, with words of sizes 3 and 2, charPos 3 gives start 3 and then 5,
        // so target is 1.
        if (charPos < start) break;
    }
    if (target >= words.size()) target = int(words.size()) - 1;

    // The search's own lay-out, word by word, as far as the target word.
    const TDictMeasure measure = DictTextMeasure(font);
    TLookUpPoint point;
    point.MaxWidth = maxWidth;
    int bottom = measure.LineHeight;
    int right = 0;
    QString line;
    for (int i = 0; i <= target && i < words.size(); ++i) {
        // The test adds the new word's width to the line's right end rather than measuring the
        // joined line.
        if (maxWidth < measure.TextWidth(words[i]) + right) {
            bottom += measure.LineHeight;
            line.clear();
        }
        line += words[i];
        right = measure.TextWidth(line);
    }
    // The right end of the word on its line: earlier words end before it,
    // earlier lines lie above it.
    point.X = right;
    // Half a line height above the line's bottom puts the point on the middle of the target word's
    // line.
    point.Y = bottom - measure.LineHeight / 2;
    return point;
}

qreal LayOutDrawnText(QTextLayout &layout, const QRect &area, int alignment, bool wrap)
{
    // A label starts a new line at each line break of its text.
    if (QString text = layout.text(); text.contains(u'\n')) {
        // One character replaces one, so character positions stay the same as in the label's text.
        text.replace(u'\n', QChar::LineSeparator);
        layout.setText(text);
    }
    QTextOption option(Qt::Alignment(alignment) & Qt::AlignHorizontal_Mask);
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    const QFontMetrics fm(layout.font());
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(area.width());
        line.setPosition(QPointF(0, height));
        height += fm.lineSpacing();
    }
    layout.endLayout();

    qreal top = area.top();
    // For example, two lines of spacing 15 make height 30; in an area 100 high, centring moves top
    // down by 35.
    if (alignment & Qt::AlignVCenter)
        top += (area.height() - height) / 2;
    else if (alignment & Qt::AlignBottom)
        top += area.height() - height;
    return top;
}

int CharacterAt(const QString &text, const QFont &font, const QRect &area, int alignment, bool wrap,
                const QPoint &click)
{
    if (text.isEmpty()) return 0;
    QTextLayout layout(text, font);
    const qreal top = LayOutDrawnText(layout, area, alignment, wrap);
    const qreal y = click.y() - top;
    int index = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        if (y >= layout.lineAt(i).y()) index = i;
    const QTextLine line = layout.lineAt(index);
    int pos = line.xToCursor(click.x() - area.left(), QTextLine::CursorOnCharacter);
    // The end of a line is its last character, not the first of the next line.
    if (pos >= line.textStart() + line.textLength() && line.textLength() > 0)
        pos = line.textStart() + line.textLength() - 1;
    return pos;
}

TLookUpPoint LabelLookUpPoint(const QLabel &label, const QPoint &click)
{
    QRect area = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
    const int indent = label.indent() > 0 ? label.indent() : 0;
    const Qt::Alignment align = label.alignment();
    if (align & Qt::AlignLeft) area.setLeft(area.left() + indent);
    if (align & Qt::AlignRight) area.setRight(area.right() - indent);
    const int pos = CharacterAt(label.text(), label.font(), area, int(align), label.wordWrap(), click);
    // SearchedText keeps the text's length, so pos still points into the same word.
    return LookUpPointForWord(SearchedText(label.text()), pos, label.font(), area.width());
}

QString SearchedText(QString shown)
{
    shown.replace(u'\n', u' ');
    return shown;
}
