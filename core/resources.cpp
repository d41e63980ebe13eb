/*
 * Finds resource files (sounds and pictures) on disk or inside zip archives through libzip, and
 * copies archive members out under size and kind checks. IndexOf keeps one open archive per
 * absolute path together with an index of its members, looked up by exact stored name, by path key
 * and by file name, and rebuilds it when the file's stamp changes. Every extraction goes through
 * ExtractWith: it finds the member, refuses it through MemberRefusal, then hands a copy function
 * to a writer that streams the member with ReadArchiveMember. Member names are decoded by how they
 * are marked or where they were made, and libzip errors become local messages through
 * ZipErrorReason.
 */
#include "core/resources.h"

#include "core/FileBounds.h"
#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/kinds.h"
#include "platform/Cp1250.h"
#include "platform/Cp852.h"
#include "platform/FileLookup.h"
#include "platform/RawFile.h"
#include "platform/SafeFile.h"
#include "platform/StoredPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QBuffer>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <memory>
#include <unistd.h>

#include <zip.h>

// The program's one resource finder; it is only declared here and set elsewhere.
TResources *Resources = nullptr;

namespace {

// True for an empty array; a byte with its high bit set makes it false.
bool IsAscii(const QByteArray &bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// The look-up form of a stored path: "/" separators, Windows-1250 capitals.
QString PathKey(const QString &path)
{
    // For example "pics\Dom.bmp" becomes "PICS/DOM.BMP", so stored names differing only in case or
    // separator give the same key.
    QString key = UpperCaseCp1250(path);
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return key;
}

// zip_discard closes the archive without writing anything back to it.
struct ZipCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

// The archive of a file opened for reading, which it takes over: closed
// with the archive, or at once when it is none.
ZipHandle OpenArchive(int fd, QString *reason = nullptr)
{
    // zip_fdopen takes over the descriptor only when it succeeds, so on failure it is closed here.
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

QString MemberText(const char *key, const char *polish, const char *english, const TArchiveMember &member,
                   const QList<TFormatArg> &more = {})
{
    // The member's name always comes first, so it fills the first placeholder of every member
    // message.
    QList<TFormatArg> args{QDir::toNativeSeparators(member.Name)};
    args += more;
    return FormatLocalMessage(key, polish, english, args);
}

// The archive path as it exists on disk, whatever the case of its letters.
QString ExistingArchive(const QString &zipFile)
{
    return zipFile.isEmpty() ? QString() : FindFileNoCase(zipFile);
}

// A zero-length file counts as absent.
bool IsUsableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() > 0;
}

} // namespace

QString ZipErrorReason(const zip_error *error)
{
    // System-level failures use the system's own text for their errno value.
    if (zip_error_system_type(error) == ZIP_ET_SYS) return SystemErrorMessage(zip_error_code_system(error));
    switch (zip_error_code_zip(error)) {
    // Every one of these codes reads as a damaged or non-zip archive to the user.
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_EOF:
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_MULTIDISK:
    case ZIP_ER_SEEK:
    case ZIP_ER_READ:
        return DamagedArchive();
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return GetLocalMessageText(QStringLiteral("hmsgErrorEncrypted"), QStringLiteral("Plik w archiwum jest zaszyfrowany"),
                                   QStringLiteral("A file in the archive is encrypted"));
    case ZIP_ER_NOENT:
        return SystemErrorMessage(ENOENT);
    case ZIP_ER_MEMORY:
        return SystemErrorMessage(ENOMEM);
    default:
        // libzip's own words are English: its number tells the rest.
        return FormatLocalMessage("hmsgErrorZip", "Błąd archiwum zip nr %d", "Zip archive error %d",
                                  {qint64(zip_error_code_zip(error))});
    }
}

// Wraps a bare libzip code in a zip_error_t so that it takes the same mapping as an error reported
// by an archive.
QString ZipErrorReason(int code)
{
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const QString reason = ZipErrorReason(&e);
    zip_error_fini(&e);
    return reason;
}

QString MemberName(zip *archive, quint64 index)
{
    // Null when the index names no entry or the entry has no name; the caller gets an empty name.
    const char *raw = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
    if (!raw) return QString();
    const QByteArray bytes(raw);
    // ASCII reads the same in every encoding tried below.
    if (IsAscii(bytes)) return QString::fromLatin1(bytes);
    // Asked to follow the format strictly, libzip gives a name marked as
    // UTF-8 as it is stored and converts every other from code page 437.
    const char *strict = zip_get_name(archive, index, ZIP_FL_ENC_STRICT);
    // Any name left here has a non-ASCII byte, which the strict form would convert from code page
    // 437, so equal bytes mean the name was marked as UTF-8.
    if (strict && bytes == strict) return ReduceToCp1250(QString::fromUtf8(bytes));
    zip_uint8_t system = ZIP_OPSYS_DEFAULT;
    // Names from archives made under DOS are decoded as code page 852.
    if (zip_file_get_external_attributes(archive, index, 0, &system, nullptr) == 0 && system == ZIP_OPSYS_DOS)
        return ReduceToCp1250(FromCp852(bytes));
    // Otherwise bytes that form valid UTF-8 are taken as UTF-8, and anything else as Windows-1250.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return ReduceToCp1250(text);
    return FromCp1250(bytes);
}

TArchiveMember DescribeMember(zip *archive, quint64 index)
{
    TArchiveMember member;
    member.Index = index;
    member.Name = MemberName(archive, index);
    zip_stat_t stat;
    if (zip_stat_index(archive, index, 0, &stat) == 0) {
        // Sizes past the qint64 range are held at its maximum, so the signed comparisons with
        // bounds still refuse the member; without a valid size the field keeps its default.
        if (stat.valid & ZIP_STAT_SIZE) member.Size = stat.size > quint64(std::numeric_limits<qint64>::max())
                                                          ? std::numeric_limits<qint64>::max()
                                                          : qint64(stat.size);
        member.Encrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
    }
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // Unix-made entries keep their file mode in the upper 16 bits of the external attributes,
    // where a symbolic link is recognised.
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0 && system == ZIP_OPSYS_UNIX)
        member.Link = ((attributes >> 16) & S_IFMT) == S_IFLNK;
    return member;
}

