/*
 * Tests for editing through the dictionary window, each on a fresh dictionary and index written by
 * the fixture. A shown TDictFrm is driven through its edit, add and delete commands. ScriptedQuery
 * answers the headword prompt, Boxes.Answers answers the program's message boxes, and ModalScript
 * plays each modal dialog while it is up. The password prompt is replaced through
 * SetDictPasswordPrompt. Results are checked on the file bytes or lines, the index list's
 * selection and the page text shown.
 */
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>

#include "authoring/dict.h"
#include "authoring/dictedit.h"
#include "core/ui/ZXMsgBox.h"
#include "tests/authoring/DictFixture.h"
#include "tests/common/InterfaceLanguage.h"
#include "tests/common/ModalScript.h"

namespace {

// Answers the headword prompt and records what it asked.
class ScriptedQuery : public IInputQuery {
public:
    // Records caption, prompt and initial value joined by '|' so a test can compare the exact
    // prompt. With Confirm false it returns false and leaves value untouched, like a cancelled
    // prompt.
    bool Ask(const QString &caption, const QString &prompt, QString &value) override
    {
        Asked << caption + "|" + prompt + "|" + value;
        if (!Confirm) return false;
        value = Answer;
        return true;
    }
    QString Answer;
    bool Confirm = true;
    QStringList Asked;
};

class DictEditing : public DictFixture {
protected:
    // Editing is on by default so the edit, add and delete commands run. Query is installed by
    // address and lives as long as the fixture.
    void SetUp() override
    {
        DictFixture::SetUp();
        ZXOptions.DictionaryEditEnabled = true;
        SetInputQuery(&Query);
    }
    // The window shown, so that its own searches update it in place.
    std::unique_ptr<TDictFrm> Window()
    {
        auto frm = std::make_unique<TDictFrm>();
        frm->show();
        return frm;
    }
    static void Select(TDictFrm &frm, const QString &word)
    {
        // ASSERT_GE inside a void helper returns only from Select. A missing word records a
        // failure but the test goes on.
        frm.lbIDX->setCurrentRow(frm.FindIndexRow(word, word));
        ASSERT_GE(frm.lbIDX->currentRow(), 0) << word.toStdString();
    }
    static QString Page(TDictFrm &frm) { return frm.WebBrowser1->toPlainText(); }
    // Plays the editor: step runs on it while it is up.
    static ModalScript Editor(std::function<void(TDictEditFrm &)> step)
    {
        // The step runs while the editor is modal. If the step leaves it open (no save),
        // btCancelClick closes it so the modal call returns and the test does not hang.
        return ModalScript([step](QDialog *dialog) {
            auto *editor = qobject_cast<TDictEditFrm *>(dialog);
            ASSERT_TRUE(editor);
            step(*editor);
            if (editor->isVisible()) editor->btCancelClick();
        });
    }
    static QTreeWidgetItem *Row(QTreeWidget *tree, const QString &tag)
    {
        // Walks the whole tree and returns the first item whose column 2 holds the tag, or
        // nullptr. Tests write the value into column 1.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->text(2) == tag) return *it;
        return nullptr;
    }

    ScriptedQuery Query;
};

// First delete: the prompt returns false, so asked is 1, no box appears and PasswordGiven stays
// false. Second: asked is 2, the question is shown and answered No. After closing and reshowing
// the same object, PasswordGiven still holds, so asked stays 2 and the third delete shows the
// second question.
TEST_F(DictEditing, PasswordIsAskedOnceARunAcrossClosing)
{
    ZXOptions.Program.ProtectPassword = "secret";
    int asked = 0;
    bool give = false;
    SetDictPasswordPrompt([&] {
        ++asked;
        return give;
    });
    auto frm = Window();
    Select(*frm, "cat");
    frm->btDeleteClick();  // refused: the command ends before its question
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(Boxes.Texts.isEmpty());
    EXPECT_FALSE(frm->PasswordGiven);
    give = true;
    Boxes.Answers = {ZXResultNo};
    frm->btDeleteClick();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(frm->PasswordGiven);
    frm->btOK->click();
    frm->show();
    Select(*frm, "cat");
    Boxes.Answers = {ZXResultNo};
    frm->btDeleteClick();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Boxes.Texts.size(), 2);
}

