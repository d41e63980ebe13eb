// The editor's kind templates: the template box of the header page, applying
// a template, and creating and editing templates in the data file.

#include "authoring/Edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QToolButton>

#include "authoring/EditSteps.h"
#include "authoring/typeedit.h"
#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/struct.h"
#include "core/tools.h"
#include "platform/IniFile.h"

using editsteps::Reporting;
using editsteps::Silently;

namespace {
const QString BoxCaption = QStringLiteral("Zentarix 5");
}

namespace {
constexpr int kindFIX = 7, kindSTD = 20;
}

// The two commands that write the data file run inside Reporting, so their failure shows a box and
// the window goes on; the instruction buttons call ApplyTemplate directly.
void TEditFrm::ConnectTemplates()
{
    connect(sbSubTypeNew, &QToolButton::clicked, this, [this] { Reporting([this] { sbSubTypeNewClick(); }); });
    connect(sbSubtypeEdit, &QToolButton::clicked, this, [this] { Reporting([this] { sbSubtypeEditClick(); }); });
    connect(sbInsertStandardInstructions1, &QToolButton::clicked, this, [this] { ApplyTemplate(1); });
    connect(sbInsertStandardInstructions2, &QToolButton::clicked, this, [this] { ApplyTemplate(2); });
}

void TEditFrm::FillTemplates(int kind)
{
    // The blocker suppresses cbSubType's signals while it is refilled. TemplateValues and the box
    // rows share indexes, and each row shows field 1 in the English interface, else field 0.
    const QSignalBlocker block(cbSubType);
    cbSubType->clear();
    TemplateValues = ReadTemplateValues(TIniFile(AddIniFile), kind);
    const bool english = EnglishInterface();
    for (const QString &value : TemplateValues) {
        QStringList fields;
        SplitSemicolon(value, fields);
        cbSubType->addItem(fields.value(english ? 1 : 0));
    }
}

QString TEditFrm::SelectedTemplateValue() const
{
    // With the box hidden, the first template is used whatever the current index.
    return TemplateValues.value(cbSubType->isHidden() ? 0 : cbSubType->currentIndex());
}

void TEditFrm::cbSubTypeChange()
{
    // While Loading is set, nothing is applied. Otherwise the kind is set first, then both
    // instructions are applied, then WordField2 is recomputed from the new index.
    if (Loading) return;
    if (IsThreeKindFamily(Kind)) Kind = static_cast<quint8>(FamilyMember(Kind, cbSubType->currentIndex()));
    Drill->Header.FileType = Kind;
    ApplyTemplate(1);
    ApplyTemplate(2);
    Drill->Header.WordField2 = static_cast<quint16>(TemplateCode(cbSubType->currentIndex(), cbInsertCorrect->isChecked()));
    UpdateCaption();
    Changed = true;
}

void TEditFrm::ApplyTemplate(int language)
{
    // A fixed instruction is not replaced: each call tests this anew.
    if (cbNoMix->isChecked() && (!i1->text().isEmpty() || !i2->text().isEmpty())) return;
    const QString value = SelectedTemplateValue();
    // A value needs at least four fields. Field 2 fills i1 and field 3 fills i2, field 4 sets the
    // insert-correct flag, fields 5 and 6 set the sound instructions, and fields 7 and 8 set c1
    // and c2. Both calls rewrite these shared fields.
    if (value.isEmpty() || value.count(QLatin1Char(';')) < 3) return;
    QStringList f;
    SplitSemicolon(value, f);
    cbInsertCorrect->setChecked(f.value(4) == QLatin1String("1"));
    if (f.size() > 5) {
        eSoundInstr->setText(f[5]);
        if (f.size() > 6) eSoundInstr2->setText(f[6]);
    }
    if (f.size() > 7) {
        c1->setText(f[7]);
        if (f.size() > 8) c2->setText(f[8]);
    }
    if (language == 1)
        i1->setText(f.value(2));
    else
        i2->setText(f.value(3));
    Changed = true;
}

void TEditFrm::cbTypicalClick()
{
    // WordField3 follows the box on every click. Only checking it fills the instructions, and only
    // the empty ones, so typed text is kept.
    Drill->Header.WordField3 = cbTypical->isChecked() ? 1 : 0;
    Changed = true;
    if (!cbTypical->isChecked()) return;
    if (cbNoMix->isChecked() && !(i1->text().isEmpty() && i2->text().isEmpty())) return;
    const QString value = SelectedTemplateValue();
    if (value.isEmpty()) return;
    QStringList f;
    SplitSemicolon(value, f);
    if (i1->text().isEmpty()) i1->setText(f.value(2));
    if (i2->text().isEmpty()) i2->setText(f.value(3));
}

QString TEditFrm::EditTemplateValue(const QString &caption, TTemplateFields fields)
{
    // The stored flag is not shown: the dialog starts from the editor's box.
    fields.InsertCorrect = cbInsertCorrect->isChecked();
    const int kind = Drill->Header.FileType;
    // The fifth argument is true only for FIX and STD.
    return EditTemplate(caption, fields, i1->text(), i2->text(), kind == kindFIX || kind == kindSTD, kind);
}

bool TEditFrm::WriteTemplateValue(int position, const QString &value)
{
    // The file as it is now: another window may have written it meanwhile.
    TIniFile ini(AddIniFile);
    const int kind = Drill->Header.FileType;
    // A position of -1 appends after the last template currently in the file.
    if (position < 0) position = int(ReadTemplateValues(ini, kind).size());
    QString error;
    if (!WriteTemplate(ini, kind, position, value) || !ini.UpdateFile(&error)) {
        // When the failure leaves no error text, the box shows the file name.
        ZXMessageBox(BoxCaption, QString(), error.isEmpty() ? AddIniFile : error, 2, 0);
        return false;
    }
    return true;
}

// The dialog starts from the editor's current instructions. After writing, the box is refilled and
// its previous index restored without signals, so the new template is not applied.
void TEditFrm::sbSubTypeNewClick()
{
    TTemplateFields fields;
    fields.FirstInstruction = i1->text();
    fields.SecondInstruction = i2->text();
    const QString value =
        EditTemplateValue(GetMessageText(QStringLiteral("hmsgNewSubtype"), QStringLiteral("Nowy szablon")), fields);
    if (value.isEmpty() || !WriteTemplateValue(-1, value)) return;
    const int selected = cbSubType->currentIndex();
    FillTemplates(Drill->Header.FileType);
    const QSignalBlocker block(cbSubType);
    cbSubType->setCurrentIndex(selected);
}

// The edited position is refilled and reselected with signals blocked, so cbSubTypeChange does not
// run. Both instructions are therefore applied explicitly afterwards.
void TEditFrm::sbSubtypeEditClick()
{
    const int position = cbSubType->currentIndex();
    if (position < 0) return;
    const QString value =
        EditTemplateValue(GetMessageText(QStringLiteral("hmsgEditSubtype"), QStringLiteral("Edycja szablonu")),
                          SplitTemplateValue(TemplateValues.value(position)));
    if (value.isEmpty() || !WriteTemplateValue(position, value)) return;
    FillTemplates(Drill->Header.FileType);
    {
        const QSignalBlocker block(cbSubType);
        cbSubType->setCurrentIndex(position);
    }
    ApplyTemplate(1);
    ApplyTemplate(2);
}
