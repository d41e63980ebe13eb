#pragma once
// The comment-set editor: one set of praise or rebuke comments with their
// sounds and the set's two descriptions.
#include <QString>
#include <functional>

// Opens the editor modally on a set of the comment folder. Kind is 0 (praise)
// or 1 (rebuke); Language is the set's place in the options dialog's list,
// used for the default file name when FileName is empty.
void EditCommentSet(int Kind, int Language, const QString &Caption, const QString &FileName);
// The same for a set just named (a new one or a copy): closing asks to save
// even when nothing was edited.
void EditCommentSetChanged(int Kind, int Language, const QString &Caption, const QString &FileName);

// Tests put a recorder in the editor's place; an empty function restores the
// window. Changed tells which of the two calls was made.
using TCommentSetEditor = std::function<void(int Kind, int Language, const QString &Caption,
                                             const QString &FileName, bool Changed)>;
void SetCommentSetEditor(TCommentSetEditor Editor);
