#pragma once
// The navigator's pages: one page per category tree of the tree order file,
// each holding the tree view of its tree. The routines that build, switch
// and caption them are TMainFrm's own (NavigatorPages.cpp).

#include <QByteArray>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <optional>

class QPointingDevice;
class QToolButton;
class TTreeViewEx;

// The tabs of the navigator's pages; a marked tab (the file browser's) is
// drawn on yellow in a bold font. Tabs the strip has no room for are
// reached with its arrows, one tab a click, whichever tabs are hidden.
class TPageTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit TPageTabBar(QWidget *parent = nullptr);
    void SetTabMarked(int index, bool marked);
    bool TabMarked(int index) const;
    static const QColor MarkColor;
    // A marked tab is as wide as its bold caption needs.
    QSize tabSizeHint(int index) const override;
    // The strip's arrows: scroll left (-1) or right (1).
    QToolButton *ScrollArrow(int direction) const { return direction < 0 ? FLeftArrow : FRightArrow; }
    // The part of the strip the tabs are seen in, beside the arrows.
    QRect TabArea() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tabLayoutChange() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Brings the next tab cut by the strip's edge on that side wholly into view.
    void ScrollTabs(int direction);
    // Moves the tabs shift pixels to the left (to the right when negative).
    void ShiftTabs(int shift);
    // Each arrow is enabled while a tab lies beyond the area on its side.
    void UpdateArrows();
    QToolButton *FLeftArrow = nullptr;
    QToolButton *FRightArrow = nullptr;
    QPointingDevice *FScroller = nullptr;
    bool FUpdatingArrows = false;
};

// The page control of the navigator ("pnDrills") with those tabs.
class TPageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TPageControl(QWidget *parent = nullptr);
    TPageTabBar *PageTabs() const { return static_cast<TPageTabBar *>(tabBar()); }

protected:
    // Ctrl+Tab and Ctrl+Shift+Tab step to the next and the previous page
    // whose tab is shown, round the end.
    void keyPressEvent(QKeyEvent *event) override;
};

class TTreePage : public QWidget {
    Q_OBJECT
public:
    explicit TTreePage(QWidget *parent = nullptr) : QWidget(parent) {}
    QString Captions;   // the tab hint: first caption ";" second caption, or ""
    QString PageHint;   // "1" a user tree, "0" a system tree or the file browser
    int Tag = 0;        // index when added; names the tree view
    QString TreeFile;   // the file the tree was read from, and is written to
    QString FileCaption;   // the caption it was added with (the file's name)
    TTreeViewEx *View = nullptr;
    // Added without its view, which the start makes once the window is
    // usable, or at once when the page is shown before.
    bool ViewLater = false;
    // The tree file as this page last read or wrote it; none when it could
    // not be read. An edit of the tree goes on only while the file is so: a
    // tree another program changed meanwhile is never written from the page.
    std::optional<QByteArray> Stored;
    // The captions text, or the caption when there is none.
    QString CaptionsOrCaption() const;
    // The first caption of the captions text, which names the tree's files.
    QString BaseName() const;
    // The page's tree file as it stands on disk, whatever its letter case,
    // or TreeFile where there is none: what the page is read from, checked
    // against and written to.
    QString StoredFile() const;
};
