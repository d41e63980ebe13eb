#pragma once
// The Windows file system ignores letter case and the data relies on it
// ("RES" against "res", "FXGRA" against "Fxgra"). Every look-up of a file or
// folder named by data goes through these helpers.

#include <QString>
#include <QStringList>

// Resolves path (native separators; may be relative) component by component
// without regard to case. Returns the path as it exists on disk, or an empty
// string when some component is missing. An exact match is preferred.
QString ResolvePathCase(const QString &path);

// ResolvePathCase that also requires the result to be a regular file.
QString FindFileNoCase(const QString &path);
// The same for a folder.
QString FindFolderNoCase(const QString &path);

// The entries of a folder sorted without regard to case, so that results
// repeat whatever order the file system returns them in.
QStringList ListFolderSorted(const QString &folder, bool files, bool folders);

// Forgets cached folder listings (call after the program itself creates or
// renames files in folders it looks up in).
void ClearLookupCache();
