/*
 * Implements the phrase window of the typed kinds. The constructor places the frame controls, the
 * six buttons and the question, answer and correct-answer controls, then hooks the answer field's
 * changes. For kinds 6 and 8 a fixed beginning is kept in the answer field. answerChange types the
 * beginning back whenever the field loses it, and the event filter drops Delete, Backspace and "."
 * where the beginning blocks them. After the check, kinds 5 and 19 get their question gaps filled
 * with the correct answer.
 */
#include "sessions/PHRTest.h"

#include "core/struct.h"
#include "sessions/QuestionGaps.h"
#include "sessions/SessionLayout.h"
#include "sessions/SkinButton.h"
#include "sessions/TypedAnswers.h"
#include "sessions/WordHints.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>

TPHRTestFrm::TPHRTestFrm(QWidget *parent) : TSessionFrm(TShape::Large, parent)
{
    setFixedSize(641, 481);
    QFont base(QStringLiteral("MS Sans Serif"));
    base.setPixelSize(11);
    setFont(base);

    TFramePlaces p;
    p.Info = QRect(117, 20, 404, 13);
    p.TestPanel = QPoint(558, 134);
    p.TestPercent = QPoint(558, 117);
    p.SoundPanel = QPoint(562, 133);
    PlaceFrameControls(*this, p);
    // The six buttons and their captions are placed at the given left edges, in the same order in
    // both lists.
    PlaceButtonRow(p, {btInstructions, btHelp, btHint, btGrammar, btDictionary, btPlay},
                   {lbInstructions, lbHelp, lbHint, lbGrammar, lbDictionary, lbPlay}, {38, 120, 202, 284, 366, 448});

    lbQuestion = MakeLabel(QStringLiteral("lbQuestion"), QStringLiteral("Question"), MainIMG);
    lbAnswer = MakeLabel(QStringLiteral("lbAnswer"), QStringLiteral("Your answer:"), MainIMG);
    lbCorrect = MakeLabel(QStringLiteral("lbCorrect"), QStringLiteral("Correct answer"), MainIMG);
    StyleTypedControls(*this, {lbQuestion, lbAnswer, lbCorrect});
    lbQuestion->setGeometry(40, 44, 200, 16);
    lQuestion->setGeometry(40, 63, 561, 40);
    lbAnswer->setGeometry(40, 121, 200, 16);
    answer->setGeometry(36, 142, 493, 40);
    lbCorrect->setGeometry(40, 193, 200, 16);
    lCorrect->setGeometry(40, 215, 489, 40);
    btShowAll->setGeometry(25, 258, 512, 18);
    pnShowAll->setGeometry(31, 273, 500, 144);
    mShowAll->setGeometry(2, 2, 496, 134);
    connect(answer, &QPlainTextEdit::textChanged, this, &TPHRTestFrm::answerChange);

    AddRecordingKeys(true, true, true);
    AddGrammarKey();
    FormCreate();
}

// Any kind not listed gets help number 0.
int TPHRTestFrm::SetHelpContext() const
{
    switch (KindCode) {
    case 5: return 11040;
    case 6: case 8: case 18: return 11050;
    case 9: case 19: return 11070;
    default: return 0;
    }
}

void TPHRTestFrm::ShowItem(TQuestionItem &item)
{
    // Set before the frame empties the answer field, whose change then types it in.
    FBeginning = TFixedBeginning(HasFixedBeginning() ? item.Prefix : QString());
}

// setPlainText raises textChanged again and re-enters this method. FRestoring makes that second
// call return at once, and the caret then goes to the end so typing continues after the beginning.
void TPHRTestFrm::answerChange()
{
    if (!HasFixedBeginning() || FRestoring || !FBeginning.NeedsRestore(answer->toPlainText())) return;
    FRestoring = true;
    answer->setPlainText(FBeginning.Restored());
    answer->moveCursor(QTextCursor::End);
    FRestoring = false;
}

bool TPHRTestFrm::IsCorrectAnswer(const QString &Text)
{
    // With no current item every answer is wrong.
    const TQuestionItem *item = CurrentItem();
    return item && IsAcceptedAnswer(*item, Text, TTypedRule{});
}

QString TPHRTestFrm::GetCorrectAnswer()
{
    const TQuestionItem *item = CurrentItem();
    if (!item) return QString();
    const QString model = ModelAnswer(*item);
    // Only kind 9 has the notes after "]" removed from the model answer.
    return KindCode == 9 ? RemoveBracketNotes(model) : model;
}

void TPHRTestFrm::ShowCorrectAnswer()
{
    TSessionFrm::ShowCorrectAnswer();
    // The base method has filled the correct-answer label by now; its text becomes the filler of
    // the question's gaps.
    if (KindCode == 5 || KindCode == 19) lQuestion->setText(FillQuestionGaps(lQuestion->text(), lCorrect->text()));
}

QString TPHRTestFrm::FillQuestionGaps(const QString &Text, const QString &Answer) const
{
    if (!FillsQuestionGaps(Drill->Header.WordField2)) return Text;
    return JoinApostrophes(FillGaps(RemoveGapNotes(Text), Answer));
}

void TPHRTestFrm::ShowNextHint()
{
    // Once every word is given, the fixed beginning stays in the field.
    if (const TQuestionItem *item = CurrentItem()) ShowNextWordHint(item->Prefix);
}

bool TPHRTestFrm::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true swallows the event, so the answer field never gets the keys that
    // IsBlockedClipboardKey picks.
    if (watched == answer && IsBlockedClipboardKey(event)) return true;
    if (watched == answer && event->type() == QEvent::KeyPress && HasFixedBeginning()) {
        // The caret, not the start of a selection: deleting a whole selected
        // answer empties the field, which then gets its beginning back.
        auto *key = static_cast<QKeyEvent *>(event);
        const int caret = answer->textCursor().position();
        const bool blocked = key->key() == Qt::Key_Delete      ? FBeginning.BlocksDelete(caret)
                             : key->key() == Qt::Key_Backspace ? FBeginning.BlocksChar(QChar(8), caret)
                             : key->text() == QLatin1String(".") && FBeginning.BlocksChar(u'.', caret);
        if (blocked) return true;
    }
    return TSessionFrm::eventFilter(watched, event);
}
