#pragma once
// Other Unix users for the tests of a folder that several users share: a
// helper program becomes the user its test names in TestUser ("uid:gid")
// before it does anything else. Only a program run as root can become
// another user; where the suite does not run as root, those tests skip.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcessEnvironment>

#include <cstdlib>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testusers {

inline constexpr const char *TestUser = "ZX_TEST_USER";
// The umask it then works with, in octal: 022 unless the test gives another.
inline constexpr const char *TestUmask = "ZX_TEST_UMASK";
// Two users no account of the machine is likely to be.
inline constexpr uid_t First = 48151, Second = 48152;

inline bool Available() { return ::geteuid() == 0; }

// The value of TestUser for uid, its group the same number.
inline QByteArray Named(uid_t uid) { return QByteArray::number(uid) + ':' + QByteArray::number(uid); }

// In a helper: becomes the user TestUser names, with its umask. False when
// it was named but could not be become.
inline bool BecomeTestUser()
{
    const char *named = std::getenv(TestUser);
    if (!named || !*named) return true;
    const char *umask = std::getenv(TestUmask);
    ::umask(mode_t(umask ? std::strtol(umask, nullptr, 8) : 022));
    const QList<QByteArray> ids = QByteArray(named).split(':');
    if (ids.size() != 2) return false;
    const gid_t gid = gid_t(ids[1].toUInt());
    const uid_t uid = uid_t(ids[0].toUInt());
    return ::setgroups(1, &gid) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0 && ::geteuid() == uid;
}

// In a test: the environment of a helper that is to run as uid with umask.
// The suite's runtime folder and font configuration are root's alone: the
// helper gets a runtime folder of its own under folder (none where folder
// is empty: a helper without windows), and the system's fonts.
inline void RunAs(QProcessEnvironment &environment, uid_t uid, const QString &folder, const char *umask = "022")
{
    environment.insert(QString::fromLatin1(TestUser), QString::fromLatin1(Named(uid)));
    environment.insert(QString::fromLatin1(TestUmask), QString::fromLatin1(umask));
    environment.remove(QStringLiteral("FONTCONFIG_FILE"));
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    if (folder.isEmpty()) return;
    const QString runtime = folder + QStringLiteral("/runtime-%1").arg(uid);
    QDir().mkpath(runtime);
    ::chown(QFile::encodeName(runtime).constData(), uid, gid_t(uid));
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
}

} // namespace testusers