// An empty protect password passes the gate without calling the prompt. A password set with no
// prompt installed makes the gate refuse.
TEST_F(DictEditing, NoPasswordSetAsksNothingAndNoPromptRefuses)
{
    int asked = 0;
    SetDictPasswordPrompt([&] {
        ++asked;
        return true;
    });
    auto frm = Window();
    EXPECT_TRUE(frm->PasswordGate());
    EXPECT_EQ(asked, 0);
    ZXOptions.Program.ProtectPassword = "secret";
    SetDictPasswordPrompt(nullptr);
    EXPECT_FALSE(frm->PasswordGate());
}

TEST_F(DictEditing, EditButtonsFollowTheSetting)
{
    // A new window is built for each setting. The search field stays enabled either way.
    for (bool on : {false, true}) {
        ZXOptions.DictionaryEditEnabled = on;
        auto frm = Window();
        for (QPushButton *b : {frm->btEdit, frm->btAdd, frm->btDelete}) EXPECT_EQ(b->isEnabled(), on);
        EXPECT_TRUE(frm->eSearch->isEnabled());
    }
}

// The index row "dog=0;1;" makes the editor load Lines[0] and Lines[1], paired with numbers "0"
// and "1". After the save, row 4 (be, cat, color, colour, dog) is selected and the page shows the
// new meaning.
TEST_F(DictEditing, EditOpensTheEntryAndASaveReloadsAndLooksItUp)
{
    auto frm = Window();
    Select(*frm, "dog");
    bool seen = false;
    ModalScript script = Editor([&](TDictEditFrm &editor) {
        seen = true;
        EXPECT_FALSE(editor.IsNewEntry);
        EXPECT_EQ(editor.LoadedLines, QStringList({Lines[0], Lines[1]}));
        EXPECT_EQ(editor.EntryNumbers, QStringList({"0", "1"}));
        EXPECT_EQ(editor.eItem->text(), "dog");
        Row(editor.tlMeans, "[znaczenie]")->setText(1, "piesek");
        editor.btSaveClick();
    });
    frm->btEditClick();
    EXPECT_TRUE(seen);
    EXPECT_EQ(frm->lbIDX->currentRow(), 4);
    EXPECT_TRUE(Page(*frm).contains("piesek")) << Page(*frm).toStdString();
}

TEST_F(DictEditing, EditPairsEachNumberWithItsOwnLine)
{
    // Line 2 is empty: the dog line must keep number 0, not take 2.
    WriteDictionary(Lines, {"be=4;", "cat=5;", "color=3;", "colour=3;", "dog=2;0;"});
    auto frm = Window();
    Select(*frm, "dog");
    ModalScript script = Editor([&](TDictEditFrm &editor) {
        EXPECT_EQ(editor.LoadedLines, QStringList({Lines[0]}));
        EXPECT_EQ(editor.EntryNumbers, QStringList({"0"}));
        Row(editor.tlTypes, "liczba-mnoga")->setText(1, "dogs");
        editor.btSaveClick();
    });
    frm->btEditClick();
    ASSERT_TRUE(script.Ran());
    const QStringList lines = FileLines(DictFileName);
    EXPECT_TRUE(lines.value(0).contains("[liczba-mnoga]dogs"));
    EXPECT_TRUE(lines.value(2).isEmpty());
    EXPECT_EQ(FileLines(DictIndexFileName).value(4), "dog=2;0;");
}

