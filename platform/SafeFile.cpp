#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
void SetError(QString *error, const QString &text)
{
    if (error) *error = text;
}
} // namespace

bool WriteFileSafely(const QString &path, const std::function<bool(QIODevice &)> &writer, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        SetError(error, QStringLiteral("Cannot create %1: %2").arg(path, file.errorString()));
        return false;
    }
    if (!writer(file)) {
        file.cancelWriting();
        SetError(error, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
        return false;
    }
    if (!file.commit()) {
        SetError(error, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

bool WriteFileSafely(const QString &path, const QByteArray &data, QString *error)
{
    return WriteFileSafely(path, [&data](QIODevice &f) { return f.write(data) == data.size(); }, error);
}

bool ReadWholeFile(const QString &path, QByteArray &data)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    data = file.readAll();
    return true;
}
