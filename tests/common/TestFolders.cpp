/*
 * Makes a temporary root holding data and program folders and points ZX50_DATA_DIR and
 * ZX50_PROGRAM_DIR at them; the destructor restores each variable's earlier value, or unsets it.
 */
#include "tests/common/TestFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Whether each variable was set is kept apart from its value, so one set to empty comes back set,
// not removed.
TestFolders::TestFolders()
    : FOldData(qgetenv("ZX50_DATA_DIR")), FOldProgram(qgetenv("ZX50_PROGRAM_DIR")),
      FHadData(qEnvironmentVariableIsSet("ZX50_DATA_DIR")), FHadProgram(qEnvironmentVariableIsSet("ZX50_PROGRAM_DIR"))
{
    QDir(FRoot.path()).mkpath(QStringLiteral("data"));
    QDir(FRoot.path()).mkpath(QStringLiteral("program"));
    qputenv("ZX50_DATA_DIR", DataDir().toLocal8Bit());
    qputenv("ZX50_PROGRAM_DIR", ProgramDir().toLocal8Bit());
}

TestFolders::~TestFolders()
{
    if (FHadData) qputenv("ZX50_DATA_DIR", FOldData); else qunsetenv("ZX50_DATA_DIR");
    if (FHadProgram) qputenv("ZX50_PROGRAM_DIR", FOldProgram); else qunsetenv("ZX50_PROGRAM_DIR");
}

QString TestFolders::DataDir() const { return FRoot.path() + QStringLiteral("/data/"); }
QString TestFolders::ProgramDir() const { return FRoot.path() + QStringLiteral("/program/"); }

QString TestFolders::WriteFile(const QString &relativePath, const QByteArray &bytes) const
{
    const QString path = FRoot.path() + QLatin1Char('/') + relativePath;
    // Parent folders come first so nested paths open; a file that fails to open stays unwritten,
    // yet its path is still returned.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    return path;
}
