// Times a dictionary search over a large dictionary: 200,000 entry lines with
// their index, the word searched lying near the end, each search in turns
// with its floor: a search on the bytes the program holds against one scan
// of those bytes without regard to case, and a first search (the file read)
// against reading the file and scanning it. No window is shown.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstring>

#include "bench/BenchTiming.h"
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
    QStringList index;
    const int Runs = argc > 1 ? std::max(7, QString::fromLocal8Bit(argv[1]).toInt()) : 9;
    const TTiming build = TimeRuns(3, [&] { index = BuildDictIndex(lines); });
    SaveStringsToFile(lines, dictDir + "zx50.slo");
    SaveStringsToFile(index, dictDir + "zx50.sli");
    SaveStringsToFile({"s", "d", "es", "ed"}, dictDir + "words.slo");
    const QString dictFile = dictDir + "zx50.slo";

    TDictSearchSetup setup;
    setup.DictDir = dictDir;
    setup.PageHead = DictPageHead();
    TDictMeasure measure;
    measure.LineHeight = 13;
    measure.TextWidth = [](const QString &t) { return 7 * int(t.size()); };

    const QString word = MadeUpWord(EntryCount - 3);
    int hits = 0, searches = 0;
    const auto search = [&] {
        TDictionaryResult result;
        RunDictionarySearch("a " + word + " of tea", 30, 5, 1000, 0, measure, setup, result);
        ++searches;
        if (result.FoundWord == word) ++hits;
    };
    // The floor: the dictionary's bytes scanned once, byte by byte, for the
    // upper-cased word without regard to case.
    const QByteArray needle = UpperCaseCp1250Bytes(ToCp1250(word));
    unsigned char up[256];
    for (int b = 0; b < 256; ++b) up[b] = UpperCp1250Byte(static_cast<unsigned char>(b));
    int found = 0;
    const auto scan = [&](const QByteArray &bytes) {
        const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
        const auto *n = reinterpret_cast<const unsigned char *>(needle.constData());
        for (qsizetype i = 0, last = bytes.size() - needle.size(); i <= last; ++i) {
            if (up[p[i]] != n[0]) continue;
            qsizetype k = 1;
            while (k < needle.size() && up[p[i + k]] == n[k]) ++k;
            if (k == needle.size()) ++found;
        }
    };
    QByteArray held;
    {
        QFile f(dictFile);
        f.open(QIODevice::ReadOnly);
        held = f.readAll();
    }
    QTextStream out(stdout);
    out << "BuildDictIndex of " << EntryCount << " lines (" << held.size() << " bytes): " << build.Min
        << " ms (median " << build.Median << ")\n";
    search();   // the dictionary's bytes are now held
    const auto [again, scanned] = TimeInTurns(Runs, search, [&] { scan(held); });
    Report(out, QStringLiteral("DictionarySearch of \"%1\", bytes held").arg(word), again, scanned,
           "case-insensitive scan of the held bytes");
    // For comparison, the least any scan of the held bytes can cost: one pass
    // of the C library's memchr for a byte the dictionary does not hold.
    const auto [again2, touched] = TimeInTurns(Runs, search, [&] {
        if (std::memchr(held.constData(), 0, size_t(held.size()))) ++found;
    });
    Report(out, QStringLiteral("DictionarySearch of \"%1\", bytes held").arg(word), again2, touched,
           "one memchr pass over the held bytes, for comparison");
    // A first search reads the dictionary: a new time on the file makes the
    // search take it as changed.
    int newTime = 0;
    const auto [first, readScanned] = TimeInTurns(
        Runs, search,
        [&] {
            QFile f(dictFile);
            f.open(QIODevice::ReadOnly);
            scan(f.readAll());
        },
        [&] {
            QFile f(dictFile);
            f.open(QIODevice::ReadWrite);
            f.setFileTime(QDateTime::currentDateTime().addSecs(++newTime), QFileDevice::FileModificationTime);
        });
    Report(out, QStringLiteral("DictionarySearch of \"%1\", first search").arg(word), first, readScanned,
           "read of the file + case-insensitive scan");
    return hits == searches && found > 0 ? 0 : 1;
}
