#include "core/tools.h"

#include "core/Crypt.h"
#include "core/struct.h"
#include "platform/Cp1250.h"
#include "platform/SafeFile.h"

#include <QFile>
#include <QtEndian>

#include <cstring>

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

QByteArray CutAtZero(const QByteArray &bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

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

void CheckLength(const QByteArray &bytes)
{
    if (bytes.size() > MaxFieldBytes)
        throw ERangeError(QStringLiteral("A text of %1 bytes does not fit a field of at most %2 bytes")
                              .arg(bytes.size())
                              .arg(MaxFieldBytes));
}

} // namespace

QByteArray ReadSBytes(QIODevice &f)
{
    quint16 length = 0;
    if (!ReadLittle(f, length)) return QByteArray();
    return f.read(length);
}

void ReadS(QIODevice &f, QString &text) { text = FromCp1250(CutAtZero(ReadSBytes(f))); }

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
    if (!ReadLittle(f, value)) value = 0;
}

void ReadB(QIODevice &f, quint8 &value) { ReadLittle(f, value); }
void ReadI(QIODevice &f, qint32 &value) { ReadLittle(f, value); }

void ReadD(QIODevice &f, double &value)
{
    quint64 bits;
    if (!ReadLittle(f, bits)) return;
    std::memcpy(&value, &bits, sizeof value);
}

bool WriteSBytes(QIODevice &f, const QByteArray &bytes)
{
    CheckLength(bytes);
    const bool lengthOk = WriteLittle(f, static_cast<quint16>(bytes.size()));
    return lengthOk && (bytes.isEmpty() || WriteExact(f, bytes.constData(), bytes.size()));
}

bool WriteS(QIODevice &f, const QString &text) { return WriteSBytes(f, ToCp1250(text)); }

bool WriteES(QIODevice &f, const QString &text, const QString &key)
{
    return WriteSBytes(f, text.isEmpty() ? QByteArray() : EncryptString(text, key).toLatin1());
}

bool WriteWS(QIODevice &f, const TWaveString &value)
{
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

void BlockReadS(QIODevice &f, QString &text)
{
    quint16 length = 0;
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

bool SaveStringsToFile(const QStringList &list, const QString &fileName, QString *error)
{
    return WriteFileSafely(fileName, JoinTextLines(list), error);
}
