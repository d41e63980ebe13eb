#pragma once
// The students read as on a folder whose files changed long before: their
// size and times alone tell whether they changed since. Or, unsettled, as
// files that have just changed: every reading of them reads them.

#include <ctime>

#include "core/students.h"

// While it lives, the students are read by a clock a day ahead.
struct SettledStudents {
    SettledStudents() { TStudents::SetStoredClock(ADayLater); }
    ~SettledStudents() { TStudents::SetStoredClock(nullptr); }
    SettledStudents(const SettledStudents &) = delete;
    SettledStudents &operator=(const SettledStudents &) = delete;
    static qint64 ADayLater() { return (qint64(std::time(nullptr)) + 86400) * 1000000000; }
};

// While it lives, the students are read by a clock at 1970: every file looks just written.
struct UnsettledStudents {
    UnsettledStudents() { TStudents::SetStoredClock(Epoch); }
    ~UnsettledStudents() { TStudents::SetStoredClock(nullptr); }
    UnsettledStudents(const UnsettledStudents &) = delete;
    UnsettledStudents &operator=(const UnsettledStudents &) = delete;
    static qint64 Epoch() { return 0; }
};
