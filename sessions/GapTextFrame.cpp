/*
 * A gap window that turns an item's text into word labels and gap controls (typed line edits or
 * chosen lists) on a scrolling page, then lays them out, checks them, colours them and gives
 * hints. The controls' object names in ListBox2, kept in chunk order, tie everything together:
 * ItemControls and Pieces read the controls back as TGapPiece lists, the pure functions of GapText
 * check or rewrite them, and WritePieces, SetGapEntry and ReflowGaps put the results back.
 * BuildItem must run before ReflowGaps, and every change of a gap's width ends in a new
 * ReflowGaps. One event filter on every gap, list line and list view routes keys and clicks to the
 * mask, list and look-up handling.
 */
#include "sessions/GapTextFrame.h"

#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/random.h"
#include "core/struct.h"
#include "core/tools.h"
#include "sessions/GapMask.h"
#include "sessions/SessionLayout.h"
#include "sessions/SkinButton.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QTimer>

namespace {

// The caption of the message boxes the window shows.
const QString BoxCaption = QStringLiteral("Zentarix 5");
// Stored in a label's Hint property to mark a label that ends its line; Pieces and ReflowGaps read
// it back as BreakAfter.
const QString BreakMark = QStringLiteral("BREAKAFTER");
// On a gap, its alternatives as written or, on a list, its right option; on a label, BreakMark or
// empty.
const char *const HintProperty = "Hint";
// The chunk index of the control, the same n as in its object name.
const char *const TagProperty = "Tag";
// Set on lists only: their line is always read-only, so this flag is what makes eventFilter drop
// their keys, clicks and wheel after a check.
const char *const ReadOnlyProperty = "ReadOnly";
// The last colour SetGapColor gave a gap, read back by GapColor.
const char *const ColorProperty = "Color";
// Set on a list once measured reveal has wired its editTextChanged to GapChange, so the connection
// is made only once.
const char *const MeasuredProperty = "Measured";
// The arrow of a list's box beside its text.
constexpr int ListButtonWidth = 17;

// Labels are named "QText<n>" by MakeWordLabel and gaps "QItem<n>" by SetupGap, so the name alone
// tells a label from a gap in ListBox2.
bool IsLabelName(const QString &name) { return name.startsWith(QLatin1String("QText")); }

// The hint button's caption, with "Hint" when no message text is found; ItemCleanUp puts it back
// after it was switched to "Correct".
QString LabelHintText() { return GetMessageText(QStringLiteral("hmsgLabelHint"), QStringLiteral("Hint")); }

} // namespace

// Builds the scrolling page FBox, the hidden measuring label lF and the 3-second hint timer, and
// hides the typed windows' answer and question lines.
TGapTextFrm::TGapTextFrm(const TGapSwitches &switches, QWidget *parent)
    : TSessionFrm(TShape::Large, parent), FSwitches(switches)
{
    scLTE = new QScrollArea(MainIMG);
    scLTE->setObjectName(QStringLiteral("scLTE"));
    scLTE->setFrameShape(QFrame::NoFrame);
    // The gaps take the keys; the box itself would be a stop that shows nothing.
    scLTE->setFocusPolicy(Qt::NoFocus);
    scLTE->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scLTE->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Not resizable: ReflowGaps sizes the page itself to the height its lines need.
    scLTE->setWidgetResizable(false);
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPixelSize(15);
    verdana.setBold(true);
    scLTE->setFont(verdana);
    FBox = new QWidget;
    FBox->setObjectName(QStringLiteral("scLTEPage"));
    FBox->setAutoFillBackground(true);
    QPalette page(Qt::white);
    page.setColor(QPalette::WindowText, QColor(0, 0, 128));
    FBox->setPalette(page);
    scLTE->setWidget(FBox);
    scLTE->setPalette(QPalette(Qt::white));

    // Never shown; its font is the one PickListWidth measures options with.
    lF = new QLabel(this);
    lF->setObjectName(QStringLiteral("lF"));
    lF->setFont(verdana);
    lF->hide();

    // Started by ArmCorrectHint after a wrong check; HintTimerTimer then shows the tip.
    HintTimer = new QTimer(this);
    HintTimer->setObjectName(QStringLiteral("HintTimer"));
    HintTimer->setInterval(3000);
    connect(HintTimer, &QTimer::timeout, this, &TGapTextFrm::HintTimerTimer);

    // Gap windows show no question line, answer field or model line of the
    // typed windows; each window shows what it has of them.
    answer->hide();
    lQuestion->hide();
    LookUpMode = false;
    // Starts at -1 so the first RevealLetters runs round 0.
    RevealRound = -1;
    GapKind = TypedGaps;

    // An armed look-up shows the hand on the words and gaps.
    auto armed = [this] {
        if (LookUpMode) SetGapCursors(0);
    };
    connect(btDictionary, &QPushButton::clicked, this, armed);
    // The button and both look-up actions arm the same way; an action that is not found gets no
    // connection.
    for (const char *name : {"Action1", "acDictionary"})
        if (auto *key = ActionList1->findChild<QAction *>(QString::fromLatin1(name)))
            connect(key, &QAction::triggered, this, armed);
}

