/*
 * Drives the mixed item window TTestFrm through whole sessions, in mode 3 (LEARN) and mode 4
 * (TEST), and drives its shared result list TTestResFrm. The MixedTest fixture resets ZXOptions,
 * writes a small language file and installs TMixedServices, which counts dialog showings and
 * records each statistics update. Hold fills the global Drill with items, Open creates and shows a
 * fresh window, and Type enters an answer and presses Next once to have it judged. Parameterised
 * suites check Tab order per item kind, that runs of mixed kinds leave no stale controls and put
 * the keys on the right control, and how a long text's letter mask gives way to typing.
 * ResultListTest checks the saved report, the result list's keys and its layout.
 */
#include "tests/sessions/SessionFixture.h"

#include "core/kinds.h"
#include "core/random.h"
#include "core/tools.h"
#include "platform/IniFile.h"
#include "sessions/MixedItems.h"
#include "sessions/SessionWindows.h"
#include "sessions/TestRes.h"
#include "sessions/test.h"
#include "tests/core/PrintQt.h"
#include "tests/common/EventWait.h"
#include "tests/common/ModalScript.h"
#include "tests/sessions/ChoiceTyping.h"
#include "tests/sessions/TabChain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QTimer>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The services of the mixed window besides those of the frame windows.
class TMixedServices : public TFakeSessionServices {
public:
    // The number of dialogs run through ExecDialog. The comma expression counts the call and
    // always reports 1 to the window.
    int ResultShowings = 0;
    struct TUpdate {
        QString Student, File;
        int Percent = 0, Questions = 0, Correct = 0;
    };
    // One entry per UpdateTestStatistics call, in call order, so tests can check that no record or
    // exactly one was made.
    QList<TUpdate> Updates;
    // When true, each update also goes on to the base TSessionServices, so the students file on
    // disk really changes. StudentsOnDisk sets it.
    bool RealStatistics = false;

    // Reports the fake's Playing flag, so the window believes a sound is still playing for as long
    // as the fake says so.
    bool SndPlaying() override { return Playing; }
    int ExecDialog(QDialog *) override { return ++ResultShowings, 1; }
    void UpdateTestStatistics(const QString &student, const QString &file, int percent, int questions, int correct,
                              double days) override
    {
        Updates << TUpdate{student, file, percent, questions, correct};
        if (RealStatistics) TSessionServices::UpdateTestStatistics(student, file, percent, questions, correct, days);
    }
};

// The control that has the keys.
std::string FocusName()
{
    const QWidget *focus = QApplication::focusWidget();
    // Gives "nothing" when no widget has the focus, so the failure message still reads.
    return focus ? focus->objectName().toStdString() : "nothing";
}

// One item as Hold writes it into Drill: Kind goes to ItemType, Right to CCount (the 0-based index
// of the right answer in Answers), and Prefix to the item's Prefix.
struct TMixItem {
    int Kind;
    QString Question;
    QStringList Answers;
    int Right = 0;
    QString Prefix = QString();
};

class MixedTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Drill is a global made once and reused by every test; Clear empties whatever the last
        // test left in it.
        if (!Drill) Drill = new TDrill;
        Drill->Clear();
        // Options start from their defaults in every test, so settings one test changes do not
        // reach the next. The answer effect sounds are turned off.
        ZXOptions = TZXOptions();
        ZXOptions.Sound.Correct.PlayEffect = false;
        ZXOptions.Sound.Wrong.PlayEffect = false;
        // The language file supplies the default student name "Student", the close question "Stop
        // now?" and the window captions that tests compare against.
        ZXOptions.Language.FileName = Folders.WriteFile(QStringLiteral("program/test.lng"),
                                                        "[Main]\r\nDefaultStudentName=Student\r\n[Learn]\r\n"
                                                        "SCloseQ=Stop now?\r\nCaptionTest=Test\r\nCaptionLearn=Learn\r\n");
        ZXOptions.StudentName = QStringLiteral("Anna");
        // Every session call the window makes goes to the fake while the test runs. TearDown
        // removes it again.
        SetSessionServices(&Services);
    }
    void TearDown() override
    {
        // The window is destroyed first, and then the shared result list's rows are cleared, so no
        // rows carry over to the next test.
        Form.reset();
        TestResForm()->ClearRows();
        SetSessionServices(nullptr);
        // Only a test that called StudentsOnDisk changed Students and DataDir, so only then are
        // they reset.
        if (OnDisk) {
            Students = nullptr;
            DataDir = OldDataDir;
        }
    }

    // A students file in the data folder holding Anna with these records,
    // which the window's record reaches through the real services.
    void StudentsOnDisk(const QList<TStatItem> &records)
    {
        Services.RealStatistics = true;
        OldDataDir = DataDir;
        DataDir = Folders.DataDir();
        // The "Data" folder under the test's data folder is made before SaveToFile writes the
        // students file.
        QDir().mkpath(DataDir + QStringLiteral("Data"));
        // With the default student off, the window's record goes to the named student.
        ZXOptions.UseDefaultStudent = false;
        OnDisk = std::make_unique<TStudents>();
        Students = OnDisk.get();
        OnDisk->Add().Name = QStringLiteral("Anna");
        // Each given record is copied into the only student's list, in order.
        for (const TStatItem &r : records) (*OnDisk)[0].Stats.Add() = r;
        OnDisk->SaveToFile();
    }
    // Anna's records as the students file holds them now.
    QList<TStatItem> StoredRecords()
    {
        TStudents reread;
        // A separate TStudents reads the file again, so the test sees what was written, not what
        // is held in memory. A missing student gives an empty list.
        EXPECT_TRUE(reread.LoadFromFile());
        const int i = reread.IndexOfStudent(QStringLiteral("Anna"));
        QList<TStatItem> records;
        if (i >= 0)
            for (const TStatItem &r : reread[i].Stats) records << r;
        return records;
    }

    // Items held by Drill, as the opener of modes 3 to 5 leaves them.
    void Hold(const QList<TMixItem> &items)
    {
        Drill->Clear();
        // With random order off, the window takes the items in the listed order, which the tests
        // read by position.
        Drill->Header.RandomOrder = 0;
        // This description becomes the results title when a TEST session loads the saved file.
        Drill->Header.Description1.Str = QStringLiteral("Mixed");
        for (const TMixItem &m : items) {
            TQuestionItem &q = Drill->Questions.Add();
            q.Question = m.Question;
            q.Prefix = m.Prefix;
            q.ItemType = quint8(m.Kind);
            q.CCount = quint16(m.Right);
            for (const QString &a : m.Answers) q.Answers.Add().Answer = a;
        }
        // An empty list leaves no current item (-1); otherwise the session starts at the first
        // item.
        Drill->CurrentIndex = items.isEmpty() ? -1 : 0;
    }
    // Typed items "Q<n>" answered "A<n>" of the given kind.
    void HoldTyped(int count, int kind = 2)
    {
        QList<TMixItem> items;
        // Item i is "Q<i>", with the single answer "A<i>"; kind 2 is a typed item.
        for (int i = 0; i < count; ++i) items << TMixItem{kind, QStringLiteral("Q%1").arg(i), {QStringLiteral("A%1").arg(i)}};
        Hold(items);
    }
    QString WriteHeld(const QString &name)
    {
        // File type 21 is written into the header; once loaded, the window takes it as its
        // KindCode.
        Drill->Header.FileType = 21;
        const QString path = Folders.DataDir() + name;
        // A failed save prints the drill's last error in the failure message.
        EXPECT_TRUE(Drill->SaveToFile(path)) << Drill->LastError().toStdString();
        return path;
    }

    // The fields are set before show(), as the window starts its session when shown. processEvents
    // then lets queued work run, such as the first item's layout and any message boxes.
    TTestFrm &Open(quint8 mode, const QString &file = QString(), quint8 kind = 0)
    {
        Form = std::make_unique<TTestFrm>();
        Form->FeedbackOn = true;
        Form->KindCode = kind;
        Form->Mode = mode;
        Form->DrillFile = file;
        Form->show();
        QCoreApplication::processEvents();
        return *Form;
    }
    // Meaningless while CurrentIndex is -1, that is, with an empty exercise.
    TQuestionItem &Item() const { return Drill->Questions[Drill->CurrentIndex]; }
    void Type(const QString &text)
    {
        // The text is put straight into the answer box, and one Next press judges it. A second
        // btNextClick is needed to move on.
        Form->answer->setPlainText(text);
        Form->btNextClick();
    }
    void Key(int key, Qt::KeyboardModifiers mods = {})
    {
        // The key goes to the window itself, not to the focused child, reaching the window's own
        // key handling.
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(Form.get(), &press);
    }
    // The shown button carrying a caption.
    int ButtonOf(const QString &caption) const
    {
        // Button numbers run from 1 to ChoiceButtonCount. Hidden buttons are skipped, and -1 means
        // no shown button carries the caption.
        for (int n = 1; n <= ChoiceButtonCount; ++n)
            if (Form->Board().Button(n).Shown && Form->Board().Button(n).Caption == caption) return n;
        return -1;
    }
    QList<TResultRow> Rows() const { return TestResForm()->Rows(); }

    TestFolders Folders;
    TMixedServices Services;
    std::unique_ptr<TTestFrm> Form;
    std::unique_ptr<TStudents> OnDisk;
    QString OldDataDir;
};

