#pragma once
// The locks of what several programs on one data folder change: the trees,
// the options, the students, the shared results file. A lock must hold
// wherever the folder lies, on a local disk or a network share. A network
// file system locks a file only through a descriptor that may write it (an
// exclusive flock there is a lock of the whole file, which needs write
// access), so no lock is taken on a folder or on a file opened for reading:
// each is taken on a lock file beside what it guards, opened for reading
// and writing.
//
// A lock file is empty and stays for good: one removed while another
// program waits for it would let two programs each hold "the" lock. Its
// name is hidden (a leading ".") and carries no mark of a safe write, so no
// listing shows it and no clean-up of leftovers removes it.

#include <QString>

// What a path names once every link is followed: the file a write of path
// replaces, and whose lock file is beside it.
QString FinalFileName(const QString &path);
// The lock file of guarded: ".name.lock" beside the file the links lead
// to, the name in small letters, so that every program names one file's
// lock alike whatever letter case it found the file by.
QString LockFileName(const QString &guarded);

// One program's lock of a file; let go when the object goes, or when the
// program stops however it stops.
class TFileLock {
public:
    TFileLock() = default;
    ~TFileLock() { Release(); }
    TFileLock(const TFileLock &) = delete;
    TFileLock &operator=(const TFileLock &) = delete;

    // Takes the lock of guarded, trying again for up to waitMs while another
    // holds it (0: once). True when the caller may go on: the lock is held,
    // or there is none to take: the file system refuses locks there (told
    // through the hook below), or the lock file cannot be made nor opened
    // for want of rights or on a read-only disk, where this program changes
    // nothing anyway (its writes tell why). False with the errno in why:
    // EWOULDBLOCK while another still holds it, or what stopped the lock
    // file from opening (ENOENT: no folder).
    bool Take(const QString &guarded, int waitMs = 0, int *why = nullptr);
    void Release();
    // Whether a lock is held now (false where there was none to take).
    bool Holds() const { return FHandle >= 0; }

private:
    int FHandle = -1;
};

// Whether a failed flock's errno says the file system keeps no locks there.
bool LocksRefused(int error);

// Told of guarded each time its file system refuses a lock outright: two
// programs on that folder may then undo each other's changes. The windows
// install what tells the user; nullptr removes it.
using TLocksRefusedHook = void (*)(const QString &guarded);
void SetLocksRefusedHook(TLocksRefusedHook hook);
