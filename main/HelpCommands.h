#pragma once
// The main window's help commands: the help file's and the handbook's
// contents and index, and the dictionary window, on their toolbar buttons,
// menus and keys.

class TMainFrm;

void CreateHelpCommands(TMainFrm *frm);
