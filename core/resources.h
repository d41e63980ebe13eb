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
// the system failed, a damaged archive as such.
struct zip_error;
QString ZipErrorReason(const zip_error *error);
// The same for the code zip_open gives (errno stands for the system's part).
QString ZipErrorReason(int code);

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

    // Copies the member named Member (any separator, any case; a member
    // stored under exactly that name before one differing in case) of ZipFile to
    // Target through a temporary file in Target's folder, so a copy that is
    // still open elsewhere is replaced, never truncated. False on any failure;
    // an earlier Target then stays as it was.
    bool ExtractMember(const QString &ZipFile, const QString &Member, const QString &Target);
    // The same into a file of the user's (an imported tree): written safely,
    // and a failure told in error with the file (the archive or Target) and
    // the reason, and in reason alone. Without waitForDisk the file is put
    // in place whole but not waited for: one of many that the caller makes
    // durable together (SyncFileSystem).
    bool ExtractMember(const QString &ZipFile, const QString &Member, const QString &Target, QString &error,
                       QString *reason = nullptr, bool waitForDisk = true);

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
        std::vector<quint64> Entries;   // each name's member in the archive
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
    bool ExtractWith(const QString &ZipFile, const QString &Member, const TMemberWrite &write, QString &readReason);

    std::map<QString, TPackIndex> FIndexes;
};

// The program's resource service, created at start and freed at the end.
extern TResources *Resources;
