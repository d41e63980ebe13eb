#pragma once
// Kind templates of the data file "Data\zx50.add": one section per kind
// family, its values in file order ("0", "1", ... are the positions). A value
// is nine fields joined by ";": the two names, the two instructions, the
// insert-correct flag "1" or "0", the two instruction sounds and the two
// additional texts. The editor, the exercise list, splitting and random
// exercises all read templates through this unit.

#include <QString>
#include <QStringList>

class TIniFile;

// The family of a kind and the name of its template section: DEP and DEE
// belong to DIC (2), QUE and PCU to PHR (6), FIL and TCU to TRA (9); every
// other kind is its own family. A kind outside 0..20 leaves Section as it is.
int GetBaseType(int kind, QString &section);
// True for the kinds of the three-kind families.
bool IsThreeKindFamily(int kind);
// The kind a template position makes of a kind: the family member of the
// position (position 3 or more, or none, gives the first member); a kind of
// a one-kind family stays.
int FamilyMember(int kind, int position);

// The values of the kind family's section, in file order, whole.
QStringList ReadTemplateValues(const TIniFile &ini, int kind);

struct TTemplateFields {
    QString FirstName, SecondName;
    QString FirstInstruction, SecondInstruction;
    bool InsertCorrect = false;
    QString FirstSound, SecondSound;
    QString Additional1, Additional2;
};
// Splits a value; missing fields read as empty.
TTemplateFields SplitTemplateValue(const QString &value);
// The nine fields, always in full. No field may hold ";" (see HasTemplateSeparator).
QString JoinTemplateValue(const TTemplateFields &fields);
// True when a text cannot be a template field.
bool HasTemplateSeparator(const QString &text);

// The caption a value gives in the interface language; "" when the value
// lacks the ";" after the wanted name.
QString TemplateCaption(const QString &value, bool english);
// The caption of the template at a position of the kind's family.
QString TemplateName(const TIniFile &ini, int kind, int position, bool english);

// The template code of the header: (position + 1) * 100 + the flag; the flag
// alone with no template (position below 0).
int TemplateCode(int position, bool insertCorrect);

// Sets the value of a position (the count appends a new template) and writes
// the family's section back in file order under the keys "0", "1", ...;
// nothing is written to disk (the caller runs UpdateFile). False for a
// position past the count.
bool WriteTemplate(TIniFile &ini, int kind, int position, const QString &value);
