#include "core/resources.h"

#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/kinds.h"
#include "platform/Cp1250.h"
#include "platform/FileLookup.h"
#include "platform/RawFile.h"
#include "platform/SafeFile.h"
#include "platform/StoredPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include <zip.h>

TResources *Resources = nullptr;

namespace {

// Archives made on Windows store names in the code page of the machine that
// made them; tools on other systems store UTF-8. Bytes that form valid UTF-8
// with at least one non-ASCII character are taken as UTF-8, all else as
// Windows-1250, and the result is kept to what the data model can hold.
QString DecodeMemberName(const char *raw)
{
    const QByteArray bytes(raw);
    bool ascii = true;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) { ascii = false; break; }
    if (!ascii) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(bytes);
        if (!utf8.hasError()) return ReduceToCp1250(text);
    }
    return FromCp1250(bytes);
}

// The look-up form of a stored path: "/" separators, Windows-1250 capitals.
QString PathKey(const QString &path)
{
    QString key = UpperCaseCp1250(path);
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return key;
}

struct ZipCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

// The archive of a file opened for reading, which it takes over: closed
// with the archive, or at once when it is none.
ZipHandle OpenArchive(int fd, QString *reason = nullptr)
{
    int error = 0;
    ZipHandle archive(zip_fdopen(fd, 0, &error));
    if (!archive) {
        ::close(fd);
        if (reason) *reason = ZipErrorReason(error);
    }
    return archive;
}

QString DamagedArchive()
{
    return GetLocalMessageText(QStringLiteral("hmsgErrorDamagedArchive"),
                               QStringLiteral("Archiwum jest uszkodzone lub nie jest archiwum zip"),
                               QStringLiteral("The archive is damaged or is no zip archive"));
}

// The archive path as it exists on disk, whatever the case of its letters.
QString ExistingArchive(const QString &zipFile)
{
    return zipFile.isEmpty() ? QString() : FindFileNoCase(zipFile);
}

bool IsUsableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() > 0;
}

} // namespace

QString ZipErrorReason(const zip_error *error)
{
    if (zip_error_system_type(error) == ZIP_ET_SYS) return SystemErrorMessage(zip_error_code_system(error));
    switch (zip_error_code_zip(error)) {
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_EOF:
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
        return DamagedArchive();
    case ZIP_ER_NOENT:
        return SystemErrorMessage(ENOENT);
    case ZIP_ER_MEMORY:
        return SystemErrorMessage(ENOMEM);
    default:
        return QString::fromLocal8Bit(zip_error_strerror(const_cast<zip_error *>(error)));
    }
}

QString ZipErrorReason(int code)
{
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const QString reason = ZipErrorReason(&e);
    zip_error_fini(&e);
    return reason;
}

bool IsSoundName(const QString &name)
{
    const QString ext = UpperCaseCp1250(QFileInfo(StoredFileName(name)).suffix());
    return ext == QLatin1String("WAV") || ext == QLatin1String("MP3");
}

void TResources::TZipCloser::operator()(zip *archive) const { zip_discard(archive); }

TResources::TPackIndex *TResources::IndexOf(const QString &ZipFile, QString *reason)
{
    const QString path = ExistingArchive(ZipFile);
    if (path.isEmpty()) {
        if (reason) *reason = SystemErrorMessage(ENOENT);
        return nullptr;
    }
    const QString absolute = QFileInfo(path).absoluteFilePath();

    auto found = FIndexes.find(absolute);
    if (found != FIndexes.end() && FCheck == TArchiveCheck::AsOpened) return &found->second;
    // The stamp is taken from the file opened, not looked up: a network
    // client tells another machine's change only to one that opens it. The
    // same opening serves the archive when it is read anew.
    const int fd = ::open(QFile::encodeName(absolute).constData(), O_RDONLY | O_CLOEXEC);
    TFileStamp stamp;
    if (fd < 0 || !ReadFileStamp(fd, stamp)) {
        const int error = errno != 0 ? errno : EIO;
        if (fd >= 0) ::close(fd);
        if (reason) *reason = SystemErrorMessage(error);
        return nullptr;
    }
    if (found != FIndexes.end() && found->second.Stamp == stamp) {
        ::close(fd);
        return &found->second;
    }

    if (found != FIndexes.end()) FIndexes.erase(found);
    ZipHandle archive = OpenArchive(fd, reason);
    if (!archive) return nullptr;

    TPackIndex index;
    index.Stamp = stamp;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *raw = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!raw) continue;
        const QString name = DecodeMemberName(raw);
        const int position = static_cast<int>(index.Names.size());
        index.Names.append(name);
        index.Entries.push_back(static_cast<zip_uint64_t>(i));
        if (!index.ByName.contains(name)) index.ByName.insert(name, position);
        const QString key = PathKey(name);
        if (!index.ByPath.contains(key)) index.ByPath.insert(key, position);
        const QString fileKey = StoredFileName(key);
        if (!fileKey.isEmpty() && !index.ByFileName.contains(fileKey))
            index.ByFileName.insert(fileKey, position);
    }
    index.Archive.reset(archive.release());
    return &FIndexes.insert_or_assign(absolute, std::move(index)).first->second;
}

