#pragma once
// The answer wizard: one answer or text, with commands that turn a word into
// an optional part or a group of alternatives.

#include <QDialog>
#include <QString>

#include <functional>

class QMenu;
class QPlainTextEdit;
class QPushButton;

class TAnsWFrm : public QDialog {
    Q_OBJECT
public:
    explicit TAnsWFrm(QWidget *parent = nullptr);
    QPlainTextEdit *mLista;
    QMenu *pmLista;
    QPushButton *btSetOption, *btAddAlternatives, *btHelp, *btOK, *btCancel, *btInsertOption, *btInsertAlternative;
    // The plain text editor: no commands, the memo taking their room.
    void PlainEditor();
    void SetOptionClick();
    void AddAlternativesClick();
    void InsertOptionClick();
    void InsertAlternativeClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Apply(const struct TMarkupEdit &edit);
    void InsertGroup(const QString &caption, const QString &before);
};

// OK gives the memo's text, Cancel "".
QString EditAnswerText(const QString &caption, const QString &text);
QString InputAnswerText(const QString &caption, const QString &text);

// Tests answer instead of the dialog (nullptr: the dialog); full is false
// for EditAnswerText.
using TAnswerDialog = std::function<QString(const QString &caption, const QString &text, bool full)>;
void SetAnswerDialog(TAnswerDialog dialog);
