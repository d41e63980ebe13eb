#pragma once
// Binary field primitives shared by every binary file of the program
// (exercises, options, students, results, comment sets, test headers).
//
// Field kinds, little-endian, no padding:
//   S  16-bit length + that many Windows-1250 bytes
//   ES an S holding the hexadecimal cipher text of the value under a key
//   WS an S (text) followed by an S (sound file name)
//   W  16-bit unsigned, B 8-bit unsigned, I 32-bit signed, D IEEE double
//
// Two transports over a QIODevice with the same bytes on disk:
//   Read*/Write*        forgiving: a short read gives "" / 0 / the old value;
//   BlockRead*/BlockWrite*  strict: any short transfer raises EInOutError.
// Writers refuse a text that does not fit its 16-bit length (ERangeError).

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QRect>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QtEndian>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

#include "platform/Errors.h"
#include "platform/TextBlocks.h"

struct TWaveString;

constexpr int MaxFieldBytes = 65535;

// --- forgiving (handle) transport ---
// The raw L bytes of an S field (not cut at a zero byte); "" at the end of data.
QByteArray ReadSBytes(QIODevice &f);
// An S field as text, cut at its first zero byte.
void ReadS(QIODevice &f, QString &text);
void ReadES(QIODevice &f, QString &text, const QString &key);
void ReadWS(QIODevice &f, TWaveString &value);
void ReadW(QIODevice &f, quint16 &value);      // 0 when the data ends
void ReadB(QIODevice &f, quint8 &value);       // unchanged when the data ends
void ReadI(QIODevice &f, qint32 &value);       // unchanged when the data ends
void ReadD(QIODevice &f, double &value);       // unchanged when the data ends

// Writers over a device; they report a failed write by returning false.
bool WriteSBytes(QIODevice &f, const QByteArray &bytes);
bool WriteS(QIODevice &f, const QString &text);
bool WriteES(QIODevice &f, const QString &text, const QString &key);
bool WriteWS(QIODevice &f, const TWaveString &value);
bool WriteW(QIODevice &f, quint16 value);
bool WriteB(QIODevice &f, quint8 value);
bool WriteI(QIODevice &f, qint32 value);
bool WriteD(QIODevice &f, double value);

// A text field's text: its bytes up to the first zero byte, or all of them.
inline QByteArrayView CutAtZero(QByteArrayView bytes)
{
    const void *zero = bytes.isEmpty() ? nullptr : std::memchr(bytes.data(), 0, size_t(bytes.size()));
    return zero ? bytes.first(static_cast<const char *>(zero) - bytes.data()) : bytes;
}

// --- the same fields over bytes already in memory ---
// A cursor over a file's bytes with the forgiving rules above: a field cut by
// the end of the data consumes what is there and gives "" / 0 / the old value.
// Nothing is copied but the texts it decodes.
class TFieldCursor {
public:
    TFieldCursor(const char *data, qsizetype size) : P(data), End(data + size) {}
    explicit TFieldCursor(const QByteArray &bytes) : TFieldCursor(bytes.constData(), bytes.size()) {}

    bool AtEnd() const { return P >= End; }
    const char *Here() const { return P; }
    qsizetype Left() const { return End - P; }
    // True once a field wanted more bytes than were left.
    bool RanShort() const { return FShort; }

