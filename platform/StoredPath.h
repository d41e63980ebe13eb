#pragma once
// Files written by the Windows program store paths with "\". Inside the
// program paths are native; convert when a stored path is read and back when
// it is written.

#include <QString>

QString FromStoredPath(const QString &stored);   // "\" -> "/"
QString ToStoredPath(const QString &native);     // "/" -> "\"

// A bare name holds neither "/" nor "\".
bool IsBareName(const QString &name);

// The file-name part of a stored or native path (after the last "/" or "\").
QString StoredFileName(const QString &path);

// The bare name a file gives for another file that must lie in a folder the
// program chooses: the part after the last "/", "\" or ":" (a drive), so
// that no stored name reaches another folder; "" for "", "." and "..".
QString BareFileName(const QString &name);

// A name a file gives for a file in a folder the program chooses, where
// subfolders of it are allowed: kept as it stands while it stays inside, the
// bare name once it would leave (a ".." part, a leading "/" or "\", a ":").
QString NameInsideFolder(const QString &name);
