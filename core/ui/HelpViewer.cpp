/*
 * Builds the help window and the viewer that opens it. THelpBrowser fetches every page, style
 * sheet and picture from the open TChmFile under "chm:" addresses, and decodes HTML and CSS from
 * Windows-1250. THelpFrm fills its contents tree and keyword list from the same file, and sends
 * clicks on them, and on links in a page, through ShowPage. TChmHelpViewer keeps one THelpFrm and
 * makes it again when the asking window or the window kind changes. It opens the file in it, picks
 * the page, then places and raises the window.
 */
#include "core/ui/HelpViewer.h"

#include <QKeyEvent>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTextDocument>
#include <QTreeWidget>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/ui/WindowPlacement.h"
#include "core/hmsg.h"
#include "core/ui/ZXMsgBox.h"
#include "platform/Cp1250.h"

namespace {

const QString ChmScheme = QStringLiteral("chm");
// Tree and list items keep their topic's page path, with any "#anchor", under this role; an empty
// path means the item opens nothing.
constexpr int PageRole = Qt::UserRole + 1;

// The scheme is lower-cased first, so "HTTPS:" counts too; only these two schemes ever leave the
// window.
bool IsWebLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

}  // namespace

THelpBrowser::THelpBrowser(QWidget *parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("HelpViewer"));
    // The browser follows no link itself: anchorClicked goes to THelpFrm::LinkClicked, which
    // decides what is opened.
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

// The text after the first '#' becomes the fragment: "intro.htm#top" gives the fragment "top", and
// the path comes from NormalChmPath of the whole text as given.
QUrl THelpBrowser::PageUrl(const QString &path)
{
    QUrl url;
    url.setScheme(ChmScheme);
    const qsizetype hash = path.indexOf(u'#');
    url.setPath(NormalChmPath(path));
    if (hash >= 0) url.setFragment(path.mid(hash + 1));
    return url;
}

QVariant THelpBrowser::loadResource(int type, const QUrl &name)
{
    QUrl url = name;
    // Pictures and style sheets named relatively by a page resolve against the page shown; before
    // any page, against the root of the file.
    if (url.isRelative()) url = (source().isEmpty() ? PageUrl(QStringLiteral("/")) : source()).resolved(url);
    // Any other scheme, or no file set, gives an empty QVariant and the base class is never asked,
    // so nothing outside the help file is loaded.
    if (url.scheme() != ChmScheme || !File) return QVariant();
    QByteArray bytes;
    if (!File->Read(url.path(), bytes)) return QVariant();
    switch (type) {
    case QTextDocument::HtmlResource:
    // Pictures and anything else come back as raw bytes, which the document decodes itself.
    case QTextDocument::StyleSheetResource: return FromCp1250(bytes);
    default: return bytes;
    }
}

