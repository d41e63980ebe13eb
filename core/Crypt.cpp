/*
 * Turns bytes into upper-case hexadecimal ciphertext and back under a prepared key. The SHA-1
 * digest of the key keys Blowfish, each whole 8-byte block is chained through a feedback block,
 * and a short tail is XORed with one enciphered feedback block, so the output is as long as the
 * input. Schedules are kept per thread in a four-key most-recently-used cache reached through
 * KeyedCipher, and every schedule built is counted across threads. The free functions turn text
 * and key into Cp1250 bytes, pass the key through UpperCaseCp1250Bytes and call TQMV_Crypt, whose
 * two methods add the hexadecimal step.
 */
#include "core/Crypt.h"

#include "platform/Cp1250.h"

#include <nettle/blowfish.h>
#include <nettle/sha1.h>

#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <string.h>

namespace {

using Block = std::array<uint8_t, 8>;

// Counts every Cipher constructed on any thread, one per cache miss; it is atomic because each
// thread has its own cache but all threads share this count.
std::atomic<qint64> SchedulesBuilt{0};

// One Blowfish key schedule with its starting feedback block. It cannot be copied and is wiped
// when destroyed, so the cache owns each one through a unique_ptr.
struct Cipher {
    blowfish_ctx Ctx{};
    Block V{};

    explicit Cipher(const QByteArray &preparedKey)
    {
        ++SchedulesBuilt;
        uint8_t digest[SHA1_DIGEST_SIZE];
        sha1_ctx sha;
        sha1_init(&sha);
        sha1_update(&sha, static_cast<size_t>(preparedKey.size()),
                    reinterpret_cast<const uint8_t *>(preparedKey.constData()));
        sha1_digest(&sha, sizeof digest, digest);
        // A weak key is still a valid schedule here: the result must match
        // whatever key the files were written under.
        blowfish_set_key(&Ctx, sizeof digest, digest);
        Block ones;
        ones.fill(0xFF);
        // The all-0xFF block enciphered under this key is the first feedback block of both Encode
        // and Decode, so it must come after the key is set just above.
        V = Encrypt(ones);
        explicit_bzero(digest, sizeof digest);
    }
    ~Cipher()
    {
        explicit_bzero(&Ctx, sizeof Ctx);
        explicit_bzero(V.data(), V.size());
    }
    Cipher(const Cipher &) = delete;
    Cipher &operator=(const Cipher &) = delete;

    Block Encrypt(const Block &in) const
    {
        Block out;
        blowfish_encrypt(&Ctx, 8, out.data(), in.data());
        return out;
    }
    Block Decrypt(const Block &in) const
    {
        Block out;
        blowfish_decrypt(&Ctx, 8, out.data(), in.data());
        return out;
    }
};

// The schedules of the last keys used, on each thread: building one costs
// as much as enciphering four kilobytes, and a file's stored password and
// every text of a protected exercise are each under one key, string after
// string. A key pushed out is wiped with its schedule.
class TScheduleCache {
public:
    const Cipher &For(const QByteArray &preparedKey)
    {
        // On a hit the key moves to the front and its schedule is reused as it stands.
        for (size_t i = 0; i < FUsed; ++i) {
            if (FKeys[i] != preparedKey) continue;
            Rotate(i);
            return *FCiphers[0];
        }
        if (FUsed < Size) ++FUsed;
        // On a miss the free slot comes to the front, or with four in use the least recently used
        // one does. For example, A,B,C,D become D,A,B,C; then D is wiped and replaced, and
        // resetting its unique_ptr destroys D's Cipher, which wipes its schedule.
        Rotate(FUsed - 1);
        Wipe(FKeys[0]);
        // A copy of its own, which no other array shares, so wiping it wipes it.
        FKeys[0] = QByteArray(preparedKey.constData(), preparedKey.size());
        FCiphers[0] = std::make_unique<Cipher>(preparedKey);
        // The reference stays valid only until later misses on this thread push the entry out, so
        // callers use it at once.
        return *FCiphers[0];
    }
    ~TScheduleCache()
    {
        for (QByteArray &key : FKeys) Wipe(key);
    }

private:
    static constexpr size_t Size = 4;
    // Entry i becomes the first, the ones before it move down one.
    void Rotate(size_t i)
    {
        for (; i > 0; --i) {
            std::swap(FKeys[i], FKeys[i - 1]);
            std::swap(FCiphers[i], FCiphers[i - 1]);
        }
    }
    static void Wipe(QByteArray &key)
    {
        if (!key.isEmpty()) explicit_bzero(key.data(), size_t(key.size()));
        key.clear();
    }
    std::array<QByteArray, Size> FKeys;
    std::array<std::unique_ptr<Cipher>, Size> FCiphers;
    size_t FUsed = 0;
};

const Cipher &KeyedCipher(const QByteArray &preparedKey)
{
    // Being thread_local, each thread keeps its own four schedules, so the cache needs no locking.
    thread_local TScheduleCache cache;
    return cache.For(preparedKey);
}

Block Xor(const Block &a, const Block &b)
{
    Block r;
    for (int i = 0; i < 8; ++i) r[i] = a[i] ^ b[i];
    return r;
}

// Reads 8 bytes from at; callers pass only offsets below the largest multiple of 8, so the read
// stays inside bytes.
Block Take(const QByteArray &bytes, qsizetype at)
{
    Block b;
    std::memcpy(b.data(), bytes.constData() + at, 8);
    return b;
}

void Put(QByteArray &bytes, qsizetype at, const Block &b)
{
    std::memcpy(bytes.data() + at, b.data(), 8);
}

QByteArray Encode(const QByteArray &plain, const Cipher &cipher)
{
    QByteArray out(plain.size(), '\0');
    Block f = cipher.V;
    // Only whole blocks go through the chain. For example, 13 bytes give full = 8, so there is one
    // chained block and a 5-byte tail.
    const qsizetype full = plain.size() / 8 * 8;
    for (qsizetype at = 0; at < full; at += 8) {
        const Block c = cipher.Encrypt(Xor(Take(plain, at), f));
        Put(out, at, c);
        // The next feedback mixes the ciphertext with the old feedback, a value Decode can rebuild
        // from the ciphertext and its own feedback.
        f = Xor(c, f);
    }
    if (full < plain.size()) {
        // The tail is XORed with the first bytes of the enciphered feedback, so the output keeps
        // the input's length and needs no padding.
        const Block b = cipher.Encrypt(f);
        for (qsizetype i = full; i < plain.size(); ++i) out[i] = static_cast<char>(plain[i] ^ b[i - full]);
    }
    return out;
}

QByteArray Decode(const QByteArray &coded, const Cipher &cipher)
{
    QByteArray out(coded.size(), '\0');
    Block f = cipher.V;
    const qsizetype full = coded.size() / 8 * 8;
    for (qsizetype at = 0; at < full; at += 8) {
        const Block c = Take(coded, at);
        // The next feedback is taken from the ciphertext before decrypting, matching Encode's c ^
        // f.
        const Block t = Xor(c, f);
        Put(out, at, Xor(cipher.Decrypt(c), f));
        f = t;
    }
    if (full < coded.size()) {
        // Encrypt rather than Decrypt, because this tail keystream must equal the one Encode used.
        const Block b = cipher.Encrypt(f);
        for (qsizetype i = full; i < coded.size(); ++i) out[i] = static_cast<char>(coded[i] ^ b[i - full]);
    }
    return out;
}

QString ToHex(const QByteArray &bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    QString out;
    out.reserve(bytes.size() * 2);
    // Gives two upper-case digits per byte, high nibble first; for example, byte 0x3A gives "3A".
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += QLatin1Char(digits[b >> 4]);
        out += QLatin1Char(digits[b & 15]);
    }
    return out;
}

