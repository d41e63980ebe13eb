/*
 * Runs a long-text drag exercise. BuildItem turns an item's gap text into navy word labels, plus a
 * hidden field label and a visible shape frame for each gap; the frames receive word tiles from a
 * shuffled pool. A field and its frame share their entry's index in their names, so either one
 * finds the other. ListBox2 lists the names in text order, and FAlternatives holds each field's
 * accepted answers. ReflowGaps lays the labels out in lines, puts each frame on its field and each
 * linked tile on its frame. After submission, outside TEST, ColorGaps replaces tiles and frames by
 * the fields, marked right or corrected.
 */
#include "sessions/LTDTest.h"

#include "core/struct.h"
#include "sessions/DragGaps.h"
#include "sessions/SessionLayout.h"
#include "sessions/SkinButton.h"
#include "sessions/WordTile.h"

#include <QAction>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>

namespace {

const QString FieldPrefix = QStringLiteral("QItem");
const QString FramePrefix = QStringLiteral("shape");
// Text area bounds in pixels: lines start at x 24 and y 53, a control wraps when its right edge
// would pass 578, and lines are 26 apart.
constexpr int TextLeft = 24, FirstLine = 53, LineEnd = 578, LineHeight = 26;

// The number after the prefix; for example, "shape7" with FramePrefix gives "7".
QString Number(const QString &name, const QString &prefix) { return name.mid(prefix.size()); }

} // namespace

TLTDTestFrm::TLTDTestFrm(QWidget *parent) : TWordDragFrm(parent)
{
    setObjectName(QStringLiteral("LTDTestFrm"));

    TFramePlaces p;
    p.Comment = QRect(36, 330, 500, 14);   // clear of the button row
    p.Exit = QPoint(512, 436);   // inside the window's rounded bottom
    PlaceFrameControls(*this, p);
    PlaceButtonRow(p, {btInstructions, btHelp, btHint, btGrammar, btDictionary, btPlay},
                   {lbInstructions, lbHelp, lbHint, lbGrammar, lbDictionary, lbPlay}, {38, 120, 202, 284, 366, 448});
    lbComment->setFont(ArialBold(12));

    // The language files find this window's actions by these names.
    const std::pair<const char *, const char *> names[] = {{"acDictionary", "actDictionary"},
                                                           {"acInstructions", "actInstructions"},
                                                           {"acHint", "actHint"},
                                                           {"acPlay", "actPlay"},
                                                           {"acesc", "acEsc"}};
    // An action not found under its old name is skipped, not created.
    for (const auto &[from, to] : names)
        if (QAction *a = ActionList1->findChild<QAction *>(QLatin1String(from))) a->setObjectName(QLatin1String(to));
    AddGrammarKey();
    FormCreate();
}

QStringList TLTDTestFrm::SkinBitmaps() const { return TSessionFrm::SkinBitmaps().mid(0, 10); }

// On each showing, the hint button is disabled and the test result panels are hidden.
void TLTDTestFrm::FormShown()
{
    btHint->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{TestPanel, MarkDigitPanel, MarkWordPanel, lTestPercent,
                                                       lTestMark, TestProgress})
        w->hide();
}

QFont TLTDTestFrm::GapFont() const
{
    QFont f(QStringLiteral("Verdana"));
    f.setPixelSize(15);   // 11 points on a 96 dpi screen
    f.setBold(true);
    return f;
}

int TLTDTestFrm::GapWidth(const QString &text) const { return QFontMetrics(GapFont()).horizontalAdvance(text) + 10; }

int TLTDTestFrm::LongestGapText() const
{
    int longest = 0;
    for (const QString &entry : ListBox1)
        if (entry.startsWith(QLatin1String("Item:"))) longest = qMax(longest, int(entry.size()) - 5);
    return longest;
}

void TLTDTestFrm::FreeItemControls()
{
    FreeNamedControls(ListBox2);
}

