/*
 * Builds one set of tables on first use from Qt's windows-1250 decoder: byte to character,
 * character to byte, and byte-level upper and lower case maps. Every encoder, decoder and case
 * helper reads those tables through Table(). If the decoder is missing, each byte maps to its
 * Latin-1 character. The encoder and decoder handle whole ASCII blocks with no look-up, eight at a
 * time with SSE2 and sixteen otherwise, and pass the rest to per-character look-ups. Case mapping
 * goes through each character's byte, so the text length never changes.
 */
#include "platform/Cp1250.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

#include <array>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

struct CodePage {
    std::array<QChar, 256> Chars{};
    // Character to byte, used for case mapping and reduction. Filled in ascending order, so where
    // two bytes decode to one character the higher byte is kept.
    QHash<char16_t, unsigned char> Bytes;
    // Every UTF-16 unit to its byte, -1 where the code page has none: a direct
    // look-up for the writers, which encode every character of every file.
    std::array<qint16, 65536> ByteOf{};
    // Identity, except where Qt's case of the byte's character is a single character that the code
    // page also holds.
    std::array<unsigned char, 256> Upper{};
    std::array<unsigned char, 256> Lower{};
    bool Valid = false;

    CodePage()
    {
        QStringDecoder decoder("windows-1250");
        Valid = decoder.isValid();
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            QString s = Valid ? decoder.decode(QByteArray(&byte, 1)) : QString(QChar(b));
            Chars[b] = s.isEmpty() ? QChar(b) : s.at(0);
            Bytes.insert(Chars[b].unicode(), static_cast<unsigned char>(b));
        }
        ByteOf.fill(-1);
        // Walking down from 255 leaves the lowest byte wherever two bytes decode to one character.
        // Every other entry stays -1.
        for (int b = 255; b >= 0; --b) ByteOf[Chars[b].unicode()] = qint16(b);
        for (int b = 0; b < 256; ++b) {
            Upper[b] = Lower[b] = static_cast<unsigned char>(b);
            const QString up = QString(Chars[b]).toUpper();
            const QString low = QString(Chars[b]).toLower();
            // toUpper can give more than one character, for example sharp s becomes "SS"; such
            // bytes keep their own case.
            if (up.size() == 1) {
                auto it = Bytes.constFind(up.at(0).unicode());
                if (it != Bytes.constEnd()) Upper[b] = *it;
            }
            if (low.size() == 1) {
                auto it = Bytes.constFind(low.at(0).unicode());
                if (it != Bytes.constEnd()) Lower[b] = *it;
            }
        }
    }
};

const CodePage &Table()
{
    // A function-local static, so it is built once, on the first call, and its initialisation is
    // thread-safe.
    static const CodePage table;
    return table;
}

} // namespace

bool Cp1250Available() { return Table().Valid; }

unsigned char Cp1250Byte(QChar ch)
{
    // ch.unicode() is 16-bit, so it always indexes inside the 65536 entries.
    const qint16 b = Table().ByteOf[ch.unicode()];
    return b < 0 ? static_cast<unsigned char>('?') : static_cast<unsigned char>(b);
}

void EncodeCp1250(const QChar *text, qsizetype size, char *out, unsigned char shift)
{
    const auto *src = reinterpret_cast<const char16_t *>(text);
    qsizetype i = 0;
    // Most texts are ASCII: whole blocks of it are narrowed without a look-up.
#ifdef __SSE2__
    // Eight characters at a time: a block is ASCII when no bit above the
    // seventh is set in any of them.
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    // Added after narrowing, with wrap-around modulo 256: 'A' (0x41) with shift 0xC0 becomes 0x01.
    const __m128i added = _mm_set1_epi8(static_cast<char>(shift));
    for (; i + 8 <= size; i += 8) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
        // cmpeq sets a lane to 0xFFFF where a unit has no bit above 0x7F, so the 16-bit movemask
        // is 0xFFFF only if all eight are ASCII. The first other block breaks out, and the scalar
        // loop goes on from i.
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(chars, high), _mm_setzero_si128())) != 0xFFFF) break;
        // packus saturates each unit to a byte, and the block is already known ASCII; only the low
        // eight bytes are stored.
        const __m128i bytes = _mm_add_epi8(_mm_packus_epi16(chars, chars), added);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + i), bytes);
    }
#else
    constexpr qsizetype Block = 16;
    for (; i + Block <= size; i += Block) {
        char16_t any = 0;
        for (qsizetype k = 0; k < Block; ++k) any |= src[i + k];
        // OR-ing the block shows in one test whether any unit reaches 0x80.
        if (any >= 0x80) break;
        for (qsizetype k = 0; k < Block; ++k) out[i + k] = static_cast<char>(static_cast<unsigned char>(src[i + k] + shift));
    }
#endif
    const auto &byteOf = Table().ByteOf;
    for (; i < size; ++i) {
        const char16_t u = src[i];
        unsigned char b;
        if (u < 0x80) {
            b = static_cast<unsigned char>(u);
        } else {
            const qint16 mapped = byteOf[u];
            b = mapped < 0 ? static_cast<unsigned char>('?') : static_cast<unsigned char>(mapped);
        }
        // The same wrap-around shift as the block paths, so both routes give identical bytes.
        out[i] = static_cast<char>(static_cast<unsigned char>(b + shift));
    }
}

void AppendCp1250(QByteArray &out, const QString &text)
{
    const qsizetype start = out.size();
    // One byte per character, so room is made before encoding straight into the array.
    out.resize(start + text.size());
    EncodeCp1250(text.constData(), text.size(), out.data() + start);
}

