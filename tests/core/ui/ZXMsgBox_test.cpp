/*
 * Tests the program's message boxes (ZXMessageBox, ZXMessageLines, ZXMessageCheck, ZXMessageHtml
 * and ZXMessageHtmlCheck) by installing AnsweredBoxes through SetZXMessageBoxes. Its Exec shows
 * the real dialog offscreen, records the visible buttons and the message text, runs a scripted
 * answer and hides the dialog, so each call returns without a modal loop. Tests that use it reset
 * the hook to nullptr afterwards. Tests that need the real modal loop reset it first and drive the
 * box from a zero-delay timer or a ModalScript. Checks on layout, scroll bars and page loading
 * build TZXMsgBoxFrm or THZXMsgBoxFrm directly. The picture test swaps several globals for local
 * objects and restores them at its end.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBrowser>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>

#include <QMouseEvent>

#include "core/ui/HZXMsgBox.h"
#include "core/ui/ZXMsgBox.h"
#include "core/cfg.h"
#include "core/media.h"
#include "core/resources.h"
#include "core/struct.h"
#include "tests/common/BackgroundDrag.h"
#include "tests/common/InterfaceLanguage.h"
#include "tests/common/ModalScript.h"
#include "tests/common/TestFolders.h"
#include "tests/common/FullDisk.h"
#include "tests/common/ImageBytes.h"
#include "tests/core/ZipFixture.h"

namespace {

// The real boxes, answered without a modal loop: the box is shown
// (offscreen), the answer is given, and the call returns.
class AnsweredBoxes : public TZXMessageBoxes {
public:
    // Called with the shown box and expected to answer or close it. If unset, the box is only
    // shown and hidden again.
    std::function<void(QDialog &)> Answer;
    // Cleared on each Exec, so it holds only the last box, in the form "bt2:&OK".
    QStringList Shown;   // object names of the visible buttons, left to right
    // Text of the lMsg label of the last box. It is left unchanged when a box has no such label.
    QString Text;
protected:
    // The box is shown first because isVisible is false for every child of a hidden window, so no
    // button would be recorded otherwise.
    void Exec(QDialog &box) override
    {
        box.show();
        Shown.clear();
        // The fixed order bt1, bt2, bt3 gives the left-to-right lists in the tables below. Absent
        // or hidden buttons are skipped, so an OK-only box lists just bt2.
        for (const char *name : {"bt1", "bt2", "bt3"})
            if (auto *button = box.findChild<QPushButton *>(QString::fromLatin1(name)); button && button->isVisible())
                Shown << QStringLiteral("%1:%2").arg(QString::fromLatin1(name), button->text());
        // Read before the answer runs, so the text is the one the box opened with.
        if (auto *label = box.findChild<QLabel *>(QStringLiteral("lMsg"))) Text = label->text();
        // The answer runs while the box is visible, so clicks and key events act as they would on
        // screen.
        if (Answer) Answer(box);
        // Hidden afterwards so that a box the answer did not close does not stay shown.
        box.hide();
    }
};

// Builds an answer that clicks the named button. The result of findChild is not checked, so the
// name must exist in the box.
std::function<void(QDialog &)> Click(const char *name)
{
    return [name](QDialog &box) { box.findChild<QPushButton *>(QString::fromLatin1(name))->click(); };
}

// Escape is sent to the dialog itself, as a user's cancel. The tables expect ZXResultNone for it.
void PressEscape(QDialog &box)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&box, &press);
}

// Closes the box as its title bar would. The tables expect ZXResultNone for it.
void CloseBox(QDialog &box) { box.close(); }

// A bare letter typed where the focus stands (on a button, which does not take it).
std::function<void(QDialog &)> Type(Qt::Key key, const char *letter)
{
    return [key, letter](QDialog &box) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(letter));
        // The key goes to bt2 because every button set in the tables shows bt2.
        QApplication::sendEvent(box.findChild<QPushButton *>(QStringLiteral("bt2")), &press);
    };
}

// One table row: the button-set number passed to ZXMessageBox, the answer, the expected result
// code and the expected Shown list.
struct ButtonCase {
    int Buttons;
    std::function<void(QDialog &)> Answer;
    int Result;
    QStringList Shown;
};
// Lets gtest name a failing row by its set and result instead of dumping the struct's bytes.
void PrintTo(const ButtonCase &c, std::ostream *os) { *os << "buttons " << c.Buttons << " result " << c.Result; }

class MessageBoxResults : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(MessageBoxResults, EachButtonGivesItsCodeAndClosingGivesNone)
{
    AnsweredBoxes boxes;
    boxes.Answer = GetParam().Answer;
    SetZXMessageBoxes(&boxes);
    // Arguments are caption, sound, text, icon 0 and the row's button set.
    EXPECT_EQ(ZXMessageBox("Caption", "", "Text", 0, GetParam().Buttons), GetParam().Result);
    EXPECT_EQ(boxes.Shown, GetParam().Shown);
    // Reset because boxes is local and would be left dangling for later tests.
    SetZXMessageBoxes(nullptr);
}

// The '&' marks the letter that answers a button. The cancel texts carry none, so they have no
// such letter.
const QStringList Ok{"bt2:&OK"};
const QStringList OkCancel{"bt1:&OK", "bt2:Anuluj"};
const QStringList YesNo{"bt1:&Tak", "bt2:&Nie"};
const QStringList YesNoCancel{"bt1:&Tak", "bt2:&Nie", "bt3:Anuluj"};

// Set 0 is OK, 1 is OK/Cancel, 2 is Yes/No and 3 is Yes/No/Cancel. Escape and closing give
// ZXResultNone, and set 7 falls back to the set 0 layout.
INSTANTIATE_TEST_SUITE_P(
    ButtonSets, MessageBoxResults,
    ::testing::Values(ButtonCase{0, Click("bt2"), ZXResultOK, Ok},
                      ButtonCase{1, Click("bt1"), ZXResultOK, OkCancel},
                      ButtonCase{1, Click("bt2"), ZXResultCancel, OkCancel},
                      ButtonCase{2, Click("bt1"), ZXResultYes, YesNo},
                      ButtonCase{2, Click("bt2"), ZXResultNo, YesNo},
                      ButtonCase{3, Click("bt1"), ZXResultYes, YesNoCancel},
                      ButtonCase{3, Click("bt2"), ZXResultNo, YesNoCancel},
                      ButtonCase{3, Click("bt3"), ZXResultCancel, YesNoCancel},
                      ButtonCase{3, PressEscape, ZXResultNone, YesNoCancel},
                      ButtonCase{2, CloseBox, ZXResultNone, YesNo},
                      // A button's marked letter answers alone; another letter does nothing.
                      ButtonCase{2, Type(Qt::Key_T, "t"), ZXResultYes, YesNo},
                      ButtonCase{3, Type(Qt::Key_N, "N"), ZXResultNo, YesNoCancel},
                      ButtonCase{0, Type(Qt::Key_O, "o"), ZXResultOK, Ok},
                      ButtonCase{2, Type(Qt::Key_X, "x"), ZXResultNone, YesNo},
                      // A set outside the table is a plain OK box.
                      ButtonCase{7, Click("bt2"), ZXResultOK, Ok}));

class MessageBoxLanguages : public testing::TestWithParam<TInterfaceLanguage> {};

// The buttons speak the interface language, with or without its message file.
TEST_P(MessageBoxLanguages, ButtonsSpeakTheInterfaceLanguage)
{
    // Switches the interface language for this test's scope, using the demo program directory for
    // its message files.
    const TSpeaking speaking(GetParam(), QStringLiteral(ZX_DEMO_PROGRAM_DIR));
    TZXMsgBoxFrm box;
    box.SetButtons(3);
    // The cancel text is compared with '&' removed, so the check holds whether or not the language
    // marks a letter on it.
    const QStringList shown = {box.bt1->text(), box.bt2->text(), box.bt3->text().remove('&')};
    EXPECT_EQ(shown, GetParam().English ? QStringList({"&Yes", "&No", "Cancel"}) : QStringList({"&Tak", "&Nie", "Anuluj"}));
    // The same form is relabelled, so setting 0 after 3 must turn bt2 back into OK.
    box.SetButtons(0);
    EXPECT_EQ(box.bt2->text(), "&OK");
}

// The name generator labels each instance with the language's Name.
INSTANTIATE_TEST_SUITE_P(Languages, MessageBoxLanguages, testing::ValuesIn(InterfaceLanguages),
                         [](const testing::TestParamInfo<TInterfaceLanguage> &info) { return info.param.Name; });

TEST(MessageBoxes, TextIsShownAsPlainText)
{
    AnsweredBoxes boxes;
    SetZXMessageBoxes(&boxes);
    // Markup and a bare '&' in the text, with icon 1 and set 0. With no answer set, the box is
    // only shown and hidden.
    ZXMessageBox("", "", "<b>a.MLT</b> & more", 1, 0);
    SetZXMessageBoxes(nullptr);
    // The label must receive the string unchanged, and plain text format keeps the tags and '&'
    // from being rendered or taken as a mnemonic.
    EXPECT_EQ(boxes.Text, "<b>a.MLT</b> & more");
    TZXMsgBoxFrm box;
    EXPECT_EQ(box.lMsg->textFormat(), Qt::PlainText);
}

TEST(MessageBoxes, LinesBoxAnswersOkWhateverTheButtonSet)
{
    AnsweredBoxes boxes;
    boxes.Answer = Click("bt2");
    SetZXMessageBoxes(&boxes);
    // Set 9 is outside the table. Every set, in or out of it, must show only the OK button.
    for (int buttons : {0, 1, 2, 3, 9}) {
        EXPECT_EQ(ZXMessageLines("", "", "Files:", 1, buttons, {"a", "b"}), ZXResultOK) << buttons;
        EXPECT_EQ(boxes.Shown, Ok);
    }
    // Escape still gives ZXResultNone, so a cancelled list box does not report OK.
    boxes.Answer = PressEscape;
    EXPECT_EQ(ZXMessageLines("", "", "Files:", 1, 1, {"a"}), ZXResultNone);
    SetZXMessageBoxes(nullptr);
}

TEST(MessageBoxes, LinesBoxShowsOnlyTheScrollBarsItsContentNeeds)
{
    // Across and Down say whether the horizontal and vertical bars are expected.
    struct Case { QStringList Lines; bool Across, Down; };
    // Two short lines fit, 40 lines overflow the height, and a single 300-character line overflows
    // the width.
    const Case cases[] = {
        {{"one", "two"}, false, false},
        {QStringList(40, QStringLiteral("line")), false, true},
        {{QString(300, QLatin1Char('w'))}, true, false},
    };
    for (const Case &c : cases) {
        // The form built with true, which is the one carrying the mLista list.
        TZXMsgBoxFrm box(true);
        box.mLista->setPlainText(c.Lines.join('\n'));
        // Called after the text is set, because it decides from the content.
        box.ChooseScrollBars();
        // Only ScrollBarAlwaysOn counts as shown, and any other policy counts as hidden.
        EXPECT_EQ(box.mLista->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn, c.Across) << c.Lines.size();
        EXPECT_EQ(box.mLista->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn, c.Down) << c.Lines.size();
    }
}

TEST(MessageBoxes, CheckBoxStateIsReturnedHoweverTheBoxCloses)
{
    AnsweredBoxes boxes;
    SetZXMessageBoxes(&boxes);
    // Flips cbCheck and then closes with the given answer, so the state changes before the box
    // closes.
    auto toggleThen = [](std::function<void(QDialog &)> close) {
        return [close](QDialog &box) {
            box.findChild<QCheckBox *>(QStringLiteral("cbCheck"))->toggle();
            close(box);
        };
    };
    boxes.Answer = toggleThen(Click("bt2"));
    // False toggled becomes true after OK.
    EXPECT_TRUE(ZXMessageCheck("", "", "Tip", "Do not show again", false));
    boxes.Answer = toggleThen(PressEscape);
    // True toggled becomes false even after Escape, so the state is returned however the box
    // closes.
    EXPECT_FALSE(ZXMessageCheck("", "", "Tip", "Do not show again", true));
    boxes.Answer = Click("bt2");
    // An untouched true comes back unchanged, and the box shows only OK.
    EXPECT_TRUE(ZXMessageCheck("", "", "Tip", "Do not show again", true));
    EXPECT_EQ(boxes.Shown, Ok);

    // The HTML box: with its check box hidden the state cannot change.
    boxes.Answer = toggleThen(Click("bt2"));
    // In ZXMessageHtmlCheck the check box answers to a toggle, so true becomes false.
    EXPECT_FALSE(ZXMessageHtmlCheck("", "", "", "Do not show again", true));
    // ZXMessageHtml must keep the check box hidden, and the initial true comes back.
    boxes.Answer = [](QDialog &box) {
        EXPECT_FALSE(box.findChild<QCheckBox *>(QStringLiteral("cbCheck"))->isVisible());
        box.findChild<QPushButton *>(QStringLiteral("bt2"))->click();
    };
    EXPECT_TRUE(ZXMessageHtml("", "", "", "Do not show again", true));
    SetZXMessageBoxes(nullptr);
}

// Name labels the instance, and Call opens one kind of box with the given caption.
struct TitleCase {
    const char *Name;
    std::function<void(const QString &caption)> Call;
};
void PrintTo(const TitleCase &c, std::ostream *os) { *os << c.Name; }

class BoxTitles : public testing::TestWithParam<TitleCase> {};

// Every box carries a title of its own: the caller's, else the program's.
TEST_P(BoxTitles, TheCallersCaptionElseTheProgramsTitle)
{
    AnsweredBoxes boxes;
    QString title;
    // Records the window title and closes the box, whatever its buttons.
    boxes.Answer = [&title](QDialog &box) {
        title = box.windowTitle();
        box.close();
    };
    SetZXMessageBoxes(&boxes);
    // An empty caption and a non-ASCII one, read as UTF-8 like the source literal.
    for (const char *caption : {"", "Słownik"}) {
        SCOPED_TRACE(caption);
        // Reset so that a box that never reached Exec fails the check instead of passing with the
        // previous title.
        title = "none";
        GetParam().Call(QString::fromUtf8(caption));
        // An empty caption must give the program's own title.
        EXPECT_EQ(title, *caption ? QString::fromUtf8(caption) : QStringLiteral("Zentarix 5"));
    }
    SetZXMessageBoxes(nullptr);
}

// One row for each public box function.
INSTANTIATE_TEST_SUITE_P(
    Members, BoxTitles,
    testing::Values(TitleCase{"Box", [](const QString &c) { ZXMessageBox(c, "", "Text", 1, 0); }},
                    TitleCase{"Lines", [](const QString &c) { ZXMessageLines(c, "", "", 0, 0, {"a", "b"}); }},
                    TitleCase{"Check", [](const QString &c) { ZXMessageCheck(c, "", "Text", "Again", false); }},
                    TitleCase{"Html", [](const QString &c) { ZXMessageHtml(c, "", "", "Again", false); }},
                    TitleCase{"HtmlCheck", [](const QString &c) { ZXMessageHtmlCheck(c, "", "", "Again", false); }}),
    [](const testing::TestParamInfo<TitleCase> &info) { return std::string(info.param.Name); });

TEST(MessageBoxes, HtmlBoxShowsALocalPageInWindows1250)
{
    QTemporaryDir dir;
    const QString page = dir.path() + "/news.htm";
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes are written raw, not as UTF-8, so the box must decode the file as Windows-1250 to
    // produce the expected text.
    file.write("<html><body><p>Nowo\x9c\x63i: \xbf\xf3\xb3w</p></body></html>");
    file.close();
    THZXMsgBoxFrm box;
    box.Navigate(page);
    EXPECT_EQ(box.WebBrowser1->toPlainText(), QString::fromUtf8("Nowości: żółw"));
    // A missing file must leave the browser empty, replacing the page loaded before.
    box.Navigate(dir.path() + "/missing.htm");
    EXPECT_TRUE(box.WebBrowser1->toPlainText().isEmpty());
}

// A yellow image encoded as JPG. Different sizes tell which picture a box loaded.
QByteArray Jpeg(int w, int h) { return ImageFileBytes(QSize(w, h), Qt::yellow, "JPG"); }

TEST(MessageBoxes, PictureOfTheIconAndSoundWhenTheBoxOpens)
{
    // Uses SDL's dummy audio driver unless one is already set, so the sound can play without a
    // device.
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    TestFolders folders;
    // Globals, saved here to be restored at the end.
    const QString oldPack = InterfacePackFile, oldTemp = TempDir;
    InterfacePackFile = folders.ProgramDir() + "res/interface.res";
    TempDir = folders.DataDir() + "Temp";
    // Two pictures in the interface pack, told apart by their widths of 350 and 613.
    WriteZip(InterfacePackFile, {{"Mes_quest.jpg", Jpeg(350, 200)}, {"Mes_infoans.jpg", Jpeg(613, 200)}});
    // A silent WAV file under the program's Sound folder. Its path is passed as the box's sound.
    const QString sound = folders.WriteFile("program/Sound/ask.wav", PcmWavFile(QByteArray(22050, '\0'), 22050, 1));
    TResources resources;
    TResources *oldResources = Resources;
    // Resources, media services and Drill are pointed at locals for the test and restored at the
    // end.
    Resources = &resources;
    TMedia media;
    SetMediaServices(&media);
    TDrill drill;
    TDrill *oldDrill = Drill;
    Drill = &drill;

    AnsweredBoxes boxes;
    QSize picture;
    // An empty size means the box shows no picture.
    boxes.Answer = [&](QDialog &box) { picture = box.findChild<QLabel *>("MainIMG")->pixmap().size(); };
    SetZXMessageBoxes(&boxes);
    {
        // A box telling of a full disk draws its picture all the same, and writes nothing for it.
        const TDiskFull full;
        // Icon 0 with button set 2.
        ZXMessageBox("", sound, "Question", 0, 2);
    }
    EXPECT_EQ(picture, QSize(350, 200));
    // The picture must not be written into TempDir.
    EXPECT_FALSE(QFileInfo::exists(TempDir + "/dback.jpg"));
    EXPECT_TRUE(media.SoundPlaying);
    EXPECT_EQ(media.LastSoundFile, sound);
    // The list box with icon 0 loads the other, 613-wide picture.
    ZXMessageLines("", "", "Files", 0, 0, {"a"});
    EXPECT_EQ(picture, QSize(613, 200));
    // Exclamation is not in this archive, and 5 is no picture at all.
    for (int icon : {2, 5}) {
        ZXMessageBox("", "", "Plain", icon, 0);
        EXPECT_TRUE(picture.isEmpty()) << icon;
    }
    // Undone in full so that later tests see the original globals and no installed boxes.
    SetZXMessageBoxes(nullptr);
    SetMediaServices(nullptr);
    Resources = oldResources;
    Drill = oldDrill;
    InterfacePackFile = oldPack;
    TempDir = oldTemp;
}

// The background drags the box as a caption bar would, and only so far as
// the box stays on the screen.
class BoxDragTest : public testing::TestWithParam<TDragCase> {};

TEST_P(BoxDragTest, TheBackgroundDragsTheBoxOnlyWhileTheLeftButtonIsHeldAfterAMove)
{
    TZXMsgBoxFrm box;
    box.show();
    // Shown first so that positions are real. The drag runs on the MainIMG background for each
    // shared case.
    RunBackgroundDrag(&box, box.MainIMG, GetParam());
}

INSTANTIATE_TEST_SUITE_P(MessageBoxes, BoxDragTest, testing::ValuesIn(BackgroundDragCases()),
                         [](const testing::TestParamInfo<TDragCase> &info) { return std::string(info.param.Name); });

// Events of other kinds reach the picture as well (the sanitizer build checks
// that none is taken for a mouse event); they neither move the box nor stop there.
TEST(MessageBoxes, OtherEventsOnTheBackgroundPassThrough)
{
    TZXMsgBoxFrm box;
    box.show();
    // The position must be unchanged after the events.
    const QPoint start = box.pos();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QEvent enter(QEvent::Enter);
    QEvent hide(QEvent::HideToParent);
    // Sent straight to the picture, so only its handling is tested.
    for (QEvent *event : {static_cast<QEvent *>(&key), &enter, &hide}) QApplication::sendEvent(box.MainIMG, event);
    EXPECT_EQ(box.pos(), start);
    EXPECT_TRUE(box.isVisible());
}

TEST(MessageBoxes, ARealModalBoxClosesOnAClick)
{
    // Reset so the real Exec runs its modal loop.
    SetZXMessageBoxes(nullptr);
    bool clicked = false;
    // A zero-delay timer fires only once the blocking modal loop is running, and the box is then
    // the active modal widget.
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        EXPECT_TRUE(modal->isVisible());
        // bt1 is the Yes button of set 2.
        modal->findChild<QPushButton *>(QStringLiteral("bt1"))->click();
        clicked = true;
    });
    EXPECT_EQ(ZXMessageBox("Delete", "", "Delete the file?", 0, 2), ZXResultYes);
    // Confirms that the timer ran inside the loop rather than after it.
    EXPECT_TRUE(clicked);
}

// The check box's text is whole, short or long, and nothing it overlaps.
class CheckBoxFit : public testing::TestWithParam<const char *> {};

TEST_P(CheckBoxFit, TextIsWholeAndClearOfTheButtons)
{
    AnsweredBoxes boxes;
    SetZXMessageBoxes(&boxes);
    boxes.Answer = [](QDialog &box) {
        auto *check = box.findChild<QCheckBox *>(QStringLiteral("cbCheck"));
        // A width below the size hint would cut the check box's text.
        EXPECT_GE(check->width(), check->sizeHint().width()) << check->text().toStdString();
        EXPECT_TRUE(box.rect().contains(check->geometry()));
        for (auto *button : box.findChildren<QPushButton *>())
            if (button->isVisible()) {
                // Only visible buttons count, since hidden ones keep a geometry.
                EXPECT_FALSE(button->geometry().intersects(check->geometry()));
            }
        EXPECT_FALSE(box.findChild<QLabel *>(QStringLiteral("lMsg"))->geometry().intersects(check->geometry()));
        box.findChild<QPushButton *>(QStringLiteral("bt2"))->click();
    };
    // Read as UTF-8 because the captions include Polish letters.
    ZXMessageCheck("", "", "Tip", QString::fromUtf8(GetParam()), false);
    SetZXMessageBoxes(nullptr);
}

// Every line of a box's text is shown whole: the text's place holds it, inside
// the box and clear of the buttons, the check box and the list. A word too
// wide for a line (a long path) keeps its start and its end in view.
struct TextFitCase {
    // Labels the instance in gtest output.
    const char *Name;
    std::function<void()> Show;
    QStringList Shown{};  // parts of the text that must be in view
};
void PrintTo(const TextFitCase &c, std::ostream *os) { *os << c.Name; }

class TextFit : public testing::TestWithParam<TextFitCase> {};

TEST_P(TextFit, EveryLineOfTheTextIsWholeAndClear)
{
    AnsweredBoxes boxes;
    SetZXMessageBoxes(&boxes);
    // Catches a box that never reached Exec, since the checks live inside the answer.
    bool shown = false;
    boxes.Answer = [&shown](QDialog &box) {
        shown = true;
        auto *text = box.findChild<QLabel *>(QStringLiteral("lMsg"));
        // A wrapped label needs heightForWidth at its current width, while an unwrapped one needs
        // its hint height.
        const int needed = text->wordWrap() ? text->heightForWidth(text->width()) : text->sizeHint().height();
        EXPECT_LE(needed, text->height()) << text->text().toStdString();
        // Every whitespace-separated word must fit the label's content width, so a wrapped line
        // never cuts a word. A long path must therefore be shortened inside the text.
        for (const QString &word : text->text().split(QRegularExpression(QStringLiteral("\\s+"))))
            EXPECT_LE(text->fontMetrics().horizontalAdvance(word), text->contentsRect().width()) << word.toStdString();
        // Shortening must keep the listed start and end pieces.
        for (const QString &part : GetParam().Shown)
            EXPECT_TRUE(text->text().contains(part)) << text->text().toStdString() << " lacks " << part.toStdString();
        // An unwrapped label must be wide enough for its whole text.
        if (!text->wordWrap()) {
            EXPECT_LE(text->sizeHint().width(), text->width()) << text->text().toStdString();
        }
        EXPECT_TRUE(box.rect().contains(text->geometry()));
        // Only visible direct children of the box are compared. The MainIMG background lies under
        // everything and is skipped.
        for (QWidget *other : box.findChildren<QWidget *>())
            if (other != text && other->isVisible() && other->objectName() != QLatin1String("MainIMG")
                && other->parentWidget() == &box) {
                EXPECT_FALSE(other->geometry().intersects(text->geometry())) << other->objectName().toStdString();
            }
        for (auto *button : box.findChildren<QPushButton *>())
            if (button->isVisible()) {
                EXPECT_TRUE(box.rect().contains(button->geometry()));
            }
        box.findChild<QPushButton *>(QStringLiteral("bt2"))->click();
    };
    GetParam().Show();
    SetZXMessageBoxes(nullptr);
    EXPECT_TRUE(shown);
}

// A message several lines long that must wrap.
const QString LongText = QString::fromUtf8("Nie udało się zapisać pliku \"/home/user/.local/share/Zentarix5demo/Trees/"
                                           "Gramatyka/Drill12.tvt\": brak miejsca na urządzeniu. Zmiany w tej "
                                           "kategorii nie zostały zachowane; spróbuj ponownie, gdy zwolnisz miejsce "
                                           "na dysku albo wybierzesz inny folder danych w opcjach programu.");

// A 90-character directory name makes the path too wide for one line.
const QString LongPath = QStringLiteral("/home/user/.local/share/Zentarix5demo/Trees/K6/") + QString(90, 'L')
                         + QStringLiteral("/Drill12.tvt");
const QString LongPathText = QString::fromUtf8("Nie udało się zapisać pliku \"%1\": brak miejsca na urządzeniu").arg(LongPath);
// Pieces that must stay in view once the path is shortened.
const QStringList LongPathEnds = {QStringLiteral("\"/home/user/"), QStringLiteral("Drill12.tvt\": brak miejsca")};

INSTANTIATE_TEST_SUITE_P(
    Boxes, TextFit,
    testing::Values(
        TextFitCase{"ShortText", [] { ZXMessageBox("", "", "Export finished.", 2, 0); }},
        TextFitCase{"LongText", [] { ZXMessageBox("", "", LongText, 2, 1); }},
        TextFitCase{"TwoLinesOverAList",
                    [] {
                        ZXMessageLines("", "", QString::fromUtf8("Zakończono eksport danych.\r\nTych plików nie "
                                                                 "znaleziono, więc ich nie skopiowano:"),
                                       2, 0, {"a.wav", "b.jpg"});
                    }},
        TextFitCase{"LongTextOverAList", [] { ZXMessageLines("", "", LongText, 2, 0, {"a.wav"}); }},
        TextFitCase{"LongTextAndCheckBox",
                    [] {
                        ZXMessageCheck("", "", LongText, QString::fromUtf8("Nie pokazuj więcej tej wskazówki"), true);
                    }},
        TextFitCase{"LongPath", [] { ZXMessageBox("", "", LongPathText, 2, 0); }, LongPathEnds},
        TextFitCase{"LongPathOverAList", [] { ZXMessageLines("", "", LongPathText, 2, 0, {"a.wav"}); }, LongPathEnds},
        TextFitCase{"LongPathAndCheckBox", [] { ZXMessageCheck("", "", LongPathText, "Again", true); },
                    LongPathEnds}),
    [](const testing::TestParamInfo<TextFitCase> &info) { return std::string(info.param.Name); });

// A short caption, a Polish one and a long English one.
INSTANTIATE_TEST_SUITE_P(Captions, CheckBoxFit,
                         testing::Values("Again", "Nie pokazuj więcej tej wskazówki",
                                         "Do not show this hint again on any click"));

// Return where the focus stands in a real modal box: a focused button answers
// for itself, the check box hands it to the box's default button.
struct ReturnCase {
    // Labels the instance in gtest output.
    const char *Name;
    // Object name of the widget given focus before the key is pressed.
    const char *Focus;
    // Opens a real modal box and returns its result as an int.
    std::function<int()> Open;
    int Result;
};
void PrintTo(const ReturnCase &c, std::ostream *os) { *os << c.Name; }

class ReturnInABox : public testing::TestWithParam<ReturnCase> {};

TEST_P(ReturnInABox, PressesTheFocusedOrTheDefaultButton)
{
    SetZXMessageBoxes(nullptr);
    // Keypad Enter is sent with KeypadModifier, as a keyboard reports it.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "keypad Enter");
        bool closed = false;
        // The callback gets the open modal box from inside its loop.
        ModalScript script([&](QDialog *box) {
            auto *focus = box->findChild<QWidget *>(QString::fromLatin1(GetParam().Focus));
            ASSERT_NE(focus, nullptr);
            // The tab reason gives the widget focus the way the keyboard would.
            focus->setFocus(Qt::TabFocusReason);
            QTest::keyClick(focus, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            // Recorded before any forced close.
            closed = !box->isVisible();
            // Rejects a box the key left open, so the loop ends and the mismatch shows as a
            // failure.
            if (!closed) box->done(QDialog::Rejected);
        });
        EXPECT_EQ(GetParam().Open(), GetParam().Result);
        EXPECT_TRUE(script.Ran());
        EXPECT_TRUE(closed);
    }
}

// The check box rows expect 1, an untouched true. In set 2, bt2 is No, and in set 3, bt1 is Yes.
INSTANTIATE_TEST_SUITE_P(
    Focus, ReturnInABox,
    testing::Values(
        ReturnCase{"CheckBoxOfTheTip", "cbCheck",
                   [] { return int(ZXMessageCheck("", "", "Tip", QString::fromUtf8("Nie pokazuj więcej tej wskazówki"), true)); },
                   1},
        ReturnCase{"CheckBoxOfThePage", "cbCheck",
                   [] { return int(ZXMessageHtmlCheck("", "", "", "Do not show again", true)); }, 1},
        ReturnCase{"SecondButton", "bt2", [] { return ZXMessageBox("", "", "Delete?", 0, 2); }, ZXResultNo},
        ReturnCase{"FirstButton", "bt1", [] { return ZXMessageBox("", "", "Delete?", 0, 3); }, ZXResultYes}),
    [](const testing::TestParamInfo<ReturnCase> &info) { return std::string(info.param.Name); });

} // namespace
