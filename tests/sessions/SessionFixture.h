/*
 * Runs each session window offscreen against TFakeSessionServices, which keeps every message box,
 * sound, statistics record, dictionary search and help topic in public lists and answers with
 * fixed values so tests can check them afterwards. SessionTest resets the global Drill and
 * ZXOptions for each test and points DataDir at a test folder. It installs these services and
 * gives helpers that write an exercise, open a TFIXTestFrm on it and answer the item on show.
 * SetUp must run before Open, because the form reads the globals and services it sets. TearDown
 * destroys the form before it detaches the services and restores DataDir.
 */
#pragma once
// Sessions driven offscreen: the services answer every box, count what a
// session plays and writes, and end sounds after a chosen time.

#include "core/cfg.h"
#include "core/struct.h"
#include "sessions/FIXTest.h"
#include "sessions/SessionServices.h"
#include "tests/common/DrillBuilder.h"
#include "tests/common/TestFolders.h"

#include <QFont>
#include <QObject>
#include <QPlainTextEdit>
#include <QTimer>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

// One box the session asked for; Buttons == 2 marks a Yes/No question, the only kind that returns
// QuestionAnswer and that QuestionBoxes keeps.
struct TBoxCall {
    QString Text;
    QString Sound;
    int Icon = 0;
    int Buttons = 0;
};

class TFakeSessionServices : public TSessionServices {
public:
    QList<TBoxCall> Boxes;
    int QuestionAnswer = 3;        // what a Yes/No box returns
    QStringList Played;            // every sound started, comments as "CC"/"IC"/"HO"
    bool Playing = false;
    int SoundMs = -1;              // < 0: sounds end at once
    std::function<void(const QString &)> OnPlay;   // runs while the sound plays
    QList<TStatItem> Records;
    QStringList Searches;
    QList<int> HelpTopics, HandbookTopics;
    bool Recording = false;
    // Owns the timers started in Start, so Qt drops any pending sound-end or OnPlay callback once
    // this object is destroyed with the services.
    QObject Context;

    bool SoundPlaying() override { return Playing; }
    void SetSoundPlaying(bool playing) override { Playing = playing; }
    // For a comment sound this is "CC", "IC" or "HO", not a file name.
    QString LastSoundFile() override { return Played.isEmpty() ? QString() : Played.last(); }
    void PlayWave(const QString &name) override { Start(name); }
    void CloseSnd() override {}
    void CloseMp3Player() override {}
    void StartRecording(const QString &) override { Recording = true; }
    void StopRecording() override { Recording = false; }
    QString GetUserDataFolder() override { return QStringLiteral("/tmp/user"); }
    // The box is in Boxes before OnBox runs, so a callback already sees it; every box without two
    // buttons returns 1.
    int MessageBox(const QString &, const QString &sound, const QString &text, int icon, int buttons) override
    {
        Boxes << TBoxCall{text, sound, icon, buttons};
        if (OnBox) OnBox();
        return buttons == 2 ? QuestionAnswer : 1;
    }
    // Kept with icon 1, no sound and no buttons, so it never shows up in QuestionBoxes; the answer
    // is always true.
    bool MessageCheck(const QString &, const QString &, const QString &text, const QString &, bool) override
    {
        Boxes << TBoxCall{text, QString(), 1, 0};
        return true;
    }
    // The window shows these in lbComment after a leading space, e.g. " Well done".
    QString CommentText(TCommentSet set) override
    {
        switch (set) {
        case TCommentSet::Congratulations: return QStringLiteral("Well done");
        case TCommentSet::CongratulationsH: return QStringLiteral("Done with help");
        case TCommentSet::Invectives: return QStringLiteral("Wrong");
        case TCommentSet::HintOver: return QStringLiteral("No more hints");
        }
        return QString();
    }
    // Congratulations and CongratulationsH both play as "CC".
    void PlayCommentSound(TCommentSet set) override
    {
        Start(set == TCommentSet::Invectives ? QStringLiteral("IC")
              : set == TCommentSet::HintOver ? QStringLiteral("HO")
                                             : QStringLiteral("CC"));
    }
    // Only kept in memory; TRealStatisticsServices overrides this to write files.
    void AppendStatistics(const QString &, const TStatItem &record) override { Records << record; }
    struct TSearchCall {
        QString Text;
        int X, Y, MaxWidth, LeftOffset;
        QFont Font;
    };
    QList<TSearchCall> SearchCalls;
    std::function<void()> OnBox;   // runs while a box is shown
    // Searches keeps just the text for quick checks; SearchCalls keeps every argument.
    void DictionarySearch(const QString &text, int x, int y, int maxWidth, const QFont &font, int leftOffset) override
    {
        Searches << text;
        SearchCalls << TSearchCall{text, x, y, maxWidth, leftOffset, font};
    }
    void ShowHelp(int topic) override { HelpTopics << topic; }
    void ShowHandbook(int topic) override { HandbookTopics << topic; }

