/*
 * Reads and writes the binary fields of the program's data files. A string is a little-endian
 * 16-bit byte count followed by CP1250 bytes cut at their first zero; integers are little-endian
 * and doubles are stored as their bit pattern. The Read functions are lenient: on a short file
 * they give partial bytes or leave or zero the value. The BlockRead and BlockWrite functions raise
 * EInOutError instead, and TFieldCursor and TFieldWriter do the same work on a memory buffer.
 * Around these sit CP1250 text-line files with CR LF breaks, split and join helpers, folder
 * creation with the system's reason, case-insensitive path lookups, display shortening of paths
 * and colour conversion.
 */
#include "core/tools.h"

#include "core/Crypt.h"
#include "core/struct.h"
#include "platform/Cp1250.h"
#include "platform/SafeFile.h"
#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/kinds.h"
#include "platform/FileLookup.h"
#include "platform/RawFile.h"
#include "platform/StoredPath.h"

#include <QDir>
#include <QGuiApplication>
#include <QPalette>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

// The message every BlockRead function raises when the file ends before a field does.
const char *const ReadBeyondEndText = "Read beyond end of file";

namespace {

// Reads exactly size bytes; false (and nothing stored) when fewer are there.
bool ReadExact(QIODevice &f, void *data, qint64 size)
{
    return f.read(static_cast<char *>(data), size) == size;
}

bool WriteExact(QIODevice &f, const void *data, qint64 size)
{
    return f.write(static_cast<const char *>(data), size) == size;
}

// A field's text ends at its first zero byte: "ab", zero, "cd" gives "ab". Bytes with no zero are
// kept whole.
QByteArray CutAtZero(const QByteArray &bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

// value is assigned only once all sizeof(T) bytes were read, so a short read leaves it as it was.
template <class T>
bool ReadLittle(QIODevice &f, T &value)
{
    T raw;
    if (!ReadExact(f, &raw, sizeof raw)) return false;
    value = qFromLittleEndian(raw);
    return true;
}

template <class T>
bool WriteLittle(QIODevice &f, T value)
{
    const T raw = qToLittleEndian(value);
    return WriteExact(f, &raw, sizeof raw);
}

void ThrowShort() { throw EInOutError(QString::fromLatin1(ReadBeyondEndText)); }

[[noreturn]] void ThrowFieldTooLong(qsizetype length)
{
    throw ERangeError(FormatLocalMessage("hmsgFieldTooLong",
                                         "Tekst o długości %d bajtów nie mieści się w polu, które mieści najwyżej %d bajtów",
                                         "A text of %d bytes does not fit a field of at most %d bytes",
                                         {qint64(length), qint64(MaxFieldBytes)}));
}

void CheckLength(const QByteArray &bytes)
{
    if (bytes.size() > MaxFieldBytes) ThrowFieldTooLong(bytes.size());
}

} // namespace

// A missing count gives an empty array, and a file ending inside the bytes gives those that were
// there.
QByteArray ReadSBytes(QIODevice &f)
{
    quint16 length = 0;
    if (!ReadLittle(f, length)) return QByteArray();
    return f.read(length);
}

void ReadS(QIODevice &f, QString &text) { text = FromCp1250(CutAtZero(ReadSBytes(f))); }

// An empty field reads as empty text without decryption. Otherwise the bytes up to a zero are
// taken as Latin-1 and decrypted with key.
void ReadES(QIODevice &f, QString &text, const QString &key)
{
    const QByteArray hex = CutAtZero(ReadSBytes(f));
    text = hex.isEmpty() ? QString() : DecryptString(QString::fromLatin1(hex), key);
}

void ReadWS(QIODevice &f, TWaveString &value)
{
    ReadS(f, value.Str);
    ReadS(f, value.Wave);
}

void ReadW(QIODevice &f, quint16 &value)
{
    // A short file reads as 0 here, while ReadB, ReadI and ReadD leave the value as it was.
    if (!ReadLittle(f, value)) value = 0;
}

void ReadB(QIODevice &f, quint8 &value) { ReadLittle(f, value); }
void ReadI(QIODevice &f, qint32 &value) { ReadLittle(f, value); }

void ReadD(QIODevice &f, double &value)
{
    // The eight bytes are the double's bit pattern taken little-endian and copied, not converted.
    quint64 bits;
    if (!ReadLittle(f, bits)) return;
    std::memcpy(&value, &bits, sizeof value);
}

bool WriteSBytes(QIODevice &f, const QByteArray &bytes)
{
    // Too long a field raises ERangeError before anything is written, leaving the device
    // untouched.
    CheckLength(bytes);
    const bool lengthOk = WriteLittle(f, static_cast<quint16>(bytes.size()));
    // An empty field is the count alone; bytes are written only when there are some.
    return lengthOk && (bytes.isEmpty() || WriteExact(f, bytes.constData(), bytes.size()));
}

bool WriteS(QIODevice &f, const QString &text) { return WriteSBytes(f, ToCp1250(text)); }

bool WriteES(QIODevice &f, const QString &text, const QString &key)
{
    // Empty text is stored as a zero-length field and never encrypted, which ReadES reads back as
    // empty.
    return WriteSBytes(f, text.isEmpty() ? QByteArray() : EncryptString(text, key).toLatin1());
}

bool WriteWS(QIODevice &f, const TWaveString &value)
{
    // Str is written first, and Wave is written even when Str failed; the result is false when
    // either failed.
    const bool strOk = WriteS(f, value.Str);
    return WriteS(f, value.Wave) && strOk;
}

bool WriteW(QIODevice &f, quint16 value) { return WriteLittle(f, value); }
bool WriteB(QIODevice &f, quint8 value) { return WriteLittle(f, value); }
bool WriteI(QIODevice &f, qint32 value) { return WriteLittle(f, value); }

bool WriteD(QIODevice &f, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return WriteLittle(f, bits);
}

void TFieldCursor::ES(QString &text, const QString &key)
{
    // As with ReadES, an empty field gives empty text without decrypting.
    const QByteArrayView bytes = CutAtZero(SBytes());
    text = bytes.isEmpty() ? QString() : DecryptString(QString::fromLatin1(bytes.data(), bytes.size()), key);
}

void TFieldCursor::WS(TWaveString &value)
{
    S(value.Str);
    S(value.Wave);
}

void TFieldCursor::D(double &value)
{
    quint64 bits;
    // When Take gives false, value keeps what it held.
    if (!Take(&bits, sizeof bits)) return;
    bits = qFromLittleEndian(bits);
    std::memcpy(&value, &bits, sizeof value);
}

void TFieldWriter::Grow(qsizetype size)
{
    // Doubling keeps the copies of a growing file to about its own size.
    const qsizetype used = Size();
    // Example: 100 bytes used of 128 with 50 more needed grows to 256; 10 used of 16 with 100
    // needed grows to 110.
    Buffer.resize(std::max(Buffer.size() * 2, used + size));
    // resize may move the bytes, so the write position is set again from the count used.
    Point(used);
}

QByteArray TFieldWriter::Take()
{
    // Bytes past the used count are cut off before the buffer is moved out, and the writer is left
    // empty at position 0 for reuse.
    Buffer.truncate(Size());
    QByteArray out = std::move(Buffer);
    Buffer = QByteArray();
    Point(0);
    return out;
}

bool TFieldWriter::Drain(QIODevice &device)
{
    // Writes the used bytes and always rewinds to the start, whether or not the write succeeded;
    // nothing to write counts as success.
    const qsizetype used = Size();
    At = Begin;
    return used == 0 || device.write(Begin, used) == used;
}

void TFieldWriter::SBytes(QByteArrayView bytes)
{
    // Same limit as WriteSBytes, raised before the count is written.
    if (bytes.size() > MaxFieldBytes) ThrowFieldTooLong(bytes.size());
    W(static_cast<quint16>(bytes.size()));
    if (!bytes.isEmpty()) std::memcpy(Room(bytes.size()), bytes.data(), size_t(bytes.size()));
}

void TFieldWriter::SText(const QString &text, unsigned char shift)
{
    // One byte per character: the length is known before encoding.
    const qsizetype length = text.size();
    if (length > MaxFieldBytes) ThrowFieldTooLong(length);
    W(static_cast<quint16>(length));
    EncodeCp1250(text.constData(), length, Room(length), shift);
}

void TFieldWriter::ES(const QString &text, const QString &key)
{
    SBytes(text.isEmpty() ? QByteArray() : EncryptString(text, key).toLatin1());
}

void TFieldWriter::WS(const TWaveString &value)
{
    S(value.Str);
    S(value.Wave);
}

void TFieldWriter::D(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    Little(bits);
}

void BlockReadS(QIODevice &f, QString &text)
{
    quint16 length = 0;
    // Unlike ReadS, a missing count or fewer bytes than the count raises EInOutError instead of
    // giving what was there.
    if (!ReadLittle(f, length)) ThrowShort();
    const QByteArray bytes = f.read(length);
    if (bytes.size() != length) ThrowShort();
    text = FromCp1250(CutAtZero(bytes));
}

void BlockReadW(QIODevice &f, quint16 &value)
{
    if (!ReadLittle(f, value)) ThrowShort();
}

void BlockReadB(QIODevice &f, quint8 &value)
{
    if (!ReadLittle(f, value)) ThrowShort();
}

void BlockReadD(QIODevice &f, double &value)
{
    quint64 bits;
    if (!ReadLittle(f, bits)) ThrowShort();
    std::memcpy(&value, &bits, sizeof value);
}

void BlockWriteS(QIODevice &f, const QString &text)
{
    // The device's error text is added to the message. A field too long raises ERangeError from
    // WriteS before this.
    if (!WriteS(f, text)) throw EInOutError(QStringLiteral("Write failed: %1").arg(f.errorString()));
}

void BlockWriteW(QIODevice &f, quint16 value)
{
    if (!WriteW(f, value)) throw EInOutError(QStringLiteral("Write failed: %1").arg(f.errorString()));
}

void BlockWriteB(QIODevice &f, quint8 value)
{
    if (!WriteB(f, value)) throw EInOutError(QStringLiteral("Write failed: %1").arg(f.errorString()));
}

void BlockWriteD(QIODevice &f, double value)
{
    if (!WriteD(f, value)) throw EInOutError(QStringLiteral("Write failed: %1").arg(f.errorString()));
}

void ZeroBuffer(void *buffer, int count)
{
    if (count < 0 || !buffer) return;
    std::memset(buffer, 0, static_cast<size_t>(count) + 1);
}

// CR, LF and CR LF each end a line, CR LF counting once. A last line without a break is kept, and
// a break at the end adds no empty line: "a" CR LF LF "b" gives "a", "", "b".
QStringList SplitTextLines(const QByteArray &bytes)
{
    QStringList lines;
    const QString text = FromCp1250(bytes);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch != QLatin1Char('\r') && ch != QLatin1Char('\n')) continue;
        lines << text.mid(start, i - start);
        if (ch == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    if (start < text.size()) lines << text.mid(start);
    return lines;
}

QByteArray JoinTextLines(const QStringList &lines)
{
    QByteArray out;
    for (const QString &line : lines) {
        // Every line, the last too, is followed by CR LF, so SplitTextLines gives the same lines
        // back.
        out += ToCp1250(line);
        out += "\r\n";
    }
    return out;
}

bool LoadStringsFromFile(QStringList &list, const QString &fileName)
{
    QByteArray bytes;
    if (!ReadWholeFile(fileName, bytes)) return false;
    list = SplitTextLines(bytes);
    return true;
}

bool LoadStringsIfPresent(QStringList &list, const QString &fileName, QString *error)
{
    list.clear();
    // No name, or a file or folder that is not there, gives an empty list and true; any other
    // failure gives false with the reason.
    if (fileName.isEmpty()) return true;
    QByteArray bytes;
    const int failed = ReadFileBytes(fileName, bytes);
    if (failed == ENOENT || failed == ENOTDIR) return true;
    if (failed != 0) {
        if (error) *error = ReadFailureMessage(fileName, SystemReason(failed));
        return false;
    }
    list = SplitTextLines(bytes);
    return true;
}

bool SaveStringsToFile(const QStringList &list, const QString &fileName, QString *error)
{
    return WriteFileSafely(fileName, JoinTextLines(list), error);
}

// --- texts and lists ---

namespace {

void SplitAt(const QString &text, const QString &separator, qsizetype removed, bool keepEmpty,
             QStringList &list)
{
    // An empty separator gives the whole text as one piece, or nothing for an empty text.
    if (separator.isEmpty()) {
        if (!text.isEmpty()) list << text;
        return;
    }
    QString rest = text;
    qsizetype at;
    while ((at = rest.indexOf(separator)) >= 0) {
        const QString piece = rest.left(at);
        if (keepEmpty || !piece.isEmpty()) list << piece;
        // removed is the separator's length for SplitStringEx and 1 for the other callers.
        rest.remove(0, at + removed);
    }
    // A trailing empty piece is never added, even with keepEmpty: "a;" gives "a", while ";a" gives
    // "" and "a".
    if (!rest.isEmpty()) list << rest;
}

QString JoinWith(const QStringList &list, const QString &separator, bool keepEmpty)
{
    QString text;
    for (const QString &line : list)
        if (keepEmpty || !line.isEmpty()) text += line + separator;
    return text;
}

const QString Semicolon = QStringLiteral(";");

} // namespace

void SplitSemicolon(const QString &text, QStringList &list) { SplitAt(text, Semicolon, 1, true, list); }
void SplitSemicolonNoEmpty(const QString &text, QStringList &list) { SplitAt(text, Semicolon, 1, false, list); }
void SplitString(const QString &text, const QString &separator, QStringList &list)
{
    SplitAt(text, separator, 1, true, list);
}
void SplitStringEx(const QString &text, const QString &separator, QStringList &list)
{
    SplitAt(text, separator, separator.size(), true, list);
}

QString JoinSemicolon(const QStringList &list) { return JoinWith(list, Semicolon, true); }
QString JoinSemicolonNoEmpty(const QStringList &list) { return JoinWith(list, Semicolon, false); }
QString JoinStrings(const QStringList &list, const QString &separator) { return JoinWith(list, separator, true); }

void SplitWords(const QString &text, QStringList &list)
{
    list.clear();
    QString word;
    for (const QChar ch : text) {
        // A space ends a word and stays on it, and further spaces of a run start the next word: "a
        // b" gives "a " and " b".
        if (ch == QLatin1Char(' ') && !word.isEmpty()) {
            list << word + ch;
            word.clear();
        } else {
            word += ch;
        }
    }
    if (!word.isEmpty()) list << word;
}

int CountChar(const QString &text, QChar ch) { return static_cast<int>(text.count(ch)); }

QString PadLeft(const QString &text, QChar ch, int n) { return n > 0 ? QString(n, ch) + text : text; }

QString UpperFirstChar(const QString &text)
{
    if (text.isEmpty()) return text;
    return UpperCaseCp1250(text.left(1)) + text.mid(1);
}

QString TrimBlanks(const QString &text)
{
    // Every character up to code 32, controls and space alike, is trimmed from both ends.
    qsizetype first = 0, last = text.size();
    while (first < last && text[first].unicode() <= ' ') ++first;
    while (last > first && text[last - 1].unicode() <= ' ') --last;
    return text.mid(first, last - first);
}

// --- flags ---

bool ByteToBool(quint8 value) { return value != 0; }
bool IntToBool(int value) { return value != 0; }

void BoolToText(quint8 value, QString &text)
{
    // Values other than 0 and 1 leave text as it was.
    if (value == 0) text = QStringLiteral("False");
    else if (value == 1) text = QStringLiteral("True");
}

// --- files, folders and paths ---

qint64 FileSizeByName(const QString &name)
{
    // Without "*" or "?" in the name part, the path is looked up ignoring case. With them, the
    // folder is found ignoring case and the first entry matching by name, folders included, gives
    // the size. Nothing found gives 0.
    const QString fileName = QFileInfo(name).fileName();
    if (!fileName.contains(QLatin1Char('*')) && !fileName.contains(QLatin1Char('?'))) {
        const QString found = ResolvePathCase(name);
        return found.isEmpty() ? 0 : QFileInfo(found).size();
    }
    const QString folder = FindFolderNoCase(QFileInfo(name).path());
    if (folder.isEmpty()) return 0;
    QDir dir(folder, fileName, QDir::Name | QDir::IgnoreCase,
             QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    const QFileInfoList entries = dir.entryInfoList();
    return entries.isEmpty() ? 0 : entries.first().size();
}

bool FolderExists(const QString &path) { return !path.isEmpty() && !FindFolderNoCase(path).isEmpty(); }

bool ForceFolders(const QString &path)
{
    if (path.isEmpty()) return true;
    // True only when the folder is there afterwards: a short or relative
    // path that could not be made is a failure like any other.
    if (QFileInfo(path).isDir() || FolderExists(path)) return true;
    QDir().mkpath(path);
    // The lookup cache is cleared so that later case-insensitive lookups see the folder just made.
    ClearLookupCache();
    return QFileInfo(path).isDir();
}

bool ForceFolders(const QString &path, QString &error)
{
    QString reason;
    if (ForceFoldersTellingWhy(path, reason)) return true;
    error = FolderFailureMessage(path, reason);
    return false;
}

bool ForceFoldersTellingWhy(const QString &path, QString &reason)
{
    if (ForceFolders(path)) return true;
    // The first level that is missing is made again, to hear the system's
    // reason: a file in its way, a folder that may not be written.
    QString missing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // Climbs from the full path to the highest level whose parent is a folder: for /x/y/z with
    // only /x present, missing ends as /x/y.
    for (QString parent = QFileInfo(missing).path(); parent != missing && !QFileInfo(parent).isDir();
         parent = QFileInfo(missing).path())
        missing = parent;
    int why = EIO;
    // EEXIST means something that is not a folder is in the way, so it is reported as ENOTDIR. If
    // the level can be made now, it is removed again and the reason stays EIO.
    if (::mkdir(QFile::encodeName(missing).constData(), 0777) != 0) why = errno == EEXIST ? ENOTDIR : errno;
    else ::rmdir(QFile::encodeName(missing).constData());
    reason = SystemErrorMessage(why);
    return false;
}

void IncludeBackslash(QString &path)
{
    // Appends "/" to a non-empty path lacking it; an empty path stays empty.
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
}

void ExpandDrillPath(QString &name)
{
    if (IsBareName(name)) {
        name = FindDrillFile(name);
        return;
    }
    // A list written on Windows may spell a folder or the file in another case.
    if (QFileInfo(name).isFile()) return;
    // A name with a folder that is not found as spelled is looked up ignoring case, and is kept as
    // given when no spelling matches.
    const QString found = FindFileNoCase(name);
    if (!found.isEmpty()) name = found;
}

void ExpandProgramPath(QString &name)
{
    if (!IsBareName(name)) return;
    // Only a bare name is placed in the program folder; when no case-insensitive match exists, the
    // joined path is kept.
    name = ProgramDir + name;
    const QString found = ResolvePathCase(name);
    if (!found.isEmpty()) name = found;
}

void MinimizePath(const QString &prefix, const QString &path, const TTextWidth &textWidth, QString &result,
                  int width)
{
    const QString ellipsis = QStringLiteral(".../");
    result = path;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    QString folder = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    QString drive;
    if (folder.size() >= 2 && folder.at(1) == QLatin1Char(':')) {
        drive = folder.left(2);
        folder.remove(0, 2);
    }
    const int prefixWidth = textWidth(prefix);
    // Until prefix plus result fits width, cuts one folder level at a time from the left, then
    // drops the drive, then the folders. "C:/a/b/c.txt" becomes "C:/.../b/c.txt", then
    // "C:/.../c.txt", ".../c.txt" and "c.txt"; a path that fits stays whole.
    while (!folder.isEmpty() || !drive.isEmpty()) {
        if (textWidth(result) + prefixWidth <= width) break;
        if (folder == QLatin1Char('/') + ellipsis) {
            drive.clear();
            folder = ellipsis;
        } else if (!folder.isEmpty()) {
            if (folder == QLatin1String("/")) {
                folder.clear();
            } else {
                QString lead;
                if (folder.startsWith(QLatin1Char('/'))) {
                    lead = QStringLiteral("/");
                    folder.remove(0, 1);
                }
                // A folder that already starts with the ellipsis loses it before the next level is
                // cut, so only one ellipsis remains.
                if (folder.startsWith(QLatin1Char('.'))) folder.remove(0, ellipsis.size());
                const qsizetype next = folder.indexOf(QLatin1Char('/'));
                folder = next >= 0 ? ellipsis + folder.mid(next + 1) : QString();
                folder = lead + folder;
            }
        } else {
            drive.clear();
        }
        result = drive + folder + name;
    }
}

bool RectContains(const QRect &outer, const QRect &inner)
{
    // QRect's right and bottom are inclusive, so a rectangle contains itself.
    return inner.left() >= outer.left() && inner.top() >= outer.top() && inner.right() <= outer.right()
           && inner.bottom() <= outer.bottom();
}

QColor WindowsColor(quint32 value)
{
    // With the top bit set, the low byte picks a palette colour through the switch, and any
    // unlisted value gives the window colour. Otherwise the low byte is red, the next green and
    // the next blue.
    if (value & 0x80000000u) {
        const QPalette palette = QGuiApplication::palette();
        switch (value & 0xFF) {
        case 5: return palette.color(QPalette::Base);
        case 8: return palette.color(QPalette::Text);
        case 13: return palette.color(QPalette::Highlight);
        case 14: return palette.color(QPalette::HighlightedText);
        case 15: return palette.color(QPalette::Button);
        case 18: return palette.color(QPalette::ButtonText);
        default: return palette.color(QPalette::Window);
        }
    }
    return QColor(int(value & 0xFF), int(value >> 8 & 0xFF), int(value >> 16 & 0xFF));
}
