#pragma once
// The start and stop of the program, step by step: the units' start work
// (options, converter, the global data objects), the program block (splash,
// message file, the four windows that live for the whole run, the message
// loop) and the stop in the reverse order. zx50's main() only calls these.

#include <QString>
#include <QStringList>
#include <functional>

class QApplication;

// First start: a data folder that does not exist yet, or holds no file, is
// filled with a copy of the seed folder. False when it holds anything (it is
// the user's, left as it is) or cannot be made.
bool SeedDataFolder(const QString &dataFolder, const QString &seedFolder);

// Stage one, in this order: options and paths, the converter, the global
// data objects.
void StartUnits();
// The stop: every global object freed, the options emptied, the message store freed.
void StopUnits();

// Stage two up to the message loop: splash, message file, main window, wait
// windows, dictionary window. args are the command line without the program.
void CreateProgramWindows(const QStringList &args);
// The windows freed after the loop, dictionary window first.
void FreeProgramWindows();

// The whole run; returns the loop's exit code.
int RunProgram(QApplication &app);

// Tests follow the steps: each step reports its name here.
void SetStartObserver(std::function<void(const QString &step)> observer);