// A fixed 641 by 481 window; the gap page takes the given box and is raised above the frame's
// picture.
void TGapTextFrm::PlaceControls(const QRect &box)
{
    setFixedSize(641, 481);
    QFont base(QStringLiteral("MS Sans Serif"));
    base.setPixelSize(11);
    setFont(base);
    TFramePlaces places;
    places.Info = QRect(117, 20, 404, 13);
    places.Close = QPoint(562, 4);
    PlaceFrameControls(*this, places);
    const QList<QLabel *> captions{lbInstructions, lbHelp, lbHint, lbGrammar, lbDictionary, lbPlay, lbOK, lbNext};
    PlaceButtonRow(places, {btInstructions, btHelp, btHint, btGrammar, btDictionary, btPlay},
                   {lbInstructions, lbHelp, lbHint, lbGrammar, lbDictionary, lbPlay}, {38, 120, 202, 284, 366, 448});
    StyleTypedControls(*this, captions);
    scLTE->setGeometry(box);
    scLTE->raise();
}

// ---------------------------------------------------------------- controls

QWidget *TGapTextFrm::FindControl(const QString &name) const
{
    // Only direct children of the page; an empty name finds nothing, so a cleared FirstGapName or
    // a freed control (whose name was emptied) gives null.
    return name.isEmpty() ? nullptr : FBox->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
}

// The controls in chunk order, skipping names that find nothing. Pieces is built from this list,
// so index i of both lists names the same control, which ColorGaps, RevealLetters and
// btPoprawClick rely on.
QList<QWidget *> TGapTextFrm::ItemControls() const
{
    QList<QWidget *> controls;
    for (const QString &name : ListBox2)
        if (QWidget *w = FindControl(name)) controls << w;
    return controls;
}

// A typed gap's text or a list's line text; empty for a label or a list without a line.
QString TGapTextFrm::GapEntry(const QWidget *gap)
{
    if (auto *edit = qobject_cast<const QLineEdit *>(gap)) return edit->text();
    if (auto *list = qobject_cast<const QComboBox *>(gap)) return list->lineEdit() ? list->lineEdit()->text() : QString();
    return QString();
}

// The box may hold text that is no option.
void TGapTextFrm::SetGapEntry(QWidget *gap, const QString &text)
{
    if (auto *edit = qobject_cast<QLineEdit *>(gap)) {
        edit->setText(text);
    } else if (auto *list = qobject_cast<QComboBox *>(gap)) {
        // Any text may stand in the box (a mask, a model answer), chosen or not.
        list->setCurrentIndex(list->findText(text, Qt::MatchExactly));
        list->setEditText(text);
    }
}

QColor TGapTextFrm::GapColor(const QWidget *gap) { return gap->property(ColorProperty).value<QColor>(); }

// Shows a text in a gap and records it with RememberMask as a shown mask.
void TGapTextFrm::ShowMask(QWidget *gap, const QString &text)
{
    // A round leaves the learner's own letters as they are, and theirs they stay.
    if (text == GapEntry(gap) && !ShowsMask(gap)) return;
    SetGapEntry(gap, text);
    RememberMask(gap, text);
}

bool TGapTextFrm::ShowsMask(const QWidget *gap)
{
    // Whether the gap's current text is a mask still in view, judged with "*" as the mask
    // character.
    return MaskInView(gap, GapEntry(gap), u'*');
}

// Rebuilds the item as pieces from the controls: a label gives its text and, from BreakMark,
// BreakAfter with an empty Hint; a gap gives its entry as Text, its kind, and its stored
// alternatives or right option as Hint.
QList<TGapPiece> TGapTextFrm::Pieces() const
{
    QList<TGapPiece> pieces;
    for (QWidget *w : ItemControls()) {
        TGapPiece piece;
        piece.Hint = w->property(HintProperty).toString();
        if (auto *label = qobject_cast<QLabel *>(w)) {
            piece.Text = label->text();
            piece.BreakAfter = piece.Hint == BreakMark;
            piece.Hint.clear();
        } else {
            piece.Gap = true;
            piece.Chosen = qobject_cast<QComboBox *>(w) != nullptr;
            piece.Text = GapEntry(w);
        }
        pieces << piece;
    }
    return pieces;
}

// Writes back only the labels' texts, resizing those that changed; gaps are left alone, and a
// shorter list on either side stops the loop.
void TGapTextFrm::WritePieces(const QList<TGapPiece> &pieces)
{
    const QList<QWidget *> controls = ItemControls();
    for (qsizetype i = 0; i < controls.size() && i < pieces.size(); ++i)
        if (auto *label = qobject_cast<QLabel *>(controls[i]); label && label->text() != pieces[i].Text) {
            label->setText(pieces[i].Text);
            SizeLabel(label);
        }
}

// A label exactly as wide as its text and one line high, so FlowGapText lays it out by its true
// width.
void TGapTextFrm::SizeLabel(QLabel *label) const
{
    const QFontMetrics fm(label->font());
    label->resize(fm.horizontalAdvance(label->text()), fm.height());
}

