/*
 * The given-word window. Its constructor lays out a fixed 645 by 481 window with navy Arial
 * captions, installs the answer filter, and calls FormCreate last. Each item shows its Prefix as
 * the word to use. On each show, the caption for that word comes from the exercise header in the
 * interface language. Answers are judged by IsAcceptedAnswer with the default TTypedRule, and the
 * model answer comes from ModelAnswer. After the correct answer is shown, the question's gaps are
 * filled from it unless AbortQueue is set. The global FIXTestFrm is cleared only when it still
 * points to the window being destroyed.
 */
#include "sessions/FIXTest.h"

#include "core/cfg.h"
#include "core/compare.h"
#include "core/struct.h"
#include "platform/Cp1250.h"
#include "sessions/QuestionGaps.h"
#include "sessions/SessionLayout.h"
#include "sessions/SkinButton.h"
#include "sessions/WordHints.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QFrame>

namespace {


// Acceptance as the given-word and phrase windows judge: an empty text is wrong.
const TTypedRule FixRule{};

} // namespace

// ---------------------------------------------------------------- the window

TFIXTestFrm *FIXTestFrm = nullptr;

// A pointer that already names another window is left alone.
TFIXTestFrm::~TFIXTestFrm()
{
    if (FIXTestFrm == this) FIXTestFrm = nullptr;
}

TFIXTestFrm::TFIXTestFrm(QWidget *parent) : TSessionFrm(TShape::Large, parent)
{
    setObjectName(QStringLiteral("FIXTestFrm"));
    setFixedSize(645, 481);
    // Every child inherits this 11-pixel base font unless given its own.
    QFont base(QStringLiteral("MS Sans Serif"));
    base.setPixelSize(11);
    setFont(base);

    const QString navy = QStringLiteral("color: navy");
    PlaceFrameControls(*this, TFramePlaces());

    lbQuestion = MakeLabel(QStringLiteral("lbQuestion"), QStringLiteral("Question"), MainIMG);
    lbAnswer = MakeLabel(QStringLiteral("lbAnswer"), QStringLiteral("Your answer:"), MainIMG);
    lbCorrect = MakeLabel(QStringLiteral("lbCorrect"), QStringLiteral("Correct answer"), MainIMG);
    lbQuestion->setGeometry(38, 43, 200, 16);
    lbAnswer->setGeometry(38, 143, 110, 16);   // room for the caption in either language
    lbCorrect->setGeometry(38, 215, 200, 16);
    lAddInfo = MakeLabel(QStringLiteral("lAddInfo"), QStringLiteral("Use this word:"), MainIMG);
    // Right alignment makes the caption end at x 197, just before the word to use at x 221.
    lAddInfo->setGeometry(117, 128, 80, 14);
    lAddInfo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lAdd = MakeLabel(QStringLiteral("lAdd"), QString(), MainIMG);
    lAdd->setGeometry(221, 124, 309, 25);
    for (QLabel *l : {lbQuestion, lbAnswer, lbCorrect, lAddInfo}) {
        l->setFont(ArialBold(11));
        l->setStyleSheet(navy);
    }
    for (QLabel *l : {lQuestion, lAdd, lCorrect}) {
        l->setFont(ArialBold(16));
        l->setStyleSheet(navy);
    }
    StyleAnswerField(*answer);
    lQuestion->setGeometry(40, 63, 513, 45);
    answer->setGeometry(40, 164, 477, 45);
    // Without this filter, the answer field's clipboard keys would not reach eventFilter.
    answer->installEventFilter(this);
    lCorrect->setGeometry(40, 236, 477, 40);   // clear of btShowAll below

    btShowAll->setGeometry(25, 277, 512, 18);
    pnShowAll->setGeometry(31, 294, 500, 124);
    mShowAll->setGeometry(2, 2, 496, 117);
    // The list font copies the base and only changes the size to 13 and sets bold.
    QFont showAll = base;
    showAll.setPixelSize(13);
    showAll.setBold(true);
    mShowAll->setFont(showAll);
    // Six buttons with their captions are placed 82 pixels apart, from x 38 to x 448.
    PlaceButtonRow(TFramePlaces(), {btInstructions, btHelp, btHint, btGrammar, btDictionary, btPlay},
                   {lbInstructions, lbHelp, lbHint, lbGrammar, lbDictionary, lbPlay}, {38, 120, 202, 284, 366, 448});
    DrillProgress->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: green; }"));

    AddRecordingKeys(true, true, true);
    AddGrammarKey();

    // FormCreate runs after all controls have their places and fonts.
    FormCreate();
}

void TFIXTestFrm::ShowItem(TQuestionItem &item)
{
    // Only the word to use is set here.
    lAdd->setText(item.Prefix);
}

void TFIXTestFrm::FormShown()
{
    // With an English interface the caption is Additional2, otherwise Additional1. It is set again
    // on every show.
    lAddInfo->setText(EnglishInterface() ? Drill->Header.Additional2.Str : Drill->Header.Additional1.Str);
    WidenLeftToText(*lAddInfo, lbAnswer->x());
}

bool TFIXTestFrm::IsCorrectAnswer(const QString &Text)
{
    const TQuestionItem *item = CurrentItem();
    // With no current item nothing is accepted.
    return item && IsAcceptedAnswer(*item, Text, FixRule);
}

QString TFIXTestFrm::GetCorrectAnswer()
{
    const TQuestionItem *item = CurrentItem();
    return item ? ModelAnswer(*item) : QString();
}

void TFIXTestFrm::ShowCorrectAnswer()
{
    TSessionFrm::ShowCorrectAnswer();
    // While AbortQueue is set, the question keeps its gaps.
    if (!AbortQueue) lQuestion->setText(FillQuestionGaps(lQuestion->text(), lCorrect->text()));
}

QString TFIXTestFrm::FillQuestionGaps(const QString &Text, const QString &Answer) const
{
    // The exercise header's WordField2 decides whether the question's gaps are filled; otherwise
    // the text is returned unchanged.
    return FillsQuestionGaps(Drill->Header.WordField2) ? FillGaps(Text, Answer) : Text;
}

void TFIXTestFrm::ShowNextHint() { ShowNextWordHint(QString()); }

bool TFIXTestFrm::eventFilter(QObject *watched, QEvent *event)
{
    // Only clipboard keys are blocked here; right-button presses pass to the session window.
    if (watched == answer && IsBlockedClipboardKey(event)) return true;
    return TSessionFrm::eventFilter(watched, event);
}
