#pragma once
// The comment-set editor: one set of praise or rebuke comments with their
// sounds and the set's two descriptions.
#include <QString>
#include <functional>

// Opens the editor modally on a set of the comment folder. Kind is 0 (praise)
// or 1 (rebuke); Language is the set's place in the options dialog's list,
// used for the default file name when FileName is empty.
void EditCommentSet(int Kind, int Language, const QString &Caption, const QString &FileName);
// The same for a set just named (a new one or a copy): closing asks to save
// even when nothing was edited.
void EditCommentSetChanged(int Kind, int Language, const QString &Caption, const QString &FileName);

// Tests put a recorder in the editor's place; an empty function restores the
// window. Changed tells which of the two calls was made.
using TCommentSetEditor = std::function<void(int Kind, int Language, const QString &Caption,
                                             const QString &FileName, bool Changed)>;
void SetCommentSetEditor(TCommentSetEditor Editor);

// --- the window ---

#include <QDialog>

#include "core/comments.h"

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolBar;
class TButtonEdit;

class TCIEditFrm : public QDialog {
    Q_OBJECT
public:
    explicit TCIEditFrm(QWidget *parent = nullptr);

    // The edited set, the window's own.
    TComments Set;
    bool Changed = false;
    bool Loading = false;
    // The set's file could not be read whole: the first save asks before
    // it writes the part that was read over the whole file.
    bool Incomplete = false;
    int HelpContext = 14500;

    QLabel *lPrimDesc, *lSecDesc, *lComment, *lWave, *lItem;
    QLineEdit *d1, *d2;
    QPlainTextEdit *mComment;
    TButtonEdit *eWave;
    QToolBar *EditQTB;
    QAction *acQAdd, *acQDelete, *acQFirst, *acQPrev, *acQNext, *acQLast, *acSave, *acKoniec;
    QPushButton *btSave, *btHelp, *btkoniec;

    // Loads the set and fills the fields; a file not read whole is said.
    void LoadSet(int kind, int language, const QString &fileName);
    void ShowComment();
    void acQAddExecute();
    void acQDeleteExecute();
    void GoTo(int index);
    // True when the set was written.
    bool SaveExecute();
    void eWaveButtonClick(int index);
    void btHelpClick();
    // Closing asks about changes first.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ClearFields();
    void CommentEdited();
};
