/*
 * Lays out, styles and orders the Tab chain of a session frame's controls and of the small
 * typed-word window. PlaceSmallTypedWindow fills a TFramePlaces with its own positions, then hands
 * it to PlaceFrameControls and PlaceButtonRow, which put the controls at those points with fixed
 * sizes. StyleWordDrill sets the window font, then calls StyleTypedControls, which styles the
 * answer field through StyleAnswerField. OrderTabChain sorts the window's children into reading
 * order, moves the controls that take typing to the front, and links them after the window itself.
 */
#include "sessions/SessionLayout.h"

#include "sessions/SessionFrame.h"
#include "sessions/SkinButton.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>

#include <algorithm>

QFont ArialBold(int px)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(px);
    f.setBold(true);
    return f;
}

void WidenLeftToText(QLabel &label, int minLeft)
{
    const QRect r = label.geometry();
    // The part of the width the text cannot use: the label's frame and margins.
    const int frame = r.width() - label.contentsRect().width();
    const int needed = QFontMetrics(label.font()).horizontalAdvance(label.text()) + frame;
    // A label that already fits keeps its geometry; it is never narrowed.
    if (needed <= r.width()) return;
    // The right and bottom edges stay put and only the left edge moves. For example, x 100 with
    // width 100 gives right() 199; needed 130 gives left 200 - 130 = 70, or minLeft if that is
    // larger.
    label.setGeometry(QRect(QPoint(std::max(minLeft, r.right() + 1 - needed), r.top()), r.bottomRight()));
}

void PlaceFrameControls(TSessionFrm &f, const TFramePlaces &p)
{
    const QString navy = QStringLiteral("color: navy");
    // The info line uses the frame's own font, only made bold.
    QFont info = f.font();
    info.setBold(true);
    f.lInfo->setGeometry(p.Info);
    f.lInfo->setFont(info);
    f.lInfo->setStyleSheet(navy);
    f.lbComment->setGeometry(p.Comment);
    f.lbComment->setFont(ArialBold(13));
    f.lInd->setGeometry(p.Indicator);
    f.lInd->setFont(ArialBold(13));

    f.btOK->setGeometry(p.OK.x(), p.OK.y(), 80, 30);
    // btOK and btNext get the very same rectangle, and so do their captions below.
    f.btNext->setGeometry(p.OK.x(), p.OK.y(), 80, 30);
    // The caption is two pixels wider than the 80-pixel button and starts one pixel left of it, so
    // it overhangs by one pixel on each side.
    f.lbOK->setGeometry(p.OK.x() - 1, p.CaptionY, 82, 13);
    f.lbNext->setGeometry(p.OK.x() - 1, p.CaptionY, 82, 13);

    f.DrillProgress->setGeometry(p.Progress);
    f.DrillProgress->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: lime; }"));
    f.btExit->setGeometry(p.Exit.x(), p.Exit.y(), 80, 30);
    f.btClose->setGeometry(p.Close.x(), p.Close.y(), 30, 20);

    f.TestPanel->setGeometry(p.TestPanel.x(), p.TestPanel.y(), 66, 144);
    f.TestProgress->setGeometry(27, 12, 11, 120);
    // The gradient runs from green at the bottom (y 1) to lime at the top (y 0) of the vertical
    // bar.
    f.TestProgress->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: qlineargradient(x1:0, y1:1, "
                                                 "x2:0, y2:0, stop:0 green, stop:1 lime); }"));
    f.lTestPercent->setGeometry(p.TestPercent.x(), p.TestPercent.y(), 66, 16);
    f.lTestMark->setGeometry(p.TestMark.x(), p.TestMark.y(), 40, 16);
    f.MarkWordPanel->setGeometry(p.MarkWord.x(), p.MarkWord.y(), 118, 28);
    f.lMark->setGeometry(2, 2, 114, 24);
    f.MarkDigitPanel->setGeometry(p.MarkDigit.x(), p.MarkDigit.y(), 40, 30);
    f.lMark2->setGeometry(2, 2, 36, 26);
    for (QLabel *l : {f.lMark, f.lMark2}) l->setAlignment(Qt::AlignCenter);

    f.SoundPanel->setGeometry(p.SoundPanel.x(), p.SoundPanel.y(), 60, 195);
    f.btRec->setGeometry(9, 10, 42, 70);
    f.RecIndicator->setGeometry(9, 82, 42, 18);
    f.btLoud1->setGeometry(9, 104, 42, 40);
    f.btLoud2->setGeometry(9, 146, 42, 40);
}

