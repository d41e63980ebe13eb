#pragma once
// The permission bits of a file itself (of a link, its own); 0 when there is
// no such file.

#include <QFile>
#include <QString>

#include <sys/stat.h>

inline mode_t ModeOf(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}
