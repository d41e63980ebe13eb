#pragma once
// The protection password prompt: guards editing, the options, the students
// and dictionary changes while a protection password is set.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TPWDFrm : public QDialog {
    Q_OBJECT
public:
    explicit TPWDFrm(QWidget *parent = nullptr);

    QLabel *lProtect;
    QLineEdit *eProtect;
    QPushButton *btOK;
    QPushButton *btCancel;

    // Closes with OK when the typed text is the protection password (letter
    // case ignored); otherwise says so and stays open for another try.
    void btOKClick();
    // Whether typed is the password under the Windows-1250 case mapping.
    static bool SamePassword(const QString &typed, const QString &password);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
};

// True when the user typed the protection password and confirmed it; false
// when the prompt was cancelled. Callers ask only while ProtectPassword is set.
bool AskProtectionPassword();
// The guard of every command the password protects: the password taken as
// stored (another program on the data folder may have set, changed or
// cleared it since), then asked for when one is set. True when the command
// may go on.
bool ProtectionAllows();
