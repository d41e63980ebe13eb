// Both INI styles (private-profile rules and raw section lines): read, every
// section and key looked up, a value written, the text written and read
// back to the same bytes.
#include "fuzz/FuzzSupport.h"

#include "platform/IniFile.h"

namespace {

void Check(TIniFile::Style style, const QByteArray &input)
{
    TIniFile ini;
    ini.SetStyle(style);
    ini.LoadFromBytes(input);
    for (const QString &section : ini.ReadSections()) {
        for (const QString &key : ini.ReadSection(section)) {
            ini.ReadString(section, key, QString());
            ini.ReadInteger(section, key, 0);
        }
        ini.ReadSectionValues(section);
    }
    ini.WriteString(QStringLiteral("Fuzz"), QStringLiteral("Key"), QStringLiteral("value"));
    const QByteArray saved = ini.ToBytes();
    TIniFile back;
    back.SetStyle(style);
    back.LoadFromBytes(saved);
    fuzz::Require(back.ToBytes() == saved, "ini text read back to other bytes");
    fuzz::Require(back.ReadString(QStringLiteral("Fuzz"), QStringLiteral("Key"), QString()) == QStringLiteral("value")
                      || style == TIniFile::Style::RawLines,
                  "a written value was not read back");
}

void Run(const QByteArray &input)
{
    Check(TIniFile::Style::Profile, input);
    Check(TIniFile::Style::RawLines, input);
}

} // namespace

ZX_FUZZ_TARGET(Run)
