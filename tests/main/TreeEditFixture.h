/*
 * Gives tests a fresh main window over tree files and list files they write themselves under the
 * test's data folder. SetUp points the settings path at the test folder before the base setup
 * runs, and it aims the drill-category folder at Trees(). It also installs a names query that
 * answers from Names. TearDown clears the hooks and puts the settings path back after the base
 * teardown. Tests write trees with WriteTree and WriteCategory, call Open, drive the window
 * through View, Find and Select, and check the disk with ReadBack, Lines and PageOf.
 */
#pragma once
// A main window over trees written by the test, with scripted names for the
// two-name dialog, scripted boxes and choosers, and helpers to read back the
// tree and list files.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>

#include "core/cfg.h"
#include "core/tools.h"
#include "core/ui/Choosers.h"
#include "main/ExerciseList.h"
#include "main/Main.h"
#include "main/NavigatorPages.h"
#include "main/TTreeViewExUnit.h"
#include "navdata/TreeFiles.h"
#include "main/catedit.h"
#include "tests/core/PrintQt.h"
#include "tests/core/ZipFixture.h"
#include "tests/main/OpenFixture.h"

// The second caption is the first with " (en)" added, so Node("K", "Drill1.tvt") gives captions
// "K" and "K (en)" over list Drill1.tvt.
inline TTreeNodeRec Node(const QString &caption, const QString &list, TTreeNodes children = {})
{
    TTreeNodeRec node = TTreeNodeRec::Category(TTreeNodeData(list, caption, caption + " (en)"));
    node.Children = std::move(children);
    return node;
}

class TreeEditFixture : public OpenFixture {
protected:
    // One scripted reply to the two-name dialog: Ok is what the query returns, and First and
    // Second are the names handed back.
    struct TNames {
        bool Ok;
        QString First, Second;
    };
    void SetUp() override
    {
        // A registry of this test's own: closing a window writes its settings.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Folders.Root() + "/registry");
        OpenFixture::SetUp();
        // Trees() builds the same path, and WriteTree writes there, so both must agree with the
        // folder the window reads.
        ZXOptions.Dirs.DrillCatFolder = DataDir + "Trees/";
        QDir().mkpath(Trees());
        QDir().mkpath(DataDir + "Data");
        // Each call records its caption, answered or not. With no reply queued it returns false,
        // as a cancelled dialog would, and leaves both names untouched; otherwise replies are used
        // oldest first.
        SetNamesQuery([this](const QString &caption, QString &first, QString &second) {
            NameCaptions << caption;
            if (Names.isEmpty()) return false;
            const TNames answer = Names.takeFirst();
            first = answer.First;
            second = answer.Second;
            return answer.Ok;
        });
    }
    void TearDown() override
    {
        SetNamesQuery(nullptr);
        SetSaveFileChooser(nullptr);
        OpenFixture::TearDown();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }
    QString Trees() const { return DataDir + "Trees/"; }
    void WriteTree(const QString &base, const TTreeNodes &nodes, const QString &captions = QString())
    {
        // Without captions the file is captioned "base;base", e.g. "T;T". A failed ASSERT only
        // returns from this void helper, so the caller goes on.
        ASSERT_TRUE(SaveTreeFile(Trees() + base + ".cat", captions.isEmpty() ? base + ";" + base : captions, nodes));
        QDir().mkpath(Trees() + base);
        for (const TTreeNodeRec &node : nodes) WriteListsOf(base, node);
    }
    void WriteListsOf(const QString &base, const TTreeNodeRec &node)
    {
        // Only nodes with data and a list name get a file, and an existing file is never
        // overwritten. Two nodes naming one list, or a list written earlier, keep what is there; a
        // new list is empty.
        if (node.Data && !node.Data->ListFile.isEmpty() && !QFileInfo::exists(List(base, node.Data->ListFile))) {
            ASSERT_TRUE(SaveStringsToFile({}, List(base, node.Data->ListFile)));
        }
        for (const TTreeNodeRec &child : node.Children) WriteListsOf(base, child);
    }
    QString List(const QString &base, const QString &name) const { return Trees() + base + "/" + name; }
    // A list written behind the window's back: its caches go with the old lines.
    void WriteCategory(const QString &base, const QString &name, const QStringList &lines)
    {
        ASSERT_TRUE(SaveStringsToFile(lines, List(base, name)));
        for (bool english : {false, true}) QFile::remove(RowCacheName(List(base, name), english));
    }
    QStringList Lines(const QString &path) const
    {
        QStringList lines;
        LoadStringsFromFile(lines, path);
        return lines;
    }
    // A new window over the trees on disk (each its page), showing the tree base.
    void Open(const QString &base)
    {
        // Only one window exists at a time; deleting a null Frm on the first call does nothing.
        delete Frm;
        QFile::remove(DataDir + "Data/zx50.tro");
        ZXOptions.DrillCategoryFile = Trees() + base + ".cat";
        Frm = new TMainFrm;
        // Called by hand so the shown page's tree view is current before tests call View().
        Frm->pnDrillsChange();
    }
    TTreeViewEx *View() const { return Frm->CurrentTreeView(); }
    TTreeNode *Find(const QString &caption) const
    {
        for (TTreeNode *node : View()->AllNodes())
            if (node->Data && node->Data->Caption1 == caption) return node;
        return nullptr;
    }
    void Select(const QString &caption)
    {
        TTreeNode *node = Find(caption);
        ASSERT_TRUE(node) << caption.toStdString();
        View()->setCurrentItem(node);
    }
    TTextTree ReadBack(const QString &base) const
    {
        TTextTree tree;
        LoadTreeFile(Trees() + base + ".cat", tree);
        return tree;
    }
    int PageOf(const QString &base) const
    {
        // Compares the name before the last dot, so "y" finds the page over y.cat. Pages that are
        // not TTreePage are skipped, and -1 means no page matched.
        for (int i = 0; i < Frm->pnDrills->count(); ++i)
            if (auto *page = qobject_cast<TTreePage *>(Frm->pnDrills->widget(i));
                page && QFileInfo(page->TreeFile).completeBaseName() == base)
                return i;
        return -1;
    }

    QList<TNames> Names;
    QStringList NameCaptions;
};
