// A program holding the lock of a file others lock too (see LockHolder.h).

#include <QCoreApplication>
#include <QString>

#include <cstdio>

#include "platform/FileLock.h"
#include "tests/common/TestUsers.h"
#include "tests/platform/helpers/LockHolder.h"

namespace {

// Holds the errno that the refusal hook reports. It is printed after "refused" when Take succeeds
// but the lock is not held.
int Refusal = 0;
void RecordRefusal(const QString &, int error) { Refusal = error; }

} // namespace

int main(int argc, char **argv)
{
    // Becomes the test user before anything else. Exit code 3 means that failed; exit code 2 means
    // no file was named.
    if (!testusers::BecomeTestUser()) return 3;
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    const QString file = QString::fromLocal8Bit(argv[1]);
    // The wait is read as whole milliseconds. Text that is not a number reads as 0.
    const int wait = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : SharedFileWaitMs();
    SetLocksRefusedHook(&RecordRefusal);
    TFileLock lock;
    int why = 0;
    if (!lock.Take(file, wait, &why)) std::printf("failed %d\n", why);
    else if (!lock.Holds()) std::printf("refused %d\n", Refusal);
    else std::printf("%s\n", lockholder::Held);
    std::fflush(stdout);
    char line[16];
    // Blocks until the test writes a line. At end of input the program returns without calling
    // Release.
    if (!std::fgets(line, sizeof line, stdin)) return 0;
    lock.Release();
    std::printf("released\n");
    std::fflush(stdout);
    return 0;
}