// The window is a plain dialog, not a TSessionFrm. The factory hands back the same window for a
// second request and copies the new fields into it.
TEST_F(MixedTest, IsAPlainKeptWindowOfItsOwnSize)
{
    EXPECT_FALSE(qobject_cast<TSessionFrm *>(static_cast<QObject *>(TestForm())));
    RegisterSessionWindows();
    TSessionFields fields;
    fields.KindCode = 8;
    fields.Mode = 4;
    fields.DrillFile = QStringLiteral("x.QUE");
    QDialog *first = SessionWindowFactory(QStringLiteral("TTestFrm"))(fields);
    fields.Mode = 3;
    QDialog *second = SessionWindowFactory(QStringLiteral("TTestFrm"))(fields);
    // The second request returns the first window, with Mode updated from 4 to 3 and the other
    // fields kept.
    EXPECT_EQ(first, second);
    EXPECT_EQ(TestForm()->Mode, 3);
    EXPECT_EQ(TestForm()->KindCode, 8);
    EXPECT_EQ(TestForm()->SessionTimeLimit, 0);
    EXPECT_EQ(TestForm()->DrillFile, "x.QUE");
    EXPECT_EQ(TestForm()->size(), QSize(757, 426));
    // Equal minimum and maximum heights fix the window's height.
    EXPECT_EQ(TestForm()->minimumHeight(), TestForm()->maximumHeight());
    EXPECT_EQ(FileTypeFromExt(QStringLiteral(".QUE")), 8);
}

TEST_F(MixedTest, KeysDAndKeypadFourChooseButtonFour)
{
    const QStringList answers{"a", "b", "c", "d", "e"};
    // Letter D and keypad 4 both choose button 4; each pair runs its own fresh session.
    for (const auto &[key, mods] : {std::pair{int(Qt::Key_D), Qt::KeyboardModifiers()},
                                    std::pair{int(Qt::Key_4), Qt::KeyboardModifiers(Qt::KeypadModifier)}}) {
        Hold({{0, "Pick", answers, 2}});
        Open(4);
        // The answers are dealt to the buttons at random, so the expected judgement comes from
        // whatever caption button 4 got.
        const QString onFour = Form->Board().Button(4).Caption;
        Key(key, mods);
        EXPECT_TRUE(Form->Submitted);
        EXPECT_EQ(Form->answer->toPlainText(), onFour);
        ASSERT_EQ(Rows().size(), 1);
        // Right is 2, which is "c" in the answer list, so the row is "1" only when button 4 shows
        // "c".
        EXPECT_EQ(Rows()[0].OK, onFour == "c" ? "1" : "0");
        Form.reset();
        TestResForm()->ClearRows();
    }
}

TEST_F(MixedTest, EnterOnTheFocusedCloseButtonClosesTheWindow)
{
    for (Qt::KeyboardModifier keypad : {Qt::NoModifier, Qt::KeypadModifier}) {
        HoldTyped(3);
        Open(4);
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
        Form->btClose->setFocus(Qt::TabFocusReason);
        // Plain Return is sent without a modifier, and Enter is sent with the keypad modifier, as
        // the keypad sends it.
        QTest::keyClick(Form->btClose, keypad == Qt::NoModifier ? Qt::Key_Return : Qt::Key_Enter, keypad);
        EXPECT_FALSE(Form->isVisible());
        EXPECT_FALSE(Form->Submitted);   // not taken as the answer's Enter
        Form.reset();
        TestResForm()->ClearRows();
    }
}

// After an item with five answers comes one with three, so buttons 4 and 5 must hide, and their
// keys must do nothing.
TEST_F(MixedTest, ThreeAnswersAfterFiveHideTheRestAndTheirKeys)
{
    Hold({{0, "Five", {"a", "b", "c", "d", "e"}, 0}, {0, "Three", {"x", "y", "z"}, 1}});
    Open(4);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(Form->sb[i]->isHidden()) << i;
    // Button 1 judges the first item; the Next press then moves on to the second.
    Form->sb1Click(1);
    Form->btNextClick();
    ASSERT_EQ(Item().Question, "Three");
    EXPECT_FALSE(Form->sb[2]->isHidden());
    EXPECT_TRUE(Form->sb[3]->isHidden());
    EXPECT_TRUE(Form->sb[4]->isHidden());
    Key(Qt::Key_E);   // no button E on show: nothing judged
    EXPECT_FALSE(Form->Submitted);
    // Still only the first item's row: E reached no button.
    EXPECT_EQ(Rows().size(), 1);
    // The right answer is found among the shown buttons only.
    EXPECT_EQ(Form->CorrectButtonIndex(), ButtonOf("y"));
}

// Six answers for five buttons; Right is 5, the "f", which must still be dealt onto one of the
// buttons.
TEST_F(MixedTest, ASixthAnswerStillDealsTheRightOneAmongFive)
{
    Hold({{0, "Six", {"a", "b", "c", "d", "e", "f"}, 5}});
    Open(4);
    EXPECT_GE(ButtonOf("f"), 1);
    EXPECT_EQ(Form->CorrectButtonIndex(), ButtonOf("f"));
}

// With auto repeat, LEARN keeps the current index it is given (2) and shows that item first, "Q2".
TEST_F(MixedTest, LearnWithAutoRepeatStartsAtTheCurrentItem)
{
    ZXOptions.AutoRepeat = true;
    HoldTyped(4);
    Drill->CurrentIndex = 2;
    Open(3);
    EXPECT_EQ(Drill->CurrentIndex, 2);
    EXPECT_EQ(Form->lQuestion1->text(), "Q2");
}

// In LEARN with auto repeat, a wrongly answered item comes back until it is answered right. Each
// try adds a row, so x, y and A0 give three rows.
TEST_F(MixedTest, WrongWrongRightInLearnGivesThreeRowsAndKeepsTheFirstAnswer)
{
    ZXOptions.AutoRepeat = true;
    HoldTyped(1);
    Open(3);
    for (const QString &text : {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("A0")}) {
        Type(text);
        EXPECT_TRUE(Form->Submitted);
        Form->btNextClick();
    }
    ASSERT_EQ(Rows().size(), 3);
    EXPECT_EQ(Rows()[0].OK, "0");
    EXPECT_EQ(Rows()[2].OK, "1");
    EXPECT_EQ(Rows()[2].Answer, "A0");
    // The item keeps the first answer given to it, "x", not the later right one.
    EXPECT_EQ(Drill->Questions[0].UserAnswer, "x");
    EXPECT_TRUE(Form->Finished);
    // With the only item answered right, the session finishes and shows the result list exactly
    // once.
    EXPECT_EQ(Services.ResultShowings, 1);
}

