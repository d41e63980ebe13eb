#include "main/StoredWatch.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include <sys/stat.h>

qint64 TBurst::Seen(qint64 now)
{
    if (!FFirst) FFirst = now;
    FLast = now;
    return DueAt();
}

qint64 TBurst::DueAt() const { return FFirst ? qMin(FLast + QuietMs, *FFirst + LongestMs) : 0; }

bool TBurst::Tell(qint64 now)
{
    if (!FFirst || now < DueAt()) return false;
    FFirst.reset();
    return true;
}

namespace {

qint64 Now() { return QDeadlineTimer::current().deadline(); }


// Which file a name stands for now: another file renamed over it is another
// one to watch, whose writes the watch of the old one never sees.
qint64 FileIdentity(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return -1;
    return qint64(info.st_ino) ^ (qint64(info.st_dev) << 40);
}

}  // namespace

QString TStoredWatch::Name(const QString &path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

TStoredWatch::TStoredWatch(QObject *parent) : QObject(parent), FWatcher(new QFileSystemWatcher(this)), FTimer(new QTimer(this))
{
    FTimer->setSingleShot(true);
    FTimer->setTimerType(Qt::PreciseTimer);
    connect(FTimer, &QTimer::timeout, this, &TStoredWatch::Due);
    connect(FWatcher, &QFileSystemWatcher::directoryChanged, this, &TStoredWatch::Seen);
    connect(FWatcher, &QFileSystemWatcher::fileChanged, this, &TStoredWatch::Seen);
}

void TStoredWatch::Seen(const QString &path)
{
    FChanged.insert(path);
    const qint64 now = Now();
    // Each change puts the telling off, up to the burst's longest wait.
    FTimer->start(int(qMax<qint64>(0, FBurst.Seen(now) - now)));
}

void TStoredWatch::Due()
{
    const qint64 now = Now();
    if (!FBurst.Tell(now)) {
        // A timer of whole milliseconds may come a little early.
        if (FBurst.Pending()) FTimer->start(int(qMax<qint64>(1, FBurst.DueAt() - now)));
        return;
    }
    ++FTellings;
    emit Changed();
}

QSet<QString> TStoredWatch::TakeChanged()
{
    QSet<QString> changed;
    changed.swap(FChanged);
    return changed;
}

void TStoredWatch::Watch(const QStringList &folders, const QStringList &files)
{
    QHash<QString, qint64> wanted;
    for (const QString &folder : folders)
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) wanted.insert(Name(folder), -1);
    for (const QString &file : files)
        if (!file.isEmpty() && QFileInfo(file).isFile()) wanted.insert(Name(file), FileIdentity(file));
    const QStringList now = Watched();
    QStringList gone, added;
    for (const QString &path : now) {
        const auto want = wanted.constFind(path);
        // A file replaced under its name is watched again, as the new file.
        if (want == wanted.constEnd() || (*want != -1 && FInodes.value(path, -1) != *want)) gone << path;
    }
    if (!gone.isEmpty()) FWatcher->removePaths(gone);
    const QStringList held = Watched();
    const QSet<QString> still(held.cbegin(), held.cend());
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
        if (!still.contains(it.key())) added << it.key();
    if (!added.isEmpty()) FWatcher->addPaths(added);
    FInodes.clear();
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
        if (*it != -1) FInodes.insert(it.key(), *it);
}

QStringList TStoredWatch::Watched() const { return FWatcher->directories() + FWatcher->files(); }
