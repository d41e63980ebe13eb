#include "navdata/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <zip.h>

#include "core/hmsg.h"
#include "core/resources.h"
#include "core/tools.h"
#include "platform/Cp1250.h"
#include "platform/RawFile.h"
#include "platform/SafeFile.h"

namespace {

bool Fail(QString *error, const QString &why)
{
    if (error) *error = why;
    return false;
}

QString ZipError(zip_t *archive) { return ZipErrorReason(zip_get_error(archive)); }

QString JournalFile;
const QString PartMark = QStringLiteral(".zxpart-");

QStringList JournalLines()
{
    QByteArray bytes;
    if (JournalFile.isEmpty() || !ReadWholeFile(JournalFile, bytes)) return {};
    QStringList lines;
    for (const QByteArray &line : bytes.split('\n'))
        if (!line.isEmpty()) lines << QFile::decodeName(line);
    return lines;
}

void WriteJournal(const QStringList &lines)
{
    if (JournalFile.isEmpty()) return;
    if (lines.isEmpty()) {
        QFile::remove(JournalFile);
        return;
    }
    QByteArray bytes;
    for (const QString &line : lines) bytes += QFile::encodeName(line) + '\n';
    QDir().mkpath(QFileInfo(JournalFile).absolutePath());
    WriteFileSafely(JournalFile, bytes);
}

// A temporary archive and what libzip ("<name>.XXXXXX") and the safe write
// that made it left beside it.
void RemoveTemporary(const QString &temporary)
{
    QFile::remove(temporary);
    RemoveSafeWriteLeftoversOf({temporary});
    const QFileInfo info(temporary);
    const QString prefix = info.fileName() + QLatin1Char('.');
    for (const QString &name : QDir(info.absolutePath()).entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden))
        if (name.size() == prefix.size() + 6) QFile::remove(info.absolutePath() + QLatin1Char('/') + name);
}

// A file name for the archive being written, in the target's folder so the
// final rename stays on one file system. It is in the journal until the
// archive is in place or removed, so a program killed meanwhile removes it
// at its next start.
QString TemporaryBeside(const QString &target, int &failure)
{
    failure = EEXIST;
    const QFileInfo info(target);
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = info.absolutePath() + QLatin1Char('/') + info.fileName() + PartMark;
        for (int i = 0; i < 6; ++i) name += QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]);
        // Named in the journal before it exists: no moment leaves it unnamed.
        QStringList lines = JournalLines();
        lines << name;
        WriteJournal(lines);
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        failure = errno;
        lines.removeAll(name);
        WriteJournal(lines);
        if (failure != EEXIST) return QString();
    }
    return QString();
}

// The temporary archive is the target for the user: a failure of its
// writing names the target.
QString AsTarget(QString why, const QString &temporary, const QString &target)
{
    return why.replace(QDir::toNativeSeparators(temporary), QDir::toNativeSeparators(target));
}

void Discard(const QString &temporary)
{
    RemoveTemporary(temporary);
    QStringList lines = JournalLines();
    lines.removeAll(temporary);
    WriteJournal(lines);
}

bool ReplaceWith(const QString &temporary, const QString &target, QString *error)
{
    // An archive gets the mode of the one it replaces, a new one the usual mode.
    GiveModeOfTarget(temporary, target);
    std::error_code code;
    std::filesystem::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData(), code);
    if (code) {
        Discard(temporary);
        return Fail(error, WriteFailureText(target, SystemReason(code.value())));
    }
    Discard(temporary);
    return true;
}