TEST_F(DictEditing, EditFromAnAlternativeRowLeavesTheHeadwordsOtherNumbers)
{
    WriteDictionary(Lines, {"be=4;", "cat=5;", "color=3;", "colour=3;5;", "dog=0;1;"});
    auto frm = Window();
    Select(*frm, "color");
    ModalScript script = Editor([&](TDictEditFrm &editor) {
        EXPECT_EQ(editor.eItem->text(), "colour");
        Row(editor.tlMeans, "[znaczenie]")->setText(1, "barwa");
        editor.btSaveClick();
    });
    frm->btEditClick();
    ASSERT_TRUE(script.Ran());
    EXPECT_EQ(FileLines(DictIndexFileName), QStringList({"be=4;", "cat=5;", "color=3;", "colour=3;5;", "dog=0;1;"}));
    EXPECT_EQ(FileLines(DictFileName).value(3), U8("[rzeczownik]colour[lub]color[znaczenie]barwa"));
}

TEST_F(DictEditing, BadNumbersStopEditAndDeleteBeforeAnythingIsWritten)
{
    // One row has a non-numeric number and one has a number with no line. Edit shows one error and
    // never opens the editor. Delete asks its question and then shows the error, taking the count
    // from 1 to 3. Neither file changes by a byte.
    for (const char *row : {"cat=5;x;", "cat=5;99;"}) {
        WriteDictionary(Lines, {"be=4;", row, "dog=0;1;"});
        const QByteArray dict = Bytes(DictFileName), index = Bytes(DictIndexFileName);
        auto frm = Window();
        frm->lbIDX->setCurrentRow(1);
        Boxes.Texts.clear();
        ModalScript script = Editor([](TDictEditFrm &) {});
        frm->btEditClick();
        EXPECT_FALSE(script.Ran()) << row;
        EXPECT_EQ(Boxes.Texts.size(), 1) << row;
        Boxes.Answers = {ZXResultYes};
        frm->btDeleteClick();
        EXPECT_EQ(Boxes.Texts.size(), 3) << row;  // the question, then the error
        EXPECT_EQ(Bytes(DictFileName), dict) << row;
        EXPECT_EQ(Bytes(DictIndexFileName), index) << row;
    }
}

TEST_F(DictEditing, DeleteEmptiesTheLinesAndSelectsTheNextWord)
{
    auto frm = Window();
    Select(*frm, "cat");
    // A box closed without a button counts as No, so the index stays as written.
    Boxes.Answers = {ZXResultNone};  // closed without a button
    frm->btDeleteClick();
    EXPECT_EQ(Boxes.Texts.last(), U8("Czy na pewno chcesz usunąć całkowicie to hasło?"));
    EXPECT_EQ(FileLines(DictIndexFileName), Index);
    Boxes.Answers = {ZXResultYes};
    frm->btDeleteClick();
    QStringList lines = Lines;
    lines[5].clear();
    EXPECT_EQ(Bytes(DictFileName), JoinTextLines(lines));
    EXPECT_EQ(FileLines(DictIndexFileName), QStringList({"be=4;", "color=3;", "colour=3;", "dog=0;1;"}));
    EXPECT_EQ(frm->lbIDX->count(), 4);
    EXPECT_EQ(frm->lbIDX->currentItem()->text(), "color");
    EXPECT_TRUE(Page(*frm).contains("kolor"));
    // The last row gone, the new last one is selected.
    Select(*frm, "dog");
    Boxes.Answers = {ZXResultYes};
    frm->btDeleteClick();
    EXPECT_EQ(frm->lbIDX->currentItem()->text(), "colour");
}

// Repeats the window's questions once per interface language in InterfaceLanguages.
class DictEditingSpeaking : public DictEditing, public testing::WithParamInterface<TInterfaceLanguage> {};

