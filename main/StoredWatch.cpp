#include "main/StoredWatch.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include "platform/SafeFile.h"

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

TStoredWatch::TFolderFiles TStoredWatch::FilesOf(const QString &folder)
{
    TFolderFiles files;
    const QDir dir(folder);
    // Hidden names (locks and their claims) are not listed.
    for (const QString &name : dir.entryList(QDir::Files | QDir::System)) {
        if (IsSafeWriteTemporary(name)) continue;
        struct stat info {};
        if (::stat(QFile::encodeName(dir.filePath(name)).constData(), &info) != 0) continue;
        files.insert(name, {qint64(info.st_ino), qint64(info.st_dev)});
    }
    return files;
}

void TStoredWatch::Seen(const QString &path)
{
    if (const auto folder = FFolders.find(path); folder != FFolders.end()) {
        // Only the files that changed count, each by its own name; a file
        // made or gone changes the folder too.
        TFolderFiles now = FilesOf(path);
        bool changed = false, names = now.size() != folder->size();
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            const auto was = folder->constFind(it.key());
            if (was != folder->cend() && *was == *it) continue;
            names = names || was == folder->cend();
            changed = true;
            FChanged.insert(Name(path + QLatin1Char('/') + it.key()));
        }
        for (auto it = folder->cbegin(); it != folder->cend(); ++it)
            if (!now.contains(it.key())) {
                changed = names = true;
                FChanged.insert(Name(path + QLatin1Char('/') + it.key()));
            }
        *folder = std::move(now);
        if (!changed) return;
        if (names) FChanged.insert(path);
    } else {
        FChanged.insert(path);
    }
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
    // A folder watched before keeps the files as last seen: what changed
    // since (while the window read them, say) is still to be told.
    QHash<QString, TFolderFiles> folderFiles;
    for (const QString &folder : FWatcher->directories())
        folderFiles.insert(folder, FFolders.contains(folder) ? FFolders.value(folder) : FilesOf(folder));
    FFolders = std::move(folderFiles);
}

QStringList TStoredWatch::Watched() const { return FWatcher->directories() + FWatcher->files(); }
