#pragma once
// The result list of a mixed-kind test: one row per judged answer with the
// question, the learner's answer, whether it was right and the answers that
// would have been accepted. The list can be saved as a ".trs" text file in
// the data folder's "Stats" folder. One window is kept for the whole run;
// it is not localised.

#include <QDialog>

#include "sessions/MixedItems.h"

class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;
class QToolBar;
class QAction;

class TTestResFrm : public QDialog {
    Q_OBJECT
public:
    explicit TTestResFrm(QWidget *parent = nullptr);

    // The title written into the file.
    QString DrillTitle;

    QTreeWidget *tlItems;
    QPushButton *Button1;
    QToolBar *TBToolbar1;
    QAction *TBItem1;

    void AddRow(const TResultRow &row);
    void ClearRows();
    QList<TResultRow> Rows() const;

    // Writes the list; false with the reason when it cannot be written.
    bool SaveResults(const QDateTime &at, QString *fileName, QString *error) const;
    void Button1Click() { accept(); }
    // Saves now and shows a failure in a box.
    void TBItem1Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void ShowAnswers(QTreeWidgetItem *item, int column);
};

// The kept results window, created on first use.
TTestResFrm *TestResForm();
