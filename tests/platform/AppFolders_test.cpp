/*
 * Checks how the program folder, data folder and ini path are found, both from the ZX50_DATA_DIR
 * and ZX50_PROGRAM_DIR overrides and without them. Each test saves the variables it changes and
 * restores them at the end.
 */
#include "platform/AppFolders.h"

#include <QDir>

#include <gtest/gtest.h>

TEST(AppFolders, OverridesAndTrailingSlash)
{
    const QByteArray oldData = qgetenv("ZX50_DATA_DIR");
    const QByteArray oldProgram = qgetenv("ZX50_PROGRAM_DIR");
    qputenv("ZX50_DATA_DIR", "/tmp/zx-data");
    qputenv("ZX50_PROGRAM_DIR", "/tmp/zx-prog/");
    // The override is given without a trailing slash and comes back with one.
    EXPECT_EQ(DefaultDataFolder(), QStringLiteral("/tmp/zx-data/"));
    EXPECT_EQ(ProgramFolder(), QStringLiteral("/tmp/zx-prog/"));
    EXPECT_EQ(ProgramIniFile(), QStringLiteral("/tmp/zx-prog/zx50.ini"));
    qunsetenv("ZX50_DATA_DIR");
    // Without the override, the data folder falls back to a default ending in Zentarix5demo/.
    EXPECT_TRUE(DefaultDataFolder().endsWith(QStringLiteral("/Zentarix5demo/")));
    // An empty path stays empty rather than becoming a lone slash.
    EXPECT_EQ(WithSlash(QString()), QString());
    qputenv("ZX50_DATA_DIR", oldData);
    qputenv("ZX50_PROGRAM_DIR", oldProgram);
    // qgetenv gives an empty array for an unset variable, so an empty saved value is restored by
    // unsetting the variable.
    if (oldData.isEmpty()) qunsetenv("ZX50_DATA_DIR");
    if (oldProgram.isEmpty()) qunsetenv("ZX50_PROGRAM_DIR");
}

// Found before the application object exists, the program folder is the one
// found after: the override first, else beside the running executable.
TEST(AppFolders, TheFolderBeforeTheApplicationIsTheFolderAfter)
{
    const QByteArray oldProgram = qgetenv("ZX50_PROGRAM_DIR");
    qunsetenv("ZX50_PROGRAM_DIR");
    EXPECT_FALSE(ProgramFolderBeforeApplication().isEmpty());
    // Without the override, both ways of finding the folder must give the same non-empty path.
    EXPECT_EQ(ProgramFolderBeforeApplication(), ProgramFolder());
    qputenv("ZX50_PROGRAM_DIR", "/tmp/zx-prog");
    EXPECT_EQ(ProgramFolderBeforeApplication(), QStringLiteral("/tmp/zx-prog/"));
    qputenv("ZX50_PROGRAM_DIR", oldProgram);
    if (oldProgram.isEmpty()) qunsetenv("ZX50_PROGRAM_DIR");
}
