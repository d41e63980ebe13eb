#pragma once
// The student-name dialog of the first activation: who is learning, typed or
// chosen from the students. It ends only through OK with a name.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class TStNameFrm : public QDialog {
    Q_OBJECT
public:
    explicit TStNameFrm(QWidget *parent = nullptr);

    QLabel *lName;
    QComboBox *cbstudents;
    QCheckBox *cbShowStartup;
    QPushButton *btAdd;
    QPushButton *btHelp;
    QPushButton *btOK;
    int HelpContext = 13300;

    // Accepts the name in the box: warns about an empty one and stays open,
    // else adds a new student, stores the start-up option and closes.
    void btOKClick();
    void btAddClick();
    void btHelpClick();
    // The name the dialog closed with (the box's text).
    QString Name() const;
    // The box shows name, chosen in the list when it is there.
    void Offer(const QString &name);

    // Esc and the window's close do not end the dialog.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormShow();
};

// Shows the dialog and returns the accepted name as typed. The name box
// shows the first student, or offered when one is given (the name a result
// was to go under, its student gone).
QString AskStudentName(const QString &offered = QString());
