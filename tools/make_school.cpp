// Writes a school's data folder at a scale of the demo, for the benchmarks
// and for trying the program on a school's worth of data.
//
//   make_school DATA_FOLDER SCALE
//
// SCALE is 1 (near the demo), 10, 100 or any other whole number from 1; the
// folder must be new or empty. The dictionary, comment sets and templates
// come from the program folder's shipped content (ZX50_PROGRAM_DIR, or the
// build's share/zx50). Start the program on it with
// ZX50_DATA_DIR=DATA_FOLDER.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include "platform/AppFolders.h"
#include "tools/SchoolData.h"

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    const QStringList args = app.arguments();
    bool ok = false;
    const int scale = args.size() == 3 ? args[2].toInt(&ok) : 0;
    if (!ok || scale < 1 || scale > 1000) {
        err << "usage: make_school DATA_FOLDER SCALE   (SCALE a whole number from 1 to 1000: 1 near the demo, 10, 100)\n";
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    QString error;
    TSchoolFigures f;
    if (!MakeSchool(args[1], SchoolShapeAt(scale), ProgramFolder() + QStringLiteral("demo-data"), &error, &f)) {
        err << "make_school: " << error << "\n";
        return 1;
    }
    out << "scale " << scale << ": " << f.Trees << " trees, " << f.Categories << " categories, " << f.ListLines
        << " list lines";
    if (f.BigTreeCategories > 0)
        out << " (the largest tree " << f.BigTreeCategories << " categories, " << f.BigTreeListLines << " lines)";
    out << ", " << f.ExerciseFiles << " exercise files of " << f.Questions << " questions, " << f.Students
        << " students with " << f.Results << " results; " << f.Bytes / 1024 << " KB in " << timer.elapsed()
        << " ms\n";
    return 0;
}
