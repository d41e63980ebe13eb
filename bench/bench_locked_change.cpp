// Times one change of a shared file as a session's end makes it: under the
// file's lock (its flock and its claim beside it), the file read, a record
// added and the file put in place safely, checked before the rename to be
// the one read. Its floor is the same read and safe write with no lock,
// timed in turns; and the lock alone (taken and let go) beside a bare flock
// of the lock file, the least a lock can cost. For a students file of a
// class and of a school. No window is shown.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "bench/BenchTiming.h"
#include "platform/FileLock.h"
#include "platform/RawFile.h"
#include "platform/SafeFile.h"

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int Runs = argc > 1 ? std::max(5, QString::fromLocal8Bit(argv[1]).toInt()) : 41;
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("zx50.sta"));
    const QByteArray record(64, 'r');
    QTextStream out(stdout);
    for (const int kilobytes : {16, 1024}) {
        if (!WriteFileSafely(file, QByteArray(kilobytes * 1024, 's'))) return 1;
        const auto [changed, written] = TimeInTurns(
            Runs,
            [&] {
                ChangeFileLocked(file, [&](const QByteArray *stored) { return std::optional<QByteArray>(*stored + record); });
            },
            [&] {
                QByteArray stored;
                ReadFileBytes(file, stored);
                WriteFileSafely(file, stored + record);
            });
        Report(out, QStringLiteral("a change of a %1 KiB file under its lock").arg(kilobytes), changed, written,
               "the same read and safe write with no lock");
    }
    const QByteArray lockName = QFile::encodeName(LockFileName(file));
    const auto [locked, flocked] = TimeInTurns(
        Runs * 10,
        [&] {
            TFileLock lock;
            lock.Take(file);
        },
        [&] {
            const int handle = ::open(lockName.constData(), O_RDWR | O_CLOEXEC);
            ::flock(handle, LOCK_EX | LOCK_NB);
            ::close(handle);
        });
    Report(out, QStringLiteral("the lock taken and let go"), locked, flocked, "a bare flock of the lock file");
    return 0;
}
