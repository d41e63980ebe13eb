#pragma once
// Reading files with no more system calls than the kernel needs. The
// exercise list reads the head of thousands of files at a time and a session
// reads one large file whole; a buffered QFile costs twice the calls of
// either, and the buffer's copy on top.
//
// The results are errno values of the open: 0 when the file was opened. As
// with QFile::readAll, a read that fails part way ends the bytes there.

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

// The whole file: open, fstat, read, close. A folder gives EISDIR.
int ReadFileBytes(const QString &path, QByteArray &bytes);

// Up to size bytes from the start of the file into buffer: open, read,
// close. got is the number of bytes read. A folder gives EISDIR.
int ReadFileHead(const QString &path, char *buffer, qsizetype size, qsizetype &got);

// The text of an errno value, as QFile reports it.
QString ReadErrorText(int error);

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
