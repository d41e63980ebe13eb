// Input built to hurt: each reader answers within a time bound and builds no
// more than a size bound, so a regression fails here and not only under a
// fuzzer. The bounds are generous (a sanitizer build runs several times
// slower); the faults they guard against took minutes or gigabytes.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include <functional>

#include "core/compare.h"
#include "core/dictsearch.h"
#include "core/media.h"
#include "core/resources.h"
#include "core/struct.h"
#include "core/tools.h"
#include "platform/Cp1250.h"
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

qint64 ManyMembers()
{
    QTemporaryDir root;
    ZipMembers members;
    for (int i = 0; i < 100000; ++i) members.emplace_back(QByteArray("m/") + QByteArray::number(i) + ".wav", QByteArray());
    const QString pack = root.path() + QStringLiteral("/many.res");
    WriteZip(pack, members);
    QElapsedTimer clock;
    clock.start();
    TResources res;
    EXPECT_EQ(res.FindInPack(QStringLiteral("99999.WAV"), pack), QStringLiteral("M/99999.WAV"));
    QStringList listed;
    res.ListArchive(pack, listed);
    EXPECT_EQ(listed.size(), 100000);
    return clock.elapsed();   // the listing alone, in ms: writing the archive is not the reader's cost
}

QString Repeated(const QString &piece, int times)
{
    QString s;
    s.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

const QString LineBreak = QStringLiteral("\n");
const QStringList ArmLines{QStringLiteral("[rzeczownik]arm[znaczenie]ramię"),
                           QStringLiteral("[czasownik]arm in arm[znaczenie]pod rękę"),
                           QStringLiteral("[rzeczownik]army[znaczenie]wojsko")};

class BoundedInput : public testing::TestWithParam<BoundCase> {};

TEST_P(BoundedInput, AnswersWithinItsBounds)
{
    const BoundCase &c = GetParam();
    QElapsedTimer clock;
    clock.start();
    const qint64 size = c.Run();
    EXPECT_LT(clock.elapsed(), c.MaxMs) << c.Name;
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
        BoundCase{"DictionaryLineOfOneMegabyte", 5000, 2 * 1024 * 1024,
                  [] {
                      const QString huge = QStringLiteral("[rzeczownik]arm") + Repeated(QStringLiteral("[znaczenie]arm "), 70000);
                      TDictItem item(huge);
                      EXPECT_EQ(item.Meanings.Count(), 70000);
                      EXPECT_EQ(BuildDictIndex({huge}).size(), 1);
                      return Search({huge, QStringLiteral("[czasownik]arm")}, QStringLiteral("arm"), 2);
                  }},
        BoundCase{"PromisedQuestionsWithoutData", 2000, 1, PromisedQuestions},
        BoundCase{"TextsOfTheLongestLength", 2000, 300000, LongestText},
        BoundCase{"ArchiveOfManyMembers", 60000, 5000, ManyMembers}),
    [](const testing::TestParamInfo<BoundCase> &info) { return std::string(info.param.Name); });

} // namespace