void TLTDTestFrm::BuildItem(const QString &text, int)
{
    // The previous item's controls, links and answers go before the new entries are parsed.
    FreeItemControls();
    lCon.Clear();
    ListBox2.clear();
    FAlternatives.clear();
    ListBox1 = ParseGapText(text);
    GapFiller = QString(LongestGapText(), u'_');
    const QString navy = QStringLiteral("color: navy; background: transparent;");
    QStringList words;
    for (qsizetype i = 0; i < ListBox1.size(); ++i) {
        const QString &entry = ListBox1[i];
        if (entry.startsWith(QLatin1String("Text:"))) {
            QString piece = entry.mid(5);
            // A line break in a text chunk becomes a blank, because ReflowGaps decides where lines
            // end.
            piece.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            QLabel *label = MakeLabel(QStringLiteral("QText%1").arg(i), piece, MainIMG);
            label->setFont(GapFont());
            label->setStyleSheet(navy);
            label->adjustSize();
            label->show();
            ListBox2 << label->objectName();
        } else {
            const QString gap = entry.mid(5);
            // The field starts hidden and holds the filler; ColorGaps shows it after the check.
            QLabel *field = MakeLabel(FieldPrefix + QString::number(i), GapFiller, MainIMG);
            field->setFont(GapFont());
            field->setStyleSheet(navy);
            field->setAlignment(Qt::AlignCenter);
            field->resize(GapWidth(GapFiller), 23);
            field->hide();
            FAlternatives.insert(field->objectName(), GapAlternativesText(gap));
            auto *frame = new TShapeFrame(FramePrefix + QString::number(i), false, MainIMG);
            frame->resize(GapWidth(GapFiller), 23);
            frame->show();
            // The field's name always comes before its frame's name, so ReflowGaps has already
            // moved the field when it places the frame.
            ListBox2 << field->objectName() << frame->objectName();
            words << GapPoolWord(gap);
        }
    }
    ShuffleWords(words);
    BuildWordPool(words);
}

QLabel *TLTDTestFrm::Field(const QString &shapeName) const
{
    return qobject_cast<QLabel *>(ItemControl(FieldPrefix + Number(shapeName, FramePrefix)));
}

void TLTDTestFrm::ReflowGaps()
{
    int x = TextLeft, y = FirstLine;
    for (const QString &name : ListBox2) {
        QWidget *w = ItemControl(name);
        if (!w) continue;
        // A frame takes no room in the flow. A hidden field still does, and the frame is placed
        // where the field was put.
        if (name.startsWith(FramePrefix)) {
            if (QLabel *field = Field(name)) w->move(field->pos());
            continue;
        }
        if (x + w->width() > LineEnd) {
            y += LineHeight;
            x = TextLeft;
        }
        w->move(x, y);
        x += w->width();
    }
    // Each link pairs a gap frame with a word tile, and the tile follows its frame one pixel
    // lower.
    for (int i = 0; i < lCon.Items.size(); ++i) {
        QWidget *frame = ItemControl(lCon.Gap(i));
        TWordTile *tile = WordButton(lCon.Word(i));
        if (frame && tile) tile->move(frame->x(), frame->y() + 1);
    }
}

void TLTDTestFrm::LinkMade(TWordTile &tile, QWidget &target)
{
    QLabel *field = Field(target.objectName());
    if (!field) return;
    field->setText(tile.Caption());
    // The field and the frame take the tile's width, so the gap fits the word; with equal widths
    // the centring offset below is zero.
    field->resize(tile.width(), field->height());
    target.resize(tile.width(), target.height());
    tile.move(field->x() + (field->width() - tile.width()) / 2, field->y() + 1);
    ReflowGaps();
}

void TLTDTestFrm::GapCleared(const QString &target)
{
    QLabel *field = Field(target);
    QWidget *frame = ItemControl(target);
    if (!field || !frame) return;
    field->setText(GapFiller);
    // The gap returns to the filler width, undoing LinkMade's resize.
    field->resize(GapWidth(GapFiller), field->height());
    frame->resize(GapWidth(GapFiller), frame->height());
    ReflowGaps();
}

