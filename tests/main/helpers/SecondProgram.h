#pragma once
// What the tests of two programs on one data folder and their program share.
//
//   second_program ROOT NAME
//
// One program as a user runs it: it reads the options of the data folder
// ROOT/data (program folder ROOT/program, its own settings ROOT/settings-NAME),
// shows its main window, answers its start prompts as they come (the
// student's name as it stands, the tip of the day as it is) and prints
// "started". Then it takes commands, one a line on stdin, and prints "done"
// after each:
//   tick BOX on|off   the options dialog, the check box BOX set so, OK
//   quit              the main window closed, as File > Exit closes it
// A dialog it does not know, or a box it cannot find, ends it with
// "failed" and what it met (exit code 3).

#include <QString>

namespace secondprogram {

inline QString DataFolder(const QString &root) { return root + QStringLiteral("/data/"); }
inline QString ProgramFolder(const QString &root) { return root + QStringLiteral("/program/"); }
inline QString SettingsFolder(const QString &root, const QString &name)
{
    return root + QStringLiteral("/settings-") + name;
}

} // namespace secondprogram
