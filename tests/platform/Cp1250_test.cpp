#include "platform/Cp1250.h"

#include <gtest/gtest.h>

TEST(Cp1250, AllBytesRoundTrip)
{
    ASSERT_TRUE(Cp1250Available());
    QByteArray all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(ToCp1250(FromCp1250(all)), all);
}

TEST(Cp1250, UpperCaseKeepsLengthAndForeignCapitals)
{
    EXPECT_EQ(UpperCaseCp1250(QStringLiteral("zażółć gęślą jaźń")), QStringLiteral("ZAŻÓŁĆ GĘŚLĄ JAŹŃ"));
    EXPECT_EQ(UpperCaseCp1250(QStringLiteral("straße µ")), QStringLiteral("STRAßE µ"));
    EXPECT_EQ(LowerCaseCp1250(QStringLiteral("ŹDŹBŁO")), QStringLiteral("źdźbło"));
}

TEST(Cp1250, BytesAreTheCodePages)
{
    EXPECT_EQ(Cp1250Byte(QChar(u'Ż')), 0xAF);
    EXPECT_EQ(Cp1250Byte(QChar(u'ż')), 0xBF);
    EXPECT_EQ(Cp1250Byte(QChar(u'€')), 0x80);
    EXPECT_EQ(Cp1250Byte(QChar(u'\u4e2d')), '?');
    EXPECT_EQ(UpperCp1250Byte(0xBF), 0xAF);
}

TEST(Cp1250, ReduceKeepsWhatFitsAndStripsTheRest)
{
    EXPECT_EQ(ReduceToCp1250(QStringLiteral("łódź")), QStringLiteral("łódź"));
    EXPECT_EQ(ReduceToCp1250(QStringLiteral("ñ\u4e2d")), QStringLiteral("n?"));
}
