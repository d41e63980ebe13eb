/*
 * Runs a drill session in a modal window that shows one question at a time, laid out by the item's
 * kind. The answer comes from choice buttons, typed text, gaps in a sentence or a long text, or
 * word tiles dragged into a line. FormShow loads the exercise and starts the first item, and
 * NextItem frees the last item's controls before building the new ones. A choice click or
 * btNextClick judges, then AnswerRight or AnswerWrong counts and goes through GiveFeedback to
 * sounds, the comment line and a results row. Submitted switches OK from judging to moving on, and
 * FItemSerial tells a judgement that an event loop inside its feedback has already moved on.
 */
#include "sessions/test.h"

#include "core/cfg.h"
#include "core/compare.h"
#include "core/hmsg.h"
#include "core/media.h"
#include "core/random.h"
#include "core/resources.h"
#include "core/struct.h"
#include "core/students.h"
#include "core/tools.h"
#include "platform/Cp1250.h"
#include "platform/Errors.h"
#include "sessions/GapMask.h"
#include "sessions/MixedItems.h"
#include "sessions/SessionLayout.h"
#include "sessions/SessionServices.h"
#include "sessions/SkinButton.h"
#include "sessions/TestRes.h"
#include "sessions/TypedAnswers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {

const QString BoxCaption = QStringLiteral("STOP");
// FormCloseQuery treats only this MessageBox result as consent to close.
constexpr int ResultYes = 3;
constexpr int MemoTag = 10000;
// The circles' idle brush; TShapeCircle compares against it to choose a neutral outline.
const QColor ButtonFace(240, 240, 240);
const QColor Lime(0, 255, 0);
const QColor Red(255, 0, 0);
// The comment line: green for praise, red ($0000FF) for a rebuke.
const QColor PraiseColor(0, 128, 0);
const QColor RebukeColor(255, 0, 0);
// The height is also the window's maximum, so it can only grow sideways.
constexpr int ClientWidth = 757, ClientHeight = 426;

// The program's own lock-key state: taken from the letters typed, since a
// letter comes in capitals exactly when one of Caps Lock and Shift is on.
class TTypedLockKeys : public ILockKeys {
public:
    bool CapsLockOn() override { return FCaps; }
    // Only single letters that have distinct upper and lower forms count. Digits, keys with no
    // text and caseless letters leave the state as it was.
    void Seen(const QKeyEvent *key)
    {
        const QString text = key->text();
        if (text.size() != 1 || !text[0].isLetter() || text[0].toUpper() == text[0].toLower()) return;
        // 'A' typed without Shift sets Caps Lock on; 'A' with Shift sets it off.
        FCaps = text[0].isUpper() != bool(key->modifiers() & Qt::ShiftModifier);
    }

private:
    bool FCaps = false;
};

TTypedLockKeys OwnLocks;
ILockKeys *Locks = nullptr;
// A source given to SetLockKeys wins; until then the state guessed from typed letters is used.
ILockKeys &LockKeys() { return Locks ? *Locks : OwnLocks; }

// The one window TestForm hands out.
TTestFrm *Kept = nullptr;

QString RightAnswerOf(const TQuestionItem &item)
{
    // CCount is the index of the right answer among the item's answers; an index outside the list
    // gives an empty text.
    return item.CCount < item.Answers.Count() ? item.Answers[item.CCount].Answer : QString();
}

QString RightSoundOf(const TQuestionItem &item)
{
    return item.CCount < item.Answers.Count() ? item.Answers[item.CCount].WaveFile : QString();
}

// The accepted answers; an empty answer gives none, or an empty text would pass.
QStringList AllVariants(const TQuestionItem &item) { return AnswerVariants(item, true); }

QLabel *PlainLabel(const QString &name, const QString &caption, QWidget *parent)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(name);
    // Plain text, so a caption is never read as rich text.
    l->setTextFormat(Qt::PlainText);
    return l;
}

QPushButton *BarButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Not auto-default, so a focused button does not become the default and take Enter;
    // eventFilter decides what Enter does.
    b->setAutoDefault(false);
    return b;
}

// Pads to at least two digits: 5 gives "05", and 123 stays "123".
QString TwoDigits(qint64 n) { return QString::number(n).rightJustified(2, u'0'); }

} // namespace

// Null goes back to the state guessed from typed letters.
void SetLockKeys(ILockKeys *keys) { Locks = keys; }

// Created on first use and deleted when the application shuts down. The destructor clears Kept, so
// a window deleted earlier is not deleted again there.
TTestFrm *TestForm()
{
    if (!Kept) {
        Kept = new TTestFrm;
        qAddPostRoutine([] {
            delete Kept;
            Kept = nullptr;
        });
    }
    return Kept;
}

// ---------------------------------------------------------------- circles

TShapeCircle::TShapeCircle(const QString &name, QWidget *parent) : QWidget(parent), Brush(ButtonFace)
{
    setObjectName(name);
    setProperty("Tag", 99);
}

void TShapeCircle::SetBrush(const QColor &color)
{
    Brush = color;
    update();
}

void TShapeCircle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Idle circles get a fixed grey outline; coloured ones get a darker shade of their own fill.
    QPen pen(Brush == ButtonFace ? QColor(200, 200, 210) : Brush.darker(130), 3);
    p.setPen(pen);
    p.setBrush(Brush);
    // The diameter is the smaller side less 4, and the circle is centred, which leaves room for
    // the 3-pixel pen. A 45×37 circle gets a 33-pixel circle at (6, 2).
    const int d = qMin(width(), height()) - 4;
    p.drawEllipse(QRect((width() - d) / 2, (height() - d) / 2, d, d));
}

// ---------------------------------------------------------------- creation

