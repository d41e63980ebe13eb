#pragma once
// The locks of what several programs on one data folder change: the trees,
// the options, the students, the shared results file. A lock must hold
// wherever the folder lies, on a local disk or a network share, whoever of
// the users sharing the folder takes it, and on a file system that keeps no
// locks at all.
//
// Each lock is two things beside what it guards, both hidden (a leading ".")
// and carrying no mark of a safe write, so that no listing shows them and
// no clean-up of leftovers removes them:
// - the lock file ".name.lock", empty, on which the lock is taken (flock).
//   A network file system locks a file only through a descriptor that may
//   write it (an exclusive flock there is a lock of the whole file, which
//   needs write access), so it is opened for reading and writing; one this
//   user may only read is locked shared there, which still keeps out every
//   exclusive holder. It stays for good: one removed while another program
//   waits for it would let two programs each hold "the" lock. It is made
//   readable and writable by everyone who may write the folder or the file
//   it guards, and its maker widens it so again when the folder is shared
//   later.
// - the claim ".name.claim", made exclusively (O_CREAT|O_EXCL, which every
//   file system gives, network shares too) and removed when the lock is let
//   go, naming its owner: machine, process, since when. It is what keeps
//   programs apart where no flock can be had (a file system that refuses
//   locks, a lock file this user cannot open for writing or at all), and so
//   every holder makes it, a holder of the flock too. A claim whose owner is
//   gone from this machine, or that stays the same longer than any change
//   can take, is taken over, and the take-over told.
// Only where neither can be had is the user told, and the program goes on:
// each change then checks before it replaces the file that it is still the
// file it read. Where no lock file nor claim can be made at all (a folder
// this user may not write, a read-only disk), nothing can be stored there
// either, and the lock is refused with that reason.

#include <QString>

// What a path names once every link is followed: the file a write of path
// replaces, and whose lock file is beside it.
QString FinalFileName(const QString &path);
// The lock file of guarded: ".name.lock" beside the file the links lead
// to, the name in small letters, so that every program names one file's
// lock alike whatever letter case it found the file by.
QString LockFileName(const QString &guarded);
// The claim beside it: ".name.claim".
QString ClaimFileName(const QString &guarded);

// How long a shared file is waited for while another program holds it: as
// long as a change of it can take on a school's share, 10 seconds, or the
// milliseconds ZX50_LOCK_WAIT_MS gives. A claim that stays the same this
// long is taken for one its owner left. Tests set it shorter; a negative
// value gives back the default.
int SharedFileWaitMs();
void SetSharedFileWaitMs(int ms);

// One program's lock of a file; let go when the object goes, or when the
// program stops however it stops (a claim a stopped program left is then
// taken over).
class TFileLock {
public:
    TFileLock() = default;
    ~TFileLock() { Release(); }
    TFileLock(const TFileLock &) = delete;
    TFileLock &operator=(const TFileLock &) = delete;

    // Takes the lock of guarded, trying again for up to waitMs while another
    // holds it (0: once). True when the caller may go on: the lock is held,
    // or no lock of any kind can be had there (told through the hook below;
    // Holds() is then false). False with the errno in why: EWOULDBLOCK while
    // another still holds it; ELOOP or EISDIR where the lock file or the
    // claim is a link or a folder; EACCES, EPERM or EROFS where neither can
    // be made, so nothing can be stored there; ENOENT: no folder.
    bool Take(const QString &guarded, int waitMs = 0, int *why = nullptr);
    void Release();
    // Whether a lock is held now (false where there was none to take).
    bool Holds() const { return FHandle >= 0 || !FClaim.isEmpty(); }

private:
    int FHandle = -1;       // the lock file, locked where locks are kept, or -1
    QByteArray FClaim;      // the claim made, or empty
    qint64 FClaimDevice = 0, FClaimInode = 0;
};

// Whether a failed flock's errno says the file system keeps no locks there.
bool LocksRefused(int error);

// Told of guarded, with the errno of the refusal, each time no lock of any
// kind can be had there: two programs on that folder may then undo each
// other's changes. The windows install what tells the user; nullptr removes it.
using TLocksRefusedHook = void (*)(const QString &guarded, int error);
void SetLocksRefusedHook(TLocksRefusedHook hook);

// Who held a claim that was taken over: as its claim names it (an empty
// machine and process 0 where it named nobody), and since when, in
// milliseconds since 1970 (0: unknown).
struct TLockOwner {
    QString Machine;
    qint64 Process = 0;
    qint64 SinceMs = 0;
};
// Told each time a claim is taken over from an owner not known to have
// held the flock as well (where it had, nothing rested on its claim).
using TLockTakenOverHook = void (*)(const QString &guarded, const TLockOwner &owner);
void SetLockTakenOverHook(TLockTakenOverHook hook);
