/*
 * Keeps a table from window class name to factory, which RegisterSessionWindows fills and the
 * opener reads through SessionWindowFactory. Each single-kind factory creates a new window and
 * copies the opener's FeedbackOn, KindCode, Mode and DrillFile into it. Some factories also take
 * GapKind or Direction, but only when the opener gave one. The mixed-kind entry creates nothing:
 * it refills the window TestForm() returns. Until RegisterSessionWindows has run, every lookup
 * gives an empty factory.
 */
#include "sessions/SessionWindows.h"

#include "sessions/DICTest.h"
#include "sessions/FIXTest.h"
#include "sessions/LTDTest.h"
#include "sessions/LTETest.h"
#include "sessions/MLTTest.h"
#include "sessions/MPDTest.h"
#include "sessions/PHRTest.h"
#include "sessions/PMDTest.h"
#include "sessions/STDTest.h"
#include "sessions/STMTest.h"
#include "sessions/WPDTest.h"
#include "sessions/WRDTest.h"
#include "sessions/test.h"

#include <QHash>

namespace {

QHash<QString, TSessionWindowFactory> &Factories()
{
    // A function-local static, built on its first call, so the table exists whenever any unit
    // registers.
    static QHash<QString, TSessionWindowFactory> factories;
    return factories;
}

// A window for one session, with the opener's fields set in their order.
template <class T>
QDialog *Make(const TSessionFields &fields)
{
    auto *window = new T;
    // Any nonzero FeedbackOn counts as on; quint8 keeps the low 8 bits of KindCode and Mode, so
    // 300 becomes 44.
    window->FeedbackOn = fields.FeedbackOn != 0;
    window->KindCode = quint8(fields.KindCode);
    window->Mode = quint8(fields.Mode);
    window->ExerciseFile = fields.DrillFile;
    return window;
}

// The gap windows also take the opener's gap kind (1 when it names none).
template <class T>
QDialog *MakeGapWindow(const TSessionFields &fields)
{
    auto *window = static_cast<T *>(Make<T>(fields));
    // Only a positive gap kind replaces the window's own value; 0 and the default -1 both leave
    // it.
    if (fields.GapKind > 0) window->GapKind = fields.GapKind;
    return window;
}

// The windows with a gap notation of their own.
template <class T>
QDialog *MakeWithGapKind(const TSessionFields &fields)
{
    auto *window = static_cast<T *>(Make<T>(fields));
    // Unlike MakeGapWindow, 0 is taken here too; only -1 keeps the window's value.
    if (fields.GapKind >= 0) window->GapKind = fields.GapKind;
    return window;
}

QDialog *MakeSTD(const TSessionFields &fields)
{
    auto *window = static_cast<TSTDTestFrm *>(Make<TSTDTestFrm>(fields));
    // A Direction of -1, the field's default, keeps the window's own direction.
    if (fields.Direction >= 0) window->Direction = fields.Direction;
    return window;
}

} // namespace

void RegisterSessionWindow(const QString &className, TSessionWindowFactory factory)
{
    // QHash::insert replaces the factory of a name registered before.
    Factories().insert(className, std::move(factory));
}

// An unknown name gives a default-constructed, empty std::function; callers must test it, since
// calling it throws std::bad_function_call.
TSessionWindowFactory SessionWindowFactory(const QString &className) { return Factories().value(className); }

void RegisterSessionWindows()
{
    RegisterSessionWindow(QStringLiteral("TMLTTestFrm"), Make<TMLTTestFrm>);
    RegisterSessionWindow(QStringLiteral("TMPDTestFrm"), Make<TMPDTestFrm>);
    RegisterSessionWindow(QStringLiteral("TDICTestFrm"), Make<TDICTestFrm>);
    RegisterSessionWindow(QStringLiteral("TWPDTestFrm"), Make<TWPDTestFrm>);
    RegisterSessionWindow(QStringLiteral("TPHRTestFrm"), Make<TPHRTestFrm>);
    RegisterSessionWindow(QStringLiteral("TFIXTestFrm"), Make<TFIXTestFrm>);
    RegisterSessionWindow(QStringLiteral("TSTMTestFrm"), MakeGapWindow<TSTMTestFrm>);
    RegisterSessionWindow(QStringLiteral("TLTETestFrm"), MakeGapWindow<TLTETestFrm>);
    RegisterSessionWindow(QStringLiteral("TWRDTestFrm"), Make<TWRDTestFrm>);
    // The mixed-kind window is kept: every opening sets the fields of the same one.
    RegisterSessionWindow(QStringLiteral("TTestFrm"), [](const TSessionFields &fields) -> QDialog * {
        TTestFrm *window = TestForm();
        window->FeedbackOn = fields.FeedbackOn != 0;
        // The opener's SessionTimeLimit is ignored; the kept window's limit is reset to 0 on each
        // opening so no earlier value carries over.
        window->SessionTimeLimit = 0;
        window->KindCode = quint8(fields.KindCode);
        window->Mode = quint8(fields.Mode);
        // This window takes the file as DrillFile, where the others take it as ExerciseFile.
        window->DrillFile = fields.DrillFile;
        return window;
    });
    RegisterSessionWindow(QStringLiteral("TSTDTestFrm"), MakeSTD);
    RegisterSessionWindow(QStringLiteral("TLTDTestFrm"), MakeWithGapKind<TLTDTestFrm>);
    RegisterSessionWindow(QStringLiteral("TPMDTestFrm"), MakeWithGapKind<TPMDTestFrm>);
}
