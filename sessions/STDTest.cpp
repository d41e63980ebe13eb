#include "sessions/STDTest.h"

#include "core/struct.h"
#include "sessions/SessionLayout.h"
#include "sessions/SkinButton.h"
#include "sessions/WordDrill.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>

TSTDTestFrm::TSTDTestFrm(QWidget *parent) : TSessionFrm(TShape::Small, parent)
{
    setObjectName(QStringLiteral("STDTestFrm"));
    setFixedSize(572, 436);
    QFont base(QStringLiteral("MS Sans Serif"));
    base.setPixelSize(11);
    setFont(base);
    lbQuestion = MakeLabel(QStringLiteral("lbQuestion"), QStringLiteral("Question"), MainIMG);
    lbAnswer = MakeLabel(QStringLiteral("lbAnswer"), QStringLiteral("Your answer:"), MainIMG);
    lbCorrect = MakeLabel(QStringLiteral("lbCorrect"), QStringLiteral("Correct answer"), MainIMG);
    StyleTypedControls(*this, {lbQuestion, lbAnswer, lbCorrect});
    answer->setLineWrapMode(QPlainTextEdit::NoWrap);
    answer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    answer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The drill has neither the list of all answers nor the handbook.
    for (QWidget *w : std::initializer_list<QWidget *>{btShowAll, pnShowAll, btGrammar, lbGrammar}) w->hide();

    TFramePlaces p;
    p.Info = QRect(100, 18, 360, 13);
    p.Comment = QRect(36, 262, 380, 17);
    p.ButtonY = 300;
    p.CaptionY = 356;
    p.OK = QPoint(456, 300);
    p.Progress = QRect(45, 374, 400, 7);
    p.Indicator = QRect(36, 388, 420, 14);
    p.Exit = QPoint(466, 392);
    p.Close = QPoint(500, 4);
    p.TestPanel = QPoint(470, 100);
    p.TestPercent = QPoint(470, 80);
    p.TestMark = QPoint(456, 246);
    p.MarkWord = QPoint(420, 266);
    p.MarkDigit = QPoint(496, 236);
    p.SoundPanel = QPoint(474, 80);
    PlaceFrameControls(*this, p);
    PlaceButtonRow(p, {btInstructions, btHelp, btHint, btDictionary, btPlay},
                   {lbInstructions, lbHelp, lbHint, lbDictionary, lbPlay}, {38, 120, 202, 284, 366});
    lbQuestion->setGeometry(38, 44, 200, 16);
    lQuestion->setGeometry(40, 62, 400, 48);
    lbAnswer->setGeometry(38, 116, 200, 16);
    answer->setGeometry(38, 134, 404, 30);
    lbCorrect->setGeometry(38, 176, 200, 16);
    lCorrect->setGeometry(40, 194, 400, 56);

    AddRecordingKeys(true, false, true);
    // Copying from or pasting into the answer is taken by two empty actions.
    connect(AddAction(QStringLiteral("Action2"), QKeySequence(Qt::CTRL | Qt::Key_C), nullptr, nullptr),
            &QAction::triggered, this, &TSTDTestFrm::Action2Execute);
    connect(AddAction(QStringLiteral("Action3"), QKeySequence(Qt::CTRL | Qt::Key_V), nullptr, nullptr),
            &QAction::triggered, this, &TSTDTestFrm::Action3Execute);
    FormCreate();
}

QString TSTDTestFrm::Expected() const
{
    const TQuestionItem *item = CurrentItem();
    return item ? ExpectedSide(*item, Direction) : QString();
}

void TSTDTestFrm::ShowItem(TQuestionItem &item) { lQuestion->setText(ShownSide(item, Direction)); }

QString TSTDTestFrm::QuestionSound(const TQuestionItem &item) const { return QuestionSide(item, Direction); }

QString TSTDTestFrm::InstructionText(bool english) const
{
    if (Direction != 1) return TSessionFrm::InstructionText(english);
    return english ? Drill->Header.Additional2.Str : Drill->Header.Additional1.Str;
}

bool TSTDTestFrm::IsCorrectAnswer(const QString &Text) { return IsDrillAnswerAccepted(Expected(), Text); }

QString TSTDTestFrm::GetCorrectAnswer() { return DrillModelAnswer(Expected()); }

void TSTDTestFrm::ShowNextHint()
{
    const TQuestionItem *item = CurrentItem();
    if (!item) return;
    const TDrillHint hint = NextDrillHint(DrillHintCandidates(*item, Direction), answer->toPlainText());
    if (hint.NoCandidate) {
        HintsExhausted = true;   // nothing to give; the refusal follows next time
    } else if (hint.Whole) {
        lCorrect->setText(hint.Candidate);
        btPlayClick();
        HintsExhausted = true;
        answer->clear();
    } else {
        answer->setPlainText(hint.Memo);
    }
}

bool TSTDTestFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == answer && IsBlockedClipboardKey(event)) return true;
    return TSessionFrm::eventFilter(watched, event);
}
