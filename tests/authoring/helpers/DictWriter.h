#pragma once
// The dictionary and index of the killed-save test of the dictionary, in two
// versions whose every line differs, large enough to be caught mid-write.

#include <QString>
#include <QStringList>

namespace dictkill {

inline QString DictionaryName(const QString &folder) { return folder + QStringLiteral("/zx50.slo"); }
inline QString IndexName(const QString &folder) { return folder + QStringLiteral("/zx50.sli"); }

inline QStringList Dictionary(int version)
{
    QStringList lines;
    for (int i = 0; i < 30000; ++i)
        lines << QStringLiteral("[rzeczownik]word%1v%2[znaczenie]meaning of word %1 in version %2").arg(i).arg(version);
    return lines;
}

inline QStringList Index(int version)
{
    QStringList rows;
    for (int i = 0; i < 30000; ++i) rows << QStringLiteral("word%1v%2=%1;").arg(i).arg(version);
    return rows;
}

} // namespace dictkill
