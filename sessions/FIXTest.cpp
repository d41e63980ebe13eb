#include "sessions/FIXTest.h"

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

TFIXTestFrm::~TFIXTestFrm()
{
    if (FIXTestFrm == this) FIXTestFrm = nullptr;
}

TFIXTestFrm::TFIXTestFrm(QWidget *parent) : TSessionFrm(TShape::Large, parent)
{
    setObjectName(QStringLiteral("FIXTestFrm"));
    setFixedSize(645, 481);
    QFont base(QStringLiteral("MS Sans Serif"));
    base.setPixelSize(11);
    setFont(base);

    const QString navy = QStringLiteral("color: navy");
    QFont info = base;
    info.setBold(true);
    lInfo->setGeometry(118, 19, 387, 13);
    lInfo->setFont(info);
    lInfo->setStyleSheet(navy);

    lbQuestion = MakeLabel(QStringLiteral("lbQuestion"), QStringLiteral("Question"), MainIMG);
    lbAnswer = MakeLabel(QStringLiteral("lbAnswer"), QStringLiteral("Your answer:"), MainIMG);
    lbCorrect = MakeLabel(QStringLiteral("lbCorrect"), QStringLiteral("Correct answer"), MainIMG);
    lbQuestion->setGeometry(38, 43, 200, 16);
    lbAnswer->setGeometry(38, 141, 78, 16);
    lbCorrect->setGeometry(38, 215, 200, 16);
    lAddInfo = MakeLabel(QStringLiteral("lAddInfo"), QStringLiteral("Use this word:"), MainIMG);
    lAddInfo->setGeometry(117, 128, 80, 14);
    lAddInfo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lAdd = MakeLabel(QStringLiteral("lAdd"), QString(), MainIMG);
    lAdd->setGeometry(221, 124, 309, 25);
    for (QLabel *l : {lbQuestion, lbAnswer, lbCorrect, lAddInfo}) {
        l->setFont(ArialBold(11));
        l->setStyleSheet(navy);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{lQuestion, lAdd, answer, lCorrect}) {
        w->setFont(ArialBold(16));
        w->setStyleSheet(w == answer ? QStringLiteral("QPlainTextEdit { color: navy; background: transparent; }")
                                     : navy);
    }
    lQuestion->setGeometry(40, 63, 513, 45);
    answer->setGeometry(40, 164, 477, 45);
    answer->setContextMenuPolicy(Qt::NoContextMenu);   // no copying or pasting
    answer->installEventFilter(this);
    lCorrect->setGeometry(40, 236, 477, 45);

    btShowAll->setGeometry(25, 277, 512, 18);
    pnShowAll->setGeometry(31, 294, 500, 124);
    mShowAll->setGeometry(2, 2, 496, 117);
    QFont showAll = base;
    showAll.setPixelSize(13);
    showAll.setBold(true);
    mShowAll->setFont(showAll);
    lbComment->setGeometry(36, 322, 389, 17);
    lbComment->setFont(ArialBold(13));

    int x = 38;
    for (TSkinButton *b : {btInstructions, btHelp, btHint, btGrammar, btDictionary, btPlay}) {
        b->setGeometry(x, 346, 80, 30);
        x += 82;
    }
    btOK->setGeometry(544, 346, 80, 30);
    btNext->setGeometry(544, 346, 80, 30);
    const int captionX[] = {33, 115, 197, 279, 362, 443, 555, 555};
    QLabel *captions[] = {lbInstructions, lbHelp, lbHint, lbGrammar, lbDictionary, lbPlay, lbOK, lbNext};
    for (int i = 0; i < 8; ++i) captions[i]->setGeometry(captionX[i], 402, 64, 13);

    DrillProgress->setGeometry(45, 421, 455, 7);
    DrillProgress->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: green; }"));
    lInd->setGeometry(36, 440, 457, 14);
    lInd->setFont(ArialBold(13));
    btExit->setGeometry(556, 436, 80, 30);
    btClose->setGeometry(564, 4, 30, 20);

    TestPanel->setGeometry(558, 142, 66, 144);
    TestProgress->setGeometry(27, 12, 11, 120);
    TestProgress->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: qlineargradient(x1:0, y1:1, x2:0, "
                                               "y2:0, stop:0 green, stop:1 lime); }"));
    lTestPercent->setGeometry(558, 121, 66, 16);
    lTestMark->setGeometry(542, 295, 40, 16);
    MarkWordPanel->setGeometry(506, 316, 118, 28);
    lMark->setGeometry(2, 2, 114, 24);
    MarkDigitPanel->setGeometry(583, 286, 40, 30);
    lMark2->setGeometry(2, 2, 36, 26);
    for (QLabel *l : {lMark, lMark2}) l->setAlignment(Qt::AlignCenter);

    SoundPanel->setGeometry(562, 117, 60, 195);
    btRec->setGeometry(9, 10, 42, 70);
    RecIndicator->setGeometry(9, 82, 42, 18);
    btLoud1->setGeometry(9, 104, 42, 40);
    btLoud2->setGeometry(9, 146, 42, 40);

    AddRecordingKeys(true, true, true);
    AddGrammarKey();
    connect(AddAction(QStringLiteral("actab"), Qt::Key_Tab, nullptr, nullptr), &QAction::triggered, this,
            &TFIXTestFrm::actabExecute);

    FormCreate();
}

void TFIXTestFrm::ShowItem(TQuestionItem &item)
{
    lAdd->setText(item.Prefix);
}

void TFIXTestFrm::FormShown()
{
    lAddInfo->setText(EnglishInterface() ? Drill->Header.Additional2.Str : Drill->Header.Additional1.Str);
}

bool TFIXTestFrm::IsCorrectAnswer(const QString &Text)
{
    const TQuestionItem *item = CurrentItem();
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
    if (!AbortQueue) lQuestion->setText(FillQuestionGaps(lQuestion->text(), lCorrect->text()));
}

QString TFIXTestFrm::FillQuestionGaps(const QString &Text, const QString &Answer) const
{
    return FillsQuestionGaps(Drill->Header.WordField2) ? FillGaps(Text, Answer) : Text;
}

void TFIXTestFrm::ShowNextHint() { ShowNextWordHint(QString()); }

void TFIXTestFrm::actabExecute()
{
    answer->setFocus();
}

bool TFIXTestFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == answer && IsBlockedClipboardKey(event)) return true;
    return TSessionFrm::eventFilter(watched, event);
}
