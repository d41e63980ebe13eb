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

Timing Time(int runs, const std::function<void()> &step)
{
    QList<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        step();
        ms << double(timer.nsecsElapsed()) / 1e6;
    }
    std::sort(ms.begin(), ms.end());
    return {ms.first(), ms[ms.size() / 2]};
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
    const int runs = 9;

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
    const Timing save = Time(runs, [&] { drill.SaveToFile(big); });
    const QString copy = dir.filePath(QStringLiteral("copy.FIX"));
    const Timing write = Time(runs, [&] {
        QSaveFile f(copy);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.commit();
    });
    Report(out, "save", save, write, "write + rename of the same bytes");

    const Timing load = Time(runs, [&] { drill.LoadFromFile(big, QString()); });
    // What any load must do first: open, read the whole file into memory not
    // touched before (its pages are faulted in by the read), close.
    qint64 readSize = 0;
    const Timing read = Time(runs, [&] { readSize += ReadIntoFreshMemory(big); });
    // The loader's own way: a new buffer from the heap each time, freed after.
    const Timing newRead = Time(runs, [&] {
        QFile f(big);
        f.open(QIODevice::ReadOnly);
        readSize += f.readAll().size();
    });
    // For comparison only: the same read into one buffer reused warm every time.
    QByteArray warm(bytes.size(), Qt::Uninitialized);
    const Timing warmRead = Time(runs, [&] {
        QFile f(big);
        f.open(QIODevice::ReadOnly);
        readSize += f.read(warm.data(), warm.size());
    });
    if (readSize != 3 * qint64(runs) * bytes.size()) out << "the floor's read came short\n";
    Report(out, "load", load, read, "open + read whole into fresh memory + close");
    Report(out, "load", load, newRead, "open + read whole into a new heap buffer + close");
    Report(out, "load", load, warmRead, "read into a warm buffer, for comparison");

    const int files = 5000;
    Fill(drill, 10, 3);
    QStringList names;
    for (int i = 0; i < files; ++i) {
        drill.FileName.clear();
        names << dir.filePath(QStringLiteral("h%1.MLT").arg(i));
        drill.SaveToFile(names.back());
    }
    TFileHeader header;
    const Timing headers = Time(runs, [&] {
        for (const QString &name : names) drill.ReadHeader(name, header);
    });
    char block[256];
    const Timing opens = Time(runs, [&] {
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
