#pragma once
// How large a file of each kind the program takes in, out of an archive or
// from the data folder. A file larger than any of its kind can sensibly be
// is refused on its size before anything is read or written for it, so an
// archive of a few kilobytes that unpacks to gigabytes, or a huge file where
// a list should be, costs neither disk nor memory. The README gives them;
// tests make them small.

#include <QString>

struct TFileBounds {
    qint64 TreeFile = qint64(16) << 20;    // a category tree file
    qint64 ListFile = qint64(4) << 20;     // a category list file
    qint64 RowCache = qint64(64) << 20;    // the list cache of a category
    qint64 Picture = qint64(64) << 20;     // a picture, a bitmap, a background
    qint64 Sound = qint64(256) << 20;      // a sound
    // What one archive unpacks in all: a tree import, a content update.
    qint64 TreeArchive = qint64(256) << 20;
    qint64 UpdateArchive = qint64(2) << 30;
};

const TFileBounds &FileBounds();
void SetFileBounds(const TFileBounds &bounds);

// The bound of a resource by its name: a sound's, else a picture's.
qint64 ResourceBound(const QString &name);

// A size as the messages give it: "16 MB", "1,5 GB" (the interface's decimal sign).
QString SizeText(qint64 bytes);
// Why a file of the data folder larger than its kind's bound is not read,
// in the interface language.
QString OverBoundReason(qint64 bound);
// Why a bounded read of a file failed (an errno): EFBIG as the bound's reason, any other as the system's.
QString FileReadReason(int error, qint64 bound);