THelpFrm::THelpFrm(QWidget *parent, Qt::WindowType type) : QWidget(parent, type)
{
    setObjectName(QStringLiteral("HelpFrm"));
    // Closing only hides the window, so the viewer's one window keeps its open file, tree and page
    // for the next showing.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("HelpSplitter"));
    layout->addWidget(splitter);
    // A button of its own closes the window where no window manager gives
    // it a title bar, and so does Escape wherever the focus is in it.
    btClose = new QPushButton(GetMessageText(QStringLiteral("hmsgHelpClose"), QStringLiteral("Zamknij")), this);
    btClose->setObjectName(QStringLiteral("btClose"));
    btClose->setAutoDefault(false);
    connect(btClose, &QPushButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btClose);
    layout->addLayout(buttons);

    NavTabs = new QTabWidget(splitter);
    NavTabs->setObjectName(QStringLiteral("NavTabs"));
    tvContents = new QTreeWidget(NavTabs);
    tvContents->setObjectName(QStringLiteral("tvContents"));
    tvContents->setHeaderHidden(true);
    NavTabs->addTab(tvContents, GetMessageText(QStringLiteral("hmsgHelpContents"), QStringLiteral("Spis treści")));

    auto *indexPage = new QWidget(NavTabs);
    auto *indexLayout = new QVBoxLayout(indexPage);
    indexLayout->setContentsMargins(2, 2, 2, 2);
    eIndex = new QLineEdit(indexPage);
    eIndex->setObjectName(QStringLiteral("eIndex"));
    lbIndex = new QListWidget(indexPage);
    lbIndex->setObjectName(QStringLiteral("lbIndex"));
    indexLayout->addWidget(eIndex);
    indexLayout->addWidget(lbIndex, 1);
    NavTabs->addTab(indexPage, GetMessageText(QStringLiteral("hmsgHelpIndex"), QStringLiteral("Indeks")));

    Viewer = new THelpBrowser(splitter);
    // The browser reads from the window's own FFile, so it always serves whatever file OpenFile
    // opened last.
    Viewer->File = &FFile;
    splitter->addWidget(NavTabs);
    splitter->addWidget(Viewer);
    // Extra width goes to the page, not to the tabs.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({230, 570});

    // Activation and a single click both open the item's page; a heading without a page does
    // nothing.
    connect(tvContents, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        if (!item->data(0, PageRole).toString().isEmpty()) ShowPage(item->data(0, PageRole).toString());
    });
    connect(tvContents, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        if (!item->data(0, PageRole).toString().isEmpty()) ShowPage(item->data(0, PageRole).toString());
    });
    // The null check is for Enter in the keyword line, which passes currentItem, null when no row
    // is current.
    const auto openIndexItem = [this](QListWidgetItem *item) {
        if (item && !item->data(PageRole).toString().isEmpty()) ShowPage(item->data(PageRole).toString());
    };
    connect(lbIndex, &QListWidget::itemActivated, this, openIndexItem);
    connect(lbIndex, &QListWidget::itemClicked, this, openIndexItem);
    // Typing selects the first keyword that begins with the text.
    connect(eIndex, &QLineEdit::textChanged, this, [this](const QString &text) {
        // The first match in list order wins: with "Print" above "Program", typing "pr" selects
        // "Print". When nothing matches, the selection stays as it was.
        for (int i = 0; i < lbIndex->count(); ++i) {
            if (lbIndex->item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
                lbIndex->setCurrentRow(i);
                lbIndex->scrollToItem(lbIndex->item(i), QAbstractItemView::PositionAtTop);
                return;
            }
        }
    });
    connect(eIndex, &QLineEdit::returnPressed, this, [this, openIndexItem] { openIndexItem(lbIndex->currentItem()); });
    connect(Viewer, &QTextBrowser::anchorClicked, this, &THelpFrm::LinkClicked);

    // The start size shrinks to the primary screen's free area less 40×60 for the frame: a
    // 1024×600 area gives 820×540.
    QSize size(820, 580);
    if (QScreen *screen = QApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(40, 60));
    resize(size);
}

void THelpFrm::keyPressEvent(QKeyEvent *event)
{
    // Escape that no control of the window took.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    // Escape with a modifier, and every other key, goes to QWidget as usual.
    QWidget::keyPressEvent(event);
}

bool THelpFrm::OpenFile(const QString &fileName)
{
    // QFileInfo compares file paths, so a relative and an absolute name of the same file match;
    // the shown page, tree and list are then kept.
    if (FFile.IsOpen() && QFileInfo(FFile.FileName()) == QFileInfo(fileName)) return true;
    // Cleared before Open, so after a failure the window shows nothing of the previous file.
    Viewer->clear();
    tvContents->clear();
    lbIndex->clear();
    if (!FFile.Open(fileName)) return false;
    // Without a title in the file, its name without the last suffix is used: "zx.help.chm" gives
    // "zx.help".
    setWindowTitle(FFile.System().Title.isEmpty() ? QFileInfo(fileName).completeBaseName() : FFile.System().Title);
    FillContents();
    FillIndex();
    return true;
}

void THelpFrm::FillContents()
{
    // parents[n] is the last item made at level n. A topic at level L becomes a child of
    // parents[L-1], and a deeper level is clamped to the chain's end. Levels 0, 1, 1, 0 give A,
    // A/B, A/C, D.
    QList<QTreeWidgetItem *> parents;
    for (const TChmTopic &topic : FFile.Contents()) {
        const int level = qMin<int>(topic.Level, parents.size());
        parents.resize(level);
        auto *item = parents.isEmpty() ? new QTreeWidgetItem(tvContents) : new QTreeWidgetItem(parents.last());
        item->setText(0, topic.Name);
        item->setData(0, PageRole, topic.Local);
        parents << item;
    }
    // Only the top-level books are opened.
    tvContents->expandToDepth(0);
}

void THelpFrm::FillIndex()
{
    for (const TChmTopic &topic : FFile.Index()) {
        // Sub-keywords are indented three spaces per level, and the typing search sees these
        // spaces too.
        auto *item = new QListWidgetItem(QString(topic.Level * 3, u' ') + topic.Name, lbIndex);
        item->setData(PageRole, topic.Local);
    }
}

void THelpFrm::ShowContents()
{
    NavTabs->setCurrentIndex(0);
    ShowPage(FFile.StartPage());
}

void THelpFrm::ShowIndex()
{
    NavTabs->setCurrentIndex(1);
    // The index keeps the page shown; only an empty viewer gets the start page.
    if (Viewer->source().isEmpty()) ShowPage(FFile.StartPage());
    eIndex->setFocus();
}

