#include "sessions/SessionWindows.h"

#include "sessions/DICTest.h"
#include "sessions/FIXTest.h"
#include "sessions/LTDTest.h"
#include "sessions/MLTTest.h"
#include "sessions/MPDTest.h"
#include "sessions/PHRTest.h"
#include "sessions/PMDTest.h"
#include "sessions/STDTest.h"
#include "sessions/WPDTest.h"

#include <QHash>

namespace {

QHash<QString, TSessionWindowFactory> &Factories()
{
    static QHash<QString, TSessionWindowFactory> factories;
    return factories;
}

// A window for one session, with the opener's fields set in their order.
template <class T>
QDialog *Make(const TSessionFields &fields)
{
    auto *window = new T;
    window->FeedbackOn = fields.FeedbackOn != 0;
    window->KindCode = quint8(fields.KindCode);
    window->Mode = quint8(fields.Mode);
    window->ExerciseFile = fields.DrillFile;
    return window;
}

// The windows with a gap notation of their own.
template <class T>
QDialog *MakeWithGapKind(const TSessionFields &fields)
{
    auto *window = static_cast<T *>(Make<T>(fields));
    if (fields.GapKind >= 0) window->GapKind = fields.GapKind;
    return window;
}

QDialog *MakeSTD(const TSessionFields &fields)
{
    auto *window = static_cast<TSTDTestFrm *>(Make<TSTDTestFrm>(fields));
    if (fields.Direction >= 0) window->Direction = fields.Direction;
    return window;
}

} // namespace

void RegisterSessionWindow(const QString &className, TSessionWindowFactory factory)
{
    Factories().insert(className, std::move(factory));
}

TSessionWindowFactory SessionWindowFactory(const QString &className) { return Factories().value(className); }

void RegisterSessionWindows()
{
    RegisterSessionWindow(QStringLiteral("TMLTTestFrm"), Make<TMLTTestFrm>);
    RegisterSessionWindow(QStringLiteral("TMPDTestFrm"), Make<TMPDTestFrm>);
    RegisterSessionWindow(QStringLiteral("TDICTestFrm"), Make<TDICTestFrm>);
    RegisterSessionWindow(QStringLiteral("TWPDTestFrm"), Make<TWPDTestFrm>);
    RegisterSessionWindow(QStringLiteral("TPHRTestFrm"), Make<TPHRTestFrm>);
    RegisterSessionWindow(QStringLiteral("TFIXTestFrm"), Make<TFIXTestFrm>);
    RegisterSessionWindow(QStringLiteral("TSTDTestFrm"), MakeSTD);
    RegisterSessionWindow(QStringLiteral("TLTDTestFrm"), MakeWithGapKind<TLTDTestFrm>);
    RegisterSessionWindow(QStringLiteral("TPMDTestFrm"), MakeWithGapKind<TPMDTestFrm>);
}
