#pragma once
// A watch of the files a window shows as they are stored: the folders of
// the trees, of the shown tree's category lists and of the students, and
// the students' files themselves. A change on disk is told once, a moment
// after it, however many files it touched (a save writes a temporary file
// and renames it into place, a tree edit writes several files); the window
// then compares what it shows with what is stored. While nothing changes
// the watch rests: no timer runs and nothing is polled.

#include <QObject>
#include <QStringList>

class QFileSystemWatcher;
class QTimer;

class TStoredWatch : public QObject {
    Q_OBJECT
public:
    explicit TStoredWatch(QObject *parent = nullptr);
    // What is watched from now on: folders for their entries, files for
    // their contents. Those that are not there are left out; a file put in
    // place anew is watched again at the next call.
    void Watch(const QStringList &folders, const QStringList &files);
    QStringList Watched() const;
    // A change seen and not told yet.
    bool Pending() const;
    // How long after the first change of a burst it is told.
    static constexpr int GatherMs = 100;

signals:
    void Changed();

private:
    void Seen();
    QFileSystemWatcher *FWatcher;
    QTimer *FGather;
};