int HexValue(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool IsAllowedFiller(QChar ch)
{
    static const QString fillers = QStringLiteral("Xxh$ \t\r\n\"'()[]{},;:-_/\\*+H");
    return fillers.contains(ch);
}

// Returns false for a text holding a character outside the hexadecimal set.
bool FromHex(const QString &hex, QByteArray &out)
{
    // A first pass checks every character, so any character that is neither a digit nor a filler
    // rejects the whole text before out is touched.
    for (QChar ch : hex)
        if (HexValue(ch) < 0 && !IsAllowedFiller(ch)) return false;
    out.clear();
    int high = -1;
    bool dollarSeen = false;
    for (QChar ch : hex) {
        // Only the first '$' counts: it discards what was read before it, so "AB$12 34" gives the
        // two bytes 12 and 34. Any later '$' is skipped.
        if (ch == QLatin1Char('$')) {
            if (!dollarSeen) {
                out.clear();
                high = -1;
                dollarSeen = true;
            }
            continue;
        }
        const int v = HexValue(ch);
        if (v < 0) continue;
        // Digits pair up across fillers, and a last unpaired digit is dropped.
        if (high < 0) {
            high = v;
        } else {
            out += static_cast<char>((high << 4) | v);
            high = -1;
        }
    }
    return true;
}

} // namespace

QString TQMV_Crypt::EncodeString(const QByteArray &text, const QByteArray &preparedKey)
{
    // Empty text gives an empty string without building or using any schedule.
    if (text.isEmpty()) return QString();
    return ToHex(Encode(text, KeyedCipher(preparedKey)));
}

QByteArray TQMV_Crypt::DecodeString(const QString &hexText, const QByteArray &preparedKey)
{
    QByteArray coded;
    // A text with a disallowed character, or with no digit pairs, decodes to an empty array, the
    // same result an empty plaintext would give.
    if (!FromHex(hexText, coded) || coded.isEmpty()) return QByteArray();
    return Decode(coded, KeyedCipher(preparedKey));
}

QString EncryptBytes(const QByteArray &plain, const QString &key)
{
    TQMV_Crypt crypt;
    // The key's Cp1250 bytes, after UpperCaseCp1250Bytes, are what the schedule cache compares.
    return crypt.EncodeString(plain, UpperCaseCp1250Bytes(ToCp1250(key)));
}

QByteArray DecryptBytes(const QString &hexText, const QString &key)
{
    TQMV_Crypt crypt;
    return crypt.DecodeString(hexText, UpperCaseCp1250Bytes(ToCp1250(key)));
}

qint64 CipherKeySchedulesBuilt() { return SchedulesBuilt; }

QString EncryptString(const QString &text, const QString &key) { return EncryptBytes(ToCp1250(text), key); }

QString DecryptString(const QString &hexText, const QString &key) { return FromCp1250(DecryptBytes(hexText, key)); }
