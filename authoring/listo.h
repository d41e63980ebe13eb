#pragma once
// The choice-list dialog: the items of a gap, list or group one a line.

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TListOFrm : public QDialog {
    Q_OBJECT
public:
    explicit TListOFrm(QWidget *parent = nullptr);
    // The editor's kind: which caption label shows, where items split.
    int Kind = 0;
    QLabel *lbChoice, *lbAlter, *lbOther;
    QPlainTextEdit *mLista;
    QPushButton *btOK, *btCancel;
    // The memo gets the items of a gap, list or group text.
    void SetItems(const QString &text);
    // "<" the memo's lines joined by ";" ">".
    QString ListText() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Widens the dialog to the shown caption label and lays out the rest.
    void FitToCaption();
};

// Shows the dialog; OK gives "<a;b>", Cancel "".
QString EditListItems(const QString &caption, const QString &text, int kind);

// Tests answer instead of the dialog (nullptr: the dialog).
using TListItemsDialog = std::function<QString(const QString &caption, const QString &text, int kind)>;
void SetListItemsDialog(TListItemsDialog dialog);
