#include "CIEdit.h"

namespace {
TCommentSetEditor &InstalledEditor()
{
    static TCommentSetEditor editor;
    return editor;
}

void ShowCommentSetEditor(int, int, const QString &, const QString &, bool)
{
    // The editor window is not built yet.
}

void RunCommentSetEditor(int Kind, int Language, const QString &Caption, const QString &FileName,
                         bool Changed)
{
    if (InstalledEditor())
        InstalledEditor()(Kind, Language, Caption, FileName, Changed);
    else
        ShowCommentSetEditor(Kind, Language, Caption, FileName, Changed);
}
} // namespace

void SetCommentSetEditor(TCommentSetEditor Editor) { InstalledEditor() = std::move(Editor); }

void EditCommentSet(int Kind, int Language, const QString &Caption, const QString &FileName)
{
    RunCommentSetEditor(Kind, Language, Caption, FileName, false);
}

void EditCommentSetChanged(int Kind, int Language, const QString &Caption, const QString &FileName)
{
    RunCommentSetEditor(Kind, Language, Caption, FileName, true);
}
