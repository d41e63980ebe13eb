#pragma once
// The tree-order dialog: the order and the visibility of the tree tabs, one
// row per line of the tree order file.

#include <QDialog>
#include <QString>
#include <QStringList>

class QPushButton;
class QToolButton;
class QTreeWidget;

class TTreeOrdFrm : public QDialog {
    Q_OBJECT
public:
    // Reads the tree order file; ReadError tells when it is there and could
    // not be read, or is held by another program (the dialog then shows no
    // rows and writes nothing). The trees are held only while it is read and
    // while the order is written, never while a box or the dialog waits.
    explicit TTreeOrdFrm(QWidget *parent = nullptr);
    QString ReadError;

    QTreeWidget *tlItems;
    QToolButton *sbUp;
    QToolButton *sbDown;
    QPushButton *btOK;
    QPushButton *btCancel;

    enum { tlPrim, tlSec, tlFileName, tlVisible };
    void LoadOrder(const QStringList &lines);
    void sbUpClick();
    void sbDownClick();
    int CountVisibleTrees() const;
    // One line per row: file name "=" visibility.
    QStringList OrderLines() const;
    // Writes the rows over the order as stored now (MergeTreeOrder); false,
    // told, when it cannot.
    bool SaveOrder();
    void btOKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void MoveRow(int by);
    // The lines the dialog was opened on.
    QStringList FReadLines;
};
