#include "main/HelpCommands.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWhatsThis>

#include "authoring/ResList.h"
#include "authoring/dict.h"
#include "core/cfg.h"
#include "core/ui/WhatsThis.h"
#include "main/Main.h"
#include "sessions/SkinButton.h"

namespace {

// The menu of that name, made when it is not there yet.
QMenu *MenuNamed(TMainFrm *frm, const char *name, const QString &title)
{
    if (auto *menu = frm->menuBar()->findChild<QMenu *>(QString::fromLatin1(name))) return menu;
    QMenu *menu = frm->menuBar()->addMenu(title);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

// A command of the window as a slot: an error it raises is shown.
auto Command(TMainFrm *frm, void (TMainFrm::*run)())
{
    return [frm, run] { RunCommand([frm, run] { (frm->*run)(); }); };
}

}  // namespace

void TMainFrm::WhatsThis1F1KeyDown()
{
    QWhatsThis::leaveWhatsThisMode();
    miHContentsClick();
}

void TMainFrm::miHContentsClick()
{
    HTMLHelp.FileName = ProgramDir + "zxr50.chm";
    HTMLHelp.ShowTopic(0);
}

void TMainFrm::miHIndexClick()
{
    HTMLHelp.FileName = ProgramDir + "zxr50.chm";
    HTMLHelp.ShowIndex();
}

void TMainFrm::miHandContentsClick()
{
    GramHelp.FileName = HandbookFile;
    GramHelp.ShowTopic(0);
}

void TMainFrm::miHandIndexClick()
{
    GramHelp.FileName = HandbookFile;
    GramHelp.ShowIndex();
}

void TMainFrm::btDictionaryClick()
{
    if (DictFrm) DictFrm->exec();
}

// The resource browsers: the picker to look through, its choice unused.
void TMainFrm::acBrowseSoundResExecute() { ChooseResource(0, QString()); }

void TMainFrm::acBrowseGraphicResExecute() { ChooseResource(1, QString()); }

void CreateHelpCommands(TMainFrm *frm)
{
    const auto item = [frm](QMenu *menu, const char *name, const char *text, const QKeySequence &key,
                            void (TMainFrm::*run)()) {
        QAction *a = menu->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(a, &QAction::triggered, frm, Command(frm, run));
        return a;
    };
    QMenu *handbook = MenuNamed(frm, "miHandbook", QStringLiteral("Hand&book"));
    item(handbook, "miHandContents", "&Contents", QKeySequence(Qt::CTRL | Qt::Key_G), &TMainFrm::miHandContentsClick);
    item(handbook, "miHandIndex", "&Index", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_G), &TMainFrm::miHandIndexClick);
    item(handbook, "miDictionary", "&Dictionary", QKeySequence(Qt::CTRL | Qt::Key_D), &TMainFrm::btDictionaryClick);
    QMenu *help = MenuNamed(frm, "miHelp", QStringLiteral("&Help"));
    // F1 belongs to the action acHelp; the menu item only shows it, or two keys would cancel each other.
    item(help, "miHContents", "Help &Contents", QKeySequence(Qt::Key_F1), &TMainFrm::miHContentsClick)
        ->setShortcutContext(Qt::WidgetShortcut);
    item(help, "miHIndex", "Help &Index", QKeySequence(Qt::CTRL | Qt::Key_F1), &TMainFrm::miHIndexClick);
    frm->acHelp = new QAction(QStringLiteral("Help"), frm);
    frm->acHelp->setObjectName("acHelp");
    frm->acHelp->setShortcut(QKeySequence(Qt::Key_F1));
    frm->addAction(frm->acHelp);
    // F1 while "What's this" is on is that mode's key: the mode ends and the contents open.
    QObject::connect(frm->acHelp, &QAction::triggered, frm, [frm] {
        RunCommand([frm] { QWhatsThis::inWhatsThisMode() ? frm->WhatsThis1F1KeyDown() : frm->miHContentsClick(); });
    });
    // "What's this": a click shows a control's text; F1 meanwhile opens the help's contents.
    frm->WhatsThis1 = help->addAction(QStringLiteral("A co to"));
    frm->WhatsThis1->setObjectName("WhatsThis1");
    frm->WhatsThis1->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
    frm->WhatsThis1->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(frm->WhatsThis1, &QAction::triggered, frm, [] { QWhatsThis::enterWhatsThisMode(); });
    InstallWhatsThisHints();

    // The resource browsers are actions of the window alone: no menu item,
    // button or key offers them.
    const struct {
        QAction *&Action;
        const char *Name;
        const char *Caption;
        void (TMainFrm::*Run)();
    } browsers[] = {{frm->acBrowseSoundRes, "acBrowseSoundRes", "Przeglądarka zasobów dźwiękowych",
                     &TMainFrm::acBrowseSoundResExecute},
                    {frm->acBrowseGraphicRes, "acBrowseGraphicRes", "Przeglądarka zasobów graficznych",
                     &TMainFrm::acBrowseGraphicResExecute}};
    for (const auto &b : browsers) {
        b.Action = new QAction(QString::fromUtf8(b.Caption), frm);
        b.Action->setObjectName(QString::fromLatin1(b.Name));
        frm->addAction(b.Action);
        QObject::connect(b.Action, &QAction::triggered, frm, Command(frm, b.Run));
    }

    const struct {
        TSkinButton *Button;
        const char *Hint;
        void (TMainFrm::*Run)();
    } buttons[] = {{frm->btPomoc, "Open Help", &TMainFrm::miHContentsClick},
                   {frm->btGramatyka, "Grammar Handbookp", &TMainFrm::miHandContentsClick},
                   {frm->btDictionary, "Dictionary", &TMainFrm::btDictionaryClick}};
    for (const auto &b : buttons) {
        b.Button->setToolTip(QString::fromUtf8(b.Hint));
        QObject::connect(b.Button, &QPushButton::clicked, frm, Command(frm, b.Run));
    }
}
