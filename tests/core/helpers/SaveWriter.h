#pragma once
// The files the killed-save test writes: a large exercise, the options file
// and the students file, each in two versions whose bytes differ throughout,
// so that a file holding a mix of the two (or half of one) is told apart.

#include <QByteArray>
#include <QString>

#include "core/cfg.h"
#include "core/struct.h"
#include "core/students.h"

namespace savekill {

inline QString ExerciseName(const QString &folder) { return folder + QStringLiteral("/Big.FIX"); }
inline QString StudentsName(const QString &folder) { return folder + QStringLiteral("/zx50.stu"); }

// A few megabytes of exercise: 4,000 questions of five answers.
inline void FillExercise(TDrill &drill, int version)
{
    drill.Clear();
    const QString mark = version == 0 ? QStringLiteral("old") : QStringLiteral("new");
    drill.Header.Description1.Str = QStringLiteral("Version ") + mark;
    for (int i = 0; i < 4000; ++i) {
        TQuestionItem &q = drill.Questions.Add();
        q.QuestionNo = quint16(i);
        q.Question = QStringLiteral("%1 question %2 ").arg(mark).arg(i).repeated(8);
        for (int a = 0; a < 5; ++a) q.Answers.Add().Answer = QStringLiteral("%1 answer %2/%3").arg(mark).arg(i).arg(a);
    }
}

inline TZXOptions Options(int version)
{
    TZXOptions options;
    options.StudentName = version == 0 ? QStringLiteral("Old student") : QStringLiteral("New student name");
    options.LastPlace = QString(version == 0 ? 'o' : 'n').repeated(200);
    options.HintLimit = quint8(version + 1);
    return options;
}

inline void FillStudents(TStudents &students, int version)
{
    students.Clear();
    for (int s = 0; s < 200; ++s) {
        TStudentItem &student = students.Add();
        student.Name = QStringLiteral("%1 student %2").arg(version == 0 ? "old" : "new").arg(s);
        for (int r = 0; r < 10; ++r) {
            TStatItem &item = student.Stats.Add();
            item.FileName = QStringLiteral("Drill%1.FIX").arg(r);
            item.Questions = quint16(10 + version);
            item.Mark = quint8(1 + version);
        }
    }
}

} // namespace savekill
