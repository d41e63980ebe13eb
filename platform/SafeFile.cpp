#include "platform/SafeFile.h"

#include "platform/FileLock.h"
#include "platform/FileLookup.h"
#include "platform/RawFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <optional>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TWriteFailureText FailureText = nullptr;
TWriteFailureText ReadText = nullptr;
THeldFileText HeldText = nullptr;
TLockFailureText LockText = nullptr;
TSystemReasonText ReasonText = nullptr;
qint64 WriteLimit = -1;

bool Fail(QString *error, const QString &path, const QString &reason, QString *why = nullptr)
{
    if (error) *error = WriteFailureText(path, reason);
    if (why) *why = reason;
    return false;
}

// The reason of the call that failed just now; the file classes' own texts
// are English whatever the interface speaks.
QString LastReason() { return SystemReason(errno != 0 ? errno : EIO); }

// A safe write's temporary file: beside its target, so that the rename stays
// on one file system, and named by the target, a mark and six random
// letters, so that one a stopped program left is told apart from every file
// the program did not make. The writer holds a lock on it until the rename:
// a leftover is one whose lock nobody holds. It is made and locked under a
// name of its own, and only then takes the temporary name, so no clean-up
// ever finds a live temporary file unlocked. The clean-up removes what a
// stopped program left under that first name too: a file removed there
// before its lock fails its move, and its writer makes another.
const QLatin1String TemporaryMark(".zxsave-");
const QLatin1String MakingMark(".zxmake-");
constexpr int RandomLetters = 6;
const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

class TTemporaryFile {
public:
    TTemporaryFile() = default;
    TTemporaryFile(const TTemporaryFile &) = delete;
    TTemporaryFile &operator=(const TTemporaryFile &) = delete;
    ~TTemporaryFile() { Discard(); }

    // A new file beside target with the mode target has (0666 less the umask
    // when there is none); false with the system's reason.
    bool Create(const QString &target, QString &reason)
    {
        struct stat old {};
        const bool exists = ::stat(QFile::encodeName(target).constData(), &old) == 0;
        // Readable by nobody else until it has the old file's mode.
        const mode_t mode = exists ? 0600 : 0666;
        for (int attempt = 0; attempt < 100; ++attempt) {
            QString letters;
            for (int i = 0; i < RandomLetters; ++i)
                letters += QLatin1Char(Letters[QRandomGenerator::global()->bounded(int(sizeof Letters) - 1)]);
            const QByteArray making = QFile::encodeName(target + MakingMark + letters);
            const QByteArray name = QFile::encodeName(target + TemporaryMark + letters);
            Handle = ::open(making.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (Handle < 0) {
                if (errno == EEXIST) continue;
                reason = SystemReason(errno);
                return false;
            }
            // Where the file system keeps no locks, no clean-up can take
            // one either: it leaves the file alone.
            if (::flock(Handle, LOCK_EX) != 0 && !LocksRefused(errno)) {
                reason = SystemReason(errno);
                ::unlink(making.constData());
                Discard();
                return false;
            }
            if (exists) ::fchmod(Handle, old.st_mode & 07777);
            if (!TakeName(making, name)) {
                const int error = errno;
                if (error != ENOENT) ::unlink(making.constData());
                Discard();
                // Taken by another, or removed by a clean-up before the lock.
                if (error == EEXIST || error == ENOENT) continue;
                reason = SystemReason(error);
                return false;
            }
            Name = name;
            return true;
        }
        reason = SystemReason(EEXIST);
        return false;
    }
    int Handle = -1;

    // Puts the file in place of target (only where no file of that name is,
    // unless replace); false with the system's reason, the file then removed.
    bool RenameOver(const QString &target, QString &reason, bool replace = true)
    {
        const QByteArray to = QFile::encodeName(target);
        if (replace ? ::rename(Name.constData(), to.constData()) != 0 : !TakeName(Name, to)) {
            reason = SystemReason(errno);
            return false;
        }
        Name.clear();
        ::close(Handle);
        Handle = -1;
        return true;
    }
    void Discard()
    {
        if (!Name.isEmpty()) ::unlink(Name.constData());
        Name.clear();
        if (Handle >= 0) ::close(Handle);
        Handle = -1;
    }

private:
    // from becomes to unless a file of that name exists (errno EEXIST).
    static bool TakeName(const QByteArray &from, const QByteArray &to)
    {
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return true;
        if (errno != EINVAL && errno != ENOSYS) return false;
        // A file system that cannot refuse to replace: the random letters
        // make a clash all but impossible.
        if (::access(to.constData(), F_OK) == 0) {
            errno = EEXIST;
            return false;
        }
        return ::rename(from.constData(), to.constData()) == 0;
    }
    QByteArray Name;
};

// What stands between a writer and the temporary file: every write goes
// straight to the file and the first failure is kept with its reason, so a
// writer that ignores a result cannot make a short file count.
class TSafeStream : public QIODevice {
public:
    explicit TSafeStream(QFile &file) : File(file) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }
    bool Failed() const { return !Reason.isEmpty(); }
    QString Reason;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override
    {
        if (Failed()) return -1;
        qint64 allowed = len;
        if (WriteLimit >= 0 && Written + len > WriteLimit) allowed = qMax<qint64>(0, WriteLimit - Written);
        // A short write is tried again: the file reports its reason only
        // for a write that wrote nothing.
        for (qint64 done = 0; done < allowed;) {
            errno = 0;
            const qint64 n = File.write(data + done, allowed - done);
            if (n <= 0) {
                Reason = LastReason();
                return -1;
            }
            done += n;
            Written += n;
        }
        if (allowed < len) {
            Reason = SystemReason(ENOSPC);
            return -1;
        }
        return len;
    }

private:
    QFile &File;
    qint64 Written = 0;
};