QPoint TLTDTestFrm::MovedPlace(const TWordTile &tile, const QPoint &wanted) const
{
    return LimitGapMove(tile.geometry(), wanted);
}

void TLTDTestFrm::ReleasedOnNothing(TWordTile &tile, const QPoint &released)
{
    // A tile stays at the release point only when its drag began below y 57; otherwise this method
    // leaves it where it is.
    if (DragStart.y() > 57) tile.move(released);
}

bool TLTDTestFrm::CheckGaps()
{
    WrongGaps = 0;
    bool right = true;
    for (const QString &name : ListBox2) {
        if (!name.startsWith(FieldPrefix)) continue;
        auto *field = qobject_cast<QLabel *>(ItemControl(name));
        if (!field) continue;
        // An unfilled field still holds the underscores, which are judged like any answer. Each
        // refused field adds one to WrongGaps.
        if (!GapAccepts(FAlternatives.value(name), field->text())) {
            right = false;
            ++WrongGaps;
        }
    }
    return right;
}

void TLTDTestFrm::ColorGaps()
{
    // Nothing is coloured in TEST mode or before the answer is submitted.
    if (Mode == ModeTest || !Submitted) return;
    // All tiles and frames are hidden, so that only the fields show the answers.
    for (const QString &name : lWRDCtrls)
        if (TWordTile *tile = WordButton(name)) tile->hide();
    for (const QString &name : ListBox2) {
        if (!name.startsWith(FieldPrefix)) continue;
        auto *field = qobject_cast<QLabel *>(ItemControl(name));
        if (!field) continue;
        if (QWidget *frame = ItemControl(FramePrefix + Number(name, FieldPrefix))) frame->hide();
        field->show();
        const QString alternatives = FAlternatives.value(name);
        if (GapAccepts(alternatives, field->text())) {
            field->setStyleSheet(QStringLiteral("color: navy; background: lime;"));
        } else {
            // A wrong field is given the first of its alternatives, in red.
            field->setText(SplitGapAlternatives(alternatives).value(0));
            field->setStyleSheet(QStringLiteral("color: red; background: transparent;"));
        }
        // The word in the text's font, which is larger than the word button's,
        // and as tall as the text's labels, so that it stands on their line.
        field->resize(GapWidth(field->text()), field->sizeHint().height());
    }
    // Field widths have changed, so the lines are laid out again.
    ReflowGaps();
}

void TLTDTestFrm::RevealLetters()
{
    // No gap of this window is typed: only the layout is renewed.
    if (Mode != ModeTest) ReflowGaps();
}

QString TLTDTestFrm::GetFilledText() const
{
    QString text;
    // Frames are skipped. Fields hold the filler, the linked word or the corrected answer, so the
    // result reads in text order.
    for (const QString &name : ListBox2)
        if (!name.startsWith(FramePrefix))
            if (auto *label = qobject_cast<QLabel *>(ItemControl(name))) text += label->text();
    return text;
}

void TLTDTestFrm::ShowItem(TQuestionItem &item)
{
    // An empty prefix means no reveal rounds. A prefix of 1 runs one round; 2 or more runs two.
    if (item.Prefix.isEmpty()) item.Prefix = QStringLiteral("0");
    BuildItem(item.Question, GapKind);
    // A layout error is swallowed, so the starting reveal rounds still run.
    try {
        ReflowGaps();
    } catch (...) {
    }
    const int reveal = item.Prefix.toInt();
    if (reveal > 0) RevealLetters();
    if (reveal > 1) RevealLetters();
}

bool TLTDTestFrm::IsCorrectAnswer(const QString &)
{
    // The argument is ignored: the answer is judged from the fields, and the colours follow the
    // check.
    const bool right = CheckGaps();
    ColorGaps();
    return right;
}