// Measured in the page's font: a text 100 px wide gives a gap of 120 px, a 20 px or empty text
// gives 50 px.
int TGapTextFrm::GapWidth(const QString &Text) const
{
    return ::GapWidth(QFontMetrics(scLTE->font()).horizontalAdvance(Text));
}

// The widest option plus 37 px for the arrow and margins: options at most 60 px wide give 97 px;
// no options give 37 px.
int TGapTextFrm::PickListWidth(const QStringList &Options) const
{
    const QFontMetrics fm(lF->font());
    int widest = 0;
    for (const QString &option : Options) widest = qMax(widest, fm.horizontalAdvance(option));
    return widest + 37;
}

// Plain text, so a "<" or "&" among the words shows as written.
QLabel *TGapTextFrm::MakeWordLabel(int n, const TGapPiece &piece)
{
    auto *label = new QLabel(FBox);
    label->setObjectName(QStringLiteral("QText%1").arg(n));
    label->setProperty(TagProperty, n);
    label->setTextFormat(Qt::PlainText);
    label->setFont(scLTE->font());
    label->setProperty(HintProperty, piece.BreakAfter ? BreakMark : QString());
    label->setText(piece.Text);
    WatchLabel(label);
    SizeLabel(label);
    label->show();
    return label;
}

// Gaps are set up in chunk order, so FirstGapName keeps the first gap of the item (ItemReady
// focuses it) and LastGapName ends at the last one (where Enter checks).
void TGapTextFrm::SetupGap(QWidget *gap, int n, const QString &hint)
{
    gap->setObjectName(QStringLiteral("QItem%1").arg(n));
    gap->setProperty(TagProperty, n);
    gap->setProperty(HintProperty, hint);
    gap->installEventFilter(this);
    // Set, not inherited: a style sheet stops the box's font from reaching it.
    gap->setFont(scLTE->font());
    LastGapName = gap->objectName();
    if (FirstGapName.isEmpty()) FirstGapName = LastGapName;
}

// The starting text (empty or a prompt mask) is set before textChanged is connected, so building
// calls no GapChange or reflow.
QLineEdit *TGapTextFrm::MakeTypedGap(int n, const TGapPiece &piece)
{
    auto *edit = new QLineEdit(FBox);
    SetupGap(edit, n, piece.Hint);
    edit->setAlignment(Qt::AlignCenter);
    ShowMask(edit, piece.Text);
    edit->setStyleSheet(QStringLiteral("QLineEdit { color: navy; }"));
    edit->resize(GapWidth(piece.Text), edit->sizeHint().height());
    connect(edit, &QLineEdit::textChanged, this, [this, edit] { GapChange(edit); });
    edit->show();
    return edit;
}

// A random place moves one option to the front and the right one to that place, so the right
// option stands in a random row.
QComboBox *TGapTextFrm::MakeChosenGap(int n, const QString &gapText)
{
    auto *list = new QComboBox(FBox);
    const int count = PickListCount(gapText);
    // "<>" has nothing to choose and accepts nothing.
    const QStringList options = PickListOptions(gapText, count > 0 ? Random(count) : 0);
    SetupGap(list, n, PickListRight(gapText));
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->setCompleter(nullptr);
    // The line's event filter lets a click or key on the text reach eventFilter, which GapOf maps
    // back to the list.
    list->lineEdit()->setReadOnly(true);   // only the options are chosen, yet a mask can stand in it
    list->lineEdit()->setAlignment(Qt::AlignCenter);
    list->lineEdit()->installEventFilter(this);
    PaintChosenGap(list, QColor(), false);
    list->addItems(options);
    // Watched after the list's own watcher, so this one sees Esc first.
    list->view()->installEventFilter(this);
    // Nothing chosen and nothing shown until the learner chooses.
    list->setCurrentIndex(-1);
    list->setEditText(QString());
    list->resize(PickListWidth(options), list->sizeHint().height());
    list->show();
    return list;
}

// Emptying the names makes FindControl, GapOf and GapChange ignore the controls at once, before
// they are deleted.
void TGapTextFrm::FreeItemControls()
{
    // Freed later: the control whose key ended the item may still be handling it.
    for (QWidget *w : ItemControls()) {
        w->hide();
        w->setObjectName(QString());
        w->deleteLater();
    }
}

// Rebuilds the item's controls from its text. The chunks follow GapKind, the controls Kind.
// TShowAgain shows the page again when the method ends, also when something throws.
void TGapTextFrm::BuildItem(const QString &Text, int Kind)
{
    BuildKind = Kind;
    scLTE->hide();
    struct TShowAgain {
        QWidget *Box;
        ~TShowAgain() { Box->show(); }
    } showAgain{scLTE};
    // An empty Prefix becomes "0", the count of starting reveal rounds ShowGapItem reads.
    if (TQuestionItem *item = CurrentItem(); item && item->Prefix.isEmpty()) item->Prefix = QStringLiteral("0");
    FirstGapName.clear();
    ListBox1.clear();
    FreeItemControls();
    ListBox2.clear();

    ListBox1 = ChunkGapText(Text, GapKind, FSwitches.GapHints);
    for (int n = 0; n < ListBox1.size(); ++n) {
        const QString entry = ListBox1[n];
        // Drops the five-character "Text:" or "Item:" tag: "Text:He " gives the words "He ".
        const QString rest = entry.mid(5);
        QWidget *control;
        if (entry.startsWith(QLatin1String("Text:")))
            control = MakeWordLabel(n, WordPiece(rest));
        else if (Kind == TypedGaps)
            control = MakeTypedGap(n, TypedGapPiece(rest, FSwitches.WordAlternativesOnly));
        else
            control = MakeChosenGap(n, TrimBlanks(rest));
        // ListBox2 holds the control of chunk n at index n, labels and gaps alike.
        ListBox2 << control->objectName();
    }
}

