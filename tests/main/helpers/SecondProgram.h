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
// and these, which print "told TEXT" for each message box shown before
// "done":
//   student add NAME | rename OLD NEW | delete NAME
//                     the students dialog, the command given to the student
//                     named (its row chosen), OK
//   test FILE [NAME]  the exercise FILE (a choice exercise) opened in TEST
//                     mode and every item answered right to its end; the
//                     student-name prompt, should it come, answered NAME
//   current           prints "current NAME", the student of the status line
// A dialog it does not know, or a box it cannot find, ends it with
// "failed" and what it met (exit code 3).

#include <QDir>
#include <QString>

#include "core/tools.h"
#include "main/TreeFiles.h"

namespace secondprogram {

inline QString DataFolder(const QString &root) { return root + QStringLiteral("/data/"); }
inline QString ProgramFolder(const QString &root) { return root + QStringLiteral("/program/"); }
inline QString SettingsFolder(const QString &root, const QString &name)
{
    return root + QStringLiteral("/settings-") + name;
}

// The folders of the data folder DATA (ending in '/') and a tree "T" of one
// empty category, as a program opens it; false when a file is not written.
inline bool WriteOneCategoryTree(const QString &data)
{
    QDir().mkpath(data + QStringLiteral("Data"));
    QDir().mkpath(data + QStringLiteral("Trees/T"));
    return SaveTreeFile(data + QStringLiteral("Trees/T.cat"), QStringLiteral("T;T"),
                        {TTreeNodeRec::Category(TTreeNodeData(QStringLiteral("Drill1.tvt"), QStringLiteral("K"),
                                                              QStringLiteral("K (en)")))})
           && SaveStringsToFile({}, data + QStringLiteral("Trees/T/Drill1.tvt"))
           && SaveStringsToFile({QStringLiteral("T.cat=1")}, data + QStringLiteral("Data/zx50.tro"));
}

} // namespace secondprogram
