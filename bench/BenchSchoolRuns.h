#pragma once
// A benchmark of the program started on schools' data folders, each school
// in a process of its own (the program's start is once a process): the
// command line gives the runs and the schools (scales or folders), each
// school is made in a scratch folder unless a folder is given, and the
// benchmark itself runs again as "--one RUNS FOLDER" for each. And what
// such a benchmark does with the program's window.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>

#include "app/zx50start.h"
#include "bench/BenchSchool.h"
#include "main/Main.h"
#include "main/NavigatorPages.h"
#include "main/TTreeViewExUnit.h"
#include "platform/AppFolders.h"

// The events posted so far and those their handlers post in turn.
inline void Deliver()
{
    for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
}

// The program started on the folder as a user starts it (no question at the
// start), its window shown; null, said on out, when it did not start.
inline TMainFrm *StartedProgram(QTextStream &out, const QString &folder)
{
    if (!StartsWithoutQuestions(folder)) {
        out << "the options of " << folder << " could not be written\n";
        return nullptr;
    }
    StartUnits();
    CreateProgramWindows({});
    TMainFrm *frm = MainFrm;
    frm->show();
    for (int i = 0; i < 100000 && !frm->Started(); ++i) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    Deliver();
    if (frm->Started()) return frm;
    out << "the program did not start on " << folder << "\n";
    return nullptr;
}

// The page of the tree with the most categories.
inline TTreePage *LargestTree(TMainFrm *frm)
{
    TTreePage *largest = nullptr;
    for (int i = 0; i < frm->pnDrills->count(); ++i)
        if (auto *page = qobject_cast<TTreePage *>(frm->pnDrills->widget(i)); page && page->View)
            if (!largest || page->View->AllNodes().size() > largest->View->AllNodes().size()) largest = page;
    return largest;
}

// one times a school in this process; a school given is a scale or a folder.
inline int EachSchoolInItsProcess(int argc, char *argv[], int defaultRuns, const QStringList &defaultSchools,
                                  const std::function<int(QTextStream &, int, const QString &)> &one)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    if (argc == 4 && QByteArray(argv[1]) == "--one") {
        QApplication app(argc, argv);
        QTextStream out(stdout);
        return one(out, QString::fromLocal8Bit(argv[2]).toInt(), QString::fromLocal8Bit(argv[3]));
    }
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int runs = argc > 1 ? std::max(5, QString::fromLocal8Bit(argv[1]).toInt()) : defaultRuns;
    QStringList schools;
    for (int i = 2; i < argc; ++i) schools << QString::fromLocal8Bit(argv[i]);
    if (schools.isEmpty()) schools = defaultSchools;

    QTemporaryDir scratch;
    QDir(scratch.path()).mkpath(QStringLiteral("run"));
    QFile::setPermissions(scratch.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), scratch.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), scratch.filePath(QStringLiteral("run")));
    int failed = 0;
    for (const QString &given : schools) {
        const QString folder = SchoolFolder(out, given, scratch.filePath(QStringLiteral("school-") + given),
                                            ProgramFolder() + QStringLiteral("demo-data"));
        if (folder.isEmpty()) return 2;
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--one"), QString::number(runs), folder});
        out.flush();
        if (!process.waitForFinished(-1) || process.exitCode() != 0) ++failed;
    }
    return failed ? 1 : 0;
}