// A TEST of a saved file updates the file's record in the students file. Attempts goes from 2 to
// 3, the mark to 7 of 10 = 70, and the counts are replaced by this session's.
TEST_F(MixedTest, TestOfTenWithSevenRightUpdatesTheRecordOfTheFile)
{
    TStatItem old;
    old.FileName = QStringLiteral("mix.QUE");
    old.Attempts = 2;
    old.IsTest = 1;
    old.Questions = 9;
    old.WrongAnswers = 3;
    StudentsOnDisk({old});

    HoldTyped(10);
    const QString file = WriteHeld(QStringLiteral("mix.QUE"));
    // The held items are cleared, so the window must read them back from the file.
    Drill->Clear();
    Open(ModeTest, file);
    EXPECT_EQ(Drill->Questions.Count(), 10);
    // The kind passed to Open was 0; after loading, the window has the header's type 21.
    EXPECT_EQ(Form->KindCode, 21);   // the items take the header's kind
    EXPECT_TRUE(Form->answer->isVisibleTo(Form.get()));
    EXPECT_TRUE(Form->lQuestion1->isVisibleTo(Form.get()));
    for (int i = 0; i < 10; ++i) {
        // The first seven items get their own answer, the last three "no".
        Type(i < 7 ? Item().Answers[0].Answer : QStringLiteral("no"));
        Form->btNextClick();
    }
    EXPECT_TRUE(Form->Finished);
    // 7 right of 10 shows as "7 (70%)", and the wrong count 10 − 7 = 3.
    EXPECT_EQ(Form->lCorrectR->text(), "7 (70%)");
    EXPECT_EQ(Form->lWrong->text(), "3");
    Form->close();
    // The record is written on close, once.
    ASSERT_EQ(Services.Updates.size(), 1);
    EXPECT_EQ(Services.Updates[0].File, "mix.QUE");

    const QList<TStatItem> records = StoredRecords();
    ASSERT_EQ(records.size(), 1);
    const TStatItem &r = records[0];
    EXPECT_EQ(r.Mark, 70);
    EXPECT_EQ(r.Attempts, 3);
    // The date is today at midnight, as a count of days.
    EXPECT_DOUBLE_EQ(r.Date, DateTimeToDays(QDateTime(QDate::currentDate(), QTime(0, 0))));
    // The record holds this session's counts, not those of the session that made it.
    EXPECT_EQ(r.IsTest, 1);
    EXPECT_EQ(r.Questions, 10);
    EXPECT_EQ(r.CorrectAnswers, 7);
    EXPECT_EQ(r.WrongAnswers, 3);

    // Again, every answer wrong: the record now holds that session whole.
    Drill->Clear();
    // A second session on the same file: all ten wrong gives mark 0, Attempts 4, and counts 10, 0
    // and 10.
    Open(ModeTest, file);
    for (int i = 0; i < 10; ++i) {
        Type(QStringLiteral("x"));
        Form->btNextClick();
    }
    EXPECT_EQ(Form->lCorrectR->text(), "0 (0%)");
    Form->close();
    const QList<TStatItem> again = StoredRecords();
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(std::tuple(int(again[0].Mark), int(again[0].Attempts), int(again[0].Questions),
                         int(again[0].CorrectAnswers), int(again[0].WrongAnswers)),
              std::tuple(0, 4, 10, 0, 10));
}

TEST_F(MixedTest, AFirstTestOfAFileIsStoredAsATestWithItsCounts)
{
    // With no record of the file yet, the first TEST appends one with Attempts 1 and mark 8 × 100
    // / 10 = 80.
    StudentsOnDisk({});
    HoldTyped(10);
    const QString file = WriteHeld(QStringLiteral("review.QUE"));
    Drill->Clear();
    Open(ModeTest, file);
    for (int i = 0; i < 10; ++i) {
        Type(i < 8 ? Item().Answers[0].Answer : QStringLiteral("no"));
        Form->btNextClick();
    }
    Form->close();
    const QList<TStatItem> records = StoredRecords();
    ASSERT_EQ(records.size(), 1);
    const TStatItem &r = records[0];
    EXPECT_EQ(r.FileName, "review.QUE");
    EXPECT_EQ(r.IsTest, 1);
    EXPECT_EQ(r.Mark, 80);
    EXPECT_EQ(r.Attempts, 1);
    EXPECT_EQ(r.Questions, 10);
    EXPECT_EQ(r.CorrectAnswers, 8);
    EXPECT_EQ(r.WrongAnswers, 2);
}

// The panel is refreshed from the counters alone: 29 × 100 / 50 = 58%, left 50 − 29 = 21, and the
// bar runs up to 50 with 29 filled.
TEST_F(MixedTest, PercentagesOfThePanelAreTruncated)
{
    HoldTyped(50);
    Open(4);
    Drill->AnsweredCount = 29;
    Drill->CorrectCount = 29;
    Form->UpdateIndicator();
    EXPECT_EQ(Form->lAnswered->text(), "29 (58%)");
    EXPECT_EQ(Form->lCorrectR->text(), "29 (58%)");
    EXPECT_EQ(Form->lLeft->text(), "21");
    EXPECT_EQ(Form->rbMark->maximum(), 50);
    EXPECT_EQ(Form->rbMark->value(), 29);
}

// Three sessions make no record: one for the language file's default student, one in LEARN (mode
// 3), and one for an empty exercise.
TEST_F(MixedTest, NoRecordForTheDefaultStudentLearnOrAnEmptyExercise)
{
    ZXOptions.StudentName = QStringLiteral("Student");   // the language file's default student
    HoldTyped(2);
    Open(4);
    Type(QStringLiteral("A0"));
    // Answer 3 lets the close go ahead, as CloseAsksAndANoKeepsTheWindow shows.
    Services.QuestionAnswer = 3;
    Form->close();
    EXPECT_TRUE(Services.Updates.isEmpty());

    ZXOptions.StudentName = QStringLiteral("Anna");
    HoldTyped(2);
    Open(3);
    Form->close();
    EXPECT_TRUE(Services.Updates.isEmpty());

    // With no items, the window shows the results at once.
    Hold({});
    Open(4);
    EXPECT_TRUE(Form->Finished);   // the results at once
    EXPECT_EQ(Services.ResultShowings, 1);
    EXPECT_EQ(Form->lAnswered->text(), "0 (0%)");
    Form->close();
    EXPECT_TRUE(Services.Updates.isEmpty());
}

// After a judged answer, TEST arms a 3000 ms timer that moves on by itself. Calling NextTimerTimer
// stands in for the timer firing.
TEST_F(MixedTest, TestMovesOnAfterThreeSecondsLearnWaits)
{
    HoldTyped(3);
    Open(4);
    Type(QStringLiteral("A0"));
    EXPECT_TRUE(Form->NextTimer->isActive());
    EXPECT_EQ(Form->NextTimer->interval(), 3000);
    Form->NextTimerTimer();
    EXPECT_EQ(Item().Question, "Q1");
    EXPECT_FALSE(Form->Submitted);
    EXPECT_FALSE(Form->NextTimer->isActive());

    // Next by hand within the three seconds moves once.
    Type(QStringLiteral("A1"));
    Form->btNextClick();
    EXPECT_EQ(Item().Question, "Q2");
    EXPECT_FALSE(Form->NextTimer->isActive());

    // In LEARN the timer firing leaves the judged item on show.
    HoldTyped(3);
    Open(3);
    Type(QStringLiteral("A0"));
    Form->NextTimerTimer();
    EXPECT_EQ(Item().Question, "Q0");
    EXPECT_TRUE(Form->Submitted);
}

TEST_F(MixedTest, TheClockCountsFromTheShowing)
{
    const QDateTime start(QDate(2026, 12, 15), QTime(8, 0, 0));
    HoldTyped(1);
    Form = std::make_unique<TTestFrm>();
    // The window reads the time through Clock, so the test can fix it: at the showing it reads 0,
    // and 65 s later 00:01:05.
    Form->Clock = [start] { return start; };
    Form->Mode = 4;
    Form->show();
    EXPECT_EQ(Form->Time->text(), "Drill time: 00:00:00");
    Form->Clock = [start] { return start.addSecs(65); };
    Form->TimerTimer();
    EXPECT_EQ(Form->Time->text(), "Drill time: 00:01:05");
}

// An empty string among the item's answers does not make an empty answer right; the answer shown
// is the other one, "cat".
TEST_F(MixedTest, AnEmptyAnswerOfTheItemAcceptsNoEmptyText)
{
    Hold({{2, "Q", {"", "cat"}}});
    Open(4);
    Type(QString());
    EXPECT_EQ(Drill->CorrectCount, 0);
    ASSERT_EQ(Rows().size(), 1);
    EXPECT_EQ(Rows()[0].OK, "0");
    EXPECT_EQ(Form->correctanswer->text(), "cat");
}

