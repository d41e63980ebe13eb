#pragma once
// The message boxes that show an HTML page (content updates and the like),
// with an optional check box that stops the message from showing again.

#include <QString>

#include "core/ui/ZXMsgBox.h"

class QTextBrowser;

class THZXMsgBoxFrm : public TZXSkinnedBox {
    Q_OBJECT
public:
    explicit THZXMsgBoxFrm(QWidget *parent = nullptr);

    QPushButton *bt2;
    QCheckBox *cbCheck;
    QTextBrowser *WebBrowser1;
    QString Url;

    // Shows the page: a local file (Windows-1250) with its folder for its
    // pictures; a web address only as a link the user can open.
    void Navigate(const QString &url);

protected:
    void showEvent(QShowEvent *event) override;
};

// Return the state of the check box when the box closed; ZXMessageHtml hides
// the box, so it returns Checked unchanged.
bool ZXMessageHtmlCheck(const QString &Caption, const QString &SoundFile, const QString &Url,
                        const QString &CheckCaption, bool Checked);
bool ZXMessageHtml(const QString &Caption, const QString &SoundFile, const QString &Url,
                   const QString &CheckCaption, bool Checked);