void PlaceButtonRow(const TFramePlaces &p, const QList<TSkinButton *> &buttons, const QList<QLabel *> &captions,
                    const QList<int> &lefts)
{
    // Only as many buttons are placed as there are lefts; a caption is set only when one exists at
    // that index.
    for (qsizetype i = 0; i < buttons.size() && i < lefts.size(); ++i) {
        buttons[i]->setGeometry(lefts[i], p.ButtonY, 80, 30);
        // The caption as wide as its button, so the longer words of either language fit.
        // and none reaches under the next button.
        const int width = i + 1 < lefts.size() ? qMin(82, lefts[i + 1] - lefts[i]) : 82;
        // With lefts 38 and 120, the first caption starts at 37 and is min(82, 82) = 82 wide; a
        // gap of 70 would shrink it to 70.
        if (i < captions.size()) captions[i]->setGeometry(lefts[i] - 1, p.CaptionY, width, 13);
    }
}

void StyleTypedControls(TSessionFrm &f, const QList<QLabel *> &captions)
{
    const QString navy = QStringLiteral("color: navy");
    for (QLabel *l : captions) {
        l->setFont(ArialBold(11));
        l->setStyleSheet(navy);
    }
    for (QLabel *l : {f.lQuestion, f.lCorrect}) {
        l->setFont(ArialBold(16));
        l->setStyleSheet(navy);
    }
    // The answer field is styled after the captions and the question and model-answer labels.
    StyleAnswerField(*f.answer);
}

void StyleAnswerField(QPlainTextEdit &answer)
{
    // A framed white field with a broad caret, so the learner sees where to type.
    answer.setFont(ArialBold(16));
    answer.setFrameShape(QFrame::StyledPanel);
    answer.setStyleSheet(QStringLiteral("QPlainTextEdit { color: navy; background: white; "
                                        "border: 1px solid #7f8fc0; border-radius: 3px; }"));
    answer.setCursorWidth(2);
    answer.setContextMenuPolicy(Qt::NoContextMenu);   // no copying or pasting
}

bool IsBlockedClipboardKey(QEvent *event)
{
    // Both event types are tested because a copy or paste sequence can reach the field as a
    // shortcut override before it arrives as a key press.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (!key->matches(QKeySequence::Copy) && !key->matches(QKeySequence::Paste) && !key->matches(QKeySequence::Cut))
        return false;
    // Accepting marks the event as handled, and true tells the caller to drop it.
    event->accept();
    return true;
}

void PlaceSmallTypedWindow(TSessionFrm &f, QLabel *lbQuestion, QLabel *lbAnswer, QLabel *lbCorrect)
{
    // Every field of TFramePlaces is set below, so none of the struct's default places apply to
    // this window.
    TFramePlaces p;
    p.Info = QRect(100, 18, 360, 13);
    p.Comment = QRect(36, 280, 380, 17);
    p.ButtonY = 300;
    p.CaptionY = 356;
    p.OK = QPoint(456, 300);
    p.Progress = QRect(45, 374, 400, 7);
    p.Indicator = QRect(36, 384, 414, 34);
    p.Exit = QPoint(458, 390);
    p.Close = QPoint(500, 4);
    p.TestPanel = QPoint(470, 90);
    p.TestPercent = QPoint(470, 72);
    p.TestMark = QPoint(456, 243);
    p.MarkWord = QPoint(420, 264);
    p.MarkDigit = QPoint(496, 234);
    p.SoundPanel = QPoint(474, 80);
    PlaceFrameControls(f, p);
    // The five lefts are 82 apart, so each caption gets the full 82 pixels; OK sits at 456, 90
    // past the last button.
    PlaceButtonRow(p, {f.btInstructions, f.btHelp, f.btHint, f.btDictionary, f.btPlay},
                   {f.lbInstructions, f.lbHelp, f.lbHint, f.lbDictionary, f.lbPlay}, {38, 120, 202, 284, 366});
    lbQuestion->setGeometry(38, 42, 200, 16);
    f.lQuestion->setGeometry(40, 60, 370, 38);
    lbAnswer->setGeometry(38, 104, 200, 16);
    f.answer->setGeometry(38, 122, 374, 30);
    lbCorrect->setGeometry(38, 160, 200, 16);
    f.lCorrect->setGeometry(40, 178, 370, 33);
}

