#pragma once
// What the main window's opening commands share with the rest of the window.

#include <QString>

class TMainFrm;

// The ten toolbar buttons the lock covers, by component name.
extern const char *const ToolbarButtonNames[10];

// Whether editing can be offered: the editing option is on and an editor is registered.
bool EditingAvailable();

// Asks whether a conversion may write over a file of the converted name.
bool AskConvertOverwrite(const QString &existingFile);

// The list's opening buttons, the row menu's items, acLearn and the menu
// items of the toolbar commands, each bound to its command.
void CreateOpenCommands(TMainFrm *frm);

// --- what the list's other commands share ---
class TExerciseList;
// The row that names a file, or -1.
int FindRowOfFile(const TExerciseList *list, const QString &path);
// Makes a row the one selected and focused row.
void SelectListRow(TExerciseList *list, int row);
// The file-name cells of the selected rows in list order.
QStringList SelectedRowFiles(const TExerciseList *list);
// The shown category's list file; "" off a tree page.
QString CurrentCategoryListFile(TMainFrm *frm);
// The files that are exercise files and not listed yet are added to the
// category list as stored (a failure said), and the category reloaded.
// Nothing off a tree page. False when they were not added: no category was
// chosen, or the list could not be read or changed.
bool AddFilesToCategory(TMainFrm *frm, const QStringList &files);
// The category files are added to: its caption, "" when none is chosen.
QString ChosenCategoryCaption(TMainFrm *frm);
// Tells which files a command made, in which folder, and that they were not
// added to the category (by its caption; none chosen when it is "").
void TellFilesNotAdded(const QStringList &files, const QString &category);
