/*
 * The answer wizard's window and the two entry points that run it. The memo's two command buttons
 * and its context menu both lead to SetOptionClick and AddAlternativesClick. These hand the memo's
 * text, selection start and selection length to SetOption or AddAlternatives, and Apply puts the
 * returned edit back into the memo. EditAnswerText and InputAnswerText both go through RunWizard:
 * a function set with SetAnswerDialog answers in place of the window; otherwise a dialog is built
 * on the stack, cut down by PlainEditor when not full, and its text is returned on OK. The insert
 * buttons nest the wizard, calling InputAnswerText on the selection.
 */
#include "authoring/answ.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextCursor>

#include "authoring/EditMarkup.h"
#include "authoring/listo.h"
#include "core/cfg.h"
#include "core/help.h"
#include "core/hmsg.h"
#include "core/ui/FormTexts.h"

namespace {

// The topic the Help button opens.
const int WizardHelpTopic = 12040;
// Empty unless SetAnswerDialog has set it; while set, RunWizard returns its answer and builds no
// window.
TAnswerDialog AnswerDialog;

// Each button is 25 pixels high at fixed coordinates and is not auto-default, so only btOK, made
// default in the constructor, takes Enter.
QPushButton *Button(QWidget *parent, const char *name, const QString &text, int x, int y, int w)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(x, y, w, 25);
    button->setAutoDefault(false);
    return button;
}

// The selection's start, not the cursor: after a selection made backwards the cursor sits at its
// end, and the markup commands take start plus length.
int Caret(const QPlainTextEdit *memo) { return memo->textCursor().selectionStart(); }

// 0 when nothing is selected.
int SelectionLength(const QPlainTextEdit *memo)
{
    const QTextCursor c = memo->textCursor();
    return c.selectionEnd() - c.selectionStart();
}

// The alternatives list splits at ";".
const int AlternativesKind = 0;

} // namespace

// An empty function brings back the real dialog.
void SetAnswerDialog(TAnswerDialog dialog) { AnswerDialog = std::move(dialog); }

TAnsWFrm::TAnsWFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AnsWFrm"));
    setWindowTitle(QStringLiteral("Kreator odpowiedzi"));
    // At this height the two insert buttons placed at y 180 lie outside the window.
    setFixedSize(391, 172);
    btSetOption = Button(this, "btSetOption", QStringLiteral("Ustaw opcję"), 8, 8, 120);
    btAddAlternatives = Button(this, "btAddAlternatives", QStringLiteral("Dodaj alternatywy"), 134, 8, 130);
    mLista = new QPlainTextEdit(this);
    mLista->setObjectName(QStringLiteral("mLista"));
    mLista->setGeometry(8, 40, 375, 92);
    btHelp = Button(this, "btHelp", QStringLiteral("Help"), 8, 140, 75);
    btOK = Button(this, "btOK", QStringLiteral("&OK"), 228, 140, 75);
    btOK->setDefault(true);
    btCancel = Button(this, "btCancel", QStringLiteral("Anuluj"), 308, 140, 75);
    // Below the visible client area, as the window was designed.
    btInsertOption = Button(this, "btInsertOption", QStringLiteral("Wstaw opcję"), 8, 180, 120);
    btInsertAlternative = Button(this, "btInsertAlternative", QStringLiteral("Wstaw alternatywę"), 134, 180, 130);

    // The menu is a child of the window. PlainEditor deletes it and sets the pointer to null, and
    // the lambda below checks for that.
    pmLista = new QMenu(this);
    pmLista->setObjectName(QStringLiteral("pmLista"));
    QAction *setOption = pmLista->addAction(QStringLiteral("Ustaw jako opcję"));
    setOption->setObjectName(QStringLiteral("miSetOption"));
    QAction *addAlternatives = pmLista->addAction(QStringLiteral("Dodaj alternatywy"));
    addAlternatives->setObjectName(QStringLiteral("miAddAlternatives"));
    mLista->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(mLista, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (pmLista) pmLista->exec(mLista->mapToGlobal(at));
    });

    connect(btSetOption, &QPushButton::clicked, this, &TAnsWFrm::SetOptionClick);
    connect(setOption, &QAction::triggered, this, &TAnsWFrm::SetOptionClick);
    connect(btAddAlternatives, &QPushButton::clicked, this, &TAnsWFrm::AddAlternativesClick);
    connect(addAlternatives, &QAction::triggered, this, &TAnsWFrm::AddAlternativesClick);
    connect(btInsertOption, &QPushButton::clicked, this, &TAnsWFrm::InsertOptionClick);
    connect(btInsertAlternative, &QPushButton::clicked, this, &TAnsWFrm::InsertAlternativeClick);
    connect(btHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(WizardHelpTopic); });
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The memo moves up into the command row and grows by the same amount. With the memo at y 40 and
// the buttons at y 8, rise is 32 and the height goes from 92 to 124. The editor's own context menu
// replaces the custom one.
void TAnsWFrm::PlainEditor()
{
    const int rise = mLista->y() - btSetOption->y();
    mLista->setGeometry(mLista->x(), btSetOption->y(), mLista->width(), mLista->height() + rise);
    btSetOption->hide();
    btAddAlternatives->hide();
    mLista->setContextMenuPolicy(Qt::DefaultContextMenu);
    delete pmLista;
    pmLista = nullptr;
}

