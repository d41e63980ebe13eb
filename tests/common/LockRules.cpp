// The flock of a helper program under the rule of its test, and the hold of
// a file put in place (see LockRules.h).

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <utility>

#include "tests/common/LockRules.h"

namespace lockrules::HoldTries {
int Count = 0;
std::function<void()> OnHeld;
} // namespace lockrules::HoldTries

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
    const int result = real(fd, operation);
    if (result != 0 && errno == EWOULDBLOCK) {
        const int error = errno;
        ++lockrules::HoldTries::Count;
        if (lockrules::HoldTries::OnHeld) std::exchange(lockrules::HoldTries::OnHeld, nullptr)();
        errno = error;
    }
    return result;
}

namespace {

// The same file, whichever links or spelling of its folders led to it.
bool SameFile(const char *a, const char *b)
{
    char realA[PATH_MAX], realB[PATH_MAX];
    if (::realpath(a, realA) && ::realpath(b, realB)) return std::strcmp(realA, realB) == 0;
    return std::strcmp(a, b) == 0;
}

} // namespace

extern "C" int rename(const char *from, const char *to) noexcept
{
    static const auto real = reinterpret_cast<int (*)(const char *, const char *)>(::dlsym(RTLD_NEXT, "rename"));
    static bool held = false;
    const char *hold = std::getenv(lockrules::HoldRule);
    if (hold && !held && SameFile(hold, to)) {
        held = true;
        std::printf("held\n");
        std::fflush(stdout);
        char line[16];
        if (!std::fgets(line, sizeof line, stdin)) std::_Exit(2);
    }
    return real(from, to);
}
