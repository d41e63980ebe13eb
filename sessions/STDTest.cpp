/*
 * The two-way word drill window: it builds its three labels, hides the show-all list and the
 * handbook, places the rest in the small typed layout and adds its keys before FormCreate loads
 * the pictures. Every answer question goes through Expected, which asks ExpectedSide for the
 * current item in the chosen Direction, so the check and the model line always name the same side.
 * Hints are taken from candidates built from the item, the direction and what is already typed.
 * Enter with a modifier and the copy and paste keys never reach the answer field.
 */
#include "sessions/STDTest.h"

#include "core/struct.h"
#include "sessions/SessionLayout.h"
#include "sessions/SkinButton.h"
#include "sessions/WordDrill.h"

#include <QAction>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>

TSTDTestFrm::TSTDTestFrm(QWidget *parent) : TSessionFrm(TShape::Small, parent)
{
    setObjectName(QStringLiteral("STDTestFrm"));
    setFixedSize(572, 436);
    lbQuestion = MakeLabel(QStringLiteral("lbQuestion"), QStringLiteral("Question"), MainIMG);
    lbAnswer = MakeLabel(QStringLiteral("lbAnswer"), QStringLiteral("Your answer:"), MainIMG);
    lbCorrect = MakeLabel(QStringLiteral("lbCorrect"), QStringLiteral("Correct answer"), MainIMG);
    StyleWordDrill(*this, {lbQuestion, lbAnswer, lbCorrect});
    // The drill has neither the list of all answers nor the handbook.
    for (QWidget *w : std::initializer_list<QWidget *>{btShowAll, pnShowAll, btGrammar, lbGrammar}) w->hide();

    PlaceSmallTypedWindow(*this, lbQuestion, lbAnswer, lbCorrect);

    // Recording (Ctrl+R) and playing the recording together with the model (Ctrl+T) get keys;
    // playing one's own recording alone (Ctrl+P) has none here.
    AddRecordingKeys(true, false, true);
    // Copying from or pasting into the answer is taken by two empty actions.
    connect(AddAction(QStringLiteral("Action2"), QKeySequence(Qt::CTRL | Qt::Key_C), nullptr, nullptr),
            &QAction::triggered, this, &TSTDTestFrm::Action2Execute);
    connect(AddAction(QStringLiteral("Action3"), QKeySequence(Qt::CTRL | Qt::Key_V), nullptr, nullptr),
            &QAction::triggered, this, &TSTDTestFrm::Action3Execute);
    // Last, so that the bitmaps land on buttons that all exist by now and the background picture
    // comes from this class's BackgroundPicture.
    FormCreate();
}

QString TSTDTestFrm::Expected() const
{
    const TQuestionItem *item = CurrentItem();
    // Before the first item or after the last, CurrentItem is null, and the expected side is then
    // empty.
    return item ? ExpectedSide(*item, Direction) : QString();
}

void TSTDTestFrm::ShowItem(TQuestionItem &item) { lQuestion->setText(ShownSide(item, Direction)); }

QString TSTDTestFrm::QuestionSound(const TQuestionItem &item) const { return QuestionSide(item, Direction); }

QString TSTDTestFrm::InstructionText(bool english) const
{
    // Only the back direction (1) uses the header's additional texts, the English one when the
    // interface is English; direction 0 keeps the exercise's usual instructions.
    if (Direction != 1) return TSessionFrm::InstructionText(english);
    return english ? Drill->Header.Additional2.Str : Drill->Header.Additional1.Str;
}

bool TSTDTestFrm::IsCorrectAnswer(const QString &Text) { return IsDrillAnswerAccepted(Expected(), Text); }

QString TSTDTestFrm::GetCorrectAnswer() { return DrillModelAnswer(Expected()); }

void TSTDTestFrm::ShowNextHint()
{
    const TQuestionItem *item = CurrentItem();
    if (!item) return;
    const QString typed = answer->toPlainText();
    // The candidates are built again from what is typed now, so a hint continues from the
    // learner's own letters.
    const TDrillHint hint = NextDrillHint(DrillHintCandidates(*item, Direction, typed), typed);
    if (hint.NoCandidate) {
        // HintsExhausted also keeps btHintClick from counting this press.
        HintsExhausted = true;   // nothing to give; the refusal follows next time
    } else if (hint.Whole) {
        // With the whole answer given, the model line shows it, the sound plays and the field is
        // emptied, so nothing typed can earn the point.
        lCorrect->setText(hint.Candidate);
        btPlayClick();
        HintsExhausted = true;
        answer->clear();
    } else {
        // A partial hint replaces the typed text with the memo, which is the text typed so far
        // with the next letters added.
        answer->setPlainText(hint.Memo);
    }
}

bool TSTDTestFrm::eventFilter(QObject *watched, QEvent *event)
{
    // Blocked clipboard keys are swallowed before anything else can see them.
    if (watched == answer && IsBlockedClipboardKey(event)) return true;
    // The answer is one line: Enter with Shift, Ctrl or Alt breaks no line either.
    if (watched == answer && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
            return true;
    }
    // Plain Enter is left to the base filter, which turns it into OK or Next.
    return TSessionFrm::eventFilter(watched, event);
}
