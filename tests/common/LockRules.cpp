// The flock of a helper program under the rule of its test (see LockRules.h).

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>

#include "tests/common/LockRules.h"

extern "C" int flock(int fd, int operation) noexcept
{
    static const auto real = reinterpret_cast<int (*)(int, int)>(::dlsym(RTLD_NEXT, "flock"));
    // Read at each call: a test in the process of its program sets it for a while.
    const char *rule = std::getenv(lockrules::LocksRule);
    if (rule && std::strcmp(rule, "none") == 0) {
        errno = ENOLCK;
        return -1;
    }
    if (rule && std::strcmp(rule, "nfs") == 0 && (operation & LOCK_EX) && (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) {
        errno = EBADF;
        return -1;
    }
    return real(fd, operation);
}
