/*
 * Runs the comment-set editor. The public calls go to a function installed by tests when one is
 * set, else they open a modal TCIEditFrm on the set. The window edits its own TComments with a
 * current index: field signals write edits back into the current item or the descriptions, and
 * Loading blocks those writes while the code itself fills the fields. Changed and Incomplete track
 * unsaved edits and a file read only in part. done asks to save before closing, and SaveExecute
 * refuses empty descriptions and asks before writing over a file read only in part.
 */
#include "CIEdit.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QToolBar>

#include "authoring/Edit.h"
#include "authoring/ResList.h"
#include "core/cfg.h"
#include "core/help.h"
#include "core/hmsg.h"
#include "core/struct.h"
#include "core/ui/FormTexts.h"
#include "core/ui/ZXMsgBox.h"
#include "platform/Cp1250.h"
#include "platform/Errors.h"
#include "platform/Format.h"

namespace {
// Caption of every message box the editor shows.
const QString BoxCaption = QStringLiteral("Zentarix 5");

// Names and places a widget at fixed pixel coordinates; the dialog has a fixed size, so no layout
// is used.
template <typename W>
W *Place(W *widget, const char *name, int x, int y, int w, int h)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

// The 200x16 size is only a start: adjustSize fits the label to its text, keeping its top-left
// corner.
QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text, int x, int y)
{
    auto *label = Place(new QLabel(text, parent), name, x, y, 200, 16);
    label->adjustSize();
    return label;
}

// A function-local static exists on first use whatever the order of static initialization; it
// holds an empty function until SetCommentSetEditor stores one.
TCommentSetEditor &InstalledEditor()
{
    static TCommentSetEditor editor;
    return editor;
}

// The dialog lives on the stack only for the modal exec. Changed is set after LoadSet because
// LoadSet resets it; set before, it would be lost.
void ShowCommentSetEditor(int Kind, int Language, const QString &Caption, const QString &FileName, bool Changed)
{
    TCIEditFrm frm;
    frm.setWindowTitle(Caption);
    frm.LoadSet(Kind, Language, FileName);
    if (Changed) frm.Changed = true;
    frm.exec();
}

void RunCommentSetEditor(int Kind, int Language, const QString &Caption, const QString &FileName,
                         bool Changed)
{
    // A non-empty std::function tests true; an empty one, the default or one restored by tests,
    // falls back to the real window.
    if (InstalledEditor())
        InstalledEditor()(Kind, Language, Caption, FileName, Changed);
    else
        ShowCommentSetEditor(Kind, Language, Caption, FileName, Changed);
}
} // namespace

void SetCommentSetEditor(TCommentSetEditor Editor) { InstalledEditor() = std::move(Editor); }

void EditCommentSet(int Kind, int Language, const QString &Caption, const QString &FileName)
{
    RunCommentSetEditor(Kind, Language, Caption, FileName, false);
}

void EditCommentSetChanged(int Kind, int Language, const QString &Caption, const QString &FileName)
{
    RunCommentSetEditor(Kind, Language, Caption, FileName, true);
}

// ---------------------------------------------------------------------------

