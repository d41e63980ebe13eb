// Test entry point: a QApplication on the stack (a function-static one crashes
// at exit), not built when only listing tests, and QStandardPaths in test mode
// so that no test touches a user's files, and the program's font mapping.
#include <gtest/gtest.h>

#include "platform/WindowsFonts.h"

#include <QApplication>
#include <QStandardPaths>

#include <cstring>

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return RUN_ALL_TESTS();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    // The windows are drawn in the fonts the program maps their families to.
    MapWindowsFonts();
    return RUN_ALL_TESTS();
}
