#pragma once
// The main window's commands that open its dialogs and tools: options,
// students, another background picture, the tip of the day, the about box
// and the web page, on their menu items, buttons and keys.

class QMenu;
class QString;
class TMainFrm;

// The menu of the menu bar with that object name, created with the title when missing.
QMenu *MainMenu(TMainFrm *frm, const char *objectName, const QString &title);

void CreateDialogCommands(TMainFrm *frm);