// Adds (or replaces) the files in an open archive that becomes target. The
// names of an archive for other installations and other tools (level9 off:
// a tree export) are UTF-8 and marked so, which every current tool reads;
// the resource archives keep the Windows-1250 names their members have had.
bool AddFiles(zip_t *archive, const QString &target, const std::vector<TZipInput> &files, bool level9, QString *error)
{
    for (const TZipInput &input : files) {
        const QByteArray name = level9 ? ToCp1250(input.Name) : input.Name.toUtf8();
        zip_source_t *source = zip_source_file(archive, QFile::encodeName(input.File).constData(), 0, -1);
        if (!source) return Fail(error, ReadFailureMessage(input.File, ZipError(archive)));
        zip_int64_t index = zip_name_locate(archive, name.constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_RAW);
        if (index >= 0) {
            if (zip_file_replace(archive, zip_uint64_t(index), source, 0) < 0) {
                zip_source_free(source);
                return Fail(error, WriteFailureText(target, ZipError(archive)));
            }
        } else {
            index = zip_file_add(archive, name.constData(), source, level9 ? ZIP_FL_ENC_CP437 : ZIP_FL_ENC_UTF_8);
            if (index < 0) {
                zip_source_free(source);
                return Fail(error, WriteFailureText(target, ZipError(archive)));
            }
        }
        const bool store = level9 && StoredWithoutCompression(input.Name);
        zip_set_file_compression(archive, zip_uint64_t(index), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, level9 ? 9 : 0);
    }
    return true;
}

bool WriteArchive(const QString &source, const QString &target, const std::vector<TZipInput> &files, bool level9,
                  QString *error)
{
    QString why;
    if (!ForceFolders(QFileInfo(target).absolutePath(), why)) return Fail(error, why);
    int failure = 0;
    const QString temporary = TemporaryBeside(target, failure);
    if (temporary.isEmpty()) return Fail(error, WriteFailureText(target, SystemReason(failure)));
    if (!source.isEmpty() && QFileInfo(source).isFile()) {
        QFile::remove(temporary);
        if (!CopyFileSafely(source, temporary, &why)) {
            Discard(temporary);
            return Fail(error, AsTarget(why, temporary, target));
        }
    }
    int code = 0;
    const int flags = source.isEmpty() || !QFileInfo(source).isFile() ? ZIP_CREATE | ZIP_TRUNCATE : ZIP_CREATE;
    zip_t *archive = zip_open(QFile::encodeName(temporary).constData(), flags, &code);
    if (!archive) {
        why = ZipErrorReason(code);
        Discard(temporary);
        return Fail(error, WriteFailureText(target, why));
    }
    if (!AddFiles(archive, target, files, level9, error)) {
        zip_discard(archive);
        Discard(temporary);
        return false;
    }
    if (zip_close(archive) < 0) {
        why = ZipError(archive);
        zip_discard(archive);
        Discard(temporary);
        return Fail(error, WriteFailureText(target, why));
    }
    // An archive left without members is not written by libzip.
    if (!QFileInfo(temporary).isFile()) {
        if (!WriteFileSafely(temporary, QByteArray::fromHex("504b0506000000000000000000000000000000000000"), &why)) {
            Discard(temporary);
            return Fail(error, AsTarget(why, temporary, target));
        }
    }
    return ReplaceWith(temporary, target, error);
}

}  // namespace

bool StoredWithoutCompression(const QString &name)
{
    static const char *const packed[] = {"gif", "png", "z", "zip", "zoo", "arc", "lzh", "arj", "taz", "tgz", "lha"};
    const QString suffix = QFileInfo(name).suffix();
    for (const char *ext : packed)
        if (suffix.compare(QLatin1String(ext), Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool WriteNewZip(const QString &zipFile, const std::vector<TZipInput> &files, QString *error)
{
    return WriteArchive(QString(), zipFile, files, false, error);
}

bool AddToZip(const QString &source, const QString &target, const std::vector<TZipInput> &files, QString *error)
{
    return WriteArchive(source, target, files, true, error);
}

void SetArchiveJournal(const QString &journalFile) { JournalFile = journalFile; }

void RemoveUnfinishedArchives()
{
    // Only names the writer makes are removed, whatever the journal holds.
    for (const QString &temporary : JournalLines())
        if (QFileInfo(temporary).fileName().contains(PartMark)) RemoveTemporary(temporary);
    WriteJournal({});
}
