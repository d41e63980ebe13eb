#include "main/StoredWatch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSet>
#include <QTimer>

TStoredWatch::TStoredWatch(QObject *parent) : QObject(parent), FWatcher(new QFileSystemWatcher(this)), FGather(new QTimer(this))
{
    FGather->setSingleShot(true);
    FGather->setInterval(GatherMs);
    connect(FGather, &QTimer::timeout, this, &TStoredWatch::Changed);
    connect(FWatcher, &QFileSystemWatcher::directoryChanged, this, &TStoredWatch::Seen);
    connect(FWatcher, &QFileSystemWatcher::fileChanged, this, &TStoredWatch::Seen);
}

void TStoredWatch::Seen()
{
    // The first change of a burst starts the count; the rest of it comes within.
    if (!FGather->isActive()) FGather->start();
}

bool TStoredWatch::Pending() const { return FGather->isActive(); }

void TStoredWatch::Watch(const QStringList &folders, const QStringList &files)
{
    QSet<QString> wanted;
    for (const QString &folder : folders)
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) wanted.insert(QFileInfo(folder).absoluteFilePath());
    for (const QString &file : files)
        if (!file.isEmpty() && QFileInfo(file).isFile()) wanted.insert(QFileInfo(file).absoluteFilePath());
    const QStringList now = Watched();
    QStringList gone, added;
    for (const QString &path : now)
        if (!wanted.contains(path)) gone << path;
    const QSet<QString> held(now.cbegin(), now.cend());
    for (const QString &path : std::as_const(wanted))
        if (!held.contains(path)) added << path;
    if (!gone.isEmpty()) FWatcher->removePaths(gone);
    if (!added.isEmpty()) FWatcher->addPaths(added);
}

QStringList TStoredWatch::Watched() const { return FWatcher->directories() + FWatcher->files(); }
