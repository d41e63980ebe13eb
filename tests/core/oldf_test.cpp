/*
 * Tests the readers of two older exercise formats and the converter that rewrites old files into
 * the current one. Small helpers build binary "41" files in memory out of little-endian words,
 * bytes and length-prefixed strings. ReadBytes41 passes those bytes to ReadOld41 through a
 * QBuffer, while ReadOldest takes text lines that are already split. The ConverterFiles fixture
 * installs a fresh TConverter with SetDrillConverter before each test and removes it again before
 * deleting it. Files are written under a TestFolders root, so each result can be reloaded with
 * LoadNoConvert and compared, together with the .BAK backups left beside it.
 */
#include "core/Crypt.h"
#include "core/oldf.h"
#include "core/struct.h"
#include "core/tools.h"
#include "tests/common/TestFolders.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Writes a 16-bit value low byte first, so W(0x0102) gives the byte 0x02 followed by 0x01.
QByteArray W(quint16 v) { return QByteArray(1, static_cast<char>(v & 0xFF)) + QByteArray(1, static_cast<char>(v >> 8)); }
QByteArray B(quint8 v) { return QByteArray(1, static_cast<char>(v)); }
// Prefixes the text with its length as a word, so S("ab") gives 02 00 'a' 'b'. The length is cast
// to 16 bits, so text longer than 65535 bytes would wrap the prefix.
QByteArray S(const QByteArray &text) { return W(static_cast<quint16>(text.size())) + text; }
// A wave string is two length-prefixed strings in a row, the text first and then the wave file
// name. If the wave is left out, the second string is just a zero word.
QByteArray WS(const QByteArray &text, const QByteArray &wave = {}) { return S(text) + S(wave); }

// The head of a "41" file: help index 7, random order 0, minimum 60.
QByteArray Old41Header()
{
    // The reader expects the fields in this order: signature, a byte, the help index as the string
    // "7", two zero bytes, the minimum, three short strings, six wave strings and eight bytes of
    // padding. MultipleChoiceRecordAndHeader reads the first, fifth and sixth wave strings back as
    // Instruction1, Description2 and Additional2.
    return S("41xx") + B(3) + S("7") + B(0) + B(0) + B(60) + S("a") + S("b") + S("c") + WS("instr1", "i1.wav")
        + WS("desc1") + WS("add1") + WS("instr2") + WS("desc2", "d2.wav") + WS("add2") + QByteArray(8, '\0');
}

// A multiple-choice record is the question with its wave, the help index as the string "12", then
// one entry per score, and finally a zero word. Each entry is an answer with a wave, two more wave
// strings and a score byte. Answers are named ans0, ans1 and so on, so a test can check both their
// order and their count.
QByteArray Old41Mlt(const QByteArray &question, const std::vector<int> &scores)
{
    QByteArray r = WS(question, "q.wav") + S("12");
    for (size_t i = 0; i < scores.size(); ++i)
        r += WS("ans" + QByteArray::number(static_cast<int>(i)), "a.wav") + WS("x") + WS("y")
            + B(static_cast<quint8>(scores[i]));
    return r + W(0);
}

// The question's wave is written here but is expected to be dropped, as the check at 105 shows.
// After it come a short string and five words, the second of which holds the answer count n.
QByteArray TypedHead(const QByteArray &question, int n)
{
    return WS(question, "dropped.wav") + S("h") + W(0) + W(static_cast<quint16>(n)) + W(0) + W(0) + W(0);
}
// Each typed answer carries a wave named after its own text, such as "dom.wav", followed by four
// words and a byte that the tests never inspect.
QByteArray TypedAnswer(const QByteArray &text) { return WS(text, text + ".wav") + W(1) + W(2) + W(3) + W(4) + B(5); }

