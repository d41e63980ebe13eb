#include "platform/SafeFile.h"

#include "platform/RawFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

TWriteFailureText FailureText = nullptr;
TWriteFailureText ReadText = nullptr;
TSystemReasonText ReasonText = nullptr;
qint64 WriteLimit = -1;

bool Fail(QString *error, const QString &path, const QString &reason)
{
    if (error) *error = WriteFailureText(path, reason);
    return false;
}

// The reason of the call that failed just now; the file classes' own texts
// are English whatever the interface speaks.
QString LastReason() { return SystemReason(errno != 0 ? errno : EIO); }

// What stands between a writer and the temporary file: every write goes
// straight to the file and the first failure is kept with its reason, so a
// writer that ignores a result cannot make a short file count.
class TSafeStream : public QIODevice {
public:
    explicit TSafeStream(QSaveFile &file) : File(file) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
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
    QSaveFile &File;
    qint64 Written = 0;
};

// Why the temporary file could not be made (code: errno of the attempt).
// QSaveFile refuses a folder or a file it may not replace without asking the
// system, so those are asked here.
QString OpenReason(const QString &path, int code)
{
    const QFileInfo info(path);
    if (info.isDir()) return SystemReason(EISDIR);
    if (info.exists() && ::access(QFile::encodeName(path).constData(), W_OK) != 0) return SystemReason(errno);
    if (code != 0) return SystemReason(code);
    if (!QFileInfo(info.absolutePath()).isDir()) return SystemReason(ENOENT);
    return SystemReason(EACCES);
}

// The data reach the disk before the rename, or the write fails. File
// systems that cannot sync say so with these, which are no failure.
bool Sync(QSaveFile &file, QString &reason)
{
    const int handle = file.handle();
    if (handle < 0) return true;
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
void SetReadFailureText(TWriteFailureText text) { ReadText = text; }
void SetSystemReasonText(TSystemReasonText text) { ReasonText = text; }

QString WriteFailureText(const QString &fileName, const QString &reason)
{
    if (FailureText) return FailureText(fileName, reason);
    return QStringLiteral("The file \"%1\" could not be saved: %2").arg(QDir::toNativeSeparators(fileName), reason);
}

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
bool WriteThroughTemporary(const QString &path, const std::function<bool(QIODevice &)> &writer, QString *error,
                           bool wait, const QString &shown)
{
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const int code = errno;
        return Fail(error, shown, OpenReason(path, code));
    }
    TSafeStream stream(file);
    const bool written = writer(stream);
    QString reason = stream.Reason;
    if (!written || stream.Failed() || (wait && !Sync(file, reason))) {
        file.cancelWriting();
        // A writer that gives up on its own has said why where it was asked.
        return Fail(error, shown, reason.isEmpty() ? file.errorString() : reason);
    }
    errno = 0;
    if (!file.commit()) return Fail(error, shown, LastReason());
    return true;
}

std::function<bool(QIODevice &)> BytesWriter(const QByteArray &data)
{
    return [&data](QIODevice &f) { return f.write(data) == data.size(); };
}

}  // namespace

bool WriteFileSafely(const QString &path, const std::function<bool(QIODevice &)> &writer, QString *error)
{
    return WriteThroughTemporary(path, writer, error, true, path);
}

bool WriteScratchFile(const QString &path, const QByteArray &data, QString *error)
{
    return WriteThroughTemporary(path, BytesWriter(data), error, false, path);
}

bool WriteFileSafely(const QString &path, const QByteArray &data, QString *error)
{
    return WriteFileSafely(path, BytesWriter(data), error);
}

bool CopyFileSafely(const QString &source, const QString &target, QString *error)
{
    QFile in(source);
    errno = 0;
    if (!in.open(QIODevice::ReadOnly)) {
        if (error) *error = ReadFailureText(source, LastReason());
        return false;
    }
    QString readError;
    const bool ok = WriteFileSafely(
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
        error);
    if (!readError.isEmpty() && error) *error = ReadFailureText(source, readError);
    return ok;
}

bool ReadWholeFile(const QString &path, QByteArray &data) { return ReadFileBytes(path, data) == 0; }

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
