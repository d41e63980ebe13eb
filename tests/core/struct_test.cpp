/*
 * Tests the exercise file format and the TDrill load and save paths: golden bytes for both
 * generations, protected round trips, truncated and failing input, conversion checks, large saves
 * split across threads, and saves that copy the bytes of questions nobody reached. S, W and B
 * spell little-endian fields, so expected files can be built by hand; HeaderBytes and
 * OneQuestionBytes give whole files from them. LoadBytes feeds a QBuffer to LoadFromDevice, and
 * ExerciseFile gives each test its own folders. Many tests compare a drill whose questions were
 * read with one whose were not, since both must save the same bytes.
 */
#include "core/Crypt.h"
#include "core/hmsg.h"
#include "core/struct.h"
#include "core/tools.h"
#include "platform/Cp1250.h"
#include "platform/SafeFile.h"
#include "tests/common/FailingReads.h"
#include "tests/common/FullDisk.h"
#include "tests/common/TestFolders.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace {

// Little helpers to spell expected file bytes.
QByteArray S(const QByteArray &text)
{
    // A 16-bit length, low byte first, then the raw bytes; "abc" becomes 03 00 61 62 63.
    QByteArray out;
    out += static_cast<char>(text.size() & 0xFF);
    out += static_cast<char>(text.size() >> 8);
    return out + text;
}
// Low byte first: W(0x0102) gives 02 01.
QByteArray W(quint16 v) { return QByteArray(1, static_cast<char>(v & 0xFF)) + QByteArray(1, static_cast<char>(v >> 8)); }
QByteArray B(quint8 v) { return QByteArray(1, static_cast<char>(v)); }
// The four words and four strings that a current-generation question or answer carries after its
// older fields, all zero or empty.
QByteArray Extras() { return W(0) + W(0) + W(0) + W(0) + S("") + S("") + S("") + S(""); }

// Header fields in file order: signature, version text, protection marker, password, kind, four
// pairs of empty strings, then words and a byte, four more strings, the question count and, for
// the current generation, extras ending with StringField3 "0". With sig "ZX51", count 0 and extras
// on, these are the 82 bytes a new, empty drill saves.
QByteArray HeaderBytes(const QByteArray &sig, quint16 type, quint16 count, bool extras)
{
    QByteArray h = S(sig) + S("Zentarix v 5.0") + S(ProtectionMarker.toLatin1()) + S("") + W(type);
    for (int i = 0; i < 4; ++i) h += S("") + S("");
    h += W(0) + W(50) + B(1) + W(0) + S("") + S("") + S("") + S("") + W(count);
    if (extras) h += W(0) + W(0) + W(0) + W(0) + S("") + S("") + S("0") + S("");
    return h;
}

// Unprotected texts are stored with each byte raised by one, wrapping: "abc" is stored as "bcd",
// and 0xFF becomes 0x00.
QByteArray Shifted(const QByteArray &text)
{
    QByteArray out = text;
    for (char &c : out) c = static_cast<char>(static_cast<unsigned char>(c) + 1);
    return out;
}

// One FIX question "abc" with answers "x" (correct) and "yz".
QByteArray OneQuestionBytes(const QByteArray &sig, bool extras)
{
    // Question record: number, shifted text, a word, the answer count 2, a word, the sound name
    // (not shifted) and two strings.
    QByteArray q = W(1) + S(Shifted("abc")) + W(0) + W(2) + W(0) + S("q.wav") + S("") + S("");
    if (extras) q += Extras();
    // Answer record: number, shifted text and sound name.
    QByteArray a1 = W(1) + S(Shifted("x")) + S("");
    QByteArray a2 = W(2) + S(Shifted("yz")) + S("a.wav");
    if (extras) {
        a1 += Extras();
        a2 += Extras();
    }
    return HeaderBytes(sig, 7, 1, extras) + q + a1 + a2;
}

// The same exercise that OneQuestionBytes spells, so a save can be compared with those bytes.
void FillOneQuestion(TDrill &drill)
{
    drill.Clear();
    drill.Header.FileType = 7;
    TQuestionItem &q = drill.Questions.Add();
    q.QuestionNo = 1;
    q.Question = QStringLiteral("abc");
    q.WaveFile = QStringLiteral("q.wav");
    TAnswerItem &a1 = q.Answers.Add();
    a1.AnswerNo = 1;
    a1.Answer = QStringLiteral("x");
    TAnswerItem &a2 = q.Answers.Add();
    a2.AnswerNo = 2;
    a2.Answer = QStringLiteral("yz");
    a2.WaveFile = QStringLiteral("a.wav");
}

// Loads from memory; the password is empty unless a protected exercise is given.
void LoadBytes(TDrill &drill, const QByteArray &bytes, const QString &password = QString())
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    drill.LoadFromDevice(buffer, password);
}

class ExerciseFile : public testing::Test {
protected:
    TestFolders Folders;
    QString Path(const QString &name) const { return Folders.DataDir() + name; }
};

