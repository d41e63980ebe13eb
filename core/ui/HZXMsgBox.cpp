/*
 * Shows an HTML page in a skinned message box with an OK button and an optional check box, and
 * returns whether the box is checked when it closes. MessageHtml fills the box's fields and runs
 * it. The page named by Url is loaded only in showEvent, after the skinned base has played its
 * sound, so Url must be set before Exec. Links open outside the box, and only for web and mail
 * addresses.
 */
#include "core/ui/HZXMsgBox.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>

#include "core/hmsg.h"
#include "platform/Cp1250.h"
#include "platform/SafeFile.h"

THZXMsgBoxFrm::THZXMsgBoxFrm(QWidget *parent) : TZXSkinnedBox(500, 300, 27, parent)
{
    setObjectName(QStringLiteral("HZXMsgBoxFrm"));
    bt2 = new QPushButton(this);
    bt2->setObjectName(QStringLiteral("bt2"));
    bt2->setGeometry(396, 261, 75, 26);
    bt2->setText(GetMessageText(QStringLiteral("hmsgMsgOK"), QStringLiteral("&OK")));
    bt2->setDefault(true);   // Return on the check box closes the box too
    connect(bt2, &QPushButton::clicked, this, &QDialog::accept);

    cbCheck = new QCheckBox(this);
    cbCheck->setObjectName(QStringLiteral("cbCheck"));
    cbCheck->setGeometry(82, 264, 300, 17);

    WebBrowser1 = new QTextBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setGeometry(84, 27, 390, 217);
    // With openLinks off the browser never follows a link itself: a clicked link goes only to the
    // handler below, so file and other links do nothing.
    WebBrowser1->setOpenLinks(false);
    // Links leave the box only for the web and mail, in the user's own programs.
    connect(WebBrowser1, &QTextBrowser::anchorClicked, this, [](const QUrl &link) {
        const QString scheme = link.scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
            QDesktopServices::openUrl(link);
    });
}

void THZXMsgBoxFrm::Navigate(const QString &url)
{
    const QUrl asUrl(url);
    const QString scheme = asUrl.scheme().toLower();
    // A web address is not fetched: the box shows it as a link, which the handler above opens in
    // the user's browser when clicked.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        WebBrowser1->setHtml(QStringLiteral("<p><a href=\"%1\">%2</a></p>")
                                 .arg(QString::fromLatin1(asUrl.toEncoded()).toHtmlEscaped(), url.toHtmlEscaped()));
        return;
    }
    // A file: URL becomes its local path, and any other text is taken as a path. A missing or
    // unreadable file leaves the browser empty rather than showing old content.
    const QString path = scheme == QLatin1String("file") ? asUrl.toLocalFile() : url;
    QByteArray page;
    if (!QFileInfo(path).isFile() || !ReadWholeFile(path, page)) {
        WebBrowser1->clear();
        return;
    }
    // Relative image and link names in the page resolve against the page's own folder, and the
    // file's bytes are decoded with FromCp1250.
    WebBrowser1->setSearchPaths({QFileInfo(path).absolutePath()});
    WebBrowser1->setHtml(FromCp1250(page));
}

void THZXMsgBoxFrm::showEvent(QShowEvent *event)
{
    TZXSkinnedBox::showEvent(event);   // plays the sound first
    Navigate(Url);
}

bool TZXMessageBoxes::MessageHtml(const QString &Caption, const QString &SoundFile, const QString &Url,
                                  const QString &CheckCaption, bool Checked, bool ShowCheck)
{
    THZXMsgBoxFrm box;
    box.LoadBackground(QStringLiteral("Mes_update.jpg"));
    box.SetCaption(Caption);
    box.SoundFile = SoundFile;
    box.Url = Url;
    box.cbCheck->setText(CheckCaption);
    box.cbCheck->setChecked(Checked);
    box.cbCheck->setVisible(ShowCheck);
    Exec(box);
    // Read after the box closes, by OK or any other way, so the caller gets the user's last choice
    // either way.
    return box.cbCheck->isChecked();
}

bool ZXMessageHtmlCheck(const QString &Caption, const QString &SoundFile, const QString &Url,
                        const QString &CheckCaption, bool Checked)
{
    return ZXMessageBoxes()->MessageHtml(Caption, SoundFile, Url, CheckCaption, Checked, true);
}

bool ZXMessageHtml(const QString &Caption, const QString &SoundFile, const QString &Url,
                   const QString &CheckCaption, bool Checked)
{
    // The check box is hidden here, so the user cannot change it and the call returns Checked as
    // given.
    return ZXMessageBoxes()->MessageHtml(Caption, SoundFile, Url, CheckCaption, Checked, false);
}
