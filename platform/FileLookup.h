#pragma once
// The Windows file system ignores letter case and the data relies on it
// ("RES" against "res", "FXGRA" against "Fxgra"). Every look-up of a file or
// folder named by data goes through these helpers.

#include <QString>
#include <QStringList>

#include <functional>

// Resolves path (native separators; may be relative) component by component
// without regard to case. Returns the path as it exists on disk, or an empty
// string when some component is missing. An exact match is preferred.
QString ResolvePathCase(const QString &path);

// ResolvePathCase that also requires the result to be a regular file.
QString FindFileNoCase(const QString &path);
// The same for a folder.
QString FindFolderNoCase(const QString &path);

// The entries of a folder sorted without regard to case, so that results
// repeat whatever order the file system returns them in. As QDir lists
// files and folders: links followed, hidden entries and other kinds (a
// dangling link, a socket) left out.
QStringList ListFolderSorted(const QString &folder, bool files, bool folders);

// One entry of a folder's listing.
class TFolderEntry {
public:
    enum TKind { File, Folder, Other };
    TFolderEntry(int folder, const char *name, unsigned char type) : FFolder(folder), FName(name), FType(type) {}
    const char *Name() const { return FName; }
    // Links followed; the system is asked only where the listing did not tell.
    TKind Kind() const;

private:
    int FFolder;
    const char *FName;
    unsigned char FType;
};
// Every entry of folder but "." and "..", in the order the system lists them,
// without a question to the system per entry: a folder of ten thousand
// exercises is listed at the start. Nothing when it cannot be listed.
void ListFolderEntries(const QString &folder, const std::function<void(const TFolderEntry &)> &visit);

// Forgets cached folder listings (call after the program itself creates or
// renames files in folders it looks up in).
void ClearLookupCache();
