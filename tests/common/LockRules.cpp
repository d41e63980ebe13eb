// The flock and open of a helper program under the rule of its test (see
// LockRules.h).

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>

#include "tests/common/LockRules.h"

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

template <typename TOpen>
int Open(const char *name, const char *path, int flags, mode_t mode)
{
    static const auto real = reinterpret_cast<TOpen>(::dlsym(RTLD_NEXT, name));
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
    return real(fd, operation);
}

// Named by their symbols: the headers may define open as a checking
// function of their own.
extern "C" int OpenUnderRule(const char *path, int flags, ...) __asm__("open");
extern "C" int Open64UnderRule(const char *path, int flags, ...) __asm__("open64");

extern "C" int OpenUnderRule(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    return Open<int (*)(const char *, int, ...)>("open", path, flags, mode);
}

extern "C" int Open64UnderRule(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    return Open<int (*)(const char *, int, ...)>("open64", path, flags, mode);
}
