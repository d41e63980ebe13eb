#pragma once
// The direction dialog of the two-way word drill: from the items' texts to
// their answers (0) or back (1).

#include <QDialog>

class QLabel;
class QPushButton;

class TChsDirectionFrm : public QDialog {
    Q_OBJECT
public:
    explicit TChsDirectionFrm(QWidget *parent = nullptr);

    int Choice = -1;
    QLabel *lDirection, *lbInfo;
    QPushButton *btDir0, *btDir1, *btCancel, *btHelp;

    void btDir0Click();
    void btDir1Click();
    void FormShow();
    // Places the texts and buttons so that every text is whole.
    void FitTexts();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool FShown = false;
};

// Which way a direction goes (0 from the items' texts to their answers, 1
// back), in the interface language from the message file: the caption of a
// direction the exercise gives no text for.
QString DirectionWayText(int direction);

// 0 or 1 for the chosen direction; -1 when the dialog was cancelled or
// closed. The language file's section "ChsDirectionFormCaptions" overrides
// the texts passed in; a direction left without a text says which way it goes.
int ChooseDirection(const QString &Caption, const QString &Title, const QString &Direction0Text,
                    const QString &Direction1Text, const QString &CancelText);
