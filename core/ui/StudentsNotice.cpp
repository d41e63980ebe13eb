/*
 * Turns the hook called when the students file is read damaged into a message box opened later,
 * and writes its text. Boxes waits while held, like the locks notice, and each install empties it;
 * every report is told, each in a box of its own.
 */
#include "core/ui/StudentsNotice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "core/hmsg.h"
#include "core/students.h"
#include "core/ui/LaterBoxes.h"

namespace {

TLaterBoxes Boxes;

void TellDamaged(const QString &file, const QString &keptAs)
{
    // Without an application object the report is dropped, not kept for later.
    if (QCoreApplication::instance()) Boxes.Tell(StudentsDamagedText(file, keptAs));
}

}  // namespace

void InstallStudentsDamagedNotice()
{
    Boxes.Reset();
    SetStudentsDamagedHook(&TellDamaged);
}

void HoldStudentsDamagedNotice(bool held)
{
    Boxes.Hold(held);
}

QString StudentsDamagedText(const QString &file, const QString &keptAs)
{
    // An empty keptAs means no copy could be kept, and the text then warns that nothing will be
    // saved in the file.
    if (keptAs.isEmpty())
        return FormatLocalMessage("hmsgStudentsDamagedNotKept",
                                  "Plik uczniów \"%s\" jest uszkodzony: odczytano z niego tylko to, co dało się "
                                  "odczytać w całości. Nie udało się zachować jego kopii, więc nic nie zostanie w "
                                  "nim zapisane.",
                                  "The students file \"%s\" is damaged: only what could be read whole was read from "
                                  "it. No copy of it could be kept, so nothing will be saved in it.",
                                  {QDir::toNativeSeparators(file)});
    // The copy lies beside the file, so only its file name is shown: a copy kept as
    // ".../d/students.old" shows as "students.old".
    return FormatLocalMessage("hmsgStudentsDamaged",
                              "Plik uczniów \"%s\" jest uszkodzony: odczytano z niego tylko to, co dało się odczytać "
                              "w całości, i z tym program pracuje dalej. Plik w dotychczasowej postaci zachowano bez "
                              "zmian obok, jako \"%s\".",
                              "The students file \"%s\" is damaged: only what could be read whole was read from it, "
                              "and the program goes on with that. The file as it was is kept unchanged beside it, as "
                              "\"%s\".",
                              {QDir::toNativeSeparators(file), QFileInfo(keptAs).fileName()});
}
