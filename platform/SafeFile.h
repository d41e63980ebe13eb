#pragma once
// Every file the program writes goes through QSaveFile, so a failure never
// leaves a half-written file in place of a good one.

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

// Writes data to path atomically. On failure returns false and, when error is
// given, puts a readable reason there; the old file stays as it was.
bool WriteFileSafely(const QString &path, const QByteArray &data, QString *error = nullptr);

// Streams into a temporary file through writer and renames it into place only
// when writer returns true and every write succeeded.
bool WriteFileSafely(const QString &path, const std::function<bool(QIODevice &)> &writer,
                     QString *error = nullptr);

// Reads a whole file; false when it cannot be opened.
bool ReadWholeFile(const QString &path, QByteArray &data);
