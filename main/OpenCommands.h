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