// The bytes go into a read-only QBuffer so that ReadOld41 reads them as it would read a file. The
// kind argument selects the record layout; the tests below call it with 0, 1, 2, 4 and 6.
void ReadBytes41(TDrill &drill, const QByteArray &bytes, int kind)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    ReadOld41(drill, buffer, kind);
}

TEST(Old41, MultipleChoiceRecordAndHeader)
{
    TDrill drill;
    // Five scores produce five answers. The highest score, 3, appears at indexes 1 and 2, so this
    // case decides which of the two tied answers becomes CCount.
    ReadBytes41(drill, Old41Header() + Old41Mlt("I _ home.", {0, 3, 3, 1, 0}), 0);
    const TFileHeader &h = drill.Header;
    EXPECT_EQ(h.FileType, 0);
    EXPECT_EQ(h.HelpIndex, 7);
    EXPECT_EQ(h.RandomOrder, 0);
    EXPECT_EQ(h.Minimum, 60);
    EXPECT_EQ(h.Instruction1, (TWaveString{"instr1", "i1.wav"}));
    EXPECT_EQ(h.Description2, (TWaveString{"desc2", "d2.wav"}));
    EXPECT_EQ(h.Additional2.Str, "add2");
    // Exactly one record follows the header. CurrentIndex 0 shows that a file with questions
    // selects its first one after loading.
    ASSERT_EQ(drill.Questions.Count(), 1);
    const TQuestionItem &q = drill.Questions[0];
    EXPECT_EQ(q.Question, "I _ home.");
    EXPECT_EQ(q.WaveFile, "q.wav");
    EXPECT_EQ(q.HelpIndex, 12);
    EXPECT_EQ(q.CCount, 1);   // the first of the two highest scores
    ASSERT_EQ(q.Answers.Count(), 5);
    // Multiple-choice answers are numbered from 0, so the fifth answer is number 4. The typed
    // layouts checked at 107 number their answers from 1.
    EXPECT_EQ(q.Answers[4].AnswerNo, 4);
    EXPECT_EQ(q.Answers[4].Answer, "ans4");
    EXPECT_EQ(q.Answers[4].WaveFile, "a.wav");
    EXPECT_EQ(drill.CurrentIndex, 0);
}

TEST(Old41, PictureChoiceRecord)
{
    TDrill drill;
    // A picture record puts the picture file name where the question would be and gives its
    // answers no waves. The score 9 at index 3, against 1 everywhere else, makes CCount 3.
    QByteArray record = S("cat.jpg") + W(0);
    for (int i = 0; i < 5; ++i)
        record += WS("p" + QByteArray::number(i)) + WS("") + WS("") + B(i == 3 ? 9 : 1);
    ReadBytes41(drill, Old41Header() + record + W(0), 1);
    ASSERT_EQ(drill.Questions.Count(), 1);
    EXPECT_EQ(drill.Questions[0].PictureFile, "cat.jpg");
    EXPECT_EQ(drill.Questions[0].CCount, 3);
    EXPECT_EQ(drill.Header.FileType, 1);
}

