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

namespace lockrules {

inline constexpr const char *LocksRule = "ZX_TEST_LOCKS";

} // namespace lockrules
