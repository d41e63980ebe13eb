#include "sessions/MLTTest.h"

#include "core/cfg.h"
#include "core/struct.h"
#include "core/ui/ButtonKeys.h"
#include "core/ui/WindowPlacement.h"
#include "sessions/LookUpPoint.h"
#include "sessions/SessionLayout.h"
#include "sessions/SkinButton.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStyleOptionButton>

// ---------------------------------------------------------------- answer buttons

TAnswerButton::TAnswerButton(const QString &name, QWidget *parent) : QPushButton(parent)
{
    setObjectName(name);
    setAutoDefault(false);
    setFocusPolicy(Qt::NoFocus);   // Enter means Next, never a choice
    setFont(ArialBold(16));
}

void TAnswerButton::SetSkin(const QPixmap &picture)
{
    FSkin = picture;
    update();
}

void TAnswerButton::SetMark(TAnswerMark mark)
{
    FMark = mark;
    update();
}

QColor TAnswerButton::CaptionColor() const
{
    switch (FMark) {
    case TAnswerMark::Wrong: return QColor(255, 0, 0);
    case TAnswerMark::Right: return QColor(0, 128, 0);
    case TAnswerMark::Open: break;
    }
    return QColor(0, 0, 128);
}

void TAnswerButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!FSkin.isNull()) {
        painter.drawPixmap(rect(), FSkin);
    } else {
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        option.state |= QStyle::State_Enabled;
        style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
    }
    painter.setPen(CaptionColor());
    painter.drawText(CaptionRect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

// ---------------------------------------------------------------- the window

TMLTTestFrm::TMLTTestFrm(QWidget *parent) : TMLTTestFrm(TChoiceLayout(), parent)
{
    FormCreate();
    LoadAnswerSkins();
}

TMLTTestFrm::TMLTTestFrm(const TChoiceLayout &layout, QWidget *parent) : TSessionFrm(TShape::Large, parent)
{
    Build(layout);
}

void TMLTTestFrm::Build(const TChoiceLayout &layout)
{
    setFixedSize(layout.Client);
    QFont base(QStringLiteral("MS Sans Serif"));
    base.setPixelSize(11);
    setFont(base);

    TFramePlaces places;
    places.Info = layout.Info;
    places.OK = layout.Next;
    places.Close = layout.Close;
    places.SoundPanel = layout.SoundPanel;
    PlaceFrameControls(*this, places);
    lQuestion->setGeometry(layout.Question);
    lQuestion->setFont(ArialBold(16));
    lQuestion->setStyleSheet(QStringLiteral("color: navy"));

    // No typed answer, no OK, no model answer and no list of answers here.
    for (QWidget *w : std::initializer_list<QWidget *>{answer, lCorrect, btOK, lbOK, btShowAll, pnShowAll})
        w->hide();
    btNext->setGeometry(layout.Next.x(), layout.Next.y(), 80, 30);

    QList<TSkinButton *> row{btInstructions, btHelp, btHint, btGrammar, btDictionary, btPlay};
    QList<QLabel *> captions{lbInstructions, lbHelp, lbHint, lbGrammar, lbDictionary, lbPlay};
    if (!layout.Grammar) {
        row.removeOne(btGrammar);
        captions.removeOne(lbGrammar);
        btGrammar->hide();
        lbGrammar->hide();
    }
    PlaceButtonRow(places, row, captions, layout.ButtonLefts);

    MLTAnsImage = new QLabel(this);
    MLTAnsImage->setObjectName(QStringLiteral("MLTAnsImage"));
    MLTAnsImage->hide();
    for (int i = 0; i < ChoiceButtonCount; ++i) {
        const QString number = QString::number(i + 1);
        MLTAns[i] = new TAnswerButton(QStringLiteral("MLTAns") + number, MainIMG);
        MLTAns[i]->setGeometry(layout.FirstAnswer.x(), layout.FirstAnswer.y() + 36 * i, layout.AnswerWidth, 30);
        MLTAns[i]->installEventFilter(this);
        MLTBtn[i] = new TSkinButton(QStringLiteral("MLTBtn") + number, QString(QChar(u'A' + i)), MainIMG);
        MLTBtn[i]->setGeometry(layout.FirstBadge.x(), layout.FirstBadge.y() + 36 * i, 36, 30);
        MLTBtn[i]->setFocusPolicy(Qt::NoFocus);
        connect(MLTAns[i], &QPushButton::clicked, this, [this, i] { MLTAns1Click(i + 1); });
        connect(MLTBtn[i], &QPushButton::clicked, this, [this, i] { MLTAns1Click(i + 1); });
        // A to E choose while the answer is shown and enabled.
        auto *key = AddAction(layout.ActionPrefix + number, QKeySequence(Qt::Key_A + i), nullptr, nullptr);
        connect(key, &QAction::triggered, this, [this, i] {
            if (MLTAns[i]->isVisible() && MLTAns[i]->isEnabled()) MLTAns1Click(i + 1);
        });
    }
    SetAnswerButtonsEnabled(false);

    FEnter = AddAction(QStringLiteral("acEnter"), Qt::Key_Return, nullptr, nullptr);
    FEnter->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    connect(FEnter, &QAction::triggered, this, &TMLTTestFrm::acEnterExecute);
    // Once an answer is chosen Return is Next wherever the focus is, also on
    // a button; before, a focused button takes it as everywhere else.
    MakeReturnWindowKey(FEnter);
    FEnter->setEnabled(btNext->isEnabled());
    AddRecordingKeys(true, true, true);
    if (layout.Grammar) AddGrammarKey();
}

void TMLTTestFrm::LoadAnswerSkins()
{
    for (int i = 0; i < ChoiceButtonCount; ++i)
        LoadSkinButton(InterfacePackFile, QStringLiteral("MLTBtn%1.bmp").arg(i + 1), MLTBtn[i]);
    // The first bitmap of the list that the archive holds serves all five answers.
    for (const QString &name : AnswerSkins()) {
        TSkinButton probe(name, QString(), nullptr);
        if (!LoadSkinButton(InterfacePackFile, name, &probe)) continue;
        const QPixmap picture = probe.icon().pixmap(probe.iconSize());
        MLTAnsImage->setPixmap(picture);
        for (TAnswerButton *b : MLTAns) b->SetSkin(picture);
        break;
    }
}

QStringList TMLTTestFrm::SkinBitmaps() const
{
    QStringList list = TSessionFrm::SkinBitmaps();
    list.removeOne(QStringLiteral("btOK.bmp"));
    return list;
}

QString TMLTTestFrm::RightAnswerText() const
{
    // An item whose right answer is not one of its answers has none.
    const TQuestionItem *item = CurrentItem();
    return item && item->CCount < item->Answers.Count() ? item->Answers[item->CCount].Answer : QString();
}

QString TMLTTestFrm::RightAnswerSound() const
{
    const TQuestionItem *item = CurrentItem();
    return item && item->CCount < item->Answers.Count() ? item->Answers[item->CCount].WaveFile : QString();
}

bool TMLTTestFrm::HasPlaySound(const TQuestionItem &item) const
{
    return item.CCount < item.Answers.Count() && !item.Answers[item.CCount].WaveFile.isEmpty();
}

void TMLTTestFrm::btPlayClick()
{
    const QString sound = RightAnswerSound();
    if (!sound.isEmpty()) SessionServices().PlayWave(sound);
}

int TMLTTestFrm::CorrectButtonIndex() const { return FBoard.CorrectButtonIndex(RightAnswerText()); }

void TMLTTestFrm::SetAnswerButtonsEnabled(bool enabled)
{
    for (int i = 0; i < ChoiceButtonCount; ++i) {
        MLTAns[i]->setEnabled(enabled);
        MLTBtn[i]->setEnabled(enabled);
    }
}

void TMLTTestFrm::ShowMarks()
{
    for (int n = 1; n <= ChoiceButtonCount; ++n) MLTAns[n - 1]->SetMark(FBoard.Button(n).Mark);
}

void TMLTTestFrm::ResetAnswerColors()
{
    FBoard.ResetAnswerColors();
    ShowMarks();
}

void TMLTTestFrm::ShowItem(TQuestionItem &item)
{
    QStringList answers;
    for (const TAnswerItem &a : item.Answers) answers << a.Answer;
    FBoard.Deal(answers, item.CCount);
    for (int n = 1; n <= ChoiceButtonCount; ++n) {
        const TChoiceButton &b = FBoard.Button(n);
        MLTAns[n - 1]->setText(b.Caption);
        MLTAns[n - 1]->setVisible(b.Shown);
        MLTBtn[n - 1]->setVisible(b.Shown);
    }
    ShowMarks();
    // The frame's OK/Next exchange does not apply: Next stays where it is,
    // and the answers wait for the item's sound.
    ShowNextInPlaceOfOK();
    SetAnswerButtonsEnabled(false);
    SessionServices().CloseMp3Player();
}

void TMLTTestFrm::ShowNextInPlaceOfOK()
{
    btOK->hide();
    lbOK->hide();
    btNext->show();
    lbNext->show();
}

void TMLTTestFrm::FormShown()
{
    ShowNextInPlaceOfOK();
    // The answer texts lie across the middle of the window, where a message
    // box centred over it would hide every one of them.
    SetKeptInView(this, ChoiceArea());
}

QRect TMLTTestFrm::ChoiceArea() const
{
    QRect area = lQuestion->geometry();
    for (int i = 0; i < ChoiceButtonCount; ++i) area |= MLTAns[i]->geometry() | MLTBtn[i]->geometry();
    return area;
}

QString TMLTTestFrm::EndMarkSeparator() const
{
    // The end reached by Next (the item left, so nothing is submitted) reads
    // "mark. percentage"; the end reached by Exit keeps the frame's blank.
    return Submitted ? TSessionFrm::EndMarkSeparator() : QStringLiteral(". ");
}

void TMLTTestFrm::ItemReady()
{
    SetAnswerButtonsEnabled(true);
    // An item without answers offers no choice: it counts as answered, not
    // right, and Next leads on, so no mode keeps bringing it back.
    TQuestionItem *item = CurrentItem();
    if (item && item->Answers.IsEmpty() && !item->Done) {
        item->Done = 1;
        item->Correct = 1;
        ++Drill->AnsweredCount;
        Submitted = true;
        btNext->setEnabled(true);
        UpdateIndicator();
    }
}

void TMLTTestFrm::MLTAns1Click(int n)
{
    struct TCursorBack {
        TCursorBack() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~TCursorBack() { QApplication::restoreOverrideCursor(); }
    } cursor;
    if (ChoiceStopsMp3()) SessionServices().CloseMp3Player();
    AbortQueue = false;
    SetAnswerButtonsEnabled(false);
    btNext->setEnabled(true);
    TQuestionItem *item = CurrentItem();
    if (Submitted || Finished || !item) return;
    Submitted = true;
    const quint64 serial = ItemSerial();

    const bool sound = HasPlaySound(*item);
    for (QWidget *b : {btPlay, btRec, btLoud1, btLoud2}) b->setEnabled(sound);
    const QString right = RightAnswerText();
    const bool isRight = FBoard.Choose(n, right);
    ShowMarks();
    lQuestion->setText(FillChoiceGaps(lQuestion->text(), right, Drill->Header.WordField2, CapitaliseFilledQuestion()));
    if (isRight)
        AnswerRight();
    else
        AnswerWrong();
    if (Mode == ModeView && !AbortQueue && serial == ItemSerial()) {
        const QString answerSound = RightAnswerSound();
        if (!answerSound.isEmpty()) {
            SoundQueue << answerSound;
            PlaySoundQueue();
        }
    }
}

void TMLTTestFrm::ShowNextHint()
{
    if (!FBoard.EliminateAnswer(RightAnswerText())) {
        // One wrong answer is left beside the right one: every caption opens
        // again and the right answer is heard; this last hint is not counted.
        btPlayClick();
        HintsExhausted = true;
    }
    ShowMarks();
}

void TMLTTestFrm::acEnterExecute()
{
    if (btNext->isEnabled()) btNextClick();
}

void TMLTTestFrm::LookUpAnswer(TAnswerButton *button, const QPoint &pos)
{
    const QString text = button->text();
    const int at = CharacterAt(text, button->font(), button->CaptionRect(), Qt::AlignCenter, false, pos);
    LookUp(text, button->font(), LookUpPointForWord(text, at, button->font(), button->CaptionRect().width()));
    LookUpMode = false;
    QApplication::restoreOverrideCursor();
    MainIMG->unsetCursor();
    ResetCursors();
    for (TAnswerButton *b : MLTAns) b->unsetCursor();
}

bool TMLTTestFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (FEnter && watched == btNext && event->type() == QEvent::EnabledChange) FEnter->setEnabled(btNext->isEnabled());
    if (event->type() == QEvent::MouseButtonPress && LookUpMode)
        for (TAnswerButton *b : MLTAns)
            if (watched == b) {
                // A press in look-up mode looks the word up and is never a choice.
                LookUpAnswer(b, static_cast<QMouseEvent *>(event)->position().toPoint());
                return true;
            }
    return TSessionFrm::eventFilter(watched, event);
}
