/*
 * Drives the exercise editor window and its two helper dialogs through their widgets, then checks
 * the markup written into the current question, header and answers. The EditMarkupTest fixture
 * swaps the list-items dialog and the answer dialog for lambdas. Each lambda records the call in
 * Calls and returns Answer, so a test sets Answer before triggering a command and reads Calls
 * afterwards. An empty Answer acts as a cancelled dialog, and several tests trigger a command a
 * second time with it to show that nothing changes. The later tests build TListOFrm and TAnsWFrm
 * on their own, and the language tests put the global ZXOptions back to defaults when they finish.
 */
#include "tests/authoring/EditFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextCursor>
#include <QToolButton>

#include "authoring/answ.h"
#include "authoring/listo.h"
#include "core/tools.h"
#include "platform/IniFile.h"
#include "tests/common/ModalScript.h"
#include "tests/core/PrintQt.h"

#include <QRegularExpression>

namespace {

// Exercise kind numbers in the form that OpenNew, the list dialog's Kind field and EditListItems
// take them; only the kinds these window tests open are listed.
enum : int { MLT = 0, WPD = 4, STM = 10, LTE = 12, STE = 14 };

// One recorded dialog call. Kind stays -1 for the answer dialog, which is given no kind, and Full
// stays false for the list dialog, which is given no such flag.
struct TDialogCall {
    QString Caption, Text;
    int Kind = -1;
    bool Full = false;
};

class EditMarkupTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        // Both hooks capture this, so they are valid only while the fixture object lives; TearDown
        // must clear them before the base fixture tears down.
        SetListItemsDialog([this](const QString &caption, const QString &text, int kind) {
            Calls << TDialogCall{caption, text, kind, false};
            return Answer;
        });
        SetAnswerDialog([this](const QString &caption, const QString &text, bool full) {
            Calls << TDialogCall{caption, text, -1, full};
            return Answer;
        });
    }
    void TearDown() override
    {
        // The hooks are cleared first so that later tests, including plain TEST cases that do not
        // use this fixture, never call into a destroyed fixture.
        SetListItemsDialog(nullptr);
        SetAnswerDialog(nullptr);
        EditTest::TearDown();
    }
    // QPlainTextEdit::textCursor returns a copy, so the cursor is changed and then set back on the
    // memo; setPosition with one argument leaves no selection.
    static void PlaceCaret(QPlainTextEdit *memo, int position)
    {
        QTextCursor c = memo->textCursor();
        c.setPosition(position);
        memo->setTextCursor(c);
    }
    // Filled by the hooks in call order; tests assert its size before they index into it.
    QList<TDialogCall> Calls;
    // The value both fake dialogs return; an empty string stands for Cancel.
    QString Answer;
};