TEST(Old41, TypedRecordsOfEachLayout)
{
    // DIC: every answer followed by a word.
    const QByteArray dic = TypedHead("house", 2) + TypedAnswer("dom") + W(0) + TypedAnswer("domek") + W(0);
    // PHR: a word between answers, then the prefix and two words.
    const QByteArray phr = TypedHead("He go.", 2) + TypedAnswer("He goes.") + W(0) + TypedAnswer("He went.")
        + S("He") + W(0) + W(0);
    // WPD: as PHR, the picture in the prefix's place, nothing after it.
    const QByteArray wpd = TypedHead("", 1) + TypedAnswer("dog") + S("dog.jpg");

    TDrill drill;
    // Two DIC records are read, and the second one is checked. This shows that reading the first
    // record leaves the stream aligned at the start of the next.
    ReadBytes41(drill, Old41Header() + dic + dic, 2);
    ASSERT_EQ(drill.Questions.Count(), 2);
    const TQuestionItem &d = drill.Questions[1];
    EXPECT_EQ(d.Question, "house");
    // WaveFile stays empty even though TypedHead wrote "dropped.wav" for the question.
    EXPECT_TRUE(d.WaveFile.isEmpty());
    ASSERT_EQ(d.Answers.Count(), 2);
    EXPECT_EQ(d.Answers[0].AnswerNo, 1);
    EXPECT_EQ(d.Answers[1].Answer, "domek");
    EXPECT_EQ(d.Answers[1].WaveFile, "domek.wav");
    // Typed answers carry no score byte, so CCount stays 0.
    EXPECT_EQ(d.CCount, 0);

    // The last record may lack its final word.
    ReadBytes41(drill, Old41Header() + phr + phr.left(phr.size() - 2), 6);
    // The count is 2, not 4, so reading into the same drill again replaces the earlier DIC
    // questions instead of appending to them.
    ASSERT_EQ(drill.Questions.Count(), 2);
    EXPECT_EQ(drill.Questions[1].Prefix, "He");
    EXPECT_EQ(drill.Questions[1].Answers[1].Answer, "He went.");

    // With kind 4, the string after the answer is read as PictureFile, and the record ends there
    // without any trailing words.
    ReadBytes41(drill, Old41Header() + wpd + wpd, 4);
    ASSERT_EQ(drill.Questions.Count(), 2);
    EXPECT_EQ(drill.Questions[0].PictureFile, "dog.jpg");
    EXPECT_EQ(drill.Questions[0].Answers[0].Answer, "dog");
}

TEST(Old41, RecordCutShortIsDroppedAndLongFilesReadToTheEnd)
{
    // Each record ends with the last answer's empty wave string, its score byte and the closing
    // zero word. Cutting 5 bytes removes exactly those, which leaves a partial record at the end
    // of the input.
    const QByteArray record = Old41Mlt("q", {1, 0, 0, 0, 0});
    QByteArray bytes = Old41Header();
    for (int i = 0; i < 2000; ++i)
        bytes += record;
    // Checks the premise that 2000 records pass 65536 bytes, so the reader has to continue past a
    // 64 KB boundary.
    ASSERT_GT(bytes.size(), 65536);
    bytes += record.left(record.size() - 5);
    TDrill drill;
    ReadBytes41(drill, bytes, 0);
    // The count stays 2000, so the partial record is dropped without an exception.
    EXPECT_EQ(drill.Questions.Count(), 2000);
}

TEST(Old41, LongTextsAreCutAtTheFieldLimit)
{
    const QByteArray longText(700, 'x');
    TDrill drill;
    // The question text is 700 'x' characters, but only 501 are kept. CCount still comes out as 4
    // from the scores 0,0,0,0,1, which shows the rest of the long field was passed over and the
    // later fields stayed aligned.
    ReadBytes41(drill, Old41Header() + Old41Mlt(longText, {0, 0, 0, 0, 1}), 0);
    ASSERT_EQ(drill.Questions.Count(), 1);
    EXPECT_EQ(drill.Questions[0].Question.size(), 501);
    EXPECT_EQ(drill.Questions[0].CCount, 4);
}

TEST(Old41, RefusesKindsWithoutRecordsAndShortHeaders)
{
    TDrill drill;
    // Binary reading of the VOC and STD kinds is refused with EZXError.
    EXPECT_THROW(ReadBytes41(drill, Old41Header() + Old41Mlt("q", {1, 0, 0, 0, 0}), OldKindVOC), EZXError);
    EXPECT_THROW(ReadBytes41(drill, Old41Header() + Old41Mlt("q", {1, 0, 0, 0, 0}), OldKindSTD), EZXError);
    // A header cut to 20 bytes raises EInOutError rather than EZXError.
    EXPECT_THROW(ReadBytes41(drill, Old41Header().left(20), 0), EInOutError);
}

