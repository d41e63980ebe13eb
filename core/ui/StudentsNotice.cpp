#include "core/ui/StudentsNotice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>

#include <utility>

#include "core/hmsg.h"
#include "core/students.h"
#include "core/ui/ZXMsgBox.h"

namespace {

bool Held = false;
QStringList Waiting;   // the texts of files met while held

void Show(const QString &text)
{
    QTimer::singleShot(0, QCoreApplication::instance(), [text] { ZXMessageBox("Zentarix 5", QString(), text, 2, 0); });
}

void TellDamaged(const QString &file, const QString &keptAs)
{
    if (!QCoreApplication::instance()) return;
    const QString text = StudentsDamagedText(file, keptAs);
    if (Held) Waiting << text;
    else Show(text);
}

}  // namespace

void InstallStudentsDamagedNotice()
{
    Held = false;
    Waiting.clear();
    SetStudentsDamagedHook(&TellDamaged);
}

void HoldStudentsDamagedNotice(bool held)
{
    Held = held;
    if (held || !QCoreApplication::instance()) return;
    for (const QString &text : std::exchange(Waiting, {})) Show(text);
}

QString StudentsDamagedText(const QString &file, const QString &keptAs)
{
    if (keptAs.isEmpty())
        return FormatLocalMessage("hmsgStudentsDamagedNotKept",
                                  "Plik uczniów \"%s\" jest uszkodzony: odczytano z niego tylko to, co dało się "
                                  "odczytać w całości. Nie udało się zachować jego kopii, więc nic nie zostanie w "
                                  "nim zapisane.",
                                  "The students file \"%s\" is damaged: only what could be read whole was read from "
                                  "it. No copy of it could be kept, so nothing will be saved in it.",
                                  {QDir::toNativeSeparators(file)});
    return FormatLocalMessage("hmsgStudentsDamaged",
                              "Plik uczniów \"%s\" jest uszkodzony: odczytano z niego tylko to, co dało się odczytać "
                              "w całości, i z tym program pracuje dalej. Plik w dotychczasowej postaci zachowano bez "
                              "zmian obok, jako \"%s\".",
                              "The students file \"%s\" is damaged: only what could be read whole was read from it, "
                              "and the program goes on with that. The file as it was is kept unchanged beside it, as "
                              "\"%s\".",
                              {QDir::toNativeSeparators(file), QFileInfo(keptAs).fileName()});
}
