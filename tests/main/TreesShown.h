#pragma once
// The trees as a window shows them and as their files hold them, a line a
// tree, so that the two can be compared: the tree file's base name, the tab's
// text (or the first caption) and each category with its level and list.

#include <QFileInfo>
#include <QStringList>
#include <QTabWidget>

#include "core/tools.h"
#include "main/Main.h"
#include "main/NavigatorPages.h"
#include "main/TTreeViewExUnit.h"
#include "navdata/TreeFiles.h"

// What the window shows of its trees, one line per page: the tree file's
// base name, the tab's text and each category with its list.
inline QString ShownTrees(TMainFrm &frm)
{
    QStringList pages;
    for (int i = 0; i < frm.pnDrills->count(); ++i) {
        auto *page = qobject_cast<TTreePage *>(frm.pnDrills->widget(i));
        if (!page || !page->View) continue;
        QString line = QFileInfo(page->TreeFile).completeBaseName() + '|' + frm.pnDrills->tabText(i) + '|';
        WalkNodes(page->View->Nodes(), [&line](const TTreeNodeRec &node, int level) {
            line += QString::number(level) + ':' + node.Data->Caption1 + ':' + node.Data->ListFile + ',';
        });
        pages << line;
    }
    return pages.join(' ');
}

// The same as the stored files give it: the trees the order file names, each
// as its file holds it, a list that is not there marked "(missing)".
inline QString StoredTrees(const QString &orderFile, const QString &trees)
{
    QStringList order, pages;
    LoadStringsFromFile(order, orderFile);
    for (const TTreeOrderEntry &entry : ParseTreeOrder(order)) {
        TTextTree tree;
        LoadTreeFile(trees + entry.FileName, tree);
        QString first, second;
        SplitCaptions(tree.Captions, first, second);
        QString line = QFileInfo(entry.FileName).completeBaseName() + '|' + (first.isEmpty() ? entry.Caption : first) + '|';
        const QString folder = GetListFolder(trees + entry.FileName);
        WalkNodes(tree.Nodes, [&](const TTreeNodeRec &node, int level) {
            line += QString::number(level) + ':' + node.Data->Caption1 + ':' + node.Data->ListFile
                    + (QFileInfo::exists(folder + node.Data->ListFile) ? "," : "(missing),");
        });
        pages << line;
    }
    return pages.join(' ');
}