// Why no file can be written there, before a temporary file is tried: the
// usual causes in errno's texts.
QString RefusalReason(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir()) return SystemReason(EISDIR);
    if (info.exists() && ::access(QFile::encodeName(path).constData(), W_OK) != 0) return SystemReason(errno);
    return QString();
}

// The data reach the disk before the rename, or the write fails. File
// systems that cannot sync say so with these, which are no failure.
bool Sync(int handle, QString &reason)
{
    if (::fsync(handle) == 0) return true;
    if (errno == EINVAL || errno == EROFS || errno == ENOTSUP) return true;
    reason = SystemReason(errno);
    return false;
}

QString NewName(const QString &path) { return path + QStringLiteral(".new"); }
QString CommitName(const QStringList &paths) { return paths.first() + QStringLiteral(".commit"); }

void SyncFolder(const QString &path)
{
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (folder < 0) return;
    ::fsync(folder);
    ::close(folder);
}

}  // namespace

void SetWriteFailureText(TWriteFailureText text) { FailureText = text; }

QString WriteFailureText(const QString &fileName, const QString &reason)
{
    if (FailureText) return FailureText(fileName, reason);
    return QStringLiteral("The file \"%1\" could not be saved: %2").arg(QDir::toNativeSeparators(fileName), reason);
}

void SetReadFailureText(TWriteFailureText text) { ReadText = text; }
void SetHeldFileText(THeldFileText text) { HeldText = text; }

QString HeldFileText(const QString &fileName)
{
    if (HeldText) return HeldText(fileName);
    return QStringLiteral("Another program is changing the file \"%1\" now, so it could not be saved. Try again in a "
                          "moment.")
        .arg(QDir::toNativeSeparators(fileName));
}
void SetLockFailureText(TLockFailureText text) { LockText = text; }

QString LockFailureReason(const QString &guarded, int error)
{
    // What stands in the way is named: the claim where it is the one that
    // is a link or a folder, the lock file otherwise.
    QString file = LockFileName(guarded);
    if (error == ELOOP || error == EISDIR || error == EINVAL) {
        const QString claim = ClaimFileName(guarded);
        const QFileInfo lockInfo(file), claimInfo(claim);
        if ((lockInfo.isFile() && !lockInfo.isSymLink()) && (claimInfo.exists() || claimInfo.isSymLink())) file = claim;
    }
    const QString reason = SystemReason(error);
    if (LockText) return LockText(file, reason);
    return QStringLiteral("its lock file \"%1\" cannot be locked (%2)").arg(QDir::toNativeSeparators(file), reason);
}

