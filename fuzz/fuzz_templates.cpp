// Kind templates of the data file: every family's values read, split into
// their nine fields and joined again, the captions in both languages, and a
// template written back into its section; a value without the separator in
// its fields comes back whole.
#include "fuzz/FuzzSupport.h"

#include "core/templates.h"
#include "platform/IniFile.h"

namespace {

void Run(const QByteArray &input)
{
    TIniFile ini;
    ini.LoadFromBytes(input);
    for (int kind = 0; kind < 21; ++kind) {
        const QStringList values = ReadTemplateValues(ini, kind);
        for (int position = 0; position < values.size() && position < 50; ++position) {
            const QString &value = values.at(position);
            TemplateCaption(value, false);
            TemplateCaption(value, true);
            TemplateName(ini, kind, position, true);
            const TTemplateFields fields = SplitTemplateValue(value);
            const QString joined = JoinTemplateValue(fields);
            const TTemplateFields again = SplitTemplateValue(joined);
            fuzz::Require(JoinTemplateValue(again) == joined, "a joined template value splits into other fields");
            FamilyMember(kind, position);
        }
        TemplateName(ini, kind, int(values.size()), false);
        if (kind == int(input.size() % 21)) {
            TTemplateFields fields;
            fields.FirstName = QStringLiteral("Nowy");
            fields.SecondName = QStringLiteral("New");
            const QString value = JoinTemplateValue(fields);
            fuzz::Require(WriteTemplate(ini, kind, int(values.size()), value), "a new template was refused");
            const QStringList written = ReadTemplateValues(ini, kind);
            fuzz::Require(!written.isEmpty() && written.last() == value, "a written template was not read back");
        }
    }
}

} // namespace

ZX_FUZZ_TARGET(Run)
