/*
 * A modal dialog for one template: two names, two instructions, two sounds, two additional texts
 * and the insert-correct flag. EditTemplate sets the caption, the fields, the current
 * instructions, the additional fields' visibility and Kind, runs the dialog, and returns the
 * fields joined by JoinTemplateValue, or "" on Cancel. Every text change goes through ePrimChange,
 * which enables OK only while the four required fields hold text and none holds the template
 * separator. The buttons inside the fields open the answer-text editor for instructions and the
 * resource chooser or player for sounds.
 */
#include "authoring/typeedit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>

#include "authoring/Edit.h"
#include "authoring/ResList.h"
#include "authoring/answ.h"
#include "core/cfg.h"
#include "core/help.h"
#include "core/struct.h"
#include "core/ui/FormTexts.h"
#include "platform/Cp1250.h"

namespace {
// Names a widget and gives it a fixed position, then returns it with its own type so that the
// result can be assigned straight to a typed member.
template <typename W>
W *Place(W *widget, const char *name, int x, int y, int w, int h)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text, int x, int y, int w)
{
    return Place(new QLabel(text, parent), name, x, y, w, 16);
}

// Kind values that have their own caption sections, loaded in showEvent.
constexpr int kindFIX = 7, kindSTD = 20;
} // namespace

TTypeEditFrm::TTypeEditFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TypeEditFrm"));
    setFixedSize(783, 178);
    // Typed text cannot hold the separator of the stored value.
    auto *noSeparator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^;]*")), this);

    lPrim = MakeLabel(this, "lPrim", QStringLiteral("Polska nazwa"), 8, 4, 380);
    ePrim = Place(new QLineEdit(this), "ePrim", 8, 20, 380, 22);
    lSec = MakeLabel(this, "lSec", QStringLiteral("Angielska nazwa"), 396, 4, 380);
    eSec = Place(new QLineEdit(this), "eSec", 396, 20, 379, 22);
    lPrimInstr = MakeLabel(this, "lPrimInstr", QStringLiteral("Polska instrukcja"), 8, 46, 380);
    ePrimInstr = Place(new TButtonEdit(QStringLiteral("ePrimInstr"), {TButtonEdit::Text}, this), "ePrimInstr", 8, 62,
                       380, 22);
    lSecInstr = MakeLabel(this, "lSecInstr", QStringLiteral("Angielska instrukcja"), 396, 46, 380);
    eSecInstr = Place(new TButtonEdit(QStringLiteral("eSecInstr"), {TButtonEdit::Text}, this), "eSecInstr", 396, 62,
                      379, 22);
    const QList<TButtonEdit::TButtonKind> sound{TButtonEdit::Pick, TButtonEdit::Play};
    lPrimSound = MakeLabel(this, "lPrimSound", QStringLiteral("Dźwięk"), 8, 88, 180);
    ePrimSound = Place(new TButtonEdit(QStringLiteral("ePrimSound"), sound, this), "ePrimSound", 8, 104, 180, 22);
    lSecSound = MakeLabel(this, "lSecSound", QStringLiteral("Dźwięk"), 196, 88, 180);
    eSecSound = Place(new TButtonEdit(QStringLiteral("eSecSound"), sound, this), "eSecSound", 196, 104, 192, 22);
    lAdd1 = MakeLabel(this, "lAdd1", QStringLiteral("Dodatkowy 1"), 396, 88, 185);
    eAdd1 = Place(new QLineEdit(this), "eAdd1", 396, 104, 185, 22);
    lAdd2 = MakeLabel(this, "lAdd2", QStringLiteral("Dodatkowy 2"), 589, 88, 186);
    eAdd2 = Place(new QLineEdit(this), "eAdd2", 589, 104, 186, 22);
    cbInsertCorrect = Place(new QCheckBox(QStringLiteral("Wstaw prawidłową odpowiedź"), this), "cbInsertCorrect", 8,
                            142, 300, 20);
    // Kept out of sight, as designed: the editor's instructions come in through them.
    sbInsertCurrentPrim = Place(new QToolButton(this), "sbInsertCurrentPrim", 900, 62, 22, 22);
    sbInsertCurrentSec = Place(new QToolButton(this), "sbInsertCurrentSec", 900, 104, 22, 22);
    // Without auto-default, Enter in a field goes only to OK, the default button, and only while
    // OK is enabled.
    auto button = [this](const char *name, const QString &text, int x) {
        auto *b = Place(new QPushButton(text, this), name, x, 140, 80, 27);
        b->setAutoDefault(false);
        return b;
    };
    btOK = button("btOK", QStringLiteral("&OK"), 523);
    btCancel = button("btCancel", QStringLiteral("Anuluj"), 609);
    btHelp = button("btHelp", QStringLiteral("Help"), 695);
    btOK->setDefault(true);
    // OK starts disabled; SetFields runs ePrimChange, which decides its first state.
    btOK->setEnabled(false);

    struct Limit {
        QLineEdit *edit;
        int length;
    };
    // Names, sounds and additional texts are capped at 250 characters and instructions at 1000.
    // Every field re-checks OK on each change.
    for (const Limit &l : {Limit{ePrim, 250}, Limit{eSec, 250}, Limit{ePrimInstr, 1000}, Limit{eSecInstr, 1000},
                           Limit{ePrimSound, 250}, Limit{eSecSound, 250}, Limit{eAdd1, 250}, Limit{eAdd2, 250}}) {
        l.edit->setMaxLength(l.length);
        l.edit->setValidator(noSeparator);
        connect(l.edit, &QLineEdit::textChanged, this, [this] { ePrimChange(); });
    }
    connect(ePrimInstr, &TButtonEdit::ButtonClick, this, [this] { InstructionButtonClick(ePrimInstr, lPrimInstr); });
    connect(eSecInstr, &TButtonEdit::ButtonClick, this, [this] { InstructionButtonClick(eSecInstr, lSecInstr); });
    // The index follows the sound button list: 0 is Pick, and any other index is Play.
    connect(ePrimSound, &TButtonEdit::ButtonClick, this, [this](int i) { SoundButtonClick(ePrimSound, i); });
    connect(eSecSound, &TButtonEdit::ButtonClick, this, [this](int i) { SoundButtonClick(eSecSound, i); });
    connect(sbInsertCurrentPrim, &QToolButton::clicked, this, [this] { ePrimInstr->setText(CurrentPrimInstr); });
    connect(sbInsertCurrentSec, &QToolButton::clicked, this, [this] { eSecInstr->setText(CurrentSecInstr); });
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btHelp, &QPushButton::clicked, this, [this] { ShowHelpTopic(HelpContext); });
}

