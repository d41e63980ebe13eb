/*
 * Finds files and folders named by data whatever their letter case, and lists folders.
 * ResolvePathCase keeps each path component that exists as written. Otherwise it looks the
 * component up in a listing of its parent from NamesOf, which caches one listing per folder path
 * until the folder's modification time changes. FindName asks once more with a fresh listing
 * before it gives up. ListFolderEntries reads a folder straight through readdir, and
 * ListFolderSorted builds on it with a filter by kind and a fixed order. The cache lasts for the
 * whole process; only ClearLookupCache empties it.
 */
#include "platform/FileLookup.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// One folder's cached listing: the folder's modification time and the UTC time of listing, which
// NamesOf compares, and the names QDir gave, hidden entries included.
struct Listing {
    QDateTime Modified;
    QDateTime Listed;
    QStringList Names;
};

// Folder listings by path, refreshed when the folder's modification time changes.
QHash<QString, Listing> &Cache()
{
    static QHash<QString, Listing> cache;
    return cache;
}

// The reference points into the cache, and the next call for the same folder that finds it stale
// replaces it.
const QStringList &NamesOf(const QString &folder, bool afterMiss)
{
    const QFileInfo info(folder);
    const QDateTime modified = info.lastModified();
    auto &cache = Cache();
    auto it = cache.find(folder);
    // A folder changed within the timestamps' resolution of our listing may
    // hold entries the listing missed: list it again after a miss.
    const bool stale = it == cache.end() || it->Modified != modified
                    || (afterMiss && it->Listed.msecsTo(modified) > -2000);
    // Example: listed at 10:00:05.000 and the folder last modified at 10:00:04.500, msecsTo gives
    // -500, which is above -2000, so a miss lists the folder again; modified at 10:00:01, it gives
    // -4000 and the cached names stand.
    if (stale) {
        Listing listing;
        listing.Modified = modified;
        listing.Listed = QDateTime::currentDateTimeUtc();
        listing.Names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        it = cache.insert(folder, listing);
    }
    return it->Names;
}

QString FindName(const QString &folder, const QString &part)
{
    // Attempt 0 uses the cache unless the folder's time has changed; attempt 1 runs only after a
    // miss and may list again. The first name equal without regard to case wins, in the listing's
    // order.
    for (int attempt = 0; attempt < 2; ++attempt) {
        for (const QString &name : NamesOf(folder, attempt == 1))
            if (name.compare(part, Qt::CaseInsensitive) == 0) return name;
    }
    return QString();
}

} // namespace

QString ResolvePathCase(const QString &path)
{
    // An empty path resolves to nothing; a path that exists as written comes back untouched,
    // without any listing read.
    if (path.isEmpty()) return QString();
    if (QFileInfo::exists(path)) return path;

    const bool absolute = path.startsWith(QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QString();
    for (const QString &part : parts) {
        const QString base = current.isEmpty() ? QStringLiteral(".") : current;
        const QString joined = current.isEmpty() ? part
                             : (current.endsWith(QLatin1Char('/')) ? current + part : current + QLatin1Char('/') + part);
        // "." and ".." and components that exist exactly as written are kept, so an exact match
        // beats every case variant. The first component of a relative path is looked up in ".".
        if (part == QLatin1String(".") || part == QLatin1String("..") || QFileInfo::exists(joined)) {
            current = joined;
            continue;
        }
        // Example: for "/data/RES/fxgra.bin" with "/data/res/Fxgra.bin" on disk, "/data" exists,
        // "RES" is found as "res" in /data, then "fxgra.bin" as "Fxgra.bin"; the split drops any
        // doubled or trailing "/".
        const QString found = FindName(base, part);
        // A single unmatched component ends the search with an empty result.
        if (found.isEmpty()) return QString();
        current = current.isEmpty() ? found
                : (current.endsWith(QLatin1Char('/')) ? current + found : current + QLatin1Char('/') + found);
    }
    return current;
}

QString FindFileNoCase(const QString &path)
{
    const QString resolved = ResolvePathCase(path);
    // A path that resolves to a folder gives nothing here, and in FindFolderNoCase a file gives
    // nothing.
    return (!resolved.isEmpty() && QFileInfo(resolved).isFile()) ? resolved : QString();
}

QString FindFolderNoCase(const QString &path)
{
    const QString resolved = ResolvePathCase(path);
    return (!resolved.isEmpty() && QFileInfo(resolved).isDir()) ? resolved : QString();
}

TFolderEntry::TKind TFolderEntry::Kind() const
{
    // The kinds that readdir reports are taken as they are. Links and entries of unknown type are
    // looked up relative to the open folder, following links, so a dangling link or a failed stat
    // counts as Other.
    switch (FType) {
    case DT_REG: return File;
    case DT_DIR: return Folder;
    case DT_LNK:
    case DT_UNKNOWN: break;
    default: return Other;
    }
    struct stat st;
    if (::fstatat(FFolder, FName, &st, 0) != 0) return Other;
    return S_ISREG(st.st_mode) ? File : S_ISDIR(st.st_mode) ? Folder : Other;
}

void ListFolderEntries(const QString &folder, const std::function<void(const TFolderEntry &)> &visit)
{
    DIR *dir = ::opendir(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData());
    if (!dir) return;
    const int fd = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        // The name points into readdir's buffer, and the folder is closed after the loop, so an
        // entry is valid only inside visit and must be copied if kept.
        visit(TFolderEntry(fd, name, entry->d_type));
    }
    ::closedir(dir);
}

QStringList ListFolderSorted(const QString &folder, bool files, bool folders)
{
    QStringList names;
    ListFolderEntries(folder, [&](const TFolderEntry &entry) {
        // Any name starting with "." counts as hidden and is skipped before Kind, so hidden
        // entries cost no stat.
        if (entry.Name()[0] == '.') return;   // hidden
        const TFolderEntry::TKind kind = entry.Kind();
        if ((files && kind == TFolderEntry::File) || (folders && kind == TFolderEntry::Folder))
            names << QFile::decodeName(entry.Name());
    });
    // Names equal without regard to case fall back to a case-sensitive compare, so the order is
    // total: "Res" and "res" tie, and "Res" comes first because 'R' sorts before 'r'.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

void ClearLookupCache() { Cache().clear(); }