// A new drill saves as the header alone, with the current signature and a count of zero, and
// SaveToFile records the path in FileName.
TEST_F(ExerciseFile, NewExerciseIs82Bytes)
{
    TDrill drill;
    const QString path = Path(QStringLiteral("new.MLT"));
    ASSERT_TRUE(drill.SaveToFile(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.size(), 82);
    EXPECT_EQ(bytes, HeaderBytes("ZX51", 0, 0, true));
    EXPECT_EQ(drill.FileName, path);
}

// The ZX50 bytes lack the extras on the header, question and answers, yet they load to the same
// exercise and save back as the current ZX51 bytes with the extras.
TEST_F(ExerciseFile, OneQuestionGoldenBytesInBothGenerations)
{
    TDrill drill;
    FillOneQuestion(drill);
    EXPECT_EQ(drill.SaveToBytes(), OneQuestionBytes("ZX51", true));

    // A previous-generation file reads without extras and is written back current.
    TDrill old;
    LoadBytes(old, OneQuestionBytes("ZX50", false));
    ASSERT_EQ(old.Questions.Count(), 1);
    EXPECT_EQ(old.Header.AppSig, QStringLiteral("ZX50"));
    EXPECT_EQ(old.Questions[0].Question, QStringLiteral("abc"));
    EXPECT_EQ(old.Questions[0].Answers[1].Answer, QStringLiteral("yz"));
    EXPECT_EQ(old.Questions[0].Answers[1].WaveFile, QStringLiteral("a.wav"));
    EXPECT_EQ(old.SaveToBytes(), OneQuestionBytes("ZX51", true));
}

// Session state is not read from a file: Done and UserAnswer come back cleared, and ItemType takes
// the header's kind, 7. CurrentIndex is 0 when there are questions and -1 when there are none.
TEST_F(ExerciseFile, LoadSetsSessionFieldsAndCurrentIndex)
{
    TDrill drill;
    FillOneQuestion(drill);
    drill.Questions[0].Done = 1;
    drill.Questions[0].UserAnswer = QStringLiteral("typed");
    const QByteArray bytes = drill.SaveToBytes();
    TDrill loaded;
    LoadBytes(loaded, bytes);
    const TQuestionItem &q = loaded.Questions[0];
    EXPECT_EQ(q.Done, 0);
    EXPECT_EQ(q.UserAnswer, QString());
    EXPECT_EQ(q.ItemType, 7);
    EXPECT_EQ(loaded.CurrentIndex, 0);

    TDrill empty;
    LoadBytes(empty, HeaderBytes("ZX51", 3, 0, true));
    EXPECT_EQ(empty.CurrentIndex, -1);
    EXPECT_EQ(empty.Header.FileType, 3);
}

// ReadHeader reports IsEncrypted and the stored password. The PP read back equals the marker
// enciphered under "TAJNE" in capitals, though the drill set it under "tajne". A load with the
// stored password gives the non-ASCII text back.
TEST_F(ExerciseFile, ProtectedRoundTrip)
{
    TDrill drill;
    FillOneQuestion(drill);
    drill.Questions[0].Question = QStringLiteral("Zażółć gęślą jaźń");
    drill.Header.Password = QStringLiteral("tajne");
    drill.Header.PP = EncryptString(ProtectionMarker, QStringLiteral("tajne"));
    const QString path = Path(QStringLiteral("p.FIX"));
    ASSERT_TRUE(drill.SaveToFile(path));

    TFileHeader header;
    drill.ReadHeader(path, header);
    EXPECT_EQ(header.IsEncrypted, 1);
    EXPECT_EQ(header.StoredPassword, QStringLiteral("tajne"));
    EXPECT_EQ(header.PP, EncryptString(ProtectionMarker, QStringLiteral("TAJNE")));
    EXPECT_TRUE(drill.IsEncrypted(path));

    TDrill loaded;
    loaded.LoadFromFile(path, header.StoredPassword);
    EXPECT_EQ(loaded.Questions[0].Question, QStringLiteral("Zażółć gęślą jaźń"));
    EXPECT_EQ(loaded.Questions[0].Answers[1].Answer, QStringLiteral("yz"));

    // A wrong password is not detected: same lengths, other bytes.
    TDrill wrong;
    wrong.LoadFromFile(path, QStringLiteral("other"));
    // 17 characters, the length of the original text.
    EXPECT_EQ(wrong.Questions[0].Question.size(), 17);
    EXPECT_NE(wrong.Questions[0].Question, QStringLiteral("Zażółć gęślą jaźń"));
}

// Every text of a protected exercise is under one key, and its stored
// password under another: a save and a load build each key's schedule once,
// not once for each of the file's texts.
TEST_F(ExerciseFile, AProtectedFileBuildsEachKeyScheduleOnce)
{
    // 40 questions with two answers each make 120 texts under one key, yet the counter may rise by
    // at most two for the save and two for the load.
    TDrill drill;
    drill.Header.FileType = 7;
    for (int n = 1; n <= 40; ++n) {
        TQuestionItem &q = drill.Questions.Add();
        q.QuestionNo = quint16(n);
        q.Question = QStringLiteral("pytanie %1").arg(n);
        for (int a = 1; a <= 2; ++a) q.Answers.Add().Answer = QStringLiteral("odpowiedź %1.%2").arg(n).arg(a);
    }
    // The password carries the counter's current value, so it differs from keys used earlier in
    // the process.
    const QString password = QStringLiteral("klucz-%1").arg(CipherKeySchedulesBuilt());
    drill.Header.Password = password;
    drill.Header.PP = EncryptString(ProtectionMarker, password);
    const QString path = Path(QStringLiteral("many.FIX"));
    const qint64 beforeSave = CipherKeySchedulesBuilt();
    ASSERT_TRUE(drill.SaveToFile(path));
    EXPECT_LE(CipherKeySchedulesBuilt() - beforeSave, 2);

    TDrill loaded;
    const qint64 beforeLoad = CipherKeySchedulesBuilt();
    loaded.LoadFromFile(path, password);
    ASSERT_EQ(loaded.Questions.Count(), 40);
    for (int n = 0; n < 40; ++n) {
        EXPECT_EQ(loaded.Questions[n].Question, QStringLiteral("pytanie %1").arg(n + 1));
        EXPECT_EQ(loaded.Questions[n].Answers[1].Answer, QStringLiteral("odpowiedź %1.2").arg(n + 1));
    }
    EXPECT_LE(CipherKeySchedulesBuilt() - beforeLoad, 2);
}

TEST_F(ExerciseFile, UnprotectedTextsAreShiftedAndByte255Survives)
{
    TDrill drill;
    FillOneQuestion(drill);
    const QString withFF = QStringLiteral("a") + QChar(u'\u02d9') + QStringLiteral("b"); // byte 0xFF in the middle
    drill.Questions[0].Question = withFF;
    const QByteArray bytes = drill.SaveToBytes();
    // "a˙b" is the code-page bytes 61 FF 62; raised by one they become 62 00 63, stored after the
    // length word 03 00.
    EXPECT_TRUE(bytes.contains(S(QByteArray("b\0c", 3))));
    TDrill loaded;
    LoadBytes(loaded, bytes);
    EXPECT_EQ(loaded.Questions[0].Question, withFF);
    EXPECT_EQ(loaded.Questions[0].Answers.Count(), 2);
}

// Every shorter prefix of a one-question file loads without throwing and never yields more
// questions or answers than the whole file holds.
TEST_F(ExerciseFile, TruncatedAtEveryLengthReadsWhatIsThere)
{
    TDrill source;
    FillOneQuestion(source);
    const QByteArray whole = source.SaveToBytes();
    for (int length = 0; length < whole.size(); ++length) {
        TDrill drill;
        ASSERT_NO_THROW(LoadBytes(drill, whole.left(length))) << length;
        EXPECT_LE(drill.Questions.Count(), 1) << length;
        if (drill.Questions.Count() == 1) {
            EXPECT_LE(drill.Questions[0].Answers.Count(), 2) << length;
        }
    }
}

// The count in the header bounds the reading: with nothing after it, no question is made and
// CurrentIndex stays -1.
TEST_F(ExerciseFile, ClaimedCountsAreNotTrusted)
{
    // A header promising 65535 questions followed by nothing.
    TDrill drill;
    LoadBytes(drill, HeaderBytes("ZX51", 7, 0xFFFF, true));
    EXPECT_EQ(drill.Questions.Count(), 0);
    EXPECT_EQ(drill.CurrentIndex, -1);
}

// A range from 10 of 10 over 15 questions is cut to the 5 that exist, 10 to 14. FileName keeps the
// drill's own name, and Header.QuestionCount is set to the count written, 5. The first question
// saved is number 110.
TEST_F(ExerciseFile, SaveToOtherNameKeepsFileNameAndSaveRangeCounts)
{
    TDrill drill;
    for (int i = 0; i < 15; ++i) drill.Questions.Add().QuestionNo = static_cast<quint16>(100 + i);
    drill.FileName = Path(QStringLiteral("main.FIX"));
    ASSERT_TRUE(drill.SaveRange(Path(QStringLiteral("part.FIX")), 10, 10));
    EXPECT_EQ(drill.FileName, Path(QStringLiteral("main.FIX")));
    EXPECT_EQ(drill.Header.QuestionCount, 5);
    TDrill part;
    part.LoadFromFile(Path(QStringLiteral("part.FIX")), QString());
    ASSERT_EQ(part.Questions.Count(), 5);
    EXPECT_EQ(part.Questions[0].QuestionNo, 110);
}

// A 70000-character text is longer than a field may be, so the save fails with a message, and the
// earlier file keeps its size. A folder that does not exist fails the same way.
TEST_F(ExerciseFile, FailedSaveKeepsTheOldFile)
{
    TDrill drill;
    const QString path = Path(QStringLiteral("keep.MLT"));
    ASSERT_TRUE(drill.SaveToFile(path));
    const qint64 before = QFileInfo(path).size();

    TQuestionItem &q = drill.Questions.Add();
    q.Question = QString(70000, QLatin1Char('x'));
    EXPECT_FALSE(drill.SaveToFile(path));
    EXPECT_FALSE(drill.LastError().isEmpty());
    EXPECT_EQ(QFileInfo(path).size(), before);

    EXPECT_FALSE(drill.SaveToFile(Folders.DataDir() + QStringLiteral("no/such/folder/x.MLT")));
    EXPECT_FALSE(drill.LastError().isEmpty());
}

// 65536 questions exceed the 16-bit count; the save is refused and no file is created.
TEST_F(ExerciseFile, TooManyQuestionsIsRefused)
{
    TDrill drill;
    for (int i = 0; i < 65536; ++i) drill.Questions.Add();
    EXPECT_FALSE(drill.SaveToFile(Path(QStringLiteral("big.FIX"))));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("big.FIX"))));
}

