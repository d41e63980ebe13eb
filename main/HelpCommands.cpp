#include "main/HelpCommands.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWhatsThis>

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

void CreateHelpCommands(TMainFrm *frm)
{
    const auto item = [frm](QMenu *menu, const char *name, const char *text, const QKeySequence &key,
                            void (TMainFrm::*run)()) {
        QAction *a = menu->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(a, &QAction::triggered, frm, [frm, run] { RunCommand([frm, run] { (frm->*run)(); }); });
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

    const struct {
        TSkinButton *Button;
        const char *Hint;
        void (TMainFrm::*Run)();
    } buttons[] = {{frm->btPomoc, "Open Help", &TMainFrm::miHContentsClick},
                   {frm->btGramatyka, "Grammar Handbookp", &TMainFrm::miHandContentsClick},
                   {frm->btDictionary, "Dictionary", &TMainFrm::btDictionaryClick}};
    for (const auto &b : buttons) {
        b.Button->setToolTip(QString::fromUtf8(b.Hint));
        QObject::connect(b.Button, &QPushButton::clicked, frm, [frm, run = b.Run] { RunCommand([frm, run] { (frm->*run)(); }); });
    }
}
