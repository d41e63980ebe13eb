// Writes the killed-save test's three files over and over, switching between
// their two versions, until it is killed:  save_writer FOLDER
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include "tests/core/helpers/SaveWriter.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    QStandardPaths::setTestModeEnabled(true);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    DataDir = folder + QLatin1Char('/');
    QDir().mkpath(DataDir + QStringLiteral("Data"));
    TDrill drill;
    TStudents students;
    for (int round = 0;; ++round) {
        const int version = round % 2;
        savekill::FillExercise(drill, version);
        savekill::FillStudents(students, version);
        ZXOptions = savekill::Options(version);
        if (!drill.SaveToFile(savekill::ExerciseName(folder)) || !SaveOptions()) return 1;
        students.SaveToFile(savekill::StudentsName(folder));
    }
}
