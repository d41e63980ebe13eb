// Times the statistics of one student with 20,000 TEST results over 1,000
// exercises: the statistics line of a list of 200 rows, and the results,
// progress and average series with the history. Target: each under 100 ms.
//
// With --school, the steps that take the students as stored, on a school's
// data folder (tools/make_school; one at 100 times the demo is made in a
// scratch folder unless a folder or another scale is given), each against
// one read of the students file timed in turns with it: the statistics
// line of a list, a student chosen in the statistics window, the students
// dialog opened and closed, and the end of a session (its save, and the
// main window's refresh after it). Target: the line and the choice under
// 10 ms, each a small part of the read. The folder's files are new at
// first: their times cannot tell a change yet, and every step compares the
// file with what was read; the same steps are timed again once the times
// have settled. A folder given keeps its students file as it was.
//
// With --window, the statistics window itself on the demo (a school at 1
// time the demo: 3 students with 5 results each, 24 exercises) and on a
// school (100 times by default: 1,000 students with 100 results each,
// 10,000 exercise files in one folder), their times settled: the window
// opened (shown, painted and closed) against the same window opened on an
// empty data folder, the school's against the demo's (target: within 3
// times), and a student chosen in the open window against that student's
// history and chart series computed alone (what grows with the student's
// results). The three folders are timed in turns, each made the current one
// untimed before its turn.
//
// Not a test: run it by hand (QT_QPA_PLATFORM=offscreen).
//
//   bench_statistics [RESULTS]
//   bench_statistics --school [SCALE | SCHOOL_FOLDER]
//   bench_statistics --window [SCALE]
#include "bench/BenchSchool.h"
#include "bench/BenchTiming.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include "core/cfg.h"
#include "core/kinds.h"
#include "core/struct.h"
#include "core/students.h"
#include "core/tools.h"
#include "navdata/StatSeries.h"
#include "main/stat.h"
#include "platform/SafeFile.h"
#include "tools/SchoolData.h"

