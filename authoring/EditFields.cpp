// The editor's sound and picture fields: pick from the resource picker,
// derive a name from the text, play or show.

#include "authoring/EditFields.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>

#include "authoring/Edit.h"
#include "authoring/EditSteps.h"
#include "authoring/ResList.h"
#include "core/cfg.h"
#include "core/resources.h"
#include "core/struct.h"
#include "core/ui/HeldRow.h"
#include "platform/StoredPath.h"

using editsteps::Reporting;
using editsteps::Silently;

namespace {
// Extensions appended to derived names and to row fields that lack one.
const QString Mp3 = QStringLiteral(".mp3");
const QString Jpg = QStringLiteral(".jpg");

// Any dot in the stored form of the name counts as an extension, so such a name gets none
// appended.
bool HasExtension(const QString &name) { return StoredFileName(name).contains(QLatin1Char('.')); }
} // namespace

// The name comes from StripFirstBracket: "cat [note]" gives "cat" and so "cat.mp3". A text that is
// only a bracket group, such as "[x]", leaves nothing and yields an empty string.
QString DerivedResourceName(const QString &text, const QString &extension)
{
    const QString base = StripFirstBracket(text);
    return base.isEmpty() ? QString() : base + extension;
}

// Worked cases with ".jpg": field "dog" with an empty answer gives "dog.jpg", and field "dog" with
// answer "cat [x]" gives "cat.jpg", because a derived name takes precedence over the field.
QString DeriveRowField(const QString &field, const QString &answer, const QString &extension)
{
    QString name = field;
    if (!name.isEmpty() && !HasExtension(name)) name += extension;
    const QString derived = DerivedResourceName(answer, extension);
    return derived.isEmpty() ? name : derived;
}

// ---------------------------------------------------------------------------

