/*
 * Finds the program's data folder and program folder, each ending in "/" unless empty, with the
 * ZX50_ environment variables taking precedence. ProgramFolder asks the application object for the
 * executable's folder, while ProgramFolderBeforeApplication reads it from /proc/self/exe instead.
 * Both then prefer share/zx50 beside that folder.
 */
#include "platform/AppFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString WithSlash(const QString &folder)
{
    // An empty folder stays empty, so "" plus "zx50" stays a relative name instead of becoming
    // "/zx50".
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

namespace {

QString OverriddenProgramFolder()
{
    const QString overridden = qEnvironmentVariable("ZX50_PROGRAM_DIR");
    return overridden.isEmpty() ? QString() : WithSlash(QDir::cleanPath(QDir(overridden).absolutePath()));
}

// An installed or built program keeps its files in share/zx50 beside bin/.
QString ProgramFolderBeside(const QString &exeDir)
{
    // For "/opt/zx/bin" this is "/opt/zx/share/zx50"; without that folder the executable's own
    // folder is used.
    const QString share = QDir::cleanPath(exeDir + QStringLiteral("/../share/zx50"));
    if (QFileInfo(share).isDir()) return WithSlash(share);
    return WithSlash(exeDir);
}

}  // namespace

QString ProgramFolder()
{
    const QString overridden = OverriddenProgramFolder();
    if (!overridden.isEmpty()) return overridden;

    // Without an application object the executable's folder is not asked; the build's share folder
    // or the working folder is used instead.
    QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (!exeDir.isEmpty()) return ProgramFolderBeside(exeDir);
#ifdef ZX_BUILD_SHARE_DIR
    return WithSlash(QStringLiteral(ZX_BUILD_SHARE_DIR));
#else
    return WithSlash(QDir::currentPath());
#endif
}

QString ProgramFolderBeforeApplication()
{
    const QString overridden = OverriddenProgramFolder();
    if (!overridden.isEmpty()) return overridden;
    // Where Qt itself finds the executable on Linux.
    const QString exeDir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    return exeDir.isEmpty() ? QString() : ProgramFolderBeside(exeDir);
}

QString ProgramFileBase() { return ProgramFolder() + QStringLiteral("zx50"); }

QString ProgramIniFile() { return ProgramFileBase() + QStringLiteral(".ini"); }
