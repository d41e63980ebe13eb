/*
 * Checks the single-line input prompt: how TInputQueryDlg lays out and sets up its edit, and what
 * InputQueryDlg returns. Each prompt is answered by a zero-delay timer set just before the modal
 * call, which finds the open dialog, types into it and clicks a button.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "core/ui/tools_ui.h"
#include "tests/core/PrintQt.h"

namespace {

// Closes the prompt as soon as it shows: with OK after typing, or cancelled.
void AnswerPrompt(bool confirm, const QString &typed)
{
    // A zero-delay shot fires only once an event loop runs, here the modal prompt's own, so
    // AnswerPrompt must be called just before the prompt opens; a failed ASSERT leaves only this
    // lambda.
    QTimer::singleShot(0, [confirm, typed] {
        auto *dialog = qobject_cast<TInputQueryDlg *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->Edit->setText(typed);
        if (confirm) dialog->OkButton->click();
        else dialog->CancelButton->click();
    });
}

TEST(InputQuery, EditInCharacterUnitsShowsWhatIsTypedUnlessAPasswordIsAsked)
{
    EXPECT_EQ(TInputQueryDlg("Nazwa", "Podaj nazwę:", "Ala").Edit->echoMode(), QLineEdit::Normal);
    TInputQueryDlg dialog("Hasło", "Podaj hasło:", "stare", nullptr, TInputEcho::Password);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Hasło"));
    EXPECT_EQ(dialog.Edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.Edit->maxLength(), 255);
    EXPECT_EQ(dialog.Edit->selectedText(), QStringLiteral("stare"));
    EXPECT_TRUE(dialog.OkButton->isDefault());
    EXPECT_EQ(dialog.CancelButton->text(), QStringLiteral("Anuluj"));
    const QSize unit = GetAvgCharSize(QFontMetrics(dialog.font()));
    // Size is in character units, a quarter of the average width across and an eighth of its
    // height down: with 7 by 16 characters, 180*7/4 = 315 wide and 63*16/8 = 126 high.
    EXPECT_EQ(dialog.width(), 180 * unit.width() / 4);
    EXPECT_EQ(dialog.height(), 63 * unit.height() / 8);
    EXPECT_LT(dialog.OkButton->geometry().right(), dialog.CancelButton->geometry().left());
    EXPECT_LE(dialog.CancelButton->geometry().right(), dialog.width());
}

TEST(InputQuery, ConfirmedTakesTheTextCancelledKeepsTheValue)
{
    QString value = "stare";
    AnswerPrompt(false, "nowe");
    EXPECT_FALSE(InputQueryDlg("Hasło", "Podaj hasło:", value));
    EXPECT_EQ(value, QStringLiteral("stare"));

    AnswerPrompt(true, QStringLiteral("żółw€→"));   // the arrow has no place in the code page
    EXPECT_TRUE(InputQueryDlg("Hasło", "Podaj hasło:", value));
    // The Polish letters and the euro sign come through unchanged; only the arrow turns into '?'.
    EXPECT_EQ(value, QStringLiteral("żółw€?"));
}

} // namespace