TTestFrm::TTestFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TestFrm"));
    setWindowTitle(QStringLiteral("TestFrm"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    QFont base(QStringLiteral("MS Sans Serif"));
    base.setPixelSize(11);
    setFont(base);
    // The width may vary from 600 up, but the height is fixed at 426; resizeEvent places the
    // bottom panels from both.
    resize(ClientWidth, ClientHeight);
    setMinimumSize(600, ClientHeight);
    setMaximumHeight(ClientHeight);

    const QString navy = QStringLiteral("color: navy");
    lQuestion1 = PlainLabel(QStringLiteral("lQuestion1"), QString(), this);
    lQuestion1->setGeometry(8, 4, 457, 77);
    lQuestion1->setWordWrap(true);
    lQuestion1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont question(QStringLiteral("Times New Roman"));
    question.setPixelSize(19);
    question.setBold(true);
    lQuestion1->setFont(question);
    lQuestion1->setStyleSheet(navy);

    lAdditional = PlainLabel(QStringLiteral("lAdditional"), QString(), this);
    lAdditional->setGeometry(8, 84, 457, 22);
    QFont additional = base;
    additional.setPixelSize(16);
    additional.setBold(true);
    lAdditional->setFont(additional);
    lAdditional->setStyleSheet(navy);

    Image1 = PlainLabel(QStringLiteral("Image1"), QString(), this);
    Image1->setGeometry(353, 80, 105, 105);
    Image1->setScaledContents(true);

    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPixelSize(11);
    verdana.setBold(true);
    // The choice buttons and their circles stack 40 pixels apart from y 92; button i reports
    // itself to sb1Click as number i + 1.
    for (int i = 0; i < ChoiceButtonCount; ++i) {
        sb[i] = BarButton(QStringLiteral("sb%1").arg(i + 1), QString(), this);
        sb[i]->setGeometry(69, 92 + 40 * i, 244, 37);
        sb[i]->setFont(verdana);
        sb[i]->setFlat(true);
        sb[i]->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #b8b8d0; background: #f6f6fc; }"
                                            "QPushButton:hover { background: %1; }")
                                 .arg(WindowsColor(9238244).name()));
        connect(sb[i], &QPushButton::clicked, this, [this, i] { sb1Click(i + 1); });
        sh[i] = new TShapeCircle(QStringLiteral("sh%1").arg(i + 1), this);
        sh[i]->setGeometry(20, 92 + 40 * i, 45, 37);
    }

    lAnswer = PlainLabel(QStringLiteral("lAnswer"), QStringLiteral("Please type your answer:"), this);
    lAnswer->setGeometry(8, 118, 333, 16);
    answer = new QPlainTextEdit(this);
    answer->setObjectName(QStringLiteral("answer"));
    answer->setProperty("Tag", MemoTag);
    answer->setGeometry(8, 136, 333, 73);
    // Tab moves on to the next control instead of typing a tab into the answer.
    answer->setTabChangesFocus(true);
    QFont memo = base;
    memo.setPixelSize(15);
    memo.setBold(true);
    answer->setFont(memo);
    // The memo's keys also reach eventFilter directly, besides through the application-wide
    // filter.
    answer->installEventFilter(this);
    btHint = BarButton(QStringLiteral("btHint"), QStringLiteral("Hint"), this);
    btHint->setGeometry(348, 136, 110, 25);
    btShowAll = BarButton(QStringLiteral("btShowAll"), QStringLiteral("Show All Answers"), this);
    btShowAll->setGeometry(348, 166, 110, 25);
    lHint = PlainLabel(QStringLiteral("lHint"), QString(), this);
    lHint->setGeometry(4, 224, 333, 29);
    lHint->setWordWrap(true);
    lHint->setStyleSheet(QStringLiteral("color: #806000"));
    lCorrect = PlainLabel(QStringLiteral("lCorrect"), QStringLiteral("Correct answer"), this);
    lCorrect->setGeometry(8, 300, 126, 18);
    correctanswer = PlainLabel(QStringLiteral("correctanswer"), QString(), this);
    correctanswer->setGeometry(136, 300, 420, 18);
    QFont bold = base;
    bold.setBold(true);
    correctanswer->setFont(bold);
    correctanswer->setStyleSheet(navy);

    scFST = new QScrollArea(this);
    scFST->setObjectName(QStringLiteral("scFST"));
    // The gaps take the keys; the box itself would be a stop that shows nothing.
    scFST->setFocusPolicy(Qt::NoFocus);
    scFST->setGeometry(368, 16, 362, 223);
    // Gap controls are made direct children of this content widget, which is where GapControl and
    // FreeControls look for them.
    FSentenceBox = new QWidget;
    FSentenceBox->setObjectName(QStringLiteral("scFSTBox"));
    scFST->setWidget(FSentenceBox);
    FSentenceBox->resize(358, 219);
    // lQ lives in the sentence box, but FreeControls spares it, so it survives each rebuild.
    lQ = PlainLabel(QStringLiteral("lQ"), QString(), FSentenceBox);
    lQ->setGeometry(10, 8, 340, 20);
    lQ->hide();

    scLTE = new QScrollArea(this);
    scLTE->setObjectName(QStringLiteral("scLTE"));
    scLTE->setFrameShape(QFrame::NoFrame);
    scLTE->setFocusPolicy(Qt::NoFocus);
    scLTE->setGeometry(488, 44, 476, 282);
    FTextBox = new QWidget;
    FTextBox->setObjectName(QStringLiteral("scLTEBox"));
    scLTE->setWidget(FTextBox);
    FTextBox->resize(460, 278);
    scLTE->installEventFilter(this);   // its resize lays the text out again

    bvWRDBorder = new QFrame(this);
    bvWRDBorder->setObjectName(QStringLiteral("bvWRDBorder"));
    bvWRDBorder->setFrameShape(QFrame::Panel);
    bvWRDBorder->setFrameShadow(QFrame::Sunken);
    bvWRDBorder->setStyleSheet(QStringLiteral("QFrame#bvWRDBorder { background: rgba(255,255,255,120); }"));
    sbMoveWRD = BarButton(QStringLiteral("sbMoveWRD"), QString(), this);
    // Placed above the client area, so it never shows; ArrangeForType hides it as well.
    sbMoveWRD->setGeometry(322, -30, 23, 22);
    connect(sbMoveWRD, &QPushButton::clicked, this, &TTestFrm::sbMoveWRDClick);

    prTimeLeft = new QProgressBar(this);
    prTimeLeft->setObjectName(QStringLiteral("prTimeLeft"));
    prTimeLeft->setGeometry(4, 345, 505, 11);
    prTimeLeft->setTextVisible(false);
    prTimeLeft->hide();

    pnComment = PlainLabel(QStringLiteral("pnComment"), QString(), this);
    pnComment->setFont(bold);
    pnComment->setFrameShape(QFrame::Panel);
    pnComment->setFrameShadow(QFrame::Raised);
    // Holds the gap style for sentence items as text. NextItem reads it with toInt, so "2" builds
    // pick lists.
    eType = new QLineEdit(QStringLiteral("2"), pnComment);
    eType->setObjectName(QStringLiteral("eType"));
    eType->hide();

    TePanel1 = new QFrame(this);
    TePanel1->setObjectName(QStringLiteral("TePanel1"));
    TePanel1->setStyleSheet(QStringLiteral("QFrame#TePanel1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                           "stop:0 #dfe4f7, stop:1 #b9c2ea); border-top: 1px solid #9aa4d6; }"));
    btHelp = BarButton(QStringLiteral("btHelp"), QStringLiteral("Help"), TePanel1);
    btHandbook = BarButton(QStringLiteral("btHandbook"), QStringLiteral("Handbook"), TePanel1);
    btInstructions = BarButton(QStringLiteral("btInstructions"), QStringLiteral("Instructions"), TePanel1);
    btPlay = BarButton(QStringLiteral("btPlay"), QStringLiteral("Play"), TePanel1);
    btNext = BarButton(QStringLiteral("btNext"), QStringLiteral("Next"), TePanel1);
    btClose = BarButton(QStringLiteral("btClose"), QStringLiteral("Close"), TePanel1);
    // Buttons 96 wide at steps of 102 from x 8: Help at 8, Handbook at 110, Instructions at 212,
    // Play at 314 and Next at 416. Close is placed from the right edge in resizeEvent.
    int x = 8;
    for (QPushButton *b : {btHelp, btHandbook, btInstructions, btPlay, btNext}) {
        b->setGeometry(x, 14, 96, 30);
        x += 102;
    }

    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameShape(QFrame::StyledPanel);
    Time = PlainLabel(QStringLiteral("Time"), QStringLiteral("Drill time: 00:00:00"), Panel3);
    Time->setGeometry(4, 8, 174, 18);
    Time->setAlignment(Qt::AlignCenter);
    Time->setFont(bold);
    // Two parallel lists fill the caption and value labels through pointers to the members; row i
    // sits at y 38 + 22i.
    const QList<std::pair<QLabel **, QString>> captions{{&lTotalC, QStringLiteral("Total questions")},
                                                        {&lAnsweredC, QStringLiteral("Answered")},
                                                        {&lLeftC, QStringLiteral("Left")},
                                                        {&lCorrectC, QStringLiteral("Correct")},
                                                        {&lWrongC, QStringLiteral("Errors")}};
    const QList<std::pair<QLabel **, QString>> values{{&lTotal, QStringLiteral("lTotal")},
                                                      {&lAnswered, QStringLiteral("lAnswered")},
                                                      {&lLeft, QStringLiteral("lLeft")},
                                                      {&lCorrectR, QStringLiteral("lCorrectR")},
                                                      {&lWrong, QStringLiteral("lWrong")}};
    const QStringList captionNames{"lTotalC", "lAnsweredC", "lLeftC", "lCorrectC", "lWrongC"};
    for (int i = 0; i < 5; ++i) {
        QLabel *c = PlainLabel(captionNames[i], captions[i].second, Panel3);
        c->setGeometry(4, 38 + 22 * i, 96, 18);
        c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        *captions[i].first = c;
        QLabel *v = PlainLabel(values[i].second, QStringLiteral("0"), Panel3);
        v->setGeometry(106, 38 + 22 * i, 72, 18);
        v->setFont(bold);
        *values[i].first = v;
    }
    // UpdateIndicator resets its maximum to the item count.
    rbMark = new QProgressBar(Panel3);
    rbMark->setObjectName(QStringLiteral("rbMark"));
    rbMark->setOrientation(Qt::Vertical);
    rbMark->setRange(0, 100);
    rbMark->setValue(0);
    rbMark->setTextVisible(false);
    rbMark->setGeometry(70, 150, 40, 82);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    // Refreshes the drill clock once a second; FormShow starts it again for each showing.
    Timer->setInterval(1000);
    connect(Timer, &QTimer::timeout, this, &TTestFrm::TimerTimer);
    Timer->start();
    NextTimer = new QTimer(this);
    NextTimer->setObjectName(QStringLiteral("NextTimer"));
    // Three seconds after a judgement, NextTimerTimer presses Next by itself in test mode.
    NextTimer->setInterval(3000);
    connect(NextTimer, &QTimer::timeout, this, &TTestFrm::NextTimerTimer);
    // Ends a wait for a sound whose end is never reported.
    SoundTimer = new QTimer(this);
    SoundTimer->setObjectName(QStringLiteral("SoundTimer"));
    // Single shot: WaitForSound's loop ends once the timer is no longer active.
    SoundTimer->setSingleShot(true);

    connect(btNext, &QPushButton::clicked, this, &TTestFrm::btNextClick);
    connect(btClose, &QPushButton::clicked, this, &QWidget::close);
    connect(btInstructions, &QPushButton::clicked, this, &TTestFrm::btInstructionsClick);
    connect(btHandbook, &QPushButton::clicked, this, &TTestFrm::btHandBookClick);
    connect(btPlay, &QPushButton::clicked, this, &TTestFrm::btplayClick);
    connect(btHint, &QPushButton::clicked, this, &TTestFrm::btHintClick);
    connect(btShowAll, &QPushButton::clicked, this, &TTestFrm::btShowAllClick);
    // btHelp has no action.

    // The results window comes with this one.
    try {
        TestResForm();
    } catch (...) {
    }
    LoadFXSounds();
    // Called with no event to place the bottom panels for the first size; resizeEvent then skips
    // the base class.
    resizeEvent(nullptr);
}

TTestFrm::~TTestFrm()
{
    // The filter is application-wide, so it is taken off as the window goes.
    qApp->removeEventFilter(this);
    FreeWordButtons();
    if (Kept == this) Kept = nullptr;
}

// Bottom up: the button panel, 58 high, then the comment line, 30 high, then the word-line frame,
// 34 high. At height 426 they start at y 368, 338 and 304.
void TTestFrm::resizeEvent(QResizeEvent *event)
{
    if (event) QDialog::resizeEvent(event);
    const int w = width(), h = height();
    TePanel1->setGeometry(0, h - 58, w, 58);
    btClose->setGeometry(w - 104, 14, 96, 30);
    pnComment->setGeometry(0, h - 58 - 30, w, 30);
    bvWRDBorder->setGeometry(0, h - 58 - 30 - 34, w, 34);
    Panel3->setGeometry(w - 186, 60, 182, 240);   // clear of the line of word tiles
    prTimeLeft->setFixedWidth(qMax(0, w - 16));
}

void TTestFrm::LoadFXSounds()
{
    // Both lists are emptied first, so a repeated call does not add the sounds twice.
    PraiseEffects.clear();
    ErrorEffects.clear();
    TSessionFrm::ListEffectSounds(PraiseEffects, ErrorEffects);
}

TQuestionItem *TTestFrm::CurrentItem() const
{
    // Null when there is no drill or CurrentIndex lies outside the question list; callers test for
    // it.
    if (!Drill || Drill->CurrentIndex < 0 || Drill->CurrentIndex >= Drill->Questions.Count()) return nullptr;
    return &Drill->Questions[Drill->CurrentIndex];
}

int TTestFrm::ItemCount() const { return Drill ? Drill->Questions.Count() : 0; }

// ---------------------------------------------------------------- showing

void TTestFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Installed on every show, before the FInShow check, and taken off again in hideEvent.
    qApp->installEventFilter(this);   // the window sees keys first
    // A show that arrives while FormShow is still running returns here without starting the
    // session over.
    if (FInShow) return;
    FInShow = true;
    // Each showing starts with the close flag down, the instructions not yet shown and the
    // statistics not yet written.
    FClosing = false;
    FActivatedThisShowing = false;
    FStatsWritten = false;
    try {
        FormShow();
    } catch (const EZXError &e) {
        // A missing or damaged exercise: said, and the window goes without a question or a record.
        Finished = true;
        // Marking the session finished and the statistics written lets the close that follows go
        // through without asking and without writing a record.
        FStatsWritten = true;
        SessionServices().MessageBox(BoxCaption, QString(), e.Message, 2, 0);
        FInShow = false;
        // Queued, because the window is still being shown; done also defers while FInShow is set,
        // and it is cleared just above.
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
        return;
    }
    FInShow = false;
    // The instructions once per showing, after the window is up.
    QTimer::singleShot(0, this, [this] {
        // Skipped if the window has closed or hidden before the queued call runs.
        if (!FActivatedThisShowing && isVisible() && !FClosing) FormActivate();
    });
}

