#pragma once
// A file on a failing disk: while a FailingReads lives, reads of that one
// file give its first good bytes and then fail with EIO, as a bad sector
// does. Every other file reads as usual. Running as root, a file the test may
// not read cannot be made otherwise. With good past the file's end it only
// counts how often the file is read.

#include <QFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/RawFile.h"

class FailingReads {
public:
    FailingReads(const QString &path, qint64 good)
    {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0) return;
        Target() = {st.st_dev, st.st_ino, good, 0, 0};
        SetReadCall(&Read);
    }
    ~FailingReads()
    {
        SetReadCall(nullptr);
        Target() = {};
    }
    FailingReads(const FailingReads &) = delete;
    FailingReads &operator=(const FailingReads &) = delete;

    // The reads of the file that failed so far.
    static int Failures() { return Target().Failures; }
    // The times the file was read from its start so far.
    static int Reads() { return Target().Reads; }

private:
    struct TTarget {
        dev_t Device = 0;
        ino_t Inode = 0;
        qint64 Good = 0;
        int Failures = 0;
        int Reads = 0;
    };
    static TTarget &Target()
    {
        static TTarget target;
        return target;
    }
    static ssize_t Read(int fd, void *buffer, size_t size)
    {
        struct stat st {};
        const TTarget &t = Target();
        if (::fstat(fd, &st) != 0 || st.st_dev != t.Device || st.st_ino != t.Inode) return ::read(fd, buffer, size);
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        if (at == 0) ++Target().Reads;
        if (at >= t.Good) {
            ++Target().Failures;
            errno = EIO;
            return -1;
        }
        return ::read(fd, buffer, std::min<size_t>(size, size_t(t.Good - at)));
    }
};
