#pragma once
// The school's data folder a benchmark works on (tools/make_school), and the
// options of a data folder it starts the program on.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTextStream>

#include "core/cfg.h"
#include "core/students.h"
#include "tools/SchoolData.h"

// The school given: a data folder as it is, or a scale (by default 100) to
// make one at in made, with the content shipped from shippedFolder (see
// MakeSchool). "" when none could be made or the folder is no school's,
// said on out.
inline QString SchoolFolder(QTextStream &out, const QString &given, const QString &made, const QString &shippedFolder)
{
    bool isScale = false;
    const int scale = given.isEmpty() ? 100 : given.toInt(&isScale);
    QString folder = QDir(given).absolutePath();
    if (given.isEmpty() || isScale) {
        folder = made;
        out << "making a school at " << scale << " times the demo in " << folder << "\n";
        out.flush();
        QString error;
        if (!MakeSchool(folder, SchoolShapeAt(scale), shippedFolder, &error)) {
            out << "make_school: " << error << "\n";
            return QString();
        }
    }
    if (!QFileInfo(folder + QStringLiteral("/Data/zx50.sta")).isFile()) {
        out << "no school's data folder: " << folder << " (make one with make_school)\n";
        return QString();
    }
    return folder;
}

// Sets the folder's options, with the program's own writer, to ask no
// student's name and show no tip at the start: the program's window is
// there alone, without a question. What the save keeps beside the options
// goes to home when one is given (the runs' home, not the user's). False
// when they cannot be written.
inline bool StartsWithoutQuestions(const QString &folder, const QString &home = QString())
{
    if (!home.isEmpty()) {
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
    }
    qputenv("ZX50_DATA_DIR", QFile::encodeName(folder));
    InitDataFolder();
    LoadOptions();
    ZXOptions.ShowStudentsAtStart = false;
    ZXOptions.TipOfTheDay = false;
    return SaveOptions();
}

// Names as the current student the first student of the folder's students
// file who has results, as a school's teacher or learner starts it: a name
// the file does not hold (the options' "[noname]") shows no figures, and the
// start would never compute them. False when no student has results or the
// options cannot be written.
inline bool CurrentStudentHasResults(const QString &folder)
{
    qputenv("ZX50_DATA_DIR", QFile::encodeName(folder));
    InitDataFolder();
    LoadOptions();
    TStudents students;
    TStudents::TPlaces places = TStudents::ProgramPlaces();
    places.SharedFile.clear();
    if (!students.LoadFromFile(places)) return false;
    for (int i = 0; i < students.Count(); ++i)
        if (students[i].Name != DefaultStudentKey && students[i].Stats.Count() > 0) {
            ZXOptions.StudentName = students[i].Name;
            ZXOptions.UseDefaultStudent = false;
            return SaveOptions();
        }
    return false;
}
