#pragma once
// Cutting one exercise, or several of one kind taken together, into numbered
// part files of a fixed number of questions: the part names, the template
// entry applied to the parts' header, the writing of the parts, and the
// split dialog with its command in the exercise list.

#include <QDialog>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/templates.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QToolButton;
class TDrill;
class TIniFile;
class TMainFrm;
struct TFileHeader;

// --- part names ---
// The digits of the part numbers: from n = questions div perPart + 1, one
// below 10, two below 100, three otherwise.
int PartDigits(int questions, int perPart);
// The target name with "_" and k (zero-padded to digits) put before the dot
// of a three-letter extension; before the last "." of the file name
// otherwise, at its end without one.
QString PartFileName(const QString &target, int k, int digits);
// The names of every part, in order.
QStringList PartFileNames(const QString &target, int questions, int perPart);

// --- template entries ---
// The entry at a position of the kind family's templates; every field
// empty when there is none.
TTemplateFields ReadTemplateEntry(const TIniFile &addIni, int kind, int position);
// Code (position + 1) * 100 + flag and the entry's texts; a missing field
// empties its text.
void ApplyTemplate(TFileHeader &header, const TTemplateFields &entry, int position);
// The captions of the family's templates in file order, in the interface language.
QStringList TemplateCaptions(const TIniFile &addIni, int kind, bool english);
// The save dialog's filter of a kind: its group's entry for a grouped kind.
QString GroupTypeFilter(int kind);

// --- writing ---
// Appends every source in order, each read with its own stored password;
// the header is that of the last one. Raises the reader's error.
void AppendSources(TDrill &drill, const QStringList &files);
// The files of the list that exist already.
QStringList ExistingFiles(const QStringList &names);
// Asks once, naming them, before files are replaced; true when none exist
// or the user agreed.
bool ConfirmReplaceFiles(const QStringList &existing);
// Writes the exercise as parts of perPart questions next to target; the
// names written come in parts. False (with the writer's reason) when a part
// could not be written; the parts before it stay.
bool WriteParts(TDrill &drill, const QString &target, int perPart, QStringList &parts, QString *error);
// The same for a list whose first entry is the target: the list then holds
// the parts written. Asks before replacing existing part files; false when
// refused or a write failed (the reason shown).
bool SplitDrillIntoParts(TDrill &drill, QStringList &names, int perPart);

// --- the dialog ---
// A control of a dialog laid out in pixels, named and placed.
template <class W>
W *PlaceControl(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *control = new W(parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(geometry);
    return control;
}
template <class W>
W *PlaceControl(QWidget *parent, const char *name, const QRect &geometry, const QString &text)
{
    W *control = PlaceControl<W>(parent, name, geometry);
    control->setText(text);
    return control;
}
// The bold navy caption at the top of the split and generator dialogs.
QLabel *PlaceInfoLabel(QWidget *parent);

struct TSplitChoice {
    int TemplatePosition = -1;
    QString TemplateCaption;
    int Kind = 0;
    int PerPart = 1;
    QString FileName;
    bool Mix = false;
};

class TSplitFrm : public QDialog {
    Q_OBJECT
public:
    explicit TSplitFrm(QWidget *parent = nullptr);

    QLabel *lInfo, *lInfo2, *lSzablon, *Label1, *lMin, *lType;
    QComboBox *cbType, *cbSzablon;
    QListWidget *ltyp;
    QLineEdit *eFile;
    QToolButton *eFileButton;
    QSpinBox *seCount;
    QCheckBox *cbMix, *cbTypicalOnly;
    QPushButton *btOK, *btCancel, *btHelp;

    int Kind = 0;
    QString TemplatePosition = QStringLiteral("-1");
    QString AcceptedFile;

    void FillSplitterTypes(const QString &kindText, int kind);
    void FillSplitterTemplates();
    void cbTypeChange();
    void cbTypChange();
    void seCountChange();
    void eFileButtonClick();
    void btOKClick();
    void btHelpClick();
    TSplitChoice Choice() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void UpdateOK();
};

// Runs the dialog; tests install their own answer.
using TSplitDialog = std::function<bool(int kind, const QString &caption, const QString &kindText, TSplitChoice &)>;
void SetSplitDialog(TSplitDialog dialog);   // nullptr: the window
bool ExecuteSplitDialog(int kind, const QString &caption, const QString &kindText, TSplitChoice &choice);

// --- commands ---
// Whether the kind cells name one kind.
bool OneKind(const QStringList &kindCells);
// Runs the dialog for the list's selected rows and writes the parts; files
// then holds the part names. False when nothing was written.
bool SplitSelectedExercises(TMainFrm *frm, QStringList &files);
// The command of the row menu's "Podziel".
void acPodzielExecute(TMainFrm *frm);
// Asks whether the parts join the category and adds those not listed yet.
void OfferPartsToCategory(TMainFrm *frm, const QStringList &parts);
// The row menu's "Podziel" (action acPodziel, item Podziel1).
void CreateSplitCommand(TMainFrm *frm);