// The converter counts its calls. A missing file throws EFOpenError before any conversion is
// tried, and the drill keeps the question it held.
TEST_F(ExerciseFile, MissingFileIsReportedBeforeConversion)
{
    struct Recorder : IDrillConverter {
        int Calls = 0;
        void Convert(const QString &, quint8) override { ++Calls; }
    } recorder;
    SetDrillConverter(&recorder);
    TDrill drill;
    FillOneQuestion(drill);
    EXPECT_THROW(drill.LoadFromFile(Path(QStringLiteral("missing.MLT")), QString()), EFOpenError);
    EXPECT_EQ(recorder.Calls, 0);
    EXPECT_EQ(drill.Questions.Count(), 1);
    SetDrillConverter(nullptr);
}

// Saving a choice kind (0) removes empty answers from the drill itself and moves CCount to the
// correct answer's new place. {"", a, "", b} with CCount 3 (b) becomes {a, b} with CCount 1. When
// the correct answer was the empty one, CCount becomes 0. AnswersCount follows the new number of
// answers.
TEST_F(ExerciseFile, ChoiceKindsDropEmptyAnswersAndKeepTheCorrectOne)
{
    struct Case {
        QStringList answers;
        int correct;
        int expectedCorrect;
        int expectedCount;
    };
    const Case cases[] = {
        {{"", "a", "", "b"}, 3, 1, 2},  // empties before the correct one
        {{"a", "", "b"}, 0, 0, 2},      // correct before the empty one
        {{"a", "", "b"}, 1, 0, 2},      // the correct answer itself was empty
        {{"", ""}, 1, 0, 0},
    };
    for (const Case &c : cases) {
        TDrill drill;
        drill.Header.FileType = 0;
        TQuestionItem &q = drill.Questions.Add();
        for (const QString &text : c.answers) q.Answers.Add().Answer = text;
        q.CCount = static_cast<quint16>(c.correct);
        drill.SaveToBytes();
        EXPECT_EQ(q.Answers.Count(), c.expectedCount);
        EXPECT_EQ(q.CCount, c.expectedCorrect);
        EXPECT_EQ(q.AnswersCount, c.expectedCount);
    }
}

// The current signature needs no conversion; the ZX50 file, the file starting "41", the text file,
// a missing file and an unknown extension all do, each with the generation value listed.
// generation starts at 99, so every case must set it. ReadHeaderNoConvert on the older file
// reports AppSig "Not ZX51".
TEST_F(ExerciseFile, NeedsConversionByExtensionAndSignature)
{
    TDrill drill;
    ASSERT_TRUE(drill.SaveToFile(Path(QStringLiteral("cur.MLT"))));
    Folders.WriteFile(QStringLiteral("data/old.FIX"), S("ZX50") + S("x"));
    Folders.WriteFile(QStringLiteral("data/older.fix"), S("41xx"));
    Folders.WriteFile(QStringLiteral("data/text.TRA"), "hello\r\nworld\r\n");
    struct Case {
        const char *name;
        bool needs;
        int generation;
    };
    const Case cases[] = {
        {"cur.MLT", false, 3}, {"old.FIX", true, 2}, {"older.fix", true, 1},
        {"text.TRA", true, 0}, {"missing.MLT", true, 0}, {"notes.txt", true, 4},
    };
    for (const Case &c : cases) {
        quint8 generation = 99;
        EXPECT_EQ(NeedsConversion(Path(QString::fromLatin1(c.name)), generation), c.needs) << c.name;
        EXPECT_EQ(generation, c.generation) << c.name;
    }
    TFileHeader header;
    drill.ReadHeaderNoConvert(Path(QStringLiteral("old.FIX")), header);
    EXPECT_EQ(header.AppSig, QStringLiteral("Not ZX51"));
}

// With the plain protection marker, a file is not encrypted even though it has a password, and the
// password is still stored in the header.
TEST_F(ExerciseFile, PlainMarkerMeansNotEncryptedWhateverThePassword)
{
    TDrill drill;
    drill.Header.Password = QStringLiteral("ignored");
    const QString path = Path(QStringLiteral("plain.MLT"));
    ASSERT_TRUE(drill.SaveToFile(path));
    EXPECT_FALSE(drill.IsEncrypted(path));
    TFileHeader header;
    drill.ReadHeader(path, header);
    EXPECT_EQ(header.StoredPassword, QStringLiteral("ignored"));
}

// The path is found whatever the case of its letters: MIXED.fix opens Mixed.FIX.
TEST_F(ExerciseFile, PathLookedUpWithoutRegardToCase)
{
    TDrill drill;
    FillOneQuestion(drill);
    ASSERT_TRUE(drill.SaveToFile(Path(QStringLiteral("Mixed.FIX"))));
    TDrill loaded;
    loaded.LoadFromFile(Path(QStringLiteral("MIXED.fix")), QString());
    EXPECT_EQ(loaded.Questions.Count(), 1);
}

