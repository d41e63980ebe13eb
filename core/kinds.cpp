/*
 * Maps exercise kind codes to their three-letter extensions and back, and sorts kinds into the
 * dictionary, phrase and translation groups that display names and dialog filters use. Filters are
 * built in the stored "Name|patterns" form, and ToQtFilter turns them into Qt's form. Bare file
 * names are resolved against the folder lists that SetLookupFolders installs. Only the pointer is
 * stored, so the lists must stay alive while installed. Sound and picture names fall back to the
 * installed pack lookup, then to the global Resources.
 */
#include "core/kinds.h"

#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/resources.h"
#include "core/struct.h"
#include "platform/Cp1250.h"
#include "platform/FileLookup.h"
#include "platform/StoredPath.h"

#include <cstring>

namespace {

// Kind names by code; each is also the kind's extension.
const char *const KindNames[FileTypeCount] = {"MLT", "MPD", "DIC", "DEP", "WPD", "FIL", "PHR",
                                              "FIX", "QUE", "TRA", "STM", "WRD", "LTE", "LTM",
                                              "STE", "LTD", "PMD", "DEE", "PCU", "TCU", "STD"};

bool ValidKind(int kind) { return kind >= 0 && kind < FileTypeCount; }

// The extension of the name's last part with its dot; empty when it has none.
QStringView ExtOf(QStringView fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A dot before the last separator belongs to a folder. For "a.b/file", dot 1 is not past slash
    // 3, so the result is empty.
    const qsizetype slash = qMax(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    return dot > slash ? fileName.mid(dot) : QStringView();
}

// The group of a grouped kind: 0 dictionary (DIC, DEP, DEE), 1 phrases (PHR,
// QUE, PCU), 2 translation (TRA, FIL, TCU); -1 for a kind of its own.
int KindGroup(int kind)
{
    // The codes index KindNames: 2 DIC, 3 DEP, 17 DEE; 6 PHR, 8 QUE, 18 PCU; 5 FIL, 9 TRA, 19 TCU.
    switch (kind) {
    case 2: case 3: case 17: return 0;
    case 6: case 8: case 18: return 1;
    case 5: case 9: case 19: return 2;
    default: return -1;
    }
}

const TDrillFolders *TheFolders = nullptr;
TPackLookup ThePackLookup = nullptr;

const QStringList &NoFolders()
{
    static const QStringList none;
    return none;
}

// Searches the folders in order, skipping archive entries.
QString FindInFolders(const QString &name, const QStringList &folders)
{
    for (const QString &folder : folders) {
        // Archive folders cannot be opened as paths; the archive step in FindResourceFile covers
        // them.
        if (folder.startsWith(QLatin1String("zip:"))) continue;
        const QString found = FindFileNoCase(folder + QLatin1Char('/') + name);
        if (!found.isEmpty()) return found;
    }
    return QString();
}

QString FindResourceFile(const QString &name, const QStringList &folders, const QString &archive)
{
    // A name holding a folder is taken as the caller's own path and is never searched for.
    if (!IsBareName(name)) return name;
    const QString found = FindInFolders(name, folders);
    if (!found.isEmpty()) return found;
    if (ThePackLookup) return ThePackLookup(name, archive);
    // With neither lookup installed, the name comes back unchanged.
    return Resources ? Resources->FindInPack(name, archive) : name;
}

// A path with a final "/" in upper case, for the "lies in" tests.
QString FolderKey(const QString &path)
{
    QString key = path;
    // The trailing "/" keeps "C:/Sound" from matching "C:/Sounds/x". An empty path stays empty,
    // and an empty key is a prefix of every path.
    if (!key.isEmpty() && !key.endsWith(QLatin1Char('/'))) key += QLatin1Char('/');
    return UpperCaseCp1250(key);
}

bool IsInOneOf(const QString &path, const QStringList &folders)
{
    const QString key = FolderKey(path);
    for (const QString &folder : folders)
        if (key.startsWith(FolderKey(folder))) return true;
    return false;
}

} // namespace

int KindOfExt(QStringView ext)
{
    // Every kind's extension is a dot and three letters, upper-cased a-z only.
    if (ext.size() != 4 || ext[0] != u'.') return -1;
    // Only ASCII letters are upper-cased, so ".dIc" becomes "DIC" and gives 2. A digit or any
    // non-ASCII letter gives -1.
    char upper[3];
    for (int i = 0; i < 3; ++i) {
        const char16_t c = ext[i + 1].unicode();
        if (c >= u'a' && c <= u'z') upper[i] = char(c - 32);
        else if (c >= u'A' && c <= u'Z') upper[i] = char(c);
        else return -1;
    }
    for (int kind = 0; kind < FileTypeCount; ++kind)
        if (std::memcmp(KindNames[kind], upper, 3) == 0) return kind;
    return -1;
}

// An unknown extension falls back to kind 0 (MLT), so the result is always a valid code.
int FileTypeFromExt(const QString &ext) { return qMax(0, KindOfExt(ext)); }

QString FileExt(const QString &fileName) { return ExtOf(fileName).toString(); }

bool IsKindFileName(QStringView fileName) { return KindOfExt(ExtOf(fileName)) >= 0; }

QString KindExtension(int kind)
{
    if (!ValidKind(kind)) return QStringLiteral("???");
    return QLatin1Char('.') + QLatin1String(KindNames[kind]);
}

QString FileTypeExt(int kind)
{
    // PCU and TCU files are saved under their group's extension, and their headers keep the kind.
    if (kind == 18) return QStringLiteral(".PHR");
    if (kind == 19) return QStringLiteral(".TRA");
    return KindExtension(kind);
}

QString FileTypeExtName(int kind)
{
    // FIL (5) and QUE (8) are both shown as "PHR" in the list's column.
    if (kind == 5 || kind == 8) return QStringLiteral("PHR");
    const QString ext = FileTypeExt(kind);
    return ext.startsWith(QLatin1Char('.')) ? ext.mid(1) : ext;
}

QString GetGroupName(int kind)
{
    const int group = KindGroup(kind);
    if (group >= 0) return MainTypeNames[group];
    return ValidKind(kind) ? FileTypeNames[kind] : QStringLiteral("???");
}

QString GetSubtypeName(int kind) { return KindGroup(kind) >= 0 ? FileTypeNames[kind] : QString(); }

QString GetTypeFilter(int kind)
{
    switch (KindGroup(kind)) {
    case 0: return MainTypeNames[0] + QStringLiteral("|*.DIC;*.DEP");
    case 1: return MainTypeNames[1] + QStringLiteral("|*.PHR;*.QUE");
    case 2: return MainTypeNames[2] + QStringLiteral("|*.TRA;*.FIL");
    default: break;
    }
    // For an ungrouped kind the filter is its own name and extension, e.g. "Name|*.MLT".
    const QString name = ValidKind(kind) ? FileTypeNames[kind] : QStringLiteral("???");
    return name + QStringLiteral("|*") + FileTypeExt(kind);
}

QString GetAllTypesFilter(bool withAllFiles)
{
    QString filter;
    for (int kind = 0; kind < FileTypeCount; ++kind) {
        // The groups are listed once, under their leading kind.
        if (kind == 3 || kind == 5 || kind == 8 || kind == 17 || kind == 18 || kind == 19) continue;
        filter += GetTypeFilter(kind) + QLatin1Char('|');
    }
    // Each entry ends in "|". That separator is kept before the all-files entry, and chop(1) drops
    // it otherwise.
    if (withAllFiles)
        filter += GetMessageText(QStringLiteral("hmsgFilterAllFiles"), QStringLiteral("All types"))
                  + QStringLiteral(" (*.*)|*.*");
    else
        filter.chop(1);
    return filter;
}

// 15 kind and group entries, plus one when the all-files entry is added.
int GetTypeFilterCount(bool withAllFiles) { return withAllFiles ? 16 : 15; }

QString ToQtFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Parts are read in name and pattern pairs, and an unpaired last part is ignored.
    // "Dict|*.DIC;*.DEP" becomes "Dict (*.DIC *.DEP)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // "*.*" is every file on Windows; in Qt it would need a dot.
        for (QString &p : patterns)
            if (p == QLatin1String("*.*")) p = QStringLiteral("*");
        QString name = parts[i];
        const qsizetype open = name.lastIndexOf(QLatin1Char('('));
        // A name that already ends in a bracketed list loses it, so "All types (*.*)" is not
        // listed twice.
        if (open >= 0 && name.endsWith(QLatin1Char(')'))) name = name.left(open).trimmed();
        entries << name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

void SetLookupFolders(const TDrillFolders *folders)
{
    TheFolders = folders;
    // The exercise reader resolves bare names through FindDrillFile only while lists are
    // installed.
    SetDrillNameResolver(folders ? &FindDrillFile : nullptr);
}

const TDrillFolders *LookupFolders() { return TheFolders; }

void SetPackLookup(TPackLookup lookup) { ThePackLookup = lookup; }

QString FindDrillFile(const QString &name)
{
    // Without installed lists, or when no folder holds the name, the caller gets the name back as
    // given.
    if (!IsBareName(name) || !TheFolders) return name;
    const QString found = FindInFolders(name, TheFolders->DrillFolders);
    return found.isEmpty() ? name : found;
}

QString FindSoundFile(const QString &name)
{
    return FindResourceFile(name, TheFolders ? TheFolders->SoundFolders : NoFolders(), SoundPackFile);
}

QString FindPictureFile(const QString &name)
{
    return FindResourceFile(name, TheFolders ? TheFolders->PictureFolders : NoFolders(), PicturePackFile);
}

// When DrillDir is empty its key is empty, so every path counts as lying in it.
bool IsInDrillFolder(const QString &path) { return FolderKey(path).startsWith(FolderKey(DrillDir)); }

bool IsInSoundFolder(const QString &path) { return TheFolders && IsInOneOf(path, TheFolders->SoundFolders); }

bool IsInPictureFolder(const QString &path)
{
    return TheFolders && IsInOneOf(path, TheFolders->PictureFolders);
}

// Comparing upper-cased extensions makes ".mp3" and ".Mp3" both count.
bool IsMp3File(const QString &fileName) { return UpperCaseCp1250(FileExt(fileName)) == QLatin1String(".MP3"); }
