// Input built to hurt: each reader builds no more than a size bound and
// answers within a bound of processor time, so a regression fails here and
// not only under a fuzzer. The time bounds are backstops, many times what the
// work takes on a busy machine (scaled for the slower sanitizer build); the
// faults they guard against took minutes or gigabytes.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

#include "core/compare.h"
#include "core/dictsearch.h"
#include "core/media.h"
#include "core/resources.h"
#include "core/struct.h"
#include "core/tools.h"
#include "platform/Cp1250.h"
#include "tests/common/ResourceUse.h"
#include "tests/core/ZipFixture.h"

namespace {

struct BoundCase {
    const char *Name;
    qint64 MaxMs;
    qint64 MaxSize;   // of what the case reports: characters, bytes or entries
    std::function<qint64()> Run;
};
void PrintTo(const BoundCase &c, std::ostream *os) { *os << c.Name; }

qint64 TotalChars(const QStringList &list)
{
    qint64 n = 0;
    for (const QString &s : list) n += s.size();
    return n;
}

qint64 ExpandedChars(const QString &text)
{
    QStringList list;
    ExpandAlternatives(text, true, list);
    for (const QString &v : std::as_const(list)) EXPECT_FALSE(v.contains(QLatin1Char('[')));
    return TotalChars(list);
}

// A JPEG whose frame header claims width x height; the rest of it is a
// real 8 x 8 picture.
QByteArray JpegClaiming(quint16 width, quint16 height)
{
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(small.save(&buffer, "JPG"));
    for (qsizetype i = 2; i + 9 < bytes.size(); ++i) {
        const uchar marker = uchar(bytes[i + 1]);
        if (uchar(bytes[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
            bytes[i + 5] = char(height >> 8);
            bytes[i + 6] = char(height & 0xFF);
            bytes[i + 7] = char(width >> 8);
            bytes[i + 8] = char(width & 0xFF);
            return bytes;
        }
    }
    ADD_FAILURE() << "no frame header";
    return bytes;
}

qint64 DecodeClaimed(quint16 width, quint16 height)
{
    QImage image(3, 2, QImage::Format_RGB32);
    EXPECT_FALSE(DecodePicture(JpegClaiming(width, height), image));
    EXPECT_EQ(image.size(), QSize(3, 2));   // the previous picture stays
    return 0;
}

// The dictionary file of lines in a fresh folder; the folder lives as long as the test.
QString DictFile(const QStringList &lines)
{
    static QTemporaryDir dir;
    static int serial = 0;
    const QString file = dir.path() + QStringLiteral("/d%1.slo").arg(++serial);
    EXPECT_TRUE(SaveStringsToFile(lines, file));
    return file;
}

qint64 Search(const QStringList &lines, const QString &phrase, int expectedHits)
{
    QStringList hits;
    SearchDictLines(DictFile(lines), phrase, hits);
    EXPECT_EQ(hits.size(), expectedHits);
    return TotalChars(hits);
}

// The copy of an archive member whose file-name part starts with ":" lands in
// the temporary folder and nowhere else.
qint64 ColonMember()
{
    QTemporaryDir root, current;
    const QString pack = root.path() + QStringLiteral("/sound.res");
    WriteZip(pack, {{"Sounds/:x.wav", "colon"}, {":y.wav", "bare colon"}});
    TResourcePlaces places;
    places.SoundPack = pack;
    places.TempFolder = root.path() + QStringLiteral("/Temp");
    places.FindSound = [&](const QString &name) {
        TResources lookup;
        return lookup.FindInPack(name, pack);
    };
    const QString before = QDir::currentPath();
    QDir::setCurrent(current.path());
    TResources res;
    const QString first = res.GetResourceFile(QStringLiteral(":x.wav"), places);
    const QString second = res.GetResourceFile(QStringLiteral("Sounds/:y.wav"), places);
    QDir::setCurrent(before);
    EXPECT_EQ(first, places.TempFolder + QStringLiteral("/:X.WAV"));
    EXPECT_EQ(ReadAll(first), QByteArray("colon"));
    EXPECT_TRUE(second.isEmpty() || second.startsWith(places.TempFolder + QLatin1Char('/')));
    return QDir(current.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size();
}

// A header that promises 65,535 questions with nothing behind it.
qint64 PromisedQuestions()
{
    TDrill one, two;
    one.Questions.Add().Question = QStringLiteral("q");
    two.Questions.Add().Question = QStringLiteral("q");
    two.Questions.Add().Question = QStringLiteral("q");
    const QByteArray a = one.SaveToBytes(), b = two.SaveToBytes();
    qsizetype at = 0;
    while (at < a.size() && a[at] == b[at]) ++at;
    EXPECT_EQ(uchar(a[at]), 1);
    QByteArray bytes = a;
    bytes[at] = char(0xFF);
    bytes[at + 1] = char(0xFF);
    TDrill drill;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        drill.LoadFromDevice(buffer, QString());
    } catch (...) {
    }
    return drill.Questions.Count();
}

qint64 LongestText()
{
    TDrill drill;
    TQuestionItem &q = drill.Questions.Add();
    q.Question = QString(65535, QLatin1Char('q'));
    q.Answers.Add().Answer = QString(65535, QLatin1Char('a'));
    QByteArray bytes = drill.SaveToBytes();
    TDrill back;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    back.LoadFromDevice(buffer, QString());
    EXPECT_EQ(back.Questions[0].Question.size(), 65535);
    EXPECT_EQ(back.Questions[0].Answers[0].Answer.size(), 65535);
    return bytes.size();
}

// An archive of count empty stored members "m/<n>.wav", written byte by byte
// (a zip library takes minutes to add that many one by one).
QByteArray ManyMemberZip(int count)
{
    QByteArray local, central;
    auto put16 = [](QByteArray &out, quint16 v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto put32 = [&](QByteArray &out, quint32 v) { put16(out, quint16(v & 0xFFFF)); put16(out, quint16(v >> 16)); };
    for (int i = 0; i < count; ++i) {
        const QByteArray name = "m/" + QByteArray::number(i) + ".wav";
        const quint32 offset = quint32(local.size());
        put32(local, 0x04034b50);
        for (quint16 v : {20, 0, 0, 0, 0}) put16(local, v);          // version, flags, stored, time, date
        for (quint32 v : {0u, 0u, 0u}) put32(local, v);               // crc, sizes
        put16(local, quint16(name.size()));
        put16(local, 0);
        local += name;
        put32(central, 0x02014b50);
        for (quint16 v : {20, 20, 0, 0, 0, 0}) put16(central, v);
        for (quint32 v : {0u, 0u, 0u}) put32(central, v);
        put16(central, quint16(name.size()));
        for (quint16 v : {0, 0, 0, 0}) put16(central, v);              // extra, comment, disk, internal
        put32(central, 0);
        put32(central, offset);
        central += name;
    }
    QByteArray out = local + central;
    auto put64 = [&](QByteArray &o, quint64 v) { put32(o, quint32(v & 0xFFFFFFFF)); put32(o, quint32(v >> 32)); };
    const quint64 zip64End = quint64(out.size());
    put32(out, 0x06064b50);   // more than 65,535 entries need the zip64 end record
    put64(out, 44);
    put16(out, 45);
    put16(out, 45);
    put32(out, 0);
    put32(out, 0);
    put64(out, quint64(count));
    put64(out, quint64(count));
    put64(out, quint64(central.size()));
    put64(out, quint64(local.size()));
    put32(out, 0x07064b50);
    put32(out, 0);
    put64(out, zip64End);
    put32(out, 1);
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, 0xFFFF);
    put16(out, 0xFFFF);
    put32(out, quint32(central.size()));
    put32(out, quint32(local.size()));
    put16(out, 0);
    return out;
}

// The processor time of finding the last of count members and listing them
// all, the least of a few runs.
qint64 ListingUs(int count)
{
    QTemporaryDir root;
    const QString pack = root.path() + QStringLiteral("/many.res");
    QFile file(pack);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ManyMemberZip(count));
    file.close();
    const QString last = QString::number(count - 1) + QStringLiteral(".WAV");
    return TResourceUse::LeastCpuUs(2, [&] {
        TResources res;
        EXPECT_EQ(res.FindInPack(last, pack), QStringLiteral("M/") + last);
        QStringList listed;
        res.ListArchive(pack, listed);
        EXPECT_EQ(listed.size(), count);
    });
}

QString Repeated(const QString &piece, int times)
{
    QString s;
    s.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

const QString &HugeDictLine()
{
    static const QString line = QStringLiteral("[rzeczownik]arm") + Repeated(QStringLiteral("[znaczenie]arm "), 70000);
    return line;
}

const QString LineBreak = QStringLiteral("\n");
const QStringList ArmLines{QStringLiteral("[rzeczownik]arm[znaczenie]ramię"),
                           QStringLiteral("[czasownik]arm in arm[znaczenie]pod rękę"),
                           QStringLiteral("[rzeczownik]army[znaczenie]wojsko")};

class BoundedInput : public testing::TestWithParam<BoundCase> {};

TEST_P(BoundedInput, AnswersWithinItsBounds)
{
    const BoundCase &c = GetParam();
    const TResourceUse use;
    const qint64 size = c.Run();
    EXPECT_LT(use.CpuMs(), c.MaxMs * TResourceUse::TimeFactor) << c.Name;
    EXPECT_LE(size, c.MaxSize) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Readers, BoundedInput,
    testing::Values(
        // 17 variants; every path used to build the same texts again.
        BoundCase{"NestedGroups", 2000, 17 * 16,
                  [] { return ExpandedChars(Repeated(QStringLiteral("[[x]/x]"), 16)); }},
        // 65,535 variants of 16,016 characters would be 1 G characters.
        BoundCase{"GroupsWithLongTail", 5000, 8 * 1024 * 1024,
                  [] { return ExpandedChars(Repeated(QStringLiteral("[a/b]"), 16) + QString(16000, 'x')); }},
        BoundCase{"NestedGroupsWithLongTail", 5000, 8 * 1024 * 1024,
                  [] { return ExpandedChars(Repeated(QStringLiteral("[[x]/x]"), 16) + QString(16000, 'x')); }},
        BoundCase{"OneGroupOfManyChoices", 5000, 8 * 1024 * 1024,
                  [] {
                      QStringList choices;
                      for (int i = 0; i < 20000; ++i) choices << QString::number(i);
                      return ExpandedChars('[' + choices.join('/') + ']' + QString(2000, 'x'));
                  }},
        // 65,000 x 65,000 pixels would ask for 12 GB.
        BoundCase{"OversizeJpegHeader", 2000, 0, [] { return DecodeClaimed(65000, 65000); }},
        BoundCase{"WideJpegHeader", 2000, 0, [] { return DecodeClaimed(65000, 1000); }},
        BoundCase{"ColonMemberStaysInTheTemporaryFolder", 5000, 0, ColonMember},
        BoundCase{"PhraseStartingWithALineBreak", 2000, 0,
                  [] { return Search(ArmLines, LineBreak + QStringLiteral("ARM IN"), 0); }},
        BoundCase{"PhraseOfLineBreaksAndBlanks", 2000, 0,
                  [] { return Search(ArmLines, LineBreak + QStringLiteral(" \r\n ") + LineBreak, 0); }},
        BoundCase{"PhraseEndingWithALineBreak", 2000, 1000,
                  [] { return Search(ArmLines, QStringLiteral("arm in") + LineBreak, 0); }},
        // A line of 1 M characters: parsed, indexed and searched in one pass each.
        BoundCase{"DictionaryLineOfOneMegabyteParsed", 10000, 70000,
                  [] {
                      TDictItem item(HugeDictLine());
                      return item.Meanings.Count();
                  }},
        BoundCase{"DictionaryLineOfOneMegabyteIndexed", 10000, 1,
                  [] { return qint64(BuildDictIndex({HugeDictLine()}).size()); }},
        BoundCase{"DictionaryLineOfOneMegabyteSearched", 10000, 2 * 1024 * 1024,
                  [] { return Search({HugeDictLine(), QStringLiteral("[czasownik]arm")}, QStringLiteral("arm"), 2); }},
        BoundCase{"PromisedQuestionsWithoutData", 2000, 1, PromisedQuestions},
        BoundCase{"TextsOfTheLongestLength", 2000, 300000, LongestText}),
    [](const testing::TestParamInfo<BoundCase> &info) { return std::string(info.param.Name); });

// An archive of 100,000 members is searched and listed in time that grows
// with its members: eight times the members take about eight times as long,
// where a search or a listing that went over the members for each one took
// sixty-four times.
TEST(ArchiveOfManyMembers, IsListedInTimeThatGrowsWithItsMembers)
{
    const qint64 eighth = ListingUs(12500);
    const qint64 whole = ListingUs(100000);
    EXPECT_LT(whole, 24 * std::max<qint64>(eighth, 1))
        << "100,000 members take " << whole << " us, 12,500 take " << eighth << " us";
}

} // namespace
