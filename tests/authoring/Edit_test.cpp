/*
 * Drives the exercise editor window through the EditTest fixture. Each test writes or opens a
 * drill file, or starts a new one, and then inspects three things: the form's widgets, the shared
 * Drill data, and the message boxes and password prompts that the fixture records. Edits made in
 * widgets are expected to flow straight into the current question or the header. Frm->Changed
 * tracks whether anything was actually modified. Several tests hide the form and reopen a file,
 * because the same window object is reused and must reset what the previous exercise set up. The
 * last test reads the caption, language and help-topic files of the demo program folder directly,
 * without the form.
 */
#include "tests/authoring/EditFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

#include "core/help.h"
#include "core/hmsg.h"
#include "core/tools.h"
#include "platform/IniFile.h"
#include "tests/common/InterfaceLanguage.h"
#include "tests/core/PrintQt.h"

namespace {

// The password-protected demo exercise, used by the tests that queue the answer "demo" for the
// password prompt.
const QString Demo = QStringLiteral(ZX_DEMO_DRILL_DIR "/Prepositions.FIX");

// --- loading and the password ---

TEST_F(EditTest, ProtectedDemoExerciseOpensWithItsPassword)
{
    // The queued answer is handed to the password prompt. Prompts records every prompt that was
    // asked, so exactly one is expected.
    Query.Answers = {"demo"};
    ASSERT_TRUE(OpenFile(Demo));
    EXPECT_EQ(Query.Prompts, QStringList{"Hasło|Podaj hasło dostępu..."});
    EXPECT_EQ(Frm->Kind, 7);
    EXPECT_EQ(Frm->ePWD->text(), "demo");
    EXPECT_EQ(Frm->ePWD->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Frm->d1->text(), "Przyimki czasu i miejsca");
    EXPECT_EQ(Frm->ntDrill->currentWidget()->objectName(), "P2");
    EXPECT_TRUE(Frm->c1->isVisible());
    EXPECT_EQ(Frm->eBegining->text(), "on");
    EXPECT_EQ(Drill->CurrentIndex, 0);
    // Loading alone must not mark the exercise as modified, and a successful open shows no message
    // box.
    EXPECT_FALSE(Frm->Changed);
    EXPECT_TRUE(Boxes.Boxes.isEmpty());
}

TEST_F(EditTest, AWrongPasswordSaysSoAndShowsNothing)
{
    // With a wrong answer the load fails and one box reports it. Nothing of the file is kept: no
    // file name, no password in the header and none in the password field.
    Query.Answers = {"wrong"};
    EXPECT_FALSE(OpenFile(Demo));
    ASSERT_EQ(Boxes.Boxes.size(), 1);
    const TEditBox &box = Boxes.Boxes[0];
    EXPECT_EQ(box.Caption, "Zentarix 5");
    EXPECT_EQ(box.Sound, "");
    EXPECT_EQ(box.Text, "Nieprawidłowe hasło");
    EXPECT_EQ(box.Icon, 2);
    EXPECT_EQ(box.Buttons, 0);
    EXPECT_TRUE(Drill->FileName.isEmpty());
    EXPECT_TRUE(Drill->Header.Password.isEmpty());
    EXPECT_EQ(Frm->ePWD->text(), "");
}

TEST_F(EditTest, ACancelledPasswordShowsNothingAndSaysNothing)
{
    // No answer is queued, so the prompt counts as cancelled and the open fails without any box.
    EXPECT_FALSE(OpenFile(Demo));
    EXPECT_EQ(Query.Prompts.size(), 1);
    EXPECT_TRUE(Boxes.Boxes.isEmpty());
    EXPECT_TRUE(Drill->FileName.isEmpty());
}

TEST_F(EditTest, AMissingOrDamagedFileIsReportedAndLeavesANewExercise)
{
    // A file that does not exist fails with one box and leaves a fresh exercise of a single
    // question in place.
    EXPECT_FALSE(OpenFile(DataDir + "missing.MLT"));
    ASSERT_EQ(Boxes.Boxes.size(), 1);
    EXPECT_TRUE(Drill->FileName.isEmpty());
    ASSERT_EQ(Drill->Questions.Count(), 1);

    Boxes.Boxes.clear();
    QFile file(DataDir + "damaged.MLT");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // These bytes are not a valid exercise, and the load must fail the same way a missing file
    // does.
    file.write("ZX51 not an exercise");
    file.close();
    EXPECT_FALSE(OpenFile(file.fileName()));
    EXPECT_EQ(Boxes.Boxes.size(), 1);
    EXPECT_TRUE(Drill->FileName.isEmpty());
}

TEST_F(EditTest, ANewExerciseAfterAProtectedOneHasNoPassword)
{
    Query.Answers = {"demo"};
    ASSERT_TRUE(OpenFile(Demo));
    // Hiding the form lets the next open show it anew. The window object is reused, so the new
    // exercise must clear the password left over from the demo.
    Frm->hide();
    OpenNew(0);
    EXPECT_EQ(Frm->ePWD->text(), "");
    EXPECT_EQ(Drill->Header.Password, "");
    // A new exercise still carries the fixture's ProtectionMarker in PP even though its password
    // is empty.
    EXPECT_EQ(Drill->Header.PP, ProtectionMarker);
    EXPECT_EQ(Frm->windowTitle(), "Nowe ćwiczenie");
}

TEST_F(EditTest, HeaderFieldsAndExamLevelComeFromTheFile)
{
    // The callback changes the drill before it is written. For example, WordField1 = 2 selects
    // position 2 of cbExamLevel ("B1"), StringField3 "1" checks cbNoMix, and HelpIndex 20 selects
    // the topic "Przyimki" and sets h to 20.
    const QString path = WriteDrill(0, {{"a"}}, QString(), 0, [](TDrill &drill) {
        drill.Header.WordField1 = 2;
        drill.Header.StringField1 = "angielski";
        drill.Header.StringField3 = "1";
        drill.Header.HelpIndex = 20;
    });
    ASSERT_TRUE(OpenFile(path));
    EXPECT_EQ(Frm->cbExamLevel->currentText(), "B1");
    EXPECT_EQ(Frm->cbLang->currentText(), "angielski");
    EXPECT_TRUE(Frm->cbNoMix->isChecked());
    EXPECT_EQ(Frm->TEHIDX->currentText(), "Przyimki");
    EXPECT_EQ(Frm->h->value(), 20);
    EXPECT_EQ(Frm->windowTitle(), "Edycja ćwiczenia ");

    Frm->hide();
    // A level of 3 lies beyond the list's three entries, so the box shows an empty text.
    ASSERT_TRUE(OpenFile(WriteDrill(0, {{"a"}}, QString(), 0, [](TDrill &drill) { drill.Header.WordField1 = 3; })));
    EXPECT_EQ(Frm->cbExamLevel->currentText(), "");
    // Choosing a level writes its position; a title its topic number.
    Frm->cbExamLevel->setCurrentIndex(1);
    EXPECT_EQ(Drill->Header.WordField1, 1);
    Frm->TEHIDX->setCurrentIndex(Frm->TEHIDX->findText("Czasy"));
    // In the fixture's topic list the title "Czasy" has help index 30, which is what the header
    // stores.
    EXPECT_EQ(Drill->Header.HelpIndex, 30);
}

TEST_F(EditTest, TheBoxesOfTheDataFileAreFilledAtCreation)
{
    // Make builds the form without opening an exercise. The lists come from the fixture's data
    // files, and eQHlpIndex holds the header entry plus four topics.
    Make();
    EXPECT_EQ(Frm->cbLang->count(), 2);
    EXPECT_EQ(Frm->cbLang->itemText(0), "angielski");
    EXPECT_EQ(Frm->cbTheme->itemText(0), "Dom");
    EXPECT_EQ(Frm->cbExamLevel->count(), 3);
    EXPECT_EQ(Frm->TEHIDX->itemText(0), "Brak");
    EXPECT_EQ(Frm->eQHlpIndex->itemText(0), "Taki sam jak w nagłówku");
    EXPECT_EQ(Frm->eQHlpIndex->count(), 5);
}

// --- kinds and captions ---

TEST_F(EditTest, KindCaptionsComeFromTheSectionOfTheFileExtension)
{
    // Only three ADD_ sections are written, one caption each. The section follows the kind's file
    // extension, so several kinds share one: 18 and 6 get the phrase caption, 19 and 9 the
    // translation caption.
    WriteProgramFile("zx50.edi", {"[ADD_PHR]", "labQuestion.Caption=phrase", "[ADD_TRA]",
                                  "labQuestion.Caption=translation", "[ADD_FIL]", "labQuestion.Caption=fill"});
    struct {
        int Kind;
        const char *Caption;
    } cases[] = {{18, "phrase"}, {6, "phrase"}, {5, "fill"}, {19, "translation"}, {9, "translation"}};
    Make();
    for (const auto &c : cases) {
        Frm->Kind = quint8(c.Kind);
        // SetupForType rereads the captions for the Kind set just before it, so every case is
        // checked on the same form without reopening.
        Frm->SetupForType();
        EXPECT_EQ(Frm->labQuestion->text(), c.Caption) << c.Kind;
    }
}

TEST_F(EditTest, StdLabelsFollowTheInterfaceLanguage)
{
    const QString path = WriteDrill(20, {{"dom"}});
    // The language name is set before opening so the labels of this kind come out in English; i1
    // is narrowed to 251 for this kind.
    ZXOptions.Language.Name = EnglishLanguageName;
    ASSERT_TRUE(OpenFile(path));
    EXPECT_EQ(Frm->ntDrill->currentWidget()->objectName(), "P6");
    EXPECT_EQ(Frm->lbSTDQ->text(), "Instruction");
    EXPECT_EQ(Frm->lbSTDA->text(), "Direction");
    EXPECT_EQ(Frm->i1->width(), 251);
    EXPECT_EQ(Frm->eSTdAnswer->toPlainText(), "dom");
    Frm->hide();
    ZXOptions.Language.Name = "Polski";
    ASSERT_TRUE(OpenFile(path));
    EXPECT_EQ(Frm->lbSTDQ->text(), "Instrukcja");
    EXPECT_EQ(Frm->lbSTDA->text(), "Kierunek");
}

TEST_F(EditTest, FixAfterStdPutsTheAdditionalTextsBackUnderTheInstructions)
{
    ASSERT_TRUE(OpenFile(WriteDrill(20, {{"dom"}})));
    // For this kind the additional-text control c1 sits level with the instruction field i1.
    EXPECT_EQ(Frm->c1->y(), Frm->i1->y());
    Frm->hide();
    // Opening the other kind in the same window must widen i1 back to 621, move c1 under the
    // instruction sound field, and hide what the first kind showed.
    ASSERT_TRUE(OpenFile(WriteDrill(7, {{"a"}})));
    EXPECT_EQ(Frm->i1->width(), 621);
    EXPECT_EQ(Frm->c1->y(), Frm->eSoundInstr->y());
    EXPECT_TRUE(Frm->c1->isVisible());
    EXPECT_FALSE(Frm->c1->Buttons[0]->isVisible());
    EXPECT_FALSE(Frm->cbRandomDirection->isVisible());
}

// STD names the instruction and additional-text labels after its directions;
// a FIX exercise opened next in the same window, shown anew or still open,
// has its own labels again, in the interface language.
TEST_F(EditTest, FixAfterStdHasItsOwnLabelsAgain)
{
    const struct {
        const char *Language, *Messages, *StdInstr, *StdAdd, *FixInstr, *FixAdd;
    } cases[] = {{"zx50pl.lng", "zx50pl.msg", "Kierunek 1", "Kierunek 2", "Instrukcja", "Dodatkowy tekst"},
                 {"zx50en.lng", "zx50en.msg", "Direction 1", "Direction 2", "Instructions", "Additional text"},
                 // Without a language file the window's own captions come back.
                 {"none.lng", "zx50pl.msg", "Instrukcja", "Kierunek 2", "Instrukcja", "Dodatkowy tekst"}};
    // The default locale is saved here and restored after the loop, so later tests start with the
    // same default.
    const QLocale locale;
    const QString std = WriteDrill(20, {{"dom"}});
    const QString fix = WriteDrill(7, {{"a"}});
    for (const auto &c : cases) {
        // Each language is tried twice. In one pass the window is hidden and the file reopened; in
        // the other, LoadDrill loads it into the still-visible window. Both paths must reset the
        // labels.
        for (const bool shownAnew : {true, false}) {
            SCOPED_TRACE(std::string(c.Language) + (shownAnew ? " shown anew" : " still open"));
            ZXOptions.Language.FileName = QStringLiteral(ZX_DEMO_PROGRAM_DIR "/") + QLatin1String(c.Language);
            LoadMessages(QStringLiteral(ZX_DEMO_PROGRAM_DIR "/") + QLatin1String(c.Messages));
            ASSERT_TRUE(OpenFile(std));
            const auto labels = [this] {
                return QStringList{Frm->lPrimInstr->text(), Frm->lSecInstr->text(), Frm->lPrimAdd->text(),
                                   Frm->lSecAdd->text()};
            };
            // Both instruction labels carry the first STD text, and both additional-text labels
            // carry the second.
            EXPECT_EQ(labels(), QStringList({c.StdInstr, c.StdInstr, c.StdAdd, c.StdAdd}));
            if (shownAnew) {
                Frm->hide();
                ASSERT_TRUE(OpenFile(fix));
            } else {
                Frm->LoadDrill(fix);
            }
            EXPECT_EQ(Drill->Header.FileType, 7);
            EXPECT_EQ(labels(), QStringList({c.FixInstr, c.FixInstr, c.FixAdd, c.FixAdd}));
            for (QLabel *label : {Frm->lPrimAdd, Frm->lSecAdd}) {
                EXPECT_TRUE(label->isVisible());
                // Each label must be wide enough for its restored text rather than keep the width
                // the STD captions left.
                EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
            }
            Frm->hide();
        }
    }
    // The messages loaded in the loop are freed so that other tests see none.
    FreeMessages();
    QLocale::setDefault(locale);
}

TEST_F(EditTest, MemosShowLinesTheExerciseKeepsWithCrLf)
{
    const QString path = WriteDrill(12, {{"one [two]"}}, QString(), 0, [](TDrill &drill) {
        // The stored question uses CRLF line breaks; the memo shows them as plain line feeds.
        drill.Questions[0].Question = "line one\r\nline [two]";
    });
    ASSERT_TRUE(OpenFile(path));
    EXPECT_EQ(Frm->mQuestion->toPlainText(), "line one\nline [two]");
    // Text typed with LF is stored back with CRLF, and the part in angle brackets becomes the
    // first answer without its markers: "a\n<b;c>" yields "a\r\nb;c".
    Frm->mQuestion->setPlainText("a\n<b;c>");
    EXPECT_EQ(Current().Question, "a\r\n<b;c>");
    EXPECT_EQ(Current().Answers[0].Answer, "a\r\nb;c");
    EXPECT_TRUE(Frm->Changed);
}

// --- questions and answers ---

TEST_F(EditTest, ANewExerciseHoldsOneQuestionWithFiveEmptyAnswersAndTheFirstCellOpen)
{
    // The first answer starts marked ("1" in the check column) and its cell editor is already
    // open, yet the exercise counts as unchanged.
    OpenNew(0);
    ASSERT_EQ(Drill->Questions.Count(), 1);
    EXPECT_EQ(Current().Answers.Count(), 5);
    EXPECT_EQ(Column(Frm->tlItems, 1), QStringList({"", "", "", "", ""}));
    EXPECT_EQ(Column(Frm->tlItems, 0), QStringList({"1", "0", "0", "0", "0"}));
    EXPECT_FALSE(Frm->tlItems->isColumnHidden(0));
    EXPECT_TRUE(Frm->tlItems->EditorOpen());
    EXPECT_EQ(Frm->FocusedAnswerIndex(), 0);
    EXPECT_FALSE(Frm->Changed);
    EXPECT_EQ(Frm->ilepytan->text(), " Questions, Item 1 of 1");
}

TEST_F(EditTest, MultipleChoiceTakesFiveAnswersAndTheWordKindMore)
{
    // For kind 0 the add action refuses a sixth answer: it shows one box and keeps five.
    ASSERT_TRUE(OpenFile(WriteDrill(0, {{"a", "b", "c", "d", "e"}})));
    Frm->pcDrill->setCurrentWidget(Frm->lQuestions);
    Frm->acAAdd->trigger();
    ASSERT_EQ(Boxes.Boxes.size(), 1);
    EXPECT_EQ(Boxes.Boxes[0].Text, "Można wprowadzić maksymalnie 5 odpowiedzi.");
    EXPECT_EQ(Current().Answers.Count(), 5);
    Frm->hide();

    // The same five answers under kind 11 accept a sixth, numbered 6 and focused, and no further
    // box appears.
    ASSERT_TRUE(OpenFile(WriteDrill(11, {{"a", "b", "c", "d", "e"}})));
    Frm->acAAdd->trigger();
    EXPECT_EQ(Boxes.Boxes.size(), 1);
    EXPECT_EQ(Current().Answers.Count(), 6);
    EXPECT_EQ(Current().Answers[5].AnswerNo, 6);
    EXPECT_EQ(Frm->tlItems->topLevelItemCount(), 6);
    EXPECT_EQ(Frm->FocusedAnswerIndex(), 5);
    EXPECT_TRUE(Frm->Changed);
}

TEST_F(EditTest, DeletingAnAnswerKeepsFiveRowsTheNumbersAndTheMark)
{
    // The fourth argument marks index 3 ("d") as correct, and CCount holds that index.
    ASSERT_TRUE(OpenFile(WriteDrill(0, {{"a", "b", "c", "d", "e"}}, QString(), 3)));
    Frm->tlItems->setCurrentItem(Frm->tlItems->topLevelItem(1));
    Frm->acADelete->trigger();
    // Deleting row 1 shifts the later rows up and pads with an empty row so five remain. The mark
    // follows "d" from index 3 to index 2. The numbers keep their old values, and the pad repeats
    // the last one: 1, 3, 4, 5, 5.
    EXPECT_EQ(Column(Frm->tlItems, 1), QStringList({"a", "c", "d", "e", ""}));
    EXPECT_EQ(Current().CCount, 2);
    EXPECT_EQ(Column(Frm->tlItems, 0), QStringList({"0", "0", "1", "0", "0"}));
    QList<int> numbers;
    for (const TAnswerItem &a : Current().Answers) numbers << a.AnswerNo;
    EXPECT_EQ(numbers, QList<int>({1, 3, 4, 5, 5}));
    EXPECT_TRUE(Frm->Changed);
    // Deleting the marked answer leaves the first one marked.
    Frm->tlItems->setCurrentItem(Frm->tlItems->topLevelItem(2));
    Frm->acADelete->trigger();
    EXPECT_EQ(Current().CCount, 0);
    EXPECT_EQ(Column(Frm->tlItems, 0), QStringList({"1", "0", "0", "0", "0"}));
}

TEST_F(EditTest, TheCheckColumnAlwaysShowsTheMarkedRow)
{
    ASSERT_TRUE(OpenFile(WriteDrill(0, {{"a", "b", "c", "d", "e"}})));
    // CheckClicked marks row 2 and sets CCount to 2. Clicking the already marked row again keeps
    // the mark instead of toggling it, and leaves Changed false.
    Frm->CheckClicked(2);
    EXPECT_EQ(Current().CCount, 2);
    EXPECT_EQ(Column(Frm->tlItems, 0), QStringList({"0", "0", "1", "0", "0"}));
    EXPECT_TRUE(Frm->Changed);
    Frm->Changed = false;
    Frm->CheckClicked(2);
    EXPECT_EQ(Current().CCount, 2);
    EXPECT_EQ(Column(Frm->tlItems, 0), QStringList({"0", "0", "1", "0", "0"}));
    EXPECT_FALSE(Frm->Changed);
}

TEST_F(EditTest, AnEditedCellIsWrittenIntoItsAnswer)
{
    ASSERT_TRUE(OpenFile(WriteDrill(2, {{"dom"}})));
    // For this kind the check column is hidden. Setting a row's text in column 1 or column 2
    // writes straight into that answer's text or sound file.
    EXPECT_TRUE(Frm->tlItems->isColumnHidden(0));
    Frm->tlItems->topLevelItem(1)->setText(1, "house");
    Frm->tlItems->topLevelItem(1)->setText(2, "house.mp3");
    EXPECT_EQ(Current().Answers[1].Answer, "house");
    EXPECT_EQ(Current().Answers[1].WaveFile, "house.mp3");
    EXPECT_TRUE(Frm->Changed);
}

TEST_F(EditTest, NextCommitsTheOpenCellAndKeepsTheExerciseChanged)
{
    ASSERT_TRUE(OpenFile(WriteDrill(0, {{"a"}, {"b"}})));
    Frm->pcDrill->setCurrentWidget(Frm->lQuestions);
    // Adding an answer opens an editor on the new row. Text typed there is not yet in the drill,
    // and Changed is still false.
    Frm->acAAdd->trigger();
    ASSERT_TRUE(Frm->tlItems->EditorOpen());
    auto *editor = qobject_cast<QLineEdit *>(Frm->tlItems->Editor());
    ASSERT_NE(editor, nullptr);
    editor->setText("typed");
    ASSERT_FALSE(Frm->Changed);
    // Moving to the next question must first commit the open editor into question 0 and only then
    // switch; the commit is what sets Changed.
    Frm->acQNext->trigger();
    EXPECT_EQ(Drill->CurrentIndex, 1);
    EXPECT_EQ(Drill->Questions[0].Answers[1].Answer, "typed");
    EXPECT_TRUE(Frm->Changed);
    // A move over nothing new changes nothing.
    Frm->Changed = false;
    Frm->acQPrev->trigger();
    EXPECT_FALSE(Frm->Changed);
    EXPECT_EQ(Frm->tlItems->topLevelItem(1)->text(1), "typed");
}

TEST_F(EditTest, NavigationStopsAtBothEnds)
{
    // Prev on the first question and Next on the last leave the index unchanged. The fixture
    // titles its questions Q1, Q2 and so on.
    ASSERT_TRUE(OpenFile(WriteDrill(0, {{"a"}, {"b"}, {"c"}})));
    Frm->acQPrev->trigger();
    EXPECT_EQ(Drill->CurrentIndex, 0);
    Frm->acQLast->trigger();
    EXPECT_EQ(Drill->CurrentIndex, 2);
    EXPECT_EQ(Frm->eQuestion->toPlainText(), "Q3");
    Frm->acQNext->trigger();
    EXPECT_EQ(Drill->CurrentIndex, 2);
    Frm->acQFirst->trigger();
    EXPECT_EQ(Drill->CurrentIndex, 0);
    EXPECT_EQ(Frm->ilepytan->text(), " Questions, Item 1 of 3");
    EXPECT_FALSE(Frm->Changed);
}

TEST_F(EditTest, DeletingTheLastQuestionMovesBackAndAsksNothing)
{
    ASSERT_TRUE(OpenFile(WriteDrill(0, {{"a"}, {"b"}})));
    Frm->acQLast->trigger();
    // Deleting the last question moves back to the one before it. Deleting the only one left sets
    // the index to -1 and empties the answer list, with no confirmation box.
    Frm->acQDelete->trigger();
    EXPECT_EQ(Drill->CurrentIndex, 0);
    EXPECT_EQ(Frm->eQuestion->toPlainText(), "Q1");
    EXPECT_EQ(Column(Frm->tlItems, 1).first(), "a");
    Frm->acQDelete->trigger();
    EXPECT_EQ(Drill->CurrentIndex, -1);
    EXPECT_EQ(Frm->tlItems->topLevelItemCount(), 0);
    EXPECT_TRUE(Boxes.Boxes.isEmpty());
    EXPECT_TRUE(Frm->Changed);
    // Adding into the empty exercise numbers the new question 1.
    Frm->acQAdd->trigger();
    EXPECT_EQ(Drill->Questions.Count(), 1);
    EXPECT_EQ(Drill->Questions[0].QuestionNo, 1);
}

TEST_F(EditTest, AQuestionWithoutItsOwnTopicShowsTheHeadersTopic)
{
    // Question 0 has no HelpIndex of its own, so eHlpIndex shows the header's 20 and the combo
    // shows its first entry; question 1's own 30 shows as "Czasy".
    const QString path = WriteDrill(0, {{"a"}, {"b"}}, QString(), 0, [](TDrill &drill) {
        drill.Header.HelpIndex = 20;
        drill.Questions[1].HelpIndex = 30;
    });
    ASSERT_TRUE(OpenFile(path));
    EXPECT_EQ(Frm->eHlpIndex->value(), 20);
    EXPECT_EQ(Frm->eQHlpIndex->currentText(), "Taki sam jak w nagłówku");
    Frm->acQNext->trigger();
    EXPECT_EQ(Frm->eHlpIndex->value(), 30);
    EXPECT_EQ(Frm->eQHlpIndex->currentText(), "Czasy");
    // Picking the first entry stores 0 in the question, which again defers to the header's topic.
    Frm->eQHlpIndex->setCurrentIndex(0);
    EXPECT_EQ(Current().HelpIndex, 0);
}

TEST_F(EditTest, PictureRowsAreAnswers)
{
    // A picture-kind answer is stored as "picture;answer". A text without ";" is only the answer
    // part, as "pies" shows.
    const QString path = WriteDrill(16, {{"cat.jpg;kot", "pies"}});
    ASSERT_TRUE(OpenFile(path));
    EXPECT_EQ(Frm->ImgPic[0]->text(), "cat.jpg");
    EXPECT_EQ(Frm->ImgAnswer[0]->text(), "kot");
    EXPECT_EQ(Frm->ImgPic[1]->text(), "");
    EXPECT_EQ(Frm->ImgAnswer[1]->text(), "pies");
    // Setting the sound of an empty row writes ";" as the answer, both parts empty, and puts the
    // sound into WaveFile.
    Frm->ImgSound[2]->setText("miau.mp3");
    EXPECT_EQ(Current().Answers[2].Answer, ";");
    EXPECT_EQ(Current().Answers[2].WaveFile, "miau.mp3");
    // Setting a picture rejoins it with the row's existing answer part.
    Frm->ImgPic[1]->setText("dog.jpg");
    EXPECT_EQ(Current().Answers[1].Answer, "dog.jpg;pies");
}

TEST_F(EditTest, InitialHintOfTheTextKindsComesFromPrefix)
{
    // Prefix holds the initial-hint position: "2" shows "Pokaż jedną literę", while "x", which is
    // not a number, shows "Bez podpowiedzi".
    const QString path = WriteDrill(12, {{"[a]"}, {"[b]"}}, QString(), 0, [](TDrill &drill) {
        drill.Questions[0].Prefix = "2";
        drill.Questions[1].Prefix = "x";
    });
    ASSERT_TRUE(OpenFile(path));
    EXPECT_EQ(Frm->cbIHint->currentText(), "Pokaż jedną literę");
    Frm->acQNext->trigger();
    EXPECT_EQ(Frm->cbIHint->currentText(), "Bez podpowiedzi");
    // Choosing entry 1 writes its position back as the text "1".
    Frm->cbIHint->setCurrentIndex(1);
    EXPECT_EQ(Current().Prefix, "1");
}

// The window is kept from its first use: a later change of the interface
// language reaches the entries it made, and the question keeps its hint.
TEST_F(EditTest, TheHintAndTopicEntriesFollowALaterChangeOfTheInterfaceLanguage)
{
    const QString path = WriteDrill(12, {{"[a]"}}, QString(), 0, [](TDrill &drill) { drill.Questions[0].Prefix = "2"; });
    ASSERT_TRUE(OpenFile(path));
    EXPECT_EQ(Frm->cbIHint->currentText(), "Pokaż jedną literę");
    EXPECT_EQ(Frm->TEHIDX->itemText(0), "Brak");
    Frm->hide();
    // Once english switches the interface, the reused window must show English text in the entries
    // it made on first use. It must also keep the question's hint "2" and not count the
    // retranslation as a change.
    const TSpeaking english(InterfaceLanguages[3], QStringLiteral(ZX_DEMO_PROGRAM_DIR));
    ASSERT_TRUE(OpenFile(path));
    EXPECT_EQ(Frm->cbIHint->currentText(), "Show one letter");
    EXPECT_EQ(Frm->cbDefSTHint->itemText(0), "No hint");
    EXPECT_EQ(Frm->TEHIDX->itemText(0), "None");
    EXPECT_EQ(Frm->eQHlpIndex->itemText(0), "Same as in the header");
    EXPECT_EQ(Current().Prefix, "2");
    EXPECT_FALSE(Frm->Changed);
    Frm->hide();
}

TEST_F(EditTest, EditsSurviveMessageBoxesAndReactivation)
{
    ASSERT_TRUE(OpenFile(WriteDrill(0, {{"a", "b", "c", "d", "e"}})));
    Frm->d1->setText("changed");
    ASSERT_TRUE(Frm->Changed);
    // WhileOpen runs while the box is up. Reactivating the form there must not lose the
    // description typed before the box appeared.
    Boxes.WhileOpen = [this] {
        Frm->activateWindow();
        QApplication::processEvents();
    };
    Frm->acAAdd->trigger();
    ASSERT_EQ(Boxes.Boxes.size(), 1);
    QApplication::processEvents();
    EXPECT_TRUE(Frm->Changed);
    EXPECT_EQ(Drill->Header.Description1.Str, "changed");
}

TEST_F(EditTest, AllAnswersListsEveryAcceptedVariant)
{
    // The bracketed part lists alternatives: "a [b/c]" gives "a c" and "a b", and "d [e]" gives "d
    // " and "d e".
    ASSERT_TRUE(OpenFile(WriteDrill(9, {{"a [b/c]", "d [e]"}})));
    Frm->acShowAllAnswers->trigger();
    ASSERT_EQ(Boxes.Boxes.size(), 1);
    // The padded empty answers are answers too.
    EXPECT_EQ(Boxes.Boxes[0].Lines, QStringList({"a c", "a b", "d ", "d e", "", "", ""}));
    EXPECT_EQ(Boxes.Boxes[0].Caption, "");
}

TEST_F(EditTest, TheQuestionMemoStoresCrLfAndEnterMovesOnInTheFields)
{
    ASSERT_TRUE(OpenFile(WriteDrill(9, {{"a"}})));
    // The question memo stores CRLF line breaks, and the prefix field writes Prefix directly.
    Frm->eQuestion->setPlainText("one\ntwo");
    EXPECT_EQ(Current().Question, "one\r\ntwo");
    Frm->eBegining->setText("x");
    EXPECT_EQ(Current().Prefix, "x");
    // The window is activated first so that d1 can really hold focus.
    Frm->activateWindow();
    Frm->d1->setFocus();
    // Return in a one-line field moves focus onward instead of staying in d1.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(Frm->d1, &enter);
    EXPECT_FALSE(Frm->d1->hasFocus());
}

// Records each help request as "file#context" and shows nothing.
class TSeenHelp : public IHelpViewer {
public:
    QStringList Shown;
    void ShowHelp(const QString &file, int context) override { Shown << file + u'#' + QString::number(context); }
};

TEST_F(EditTest, HelpShowsTheKindsTopicAndTheHandbookTheHeadersTopic)
{
    TSeenHelp viewer;
    THtmlHelp help{"zxr50.chm"}, handbook{"handbook.chm"};
    SetHelpViewer(&viewer);
    SetProgramHelp(&help, &handbook);
    ASSERT_TRUE(OpenFile(WriteDrill(9, {{"a"}}, QString(), 0, [](TDrill &drill) { drill.Header.HelpIndex = 20; })));
    // The help action opens the program help at the kind's context. The call-help button opens the
    // handbook at the header's HelpIndex, 20.
    Frm->acHelp->trigger();
    Frm->sbCallHelp->click();
    // The help files and the viewer are removed before the checks, so a failed expectation leaves
    // nothing installed for later tests.
    SetProgramHelp(nullptr, nullptr);
    SetHelpViewer(nullptr);
    EXPECT_EQ(viewer.Shown, QStringList({"zxr50.chm#12170", "handbook.chm#20"}));
}

TEST_F(EditTest, DefaultHintIsOfferedForSentenceGapsOnly)
{
    // For kind 14 the default-hint box is shown on page P4. For kind 10 it is hidden, and that new
    // exercise starts unchanged.
    OpenNew(14);
    EXPECT_TRUE(Frm->cbDefSTHint->isVisible());
    EXPECT_EQ(Frm->ntDrill->currentWidget()->objectName(), "P4");
    Frm->hide();
    OpenNew(10);
    EXPECT_FALSE(Frm->cbDefSTHint->isVisible());
    EXPECT_FALSE(Frm->Changed);
}

TEST_F(EditTest, ControlsCarryTheirNames)
{
    Make();
    // Each name must be found through findChild, so these object names have to stay as they are.
    for (const char *name : {"pcDrill", "lHeader", "lQuestions", "fStatus", "ntDrill", "EditQTB", "EditATB", "ilepytan",
                             "labQuestion", "lAnswers", "tlItems", "tlItemsWMPD", "d1", "d2", "i1", "i2", "c1", "c2",
                             "eSoundInstr", "eSoundInstr2", "TEHIDX", "h", "min", "r", "sediff", "cbRandomDirection",
                             "cbNoMix", "cbExamLevel", "cbLang", "cbTheme", "cbSubType", "cbInsertCorrect", "cbTypical",
                             "ePWD", "cbDefSTHint", "Img3Pic", "Img5Sound", "Img1Answer", "PMDA21", "PMDB52", "P1", "P6",
                             "acNew", "acKoniec", "acQNext", "acAAdd", "eSTDQuestionSound", "mSTQuestion"})
        EXPECT_NE(Frm->findChild<QObject *>(name), nullptr) << name;
    EXPECT_EQ(Frm->size(), QSize(772, 516));
    EXPECT_EQ(Frm->i1->Buttons.size(), 1);
    EXPECT_EQ(Frm->eWave->Buttons.size(), 3);
    EXPECT_EQ(Frm->tlItems->headerItem()->text(0), " v");
}

// --- the demo data of the program folder ---

TEST(EditDemoData, EveryKindSectionSetsTheSameCaptionsAndTheLanguageFilesGiveThemByKindOnly)
{
    // Reads the demo program files directly. Every section of the caption file must set the same
    // keys as the first one, and there must be a section for each kind 0 to 20, named "ADD_" plus
    // the kind's extension without its dot.
    TIniFile edi(QStringLiteral(ZX_DEMO_PROGRAM_DIR "/zx50.edi"));
    QStringList sections = edi.ReadSections();
    // There are 19 sections for 21 kinds, so some kinds share a section through their extension.
    ASSERT_EQ(sections.size(), 19);
    const QStringList keys = edi.ReadSection(sections.first());
    EXPECT_FALSE(keys.isEmpty());
    for (const QString &section : sections) EXPECT_EQ(edi.ReadSection(section), keys) << section.toStdString();
    for (int kind = 0; kind <= 20; ++kind)
        EXPECT_TRUE(edi.SectionExists("ADD_" + FileTypeExt(kind).mid(1))) << kind;
    for (const char *lang : {"zx50pl.lng", "zx50en.lng"}) {
        // Language files are read as raw lines. Their general caption sections must set no kind
        // key, and each kind section must set exactly the keys of the caption file.
        const TIniFile lng(QStringLiteral(ZX_DEMO_PROGRAM_DIR "/") + lang, TIniFile::Style::RawLines);
        for (const char *section : {"EditFormCaptions", "STDFormCaptions"}) {
            const QStringList set = lng.ReadSection(section);
            EXPECT_FALSE(set.isEmpty()) << lang << section;
            for (const QString &key : keys) EXPECT_FALSE(set.contains(key, Qt::CaseInsensitive)) << lang << section;
        }
        // The kind's captions in the language, every one the caption file sets.
        for (const QString &section : sections) EXPECT_EQ(lng.ReadSection(section), keys) << lang << section.toStdString();
    }
    QStringList topics;
    ASSERT_TRUE(LoadStringsFromFile(topics, QStringLiteral(ZX_DEMO_PROGRAM_DIR "/zx50.hdx")));
    // The topic file holds 12 lines, and HelpTopicTitle finds the title for topic "40" among them.
    EXPECT_EQ(topics.size(), 12);
    EXPECT_EQ(HelpTopicTitle(topics, "40"), "Przyimki czasu i miejsca / Prepositions of time and place");
}

} // namespace
