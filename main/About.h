#pragma once
// The about box: a picture, the version line built from the setup values of
// the machine's registry key (only read) and the program's about page. Also
// the rule for links of the program's own pages (about box, tips).

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

#include "core/ui/ZXMsgBox.h"

class QLabel;
class QSettings;
class QTextBrowser;

// The setup values "Version", "SubVer", "Type" and "LngVer"; a missing one is empty.
struct TVersionValues {
    std::optional<QString> Version, SubVer, Type, LngVer;
};
TVersionValues ReadVersionValues(const QSettings &setup);
// "Wersja " + Version / 100 with two decimals and a point whatever the locale,
// + SubVer + " " + Type + " " + LngVer. A Version that is no whole number is
// shown as stored.
QString VersionLine(const TVersionValues &values);

// Where a link of a page leads: a target holding "@" becomes a mail address
// (the text after its first ":"), other targets only when they are http or
// https; an empty URL for everything else (files, programs, relative names).
QUrl PageLinkTarget(const QString &href);
// Opens a link by that rule; nothing for a link the rule refuses. A link the
// desktop cannot open (no browser, no mail program) is told to the user with
// its address, so that it can be typed in elsewhere.
void OpenPageLink(const QString &href);
// Tests see the links that would open instead of the desktop, and say whether
// the desktop opened them; nullptr restores it.
using TUrlOpener = std::function<bool(const QUrl &)>;
void SetUrlOpener(TUrlOpener opener);

// Reads a page of the program folder (Windows-1250) into a viewer, with the
// page's folder as the search path of its pictures. False when it cannot be read.
bool LoadPageFile(QTextBrowser *viewer, const QString &fileName);

class TAboutFrm : public TZXSkinnedBox {
    Q_OBJECT
public:
    explicit TAboutFrm(QWidget *parent = nullptr);
    QLabel *Label2;
    QTextBrowser *AboutViewer;
};