// Checks go in order: encryption, link, negative size, then the bound; an empty result means the
// member may be read.
QString MemberRefusal(const TArchiveMember &member, qint64 bound)
{
    if (member.Encrypted)
        return MemberText("hmsgArchiveFileEncrypted", "Plik \"%s\" w archiwum jest zaszyfrowany",
                          "The file \"%s\" in the archive is encrypted", member);
    if (member.Link)
        return MemberText("hmsgArchiveFileLink", "Plik \"%s\" w archiwum jest dowiązaniem symbolicznym, a nie plikiem",
                          "The file \"%s\" in the archive is a symbolic link, not a file", member);
    if (member.Size < 0) return DamagedArchive();
    if (member.Size > bound)
        return MemberText("hmsgArchiveFileOverBound",
                          "Plik \"%s\" w archiwum rozpakowuje się do %s, a plik tego rodzaju nie bywa większy niż %s",
                          "The file \"%s\" in the archive unpacks to %s, while a file of its kind is never larger "
                          "than %s",
                          member, {SizeText(member.Size), SizeText(bound)});
    return QString();
}

bool ReadArchiveMember(zip *archive, const TArchiveMember &member, qint64 bound,
                       const std::function<bool(const char *, qsizetype)> &take, QString &reason)
{
    reason = MemberRefusal(member, bound);
    if (!reason.isEmpty()) return false;
    zip_file_t *file = zip_fopen_index(archive, member.Index, 0);
    if (!file) {
        reason = ZipErrorReason(zip_get_error(archive));
        zip_error_clear(archive);
        return false;
    }
    // Members are read in 64 KiB pieces, so no member is ever held whole here.
    char buffer[65536];
    qint64 done = 0;
    bool read = true;
    while (true) {
        const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
        if (got < 0) {
            reason = ZipErrorReason(zip_file_get_error(file));
            read = false;
            break;
        }
        if (got == 0) break;
        // libzip tells a member longer than declared only once it gave all of it.
        done += got;
        // For example a member declared as 100 bytes that yields 120 is refused at the piece that
        // passes 100, before any of those extra bytes reach take.
        if (done > member.Size) {
            reason = MemberText("hmsgArchiveFilePastSize",
                                "Plik \"%s\" w archiwum rozpakowuje się do więcej, niż archiwum podaje: archiwum jest "
                                "uszkodzone",
                                "The file \"%s\" in the archive unpacks to more than the archive says: the archive is "
                                "damaged",
                                member);
            read = false;
            break;
        }
        // When take refuses, reason stays empty, so callers can tell a failed write from a failed
        // read.
        if (!take(buffer, qsizetype(got))) {
            read = false;
            break;
        }
    }
    // Reached on every path once the member was opened, so it is always closed.
    zip_fclose(file);
    return read;
}

// total adds up across calls; a member refused on its own adds nothing, and one passing
// archiveBound is still added. For example with archiveBound 10 MB and total 9 MB, a 2 MB member
// makes total 11 MB and is refused.
QString MemberRefusal(const TArchiveMember &member, qint64 bound, qint64 &total, qint64 archiveBound)
{
    const QString refusal = MemberRefusal(member, bound);
    if (!refusal.isEmpty() || (total += member.Size) <= archiveBound) return refusal;
    return FormatLocalMessage("hmsgArchiveOverBound",
                              "Pliki tego archiwum rozpakowują się razem do ponad %s (przekroczone przy pliku \"%s\")",
                              "The files of this archive unpack to more than %s together (passed at the file \"%s\")",
                              {SizeText(archiveBound), QDir::toNativeSeparators(member.Name)});
}

