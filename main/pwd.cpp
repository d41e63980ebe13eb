/*
 * Builds the fixed-size password prompt and checks what is typed against the stored protection
 * password. ProtectionAllows first reads the stored password again, then shows a modal TPWDFrm
 * only when one is set. OK accepts on a match; a mismatch shows a message and leaves the prompt
 * open. Each showing the program asks for loads the captions for the current language and centres
 * the prompt on its screen.
 */
#include "main/pwd.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include "core/ui/FormTexts.h"
#include "core/ui/ZXMsgBox.h"
#include "core/cfg.h"
#include "core/hmsg.h"
#include "platform/Cp1250.h"

TPWDFrm::TPWDFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName("PWDFrm");
    setWindowTitle("Protection");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(276, 123);

    lProtect = new QLabel("Enter password", this);
    lProtect->setObjectName("lProtect");
    lProtect->setGeometry(16, 14, 244, 17);

    eProtect = new QLineEdit(this);
    eProtect->setObjectName("eProtect");
    eProtect->setGeometry(16, 36, 244, 24);
    eProtect->setEchoMode(QLineEdit::Password);
    lProtect->setBuddy(eProtect);

    btOK = new QPushButton("OK", this);
    btOK->setObjectName("btOK");
    btOK->setGeometry(104, 80, 75, 25);
    // Enter anywhere in the prompt checks the entry.
    btOK->setDefault(true);
    connect(btOK, &QPushButton::clicked, this, &TPWDFrm::btOKClick);

    btCancel = new QPushButton("Cancel", this);
    btCancel->setObjectName("btCancel");
    btCancel->setGeometry(185, 80, 75, 25);
    // Without this, a focused Cancel would take the default role, so Enter pressed on it would
    // cancel instead of checking.
    btCancel->setAutoDefault(false);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TPWDFrm::SamePassword(const QString &typed, const QString &password)
{
    return UpperCaseCp1250(typed) == UpperCaseCp1250(password);
}

void TPWDFrm::btOKClick()
{
    if (SamePassword(eProtect->text(), ZXOptions.Program.ProtectPassword)) {
        accept();
        return;
    }
    ZXMessageBox("Zentarix 5", QString(), GetMessageText("hmsgInvalidPassword", "Invalid password"), 2, 0);
    // Focus goes back to the entry so another try can be typed at once.
    eProtect->setFocus();
}

void TPWDFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring; only the
    // program's own showing reloads texts and recentres.
    if (!event->spontaneous()) FormShow();
}

void TPWDFrm::FormShow()
{
    LoadFormTexts(this, ZXOptions.Language.FileName, "PWDFormCaptions");
    // The screen's free-area centre minus the dialog's own centre gives the top-left corner that
    // centres it.
    if (QScreen *screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
    eProtect->setFocus();
}

bool AskProtectionPassword()
{
    // The prompt lives on the stack and is destroyed when exec returns.
    TPWDFrm PWDFrm;
    return PWDFrm.exec() == QDialog::Accepted;
}

bool ProtectionAllows()
{
    TakeStoredPassword();
    // An empty stored password lets the command through without showing any prompt.
    return ZXOptions.Program.ProtectPassword.isEmpty() || AskProtectionPassword();
}
