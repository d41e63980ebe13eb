#pragma once
// Help files: a topic of a help file by context number, shown by whatever
// viewer the program installs. The main window holds the program's help and
// the grammar handbook and installs them here, so windows below it (session
// windows, the editor, the dictionary) open their topics without knowing it.

#include <QString>

class IHelpViewer {
public:
    virtual ~IHelpViewer() = default;
    virtual void ShowHelp(const QString &helpFile, int context) = 0;
    // The help file's index; a viewer without one shows the contents.
    virtual void ShowIndex(const QString &helpFile) { ShowHelp(helpFile, 0); }
};
// nullptr: the do-nothing viewer (the program has no viewer of its own yet).
void SetHelpViewer(IHelpViewer *viewer);

// One help file: a topic by context number, 0 the table of contents.
class THtmlHelp {
public:
    QString FileName;
    void ShowTopic(int context) const;
    void ShowIndex() const;
};

// The program's help file and the grammar handbook; null until the main
// window installs its own, and then topics open nothing.
void SetProgramHelp(const THtmlHelp *help, const THtmlHelp *handbook);
void ShowHelpTopic(int context);
void ShowHandbookTopic(int context);