// The dictionary window asks in the interface language, in the program's own
// box: the delete question, and the new headword's prompt.
TEST_P(DictEditingSpeaking, TheWindowAsksInTheInterfaceLanguage)
{
    // Held for the whole test so every text below is read in the chosen language.
    const TSpeaking speaking(GetParam(), QStringLiteral(ZX_DEMO_PROGRAM_DIR));
    const bool english = GetParam().English;
    auto frm = Window();
    Select(*frm, "cat");
    // With the scripted boxes removed, the real TZXMsgBoxFrm is shown, and the script reads its
    // label. Rejecting it leaves the index unchanged.
    SetZXMessageBoxes(nullptr);
    QString asked;
    {
        ModalScript script([&](QDialog *dialog) {
            auto *box = qobject_cast<TZXMsgBoxFrm *>(dialog);
            ASSERT_TRUE(box);
            asked = box->lMsg->text();
            dialog->reject();
        });
        frm->btDeleteClick();
        EXPECT_TRUE(script.Ran());
    }
    EXPECT_EQ(asked, english ? QStringLiteral("Are you sure you want to delete this entry completely?")
                             : U8("Czy na pewno chcesz usunąć całkowicie to hasło?"));
    EXPECT_EQ(FileLines(DictIndexFileName), Index);
    // The prompt is cancelled, so Add stops after asking and only the prompt text is checked.
    Query.Confirm = false;
    frm->btAddClick();
    EXPECT_EQ(Query.Asked, QStringList(english ? QStringLiteral("New entry|Type the new entry|")
                                               : U8("Nowe hasło|Podaj nowe hasło|")));
}

INSTANTIATE_TEST_SUITE_P(Languages, DictEditingSpeaking, testing::ValuesIn(InterfaceLanguages),
                         [](const testing::TestParamInfo<TInterfaceLanguage> &info) { return info.param.Name; });

TEST_F(DictEditing, FailedIndexWriteOfADeleteChangesNeitherFile)
{
    const QByteArray dict = Bytes(DictFileName), index = Bytes(DictIndexFileName);
    // Writes of the index fail. The dictionary bytes are also unchanged afterwards, so the failed
    // delete leaves no half-done change, and the list keeps all 5 rows.
    FailIndexWrites();
    auto frm = Window();
    Select(*frm, "cat");
    Boxes.Answers = {ZXResultYes};
    frm->btDeleteClick();
    EXPECT_TRUE(Boxes.Texts.last().contains("The disk is full."));
    EXPECT_EQ(Bytes(DictFileName), dict);
    EXPECT_EQ(Bytes(DictIndexFileName), index);
    EXPECT_EQ(frm->lbIDX->count(), 5);
}

TEST_F(DictEditing, AddOfAnExistingHeadwordOffersToEditIt)
{
    // "dog" already exists. Answering No to the offer opens no editor, and the prompt was asked
    // once with an empty initial value.
    Query.Answer = "dog";
    auto frm = Window();
    Boxes.Answers = {ZXResultNo};
    {
        ModalScript script = Editor([](TDictEditFrm &) {});
        frm->btAddClick();
        EXPECT_FALSE(script.Ran());
    }
    EXPECT_EQ(Query.Asked, QStringList({U8("Nowe hasło|Podaj nowe hasło|")}));
    EXPECT_EQ(Boxes.Texts.last(), U8("To hasło jest już na liście haseł. Czy chcesz je wyedytować?"));
    // Yes opens the existing entry (two loaded lines, not new) and selects dog's row 4.
    Boxes.Answers = {ZXResultYes};
    bool edited = false;
    ModalScript script = Editor([&](TDictEditFrm &editor) {
        edited = !editor.IsNewEntry && editor.LoadedLines.size() == 2;
    });
    frm->btAddClick();
    EXPECT_TRUE(edited);
    EXPECT_EQ(frm->lbIDX->currentRow(), 4);
}

