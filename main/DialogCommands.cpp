/*
 * Builds the main window's dialog commands as actions on the Options, Tools and Help menus, and
 * wires the options and users buttons and the background picture's right click to the same
 * handlers. Whether it comes from a menu, a key or a button, each command calls its TMainFrm
 * member through RunCommand. MainMenu finds an existing menu bar menu by its object name before it
 * makes one, so several callers can add to one menu without duplicating it.
 */
#include "main/DialogCommands.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "main/BackgroundImage.h"
#include "main/Main.h"
#include "sessions/SkinButton.h"

namespace {

// Makes a command action owned by the frame. A keyed action is also added to the frame itself, so
// its shortcut works with or without a menu. A null menu leaves the action with no menu entry. The
// handler is a member pointer, called on frm inside RunCommand.
QAction *Command(TMainFrm *frm, QMenu *menu, const char *name, const QString &caption, const QKeySequence &key,
                 void (TMainFrm::*handler)())
{
    auto *action = new QAction(caption, frm);
    action->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) {
        action->setShortcut(key);
        frm->addAction(action);
    }
    if (menu) menu->addAction(action);
    QObject::connect(action, &QAction::triggered, frm, [frm, handler] { RunCommand([frm, handler] { (frm->*handler)(); }); });
    return action;
}

}  // namespace

QMenu *MainMenu(TMainFrm *frm, const char *objectName, const QString &title)
{
    // The first menu below the menu bar with that object name is reused; the title is used only
    // when a menu is created.
    if (auto *menu = frm->menuBar()->findChild<QMenu *>(QString::fromLatin1(objectName))) return menu;
    QMenu *menu = frm->menuBar()->addMenu(title);
    menu->setObjectName(QString::fromLatin1(objectName));
    return menu;
}

void CreateDialogCommands(TMainFrm *frm)
{
    QMenu *options = MainMenu(frm, "miOptions", QStringLiteral("&Opcje"));
    frm->miOOptions = Command(frm, options, "miOOptions", QStringLiteral("&Opcje..."), QKeySequence(),
                              &TMainFrm::miOOptionsExecute);
    frm->miOStudent = Command(frm, options, "miOStudent", QStringLiteral("Zmiana &ucznia"),
                              QKeySequence(Qt::CTRL | Qt::Key_U), &TMainFrm::miOStudentClick);
    QMenu *tools = MainMenu(frm, "miTools", QStringLiteral("&Narzędzia"));
    frm->acLoadImage = Command(frm, tools, "acLoadImage", QStringLiteral("Zmień &obrazek"),
                               QKeySequence(Qt::CTRL | Qt::Key_F2), &TMainFrm::LoadRandomWallpaper);
    // NextImage1 is the same action as acLoadImage, so both names share one shortcut and one
    // handler.
    frm->NextImage1 = frm->acLoadImage;
    // The panel action is only placed on this menu; it is not created here, so it must exist
    // before this runs.
    tools->addAction(frm->acmenuPanelShow);
    QMenu *help = MainMenu(frm, "miHelp", QStringLiteral("Po&moc"));
    frm->TipoftheDay1 = Command(frm, help, "TipoftheDay1", QStringLiteral("&Tip of the Day"), QKeySequence(),
                                &TMainFrm::TipoftheDay1Click);
    frm->miGotoWWW = Command(frm, help, "miGotoWWW", QStringLiteral("Visit our web&site"), QKeySequence(),
                             &TMainFrm::miGotoWWWClick);
    frm->miHAbout = Command(frm, help, "miHAbout", QStringLiteral("&About"), QKeySequence(),
                            &TMainFrm::miHAboutClick);

    // The buttons call the same members as the menu items, also through RunCommand, so each entry
    // point behaves the same.
    QObject::connect(frm->btOptions, &QPushButton::clicked, frm, [frm] { RunCommand([frm] { frm->miOOptionsExecute(); }); });
    QObject::connect(frm->btUzytkownicy, &QPushButton::clicked, frm,
                     [frm] { RunCommand([frm] { frm->miOStudentClick(); }); });
    frm->btUzytkownicy->setToolTip(QStringLiteral("Change users"));
    QObject::connect(frm->Image1, &TBackgroundImage::RightClicked, frm, [frm] { RunCommand([frm] { frm->Image1MouseDown(); }); });
}
