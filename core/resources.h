#pragma once
// Sounds and pictures that exercises name by bare file names. A name is looked
// up in the sound or picture folders on disk, then in the zip archive of its
// kind; a member found only in an archive is copied out into the temporary
// folder so that players and picture controls can open an ordinary file.
//
// Member names may use "\" or "/" and are matched without regard to case; the
// first member in archive order wins. Each archive is kept open with its
// member list while the archive file stays the same, so repeated look-ups and
// extractions neither reopen nor rescan it: libzip reads the whole central
// directory at every open.

#include <QHash>
#include <QString>
#include <QStringList>

#include "platform/RawFile.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QIODevice;
struct zip;

// Where a resource is looked for: the look-ups of a name in the folders and
// then the archive (FindSoundFile / FindPictureFile), the two archives and the
// folder that receives extracted copies.
struct TResourcePlaces {
    std::function<QString(const QString &)> FindSound;
    std::function<QString(const QString &)> FindPicture;
    QString SoundPack;
    QString PicturePack;
    QString TempFolder;
};

// The program's own: its folder lists, archives and temporary folder.
TResourcePlaces ProgramResourcePlaces();

// True when the name's extension is ".wav" or ".mp3" in any case of letters.
bool IsSoundName(const QString &name);

// Why libzip failed, in the interface language: the system's reason when
// the system failed, a damaged archive as such, an encrypted member as
// encrypted; never libzip's own words.
struct zip_error;
QString ZipErrorReason(const zip_error *error);
// The same for the code zip_open gives (errno stands for the system's part).
QString ZipErrorReason(int code);

// One member of an archive as its central directory declares it.
struct TArchiveMember {
    // The stored name, read as the tool that wrote it meant it: UTF-8 when
    // marked so (the UTF-8 flag, or a Unicode path field that libzip takes
    // in its place), code page 852 when written on MS-DOS or Windows ("made
    // by" MS-DOS) without the mark, else UTF-8 when the bytes are UTF-8 and
    // Windows-1250 when they are not (this program's exports until now);
    // kept to what Windows-1250 holds.
    QString Name;
    quint64 Index = 0;       // in the archive
    qint64 Size = -1;        // unpacked, as declared; -1 when not declared
    bool Encrypted = false;
    bool Link = false;       // a symbolic link stored by a Unix tool
};
TArchiveMember DescribeMember(zip *archive, quint64 index);
// The member's name alone, by the same rule.
QString MemberName(zip *archive, quint64 index);
// Why a member is not taken, before it is read (encrypted, a link, declared
// larger than bound), in the interface language and naming the member; ""
// when it may be read.
QString MemberRefusal(const TArchiveMember &member, qint64 bound);
// Reads the member, handing its bytes to take as they come, and stops it
// when it unpacks past what it declares: such an archive is damaged, and a
// member that may take no more than bound takes no more. False with the
// reason (naming the member) when it was refused or stopped, or take
// returned false (reason then left as it is).
bool ReadArchiveMember(zip *archive, const TArchiveMember &member, qint64 bound,
                       const std::function<bool(const char *, qsizetype)> &take, QString &reason);
// The same for a member of an archive whose members taken may unpack to no
// more than archiveBound together: total, what those taken before it
// declare, takes its declared size too, and a refusal past archiveBound
// names it.
QString MemberRefusal(const TArchiveMember &member, qint64 bound, qint64 &total, qint64 archiveBound);

class TResources {
public:
    // How an archive read before is taken again: checked at each use
    // through its file opened anew, so that another program's or another
    // machine's change is seen; or, by the short-lived resources of one
    // command that reads an archive member by member, as it was opened.
    enum class TArchiveCheck { EachUse, AsOpened };
    explicit TResources(TArchiveCheck check = TArchiveCheck::EachUse) : FCheck(check) {}
    TResources(const TResources &) = delete;
    TResources &operator=(const TResources &) = delete;

    // A path of an existing file holding the resource Name (a bare file name
    // or a path), or "" when it is found nowhere. Uses the program's folder
    // lists, archives and temporary folder.
    QString GetResourceFile(const QString &Name);
    QString GetResourceFile(const QString &Name, const TResourcePlaces &places);

    // The stored path, upper-cased, of the first member of ZipFile whose
    // file-name part equals Name without regard to case; Name itself when the
    // archive holds none or cannot be read.
    QString FindInPack(const QString &Name, const QString &ZipFile);

    // Appends the stored path of every member of the sound archive (when
    // IndexFile is the sound index) or the picture archive, in archive order.
    void ListPack(const QString &IndexFile, QStringList &List);
    void ListArchive(const QString &ZipFile, QStringList &List);

    // Every member of ZipFile in archive order; false with the reason when
    // the archive cannot be read (missing, damaged, no zip at all).
    bool ListMembers(const QString &ZipFile, std::vector<TArchiveMember> &Members, QString *reason = nullptr);

    // Copies the member named Member (any separator, any case; a member
    // stored under exactly that name before one differing in case) of ZipFile to
    // Target through a temporary file in Target's folder, so a copy that is
    // still open elsewhere is replaced, never truncated. The member is a
    // sound or a picture by its name, held to that kind's bound. False on
    // any failure; an earlier Target then stays as it was.
    bool ExtractMember(const QString &ZipFile, const QString &Member, const QString &Target);
    // The member at position (of ListMembers) into a file of the user's (an
    // imported tree, an update's member), held to bound: written safely,
    // and a failure told in error with the file (the archive or Target) and
    // the reason, and in reason alone. Without waitForDisk the file is put
    // in place whole but not waited for: one of many that the caller makes
    // durable together (SyncFileSystem).
    bool ExtractMemberAt(const QString &ZipFile, int position, const QString &Target, qint64 bound, QString &error,
                         QString *reason = nullptr, bool waitForDisk = true);
    // The member at position into memory, held to bound; false with the
    // reason (the archive's) when it cannot be read whole.
    bool ReadMemberAt(const QString &ZipFile, int position, QByteArray &Data, qint64 bound, QString &reason);

    // Forgets the kept member lists and closes the archives (they are also
    // renewed whenever an archive file changes).
    void Clear() { FIndexes.clear(); }

private:
    struct TZipCloser {
        void operator()(zip *archive) const;
    };
    struct TPackIndex {
        TFileStamp Stamp;
        std::unique_ptr<zip, TZipCloser> Archive;   // open while the file stays the same
        QStringList Names;              // as stored, in archive order
        std::vector<TArchiveMember> Members;   // the same order
        QHash<QString, int> ByFileName; // upper-cased file-name part -> first member
        QHash<QString, int> ByPath;     // upper-cased path with "/" -> first member
        QHash<QString, int> ByName;     // exactly as stored -> first member
    };
    // The open archive with its member list, opened and read again when the
    // file changed; nullptr when the archive is missing or unreadable (reason
    // then says why, when given).
    TPackIndex *IndexOf(const QString &ZipFile, QString *reason = nullptr);
    TArchiveCheck FCheck;
    // The member's bytes given to write as a copy to run on the target's
    // device; readReason says why the archive did not give them.
    using TMemberCopy = std::function<bool(QIODevice &)>;
    using TMemberWrite = std::function<bool(const TMemberCopy &copy)>;
    // The member by name (-1 position) or by position.
    bool ExtractWith(const QString &ZipFile, const QString &Member, int position, qint64 bound,
                     const TMemberWrite &write, QString &readReason);

    std::map<QString, TPackIndex> FIndexes;
};

// The program's resource service, created at start and freed at the end.
extern TResources *Resources;
