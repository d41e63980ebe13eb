#pragma once
// Reader/writer for the Windows private-profile files (.lng, .msg, .kbd,
// zx50.add, zx50.edi, the program's ini file): section and key names compared
// without regard to case, the value split at the first "=", the first
// occurrence of a key wins, file order kept, Windows-1250 text, CR LF on
// writing, CR, LF or CR LF on reading. QSettings cannot do this.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

class QIODevice;

class TIniFile {
public:
    struct Entry {
        QString Key;    // text before the first "=" (trimmed)
        QString Value;  // text after it (trimmed); whole line is Key when there is no "="
        bool HasValue = true;
    };
    struct Section {
        QString Name;
        QVector<Entry> Entries;
    };

    // Profile: the Windows rules above (lines trimmed, one pair of quotes
    // dropped around a value).
    // RawLines: the message and language files, whose lines are taken as
    // they stand: nothing is trimmed or unquoted, a key must begin its line,
    // a section header is any line beginning with "[" (its first and last
    // character dropped), and comment lines (";") are kept as entries that
    // never match a key.
    enum class Style { Profile, RawLines };

    TIniFile() = default;
    // Reads the file; a missing or unreadable file gives an empty ini.
    explicit TIniFile(const QString &fileName, Style style = Style::Profile);
    void SetStyle(Style style) { FStyle = style; }

    bool Load(const QString &fileName);
    void LoadFromBytes(const QByteArray &bytes);
    QByteArray ToBytes() const;
    // Writes the whole file atomically; false on failure.
    bool UpdateFile(QString *error = nullptr) const;
    bool SaveAs(const QString &fileName, QString *error = nullptr) const;

    QString FileName() const { return FFileName; }
    bool Exists() const { return FExists; }

    QString ReadString(const QString &section, const QString &key, const QString &deflt) const;
    int ReadInteger(const QString &section, const QString &key, int deflt) const;
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;

    // Keys of a section in file order (duplicates kept).
    QStringList ReadSection(const QString &section) const;
    // "Key=Value" lines of a section in file order (duplicates kept).
    QStringList ReadSectionValues(const QString &section) const;
    // The entries of a section in file order, or nullptr.
    const Section *FindSection(const QString &section) const;
    QStringList ReadSections() const;

    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    // Removes the section with all its keys (nothing when it is absent).
    void EraseSection(const QString &section);

private:
    Section *FindSectionMutable(const QString &section);
    QString FFileName;
    Style FStyle = Style::Profile;
    bool FExists = false;
    QVector<Section> FSections;
};
