// Times the exercise file against the least the machine must do for the
// same bytes, each operation and its floor in turns in one run:
//   load   against open + read of the whole file into a buffer + close;
//   save   against write + sync + close + rename of the same bytes (what a
//          safe write of them needs, and what the save's own write does);
//   ReadHeader over many files against open + read of the header's bytes
//          + close per file;
// and how load and save grow with the number of questions. Each line gives
// the figure, its floor and their ratio as the minimum and the median of the
// runs. Not a test: run it by hand.
//
//   bench_drill_files [runs] [load|save|headers|scale ...]
#include "bench/BenchFloors.h"
#include "bench/BenchTiming.h"
#include "core/struct.h"
#include "core/tools.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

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

// Every question reached once, as a session or the editor's grid does.
int ReadEveryQuestion(const TDrill &drill)
{
    int texts = 0;
    for (const TQuestionItem &q : drill.Questions) texts += int(q.Question.size()) + q.Answers.Count();
    return texts;
}

struct TBench {
    QTextStream &Out;
    QTemporaryDir &Dir;
    int Runs;
    QString Big;          // 20,000 questions of 5 answers
    QByteArray BigBytes;

    void MakeBig()
    {
        if (!Big.isEmpty()) return;
        TDrill drill;
        Big = Dir.filePath(QStringLiteral("big.FIX"));
        Fill(drill, 20000, 5);
        drill.SaveToFile(Big);
        BigBytes = FileBytes(Big);
        Out << "exercise of 20,000 questions of 5 answers: " << BigBytes.size() << " bytes\n";
    }

    void Load()
    {
        MakeBig();
        QByteArray buffer(BigBytes.size(), Qt::Uninitialized);
        const QByteArray path = Native(Big);
        qint64 read = 0;
        const auto floor = [&] { read += ReadFloor(path, buffer); };
        const QString floorName = QStringLiteral("open + read whole into a buffer + close");

        TDrill held;
        held.LoadFromFile(Big, QString());
        const auto [again, floor1] = TimeInTurns(Runs, [&] { held.LoadFromFile(Big, QString()); }, floor);
        Report(Out, "load into the exercise already held", again, floor1, floorName);

        std::unique_ptr<TDrill> fresh;
        const auto [empty, floor2] = TimeInTurns(
            Runs, [&] { fresh->LoadFromFile(Big, QString()); }, floor, [&] { fresh = std::make_unique<TDrill>(); });
        Report(Out, "load into an empty exercise", empty, floor2, floorName);
        fresh.reset();

        // Questions are made from the file's bytes when first reached: what
        // that costs when every one of them is, and what freeing them costs
        // the next load.
        int texts = 0;
        const auto [all, floor3] = TimeInTurns(Runs, [&] {
            held.LoadFromFile(Big, QString());
            texts += ReadEveryQuestion(held);
        }, floor);
        Report(Out, "load, then every question reached", all, floor3, floorName);
        const auto [reload, floor4] = TimeInTurns(
            Runs, [&] { held.LoadFromFile(Big, QString()); }, floor, [&] { texts += ReadEveryQuestion(held); });
        Report(Out, "load into an exercise whose every question was reached", reload, floor4, floorName);
        if (read != 4 * qint64(Runs) * BigBytes.size() || texts == 0) Out << "a floor's read came short\n";
    }

    void Save()
    {
        MakeBig();
        const QString target = Dir.filePath(QStringLiteral("saved.FIX"));
        const QByteArray floorTarget = Native(Dir.filePath(QStringLiteral("floor.FIX")));
        bool written = true;
        const auto floor = [&] { written = WriteFloor(floorTarget, BigBytes) && written; };
        const QString floorName = QStringLiteral("write + sync + close + rename of the same bytes");
        TDrill drill;

        // Made question by question in memory, as the editor or a generator does.
        Fill(drill, 20000, 5);
        const auto [built, floor1] = TimeInTurns(Runs, [&] { written = drill.SaveToFile(target) && written; }, floor);
        Report(Out, "save, exercise made in memory", built, floor1, floorName);
        // What a teacher does most: open an exercise, change a little, save it.
        drill.LoadFromFile(Big, QString());
        drill.Questions[100].Question += QStringLiteral(" changed");
        const auto [loaded, floor2] = TimeInTurns(Runs, [&] { written = drill.SaveToFile(target) && written; }, floor);
        Report(Out, "save, exercise as loaded with one question changed", loaded, floor2, floorName);
        ReadEveryQuestion(drill);
        const auto [reached, floor3] = TimeInTurns(Runs, [&] { written = drill.SaveToFile(target) && written; }, floor);
        Report(Out, "save, exercise as loaded with every question reached", reached, floor3, floorName);
        if (!written) Out << "a save or a floor's write failed\n";
    }