// Lays the controls out again from their current widths. TRestore puts the scroll position back
// and re-enables painting when the method ends, even on an exception, which ShowGapItem and
// RevealLetters catch.
void TGapTextFrm::ReflowGaps()
{
    QScrollBar *vertical = scLTE->verticalScrollBar();
    QScrollBar *horizontal = scLTE->horizontalScrollBar();
    const int top = vertical->value(), left = horizontal->value();
    struct TRestore {
        TGapTextFrm *Form;
        int Top, Left;
        bool Unpainted;
        ~TRestore()
        {
            Form->scLTE->verticalScrollBar()->setValue(Top);
            Form->scLTE->horizontalScrollBar()->setValue(Left);
            if (Unpainted) Form->scLTE->setUpdatesEnabled(true);
        }
    } restore{this, top, left, FSwitches.LayoutUnpainted};
    if (FSwitches.LayoutUnpainted) scLTE->setUpdatesEnabled(false);
    vertical->setValue(0);
    horizontal->setValue(0);

    QList<QWidget *> controls;
    QList<TFlowItem> items;
    for (qsizetype i = 0; i < ListBox2.size(); ++i) {
        QWidget *w = FindControl(ListBox2[i]);
        if (!w) continue;
        TFlowItem item;
        item.Width = w->width();
        if (auto *label = qobject_cast<QLabel *>(w)) {
            item.Label = true;
            item.Text = label->text();
            item.BreakAfter = label->property(HintProperty).toString() == BreakMark;
            // A label follows a gap when the name before it is not a label name, so FlowGapText
            // gives it a leading blank.
            item.AfterGap = i > 0 && !IsLabelName(ListBox2[i - 1]);
        }
        controls << w;
        items << item;
    }
    const QFontMetrics fm(scLTE->font());
    int height = 0;
    // The box keeps room for its scroll bar, so no line runs under it.
    const int width = scLTE->width() - 15;
    // FlowGapText may add or drop a leading blank of a label, so changed captions are set and
    // measured again before moving.
    const QList<TFlowPlace> places =
        FlowGapText(items, scLTE->width(), [&fm](const QString &text) { return fm.horizontalAdvance(text); }, &height);
    for (qsizetype i = 0; i < controls.size(); ++i) {
        if (auto *label = qobject_cast<QLabel *>(controls[i]); label && label->text() != places[i].Text) {
            label->setText(places[i].Text);
            SizeLabel(label);
        }
        controls[i]->move(places[i].Pos);
    }
    // At least the visible height, so the white page fills the box even for a short item.
    FBox->resize(width, qMax(height, scLTE->height()));
}

// Typed gaps lock as line edits; lists only get the property that eventFilter honours, and an open
// list is closed.
void TGapTextFrm::SetGapsReadOnly(bool ReadOnly)
{
    for (QWidget *w : ItemControls()) {
        if (auto *edit = qobject_cast<QLineEdit *>(w)) edit->setReadOnly(ReadOnly);
        if (auto *list = qobject_cast<QComboBox *>(w)) {
            list->setProperty(ReadOnlyProperty, ReadOnly);
            if (ReadOnly) list->hidePopup();
        }
    }
}

// Counts the gaps whose entries are not accepted; true only when there are none.
bool TGapTextFrm::CheckGaps(int &wrong) const
{
    wrong = CountWrongGaps(Pieces());
    return wrong == 0;
}

// Typed gaps get a style sheet with the background's colour name; lists get a palette, as
// PaintChosenGap explains.
void TGapTextFrm::SetGapColor(QWidget *gap, const QColor &color, bool bold)
{
    gap->setProperty(ColorProperty, color);
    const QString weight = bold ? QStringLiteral("font-weight: bold;") : QString();
    if (auto *list = qobject_cast<QComboBox *>(gap))
        PaintChosenGap(list, color, bold);
    else
        gap->setStyleSheet(QStringLiteral("QLineEdit { color: navy; background: %1; %2 }").arg(color.name(), weight));
}

// Navy text always; an invalid background leaves the palette's base and button colours as they
// are, as when the list is built.
void TGapTextFrm::PaintChosenGap(QComboBox *list, const QColor &background, bool bold)
{
    // By palette and font, not by a style sheet: a list with a sheet of its
    // own leaves some kilobytes held in the toolkit when it goes, every item
    // of every session.
    QPalette palette = list->palette();
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        palette.setColor(role, QColor(0, 0, 128));
    if (background.isValid())
        for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Button}) palette.setColor(role, background);
    list->setPalette(palette);
    QFont font = list->font();
    font.setBold(bold);
    list->setFont(font);
}