namespace {

// The list of the school with the most lines, as its lines name the exercises.
QStringList LongestList(const QString &trees)
{
    QStringList longest;
    for (const QFileInfo &tree : QDir(trees).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QFileInfo &list : QDir(tree.filePath()).entryInfoList({QStringLiteral("*.tvt")}, QDir::Files)) {
            QStringList lines;
            LoadStringsFromFile(lines, list.filePath());
            lines.removeAll(QString());
            if (lines.size() > longest.size()) longest = lines;
        }
    return longest;
}

int School(QTextStream &out, const QString &given)
{
    QTemporaryDir scratch;
    const QString folder = SchoolFolder(out, given, scratch.filePath(QStringLiteral("school")), QString());
    if (folder.isEmpty()) return 2;
    const QString studentsFile = folder + QStringLiteral("/Data/zx50.sta");
    DataDir = folder + QLatin1Char('/');
    ProgramDir = scratch.filePath(QStringLiteral("program")) + QLatin1Char('/');
    DrillDir = folder + QStringLiteral("/Drill");
    ZXOptions.SharedStatisticsFile.clear();
    TDrillFolders folders;
    folders.DrillFolders << DrillDir;
    SetLookupFolders(&folders);
    StatisticsSummary = new TStatisticsSummary;

    const QStringList listed = LongestList(folder + QStringLiteral("/Trees"));
    QStringList mixed;
    for (const QString &file : listed)
        if (IsMixedKind(FileTypeFromExt(QLatin1Char('.') + QFileInfo(file).suffix()))) mixed << file;
    const std::shared_ptr<const TStudents> first = TStudents::Stored();
    const int students = first->Count();
    int results = 0;
    for (const TStudentItem &student : *first) results += student.Stats.Count();
    out << students << " students with " << results << " results, " << QFileInfo(studentsFile).size() / 1024
        << " KB; the longest list " << listed.size() << " rows\n";
    out.flush();

    const int runs = 11;
    // The floor: the students file read and parsed, as every step read it before.
    const auto read = [&] {
        QFile file(studentsFile);
        if (!file.open(QIODevice::ReadOnly)) return;
        TStudents parsed;
        parsed.ReadStudents(file);
    };
    const QString floorName = QStringLiteral("one read of the students file");
    int next = 1;   // the student chosen next, each one new to the window
    TFileKeys windowKeys;
    THeaderCache windowHeaders;
    const auto line = [&] {
        const std::shared_ptr<const TStudents> stored = TStudents::Stored();
        const int index = stored->IndexOfStudent(stored->GetItem(1).Name);
        TFileKeys keys;
        ComputeStatLine(stored->GetItem(index), listed, keys, mixed);
    };
    const auto choose = [&] {
        const std::shared_ptr<const TStudents> stored = TStudents::Stored();
        const int index = stored->IndexOfName(stored->GetItem(next++ % students).Name);
        const TBranchFilter filter(false, {}, windowKeys);
        BuildHistory(stored->GetItem(index), filter, windowKeys, windowHeaders);
        BuildChartSeries(stored->GetItem(index), filter, windowKeys, windowHeaders);
    };
    TStudents dialogStudents;
    const auto dialog = [&] {
        // The dialog lists the program's students as stored; closed, the
        // main window summarises the results of the student chosen.
        dialogStudents.LoadFromFile();
        StatisticsSummary->Summarise(TStudents::Stored(), dialogStudents.GetItem(next++ % students).Name);
    };
    const auto steps = [&](const QString &state) {
        const auto [lined, lineFloor] = TimeInTurns(runs, line, read);
        Report(out, "statistics line, " + QString::number(listed.size()) + " rows, " + state, lined, lineFloor,
               floorName);
        const auto [chosen, chosenFloor] = TimeInTurns(runs, choose, read);
        Report(out, "a student chosen in the statistics window, " + state, chosen, chosenFloor, floorName);
        out << "  the line and the choice " << (qMax(lined.Median, chosen.Median) < 10 ? "under" : "over")
            << " 10 ms (medians)\n";
        const auto [closed, closedFloor] = TimeInTurns(runs, dialog, read);
        Report(out, "the students dialog opened and closed, " + state, closed, closedFloor, floorName);
    };
    {
        // Written again as it is, the file is new to its times.
        TStudents again;
        again.LoadFromFile();
        again.SaveToFile();
    }
    steps(QStringLiteral("the file written lately"));
    // Three seconds and a little more: the times of the folder's files tell a change now.
    QThread::msleep(3200);
    TStudents::Stored();
    steps(QStringLiteral("the file's times settled"));

    // The end of a session: the session adds its result and saves; the main
    // window takes the results again for the list and its line.
    // The folder's students file gets its bytes back at the end.
    QByteArray original;
    if (QFile file(studentsFile); file.open(QIODevice::ReadOnly)) original = file.readAll();
    TStudents program;
    TStatItem result = first->GetItem(1).Stats.GetItem(0);
    const QString student = first->GetItem(1).Name;
    const auto save = [&] {
        program.LoadFromFile();
        const int index = program.IndexOfStudent(student);
        // Added and taken away again in turns: the file keeps its size.
        if (program[index].Stats.Count() > first->GetItem(1).Stats.Count()) program[index].Stats.Delete(0);
        else program[index].Stats.Add() = result;
        program.SaveToFile();
    };
    const auto refresh = [&] {
        StatisticsSummary->Summarise(TStudents::Stored(), student);
        line();
    };
    const auto [saved, saveFloor] = TimeInTurns(runs, save, read);
    Report(out, "the session's save", saved, saveFloor, floorName);
    // What any save of the students costs: their bytes written safely.
    const QByteArray bytes = program.SaveToBytes();
    const QString copy = folder + QStringLiteral("/Data/bench-copy.sta");
    const auto [savedAgain, writeFloor] = TimeInTurns(runs, save, [&] { WriteFileSafely(copy, bytes); });
    QFile::remove(copy);
    Report(out, "the session's save", savedAgain, writeFloor, QStringLiteral("the same bytes written safely"));
    const auto [refreshed, refreshFloor] = TimeInTurns(runs, refresh, read, save);
    Report(out, "the main window's list and line after the save", refreshed, refreshFloor, floorName);

    if (!original.isEmpty()) WriteFileSafely(studentsFile, original);
    SetLookupFolders(nullptr);
    delete std::exchange(StatisticsSummary, nullptr);
    return 0;
}

// A data folder the window is opened on.
struct TWindowPlace {
    QString Name;
    QString Folder;
    TDrillFolders Folders;
    int Students = 0, Results = 0;
    TFileKeys Keys;            // the floor's, kept as the window keeps its own
    THeaderCache Headers;
    int Next = 0;              // the student chosen next
};

int Window(QTextStream &out, int scale)
{
    QTemporaryDir scratch;
    ProgramDir = scratch.filePath(QStringLiteral("program")) + QLatin1Char('/');
    ZXOptions.SharedStatisticsFile.clear();
    ZXOptions.StudentName = DefaultStudentKey;
    StatisticsSummary = new TStatisticsSummary;
    TWindowPlace places[3];
    places[0].Name = QStringLiteral("an empty data folder");
    places[1].Name = QStringLiteral("the demo");
    places[2].Name = QStringLiteral("the school at %1 times the demo").arg(scale);
    for (int i = 0; i < 3; ++i) {
        TWindowPlace &place = places[i];
        place.Folder = scratch.filePath(QStringLiteral("place%1").arg(i));
        place.Folders.DrillFolders << place.Folder + QStringLiteral("/Drill");
        if (i == 0) {
            QDir().mkpath(place.Folder + QStringLiteral("/Drill"));
            continue;
        }
        out << "making " << place.Name << " in " << place.Folder << "\n";
        out.flush();
        QString error;
        if (!MakeSchool(place.Folder, SchoolShapeAt(i == 1 ? 1 : scale), QString(), &error)) {
            out << "make_school: " << error << "\n";
            return 1;
        }
    }
    const auto use = [](TWindowPlace &place) {
        DataDir = place.Folder + QLatin1Char('/');
        DrillDir = place.Folder + QStringLiteral("/Drill");
        SetLookupFolders(&place.Folders);
        TStudents::Stored();
    };
    // Three seconds and a little more: the times of the folders' files tell a change now.
    QThread::msleep(3200);
    for (TWindowPlace &place : places) {
        use(place);
        const std::shared_ptr<const TStudents> stored = TStudents::Stored();
        place.Students = stored->Count();
        for (const TStudentItem &student : *stored) place.Results += student.Stats.Count();
        out << place.Name << ": " << place.Students << " students with " << place.Results << " results, "
            << CountExerciseFiles(place.Folders.DrillFolders) << " exercise files\n";
    }
    out.flush();

    const int runs = 11;
    const auto open = [] {
        TStatFrm form;
        form.BranchMode = false;
        form.show();
        QCoreApplication::processEvents();
        form.close();
    };
    QList<double> opened[3];
    for (int run = 0; run < runs; ++run)
        for (TWindowPlace &place : places) {
            use(place);
            opened[&place - places] << TimeMs(open);
        }
    const TTiming empty = Summary(opened[0]), demo = Summary(opened[1]), school = Summary(opened[2]);
    const QString emptyFloor = QStringLiteral("the window opened on an empty data folder");
    Report(out, "the statistics window opened on " + places[1].Name, demo, empty, emptyFloor);
    Report(out, "the statistics window opened on " + places[2].Name, school, empty, emptyFloor);
    Report(out, "the statistics window opened on " + places[2].Name, school, demo,
           QStringLiteral("the same on the demo"));
    out << "  the school's opening " << (school.Median <= 3 * demo.Median ? "within" : "over")
        << " 3 times the demo's (medians)\n";

    // A student chosen: each time one the window has not shown yet. Each
    // folder in a block of its own: the students are kept for one file at a
    // time, and a window whose students were read again in between would
    // free its old copy in its next choice.
    TTiming chosen[3];
    const QString computedFloor = QStringLiteral("the student's history and series computed alone");
    for (int i = 1; i < 3; ++i) {
        TWindowPlace &place = places[i];
        use(place);
        TStatFrm form;
        form.BranchMode = false;
        form.show();
        QCoreApplication::processEvents();
        QComboBox *box = form.cbStudents;
        int index = 0;
        const auto choose = [&] {
            index = ++place.Next % box->count();
            box->setCurrentIndex(index);
            QCoreApplication::processEvents();
        };
        const auto compute = [&] {
            const std::shared_ptr<const TStudents> stored = TStudents::Stored();
            const TStudentItem &student = stored->GetItem(stored->IndexOfName(box->itemText(index)));
            const TBranchFilter filter(false, {}, place.Keys);
            BuildHistory(student, filter, place.Keys, place.Headers);
            BuildChartSeries(student, filter, place.Keys, place.Headers);
        };
        const auto [op, floor] = TimeInTurns(runs, choose, compute);
        chosen[i] = op;
        Report(out,
               "a student chosen on " + place.Name
                   + QStringLiteral(" (%1 results a student)").arg(place.Results / qMax(1, place.Students)),
               op, floor, computedFloor);
    }
    Report(out, "a student chosen on " + places[2].Name, chosen[2], chosen[1], QStringLiteral("the same on the demo"));
    SetLookupFolders(nullptr);
    delete std::exchange(StatisticsSummary, nullptr);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("--school"))
        return School(out, argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("--window"))
        return Window(out, argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 100);
    QTemporaryDir dir;
    const int files = 1000;
    const int results = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20000;

