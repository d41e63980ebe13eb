#pragma once
// Code page 852, the DOS code page of Polish Windows: archivers on Windows
// store the names of zip members in it when they do not mark them as UTF-8.

#include <QByteArray>
#include <QString>

// Decodes code page 852 bytes; every byte value gives one character.
QString FromCp852(const QByteArray &bytes);