// Only after a check, and in test mode only when ColorsInTest is on: accepted gaps green, others
// red and bold.
void TGapTextFrm::ColorGaps()
{
    if (Closing() || !Submitted || (!FSwitches.ColorsInTest && Mode == ModeTest)) return;
    if (FSwitches.LayoutUnpainted) scLTE->setUpdatesEnabled(false);
    const QList<QWidget *> controls = ItemControls();
    const QList<TGapPiece> pieces = Pieces();
    for (qsizetype i = 0; i < controls.size(); ++i) {
        if (!pieces[i].Gap) continue;
        if (GapAccepted(pieces[i]))
            SetGapColor(controls[i], QColor(0, 255, 0), false);
        else
            SetGapColor(controls[i], QColor(255, 0, 0), true);
    }
    if (FSwitches.LayoutUnpainted) scLTE->setUpdatesEnabled(true);
}

QString TGapTextFrm::GetFilledText() const { return ::GetFilledText(Pieces()); }

QString TGapTextFrm::GetCorrectText() const { return ::GetCorrectText(Pieces()); }

// ---------------------------------------------------------------- items

void TGapTextFrm::ShowGapItem(TQuestionItem &item)
{
    HintTimer->stop();
    scLTE->setEnabled(true);
    SetGapsReadOnly(false);
    BuildItem(item.Question, GapKind);
    try {
        ReflowGaps();
    } catch (...) {
    }
    RevealRound = -1;
    // The starting rounds run in TEST too: the window counts as LEARN meanwhile.
    bool number = false;
    // Prefix "0" or no number gives no round, "1" one round, "2" or more two rounds (RevealRound
    // 0, then 1).
    int rounds = item.Prefix.toInt(&number);
    if (!number) rounds = 0;
    const quint8 mode = Mode;
    if (Mode == ModeTest) Mode = ModeLearn;
    // TModeBack restores the saved mode when the method ends, after the rounds ran as LEARN.
    struct TModeBack {
        quint8 &Field;
        quint8 Value;
        ~TModeBack() { Field = Value; }
    } modeBack{Mode, mode};
    if (rounds > 0) RevealLetters();
    if (rounds > 1) RevealLetters();
}

// The serial and abort checks keep a delayed call for an earlier item, or a call after the queue
// was stopped, from playing anything.
void TGapTextFrm::PlayItemSoundInView(quint64 serial)
{
    if (Mode == ModeView && !AbortQueue && serial == ItemSerial() && !Closing()) {
        const TQuestionItem *item = CurrentItem();
        if (item && !item->WaveFile.isEmpty()) {
            SoundQueue << item->WaveFile;
            PlaySoundQueue();
        }
    }
}

QString TGapTextFrm::AnswerSound(const TQuestionItem &item) const { return item.WaveFile; }

void TGapTextFrm::btOKClick()
{
    if (Finished || Submitted || Closing()) return;
    // Its destructor runs ArmCorrectHint with this item's serial when the method ends, also after
    // the early return below.
    const TArmCorrectHint armLast{this, ItemSerial()};
    SetGapsReadOnly(true);
    AbortQueue = false;
    Submitted = true;
    EnableAfterOK();
    // The keys that pressed OK go on to Next; any other focus stays where it
    // was (in the last gap Enter now means Next).
    const bool keysOnOK = focusWidget() == btOK;
    btOK->hide();
    lbOK->hide();
    btNext->show();
    lbNext->show();
    btNext->setEnabled(true);
    if (keysOnOK) btNext->setFocus();
    AcceptedAnswer.clear();
    // Painted now, so the locked gaps and the Next button show before CheckAnswer's feedback.
    repaint();
    const quint64 serial = ItemSerial();
    CheckAnswer(QString());
    if (serial != ItemSerial()) return;   // Next came during the feedback
    ColorGaps();
    AfterGapCheck();
}

void TGapTextFrm::ItemReady()
{
    // An item without gaps leaves the focus where it is.
    if (QWidget *gap = FindControl(FirstGapName)) gap->setFocus();
}

void TGapTextFrm::ItemCleanUp() { lbHint->setText(LabelHintText()); }

void TGapTextFrm::btNextClick()
{
    // Stopped first, so the tip never comes up over the next item's sound.
    HintTimer->stop();
    TSessionFrm::btNextClick();
    // Stopped again, so a start during the base step does not carry over to the next item.
    HintTimer->stop();
}

// ---------------------------------------------------------------- hints