QStringList Lines(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *s : items)
        out << QString::fromLatin1(s);
    return out;
}

// Gives two description lines followed by two runs of five instruction lines. Empty lines
// disappear when a run is joined, so "i2a" and "i2b" become "i2ai2b".
QStringList Header12() { return Lines({"english", "polski", "i2a", "i2b", "", "", "", "i1a", "", "", "", "i1e"}); }

TEST(Oldest, HeaderLines)
{
    TDrill drill;
    // The twelve header lines are given with no groups after them. RandomOrder 1 and Minimum 50
    // come from none of these lines, and an exercise without questions has CurrentIndex -1.
    ReadOldest(drill, Header12(), 2);
    EXPECT_EQ(drill.Header.Description2.Str, "english");
    EXPECT_EQ(drill.Header.Description1.Str, "polski");
    EXPECT_EQ(drill.Header.Instruction2.Str, "i2ai2b");
    EXPECT_EQ(drill.Header.Instruction1.Str, "i1ai1e");
    EXPECT_EQ(drill.Header.RandomOrder, 1);
    EXPECT_EQ(drill.Header.Minimum, 50);
    EXPECT_EQ(drill.Questions.Count(), 0);
    EXPECT_EQ(drill.CurrentIndex, -1);

    // Kind 0 uses only the two description lines as its header. The next eight lines form one
    // question, and Instruction1 is left empty.
    ReadOldest(drill, Lines({"en", "pl", "I _.", "a", "b", "", "", "", "", "b"}), 0);
    EXPECT_TRUE(drill.Header.Instruction1.Str.isEmpty());
    ASSERT_EQ(drill.Questions.Count(), 1);
    EXPECT_EQ(drill.Questions[0].Question, "I _.");
}

// One parameter row for OldestGroups. fileType is the kind expected in both the header and the
// item, and firstNumber is the AnswerNo of the first answer.
struct OldestCase {
    const char *name;
    int kind;
    std::vector<const char *> group;   // one group of lines
    quint8 fileType;
    const char *prefix;
    std::vector<const char *> answers;
    int firstNumber;
    int cCount;
};
// Lets gtest print the row by its name.
void PrintTo(const OldestCase &c, std::ostream *os) { *os << c.name; }

class OldestGroups : public ::testing::TestWithParam<OldestCase> {};

TEST_P(OldestGroups, ReadWholeGroupsOnly)
{
    const OldestCase &c = GetParam();
    // Kind 0 has a two-line header, while every other kind takes the twelve lines of Header12.
    QStringList lines = c.kind == 0 ? Lines({"en", "pl"}) : Header12();
    for (int copy = 0; copy < 2; ++copy)
        for (const char *l : c.group)
            lines << QString::fromLatin1(l);
    lines << QString::fromLatin1(c.group[0]);   // a part-group at the end
    TDrill drill;
    ReadOldest(drill, lines, c.kind);
    EXPECT_EQ(drill.Header.FileType, c.fileType);
    // Two full copies of the group plus one stray line give exactly two questions, so the leftover
    // line never becomes a question.
    ASSERT_EQ(drill.Questions.Count(), 2);
    const TQuestionItem &q = drill.Questions[1];
    EXPECT_EQ(q.Question, QString::fromLatin1(c.group[0]));
    EXPECT_EQ(q.Prefix, QString::fromLatin1(c.prefix));
    EXPECT_EQ(q.CCount, c.cCount);
    EXPECT_EQ(q.ItemType, c.fileType);
    ASSERT_EQ(q.Answers.Count(), static_cast<int>(c.answers.size()));
    for (int i = 0; i < q.Answers.Count(); ++i) {
        EXPECT_EQ(q.Answers[i].Answer, QString::fromLatin1(c.answers[i]));
        EXPECT_EQ(q.Answers[i].AnswerNo, c.firstNumber + i);
    }
}

