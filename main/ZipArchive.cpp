/*
 * Writes zip archives through libzip without touching the target until the end. Each write goes to
 * a temporary file beside the target, optionally seeded with a copy of an existing archive. The
 * input files are added or replaced there, and the file is then renamed over the target.
 * WriteNewZip starts from nothing and deflates at level 0; AddToZip starts from a source archive,
 * uses level 9 and stores already packed files. Every failure path removes the temporary file and
 * reports through the optional error pointer.
 */
#include "main/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <zip.h>

#include "platform/Cp1250.h"

namespace {

bool Fail(QString *error, const QString &why)
{
    // The error pointer may be null; the result is false either way so callers can return it
    // directly.
    if (error) *error = why;
    return false;
}

QString ZipError(zip_t *archive)
{
    return QString::fromLocal8Bit(zip_strerror(archive));
}

// A file name for the archive being written, in the target's folder so the
// final rename stays on one file system.
QString TemporaryBeside(const QString &target)
{
    QTemporaryFile file(QFileInfo(target).absolutePath() + QStringLiteral("/.zip-XXXXXX"));
    // Only the name is wanted: the empty file must outlive this object until libzip opens it or
    // the copy takes its place.
    file.setAutoRemove(false);
    if (!file.open()) return QString();
    const QString name = file.fileName();
    file.close();
    return name;
}

bool ReplaceWith(const QString &temporary, const QString &target, QString *error)
{
    std::error_code code;
    std::filesystem::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData(), code);
    if (code) {
        QFile::remove(temporary);
        return Fail(error, QStringLiteral("Cannot write file \"%1\". %2").arg(target, QString::fromStdString(code.message())));
    }
    return true;
}

// Adds (or replaces) the files in an open archive.
bool AddFiles(zip_t *archive, const std::vector<TZipInput> &files, bool level9, QString *error)
{
    for (const TZipInput &input : files) {
        const QByteArray name = ToCp1250(input.Name);
        // Offset 0 and length -1 take the whole input file.
        zip_source_t *source = zip_source_file(archive, QFile::encodeName(input.File).constData(), 0, -1);
        if (!source) return Fail(error, ZipError(archive));
        // Members are matched by their raw CP1250 bytes, ignoring case, so a name already in the
        // archive is replaced rather than added twice.
        zip_int64_t index = zip_name_locate(archive, name.constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_RAW);
        if (index >= 0) {
            if (zip_file_replace(archive, zip_uint64_t(index), source, 0) < 0) {
                // libzip keeps no hold on a source it failed to use, so it is freed here.
                zip_source_free(source);
                return Fail(error, ZipError(archive));
            }
        } else {
            index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_CP437);
            if (index < 0) {
                zip_source_free(source);
                return Fail(error, ZipError(archive));
            }
        }
        // With level9 false every member is deflated at level 0; with it true, suffixes listed by
        // StoredWithoutCompression are stored and the rest deflated at level 9.
        const bool store = level9 && StoredWithoutCompression(input.Name);
        zip_set_file_compression(archive, zip_uint64_t(index), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, level9 ? 9 : 0);
    }
    return true;
}

bool WriteArchive(const QString &source, const QString &target, const std::vector<TZipInput> &files, bool level9,
                  QString *error)
{
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return Fail(error, QStringLiteral("Cannot create folder \"%1\".").arg(QFileInfo(target).absolutePath()));
    const QString temporary = TemporaryBeside(target);
    if (temporary.isEmpty()) return Fail(error, QStringLiteral("Cannot write file \"%1\".").arg(target));
    if (!source.isEmpty() && QFileInfo(source).isFile()) {
        // QFile::copy does not overwrite, so the empty temporary file must go first.
        QFile::remove(temporary);
        if (!QFile::copy(source, temporary)) {
            QFile::remove(temporary);
            return Fail(error, QStringLiteral("Cannot read file \"%1\".").arg(source));
        }
        QFile(temporary).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                        | QFileDevice::ReadOther);
    }
    int code = 0;
    // Truncation applies only when there is no source archive, so the temporary file starts as a
    // new archive; with a source the copied members are kept.
    const int flags = source.isEmpty() || !QFileInfo(source).isFile() ? ZIP_CREATE | ZIP_TRUNCATE : ZIP_CREATE;
    zip_t *archive = zip_open(QFile::encodeName(temporary).constData(), flags, &code);
    if (!archive) {
        QFile::remove(temporary);
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        const QString why = QString::fromLocal8Bit(zip_error_strerror(&e));
        zip_error_fini(&e);
        return Fail(error, why);
    }
    if (!AddFiles(archive, files, level9, error)) {
        zip_discard(archive);
        QFile::remove(temporary);
        return false;
    }
    if (zip_close(archive) < 0) {
        const QString why = ZipError(archive);
        // A failed zip_close leaves the archive open, so it still has to be discarded.
        zip_discard(archive);
        QFile::remove(temporary);
        return Fail(error, why);
    }
    // An archive left without members is not written by libzip.
    if (!QFileInfo(temporary).isFile()) {
        QFile file(temporary);
        if (!file.open(QIODevice::WriteOnly)) return Fail(error, file.errorString());
        file.write(QByteArray::fromHex("504b0506000000000000000000000000000000000000"));
    }
    return ReplaceWith(temporary, target, error);
}

}  // namespace

bool StoredWithoutCompression(const QString &name)
{
    // The suffix after the last dot is compared ignoring case: Photo.PNG is stored, a name without
    // a dot is not.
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