    // Picks the Yes/No boxes out of Boxes, e.g. the close question, leaving plain messages and
    // checks out.
    QList<TBoxCall> QuestionBoxes() const
    {
        QList<TBoxCall> result;
        for (const TBoxCall &b : Boxes)
            if (b.Buttons == 2) result << b;
        return result;
    }

private:
    // With SoundMs -1 the name is recorded and Playing is left as it is. With SoundMs 5, Playing
    // stays true until a 5 ms timer clears it. OnPlay is queued on a 0 ms timer, so it runs from
    // the event loop while the window waits for the sound, not inside PlayWave. OnPlay is checked
    // again when it runs because a test may clear it in the meantime.
    void Start(const QString &name)
    {
        Played << name;
        if (SoundMs < 0) return;
        Playing = true;
        QTimer::singleShot(SoundMs, &Context, [this] { Playing = false; });
        if (OnPlay) QTimer::singleShot(0, &Context, [this, name] { if (OnPlay) OnPlay(name); });
    }
};

// The same, with the program's own statistics path: the students file and the shared file.
class TRealStatisticsServices : public TFakeSessionServices {
public:
    // Goes back to the base implementation so the program's own writing of the student and shared
    // files runs.
    void AppendStatistics(const QString &student, const TStatItem &record) override
    {
        TSessionServices::AppendStatistics(student, record);
    }
};

// One item of a test exercise: question, given word, answers, sounds.
struct TItemSpec {
    QString Question;
    QStringList Answers;
    QString Prefix{};
    QString Wave{};          // the item's sound
    QString AnswerWave{};    // the first answer's sound
};

class SessionTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Drill is a global that is created once and then reused; Clear empties it for each test.
        if (!Drill) Drill = new TDrill;
        Drill->Clear();
        // Fresh defaults, then random effects are turned off so the configured effect file is the
        // one played, and the dictionary tip is turned off so btDictionaryClick shows no box.
        ZXOptions = TZXOptions();
        // What a window saves (the options after a box's tick) goes to the test's folder.
        FSavedDataDir = DataDir;
        DataDir = Folders.DataDir();
        ZXOptions.Sound.Correct.RandomEffect = false;
        ZXOptions.Sound.Wrong.RandomEffect = false;
        ZXOptions.ShowDicHint = false;
        // Must come before Open, since the form calls the services as soon as it opens.
        SetSessionServices(&Services);
    }
    void TearDown() override
    {
        // The form goes first, so it is destroyed while Services is still installed and DataDir
        // still points at the test folder.
        Form.reset();
        SetSessionServices(nullptr);
        DataDir = FSavedDataDir;
    }
    QString FSavedDataDir;

    // Writes a FIX exercise of the items and returns its path.
    QString WriteExercise(const QList<TItemSpec> &items, int minimum = 50, int wordField2 = 100)
    {
        TDrillBuilder builder(7);
        builder.Minimum(minimum).WordField2(wordField2).Description(QStringLiteral("Test exercise"));
        builder.Instruction(QStringLiteral("Instructions"));
        for (const TItemSpec &item : items) {
            TTestItem testItem{item.Question, item.Answers};
            testItem.Prefix = item.Prefix;
            testItem.Wave = item.Wave;
            if (!item.AnswerWave.isEmpty()) testItem.AnswerWaves << item.AnswerWave;
            builder.Item(testItem);
        }
        return builder.SaveTo(Folders.DataDir() + QStringLiteral("test.fix"));
    }

    // Simple items "Q<n>" answered by "A<n>".
    QString WriteSimple(int count, int minimum = 50)
    {
        QList<TItemSpec> items;
        for (int i = 0; i < count; ++i)
            items << TItemSpec{QStringLiteral("Q%1").arg(i), {QStringLiteral("A%1").arg(i)}};
        return WriteExercise(items, minimum);
    }

    // Replaces and destroys any form already open; show() opens it non-modally, so a test can call
    // its handlers directly.
    TFIXTestFrm &Open(quint8 mode, const QString &file)
    {
        Form = std::make_unique<TFIXTestFrm>();
        Form->SetOpenerFields(true, 7, mode, file);
        Form->show();
        return *Form;
    }

    // The right answer of the item on show ("Q3" -> "A3").
    QString RightAnswer() const { return Drill->Questions[Drill->CurrentIndex].Answers[0].Answer; }

    // Types the text and presses OK as a user would, without moving on; Next is a separate call.
    void Answer(const QString &text)
    {
        Form->answer->setPlainText(text);
        Form->btOKClick();
    }

    TestFolders Folders;
    TFakeSessionServices Services;
    std::unique_ptr<TFIXTestFrm> Form;
};