void TTypeEditFrm::SetFields(const TTemplateFields &f)
{
    ePrim->setText(f.FirstName);
    eSec->setText(f.SecondName);
    ePrimInstr->setText(f.FirstInstruction);
    eSecInstr->setText(f.SecondInstruction);
    ePrimSound->setText(f.FirstSound);
    eSecSound->setText(f.SecondSound);
    cbInsertCorrect->setChecked(f.InsertCorrect);
    eAdd1->setText(f.Additional1);
    eAdd2->setText(f.Additional2);
    // Called directly because setText emits no textChanged when the text stays the same, such as
    // an empty field set to empty.
    ePrimChange();
}

TTemplateFields TTypeEditFrm::Fields() const
{
    TTemplateFields f;
    // Each text passes through ReduceToCp1250 before it is returned; the checkbox value is taken
    // as it is.
    f.FirstName = ReduceToCp1250(ePrim->text());
    f.SecondName = ReduceToCp1250(eSec->text());
    f.FirstInstruction = ReduceToCp1250(ePrimInstr->text());
    f.SecondInstruction = ReduceToCp1250(eSecInstr->text());
    f.InsertCorrect = cbInsertCorrect->isChecked();
    f.FirstSound = ReduceToCp1250(ePrimSound->text());
    f.SecondSound = ReduceToCp1250(eSecSound->text());
    f.Additional1 = ReduceToCp1250(eAdd1->text());
    f.Additional2 = ReduceToCp1250(eAdd2->text());
    return f;
}

void TTypeEditFrm::ShowAdditional(bool show)
{
    // Hiding does not clear the fields, so Fields still returns whatever they hold.
    for (QWidget *w : std::initializer_list<QWidget *>{eAdd1, eAdd2, lAdd1, lAdd2}) w->setVisible(show);
}

void TTypeEditFrm::ePrimChange()
{
    // Only the names and instructions are required; the sounds and additional texts may be empty.
    bool ok = !ePrim->text().isEmpty() && !eSec->text().isEmpty() && !ePrimInstr->text().isEmpty()
              && !eSecInstr->text().isEmpty();
    for (const QLineEdit *e : {static_cast<QLineEdit *>(ePrim), eSec, static_cast<QLineEdit *>(ePrimInstr),
                               static_cast<QLineEdit *>(eSecInstr), static_cast<QLineEdit *>(ePrimSound),
                               static_cast<QLineEdit *>(eSecSound), eAdd1, eAdd2})
        if (HasTemplateSeparator(e->text())) ok = false;
    btOK->setEnabled(ok);
}

void TTypeEditFrm::InstructionButtonClick(TButtonEdit *field, QLabel *label)
{
    // The label's text serves as the editor's caption. An empty result counts as cancelled, so
    // this button cannot clear an instruction.
    const QString text = EditAnswerText(label->text(), field->text());
    if (!text.isEmpty()) field->setText(text);
}

void TTypeEditFrm::SoundButtonClick(TButtonEdit *field, int index)
{
    if (index == 0) {
        const QString name = ChooseResource(0, field->text());
        if (!name.isEmpty()) field->setText(name);
    } else if (!field->text().isEmpty() && Drill) {
        Drill->PlayWave(field->text());
    }
}

void TTypeEditFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    if (QScreen *screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
    // The caller's title is kept before LoadFormTexts runs, because loading the language texts may
    // replace it.
    const QString caption = windowTitle();
    LoadFormTexts(this, ZXOptions.Language.FileName, QStringLiteral("TypeEditFormCaptions"));
    // The generic captions load first, then the section for STD or FIX overrides them.
    if (Kind == kindSTD) LoadFormTexts(this, ZXOptions.Language.FileName, QStringLiteral("STDTypeEditFormCaptions"));
    if (Kind == kindFIX) LoadFormTexts(this, ZXOptions.Language.FileName, QStringLiteral("FIXTypeEditFormCaptions"));
    // The caller's caption says whether a template is new or edited.
    setWindowTitle(caption);
}

QString EditTemplate(const QString &caption, const TTemplateFields &fields, const QString &currentPrimInstr,
                     const QString &currentSecInstr, bool showAdditional, int kind)
{
    TTypeEditFrm frm;
    frm.setWindowTitle(caption);
    frm.SetFields(fields);
    frm.CurrentPrimInstr = currentPrimInstr;
    frm.CurrentSecInstr = currentSecInstr;
    frm.ShowAdditional(showAdditional);
    // Kind is read only in showEvent, so setting it at any point before exec is enough.
    frm.Kind = kind;
    if (frm.exec() != QDialog::Accepted) return QString();
    return JoinTemplateValue(frm.Fields());
}