bool IsSoundName(const QString &name)
{
    // The extension of the file-name part decides, in any letter case.
    const QString ext = UpperCaseCp1250(QFileInfo(StoredFileName(name)).suffix());
    return ext == QLatin1String("WAV") || ext == QLatin1String("MP3");
}

void TResources::TZipCloser::operator()(zip *archive) const { zip_discard(archive); }

TResources::TPackIndex *TResources::IndexOf(const QString &ZipFile, QString *reason)
{
    // The file is found whatever the case of its letters, and its absolute path keys the cache.
    const QString path = ExistingArchive(ZipFile);
    if (path.isEmpty()) {
        if (reason) *reason = SystemErrorMessage(ENOENT);
        return nullptr;
    }
    const QString absolute = QFileInfo(path).absoluteFilePath();

    auto found = FIndexes.find(absolute);
    // With the AsOpened check a cached index is used without looking at the file again.
    if (found != FIndexes.end() && FCheck == TArchiveCheck::AsOpened) return &found->second;
    // The stamp is taken from the file opened, not looked up: a network
    // client tells another machine's change only to one that opens it. The
    // same opening serves the archive when it is read anew.
    const int fd = ::open(QFile::encodeName(absolute).constData(), O_RDONLY | O_CLOEXEC);
    TFileStamp stamp;
    if (fd < 0 || !ReadFileStamp(fd, stamp)) {
        // A failure that leaves errno at zero is reported as an input/output error.
        const int error = errno != 0 ? errno : EIO;
        if (fd >= 0) ::close(fd);
        if (reason) *reason = SystemErrorMessage(error);
        return nullptr;
    }
    // An unchanged stamp keeps the cached index and its open archive; the fresh descriptor is not
    // needed.
    if (found != FIndexes.end() && found->second.Stamp == stamp) {
        ::close(fd);
        return &found->second;
    }

    // Removed before reopening, so a failing open leaves no stale index behind.
    if (found != FIndexes.end()) FIndexes.erase(found);
    ZipHandle archive = OpenArchive(fd, reason);
    if (!archive) return nullptr;

    TPackIndex index;
    index.Stamp = stamp;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // Nameless entries are skipped, so positions count only listed members and member.Index
        // keeps libzip's own index.
        if (!zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW)) continue;
        TArchiveMember member = DescribeMember(archive.get(), static_cast<zip_uint64_t>(i));
        const QString name = member.Name;
        const int position = static_cast<int>(index.Names.size());
        index.Names.append(name);
        index.Members.push_back(std::move(member));
        // Among members with the same key, the first in archive order wins in each lookup.
        if (!index.ByName.contains(name)) index.ByName.insert(name, position);
        const QString key = PathKey(name);
        if (!index.ByPath.contains(key)) index.ByPath.insert(key, position);
        // The file-name key comes from the upper-case path key; a name with an empty file-name
        // part gets no entry.
        const QString fileKey = StoredFileName(key);
        if (!fileKey.isEmpty() && !index.ByFileName.contains(fileKey))
            index.ByFileName.insert(fileKey, position);
    }
    // The archive stays open in the index so later extractions read from the very file that was
    // listed.
    index.Archive.reset(archive.release());
    return &FIndexes.insert_or_assign(absolute, std::move(index)).first->second;
}

QString TResources::FindInPack(const QString &Name, const QString &ZipFile)
{
    const TPackIndex *index = IndexOf(ZipFile);
    if (!index) return Name;
    // Returns the stored name in capitals, or Name unchanged when the archive cannot be read or
    // has no such file.
    const auto found = index->ByFileName.constFind(UpperCaseCp1250(Name));
    if (found == index->ByFileName.constEnd()) return Name;
    return UpperCaseCp1250(index->Names.at(found.value()));
}

void TResources::ListArchive(const QString &ZipFile, QStringList &List)
{
    // Appends to List; an archive that cannot be read adds nothing.
    if (const TPackIndex *index = IndexOf(ZipFile)) List.append(index->Names);
}

bool TResources::ListMembers(const QString &ZipFile, std::vector<TArchiveMember> &Members, QString *reason)
{
    Members.clear();
    QString why;
    const TPackIndex *index = IndexOf(ZipFile, &why);
    if (!index) {
        // An open that failed without a reason is reported as a damaged archive.
        if (reason) *reason = why.isEmpty() ? DamagedArchive() : why;
        return false;
    }
    Members = index->Members;
    return true;
}

