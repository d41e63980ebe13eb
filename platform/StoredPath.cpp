/*
 * Converts stored paths between "\" and native "/", and reduces names a file gives for other files
 * so that they cannot leave a folder the program chooses; NameInsideFolder falls back on
 * BareFileName whenever a name would leave its folder.
 */
#include "platform/StoredPath.h"

#include <QStringList>

#include <algorithm>

QString FromStoredPath(const QString &stored)
{
    QString out = stored;
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return out;
}

QString ToStoredPath(const QString &native)
{
    QString out = native;
    out.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return out;
}

bool IsBareName(const QString &name)
{
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

QString StoredFileName(const QString &path)
{
    // With neither separator present, both searches give -1, so mid(0) returns the whole path;
    // "a\b/c.txt" gives "c.txt".
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

QString BareFileName(const QString &name)
{
    const qsizetype cut = std::max({name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')),
                                    name.lastIndexOf(QLatin1Char(':'))});
    const QString bare = name.mid(cut + 1);
    if (bare == QLatin1String(".") || bare == QLatin1String("..")) return QString();
    return bare;
}

QString NameInsideFolder(const QString &name)
{
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) || name.contains(QLatin1Char(':')))
        return BareFileName(name);
    // Splits a copy in which "\" has become "/", so "sub\..\x" is caught as well and gives "x";
    // "." parts are kept.
    for (const QString &part : QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/')))
        if (part == QLatin1String("..")) return BareFileName(name);
    return name;
}