void TEditFrm::ConnectResourceFields()
{
    // A field whose button 1 derives its name from a text.
    auto sound = [this](TButtonEdit *field, std::function<QString()> derive) {
        // Button 0 picks, and button 1 derives only when a derive function was given. Any other
        // click, including button 1 of a field without one, plays the field's sound.
        connect(field, &TButtonEdit::ButtonClick, this, [this, field, derive](int button) {
            Reporting([&] {
                if (button == 0)
                    PickResource(field, 0);
                else if (button == 1 && derive) {
                    const QString name = derive();
                    // An empty derived name leaves the field's text untouched.
                    if (!name.isEmpty()) field->setText(name);
                } else
                    PlayField(field->text());
            });
        });
        // The window filters the field's events. FieldEnter acts on Enter only for the fields it
        // lists, and eSoundInstr and eSoundInstr2 are not among them.
        field->installEventFilter(this);
    };
    // This returns a function rather than a name, so the memo's text is read at the moment of the
    // click, not when the connection is made.
    auto textOf = [](QPlainTextEdit *memo) { return [memo] { return DerivedResourceName(memo->toPlainText(), Mp3); }; };
    // The answer in the row the question marks as correct.
    auto answerAtCCount = [](TAnswerList *list) {
        // A current question out of range gives no name. A CCount that names no row makes
        // topLevelItem return null, which also gives an empty name.
        if (Drill->CurrentIndex < 0 || Drill->CurrentIndex >= Drill->Questions.Count()) return QString();
        QTreeWidgetItem *item = list->topLevelItem(Drill->Questions[Drill->CurrentIndex].CCount);
        return item ? item->text(1) : QString();
    };
    // These four fields have no derive function, so their button 1 plays.
    for (TButtonEdit *field : {eSoundInstr, eSoundInstr2, eLTWAve, eSTWave}) sound(field, nullptr);
    sound(eWave, textOf(eQuestion));
    sound(eSTDQuestionSound, textOf(eSTDQuestion));
    sound(eSTDAnswerSound, textOf(eSTdAnswer));
    // This derives only when the question line has text and the focused row has an answer, yet the
    // name comes from the correct row at CCount, not from the focused one.
    sound(eWMPDWave, [this, answerAtCCount] {
        QTreeWidgetItem *focused = tlItemsWMPD->currentItem();
        if (eWPDQuestion->text().isEmpty() || !focused || focused->text(1).isEmpty()) return QString();
        return DerivedResourceName(answerAtCCount(tlItemsWMPD), Mp3);
    });

    connect(ePicture, &TButtonEdit::ButtonClick, this, [this, answerAtCCount](int button) {
        Reporting([&] {
            if (button == 0) {
                PickResource(ePicture, 1);
            } else if (button == 1) {
                // A ".jpg" is derived from the correct answer. The preview is refreshed even when
                // nothing was derived; with an empty field that leaves the previous picture shown.
                const QString name = DerivedResourceName(answerAtCCount(tlItemsWMPD), Jpg);
                if (!name.isEmpty()) ePicture->setText(name);
                Silently([this] { RefreshPicturePreview(ePicture); });
            } else {
                ShowPictureField(ePicture->text());
            }
        });
    });
    // Typing a name and leaving the field shows its picture.
    connect(ePicture, &QLineEdit::editingFinished, this, [this] { Silently([this] { RefreshPicturePreview(ePicture); }); });

    // Each PMD row i wires its own picture and sound field; the lambdas capture i by value.
    for (int i = 0; i < 5; ++i) {
        connect(ImgPic[i], &TButtonEdit::ButtonClick, this, [this, i](int button) {
            Reporting([&] {
                if (button == 0)
                    PickResource(ImgPic[i], 1);
                else if (button == 1)
                    DeriveRowPicture(i);
                else
                    ShowPictureField(ImgPic[i]->text());
            });
        });
        connect(ImgPic[i], &QLineEdit::editingFinished, this,
                [this, i] { Silently([this, i] { RefreshPicturePreview(ImgPic[i]); }); });
        ImgPic[i]->installEventFilter(this);
        connect(ImgSound[i], &TButtonEdit::ButtonClick, this, [this, i](int button) {
            Reporting([&] {
                if (button == 0)
                    PickResource(ImgSound[i], 0);
                else if (button == 1)
                    DeriveRowSound(i);
                else
                    PlayField(ImgSound[i]->text());
            });
        });
        ImgSound[i]->installEventFilter(this);
    }
    // The buttons of the sound cell's editor in both answer lists go to AnswerSoundClick, along
    // with the list they came from.
    for (TAnswerList *list : {tlItems, tlItemsWMPD})
        connect(list, &TAnswerList::SoundButtonClicked, this,
                [this, list](int button) { Reporting([&] { AnswerSoundClick(list, button); }); });
}

void TEditFrm::PickResource(QLineEdit *field, int kind)
{
    // This is a reference, so the chosen name is remembered in LastSound for kind 0 and in
    // LastPicture otherwise.
    QString &last = kind == 0 ? LastSound : LastPicture;
    // The picker starts at the field's own name, or at the last one chosen when the field is
    // empty.
    const QString start = field->text().isEmpty() ? last : field->text();
    const QString name = ChooseResource(kind, start);
    // An empty name from the picker changes neither the field nor the remembered name.
    if (name.isEmpty()) return;
    field->setText(name);
    last = name;
    // Only picture fields that are TButtonEdit get a preview refresh; other line edits just take
    // the name.
    if (kind == 1)
        if (auto *button = qobject_cast<TButtonEdit *>(field)) Silently([this, button] { RefreshPicturePreview(button); });
}

void TEditFrm::PlayField(const QString &name)
{
    // Nothing plays for an empty name or when no Drill exists.
    if (!name.isEmpty() && Drill) Drill->PlayWave(name);
}

void TEditFrm::ShowPictureField(const QString &name)
{
    if (name.isEmpty() || !Resources) return;
    // The name is resolved to its file through Resources before the viewer opens.
    ShowPictureWindow(Resources->GetResourceFile(name), name, true);
}

