#pragma once
// The small dialog that asks for two names, in the first and the second
// language: categories and trees are named with it.

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class TCatEditFrm : public QDialog {
    Q_OBJECT
public:
    explicit TCatEditFrm(QWidget *parent = nullptr);

    QLabel *lPrim;
    QLabel *lSec;
    QLineEdit *ePrim;
    QLineEdit *eSec;
    QPushButton *btOK;
    QPushButton *btCancel;

    // OK only while both names are filled.
    void ePrimChange();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
};

// Whether a name can be stored in a tree file: ";" separates its fields and a
// line break ends its line, so a name holding either would cut the file.
bool IsStorableName(const QString &name);
// The name reduced to what a tree file can hold: line breaks and ";" go.
QString StorableName(const QString &name);

// Asks for two names under a window caption; true on OK with the names in
// first and second. Tests install their own answer; nullptr restores the dialog.
using TNamesQuery = std::function<bool(const QString &caption, QString &first, QString &second)>;
void SetNamesQuery(TNamesQuery query);
bool AskNames(const QString &caption, QString &first, QString &second);
