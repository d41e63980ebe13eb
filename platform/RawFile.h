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

// The whole file: open, fstat, read, close. A folder gives EISDIR.
int ReadFileBytes(const QString &path, QByteArray &bytes);

// Up to size bytes from the start of the file into buffer: open, read,
// close. got is the number of bytes read. A folder gives EISDIR.
int ReadFileHead(const QString &path, char *buffer, qsizetype size, qsizetype &got);

// The text of an errno value, as QFile reports it.
QString ReadErrorText(int error);