TEST_F(MixedTest, ViewModeLoadsTheFileAndRunsAsLearn)
{
    HoldTyped(2);
    const QString file = WriteHeld(QStringLiteral("view.QUE"));
    Drill->Clear();
    // View mode loads the file and then runs as LEARN: the results are titled "*", and a wrong
    // answer is not counted as answered.
    Open(ModeView, file);
    EXPECT_EQ(Drill->Questions.Count(), 2);
    EXPECT_EQ(Form->Mode, ModeLearn);
    EXPECT_EQ(TestResForm()->DrillTitle, "*");
    Type(QStringLiteral("wrong"));
    EXPECT_EQ(Drill->AnsweredCount, 0);   // LEARN counts no wrong answer
    Form->close();
    EXPECT_TRUE(Services.Updates.isEmpty());
}

TEST_F(MixedTest, TitleOfTheResultsByMode)
{
    HoldTyped(1);
    Open(4);
    // Items held without a file give the results the title "*".
    EXPECT_EQ(TestResForm()->DrillTitle, "*");
    HoldTyped(1);
    const QString file = WriteHeld(QStringLiteral("t.QUE"));
    Open(ModeTest, file);
    // A TEST loaded from a file takes its title from the header's description. The window title
    // starts with the language file's "Test" caption.
    EXPECT_EQ(TestResForm()->DrillTitle, "Mixed");
    EXPECT_TRUE(Form->windowTitle().startsWith(QStringLiteral("Test - ")));
}

TEST_F(MixedTest, AnUnreadableFileIsReportedAndClosesTheWindow)
{
    // The file holds text that is not an exercise, so loading it fails.
    const QString file = Folders.WriteFile(QStringLiteral("data/bad.QUE"), "not an exercise");
    Open(ModeTest, file);
    // The error box and the closing come through the event queue, so it is run once more.
    QCoreApplication::processEvents();
    EXPECT_FALSE(Form->isVisible());
    ASSERT_FALSE(Services.Boxes.isEmpty());
    // The failure is reported in a box with icon 2, with no close question and no record.
    EXPECT_EQ(Services.Boxes[0].Icon, 2);
    EXPECT_TRUE(Services.QuestionBoxes().isEmpty());
    EXPECT_TRUE(Services.Updates.isEmpty());
}

TEST_F(MixedTest, CloseAsksAndANoKeepsTheWindow)
{
    HoldTyped(2);
    Open(4);
    // Answer 0 keeps the window open; Escape also leaves it open while that answer holds, and
    // answer 3 then closes it.
    Services.QuestionAnswer = 0;   // the box closed without a button
    Form->close();
    EXPECT_TRUE(Form->isVisible());
    ASSERT_EQ(Services.QuestionBoxes().size(), 1);
    EXPECT_EQ(Services.QuestionBoxes()[0].Text, "Stop now?");
    Key(Qt::Key_Escape);
    EXPECT_TRUE(Form->isVisible());
    Services.QuestionAnswer = 3;
    Form->close();
    EXPECT_FALSE(Form->isVisible());
}

// The instruction box appears once when the window is shown and not again when it is activated.
TEST_F(MixedTest, InstructionsOncePerShowing)
{
    HoldTyped(2);
    Drill->Header.Instruction1.Str = QStringLiteral("Do it");
    const QString file = WriteHeld(QStringLiteral("i.QUE"));
    Open(ModeLearn, file);
    QCoreApplication::processEvents();
    auto instructions = [this] {
        int n = 0;
        for (const TBoxCall &b : Services.Boxes) n += b.Text == QLatin1String("Do it");
        return n;
    };
    EXPECT_EQ(instructions(), 1);
    Form->activateWindow();
    QCoreApplication::processEvents();
    EXPECT_EQ(instructions(), 1);
}

// Next is pressed from inside the sound callback, while the right answer's sound plays. The row
// must still name the judged first item, and the second item must start unjudged.
TEST_F(MixedTest, NextInsideTheFeedbackKeepsTheRowWithTheJudgedItem)
{
    ZXOptions.Sound.SoundOn = true;
    ZXOptions.Sound.Correct.PlayAnswer = true;
    Hold({{2, "First", {"one"}}, {2, "Second", {"two"}}});
    Drill->Questions[0].Answers[0].WaveFile = QStringLiteral("one.wav");
    Open(4);
    // Each fake sound lasts 100 ms.
    Services.SoundMs = 100;
    bool pressed = false;
    Services.OnPlay = [&](const QString &) {
        if (!pressed) {
            pressed = true;
            Form->btNextClick();   // Next while the answer sound plays
        }
    };
    Type(QStringLiteral("one"));
    ASSERT_TRUE(pressed);
    EXPECT_EQ(Item().Question, "Second");
    ASSERT_EQ(Rows().size(), 1);
    EXPECT_EQ(Rows()[0].Question, "First");
    EXPECT_EQ(Rows()[0].Answer, "one");
    EXPECT_EQ(Drill->Questions[0].UserAnswer, "one");
    EXPECT_TRUE(Drill->Questions[1].UserAnswer.isEmpty());
    // The new item is not judged unasked.
    EXPECT_FALSE(Form->Submitted);
    EXPECT_FALSE(Form->NextTimer->isActive());
    // The Next button reads "OK" again, ready to judge the new item.
    EXPECT_EQ(Form->btNext->text(), "OK");
}

// The wait after a right answer does not wait out an MP3. It also ends when the window closes
// during a sound. The fake sounds last ten minutes, so the test would hang if the window waited
// for their end.
TEST_F(MixedTest, TheFeedbackWaitEndsForAnMp3AndWhenTheWindowCloses)
{
    ZXOptions.Sound.SoundOn = true;
    ZXOptions.Sound.Correct.PlayAnswer = true;
    Hold({{2, "First", {"one"}}, {2, "Second", {"two"}}});
    Drill->Questions[0].Answers[0].WaveFile = QStringLiteral("one.mp3");
    Drill->Questions[1].Answers[0].WaveFile = QStringLiteral("two.wav");
    Open(4);
    Services.SoundMs = 600000;   // a sound whose end is never seen in time
    Type(QStringLiteral("one"));
    EXPECT_TRUE(Services.Playing) << "the check waited for the end of the MP3";
    Form->btNextClick();
    // For the second item, the window closes itself as its sound starts.
    Services.OnPlay = [&](const QString &) { Form->close(); };
    Type(QStringLiteral("two"));
    EXPECT_TRUE(Services.Playing) << "the check waited for the end of the sound after the window closed";
    EXPECT_FALSE(Form->isVisible());
}

TEST_F(MixedTest, GapSentenceAsOneText)
{
    // The random source is fixed with seed 5, so the pick list's order is the same in every run.
    TMersenneRandom source(5);
    TScopedRandomSource scoped(source);
    Hold({{10, "I <am;is;are> happy.", {"I am happy."}}});
    Open(3);
    QList<QWidget *> controls = Form->GapControls();
    // The pieces "I ", the gap and " happy." give three controls, and the gap's pick list is the
    // middle one.
    ASSERT_EQ(controls.size(), 3);
    auto *pick = qobject_cast<QComboBox *>(controls[1]);
    ASSERT_TRUE(pick);
    EXPECT_EQ(Form->GetSentenceText(), "I  ???  happy. ");
    pick->setCurrentIndex(pick->findText(QStringLiteral("am")));
    EXPECT_EQ(Form->GetSentenceText(), "I  am  happy. ");
    Form->btNextClick();
    EXPECT_EQ(Drill->CorrectCount, 1);
}

