#include "platform/AppFolders.h"

#include <QDir>

#include <gtest/gtest.h>

TEST(AppFolders, OverridesAndTrailingSlash)
{
    const QByteArray oldData = qgetenv("ZX50_DATA_DIR");
    const QByteArray oldProgram = qgetenv("ZX50_PROGRAM_DIR");
    qputenv("ZX50_DATA_DIR", "/tmp/zx-data");
    qputenv("ZX50_PROGRAM_DIR", "/tmp/zx-prog/");
    EXPECT_EQ(DefaultDataFolder(), QStringLiteral("/tmp/zx-data/"));
    EXPECT_EQ(ProgramFolder(), QStringLiteral("/tmp/zx-prog/"));
    EXPECT_EQ(ProgramIniFile(), QStringLiteral("/tmp/zx-prog/zx50.ini"));
    qunsetenv("ZX50_DATA_DIR");
    EXPECT_TRUE(DefaultDataFolder().endsWith(QStringLiteral("/Zentarix5demo/")));
    EXPECT_EQ(WithSlash(QString()), QString());
    qputenv("ZX50_DATA_DIR", oldData);
    qputenv("ZX50_PROGRAM_DIR", oldProgram);
    if (oldData.isEmpty()) qunsetenv("ZX50_DATA_DIR");
    if (oldProgram.isEmpty()) qunsetenv("ZX50_PROGRAM_DIR");
}