void TEditFrm::RefreshPicturePreview(TButtonEdit *field)
{
    // An empty name leaves the preview as it was. A field that is neither ePicture nor one of the
    // five row fields changes nothing.
    if (field == ePicture) {
        if (!ePicture->text().isEmpty()) ShowPicture(imWMPD, ePicture->text());
        return;
    }
    for (int i = 0; i < 5; ++i)
        if (field == ImgPic[i] && !field->text().isEmpty()) ShowPicture(Img[i], field->text());
}

void TEditFrm::DeriveRowPicture(int row)
{
    // Valid rows are 0..4 only; the row's answer text drives the new name through DeriveRowField.
    ImgPic[row]->setText(DeriveRowField(ImgPic[row]->text(), ImgAnswer[row]->text(), Jpg));
    Silently([this, row] { RefreshPicturePreview(ImgPic[row]); });
}

void TEditFrm::DeriveRowSound(int row)
{
    ImgSound[row]->setText(DeriveRowField(ImgSound[row]->text(), ImgAnswer[row]->text(), Mp3));
}

void TEditFrm::AnswerSoundClick(TAnswerList *list, int button)
{
    // The row is held from before any dialog and read back through Item(), and each use checks the
    // result for null.
    const THeldRow row(list, list->currentItem());
    // The picker takes the focus: the cell editor closes behind it and is
    // deleted, so it is asked for again after the picker.
    auto openSoundEditor = [list]() -> QLineEdit * {
        // An editor is used only when the focused column is the sound column, 2.
        return list->currentColumn() == 2 ? qobject_cast<QLineEdit *>(list->Editor()) : nullptr;
    };
    auto setSound = [&](const QString &name) {
        // The open cell is the one posted: it must hold the new name too.
        if (QLineEdit *editor = openSoundEditor()) editor->setText(name);
        if (QTreeWidgetItem *item = row.Item()) item->setText(2, name);
    };
    if (button == 0) {
        const QLineEdit *editor = openSoundEditor();
        // The picker starts at the open editor's text, else at the cell's sound, else at
        // LastSound.
        const QString shown = editor ? editor->text() : row.Item() ? row.Item()->text(2) : QString();
        const QString name = ChooseResource(0, shown.isEmpty() ? LastSound : shown);
        if (!name.isEmpty()) {
            LastSound = name;
            setSound(name);
            // Posting commits the editor's new text into the cell, whose change then writes the
            // row back.
            Silently([list] { list->PostEditor(); });
        }
    } else if (button == 1) {
        // The name is derived from the answer in column 1. An empty answer leaves the sound
        // unchanged, though the editor is still posted.
        if (QTreeWidgetItem *item = row.Item(); item && !item->text(1).isEmpty())
            setSound(DerivedResourceName(item->text(1), Mp3));
        Silently([list] { list->PostEditor(); });
    } else {
        // Posting first lets a name typed in the open editor reach the cell before column 2 is
        // read and played.
        Silently([list] { list->PostEditor(); });
        if (QTreeWidgetItem *item = row.Item()) PlayField(item->text(2));
    }
    // The list's viewport is repainted after the cell and editor change.
    list->viewport()->update();
}

bool TEditFrm::FieldEnter(QObject *watched)
{
    // Returning true marks the Enter as handled: sound fields play, and picture fields refresh
    // their preview.
    for (TButtonEdit *field : {eWave, eWMPDWave, eLTWAve, eSTWave, eSTDQuestionSound, eSTDAnswerSound}) {
        if (watched != field) continue;
        PlayField(field->text());
        return true;
    }
    for (int i = 0; i < 5; ++i) {
        if (watched == ImgSound[i]) {
            PlayField(ImgSound[i]->text());
            return true;
        }
        if (watched == ImgPic[i]) {
            Silently([this, i] { RefreshPicturePreview(ImgPic[i]); });
            return true;
        }
    }
    if (watched == ePicture) {
        Silently([this] { RefreshPicturePreview(ePicture); });
        return true;
    }
    return false;
}