// A new drill starts with no current question, Minimum 50, random order and the plain marker.
// Clear resets everything, including instruction sounds, FileName, questions and counters, except
// the kind.
TEST(ExerciseModel, ClearKeepsKindAndResetsTheRest)
{
    TDrill drill;
    EXPECT_EQ(drill.CurrentIndex, -1);
    EXPECT_EQ(drill.Header.Minimum, 50);
    EXPECT_EQ(drill.Header.RandomOrder, 1);
    EXPECT_EQ(drill.Header.StringField3, QStringLiteral("0"));
    EXPECT_EQ(drill.Header.PP, ProtectionMarker);
    drill.Header.FileType = 12;
    drill.Header.Instruction1.Wave = QStringLiteral("i.wav");
    drill.FileName = QStringLiteral("x");
    drill.Questions.Add();
    drill.CorrectCount = 3;
    drill.Clear();
    EXPECT_EQ(drill.Header.FileType, 12);
    EXPECT_TRUE(drill.Header.Instruction1.Wave.isEmpty());
    EXPECT_TRUE(drill.FileName.isEmpty());
    EXPECT_EQ(drill.Questions.Count(), 0);
    EXPECT_EQ(drill.CorrectCount, 0);
}

// Assign copies the question's own fields, including session fields such as Done and UserAnswer,
// but not its answers: b keeps its two. GetItem past the end throws EListError.
TEST(ExerciseModel, AssignCopiesTheRecordButNotTheAnswers)
{
    TDrill drill;
    TQuestionItem &a = drill.Questions.Add();
    TQuestionItem &b = drill.Questions.Add();
    a.Question = QStringLiteral("q");
    a.Done = 1;
    a.UserAnswer = QStringLiteral("u");
    a.Answers.Add();
    b.Answers.Add();
    b.Answers.Add();
    b.Assign(a);
    EXPECT_EQ(b.Question, QStringLiteral("q"));
    EXPECT_EQ(b.Done, 1);
    EXPECT_EQ(b.UserAnswer, QStringLiteral("u"));
    EXPECT_EQ(b.Answers.Count(), 2);
    EXPECT_THROW(drill.Questions.GetItem(2), EListError);
}

// Header of the test file format: two strings, the marker, two descriptions and the count.
// RandomOrder reads as 0. A file one byte short, or one that does not exist, throws EInOutError.
TEST(TestHeader, ReadsItsFieldsAndRaisesWhenShort)
{
    TestFolders folders;
    const QByteArray good = S("a") + S("b") + S(ProtectionMarker.toLatin1()) + S("Opis") + S("Desc") + W(12);
    const QString path = folders.WriteFile(QStringLiteral("t.TES"), good);
    TFileHeader header;
    ReadTestHeader(path, header);
    EXPECT_EQ(header.RandomOrder, 0);
    EXPECT_EQ(header.Description1.Str, QStringLiteral("Opis"));
    EXPECT_EQ(header.Description2.Str, QStringLiteral("Desc"));
    EXPECT_EQ(header.QuestionCount, 12);
    const QString shortPath = folders.WriteFile(QStringLiteral("s.TES"), good.left(good.size() - 1));
    EXPECT_THROW(ReadTestHeader(shortPath, header), EInOutError);
    EXPECT_THROW(ReadTestHeader(folders.Root() + QStringLiteral("/none.TES"), header), EInOutError);
}

} // namespace

// ExerciseKey is read from the [Keys] section; when the ini is missing, the built-in default is
// used.
TEST(KeyTexts, ExerciseKeyComesFromTheIniWithItsDefault)
{
    TestFolders folders;
    const QString ini = folders.WriteFile(QStringLiteral("program/zx50.ini"), "[Keys]\r\nExerciseKey=OTHER\r\n");
    LoadKeyTexts(ini);
    EXPECT_EQ(ExerciseKeyText, QStringLiteral("OTHER"));
    LoadKeyTexts(folders.Root() + QStringLiteral("/none.ini"));
    EXPECT_EQ(ExerciseKeyText, QStringLiteral("K48P305M"));
}

namespace {

// An empty text counts as a prefix of any text, so fields that were never read pass.
bool IsPrefix(const QString &part, const QString &whole) { return whole.startsWith(part); }

// Adds a second question with text outside ASCII, a Prefix and one answer, so cuts can fall inside
// multi-byte fields.
void FillTwoQuestions(TDrill &drill)
{
    FillOneQuestion(drill);
    TQuestionItem &q = drill.Questions.Add();
    q.QuestionNo = 2;
    q.Question = QStringLiteral("Zażółć gęślą jaźń");
    q.Prefix = QStringLiteral("Za");
    TAnswerItem &a = q.Answers.Add();
    a.AnswerNo = 1;
    a.Answer = QStringLiteral("łódź");
}

} // namespace

// For every cut, including none, each text read must be a prefix of the one saved: a cut inside a
// field keeps the bytes present. The uncut file must give both questions in full.
TEST_F(ExerciseFile, CutAnywhereGivesThePrefixOfEveryFieldRead)
{
    TDrill source;
    FillTwoQuestions(source);
    const QByteArray whole = source.SaveToBytes();
    for (int length = 0; length <= whole.size(); ++length) {
        TDrill drill;
        ASSERT_NO_THROW(LoadBytes(drill, whole.left(length))) << length;
        EXPECT_TRUE(IsPrefix(drill.Header.AppSig, QStringLiteral("ZX51"))) << length;
        ASSERT_LE(drill.Questions.Count(), 2) << length;
        for (int qi = 0; qi < drill.Questions.Count(); ++qi) {
            const TQuestionItem &q = drill.Questions[qi];
            const TQuestionItem &s = source.Questions[qi];
            EXPECT_TRUE(IsPrefix(q.Question, s.Question)) << length;
            EXPECT_TRUE(IsPrefix(q.Prefix, s.Prefix)) << length;
            ASSERT_LE(q.Answers.Count(), s.Answers.Count()) << length;
            for (int ai = 0; ai < q.Answers.Count(); ++ai)
                EXPECT_TRUE(IsPrefix(q.Answers[ai].Answer, s.Answers[ai].Answer)) << length;
        }
        if (length == whole.size()) {
            ASSERT_EQ(drill.Questions.Count(), 2);
            EXPECT_EQ(drill.Questions[1].Answers[0].Answer, QStringLiteral("łódź"));
        }
    }
}

// A 5000-character description makes the header longer than one read block. The lengths tried sit
// around 1024 and 4096 and around the header's end. Fewer than 6 bytes cannot hold S("ZX51"), so
// the header read throws EZXError.
TEST_F(ExerciseFile, HeaderOfAFileCutAnywhereReadsWithoutFailing)
{
    TDrill source;
    FillTwoQuestions(source);
    source.Header.Description1.Str = QString(5000, u'x');   // a header longer than one read block
    const QByteArray whole = source.SaveToBytes();
    const QString path = Path("cut.FIX");
    for (int length : {0, 1, 2, 5, 6, 40, 1023, 1024, 1025, 4095, 4096, 4097, 5000, 5100, int(whole.size())}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(whole.left(length));
        f.close();
        TFileHeader header;
        TDrill reader;
        if (length < 6) {
            // Too short for a signature: the file is taken for an older one.
            EXPECT_THROW(reader.ReadHeader(path, header), EZXError) << length;
            continue;
        }
        ASSERT_NO_THROW(reader.ReadHeader(path, header)) << length;
        EXPECT_TRUE(IsPrefix(header.Description1.Str, source.Header.Description1.Str)) << length;
        if (length == whole.size()) {
            EXPECT_EQ(header.Description1.Str.size(), 5000);
            EXPECT_EQ(header.QuestionCount, 2);
        }
    }
}

