/*
 * Checks TIniFile, which parses INI text from bytes and reads values by section and key without
 * case. Writes change a key in place or append a new section after a blank line, always with CRLF
 * line ends, and files can be saved and loaded again. The default style trims blanks and strips
 * quotes, while the RawLines style keeps values as they are written.
 */
#include "platform/IniFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TIniFile Parse(const char *text)
{
    TIniFile ini;
    ini.LoadFromBytes(QByteArray(text));
    return ini;
}

TEST(IniFile, PrivateProfileRules)
{
    // The text mixes CRLF, LF and bare CR line ends, repeats the Paths section in another case,
    // and has a key B with no "=" that still counts in ReadSection.
    const TIniFile ini = Parse("[Paths]\r\nDrillPath = /a\r\ndrillpath=/b\n[keys]\rA==x=y\r\nB\r\n[PATHS]\r\nSoundPath=/s\r\n");
    EXPECT_EQ(ini.ReadString("paths", "DRILLPATH", "d"), QStringLiteral("/a"));   // first occurrence wins
    EXPECT_EQ(ini.ReadString("Paths", "SoundPath", "d"), QStringLiteral("/s"));   // repeated section still counts
    EXPECT_EQ(ini.ReadString("Keys", "A", "d"), QStringLiteral("=x=y"));          // split at the first "="
    EXPECT_EQ(ini.ReadString("Keys", "Missing", "d"), QStringLiteral("d"));
    EXPECT_EQ(ini.ReadSection("KEYS"), (QStringList{"A", "B"}));
    // ReadSectionValues gives every line of both spellings of the section, duplicates included,
    // while ReadString takes the first match.
    EXPECT_EQ(ini.ReadSectionValues("Paths"), (QStringList{"DrillPath=/a", "drillpath=/b", "SoundPath=/s"}));
}

TEST(IniFile, NumbersQuotesAndEncoding)
{
    // "$1F" is read as hex, 31; "x" is no number, so the default 5 comes back; the quotes are
    // dropped but the blank inside them stays; the bytes of Pl are expected to read as "łódź".
    const TIniFile ini = Parse("[S]\r\nN=42\r\nH=$1F\r\nBad=x\r\nQ=\"quoted \"\r\nPl=\xB3\xF3" "d\x9F\r\n");
    EXPECT_EQ(ini.ReadInteger("S", "N", 0), 42);
    EXPECT_EQ(ini.ReadInteger("S", "H", 0), 31);
    EXPECT_EQ(ini.ReadInteger("S", "Bad", 5), 5);
    EXPECT_EQ(ini.ReadString("S", "Q", ""), QStringLiteral("quoted "));
    EXPECT_EQ(ini.ReadString("S", "Pl", ""), QStringLiteral("łódź"));
}

TEST(IniFile, EraseSectionRemovesEveryRepeatOfIt)
{
    TIniFile ini = Parse("[Languages]\r\n0=b\r\n[Themes]\r\n0=t\r\n[languages]\r\n1=a\r\n");
    // Both [Languages] and [languages] go; erasing a missing section changes nothing, and writing
    // to Languages afterwards appends it as a new section at the end.
    ini.EraseSection("LANGUAGES");
    EXPECT_EQ(ini.ReadSections(), (QStringList{"Themes"}));
    ini.EraseSection("Missing");
    ini.WriteString("Languages", "0", "a");
    EXPECT_EQ(ini.ToBytes(), QByteArray("[Themes]\r\n0=t\r\n\r\n[Languages]\r\n0=a\r\n"));
}

TEST(IniFile, WritesInFileOrderWithCrLf)
{
    QTemporaryDir dir;
    TIniFile ini;
    ini.LoadFromBytes("[A]\r\nx=1\r\n");
    // Keeps the file's own spelling "[A]" and "x" while changing the value; B is new, so it is
    // appended, and "ż" is stored as the single byte 0xBF.
    ini.WriteString("a", "X", "2");
    ini.WriteString("B", "y", "ż");
    EXPECT_EQ(ini.ToBytes(), QByteArray("[A]\r\nx=2\r\n\r\n[B]\r\ny=\xBF\r\n"));
    ASSERT_TRUE(ini.SaveAs(dir.filePath("t.ini")));
    // The constructor given a path loads that file; a path with no file behind it reports that it
    // does not exist.
    const TIniFile back(dir.filePath("t.ini"));
    EXPECT_TRUE(back.Exists());
    EXPECT_EQ(back.ReadString("B", "Y", ""), QStringLiteral("ż"));
    EXPECT_FALSE(TIniFile(dir.filePath("none.ini")).Exists());
}

} // namespace

TEST(IniFile, RawLinesKeepBlanksAndQuotes)
{
    TIniFile ini;
    ini.SetStyle(TIniFile::Style::RawLines);
    ini.LoadFromBytes(QByteArray("[Messages]\r\nA= spaced \r\n B=indented\r\n;C=comment\r\nQ=\"q\"\r\n"
                                 "[Other] \r\nX=1\r\n"));
    EXPECT_EQ(ini.ReadString("Messages", "A", "d"), QStringLiteral(" spaced "));
    // In RawLines, a line that starts with a blank or ";" does not match a key, and quotes are
    // part of the value.
    EXPECT_EQ(ini.ReadString("Messages", "B", "d"), QStringLiteral("d"));        // a key must begin its line
    EXPECT_EQ(ini.ReadString("Messages", "C", "d"), QStringLiteral("d"));        // comment lines never match
    EXPECT_EQ(ini.ReadString("Messages", "Q", "d"), QStringLiteral("\"q\""));    // quotes stay
    // The header "[Other] " ends in a blank, and the section is found as "Other]" rather than as
    // "Other".
    EXPECT_FALSE(ini.SectionExists("Other"));                                    // header with a trailing blank
    EXPECT_TRUE(ini.SectionExists("Other]"));
}