// In MltLetter the last line "c" selects the third answer, so CCount is 2, and an unknown letter
// such as "x" gives 0. Empty answer lines are dropped. In PhrPrefix and QuePrefix the prefix line
// is joined to each answer with a space. In FixNoPrefixInAnswers the prefix is kept but not
// joined. For kinds 6, 7 and 8 CCount equals the number of answers. STD reads pairs of lines as
// kind 20.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OldestGroups,
    ::testing::Values(
        OldestCase{"MltLetter", 0, {"I _ home.", "go", "went", "gone", "", "", "", "c"}, 0, "", {"go", "went", "gone"}, 0, 2},
        OldestCase{"MltOtherLetter", 0, {"I _.", "a", "b", "", "", "", "", "x"}, 0, "", {"a", "b"}, 0, 0},
        OldestCase{"Dic", 2, {"house", "dom", "", "domek", "", "", ""}, 2, "", {"dom", "domek"}, 0, 1},
        OldestCase{"Fil", 5, {"I _ to _.", "go,school", "", "", "", "", "", ""}, 5, "", {"go,school"}, 0, 0},
        OldestCase{"PhrPrefix", 6, {"He go.", "He", "goes.", "", "went.", "", "", "", "", "", "", ""}, 6, "He",
                   {"He goes.", "He went."}, 1, 2},
        OldestCase{"QuePrefix", 8, {"You go?", "Do", "you go?", "", "", "", "", "", "", "", "", ""}, 8, "Do",
                   {"Do you go?"}, 1, 1},
        OldestCase{"FixNoPrefixInAnswers", 7, {"q", "use", "a1", "a2", "", "", "", "", "", "", "", ""}, 7, "use",
                   {"a1", "a2"}, 1, 2},
        OldestCase{"Std", OldKindSTD, {"word", "slowo"}, 20, "", {"slowo"}, 0, 0}),
    [](const ::testing::TestParamInfo<OldestCase> &info) { return std::string(info.param.name); });

TEST(Oldest, RefusesKindsWithoutGroups)
{
    TDrill drill;
    // These kinds, including -1, have no text group layout and throw EZXError.
    for (int kind : {1, 4, int(OldKindVOC), -1})
        EXPECT_THROW(ReadOldest(drill, Header12(), kind), EZXError) << kind;
}

TEST(Oldest, KindFollowsEachFilesExtension)
{
    // The kind comes from the extension in any letter case, for example "x.Std" and "x.VOC". An
    // unknown extension, or none at all, gives -1.
    EXPECT_EQ(OldKindIndex("/a/b.mlt"), 0);
    EXPECT_EQ(OldKindIndex("x.Std"), OldKindSTD);
    EXPECT_EQ(OldKindIndex("x.VOC"), OldKindVOC);
    EXPECT_EQ(OldKindIndex("x.TRA"), 9);
    EXPECT_EQ(OldKindIndex("x.LTE"), -1);
    EXPECT_EQ(OldKindIndex("x"), -1);
}

// A "ZX50" exercise, protected under password when it is not empty.
QByteArray Zx50Bytes(const QString &password)
{
    const bool locked = !password.isEmpty();
    // A locked exercise encrypts its texts with the password, while an open one only scrambles
    // them.
    auto text = [&](const QByteArray &t) {
        return locked ? S(EncryptString(QString::fromLatin1(t), password).toLatin1()) : S(ScrambleText(t));
    };
    QByteArray h = S("ZX50") + S("Zentarix v 5.0");
    // The protection marker and the stored password are encrypted only when a password is given.
    // Without one, the marker is written plain and the password field is empty.
    h += locked ? S(EncryptString(ProtectionMarker, password).toLatin1()) : S(ProtectionMarker.toLatin1());
    h += locked ? S(EncryptString(password, ExerciseKeyText).toLatin1()) : S("");
    // The minimum, W(70), is written here and checked after conversion at 356.
    h += W(2) + WS("opis") + WS("desc") + WS("") + WS("") + W(0) + W(70) + B(1) + W(0) + WS("") + WS("") + W(1);
    // One question, "house", follows; its answer "dom" and that answer's wave come on the next
    // line.
    h += W(1) + text("house") + W(0) + W(1) + W(0) + S("") + S("") + S("");
    h += W(0) + text("dom") + S("dom.wav");
    return h;
}

class ConverterFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        Drill = new TDrill;
        Converter = new TConverter;
        // The converter is installed globally for the length of the test. TearDown uninstalls it
        // before deleting it, so no pointer to a deleted converter is left behind.
        SetDrillConverter(Converter);
    }
    void TearDown() override
    {
        SetDrillConverter(nullptr);
        delete Converter;
        Converter = nullptr;
        delete Drill;
        Drill = nullptr;
    }
    QString Write(const QString &relative, const QByteArray &bytes) { return Folders.WriteFile(relative, bytes); }
    static QByteArray Read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    TestFolders Folders;
};

TEST_F(ConverterFiles, ConvertsInPlaceKeepingTheOriginal)
{
    const QByteArray old = Old41Header() + Old41Mlt("q", {0, 1, 0, 0, 0});
    const QString path = Write("ex/a.MLT", old);
    // Converts the file in place. The original bytes must survive unchanged in path + ".BAK", and
    // NeedsConversion must then report that nothing is left to convert.
    Converter->Convert(path, 1);
    EXPECT_EQ(Read(path + ".BAK"), old);
    quint8 generation = 0;
    EXPECT_FALSE(NeedsConversion(path, generation));
    TDrill check;
    // LoadNoConvert bypasses the converter, so the checks see exactly what the conversion wrote.
    check.LoadNoConvert(path, QString());
    ASSERT_EQ(check.Questions.Count(), 1);
    EXPECT_EQ(check.Questions[0].CCount, 1);
    EXPECT_EQ(check.Header.Minimum, 60);
}

TEST_F(ConverterFiles, TakenBackupNamesAreNeverOverwritten)
{
    const QByteArray old = Old41Header() + Old41Mlt("q", {1, 0, 0, 0, 0});
    const QString path = Write("ex/a.MLT", old);
    Write("ex/a.MLT.BAK", "first");
    Write("ex/a.MLT.bak1", "second");
    // ".BAK" and ".bak1" both count as taken, even though their letter case differs. The first
    // free name is therefore ".BAK2", and the conversion writes its backup there without touching
    // "first".
    EXPECT_EQ(FreeBackupName(path), path + ".BAK2");
    Converter->Convert(path, 1);
    EXPECT_EQ(Read(path + ".BAK"), "first");
    EXPECT_EQ(Read(path + ".BAK2"), old);
}

TEST_F(ConverterFiles, RefusedFilesAreLeftUntouched)
{
    // An unreadable file of a kind that never had an older form.
    const QString lte = Write("ex/a.LTE", "garbage\r\nlines\r\n");
    // A .LTE file that cannot be read throws EZXError, and it is neither changed nor backed up.
    EXPECT_THROW(Drill->LoadFromFile(lte, QString()), EZXError);
    EXPECT_EQ(Read(lte), "garbage\r\nlines\r\n");
    EXPECT_FALSE(QFileInfo::exists(lte + ".BAK"));

    const QString voc = Write("ex/a.VOC", "x\r\n");
    // Converting a VOC file throws as well, and its bytes are left as they were.
    EXPECT_THROW(Converter->Convert(voc, 4), EZXError);
    EXPECT_EQ(Read(voc), "x\r\n");

    // A write that fails puts nothing in place of the source.
    const QString dep = Write("ex/b.DEP", Old41Header() + TypedHead("q", 1) + TypedAnswer("a") + W(0));
    QString newName;
    // The target folder does not exist, so ConvertTo throws. The source stays where it is, and no
    // backup is made.
    EXPECT_THROW(Converter->ConvertTo(dep, Folders.Root() + "/missing/folder", newName, 1), EZXError);
    EXPECT_TRUE(QFileInfo(dep).isFile());
    EXPECT_FALSE(QFileInfo::exists(dep + ".BAK"));
}