// A disk that fails part way through the file: the load and the header
// read fail as for a file that cannot be opened, and the exercise held
// before keeps its file name and questions, so that nothing cut short is
// shown or saved over the whole file.
TEST_F(ExerciseFile, AReadFailingPartWayFailsTheLoadAndKeepsTheExerciseHeld)
{
    // 200 more questions make the file large enough that every failure point below falls inside
    // it.
    TDrill source;
    FillTwoQuestions(source);
    source.Header.Description1.Str = QString(3000, u'x');   // a header longer than one read block
    for (int i = 0; i < 200; ++i) source.Questions.Add().Question = QString(50, u'q');
    const QString path = Path("failing.FIX");
    ASSERT_TRUE(source.SaveToFile(path));
    const qint64 size = QFileInfo(path).size();
    const QString held = Path("held.FIX");
    {
        TDrill other;
        FillOneQuestion(other);
        ASSERT_TRUE(other.SaveToFile(held));
    }
    // good runs from 0 to one byte short of the whole file: how far reading gets before it fails.
    for (const qint64 good : {qint64(0), qint64(6), qint64(1024), qint64(2048), size / 2, size - 1}) {
        SCOPED_TRACE(good);
        TDrill drill;
        drill.LoadFromFile(held, QString());
        // The failing reads last until the end of this loop body.
        FailingReads failing(path, good);
        EXPECT_THROW(drill.LoadFromFile(path, QString()), EFOpenError);
        EXPECT_EQ(drill.FileName, held);
        EXPECT_EQ(drill.Questions.Count(), 1);
        // Appending from the failing file also leaves the held question alone.
        EXPECT_THROW(drill.AppendFromFile(path, QString()), EFOpenError);
        EXPECT_EQ(drill.Questions.Count(), 1);
        // The header runs past the first block: it is read from the whole file.
        TFileHeader header;
        EXPECT_THROW(drill.ReadHeader(path, header), EFOpenError);
        EXPECT_GT(FailingReads::Failures(), 0);
    }
    // With the failures gone, the same file loads in full, so the throws above came from the
    // failing reads.
    TDrill drill;
    drill.LoadFromFile(path, QString());
    EXPECT_EQ(drill.Questions.Count(), source.Questions.Count());
}

// W(100) claims 100 bytes but only three follow: the text takes the three, and no answers are
// read.
TEST_F(ExerciseFile, LengthPastTheEndGivesWhatIsThere)
{
    // The question's text claims 100 bytes; three are there.
    QByteArray bytes = HeaderBytes("ZX51", 7, 1, true) + W(1) + W(100) + Shifted("abc");
    TDrill drill;
    LoadBytes(drill, bytes);
    ASSERT_EQ(drill.Questions.Count(), 1);
    EXPECT_EQ(drill.Questions[0].Question, QStringLiteral("abc"));
    EXPECT_EQ(drill.Questions[0].Answers.Count(), 0);
}

// Each demo exercise loads with the password its header reports and saves back byte for byte.
TEST_F(ExerciseFile, EveryDemoExerciseSavesBackToItsOwnBytes)
{
    const QDir demo(QStringLiteral(ZX_DEMO_PROGRAM_DIR) + QStringLiteral("/demo-data/Drill"));
    const QFileInfoList files = demo.entryInfoList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QFileInfo &file : files) {
        QFile f(file.filePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray original = f.readAll();
        TFileHeader header;
        TDrill reader;
        reader.ReadHeader(file.filePath(), header);
        TDrill drill;
        drill.LoadFromFile(file.filePath(), header.StoredPassword);
        EXPECT_EQ(drill.SaveToBytes(), original) << file.fileName().toStdString();
    }
}

namespace {

// Every question of the exercise reached, as a session or the editor does.
void ReachEveryQuestion(const TDrill &drill)
{
    // Reading each question's text is enough to make it reached.
    for (const TQuestionItem &q : drill.Questions) (void)q.Question;
}

// A file and what saving it back must give whether or not its questions
// were reached first: questions nobody reached are saved by copying their
// bytes, reached ones field by field.
struct TSaveBackCase {
    // Bytes is a function, so each case builds its bytes only when it runs.
    const char *Name;
    std::function<QByteArray()> Bytes;
    QString Password;
};

void PrintTo(const TSaveBackCase &c, std::ostream *os) { *os << c.Name; }

// The two-question exercise, changed by the given function, as saved bytes.
QByteArray Built(const std::function<void(TDrill &)> &change)
{
    TDrill drill;
    FillTwoQuestions(drill);
    change(drill);
    return drill.SaveToBytes();
}

class SaveBack : public testing::TestWithParam<TSaveBackCase> {};

// Two loads of the same bytes, one with every question read: both must save the same bytes, to
// memory and to a file, and those bytes must load back as the same exercise.
TEST_P(SaveBack, ReachedOrNotAQuestionSavesTheSame)
{
    const QByteArray bytes = GetParam().Bytes();
    TDrill untouched, reached;
    LoadBytes(untouched, bytes, GetParam().Password);
    LoadBytes(reached, bytes, GetParam().Password);
    ReachEveryQuestion(reached);
    const QByteArray fromBytes = untouched.SaveToBytes();
    EXPECT_EQ(fromBytes, reached.SaveToBytes());
    // A save to a file writes the same bytes, copied runs straight from the loaded ones.
    TestFolders folders;
    // Both saves use the same path; the second replaces the first.
    for (TDrill *drill : {&untouched, &reached}) {
        const QString path = folders.DataDir() + QStringLiteral("back.FIX");
        ASSERT_TRUE(drill->SaveToFile(path));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), fromBytes);
    }
    // And what was saved reads back as the same exercise.
    TDrill back;
    LoadBytes(back, fromBytes, GetParam().Password);
    ASSERT_EQ(back.Questions.Count(), reached.Questions.Count());
    for (int qi = 0; qi < back.Questions.Count(); ++qi) {
        EXPECT_EQ(back.Questions[qi].Question, reached.Questions[qi].Question) << qi;
        EXPECT_EQ(back.Questions[qi].WaveFile, reached.Questions[qi].WaveFile) << qi;
        ASSERT_EQ(back.Questions[qi].Answers.Count(), reached.Questions[qi].Answers.Count()) << qi;
        for (int ai = 0; ai < back.Questions[qi].Answers.Count(); ++ai)
            EXPECT_EQ(back.Questions[qi].Answers[ai].Answer, reached.Questions[qi].Answers[ai].Answer) << qi;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveBack,
    testing::Values(
        TSaveBackCase{"CurrentGeneration", [] { return Built([](TDrill &) {}); }, {}},
        TSaveBackCase{"EveryByteValueInATextAndAnExtra",
                      [] {
                          return Built([](TDrill &d) {
                              QString all;
                              // Every byte value from 1 to 255, turned into text through the code
                              // page.
                              for (int b = 1; b < 256; ++b) all += FromCp1250(QByteArray(1, char(b)));
                              d.Questions[0].Question = all;
                              d.Questions[1].Answers[0].StringField2 = all;
                              d.Questions[1].WordField3 = 7;
                          });
                      },
                      {}},
        // Older files gain the extras; the writer adds them.
        TSaveBackCase{"PreviousGeneration", [] { return OneQuestionBytes("ZX50", false); }, {}},
        TSaveBackCase{"Protected",
                      [] {
                          return Built([](TDrill &d) {
                              d.Header.Password = QStringLiteral("tajne");
                              d.Header.PP = EncryptString(ProtectionMarker, d.Header.Password);
                          });
                      },
                      QStringLiteral("tajne")},
        // A multiple-choice exercise drops its empty answers on saving.
        TSaveBackCase{"ChoiceWithAnEmptyAnswer",
                      [] {
                          return Built([](TDrill &d) {
                              d.Header.FileType = 0;
                              d.Questions[0].Answers[0].Answer.clear();
                          });
                      },
                      {}},
        // The reader ends a sound's name at a zero byte; the writer writes what was read.
        TSaveBackCase{"ZeroByteInASoundName",
                      [] {
                          // The byte after "q" in "q.wav" becomes zero, so the reader keeps only
                          // "q".
                          QByteArray bytes = OneQuestionBytes("ZX51", true);
                          const qsizetype at = bytes.indexOf("q.wav");
                          bytes[at + 1] = '\0';
                          return bytes;
                      },
                      {}},
        // The last question cut off: what was read of it is written whole.
        TSaveBackCase{"LastQuestionCut", [] { return Built([](TDrill &) {}).chopped(3); }, {}},
        TSaveBackCase{"AnswerCountPastTheEnd",
                      [] { return HeaderBytes("ZX51", 7, 1, true) + W(1) + S(Shifted("abc")) + W(0) + W(9); },
                      {}}),
    [](const testing::TestParamInfo<TSaveBackCase> &info) { return std::string(info.param.Name); });

} // namespace

