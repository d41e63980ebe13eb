#include "sessions/LTETest.h"

#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/marks.h"
#include "core/ui/mspl.h"
#include "core/struct.h"
#include "sessions/SkinButton.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>

namespace {

const TGapTextFrm::TGapSwitches LongTextSwitches{.LayoutUnpainted = true,
                                                 .MeasuredReveal = true,
                                                 .RefocusOnChange = true,
                                                 .SoundHintNeedsSound = true,
                                                 .HintAgainDefault = QStringLiteral("Do not show this message again")};

bool FirstAnswerHasSound(const TQuestionItem &item)
{
    return item.Answers.Count() > 0 && !item.Answers[0].WaveFile.isEmpty();
}

} // namespace

TLTETestFrm::TLTETestFrm(QWidget *parent) : TGapTextFrm(LongTextSwitches, parent)
{
    setObjectName(QStringLiteral("LTETestFrm"));
    PlaceControls(QRect(25, 52, 585, 287));
    // No model line, no list of answers, no recording, no mark display; the
    // comment is written but never shown.
    for (QWidget *w : std::initializer_list<QWidget *>{lCorrect, btShowAll, pnShowAll, lbComment, SoundPanel, TestPanel,
                                                       MarkWordPanel, MarkDigitPanel, lTestPercent, lTestMark})
        w->hide();

    AddGrammarKey();
    // Ctrl+Up and Ctrl+Down are taken and dropped: they do not scroll the text.
    connect(AddAction(QStringLiteral("acScrollDown"), QKeySequence(Qt::CTRL | Qt::Key_Down), nullptr, nullptr),
            &QAction::triggered, this, &TLTETestFrm::acScrollDownExecute);
    connect(AddAction(QStringLiteral("acScrollUp"), QKeySequence(Qt::CTRL | Qt::Key_Up), nullptr, nullptr),
            &QAction::triggered, this, &TLTETestFrm::acScrollUpExecute);

    FormCreate();
}

QStringList TLTETestFrm::SkinBitmaps() const
{
    QStringList list = TSessionFrm::SkinBitmaps();
    for (const char *name : {"btRec.bmp", "btLoud1.bmp", "btLoud2.bmp"}) list.removeOne(QString::fromLatin1(name));
    return list;
}

int TLTETestFrm::HelpNumber() const
{
    switch (KindCode) {
    case 12: return 11110;
    case 13: return 11120;
    default: return 0;
    }
}

bool TLTETestFrm::HintAllowed(const TQuestionItem &item) const
{
    return Mode != ModeTest && ZXOptions.Hints && (item.Answers.Count() == 0 || FirstAnswerHasSound(item));
}

void TLTETestFrm::FormShown()
{
    if (const TQuestionItem *item = CurrentItem()) btHint->setEnabled(HintAllowed(*item));
    for (QWidget *w : std::initializer_list<QWidget *>{TestPanel, MarkWordPanel, MarkDigitPanel, lTestPercent, lTestMark,
                                                       TestProgress, lbComment})
        w->hide();
}

void TLTETestFrm::FormActivate()
{
    // The instructions and the first sound wait until the first text is built.
    if (FirstShow) {
        QTimer::singleShot(50, this, [this] {
            if (!Closing()) FormActivate();
        });
        return;
    }
    TGapTextFrm::FormActivate();
}

void TLTETestFrm::ShowItem(TQuestionItem &item)
{
    ShowMspl(GetMessageText(QStringLiteral("hmsgLTECreate"), QStringLiteral("Create excercise...")));
    repaint();
    btHint->setEnabled(HintAllowed(item));
    ShowGapItem(item);
    GapCount = int(ListBox1.filter(QStringLiteral("Item:")).size());
}

void TLTETestFrm::ItemCleanUp()
{
    TGapTextFrm::ItemCleanUp();
    HideMspl();
}

void TLTETestFrm::EnableAfterOK()
{
    const TQuestionItem *item = CurrentItem();
    btPlay->setEnabled(item && FirstAnswerHasSound(*item));
}

void TLTETestFrm::CheckAnswer(QString)
{
    const quint64 serial = ItemSerial();
    const bool right = CheckGaps(WrongGaps);
    // A text without gaps is judged as one whole, so its check still counts
    // and its session still ends with a record.
    CheckedGaps += std::max(GapCount, 1);
    RightGaps += GapCount > 0 ? GapCount - WrongGaps : int(right);
    if (right)
        AnswerRight();
    else
        AnswerWrong();
    PlayItemSoundInView(serial);
}

void TLTETestFrm::Score(int &right, int &judged) const
{
    // Every gap of every check counts, so one text of ten gaps is not one answer.
    right = RightGaps;
    judged = CheckedGaps;
}

int TLTETestFrm::MarkPosition(int right, int judged) const { return RoundedPercent(right, judged); }
