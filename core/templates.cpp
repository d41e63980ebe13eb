/*
 * Reads and edits kind templates held in an ini file, one section per kind family. GetBaseType
 * maps every kind to its family and section name, and the other functions go through it, so all
 * kinds of a family share one list of values. Values are split into and joined from nine
 * ";"-separated fields. WriteTemplate rewrites the whole section so its keys stay "0", "1", ... in
 * order.
 */
#include "core/templates.h"

#include "core/hmsg.h"
#include "core/kinds.h"
#include "core/tools.h"
#include "platform/IniFile.h"

namespace {
const QLatin1Char Semicolon(';');

// Only the section name is wanted; the family number GetBaseType returns is dropped.
QString SectionOf(int kind)
{
    QString section;
    GetBaseType(kind, section);
    return section;
}
} // namespace

int GetBaseType(int kind, QString &section)
{
    switch (kind) {
    // Each three-kind family answers with its first member, so 17 gives 2 just as 3 does.
    case 2: case 3: case 17: section = QStringLiteral("DIC"); return 2;
    case 5: case 9: case 19: section = QStringLiteral("TRA"); return 9;
    case 6: case 8: case 18: section = QStringLiteral("PHR"); return 6;
    default:
        // Any other kind is its own family, its section being its file-type extension minus the
        // first character. A kind out of range leaves section as it was but is still returned.
        if (kind >= 0 && kind < FileTypeCount) section = FileTypeExt(kind).mid(1);
        return kind;
    }
}

bool IsThreeKindFamily(int kind)
{
    QString section;
    const int family = GetBaseType(kind, section);
    return family == 2 || family == 6 || family == 9;
}

int FamilyMember(int kind, int position)
{
    QString section;
    switch (GetBaseType(kind, section)) {
    // Positions 1 and 2 pick the second and third member and any other position the first. Kind 17
    // at position 1 gives 3; at position 5 it gives 2.
    case 2: return position == 1 ? 3 : position == 2 ? 17 : 2;
    case 6: return position == 1 ? 8 : position == 2 ? 18 : 6;
    case 9: return position == 1 ? 5 : position == 2 ? 19 : 9;
    default: return kind;
    }
}

QStringList ReadTemplateValues(const TIniFile &ini, int kind)
{
    QStringList values;
    const TIniFile::Section *section = ini.FindSection(SectionOf(kind));
    if (!section) return values;
    for (const TIniFile::Entry &entry : section->Entries) {
        // Comment lines and lines without "=" are no templates.
        if (!entry.HasValue || entry.Key.startsWith(Semicolon)) continue;
        values << entry.Value;
    }
    return values;
}

TTemplateFields SplitTemplateValue(const QString &value)
{
    QStringList f;
    SplitSemicolon(value, f);
    TTemplateFields t;
    // f.value gives empty text for a field past the end, so a value with fewer than nine fields
    // still splits.
    t.FirstName = f.value(0);
    t.SecondName = f.value(1);
    t.FirstInstruction = f.value(2);
    t.SecondInstruction = f.value(3);
    t.InsertCorrect = f.value(4) == QLatin1String("1");
    t.FirstSound = f.value(5);
    t.SecondSound = f.value(6);
    t.Additional1 = f.value(7);
    t.Additional2 = f.value(8);
    return t;
}

QString JoinTemplateValue(const TTemplateFields &t)
{
    // The flag literal carries the separators on both sides, so the result always has eight ";"
    // and nine fields, even when every text is empty.
    return t.FirstName + Semicolon + t.SecondName + Semicolon + t.FirstInstruction + Semicolon
           + t.SecondInstruction + (t.InsertCorrect ? QStringLiteral(";1;") : QStringLiteral(";0;")) + t.FirstSound
           + Semicolon + t.SecondSound + Semicolon + t.Additional1 + Semicolon + t.Additional2;
}

bool HasTemplateSeparator(const QString &text) { return text.contains(Semicolon); }

QString TemplateCaption(const QString &value, bool english)
{
    QStringList fields;
    SplitSemicolon(value, fields);
    const int wanted = english ? 1 : 0;
    // A value needs the ";" after the caption it gives.
    return value.count(Semicolon) > wanted ? fields.value(wanted) : QString();
}

QString TemplateName(const TIniFile &ini, int kind, int position, bool english)
{
    return TemplateCaption(ReadTemplateValues(ini, kind).value(position), english);
}

int TemplateCode(int position, bool insertCorrect)
{
    // Position 2 with the flag gives 301; position -1 gives 1 with the flag and 0 without.
    return (position >= 0 ? (position + 1) * 100 : 0) + (insertCorrect ? 1 : 0);
}

bool WriteTemplate(TIniFile &ini, int kind, int position, const QString &value)
{
    QStringList values = ReadTemplateValues(ini, kind);
    if (position < 0 || position > values.size()) return false;
    if (position == values.size())
        values << value;
    else
        values[position] = value;
    const QString section = SectionOf(kind);
    // The section is erased and rewritten, so keys are renumbered from "0" and the comment lines
    // ReadTemplateValues skipped are not written back.
    ini.EraseSection(section);
    for (int i = 0; i < values.size(); ++i) ini.WriteString(section, QString::number(i), values[i]);
    return true;
}