// Letters typed into a sentence's pick list choose the word they spell, in
// the closed list that has the keys when the item is shown as in an open
// one, where Return takes it: a whole word before a longer one that begins
// with it, wherever the list puts the two.
TEST_F(MixedTest, TypedLettersChooseTheWordOfAPickList)
{
    const TKeyboardSearchWaits waits;
    struct PickCase {
        const char *typed;
        bool open;
        const char *chosen;
    } const cases[] = {
        {"go", false, "go"}, {"gon", false, "gone"}, {"going", false, "going"},
        {"go", true, "go"},  {"GONE", true, "gone"}, {"x", false, ""},
    };
    // Each of three fixed draws deals the options into a different order, so the choice cannot
    // rest on where a word sits in the list.
    for (int draw = 0; draw < 3; ++draw) {
        for (const PickCase &c : cases) {
            SCOPED_TRACE(testing::Message() << c.typed << (c.open ? " into the open list" : "") << ", draw " << draw);
            TFixedDraw fixed(draw);
            const TScopedRandomSource source(fixed);
            Hold({{10, "We <going;go;gone> home.", {"We going home."}}});
            Open(3);
            Form->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
            auto *pick = qobject_cast<QComboBox *>(Form->GapControls().value(1));
            ASSERT_TRUE(pick);
            // The sentence's first gap, the pick list, has the keys as soon as the window is
            // active.
            ASSERT_EQ(QApplication::focusWidget(), pick);
            if (c.open) {
                pick->showPopup();
                ASSERT_TRUE(pick->view()->isVisible());
            }
            // Keys go to wherever the window sends them, which is the open list's view while it is
            // shown. They are sent one at a time.
            for (const QChar ch : QString::fromLatin1(c.typed)) QTest::keyClicks(WhereKeysGo(*Form), QString(ch));
            if (c.open) QTest::keyClick(WhereKeysGo(*Form), Qt::Key_Return);
            // The list is closed at the end, whether Return or a typed match closed it.
            EXPECT_FALSE(pick->view()->isVisible());
            EXPECT_EQ(pick->currentText(), c.chosen);
            Form.reset();
        }
    }
}

TEST_F(MixedTest, LongTextGapsShowTheLetterOfThePrefix)
{
    // Prefix "2" makes the gap show ".o...".
    Hold({{12, "This is my <house>.", {"This is my house."}, 0, QStringLiteral("2")}});
    Open(3);
    const QList<QWidget *> controls = Form->GapControls();
    ASSERT_EQ(controls.size(), 3);
    auto *gap = qobject_cast<QLineEdit *>(controls[1]);
    ASSERT_TRUE(gap);
    EXPECT_EQ(gap->text(), ".o...");
}

// After the check, TEST leaves a typed gap with the learner's text and no colour.
TEST_F(MixedTest, ColorGapsLeavesTestGapsAsTyped)
{
    Hold({{12, "This is my <house>.", {"This is my house."}}});
    Open(4);
    auto *gap = qobject_cast<QLineEdit *>(Form->GapControls()[1]);
    gap->setText(QStringLiteral("hause"));
    Form->btNextClick();
    EXPECT_EQ(gap->text(), "hause");
    EXPECT_TRUE(gap->styleSheet().isEmpty());

    Hold({{12, "This is my <house>.", {"This is my house."}}});
    // After the check, LEARN puts the right word, "house", in place of the wrong one.
    Open(3);
    gap = qobject_cast<QLineEdit *>(Form->GapControls()[1]);
    gap->setText(QStringLiteral("hause"));
    Form->btNextClick();
    EXPECT_EQ(gap->text(), "house");
}

TEST_F(MixedTest, ATileDroppedBelowTheBevelJoinsTheLine)
{
    // "Good morning, Tom" gives three tiles: "Good", "morning," and "Tom".
    Hold({{11, "Good morning, Tom", {"Good morning, Tom"}}});
    Open(3);
    QList<TWordTile *> tiles = Form->findChildren<TWordTile *>();
    ASSERT_EQ(tiles.size(), 3);
    TWordTile *tile = nullptr;
    for (TWordTile *t : tiles)
        if (t->Caption() == "morning,") tile = t;
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->FaceColor(), QColor(228, 246, 140));
    EXPECT_EQ(WindowsColor(tile->Colors().Pressed), QColor(188, 218, 36));
    // The bevel's top marks the line that dropped tiles join.
    const int bevel = Form->bvWRDBorder->y();
    const QPoint press(5, 5);
    Form->WordMouseDown(tile, Qt::LeftButton, press);
    // The move shifts the tile by (300 − x, bevel + 4 − y), putting it about 300 px across and 4
    // px below the bevel's top.
    Form->WordMouseMove(tile, press + QPoint(300 - tile->x(), bevel + 4 - tile->y()));
    Form->WordMouseUp(tile, Qt::LeftButton, press);
    // As the only tile in the line, it lands at x 2 and 2 px below the bevel.
    EXPECT_EQ(tile->y(), bevel + 2);
    EXPECT_EQ(tile->x(), 2);
    // lCurOrder lists the line's tiles by object name, and the built sentence adds a space after
    // each tile.
    EXPECT_EQ(Form->lCurOrder, QStringList{tile->objectName()});
    EXPECT_EQ(Form->GetBuiltSentence(), "morning, ");
    // Dragged far to the right within the line it does not join twice.
    Form->WordMouseDown(tile, Qt::LeftButton, press);
    // A drag along the line, 400 px to the right, must not add the tile to lCurOrder a second
    // time.
    Form->WordMouseMove(tile, press + QPoint(400, 0));
    Form->WordMouseUp(tile, Qt::LeftButton, press);
    EXPECT_EQ(Form->lCurOrder.size(), 1);
}

TEST_F(MixedTest, KeyboardMapTypesTheReplacement)
{
    struct TCaps : ILockKeys {
        bool On = false;
        bool CapsLockOn() override { return On; }
    } caps;
    SetLockKeys(&caps);
    ZXOptions.Program.KeyboardMapActive = true;
    // Alt+A is mapped to the one replacement letter that is set.
    ZXOptions.KeyboardMap.Keys = QStringList{QStringLiteral("Alt+A")};
    ZXOptions.KeyboardMap.Replacements = QStringList{QString(QChar(0x0105))};   // ą
    HoldTyped(1);
    Open(3);
    Form->answer->setFocus();
    Form->answer->setPlainText(QStringLiteral("xy"));
    QTextCursor c = Form->answer->textCursor();
    c.setPosition(1);
    // The caret goes between "x" and "y", so the replacement must be put in there.
    Form->answer->setTextCursor(c);
    QKeyEvent alt(QEvent::KeyPress, Qt::Key_A, Qt::AltModifier);
    QApplication::sendEvent(Form->answer, &alt);
    EXPECT_EQ(Form->answer->toPlainText(), QString::fromUtf8("x\u0105y"));
    // The caret ends up after the inserted letter, at position 2.
    EXPECT_EQ(Form->answer->textCursor().position(), 2);
    // With Caps Lock on, the same key types the letter's capital.
    caps.On = true;
    QApplication::sendEvent(Form->answer, &alt);
    EXPECT_EQ(Form->answer->toPlainText(), QString::fromUtf8("x\u0105\u0104y"));
    // The default lock keys come back for later tests.
    SetLockKeys(nullptr);
}

