/*
 * Passes topic and index requests to the installed help viewer, which is a do-nothing viewer until
 * one is set. Program and handbook topics open nothing until SetProgramHelp stores their files.
 */
#include "core/help.h"

namespace {

class TNoHelp : public IHelpViewer {
public:
    void ShowHelp(const QString &, int) override {}
};
TNoHelp NoHelp;
IHelpViewer *HelpViewer = &NoHelp;
const THtmlHelp *ProgramHelp = nullptr;
const THtmlHelp *HandbookHelp = nullptr;

} // namespace

// A null viewer restores the do-nothing one, so HelpViewer is never null.
void SetHelpViewer(IHelpViewer *viewer) { HelpViewer = viewer ? viewer : &NoHelp; }

void THtmlHelp::ShowTopic(int context) const { HelpViewer->ShowHelp(FileName, context); }

void THtmlHelp::ShowIndex() const { HelpViewer->ShowIndex(FileName); }

void SetProgramHelp(const THtmlHelp *help, const THtmlHelp *handbook)
{
    // Only the pointers are kept, so the help objects must stay alive while topics can be shown.
    ProgramHelp = help;
    HandbookHelp = handbook;
}

void ShowHelpTopic(int context)
{
    if (ProgramHelp) ProgramHelp->ShowTopic(context);
}

void ShowHandbookTopic(int context)
{
    if (HandbookHelp) HandbookHelp->ShowTopic(context);
}
