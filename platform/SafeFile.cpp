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
qint64 WriteLimit = -1;

bool Fail(QString *error, const QString &path, const QString &reason)
{
    if (error) *error = WriteFailureText(path, reason);
    return false;
}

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
            const qint64 n = File.write(data + done, allowed - done);
            if (n <= 0) {
                Reason = File.error() == QFileDevice::NoError ? SystemReason(EIO) : File.errorString();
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

// Why the temporary file could not be made: QSaveFile's own texts are not
// the system's, so the usual causes are told by errno's texts.
QString OpenReason(const QString &path, const QSaveFile &file)
{
    const QFileInfo info(path);
    if (!QFileInfo(info.absolutePath()).isDir()) return SystemReason(ENOENT);
    if (info.exists() && (!info.isWritable() || info.isDir())) return SystemReason(info.isDir() ? EISDIR : EACCES);
    if (!QFileInfo(info.absolutePath()).isWritable()) return SystemReason(EACCES);
    return file.errorString();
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

QString WriteFailureText(const QString &fileName, const QString &reason)
{
    if (FailureText) return FailureText(fileName, reason);
    return QStringLiteral("The file \"%1\" could not be saved: %2").arg(QDir::toNativeSeparators(fileName), reason);
}

// Qt's texts of the usual causes come in the interface language once its
// translations are loaded; others are the C library's.
QString SystemReason(int error) { return qt_error_string(error); }

void SetSafeWriteLimit(qint64 limit) { WriteLimit = limit; }

bool WriteFileSafely(const QString &path, const std::function<bool(QIODevice &)> &writer, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return Fail(error, path, OpenReason(path, file));
    TSafeStream stream(file);
    const bool written = writer(stream);
    QString reason = stream.Reason;
    if (!written || stream.Failed() || !Sync(file, reason)) {
        file.cancelWriting();
        // A writer that gives up on its own has said why where it was asked.
        return Fail(error, path, reason.isEmpty() ? file.errorString() : reason);
    }
    if (!file.commit()) return Fail(error, path, file.errorString());
    return true;
}

bool WriteFileSafely(const QString &path, const QByteArray &data, QString *error)
{
    return WriteFileSafely(path, [&data](QIODevice &f) { return f.write(data) == data.size(); }, error);
}

bool CopyFileSafely(const QString &source, const QString &target, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("Cannot open file \"%1\". %2").arg(source, in.errorString());
        return false;
    }
    QString readError;
    const bool ok = WriteFileSafely(
        target,
        [&](QIODevice &out) {
            char block[65536];
            for (;;) {
                const qint64 got = in.read(block, sizeof block);
                if (got < 0) {
                    readError = in.errorString();
                    return false;
                }
                if (got == 0) return true;
                if (out.write(block, got) != got) return false;
            }
        },
        error);
    if (!readError.isEmpty() && error) *error = QStringLiteral("Cannot read file \"%1\". %2").arg(source, readError);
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
        if (!(writer ? writer(fresh, f.Data, error) : WriteFileSafely(fresh, f.Data, error))) {
            discard();
            return false;
        }
    }
    // From here on the new files are the current ones, whatever stops us.
    if (!WriteFileSafely(CommitName(paths), paths.join(QLatin1Char('\n')).toUtf8(), error)) {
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
