#pragma once
// How the editor's commands end when a step fails (private to the editor's units).

#include <QString>

#include "core/ui/ZXMsgBox.h"
#include "platform/Errors.h"

namespace editsteps {

// Steps whose failure is no news to the author end quietly.
template <class F>
void Silently(F &&step)
{
    try {
        step();
    } catch (...) {
    }
}

// Any other failure of a command is shown, and the window goes on.
template <class F>
void Reporting(F &&step)
{
    try {
        step();
    } catch (const EZXError &e) {
        ZXMessageBox(QStringLiteral("Zentarix 5"), QString(), e.Message, 2, 0);
    } catch (const std::exception &e) {
        ZXMessageBox(QStringLiteral("Zentarix 5"), QString(), QString::fromLocal8Bit(e.what()), 2, 0);
    }
}

} // namespace editsteps
