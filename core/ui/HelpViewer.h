#pragma once
// The help window: a compiled help file's contents, index and pages in one
// window, and the viewer the program installs with SetHelpViewer. Pages and
// their pictures come out of the help file; links to other pages of the file
// stay in the window, web links (http, https) go to the system's browser and
// nothing else is opened.

#include <QPointer>
#include <QTextBrowser>
#include <QWidget>

#include "core/chm.h"
#include "core/help.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTreeWidget;

// Shows pages of one help file; "chm:" addresses name its objects.
class THelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit THelpBrowser(QWidget *parent = nullptr);
    const TChmFile *File = nullptr;
    QVariant loadResource(int type, const QUrl &name) override;
    static QUrl PageUrl(const QString &path);
};

class THelpFrm : public QWidget {
    Q_OBJECT
public:
    // A window of its own, or (Qt::Dialog) one the window system keeps above its parent.
    explicit THelpFrm(QWidget *parent = nullptr, Qt::WindowType type = Qt::Window);

    // Opens a help file (again only when it is another); false when it cannot be read.
    bool OpenFile(const QString &fileName);
    const TChmFile &File() const { return FFile; }
    void ShowContents();
    void ShowIndex();
    // The page of a context number; the start page with the contents when the file has none.
    void ShowContext(int context);
    // A page by its path in the file, optionally "#anchor".
    void ShowPage(const QString &path);
    QString CurrentPage() const;

    QTabWidget *NavTabs;
    QTreeWidget *tvContents;
    QLineEdit *eIndex;
    QListWidget *lbIndex;
    THelpBrowser *Viewer;
    QPushButton *btClose;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FillContents();
    void FillIndex();
    void LinkClicked(const QUrl &url);
    TChmFile FFile;
};

// The program's viewer: one help window, made anew as a child of the modal
// window that is up (else Qt would block its input) and kept while that lasts.
class TChmHelpViewer : public IHelpViewer {
public:
    ~TChmHelpViewer() override;
    void ShowHelp(const QString &helpFile, int context) override;
    void ShowIndex(const QString &helpFile) override;
    THelpFrm *Window() const { return FWindow; }

private:
    THelpFrm *WindowFor(const QString &helpFile);
    QPointer<THelpFrm> FWindow;
};
