#pragma once
// The archives of the killed zip test: two versions of a few members of
// data that does not compress, so that writing one takes a while.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <vector>

#include "navdata/ZipArchive.h"

namespace zipkill {

inline QString ArchiveName(const QString &folder) { return folder + QStringLiteral("/out/Export.zip"); }
inline QString JournalName(const QString &folder) { return folder + QStringLiteral("/journal/zipwrites.lst"); }

inline QByteArray MemberBytes(int version, int member)
{
    QByteArray bytes(1 << 20, '\0');
    quint32 x = 2463534242u + quint32(version * 7919 + member * 104729);
    for (char &c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x);
    }
    return bytes;
}

// Writes the members of a version as files and gives them as inputs.
inline std::vector<TZipInput> Inputs(const QString &folder, int version)
{
    std::vector<TZipInput> inputs;
    QDir().mkpath(folder + QStringLiteral("/in"));
    for (int m = 0; m < 4; ++m) {
        const QString name = QStringLiteral("v%1m%2.bin").arg(version).arg(m);
        const QString path = folder + QStringLiteral("/in/") + name;
        if (!QFile::exists(path)) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly)) file.write(MemberBytes(version, m));
        }
        inputs.push_back({path, name});
    }
    return inputs;
}

} // namespace zipkill
