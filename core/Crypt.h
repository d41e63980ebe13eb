#pragma once
// The string cipher: a text to upper-case hexadecimal and back, under a key
// text. Blowfish in a CFB-like chaining mode keyed by SHA-1 of the upper-cased
// key; fully deterministic, so a typed password can be checked by enciphering
// a known text and comparing.

#include <QByteArray>
#include <QString>

QString EncryptString(const QString &text, const QString &key);
QString DecryptString(const QString &hexText, const QString &key);

// Byte-level forms, for fields whose bytes must survive as they are.
QString EncryptBytes(const QByteArray &plain, const QString &key);
QByteArray DecryptBytes(const QString &hexText, const QString &key);

// The key schedules built so far, in every thread: a schedule is built once
// for each key and kept for the strings that follow under it.
qint64 CipherKeySchedulesBuilt();

// One instance serves exactly one call. The key passed here is already
// upper-cased (EncryptString/DecryptString do that).
class TQMV_Crypt {
public:
    QString EncodeString(const QByteArray &text, const QByteArray &preparedKey);
    QByteArray DecodeString(const QString &hexText, const QByteArray &preparedKey);
};
