/*
 * Reads and writes Windows-style profile files, held in memory as an ordered list of sections,
 * each an ordered list of entries. Load or LoadFromBytes parses the whole text into FSections, the
 * Read methods search it, and the Write and Erase methods change it. Nothing reaches disk until
 * UpdateFile or SaveAs writes out ToBytes. FStyle decides how lines are parsed and whether
 * ReadString unquotes, so it must be set before loading.
 */
#include "platform/IniFile.h"

#include "platform/Cp1250.h"
#include "platform/SafeFile.h"

#include <QFile>
#include <QFileInfo>

namespace {

bool SameName(const QString &a, const QString &b) { return SameTextCp1250(a, b); }

// Windows drops one pair of quotes around a value.
QString Unquote(const QString &value)
{
    // Only a value of two or more characters whose first and last are the same quote loses them:
    // "'abc'" gives abc, while "\"abc'" and a lone quote stay as they are.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

} // namespace

TIniFile::TIniFile(const QString &fileName, Style style) : FStyle(style) { Load(fileName); }

bool TIniFile::Load(const QString &fileName)
{
    // The name is kept and the sections cleared before the file is checked, so a failed Load
    // leaves an empty ini that UpdateFile would write to fileName. FExists is true for a file that
    // exists but cannot be opened.
    FFileName = fileName;
    FSections.clear();
    FExists = QFileInfo(fileName).isFile();
    QFile file(fileName);
    if (!FExists || !file.open(QIODevice::ReadOnly)) return false;
    LoadFromBytes(file.readAll());
    return true;
}

void TIniFile::LoadFromBytes(const QByteArray &bytes)
{
    FSections.clear();
    const QString text = FromCp1250(bytes);
    Section *current = nullptr;
    qsizetype pos = 0;
    // Scanning up to pos == size as well yields a final empty piece, which is skipped. CR, LF and
    // CR LF each end a line, so "a\r\nb" gives two lines while "a\n\rb" gives an empty line
    // between them, also skipped.
    while (pos <= text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text.at(end) != QLatin1Char('\r') && text.at(end) != QLatin1Char('\n')) ++end;
        const bool raw = FStyle == Style::RawLines;
        QString line = text.mid(pos, end - pos);
        if (!raw) line = line.trimmed();
        if (end < text.size() && text.at(end) == QLatin1Char('\r') && end + 1 < text.size()
            && text.at(end + 1) == QLatin1Char('\n'))
            ++end;
        pos = end + 1;

        if (line.isEmpty()) continue;
        // In Profile style "[ Texts ] x" is a header named "Texts": the text up to the first "]",
        // trimmed. In RawLines the first and last characters are dropped whatever they are.
        if (line.startsWith(QLatin1Char('[')) && (raw || line.contains(QLatin1Char(']')))) {
            Section section;
            section.Name = raw ? line.mid(1, line.size() - 2)
                               : line.mid(1, line.indexOf(QLatin1Char(']')) - 1).trimmed();
            FSections.push_back(section);
            // The pointer is taken again after each push_back of a section, since that push_back
            // may move every section; entries are only ever added to the last one.
            current = &FSections.back();
            continue;
        }
        // Those lines are not kept, so saving drops them.
        if (!current) continue; // lines before the first section belong to no section
        Entry entry;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line without "=" becomes a key-only entry. Key lookups skip it, but ReadSection,
        // ReadSectionValues and ToBytes keep it.
        if (eq < 0) {
            entry.Key = line;
            entry.HasValue = false;
        } else if (raw) {
            entry.Key = line.left(eq);
            entry.Value = line.mid(eq + 1);
        } else {
            entry.Key = line.left(eq).trimmed();
            entry.Value = line.mid(eq + 1).trimmed();
        }
        current->Entries.push_back(entry);
    }
}