void TTestFrm::hideEvent(QHideEvent *event)
{
    // Keys in other windows are not seen while this one is hidden.
    qApp->removeEventFilter(this);
    QDialog::hideEvent(event);
}

void TTestFrm::LoadTexts()
{
    QString languageFile = ZXOptions.Language.FileName;
    ExpandProgramPath(languageFile);
    // Every caption comes from the "Learn" section of the language file, after ExpandProgramPath
    // has expanded the file's path.
    auto text = [&](const char *key) { return ReadIniString(languageFile, QStringLiteral("Learn"), QString::fromLatin1(key)); };
    btHelp->setText(text("btHelp"));
    btHandbook->setText(text("btHandbook"));
    btInstructions->setText(text("btInstructions"));
    btPlay->setText(text("btPlay"));
    btNext->setText(text("btNext"));
    btNext->setEnabled(true);
    btClose->setText(text("btClose"));
    lCorrect->setText(text("lCorrect"));
    lAnswer->setText(text("lAnswer"));
    btHint->setText(text("btHint"));
    btShowAll->setText(text("btShowAll"));
    SCloseQ = text("SCloseQ");
    CaptionTest = text("CaptionTest");
    CaptionLearn = text("CaptionLearn");
}

void TTestFrm::FormShow()
{
    SessionServices().LoadFormTexts(this, ZXOptions.Language.FileName, QStringLiteral("LearnTestFormCaptions"));
    Finished = false;
    LoadTexts();
    // Nothing of the last session shows: its rows, comment, colours and item controls.
    ClearResults();
    pnComment->clear();
    lHint->clear();
    correctanswer->clear();
    ResetAnswerColors();
    FreeItemControls();
    NextTimer->stop();
    AcceptedAnswer.clear();

    // Laid out for the kind left over from the last session; NextItem arranges again only when the
    // first item's kind differs.
    ArrangeForType();
    PrepareDrill(ExerciseFile);
    // EntryMode keeps the mode as it came in, before the mapping below; SetCaptionSuffix and
    // FormActivate test it for modes 3 to 5.
    EntryMode = Mode;
    // The title is taken before the mapping, so only test and learn entries get the drill's
    // description; every other entry gets "*".
    TestResForm()->DrillTitle = Mode == ModeTest || Mode == ModeLearn ? Drill->Header.Description1.Str : QStringLiteral("*");
    if (Mode == 3 || Mode == ModeView) Mode = ModeLearn;   // VIEW runs as LEARN
    // Modes 4 and 5 run as a test.
    if (Mode == 4 || Mode == 5) Mode = ModeTest;
    // While FirstShow is set, NextItem's clean-up does not stop sounds.
    FirstShow = true;
    SetCaptionSuffix(Mode);
    // Only narrows what SetCaptionSuffix allowed: an enabled button stays enabled only when the
    // drill names a help page, that is, when HelpIndex is not 0.
    if (btHandbook->isEnabled()) btHandbook->setEnabled(Drill->Header.HelpIndex != 0);
    StartTime = Clock();
    Submitted = false;
    NextItem();
    FirstShow = false;
    // Called once now, so the clock shows 00:00:00 without waiting for the first tick.
    TimerTimer();
    Timer->start();
}

void TTestFrm::PrepareDrill(const QString &FileName)
{
    // A file is loaded only in the three loading modes and when a name is given; otherwise Drill
    // is used as it stands.
    if ((Mode == ModeTest || Mode == ModeLearn || Mode == ModeView) && !FileName.isEmpty()) {
        QString path = FileName;
        // A name that is not a file as given is resolved by ExpandDrillPath.
        if (!QFileInfo(path).isFile()) ExpandDrillPath(path);
        QString password;
        // An encrypted file is opened with the password stored in its own header.
        if (Drill->IsEncrypted(path)) {
            TFileHeader header;
            Drill->ReadHeader(path, header);
            password = header.StoredPassword;
        }
        Drill->LoadFromFile(path, password);
        if (Drill->Header.RandomOrder != 0) Drill->Shuffle();
        // In learn mode, questions are repeated according to the Intensity option.
        if (Mode == ModeLearn) Drill->RepeatQuestions(ZXOptions.Intensity);
    }
    UpdateIndicator();
}

void TTestFrm::SetCaptionSuffix(quint8 mode)
{
    btHandbook->setEnabled(mode != ModeTest);
    // The hint buttons show only when lHint is on show and the mode is not a test.
    const bool hints = !lHint->isHidden() && mode != ModeTest;
    btHint->setVisible(hints);
    btShowAll->setVisible(hints);
    if (mode == ModeTest) setWindowTitle(CaptionTest);
    if (mode == ModeLearn) setWindowTitle(CaptionLearn);
    // Entries in modes 3 to 5 keep the bare caption, with no drill description appended.
    if (EntryMode >= 3 && EntryMode <= 5) return;
    if (mode != ModeTest && mode != ModeLearn) return;
    QString title;
    GetDrillDescription(TSessionFrm::LanguageNumber(), title);
    setWindowTitle(windowTitle() + QStringLiteral(" - ") + title);
}

void TTestFrm::FormActivate()
{
    FActivatedThisShowing = true;
    // The instructions are not shown for entries in modes 3 to 5.
    if (EntryMode >= 3 && EntryMode <= 5) return;
    btInstructionsClick();
}

void TTestFrm::btInstructionsClick()
{
    const bool english = EnglishInterface();
    // An English interface shows the second instruction text, any other the first. The spoken
    // instruction plays only in test and learn modes.
    const QString text = english ? Drill->Header.Instruction2.Str : Drill->Header.Instruction1.Str;
    if (Mode == ModeTest || Mode == ModeLearn) SessionServices().PlayInstructionSound(TSessionFrm::LanguageNumber());
    SessionServices().MessageBox(BoxCaption, QString(), text, 1, 0);
}

void TTestFrm::btHandBookClick()
{
    const TQuestionItem *item = CurrentItem();
    // The item's own help page is preferred; an index of 0 falls back to the drill's.
    SessionServices().ShowHandbook(item && item->HelpIndex != 0 ? item->HelpIndex : Drill->Header.HelpIndex);
}

void TTestFrm::btplayClick()
{
    // Nothing plays in test mode. The item's own sound comes first; without one, a non-choice item
    // plays its first answer's sound. A choice item then also plays its right answer's sound, if
    // it has one.
    if (Mode == ModeTest) return;
    const TQuestionItem *item = CurrentItem();
    if (!item) return;
    TSessionServices &services = SessionServices();
    if (!item->WaveFile.isEmpty())
        services.PlayWave(item->WaveFile);
    else if (!IsChoiceKind(KindCode) && item->Answers.Count() > 0 && !item->Answers[0].WaveFile.isEmpty())
        services.PlayWave(item->Answers[0].WaveFile);
    if (IsChoiceKind(KindCode) && !RightSoundOf(*item).isEmpty()) services.PlayWave(RightSoundOf(*item));
}

void TTestFrm::btHintClick() { ShowNextHint(); }

// Every press shows the same text: the right choice, or the first accepted variant.
void TTestFrm::ShowNextHint() { lHint->setText(GetCorrectAnswer()); }

void TTestFrm::btShowAllClick()
{
    const TQuestionItem *item = CurrentItem();
    if (!item) return;
    QString text;
    // Each variant goes on its own line, ended by CR LF.
    for (const QString &v : AllVariants(*item)) text += v + QStringLiteral("\r\n");
    SessionServices().MessageBox(windowTitle(), QString(), text, 1, 0);
}