    void Headers()
    {
        const int files = 5000;
        TDrill drill;
        Fill(drill, 10, 3);
        QStringList names;
        QList<QByteArray> paths;
        for (int i = 0; i < files; ++i) {
            drill.FileName.clear();
            names << Dir.filePath(QStringLiteral("h%1.MLT").arg(i));
            paths << Native(names.back());
            drill.SaveToFile(names.back());
        }
        // The header's own bytes: what reading it must read.
        const QByteArray first = FileBytes(names.first());
        TFieldCursor cursor(first);
        TFileHeader parsed;
        ReadHeaderFields(cursor, parsed);
        const qsizetype headerBytes = first.size() - cursor.Left();
        QByteArray block(headerBytes, Qt::Uninitialized);
        TFileHeader header;
        qint64 read = 0;
        const auto [headers, opens] = TimeInTurns(
            Runs,
            [&] {
                for (const QString &name : names) drill.ReadHeader(name, header);
            },
            [&] {
                for (const QByteArray &path : paths) {
                    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
                    read += ::read(fd, block.data(), size_t(block.size()));
                    ::close(fd);
                }
            });
        Report(Out, QStringLiteral("ReadHeader over %1 files").arg(files), headers, opens,
               QStringLiteral("open + read of the header's %1 bytes + close per file").arg(headerBytes));
        if (read != qint64(Runs) * files * headerBytes) Out << "the floor's read came short\n";
    }

    // Load and save per question at three sizes, each in turns with its
    // floor for the same bytes; linear cost gives the same figure per
    // question at each size, and the same ratio to the floor.
    void Scale()
    {
        const int sizes[] = {2000, 20000, 60000};
        double loadBase = 0, saveBase = 0, builtBase = 0;
        const auto perQuestion = [](const TTiming &t, int n) { return t.Min * 1000 / n; };
        const auto figure = [&](const char *what, const TTiming &op, const TTiming &floor, int n, double base) {
            Out << ", " << what << " " << QString::number(op.Min, 'f', 2) << " ms ("
                << QString::number(perQuestion(op, n), 'f', 3) << " us a question, "
                << QString::number(perQuestion(op, n) / base, 'f', 2) << " of 2,000's; floor "
                << QString::number(floor.Min, 'f', 2) << " ms, ratio " << QString::number(op.Min / floor.Min, 'f', 2)
                << ")";
        };
        for (int n : sizes) {
            TDrill drill;
            Fill(drill, n, 5);
            const QString name = Dir.filePath(QStringLiteral("scale%1.FIX").arg(n));
            const QByteArray path = Native(name), floorTarget = Native(name + ".floor");
            drill.SaveToFile(name);
            const QByteArray bytes = FileBytes(name);
            QByteArray buffer(bytes.size(), Qt::Uninitialized);
            const auto readFloor = [&] { ReadFloor(path, buffer); };
            const auto writeFloor = [&] { WriteFloor(floorTarget, bytes); };
            const auto [built, builtFloor] = TimeInTurns(Runs, [&] { drill.SaveToFile(name); }, writeFloor);
            drill.LoadFromFile(name, QString());
            const auto [load, loadFloor] = TimeInTurns(Runs, [&] { drill.LoadFromFile(name, QString()); }, readFloor);
            const auto [save, saveFloor] = TimeInTurns(Runs, [&] { drill.SaveToFile(name); }, writeFloor);
            if (loadBase == 0) {
                loadBase = perQuestion(load, n);
                saveBase = perQuestion(save, n);
                builtBase = perQuestion(built, n);
            }
            Out << n << " questions (" << bytes.size() << " bytes)";
            figure("load", load, loadFloor, n, loadBase);
            figure("save as loaded", save, saveFloor, n, saveBase);
            figure("save made in memory", built, builtFloor, n, builtBase);
            Out << "\n";
            Out.flush();
        }
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    QStringList args = app.arguments().mid(1);
    bool isNumber = false;
    const int runs = args.isEmpty() ? 0 : args.first().toInt(&isNumber);
    if (isNumber) args.removeFirst();
    if (args.isEmpty()) args = {"load", "save", "headers", "scale"};
    TBench bench{out, dir, isNumber && runs > 0 ? runs : 9, {}, {}};
    for (const QString &part : args) {
        if (part == "load") bench.Load();
        else if (part == "save") bench.Save();
        else if (part == "headers") bench.Headers();
        else if (part == "scale") bench.Scale();
        else out << "unknown part " << part << "\n";
    }
    return 0;
}
