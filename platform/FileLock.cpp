#include "platform/FileLock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TLocksRefusedHook RefusedHook = nullptr;

// A lock file made now takes the read and write rights of what it guards,
// so that whoever may change that file may lock it too.
void GiveGuardedMode(int handle, const QString &guarded)
{
    struct stat info {};
    if (::stat(QFile::encodeName(guarded).constData(), &info) == 0) ::fchmod(handle, info.st_mode & 0666);
}

// The lock file open for reading and writing, made when missing; open for
// reading where this user may not write it. -1 with errno.
int OpenLockFile(const QString &guarded)
{
    const QByteArray name = QFile::encodeName(LockFileName(guarded));
    for (int attempt = 0; attempt < 100; ++attempt) {
        int handle = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (handle >= 0) return handle;
        if (errno == EINTR) continue;
        if (errno == ENOENT) {
            handle = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (handle >= 0) {
                GiveGuardedMode(handle, guarded);
                return handle;
            }
            // Made by another program meanwhile: that one is opened.
            if (errno == EEXIST || errno == EINTR) continue;
            return -1;
        }
        if (errno == EACCES || errno == EROFS) {
            const int refused = errno;
            handle = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            if (handle >= 0) return handle;
            errno = refused;
        }
        return -1;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

QString FinalFileName(const QString &path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth) info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

QString LockFileName(const QString &guarded)
{
    const QFileInfo file(FinalFileName(guarded));
    return file.path() + QStringLiteral("/.") + file.fileName().toLower() + QStringLiteral(".lock");
}

bool TFileLock::Take(const QString &guarded, int waitMs, int *why)
{
    Release();
    const int handle = OpenLockFile(guarded);
    if (handle < 0) {
        const int error = errno;
        if (error == EACCES || error == EROFS || error == EPERM) return true;
        if (why) *why = error;
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (::flock(handle, LOCK_EX | LOCK_NB) == 0) {
            FHandle = handle;
            return true;
        }
        const int error = errno;
        if (error == EINTR) continue;
        // Another holds it for moments only; one stopped while it held it
        // must not stop this program for good.
        if (error == EWOULDBLOCK && waited.elapsed() < waitMs) {
            ::usleep(10000);
            continue;
        }
        ::close(handle);
        if (LocksRefused(error)) {
            if (RefusedHook) RefusedHook(guarded);
            return true;
        }
        if (why) *why = error;
        return false;
    }
}

void TFileLock::Release()
{
    if (FHandle >= 0) ::close(FHandle);
    FHandle = -1;
}

bool LocksRefused(int error)
{
    // A network file system that gives flock as locks of the whole file
    // refuses an exclusive one on a descriptor that cannot write (EBADF):
    // the lock file opened for reading only, where this user may not write it.
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP || error == EBADF || error == ENOSYS;
}

void SetLocksRefusedHook(TLocksRefusedHook hook) { RefusedHook = hook; }
