#pragma once
// The one way tests make an exercise: a kind, a header and items, built in
// memory and saved through the program's own writer.

#include "core/struct.h"

#include <QStringList>

#include <gtest/gtest.h>

// One item of a test exercise of any kind.
struct TTestItem {
    QString Question;
    QStringList Answers{};
    int Right = 0;              // CCount
    QString Prefix{};
    QString Picture{};
    QString Wave{};             // the item's sound
    QStringList AnswerWaves{};  // the answers' sounds, in order
};

class TDrillBuilder {
public:
    explicit TDrillBuilder(quint8 kind)
    {
        Exercise.Header.FileType = kind;
        Exercise.Header.RandomOrder = 0;
        Exercise.Header.Minimum = 50;
        Exercise.Header.WordField2 = 100;
        Exercise.Header.Description1.Str = QStringLiteral("Exercise");
    }

    TDrillBuilder &Minimum(int value) { Exercise.Header.Minimum = quint16(value); return *this; }
    TDrillBuilder &WordField2(int value) { Exercise.Header.WordField2 = quint16(value); return *this; }
    TDrillBuilder &Description(const QString &text) { Exercise.Header.Description1.Str = text; return *this; }
    TDrillBuilder &Instruction(const QString &text) { Exercise.Header.Instruction1.Str = text; return *this; }

    TDrillBuilder &Item(const TTestItem &item)
    {
        TQuestionItem &q = Exercise.Questions.Add();
        q.Question = item.Question;
        q.Prefix = item.Prefix;
        q.PictureFile = item.Picture;
        q.WaveFile = item.Wave;
        q.CCount = quint16(item.Right);
        for (qsizetype i = 0; i < item.Answers.size(); ++i) {
            TAnswerItem &a = q.Answers.Add();
            a.Answer = item.Answers[i];
            a.WaveFile = item.AnswerWaves.value(i);
        }
        q.AnswersCount = quint16(q.Answers.Count());
        return *this;
    }
    template <class List>
    TDrillBuilder &Items(const List &items)
    {
        for (const auto &item : items) Item(item);
        return *this;
    }

    TDrill &Drill() { return Exercise; }

    // Saves the exercise and returns the path; a failed save fails the test.
    QString SaveTo(const QString &path)
    {
        EXPECT_TRUE(Exercise.SaveToFile(path)) << Exercise.LastError().toStdString();
        return path;
    }

private:
    TDrill Exercise;
};
