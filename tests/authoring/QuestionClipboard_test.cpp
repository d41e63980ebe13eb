// The question record alone, then the editor's copy, cut, paste and file
// commands over the clipboard.

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QToolBar>

#include "authoring/QuestionClipboard.h"
#include "core/ui/Choosers.h"
#include "platform/Cp1250.h"
#include "tests/authoring/EditFixture.h"
#include "tests/core/PrintQt.h"
#include "tests/core/ZipFixture.h"

namespace {

// File-type numbers for the drills below; a record copied from one kind is checked to paste
// unchanged into the other.
constexpr quint8 MLT = 0, STM = 10;

// Adds a question with every copied field set, so that round trips can be compared field by field.
// WordField4 holds the 16-bit maximum 65535, answer index 4 has an empty text, and AnswersCount is
// set to the requested count.
TQuestionItem &FullQuestion(TDrill &drill, int answers)
{
    TQuestionItem &q = drill.Questions.Add();
    q.Question = QStringLiteral("Który?\r\nDruga linia");
    q.HelpIndex = 10;
    q.AnswersCount = quint16(answers);
    q.CCount = 2;
    q.WaveFile = QStringLiteral("q.mp3");
    q.PictureFile = QStringLiteral("q.jpg");
    q.Prefix = QStringLiteral("pre");
    q.WordField1 = 1;
    q.WordField4 = 65535;
    q.StringField2 = QStringLiteral("s2");
    for (int i = 0; i < answers; ++i) {
        TAnswerItem &a = q.Answers.Add();
        a.AnswerNo = quint16(i + 1);
        a.Answer = i == 4 ? QString() : QStringLiteral("odp %1").arg(i);
        a.WaveFile = QStringLiteral("%1.wav").arg(i);
        a.WordField3 = quint16(i * 100);
        a.StringField4 = QStringLiteral("ż%1").arg(i);
    }
    return q;
}

// Compares only the fields the record carries. Question and answer numbers are left out because
// pasting renumbers them.
void ExpectSameQuestion(const TQuestionItem &a, const TQuestionItem &b)
{
    EXPECT_EQ(a.Question, b.Question);
    EXPECT_EQ(a.HelpIndex, b.HelpIndex);
    EXPECT_EQ(a.CCount, b.CCount);
    EXPECT_EQ(a.WaveFile, b.WaveFile);
    EXPECT_EQ(a.PictureFile, b.PictureFile);
    EXPECT_EQ(a.Prefix, b.Prefix);
    EXPECT_EQ(a.WordField1, b.WordField1);
    EXPECT_EQ(a.WordField4, b.WordField4);
    EXPECT_EQ(a.StringField2, b.StringField2);
    ASSERT_EQ(a.Answers.Count(), b.Answers.Count());
    for (int i = 0; i < a.Answers.Count(); ++i) {
        EXPECT_EQ(a.Answers[i].Answer, b.Answers[i].Answer);
        EXPECT_EQ(a.Answers[i].WaveFile, b.Answers[i].WaveFile);
        EXPECT_EQ(a.Answers[i].WordField3, b.Answers[i].WordField3);
        EXPECT_EQ(a.Answers[i].StringField4, b.Answers[i].StringField4);
    }
}

TEST(QuestionRecord, FiveAnswersTravelWhole)
{
    TDrill source;
    const TQuestionItem &q = FullQuestion(source, 5);
    const QString record = QuestionRecord(q);
    // The question part has 16 separators and each answer group adds 10, so 16 + 5 × 10 = 66.
    // After the magic "ZX" come the question text, help index 10, answer count 5, CCount 2 and the
    // sound file.
    EXPECT_EQ(record.count(QuestionRecordSeparator), 66);
    EXPECT_TRUE(record.startsWith(QStringLiteral("ZX&%Który?\r\nDruga linia&%10&%5&%2&%q.mp3&%")));
    TDrill target;
    // The target already holds a question, so the pasted one is appended as number 2 and its
    // answers are numbered again from 1.
    target.Questions.Add();
    ASSERT_TRUE(AppendQuestionRecord(record, target));
    ASSERT_EQ(target.Questions.Count(), 2);
    const TQuestionItem &back = target.Questions[1];
    EXPECT_EQ(back.QuestionNo, 2);
    ExpectSameQuestion(back, q);
    for (int i = 0; i < back.Answers.Count(); ++i) EXPECT_EQ(back.Answers[i].AnswerNo, i + 1);
}

TEST(QuestionRecord, ACountIsNotTrustedAndLastGroupsMayBeShort)
{
    TDrill source;
    TQuestionItem &q = FullQuestion(source, 5);
    // The count field says 3 while five answer groups follow. All five are read, because the
    // groups present decide the count, not the field.
    q.AnswersCount = 3;
    TDrill target;
    ASSERT_TRUE(AppendQuestionRecord(QuestionRecord(q), target));
    EXPECT_EQ(target.Questions[0].Answers.Count(), 5);
    // A last group of three fields fills what it has.
    TDrill shortGroup;
    // After the question part comes one answer group of only three fields: the answer text, the
    // sound file and 7, which lands in WordField1. The missing string fields stay empty.
    ASSERT_TRUE(AppendQuestionRecord(QStringLiteral("ZX&%q&%0&%0&%0&%&%&%&%0&%0&%0&%0&%&%&%&%&%a&%a.wav&%7"),
                                     shortGroup));
    const TAnswerItem &a = shortGroup.Questions[0].Answers[0];
    EXPECT_EQ(a.Answer, QStringLiteral("a"));
    EXPECT_EQ(a.WordField1, 7);
    EXPECT_EQ(a.StringField1, QString());
}

TEST(QuestionRecord, NumbersKeepTheirLowBits)
{
    TDrill target;
    // 65537 in the 16-bit help index keeps its low bits, giving 1, and -1 in CCount becomes 65535.
    ASSERT_TRUE(AppendQuestionRecord(QStringLiteral("ZX&%q&%65537&%0&%-1&%&%&%&%0&%0&%0&%0&%&%&%&%&%"), target));
    EXPECT_EQ(target.Questions[0].HelpIndex, 1);
    EXPECT_EQ(target.Questions[0].CCount, 65535);
}

// One malformed clipboard text, with a name that becomes the test's suffix.
struct BadRecord {
    const char *name;
    const char *text;
};
// Prints only the case name, so a failure shows which text broke.
void PrintTo(const BadRecord &c, std::ostream *os) { *os << c.name; }
class NotARecord : public testing::TestWithParam<BadRecord> {};

// Every malformed text must return false and leave the target's single question, still without
// answers, exactly as it was.
TEST_P(NotARecord, ChangesNothing)
{
    TDrill target;
    target.Questions.Add().Question = QStringLiteral("kept");
    EXPECT_FALSE(AppendQuestionRecord(QString::fromUtf8(GetParam().text), target));
    ASSERT_EQ(target.Questions.Count(), 1);
    EXPECT_EQ(target.Questions[0].Answers.Count(), 0);
}

// The cases are too few question fields, a letter in a numeric question or answer field, a wrong
// magic, and an empty text.
INSTANTIATE_TEST_SUITE_P(
    Texts, NotARecord,
    testing::Values(BadRecord{"TenFieldsAfterTheMagic", "ZX&%q&%0&%0&%0&%&%&%&%0&%0&%0&%"},
                    BadRecord{"ALetterInAQuestionNumber", "ZX&%q&%1x&%0&%0&%&%&%&%0&%0&%0&%0&%&%&%&%&%"},
                    BadRecord{"ALetterInAnAnswerNumber",
                              "ZX&%q&%0&%0&%0&%&%&%&%0&%0&%0&%0&%&%&%&%&%a&%&%0&%o&%0&%0&%&%&%&%&%"},
                    BadRecord{"NoMagic", "XZ&%q&%0&%0&%0&%&%&%&%0&%0&%0&%0&%&%&%&%&%"},
                    BadRecord{"Empty", ""}),
    [](const testing::TestParamInfo<BadRecord> &info) { return std::string(info.param.name); });

TEST(QuestionRecord, ClipboardTextIsReducedToTheCodePage)
{
    // Text put on the clipboard is reduced to what Windows-1250 can hold, so reading it back
    // equals ReduceToCp1250 of the original.
    PutQuestionRecord(QStringLiteral("ZX&%ąé€✓&%"));
    EXPECT_EQ(ClipboardQuestionRecord(), ReduceToCp1250(QStringLiteral("ZX&%ąé€✓&%")));
    // A clipboard offering only Windows-1250 bytes is decoded from those bytes. setMimeData takes
    // ownership of the new object.
    auto *bytesOnly = new QMimeData;
    bytesOnly->setData(QStringLiteral("text/plain;charset=windows-1250"), ToCp1250(QStringLiteral("ZX&%żółw&%")));
    QGuiApplication::clipboard()->setMimeData(bytesOnly);
    EXPECT_EQ(ClipboardQuestionRecord(), QStringLiteral("ZX&%żółw&%"));
}

// ---------------------------------------------------------------------------

class ClipboardEditTest : public EditTest {
protected:
    void TearDown() override
    {
        // Clears the chooser hook first, because its lambda captures this fixture.
        SetOpenFileChooser(nullptr);
        EditTest::TearDown();
    }
    // Answers the file dialog with the file, counting the times it asked.
    void AnswerFiles(const QString &file)
    {
        // The dialog's arguments are ignored. An empty file answers with no selection, as a
        // cancelled dialog would.
        SetOpenFileChooser([this, file](const QString &, const QString &, const QString &, int, bool) {
            ++Asked;
            return file.isEmpty() ? QStringList() : QStringList{file};
        });
    }
    // Reads a file back apart from the form, to see what was really saved.
    std::unique_ptr<TDrill> Load(const QString &file, const QString &password = QString())
    {
        auto drill = std::make_unique<TDrill>();
        drill->LoadFromFile(file, password);
        return drill;
    }
    QString WriteTarget(const QString &name, const QString &password = QString())
    {
        // The target exercise has one question with two answers. With a password, PP is set as
        // well, so the file is protected.
        TDrillBuilder builder(MLT);
        builder.Item({QStringLiteral("Żółw target"), {QStringLiteral("jeden"), QStringLiteral("dwa")}});
        if (!password.isEmpty()) {
            builder.Drill().Header.Password = password;
            builder.Drill().Header.PP = QStringLiteral("protected");
        }
        return builder.SaveTo(DataDir + name);
    }
    // The number of times the file dialog was asked.
    int Asked = 0;
};

TEST_F(ClipboardEditTest, CopyThenPasteAppendsTheQuestion)
{
    // Copying and then pasting appends the copy at the end, makes it current and marks the
    // exercise changed.
    ASSERT_TRUE(OpenFile(WriteDrill(MLT, {{"a", "b"}, {"c"}})));
    Frm->Changed = false;
    Frm->SpTBXItem1->trigger();
    Frm->SpTBXItem2->trigger();
    ASSERT_EQ(Drill->Questions.Count(), 3);
    EXPECT_EQ(Drill->CurrentIndex, 2);
    EXPECT_EQ(Drill->Questions[2].Question, QStringLiteral("Q1"));
    EXPECT_EQ(Frm->eQuestion->toPlainText(), QStringLiteral("Q1"));
    EXPECT_TRUE(Frm->Changed);
}

TEST_F(ClipboardEditTest, AnMltQuestionPastesIntoAnStmExerciseUnchanged)
{
    TDrill mlt;
    const TQuestionItem &q = FullQuestion(mlt, 3);
    PutQuestionRecord(QuestionRecord(q));
    // The form only supplies the clipboard here. PasteQuestionInto writes into a separate drill,
    // so the form's exercise stays unchanged and the target keeps its file type.
    TEditFrm &frm = OpenNew(MLT);
    TDrill stm;
    stm.Header.FileType = STM;
    ASSERT_TRUE(frm.PasteQuestionInto(stm));
    ASSERT_EQ(stm.Questions.Count(), 1);
    ExpectSameQuestion(stm.Questions[0], q);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(stm.Questions[0].Answers[i].AnswerNo, i + 1);
    EXPECT_EQ(stm.Header.FileType, STM);
    EXPECT_FALSE(frm.Changed);
}

TEST_F(ClipboardEditTest, AQuestionHoldingTheSeparatorIsNotCopied)
{
    // The first answer contains the separator "&%", which a record cannot carry. Copy and cut both
    // refuse with a box naming it, and the clipboard and the target file stay as they were.
    ASSERT_TRUE(OpenFile(WriteDrill(MLT, {{"R&%D", "b"}, {"c"}})));
    PutQuestionRecord(QStringLiteral("before"));
    EXPECT_FALSE(Frm->CopyQuestion());
    EXPECT_FALSE(Frm->CutQuestion());
    ASSERT_EQ(Boxes.Boxes.size(), 2);
    EXPECT_TRUE(Boxes.Boxes[0].Text.contains(QStringLiteral("&%")));
    EXPECT_EQ(Drill->Questions.Count(), 2);
    EXPECT_EQ(ClipboardQuestionRecord(), QStringLiteral("before"));
    const QString target = WriteTarget(QStringLiteral("target.MLT"));
    EXPECT_FALSE(Frm->MoveQuestionToFile(target));
    EXPECT_EQ(Drill->Questions.Count(), 2);
    EXPECT_EQ(Load(target)->Questions.Count(), 1);
}

TEST_F(ClipboardEditTest, AfterCuttingTheLastQuestionOnlyPasteActs)
{
    ASSERT_TRUE(OpenFile(WriteDrill(MLT, {{"a", "b"}})));
    AnswerFiles(WriteTarget(QStringLiteral("target.MLT")));
    // Cutting the only question leaves the exercise empty, with index -1.
    Frm->SpTBXItem3->trigger();
    EXPECT_EQ(Drill->Questions.Count(), 0);
    EXPECT_EQ(Drill->CurrentIndex, -1);
    const QString record = ClipboardQuestionRecord();
    // With no question, none of these commands acts: no file is asked for and the clipboard keeps
    // the cut record. Only paste still works afterwards.
    for (QAction *a : {Frm->SpTBXItem1, Frm->SpTBXItem3, Frm->TBXItem4, Frm->TBXItem1, Frm->SpTBXItem5, Frm->SpTBXItem4})
        a->trigger();
    EXPECT_EQ(Asked, 0);
    EXPECT_EQ(ClipboardQuestionRecord(), record);
    Frm->SpTBXItem2->trigger();
    ASSERT_EQ(Drill->Questions.Count(), 1);
    EXPECT_EQ(Drill->CurrentIndex, 0);
}

TEST_F(ClipboardEditTest, TheSackIsAskedForOncePerShowing)
{
    const QString sack = WriteTarget(QStringLiteral("sack.MLT"));
    ASSERT_TRUE(OpenFile(WriteDrill(MLT, {{"a"}, {"b"}, {"c"}})));
    AnswerFiles(sack);
    // The first command that needs the sack asks for it once and keeps it in SackFile, and the
    // second reuses it. Moving Q1 makes Q2 current, so the copy adds Q2 after the target's own
    // question.
    Frm->SpTBXItem4->trigger(); // move
    Frm->TBXItem1->trigger();   // copy
    EXPECT_EQ(Asked, 1);
    EXPECT_EQ(Frm->SackFile, sack);
    EXPECT_EQ(Drill->Questions.Count(), 2);
    const auto stored = Load(sack);
    ASSERT_EQ(stored->Questions.Count(), 3);
    EXPECT_EQ(stored->Questions[1].Question, QStringLiteral("Q1"));
    EXPECT_EQ(stored->Questions[2].Question, QStringLiteral("Q2"));
    // Hiding and showing the form forgets the sack, so the next use asks again. A cancelled dialog
    // leaves it unset.
    Frm->hide();
    Frm->show();
    EXPECT_TRUE(Frm->SackFile.isEmpty());
    AnswerFiles(QString());
    Frm->TBXItem1->trigger();
    EXPECT_EQ(Asked, 2);
    EXPECT_TRUE(Frm->SackFile.isEmpty());
}

TEST_F(ClipboardEditTest, AProtectedTargetKeepsItsTexts)
{
    const QString target = WriteTarget(QStringLiteral("secret.MLT"), QStringLiteral("tajne"));
    ASSERT_TRUE(OpenFile(WriteDrill(MLT, {{"a", "b"}})));
    // Copying into a protected file must keep its existing texts readable with its password and
    // keep it protected.
    ASSERT_TRUE(Frm->CopyQuestionToFile(target));
    const auto stored = Load(target, QStringLiteral("tajne"));
    ASSERT_EQ(stored->Questions.Count(), 2);
    EXPECT_EQ(stored->Questions[0].Question, QStringLiteral("Żółw target"));
    EXPECT_EQ(stored->Questions[0].Answers[1].Answer, QStringLiteral("dwa"));
    EXPECT_EQ(stored->Questions[1].Question, QStringLiteral("Q1"));
    EXPECT_TRUE(stored->IsProtected());
}

TEST_F(ClipboardEditTest, TheOpenFileGetsTheQuestionInTheEditor)
{
    const QString file = WriteDrill(MLT, {{"a"}, {"b"}});
    ASSERT_TRUE(OpenFile(file));
    AnswerFiles(file);
    // Targeting the file open in the editor adds to the editor's drill. The file on disk still
    // holds two questions.
    Frm->TBXItem4->trigger(); // copy to the open file
    EXPECT_EQ(Drill->Questions.Count(), 3);
    EXPECT_EQ(Load(file)->Questions.Count(), 2);
    Drill->CurrentIndex = 0;
    // Q1 is made current again, and moving it within the same drill puts it at the end.
    Frm->ShowQuestion();
    Frm->SpTBXItem5->trigger(); // move within it
    ASSERT_EQ(Drill->Questions.Count(), 3);
    EXPECT_EQ(Drill->Questions[0].Question, QStringLiteral("Q2"));
    EXPECT_EQ(Drill->Questions[2].Question, QStringLiteral("Q1"));
}

TEST_F(ClipboardEditTest, AFailedTargetSaveKeepsTheQuestion)
{
    const QString target = WriteTarget(QStringLiteral("target.MLT"));
    // The target's bytes are kept so the check can show the failed save left the file untouched.
    const QByteArray before = ReadAll(target);
    // A text the file cannot hold makes the target's save fail.
    ASSERT_TRUE(OpenFile(WriteDrill(MLT, {{"a"}, {"b"}})));
    Frm->eQuestion->setPlainText(QString(70000, QLatin1Char('x')));
    Boxes.Boxes.clear();
    // The move fails with one box and removes nothing from the source.
    EXPECT_FALSE(Frm->MoveQuestionToFile(target));
    EXPECT_EQ(Boxes.Boxes.size(), 1);
    EXPECT_EQ(Drill->Questions.Count(), 2);
    EXPECT_EQ(ReadAll(target), before);
}

TEST_F(ClipboardEditTest, AMissingTargetChangesNothing)
{
    ASSERT_TRUE(OpenFile(WriteDrill(MLT, {{"a"}, {"b"}})));
    PutQuestionRecord(QStringLiteral("before"));
    // A target that does not exist gives one box and leaves the source and the clipboard as
    // before.
    EXPECT_FALSE(Frm->MoveQuestionToFile(DataDir + QStringLiteral("none.MLT")));
    EXPECT_EQ(Boxes.Boxes.size(), 1);
    EXPECT_EQ(Drill->Questions.Count(), 2);
    EXPECT_EQ(ClipboardQuestionRecord(), QStringLiteral("before"));
}

TEST_F(ClipboardEditTest, TheItemsStandInTheirOrderWithSeparators)
{
    TEditFrm &frm = Make();
    QStringList items;
    for (QAction *a : frm.EditQTB->actions()) items << (a->isSeparator() ? QStringLiteral("|") : a->text());
    // Takes the items after the last "Usuń" entry, with separators written as "|".
    const QStringList tail = items.mid(items.lastIndexOf(QStringLiteral("Usuń")) + 1);
    EXPECT_EQ(tail, QStringList({"|", "Copy", "Cut", "Paste", "|", "Kopiuj do pliku", "Kopiuj do wora :-)", "|",
                                 "Przenieś do pliku", "Przenieś do wora :-)"}));
}

} // namespace