    DrillDir = dir.filePath(QStringLiteral("Drill"));
    TDrillFolders folders;
    folders.DrillFolders << DrillDir;
    SetLookupFolders(&folders);
    ForceFolders(DrillDir);
    QStringList names;
    TDrill drill;
    for (int i = 0; i < files; ++i) {
        drill.Clear();
        drill.Header.FileType = 0;
        drill.Header.Minimum = quint16(40 + i % 40);
        drill.Header.Description1.Str = QStringLiteral("Ćwiczenie %1").arg(i);
        drill.Questions.Add().Question = QStringLiteral("q");
        const QString name = QStringLiteral("e%1.MLT").arg(i);
        drill.SaveToFile(DrillDir + QLatin1Char('/') + name);
        names << name;
    }
    // Half the results name their exercise by a bare name, half by its path;
    // every tenth stores a percentage, as the mixed-kind session does.
    TStudentItem student;
    student.Name = QStringLiteral("Bench");
    for (int i = 0; i < results; ++i) {
        TStatItem &item = student.Stats.Add();
        const QString name = names[(i * 7) % files];
        item.FileName = i % 2 ? name : DrillDir + QLatin1Char('/') + name;
        item.IsTest = 1;
        item.Mark = quint8(i % 10 == 0 ? 40 + i % 60 : 1 + i % 6);
        item.Questions = 10;
        item.CorrectAnswers = quint16(i % 11);
        item.Date = 46000 + i / 100.0;
    }
    const QStringList listed = names.mid(0, 200);

