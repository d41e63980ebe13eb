#pragma once
// Where the file system of a shared folder refuses locks, nothing keeps two
// programs from changing one file at once: the user is told so, once a run,
// and the program goes on as the only one there.

#include <QString>

// From now on the first refusal of a lock is told in a message box, once the
// command that met it is over (a lock is taken in the middle of a save,
// which no message box's own loop may run inside of). Installed again, it
// tells the next one again.
void InstallLocksRefusedNotice();
// While held, a refusal is told once the notice is let go, not at once: the
// start holds it over its own questions (the student's name, the tip of the
// day), which would otherwise open over the box and hide it.
void HoldLocksRefusedNotice(bool held);
// What the box says of the folder of guarded, in the interface language.
QString LocksRefusedText(const QString &guarded);
