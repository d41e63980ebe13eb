#pragma once
// The program's runs in the benchmarks that start it as a user does: each a
// new process with a home, a runtime folder and a data folder of the
// benchmark's scratch folder, the system's own sound setting (a user's
// program opens the sound system the machine has, and keeps what it costs),
// and the offscreen platform when there is no display.

#include <QDir>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <vector>

extern char **environ;

// This process's environment for the program's runs in scratch, its data
// folder scratch/data; exitAfterPaint ends each run at its first paint
// (ZX50_EXIT_AFTER_PAINT).
inline std::vector<QByteArray> ProgramEnvironment(const QString &scratch, bool exitAfterPaint)
{
    QDir(scratch).mkpath(QStringLiteral("run"));
    const QString run = scratch + QStringLiteral("/run");
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    std::vector<QByteArray> environment;
    for (char **e = environ; *e; ++e) {
        const QByteArray entry(*e);
        bool replaced = false;
        for (const char *name : {"HOME=", "XDG_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "ZX50_DATA_DIR=",
                                 "ZX50_EXIT_AFTER_PAINT=", "ZX50_EXIT_WHEN_USABLE="})
            replaced = replaced || entry.startsWith(name);
        if (!replaced) environment.push_back(entry);
    }
    environment.push_back("HOME=" + QFile::encodeName(scratch));
    environment.push_back("XDG_CONFIG_HOME=" + QFile::encodeName(scratch + QStringLiteral("/.config")));
    environment.push_back("XDG_RUNTIME_DIR=" + QFile::encodeName(run));
    environment.push_back("ZX50_DATA_DIR=" + QFile::encodeName(scratch + QStringLiteral("/data")));
    if (exitAfterPaint) environment.push_back("ZX50_EXIT_AFTER_PAINT=1");
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        environment.push_back("QT_QPA_PLATFORM=offscreen");
    return environment;
}

// The environment with the data folder replaced.
inline std::vector<QByteArray> WithDataFolder(std::vector<QByteArray> environment, const QString &folder)
{
    for (QByteArray &entry : environment)
        if (entry.startsWith("ZX50_DATA_DIR=")) entry = "ZX50_DATA_DIR=" + QFile::encodeName(folder);
    return environment;
}

// Starts program with args; its error output (the offscreen platform's notes
// on what it cannot do) is not the benchmark's. 0 when it could not be started.
inline pid_t Spawn(const QByteArray &program, const std::vector<QByteArray> &args,
                   const std::vector<QByteArray> &environment)
{
    std::vector<char *> env, argv{const_cast<char *>(program.constData())};
    for (const QByteArray &e : environment) env.push_back(const_cast<char *>(e.constData()));
    env.push_back(nullptr);
    for (const QByteArray &a : args) argv.push_back(const_cast<char *>(a.constData()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.constData(), &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : 0;
}

// Whether the process ended of itself, and well.
inline bool EndedWell(pid_t pid)
{
    int status = 0;
    if (pid == 0 || waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs program to its end; false when it could not be started or failed.
inline bool Run(const QByteArray &program, const std::vector<QByteArray> &environment)
{
    return EndedWell(Spawn(program, {}, environment));
}
