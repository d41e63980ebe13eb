#pragma once
// Windows-1250 is the only encoding of every text file and binary field the
// program reads or writes. In memory texts are QString; these helpers are the
// one place where the two meet.

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringView>

// Encodes a text as Windows-1250 bytes. A character the code page cannot hold
// becomes '?', so the byte count always equals the character count.
QByteArray ToCp1250(const QString &text);

// Appends the encoding of text to out (the writers build whole files this way).
void AppendCp1250(QByteArray &out, const QString &text);
// Encodes size characters into out (room for size bytes), each byte then
// raised by shift (the scramble of unprotected exercise texts).
void EncodeCp1250(const QChar *text, qsizetype size, char *out, unsigned char shift = 0);

// Decodes Windows-1250 bytes; all 256 byte values round-trip.
QString FromCp1250(const QByteArray &bytes);
// The same over raw bytes, each first lowered by shift (the scramble of
// unprotected exercise texts); no bytes give a null string.
QString FromCp1250(const char *bytes, qsizetype size, unsigned char shift = 0);
// Decodes size bytes, each first lowered by shift, into out (room for size characters).
void DecodeCp1250(const char *bytes, qsizetype size, char16_t *out, unsigned char shift = 0);

// The Windows-1250 byte of one character, or '?' when it has none.
unsigned char Cp1250Byte(QChar ch);

// True when every character of text exists in Windows-1250.
bool IsCp1250Text(const QString &text);

// Reduces text typed by the user to what Windows-1250 can hold, so the model
// never carries characters a file could not store.
QString ReduceToCp1250(const QString &text);

// Upper/lower-casing with the Windows-1250 case mapping, character by
// character: the length never changes and a character whose capital is not
// in the code page (sharp s, micro sign) stays as it is.
QString UpperCaseCp1250(const QString &text);
QString LowerCaseCp1250(const QString &text);
// The upper-cased text written to out (room for text.size() characters).
void UpperCaseCp1250Into(QStringView text, QChar *out);
QByteArray UpperCaseCp1250Bytes(const QByteArray &bytes);
unsigned char UpperCp1250Byte(unsigned char byte);
unsigned char LowerCp1250Byte(unsigned char byte);
// Two characters that are one letter under the Windows-1250 case mapping.
bool SameLetterCp1250(QChar a, QChar b);
bool IsCp1250Letter(unsigned char byte);

// Case-insensitive comparison under the same mapping (Windows' AnsiCompareText).
bool SameTextCp1250(const QString &a, const QString &b);
int CompareTextCp1250(const QString &a, const QString &b);

// Checks once at start that Qt's converter for the code page is present.
bool Cp1250Available();
