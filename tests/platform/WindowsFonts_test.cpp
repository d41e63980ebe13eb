#include "platform/WindowsFonts.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

// The test program maps the families at start, as the program does.
void PrintTo(const TFontMapping &m, std::ostream *os) { *os << m.Windows << " -> " << m.Installed; }

namespace {

class WindowsFontsTest : public testing::TestWithParam<TFontMapping> {};

TEST_P(WindowsFontsTest, TheFamilyIsDrawnInAnInstalledFamily)
{
    const QString windows = QString::fromLatin1(GetParam().Windows);
    const QString installed = QString::fromLatin1(GetParam().Installed);
    // A family the font packages do not install would leave the choice to fontconfig again.
    ASSERT_TRUE(QFontDatabase::hasFamily(installed)) << installed.toStdString() << " is not installed";
    ASSERT_FALSE(QFont::substitutes(windows).isEmpty());
    EXPECT_EQ(QFont::substitutes(windows).first().compare(installed, Qt::CaseInsensitive), 0)
        << QFont::substitutes(windows).first().toStdString();
    // A machine with the Windows face itself draws that one, which is what the windows were made for.
    if (!QFontDatabase::hasFamily(windows)) {
        EXPECT_EQ(QFontInfo(QFont(windows)).family(), installed) << windows.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WindowsFontsTest, testing::ValuesIn(WindowsFontMappings()),
                         [](const testing::TestParamInfo<TFontMapping> &info) {
                             std::string name = info.param.Windows;
                             for (char &ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

} // namespace
