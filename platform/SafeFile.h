#pragma once
// Every file the program writes is written to a temporary file beside it and
// renamed into place, as QSaveFile does, so a failure never leaves a
// half-written file in place of a good one. The temporary file's name tells
// it apart ("zx50.sta.zxsave-Ab3dE9"): what a killed program left is removed
// at the next start (RemoveSafeWriteLeftovers).
//
// A write counts only when every byte reached the disk: the bytes go to the
// temporary file unbuffered, and it is synced before the rename. A failure
// reports the file and the system's reason ("No space left on device") in the
// text the message unit installs, so callers show it as it is.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/FileLock.h"

class QIODevice;

// Writes data to path atomically. On failure returns false and, when error is
// given, puts the failure's text there; the old file stays as it was.
bool WriteFileSafely(const QString &path, const QByteArray &data, QString *error = nullptr);
// The same for a file that stands in for shown until it is put in its
// place: a failure names shown, and gives the system's reason alone in
// reason, for a message that names what the user did rather than a file.
bool WriteFileSafelyAs(const QString &path, const QByteArray &data, const QString &shown, QString *error,
                       QString *reason);

// Streams into a temporary file through writer and renames it into place only
// when writer returns true and every write succeeded. The device is
// sequential: writers only write.
// A failure is told in error, and the system's reason alone in reason.
bool WriteFileSafely(const QString &path, const std::function<bool(QIODevice &)> &writer,
                     QString *error = nullptr, QString *reason = nullptr);

// Copies a file through the safe writer; an existing target is replaced only
// by a complete copy.
bool CopyFileSafely(const QString &source, const QString &target, QString *error = nullptr);

// --- files not waited for on the disk ---
// Each is put in place whole, never seen half written, but not waited for:
// a file the program makes again whenever it needs it (a result page), whose
// loss only costs making it again, or one of many written at once (the
// copies of an export), for all of which one SyncFileSystem afterwards
// waits before the work is told done.
bool WriteFileUnsynced(const QString &path, const QByteArray &data, QString *error = nullptr);
bool WriteFileUnsynced(const QString &path, const std::function<bool(QIODevice &)> &writer, QString *error = nullptr,
                       QString *reason = nullptr);
bool CopyFileUnsynced(const QString &source, const QString &target, QString *error = nullptr);
// Waits until everything written to the file system that holds folder is on
// the disk. False with the failure's text (naming folder), as when a write
// of those files failed on the way to the disk, and the system's reason
// alone in reason.
bool SyncFileSystem(const QString &folder, QString *error = nullptr, QString *reason = nullptr);

// Reads a whole file; false, and no bytes, when it cannot be opened.
bool ReadWholeFile(const QString &path, QByteArray &data);

// --- a file that several programs change ---
// Changes the file as stored: under a lock that every program changing it
// here takes, change is given the file's bytes (nullptr when there is no
// file) and gives its new contents, or nothing to leave it as it is; they
// are put in place safely before the lock is let go, so no change another
// program makes meanwhile is lost, nor made on an older copy. Just before
// the new file replaces the old one, the old one is checked to be still the
// file that was read; one that a program taking no lock changed meanwhile
// (where no lock of any kind can be had, or an earlier build) is read and
// changed again, as is a file another program made while this one made it
// anew. change may thus be called more than once, and gives the same for
// the same bytes. False with the failure's text when the file could not be
// read or written, when its lock cannot be taken (LockFailureReason), or
// when another still held it after waitMs (told in HeldFileText; held is
// then set true). The lock is the file's TFileLock (platform/FileLock.h):
// whatever else changes the file, an append too, takes that same lock.
using TFileChange = std::function<std::optional<QByteArray>(const QByteArray *stored)>;
bool ChangeFileLocked(const QString &path, const TFileChange &change, QString *error = nullptr,
                      int waitMs = SharedFileWaitMs(), bool *held = nullptr);

// --- files replaced together ---
// Replaces several files so that a reader never sees some new and some old:
// each is written complete beside its target (path + ".new"), then a commit
// file (the first path + ".commit") is written, the new files renamed into
// place and the commit file removed. FinishFilesTogether, run before the
// files are read, completes a replacement that was cut off after its commit
// and discards one cut off before it, with what its writes left.
struct TFileWrite {
    QString Path;
    QByteArray Data;
};
// How each file is written (tests put a failing one in); empty: WriteFileSafely.
using TFileWriter = std::function<bool(const QString &path, const QByteArray &data, QString *error)>;
bool WriteFilesTogether(const QList<TFileWrite> &files, QString *error = nullptr, const TFileWriter &writer = {});
void FinishFilesTogether(const QStringList &paths);

// --- what a stopped program left ---
// Whether a file name is that of a safe write's temporary file: a name, the
// mark ".zxsave-" and six letters or digits.
bool IsSafeWriteTemporary(const QString &fileName);
// Removes from each folder (not from the folders below it) the temporary
// files that safe writes of a stopped program left; one that a running write
// holds stays. Links are never followed. Gives the number removed.
int RemoveSafeWriteLeftovers(const QStringList &folders);
// The same for the safe writes of these files only.
void RemoveSafeWriteLeftoversOf(const QStringList &paths);

// --- failure texts ---
// The text of a failed write: the file and the system's reason. The message
// unit installs the one in the interface language; without it the text is
// English. A failure always names the file the caller gave, never the
// temporary file written beside it.
using TWriteFailureText = QString (*)(const QString &fileName, const QString &reason);
void SetWriteFailureText(TWriteFailureText text);
QString WriteFailureText(const QString &fileName, const QString &reason);
// The same for a failed read (of a file being copied).
void SetReadFailureText(TWriteFailureText text);
QString ReadFailureText(const QString &fileName, const QString &reason);
// The same for a file that another program held longer than the wait.
using THeldFileText = QString (*)(const QString &fileName);
void SetHeldFileText(THeldFileText text);
QString HeldFileText(const QString &fileName);
// Why guarded could not be locked (a TFileLock::Take's errno other than
// EWOULDBLOCK), as the reason of a failure text: the lock file (or the
// claim, where that is what stands in the way) and the system's reason.
using TLockFailureText = QString (*)(const QString &lockFile, const QString &reason);
void SetLockFailureText(TLockFailureText text);
QString LockFailureReason(const QString &guarded, int error);
// The reason of an errno value. The message unit installs the one in the
// interface language; without it Qt's, which is English for most values.
using TSystemReasonText = QString (*)(int error);
void SetSystemReasonText(TSystemReasonText text);
QString SystemReason(int error);

// For tests of a full disk: after limit bytes of any one safe write, the
// next write fails as it does on a full disk (ENOSPC). Negative: no limit.
void SetSafeWriteLimit(qint64 limit);