    // The raw bytes of an S field (not cut at a zero byte).
    QByteArrayView SBytes()
    {
        quint16 raw = 0;
        if (!Take(&raw, sizeof raw)) return {};
        qsizetype length = qFromLittleEndian(raw);
        if (length > Left()) {
            length = Left();
            FShort = true;
        }
        const QByteArrayView bytes(P, length);
        P += length;
        return bytes;
    }
    void S(QString &text)                // cut at its first zero byte
    {
        const QByteArrayView bytes = CutAtZero(SBytes());
        text = Decode(bytes.data(), bytes.size());
    }
    // Texts read from here on are decoded into blocks (a file's many short
    // texts), not each into its own allocation.
    void UseTextBlocks(TTextBlocks &blocks) { FBlocks = &blocks; }
    // Windows-1250 bytes decoded as this cursor decodes its texts.
    QString Decode(const char *bytes, qsizetype size, unsigned char shift = 0) const
    {
        return FBlocks ? FBlocks->FromCp1250(bytes, size, shift) : FromCp1250(bytes, size, shift);
    }
    void ES(QString &text, const QString &key);
    void WS(TWaveString &value);
    void W(quint16 &value)               // 0 when the data ends
    {
        quint16 raw;
        value = Take(&raw, sizeof raw) ? qFromLittleEndian(raw) : 0;
    }
    void B(quint8 &value) { Take(&value, 1); }   // unchanged when the data ends
    void I(qint32 &value)                // unchanged when the data ends
    {
        qint32 raw;
        if (Take(&raw, sizeof raw)) value = qFromLittleEndian(raw);
    }
    void D(double &value);               // unchanged when the data ends
    // Steps over size bytes, or to the end when fewer are left.
    void Skip(qsizetype size)
    {
        if (Left() < size) Cut();
        else P += size;
    }

private:
    bool Take(void *out, qsizetype size)
    {
        if (Left() < size) {
            Cut();
            return false;
        }
        std::memcpy(out, P, size_t(size));
        P += size;
        return true;
    }
    void Cut()
    {
        P = End;
        FShort = true;
    }
    const char *P;
    const char *End;
    bool FShort = false;
    TTextBlocks *FBlocks = nullptr;
};

// Builds a whole file's fields in one buffer, written out once.
class TFieldWriter {
public:
    explicit TFieldWriter(qsizetype reserve = 0)
    {
        Buffer.resize(std::max<qsizetype>(reserve, 64));
        Point(0);
    }
    // The writer points into its own buffer.
    TFieldWriter(const TFieldWriter &) = delete;
    TFieldWriter &operator=(const TFieldWriter &) = delete;
    void SBytes(QByteArrayView bytes);   // raises ERangeError past MaxFieldBytes
    // Bytes that are whole fields already.
    void Raw(QByteArrayView bytes)
    {
        if (!bytes.isEmpty()) std::memcpy(Room(bytes.size()), bytes.data(), size_t(bytes.size()));
    }
    // The text encoded, each byte raised by shift (the scramble of exercise texts).
    // Most fields of a record are empty: they take no call.
    void S(const QString &text, unsigned char shift = 0)
    {
        if (text.isEmpty()) W(0);
        else SText(text, shift);
    }
    void ES(const QString &text, const QString &key);
    void WS(const TWaveString &value);
    void W(quint16 value) { Little(value); }
    void B(quint8 value) { *Room(1) = static_cast<char>(value); }
    void I(qint32 value) { Little(value); }
    void D(double value);
    qsizetype Size() const { return At - Begin; }
    const char *Data() const { return Begin; }
    // Starts again in the same room, the bytes written so far dropped.
    void Restart() { At = Begin; }
    // The bytes written so far; the writer is empty afterwards.
    QByteArray Take();
    // Writes the bytes written so far to device and starts again in the same
    // room, so that a long file is written through a buffer of its own size
    // at most once touched. False when the device took less.
    bool Drain(QIODevice &device);

private:
    // Room for size more bytes, counted as written.
    // A field costs a comparison of two pointers: the buffer is reached
    // through the writer's own pointers, not asked for (and tested for
    // sharing) at every field.
    char *Room(qsizetype size)
    {
        if (End - At < size) Grow(size);
        char *at = At;
        At += size;
        return at;
    }
    void Grow(qsizetype size);
    // Points Begin and End at the buffer, used bytes of it written.
    void Point(qsizetype used)
    {
        Begin = Buffer.data();
        At = Begin + used;
        End = Begin + Buffer.size();
    }
    void SText(const QString &text, unsigned char shift);
    template <class T>
    void Little(T value)
    {
        const T raw = qToLittleEndian(value);
        std::memcpy(Room(sizeof raw), &raw, sizeof raw);
    }
    QByteArray Buffer;
    char *Begin = nullptr, *At = nullptr, *End = nullptr;
};

// --- strict (block file) transport: raise EInOutError on any short transfer ---
void BlockReadS(QIODevice &f, QString &text);
void BlockReadW(QIODevice &f, quint16 &value);
void BlockReadB(QIODevice &f, quint8 &value);
void BlockReadD(QIODevice &f, double &value);
void BlockWriteS(QIODevice &f, const QString &text);
void BlockWriteW(QIODevice &f, quint16 value);
void BlockWriteB(QIODevice &f, quint8 value);
void BlockWriteD(QIODevice &f, double value);

