#pragma once
// What the test of two programs ending sessions on one students file and its
// helper share.
//
//   result_writer DATA PROGRAM STUDENT COUNT append|update|record MARK [SHARED]
//   result_writer DATA PROGRAM STUDENT COUNT rename OTHER SHARED
//
// One program's session ends, COUNT of them, through the sessions' own saving
// of a result: "append" as a session window ends (AppendStatistics), record i
// having i right answers of COUNT questions and the mark MARK, which tells
// the writers apart; "update" as the mixed-kind test ends
// (UpdateTestStatistics of MixedFile, MARK ignored); "record" only the
// record a session end appends to the shared results file (AppendResult).
// Or "rename", as the students dialog renames a student in the shared
// results file, STUDENT to OTHER and back again, COUNT times each way. A
// record or rename refused because the other held the shared file past the
// wait is made again. The data folder is DATA, the program folder PROGRAM
// (with the language file LanguageFile); SHARED is the shared results file,
// when one is set. It prints "ready",
// waits for a line on stdin so that two writers start together, and prints
// "done" at the end; a failure ends it with its text and exit code 1. It
// runs as the user its test names (tests/common/TestUsers.h).

#include <QString>

namespace resultwriter {

inline const char *LanguageFile = "test.lng";
inline const char *MixedFile = "mix.QUE";
inline const char *LanguageBytes = "[Main]\r\nDefaultStudentName=Student\r\n";

} // namespace resultwriter
