#include "platform/FileLock.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/RawFile.h"

namespace {

TLocksRefusedHook RefusedHook = nullptr;
TLockTakenOverHook TakenOverHook = nullptr;
constexpr int DefaultWaitMs = 10000;
int WaitSet = -1;

int OpenNoInterrupt(const QByteArray &name, int flags, mode_t mode = 0)
{
    int handle;
    do handle = ::open(name.constData(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    while (handle < 0 && errno == EINTR);
    return handle;
}

// Why a file found where a lock file or a claim belongs cannot be one; 0
// for a plain file.
int NotPlain(const struct stat &info)
{
    if (S_ISREG(info.st_mode)) return 0;
    if (S_ISDIR(info.st_mode)) return EISDIR;
    if (S_ISLNK(info.st_mode)) return ELOOP;
    return EINVAL;
}

// --- the lock file ---

// The lock file of target, a name whose links are followed already, and
// the claim beside a lock file: Take follows the links once for both.
QString LockFileOfFinal(const QString &target)
{
    const QFileInfo file(target);
    return file.path() + QStringLiteral("/.") + file.fileName().toLower() + QStringLiteral(".lock");
}

QString ClaimBeside(const QString &lockFile)
{
    return lockFile.chopped(int(sizeof ".lock") - 1) + QStringLiteral(".claim");
}

// The mode a lock file needs: readable and writable for each class of users
// that may write the folder or the file it guards (an append needs only the
// file), readable where they may only read, so that whoever may change the
// file may lock it too, whatever the umask of the program that made it.
mode_t WantedLockMode(const QByteArray &lockName, const QString &guarded)
{
    struct stat folder {}, file {};
    const QByteArray folderName = QFile::encodeName(QFileInfo(QFile::decodeName(lockName)).path());
    if (::stat(folderName.constData(), &folder) != 0) folder.st_mode = 0;
    const bool fileThere = ::stat(QFile::encodeName(guarded).constData(), &file) == 0;
    mode_t wanted = S_IRUSR | S_IWUSR;
    for (const int shift : {6, 3, 0}) {
        const bool writes = (folder.st_mode >> shift & 2) || (fileThere && (file.st_mode >> shift & 2));
        const bool reads = ((fileThere ? file.st_mode : folder.st_mode) >> shift & 4) != 0;
        if (writes) wanted |= mode_t(6) << shift;
        else if (reads) wanted |= mode_t(4) << shift;
    }
    return wanted;
}

// Gives the lock file open at handle, as info found it, at least the
// wanted mode where this user may change its mode: true when it did. The
// folder may have been shared since the lock file was made.
bool WidenLockFile(int handle, const struct stat &info, const QByteArray &lockName, const QString &guarded)
{
    if (info.st_uid != ::geteuid() && ::geteuid() != 0) return false;
    const mode_t wanted = WantedLockMode(lockName, guarded);
    if ((info.st_mode & wanted) == wanted) return false;
    return ::fchmod(handle, (info.st_mode | wanted) & 07777) == 0;
}

// The lock file open for reading and writing, made when missing; open for
// reading where this user may not write it. -1 with error: what stopped it
// (EACCES, EPERM, EROFS: it cannot be made nor opened here; ELOOP, EISDIR:
// something else is in its place).
int OpenLockFile(const QByteArray &lockName, const QString &guarded, int &error)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        int handle = OpenNoInterrupt(lockName, O_RDWR | O_NONBLOCK);
        bool readOnly = false;
        if (handle < 0 && errno == ENOENT) {
            handle = OpenNoInterrupt(lockName, O_RDWR | O_CREAT | O_EXCL | O_NONBLOCK, S_IRUSR | S_IWUSR);
            if (handle >= 0) {
                ::fchmod(handle, WantedLockMode(lockName, guarded));
                return handle;
            }
            // Made by another program meanwhile: that one is opened.
            if (errno == EEXIST) continue;
        } else if (handle < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
            const int refused = errno;
            handle = OpenNoInterrupt(lockName, O_RDONLY | O_NONBLOCK);
            if (handle < 0) errno = refused;
            readOnly = true;
        }
        if (handle < 0) {
            error = errno;
            return -1;
        }
        struct stat info {};
        const int foreign = ::fstat(handle, &info) != 0 ? errno : NotPlain(info);
        if (foreign) {
            ::close(handle);
            error = foreign;
            return -1;
        }
        if (WidenLockFile(handle, info, lockName, guarded) && readOnly) {
            // Its own maker may now write it.
            ::close(handle);
            continue;
        }
        return handle;
    }
    error = EEXIST;
    return -1;
}

// 0 once the lock is taken without waiting, or the errno.
int TryFlock(int handle, int kind)
{
    for (;;) {
        if (::flock(handle, kind | LOCK_NB) == 0) return 0;
        if (errno != EINTR) return errno;
    }
}

// --- the claim ---

QByteArray ReadSmallFile(const QByteArray &name)
{
    QFile file(QFile::decodeName(name));
    return file.open(QIODevice::ReadOnly) ? file.read(4096) : QByteArray();
}

QByteArray ThisMachine()
{
    static const QByteArray machine = [] {
        char name[256] = {};
        ::gethostname(name, sizeof name - 1);
        return QByteArray(name);
    }();
    return machine;
}

// Tells a start of this machine from the one before it, when the pids begin anew.
QByteArray ThisBoot()
{
    static const QByteArray boot = ReadSmallFile("/proc/sys/kernel/random/boot_id").trimmed();
    return boot;
}

// When the process started, in the system's ticks since the machine did:
// what tells it from a later process given its pid again. -1 unknown.
qint64 ProcessStart(qint64 pid)
{
    const QByteArray stat = ReadSmallFile("/proc/" + QByteArray::number(pid) + "/stat");
    const qsizetype name = stat.lastIndexOf(')');
    if (name < 0) return -1;
    // The fields after the name, from the third on; the start is the 22nd.
    const QList<QByteArray> fields = stat.mid(name + 2).split(' ');
    bool ok = false;
    const qint64 start = fields.size() > 19 ? fields.at(19).toLongLong(&ok) : 0;
    return ok ? start : -1;
}

struct TClaimOwner {
    TLockOwner Told;
    QByteArray Machine, Boot, Flock;
    qint64 Started = -1;
    bool Named = false;   // a whole claim, naming its owner
};

const QByteArray ClaimMark = "ZX50 lock claim";

QByteArray OwnerText(char flock)
{
    static const qint64 started = ProcessStart(::getpid());
    QByteArray text = ClaimMark + '\n';
    text += "machine=" + ThisMachine() + '\n';
    text += "boot=" + ThisBoot() + '\n';
    text += "process=" + QByteArray::number(qint64(::getpid())) + '\n';
    text += "started=" + QByteArray::number(started) + '\n';
    text += "since=" + QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + '\n';
    text += QByteArray("flock=") + (flock == 'x' ? "ex" : flock == 's' ? "sh" : "none") + '\n';
    return text;
}

TClaimOwner ParseOwner(const QByteArray &text)
{
    TClaimOwner owner;
    const QList<QByteArray> lines = text.split('\n');
    // Cut short (its maker is writing it, or stopped while it did): nobody named.
    if (lines.size() < 2 || lines.first() != ClaimMark || !text.endsWith('\n')) return owner;
    for (const QByteArray &line : lines) {
        const qsizetype is = line.indexOf('=');
        if (is < 0) continue;
        const QByteArray key = line.left(is), value = line.mid(is + 1);
        if (key == "machine") owner.Machine = value;
        else if (key == "boot") owner.Boot = value;
        else if (key == "process") owner.Told.Process = value.toLongLong();
        else if (key == "started") owner.Started = value.toLongLong();
        else if (key == "since") owner.Told.SinceMs = value.toLongLong();
        else if (key == "flock") owner.Flock = value;
    }
    owner.Told.Machine = QString::fromUtf8(owner.Machine);
    owner.Named = owner.Told.Process > 0 && !owner.Machine.isEmpty();
    return owner;
}

enum class TOwnerState { Running, Gone, Unknown };

// Whether the owner is a process of this machine that still runs. One of
// another machine, or that a claim cut short names, is not known.
TOwnerState OwnerState(const TClaimOwner &owner)
{
    if (!owner.Named || owner.Machine != ThisMachine()) return TOwnerState::Unknown;
    if (!owner.Boot.isEmpty() && !ThisBoot().isEmpty() && owner.Boot != ThisBoot()) return TOwnerState::Gone;
    const pid_t pid = pid_t(owner.Told.Process);
    if (::kill(pid, 0) != 0 && errno == ESRCH) return TOwnerState::Gone;
    // The pid given to a later process.
    if (owner.Started >= 0) {
        const qint64 started = ProcessStart(pid);
        if (started >= 0 && started != owner.Started) return TOwnerState::Gone;
    }
    return TOwnerState::Running;
}

// How long this program has seen each claim just as it is: one that stays
// the same longer than any change can take is one its owner left, wherever
// that owner ran, measured by this machine's clock alone.
struct TSighting {
    qint64 Device = 0, Inode = 0;
    QByteArray Text;
    QElapsedTimer Since;
};
std::mutex SightingsGuard;
std::map<QByteArray, TSighting> Sightings;

bool SeenUnchangedTooLong(const QByteArray &name, const struct stat &info, const QByteArray &text)
{
    const std::lock_guard<std::mutex> guard(SightingsGuard);
    TSighting &seen = Sightings[name];
    if (!seen.Since.isValid() || seen.Device != qint64(info.st_dev) || seen.Inode != qint64(info.st_ino)
        || seen.Text != text) {
        seen.Device = qint64(info.st_dev);
        seen.Inode = qint64(info.st_ino);
        seen.Text = text;
        seen.Since.start();
    }
    return seen.Since.elapsed() >= SharedFileWaitMs();
}

// A claim as it stands now.
struct TClaimSeen {
    enum { Missing, Held, Left, Foreign } State = Missing;
    int Error = 0;          // Foreign: what is in its place
    bool OwnerGone = false; // Left: its owner is gone from this machine
    TClaimOwner Owner;
    qint64 Device = 0, Inode = 0;
    QByteArray Text;
};

TClaimSeen LookAtClaim(const QByteArray &name)
{
    TClaimSeen seen;
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0) return seen;
    if (const int foreign = NotPlain(info)) {
        seen.State = TClaimSeen::Foreign;
        seen.Error = foreign;
        return seen;
    }
    const int handle = OpenNoInterrupt(name, O_RDONLY | O_NONBLOCK);
    if (handle < 0) {
        // Let go meanwhile; one this user may not read is judged by its
        // staying the same alone.
        if (errno == ENOENT) return seen;
    } else {
        struct stat opened {};
        if (::fstat(handle, &opened) == 0 && opened.st_ino == info.st_ino) {
            char buffer[1024];
            ssize_t got;
            do got = ::read(handle, buffer, sizeof buffer);
            while (got < 0 && errno == EINTR);
            if (got > 0) seen.Text = QByteArray(buffer, qsizetype(got));
        }
        ::close(handle);
    }
    seen.Device = qint64(info.st_dev);
    seen.Inode = qint64(info.st_ino);
    seen.Owner = ParseOwner(seen.Text);
    const TOwnerState state = OwnerState(seen.Owner);
    seen.OwnerGone = state == TOwnerState::Gone;
    const bool left = seen.OwnerGone || (state == TOwnerState::Unknown && SeenUnchangedTooLong(name, info, seen.Text));
    seen.State = left ? TClaimSeen::Left : TClaimSeen::Held;
    return seen;
}