// The message of EInOutError for a read past the end of the data.
extern const char *const ReadBeyondEndText;

// --- helpers ---
// Sets Count + 1 bytes to zero; nothing when Count is negative.
void ZeroBuffer(void *buffer, int count);
// A text file as lines (CR, LF or CR LF end a line), Windows-1250. False when unreadable.
bool LoadStringsFromFile(QStringList &list, const QString &fileName);
// The lines of a text file that may not be there yet: a missing file (or an
// empty name) gives none. False, with the reason in the interface language,
// when the file is there and cannot be read whole (a folder in its place
// too): what it holds is then unknown, and nothing may be written in its
// place as if it held nothing.
bool LoadStringsIfPresent(QStringList &list, const QString &fileName, QString *error = nullptr);
// Lines each followed by CR LF, Windows-1250, written atomically. False on failure.
bool SaveStringsToFile(const QStringList &list, const QString &fileName, QString *error = nullptr);
// The same two on bytes, for readers tested on buffers.
QStringList SplitTextLines(const QByteArray &bytes);
QByteArray JoinTextLines(const QStringList &lines);

// --- texts and lists ---
// Appends every piece before each ";" (empty pieces included), then the rest
// after the last ";" when it is not empty. List is not emptied first.
void SplitSemicolon(const QString &text, QStringList &list);
// The same without empty pieces.
void SplitSemicolonNoEmpty(const QString &text, QStringList &list);
// SplitSemicolon at any separator; after each piece only the separator's
// first character is removed (callers pass one-character separators).
void SplitString(const QString &text, const QString &separator, QStringList &list);
// The same, removing the whole separator.
void SplitStringEx(const QString &text, const QString &separator, QStringList &list);
// Every line followed by ";" ("" for an empty list).
QString JoinSemicolon(const QStringList &list);
QString JoinSemicolonNoEmpty(const QStringList &list);
// Every line followed by separator.
QString JoinStrings(const QStringList &list, const QString &separator);
// Empties list, then adds the words of text: a blank ends a non-empty word
// and stays with it; a blank that finds no word begins the next one.
void SplitWords(const QString &text, QStringList &list);
int CountChar(const QString &text, QChar ch);
// n copies of ch followed by text.
QString PadLeft(const QString &text, QChar ch, int n);
// The first character upper-cased with the Windows-1250 mapping.
QString UpperFirstChar(const QString &text);
// Blanks and control characters cut from both ends.
QString TrimBlanks(const QString &text);

// --- flags ---
bool ByteToBool(quint8 value);
bool IntToBool(int value);
// "False" for 0, "True" for 1; any other value leaves text as it was.
void BoolToText(quint8 value, QString &text);

// --- files, folders and paths (native "/" paths) ---
// Size of the first entry matching name (wildcards allowed in its last
// part, letter case ignored); 0 when none.
qint64 FileSizeByName(const QString &name);
// Path names an existing folder (letter case ignored).
bool FolderExists(const QString &path);
// Creates path with every missing parent; true only when it exists afterwards.
bool ForceFolders(const QString &path);
// The same; a failure is told in error: the folder and the system's reason,
// in the interface language.
bool ForceFolders(const QString &path, QString &error);
// The same, the system's reason alone told, for a message that names what
// the user did rather than the folder.
bool ForceFoldersTellingWhy(const QString &path, QString &reason);
// Appends "/" to a path that is not empty and does not end with one.
void IncludeBackslash(QString &path);
// A bare name becomes the path FindDrillFile finds in the exercise folders;
// a (native) path becomes the file it names whatever its letter case.
void ExpandDrillPath(QString &name);
// A bare name gets the program folder in front of it (in the letter case it
// has on disk when it exists).
void ExpandProgramPath(QString &name);

// Shortens path by replacing leading folder names with ".../" until prefix
// and the result fit width as textWidth measures them; the file name itself
// is never shortened.
using TTextWidth = std::function<int(const QString &)>;
void MinimizePath(const QString &prefix, const QString &path, const TTextWidth &textWidth, QString &result,
                  int width);
// Inner lies wholly inside outer, edges included.
bool RectContains(const QRect &outer, const QRect &inner);

// A Windows colour value ($00BBGGRR) as a colour; with the high bit set the
// low byte names a system colour, taken from the application's palette.
QColor WindowsColor(quint32 value);