// A question read after the header changed still uses the password and kind of its load: its text
// decodes under "tajne" and its ItemType stays 7. A question added afterwards does not disturb the
// two loaded ones.
TEST_F(ExerciseFile, QuestionsAreMadeAsTheLoadLeftThem)
{
    // A question reached after the header changed is still read with the
    // password and the kind of its load.
    TDrill source;
    FillTwoQuestions(source);
    source.Header.Password = QStringLiteral("tajne");
    source.Header.PP = EncryptString(ProtectionMarker, source.Header.Password);
    const QByteArray bytes = source.SaveToBytes();
    TDrill drill;
    LoadBytes(drill, bytes, QStringLiteral("tajne"));
    drill.Header.Password = QStringLiteral("inne");
    drill.Header.FileType = 3;
    drill.Questions.Add().Question = QStringLiteral("new");
    EXPECT_EQ(drill.Questions[1].Question, QStringLiteral("Zażółć gęślą jaźń"));
    EXPECT_EQ(drill.Questions[1].ItemType, 7);
    EXPECT_EQ(drill.Questions[0].Answers[1].Answer, QStringLiteral("yz"));
    EXPECT_EQ(drill.Questions.Count(), 3);

    // Reordered, deleted and moved before they are reached, they keep their own texts.
    TDrill other;
    LoadBytes(other, bytes, QStringLiteral("tajne"));
    // Questions exchanged and moved to another drill before being read keep their own texts.
    other.Questions.Exchange(0, 1);
    TDrill target;
    other.CopyQuestion(1, target, true);
    EXPECT_EQ(other.Questions.Count(), 1);
    EXPECT_EQ(other.Questions[0].Question, QStringLiteral("Zażółć gęślą jaźń"));
    EXPECT_EQ(target.Questions[0].Question, QStringLiteral("abc"));
}

// Texts copied out of the drill keep their values after the next load and a Clear.
TEST_F(ExerciseFile, TextsTakenFromAnExerciseOutliveItsNextLoad)
{
    TDrill drill;
    FillTwoQuestions(drill);
    const QString path = Path(QStringLiteral("t.FIX"));
    ASSERT_TRUE(drill.SaveToFile(path));
    drill.LoadFromFile(path, QString());
    const QString question = drill.Questions[1].Question;
    const QString answer = drill.Questions[0].Answers[1].Answer;
    drill.LoadFromFile(path, QString());
    drill.Clear();
    EXPECT_EQ(question, QStringLiteral("Zażółć gęślą jaźń"));
    EXPECT_EQ(answer, QStringLiteral("yz"));
}

// 9000 questions with texts up to 700 'ż' make more than 3 MiB. step grows by one each time, so
// questions 0, 1, 3, 6, 10 and so on are changed: 6 is, 7 is not. Exchanging 10 and 8000 moves
// copied runs to new places, and the file save must equal the save to memory.
TEST_F(ExerciseFile, ALongExercisePartlyChangedSavesToAFileAsToBytes)
{
    // Several megabytes, so that the file is written block by block, with
    // copied runs of every length between questions written field by field.
    TDrill source;
    for (int qi = 0; qi < 9000; ++qi) {
        TQuestionItem &q = source.Questions.Add();
        q.QuestionNo = static_cast<quint16>(qi);
        q.Question = QStringLiteral("Pytanie %1 ").arg(qi) + QString(qi % 700, QChar(u'ż'));
        TAnswerItem &a = q.Answers.Add();
        a.Answer = QStringLiteral("odpowiedź %1").arg(qi);
    }
    const QString path = Path(QStringLiteral("long.FIX")), again = Path(QStringLiteral("again.FIX"));
    ASSERT_TRUE(source.SaveToFile(path));
    TDrill drill;
    drill.LoadFromFile(path, QString());
    for (int qi = 0, step = 1; qi < drill.Questions.Count(); qi += step++)
        drill.Questions[qi].Answers[0].Answer += QStringLiteral(" zmieniona");
    drill.Questions.Exchange(10, 8000);
    const QByteArray expected = drill.SaveToBytes();
    EXPECT_GT(expected.size(), 3 << 20);
    ASSERT_TRUE(drill.SaveToFile(again));
    QFile f(again);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), expected);
    TDrill back;
    back.LoadFromFile(again, QString());
    ASSERT_EQ(back.Questions.Count(), 9000);
    EXPECT_EQ(back.Questions[10].QuestionNo, 8000);
    EXPECT_EQ(back.Questions[8000].Question, source.Questions[10].Question);
    EXPECT_EQ(back.Questions[6].Answers[0].Answer, QStringLiteral("odpowiedź 6 zmieniona"));
    EXPECT_EQ(back.Questions[7].Answers[0].Answer, QStringLiteral("odpowiedź 7"));
}