// ---------------------------------------------------------------- layouts

void TTestFrm::ArrangeForType()
{
    // LayoutForKind says, for the kind and for whether this is a test, which controls show; the
    // flags are applied one by one.
    const TMixedLayout l = LayoutForKind(KindCode, Mode == ModeTest);
    lQuestion1->setVisible(l.Question);
    for (int i = 0; i < ChoiceButtonCount; ++i) {
        sb[i]->setVisible(l.Choices);
        sh[i]->setVisible(l.Choices);
    }
    answer->setVisible(l.Answer);
    lAnswer->setVisible(l.Answer);
    lAdditional->setVisible(l.Additional);
    Image1->setVisible(l.Picture);
    correctanswer->setVisible(l.Correct);
    lCorrect->setVisible(l.Correct);
    lHint->setVisible(l.Hint);
    btHint->setVisible(l.HintButtons);
    btShowAll->setVisible(l.HintButtons);
    scFST->setVisible(l.Sentence);
    lQ->setVisible(l.Sentence);
    if (l.Sentence) scFST->move(10, 16);
    scLTE->setVisible(l.LongText);
    // The long-text box runs down to 48 pixels above the comment line, but is never less than 100
    // high. At the default height the comment line is at 338, which gives 290.
    if (l.LongText) scLTE->setGeometry(10, 10, 476, qMax(100, pnComment->y() - 4 - 10 - 34));
    bvWRDBorder->setVisible(l.WordLine);
    sbMoveWRD->hide();   // it stands outside the visible area
    for (TWordTile *t : std::as_const(FTiles)) t->setVisible(l.WordLine);
    PictureShown = l.Picture;
    if (l.Picture) PicturePosition = KindCode;
    prTimeLeft->setFixedWidth(qMax(0, width() - 16));
    QuestionShown = l.Question;
}

void TTestFrm::LoadPicture(const QString &PictureName)
{
    // No resources, no name, no resolved path or an unreadable picture all leave Image1 as it was.
    if (!Resources || PictureName.isEmpty()) return;
    const QString path = Resources->GetResourceFile(PictureName);
    if (path.isEmpty()) return;
    QImage image;
    if (LoadPictureFile(path, image)) Image1->setPixmap(QPixmap::fromImage(image));
}

int TTestFrm::GapWidth(const QString &Text) const
{
    const int w = QFontMetrics(font()).horizontalAdvance(Text);
    // Texts narrower than 30 pixels get a fixed width of 50; wider ones get their own width plus
    // 20. A 20-pixel text gives 50, and a 40-pixel text gives 60.
    return w < 30 ? 50 : w + 20;
}

int TTestFrm::PickListWidth(const QStringList &Items) const
{
    int widest = 0;
    for (const QString &t : Items) widest = qMax(widest, QFontMetrics(font()).horizontalAdvance(t));
    // The widest item plus 47; an empty list gives 47.
    return widest + 47;
}

QWidget *TTestFrm::GapControl(const QString &name) const
{
    // The sentence box is searched first, then the long-text box, and only their direct children
    // count.
    if (QWidget *w = FSentenceBox->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly)) return w;
    return FTextBox->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
}

QList<QWidget *> TTestFrm::GapControls() const
{
    QList<QWidget *> list;
    // In ListBox2 order, which follows the pieces, so the labels of plain text are included too.
    // Names ending in "PM" are popup menus, which are children of the window rather than of either
    // box, and are skipped.
    for (const QString &name : ListBox2)
        if (!name.endsWith(QLatin1String("PM")))
            if (QWidget *w = GapControl(name)) list << w;
    return list;
}

QString TTestFrm::ControlText(const QWidget *control) const
{
    if (auto *l = qobject_cast<const QLabel *>(control)) return l->text();
    if (auto *e = qobject_cast<const QLineEdit *>(control)) return e->text();
    // A combo box with nothing picked gives an empty current text.
    if (auto *c = qobject_cast<const QComboBox *>(control)) return c->currentText();
    if (auto *b = qobject_cast<const QPushButton *>(control)) return b->text();
    return QString();
}

void TTestFrm::FitContents(QScrollArea *box)
{
    QWidget *content = box->widget();
    int right = box->viewport()->width(), bottom = box->viewport()->height();
    // The content widget grows to hold every shown child, with 4 pixels to spare on the right and
    // 8 below, but is never smaller than the viewport. The scroll bars then appear only when the
    // controls need them.
    for (QWidget *w : content->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (!w->isHidden()) {
            right = qMax(right, w->geometry().right() + 4);
            bottom = qMax(bottom, w->geometry().bottom() + 8);
        }
    content->resize(right, bottom);
}

void TTestFrm::BuildSentenceItem(const QString &Text, int Style)
{
    GapStyle = Style;
    ListBox1.clear();
    FreeSentenceControls();
    ListBox2.clear();
    // Pieces are laid out left to right from (10, 40), and a piece that would pass the box width
    // starts a row 40 lower. Pieces starting with "Text:" become labels; any other piece becomes a
    // gap built in GapStyle: 0 a button with a popup menu, 1 a line edit, anything else a combo
    // box.
    ListBox1 = SplitGapPieces(Text);
    const int boxWidth = scFST->width();
    int x = 10, y = 40;
    for (int n = 0; n < ListBox1.size(); ++n) {
        const QString piece = ListBox1[n];
        // Drops the first five characters, the piece's kind prefix.
        const QString rest = piece.mid(5);
        const QString name = QStringLiteral("QItem%1").arg(n);
        if (piece.startsWith(QLatin1String("Text:"))) {
            QLabel *label = PlainLabel(QStringLiteral("QText%1").arg(n), rest, FSentenceBox);
            label->adjustSize();
            label->move(x, y);
            if (boxWidth < label->width() + x + 5) {
                y += 40;
                x = 10;
                label->move(10, y);
            }
            x += label->width() + 5;
            // The piece's index as "Tag"; ReflowSentence finds the changed gap by it.
            label->setProperty("Tag", n);
            label->show();
            ListBox2 << label->objectName();
            continue;
        }
        const QString options = ShuffleOptions(rest);
        if (GapStyle == 0) {
            auto *menu = new QMenu(this);
            menu->setObjectName(name + QStringLiteral("PM"));
            // For style 0 the menu's name goes into ListBox2 just before its button's, which is
            // why readers skip names ending in "PM".
            ListBox2 << menu->objectName();
            const QStringList captions = GapOptions(options);
            const int w = PickListWidth(captions);
            if (boxWidth < w + x) {
                y += 40;
                x = 10;
            }
            auto *button = new QPushButton(FSentenceBox);
            button->setObjectName(name);
            button->setGeometry(x, y - 6, w, 26);
            button->setProperty("Tag", n);
            QFont bold = font();
            bold.setBold(true);
            button->setFont(bold);
            button->setAutoDefault(false);
            for (const QString &c : captions) {
                QAction *a = menu->addAction(c);
                a->setToolTip(name);
                // Each action writes its caption into the button and refreshes lQ.
                connect(a, &QAction::triggered, this, [this, button, c] { GapMenuClick(button, c); });
            }
            // The menu pops up just below the button.
            connect(button, &QPushButton::clicked, this, [button, menu] { menu->popup(button->mapToGlobal(QPoint(0, button->height()))); });
            button->show();
            x += w + 5;
            ListBox2 << name;
        } else if (GapStyle == 1) {
            if (boxWidth < GapWidth(QString()) + x) {
                y += 40;
                x = 10;
            }
            auto *edit = new QLineEdit(FSentenceBox);
            edit->setObjectName(name);
            edit->setAlignment(Qt::AlignCenter);
            edit->setFrame(false);
            edit->setProperty("Hint", options);
            edit->setProperty("Tag", n);
            edit->setGeometry(x, y - 3, GapWidth(QString()), 20);
            connect(edit, &QLineEdit::textChanged, this, [this, edit] { SentenceGapChange(edit); });
            edit->show();
            x += edit->width() + 5;
            ListBox2 << name;
        } else {
            if (boxWidth < GapWidth(QString()) + x) {
                y += 40;
                x = 10;
            }
            auto *pick = new QComboBox(FSentenceBox);
            pick->setObjectName(name);
            pick->setProperty("Hint", options);
            pick->setProperty("Tag", n);
            const QStringList items = GapOptions(options);
            pick->addItems(items);
            // Nothing is picked at first, so ControlText reads the gap as empty until a choice is
            // made.
            pick->setCurrentIndex(-1);
            pick->setGeometry(x, y - 3, PickListWidth(items), 22);
            pick->show();
            x += pick->width() + 5;
            ListBox2 << name;
        }
    }
    FitContents(scFST);
}

QString TTestFrm::GetSentenceText() const
{
    QStringList texts;
    // Takes the labels' and gaps' texts in piece order and hands them to SentenceText.
    for (const QWidget *w : GapControls()) texts << ControlText(w);
    return SentenceText(texts);
}

void TTestFrm::GapMenuClick(QWidget *control, const QString &caption)
{
    if (auto *b = qobject_cast<QPushButton *>(control)) b->setText(caption);
    // lQ shows the sentence as filled so far.
    lQ->setText(GetSentenceText());
}

void TTestFrm::SentenceGapChange(QLineEdit *edit)
{
    // The edit takes the width of its new text, then the controls after it are placed again.
    edit->setFixedWidth(GapWidth(edit->text()));
    ReflowSentence(edit->property("Tag").toInt());
}

void TTestFrm::ReflowSentence(int tag)
{
    const QList<QWidget *> controls = GapControls();
    int at = -1;
    for (int i = 0; i < controls.size(); ++i)
        if (controls[i]->property("Tag").toInt() == tag) at = i;
    // Nothing moves when the tag is not found or the changed control is the last.
    if (at < 0 || at == controls.size() - 1) return;
    auto *edit = qobject_cast<QLineEdit *>(controls[at]);
    int x = 10;
    // x is recomputed from the controls before the changed one: it restarts whenever one of them
    // sits below y 40. Line edits advance by their width alone; other controls add 5.
    for (int i = 0; i < at; ++i) {
        if (controls[i]->y() > 40) x = 0;
        x += controls[i]->width() + (qobject_cast<QLineEdit *>(controls[i]) ? 0 : 5);
    }
    x += GapWidth(edit ? edit->text() : QString()) + 5;
    // Adds back the 3 pixels that line edits are raised by, giving the row's y.
    int y = controls[at]->y() + 3;
    const int boxWidth = scFST->width();
    // Controls after the changed one wrap at the box width, to a row 30 lower. Line edits advance
    // x by their text's gap width; other controls by their width plus 5.
    for (int i = at + 1; i < controls.size(); ++i) {
        QWidget *c = controls[i];
        if (auto *e = qobject_cast<QLineEdit *>(c)) {
            const int w = GapWidth(e->text());
            if (boxWidth < w + x) {
                x = 10;
                y += 30;
            }
            c->move(x, y - 3);
            x += w;
        } else {
            if (boxWidth < c->width() + x) {
                x = 10;
                y += 30;
            }
            c->move(x, y);
            x += c->width() + 5;
        }
    }
    FitContents(scFST);
}

void TTestFrm::FreeControls(QWidget *box)
{
    // Everything the box holds goes, not only what ListBox2 names: by now it
    // may name another kind's item, and what it misses would stay on show.
    for (QWidget *w : box->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (w != lQ) delete w;
}

void TTestFrm::FreeSentenceControls()
{
    FreeControls(FSentenceBox);
    // The menus are children of the window, not of the box, so they are found by their "QItem…PM"
    // names.
    for (QMenu *m : findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly))
        if (m->objectName().startsWith(QLatin1String("QItem")) && m->objectName().endsWith(QLatin1String("PM"))) delete m;
}

void TTestFrm::FreeItemControls()
{
    FreeSentenceControls();
    FreeTextControls();
    FreeWordButtons();
    // The name lists are cleared after the controls they name are gone.
    ListBox1.clear();
    ListBox2.clear();
}

void TTestFrm::BuildTextItem(const QString &Text, int Style)
{
    TQuestionItem *item = CurrentItem();
    // Prefix, read as a number, is passed to LetterMask for every gap; an empty Prefix is stored
    // as "0".
    if (item && item->Prefix.isEmpty()) item->Prefix = QStringLiteral("0");
    scLTE->hide();
    // The box stays hidden while its controls are rebuilt; the guard shows it again on every way
    // out, an exception included.
    struct TShowAgain {
        QScrollArea *Box;
        ~TShowAgain() { Box->show(); }
    } showAgain{scLTE};
    GapStyle = Style;
    ListBox1.clear();
    FreeTextControls();
    ListBox2.clear();
    ListBox1 = SplitGapPieces(Text);
    const int letter = item ? item->Prefix.trimmed().toInt() : 0;
    // Everything goes on one row here; NextItem calls ReflowGaps right afterwards to wrap it.
    int x = 10;
    for (int n = 0; n < ListBox1.size(); ++n) {
        const QString piece = ListBox1[n];
        const QString rest = piece.mid(5);
        if (piece.startsWith(QLatin1String("Text:"))) {
            QLabel *label = PlainLabel(QStringLiteral("QText%1").arg(n), rest, FTextBox);
            label->adjustSize();
            // Labels sit at y 40 and edits at 37, the same 3-pixel offset that ReflowGaps keeps.
            label->move(x, 40);
            x += label->width();
            label->setProperty("Tag", n);
            label->show();
            ListBox2 << label->objectName();
            continue;
        }
        const QString options = ShuffleOptions(rest);
        auto *edit = new QLineEdit(FTextBox);
        edit->setObjectName(QStringLiteral("QItem%1").arg(n));
        edit->setAlignment(Qt::AlignCenter);
        edit->setFrame(false);
        edit->setProperty("Hint", options);
        edit->setProperty("Tag", n);
        // The gap opens with the mask LetterMask builds, and RememberMask records that text with
        // the edit.
        edit->setText(LetterMask(options, letter));
        RememberMask(edit, edit->text());
        edit->setGeometry(x, 37, GapWidth(edit->text()), 20);
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { GapChange(edit); });
        edit->show();
        x += edit->width();
        ListBox2 << edit->objectName();
    }
}

