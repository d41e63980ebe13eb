/*
 * A text either goes to a zero-delay timer, so its box opens once control is back in the event
 * loop, or waits while held; letting go posts the waiting texts in order.
 */
#include "core/ui/LaterBoxes.h"

#include <QCoreApplication>
#include <QTimer>

#include <utility>

#include "core/ui/ZXMsgBox.h"

namespace {

void Show(const QString &text)
{
    QTimer::singleShot(0, QCoreApplication::instance(), [text] { ZXMessageBox("Zentarix 5", QString(), text, 2, 0); });
}

}  // namespace

void TLaterBoxes::Tell(const QString &text)
{
    if (FHeld) FWaiting << text;
    else Show(text);
}

void TLaterBoxes::Hold(bool held)
{
    FHeld = held;
    // Without an application object nothing is posted and the texts keep waiting.
    if (held || !QCoreApplication::instance()) return;
    for (const QString &text : std::exchange(FWaiting, {})) Show(text);
}

void TLaterBoxes::Reset()
{
    FHeld = false;
    FWaiting.clear();
}
