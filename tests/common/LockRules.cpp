// The flock and open of a helper program under the rule of its test, and
// the hold of a file put in place (see LockRules.h).

#include <cerrno>
#include <climits>
#include <cstdarg>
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

namespace {

// Read at each call: a test in the process of its program sets it for a while.
bool RuleIs(const char *name)
{
    const char *rule = std::getenv(lockrules::LocksRule);
    return rule && std::strcmp(rule, name) == 0;
}

// Whether the rule refuses this open: the exclusive making of a claim.
bool RefusedOpen(const char *path, int flags)
{
    if ((flags & (O_CREAT | O_EXCL)) != (O_CREAT | O_EXCL) || !path || !RuleIs("bare")) return false;
    const size_t length = std::strlen(path);
    return length > 6 && std::strcmp(path + length - 6, ".claim") == 0;
}

using TOpen = int (*)(const char *, int, ...);

// The system's open of that symbol, each found once: open and open64 may be
// two functions.
TOpen RealOpen(const char *name) { return reinterpret_cast<TOpen>(::dlsym(RTLD_NEXT, name)); }

int Open(TOpen real, const char *path, int flags, mode_t mode)
{
    if (RefusedOpen(path, flags)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return real(path, flags, mode);
}

mode_t ModeOf(int flags, va_list arguments)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(arguments, int)) : 0;
}

} // namespace

extern "C" int flock(int fd, int operation) noexcept
{
    static const auto real = reinterpret_cast<int (*)(int, int)>(::dlsym(RTLD_NEXT, "flock"));
    if (RuleIs("none") || RuleIs("bare")) {
        errno = ENOLCK;
        return -1;
    }
    if (RuleIs("nfs") && (operation & LOCK_EX) && (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) {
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

// Named by their symbols: the headers may define open as a checking
// function of their own.
extern "C" int OpenUnderRule(const char *path, int flags, ...) __asm__("open");
extern "C" int Open64UnderRule(const char *path, int flags, ...) __asm__("open64");

extern "C" int OpenUnderRule(const char *path, int flags, ...)
{
    static const TOpen real = RealOpen("open");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    return Open(real, path, flags, mode);
}

extern "C" int Open64UnderRule(const char *path, int flags, ...)
{
    static const TOpen real = RealOpen("open64");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    return Open(real, path, flags, mode);
}