TEST_F(ConverterFiles, ProtectedZx50KeepsItsTextsAndPassword)
{
    const QString path = Write("ex/p.DIC", Zx50Bytes("tajne"));
    Converter->Convert(path, 2);
    TDrill check;
    TFileHeader header;
    check.ReadHeaderNoConvert(path, header);
    // After conversion the signature is ZX51, and StoredPassword returns the original password, so
    // the file opens with it.
    ASSERT_EQ(header.AppSig, "ZX51");
    EXPECT_EQ(header.StoredPassword, "tajne");
    check.LoadNoConvert(path, header.StoredPassword);
    ASSERT_EQ(check.Questions.Count(), 1);
    EXPECT_EQ(check.Questions[0].Question, "house");
    EXPECT_EQ(check.Questions[0].Answers[0].Answer, "dom");
    EXPECT_EQ(check.Header.Minimum, 70);
    // Comparing the backup with a second call to Zx50Bytes relies on the encryption producing the
    // same bytes for the same input.
    EXPECT_EQ(Read(path + ".BAK"), Zx50Bytes("tajne"));
}

TEST_F(ConverterFiles, ConvertToRenamesKindsAndLeavesTheSource)
{
    // DEP becomes dic, QUE becomes phr and FIL becomes tra, each with a lower-case extension,
    // while MLT keeps its name.
    const struct { const char *name; int kind; QByteArray body; const char *expected; } cases[] = {
        {"d.DEP", 3, TypedHead("q", 1) + TypedAnswer("a") + W(0), "d.dic"},
        {"q.QUE", 8, TypedHead("q", 1) + TypedAnswer("a") + S("pre") + W(0) + W(0), "q.phr"},
        {"f.FIL", 5, TypedHead("q", 1) + TypedAnswer("a") + W(0), "f.tra"},
        {"m.MLT", 0, Old41Mlt("q", {1, 0, 0, 0, 0}), "m.MLT"},
    };
    const QString dest = Folders.Root() + "/out";
    ASSERT_TRUE(QDir().mkpath(dest));
    for (const auto &c : cases) {
        const QByteArray bytes = Old41Header() + c.body;
        const QString source = Write(QString("src/") + c.name, bytes);
        QString newName;
        Converter->ConvertTo(source, dest, newName, 1);
        EXPECT_EQ(newName, dest + "/" + c.expected);
        // ConvertTo into another folder leaves the source bytes untouched.
        EXPECT_EQ(Read(source), bytes) << c.name;
        // Reads the fixture's Drill, whose header is expected to hold the kind of the source just
        // converted: 3, 8, 5 or 0.
        EXPECT_EQ(Drill->Header.FileType, c.kind);
        TDrill check;
        check.LoadNoConvert(newName, QString());
        EXPECT_EQ(check.Questions.Count(), 1) << c.name;
        if (c.kind == 0) {
            // For the MLT case the low bit of WordField2 is expected to be set after conversion.
            EXPECT_EQ(check.Header.WordField2 % 2, 1);
        }
    }
}

TEST_F(ConverterFiles, ConvertToTheOwnFolderKeepsABackup)
{
    const QByteArray bytes = Old41Header() + TypedHead("q", 1) + TypedAnswer("a") + W(0);
    const QString source = Write("src/d.DEP", bytes);
    QString newName;
    // Converting into the source's own folder, given here with a trailing slash, removes d.DEP.
    // The original survives only as d.DEP.BAK next to the new d.dic.
    Converter->ConvertTo(source, Folders.Root() + "/src/", newName, 1);
    EXPECT_EQ(newName, Folders.Root() + "/src/d.dic");
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_EQ(Read(source + ".BAK"), bytes);
}

