// The two-way word drill window and its direction dialog, driven offscreen.
#include "tests/sessions/WindowFixture.h"

#include "sessions/ChsDirection.h"
#include "sessions/STDTest.h"
#include "sessions/SkinButton.h"
#include "tests/common/InterfaceLanguage.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

class STDWindowTest : public WindowTest {
protected:
    // Writes a three-way drill to words.std in the data folder and returns its path. The
    // instruction is the one shown in direction 0, and Additional1 holds the instruction for
    // direction 1, as the first test checks.
    QString WriteDrill(const QList<TKindItem> &items)
    {
        TDrillBuilder builder(20);
        builder.Instruction(QStringLiteral("Napisz po angielsku")).Items(items);
        builder.Drill().Header.Additional1.Str = QStringLiteral("Napisz po polsku");
        return builder.SaveTo(Folders.DataDir() + QStringLiteral("words.std"));
    }
    // The fixture's Window owns the form, so the returned reference stays valid until Window is
    // reset or replaced. Direction is assigned before show, so the first question already follows
    // it.
    TSTDTestFrm &Open(int direction, quint8 mode, const QString &file)
    {
        auto form = std::make_unique<TSTDTestFrm>();
        TSTDTestFrm &ref = *form;
        Window = std::move(form);
        ref.SetOpenerFields(true, 20, mode, file);
        ref.Direction = direction;
        ref.show();
        return ref;
    }
    // Replaces the whole answer and moves the cursor to the end, so later key clicks and hints act
    // after the typed text.
    void Type(TSTDTestFrm &form, const QString &text)
    {
        form.answer->setPlainText(text);
        form.answer->moveCursor(QTextCursor::End);
    }
};

// The first item carries a question sound and a model answer sound. The second has two answers,
// which lets hints follow the typed one. The third has a bracketed part in its answer.
const QList<TKindItem> Words{
    {QStringLiteral("dom"), {QStringLiteral("house")}, 0, {}, {}, QStringLiteral("dom.wav"), {QStringLiteral("house.wav")}},
    {QStringLiteral("kot"), {QStringLiteral("cat"), QStringLiteral("mouse")}},
    {QStringLiteral("iść"), {QStringLiteral("[to] go")}}};

// Each direction clears the service logs and resets the window at the end, so the box, sound and
// count checks see only this pass. Typing the shown side must fail, and the other side is then
// shown as correct.
TEST_F(STDWindowTest, DirectionPicksTheShownSideTheInstructionsAndTheFirstSound)
{
    ZXOptions.PlayQuestions = true;
    for (int direction : {0, 1}) {
        Services.Boxes.clear();
        Services.Played.clear();
        TSTDTestFrm &form = Open(direction, ModeLearn, WriteDrill(Words));
        form.FormActivate();
        EXPECT_EQ(form.lQuestion->text(), direction == 0 ? "dom" : "house");
        ASSERT_FALSE(Services.Boxes.isEmpty());
        EXPECT_EQ(Services.Boxes[0].Text, direction == 0 ? "Napisz po angielsku" : "Napisz po polsku");
        EXPECT_TRUE(Services.Played.contains(direction == 0 ? "dom.wav" : "house.wav"));
        Type(form, direction == 0 ? "dom" : "house");   // the shown side is never the answer
        form.btOKClick();
        EXPECT_EQ(Drill->CorrectCount, 0);
        EXPECT_EQ(form.lCorrect->text(), direction == 0 ? "house" : "dom");
        Window.reset();
    }
}