void TAnsWFrm::Apply(const TMarkupEdit &edit)
{
    // An unchanged edit leaves the memo alone, keeping its caret and selection.
    if (!edit.Changed) return;
    mLista->setPlainText(edit.Text);
    QTextCursor c = mLista->textCursor();
    // The caret is clamped into 0..length of the new text.
    c.setPosition(qBound(0, edit.Caret, int(edit.Text.size())));
    mLista->setTextCursor(c);
}

void TAnsWFrm::SetOptionClick() { Apply(SetOption(mLista->toPlainText(), Caret(mLista), SelectionLength(mLista))); }

void TAnsWFrm::AddAlternativesClick()
{
    // The callback asks for the alternatives with EditListItems, using the list kind that splits
    // at ";".
    Apply(AddAlternatives(mLista->toPlainText(), Caret(mLista), SelectionLength(mLista),
                          [](const QString &caption, const QString &word) {
                              return EditListItems(caption, word, AlternativesKind);
                          }));
}

void TAnsWFrm::InsertGroup(const QString &caption, const QString &before)
{
    QTextCursor c = mLista->textCursor();
    // A nested full wizard opens on the selected text; an empty result, from Cancel or a cleared
    // memo, inserts nothing.
    const QString result = InputAnswerText(caption, c.selectedText());
    if (result.isEmpty()) return;
    // Replaces the selection. For an alternative, before is "/", so "word" becomes "[/word]"; for
    // an option it becomes "[word]".
    c.insertText(u'[' + before + result + u']');
    mLista->setTextCursor(c);
}

void TAnsWFrm::InsertOptionClick()
{
    InsertGroup(GetMessageText(QStringLiteral("hmsgInsertOption"), QStringLiteral("Wstaw opcję")), QString());
}

void TAnsWFrm::InsertAlternativeClick()
{
    InsertGroup(GetMessageText(QStringLiteral("hmsgInsertAlternative"), QStringLiteral("Wstaw alternatywę")),
                QStringLiteral("/"));
}

void TAnsWFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shows the system makes, such as restoring from minimized, do not reload the captions or move
    // the focus.
    if (event->spontaneous()) return;
    LoadFormTexts(this, ZXOptions.Language.FileName, QStringLiteral("AnswerWizardCaptions"));
    mLista->setFocus();
}

namespace {

QString RunWizard(const QString &caption, const QString &text, bool full)
{
    if (AnswerDialog) return AnswerDialog(caption, text, full);
    TAnsWFrm frm;
    // The layout is cut down before the text is set and before the window is shown.
    if (!full) frm.PlainEditor();
    // Without a caption of the caller's the dialog keeps its own title.
    if (!caption.isEmpty()) frm.setWindowTitle(caption);
    frm.mLista->setPlainText(text);
    // Cancel and an emptied memo both give "", so callers cannot tell them apart.
    return frm.exec() == QDialog::Accepted ? frm.mLista->toPlainText() : QString();
}

} // namespace

QString EditAnswerText(const QString &caption, const QString &text) { return RunWizard(caption, text, false); }

QString InputAnswerText(const QString &caption, const QString &text) { return RunWizard(caption, text, true); }
