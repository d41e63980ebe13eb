/*
 * Probes the X display with throwaway xcb connections until one succeeds or attempts run out, and
 * skips the probe when a non-xcb platform is asked for or DISPLAY is empty.
 */
#include "app/DisplayWait.h"

#include <QThread>
#include <QtGlobal>

#include <xcb/xcb.h>

bool WaitForDisplay(int attempts, int pauseMs)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb")) return true;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) return true;
    for (int i = 0; i < attempts; ++i) {
        // No pause before the first try, so a ready display costs one connection only.
        if (i > 0) QThread::msleep(pauseMs);
        xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
        const bool connected = xcb_connection_has_error(connection) == 0;
        xcb_disconnect(connection);
        if (connected) return true;
    }
    return false;
}
