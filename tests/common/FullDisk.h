#pragma once
// A small file system that is full: a tmpfs of a few pages mounted on a
// temporary folder, its free space taken by a filler file once the test has
// put its old files there. Mounting needs the right to mount (root in a
// container that allows it); without it Mounted() is false and the test
// skips. A write hook (TDiskFull, on SetSafeWriteLimit) covers the same
// failures where nothing can be mounted.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <sys/mount.h>
#include <unistd.h>

#include "platform/SafeFile.h"

// The disk is full while it lives: every safe write fails after limit bytes.
struct TDiskFull {
    explicit TDiskFull(qint64 limit = 0) { SetSafeWriteLimit(limit); }
    ~TDiskFull() { SetSafeWriteLimit(-1); }
    TDiskFull(const TDiskFull &) = delete;
    TDiskFull &operator=(const TDiskFull &) = delete;
};

class FullDisk {
public:
    explicit FullDisk(int kilobytes = 256)
    {
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
        FMounted = FFolder.isValid()
                   && ::mount("tmpfs", QFile::encodeName(FFolder.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                              options.constData()) == 0;
    }
    ~FullDisk()
    {
        if (FMounted) ::umount2(QFile::encodeName(FFolder.path()).constData(), MNT_DETACH);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool Mounted() const { return FMounted; }
    QString Path() const { return FFolder.path(); }   // no final "/"

    // Takes every free byte: one filler file grown until the disk says it is
    // full. True when it is.
    bool Fill()
    {
        QFile filler(Path() + QStringLiteral("/.filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return false;
        const QByteArray block(4096, 'f');
        for (int i = 0; i < 1 << 20; ++i) {
            if (filler.write(block) != block.size()) break;
        }
        // The last partial page too.
        while (filler.write("f", 1) == 1) {
        }
        return true;
    }
    // Gives the space back.
    void Free() { QFile::remove(Path() + QStringLiteral("/.filler")); }
    // Makes the disk read-only, as a locked medium is: every write fails.
    bool MakeReadOnly()
    {
        return FMounted
               && ::mount("tmpfs", QFile::encodeName(FFolder.path()).constData(), "tmpfs",
                          MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
    }

    // The names in the folder besides the filler.
    QStringList Names(const QString &sub = QString()) const
    {
        QStringList names = QDir(Path() + sub).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        names.removeAll(QStringLiteral(".filler"));
        return names;
    }

private:
    QTemporaryDir FFolder;
    bool FMounted = false;
};