void TTestFrm::GapChange(QLineEdit *edit)
{
    edit->setFixedWidth(GapWidth(edit->text()));
    ReflowGaps();
}

void TTestFrm::ReflowGaps()
{
    // The scroll position is saved, set to the top left while the controls move, and put back
    // afterwards, so the view stays where the learner was.
    const int h = scLTE->horizontalScrollBar()->value(), v = scLTE->verticalScrollBar()->value();
    scLTE->horizontalScrollBar()->setValue(0);
    scLTE->verticalScrollBar()->setValue(0);
    int x = 10, y = 40;
    // Wraps at the viewport width less 15, to rows 40 apart. The first row starts at x 10, later
    // rows at 0. Labels sit at the row's y, edits 3 pixels higher.
    const int limit = scLTE->viewport()->width() - 15;
    for (const QString &name : ListBox2) {
        QWidget *c = FTextBox->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
        if (!c) continue;
        if (limit < x + c->width()) {
            y += 40;
            x = 0;
        }
        c->move(x, qobject_cast<QLabel *>(c) ? y : y - 3);
        x += c->width();
    }
    FitContents(scLTE);
    scLTE->horizontalScrollBar()->setValue(h);
    scLTE->verticalScrollBar()->setValue(v);
}

QString TTestFrm::GetFilledText() const
{
    QStringList texts;
    // Reads only children of the long-text box, labels included, in piece order.
    for (const QString &name : ListBox2)
        if (!name.endsWith(QLatin1String("PM")))
            if (const QWidget *w = FTextBox->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly)) texts << ControlText(w);
    return FilledText(texts);
}

void TTestFrm::ColorGaps()
{
    // Nothing is revealed or coloured in test mode.
    if (Mode == ModeTest) return;
    scLTE->hide();
    for (const QString &name : ListBox2) {
        auto *edit = FTextBox->findChild<QLineEdit *>(name, Qt::FindDirectChildrenOnly);
        if (!edit) continue;
        const QString hint = edit->property("Hint").toString();
        const QSignalBlocker quiet(edit);   // the reveal is not typing: no new layout for each gap
        // Compared after UpperCaseCp1250, so case does not count. A wrong gap is overwritten with
        // its Hint and turned red and bold; a right one turns lime.
        if (UpperCaseCp1250(edit->text()) != UpperCaseCp1250(hint)) {
            edit->setText(hint);
            edit->setFixedWidth(GapWidth(hint));
            edit->setStyleSheet(QStringLiteral("QLineEdit { background: %1; font-weight: bold; }").arg(Red.name()));
        } else {
            edit->setStyleSheet(QStringLiteral("QLineEdit { background: %1; }").arg(Lime.name()));
        }
    }
    ReflowGaps();
    scLTE->show();
}

void TTestFrm::FreeTextControls() { FreeControls(FTextBox); }

// ---------------------------------------------------------------- word tiles

TTileColors TTestFrm::TileColors()
{
    // Face and hover share one colour, so a tile does not change under the mouse; only a press
    // shows.
    TTileColors c;
    c.Face = 9238244;
    c.Hot = 9238244;
    c.Pressed = 2415292;
    c.Frame = 0x000000;
    return c;
}

void TTestFrm::BuildWordPool(const QString &Text)
{
    FreeWordButtons();
    const QStringList tokens = CollectGroupWords(Text);
    for (int n = 0; n < tokens.size(); ++n) {
        // Blank tokens are skipped but keep their number, so the names can have holes, such as
        // word0 and word2.
        if (tokens[n].trimmed().isEmpty()) continue;
        const QString name = QStringLiteral("word%1").arg(n);
        auto *tile = new TWordTile(name, tokens[n], TileColors(), this);
        tile->setFont(font());
        const int w = TWordTile::TextWidth(tokens[n], font()) + 20;
        tile->resize(w, 23);
        // Tiles are children of the window itself. The x offset keeps 5 pixels clear on the left.
        // At the default size the y argument is 426 − 34 − 338 = 54.
        tile->move(Random(width() - w - 5) + 5, Random(height() - bvWRDBorder->height() - pnComment->y()));
        connect(tile, &TWordTile::MouseDown, this, &TTestFrm::WordMouseDown);
        connect(tile, &TWordTile::MouseMove, this, &TTestFrm::WordMouseMove);
        connect(tile, &TWordTile::MouseUp, this, &TTestFrm::WordMouseUp);
        tile->show();
        tile->raise();
        // FTiles finds a tile by name, and lWRDCtrls keeps the creation order that sbMoveWRDClick
        // deals from.
        FTiles.insert(name, tile);
        lWRDCtrls << name;
    }
}

QString TTestFrm::GetBuiltSentence() const
{
    QString text;
    for (const QString &name : lCurOrder)
        if (const TWordTile *t = FTiles.value(name)) text += t->Caption() + u' ';
    return text;
}

