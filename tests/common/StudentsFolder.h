#pragma once
// What the students' tests share: a result as a session stores it, a file's
// bytes as stored, a student's fate as a change finds it, and a data folder of the test's own with the program's
// options and folders given back after.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "core/cfg.h"
#include "core/students.h"
#include "platform/SafeFile.h"
#include "tests/common/TestFolders.h"

// A TEST result of ten questions (or as many as given), the rest wrong.
inline TStatItem TestResult(const QString &file, double date, quint16 correct = 8, quint8 mark = 5,
                            quint16 questions = 10)
{
    TStatItem item;
    item.FileName = file;
    item.IsTest = 1;
    item.Date = date;
    item.Mark = mark;
    item.Attempts = 1;
    item.Questions = questions;
    item.CorrectAnswers = correct;
    item.WrongAnswers = quint16(questions - correct);
    item.Duration = 0.004;
    return item;
}

// A file's bytes; none when it cannot be read.
inline QByteArray StoredBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What became of a student this program saw, among the students as a change
// finds them stored (TStudents::FateOf); the change writes nothing.
inline TStudents::TFate FateAsStored(TStudents &list, const QString &student, QString *newName = nullptr)
{
    TStudents::TFate fate = TStudents::TFate::Stored;
    list.ChangeStored([&](TStudents &stored) {
        fate = stored.FateOf(student, newName);
        return false;
    });
    return fate;
}

// The program's folders in a temporary root, its language file holding the
// given text, and the student Ala chosen without the default student.
class StudentsFolderTest : public testing::Test {
protected:
    explicit StudentsFolderTest(QByteArray language = "[Main]\r\n") : Language(std::move(language)) {}
    void SetUp() override
    {
        SavedOptions = ZXOptions;
        SavedDirs = {DataDir, ProgramDir, DefaultStudent};
        DataDir = Folders.DataDir();
        ProgramDir = Folders.ProgramDir();
        QDir().mkpath(DataDir + QStringLiteral("Data"));
        Folders.WriteFile(QStringLiteral("program/test.lng"), Language);
        ZXOptions.Language.FileName = QStringLiteral("test.lng");
        ZXOptions.SharedStatisticsFile.clear();
        ZXOptions.UseDefaultStudent = false;
        ZXOptions.StudentName = QStringLiteral("Ala");
        StudentsFile = DataDir + QStringLiteral("Data/zx50.sta");
    }
    void TearDown() override
    {
        SetSafeWriteLimit(-1);
        ZXOptions = SavedOptions;
        DataDir = SavedDirs[0];
        ProgramDir = SavedDirs[1];
        DefaultStudent = SavedDirs[2];
    }
    TestFolders Folders;
    QString StudentsFile;

private:
    QByteArray Language;
    TZXOptions SavedOptions;
    QStringList SavedDirs;
};