TEST_F(DictEditing, NewHeadwordIsSavedSortedInAndFoundBySearch)
{
    // The look-up after the save selects the row of the first headword it finds.
    const struct {
        const char *Typed, *Word, *Selected;
        QStringList Index;
    } cases[] = {
        {"cow", "cow", "cow", {"be=4;", "cat=5;", "color=3;", "colour=3;", "cow=6;", "dog=0;1;"}},
        {" Cat ", "Cat", "cat", {"be=4;", "cat=5;", "Cat=6;", "color=3;", "colour=3;", "dog=0;1;"}},
    };
    for (const auto &c : cases) {
        // Rewritten each pass so the second case starts from the unchanged files.
        WriteDictionary(Lines, Index);
        Query.Answer = c.Typed;
        auto frm = Window();
        ModalScript script = Editor([&](TDictEditFrm &editor) {
            EXPECT_TRUE(editor.IsNewEntry);
            EXPECT_EQ(editor.eItem->text(), c.Word);
            // A new entry needs a part of speech and a meaning before the save writes anything.
            // The saved line is expected to start with "[rzeczownik]".
            editor.AddPartOfSpeech(0);
            editor.acDodajZnaczenie->trigger();
            Row(editor.tlMeans, "[znaczenie]")->setText(1, "krowa");
            editor.btSaveClick();
        });
        frm->btAddClick();
        ASSERT_TRUE(script.Ran()) << c.Word;
        EXPECT_EQ(FileLines(DictIndexFileName), c.Index) << c.Word;
        EXPECT_EQ(FileLines(DictFileName).value(6), "[rzeczownik]" + U8(c.Word) + "[znaczenie]krowa");
        EXPECT_EQ(frm->lbIDX->currentItem()->text(), c.Selected);
        EXPECT_TRUE(Page(*frm).contains("krowa")) << Page(*frm).toStdString();
    }
}

TEST_F(DictEditing, AHeadwordAddedAndDeletedLeavesBothFilesAsTheyWere)
{
    const QByteArray dict = Bytes(DictFileName), index = Bytes(DictIndexFileName);
    Query.Answer = "zebraword";
    auto frm = Window();
    ModalScript script = Editor([](TDictEditFrm &editor) {
        editor.AddPartOfSpeech(0);
        editor.acDodajZnaczenie->trigger();
        Row(editor.tlMeans, "[znaczenie]")->setText(1, "zebra");
        editor.btSaveClick();
    });
    frm->btAddClick();
    ASSERT_TRUE(script.Ran());
    ASSERT_EQ(FileLines(DictFileName).value(6), "[rzeczownik]zebraword[znaczenie]zebra");
    Select(*frm, "zebraword");
    Boxes.Answers = {ZXResultYes};
    frm->btDeleteClick();
    EXPECT_EQ(Bytes(DictFileName), dict);
    EXPECT_EQ(Bytes(DictIndexFileName), index);
}

TEST_F(DictEditing, AddRefusesAHeadwordThatWouldBreakTheIndex)
{
    auto frm = Window();
    // Headwords holding '=', ';' or brackets are refused with one box. Empty or blank answers are
    // refused with no box. The editor never opens.
    for (const char *typed : {"a=b", "a;b", "[a]", "", "   "}) {
        Query.Answer = typed;
        Boxes.Texts.clear();
        ModalScript script = Editor([](TDictEditFrm &) {});
        frm->btAddClick();
        EXPECT_FALSE(script.Ran()) << typed;
        EXPECT_EQ(Boxes.Texts.size(), QString(typed).trimmed().isEmpty() ? 0 : 1) << typed;
    }
    Query.Confirm = false;
    frm->btAddClick();
    EXPECT_EQ(FileLines(DictIndexFileName), Index);
}

// Saving a new entry with no part of speech writes neither file and does not reload the list. The
// selection stays on "be" at row 0.
TEST_F(DictEditing, NewHeadwordLeftWithoutAPartOfSpeechWritesNothing)
{
    const QByteArray dict = Bytes(DictFileName), index = Bytes(DictIndexFileName);
    Query.Answer = "cow";
    auto frm = Window();
    Select(*frm, "be");
    ModalScript script = Editor([](TDictEditFrm &editor) { editor.btSaveClick(); });
    frm->btAddClick();
    ASSERT_TRUE(script.Ran());
    EXPECT_EQ(Bytes(DictFileName), dict);
    EXPECT_EQ(Bytes(DictIndexFileName), index);
    EXPECT_EQ(frm->lbIDX->currentRow(), 0);  // no reload
}

}  // namespace