void StyleWordDrill(TSessionFrm &f, const QList<QLabel *> &captions)
{
    // The window font is set first; the captions, question, model answer and answer field then get
    // their own Arial bold fonts.
    QFont base(QStringLiteral("MS Sans Serif"));
    base.setPixelSize(11);
    f.setFont(base);
    StyleTypedControls(f, captions);
    // Without wrapping or scroll bars, the answer stays a single visible line.
    f.answer->setLineWrapMode(QPlainTextEdit::NoWrap);
    f.answer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    f.answer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

namespace {

// Controls whose tops lie closer than this stand in one row.
constexpr int RowTolerance = 10;

// Editable line and text edits take typing; read-only ones do not. Every combo box counts, whether
// editable or not.
bool TakesTyping(const QWidget *w)
{
    if (auto *edit = qobject_cast<const QLineEdit *>(w)) return !edit->isReadOnly();
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(w)) return !memo->isReadOnly();
    return qobject_cast<const QComboBox *>(w) != nullptr;
}

// The child widgets of one parent in reading order.
QList<QWidget *> ChildrenInReadingOrder(const QWidget &parent, const QWidget &window)
{
    QList<QWidget *> children;
    for (QObject *o : parent.children())
        if (auto *w = qobject_cast<QWidget *>(o); w && !w->isWindow() && w->window() == &window) children << w;
    // The stable sort keeps the children's own order for controls with equal tops.
    std::stable_sort(children.begin(), children.end(),
                     [](const QWidget *a, const QWidget *b) { return a->y() < b->y(); });
    // Rows from the top, each begun by its highest control.
    QList<int> rows;
    int row = -1, rowTop = 0;
    for (const QWidget *w : children) {
        // A new row starts when a top lies at least 10 below the row's first top. Tops 100, 105,
        // 109 and 110 give row 0 for the first three and row 1 for 110, so rows cannot creep
        // downward step by step.
        if (row < 0 || w->y() >= rowTop + RowTolerance) {
            ++row;
            rowTop = w->y();
        }
        rows << row;
    }
    QList<int> order(children.size());
    for (qsizetype i = 0; i < order.size(); ++i) order[i] = int(i);
    // Rows go first, then x; the stable sort keeps the top-down order for equal x.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return rows[a] != rows[b] ? rows[a] < rows[b] : children[a]->x() < children[b]->x();
    });
    QList<QWidget *> sorted;
    for (int i : order) sorted << children[i];
    return sorted;
}

// A control that Tab reaches is one stop: its inner parts are its own.
void CollectTabStops(const QWidget &parent, const QWidget &window, QList<QWidget *> &stops)
{
    for (QWidget *w : ChildrenInReadingOrder(parent, window)) {
        // A widget that Tab cannot reach, such as a plain panel, is searched for stops among its
        // own children instead.
        if (w->focusPolicy() & Qt::TabFocus)
            stops << w;
        else
            CollectTabStops(*w, window, stops);
    }
}

} // namespace

void OrderTabChain(QWidget &window)
{
    QList<QWidget *> stops;
    CollectTabStops(window, window, stops);
    // Controls that take typing move ahead of the rest, and each group keeps its reading order.
    std::stable_partition(stops.begin(), stops.end(), TakesTyping);
    // The window leads the chain, so that Tab from the window itself, where
    // no control holds the keys, starts where the screen does. Qt links only
    // widgets that take the focus, and skips over the window when it judges
    // a link already made: the window takes the focus while it is linked.
    const Qt::FocusPolicy own = window.focusPolicy();
    window.setFocusPolicy(Qt::TabFocus);
    QWidget *previous = &window;
    for (QWidget *stop : stops) {
        QWidget::setTabOrder(previous, stop);
        previous = stop;
    }
    // The window gets back the focus policy it had before the chain was built.
    window.setFocusPolicy(own);
}
