#pragma once
// What the tests of programs sharing a students file and a shared results
// file and their helper share.
//
//   shared_writer DATA PROGRAM SHARED ends STUDENT COUNT
//   shared_writer DATA PROGRAM SHARED rename STUDENT OTHER COUNT
//   shared_writer DATA PROGRAM SHARED delete STUDENT COUNT
//   shared_writer DATA PROGRAM SHARED hold FILE
//
// One program on the data folder DATA (program folder PROGRAM, with the
// language file LanguageFile) and the shared results file SHARED ("-" for
// none). "ends": COUNT session ends of the current student STUDENT, each
// through the sessions' own saving of a result, record i having i right
// answers; the name prompt, should the student be gone, answered with the
// name it offers; it prints "gone I" for an end told its student is gone
// and asked, "renamed I NAME" for one told it was renamed. "rename": the
// students dialog's rename of STUDENT to OTHER and back, COUNT times each
// way. "delete": the dialog's delete of STUDENT, COUNT times, each once the
// student is stored again with a result, or until a line comes on stdin; it prints
// "deleted N". Each prints "ready" and waits for a line, so that two start
// together, and prints "done" at the end; a failure ends it with its text
// and exit code 1. "hold": the lock of FILE taken as a change takes it,
// then "held"; let go at the next line on stdin, then "done".
//
// Its locks follow the rule its test gives it (tests/common/LockRules.h).

namespace sharedwriter {

inline const char *LanguageFile = "test.lng";
inline const char *LanguageBytes = "[Main]\r\nDefaultStudentName=Student\r\n";

} // namespace sharedwriter