// 0 once this program's claim stands at name, naming it; the errno of
// what stopped it otherwise (EEXIST: another's claim is there).
int MakeClaim(const QByteArray &name, char flock, qint64 &device, qint64 &inode)
{
    const int handle = OpenNoInterrupt(name, O_WRONLY | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
    if (handle < 0) return errno;
    // Readable by every program that may have to judge it.
    ::fchmod(handle, S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);
    int error = WriteToEnd(handle, OwnerText(flock));
    struct stat info {};
    if (!error && ::fstat(handle, &info) != 0) error = errno;
    // A claim that names nobody would keep others out for the whole wait.
    if (::close(handle) != 0 && !error) error = errno;
    if (error) {
        ::unlink(name.constData());
        return error;
    }
    device = qint64(info.st_dev);
    inode = qint64(info.st_ino);
    return 0;
}

// Removes the claim seen as left, unless it has changed since: under a
// claim of the take-over itself, so that two programs taking over one claim
// at once never remove the claim the first of them made after it. True
// when it is gone.
bool TakeOverClaim(const QByteArray &name, const QByteArray &breakName, const TClaimSeen &left)
{
    qint64 device = 0, inode = 0;
    const int made = MakeClaim(breakName, 0, device, inode);
    if (made == EEXIST) {
        // A take-over that a stopped program left is removed as such.
        if (LookAtClaim(breakName).State == TClaimSeen::Left) ::unlink(breakName.constData());
        return false;
    }
    if (made != 0) return false;
    const TClaimSeen now = LookAtClaim(name);
    const bool same = now.State != TClaimSeen::Missing && now.Device == left.Device && now.Inode == left.Inode
                      && now.Text == left.Text;
    if (same) ::unlink(name.constData());
    ::unlink(breakName.constData());
    return same || now.State == TClaimSeen::Missing;
}

QByteArray BreakFileName(const QByteArray &claim) { return claim.chopped(int(sizeof ".claim") - 1) + ".break"; }

void TellTakeOver(const QString &guarded, const TClaimSeen &left, char flock)
{
    // Where the owner stopped while it held the flock this program holds
    // now, nothing rested on its claim.
    if (left.OwnerGone && flock == 'x' && left.Owner.Flock == "ex") return;
    if (TakenOverHook) TakenOverHook(guarded, left.Owner.Told);
}

}  // namespace

