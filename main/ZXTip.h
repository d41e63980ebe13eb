#pragma once
// The tip of the day: a rounded box over its picture that shows one of the
// program folder's tip pages at random, "Next" for another one and a check
// box (whether tips show at start-up).

#include <QStringList>

#include "core/ui/ZXMsgBox.h"

class QCheckBox;
class QPushButton;
class QTextBrowser;

// The tip pages "Tips/*.htm" of a program folder as full paths, in name order.
QStringList TipFiles(const QString &programDir);

class TZXTipFrm : public TZXSkinnedBox {
    Q_OBJECT
public:
    explicit TZXTipFrm(QWidget *parent = nullptr);

    QTextBrowser *TipViewer;
    QPushButton *bt2, *bt3;
    QCheckBox *cbCheck;
    QStringList Tips;
    // The tip shown now (a full path; empty when there is none).
    QString ShownTip;

    // Shows a tip chosen at random; with no tip files a short note instead.
    void ShowTip();
};
