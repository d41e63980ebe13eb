/*
 * Provides the two-name dialog and AskNames, which runs either the dialog or an installed
 * replacement. Both routes pass the answer through StorableName, so callers get names cut to
 * NameLength characters. The edit boxes block ';' and line breaks as they are typed and take at
 * most NameLength characters. OK stays disabled until both boxes hold text.
 */
#include "main/catedit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QShowEvent>

#include "core/cfg.h"
#include "core/ui/FormTexts.h"
#include "navdata/TreeFiles.h"

namespace {

// Empty until SetNamesQuery installs a function; while one is set, AskNames never opens the
// dialog.
TNamesQuery NamesQuery;

// Shared by the edits' maximum length and StorableName, so text typed into the dialog is never cut
// afterwards.
constexpr int NameLength = 250;

}  // namespace

bool IsStorableName(const QString &name)
{
    return !name.contains(QLatin1Char(';')) && !name.contains(QLatin1Char('\n')) && !name.contains(QLatin1Char('\r'));
}

QString StorableName(const QString &name)
{
    // Passes the text through TextFormField, then keeps at most its first 250 characters.
    return TextFormField(name).left(NameLength);
}

TCatEditFrm::TCatEditFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName("CatEditFrm");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(365, 154);

    lPrim = new QLabel(QStringLiteral("Nazwa po polsku"), this);
    lPrim->setObjectName("lPrim");
    lPrim->setGeometry(12, 10, 341, 17);
    ePrim = new QLineEdit(this);
    ePrim->setObjectName("ePrim");
    ePrim->setGeometry(12, 30, 341, 24);
    lPrim->setBuddy(ePrim);

    lSec = new QLabel(QStringLiteral("Nazwa po angielsku"), this);
    lSec->setObjectName("lSec");
    lSec->setGeometry(12, 60, 341, 17);
    eSec = new QLineEdit(this);
    eSec->setObjectName("eSec");
    eSec->setGeometry(12, 80, 341, 24);
    lSec->setBuddy(eSec);

    // A ";" or a line break cannot be typed: the tree file could not carry it.
    auto *validator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^;\\r\\n]*")), this);
    for (QLineEdit *edit : {ePrim, eSec}) {
        edit->setMaxLength(NameLength);
        // One validator, owned by the dialog, serves both edits.
        edit->setValidator(validator);
        connect(edit, &QLineEdit::textChanged, this, &TCatEditFrm::ePrimChange);
    }

    btOK = new QPushButton(QStringLiteral("&OK"), this);
    btOK->setObjectName("btOK");
    btOK->setGeometry(196, 118, 75, 25);
    btOK->setDefault(true);
    btOK->setEnabled(false);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);

    btCancel = new QPushButton(QStringLiteral("Anuluj"), this);
    btCancel->setObjectName("btCancel");
    btCancel->setGeometry(278, 118, 75, 25);
    btCancel->setAutoDefault(false);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TCatEditFrm::ePrimChange() { btOK->setEnabled(!ePrim->text().isEmpty() && !eSec->text().isEmpty()); }

void TCatEditFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only shows the program itself requests run FormShow, so a show coming from the window system
    // does not reload texts, move the dialog or reset focus.
    if (!event->spontaneous()) FormShow();
}

void TCatEditFrm::FormShow()
{
    LoadFormTexts(this, ZXOptions.Language.FileName, "CatFormCaptions");
    if (QScreen *screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
    ePrim->setFocus();
}

void SetNamesQuery(TNamesQuery query) { NamesQuery = std::move(query); }

bool AskNames(const QString &caption, QString &first, QString &second)
{
    if (NamesQuery) {
        if (!NamesQuery(caption, first, second)) return false;
        // Whatever answered, the tree file receives only what it can carry.
        first = StorableName(first);
        second = StorableName(second);
        return true;
    }
    TCatEditFrm CatEditFrm;
    CatEditFrm.setWindowTitle(caption);
    CatEditFrm.ePrim->setText(StorableName(first));
    CatEditFrm.eSec->setText(StorableName(second));
    // setText emits nothing when the text stays the same, so OK's state is set here for the
    // prefilled names.
    CatEditFrm.ePrimChange();
    if (CatEditFrm.exec() != QDialog::Accepted) return false;
    first = StorableName(CatEditFrm.ePrim->text());
    second = StorableName(CatEditFrm.eSec->text());
    return true;
}