QString FinalFileName(const QString &path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth) info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

QString LockFileName(const QString &guarded) { return LockFileOfFinal(FinalFileName(guarded)); }

QString ClaimFileName(const QString &guarded) { return ClaimBeside(LockFileName(guarded)); }

int SharedFileWaitMs()
{
    static const int configured = [] {
        bool ok = false;
        const int ms = qEnvironmentVariableIntValue("ZX50_LOCK_WAIT_MS", &ok);
        return ok && ms >= 0 ? ms : DefaultWaitMs;
    }();
    return WaitSet >= 0 ? WaitSet : configured;
}

void SetSharedFileWaitMs(int ms) { WaitSet = ms; }

bool TFileLock::Take(const QString &guarded, int waitMs, int *why)
{
    Release();
    const QString target = FinalFileName(guarded);
    const QString lockFile = LockFileOfFinal(target);
    const QByteArray lockName = QFile::encodeName(lockFile);
    const QByteArray claimName = QFile::encodeName(ClaimBeside(lockFile));
    const auto fail = [why](int error) {
        if (why) *why = error;
        return false;
    };
    QElapsedTimer waited;
    waited.start();
    bool pause = false;
    for (int quick = 0;;) {
        // Another holds it for moments only; one stopped while it held it
        // must not stop this program for good.
        if (pause) {
            if (waited.elapsed() >= waitMs) return fail(EWOULDBLOCK);
            ::usleep(useconds_t(QRandomGenerator::global()->bounded(2000, 12000)));
        }
        pause = true;
        int opened = 0;
        const int handle = OpenLockFile(lockName, target, opened);
        // A lock file this user cannot open, or make, leaves the claim.
        if (handle < 0 && opened != EACCES && opened != EPERM && opened != EROFS) return fail(opened);
        char flock = 0;   // 'x' exclusive, 's' shared
        int refusal = handle < 0 ? opened : 0;
        if (handle >= 0) {
            int locked = TryFlock(handle, LOCK_EX);
            // A network file system locks a file this user may only read
            // shared: that still keeps out every exclusive holder.
            if (locked == EBADF && (::fcntl(handle, F_GETFL) & O_ACCMODE) == O_RDONLY) {
                locked = TryFlock(handle, LOCK_SH);
                if (!locked) flock = 's';
            } else if (!locked) {
                flock = 'x';
            }
            if (locked && (locked == EWOULDBLOCK || !LocksRefused(locked))) {
                ::close(handle);
                if (locked == EWOULDBLOCK) continue;
                return fail(locked);
            }
            refusal = locked;
        }
        const int claimed = MakeClaim(claimName, flock, FClaimDevice, FClaimInode);
        if (claimed == 0) {
            FHandle = handle;
            FClaim = claimName;
            return true;
        }
        if (claimed == EEXIST) {
            if (handle >= 0) ::close(handle);
            const TClaimSeen seen = LookAtClaim(claimName);
            if (seen.State == TClaimSeen::Foreign) return fail(seen.Error);
            bool gone = seen.State == TClaimSeen::Missing;
            if (seen.State == TClaimSeen::Left && TakeOverClaim(claimName, BreakFileName(claimName), seen)) {
                TellTakeOver(guarded, seen, flock);
                gone = true;
            }
            // Let go or taken over: tried again at once.
            if (gone && ++quick < 100) pause = false;
            continue;
        }
        // No claim can be made here: the exclusive flock keeps every other
        // holder out on its own, as no program can claim the file either.
        if (flock == 'x') {
            FHandle = handle;
            return true;
        }
        if (handle >= 0) ::close(handle);
        // Nor can anything be stored in a folder where no claim can be made.
        if (claimed == EACCES || claimed == EPERM || claimed == EROFS) return fail(claimed);
        if (RefusedHook) RefusedHook(guarded, refusal ? refusal : claimed);
        return true;
    }
}

void TFileLock::Release()
{
    if (!FClaim.isEmpty()) {
        // Only its own: one taken over while this program was stopped stays.
        struct stat info {};
        if (::lstat(FClaim.constData(), &info) == 0 && qint64(info.st_dev) == FClaimDevice
            && qint64(info.st_ino) == FClaimInode)
            ::unlink(FClaim.constData());
        FClaim.clear();
    }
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

void SetLockTakenOverHook(TLockTakenOverHook hook) { TakenOverHook = hook; }
