// Times the judging of typed answers over answers of ordinary sentences, a
// few hundred characters to eight thousand, each sentence with a group of
// choices: the program's path (the model answer, matching the typed text, the
// hints' variants) in turns with its floor, one pass over the answer and the
// typed text without regard to case; and, apart, the expansion of the same
// answer into its variants, which the path never builds (the tests hold the
// path against it). No window is shown.
#include <QCoreApplication>
#include <QTextStream>

#include <algorithm>

#include "bench/BenchTiming.h"
#include "core/compare.h"

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int Runs = argc > 1 ? std::max(5, QString::fromLocal8Bit(argv[1]).toInt()) : 9;
    static const char *const sentences[][3] = {
        {"My name is Tom and I ", "live/stay", " in a big city."},
        {"I ", "get/got", " up at seven o'clock every day."},
        {"Then I ", "have/had", " breakfast with my family."},
        {"My sister ", "usually/often", " drinks tea."},
        {"After breakfast I ", "walk/go", " to school with my friends."},
        {"The school is ", "not/quite", " far from our house."},
        {"Lessons ", "start/begin", " at eight and end at two."},
        {"I ", "like/love", " English and history very much."}};
    QTextStream out(stdout);
    for (const int count : {12, 48, 192}) {
        QString answer, first;
        for (int k = 0; k < count; ++k) {
            const auto &s = sentences[k % std::size(sentences)];
            answer += QStringLiteral("%1%2[%3]%4").arg(k ? " " : "", s[0], s[1], s[2]);
            first += QStringLiteral("%1%2%3%4").arg(k ? " " : "", s[0], QString::fromLatin1(s[1]).section('/', 0, 0), s[2]);
        }
        const auto [path, scan] = TimeInTurns(
            Runs,
            [&] {
                CompareAnswer(answer, first);
                ModelVariant({answer});
                MatchesAnyVariant(answer, first);
                FirstVariantFollowing(answer, first.left(first.size() / 2), TFollow::Letters);
                FirstVariantFollowing(answer, first, TFollow::Words);
            },
            [&] {
                volatile qsizetype groups = answer.count(u'[');
                volatile int same = first.compare(answer, Qt::CaseInsensitive);
                (void)groups;
                (void)same;
            });
        const QString what = QStringLiteral("answer of %1 sentences (%2 characters)").arg(count).arg(answer.size());
        Report(out, what + QStringLiteral(" judged"), path, scan, QStringLiteral("one pass over the texts"));
        ReportAlone(out, what + QStringLiteral(" expanded into its variants"), TimeRuns(Runs, [&] {
                        QStringList variants;
                        ExpandAlternatives(answer, true, variants);
                    }));
    }
    return 0;
}
