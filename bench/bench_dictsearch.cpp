// Times a dictionary search over a large dictionary: 200,000 entry lines with
// their index, the word searched lying near the end. No window is shown.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

#include "core/dictsearch.h"
#include "core/tools.h"

namespace {

// A pronounceable made-up word for entry n, unique per n.
QString MadeUpWord(int n)
{
    static const char *const syllables[] = {"ka", "lo", "mi", "ne", "ru", "sa", "to", "vi", "de", "po"};
    QString w;
    do {
        w += syllables[n % 10];
        n /= 10;
    } while (n > 0);
    return w;
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    constexpr int EntryCount = 200000;
    QTemporaryDir dir;
    const QString dictDir = dir.path() + "/DICT/";
    QDir().mkpath(dictDir);

    QStringList lines;
    lines.reserve(EntryCount);
    for (int n = 0; n < EntryCount; ++n) {
        const QString w = MadeUpWord(n);
        lines << QStringLiteral("[rzeczownik]%1[liczba-mnoga]%1s[znaczenie]znaczenie %2"
                                "[zwrot]a %1 of tea[znaczenie-zwrotu]zwrot %2[znaczenie]drugie znaczenie")
                     .arg(w)
                     .arg(n);
    }
    QElapsedTimer timer;
    timer.start();
    SaveStringsToFile(lines, dictDir + "zx50.slo");
    SaveStringsToFile(BuildDictIndex(lines), dictDir + "zx50.sli");
    SaveStringsToFile({"s", "d", "es", "ed"}, dictDir + "words.slo");
    const qint64 generated = timer.elapsed();

    TDictSearchSetup setup;
    setup.DictDir = dictDir;
    setup.PageHead = DictPageHead();
    TDictMeasure measure;
    measure.LineHeight = 13;
    measure.TextWidth = [](const QString &t) { return 7 * int(t.size()); };

    const QString word = MadeUpWord(EntryCount - 3);
    constexpr int Runs = 5;
    QList<qint64> times;
    int hits = 0;
    for (int i = 0; i < Runs; ++i) {
        TDictionaryResult result;
        timer.restart();
        RunDictionarySearch("a " + word + " of tea", 30, 5, 1000, 0, measure, setup, result);
        times << timer.nsecsElapsed() / 1000;
        if (result.FoundWord == word) ++hits;
    }
    std::sort(times.begin(), times.end());
    QTextStream(stdout) << "dictionary of " << EntryCount << " lines generated with its index in " << generated
                        << " ms\n"
                        << "DictionarySearch of \"" << word << "\": median " << times[Runs / 2] / 1000.0
                        << " ms, best " << times.first() / 1000.0 << " ms over " << Runs << " runs"
                        << (hits == Runs ? "" : " (the word was NOT found)") << "\n";
    return hits == Runs ? 0 : 1;
}
