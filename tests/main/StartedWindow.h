#pragma once
// The main window shown as the program shows it at its start.

#include "main/Main.h"
#include "tests/common/EventWait.h"

// Shows frm and waits until its first activation has run through, with the
// work it leaves for after and the events that posted; false when it did not come.
inline bool ShowStarted(TMainFrm *frm)
{
    frm->show();
    const bool started = WaitFor([frm] { return frm->StartDone(); });
    DeliverPostedEvents();
    return started;
}