QByteArray TIniFile::ToBytes() const
{
    QString text;
    bool first = true;
    for (const Section &section : FSections) {
        // One empty line goes between sections and none inside one, so blank lines that were read
        // in are not written back. Values are written as stored, quotes included, since only
        // ReadString unquotes.
        if (!first) text += QStringLiteral("\r\n");
        first = false;
        text += QLatin1Char('[') + section.Name + QStringLiteral("]\r\n");
        for (const Entry &entry : section.Entries) {
            text += entry.HasValue ? entry.Key + QLatin1Char('=') + entry.Value : entry.Key;
            text += QStringLiteral("\r\n");
        }
    }
    return ToCp1250(text);
}

bool TIniFile::UpdateFile(QString *error) const { return SaveAs(FFileName, error); }

bool TIniFile::SaveAs(const QString &fileName, QString *error) const
{
    return WriteFileSafely(fileName, ToBytes(), error);
}

const TIniFile::Section *TIniFile::FindSection(const QString &section) const
{
    for (const Section &s : FSections)
        if (SameName(s.Name, section)) return &s;
    return nullptr;
}

TIniFile::Section *TIniFile::FindSectionMutable(const QString &section)
{
    for (Section &s : FSections)
        if (SameName(s.Name, section)) return &s;
    return nullptr;
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &deflt) const
{
    // Every section of that name counts, the first occurrence of the key wins.
    for (const Section &s : FSections) {
        // Profile unquoting happens only when reading; the stored value keeps its quotes.
        if (!SameName(s.Name, section)) continue;
        for (const Entry &e : s.Entries)
            if (e.HasValue && SameName(e.Key, key))
                return FStyle == Style::Profile ? Unquote(e.Value) : e.Value;
    }
    return deflt;
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int deflt) const
{
    const QString text = ReadString(section, key, QString());
    bool ok = false;
    // "$1F" and "0x1F" both read as 31. A text that fails both forms, an absent key or a number
    // beyond int gives deflt.
    int value = text.startsWith(QLatin1Char('$')) ? text.mid(1).toInt(&ok, 16) : text.toInt(&ok, 10);
    if (!ok && text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) value = text.mid(2).toInt(&ok, 16);
    return ok ? value : deflt;
}

bool TIniFile::SectionExists(const QString &section) const { return FindSection(section) != nullptr; }

bool TIniFile::ValueExists(const QString &section, const QString &key) const
{
    for (const Section &s : FSections) {
        if (!SameName(s.Name, section)) continue;
        for (const Entry &e : s.Entries)
            if (e.HasValue && SameName(e.Key, key)) return true;
    }
    return false;
}

QStringList TIniFile::ReadSection(const QString &section) const
{
    QStringList keys;
    // Every section of that name adds its keys, key-only entries and comment lines included.
    for (const Section &s : FSections)
        if (SameName(s.Name, section))
            for (const Entry &e : s.Entries) keys << e.Key;
    return keys;
}

QStringList TIniFile::ReadSectionValues(const QString &section) const
{
    QStringList lines;
    for (const Section &s : FSections)
        if (SameName(s.Name, section))
            for (const Entry &e : s.Entries) lines << (e.HasValue ? e.Key + QLatin1Char('=') + e.Value : e.Key);
    return lines;
}

QStringList TIniFile::ReadSections() const
{
    QStringList names;
    for (const Section &s : FSections) names << s.Name;
    return names;
}

void TIniFile::EraseSection(const QString &section)
{
    // Every section of that name is removed, not only the first.
    FSections.removeIf([&section](const Section &s) { return SameName(s.Name, section); });
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    // Only the first section of that name is searched and changed. Because ReadString looks at
    // sections in order, a value written here wins over the same key in a later section of that
    // name. A key-only entry equal to key is not replaced; a new entry is added at the section's
    // end instead.
    Section *s = FindSectionMutable(section);
    if (!s) {
        FSections.push_back(Section{section, {}});
        s = &FSections.back();
    }
    for (Entry &e : s->Entries) {
        if (e.HasValue && SameName(e.Key, key)) {
            e.Value = value;
            return;
        }
    }
    s->Entries.push_back(Entry{key, value, true});
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

