// Kind families, template values and the section written back in file order.

#include <gtest/gtest.h>

#include "core/templates.h"
#include "platform/Cp1250.h"
#include "platform/IniFile.h"
#include "tests/core/PrintQt.h"

namespace {
// Encodes the text as CP1250 bytes and loads those bytes, so each ini built here goes through the
// same byte loader that ToBytes output is later fed back into.
TIniFile IniOf(const QString &text)
{
    TIniFile ini;
    ini.LoadFromBytes(ToCp1250(text));
    return ini;
}

// One kind-table case: the kind and position that go in, then the family kind, section name and
// member kind the case expects back.
struct FamilyCase {
    const char *name;
    int kind, position;
    int family;
    const char *section;
    int member;
};
// Prints only the case name, so a failing parameter shows its label rather than raw field bytes.
void PrintTo(const FamilyCase &c, std::ostream *os) { *os << c.name; }

class KindFamilies : public testing::TestWithParam<FamilyCase> {};

TEST_P(KindFamilies, FamilySectionAndMember)
{
    const FamilyCase &c = GetParam();
    // Seeded so that OutsideKeepsName can check that GetBaseType leaves the section untouched for
    // a kind it does not map.
    QString section = QStringLiteral("unchanged");
    EXPECT_EQ(GetBaseType(c.kind, section), c.family);
    EXPECT_EQ(section, QLatin1String(c.section));
    EXPECT_EQ(FamilyMember(c.kind, c.position), c.member);
}

// Example: kinds 2, 3 and 17 all give family 2 and section DIC, and position 1 in that family
// yields member 3. Kind 17 with position -1 yields 2, and kind 40 maps to itself with the section
// left as it was.
INSTANTIATE_TEST_SUITE_P(
    Kinds, KindFamilies,
    testing::Values(FamilyCase{"DicSecondIsDep", 2, 1, 2, "DIC", 3}, FamilyCase{"DicThirdIsDee", 2, 2, 2, "DIC", 17},
                    FamilyCase{"DicFourthIsDic", 3, 3, 2, "DIC", 2}, FamilyCase{"DeeNoneIsDic", 17, -1, 2, "DIC", 2},
                    FamilyCase{"FilFirstIsTra", 5, 0, 9, "TRA", 9}, FamilyCase{"TraSecondIsFil", 9, 1, 9, "TRA", 5},
                    FamilyCase{"TcuThirdIsTcu", 19, 2, 9, "TRA", 19}, FamilyCase{"QueFirstIsPhr", 8, 0, 6, "PHR", 6},
                    FamilyCase{"PcuSecondIsQue", 18, 1, 6, "PHR", 8}, FamilyCase{"MltStays", 0, 2, 0, "MLT", 0},
                    FamilyCase{"StdStays", 20, 1, 20, "STD", 20},
                    FamilyCase{"OutsideKeepsName", 40, 0, 40, "unchanged", 40}),
    [](const testing::TestParamInfo<FamilyCase> &info) { return std::string(info.param.name); });

TEST(KindTemplates, ValuesComeInFileOrderWhateverTheirKeys)
{
    // The DIC keys stand in the order 0, 2, 1 with a comment line between them, and the dep
    // section checks that its entries are not read.
    const TIniFile ini = IniOf(QStringLiteral("[DIC]\r\n0=Zero;Zero en\r\n2=Two;Two en\r\n; note\r\n1=One;One en;\r\n"
                                              "[dep]\r\n0=foreign\r\n"));
    // Kind 3 reads the DIC section. Values keep the order of their lines, not their keys, and the
    // trailing separator on the last value stays.
    EXPECT_EQ(ReadTemplateValues(ini, 3),
              QStringList({"Zero;Zero en", "Two;Two en", "One;One en;"}));
    // Index 1 is the second value in file order ("Two;Two en"). False takes the first field and
    // true takes the second, so index 2 gives "One en". Index 3 is past the end and gives an empty
    // string.
    EXPECT_EQ(TemplateName(ini, 17, 1, false), QStringLiteral("Two"));
    EXPECT_EQ(TemplateName(ini, 2, 2, true), QStringLiteral("One en"));
    EXPECT_EQ(TemplateName(ini, 2, 3, false), QString());
    // Kind 0 belongs to MLT, which this ini lacks, so the list is empty.
    EXPECT_TRUE(ReadTemplateValues(ini, 0).isEmpty());
}

TEST(KindTemplates, FieldsSplitAndJoin)
{
    const TTemplateFields t = SplitTemplateValue(QStringLiteral("Pl;En;Instr;Instruction;1;a.mp3;b.mp3;c1"));
    EXPECT_EQ(t.FirstName, QStringLiteral("Pl"));
    EXPECT_EQ(t.SecondInstruction, QStringLiteral("Instruction"));
    EXPECT_TRUE(t.InsertCorrect);
    EXPECT_EQ(t.SecondSound, QStringLiteral("b.mp3"));
    EXPECT_EQ(t.Additional1, QStringLiteral("c1"));
    EXPECT_EQ(t.Additional2, QString());
    // Joining writes every slot followed by a separator. Missing fields come out empty and a false
    // InsertCorrect comes out as "0", so "A;B" becomes "A;B;;;0;;;;".
    EXPECT_EQ(JoinTemplateValue(t), QStringLiteral("Pl;En;Instr;Instruction;1;a.mp3;b.mp3;c1;"));
    EXPECT_EQ(JoinTemplateValue(SplitTemplateValue(QStringLiteral("A;B"))), QStringLiteral("A;B;;;0;;;;"));
    EXPECT_TRUE(HasTemplateSeparator(QStringLiteral("a;b")));
    // A value with no separator has no caption. With true, the second field counts only when a
    // separator follows it: "Pl;En" gives nothing and "Pl;En;" gives "En".
    EXPECT_EQ(TemplateCaption(QStringLiteral("only"), false), QString());
    EXPECT_EQ(TemplateCaption(QStringLiteral("Pl;En"), true), QString());
    EXPECT_EQ(TemplateCaption(QStringLiteral("Pl;En;"), true), QStringLiteral("En"));
}

TEST(KindTemplates, Codes)
{
    // The results fit (position + 1) * 100 plus 1 for true: 1 gives 201, 2 gives 300, and -1 gives
    // just the flag.
    EXPECT_EQ(TemplateCode(1, true), 201);
    EXPECT_EQ(TemplateCode(2, false), 300);
    EXPECT_EQ(TemplateCode(-1, true), 1);
    EXPECT_EQ(TemplateCode(-1, false), 0);
}

TEST(KindTemplates, WritingRenumbersTheSectionInFileOrder)
{
    TIniFile ini = IniOf(QStringLiteral("[MLT]\r\n0=A;a\r\n2=C;c\r\n1=B;b\r\n[Other]\r\nx=1\r\n"));
    // The shown second template (key "2") is the one replaced.
    ASSERT_TRUE(WriteTemplate(ini, 0, 1, QStringLiteral("C2;c2")));
    // Position 3 equals the count of values, so it appends. Position 9 lies beyond the end and is
    // refused, and the final list below shows that "far" never lands.
    ASSERT_TRUE(WriteTemplate(ini, 0, 3, QStringLiteral("D;d")));
    EXPECT_FALSE(WriteTemplate(ini, 0, 9, QStringLiteral("far")));
    // Keys are renumbered 0 to 3 in file order, so B moves from key 1 to key 2. The Other section
    // keeps its value.
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("MLT")), QStringList({"0=A;a", "1=C2;c2", "2=B;b", "3=D;d"}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Other"), QStringLiteral("x"), QString()), QStringLiteral("1"));
}

TEST(KindTemplates, NewTemplateAfterThreeTakesKeyThree)
{
    TIniFile ini = IniOf(QStringLiteral("[DIC]\r\n0=A;a\r\n1=B;b\r\n2=C;c\r\n"));
    // Position 3 appends after the three DIC values and takes key "3".
    ASSERT_TRUE(WriteTemplate(ini, 3, 3, QStringLiteral("D;d")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("DIC"), QStringLiteral("3"), QString()), QStringLiteral("D;d"));
}

TEST(KindTemplates, LongValueSurvivesAWriteAndARead)
{
    // A 3000-character field checks that a long value survives ToBytes and a reload into a fresh
    // ini.
    const QString value = QStringLiteral("Long;Long;") + QString(3000, QLatin1Char('x')) + QStringLiteral(";y;0;;;;");
    TIniFile ini;
    ASSERT_TRUE(WriteTemplate(ini, 7, 0, value));
    TIniFile back;
    back.LoadFromBytes(ini.ToBytes());
    EXPECT_EQ(ReadTemplateValues(back, 7).value(0), value);
}
} // namespace
