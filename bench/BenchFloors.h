#pragma once
// The floors of reading and writing bytes: the system calls a read or a safe
// write of them cannot do without, and nothing more.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

inline QByteArray Native(const QString &path) { return QFile::encodeName(path); }

// The whole file's bytes, as the floors are given them; empty when it cannot be read.
inline QByteArray FileBytes(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Open, read the whole file into a buffer kept warm (as much as it holds), close.
inline qint64 ReadFloor(const QByteArray &path, QByteArray &buffer)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    qint64 done = 0;
    while (done < buffer.size()) {
        const ssize_t n = ::read(fd, buffer.data() + done, size_t(buffer.size() - done));
        if (n <= 0) break;
        done += n;
    }
    ::close(fd);
    return done;
}

// The same bytes into a new file, synced, closed and renamed over the old one.
inline bool WriteFloor(const QByteArray &target, const QByteArray &bytes)
{
    const QByteArray temp = target + ".new";
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0) break;
        done += n;
    }
    const bool ok = done == bytes.size() && ::fdatasync(fd) == 0;
    return ::close(fd) == 0 && ok && ::rename(temp.constData(), target.constData()) == 0;
}
