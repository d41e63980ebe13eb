/*
 * Connects the platform layer's lock hooks to message boxes that open later through one
 * TLaterBoxes, and builds their texts. A refusal is told once, until InstallLocksRefusedNotice
 * clears Told. Each take-over is told every time. Neither is told while no application object
 * exists.
 */
#include "core/ui/LocksNotice.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLocale>

#include "core/hmsg.h"
#include "core/ui/LaterBoxes.h"
#include "platform/FileLock.h"
#include "platform/SafeFile.h"

namespace {

// Set by the first refusal told; later refusals are dropped until the notice is installed again.
bool Told = false;
TLaterBoxes Boxes;

void TellLocksRefused(const QString &guarded, int error)
{
    // Without an application object Told stays false, so the first refusal after it exists is
    // still told.
    if (Told || !QCoreApplication::instance()) return;
    Told = true;
    Boxes.Tell(LocksRefusedText(guarded, error));
}

void TellLockTakenOver(const QString &guarded, const TLockOwner &owner)
{
    if (QCoreApplication::instance()) Boxes.Tell(LockTakenOverText(guarded, owner));
}

}  // namespace

void InstallLocksRefusedNotice()
{
    Told = false;
    Boxes.Reset();
    SetLocksRefusedHook(&TellLocksRefused);
    SetLockTakenOverHook(&TellLockTakenOver);
}

void HoldLocksRefusedNotice(bool held)
{
    Boxes.Hold(held);
}

QString LocksRefusedText(const QString &guarded, int error)
{
    // The placeholders fill in order: the native path of the lock file, then the system's reason
    // for the error number.
    return FormatLocalMessage("hmsgLocksRefused",
                              "Nie można zablokować pliku blokady \"%s\": %s. Dwa programy pracujące jednocześnie "
                              "na tych samych danych mogą cofnąć nawzajem swoje zmiany.",
                              "The lock file \"%s\" cannot be locked: %s. Two programs working on the same data at "
                              "the same time may undo each other's changes.",
                              {QDir::toNativeSeparators(LockFileName(guarded)), SystemReason(error)});
}

QString LockTakenOverText(const QString &guarded, const TLockOwner &owner)
{
    // A SinceMs of 0 or less shows "?"; otherwise the local short date and time.
    const QString since = owner.SinceMs > 0
                              ? QLocale().toString(QDateTime::fromMSecsSinceEpoch(owner.SinceMs), QLocale::ShortFormat)
                              : QStringLiteral("?");
    return FormatLocalMessage(
        "hmsgLockTakenOver",
        "Plik \"%s\" był zablokowany przez program, który już nie działa lub od dawna nic nie zmienia (komputer "
        "\"%s\", proces %d, od %s). Blokadę przejęto; jeśli tamten program jeszcze działa, jego zmiany mogą "
        "zostać cofnięte.",
        "The file \"%s\" was locked by a program that has stopped or has changed nothing for long (machine \"%s\", "
        "process %d, since %s). The lock was taken over; should that program still run, its changes may be undone.",
        {QDir::toNativeSeparators(FinalFileName(guarded)), owner.Machine.isEmpty() ? QStringLiteral("?") : owner.Machine,
         owner.Process, since});
}
