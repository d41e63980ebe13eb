// Times the exercise file: a full save and load of a large exercise, and the
// header read over many files. Not a test: run it by hand.
#include "core/struct.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    TDrill drill;

    const QString big = dir.filePath(QStringLiteral("big.FIX"));
    Fill(drill, 20000, 5);
    const int rounds = 5;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i) drill.SaveToFile(big);
    out << "save 20000x5: " << double(timer.nsecsElapsed()) / 1e6 / rounds << " ms\n";
    timer.restart();
    for (int i = 0; i < rounds; ++i) drill.LoadFromFile(big, QString());
    out << "load 20000x5: " << double(timer.nsecsElapsed()) / 1e6 / rounds << " ms\n";

    const int files = 5000;
    Fill(drill, 10, 3);
    QStringList names;
    for (int i = 0; i < files; ++i) {
        drill.FileName.clear();
        names << dir.filePath(QStringLiteral("h%1.MLT").arg(i));
        drill.SaveToFile(names.back());
    }
    timer.restart();
    TFileHeader header;
    for (const QString &name : names) drill.ReadHeader(name, header);
    out << "ReadHeader over " << files << " files: " << double(timer.nsecsElapsed()) / 1e6 / files << " ms per file\n";
    return 0;
}
