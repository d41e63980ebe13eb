/*
 * Builds the about box and the rule for links on the program's pages. ReadVersionValues takes the
 * Setup values from a settings object, and VersionLine turns them into the label text.
 * PageLinkTarget decides what a link may open, and OpenPageLink opens it through the replaceable
 * UrlOpener or the desktop, telling the user when that fails. LoadPageFile fills a viewer from a
 * Windows-1250 page. The dialog uses all of these, and two main-window handlers open it or the web
 * address from the ini file.
 */
#include "main/About.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTextBrowser>

#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/ui/ZXMsgBox.h"
#include "main/Main.h"
#include "platform/AppFolders.h"
#include "platform/Cp1250.h"
#include "platform/FileLookup.h"
#include "platform/Registry.h"

namespace {

// Empty by default, so the desktop opens links; SetUrlOpener replaces it.
TUrlOpener UrlOpener;

std::optional<QString> SetupValue(const QSettings &setup, const char *name)
{
    const QString key = QStringLiteral("Setup/") + QLatin1String(name);
    // Only a missing key gives nullopt; a stored empty value gives an empty string.
    if (!setup.contains(key)) return std::nullopt;
    return setup.value(key).toString();
}

}  // namespace

TVersionValues ReadVersionValues(const QSettings &setup)
{
    return {SetupValue(setup, "Version"), SetupValue(setup, "SubVer"), SetupValue(setup, "Type"),
            SetupValue(setup, "LngVer")};
}

QString VersionLine(const TVersionValues &values)
{
    // A missing Version gives "500", which is shown as "5.00". " 512 " is trimmed and shown as
    // "5.12", while "5.1a" is not a whole number and is shown as stored.
    const QString stored = values.Version.value_or(QStringLiteral("500"));
    bool whole = false;
    const qlonglong version = stored.trimmed().toLongLong(&whole);
    // QString::number never follows the locale: the point stays a point.
    const QString number = whole ? QString::number(version / 100.0, 'f', 2) : stored;
    return GetMessageText("hmsgVersion", "Wersja ") + number + values.SubVer.value_or(QString()) + u' '
           + values.Type.value_or(QStringLiteral("Standard")) + u' ' + values.LngVer.value_or(QString());
}

QUrl PageLinkTarget(const QString &href)
{
    if (href.contains(u'@')) {
        const int colon = href.indexOf(u':');
        const QString address = (colon < 0 ? href : href.mid(colon + 1)).trimmed();
        if (address.isEmpty()) return {};
        QUrl mail;
        mail.setScheme(QStringLiteral("mailto"));
        mail.setPath(address);
        return mail;
    }
    const QUrl url(href.trimmed());
    const QString scheme = url.scheme().toLower();
    // A missing host, or a scheme such as file, gives an empty URL, and OpenPageLink then does
    // nothing.
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty()) return url;
    return {};
}

void OpenPageLink(const QString &href)
{
    const QUrl url = PageLinkTarget(href);
    if (url.isEmpty()) return;
    const bool opened = UrlOpener ? UrlOpener(url) : QDesktopServices::openUrl(url);
    if (opened) return;
    // A mail link shows just the address, without its mailto scheme.
    const QString address = url.scheme() == QLatin1String("mailto") ? url.path() : url.toString();
    ZXMessageBox("Zentarix 5", QString(),
                 GetMessageText("hmsgLinkNotOpened",
                                "Nie można otworzyć adresu %s: nie znaleziono przeglądarki ani programu "
                                "pocztowego. Wpisz ten adres w przeglądarce.")
                     .replace("%s", address),
                 1, 0);
}

void SetUrlOpener(TUrlOpener opener) { UrlOpener = std::move(opener); }

bool LoadPageFile(QTextBrowser *viewer, const QString &fileName)
{
    QFile page(FindFileNoCase(fileName));
    // An empty name from the lookup, or a failed open, returns false and leaves the viewer
    // untouched.
    if (page.fileName().isEmpty() || !page.open(QIODevice::ReadOnly)) return false;
    // Relative picture names in the page resolve against the page's own folder.
    viewer->setSearchPaths({QFileInfo(page.fileName()).absolutePath()});
    viewer->setHtml(FromCp1250(page.readAll()));
    return true;
}

TAboutFrm::TAboutFrm(QWidget *parent) : TZXSkinnedBox(400, 450, 20, parent)
{
    setObjectName("AboutFrm");
    setWindowTitle("About");
    MainIMG->setObjectName("Image321");
    LoadBackground("about.jpg");

    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    Label2->setTextFormat(Qt::PlainText);
    Label2->setAlignment(Qt::AlignCenter);
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    Label2->setGeometry(20, 150, 360, 22);
    Label2->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label2->setText(VersionLine(ReadVersionValues(*OpenMachineRegistry())));

    AboutViewer = new QTextBrowser(this);
    AboutViewer->setObjectName("AboutViewer");
    AboutViewer->setGeometry(30, 180, 340, 220);
    // The viewer never follows links by itself, so every click goes through OpenPageLink's rule.
    AboutViewer->setOpenLinks(false);
    AboutViewer->setOpenExternalLinks(false);
    connect(AboutViewer, &QTextBrowser::anchorClicked, this, [](const QUrl &url) { OpenPageLink(url.toString()); });
    // The result is ignored: when the page is missing, the viewer stays empty.
    LoadPageFile(AboutViewer, ProgramDir + "About.html");

    auto *ok = new QPushButton(GetMessageText("hmsgMsgOK", "&OK"), this);
    ok->setObjectName("btOK");
    ok->setGeometry(160, 412, 80, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TMainFrm::miHAboutClick()
{
    TAboutFrm about(this);
    about.CentreOverOpener = true;
    about.exec();
}

void TMainFrm::miGotoWWWClick()
{
    const QString address = ReadIniString(ProgramIniFile(), "Web", "Address").trimmed();
    // An empty or blank address opens nothing.
    if (!address.isEmpty()) OpenPageLink(address);
}
