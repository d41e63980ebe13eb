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
//   password TEXT     the options dialog, the protection password typed, OK
//   options           the options command: "asked" when it asks for the
//                     password (the prompt cancelled), "shown" when the
//                     dialog comes up (closed again)
//   add PREFIX N      N exercises PREFIX1 ... PREFIXN added one by one to the
//                     category shown, each through the list command's change
//   language          "language" and the language file of the options, then
//                     "caption" and the navigator's title as the window shows it
//   student add NAME | rename OLD NEW | delete NAME
//                     the students dialog, the command given to the student
//                     named (its row chosen), OK
//   test FILE [NAME]  the exercise FILE (a choice exercise) opened in TEST
//                     mode and every item answered right to its end; the
//                     student-name prompt, should it come, answered NAME
//   current           "current" and the student of the status line
//   quit              the main window closed, as File > Exit closes it
// Before "done" it prints "told" and the text of each message box the
// command showed (line breaks as blanks). A dialog it does not know, or a
// box it cannot find, ends it with "failed" and what it met (exit code 3).
//
// Its locks follow the rule its test gives it, and it holds the file its
// test names at its first change (tests/common/LockRules.h).

#include <QDir>
#include <QString>

#include "core/tools.h"
#include "navdata/TreeFiles.h"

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
