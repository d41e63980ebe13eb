#pragma once
// Waiting for what the event loop brings: a test looks at a window once the
// events it waits for have come, however busy the machine is, and never after
// a fixed time that a slow machine overruns.

#include <QCoreApplication>
#include <QTest>

// Long enough for the busiest machine; a test that passes never waits it out.
constexpr int EventWaitMs = 30000;

// True once condition holds, false when it did not within EventWaitMs.
template <typename Condition>
bool WaitFor(Condition condition)
{
    return QTest::qWaitFor(condition, EventWaitMs);
}

// Delivers the events posted so far and those their handlers post in turn (a
// chain of zero-time timers, a window system's answers), a generation a pass.
inline void DeliverPostedEvents(int passes = 8)
{
    for (int i = 0; i < passes; ++i) QCoreApplication::processEvents();
}
