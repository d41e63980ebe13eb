#pragma once
// Reading files with no more system calls than the kernel needs. The
// exercise list reads the head of thousands of files at a time and a session
// reads one large file whole; a buffered QFile costs twice the calls of
// either, and the buffer's copy on top.
//
// The results are errno values: 0 when the file was opened and read to its
// end (or, for a head, as far as asked). A read that fails part way is a
// failure like one that fails at once: bytes read before it are never given
// as if they were the file, since a caller could save them over it.

#include <QByteArray>
#include <QString>

#include <functional>

#include <sys/types.h>

class QIODevice;

// What tells a file's contents apart short of reading them: a file replaced
// or written again gets another stamp (times in nanoseconds since 1970).
struct TFileStamp {
    qint64 Device = 0, Inode = 0, Size = -1, ModifiedNs = 0, ChangedNs = 0;
    bool operator==(const TFileStamp &) const = default;
};
// The stamp of the file at path, or of an open descriptor; false (errno set)
// when it cannot be had. The file at path is opened for it, so that a
// network client gives the stamp the server holds now, not one it cached:
// what it tells of another machine's save is as fresh as a read.
bool ReadFileStamp(const QString &path, TFileStamp &stamp);
bool ReadFileStamp(int fd, TFileStamp &stamp);

// The whole file: open, fstat, read, close. A folder gives EISDIR. On
// failure bytes is empty. stamp, when given, is that of the file read.
int ReadFileBytes(const QString &path, QByteArray &bytes, TFileStamp *stamp = nullptr);
// The same for a file of a kind that is never larger than limit bytes: a
// larger one gives EFBIG, refused on its size before it is read.
int ReadFileBytes(const QString &path, QByteArray &bytes, qint64 limit, TFileStamp *stamp = nullptr);

// Everything left to read from an open descriptor, appended to bytes: 0, or
// the errno of the read that failed, the bytes read before it staying
// appended for the caller to drop or keep.
int ReadToEnd(int fd, QByteArray &bytes);
// All of bytes written to an open descriptor, however many writes it takes:
// 0, or the errno of the write that failed (EIO for one that wrote nothing).
int WriteToEnd(int fd, const QByteArray &bytes);

// Up to size bytes from the start of the file into buffer: open, read,
// close. got is the number of bytes read, 0 on failure. A folder gives EISDIR.
int ReadFileHead(const QString &path, char *buffer, qsizetype size, qsizetype &got);

// For tests of a failing disk: the call the two readers above read with
// (read(2) when null). Installed by tests only.
using TReadCall = ssize_t (*)(int fd, void *buffer, size_t size);
void SetReadCall(TReadCall call);

// Writes a file the program makes again whenever it needs it (a copy taken
// out of an archive into the temporary folder) through writer: into a new
// file beside it, renamed over it only when writer returns true and every
// write succeeded, so that nothing ever reads it half written. Unlike
// WriteFileSafely it does not wait for the disk: a lost copy is only made
// again, and the wait cost a picture or a sound far more than its copying.
bool ReplaceScratchFile(const QString &path, const std::function<bool(QIODevice &)> &writer);

// A file written beside its target and renamed over it takes the target's
// mode, or for a new file the user's usual one (0666 less the umask): the
// temporary files it is written in are made private (0600).
void GiveModeOfTarget(const QString &written, const QString &target);