// Return in the answer box judges the answer and adds no line break to the text.
TEST_F(MixedTest, EnterJudgesTheTypedAnswer)
{
    HoldTyped(2);
    Open(4);
    Form->answer->setFocus();
    Form->answer->setPlainText(QStringLiteral("A0"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(Form->answer, &enter);
    EXPECT_TRUE(Form->Submitted);
    EXPECT_EQ(Drill->CorrectCount, 1);
    EXPECT_EQ(Form->answer->toPlainText(), "A0");
}

// ---------------------------------------------------------------- Tab

// One item of every kind the window lays out, each run after the one
// before it in the table, so that every kind comes both first and after
// another kind's layout.
const QList<TMixItem> ItemOfEveryKind = [] {
    QList<TMixItem> items;
    for (int kind = 0; kind <= 21; ++kind) {
        if (kind == 0 || kind == 1)
            items << TMixItem{kind, "Pick one", {"red", "green", "blue"}, 1};
        else if (kind == 10)
            items << TMixItem{kind, "I <am;is;are> happy and you <are;is> not.", {"I am happy and you are not."}};
        else if (kind == 11)
            items << TMixItem{kind, "We are very happy", {"We are very happy"}};
        else if (kind == 12)
            items << TMixItem{kind, "This is my <house>, that is your <garden> and <car>.", {"x"}, 0, QStringLiteral("1")};
        else
            items << TMixItem{kind, "Translate: kot", {"cat"}, 0, QStringLiteral("given")};
    }
    return items;
}();

// The parameter is an index into ItemOfEveryKind.
class MixedTabTest : public MixedTest, public testing::WithParamInterface<int> {
protected:
    // What the learner fills in on the item on show, in the screen's order:
    // the answer, or the gaps of the shown sentence or text.
    QList<QWidget *> ItemControls() const
    {
        // The answer box comes first if shown. Then, for each shown gap box, the direct children
        // named in ListBox2, in that list's order, with labels left out.
        QList<QWidget *> item;
        if (Form->answer->isVisibleTo(Form.get())) item << Form->answer;
        for (QScrollArea *box : {Form->scFST, Form->scLTE})
            if (box->isVisibleTo(Form.get()))
                for (const QString &name : Form->ListBox2)
                    if (auto *w = box->widget()->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
                        w && !qobject_cast<QLabel *>(w))
                        item << w;
        return item;
    }
    QList<QWidget *> Buttons() const
    {
        QList<QWidget *> buttons;
        // The visible, enabled push buttons that Tab can reach, in the order findChildren gives
        // them.
        for (QPushButton *b : Form->findChildren<QPushButton *>())
            if (b->isVisibleTo(Form.get()) && b->isEnabled() && (b->focusPolicy() & Qt::TabFocus)) buttons << b;
        return buttons;
    }
};

// Tab in the mixed window goes as its screen shows the item: into the
// answer or the gaps first, in their order (the box that holds the gaps is
// no stop), then over the choice, hint and bar buttons row by row from the
// top, each row from the left; no button is left out, before the check or
// after it, whatever kind came before. From the window itself it starts
// where the screen does.
TEST_P(MixedTabTest, TabFollowsTheScreensOrder)
{
    const int at = GetParam();
    const TMixItem &first = ItemOfEveryKind[at];
    // The item after the last one wraps round to the first, so kind 21 is followed by kind 0.
    const TMixItem &then = ItemOfEveryKind[(at + 1) % ItemOfEveryKind.size()];
    for (quint8 mode : {quint8(4), quint8(3)}) {
        Hold({first, then});
        Open(mode);
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
        // The loop stops early if the window has finished.
        for (int shown = 1; shown <= 2 && !Form->Finished; ++shown) {
            for (const bool checked : {false, true}) {
                SCOPED_TRACE(testing::Message() << (mode == 4 ? "TEST" : "LEARN") << ", item " << shown << " of kind "
                                                << int(Form->KindCode) << (checked ? " after the check" : " before the check"));
                // Choice kinds are checked with button 1, all other kinds with a Next press.
                if (checked) {
                    if (IsChoiceKind(Form->KindCode))
                        Form->sb1Click(1);
                    else
                        Form->btNextClick();
                }
                ExpectTabFollowsTheScreen(*Form, *Form, ItemControls(), Buttons());
            }
            // Moves on to the following item, or to the end after the second.
            Form->btNextClick();
        }
        Form.reset();
        TestResForm()->ClearRows();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, MixedTabTest, testing::Range(0, int(ItemOfEveryKind.size())),
                         [](const testing::TestParamInfo<int> &info) {
                             // Tests are named after the kind, such as "Kind12", not after the
                             // index.
                             return "Kind" + std::to_string(ItemOfEveryKind[info.param].Kind);
                         });

// ---------------------------------------------------------------- item after item

// The n-th item of a kind in a run: two of each kind take turns, and they
// differ in their number of pieces, so that a control left from one cannot
// pass for one of the next.
TMixItem RunItem(int kind, int n)
{
    // Even counts get the first variant and odd counts the second, so the two take turns.
    const bool second = n % 2 == 1;
    if (IsChoiceKind(kind))
        return second ? TMixItem{kind, "Pick", {"a", "b", "c", "d", "e"}, 3} : TMixItem{kind, "Pick one", {"red", "green", "blue"}, 1};
    if (kind == 10)
        return second ? TMixItem{kind, "<Yes;No>, it <is;was>.", {"Yes, it is."}}
                      : TMixItem{kind, "I <am;is;are> happy and you <are;is> not.", {"I am happy and you are not."}};
    if (kind == 11) return second ? TMixItem{kind, "Good <morning, Tom>", {"Good morning, Tom"}}
                                  : TMixItem{kind, "We are very happy", {"We are very happy"}};
    if (kind == 12)
        return second ? TMixItem{kind, "<Cats> like <fish>.", {"Cats like fish."}, 0, QStringLiteral("1")}
                      : TMixItem{kind, "This is my <house>, that is your <garden> and <car>.", {"x"}, 0, QStringLiteral("2")};
    return second ? TMixItem{kind, "Translate: pies", {"dog"}, 0, QStringLiteral("given")}
                  : TMixItem{kind, "Translate: kot", {"cat"}, 0, QStringLiteral("given")};
}

struct TItemRun {
    const char *Name;
    QList<int> Kinds;
    // A string, since OpenRun writes it into the window's eType box as text.
    const char *GapStyle = "2";   // how a gap sentence's gaps are made: 0 menus, 1 typed, 2 pick lists
};
void PrintTo(const TItemRun &run, std::ostream *os) { *os << run.Name; }

// Kinds 0 to 21, then 20 back down to 0: 43 items, in which every kind but 21 comes twice.
const QList<int> EveryKindUpAndDown = [] {
    QList<int> kinds;
    for (int kind = 0; kind <= 21; ++kind) kinds << kind;
    for (int kind = 20; kind >= 0; --kind) kinds << kind;
    return kinds;
}();

class MixedRunTest : public MixedTest, public testing::WithParamInterface<TItemRun> {
protected:
    QList<TMixItem> Items() const
    {
        QList<TMixItem> items;
        QHash<int, int> seen;
        // seen counts each kind's items so far, so repeated kinds alternate between the two
        // variants.
        for (int kind : GetParam().Kinds) items << RunItem(kind, seen[kind]++);
        return items;
    }
    void OpenRun(quint8 mode)
    {
        Hold(Items());
        Form = std::make_unique<TTestFrm>();
        Form->Mode = mode;
        // The gap style is set before show(), so the first item is built with it.
        Form->eType->setText(QString::fromLatin1(GetParam().GapStyle));
        Form->show();
        QCoreApplication::processEvents();
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    }
    // What the window holds for items, a line a control: everything in the
    // two gap boxes (their own caption lQ aside), the gap menus and the tiles.
    QStringList Held() const
    {
        QStringList held;
        // A hidden control is marked " (hidden)", so a stale control that is merely hidden still
        // shows up as a difference.
        auto shown = [this](const QWidget *w) { return w->isVisibleTo(Form.get()) ? QString() : QStringLiteral(" (hidden)"); };
        for (QScrollArea *box : {Form->scFST, Form->scLTE})
            for (QWidget *w : box->widget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
                if (w == Form->lQ) continue;
                QString what = QStringLiteral("other");
                if (auto *l = qobject_cast<QLabel *>(w)) what = u'\'' + l->text() + u'\'';
                if (qobject_cast<QLineEdit *>(w)) what = QStringLiteral("typed gap");
                if (qobject_cast<QComboBox *>(w)) what = QStringLiteral("pick list");
                if (qobject_cast<QPushButton *>(w)) what = QStringLiteral("menu gap");
                held << box->objectName() + u' ' + what + shown(w);
            }
        // Menus named "QItem..." belong to menu gaps; each one counts as a line.
        for (QMenu *m : Form->findChildren<QMenu *>())
            if (m->objectName().startsWith(QLatin1String("QItem"))) held << QStringLiteral("menu");
        for (TWordTile *t : Form->findChildren<TWordTile *>()) held << QStringLiteral("tile ") + t->Caption() + shown(t);
        // Sorted, so the comparison with Made ignores the order of the controls.
        held.sort();
        return held;
    }
    // What the item on show makes, every control of it on show.
    QStringList Made(const TMixItem &item) const
    {
        QStringList made;
        const QString style = QString::fromLatin1(GetParam().GapStyle);
        // Kind 10 lays out in scFST, and kind 12 in scLTE.
        const QString box = item.Kind == 10 ? QStringLiteral("scFST ") : QStringLiteral("scLTE ");
        if (item.Kind == 10 || item.Kind == 12)
            for (const QString &piece : SplitGapPieces(item.Question)) {
                if (piece.startsWith(QLatin1String("Text:")))
                    made << box + u'\'' + piece.mid(5) + u'\'';
                else if (item.Kind == 12 || style == "1")
                    made << box + QStringLiteral("typed gap");
                else if (style == "0")
                    made << box + QStringLiteral("menu gap") << QStringLiteral("menu");
                else
                    made << box + QStringLiteral("pick list");
            }
        if (item.Kind == 11)
            for (const QString &word : CollectGroupWords(item.Question))
                if (!word.trimmed().isEmpty()) made << QStringLiteral("tile ") + word;
        made.sort();
        return made;
    }
    // The control the item is answered with first, as the screen shows it.
    QWidget *FirstInput(const TMixItem &item) const
    {
        // Choice items start at the first button, and tiles at the Next button.
        if (IsChoiceKind(item.Kind)) return Form->sb[0];
        if (item.Kind == 11) return Form->btNext;
        if (item.Kind == 10 || item.Kind == 12) {
            const QStringList pieces = SplitGapPieces(item.Question);
            // The first gap is the child named "QItem<n>", where n is the index of the first Item
            // piece. For "I <am;is;are> happy..." that is QItem1. With no gap piece the result is
            // null.
            for (int n = 0; n < pieces.size(); ++n)
                if (pieces[n].startsWith(QLatin1String("Item:")))
                    return (item.Kind == 10 ? Form->scFST : Form->scLTE)
                        ->widget()
                        ->findChild<QWidget *>(QStringLiteral("QItem%1").arg(n), Qt::FindDirectChildrenOnly);
            return nullptr;
        }
        return Form->answer;
    }
};

// Whatever kinds came before, an item on show leaves nothing of an earlier
// item in the window (labels, gaps, pick lists, gap menus, tiles; shown or
// hidden) and shows all of its own; and the keys go to the control the
// item is answered with first, never to a button that merely followed a
// control the new layout hid.
TEST_P(MixedRunTest, EachItemHoldsOnlyItsOwnControlsAndTakesTheKeys)
{
    const QList<TMixItem> items = Items();
    OpenRun(4);
    for (int i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "item " << i + 1 << " of kind " << items[i].Kind);
        ASSERT_EQ(Drill->CurrentIndex, i);
        // The window holds exactly the controls this item makes: none from an earlier item, and
        // none of its own missing.
        EXPECT_EQ(Held(), Made(items[i]));
        QWidget *first = FirstInput(items[i]);
        ASSERT_TRUE(first);
        EXPECT_EQ(QApplication::focusWidget(), first) << "the keys are on " << FocusName();
        // Choice items are judged with button 1 and others with Next; the second Next press then
        // moves on.
        if (IsChoiceKind(Form->KindCode))
            Form->sb1Click(1);
        else
            Form->btNextClick();
        Form->btNextClick();
    }
    EXPECT_TRUE(Form->Finished);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, MixedRunTest,
    testing::Values(TItemRun{"TextSentenceText", {12, 10, 12}}, TItemRun{"SentenceTextSentence", {10, 12, 10}},
                    TItemRun{"TextAfterText", {12, 12, 12}}, TItemRun{"SentenceAfterSentence", {10, 10, 10}},
                    TItemRun{"TilesAmongOthers", {11, 2, 11, 12, 11, 10, 11, 11, 0, 11}},
                    TItemRun{"TypedBeforeEach", {2, 10, 2, 12, 2, 11, 2, 0, 2, 1, 7, 4, 2, 2}},
                    TItemRun{"ChoiceBeforeEach", {0, 10, 1, 12, 0, 11, 1, 2, 0, 0, 1}},
                    TItemRun{"GapsBeforeEach", {10, 0, 10, 2, 10, 11, 12, 0, 12, 2, 12, 11, 12, 10}},
                    TItemRun{"MenuGaps", {10, 12, 10, 10, 2, 10, 0, 10}, "0"},
                    TItemRun{"TypedSentenceGaps", {10, 12, 10, 10, 2, 10, 0, 10}, "1"},
                    TItemRun{"EveryKindUpAndDown", EveryKindUpAndDown}),
    [](const testing::TestParamInfo<TItemRun> &info) { return std::string(info.param.Name); });

// A long text's gap shows the letter mask of the item's Prefix, and the
// first gap has the keys with the mask in view; the learner's first key
// that writes takes the whole mask's place, later keys edit as usual. As in
// the gap windows.
struct MixedMaskCase {
    const char *Name;
    const char *Prefix;
    // The prefix "2" shows ".o..." for "house", as LetterMask does.
    const char *Shown;               // the first gap before any key
    QList<QKeySequence> KeysFirst;   // keys before the typing
    const char *Typed;
    const char *Entry;               // the first gap at the end
    // When set, the text arrives as an input method's commit string instead of key presses.
    bool Composed = false;           // the typed text comes from an input method
};
void PrintTo(const MixedMaskCase &c, std::ostream *os) { *os << c.Name; }

class MixedMaskTest : public MixedTest, public testing::WithParamInterface<MixedMaskCase> {};

TEST_P(MixedMaskTest, TheFirstKeyThatWritesReplacesTheMask)
{
    const MixedMaskCase &c = GetParam();
    // A typed item first: its answer had the keys until the text came.
    Hold({{2, "Translate: kot", {"cat"}}, {12, "My <house> and my <garden>.", {"x"}, 0, QString::fromLatin1(c.Prefix)}});
    Open(3);
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    // The first item is judged, and the Next press then shows the long text.
    Type(QStringLiteral("cat"));
    Form->btNextClick();
    ASSERT_EQ(Form->KindCode, 12);
    auto *gap = qobject_cast<QLineEdit *>(Form->GapControls().value(1));
    ASSERT_TRUE(gap);
    EXPECT_EQ(QApplication::focusWidget(), gap) << "the keys are on " << FocusName();
    EXPECT_EQ(gap->text(), QString::fromLatin1(c.Shown));
    gap->setFocus();
    // Caret moves keep the mask; Backspace or Delete removes it at once, and later typing writes
    // into an empty gap.
    for (const QKeySequence &key : c.KeysFirst) QTest::keySequence(gap, key);
    if (c.Composed) {
        QInputMethodEvent composed;
        composed.setCommitString(QString::fromUtf8(c.Typed));
        QApplication::sendEvent(gap, &composed);
    } else {
        QTest::keyClicks(gap, QString::fromUtf8(c.Typed));
    }
    EXPECT_EQ(gap->text(), QString::fromUtf8(c.Entry));
    // The gap's width follows its text, as GapWidth computes it.
    EXPECT_EQ(gap->width(), Form->GapWidth(gap->text()));
    // The pieces "My ", gap, " and my ", gap, "." put the second gap at index 3; its mask still
    // shows its dots.
    EXPECT_TRUE(qobject_cast<QLineEdit *>(Form->GapControls().value(3))->text().contains(u'.'));   // the next gap's stays
}

INSTANTIATE_TEST_SUITE_P(
    Gaps, MixedMaskTest,
    testing::Values(MixedMaskCase{"ALetterShown", "2", ".o...", {}, "house", "house"},
                    MixedMaskCase{"DotsOnly", "0", ".....", {}, "home", "home"},
                    MixedMaskCase{"MovingTheCaretKeepsTheMask", "2", ".o...",
                                  {QKeySequence(Qt::Key_Home), QKeySequence(Qt::Key_Right)}, "house", "house"},
                    MixedMaskCase{"BackspaceTakesTheMaskAway", "2", ".o...", {QKeySequence(Qt::Key_Backspace)}, "", ""},
                    MixedMaskCase{"DeleteTakesTheMaskAway", "1", "h....", {QKeySequence(Qt::Key_Delete)}, "x", "x"},
                    MixedMaskCase{"ADotTypedStays", "2", ".o...", {}, "a.b", "a.b"},
                    MixedMaskCase{"ComposedLetters", "2", ".o...", {}, "h\u00f6use", "h\u00f6use", true}),
    [](const testing::TestParamInfo<MixedMaskCase> &info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------- the result list

class ResultListTest : public MixedTest {
protected:
    QStringList Saved(const QString &path)
    {
        // The saved report is read as Latin-1 and must end with CR LF. The empty piece after the
        // last CR LF is dropped.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
        lines.removeLast();
        return lines;
    }
};

TEST_F(ResultListTest, SavesTheRowsIntoStats)
{
    // DataDir is moved to the test's folder, so the report goes under its "Stats" folder, and is
    // put back at the end.
    const QString oldData = DataDir;
    DataDir = Folders.DataDir();
    ZXOptions.StudentName = QStringLiteral("a\\b:c");
    TTestResFrm &res = *TestResForm();
    res.DrillTitle = QStringLiteral("Mixed");
    res.AddRow({"Q1", "A1", "1", "A1\r\n"});
    res.AddRow({"Q2", "x", "0", "A2\r\n"});
    QString file, error;
    const QDateTime at(QDate(2026, 12, 15), QTime(8, 30, 5));
    // The student name "a\b:c" becomes "a_b_c" in the file name, followed by the day and time
    // parts.
    ASSERT_TRUE(res.SaveResults(at, &file, &error)) << error.toStdString();
    EXPECT_EQ(file, Folders.DataDir() + QStringLiteral("Stats/a_b_c_15122026_083005.trs"));
    const QStringList lines = Saved(file);
    // Four header lines plus four lines for each of the two rows make 12.
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[0], "Drill: Mixed");
    EXPECT_EQ(lines[1], QStringLiteral("Student: a\\b:c"));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(" 08:30:05")));
    EXPECT_EQ(lines.mid(3), QStringList({"", "Q:Q1", "A:A1", "OK", QString(88, u'-'), "Q:Q2", "A:x", "ERROR",
                                         QString(88, u'-')}));

    res.ClearRows();
    ASSERT_TRUE(res.SaveResults(at, &file, &error));
    // Saving again at the same moment writes the same name; with no rows the file now holds only
    // the header.
    EXPECT_EQ(Saved(file).size(), 4);   // the same name: replaced
    DataDir = oldData;
}

TEST_F(ResultListTest, AnUnwritableFolderIsReported)
{
    const QString oldData = DataDir;
    // DataDir points below a plain file, so no folder can be made there and the save must fail.
    DataDir = Folders.WriteFile(QStringLiteral("afile"), "x") + u'/';
    TTestResFrm &res = *TestResForm();
    QString error;
    EXPECT_FALSE(res.SaveResults(QDateTime::currentDateTime(), nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
    // The toolbar's save action reports the failure in a box with icon 2.
    res.TBItem1Click();
    ASSERT_EQ(Services.Boxes.size(), 1);
    EXPECT_EQ(Services.Boxes[0].Icon, 2);
    DataDir = oldData;
}

// The list opens with the focus in its grid; Return and keypad Enter there
// press OK, as they would on the button itself.
TEST_F(ResultListTest, ReturnInTheGridPressesOK)
{
    TTestResFrm &res = *TestResForm();
    res.AddRow({"Q1", "A1", "1", "A1\r\n"});
    for (Qt::KeyboardModifier keypad : {Qt::NoModifier, Qt::KeypadModifier}) {
        SCOPED_TRACE(keypad == Qt::NoModifier ? "Return" : "keypad Enter");
        // ModalScript runs the lambda while exec() shows the list, so the keys reach the modal
        // dialog.
        ModalScript script([&](QDialog *dialog) {
            ASSERT_EQ(dialog, &res);
            EXPECT_EQ(res.focusWidget(), static_cast<QWidget *>(res.tlItems));
            QWidget *focus = res.focusWidget();
            // With no focus the dialog is rejected, so exec() returns instead of waiting.
            if (!focus) return res.reject();
            QTest::keyClick(focus, keypad == Qt::NoModifier ? Qt::Key_Return : Qt::Key_Enter, keypad);
        });
        EXPECT_EQ(res.exec(), QDialog::Accepted);
        EXPECT_TRUE(script.Ran());
    }
}

// Tab goes down the window as it stands: the grid, OK, then "Zapisz" at
// the top, and round; Shift+Tab the same way back.
TEST_F(ResultListTest, TabGoesFromTheGridToOKAndBack)
{
    TTestResFrm &res = *TestResForm();
    res.AddRow({"Q1", "A1", "1", "A1\r\n"});
    QList<QWidget *> walk, back;
    // Four Tab presses, noting where the keys are before each, and then four Shift+Tab presses.
    ModalScript script([&](QDialog *) {
        for (int i = 0; i < 4 && res.focusWidget(); ++i) {
            walk << res.focusWidget();
            QTest::keyClick(res.focusWidget(), Qt::Key_Tab);
        }
        for (int i = 0; i < 4 && res.focusWidget(); ++i) {
            back << res.focusWidget();
            QTest::keyClick(res.focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        }
        res.reject();
    });
    res.exec();
    QWidget *grid = res.tlItems, *ok = res.Button1, *save = res.TBToolbar1->widgetForAction(res.TBItem1);
    // After the four Tabs the keys are on OK, which is why the walk back starts there.
    EXPECT_EQ(walk, QList<QWidget *>({grid, ok, save, grid}));
    EXPECT_EQ(back, QList<QWidget *>({ok, grid, save, ok}));
}

// Every button of the list is in the keys' reach: its underlined key
// presses it, and so do Return and Space on it once Tab has put the keys
// there. Saving leaves the list open; OK closes it.
TEST_F(ResultListTest, TheKeysPressEveryButton)
{
    const QString oldData = DataDir;
    DataDir = Folders.DataDir();
    TTestResFrm &res = *TestResForm();
    res.AddRow({"Q1", "A1", "1", "A1\r\n"});
    QWidget *save = res.TBToolbar1->widgetForAction(res.TBItem1);
    QDir stats(Folders.DataDir() + QStringLiteral("Stats"));
    auto saved = [&stats] { return !stats.entryList({QStringLiteral("*.trs")}, QDir::Files).isEmpty(); };
    struct KeyCase {
        const char *name;
        // When set, Tab is pressed until the keys reach this button before the key is sent.
        QWidget *on;   // the button Tab puts the keys on first, or null
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool saves;
    };
    const KeyCase cases[] = {
        {"Alt+Z", nullptr, Qt::Key_Z, Qt::AltModifier, true},
        {"Return on Zapisz", save, Qt::Key_Return, Qt::NoModifier, true},
        {"keypad Enter on Zapisz", save, Qt::Key_Enter, Qt::KeypadModifier, true},
        {"Space on Zapisz", save, Qt::Key_Space, Qt::NoModifier, true},
        {"Alt+O", nullptr, Qt::Key_O, Qt::AltModifier, false},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The Stats folder is emptied first, so a report found afterwards comes from this key.
        stats.removeRecursively();
        bool stayed = false;
        ModalScript script([&](QDialog *) {
            // At most three Tab presses, enough to go round the three stops.
            for (int tabs = 0; c.on && tabs < 3 && res.focusWidget() != c.on; ++tabs)
                QTest::keyClick(res.focusWidget(), Qt::Key_Tab);
            if (c.on) {
                ASSERT_EQ(res.focusWidget(), c.on);
            }
            QTest::keyClick(res.focusWidget(), c.key, c.mods);
            // Waits until a report appears or the list closes, whichever the key does.
            EXPECT_TRUE(WaitFor([&] { return saved() || !res.isVisible(); }));
            stayed = res.isVisible();
            // A list still open after saving is rejected by the script, so exec() returns.
            if (stayed) res.reject();
        });
        const int result = res.exec();
        EXPECT_TRUE(script.Ran());
        EXPECT_EQ(saved(), c.saves);
        EXPECT_EQ(stayed, c.saves);
        // The save keys leave the list to the script's reject; Alt+O presses OK, which accepts it.
        EXPECT_EQ(result, c.saves ? QDialog::Rejected : QDialog::Accepted);
    }
    // No box appeared, so none of the saves failed.
    EXPECT_TRUE(Services.Boxes.isEmpty());
    DataDir = oldData;
}

TEST_F(ResultListTest, WindowOfItsDesign)
{
    TTestResFrm &res = *TestResForm();
    EXPECT_EQ(res.windowTitle(), QStringLiteral("Wyniki testu"));
    EXPECT_EQ(res.size(), QSize(739, 537));
    EXPECT_EQ(res.TBItem1->text(), "Zapisz");
    // Each caption shows the button's key underlined.
    EXPECT_EQ(qobject_cast<QToolButton *>(res.TBToolbar1->widgetForAction(res.TBItem1))->text(), "&Zapisz");
    EXPECT_EQ(res.Button1->text(), "&OK");
    res.AddRow({"Q1", "A1", "1", "A1\r\nA2\r\n"});
    // A row's expected answers are kept as given, CR LF separators included.
    EXPECT_EQ(res.Rows()[0].Answers, "A1\r\nA2\r\n");
}

} // namespace
