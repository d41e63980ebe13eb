#include "core/ui/LocksNotice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include "core/hmsg.h"
#include "core/ui/ZXMsgBox.h"
#include "platform/FileLock.h"

namespace {

bool Told = false;

void TellLocksRefused(const QString &guarded)
{
    if (Told || !QCoreApplication::instance()) return;
    Told = true;
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [guarded] { ZXMessageBox("Zentarix 5", QString(), LocksRefusedText(guarded), 2, 0); });
}

}  // namespace

void InstallLocksRefusedNotice()
{
    Told = false;
    SetLocksRefusedHook(&TellLocksRefused);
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