bool TResources::ExtractWith(const QString &ZipFile, const QString &Member, int position, qint64 bound,
                             const TMemberWrite &write, QString &readReason)
{
    QString openReason;
    TPackIndex *index = IndexOf(ZipFile, &openReason);
    if (!index) {
        readReason = openReason.isEmpty() ? DamagedArchive() : openReason;
        return false;
    }
    // A negative position means look-up by name: the exact stored name first, then the case- and
    // separator-free path key.
    if (position < 0) {
        // A member named exactly as stored is that one, though another differs from it only in case.
        position = index->ByName.value(Member, -1);
        if (position < 0) position = index->ByPath.value(PathKey(Member), -1);
    }
    // Also rejects a position given by the caller that lies outside the list.
    if (position < 0 || size_t(position) >= index->Members.size()) {
        readReason = DamagedArchive();
        return false;
    }
    const TArchiveMember &member = index->Members[size_t(position)];
    // Refusal comes before the writer is called, so a refused member never touches the target.
    readReason = MemberRefusal(member, bound);
    if (!readReason.isEmpty()) return false;
    // The member comes from the archive as its list was read: the one open
    // file both came from.
    zip_t *archive = index->Archive.get();
    // The writer decides where out goes; ReadArchiveMember fills readReason only when the archive
    // side fails.
    return write([&](QIODevice &out) {
        return ReadArchiveMember(archive, member, bound,
                                 [&out](const char *bytes, qsizetype size) { return out.write(bytes, size) == size; },
                                 readReason);
    });
}

bool TResources::ExtractMember(const QString &ZipFile, const QString &Member, const QString &Target)
{
    // The copy is one of the temporary folder's, made again when needed.
    QString readReason;
    // The bound comes from the member's name, through ResourceBound.
    return ExtractWith(
        ZipFile, Member, -1, ResourceBound(Member),
        [&Target](const TMemberCopy &copy) { return ReplaceScratchFile(Target, copy); }, readReason);
}

bool TResources::ExtractMemberAt(const QString &ZipFile, int position, const QString &Target, qint64 bound,
                                 QString &error, QString *reason, bool waitForDisk)
{
    QString readReason;
    const bool written = ExtractWith(
        ZipFile, QString(), position, bound,
        [&](const TMemberCopy &copy) {
            return waitForDisk ? WriteFileSafely(Target, copy, &error, reason)
                               : WriteFileUnsynced(Target, copy, &error, reason);
        },
        readReason);
    // Only a read-side reason replaces error; a failed write keeps what the writer put there.
    if (!readReason.isEmpty()) {
        error = ReadFailureMessage(ZipFile, readReason);
        if (reason) *reason = error;
    }
    return written;
}

bool TResources::ReadMemberAt(const QString &ZipFile, int position, QByteArray &Data, qint64 bound, QString &reason)
{
    Data.clear();
    QString readReason;
    const bool read = ExtractWith(
        ZipFile, QString(), position, bound,
        [&](const TMemberCopy &copy) {
            // The buffer writes into Data, which was emptied above.
            QBuffer buffer(&Data);
            buffer.open(QIODevice::WriteOnly);
            return copy(buffer);
        },
        readReason);
    // Data is emptied again so that part of a member is never returned.
    if (!read) {
        Data.clear();
        reason = ReadFailureMessage(ZipFile, readReason.isEmpty() ? DamagedArchive() : readReason);
    }
    return read;
}

QString TResources::GetResourceFile(const QString &Name, const TResourcePlaces &places)
{
    if (Name.isEmpty()) return QString();
    const bool sound = IsSoundName(Name);

    // First the name itself is tried as a path on disk.
    QString path = FindFileNoCase(FromStoredPath(Name));
    if (path.isEmpty()) {
        const auto &find = sound ? places.FindSound : places.FindPicture;
        // Without a finder for the kind, the name itself is taken as the member's name.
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
    // A file-name part of "." or ".." would name the folder or its parent, so it is refused.
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        return QString();
    if (places.TempFolder.isEmpty() || !QDir().mkpath(places.TempFolder)) return QString();
    // Joined by hand: QDir::filePath takes a name starting with ":" for a
    // resource path and returns it unchanged, which would put the copy in the
    // current folder.
    const QString folder = QDir(places.TempFolder).absolutePath();
    const QString target = QDir::cleanPath(folder + QLatin1Char('/') + fileName);
    // The copy must land directly in the temporary folder; cleanPath could otherwise move a joined
    // name elsewhere.
    if (QFileInfo(target).absolutePath() != folder) return QString();

    // A failed copy leaves an earlier one in place; that one is still usable.
    ExtractMember(sound ? places.SoundPack : places.PicturePack, member, target);
    // A missing or empty target gives an empty path.
    return IsUsableFile(target) ? target : QString();
}

// Gathers the finders, packs and temporary folder from the program's settings.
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
    // Any index file other than the sound index lists the picture pack.
    ListArchive(IndexFile == SoundIndexFile ? SoundPackFile : PicturePackFile, List);
}