void TTestFrm::FreeWordButtons()
{
    for (TWordTile *t : std::as_const(FTiles)) delete t;
    FTiles.clear();
    lWRDCtrls.clear();
    lCurOrder.clear();
    Dragging = false;
}

void TTestFrm::WordMouseDown(TWordTile *tile, Qt::MouseButton button, const QPoint &pos)
{
    if (button != Qt::LeftButton) return;
    DragStartX = pos.x();
    DragStartY = pos.y();
    // pos is in the tile's own coordinates; a move adds how far the pointer has slid from this
    // point. Raising the tile draws it above the others while dragged.
    Dragging = true;
    tile->raise();
}

void TTestFrm::WordMouseMove(TWordTile *tile, const QPoint &pos)
{
    if (!Dragging) return;
    // Kept inside the window, so no tile is lost beyond its edges.
    const int left = qBound(0, tile->x() + pos.x() - DragStartX, qMax(0, width() - tile->width()));
    // The top is bounded so the tile's bottom never goes below the comment line's top.
    const int top = qBound(0, tile->y() + pos.y() - DragStartY, qMax(0, pnComment->y() - tile->height()));
    tile->move(left, top);
    const QString name = tile->objectName();
    // A tile whose bottom is above the word frame leaves the line. Otherwise it takes the slot of
    // the line tile whose left half holds its left edge.
    if (tile->y() + tile->height() < bvWRDBorder->y()) {
        lCurOrder.removeAll(name);
        LayoutLine();
        return;
    }
    const int p = InsertPosition(tile->x());
    if (p >= 0) {
        lCurOrder.removeAll(name);
        // The slot is clamped because the removal just above may have shortened the list.
        lCurOrder.insert(qMin(p, int(lCurOrder.size())), name);
        LayoutLine();
    }
}

void TTestFrm::WordMouseUp(TWordTile *tile, Qt::MouseButton button, const QPoint &)
{
    if (button != Qt::LeftButton || !Dragging) return;
    const QString name = tile->objectName();
    // Dropped overlapping the word frame: the tile is set 2 pixels below the frame's top. It is
    // appended only when its left edge lies past the line's width and it is not already in. A tile
    // dropped above the frame keeps the order as it is.
    if (tile->y() + tile->height() > bvWRDBorder->y()) {
        tile->move(tile->x(), bvWRDBorder->y() + 2);
        if (LineWidth() < tile->x() && !lCurOrder.contains(name)) lCurOrder << name;
        LayoutLine();
    }
    Dragging = false;
}

int TTestFrm::InsertPosition(int x) const
{
    for (int i = 0; i < lCurOrder.size(); ++i)
        if (const TWordTile *t = FTiles.value(lCurOrder[i]); t && t->x() < x && t->x() + t->width() / 2 >= x) return i;
    return -1;
}

void TTestFrm::LayoutLine()
{
    // Tiles keep their y and are packed from x 2 with 2-pixel gaps: widths 50 and 70 give x 2 and
    // 54.
    int x = 2;
    for (const QString &name : lCurOrder)
        if (TWordTile *t = FTiles.value(name)) {
            t->move(x, t->y());
            x += t->width() + 2;
        }
}

int TTestFrm::LineWidth() const
{
    // Matches LayoutLine's packing: widths 50 and 70 give 2 + 52 + 72 = 126.
    int w = 2;
    for (const QString &name : lCurOrder)
        if (const TWordTile *t = FTiles.value(name)) w += t->width() + 2;
    return w;
}

void TTestFrm::sbMoveWRDClick()
{
    lCurOrder = lWRDCtrls;
    const int count = int(lCurOrder.size());
    // Each position is swapped with a random one, so every tile ends up in the line in shuffled
    // order.
    for (int i = 0; i < count; ++i) lCurOrder.swapItemsAt(i, Random(count));
    for (const QString &name : lCurOrder)
        if (TWordTile *t = FTiles.value(name)) t->move(t->x(), height() - pnComment->height() - t->height() - 2);
    LayoutLine();
}

// ---------------------------------------------------------------- items

void TTestFrm::NextItem()
{
    lHint->clear();
    // The wait cursor is restored by cleanUp, on a throw too, or directly on the path that ends
    // the drill.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ended = false;
    // Any judgement still running its feedback compares its saved serial with this one and stops
    // when they differ.
    ++FItemSerial;
    // Readies the new item: OK caption, Next enabled only for kinds that are not choices (a choice
    // click judges), Submitted cleared, focus set.
    auto cleanUp = [&] {
        QApplication::restoreOverrideCursor();
        if (ended) return;
        prTimeLeft->hide();
        btNext->setText(QStringLiteral("OK"));
        btNext->setEnabled(!IsChoiceKind(KindCode));
        Submitted = false;
        if (!FirstShow) StopSound();
        FocusOnItem();
    };
    try {
        int index;
        const TQuestionItem *current = CurrentItem();
        // In learn mode with auto-repeat, an item not yet answered correctly is asked again.
        if (Mode == ModeLearn && ZXOptions.AutoRepeat && current && !current->Correct)
            index = Drill->CurrentIndex;
        else
            index = ItemCount() > 0 ? Drill->NextQuestionIndex() : -1;
        if (index < 0) {
            // Every item done: the results, and the last item stays on show.
            ended = true;
            Finished = true;
            // Restored here because this path returns before cleanUp runs.
            QApplication::restoreOverrideCursor();
            SessionServices().ExecDialog(TestResForm());
            return;
        }
        Drill->CurrentIndex = index;
        TQuestionItem &item = Drill->Questions[index];
        // Whatever kind came before, nothing of its item stays, shown or hidden.
        FreeItemControls();
        lQuestion1->setText(item.Question);
        // The layout is rebuilt only when the kind changes from the last item.
        if (item.ItemType != KindCode) {
            KindCode = item.ItemType;
            ArrangeForType();
        }
        if (!IsChoiceKind(KindCode)) {
            // Kind 7 starts with an empty memo; other kinds start with the item's Prefix and a
            // blank.
            QString memo = KindCode == 7 ? QString() : item.Prefix;
            if (!memo.isEmpty()) memo += u' ';
            answer->setPlainText(memo);
            if (answer->isVisible()) {
                answer->setFocus();
                answer->moveCursor(QTextCursor::End);
            }
        } else {
            QStringList answers;
            for (const TAnswerItem &a : item.Answers) answers << a.Answer;
            // FBoard deals the answers over the buttons, together with the right answer's index;
            // each button takes the caption and visibility it was dealt.
            FBoard.Deal(answers, item.CCount);
            for (int n = 1; n <= ChoiceButtonCount; ++n) {
                sb[n - 1]->setText(FBoard.Button(n).Caption);
                sb[n - 1]->setVisible(FBoard.Button(n).Shown);
            }
        }
        // Only kinds 1 and 4 load the item's picture.
        if (KindCode == 1 || KindCode == 4) LoadPicture(item.PictureFile);
        correctanswer->clear();
        if (KindCode == 7) {
            const QString extra = EnglishInterface() ? Drill->Header.Additional2.Str : Drill->Header.Additional1.Str;
            // For kind 7 the extra line shows the header's extra text and the item's Prefix.
            lAdditional->setText(extra + QStringLiteral(": ") + item.Prefix);
        }
        if (KindCode == 10) {
            BuildSentenceItem(item.Question, eType->text().toInt());
            // The question label shows the sentence with its gaps still empty.
            lQuestion1->setText(GetSentenceText());
        } else if (KindCode == 12) {
            BuildTextItem(item.Question, 1);
            try {
                ReflowGaps();
            } catch (...) {
            }
        } else if (KindCode == 11) {
            BuildWordPool(item.Question);
            // For word items the question label is cleared; the sentence exists only as tiles.
            lQuestion1->clear();
        }
        // The item's own controls are new: Tab takes them in with the rest.
        OrderTabChain(*this);
        UpdateIndicator();
        pnComment->clear();
    } catch (...) {
        cleanUp();
        throw;
    }
    cleanUp();
}

void TTestFrm::FocusOnItem()
{
    // Set on purpose for every kind: left alone, the keys would rest on
    // whatever followed a control that the new layout hid.
    if (answer->isVisibleTo(this)) {
        // If the memo is already focused, the cursor is left where it is.
        if (focusWidget() != answer) {
            answer->setFocus();
            answer->moveCursor(QTextCursor::End);
        }
        return;
    }
    // The order is the answer memo, then the first visible gap that is not a label, then the first
    // visible choice button.
    for (QWidget *w : GapControls())
        if (!qobject_cast<QLabel *>(w) && w->isVisibleTo(this)) {
            w->setFocus();   // a mask in it stays in view until the first key
            return;
        }
    for (QPushButton *b : sb)
        if (b->isVisibleTo(this)) {
            b->setFocus();
            return;
        }
    // The tiles are moved with the mouse; the keys wait on OK.
    if (btNext->isVisibleTo(this) && btNext->isEnabled())
        btNext->setFocus();
    else
        setFocus();
}

QLineEdit *TTestFrm::MaskedGap(QObject *watched) const
{
    auto *gap = qobject_cast<QLineEdit *>(watched);
    // Only editable gaps in the long-text box count, and only while MaskInView, with '.' as the
    // mask character, finds their mask still showing.
    return gap && gap->parentWidget() == FTextBox && !gap->isReadOnly() && MaskInView(gap, gap->text(), u'.') ? gap
                                                                                                             : nullptr;
}

