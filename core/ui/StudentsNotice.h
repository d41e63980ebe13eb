#pragma once
// A students file that cannot be read whole: the program goes on with what
// could be read of it, and keeps the file as it was beside it before
// anything is written over it (core/students.h). The user is told so, once
// for each damaged file, with the name of the copy.

#include <QString>

// From now on a damaged students file is told in a message box, once the
// command that met it is over (it is met in the middle of a read or a save,
// which no message box's own loop may run inside of).
void InstallStudentsDamagedNotice();
// While held, a damaged file is told once the notice is let go: the start
// holds it over its own questions, which would otherwise open over the box.
void HoldStudentsDamagedNotice(bool held);
// What the box says of file and the copy kept of it ("" when none could be
// made), in the interface language.
QString StudentsDamagedText(const QString &file, const QString &keptAs);
