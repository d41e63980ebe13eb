#pragma once
// What the tests of locks held by another program and their helper share.
//
//   lock_holder FILE [WAIT]
//
// Takes the lock of FILE (TFileLock), waiting up to WAIT milliseconds (the
// shared wait when not given), under the rule the test gives its locks
// (tests/common/LockRules.h) and as the user it names
// (tests/common/TestUsers.h). Prints "held", or "failed N" with the errno,
// or "refused N" where no lock of any kind could be had; then waits for a
// line on stdin, lets go, prints "released" and ends.

namespace lockholder {

inline constexpr const char *Held = "held";

} // namespace lockholder
