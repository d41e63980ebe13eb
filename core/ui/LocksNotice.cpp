#include "core/ui/LocksNotice.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QTimer>

#include "core/hmsg.h"
#include "core/ui/ZXMsgBox.h"
#include "platform/FileLock.h"
#include "platform/SafeFile.h"

namespace {

bool Told = false;
bool Held = false;
QStringList Waiting;   // what was met while held

void Show(const QString &text)
{
    QTimer::singleShot(0, QCoreApplication::instance(), [text] { ZXMessageBox("Zentarix 5", QString(), text, 2, 0); });
}

void Tell(const QString &text)
{
    if (Held) Waiting << text;
    else Show(text);
}

void TellLocksRefused(const QString &guarded, int error)
{
    if (Told || !QCoreApplication::instance()) return;
    Told = true;
    Tell(LocksRefusedText(guarded, error));
}

void TellLockTakenOver(const QString &guarded, const TLockOwner &owner)
{
    if (QCoreApplication::instance()) Tell(LockTakenOverText(guarded, owner));
}

}  // namespace

void InstallLocksRefusedNotice()
{
    Told = false;
    Held = false;
    Waiting.clear();
    SetLocksRefusedHook(&TellLocksRefused);
    SetLockTakenOverHook(&TellLockTakenOver);
}

void HoldLocksRefusedNotice(bool held)
{
    Held = held;
    if (held || !QCoreApplication::instance()) return;
    for (const QString &text : std::as_const(Waiting)) Show(text);
    Waiting.clear();
}

QString LocksRefusedText(const QString &guarded, int error)
{
    return FormatLocalMessage("hmsgLocksRefused",
                              "Nie można zablokować pliku blokady \"%s\": %s. Dwa programy pracujące jednocześnie "
                              "na tych samych danych mogą cofnąć nawzajem swoje zmiany.",
                              "The lock file \"%s\" cannot be locked: %s. Two programs working on the same data at "
                              "the same time may undo each other's changes.",
                              {QDir::toNativeSeparators(LockFileName(guarded)), SystemReason(error)});
}

QString LockTakenOverText(const QString &guarded, const TLockOwner &owner)
{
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
