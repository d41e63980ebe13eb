#pragma once
// The students dialog: lists the students whose results are recorded, adds,
// renames and deletes them, and chooses the current one. Add, Rename and
// Delete each change the students file as stored at once (and Students with
// it), with a shared results file set the student's records there too, in
// the same change; a student another program deleted or renamed since the
// list was filled is told before anything is asked, and nothing written.
// Only the switch waits for OK.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

class TStudFrm : public QDialog {
    Q_OBJECT
public:
    explicit TStudFrm(QWidget *parent = nullptr);

    QListWidget *lbStudents;
    QLabel *lCurrent;
    QCheckBox *cbStartup;
    QPushButton *btAdd, *btRename, *btDelete, *btSwitch, *btOK, *btCancel, *btHelp;

    // The student chosen with Switch in this showing; empty until then.
    QString SwitchedName;

    // Reads the students again and lists each display name once; no row is selected.
    void FillList();
    void btAddClick();
    void btRenameClick();
    void btDeleteClick();
    void btSwitchClick();

    // Every close keeps "Show at Startup" and saves the options.
    void done(int result) override;

private:
    void ShowCurrent(const QString &name);
    QString SelectedName() const;
};