TEST_F(EditMarkupTest, ThePopupOfTheTextMemos)
{
    // The popup's captions are read in menu order with separators skipped, so the comparison also
    // fixes the order of the commands.
    TEditFrm &frm = OpenNew(LTE);
    QStringList items;
    for (QAction *a : frm.LTEPM->actions())
        if (!a->isSeparator()) items << a->text();
    EXPECT_EQ(items, (QStringList{"Wstaw dziurę", "Wstaw listę", "Cofnij", "Zaznacz wszystko", "Kopiuj", "Wytnij",
                                  "Wklej"}));
    // A custom context menu policy makes Qt emit customContextMenuRequested instead of showing its
    // own menu, and both question memos must have it.
    EXPECT_EQ(frm.mQuestion->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(frm.mSTQuestion->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(frm.MarkupMemo(), frm.mQuestion);
}

TEST_F(EditMarkupTest, GapWritesTheQuestionAndAnswerZero)
{
    TEditFrm &frm = OpenNew(LTE);
    frm.mQuestion->setPlainText(QStringLiteral("I like apples."));
    PlaceCaret(frm.mQuestion, 11);
    frm.miInsertGap->trigger();
    EXPECT_EQ(frm.mQuestion->toPlainText(), "I like [apples].");
    EXPECT_EQ(frm.mQuestion->textCursor().position(), 11);
    // The command writes straight into the current question, and for this kind answer zero gets
    // the same text with the brackets kept.
    EXPECT_EQ(Current().Question, "I like [apples].");
    EXPECT_EQ(Current().Answers[0].Answer, "I like [apples].");
    EXPECT_TRUE(frm.Changed);
    // The caret is still at 11, inside the new gap, so undo finds the gap and removes its markers.
    frm.miUndoMarkers->trigger();
    EXPECT_EQ(Current().Question, "I like apples.");
}

TEST_F(EditMarkupTest, ListOnTheSentencePageGivesTheKind)
{
    TEditFrm &frm = OpenNew(STM);
    // On the sentence page the markup commands act on mSTQuestion, not mQuestion.
    EXPECT_EQ(frm.MarkupMemo(), frm.mSTQuestion);
    frm.mSTQuestion->setPlainText(QStringLiteral("a red car"));
    // In "a red car" the letters of "red" sit at 2..4, so caret 4 makes "red" the word that the
    // list dialog receives.
    PlaceCaret(frm.mSTQuestion, 4);
    Answer = QStringLiteral("<red;blue>");
    frm.miInsertList->trigger();
    ASSERT_EQ(Calls.size(), 1);
    EXPECT_EQ(Calls[0].Kind, STM);
    EXPECT_EQ(Calls[0].Text, "red");
    EXPECT_EQ(Calls[0].Caption, "Word list");
    EXPECT_EQ(Current().Question, "a <red;blue> car");
    // Answer zero keeps the list items with their semicolon and drops only the angle markers.
    EXPECT_EQ(Current().Answers[0].Answer, "a red;blue car");

    // A cancelled list dialog leaves the question as it was after the first insert.
    Answer.clear();
    frm.miInsertList->trigger();
    EXPECT_EQ(Current().Question, "a <red;blue> car");
}

TEST_F(EditMarkupTest, UstawTakesOneAndUp)
{
    TEditFrm &frm = OpenNew(LTE);
    // The spin box cannot go below 1, so the command always gets a positive step.
    EXPECT_EQ(frm.eWordCount->minimum(), 1);
    frm.mQuestion->setPlainText(QStringLiteral("one two three four five"));
    // With 2, the second and fourth words are marked; the expected text ends with a space because
    // every word is rejoined with one space after it.
    frm.eWordCount->setValue(2);
    frm.btUstaw->click();
    EXPECT_EQ(Current().Question, "one [two] three [four] five ");
}

TEST_F(EditMarkupTest, AcceptedSentencesAndTheTextWizard)
{
    TEditFrm &frm = OpenNew(STE);
    frm.mSTQuestion->setPlainText(QStringLiteral("I [am] (be) here"));
    frm.SpeedButton5->click();
    ASSERT_EQ(Boxes.Boxes.size(), 1);
    EXPECT_EQ(Boxes.Boxes[0].Lines, QStringList{"I am here"});
    EXPECT_TRUE(Boxes.Boxes[0].Caption.isEmpty());

    Answer = QStringLiteral("I [am/was] here");
    // SpeedButton6 opens the answer dialog in full mode on the whole memo text, and the returned
    // text replaces the question.
    frm.SpeedButton6->click();
    ASSERT_EQ(Calls.size(), 1);
    EXPECT_TRUE(Calls[0].Full);
    EXPECT_EQ(Calls[0].Caption, "Kreator odpowiedzi");
    EXPECT_EQ(Calls[0].Text, "I [am] (be) here");
    EXPECT_EQ(Current().Question, "I [am/was] here");
    Answer.clear();
    frm.SpeedButton6->click();
    EXPECT_EQ(Current().Question, "I [am/was] here");
}

TEST_F(EditMarkupTest, HeaderTextButtonsEditTheirField)
{
    TEditFrm &frm = OpenNew(MLT);
    frm.i1->setText(QStringLiteral("old"));
    Answer = QStringLiteral("new text");
    // The first button of the i1 field opens the answer dialog in plain mode, with the field's
    // label text as the caption. The result goes into the header's first instruction, and a later
    // empty answer leaves the field's text alone.
    frm.i1->Buttons[0]->trigger();
    ASSERT_EQ(Calls.size(), 1);
    EXPECT_FALSE(Calls[0].Full);
    EXPECT_EQ(Calls[0].Caption, frm.lPrimInstr->text());
    EXPECT_EQ(Calls[0].Text, "old");
    EXPECT_EQ(Drill->Header.Instruction1.Str, "new text");
    Answer.clear();
    frm.i1->Buttons[0]->trigger();
    EXPECT_EQ(frm.i1->text(), "new text");
}

// Parameters for AnswerColumnWizard: Kind selects the answer list layout, and Caption is the text
// the wizard hook must receive.
struct TWizardListCase {
    const char *Name;
    int Kind;
    const char *Caption;
};

// gtest uses this overload to print a failing case by its name instead of by its bytes.
void PrintTo(const TWizardListCase &c, std::ostream *os) { *os << c.Name; }

class AnswerColumnWizard : public EditMarkupTest, public testing::WithParamInterface<TWizardListCase> {};

TEST_P(AnswerColumnWizard, WritesTheRowBack)
{
    // Switches to the Questions page and opens the inline editor on row 0; the wizard action is
    // then looked up by object name on that line edit.
    TEditFrm &frm = OpenNew(GetParam().Kind);
    frm.pcDrill->setCurrentWidget(frm.lQuestions);
    frm.AnswerList->OpenEditor(0);
    auto *editor = qobject_cast<QLineEdit *>(frm.AnswerList->Editor());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("big"));
    QAction *button = editor->findChild<QAction *>(QStringLiteral("AnswerWizardButton"));
    ASSERT_NE(button, nullptr);
    Answer = QStringLiteral("[big/large]");
    button->trigger();
    ASSERT_EQ(Calls.size(), 1);
    EXPECT_EQ(Calls[0].Caption, GetParam().Caption);
    EXPECT_EQ(Calls[0].Text, "big");
    EXPECT_EQ(Current().Answers[0].Answer, "[big/large]");
    // After the wizard's result is written to answer 0, the inline editor must be closed.
    EXPECT_FALSE(frm.AnswerList->EditorOpen());
}

// Each case is named from its Name field, for example
// Cases/AnswerColumnWizard.WritesTheRowBack/Items; the two captions are compared exactly as they
// stand.
INSTANTIATE_TEST_SUITE_P(Cases, AnswerColumnWizard,
                         testing::Values(TWizardListCase{"Items", MLT, "Kreator odpowiedzi"},
                                         TWizardListCase{"ItemsWMPD", WPD, "Kreator opdowiedzi"}),
                         [](const auto &info) { return std::string(info.param.Name); });

// --- the dialogs themselves ---

struct TListDialogCase {
    // Text is what SetItems gets, Lines is the expected memo content with one item per line, and
    // Label is the object name of the single caption label that must be visible for Kind.
    const char *Name;
    int Kind;
    const char *Text;
    const char *Lines;
    const char *Label;
};

void PrintTo(const TListDialogCase &c, std::ostream *os) { *os << c.Name; }

class ListDialog : public testing::TestWithParam<TListDialogCase> {};

TEST_P(ListDialog, ItemsOneALine)
{
    const TListDialogCase &c = GetParam();
    TListOFrm frm;
    frm.Kind = c.Kind;
    // SetItems splits by the kind's markers: angle lists at semicolons, square gaps at slashes,
    // and other kinds at "; " as in the Other case.
    frm.SetItems(QString::fromUtf8(c.Text));
    EXPECT_EQ(frm.mLista->toPlainText(), QString::fromUtf8(c.Lines));
    frm.show();
    EXPECT_EQ(frm.findChild<QLabel *>(QString::fromUtf8(c.Label))->isVisible(), true);
    int shown = 0;
    // Exactly one of the three caption labels may be visible once the dialog is shown.
    for (QLabel *l : {frm.lbChoice, frm.lbAlter, frm.lbOther}) shown += l->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    // ListText always joins the lines into an angle list with semicolons, whatever the kind; so
    // "[red/blue]" comes back as "<red;blue>", and the empty middle line in "a\n\nb" keeps its
    // place as "<a;;b>".
    EXPECT_EQ(frm.ListText(), "<" + QString::fromUtf8(c.Lines).replace(u'\n', u';') + ">");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListDialog,
    testing::Values(TListDialogCase{"ChoiceList", STM, "<red;blue>", "red\nblue", "lbChoice"},
                    TListDialogCase{"Gap", LTE, "[red/blue]", "red\nblue", "lbAlter"},
                    TListDialogCase{"Other", MLT, "red; blue", "red\nblue", "lbOther"},
                    TListDialogCase{"EmptyItem", STM, "<a;;b>", "a\n\nb", "lbChoice"}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(ListDialogWindow, SizeCaptionAndButtons)
{
    TListOFrm frm;
    EXPECT_EQ(frm.size(), QSize(245, 199));
    EXPECT_EQ(frm.windowTitle(), "Lista wyboru");
    EXPECT_EQ(frm.btOK->text(), "&OK");
    EXPECT_EQ(frm.btCancel->text(), "Anuluj");
    // A trailing line break adds no empty last item, so "a\nb\n" gives "<a;b>", while an empty
    // line between items is still kept.
    frm.mLista->setPlainText(QStringLiteral("a\nb\n"));
    EXPECT_EQ(frm.ListText(), "<a;b>");
}

// The caption texts come from the language file; whatever their length, the
// shown one is whole and the memo and buttons stay inside the dialog.
TEST(ListDialogWindow, TheShownCaptionIsWholeInBothLanguages)
{
    // For each language file and each of the three kinds that pick different labels, EditListItems
    // runs the dialog. The ModalScript lambda receives the dialog, checks its layout and clicks
    // OK, so the call returns its input "<a;b>" unchanged.
    for (const char *lang : {"zx50pl.lng", "zx50en.lng"}) {
        ZXOptions.Language.FileName = QStringLiteral(ZX_DEMO_PROGRAM_DIR "/") + lang;
        for (const int kind : {STM, LTE, MLT}) {
            SCOPED_TRACE(std::string(lang) + " kind " + std::to_string(kind));
            ModalScript script([](QDialog *dialog) {
                auto *frm = static_cast<TListOFrm *>(dialog);
                int shown = 0;
                for (QLabel *label : {frm->lbChoice, frm->lbAlter, frm->lbOther}) {
                    if (!label->isVisible()) continue;
                    ++shown;
                    EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
                    EXPECT_GE(label->height(), label->sizeHint().height());
                    // Labels must end at least 8 pixels inside the right edge and must not reach
                    // below the top of the memo.
                    EXPECT_LE(label->geometry().right(), frm->width() - 8);
                    EXPECT_LE(label->geometry().bottom(), frm->mLista->y());
                }
                EXPECT_EQ(shown, 1);
                EXPECT_GE(frm->width(), 245);
                EXPECT_LE(frm->mLista->geometry().right(), frm->width() - 8);
                // The memo must end above the buttons, and OK must lie wholly left of Cancel.
                EXPECT_LT(frm->mLista->geometry().bottom(), frm->btOK->y());
                for (QPushButton *button : {frm->btOK, frm->btCancel})
                    EXPECT_TRUE(frm->rect().contains(button->geometry())) << button->objectName().toStdString();
                EXPECT_LT(frm->btOK->geometry().right(), frm->btCancel->x());
                frm->btOK->click();
            });
            EXPECT_EQ(EditListItems(QStringLiteral("Lista"), QStringLiteral("<a;b>"), kind), "<a;b>");
            // Ran guards against the expectations passing only because the lambda never ran.
            EXPECT_TRUE(script.Ran());
        }
    }
    // ZXOptions is global, so the language file chosen above would otherwise carry into later
    // tests.
    ZXOptions = TZXOptions();
}

TEST(AnswerWizardWindow, CommandsAndThePlainEditor)
{
    TAnsWFrm frm;
    EXPECT_EQ(frm.size(), QSize(391, 172));
    EXPECT_EQ(frm.windowTitle(), "Kreator odpowiedzi");
    // At the default size both insert buttons start at or below the window's bottom edge, so they
    // are outside the visible area.
    EXPECT_GE(frm.btInsertOption->y(), frm.height());
    EXPECT_GE(frm.btInsertAlternative->y(), frm.height());
    frm.mLista->setPlainText(QStringLiteral("a very big car"));
    QTextCursor c = frm.mLista->textCursor();
    // In "a very big car" the letters of "very" sit at 2..5, so caret 4 makes that the word the
    // option wraps.
    c.setPosition(4);
    frm.mLista->setTextCursor(c);
    frm.btSetOption->click();
    EXPECT_EQ(frm.mLista->toPlainText(), "a [very] big car");

    const int top = frm.mLista->y(), height = frm.mLista->height();
    // PlainEditor hides the two buttons and moves the memo up to their row. The height grows by
    // the same amount, so the memo's bottom edge stays where it was; the popup pointer becomes
    // null.
    frm.PlainEditor();
    EXPECT_TRUE(frm.btSetOption->isHidden());
    EXPECT_TRUE(frm.btAddAlternatives->isHidden());
    EXPECT_EQ(frm.mLista->y(), frm.btSetOption->y());
    EXPECT_EQ(frm.mLista->height(), height + top - frm.btSetOption->y());
    EXPECT_EQ(frm.pmLista, nullptr);
}

TEST(AnswerWizardWindow, AlternativesThroughTheListDialog)
{
    // This plain TEST has no fixture, so it installs and clears the list hook itself; the hook
    // also asserts the caption and the word under the caret.
    SetListItemsDialog([](const QString &caption, const QString &text, int) {
        EXPECT_EQ(caption, "Alternatives");
        EXPECT_EQ(text, "big");
        return QStringLiteral("<big;large>");
    });
    TAnsWFrm frm;
    frm.mLista->setPlainText(QStringLiteral("a big car"));
    QTextCursor c = frm.mLista->textCursor();
    c.setPosition(3);
    // In "a big car" caret 3 falls inside "big" (letters 2..4); the returned angle list
    // "<big;large>" is written back as the gap "[big/large]".
    frm.mLista->setTextCursor(c);
    frm.btAddAlternatives->click();
    // Cleared right after the click, so the lambda and its expectations do not outlive this test.
    SetListItemsDialog(nullptr);
    EXPECT_EQ(frm.mLista->toPlainText(), "a [big/large] car");
}

} // namespace

namespace {

// Both language files must have non-empty caption sections, and every listed message key must
// appear at a line start followed by at least one character after "=". Then, with the English file
// loaded, the dialogs take their texts from it when shown.
TEST(EditDemoTexts, DialogCaptionsAndMessagesInBothLanguages)
{
    for (const char *lang : {"zx50pl", "zx50en"}) {
        const QString base = QStringLiteral(ZX_DEMO_PROGRAM_DIR "/") + lang;
        // RawLines is the parsing style the file is read with here; only section emptiness is
        // checked.
        const TIniFile lng(base + ".lng", TIniFile::Style::RawLines);
        for (const char *section : {"ChoiceListCaptions", "AnswerWizardCaptions"})
            EXPECT_FALSE(lng.ReadSection(section).isEmpty()) << lang << section;
        QStringList lines;
        ASSERT_TRUE(LoadStringsFromFile(lines, base + ".msg"));
        for (const char *key : {"hmsgEditDataChanged", "hmsgDescNotSet", "hmsgInstrNotSet", "hmsgDirectionNotSet",
                                "hmsgChoiceListWords", "hmsgChoiceListAlts", "hmsgInsertWizard", "hmsgInsertOption",
                                "hmsgInsertAlternative"})
            EXPECT_FALSE(lines.filter(QRegularExpression(QStringLiteral("^") + key + "=.+")).isEmpty())
                << lang << key;
    }
    // Options are reset first so that the language file is the only setting that differs from the
    // defaults.
    ZXOptions = TZXOptions();
    ZXOptions.Language.FileName = QStringLiteral(ZX_DEMO_PROGRAM_DIR "/zx50en.lng");
    TListOFrm list;
    list.Kind = LTE;
    // A title set before show survives show, while the Cancel button and the alternatives label
    // get the English texts from the file.
    list.setWindowTitle(QStringLiteral("given"));
    list.show();
    EXPECT_EQ(list.btCancel->text(), "Cancel");
    EXPECT_EQ(list.lbAlter->text(), "Accepted answers (one a line):");
    EXPECT_EQ(list.windowTitle(), "given");
    TAnsWFrm wizard;
    wizard.show();
    EXPECT_EQ(wizard.btSetOption->text(), "Set option");
    // Reset again so that the English file does not leak into later tests.
    ZXOptions = TZXOptions();
}

} // namespace