void SetSystemReasonText(TSystemReasonText text) { ReasonText = text; }

QString ReadFailureText(const QString &fileName, const QString &reason)
{
    if (ReadText) return ReadText(fileName, reason);
    return QStringLiteral("The file \"%1\" could not be read: %2").arg(QDir::toNativeSeparators(fileName), reason);
}

QString SystemReason(int error) { return ReasonText ? ReasonText(error) : qt_error_string(error); }

void SetSafeWriteLimit(qint64 limit) { WriteLimit = limit; }

namespace {

// wait: the data reach the disk before the rename. A failure names shown,
// the file the user knows.
// replace false: the file is made only where none is (errno EEXIST otherwise).
// stillThere, when given, is asked just before the rename whether the file
// to be replaced is still the one the data were made from; when it is not,
// nothing is written and stale is set.
bool WriteThroughTemporary(const QString &path, const std::function<bool(QIODevice &)> &writer, QString *error,
                           bool wait, const QString &shown, QString *why = nullptr, bool replace = true,
                           const std::function<bool()> &stillThere = {}, bool *stale = nullptr)
{
    if (path.isEmpty()) return Fail(error, shown, SystemReason(ENOENT), why);
    const QString target = FinalFileName(path);
    QString reason = RefusalReason(target);
    if (!reason.isEmpty()) return Fail(error, shown, reason, why);
    TTemporaryFile temporary;
    if (!temporary.Create(target, reason)) return Fail(error, shown, reason, why);
    QFile file;
    errno = 0;
    if (!file.open(temporary.Handle, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
        return Fail(error, shown, LastReason(), why);
    TSafeStream stream(file);
    const bool written = writer(stream);
    reason = stream.Reason;
    // A writer that gives up on its own has said why where it was asked.
    if (!written || stream.Failed()) return Fail(error, shown, reason.isEmpty() ? SystemReason(ECANCELED) : reason, why);
    if (wait && !Sync(temporary.Handle, reason)) return Fail(error, shown, reason, why);
    if (stillThere && !stillThere()) {
        if (stale) *stale = true;
        return false;
    }
    if (!temporary.RenameOver(target, reason, replace)) return Fail(error, shown, reason, why);
    return true;
}

std::function<bool(QIODevice &)> BytesWriter(const QByteArray &data)
{
    return [&data](QIODevice &f) { return f.write(data) == data.size(); };
}

}  // namespace

bool WriteFileSafely(const QString &path, const std::function<bool(QIODevice &)> &writer, QString *error,
                     QString *reason)
{
    return WriteThroughTemporary(path, writer, error, true, path, reason);
}

bool WriteFileSafely(const QString &path, const QByteArray &data, QString *error)
{
    return WriteFileSafely(path, BytesWriter(data), error);
}

bool WriteFileSafelyAs(const QString &path, const QByteArray &data, const QString &shown, QString *error,
                       QString *reason)
{
    return WriteThroughTemporary(path, BytesWriter(data), error, true, shown, reason);
}

namespace {

bool CopyThroughTemporary(const QString &source, const QString &target, QString *error, bool wait)
{
    QFile in(source);
    errno = 0;
    if (!in.open(QIODevice::ReadOnly)) {
        if (error) *error = ReadFailureText(source, LastReason());
        return false;
    }
    QString readError;
    const bool ok = WriteThroughTemporary(
        target,
        [&](QIODevice &out) {
            char block[65536];
            for (;;) {
                errno = 0;
                const qint64 got = in.read(block, sizeof block);
                if (got < 0) {
                    readError = LastReason();
                    return false;
                }
                if (got == 0) return true;
                if (out.write(block, got) != got) return false;
            }
        },
        error, wait, target);
    if (!readError.isEmpty() && error) *error = ReadFailureText(source, readError);
    return ok;
}

}  // namespace

bool CopyFileSafely(const QString &source, const QString &target, QString *error)
{
    return CopyThroughTemporary(source, target, error, true);
}

bool WriteFileUnsynced(const QString &path, const QByteArray &data, QString *error)
{
    return WriteThroughTemporary(path, BytesWriter(data), error, false, path);
}

bool WriteFileUnsynced(const QString &path, const std::function<bool(QIODevice &)> &writer, QString *error,
                       QString *reason)
{
    return WriteThroughTemporary(path, writer, error, false, path, reason);
}

bool CopyFileUnsynced(const QString &source, const QString &target, QString *error)
{
    return CopyThroughTemporary(source, target, error, false);
}

bool SyncFileSystem(const QString &folder, QString *error, QString *reason)
{
    errno = 0;
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return Fail(error, folder, LastReason(), reason);
    const bool synced = ::syncfs(handle) == 0;
    const int why = errno;
    ::close(handle);
    if (synced || why == EINVAL || why == EROFS || why == ENOTSUP) return true;
    return Fail(error, folder, SystemReason(why), reason);
}

bool ReadWholeFile(const QString &path, QByteArray &data) { return ReadFileBytes(path, data) == 0; }

bool ChangeFileLocked(const QString &path, const TFileChange &change, QString *error, int waitMs, bool *held)
{
    if (held) *held = false;
    if (path.isEmpty()) return Fail(error, path, SystemReason(ENOENT));
    const QString target = FinalFileName(path);
    // Every program that changes or appends to the file takes its lock
    // before it reads it, and puts the new file in place before it lets go.
    TFileLock lock;
    int why = 0;
    if (!lock.Take(target, waitMs, &why)) {
        if (why != EWOULDBLOCK) return Fail(error, path, LockFailureReason(target, why));
        if (held) *held = true;
        if (error) *error = HeldFileText(path);
        return false;
    }
    // Each round ends in the change made, or begins again on the file that a
    // program taking no lock made meanwhile.
    for (int round = 0; round < 1000; ++round) {
        QByteArray stored;
        TFileStamp read;
        const int unread = ReadFileBytes(target, stored, &read);
        if (unread == ENOENT) {
            const std::optional<QByteArray> data = change(nullptr);
            if (!data) return true;
            if (WriteThroughTemporary(target, BytesWriter(*data), error, true, path, nullptr, false)) return true;
            if (!QFileInfo::exists(target)) return false;
            continue;
        }
        if (unread != 0) {
            if (error) *error = ReadFailureText(path, SystemReason(unread));
            return false;
        }
        const std::optional<QByteArray> data = change(&stored);
        if (!data) return true;
        bool stale = false;
        const auto stillRead = [&] {
            TFileStamp now;
            return ReadFileStamp(target, now) && now == read;
        };
        if (WriteThroughTemporary(target, BytesWriter(*data), error, true, path, nullptr, true, stillRead, &stale))
            return true;
        if (!stale) return false;
    }
    return Fail(error, path, SystemReason(EAGAIN));
}

bool WriteFilesTogether(const QList<TFileWrite> &files, QString *error, const TFileWriter &writer)
{
    if (files.isEmpty()) return true;
    QStringList paths;
    for (const TFileWrite &f : files) paths << f.Path;
    FinishFilesTogether(paths);
    const auto discard = [&paths] {
        for (const QString &p : paths) QFile::remove(NewName(p));
    };
    for (const TFileWrite &f : files) {
        const QString fresh = NewName(f.Path);
        const bool written = writer ? writer(fresh, f.Data, error)
                                    : WriteThroughTemporary(fresh, BytesWriter(f.Data), error, true, f.Path);
        if (!written) {
            discard();
            return false;
        }
    }
    // From here on the new files are the current ones, whatever stops us.
    const QByteArray commit = paths.join(QLatin1Char('\n')).toUtf8();
    if (!WriteThroughTemporary(CommitName(paths), BytesWriter(commit), error, true, paths.first())) {
        discard();
        return false;
    }
    for (const QString &p : paths) {
        if (::rename(QFile::encodeName(NewName(p)).constData(), QFile::encodeName(p).constData()) != 0)
            return Fail(error, p, SystemReason(errno));
    }
    SyncFolder(paths.first());
    QFile::remove(CommitName(paths));
    return true;
}

void FinishFilesTogether(const QStringList &paths)
{
    if (paths.isEmpty()) return;
    // What a write cut off mid-way left beside the files.
    QStringList written{CommitName(paths)};
    for (const QString &p : paths) written << p << NewName(p);
    RemoveSafeWriteLeftoversOf(written);
    const bool committed = QFileInfo(CommitName(paths)).isFile();
    for (const QString &p : paths) {
        const QString fresh = NewName(p);
        if (!QFileInfo::exists(fresh)) continue;
        if (committed) ::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(p).constData());
        else QFile::remove(fresh);
    }
    if (committed) {
        SyncFolder(paths.first());
        QFile::remove(CommitName(paths));
    }
}

namespace {

// A name, then mark, then the random letters.
bool HasMarkAndLetters(const QString &fileName, QLatin1String mark)
{
    const qsizetype at = fileName.size() - RandomLetters - mark.size();
    if (at <= 0 || QStringView(fileName).mid(at, mark.size()) != mark) return false;
    for (qsizetype i = at + mark.size(); i < fileName.size(); ++i) {
        const char16_t c = fileName.at(i).unicode();
        if (c == 0 || c > 127 || !std::strchr(Letters, char(c))) return false;
    }
    return true;
}

}  // namespace

bool IsSafeWriteTemporary(const QString &fileName) { return HasMarkAndLetters(fileName, TemporaryMark); }

namespace {

// Removes from folder the temporary files of safe writes of the files named
// names, or of any file when names is empty.
int RemoveLeftovers(const QString &folder, const QStringList &names)
{
    const auto leftOverOfNamed = [&names](const QString &candidate) {
        return std::any_of(names.cbegin(), names.cend(), [&candidate](const QString &name) {
            return candidate.size() == name.size() + TemporaryMark.size() + RandomLetters && candidate.startsWith(name);
        });
    };
    int removed = 0;
    // Only names that hold a mark are looked at more closely.
    QStringList candidates;
    ListFolderEntries(folder, [&](const TFolderEntry &entry) {
        const char *name = entry.Name();
        if (std::strstr(name, TemporaryMark.data()) || std::strstr(name, MakingMark.data()))
            candidates << QFile::decodeName(name);
    });
    for (const QString &candidate : candidates) {
        if (!IsSafeWriteTemporary(candidate) && !HasMarkAndLetters(candidate, MakingMark)) continue;
        if (!names.isEmpty() && !leftOverOfNamed(candidate)) continue;
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + candidate);
        // Opened for writing where it may be: a network file system tries
        // an exclusive lock only on a descriptor that can write.
        int handle = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (handle < 0) handle = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (handle < 0) continue;
        struct stat info {};
        // A write under way holds its file locked; only a file nobody
        // writes is left over.
        if (::fstat(handle, &info) == 0 && S_ISREG(info.st_mode) && ::flock(handle, LOCK_EX | LOCK_NB) == 0
            && ::unlink(path.constData()) == 0)
            ++removed;
        ::close(handle);
    }
    return removed;
}

}  // namespace

int RemoveSafeWriteLeftovers(const QStringList &folders)
{
    int removed = 0;
    QSet<QString> seen;
    for (const QString &folder : folders) {
        if (folder.isEmpty()) continue;
        const QString real = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
        if (seen.contains(real)) continue;
        seen.insert(real);
        removed += RemoveLeftovers(real, {});
    }
    return removed;
}

void RemoveSafeWriteLeftoversOf(const QStringList &paths)
{
    // Each folder is listed once, for all the files in it.
    QMap<QString, QStringList> namesByFolder;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        namesByFolder[info.absolutePath()] << info.fileName();
    }
    for (auto it = namesByFolder.cbegin(); it != namesByFolder.cend(); ++it) RemoveLeftovers(it.key(), it.value());
}
