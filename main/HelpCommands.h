#pragma once
// The main window's help commands: the help file's and the handbook's
// contents and index, the dictionary window and "What's this", on their
// toolbar buttons, menus and keys, and the two resource browsers.

class TMainFrm;

void CreateHelpCommands(TMainFrm *frm);
