#pragma once
// What happens to the files of one folder while a test runs, as the kernel
// reports it (inotify): how often each file was opened, and how often a file
// was put in place under each name (created there or renamed into it). The
// kernel notes each event as the call that causes it returns, so the counts
// are whole once the work is done, whoever opened the file: the program's
// own readers, Qt or a library such as libzip. Folders opened to list them
// are not counted.
//
// The kernel folds an event into the one before it when the two are alike
// and that one is not read yet: two opens in a row would count once. The
// closes are watched too, so that a file opened, closed and opened again
// gives events that differ in turn and each open counts.

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

class TFileOpens {
public:
    explicit TFileOpens(const QString &folder)
    {
        FHandle = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (FHandle >= 0)
            FWatch = ::inotify_add_watch(FHandle, QFile::encodeName(folder).constData(),
                                         IN_OPEN | IN_CLOSE | IN_CREATE | IN_MOVED_TO);
    }
    ~TFileOpens()
    {
        if (FHandle >= 0) ::close(FHandle);
    }
    TFileOpens(const TFileOpens &) = delete;
    TFileOpens &operator=(const TFileOpens &) = delete;

    bool Watching() const { return FWatch >= 0; }
    // The times the file of that name was opened so far.
    int Opens(const QString &name)
    {
        Drain();
        return FOpens.value(name);
    }
    // The times a file was made or moved in under that name so far.
    int Arrivals(const QString &name)
    {
        Drain();
        return FArrivals.value(name);
    }
    QHash<QString, int> Arrivals()
    {
        Drain();
        return FArrivals;
    }

private:
    void Drain()
    {
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = ::read(FHandle, buffer, sizeof buffer);
            if (got <= 0) return;
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + event->len);
                if (event->len == 0 || (event->mask & IN_ISDIR)) continue;
                const QString name = QFile::decodeName(QByteArray(event->name));
                if (event->mask & IN_OPEN) ++FOpens[name];
                if (event->mask & (IN_CREATE | IN_MOVED_TO)) ++FArrivals[name];
            }
        }
    }
    int FHandle = -1;
    int FWatch = -1;
    QHash<QString, int> FOpens, FArrivals;
};