TCIEditFrm::TCIEditFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CIEditFrm"));
    // The fixed size matches the absolute geometry given to every child below.
    setFixedSize(452, 331);

    EditQTB = Place(new QToolBar(this), "EditQTB", 0, 0, 452, 28);
    EditQTB->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Each action is also added to the dialog, so its window-wide shortcut works even for Save and
    // Koniec, which are not on the toolbar.
    auto action = [this](QAction *&a, const char *name, const QString &text, const QKeySequence &key) {
        a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    };
    action(acQAdd, "acQAdd", QStringLiteral("Dodaj"), QKeySequence(Qt::CTRL | Qt::Key_Insert));
    action(acQDelete, "acQDelete", QStringLiteral("Usuń"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    action(acQFirst, "acQFirst", QStringLiteral("Pierwsze"), QKeySequence());
    action(acQPrev, "acQPrev", QStringLiteral("Poprzednie"), QKeySequence());
    action(acQNext, "acQNext", QStringLiteral("Następne"), QKeySequence());
    action(acQLast, "acQLast", QStringLiteral("Ostatnie"), QKeySequence());
    action(acSave, "acSave", QStringLiteral(" Zapisz "), QKeySequence(Qt::CTRL | Qt::Key_S));
    action(acKoniec, "acKoniec", QStringLiteral(" Koniec "), QKeySequence());
    for (QAction *a : {acQAdd, acQDelete}) EditQTB->addAction(a);
    EditQTB->addSeparator();
    for (QAction *a : {acQFirst, acQPrev, acQNext, acQLast}) EditQTB->addAction(a);

    lPrimDesc = MakeLabel(this, "lPrimDesc", QStringLiteral("Opis polski"), 8, 34);
    d1 = Place(new QLineEdit(this), "d1", 8, 50, 436, 22);
    lSecDesc = MakeLabel(this, "lSecDesc", QStringLiteral("Opis angielski"), 8, 76);
    d2 = Place(new QLineEdit(this), "d2", 8, 92, 436, 22);
    lComment = MakeLabel(this, "lComment", QStringLiteral("Komentarz"), 8, 120);
    lItem = Place(new QLabel(this), "lItem", 250, 120, 194, 16);
    lItem->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mComment = Place(new QPlainTextEdit(this), "mComment", 8, 136, 436, 100);
    lWave = MakeLabel(this, "lWave", QStringLiteral("Dźwięk"), 8, 240);
    // eWaveButtonClick treats button index 0 as the pick and any other index as play.
    eWave = Place(new TButtonEdit(QStringLiteral("eWave"), {TButtonEdit::Pick, TButtonEdit::Play}, this), "eWave", 8,
                  256, 436, 22);
    // Auto-default is off, so no button becomes the dialog's default and Enter does not press one.
    auto button = [this](const char *name, const QString &text, int x) {
        auto *b = Place(new QPushButton(text, this), name, x, 296, 100, 27);
        b->setAutoDefault(false);
        return b;
    };
    // The captions copy the action texts; showEvent copies them again once the language file may
    // have renamed the actions.
    btSave = button("btSave", acSave->text(), 8);
    btHelp = button("btHelp", QStringLiteral("Pomoc"), 176);
    btkoniec = button("btkoniec", acKoniec->text(), 344);

    connect(acQAdd, &QAction::triggered, this, [this] { acQAddExecute(); });
    connect(acQDelete, &QAction::triggered, this, [this] { acQDeleteExecute(); });
    connect(acQFirst, &QAction::triggered, this, [this] { GoTo(0); });
    // Prev and Next stop at the ends; First and Last rely on GoTo's range check, which ignores
    // GoTo(0) and GoTo(-1) on an empty set.
    connect(acQPrev, &QAction::triggered, this, [this] {
        if (Set.CurrentIndex > 0) GoTo(Set.CurrentIndex - 1);
    });
    connect(acQNext, &QAction::triggered, this, [this] {
        if (Set.CurrentIndex + 1 < Set.Count()) GoTo(Set.CurrentIndex + 1);
    });
    connect(acQLast, &QAction::triggered, this, [this] { GoTo(Set.Count() - 1); });
    connect(acSave, &QAction::triggered, this, [this] { SaveExecute(); });
    connect(acKoniec, &QAction::triggered, this, [this] { done(QDialog::Rejected); });
    // The buttons trigger the actions, so a button and its shortcut share one handler.
    connect(btSave, &QPushButton::clicked, acSave, &QAction::trigger);
    connect(btkoniec, &QPushButton::clicked, acKoniec, &QAction::trigger);
    connect(btHelp, &QPushButton::clicked, this, [this] { btHelpClick(); });
    connect(eWave, &TButtonEdit::ButtonClick, this, [this](int index) { eWaveButtonClick(index); });
    // Both the comment text and the sound name go to one handler, which stores both fields of the
    // current item.
    connect(mComment, &QPlainTextEdit::textChanged, this, [this] { CommentEdited(); });
    connect(eWave, &QLineEdit::textChanged, this, [this] { CommentEdited(); });
    // Loading skips the writes caused by LoadSet filling the field; otherwise loading alone would
    // set Changed.
    connect(d1, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (Loading) return;
        Set.Description1 = ReduceToCp1250(text);
        Changed = true;
    });
    connect(d2, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (Loading) return;
        Set.Description2 = ReduceToCp1250(text);
        Changed = true;
    });
}

void TCIEditFrm::LoadSet(int kind, int language, const QString &fileName)
{
    // whole is false when the file could not be read fully; what was read is still shown.
    const bool whole = Set.LoadFromFile(static_cast<quint8>(kind), static_cast<quint8>(language), fileName);
    // Set only after the load, so the setText calls below fire textChanged without touching Set or
    // Changed.
    Loading = true;
    // The first item, or -1 on an empty set, which ShowComment and CommentEdited treat as no
    // current item.
    Set.CurrentIndex = Set.Count() > 0 ? 0 : -1;
    d1->setText(Set.Description1);
    d2->setText(Set.Description2);
    // Clearing first matters on an empty set: ShowComment then returns at once and old text would
    // stay.
    ClearFields();
    ShowComment();
    Loading = false;
    Changed = false;
    Incomplete = !whole;
    if (Incomplete)
        ZXMessageBox(BoxCaption, QString(),
                     Format(GetMessageText(QStringLiteral("hmsgCommentSetIncomplete"),
                                           QStringLiteral("Nie udało się odczytać całego pliku %s. Pokazano to, "
                                                          "co odczytano.")),
                            {Set.FileName}),
                     2, 0);
}

void TCIEditFrm::ClearFields()
{
    // Loading is saved and restored rather than cleared, so a call from LoadSet leaves it set for
    // the rest of the load.
    const bool was = Loading;
    Loading = true;
    mComment->clear();
    eWave->clear();
    lItem->clear();
    Loading = was;
}

