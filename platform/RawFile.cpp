#include "platform/RawFile.h"

#include "platform/SafeFile.h"

#include <QFile>
#include <QTemporaryFile>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Null in every run but a test's: one well-predicted branch per read call.
std::atomic<TReadCall> ReadCall{nullptr};

int Open(const QString &path)
{
    int fd;
    do fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Reads until size bytes are in, the file ends or a read fails; the bytes read.
qsizetype ReadFully(int fd, char *into, qsizetype size, int &failed)
{
    qsizetype done = 0;
    while (done < size) {
        const TReadCall call = ReadCall.load(std::memory_order_relaxed);
        const ssize_t n = Q_UNLIKELY(call != nullptr) ? call(fd, into + done, size_t(size - done))
                                                      : ::read(fd, into + done, size_t(size - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failed = errno;
        break;
    }
    return done;
}

TFileStamp StampOf(const struct stat &st)
{
    TFileStamp stamp;
    stamp.Device = qint64(st.st_dev);
    stamp.Inode = qint64(st.st_ino);
    stamp.Size = qint64(st.st_size);
    stamp.ModifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.ChangedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return stamp;
}

} // namespace

bool ReadFileStamp(const QString &path, TFileStamp &stamp)
{
    // Opened, not only looked at: a network client may answer stat from
    // what it cached of the file's attributes for up to a minute, but asks
    // the server again whenever the file is opened (close-to-open).
    const int fd = Open(path);
    if (fd < 0) return false;
    const bool got = ReadFileStamp(fd, stamp);
    const int error = errno;
    ::close(fd);
    errno = error;
    return got;
}

bool ReadFileStamp(int fd, TFileStamp &stamp)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    stamp = StampOf(st);
    return true;
}

namespace {

// ReadToEnd, stopped with EFBIG once more than limit bytes are in (no
// limit when it is negative).
int ReadToEndUpTo(int fd, QByteArray &bytes, qint64 limit)
{
    constexpr qsizetype Chunk = 64 * 1024;
    qsizetype done = bytes.size();
    int failed = 0;
    while (!failed) {
        if (limit >= 0 && done > limit) {
            failed = EFBIG;
            break;
        }
        bytes.resize(done + Chunk);
        const qsizetype n = ReadFully(fd, bytes.data() + done, Chunk, failed);
        done += n;
        if (n < Chunk) break;
    }
    if (!failed && limit >= 0 && done > limit) failed = EFBIG;
    bytes.truncate(done);
    return failed;
}

} // namespace

int ReadToEnd(int fd, QByteArray &bytes) { return ReadToEndUpTo(fd, bytes, -1); }

int WriteToEnd(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        done += n;
    }
    return 0;
}

int ReadFileBytes(const QString &path, QByteArray &bytes, TFileStamp *stamp)
{
    return ReadFileBytes(path, bytes, -1, stamp);
}

int ReadFileBytes(const QString &path, QByteArray &bytes, qint64 limit, TFileStamp *stamp)
{
    bytes.clear();
    const int fd = Open(path);
    if (fd < 0) return errno;
    int error = 0;
    int failed = 0;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = errno;
    } else if (S_ISDIR(st.st_mode)) {
        error = EISDIR;
    } else if (limit >= 0 && st.st_size > limit) {
        // Refused on its size, before anything is taken for it.
        error = EFBIG;
    } else if (st.st_size > 0) {
        bytes.resize(qsizetype(st.st_size));
        bytes.truncate(ReadFully(fd, bytes.data(), bytes.size(), failed));
    } else {
        // No size known in advance (a pipe, a file of the proc kind): read to the end.
        failed = ReadToEndUpTo(fd, bytes, limit);
    }
    ::close(fd);
    if (!error) error = failed;
    if (error) bytes.clear();
    else if (stamp) *stamp = StampOf(st);
    return error;
}

int ReadFileHead(const QString &path, char *buffer, qsizetype size, qsizetype &got)
{
    got = 0;
    const int fd = Open(path);
    if (fd < 0) return errno;
    int failed = 0;
    got = ReadFully(fd, buffer, size, failed);
    ::close(fd);
    // A folder opens like a file and refuses the read with EISDIR.
    if (failed) got = 0;
    return failed;
}

void SetReadCall(TReadCall call) { ReadCall.store(call, std::memory_order_relaxed); }

namespace {

// The process's umask, 022 when the system does not tell it.
mode_t CurrentUmask()
{
    // Read, never set: umask(2) only tells the mask by replacing it, and every
    // file another thread made meanwhile would take the replacement.
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        char text[4096];
        const ssize_t got = ::read(fd, text, sizeof text - 1);
        ::close(fd);
        if (got > 0) {
            text[got] = 0;
            if (const char *line = std::strstr(text, "\nUmask:")) return mode_t(std::strtoul(line + 7, nullptr, 8) & 0777);
        }
    }
    return 022;
}

}  // namespace

void GiveModeOfTarget(const QString &written, const QString &target)
{
    struct stat old {};
    mode_t mode;
    if (::stat(QFile::encodeName(target).constData(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        mode = 0666 & ~CurrentUmask();
    }
    ::chmod(QFile::encodeName(written).constData(), mode);
}

bool ReplaceScratchFile(const QString &path, const std::function<bool(QIODevice &)> &writer)
{
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open()) return false;
    if (!writer(file) || !file.flush()) return false;
    file.close();
    if (file.error() != QFileDevice::NoError) return false;
    GiveModeOfTarget(file.fileName(), path);
    // rename(2) puts the new file in place of an old one in one step.
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return false;
    file.setAutoRemove(false);
    return true;
}
