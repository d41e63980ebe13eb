#pragma once
// The template dialog: creates or edits one kind template (the two names,
// the two instructions, the insert-correct flag, the two instruction sounds
// and, for FIX and STD, the two additional texts).

#include <QDialog>

#include "core/templates.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TButtonEdit;

class TTypeEditFrm : public QDialog {
    Q_OBJECT
public:
    explicit TTypeEditFrm(QWidget *parent = nullptr);

    // The editor's instructions when the dialog was opened.
    QString CurrentPrimInstr, CurrentSecInstr;
    int Kind = 0;
    int HelpContext = 14600;

    QLabel *lPrim, *lSec, *lPrimInstr, *lSecInstr, *lPrimSound, *lSecSound, *lAdd1, *lAdd2;
    QLineEdit *ePrim, *eSec, *eAdd1, *eAdd2;
    TButtonEdit *ePrimInstr, *eSecInstr, *ePrimSound, *eSecSound;
    QCheckBox *cbInsertCorrect;
    QToolButton *sbInsertCurrentPrim, *sbInsertCurrentSec;
    QPushButton *btOK, *btCancel, *btHelp;

    void SetFields(const TTemplateFields &fields);
    TTemplateFields Fields() const;
    void ShowAdditional(bool show);
    // OK only while both names and both instructions hold text, and no
    // field holds the separator of the stored value.
    void ePrimChange();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void InstructionButtonClick(TButtonEdit *field, QLabel *label);
    void SoundButtonClick(TButtonEdit *field, int index);
};

// Shows the dialog modally with the fields; the joined value on OK, "" on Cancel.
QString EditTemplate(const QString &caption, const TTemplateFields &fields, const QString &currentPrimInstr,
                     const QString &currentSecInstr, bool showAdditional, int kind);
