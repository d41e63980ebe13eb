// Times a category chosen in the main window on a school's data folder
// (tools/make_school), at 10 and 100 times the demo: the program started as
// a user starts it, the largest tree shown, its first two top categories
// chosen in turns, each choice with the events it posts and the list
// painted. The floor, timed in turns with it: the same list's rows read
// from its cache into a list of the same size shown beside the window, as
// the choice reads them. A choice costs in proportion to its rows: its
// ratio to the floor stays the same whatever the window holds, from a tree
// of 200 categories among 20 trees to one of 2,000 among 60.
//
// Each school is made in the scratch folder unless folders are given; each
// runs in a process of its own (the program's start is once a process).
// The options of a folder given are set, with the program's own writer, to
// ask no student's name and show no tip at the start. Without a display the
// offscreen platform is used. Not a test: run it by hand.
//
//   bench_choice [RUNS [SCALE | SCHOOL_FOLDER]...]
#include "bench/BenchSchool.h"
#include "bench/BenchSchoolRuns.h"
#include "bench/BenchTiming.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include "app/zx50start.h"
#include "main/ExerciseList.h"
#include "navdata/ExerciseRows.h"
#include "main/Main.h"
#include "main/NavigatorPages.h"
#include "main/TTreeViewExUnit.h"
#include "platform/AppFolders.h"
#include "platform/IniFile.h"

namespace {

// The first two top categories of the view: their lists are the longest (a
// branch's revision besides its own exercises), and a choice from one to the
// other, as the arrow keys make it, scrolls nothing.
QList<TTreeNode *> TwoCategories(TTreeViewEx *view)
{
    if (view->topLevelItemCount() < 2) return {};
    auto *first = static_cast<TTreeNode *>(view->topLevelItem(0));
    auto *second = static_cast<TTreeNode *>(view->topLevelItem(1));
    if (!first->Data || !second->Data) return {};
    return {first, second};
}

// One school in this process: the program started on it and its choices timed.
int One(QTextStream &out, int runs, const QString &folder)
{
    TMainFrm *frm = StartedProgram(out, folder);
    if (!frm) return 1;
    TTreePage *page = LargestTree(frm);
    if (!page) {
        out << "no tree on " << folder << "\n";
        return 1;
    }
    frm->pnDrills->setCurrentWidget(page);
    Deliver();
    TTreeViewEx *view = page->View;
    const QList<TTreeNode *> chosen = TwoCategories(view);
    if (chosen.isEmpty()) {
        out << "no two categories in the largest tree\n";
        return 1;
    }
    const QString folderOfLists = GetListFolder(ZXOptions.DrillCategoryFile);
    // The lists chosen once each, untimed: their caches are written.
    for (TTreeNode *node : chosen) {
        view->setCurrentItem(node);
        Deliver();
    }
    const int rows = frm->tlDrills->RowCount();

    TExerciseList floorList;
    floorList.resize(frm->tlDrills->size());
    floorList.setSortingEnabled(frm->tlDrills->isSortingEnabled());
    floorList.show();
    Deliver();
    int next = 0;
    const auto choose = [&] {
        view->setCurrentItem(chosen[next % 2]);
        Deliver();
    };
    const auto floor = [&] {
        const TIniFile addData(AddIniFile);
        floorList.ClearExerciseRows();
        floorList.IndexList(folderOfLists + chosen[next % 2]->Data->ListFile, TRowContext::Program(frm->ExamLevels, &addData));
        Deliver();
        ++next;
    };
    int trees = 0;
    for (int i = 0; i < frm->pnDrills->count(); ++i) trees += qobject_cast<TTreePage *>(frm->pnDrills->widget(i)) != nullptr;
    const auto [choice, read] = TimeInTurns(runs, choose, floor);
    Report(out,
           QStringLiteral("a category of %1 rows chosen in a tree of %2 categories among %3 trees")
               .arg(rows)
               .arg(view->AllNodes().size())
               .arg(trees),
           choice, read, QStringLiteral("its rows from their cache into a shown list"));
    floorList.hide();
    FreeProgramWindows();
    StopUnits();
    return 0;
}

}  // namespace

int main(int argc, char *argv[])
{
    return EachSchoolInItsProcess(argc, argv, 21, {QStringLiteral("10"), QStringLiteral("100")}, One);
}
