/*
 * Pins the string and byte cipher of core/Crypt.h to fixed hex vectors and checks how decryption
 * treats loose hex, a bad digit and a wrong key. The vectors also show that key case does not
 * matter and that the cipher of the first eight bytes does not depend on the bytes after them.
 * Later tests switch keys back and forth and round-trip all 256 byte values.
 */
#include "core/Crypt.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

namespace {

struct CipherCase {
    const char *text;
    const char *key;
    const char *hex;
};

// Readable, stable names for the cases in test listings.
void PrintTo(const CipherCase &c, std::ostream *os) { *os << '"' << c.text << "\" under \"" << c.key << '"'; }

class CipherValues : public testing::TestWithParam<CipherCase> {};

// Each vector is checked both ways: exact upper-case hex out, then the text back from that hex.
TEST_P(CipherValues, EnciphersAndDeciphers)
{
    const CipherCase &c = GetParam();
    EXPECT_EQ(EncryptString(QString::fromUtf8(c.text), QString::fromUtf8(c.key)), QString::fromLatin1(c.hex));
    EXPECT_EQ(DecryptString(QString::fromLatin1(c.hex), QString::fromUtf8(c.key)), QString::fromUtf8(c.text));
}

// An empty key is still accepted and gives a result, and empty text gives empty hex.
INSTANTIATE_TEST_SUITE_P(Known, CipherValues,
                         testing::Values(CipherCase{"abc", "K48P305M", "860447"},
                                         CipherCase{"abc", "k48p305m", "860447"},
                                         CipherCase{"abcdefgh", "K48P305M", "7BE4BA4ACF6BC00E"},
                                         CipherCase{"abcdefghi", "K48P305M", "7BE4BA4ACF6BC00E24"},
                                         CipherCase{"secret", "QN81VRS", "27D79DDBA2E1"},
                                         CipherCase{"abc", "", "CC6682"},
                                         CipherCase{"", "K48P305M", ""}));

TEST(Cipher, HexFormsThatDecodeAlike)
{
    const QString key = QStringLiteral("K48P305M");
    const QString expected = QStringLiteral("abcdefghi");
    // All five decode like the plain vector: lower-case digits, spaces and CRLF, a leading "$",
    // anything before a "$", and a trailing odd digit, which is dropped.
    for (const char *hex : {"7be4ba4acf6bc00e24", "7B E4 BA 4A\r\nCF 6B C0 0E 24", "$7BE4BA4ACF6BC00E24",
                            "FF$7BE4BA4ACF6BC00E24", "7BE4BA4ACF6BC00E245"})
        EXPECT_EQ(DecryptString(QString::fromLatin1(hex), key), expected) << hex;
}

TEST(Cipher, InvalidCharacterDecodesToNothing)
{
    // 'G' is no hex digit, so the whole result is empty rather than a partial text.
    EXPECT_EQ(DecryptString(QStringLiteral("86G447"), QStringLiteral("K48P305M")), QString());
}

TEST(Cipher, WrongKeyKeepsLength)
{
    const QString plain = DecryptString(QStringLiteral("7BE4BA4ACF6BC00E24"), QStringLiteral("OTHER"));
    // A wrong key still gives one character per byte pair: 18 digits give 9 characters.
    EXPECT_EQ(plain.size(), 9);
    EXPECT_NE(plain, QStringLiteral("abcdefghi"));
}

// Keys taken in turn, more of them than the cipher keeps schedules for, and
// back again: each text comes out as the known vectors give it.
TEST(Cipher, KeysInTurnEachGiveTheirOwnResult)
{
    const CipherCase cases[] = {{"abc", "K48P305M", "860447"},
                                {"secret", "QN81VRS", "27D79DDBA2E1"},
                                {"abc", "", "CC6682"},
                                {"abcdefghi", "K48P305M", "7BE4BA4ACF6BC00E24"}};
    QStringList others;
    for (int i = 0; i < 6; ++i) others << QStringLiteral("other key %1").arg(i);
    const QString sample = QStringLiteral("Zażółć gęślą jaźń");
    QStringList underOthers;
    for (const QString &key : others) underOthers << EncryptString(sample, key);
    for (int round = 0; round < 3; ++round) {
        for (const CipherCase &c : cases) {
            EXPECT_EQ(EncryptString(QString::fromUtf8(c.text), QString::fromUtf8(c.key)), QString::fromLatin1(c.hex));
            EXPECT_EQ(DecryptString(QString::fromLatin1(c.hex), QString::fromUtf8(c.key).toLower()),
                      QString::fromUtf8(c.text));
        }
        for (int i = 0; i < others.size(); ++i) {
            // k visits the keys in changing orders: round 0 gives 0..5, round 1 gives 0 2 4 0 2 4,
            // round 2 gives 0 3 0 3 0 3.
            const int k = (i * (round + 1)) % int(others.size());
            EXPECT_EQ(DecryptString(underOthers[k], others[k]), sample) << k;
        }
    }
    // Six keys must give six different cipher texts of the same sample.
    EXPECT_EQ(QSet<QString>(underOthers.cbegin(), underOthers.cend()).size(), others.size());
}

TEST(Cipher, EveryByteValueRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    // Encrypted under the lower-case key and decrypted under the upper-case one, so case is
    // ignored for non-ASCII letters too.
    EXPECT_EQ(DecryptBytes(EncryptBytes(all, QStringLiteral("Zażółć")), QStringLiteral("ZAŻÓŁĆ")), all);
}

} // namespace
