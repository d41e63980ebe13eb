// Times the exercise file against what the machine needs for the same bytes:
// a full load and save of a large exercise, and the header read over many
// files. Each line gives the operation, its floor and their ratio, as the
// minimum and the median of several runs. Not a test: run it by hand.
#include "core/struct.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <functional>

namespace {

void Fill(TDrill &drill, int questions, int answers)
{
    drill.Clear();
    drill.Header.FileType = 7;
    drill.Header.Description1.Str = QStringLiteral("Ćwiczenie wydajności");
    for (int q = 0; q < questions; ++q) {
        TQuestionItem &item = drill.Questions.Add();
        item.QuestionNo = static_cast<quint16>(q);
        item.Question = QStringLiteral("Question number %1 with some text to read").arg(q);
        item.WaveFile = QStringLiteral("q%1.wav").arg(q);
        for (int a = 0; a < answers; ++a) {
            TAnswerItem &answer = item.Answers.Add();
            answer.AnswerNo = static_cast<quint16>(a);
            answer.Answer = QStringLiteral("answer %1 of %2").arg(a).arg(q);
        }
    }
}

struct Timing {
    double Min, Median;
};

double Ms(const std::function<void()> &step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return double(timer.nsecsElapsed()) / 1e6;
}

Timing Summary(QList<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms.first(), ms[ms.size() / 2]};
}

// The operation and its floor in turns, so that a change in the machine's
// load during the run falls on both alike.
std::pair<Timing, Timing> TimeInTurns(int runs, const std::function<void()> &op, const std::function<void()> &floor)
{
    QList<double> a, b;
    for (int i = 0; i < runs; ++i) {
        a << Ms(op);
        b << Ms(floor);
    }
    return {Summary(a), Summary(b)};
}

void Report(QTextStream &out, const QString &what, Timing op, Timing floor, const QString &floorName)
{
    out << what << ": min " << op.Min << " ms, median " << op.Median << " ms; floor (" << floorName << ") min "
        << floor.Min << " ms, median " << floor.Median << " ms; ratio min " << op.Min / floor.Min << ", median "
        << op.Median / floor.Median << "\n";
}

// Reads the whole file into freshly mapped memory and frees it again; the
// bytes read.
qint64 ReadIntoFreshMemory(const QString &name)
{
    const int fd = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat st {};
    ::fstat(fd, &st);
    const size_t size = size_t(st.st_size);
    void *memory = ::mmap(nullptr, size ? size : 1, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    qint64 done = 0;
    if (memory != MAP_FAILED) {
        while (size_t(done) < size) {
            const ssize_t n = ::read(fd, static_cast<char *>(memory) + done, size - size_t(done));
            if (n <= 0) break;
            done += n;
        }
        ::munmap(memory, size ? size : 1);
    }
    ::close(fd);
    return done;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    TDrill drill;
    const int runs = 15;

    const QString big = dir.filePath(QStringLiteral("big.FIX"));
    Fill(drill, 20000, 5);
    drill.SaveToFile(big);
    QByteArray bytes;
    {
        QFile f(big);
        f.open(QIODevice::ReadOnly);
        bytes = f.readAll();
    }
    out << "exercise of 20000 questions x 5 answers: " << bytes.size() << " bytes\n";
    const QString copy = dir.filePath(QStringLiteral("copy.FIX"));
    const auto writeCopy = [&] {
        QSaveFile f(copy);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.commit();
    };
    // Made question by question in memory, its texts lie scattered over the heap.
    const auto [saveBuilt, writeBuilt] = TimeInTurns(runs, [&] { drill.SaveToFile(big); }, writeCopy);
    Report(out, "save (made in memory)", saveBuilt, writeBuilt, "write + rename of the same bytes");

    const auto loadOnce = [&] { drill.LoadFromFile(big, QString()); };
    qint64 readSize = 0;
    // The loader's own way: a new buffer from the heap each time, freed after.
    const auto [load, newRead] = TimeInTurns(runs, loadOnce, [&] {
        QFile f(big);
        f.open(QIODevice::ReadOnly);
        readSize += f.readAll().size();
    });
    // For comparison: the whole file read into memory not touched before (its
    // pages are faulted in by the read) ...
    const auto [loadFresh, read] = TimeInTurns(runs, loadOnce, [&] { readSize += ReadIntoFreshMemory(big); });
    // ... and into one buffer reused warm every time.
    QByteArray warm(bytes.size(), Qt::Uninitialized);
    const auto [loadWarm, warmRead] = TimeInTurns(runs, loadOnce, [&] {
        QFile f(big);
        f.open(QIODevice::ReadOnly);
        readSize += f.read(warm.data(), warm.size());
    });
    if (readSize != 3 * qint64(runs) * bytes.size()) out << "the floor's read came short\n";
    Report(out, "load", load, newRead, "open + read whole into a new heap buffer + close");
    Report(out, "load", loadFresh, read, "open + read whole into fresh memory + close, for comparison");
    Report(out, "load", loadWarm, warmRead, "read into a warm buffer, for comparison");
    // What a teacher does: open the exercise, change it, save it.
    const auto [saveLoaded, writeLoaded] = TimeInTurns(runs, [&] { drill.SaveToFile(big); }, writeCopy);
    Report(out, "save (as loaded)", saveLoaded, writeLoaded, "write + rename of the same bytes");

    const int files = 5000;
    Fill(drill, 10, 3);
    QStringList names;
    for (int i = 0; i < files; ++i) {
        drill.FileName.clear();
        names << dir.filePath(QStringLiteral("h%1.MLT").arg(i));
        drill.SaveToFile(names.back());
    }
    TFileHeader header;
    char block[256];
    const auto [headers, opens] = TimeInTurns(
        runs, [&] {
            for (const QString &name : names) drill.ReadHeader(name, header);
        },
        [&] {
            for (const QString &name : names) {
                QFile f(name);
                f.open(QIODevice::ReadOnly);
                f.read(block, sizeof block);
            }
        });
    Report(out, QStringLiteral("ReadHeader over %1 files").arg(files), headers, opens,
           "open + read 256 bytes + close per file");
    return 0;
}
