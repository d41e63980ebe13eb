#pragma once
// The commands of the navigator's trees: the category popup and buttons, the
// tree keys, dragging categories and dropping exercise rows, and the popup of
// the page tabs. TMainFrm's own routines behind them live in
// CategoryCommands.cpp, TreeCommands.cpp and CategoryExercises.cpp.

#include <QStringList>

class TMainFrm;
class TTreeViewEx;

// The category actions, the popup of every tree view, the buttons above and
// below the trees and the popup of the page tabs.
void CreateCategoryCommands(TMainFrm *frm);
// A new tree view takes the popup, the keys and the drops.
void AttachTreeViewCommands(TMainFrm *frm, TTreeViewEx *view);
// The enabling that depends on a writable category and the category chosen,
// after the list's own.
void UpdateCategoryActions(TMainFrm *frm);
// The component names whose enabling that sets.
QStringList CategoryCommandNames();
// The exercise list's buttons and row-menu items that change a category.
void CreateCategoryExerciseCommands(TMainFrm *frm);
