#include "core/ui/LocksNotice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <utility>

#include "core/hmsg.h"
#include "core/ui/ZXMsgBox.h"
#include "platform/FileLock.h"

namespace {

bool Told = false;
bool Held = false;
QString Waiting;  // the guarded file of a refusal met while held

void ShowLocksRefused(const QString &guarded)
{
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [guarded] { ZXMessageBox("Zentarix 5", QString(), LocksRefusedText(guarded), 2, 0); });
}

void TellLocksRefused(const QString &guarded)
{
    if (Told || !QCoreApplication::instance()) return;
    Told = true;
    if (Held) Waiting = guarded;
    else ShowLocksRefused(guarded);
}

}  // namespace

void InstallLocksRefusedNotice()
{
    Told = false;
    Held = false;
    Waiting.clear();
    SetLocksRefusedHook(&TellLocksRefused);
}

void HoldLocksRefusedNotice(bool held)
{
    Held = held;
    if (held || Waiting.isEmpty() || !QCoreApplication::instance()) return;
    ShowLocksRefused(std::exchange(Waiting, QString()));
}

QString LocksRefusedText(const QString &guarded)
{
    return FormatLocalMessage("hmsgLocksRefused",
                              "Pliki w folderze \"%s\" nie dają się zablokować. Dwa programy pracujące jednocześnie "
                              "na tych samych danych mogą cofnąć nawzajem swoje zmiany.",
                              "Files in the folder \"%s\" cannot be locked. Two programs working on the same data at "
                              "the same time may undo each other's changes.",
                              {QDir::toNativeSeparators(QFileInfo(guarded).absolutePath())});
}
