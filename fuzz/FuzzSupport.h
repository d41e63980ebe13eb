#pragma once
// What every fuzz target shares: a Qt application object, a private folder
// tree standing in for the data and temporary folders, an empty current
// folder that must stay empty (no reader may write where it does not own),
// and bounds on time that end the run as a finding.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/Errors.h"

#include <cstddef>
#include <cstdint>

namespace fuzz {

// Once per process: the application object (widgets when asked), the
// folders, the program's globals pointing into them. Returns the private root.
QString Init(bool widgets = false);

// The folder readers may write in (the program's temporary folder), emptied
// between inputs; ends with no "/".
QString Scratch();
// Writes bytes as the file name below Scratch() and gives its path.
QString WriteScratch(const QString &name, const QByteArray &bytes);
// Removes everything below Scratch().
void ClearScratch();

// Aborts when the current folder holds anything: something was written
// outside the folders the program owns.
void CheckCurrentFolderEmpty();

// Aborts with what when the milliseconds of work since start passed limit.
// The work is the process's processor time, not the clock's: fuzzing runs
// niced on shared machines, where the clock also counts the waits.
void CheckTime(qint64 startMs, qint64 limitMs, const char *what);
qint64 CpuMs();

// Aborts with what when condition is false (kept in release builds).
void Require(bool condition, const char *what);

QByteArray Bytes(const uint8_t *data, size_t size);

} // namespace fuzz

// Every target runs its body through this, so that exceptions the program
// raises for bad input (its own error classes) count as handled outcomes.
#define ZX_FUZZ_TARGET(body)                                                                   \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)                  \
    {                                                                                          \
        static const bool ready = (fuzz::Init(ZX_FUZZ_WIDGETS), true);                         \
        (void)ready;                                                                           \
        try {                                                                                  \
            body(fuzz::Bytes(data, size));                                                     \
        } catch (const EZXError &) {                                                           \
        }                                                                                      \
        fuzz::CheckCurrentFolderEmpty();                                                       \
        fuzz::ClearScratch();                                                                  \
        return 0;                                                                              \
    }

#ifndef ZX_FUZZ_WIDGETS
#define ZX_FUZZ_WIDGETS false
#endif