void TGapTextFrm::RevealLetters()
{
    ++RevealRound;
    if (Mode == ModeTest) return;
    const QList<QWidget *> controls = ItemControls();
    const QList<TGapPiece> pieces = Pieces();
    // Plain way: each typed gap's textChanged runs GapChange and its reflow as the mask is set,
    // then one more reflow; no message when nothing changes.
    if (!FSwitches.MeasuredReveal) {
        for (qsizetype i = 0; i < controls.size(); ++i)
            if (pieces[i].Gap)
                ShowMask(controls[i], RevealOneLetter(pieces[i].Text, FirstAlternative(pieces[i]), RevealRound).Text);
        try {
            ReflowGaps();
        } catch (...) {
        }
        return;
    }
    bool changed = false;
    // Measured way: signals blocked and painting off while masks are set, each gap sized to its
    // new text (lists plus their arrow), then one reflow only when a gap changed.
    scLTE->setUpdatesEnabled(false);
    for (qsizetype i = 0; i < controls.size(); ++i) {
        if (!pieces[i].Gap) continue;
        QWidget *gap = controls[i];
        const TRevealed revealed = RevealOneLetter(pieces[i].Text, FirstAlternative(pieces[i]), RevealRound);
        changed = changed || revealed.Changed;
        {
            const QSignalBlocker quiet(gap);
            ShowMask(gap, revealed.Text);
        }
        auto *list = qobject_cast<QComboBox *>(gap);
        gap->resize(GapWidth(revealed.Text) + (list ? ListButtonWidth : 0), gap->height());
        // A list measured once is measured like a typed gap from then on.
        if (list && !list->property(MeasuredProperty).toBool()) {
            list->setProperty(MeasuredProperty, true);
            connect(list, &QComboBox::editTextChanged, this, [this, list] { GapChange(list); });
        }
    }
    scLTE->setUpdatesEnabled(true);
    if (changed)
        ReflowGaps();
    else
        SessionServices().MessageBox(BoxCaption, QString(),
                                     GetMessageText(QStringLiteral("hmsgNoMoreHints"), QStringLiteral("No more hints available.")),
                                     1, 0);
}

// After a check the button fills one wrong gap. Before it, the first press plays the sound unless
// the sound hint is skipped, and later presses reveal letters in typed gaps; chosen gaps only
// count the hint. Every press before the check counts.
void TGapTextFrm::btHintClick()
{
    if (btNext->isEnabled()) {
        btPoprawClick();
        return;
    }
    TQuestionItem *item = CurrentItem();
    if (!item || Closing()) return;
    if (!SoundHintDone) {
        if (!ZXOptions.SoundFirst || !ZXOptions.Sound.SoundOn) SoundHintDone = true;
        // True when the answer at CCount exists and has a sound of its own.
        const bool rightSound = item->CCount < item->Answers.Count() && !item->Answers[item->CCount].WaveFile.isEmpty();
        if (FSwitches.SoundHintNeedsSound && !rightSound && item->WaveFile.isEmpty()) SoundHintDone = true;
    }
    if (!SoundHintDone) {
        btPlayClick();
        btPlay->setEnabled(true);
        SoundHintDone = true;
    } else if (GapKind == TypedGaps) {
        RevealLetters();
    }
    ++ItemHints;
    ++SessionHints;
    UpdateIndicator();
}

TArmCorrectHint::~TArmCorrectHint() { Form->ArmCorrectHint(Serial); }

// Only for an item still shown and not right. With the tip on, it comes 3 s later from
// HintTimerTimer; otherwise the hint button becomes "Correct" at once.
void TGapTextFrm::ArmCorrectHint(quint64 serial)
{
    const TQuestionItem *item = CurrentItem();
    if (!item || item->Correct || serial != ItemSerial() || Closing()) return;
    if (ZXOptions.ShowCorrectHint) {
        HintTimer->start();
    } else {
        lbHint->setText(GetMessageText(QStringLiteral("hmsgLabelCorrect"), QStringLiteral("Correct")));
        btHint->setEnabled(true);
    }
}

void TGapTextFrm::HintTimerTimer()
{
    const TQuestionItem *item = CurrentItem();
    // A ticked box turns the tip off for later items; the setting is saved.
    if (!AbortQueue && ZXOptions.ShowCorrectHint && item && !item->Correct) {
        HintTimer->stop();
        const bool ticked = SessionServices().MessageCheck(
            BoxCaption, QString(),
            GetMessageText(QStringLiteral("hmsgShowCorrectHint"),
                           QStringLiteral("Click on a teacher icon to show correct answers")),
            GetMessageText(QStringLiteral("hmsgShowHintAgain"), FSwitches.HintAgainDefault), false);
        ZXOptions.ShowCorrectHint = !ticked;
        SaveOptions();   // a failure shows the tip again next time, nothing worse
    }
    // Whether or not the tip was shown, the hint button now shows "Correct" and is enabled.
    lbHint->setText(GetMessageText(QStringLiteral("hmsgLabelCorrect"), QStringLiteral("Correct")));
    btHint->setEnabled(true);
}

// Fills only the first gap, in text order, whose entry is not accepted, paints it green and
// scrolls to it; the next press goes on to the next one still not accepted.
void TGapTextFrm::btPoprawClick()
{
    const QList<QWidget *> controls = ItemControls();
    const QList<TGapPiece> pieces = Pieces();
    for (qsizetype i = 0; i < controls.size(); ++i) {
        if (!pieces[i].Gap || GapAccepted(pieces[i])) continue;
        SetGapColor(controls[i], QColor(0, 255, 0), false);
        SetGapEntry(controls[i], GapModelAnswer(pieces[i]));
        scLTE->ensureWidgetVisible(controls[i]);
        return;
    }
}

// ---------------------------------------------------------------- gap events

