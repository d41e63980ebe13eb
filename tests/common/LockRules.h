#pragma once
// The locks a test's helper program takes, under the rule a test gives it in
// the variable LocksRule names: "nfs" as a network file system gives them
// (an exclusive lock on a descriptor that cannot write fails with EBADF),
// "none" as a file system that keeps no locks (every lock refused with
// ENOLCK), "bare" as one that keeps no locks and makes no file exclusively
// either (a claim beside the lock file refused with EOPNOTSUPP), so that no
// lock of any kind can be had; otherwise the system's own. A program built
// with LockRules.cpp (a helper, or a test binary that sets the variable for
// a while) finds its flock and open there before the system's.
//
// A change that lands while another program's change of the same file is
// under way: a helper given a file's path in the variable HoldRule names
// stops the first time it puts a new file in that file's place (the rename
// of a safe write, made while it holds the file's lock): it prints "held"
// and goes on once it reads a line on its standard input. The test lets its
// own command meet the file held meanwhile.

#include <functional>

namespace lockrules {

inline constexpr const char *LocksRule = "ZX_TEST_LOCKS";
inline constexpr const char *HoldRule = "ZX_TEST_HOLD";

// In a program built with LockRules.cpp: how many tries of a lock found it
// held by another, and a step run once at the next such try.
namespace HoldTries {
extern int Count;
extern std::function<void()> OnHeld;
} // namespace HoldTries

} // namespace lockrules