QByteArray ToCp1250(const QString &text)
{
    QByteArray out;
    AppendCp1250(out, text);
    return out;
}

void DecodeCp1250(const char *bytes, qsizetype size, char16_t *out, unsigned char shift)
{
    const auto &chars = Table().Chars;
    const auto *src = reinterpret_cast<const unsigned char *>(bytes);
    qsizetype i = 0;
    // As in the encoder: whole blocks of ASCII are widened without a look-up.
#ifdef __SSE2__
    const __m128i lowered = _mm_set1_epi8(static_cast<char>(shift));
    for (; i + 8 <= size; i += 8) {
        // The shift is removed first, so the ASCII test applies to the unscrambled bytes.
        const __m128i bytes = _mm_sub_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(src + i)), lowered);
        // loadl zeroes the upper eight bytes, and subtracting the shift can set their sign bits,
        // so only the low eight bits count.
        if (_mm_movemask_epi8(bytes) & 0xFF) break;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
    }
#else
    constexpr qsizetype Block = 16;
    for (; i + Block <= size; i += Block) {
        unsigned char any = 0;
        for (qsizetype k = 0; k < Block; ++k) any |= static_cast<unsigned char>(src[i + k] - shift);
        if (any >= 0x80) break;
        for (qsizetype k = 0; k < Block; ++k) out[i + k] = static_cast<unsigned char>(src[i + k] - shift);
    }
#endif
    // Every byte value after the shift has an entry in Chars, so decoding never fails.
    for (; i < size; ++i) out[i] = chars[static_cast<unsigned char>(src[i] - shift)].unicode();
}

QString FromCp1250(const char *bytes, qsizetype size, unsigned char shift)
{
    // Zero or negative sizes give a null string, as the header states.
    if (size <= 0) return QString();
    QString out(size, Qt::Uninitialized);
    DecodeCp1250(bytes, size, reinterpret_cast<char16_t *>(out.data()), shift);
    return out;
}

QString FromCp1250(const QByteArray &bytes)
{
    QString out;
    out.resize(bytes.size());
    if (bytes.isEmpty()) return out;
    return FromCp1250(bytes.constData(), bytes.size());
}

bool IsCp1250Text(const QString &text)
{
    const auto &byteOf = Table().ByteOf;
    for (QChar ch : text)
        if (byteOf[ch.unicode()] < 0) return false;
    return true;
}

QString ReduceToCp1250(const QString &text)
{
    // Text the code page holds entirely is returned as it is.
    if (IsCp1250Text(text)) return text;
    // Strip accents the code page lacks before falling back to '?'.
    QString out;
    out.reserve(text.size());
    const auto &t = Table();
    for (QChar ch : text) {
        if (t.Bytes.contains(ch.unicode())) { out += ch; continue; }
        // Decomposition splits a base letter from its accents. U+0101 (a with macron) becomes 'a'
        // plus a combining macron, and the 'a' is kept.
        const QString decomposed = QString(ch).normalized(QString::NormalizationForm_D);
        if (!decomposed.isEmpty() && t.Bytes.contains(decomposed.at(0).unicode()))
            out += decomposed.at(0);
        else
            out += QLatin1Char('?');
    }
    return out;
}

unsigned char UpperCp1250Byte(unsigned char byte) { return Table().Upper[byte]; }
unsigned char LowerCp1250Byte(unsigned char byte) { return Table().Lower[byte]; }

// Characters outside the code page both become '?', so they count as one letter with each other
// and with '?' itself.
bool SameLetterCp1250(QChar a, QChar b) { return UpperCp1250Byte(Cp1250Byte(a)) == UpperCp1250Byte(Cp1250Byte(b)); }

bool IsCp1250Letter(unsigned char byte)
{
    const auto &t = Table();
    // A byte is a letter when either case map moves it.
    return t.Upper[byte] != byte || t.Lower[byte] != byte;
}

QByteArray UpperCaseCp1250Bytes(const QByteArray &bytes)
{
    QByteArray out = bytes;
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(UpperCp1250Byte(static_cast<unsigned char>(out.at(i))));
    return out;
}

namespace {

void MapCase(QStringView text, QChar *out, const std::array<unsigned char, 256> &map)
{
    const auto &t = Table();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qint16 b = t.ByteOf[text[i].unicode()];
        // Characters outside the code page are copied unchanged; the rest go byte, mapped byte,
        // character.
        out[i] = b < 0 ? text[i] : t.Chars[map[b]];
    }
}

QString MapCase(const QString &text, const std::array<unsigned char, 256> &map)
{
    if (text.isEmpty()) return text;
    QString out(text.size(), Qt::Uninitialized);
    MapCase(text, out.data(), map);
    return out;
}

} // namespace

void UpperCaseCp1250Into(QStringView text, QChar *out) { MapCase(text, out, Table().Upper); }

QString UpperCaseCp1250(const QString &text) { return MapCase(text, Table().Upper); }

QString LowerCaseCp1250(const QString &text) { return MapCase(text, Table().Lower); }

int CompareTextCp1250(const QString &a, const QString &b)
{
    // After upper-casing, the texts are ordered by their UTF-16 units.
    return QString::compare(UpperCaseCp1250(a), UpperCaseCp1250(b), Qt::CaseSensitive);
}

bool SameTextCp1250(const QString &a, const QString &b)
{
    // Case mapping keeps lengths, so different sizes can never compare equal and skip the
    // comparison.
    return a.size() == b.size() && CompareTextCp1250(a, b) == 0;
}
