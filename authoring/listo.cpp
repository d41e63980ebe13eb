/*
 * A modal dialog that edits the items of a gap, list or group text one per line. SetItems splits
 * the incoming text into the memo by the rules of Kind, and ListText joins the memo's lines back
 * into one text. On its first programmatic show the dialog picks one of three stacked caption
 * labels by Kind, loads the language file's captions and resizes itself to them. EditListItems
 * sets Kind before SetItems and returns "" on Cancel; a function set through SetListItemsDialog
 * replaces the dialog entirely.
 */
#include "authoring/listo.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include "authoring/EditMarkup.h"
#include "core/cfg.h"
#include "core/ui/FormTexts.h"

namespace {

// Kind codes that choose the caption: STM and LTM show the choice-list label, LTE and STE the
// accepted-answers label, and any other value the generic one.
enum : int { STM = 10, LTE = 12, LTM = 13, STE = 14 };

// Empty unless set through SetListItemsDialog; while set, EditListItems calls it and never builds
// the dialog.
TListItemsDialog ListDialog;

// All three labels get the same place; showEvent leaves only one of them visible.
QLabel *CaptionLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(8, 6, 229, 16);
    return label;
}

} // namespace

void SetListItemsDialog(TListItemsDialog dialog) { ListDialog = std::move(dialog); }

TListOFrm::TListOFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ListOFrm"));
    setWindowTitle(QStringLiteral("Lista wyboru"));
    setFixedSize(245, 199);
    lbChoice = CaptionLabel(this, "lbChoice", QStringLiteral("Elementy listy wyboru (jeden w linii):"));
    lbAlter = CaptionLabel(this, "lbAlter", QStringLiteral("Dopuszczalne odpowiedzi (jedna w linii):"));
    lbOther = CaptionLabel(this, "lbOther", QStringLiteral("Elementy (jeden w linii):"));
    mLista = new QPlainTextEdit(this);
    mLista->setObjectName(QStringLiteral("mLista"));
    mLista->setGeometry(8, 24, 229, 134);
    mLista->setLineWrapMode(QPlainTextEdit::NoWrap);
    btOK = new QPushButton(QStringLiteral("&OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setGeometry(80, 166, 75, 25);
    btOK->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("Anuluj"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->setGeometry(162, 166, 75, 25);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Kind must already be set, because the splitting depends on it; EditListItems keeps that order.
void TListOFrm::SetItems(const QString &text) { mLista->setPlainText(SplitListItems(text, Kind).join(u'\n')); }

QString TListOFrm::ListText() const
{
    QString text = mLista->toPlainText();
    // A line break after the last line opens no further item.
    if (text.endsWith(u'\n')) text.chop(1);
    return JoinListItems(text.split(u'\n'));
}

void TListOFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show event sent by the window system, such as restoring the window, skips the setup, so
    // captions and size are worked out once per show the program makes.
    if (event->spontaneous()) return;
    LoadFormTexts(this, ZXOptions.Language.FileName, QStringLiteral("ChoiceListCaptions"));
    const bool choice = Kind == STM || Kind == LTM, alter = Kind == LTE || Kind == STE;
    lbChoice->setVisible(choice);
    lbAlter->setVisible(alter);
    lbOther->setVisible(!choice && !alter);
    // Runs after LoadFormTexts, because the loaded texts decide the size.
    FitToCaption();
    mLista->setFocus();
}

void TListOFrm::FitToCaption()
{
    // The designed 229 pixels hold the captions only in the designer's font;
    // the language file's texts in this one may need more.
    int textWidth = 229, textHeight = 16;
    // Example: a visible label whose size hint is 260 by 18 gives width 276 and grow 2, so the
    // memo moves to y 26, OK to x 111, Cancel to x 193, and the dialog becomes 276 by 201.
    for (QLabel *label : {lbChoice, lbAlter, lbOther}) {
        if (label->isHidden()) continue;
        textWidth = qMax(textWidth, label->sizeHint().width());
        textHeight = qMax(textHeight, label->sizeHint().height());
    }
    const int width = textWidth + 16;
    const int grow = textHeight - 16;
    // Hidden labels get the same geometry so that the three stay stacked in one spot.
    for (QLabel *label : {lbChoice, lbAlter, lbOther}) label->setGeometry(8, 6, textWidth, textHeight);
    mLista->setGeometry(8, 24 + grow, textWidth, 134);
    btOK->move(width - 165, 166 + grow);
    btCancel->move(width - 83, 166 + grow);
    setFixedSize(width, 199 + grow);
    // The size has changed, so the dialog is centred again on its screen's free area.
    if (QScreen *screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
}

QString EditListItems(const QString &caption, const QString &text, int kind)
{
    if (ListDialog) return ListDialog(caption, text, kind);
    TListOFrm frm;
    frm.Kind = kind;
    // Without a caption of the caller's the dialog keeps its own title.
    if (!caption.isEmpty()) frm.setWindowTitle(caption);
    frm.SetItems(text);
    return frm.exec() == QDialog::Accepted ? frm.ListText() : QString();
}