    const auto time = [&out](const char *what, const auto &step) {
        QElapsedTimer timer;
        timer.start();
        const QString result = step();
        const qint64 ms = timer.elapsed();
        out << what << ": " << ms << " ms " << (ms < 100 ? "(ok)" : "(over 100 ms)") << "  " << result << "\n";
        out.flush();
    };
    time("statistics line, 200 rows", [&] {
        TFileKeys keys;
        return StatLineText(ComputeStatLine(student, listed, keys));
    });
    time("results, progress and average series", [&] {
        TFileKeys keys;
        THeaderCache headers;
        const TChartSeries s = BuildChartSeries(student, TBranchFilter(), keys, headers);
        return QStringLiteral("%1 bars, last progress %2, last average %3")
            .arg(s.Bars.size())
            .arg(s.Progress.last())
            .arg(s.Average.last());
    });
    time("series of a branch of 200 exercises", [&] {
        TFileKeys keys;
        THeaderCache headers;
        const TBranchFilter filter(true, listed, keys);
        return QStringLiteral("%1 bars").arg(BuildChartSeries(student, filter, keys, headers).Bars.size());
    });
    time("history", [&] {
        TFileKeys keys;
        THeaderCache headers;
        return QStringLiteral("%1 rows").arg(BuildHistory(student, TBranchFilter(), keys, headers).size());
    });
    SetLookupFolders(nullptr);
    return 0;
}
