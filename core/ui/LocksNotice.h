#pragma once
// What the locks of a shared folder tell the user: where no lock of any
// kind can be had there, nothing keeps two programs from changing one file
// at once, which is told once a run; a lock taken over from a program that
// stopped or did nothing for too long is told each time, naming it.

#include <QString>

struct TLockOwner;

// From now on the first refusal of a lock, and each take-over, is told in a
// message box once the command that met it is over (a lock is taken in the
// middle of a save, which no message box's own loop may run inside of).
// Installed again, it tells the next refusal again.
void InstallLocksRefusedNotice();
// While held, they are told once the notice is let go, not at once: the
// start holds it over its own questions (the student's name, the tip of the
// day), which would otherwise open over the box and hide it.
void HoldLocksRefusedNotice(bool held);
// What the boxes say, in the interface language: of the lock file of
// guarded and the errno of the refusal, and of the owner of a lock taken over.
QString LocksRefusedText(const QString &guarded, int error);
QString LockTakenOverText(const QString &guarded, const TLockOwner &owner);