void TGapTextFrm::GapChange(QWidget *gap)
{
    if (!FindControl(gap->objectName())) return;   // an item being freed
    // A list is widened by its arrow: an entry 60 px wide gives 80 + 17 = 97 px.
    gap->resize(GapWidth(GapEntry(gap)) + (qobject_cast<QComboBox *>(gap) ? ListButtonWidth : 0), gap->height());
    ReflowGaps();
    if (!FSwitches.RefocusOnChange || gap->hasFocus()) return;   // typing keeps its caret
    gap->setFocus();
    if (auto *edit = qobject_cast<QLineEdit *>(gap)) {
        edit->deselect();
        edit->setCursorPosition(int(edit->text().size()));
    }
}

// Enter in a gap before the last moves to the next gap, skipping labels; the Tab reason makes a
// list there open. In the last gap it checks, or after the check goes on when Next is enabled.
void TGapTextFrm::GapKeyDown(QWidget *gap)
{
    if (gap->objectName() != LastGapName) {
        const qsizetype at = ListBox2.indexOf(gap->objectName());
        for (qsizetype i = at + 1; i < ListBox2.size(); ++i)
            if (QWidget *next = FindControl(ListBox2[i]); next && !IsLabelName(ListBox2[i])) {
                next->setFocus(Qt::TabFocusReason);
                return;
            }
        return;
    }
    if (!Submitted)
        btOKClick();
    else if (btNext->isEnabled())
        btNextClick();
}

// A key on a typed gap that shows a mask: Keeps leaves it alone; other effects clear the mask, and
// only TakesAway consumes the key, so a typed letter replaces the mask.
bool TGapTextFrm::MaskKey(QWidget *gap, QKeyEvent *key)
{
    auto *edit = qobject_cast<QLineEdit *>(gap);
    if (!edit || edit->isReadOnly() || !ShowsMask(gap)) return false;
    const TMaskKey effect = MaskKeyEffect(*key);
    if (effect == TMaskKey::Keeps) return false;
    SetGapEntry(gap, QString());
    return effect == TMaskKey::TakesAway;
}

void TGapTextFrm::OpenList(QWidget *gap)
{
    auto *list = qobject_cast<QComboBox *>(gap);
    if (!list || list->property(ReadOnlyProperty).toBool() || LookUpMode) return;
    // Deferred, so the focus change finishes first; the list opens only if it still has the focus
    // and is closed.
    QTimer::singleShot(0, list, [this, list] {
        if (list->hasFocus() && !list->view()->isVisible()) ShowList(list);
    });
}

void TGapTextFrm::ShowList(QComboBox *list)
{
    // Type-ahead search starts anew for each opening.
    FSearch.Reset();
    list->showPopup();
    // Nothing chosen yet, nothing highlighted: Tab or Return then passes
    // over the gap and leaves it empty.
    if (list->currentIndex() < 0) {
        list->view()->selectionModel()->clear();
        list->view()->setCurrentIndex(QModelIndex());
    }
}

// Keys in an open list's view. Alt+Down moves the highlight one row down and stays on the last
// row: with three options, row 2 stays 2; no highlight goes to row 0, an empty list to none. Tab
// takes the highlighted option. Other keys go to type-ahead search.
bool TGapTextFrm::OpenListKey(QAbstractItemView *view, QKeyEvent *key)
{
    QComboBox *list = nullptr;
    for (QWidget *w = view->parentWidget(); w && !list; w = w->parentWidget()) list = qobject_cast<QComboBox *>(w);
    // Only the views of this item's gap lists; the owning list is found among the view's parents.
    if (!list || list->view() != view || GapOf(list) != list) return false;
    const QModelIndex at = view->currentIndex();
    const bool altDown = key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier);
    if (key->type() == QEvent::ShortcutOverride) {
        if (!altDown) return false;
        // Accepted as an override, so no window shortcut takes Alt+Down from the list.
        key->accept();
        return true;
    }
    if (altDown) {
        const int row = at.isValid() ? qMin(at.row() + 1, list->count() - 1) : 0;
        if (row >= 0) view->setCurrentIndex(list->model()->index(row, list->modelColumn(), list->rootModelIndex()));
        return true;
    }
    if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) return FSearch.Type(*list, *key);
    // Shift with Tab counts as going back, like Backtab.
    const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
    if (at.isValid()) list->setCurrentIndex(at.row());
    list->hidePopup();
    // On as Tab goes from a closed list.
    QKeyEvent tab(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    QApplication::sendEvent(list, &tab);
    return true;
}

// True only for a press on the list itself that hits the arrow, by the style's hit test; a press
// on the list's line never counts.
bool TGapTextFrm::OnListArrow(QComboBox *list, QObject *watched, const QPoint &pos)
{
    if (watched != list) return false;
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    option.subControls = QStyle::SC_All;
    return list->style()->hitTestComplexControl(QStyle::CC_ComboBox, &option, pos, list) == QStyle::SC_ComboBoxArrow;
}

