#pragma once
// What the killed tree rename test and its child process share: the folders
// under the test's root, the tree renamed and the saves cut off.
//
//   tree_renamer ROOT STEP MODE
//
// The child stops itself with SIGKILL just before the STEP-th change of a
// name on disk (a rename, a link, an unlink, a folder made or removed) that
// the command of MODE makes; with fewer changes it finishes and prints their
// number. STEP "commit" kills it just before its first rename(), the one that
// puts a saved file in place. MODE "rename" renames the tree Gramatyka to Nauka in the main
// window, "exercise" saves an exercise, "students" the students file.
//
//   tree_renamer ROOT WAY MODE
//
// MODE "rename" renames the tree Gramatyka to Nauka, "newtree" makes the
// tree Nauka, "import" imports the archive ArchiveName, "importinto" does so
// with an empty folder Nauka in the trees folder, "deletetree" deletes the
// tree Gramatyka, "deletecategory" its first category with the one below it,
// "addcategory" adds a category to it, "paste" pastes a copy of that first
// category below its third, "pastefile" pastes the exercise Town.LTM into the
// first category's list, "renamecategory" renames the first category. The command runs once for each of its changes
// in turn (see RunAtEachStep): WAY "each" kills it before that change,
// "pause" waits before it for a line on stdin (while another program looks
// at the files), "fail" makes that change fail as on a disk that cannot be
// written; "leave" does the same and touches nothing after the command, so
// that the test finds what the failure left. After a run that went past its
// step the child prints "told" and the messages it showed; after a failed
// one ("fail"), what its window shows and what the files hold ("shown",
// "stored"), then it makes a new tree of the name the command freed or took
// ("followup", then "shown" and "stored" again). WAY "once" runs the command
// once, untouched, as a second program on the same folders would, and prints
// "told" with the messages it showed.

#include <QString>

namespace renamekill {

inline QString DataFolder(const QString &root) { return root + QStringLiteral("/data/"); }
inline QString ProgramFolder(const QString &root) { return root + QStringLiteral("/program/"); }
inline QString DrillFolder(const QString &root) { return root + QStringLiteral("/drill"); }
inline QString TreesFolder(const QString &root) { return DataFolder(root) + QStringLiteral("Trees/"); }
inline QString ExerciseName(const QString &root) { return DrillFolder(root) + QStringLiteral("/Grammar/BeVerb.MLT"); }
inline QString ArchiveName(const QString &root) { return root + QStringLiteral("/import.zip"); }
inline QString StudentsName(const QString &root) { return DataFolder(root) + QStringLiteral("Data/zx50.sta"); }

inline const QString OldCaptions = QStringLiteral("Gramatyka;Grammar");
inline const QString NewCaptions = QStringLiteral("Nauka;Learning");

} // namespace renamekill