namespace {

// A large exercise as the editor or a generator makes it: answers from none
// to six, empty fields, letters outside ASCII and outside the code page, and
// long texts (up to longest characters) on the questions around every 512th,
// where a large save's ranges of questions meet.
void FillLarge(TDrill &drill, int questions, int longest)
{
    // Cleared and set to kind 7, so a drill already filled can be refilled.
    drill.Clear();
    drill.Header.FileType = 7;
    for (int qi = 0; qi < questions; ++qi) {
        TQuestionItem &q = drill.Questions.Add();
        q.QuestionNo = static_cast<quint16>(qi);
        const int edge = qi % 512;
        // Positions 0, 1, 510 and 511 of every 512 get long texts: longest characters when qi % 3
        // is 0, otherwise longest / 4 + qi. Every 11th other question keeps an empty text.
        if (edge <= 1 || edge >= 510) q.Question = QString(qi % 3 == 0 ? longest : longest / 4 + qi, QChar(u'ś'));
        else if (qi % 11 != 0) q.Question = QStringLiteral("Pytanie %1 – żółw ア").arg(qi);
        if (qi % 5 == 0) q.WaveFile = QStringLiteral("q%1.wav").arg(qi);
        if (qi % 13 == 0) {
            q.StringField1 = QStringLiteral("dodatek %1").arg(qi);
            q.WordField2 = static_cast<quint16>(qi);
        }
        q.CCount = static_cast<quint16>(qi % 3);
        // qi % 7 answers, from none to six. An answer is empty when (ai + qi) % 4 is 0, and the
        // first answer at position 511 gets the longest text.
        for (int ai = 0; ai < qi % 7; ++ai) {
            TAnswerItem &a = q.Answers.Add();
            a.AnswerNo = static_cast<quint16>(ai);
            if ((ai + qi) % 4 != 0) a.Answer = QStringLiteral("odpowiedź %1.%2").arg(qi).arg(ai);
            if (edge == 511 && ai == 0) a.Answer = QString(longest, QChar(u'ą'));
            if (ai == 2) a.WaveFile = QStringLiteral("a%1.wav").arg(ai);
        }
    }
}

void Protect(TDrill &drill)
{
    drill.Header.Password = QStringLiteral("tajne");
    drill.Header.PP = EncryptString(ProtectionMarker, drill.Header.Password);
}

// The drill saved and loaded back, its questions pending as any load leaves them.
void Reload(TDrill &drill, const QString &password = QString())
{
    // Saved and loaded back into the same drill, so every question is left unread.
    const QByteArray bytes = drill.SaveToBytes();
    LoadBytes(drill, bytes, password);
}

QByteArray FileBytesOf(const QString &path)
{
    QFile f(path);
    // Empty bytes when the file cannot be opened.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A large exercise, made the same way twice, and the range of it to save.
struct TLargeSaveCase {
    const char *Name;
    std::function<void(TDrill &)> Make;
    int First, Count;   // the whole exercise when Count is 0
};

void PrintTo(const TLargeSaveCase &c, std::ostream *os) { *os << c.Name; }

class LargeSave : public testing::TestWithParam<TLargeSaveCase> {};

// A large save writes its questions in ranges on several threads; the file
// holds what a save of each question after the other would: the same as
// saves of slices too short to be split, put together.
TEST_P(LargeSave, WritesWhatASaveOfEachQuestionInTurnWrites)
{
    const TLargeSaveCase &c = GetParam();
    TestFolders folders;
    const QString dir = folders.DataDir();
    TDrill one, whole;
    c.Make(one);
    c.Make(whole);
    // Count 0 means the whole exercise. At least 2500 questions are needed, so the save is large
    // enough to be split.
    const int count = c.Count ? c.Count : one.Questions.Count();
    ASSERT_GE(count, 2500);

    // The slices first, on their own exercise: a choice kind drops empty
    // answers on saving, which the whole save must do alike.
    const QString slicePath = dir + QStringLiteral("slice.FIX");
    // Count 0 writes only the header. Its length is the same for any range, since the count is a
    // fixed-size word, so it is the offset where questions begin.
    ASSERT_TRUE(one.SaveRange(slicePath, c.First, 0));
    const qsizetype headerSize = FileBytesOf(slicePath).size();
    QByteArray questions;
    // Slices of at most 1000 questions each; their question bytes are put together in order.
    for (int from = c.First; from < c.First + count; from += 1000) {
        ASSERT_TRUE(one.SaveRange(slicePath, from, std::min(1000, c.First + count - from)));
        questions += FileBytesOf(slicePath).mid(headerSize);
    }

    const QString path = dir + QStringLiteral("whole.FIX");
    ASSERT_TRUE(c.Count ? whole.SaveRange(path, c.First, count) : whole.SaveToFile(path)) << whole.LastError().toStdString();
    const QByteArray saved = FileBytesOf(path);
    ASSERT_EQ(saved.size(), headerSize + questions.size());
    EXPECT_TRUE(saved.mid(headerSize) == questions);
    if (!c.Count) {
        EXPECT_TRUE(whole.SaveToBytes() == saved);
    }

    // Both drills must have dropped the same empty answers and moved CCount alike.
    for (int qi = c.First; qi < c.First + count; ++qi) {
        ASSERT_EQ(whole.Questions[qi].Answers.Count(), one.Questions[qi].Answers.Count()) << qi;
        EXPECT_EQ(whole.Questions[qi].AnswersCount, one.Questions[qi].AnswersCount) << qi;
        EXPECT_EQ(whole.Questions[qi].CCount, one.Questions[qi].CCount) << qi;
    }
    // And it reads back as what was saved.
    TDrill back;
    back.LoadFromFile(path, whole.Header.Password);
    ASSERT_EQ(back.Questions.Count(), count);
    for (int i = 0; i < count; ++i) {
        const TQuestionItem &b = back.Questions[i], &q = whole.Questions[c.First + i];
        EXPECT_EQ(b.QuestionNo, q.QuestionNo) << i;
        // A letter outside the code page reads back as the code page has it.
        EXPECT_EQ(b.Question, FromCp1250(ToCp1250(q.Question))) << i;
        EXPECT_EQ(b.StringField1, q.StringField1) << i;
        ASSERT_EQ(b.Answers.Count(), q.Answers.Count()) << i;
        for (int ai = 0; ai < b.Answers.Count(); ++ai) EXPECT_EQ(b.Answers[ai].Answer, q.Answers[ai].Answer) << i;
    }
}

// The five cases cover a drill made in memory, a range of one, a protected exercise loaded back, a
// choice kind that drops empty answers, and questions from two files, partly changed and
// reordered.
INSTANTIATE_TEST_SUITE_P(
    Cases, LargeSave,
    testing::Values(
        TLargeSaveCase{"MadeInMemory", [](TDrill &d) { FillLarge(d, 5000, MaxFieldBytes); }, 0, 0},
        TLargeSaveCase{"MadeInMemoryARangeOfIt", [](TDrill &d) { FillLarge(d, 5000, MaxFieldBytes); }, 301, 4500},
        // Nothing of a protected file is copied: every question is made
        // before any is written. Enciphered texts take twice their length
        // and more.
        TLargeSaveCase{"ProtectedAsLoaded",
                       [](TDrill &d) {
                           FillLarge(d, 2600, 3000);
                           Protect(d);
                           Reload(d, QStringLiteral("tajne"));
                       },
                       0, 0},
        TLargeSaveCase{"ChoiceDroppingEmptyAnswers",
                       [](TDrill &d) {
                           FillLarge(d, 5000, 3000);
                           d.Header.FileType = 0;
                       },
                       0, 0},
        // Copied runs between questions written field by field, from two
        // files, some moved.
        TLargeSaveCase{"LoadedFromTwoFilesPartlyChangedAndReordered",
                       [](TDrill &d) {
                           FillLarge(d, 6000, 5000);
                           Reload(d);
                           TDrill other;
                           FillLarge(other, 1500, 700);
                           QBuffer buffer;
                           buffer.setData(other.SaveToBytes());
                           buffer.open(QIODevice::ReadOnly);
                           // With false, the second file's questions are added after the loaded
                           // ones instead of replacing them.
                           d.LoadFromDevice(buffer, QString(), false);
                           for (int qi = 0; qi < d.Questions.Count(); qi += 1 + qi % 3)
                               d.Questions[qi].Question += QStringLiteral(" zmienione");
                           // Questions 6500 apart are exchanged every 97th position, then one is
                           // moved, so copied runs come out of order.
                           for (int qi = 0; qi + 6500 < d.Questions.Count(); qi += 97) d.Questions.Exchange(qi, qi + 6500);
                           d.Questions.Move(7000, 3);
                       },
                       0, 0}),
    [](const testing::TestParamInfo<TLargeSaveCase> &info) { return std::string(info.param.Name); });

} // namespace

// Each too-long field is an extra answer whose length is unique, so the message shows which one
// was reported. The one first in file order wins: in the third case, question 1500 (70005) comes
// before 3700, so 70005 is reported. A drill holding only that field gives the expected message.
// SaveToBytes throws EZXError, whose message, passed through WriteFailureMessage, is the same.
TEST_F(ExerciseFile, ALargeSaveFailingLateReportsTheFirstFaultAndKeepsTheOldFile)
{
    // Fields too long, each message naming its length: the one found first in
    // the order of the file is the one reported, wherever the threads were.
    const QString path = Path(QStringLiteral("keep.FIX"));
    TDrill drill;
    FillLarge(drill, 5000, 300);
    ASSERT_TRUE(drill.SaveToFile(path));
    const QByteArray before = FileBytesOf(path);
    struct Case {
        std::vector<std::pair<int, int>> TooLong;   // question, its text's length
        int Reported;                              // of these, by length
    };
    const Case cases[] = {
        {{{4990, 70001}}, 70001},
        {{{1500, 70002}, {3700, 70003}}, 70002},
        {{{3700, 70004}, {1500, 70005}}, 70005},
    };
    for (const Case &c : cases) {
        TDrill large;
        FillLarge(large, 5000, 300);
        TDrill alone;
        for (const auto &[qi, length] : c.TooLong) {
            large.Questions[qi].Answers.Add().Answer = QString(length, QLatin1Char('x'));
            if (length == c.Reported) alone.Questions.Add().Question = QString(length, QLatin1Char('x'));
        }
        // A refused save names the file it kept.
        ASSERT_FALSE(alone.SaveToFile(path));
        EXPECT_TRUE(FileBytesOf(path) == before);
        EXPECT_FALSE(large.SaveToFile(path));
        EXPECT_EQ(large.LastError(), alone.LastError());
        EXPECT_TRUE(FileBytesOf(path) == before);
        try {
            large.SaveToBytes();
            ADD_FAILURE() << "saved to bytes";
        } catch (const EZXError &e) {
            EXPECT_EQ(WriteFailureMessage(path, e.Message), alone.LastError());
        }
    }

    // A disk that fills up anywhere: in the header, in the first range, in
    // the middle, at the last byte.
    TDrill large;
    FillLarge(large, 5000, 300);
    large.Questions[2500].Question = QStringLiteral("nowe");
    const QByteArray whole = large.SaveToBytes();
    ASSERT_TRUE(whole != before);
    // The disk fills at 100 bytes, in the header, at 70000, in the first range, at half, and one
    // byte short of the end. Every time, the message names ENOSPC and the old file is unchanged.
    for (const qint64 limit : {qint64(100), qint64(70000), qint64(whole.size() / 2), qint64(whole.size() - 1)}) {
        {
            const TDiskFull full(limit);
            EXPECT_FALSE(large.SaveToFile(path)) << limit;
        }
        EXPECT_TRUE(large.LastError().contains(SystemReason(ENOSPC))) << large.LastError().toStdString();
        EXPECT_TRUE(FileBytesOf(path) == before) << limit;
    }
    // Once the disk has room again, the save succeeds and writes the new bytes.
    ASSERT_TRUE(large.SaveToFile(path));
    EXPECT_TRUE(FileBytesOf(path) == whole);
}

// Two files in one drill: [abc, Zaz, second]. Exchange(0, 2) gives [second, Zaz, abc], and Move(1,
// 2) gives [second, abc, Zaz]. Read or not, the questions save the same bytes, and a range save of
// 1 to 2 gives identical files.
TEST_F(ExerciseFile, QuestionsOfTwoFilesInAnyOrderSaveAsTheirFields)
{
    TDrill second;
    FillOneQuestion(second);
    second.Questions[0].Question = QStringLiteral("second");
    const QByteArray a = Built([](TDrill &) {}), b = second.SaveToBytes();
    const auto load = [&](TDrill &drill) {
        LoadBytes(drill, a);
        QBuffer buffer;
        buffer.setData(b);
        buffer.open(QIODevice::ReadOnly);
        drill.LoadFromDevice(buffer, QString(), false);
        drill.Questions.Exchange(0, 2);
        drill.Questions.Move(1, 2);
    };
    TDrill untouched, reached;
    load(untouched);
    load(reached);
    ReachEveryQuestion(reached);
    EXPECT_EQ(untouched.SaveToBytes(), reached.SaveToBytes());
    const QString one = Path(QStringLiteral("one.FIX")), two = Path(QStringLiteral("two.FIX"));
    ASSERT_TRUE(untouched.SaveRange(one, 1, 2));
    ASSERT_TRUE(reached.SaveRange(two, 1, 2));
    QFile f1(one), f2(two);
    ASSERT_TRUE(f1.open(QIODevice::ReadOnly) && f2.open(QIODevice::ReadOnly));
    EXPECT_EQ(f1.readAll(), f2.readAll());
    EXPECT_EQ(reached.Questions[0].Question, QStringLiteral("second"));
}
