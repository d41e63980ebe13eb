#pragma once
// Window localization: applies one section of a language file to a window
// and the objects it holds. Each line reads
//   Component.Property=Value        a child found by objectName (any case)
//   .Property=Value, Property=Value the window itself
//   Component.Font.Sub=Value        Name, Size, Height, Style ([fsBold,fsItalic,...])
//   Component.Columns[n].Sub=Value  Caption or Width of a list's column n (one digit)
//   Action.ShortCut=Ctrl+S          only for actions
// Property names are the designer's: Caption (a control's text, a group's or
// menu's title, a tab's text, a window's title), Hint (tool tip), Text,
// Visible, Enabled, Checked, Left, Top, Width, Height; any other name is
// tried as the Qt property of that name. A line that names nothing the
// window has, or whose value does not convert, changes nothing.

#include <QString>

class QWidget;

// A bare fileName lies in the program folder. A missing file or section
// leaves the window as it was designed.
void LoadFormTexts(QWidget *form, const QString &fileName, const QString &section);

// Told every window and section texts are applied from, before they are
// (tests collect the sections and captions the program uses); nullptr removes it.
using TFormTextsHook = void (*)(QWidget *form, const QString &section);
void SetFormTextsHook(TFormTextsHook hook);
