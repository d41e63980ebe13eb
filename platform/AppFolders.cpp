#include "platform/AppFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString WithSlash(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/'))) return folder;
    return folder + QLatin1Char('/');
}

QString CommonAppDataFolder()
{
    return WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString DefaultDataFolder()
{
    const QString overridden = qEnvironmentVariable("ZX50_DATA_DIR");
    if (!overridden.isEmpty()) return WithSlash(QDir::cleanPath(QDir(overridden).absolutePath()));
    const QString common = CommonAppDataFolder();
    return common + QStringLiteral("Zentarix5demo/");
}

QString ProgramFolder()
{
    const QString overridden = qEnvironmentVariable("ZX50_PROGRAM_DIR");
    if (!overridden.isEmpty()) return WithSlash(QDir::cleanPath(QDir(overridden).absolutePath()));

    QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (!exeDir.isEmpty()) {
        // An installed or built program keeps its files in share/zx50 beside bin/.
        const QString share = QDir::cleanPath(exeDir + QStringLiteral("/../share/zx50"));
        if (QFileInfo(share).isDir()) return WithSlash(share);
        return WithSlash(exeDir);
    }
#ifdef ZX_BUILD_SHARE_DIR
    return WithSlash(QStringLiteral(ZX_BUILD_SHARE_DIR));
#else
    return WithSlash(QDir::currentPath());
#endif
}

QString ProgramFileBase() { return ProgramFolder() + QStringLiteral("zx50"); }

QString ProgramIniFile() { return ProgramFileBase() + QStringLiteral(".ini"); }
