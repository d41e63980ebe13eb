#pragma once
// A watch of the files a window shows as they are stored: the folders of
// the trees, of the shown tree's category lists and of the students, and
// the files themselves (the tree order, the trees, the shown list, the
// students' and the options file), so that a file written again in place is
// seen as well as one replaced by a rename. What no listing shows (a lock
// file or a lock's claim, hidden, and a safe write's temporary file) is no
// change: a program's holds come and go with every edit and every reading
// of the trees, this window's own among them. A change on disk is told once
// per burst, however many files it touched (a save writes a temporary file
// and renames it into place, a tree edit writes several files, another
// program may write a list many times a second): a moment after its last
// change, and at the latest a second after its first, so that a burst that
// goes on is still shown as it goes. The window then compares what it shows
// with what is stored, looking only at what the burst touched. While nothing
// changes the watch rests: no timer runs and nothing is polled.

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <array>
#include <optional>

class QFileSystemWatcher;
class QTimer;

// When a burst of changes is told, on any clock of milliseconds: QuietMs
// after its last change, and no later than LongestMs after its first.
class TBurst {
public:
    static constexpr qint64 QuietMs = 100;
    static constexpr qint64 LongestMs = 1000;
    // A change seen at now; gives when the burst is to be told.
    qint64 Seen(qint64 now);
    bool Pending() const { return FFirst.has_value(); }
    // When the burst pending is to be told.
    qint64 DueAt() const;
    // True when the burst pending is due at now: it is told, and the next
    // change begins another.
    bool Tell(qint64 now);

private:
    std::optional<qint64> FFirst;
    qint64 FLast = 0;
};

class TStoredWatch : public QObject {
    Q_OBJECT
public:
    explicit TStoredWatch(QObject *parent = nullptr);
    // What is watched from now on: folders for their entries, files for
    // their contents. Those that are not there are left out; a file put in
    // place anew (another file under the same name) is watched anew.
    void Watch(const QStringList &folders, const QStringList &files);
    QStringList Watched() const;
    // A change seen and not told yet.
    bool Pending() const { return FBurst.Pending(); }
    // A path as the watch watches and tells it: absolute, without a last "/".
    static QString Name(const QString &path);
    // The folders and files the bursts told since the last call changed, by Name.
    QSet<QString> TakeChanged();
    // How many bursts have been told.
    int Tellings() const { return FTellings; }

signals:
    void Changed();

private:
    // A folder's files as they stood when the watch last looked: each by
    // its name, the file it names (its inode and device). One written in
    // place is told by its own watch.
    using TFolderFiles = QHash<QString, std::array<qint64, 2>>;
    static TFolderFiles FilesOf(const QString &folder);
    void Seen(const QString &path);
    void Due();
    QFileSystemWatcher *FWatcher;
    QTimer *FTimer;
    TBurst FBurst;
    QSet<QString> FChanged;
    // The file each watched file name stood for when it was watched.
    QHash<QString, qint64> FInodes;
    QHash<QString, TFolderFiles> FFolders;
    int FTellings = 0;
};
