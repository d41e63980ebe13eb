/*
 * Tests the Windows-1250 conversions. All 256 bytes round trip, case mapping of texts agrees with
 * the byte tables, and characters outside the code page become '?' or are reduced to a base
 * letter. The block encoders and decoders for long texts must give what converting one character
 * or byte at a time gives, with and without a shift.
 */
#include "platform/Cp1250.h"

#include <gtest/gtest.h>

TEST(Cp1250, AllBytesRoundTrip)
{
    ASSERT_TRUE(Cp1250Available());
    QByteArray all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    // Every byte decodes to a character that encodes back to the same byte.
    EXPECT_EQ(ToCp1250(FromCp1250(all)), all);
}

TEST(Cp1250, UpperCaseKeepsLengthAndForeignCapitals)
{
    EXPECT_EQ(UpperCaseCp1250(QStringLiteral("zażółć gęślą jaźń")), QStringLiteral("ZAŻÓŁĆ GĘŚLĄ JAŹŃ"));
    // Within the code page, ß and µ have no capital that keeps the text the same length, so they
    // stay as they are.
    EXPECT_EQ(UpperCaseCp1250(QStringLiteral("straße µ")), QStringLiteral("STRAßE µ"));
    EXPECT_EQ(LowerCaseCp1250(QStringLiteral("ŹDŹBŁO")), QStringLiteral("źdźbło"));
}

TEST(Cp1250, BytesAreTheCodePages)
{
    EXPECT_EQ(Cp1250Byte(QChar(u'Ż')), 0xAF);
    EXPECT_EQ(Cp1250Byte(QChar(u'ż')), 0xBF);
    EXPECT_EQ(Cp1250Byte(QChar(u'€')), 0x80);
    // A character outside the code page encodes as '?'.
    EXPECT_EQ(Cp1250Byte(QChar(u'\u4e2d')), '?');
    EXPECT_EQ(UpperCp1250Byte(0xBF), 0xAF);
}

TEST(Cp1250, ReduceKeepsWhatFitsAndStripsTheRest)
{
    EXPECT_EQ(ReduceToCp1250(QStringLiteral("łódź")), QStringLiteral("łódź"));
    // ñ is not in the code page and is reduced to its base letter n; the CJK character has no base
    // letter and becomes '?'.
    EXPECT_EQ(ReduceToCp1250(QStringLiteral("ñ\u4e2d")), QStringLiteral("n?"));
}

TEST(Cp1250, CaseMappingOfTextsFollowsTheBytes)
{
    for (int b = 0; b < 256; ++b) {
        const QByteArray byte(1, static_cast<char>(b));
        const QString ch = FromCp1250(byte);
        // For each byte, case mapping of the decoded character must equal decoding the byte's
        // entry in the case table.
        EXPECT_EQ(UpperCaseCp1250(ch), FromCp1250(QByteArray(1, static_cast<char>(UpperCp1250Byte(b))))) << b;
        EXPECT_EQ(LowerCaseCp1250(ch), FromCp1250(QByteArray(1, static_cast<char>(LowerCp1250Byte(b))))) << b;
    }
    // Characters the code page lacks are left alone; null stays null.
    EXPECT_EQ(UpperCaseCp1250(QStringLiteral("жñ\u4e2d")), QStringLiteral("жñ\u4e2d"));
    // A null input stays null and an empty one stays empty but not null.
    EXPECT_TRUE(UpperCaseCp1250(QString()).isNull());
    EXPECT_FALSE(UpperCaseCp1250(QStringLiteral("")).isNull());
}

TEST(Cp1250, EncodingOfLongTextsMatchesCharacterByCharacter)
{
    // Texts of 7 to 40 characters with a foreign or missing character at
    // each place: the block paths for ASCII must hand over to the table, and
    // a shift past 255 wraps as it does character by character.
    for (const QChar odd : {QChar(u'ż'), QChar(u'\u4e2d'), QChar(u'€'), QChar(u'\u0080')}) {
        // The lengths sit on either side of 8, 16 and 32, so the odd character falls just before,
        // on and just after each of those widths.
        for (int length : {7, 8, 9, 15, 16, 17, 31, 32, 33, 40}) {
            for (int at = 0; at < length; ++at) {
                QString text(length, QLatin1Char('a'));
                text[at] = odd;
                QByteArray expected;
                for (QChar c : text) expected += static_cast<char>(Cp1250Byte(c));
                ASSERT_EQ(ToCp1250(text), expected) << length << " " << at;
                for (const unsigned char shift : {1, 200}) {
                    QByteArray shifted(length, '\0'), moved = expected;
                    EncodeCp1250(text.constData(), length, shifted.data(), shift);
                    // The expected bytes wrap like the char addition, e.g. 'a' (0x61) + 200 =
                    // 0x129, which stores as 0x29.
                    for (qsizetype i = 0; i < length; ++i) moved[i] = static_cast<char>(moved[i] + shift);
                    ASSERT_EQ(shifted, moved) << length << " " << at << " " << int(shift);
                }
            }
        }
    }
    EXPECT_TRUE(IsCp1250Text(QStringLiteral("zażółć €")));
    EXPECT_FALSE(IsCp1250Text(QStringLiteral("ж")));
}

TEST(Cp1250, DecodingOfLongTextsMatchesByteByByte)
{
    // Bytes of 7 to 40 with one byte outside ASCII (or a zero, which the
    // unscrambling turns into byte 255) at each place, plain and scrambled.
    for (const unsigned char odd : {0x00, 0x7f, 0x80, 0x9f, 0xbf, 0xff}) {
        for (int length : {7, 8, 9, 15, 16, 17, 31, 32, 33, 40}) {
            for (int at = 0; at < length; ++at) {
                for (const unsigned char shift : {0, 1}) {
                    QByteArray bytes(length, 'a');
                    bytes[at] = static_cast<char>(odd);
                    QString expected;
                    for (char b : bytes)
                        expected += FromCp1250(QByteArray(1, static_cast<char>(static_cast<unsigned char>(b) - shift)));
                    ASSERT_EQ(FromCp1250(bytes.constData(), length, shift), expected)
                        << length << " " << at << " " << int(odd) << " " << int(shift);
                }
            }
        }
    }
}
