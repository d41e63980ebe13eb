#pragma once
// The choose-kind dialog before a new exercise: fifteen kinds that can be
// created, the three kind groups offered once each under their main kind.

#include <QDialog>
#include <QVector>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TChsFTFrm : public QDialog {
    Q_OBJECT
public:
    explicit TChsFTFrm(QWidget *parent = nullptr);

    QLabel *lbInfo;
    QGroupBox *gbPic, *gbDic, *gbPhr, *gbSte, *gbLte;
    // Every choice in screen order; each carries its kind or group as the property "Tag".
    QVector<QRadioButton *> Items;
    // The frames only group the choices on screen: all of them are one group.
    QButtonGroup *Choices;
    QPushButton *btHelp, *btOK, *btCancel;
    int HelpContext = 12000;

    int SelectedKind = -1;

    // The kind names of the message file, each choice's built-in caption the default.
    void LocalizeKindCaptions();
    // The kind of the ticked choice (a group gives its main kind); -1 when none.
    int GetChosenKind() const;
    QRadioButton *Item(const char *name) const;

    void btOKClick();
    void btCancelClick();
    void btHelpClick();

private:
    void FormCreate();
    void FitCaptions();
};

// The kind chosen with OK; -1 when the dialog was cancelled.
int ChooseFileType();
