#pragma once
// The exercise kinds (code 0-20, whose name is also the file extension), the
// texts of the open and save dialogs' filters, and the look-up of bare file
// names of exercises, sounds and pictures in the program's folder lists.

#include <QString>
#include <QStringList>

// A kind code above 20 is the mixed-kind test's: its items carry kinds of their own.
inline bool IsMixedKind(int kind) { return kind > 20; }
// The kind of an extension given with its dot, letter case ignored; 0 when unknown.
int FileTypeFromExt(const QString &ext);
// The same, -1 when the extension is no kind's own.
int KindOfExt(QStringView ext);
// The kind's own extension, ".MLT" .. ".STD" with ".PCU" and ".TCU"; "???" for any other code.
// Every test of whether a file is an exercise goes by these.
QString KindExtension(int kind);
// The extension an exercise of the kind is saved under, ".MLT" .. ".STD"
// with PCU as ".PHR" and TCU as ".TRA" (their headers keep the kind), as the
// per-kind sections of the template and caption files are named too; "???"
// for any other code.
QString FileTypeExt(int kind);
// The extension of a file name or path with its dot; "" when it has none.
QString FileExt(const QString &fileName);
// Whether the name ends in one of the 21 kinds' own extensions, letter case ignored.
bool IsKindFileName(QStringView fileName);
// FileTypeExt without the dot, QUE and FIL shown as "PHR" (the exercise list's column).
QString FileTypeExtName(int kind);
// The group's display name for a grouped kind, else the kind's own.
QString GetGroupName(int kind);
// The kind's display name for a grouped kind, else "".
QString GetSubtypeName(int kind);

// Dialog filters in the stored form "Name|*.A;*.B|Name2|*.C".
QString GetTypeFilter(int kind);
QString GetAllTypesFilter(bool withAllFiles);
int GetTypeFilterCount(bool withAllFiles);
// The same filter in the form Qt's file dialogs take ("Name (*.A *.B);;...").
QString ToQtFilter(const QString &filter);

// The exercise, sound and picture folders that bare names are looked up in,
// each without a final "/", searched in order. The main window owns one and
// installs it with SetLookupFolders. Sound and picture entries that begin
// with "zip:" stand for archive folders and are skipped by the file look-ups.
class TDrillFolders {
public:
    QStringList DrillFolders;
    QStringList SoundFolders;
    QStringList PictureFolders;
};

// Installs the lists the look-ups read (nullptr: none) and the bare-name
// resolver of the exercise reader.
void SetLookupFolders(const TDrillFolders *folders);
const TDrillFolders *LookupFolders();

// Finds a name's stored path in a resource archive. Without one installed
// the global Resources answers; without that the archive step finds nothing.
using TPackLookup = QString (*)(const QString &name, const QString &archiveFile);
void SetPackLookup(TPackLookup lookup);

// A name holding a folder comes back as it is; a bare name found in a
// folder of the list gives that path (as it is spelled on disk), else the
// name unchanged.
QString FindDrillFile(const QString &name);
// As FindDrillFile over the sound folders, then the member path in the sound archive.
QString FindSoundFile(const QString &name);
QString FindPictureFile(const QString &name);

// Whether a path lies in DrillDir (every path does while DrillDir is empty),
// in one of the sound folders, in one of the picture folders; letter case ignored.
bool IsInDrillFolder(const QString &path);
bool IsInSoundFolder(const QString &path);
bool IsInPictureFolder(const QString &path);
bool IsMp3File(const QString &fileName);