TEST_F(ConverterFiles, ConvertToAsksBeforeWritingOverAnotherFile)
{
    const QByteArray bytes = Old41Header() + TypedHead("q", 1) + TypedAnswer("a") + W(0);
    // The existing file may differ in letter case from the target name. A file with the new
    // extension in the source's own folder also counts as one that would be overwritten.
    const struct { const char *name; const char *existing; bool allow; } cases[] = {
        {"refused", "out/d.dic", false},
        {"refusedOtherCase", "out/D.DIC", false},
        {"allowed", "out/D.DIC", true},
        {"ownFolderNewExtension", "src/d.dic", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestFolders folders;
        const QString source = folders.WriteFile("src/d.DEP", bytes);
        const QString existing = folders.WriteFile(c.existing, "keep me");
        const QString dest = QFileInfo(existing).absolutePath();
        QStringList asked;
        // The callback records every file it is asked about and answers with c.allow. It is reset
        // after each case so that later cases and tests do not see it.
        SetConvertOverwriteQuestion([&](const QString &file) {
            asked << file;
            return c.allow;
        });
        // newName starts out as "stale" so the refused cases can show it being cleared to empty.
        QString newName = "stale";
        Converter->ConvertTo(source, dest, newName, 1);
        SetConvertOverwriteQuestion(nullptr);
        EXPECT_EQ(asked, QStringList{existing});
        EXPECT_EQ(Read(source), bytes);
        if (c.allow) {
            EXPECT_EQ(newName, existing);
            TDrill check;
            check.LoadNoConvert(existing, QString());
            EXPECT_EQ(check.Questions.Count(), 1);
            // When overwriting is allowed, the existing name is reused in its own letter case, so
            // no lower-case copy appears beside it.
            EXPECT_FALSE(QFileInfo::exists(dest + "/d.dic"));   // no twin in other letter case
        } else {
            EXPECT_EQ(newName, QString());
            EXPECT_EQ(Read(existing), "keep me");
        }
    }
}

TEST_F(ConverterFiles, ConvertToWithoutAQuestionNeverWritesOverAFile)
{
    const QByteArray bytes = Old41Header() + TypedHead("q", 1) + TypedAnswer("a") + W(0);
    const QString source = Write("src/d.DEP", bytes);
    const QString existing = Write("out/d.dic", "keep me");
    QString newName;
    // No question callback is installed, so ConvertTo refuses to overwrite: the existing file is
    // kept and newName comes back empty.
    Converter->ConvertTo(source, Folders.Root() + "/out", newName, 1);
    EXPECT_EQ(newName, QString());
    EXPECT_EQ(Read(existing), "keep me");
}

// Reading an old file into the exercise through the loaders converts it on the way.
TEST_F(ConverterFiles, LoadersConvertWithoutDisturbingTheExercise)
{
    // A text PHR file with the twelve header lines and one group of twelve lines. The group is "He
    // go.", "He", "goes." and nine empty lines.
    const QString old = Write("ex/o.PHR", Header12().join("\r\n").toLatin1() + "\r\nHe go.\r\nHe\r\ngoes.\r\n"
                                              + QByteArray("\r\n").repeated(9));
    Drill->Clear();
    Drill->Header.FileType = 6;
    TQuestionItem &q = Drill->Questions.Add();
    q.Question = QStringLiteral("kept");
    // Appending converts the file on disk, which leaves a .BAK next to it. The question added
    // before stays first, and the new question's answer joins the prefix "He" with "goes.".
    Drill->AppendFromFile(old, QString());
    ASSERT_EQ(Drill->Questions.Count(), 2);
    EXPECT_EQ(Drill->Questions[0].Question, "kept");
    EXPECT_EQ(Drill->Questions[1].Answers[0].Answer, "He goes.");
    EXPECT_TRUE(QFileInfo(old + ".BAK").isFile());
}

} // namespace
