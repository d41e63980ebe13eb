#pragma once
// The platform's Format: a format string with "%" specifiers applied to a list
// of integers and texts.
//
// A specifier is "%" [index ":"] ["-"] [width] ["." precision] type, with the
// types d (decimal), u (unsigned decimal), x (hexadecimal) and s (text), and
// "%%" for a percent sign. An index picks the argument by its number (from 0);
// a specifier without one takes the argument after the one used last, so
// "%1:d %d" uses arguments 1 and 2. Width and precision may be "*", taken from
// the next integer argument. A missing argument, a text given to a number
// specifier, an unknown type or a result out of all proportion to its format
// and texts (more than 4 M characters of padding and repeats) raises
// EConvertError.

#include <QList>
#include <QString>
#include <variant>

using TFormatArg = std::variant<qint64, QString>;

QString Format(const QString &format, const QList<TFormatArg> &args);