bool TTestFrm::MaskKey(QWidget *widget, QKeyEvent *key)
{
    QLineEdit *gap = MaskedGap(widget);
    if (!gap) return false;
    const TMaskKey effect = MaskKeyEffect(*key);
    if (effect == TMaskKey::Keeps) return false;
    // Any key that does not keep the mask clears the gap first. The key is swallowed only when its
    // effect is TakesAway; otherwise it goes on to type into the emptied gap.
    gap->clear();
    return effect == TMaskKey::TakesAway;
}

void TTestFrm::StopSound()
{
    TSessionServices &services = SessionServices();
    services.CloseSnd();
    services.CloseMp3Player();
    SoundTimer->stop();
}

void TTestFrm::ShowNextButton()
{
    btNext->setText(QStringLiteral("Next"));
    btNext->setEnabled(true);
    // Starts NextTimer, which in test mode presses Next three seconds later.
    NextTimer->start();
}

int TTestFrm::CorrectButtonIndex() const
{
    const TQuestionItem *item = CurrentItem();
    // Button numbers start at 1; -1 when there is no item.
    return item ? FBoard.CorrectButtonIndex(RightAnswerOf(*item)) : -1;
}

void TTestFrm::ResetAnswerColors()
{
    for (TShapeCircle *c : sh) c->SetBrush(ButtonFace);
}

bool TTestFrm::IsCorrectChoice(const QString &Text)
{
    const TQuestionItem *item = CurrentItem();
    // An exact, case-sensitive comparison with the right answer.
    return item && Text == RightAnswerOf(*item);
}

void TTestFrm::sb1Click(int n)
{
    if (n < 1 || n > ChoiceButtonCount || Finished) return;
    // Once the item is judged, a click only offers Next again.
    if (Submitted) {
        ShowNextButton();
        return;
    }
    const TQuestionItem *item = CurrentItem();
    if (!item) return;
    const quint64 serial = FItemSerial;
    Submitted = true;
    const QString caption = sb[n - 1]->text();
    // The caption goes into the memo, so the feedback and the results row record it as the answer.
    answer->setPlainText(caption);
    const bool right = IsCorrectChoice(caption);
    sh[n - 1]->SetBrush(right ? Lime : Red);
    if (right) {
        correctanswer->setText(caption);
    } else {
        const int c = CorrectButtonIndex();
        if (c >= 1) sh[c - 1]->SetBrush(Lime);
        // ShowCorrectAnswer calls back into this method for the right button; Submitted is already
        // set, so that call only starts the Next button.
        ShowCorrectAnswer();
    }
    if (right)
        AnswerRight();
    else
        AnswerWrong();
    // A Next inside the feedback left this judgement behind: the new item waits for its own answer.
    if (serial == FItemSerial && !FClosing) ShowNextButton();
}

void TTestFrm::btNextClick()
{
    if (FClosing) return;
    // Stopping the timer keeps the automatic press from firing after this manual one.
    if (Submitted && NextTimer->isActive()) NextTimer->stop();
    // Kinds 10, 11 and 12 first copy their built answer into the memo, so a single judging path
    // reads the memo for every kind. Long-text gaps are also revealed and coloured.
    if (KindCode == 10) answer->setPlainText(GetSentenceText());
    if (KindCode == 11) answer->setPlainText(GetBuiltSentence());
    if (KindCode == 12) {
        answer->setPlainText(GetFilledText());
        ColorGaps();
    }
    if (!Submitted && !IsChoiceKind(KindCode)) {
        const quint64 serial = FItemSerial;
        AcceptedAnswer.clear();
        const QString text = answer->toPlainText();
        // Kept only when right, so ShowCorrectAnswer shows the learner's own accepted text.
        if (CheckAnswer(text)) AcceptedAnswer = text;
        // The feedback can run an event loop; if Next or a close happened meanwhile, this stale
        // judgement shows nothing more.
        if (serial != FItemSerial || FClosing) return;
        ShowCorrectAnswer();
        ShowNextButton();
    } else if (Submitted) {
        ResetAnswerColors();
        NextItem();
        for (QPushButton *b : sb) b->update();
    } else {
        // A choice item not yet judged: Next is only offered again.
        ShowNextButton();
    }
}

bool TTestFrm::CheckAnswer(QString Text)
{
    // Each item is judged once; a second call returns false without counting.
    if (Submitted) return false;
    Submitted = true;
    Text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    // Line breaks become blanks, so "a\r\nb" is judged as "a b".
    Text.replace(u'\n', u' ');
    const bool right = IsCorrectAnswer(Text);
    if (right)
        AnswerRight();
    else
        AnswerWrong();
    return right;
}

bool TTestFrm::IsCorrectAnswer(const QString &Text)
{
    const TQuestionItem *item = CurrentItem();
    TTypedRule rule;
    rule.SkipEmptyAnswers = true;   // an empty answer would let an empty text through
    return item && IsAcceptedAnswer(*item, Text, rule);
}

void TTestFrm::ShowCorrectAnswer()
{
    if (IsChoiceKind(KindCode)) {
        const int c = CorrectButtonIndex();
        if (c >= 1) sb1Click(c);
    }
    // The learner's accepted text wins; otherwise the right choice or the first variant is shown.
    correctanswer->setText(!AcceptedAnswer.isEmpty() ? AcceptedAnswer : GetCorrectAnswer());
}

QString TTestFrm::GetCorrectAnswer()
{
    const TQuestionItem *item = CurrentItem();
    if (!item) return QString();
    if (IsChoiceKind(KindCode)) return RightAnswerOf(*item);
    const QStringList variants = AllVariants(*item);
    // Empty when the item has no accepted variant.
    return variants.isEmpty() ? QString() : variants.first();
}

// ---------------------------------------------------------------- judging

void TTestFrm::AnswerRight()
{
    // The index is taken before the feedback, which may move to another item.
    const int judged = Drill->CurrentIndex;
    if (TQuestionItem *item = CurrentItem()) {
        ++Drill->CorrectCount;
        ++Drill->AnsweredCount;
        item->Done = 1;
        item->Correct = 1;
    }
    UpdateIndicator();
    GiveFeedback(true, judged, answer->toPlainText());
}

void TTestFrm::AnswerWrong()
{
    const int judged = Drill->CurrentIndex;
    // A wrong answer counts as answered, and the item as done, only in test mode; in other modes
    // the counters stay as they were.
    if (TQuestionItem *item = CurrentItem(); item && Mode == ModeTest) {
        ++Drill->AnsweredCount;
        item->Done = 1;
    }
    GiveFeedback(false, judged, answer->toPlainText());
}

void TTestFrm::GiveFeedback(bool right, int judged, const QString &text)
{
    // The kind is captured now, because the sounds below run event loops during which NextItem may
    // change KindCode.
    const int kind = KindCode;
    if (FeedbackOn) {
        TSessionServices &services = SessionServices();
        const TSoundRec &options = right ? ZXOptions.Sound.Correct : ZXOptions.Sound.Wrong;
        const QStringList &effects = right ? PraiseEffects : ErrorEffects;
        const TCommentSet set = right ? TCommentSet::Congratulations : TCommentSet::Invectives;
        if (options.PlayEffect) {
            // Either a random sound from the effect list (none if the list is empty) or the one
            // fixed file.
            const QString effect = options.RandomEffect ? (effects.isEmpty() ? QString() : effects[Random(effects.size())])
                                                        : options.EffectFile;
            if (!effect.isEmpty()) services.PlayWave(effect);
            WaitForSound();
        }
        if (options.PlayAnswer && !FClosing) {
            // The judged item's right-answer sound, looked up by index, since the current item may
            // already be another.
            if (judged >= 0 && judged < ItemCount()) {
                const QString sound = RightSoundOf(Drill->Questions[judged]);
                if (!sound.isEmpty()) services.PlayWave(sound);
            }
            WaitForSound();
        }
        if (!FClosing) {
            // Green praise or red rebuke, with a leading blank before the text.
            pnComment->setStyleSheet(QStringLiteral("color: %1").arg((right ? PraiseColor : RebukeColor).name()));
            pnComment->setText(u' ' + services.CommentText(set));
            services.PlayCommentSound(set);
            services.PickRandomComment(set);
        }
    }
    // A right answer has already refreshed the counters in AnswerRight.
    if (!right) UpdateIndicator();
    const quint8 shownKind = KindCode;
    KindCode = quint8(kind);   // the row of the judged item is written by its own kind
    AddResultRow(judged, text, right);
    KindCode = shownKind;
}

void TTestFrm::WaitForSound()
{
    TSessionServices &services = SessionServices();
    // An MP3 sound or none at all: the media player has nothing to wait for.
    if (!ZXOptions.Sound.SoundOn || services.LastSoundFile().endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive)) return;
    // Waits for the sound's reported length, or for 10 seconds when none is known.
    const int length = services.LastSoundLength();
    SoundTimer->start(length > 0 ? length : 10000);
    // A local event loop that ends when the sound stops, the window closes or the timer lapses.
    // WaitForMoreEvents blocks between events, and the timer's timeout is itself an event.
    while (services.SndPlaying() && !FClosing && SoundTimer->isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    SoundTimer->stop();
}

void TTestFrm::AddResultRow(int judged, const QString &Text, bool Right)
{
    // An index outside the question list writes no row.
    if (judged < 0 || judged >= ItemCount()) return;
    TQuestionItem &item = Drill->Questions[judged];
    QString accepted;
    if (IsChoiceKind(KindCode))
        accepted = RightAnswerOf(item);
    else
        for (const QString &v : AllVariants(item)) accepted += v + QStringLiteral("\r\n");
    TestResForm()->AddRow(TResultRow{item.Question, Text, Right ? QStringLiteral("1") : QStringLiteral("0"), accepted});
    // Only the first answer given to an item is stored on it.
    if (item.UserAnswer.isEmpty()) item.UserAnswer = Text;
}

