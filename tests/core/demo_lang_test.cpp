#include <gtest/gtest.h>

#include <QRegularExpression>

#include "core/cfg.h"
#include "core/hmsg.h"
#include "platform/IniFile.h"
#include "tests/core/PrintQt.h"

namespace {

// The build supplies ZX_DEMO_PROGRAM_DIR as a string literal, and "/" is joined to it at compile
// time.
const QString Program = QStringLiteral(ZX_DEMO_PROGRAM_DIR "/");

class DemoLanguage : public ::testing::TestWithParam<const char *> {
protected:
    // Freeing the messages after each test keeps texts loaded for one language from leaking into
    // the next instance.
    void TearDown() override { FreeMessages(); }
    // For "en" this gives the demo folder plus "zx50en"; each test appends ".msg" or ".lng".
    QString Base() const { return Program + "zx50" + GetParam(); }
};

TEST_P(DemoLanguage, MessageFileNamesEveryKindAndMark)
{
    LoadMessages(Base() + ".msg");
    for (int kind = 0; kind < FileTypeCount; ++kind) EXPECT_NE(FileTypeNames[kind], QStringLiteral("???")) << kind;
    for (int group = 0; group < MainTypeCount; ++group) EXPECT_NE(MainTypeNames[group], QStringLiteral("???"));
    for (int mark = 1; mark <= 6; ++mark)
        EXPECT_FALSE(GetMessageText(QStringLiteral("hmsgMark%1").arg(mark), "").isEmpty()) << mark;
    EXPECT_FALSE(GetMessageText("hmsgFilterAllFiles", "").isEmpty());
    // Texts that the program continues keep their final blank.
    EXPECT_TRUE(GetMessageText("hmsgTestDone", "").endsWith(' '));
}

TEST_P(DemoLanguage, BothLanguagesHoldTheSameKeys)
{
    // For the "pl" instance the Polish files are compared with themselves, so only the checks
    // against "en" can fail.
    for (const char *ext : {".msg", ".lng"}) {
        const TIniFile polish(Program + "zx50pl" + ext, TIniFile::Style::RawLines);
        const TIniFile other(Base() + ext, TIniFile::Style::RawLines);
        ASSERT_TRUE(other.Exists());
        EXPECT_EQ(other.ReadSections(), polish.ReadSections()) << ext;
        // The pattern "^[^;]" drops entries that start with ';' and also empty ones, since it
        // needs at least one character.
        for (const QString &section : polish.ReadSections())
            EXPECT_EQ(other.ReadSection(section).filter(QRegularExpression("^[^;]")),
                      polish.ReadSection(section).filter(QRegularExpression("^[^;]")))
                << section.toStdString();
    }
    EXPECT_FALSE(ReadIniString(Base() + ".lng", "Main", "DefaultStudentName").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Files, DemoLanguage, ::testing::Values("pl", "en"));

} // namespace
