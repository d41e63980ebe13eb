#pragma once
// The main window shown as the program shows it at its start, and in step
// with what another program stores while it is shown.

#include "main/Main.h"
#include "main/StoredWatch.h"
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

// Runs write, which changes files the started frm watches as another program
// would, and waits until the watch has told frm of it and frm has shown what
// is stored: what the test does next meets the window as it then stays.
// False when that did not come.
template <typename Write>
bool WrittenAndShown(TMainFrm *frm, Write write)
{
    TStoredWatch *watch = frm->StoredWatch();
    if (!watch) return false;
    bool told = false, shown = false;
    const QMetaObject::Connection telling = QObject::connect(watch, &TStoredWatch::Changed, [&told] { told = true; });
    // Queued: the window may show what is stored while the watch tells, before told is set.
    const QMetaObject::Connection showing =
        QObject::connect(frm, &TMainFrm::StoredShown, frm, [&] { shown = shown || told; }, Qt::QueuedConnection);
    write();
    const bool done = WaitFor([&] { return shown; });
    QObject::disconnect(telling);
    QObject::disconnect(showing);
    return done;
}
