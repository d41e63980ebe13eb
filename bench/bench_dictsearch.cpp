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
#include "platform/Cp1250.h"

#include <QFile>
#include <functional>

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
    constexpr int Runs = 7;
    auto timeRuns = [&](int runs, const std::function<void()> &step) {
        QList<double> ms;
        for (int i = 0; i < runs; ++i) {
            timer.restart();
            step();
            ms << double(timer.nsecsElapsed()) / 1e6;
        }
        std::sort(ms.begin(), ms.end());
        return std::pair<double, double>(ms.first(), ms[ms.size() / 2]);
    };
    QStringList index;
    const auto build = timeRuns(3, [&] { index = BuildDictIndex(lines); });
    SaveStringsToFile(lines, dictDir + "zx50.slo");
    SaveStringsToFile(index, dictDir + "zx50.sli");
    SaveStringsToFile({"s", "d", "es", "ed"}, dictDir + "words.slo");

    TDictSearchSetup setup;
    setup.DictDir = dictDir;
    setup.PageHead = DictPageHead();
    TDictMeasure measure;
    measure.LineHeight = 13;
    measure.TextWidth = [](const QString &t) { return 7 * int(t.size()); };

    const QString word = MadeUpWord(EntryCount - 3);
    int hits = 0;
    const auto search = timeRuns(Runs, [&] {
        TDictionaryResult result;
        RunDictionarySearch("a " + word + " of tea", 30, 5, 1000, 0, measure, setup, result);
        if (result.FoundWord == word) ++hits;
    });
    // The floor: reading the dictionary and scanning it once without regard to case.
    const QByteArray needle = UpperCaseCp1250Bytes(ToCp1250(word));
    int found = 0;
    unsigned char up[256];
    for (int b = 0; b < 256; ++b) up[b] = UpperCp1250Byte(static_cast<unsigned char>(b));
    const auto floor = timeRuns(Runs, [&] {
        QFile f(dictDir + "zx50.slo");
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        const char *p = bytes.constData();
        for (qsizetype i = 0, n = bytes.size() - needle.size(); i <= n; ++i) {
            if (up[static_cast<unsigned char>(p[i])] != static_cast<unsigned char>(needle[0])) continue;
            qsizetype k = 1;
            while (k < needle.size() && up[static_cast<unsigned char>(p[i + k])] == static_cast<unsigned char>(needle[k]))
                ++k;
            if (k == needle.size()) ++found;
        }
    });
    QTextStream out(stdout);
    out << "BuildDictIndex of " << EntryCount << " lines: min " << build.first << " ms, median " << build.second
        << " ms\n"
        << "DictionarySearch of \"" << word << "\": min " << search.first << " ms, median " << search.second
        << " ms; floor (read + case-insensitive scan) min " << floor.first << " ms, median " << floor.second
        << " ms; ratio min " << search.first / floor.first << ", median " << search.second / floor.second
        << (hits == Runs ? "" : " (the word was NOT found)") << "\n";
    return hits == Runs && found > 0 ? 0 : 1;
}