// Shift+Return and Ctrl+Return insert nothing that submits. The first plain Return judges the
// answer, with the trailing blank accepted. The second plain Return moves to item 1 and clears
// Submitted.
TEST_F(STDWindowTest, EnterSubmitsThenMovesOnAndShiftEnterDoesNeither)
{
    TSTDTestFrm &form = Open(0, ModeTest, WriteDrill(Words));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    Type(form, QStringLiteral("house "));
    QTest::keyClick(form.answer, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_FALSE(form.Submitted);
    QTest::keyClick(form.answer, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(form.Submitted);
    QTest::keyClick(form.answer, Qt::Key_Return);
    EXPECT_TRUE(form.Submitted);
    EXPECT_EQ(Drill->CorrectCount, 1);
    EXPECT_EQ(form.lCorrect->text(), "house ");   // the accepted text as typed
    QTest::keyClick(form.answer, Qt::Key_Return);
    EXPECT_EQ(Drill->CurrentIndex, 1);
    EXPECT_FALSE(form.Submitted);
}

// Each hint keeps the typed prefix that matches the answer and adds one letter. For example, "hx"
// keeps "h" and becomes "ho", and "hou" becomes "hous". Four clicks are counted. The fifth would
// leave nothing to add, so it shows the whole answer, clears the field and counts nothing.
TEST_F(STDWindowTest, LetterHintsUpToTheWholeAnswerCountNothingAtTheEnd)
{
    ZXOptions.HintLimit = 0;
    TSTDTestFrm &form = Open(0, ModeLearn, WriteDrill(Words));
    ZXOptions.SoundFirst = false;
    form.btHintClick();
    EXPECT_EQ(form.answer->toPlainText(), "h");
    form.btHintClick();
    EXPECT_EQ(form.answer->toPlainText(), "ho");
    Type(form, QStringLiteral("hx"));
    form.btHintClick();
    EXPECT_EQ(form.answer->toPlainText(), "ho");
    Type(form, QStringLiteral("hou"));
    form.btHintClick();
    EXPECT_EQ(form.answer->toPlainText(), "hous");
    EXPECT_EQ(form.ItemHints, 4);
    form.btHintClick();
    EXPECT_EQ(form.lCorrect->text(), "house");
    EXPECT_TRUE(form.answer->toPlainText().isEmpty());
    EXPECT_EQ(form.ItemHints, 4);
    EXPECT_TRUE(Services.Played.contains("house.wav"));   // the model sound with the whole answer
    // Refused from now on, uncounted.
    form.btHintClick();
    EXPECT_EQ(form.ItemHints, 4);
    EXPECT_EQ(form.lbComment->text(), " No more hints");
    // Right after hints: no credit, the item stays to be done.
    Type(form, QStringLiteral("house"));
    form.btOKClick();
    EXPECT_EQ(Drill->CorrectCount, 0);
    EXPECT_FALSE(Item().Done);
    EXPECT_EQ(form.lbComment->text(), " Done with help");
}

// With answers "cat" and "mouse", the typed "m" selects "mouse", so the hint adds its second
// letter.
TEST_F(STDWindowTest, HintsFollowTheAnswerBeingTyped)
{
    ZXOptions.SoundFirst = false;
    TSTDTestFrm &form = Open(0, ModeLearn, WriteDrill({Words[1]}));
    Type(form, QStringLiteral("mx"));
    form.btHintClick();
    EXPECT_EQ(form.answer->toPlainText(), "mo");
}

// With no answer to take letters from, the first hint marks hints as exhausted without counting,
// and no typed text is accepted.
TEST_F(STDWindowTest, AnItemWithoutAnswersAcceptsNothingAndEndsItsHints)
{
    ZXOptions.SoundFirst = false;
    TSTDTestFrm &form = Open(0, ModeLearn, WriteDrill({{QStringLiteral("pusty"), {}}}));
    form.btHintClick();
    EXPECT_EQ(form.ItemHints, 0);
    EXPECT_TRUE(form.HintsExhausted);
    Type(form, QStringLiteral("pusty"));
    form.btOKClick();
    EXPECT_EQ(Drill->CorrectCount, 0);
    EXPECT_TRUE(form.lCorrect->text().isEmpty());
}

// The window has a record action and a play action for the answer side, but no play action for the
// question side. Ctrl+V does not paste into the answer field.
TEST_F(STDWindowTest, KeysOfTheWindow)
{
    TSTDTestFrm &form = Open(0, ModeLearn, WriteDrill(Words));
    auto action = [&](const char *name) { return form.ActionList1->findChild<QAction *>(QLatin1String(name)); };
    ASSERT_TRUE(action("acrec"));
    EXPECT_EQ(action("acrec")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    ASSERT_TRUE(action("acplay2"));
    EXPECT_EQ(action("acplay2")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    EXPECT_FALSE(action("acplay1"));
    ASSERT_TRUE(action("Action2"));
    ASSERT_TRUE(action("Action3"));
    EXPECT_FALSE(form.btShowAll->isVisible());
    EXPECT_FALSE(form.btGrammar->isVisible());
    Type(form, QStringLiteral("ho"));
    QTest::keyClick(form.answer, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form.answer->toPlainText(), "ho");
}

// The record button is enabled only after an answer is judged, which is why OK comes first.
// Playing one's own voice stops the recording and unchecks the button.
TEST_F(STDWindowTest, OwnVoiceButtonsReleaseTheRecordButton)
{
    TSTDTestFrm &form = Open(0, ModeLearn, WriteDrill(Words));
    Type(form, QStringLiteral("house"));
    form.btOKClick();
    ASSERT_TRUE(form.btRec->isEnabled());
    form.btRecClick();
    EXPECT_TRUE(form.btRec->isChecked());
    EXPECT_TRUE(Services.Recording);
    form.btLoud2Click();
    EXPECT_FALSE(Services.Recording);
    EXPECT_FALSE(form.btRec->isChecked());
}

// In direction 1 the English side is shown and Polish is typed, so "dom" and "iść" are right and
// "zly" is wrong. Two out of three is shown as 67 %, and exactly one session record is written.
TEST_F(STDWindowTest, TestSessionShowsTheMarkAndWritesOneRecord)
{
    TSTDTestFrm &form = Open(1, ModeTest, WriteDrill(Words));
    for (const char *typed : {"dom", "zly", "iść"}) {
        Type(form, QString::fromUtf8(typed));
        form.btOKClick();
        form.btNextClick();
    }
    EXPECT_TRUE(form.Finished);
    ASSERT_FALSE(Services.Boxes.isEmpty());
    EXPECT_TRUE(Services.Boxes.last().Text.endsWith(QStringLiteral(" % dobrych:  67 %")))
        << Services.Boxes.last().Text.toStdString();
    ASSERT_EQ(Services.Records.size(), 1);
    EXPECT_EQ(Services.Records[0].CorrectAnswers, 2);
    EXPECT_EQ(Services.Records[0].Questions, 3);
}

// Presses a button of the direction dialog once it is up.
void WhenDialogShows(std::function<void(TChsDirectionFrm &)> act)
{
    // ChooseDirection blocks in a modal loop, so the dialog can only be reached from a timer that
    // polls the active modal widget every 10 ms. The timer has no parent. It is stopped and
    // scheduled for deletion before act runs, so a click that closes the dialog cannot trigger it
    // again.
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto *d = qobject_cast<TChsDirectionFrm *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(*d);
        }
    });
    timer->start(10);
}

// The caption becomes the window title, the title goes to lDirection, and There, Back and Cancel
// label the three buttons. The result is 0 or 1 for the direction buttons, and -1 for Cancel or
// for closing the window.
TEST_F(STDWindowTest, ChooseDirectionTakesItsArgumentsInOrder)
{
    QString seen;
    WhenDialogShows([&](TChsDirectionFrm &d) {
        seen = d.windowTitle() + u'|' + d.lDirection->text() + u'|' + d.btDir0->text() + u'|' + d.btDir1->text() +
               u'|' + d.btCancel->text() + u'|' + d.lbInfo->text();
        d.btDir1->click();
    });
    EXPECT_EQ(ChooseDirection("Caption", "Title", "There", "Back", "Cancel"), 1);
    EXPECT_EQ(seen, "Caption|Title|There|Back|Cancel|This a symetrical (1-1) exercise. Choose the direction:");
    WhenDialogShows([&](TChsDirectionFrm &d) {
        seen = d.btDir0->text();
        d.btDir0->click();
    });
    EXPECT_EQ(ChooseDirection("C", "T", "Tom & Jerry", "1", "X"), 0);
    // The ampersand is doubled so it is drawn as a character instead of marking a shortcut letter.
    EXPECT_EQ(seen, "Tom && Jerry");   // shown as written, no key letter
    WhenDialogShows([](TChsDirectionFrm &d) { d.btCancel->click(); });
    EXPECT_EQ(ChooseDirection("C", "T", "0", "1", "X"), -1);
    WhenDialogShows([](TChsDirectionFrm &d) { d.close(); });
    EXPECT_EQ(ChooseDirection("C", "T", "0", "1", "X"), -1);
}

TEST_F(STDWindowTest, LanguageFileOverridesTheDirectionTexts)
{
    // Only btDir0 is named in the section, so btDir1 keeps the text passed in.
    ZXOptions.Language.FileName = Folders.WriteFile(QStringLiteral("test.lng"),
                                                    "[ChsDirectionFormCaptions]\r\nbtDir0.Caption=From the file\r\n");
    QString first, second;
    WhenDialogShows([&](TChsDirectionFrm &d) {
        first = d.btDir0->text();
        second = d.btDir1->text();
        d.btCancel->click();
    });
    EXPECT_EQ(ChooseDirection("C", "T", "0", "1", "X"), -1);
    EXPECT_EQ(first, "From the file");
    EXPECT_EQ(second, "1");
}

// A direction given no text, or a blank one, says which way it goes in the
// interface language, from the message file or the built-in texts; one that
// the language file leaves empty as well.
TEST_F(STDWindowTest, ADirectionWithoutTextSaysWhichWayItGoes)
{
    // Shown is indexed by language.English, with 0 for Polish and 1 for English. The third case's
    // language file sets btDir0 to an empty caption, which brings back the default text even
    // though "Tam" was passed.
    const struct {
        const char *There, *Back, *LanguageSection;
        const char *Shown[2][2];   // Polish, English: btDir0, btDir1
    } cases[] = {
        {"", "  ", "", {{"Od pytania do odpowiedzi", "Od odpowiedzi do pytania"},
                        {"From the question to the answer", "From the answer to the question"}}},
        {"Tam", "", "", {{"Tam", "Od odpowiedzi do pytania"}, {"Tam", "From the answer to the question"}}},
        {"Tam", "Z powrotem", "btDir0.Caption=\r\n",
         {{"Od pytania do odpowiedzi", "Z powrotem"}, {"From the question to the answer", "Z powrotem"}}},
    };
    for (const TInterfaceLanguage &language : InterfaceLanguages) {
        SCOPED_TRACE(language.Name);
        const TSpeaking speaking(language, QStringLiteral(ZX_DEMO_PROGRAM_DIR));
        for (const auto &c : cases) {
            SCOPED_TRACE(c.There + std::string("|") + c.Back);
            // The language file is rewritten for each case, so one case's section does not carry
            // into the next.
            ZXOptions.Language.FileName = Folders.WriteFile(
                QStringLiteral("test.lng"), QByteArray("[ChsDirectionFormCaptions]\r\n") + c.LanguageSection);
            QString first, second;
            WhenDialogShows([&](TChsDirectionFrm &d) {
                first = d.btDir0->text();
                second = d.btDir1->text();
                d.btDir1->click();
            });
            EXPECT_EQ(ChooseDirection("C", "T", QString::fromUtf8(c.There), QString::fromUtf8(c.Back), "X"), 1);
            EXPECT_EQ(first, QString::fromUtf8(c.Shown[language.English][0]));
            EXPECT_EQ(second, QString::fromUtf8(c.Shown[language.English][1]));
        }
    }
}

// Every text of the dialog is whole, in either language and with the long
// descriptions and instructions exercises have, and no button covers a text.
TEST_F(STDWindowTest, EveryTextOfTheDirectionDialogIsWhole)
{
    // Long texts check that the labels wrap to fit and do not just fit the short captions.
    const QString title = QStringLiteral("Słówka z rozdziału trzeciego: dom, rodzina, przyjaciele, szkoła i praca, "
                                         "czas wolny oraz podróże po Europie");
    const QString there = QStringLiteral("Przetłumacz podane słowo z języka polskiego na angielski i wpisz je poniżej");
    const struct {
        const char *Language;
        QString Title, There;
    } cases[] = {{"zx50pl.lng", QStringLiteral("Słówka"), QStringLiteral("Napisz po angielsku")},
                 {"zx50en.lng", QStringLiteral("Words"), QStringLiteral("Write in English")},
                 {"zx50pl.lng", title, there},
                 {"zx50en.lng", title, there}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Language + (u' ' + c.Title).toStdString());
        // The real language files from the demo folder are used, so their actual texts are the
        // ones measured.
        ZXOptions.Language.FileName = QStringLiteral(ZX_DEMO_PROGRAM_DIR "/") + QLatin1String(c.Language);
        bool shown = false;
        WhenDialogShows([&](TChsDirectionFrm &d) {
            shown = true;
            // The info text has to come from the loaded language file, not from the built-in
            // sentence.
            EXPECT_NE(d.lbInfo->text(), "This a symetrical (1-1) exercise. Choose the direction:");
            for (QLabel *label : {d.lDirection, d.lbInfo}) {
                // A wrapped label needs the height it reports for its current width. An unwrapped
                // label needs its size hint in both height and width.
                const int needed =
                    label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
                EXPECT_LE(needed, label->height()) << label->objectName().toStdString();
                EXPECT_GE(label->width(), label->wordWrap() ? 0 : label->sizeHint().width());
                EXPECT_TRUE(d.rect().contains(label->geometry())) << label->objectName().toStdString();
                for (QPushButton *button : {d.btDir0, d.btDir1, d.btCancel, d.btHelp})
                    EXPECT_FALSE(button->geometry().intersects(label->geometry()))
                        << button->objectName().toStdString() << " covers " << label->objectName().toStdString();
            }
            EXPECT_FALSE(d.lDirection->geometry().intersects(d.lbInfo->geometry()));
            for (QPushButton *button : {d.btDir0, d.btDir1, d.btCancel, d.btHelp}) {
                // Ampersands are removed before measuring because they mark shortcut letters and
                // are not drawn. The extra 8 pixels leave room for the button frame.
                const int text = button->fontMetrics().horizontalAdvance(QString(button->text()).remove(u'&'));
                EXPECT_GE(button->width(), text + 8) << button->text().toStdString();
                EXPECT_TRUE(d.rect().contains(button->geometry())) << button->objectName().toStdString();
            }
            d.btCancel->click();
        });
        // Shown confirms that the callback ran, because the checks inside it would otherwise pass
        // by never running.
        EXPECT_EQ(ChooseDirection("Wybierz kierunek", c.Title, c.There, QStringLiteral("Back"), "Anuluj"), -1);
        EXPECT_TRUE(shown);
    }
}

}  // namespace