void TTestFrm::ClearResults() { TestResForm()->ClearRows(); }

void TTestFrm::UpdateIndicator()
{
    const int n = ItemCount();
    if (rbMark->maximum() != n) rbMark->setMaximum(n);
    // The bar shows the correct count only in test mode, and never more than the item count; other
    // modes show 0.
    rbMark->setValue(Mode == ModeTest ? qMin(Drill->CorrectCount, n) : 0);
    UpdateResultsPanel();
}

void TTestFrm::UpdateResultsPanel()
{
    const int n = ItemCount(), a = Drill->AnsweredCount, c = Drill->CorrectCount;
    lTotal->setText(QString::number(n));
    lAnswered->setText(QStringLiteral("%1 (%2%)").arg(a).arg(TSessionFrm::TruncatedPercent(a, n)));
    lLeft->setText(QString::number(n - a));
    lCorrectR->setText(QStringLiteral("%1 (%2%)").arg(c).arg(TSessionFrm::TruncatedPercent(c, n)));
    // Errors are answered minus correct: 7 answered with 5 correct shows 2.
    lWrong->setText(QString::number(a - c));
}

// ---------------------------------------------------------------- timing

void TTestFrm::TimerTimer()
{
    // Clamped at 0 in case the clock reads earlier than StartTime. 3725 seconds show as 01:02:05.
    const qint64 seconds = qMax<qint64>(0, StartTime.secsTo(Clock()));
    Time->setText(QStringLiteral("Drill time: ") + TwoDigits(seconds / 3600) + u':' + TwoDigits(seconds / 60 % 60) +
                  u':' + TwoDigits(seconds % 60));
}

void TTestFrm::NextTimerTimer()
{
    // Presses Next by itself only in test mode, and stops either way, so it fires once per start.
    if (Mode == ModeTest) btNextClick();
    NextTimer->stop();
}

// ---------------------------------------------------------------- closing

void TTestFrm::done(int r)
{
    // Every close goes through here, and FormCloseQuery can refuse. Once it has agreed, FClosing
    // keeps a second close from asking again or cleaning up twice.
    if (!FClosing) {
        if (!FormCloseQuery()) return;
        FClosing = true;
        FormClose();
    }
    if (FInShow) {
        // While FormShow is still running, the base close is queued until control returns.
        QMetaObject::invokeMethod(this, [this, r] { QDialog::done(r); }, Qt::QueuedConnection);
        return;
    }
    QDialog::done(r);
}

bool TTestFrm::FormCloseQuery()
{
    // A finished drill closes without asking.
    if (Finished) return true;
    if (FAsking) return false;   // a second close while the question is open
    FAsking = true;
    // Closing the box without a button is No.
    const bool yes = SessionServices().MessageBox(BoxCaption, QString(), SCloseQ, 0, 2) == ResultYes;
    FAsking = false;
    return yes;
}

void TTestFrm::FormClose()
{
    NextTimer->stop();
    StopSound();
    QString languageFile = ZXOptions.Language.FileName;
    ExpandProgramPath(languageFile);
    const QString name = ReadDefaultStudentName(languageFile);
    // Written once per showing, only in test mode, only with items, and only when the student is
    // not the language file's default name.
    if (Mode == ModeTest && name != ZXOptions.StudentName && ItemCount() > 0 && !FStatsWritten) {
        FStatsWritten = true;
        try {
            // Backslashes become slashes so fileName also strips Windows-style folders.
            const QString file = QFileInfo(QString(Drill->FileName).replace(u'\\', u'/')).fileName();
            // Elapsed time in days: 90 minutes gives 0.0625.
            const double days = StartTime.msecsTo(Clock()) / 86400000.0;
            SessionServices().UpdateTestStatistics(ZXOptions.StudentName, file,
                                                   TSessionFrm::TruncatedPercent(Drill->CorrectCount, ItemCount()),
                                                   ItemCount(), Drill->CorrectCount, days);
        } catch (const EZXError &e) {
            // The record is lost; the learner is told why rather than left to think it was kept.
            SessionServices().MessageBox(BoxCaption, QString(), e.Message, 2, 0);
        } catch (...) {
        }
    }
    ResetAnswerColors();
    // Each freeing step is guarded on its own, so one failure does not stop the rest.
    try { FreeSentenceControls(); } catch (...) {}
    try { FreeTextControls(); } catch (...) {}
    try { FreeWordButtons(); } catch (...) {}
}

// ---------------------------------------------------------------- keys

bool TTestFrm::FormKeyDown(QKeyEvent *key)
{
    // Only for choice items, and not with Ctrl or Alt held.
    if (!IsChoiceKind(KindCode) || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
    int n = 0;
    const bool keypad = key->modifiers() & Qt::KeypadModifier;
    // Letters A to E on the main keys and 1 to 5 on the keypad both map to buttons 1 to 5: C gives
    // 3.
    if (!keypad && key->key() >= Qt::Key_A && key->key() <= Qt::Key_E) n = key->key() - Qt::Key_A + 1;
    if (keypad && key->key() >= Qt::Key_1 && key->key() <= Qt::Key_5) n = key->key() - Qt::Key_1 + 1;
    // Only buttons on show answer to their keys.
    if (n == 0 || !FBoard.Button(n).Shown) return false;
    sb1Click(n);
    return true;
}

bool TTestFrm::FormShortCut(QKeyEvent *key)
{
    // The keyboard map works only when it is switched on, not empty, and the memo has focus; lone
    // modifier keys are ignored.
    if (!ZXOptions.Program.KeyboardMapActive || ZXOptions.KeyboardMap.Keys.isEmpty()) return false;
    if (!answer->hasFocus()) return false;
    if (key->key() == Qt::Key_Shift || key->key() == Qt::Key_Control || key->key() == Qt::Key_Alt) return false;
    const Qt::KeyboardModifiers mods = key->modifiers();
    const QString text = MappedKeyText(key->key(), mods & Qt::ControlModifier, mods & Qt::AltModifier);
    // The key's text from MappedKeyText is looked up in the map, and the replacement at the same
    // index is typed in its place.
    const qsizetype at = ZXOptions.KeyboardMap.Keys.indexOf(text);
    if (at < 0) return false;
    QString replacement = ZXOptions.KeyboardMap.Replacements.value(at);
    // Capitals follow TypeCapitals, from the Caps Lock state and Shift.
    if (TypeCapitals(LockKeys().CapsLockOn(), mods & Qt::ShiftModifier)) replacement = UpperCaseCp1250(replacement);
    QTextCursor cursor = answer->textCursor();
    const int position = cursor.position();
    cursor.insertText(replacement);
    cursor.setPosition(position + 1);
    answer->setTextCursor(cursor);
    return true;
}

QComboBox *TTestFrm::TypedPick(QObject *watched) const
{
    auto *list = qobject_cast<QComboBox *>(watched);
    // A key may reach the filter through the combo box itself or through its open popup's view;
    // from the view, the parents are walked up to the combo. With no popup open, only the focused
    // combo counts.
    if (auto *view = qobject_cast<QAbstractItemView *>(watched); view && view->isVisible())
        for (QWidget *w = view->parentWidget(); w && !list; w = w->parentWidget()) list = qobject_cast<QComboBox *>(w);
    else if (list && list != QApplication::focusWidget())
        return nullptr;
    // Only combo boxes in this window's sentence box qualify.
    return list && list->parentWidget() == FSentenceBox && list->window() == this ? list : nullptr;
}

bool TTestFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == scLTE && event->type() == QEvent::Resize) {
        try {
            // A resize of the long-text box wraps the gaps again; an error there is ignored.
            ReflowGaps();
        } catch (...) {
        }
        return false;
    }
    if (event->type() == QEvent::InputMethod) {
        // Letters composed by an input method replace a mask as typed ones do.
        if (QLineEdit *gap = MaskedGap(watched); gap && MaskTakenBy(*static_cast<QInputMethodEvent *>(event)))
            gap->clear();
        return false;
    }
    // Everything other than a key press goes to the base filter.
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    // Letters typed into a pick list find the word they spell, a whole
    // word before a longer one that begins with it.
    if (QComboBox *pick = TypedPick(watched); pick && FSearch.Type(*pick, *static_cast<QKeyEvent *>(event)))
        return true;
    auto *widget = qobject_cast<QWidget *>(watched);
    // Keys for other windows pass through untouched.
    if (!widget || widget->window() != this) return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Every key in this window updates the guessed lock state, even one meant for a widget without
    // focus.
    OwnLocks.Seen(key);
    // Each key is handled once, when it reaches the focused widget.
    if (widget != QApplication::focusWidget() && widget != this) return false;
    // Tried in turn: choice letters, a gap's mask, Enter on a button, then the memo's own keys.
    if (FormKeyDown(key)) return true;
    if (MaskKey(widget, key)) return true;
    if (PressOnEnter(qobject_cast<QAbstractButton *>(widget), key)) return true;
    if (widget == answer) {
        if (FormShortCut(key)) return true;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const bool plain = !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        // Plain Enter or Ctrl+N in the memo submits; Enter with Shift, Ctrl or Alt is left to the
        // memo.
        if ((enter && plain) || (key->key() == Qt::Key_N && key->modifiers() == Qt::ControlModifier)) {
            btNextClick();
            return true;
        }
    }
    return false;
}