void TCIEditFrm::ShowComment()
{
    // Out of range, -1 included, leaves the fields as they are.
    if (Set.CurrentIndex < 0 || Set.CurrentIndex >= Set.Count()) return;
    const bool was = Loading;
    Loading = true;
    const TWaveString &comment = Set[Set.CurrentIndex].Comment;
    mComment->setPlainText(comment.Str);
    eWave->setText(comment.Wave);
    // Shown from 1: index 0 of a set of 3 reads as item 1 of 3.
    lItem->setText(Format(GetMessageText(QStringLiteral("hmsgCICount"), QStringLiteral("Item %d of %d")),
                          {Set.CurrentIndex + 1, Set.Count()}));
    Loading = was;
}

void TCIEditFrm::CommentEdited()
{
    // Either field's change writes both back, so both are reduced by ReduceToCp1250 each time.
    if (Loading || Set.CurrentIndex < 0 || Set.CurrentIndex >= Set.Count()) return;
    TWaveString &comment = Set[Set.CurrentIndex].Comment;
    comment.Str = ReduceToCp1250(mComment->toPlainText());
    comment.Wave = ReduceToCp1250(eWave->text());
    Changed = true;
}

void TCIEditFrm::GoTo(int index)
{
    if (index < 0 || index >= Set.Count()) return;
    Set.CurrentIndex = index;
    ShowComment();
}

void TCIEditFrm::acQAddExecute()
{
    // The new item becomes current and its fields show what Add gave it.
    Set.Add();
    Set.CurrentIndex = Set.Count() - 1;
    ShowComment();
    Changed = true;
}

void TCIEditFrm::acQDeleteExecute()
{
    // With no current item nothing is deleted; the fields are only cleared.
    if (Set.CurrentIndex < 0 || Set.CurrentIndex >= Set.Count()) {
        ClearFields();
        return;
    }
    Set.Delete(Set.CurrentIndex);
    // Deleting the last item moves the index back one: count 3, index 2 gives count 2, index 1;
    // deleting the only item leaves -1 and empty fields.
    if (Set.CurrentIndex >= Set.Count()) Set.CurrentIndex = Set.Count() - 1;
    if (Set.CurrentIndex >= 0)
        ShowComment();
    else
        ClearFields();
    Changed = true;
}

bool TCIEditFrm::SaveExecute()
{
    // Both descriptions must be filled; focus goes to the empty one, d1 before d2.
    if (d1->text().isEmpty() || d2->text().isEmpty()) {
        ZXMessageBox(BoxCaption, QString(),
                     GetMessageText(QStringLiteral("hmsgCommentDescriptionNecessary"),
                                    QStringLiteral("You have to specify both descriptions")),
                     2, 0);
        (d1->text().isEmpty() ? d1 : d2)->setFocus();
        return false;
    }
    // Only Yes writes; any other answer keeps the file read only in part as it is.
    if (Incomplete) {
        const int answer = ZXMessageBox(
            BoxCaption, QString(),
            Format(GetMessageText(QStringLiteral("hmsgCommentSetOverwrite"),
                                  QStringLiteral("Plik %s nie został odczytany w całości. Zapisanie zastąpi go tym, "
                                                 "co widać w oknie. Zapisać?")),
                   {Set.FileName}),
            0, 2);
        if (answer != ZXResultYes) return false;
    }
    // An EZXError from the write is shown and leaves Changed and Incomplete unchanged, so closing
    // still asks to save.
    try {
        Set.SaveToFile();
    } catch (const EZXError &error) {
        ZXMessageBox(BoxCaption, QString(), error.Message, 2, 0);
        return false;
    }
    Changed = false;
    // After a full write the file matches the window, so later saves no longer ask.
    Incomplete = false;
    return true;
}

void TCIEditFrm::eWaveButtonClick(int index)
{
    if (index == 0) {
        const QString name = ChooseResource(0, eWave->text());
        if (!name.isEmpty()) eWave->setText(name);
    } else if (!eWave->text().isEmpty() && Drill) {
        Drill->PlayWave(eWave->text());
    }
}

void TCIEditFrm::btHelpClick() { ShowHelpTopic(HelpContext); }

void TCIEditFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore; only the program's
    // own show centres the window and loads its texts.
    if (event->spontaneous()) return;
    if (QScreen *screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
    const QString caption = windowTitle();
    LoadFormTexts(this, ZXOptions.Language.FileName, QStringLiteral("CIEditFrmCaptions"));
    // The caller's caption names the set; the language file does not replace it.
    setWindowTitle(caption);
    // The language file may have renamed the actions; the buttons take their new texts.
    btSave->setText(acSave->text());
    btkoniec->setText(acKoniec->text());
}

void TCIEditFrm::done(int result)
{
    // Yes closes only when the save succeeds, No closes without saving, and any other answer keeps
    // the dialog open.
    if (Changed) {
        const int answer = ZXMessageBox(BoxCaption, QString(),
                                        GetMessageText(QStringLiteral("hmsgCIEditDataChanged"),
                                                       QStringLiteral("Komentarze zostały zmienione. Zapisać zmiany?")),
                                        0, 3);
        if (answer == ZXResultYes) {
            if (!SaveExecute()) return;
        } else if (answer != ZXResultNo) {
            // Cancel, or the box closed without a button.
            return;
        }
    }
    QDialog::done(result);
}