QString TResources::FindInPack(const QString &Name, const QString &ZipFile)
{
    const TPackIndex *index = IndexOf(ZipFile);
    if (!index) return Name;
    const auto found = index->ByFileName.constFind(UpperCaseCp1250(Name));
    if (found == index->ByFileName.constEnd()) return Name;
    return UpperCaseCp1250(index->Names.at(found.value()));
}

void TResources::ListArchive(const QString &ZipFile, QStringList &List)
{
    if (const TPackIndex *index = IndexOf(ZipFile)) List.append(index->Names);
}

bool TResources::ExtractWith(const QString &ZipFile, const QString &Member, const TMemberWrite &write,
                             QString &readReason)
{
    QString openReason;
    TPackIndex *index = IndexOf(ZipFile, &openReason);
    if (!index) {
        readReason = openReason.isEmpty() ? DamagedArchive() : openReason;
        return false;
    }
    // A member named exactly as stored is that one, though another differs from it only in case.
    int position = index->ByName.value(Member, -1);
    if (position < 0) position = index->ByPath.value(PathKey(Member), -1);
    if (position < 0) {
        readReason = DamagedArchive();
        return false;
    }
    // The member comes from the archive as its list was read: the one open
    // file both came from.
    zip_t *archive = index->Archive.get();
    zip_file_t *member = zip_fopen_index(archive, index->Entries[size_t(position)], 0);
    if (!member) {
        readReason = ZipErrorReason(zip_get_error(archive));
        zip_error_clear(archive);
        return false;
    }
    const bool written = write([member, &readReason](QIODevice &out) {
        char buffer[65536];
        while (true) {
            const zip_int64_t got = zip_fread(member, buffer, sizeof buffer);
            if (got < 0) {
                readReason = ZipErrorReason(zip_file_get_error(member));
                return false;
            }
            if (got == 0) return true;
            if (out.write(buffer, got) != got) return false;
        }
    });
    zip_fclose(member);
    return written;
}

bool TResources::ExtractMember(const QString &ZipFile, const QString &Member, const QString &Target)
{
    // The copy is one of the temporary folder's, made again when needed.
    QString readReason;
    return ExtractWith(
        ZipFile, Member, [&Target](const TMemberCopy &copy) { return ReplaceScratchFile(Target, copy); }, readReason);
}

bool TResources::ExtractMember(const QString &ZipFile, const QString &Member, const QString &Target, QString &error,
                               QString *reason, bool waitForDisk)
{
    QString readReason;
    const bool written = ExtractWith(
        ZipFile, Member,
        [&](const TMemberCopy &copy) {
            return waitForDisk ? WriteFileSafely(Target, copy, &error, reason)
                               : WriteFileUnsynced(Target, copy, &error, reason);
        },
        readReason);
    if (!readReason.isEmpty()) {
        error = ReadFailureMessage(ZipFile, readReason);
        if (reason) *reason = error;
    }
    return written;
}

QString TResources::GetResourceFile(const QString &Name, const TResourcePlaces &places)
{
    if (Name.isEmpty()) return QString();
    const bool sound = IsSoundName(Name);

    QString path = FindFileNoCase(FromStoredPath(Name));
    if (path.isEmpty()) {
        const auto &find = sound ? places.FindSound : places.FindPicture;
        path = find ? find(Name) : Name;
        const QString existing = FindFileNoCase(FromStoredPath(path));
        if (!existing.isEmpty()) return existing;
    } else {
        return path;
    }

    // Only the member's file-name part names the copy, so no stored path can
    // reach outside the temporary folder.
    const QString member = path != Name ? path : Name;
    const QString fileName = StoredFileName(member);
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        return QString();
    if (places.TempFolder.isEmpty() || !QDir().mkpath(places.TempFolder)) return QString();
    // Joined by hand: QDir::filePath takes a name starting with ":" for a
    // resource path and returns it unchanged, which would put the copy in the
    // current folder.
    const QString folder = QDir(places.TempFolder).absolutePath();
    const QString target = QDir::cleanPath(folder + QLatin1Char('/') + fileName);
    if (QFileInfo(target).absolutePath() != folder) return QString();

    // A failed copy leaves an earlier one in place; that one is still usable.
    ExtractMember(sound ? places.SoundPack : places.PicturePack, member, target);
    return IsUsableFile(target) ? target : QString();
}

TResourcePlaces ProgramResourcePlaces()
{
    TResourcePlaces places;
    places.FindSound = &FindSoundFile;
    places.FindPicture = &FindPictureFile;
    places.SoundPack = SoundPackFile;
    places.PicturePack = PicturePackFile;
    places.TempFolder = TempDir;
    return places;
}

QString TResources::GetResourceFile(const QString &Name)
{
    return GetResourceFile(Name, ProgramResourcePlaces());
}

void TResources::ListPack(const QString &IndexFile, QStringList &List)
{
    ListArchive(IndexFile == SoundIndexFile ? SoundPackFile : PicturePackFile, List);
}
