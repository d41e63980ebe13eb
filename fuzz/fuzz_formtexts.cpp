// Window-text files: a section applied to a small window holding one child
// of each kind the texts address (labels, buttons, a group, a menu, tabs, a
// list with columns, an action).
#define ZX_FUZZ_WIDGETS true
#include "fuzz/FuzzSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QWidget>

#include "core/ui/FormTexts.h"

namespace {

void Run(const QByteArray &input)
{
    const QString file = fuzz::WriteScratch(QStringLiteral("window.lng"), input);
    QWidget form;
    form.setObjectName(QStringLiteral("TestForm"));
    auto named = [](QObject *object, const char *name) { object->setObjectName(QLatin1String(name)); };
    named(new QLabel(&form), "Label1");
    named(new QPushButton(&form), "Button1");
    named(new QCheckBox(&form), "Check1");
    named(new QGroupBox(&form), "Group1");
    named(new QMenu(&form), "Menu1");
    named(new QAction(&form), "Action1");
    auto *tabs = new QTabWidget(&form);
    named(tabs, "Tabs1");
    auto *page = new QWidget;
    named(page, "Page1");
    tabs->addTab(page, QStringLiteral("page"));
    auto *tree = new QTreeWidget(&form);
    named(tree, "Tree1");
    tree->setColumnCount(3);
    for (const char *section : {"TestForm", "Other"}) LoadFormTexts(&form, file, QLatin1String(section));
}

} // namespace

ZX_FUZZ_TARGET(Run)