void THelpFrm::ShowContext(int context)
{
    // Context numbers of 0 or less, and numbers the file does not map, fall back to the contents
    // and the start page.
    const QString page = context > 0 ? FFile.TopicOfContext(quint32(context)) : QString();
    if (page.isEmpty()) return ShowContents();
    ShowPage(page);
}

void THelpFrm::ShowPage(const QString &path)
{
    if (path.isEmpty()) return;
    const QUrl url = THelpBrowser::PageUrl(path);
    // On the page already shown, only the anchor is followed and the page is not loaded again. An
    // empty source never counts as that page.
    if (Viewer->source().path() == url.path() && !Viewer->source().isEmpty()) {
        if (url.hasFragment()) Viewer->scrollToAnchor(url.fragment());
        return;
    }
    // The page is loaded through loadResource and read as HTML whatever its name ends in.
    Viewer->setSource(url, QTextDocument::HtmlResource);
}

QString THelpFrm::CurrentPage() const { return Viewer->source().path(); }

void THelpFrm::LinkClicked(const QUrl &url)
{
    // A relative link resolves against the page shown: "b.htm" on "chm:/dir/a.htm" becomes
    // "chm:/dir/b.htm".
    const QUrl target = url.isRelative() ? Viewer->source().resolved(url) : url;
    if (target.scheme() == ChmScheme) {
        // The anchor is put back as "#anchor" for PageUrl to split off again; schemes other than
        // chm and the web ones are ignored.
        ShowPage(target.path() + (target.hasFragment() ? u'#' + target.fragment() : QString()));
        return;
    }
    if (IsWebLink(target)) QDesktopServices::openUrl(target);
}

// The window may already be gone with its owner; the QPointer is then null and nothing is deleted.
TChmHelpViewer::~TChmHelpViewer() { delete FWindow.data(); }

THelpFrm *TChmHelpViewer::WindowFor(const QString &helpFile)
{
    // The window that asked: the modal one that is up, else the active one.
    QWidget *modal = QApplication::activeModalWidget();
    QWidget *owner = modal ? modal : OpenerWindow(FWindow.data());
    // Over a modal window (a session, a dialog) the help is a dialog of it:
    // the window system keeps it above that window, never behind the window
    // under both. Over the main window it is a window of its own.
    const Qt::WindowType type = modal ? Qt::Dialog : Qt::Window;
    // A dialog left from a modal window that is no longer up, or a plain window where a modal one
    // now is, is deleted and made anew.
    if (FWindow && (FWindow->parentWidget() != owner || FWindow->windowType() != type)) delete FWindow.data();
    if (!FWindow) {
        FWindow = new THelpFrm(owner, type);
        // Its first showing is over the window that asked, on the screen.
        FWindow->setProperty("PlaceOverOwner", true);
    }
    // For the same file OpenFile keeps everything, so asking again keeps the reader's place.
    if (!FWindow->OpenFile(helpFile)) {
        // A missing help file shows nothing; a damaged one is refused and said so.
        FWindow->hide();
        // An error text tells a damaged file from a missing one, which fails silently.
        if (!FWindow->File().Error().isEmpty())
            ZXMessageBox(QStringLiteral("Zentarix 5"), QString(),
                         GetMessageText(QStringLiteral("hmsgHelpDamaged"), QStringLiteral("Plik pomocy \"%s\" jest uszkodzony."))
                             .replace(QStringLiteral("%s"), QDir::toNativeSeparators(helpFile)),
                         2, 0);
        // The window stays made but hidden, with empty views.
        return nullptr;
    }
    return FWindow;
}

namespace {

void ShowOverOwner(THelpFrm *window)
{
    // The flag is cleared before showing, so only a new window's first showing is placed over its
    // owner; later showings keep where the user put it and are only pulled back onto the screen.
    const bool place = window->property("PlaceOverOwner").toBool();
    window->setProperty("PlaceOverOwner", false);
    if (place) PlaceOver(window, window->parentWidget());
    window->show();
    // Again once the window system has framed it: the whole frame is centred and fits.
    if (place) PlaceOver(window, window->parentWidget());
    else KeepWindowOnScreen(window);
}

}  // namespace

void TChmHelpViewer::ShowHelp(const QString &helpFile, int context)
{
    THelpFrm *window = WindowFor(helpFile);
    if (!window) return;
    // The page is chosen before the window shows, so it appears with it.
    window->ShowContext(context);
    ShowOverOwner(window);
    // Raised and activated after showing, so a window already up but behind others comes forward.
    window->raise();
    window->activateWindow();
}

void TChmHelpViewer::ShowIndex(const QString &helpFile)
{
    THelpFrm *window = WindowFor(helpFile);
    if (!window) return;
    // The focus goes to the keyword line before the window shows.
    window->ShowIndex();
    ShowOverOwner(window);
    window->raise();
    window->activateWindow();
}