// Looks up the gap's entry in the dictionary, then ends look-up mode and restores all cursors.
void TGapTextFrm::GapMouseDown(QWidget *gap, const QPoint &pos)
{
    if (!LookUpMode) return;
    const QString text = GapEntry(gap);
    // The text stands centred, so its left edge lies half the free width in: a 120 px gap with an
    // 80 px text gives 20.
    const int offset = (gap->width() - QFontMetrics(gap->font()).horizontalAdvance(text)) / 2;
    try {
        SessionServices().DictionarySearch(text, pos.x(), pos.y(), gap->width(), gap->font(), offset);
    } catch (...) {
    }
    LookUpMode = false;
    QApplication::restoreOverrideCursor();
    MainIMG->unsetCursor();
    ResetCursors();
    SetGapCursors(1);
}

void TGapTextFrm::SetGapCursors(int Which)
{
    for (QWidget *w : ItemControls()) {
        if (Which == 0)
            w->setCursor(Qt::PointingHandCursor);
        else
            w->unsetCursor();
    }
}

// The gap an event belongs to: a list's line maps to its list; labels, controls outside the page
// and freed controls (empty names) give null.
QWidget *TGapTextFrm::GapOf(QObject *watched) const
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w) return nullptr;
    if (qobject_cast<QLineEdit *>(w) && qobject_cast<QComboBox *>(w->parentWidget())) w = w->parentWidget();
    if (w->parentWidget() != FBox || IsLabelName(w->objectName()) || w->objectName().isEmpty()) return nullptr;
    return w;
}

bool TGapTextFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Esc in an open list closes the list and nothing else: taken here,
        // it reaches the list instead of the window's Esc.
        auto *view = qobject_cast<QAbstractItemView *>(watched);
        if (view && view->isVisible() && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel)) {
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        // Seen before the list's own watcher, which would close it on Alt+Down.
        if (auto *view = qobject_cast<QAbstractItemView *>(watched);
            view && view->isVisible() && OpenListKey(view, static_cast<QKeyEvent *>(event)))
            return true;
    }
    // Events not on a gap go to the base filter; if that ends look-up, the gaps' cursors go back
    // too.
    QWidget *gap = GapOf(watched);
    if (!gap) {
        // A word looked up ends the look-up on the gaps' cursors too.
        const bool lookingUp = LookUpMode;
        const bool handled = TSessionFrm::eventFilter(watched, event);
        if (lookingUp && !LookUpMode) SetGapCursors(1);
        return handled;
    }
    auto *list = qobject_cast<QComboBox *>(gap);
    const bool listReadOnly = list && list->property(ReadOnlyProperty).toBool();
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            GapKeyDown(gap);
            return true;
        }
        // A masked gap handles the key first; a consumed key goes no further.
        if (MaskKey(gap, key)) return true;
        // A checked list keeps its choice.
        if (listReadOnly && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) return true;
        // The arrows open a closed list rather than choose unseen.
        if (list && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) &&
            !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
            if (!LookUpMode && !list->view()->isVisible()) ShowList(list);
            return true;
        }
        // Letters typed into a closed list, as into one the learner moved
        // into, open it at the choice they spell: the first gap, which has
        // the focus when the item is shown, takes typing as the others do.
        if (list && !LookUpMode && !list->view()->isVisible() && IsSearchKey(*key, false)) {
            ShowList(list);
            FSearch.Type(*list, *key);
            return true;
        }
        break;
    }
    case QEvent::InputMethod:
        // Letters composed by an input method replace the mask as typed ones do.
        if (auto *edit = qobject_cast<QLineEdit *>(gap);
            edit && !edit->isReadOnly() && ShowsMask(gap) && MaskTakenBy(*static_cast<QInputMethodEvent *>(event)))
            SetGapEntry(gap, QString());
        break;
    case QEvent::FocusIn:
        // Only the focus of the gap itself, not of a list's line, so one entry opens a list once.
        if (watched != gap) break;
        // A gap taking the focus keeps what it shows: a mask is read first.
        // A list the learner moves into opens; one given the focus when the
        // item is shown or a box closes waits for its click.
        if (const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            OpenList(gap);
        break;
    case QEvent::MouseButtonPress:
        if (LookUpMode) {
            const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
            // A press on a list's line is mapped into the list's own coordinates.
            GapMouseDown(gap, watched == gap ? pos : static_cast<QWidget *>(watched)->mapTo(gap, pos));
            return true;
        }
        if (listReadOnly) return true;
        if (list && !OnListArrow(list, watched, static_cast<QMouseEvent *>(event)->position().toPoint())) {
            // A click anywhere on a list opens it; the arrow opens it itself.
            // It opens on the release: an open list takes the release of the
            // press that opened it for a click outside it and closes.
            list->setFocus(Qt::MouseFocusReason);
            FPressedList = list;
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        // Opens on the release of the press that eventFilter marked, and only while the list is
        // shown and not locked.
        if (list && FPressedList == list) {
            FPressedList = nullptr;
            if (!listReadOnly && !LookUpMode && list->isVisible()) ShowList(list);
            return true;
        }
        if (listReadOnly) return true;
        break;
    case QEvent::Wheel:
        // The wheel would change a checked list's choice.
        if (listReadOnly) return true;
        break;
    default:
        break;
    }
    return TSessionFrm::eventFilter(watched, event);
}
