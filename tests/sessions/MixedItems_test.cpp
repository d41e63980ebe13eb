/*
 * Calls the helpers behind the mixed item window directly, with no window, and checks what they
 * return. Covered are the layout chosen for each item kind, gap sentences split into pieces and
 * rebuilt, letter masks and option lists, word grouping for tiles, keyboard map texts, truncated
 * percentages, a student's per-file percent record, and the result file's name and lines. The
 * percent-record test changes the global ZXOptions.UseDefaultStudent, and the locale test changes
 * the default QLocale; each saves the old value first and puts it back at its end.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include <tuple>

#include "core/cfg.h"
#include "core/students.h"
#include "sessions/MixedItems.h"
#include "sessions/SessionFrame.h"
#include "tests/core/PrintQt.h"

namespace {

// One row of the layout table: the kind code passed to LayoutForKind and which of the window's
// controls its layout must show.
struct LayoutCase {
    const char *name;
    int kind;
    bool question, choices, answer, picture, sentence, longText, wordLine;
};
// Lets gtest print a case by its name in failure messages instead of as raw bytes.
void PrintTo(const LayoutCase &c, std::ostream *os) { *os << c.name; }

class LayoutTable : public testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTable, ShowsTheKindsControls)
{
    const LayoutCase &c = GetParam();
    const TMixedLayout l = LayoutForKind(c.kind, false);
    EXPECT_EQ(l.Question, c.question);
    EXPECT_EQ(l.Choices, c.choices);
    EXPECT_EQ(l.Answer, c.answer);
    EXPECT_EQ(l.Picture, c.picture);
    EXPECT_EQ(l.Sentence, c.sentence);
    EXPECT_EQ(l.LongText, c.longText);
    EXPECT_EQ(l.WordLine, c.wordLine);
    // The hint buttons follow the Answer flag when the second argument is false, and are off for
    // every kind in the table when it is true.
    EXPECT_EQ(l.HintButtons, c.answer);
    EXPECT_FALSE(LayoutForKind(c.kind, true).HintButtons);
}

// The name lambda turns each case into a readable test name, such as ".../tiles", so a failing
// kind is seen at once.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LayoutTable,
    testing::Values(LayoutCase{"choice", 0, true, true, false, false, false, false, false},
                    LayoutCase{"picture_choice", 1, false, true, false, true, false, false, false},
                    LayoutCase{"typed", 2, true, false, true, false, false, false, false},
                    LayoutCase{"typed_picture", 4, true, false, true, true, false, false, false},
                    LayoutCase{"gap_sentence", 10, false, false, false, false, true, false, false},
                    LayoutCase{"tiles", 11, false, false, false, false, false, false, true},
                    LayoutCase{"long_text", 12, false, false, false, false, false, true, false},
                    // Kinds without a layout of their own are typed, not judged unseen.
                    LayoutCase{"kind_13", 13, true, false, true, false, false, false, false},
                    LayoutCase{"kind_20", 20, true, false, true, false, false, false, false},
                    LayoutCase{"kind_21", 21, true, false, true, false, false, false, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(GapPieces, SplitsTextAndGaps)
{
    // Each piece comes tagged "Text:" or "Item:", and a gap's options stay joined by ';' inside
    // its Item piece.
    EXPECT_EQ(SplitGapPieces(QStringLiteral("I <am;is;are> happy.")),
              QStringList({"Text:I ", "Item:am;is;are", "Text: happy."}));
    EXPECT_EQ(SplitGapPieces(QStringLiteral("a > b")), QStringList({"Item:", "Text:a  b"}));   // a stray ">" makes an empty gap
    // An unclosed "<" still gives a gap, holding the rest of the text.
    EXPECT_EQ(SplitGapPieces(QStringLiteral("open <gap")), QStringList({"Text:open ", "Item:gap"}));
}

TEST(GapPieces, SentenceAndFilledTexts)
{
    // Each piece is followed by one space, so "I " + " " + "am" + " " + " happy." + " " gives "I
    // am  happy. " with doubled spaces.
    EXPECT_EQ(SentenceText({"I ", "am", " happy."}), "I  am  happy. ");
    EXPECT_EQ(SentenceText({"I ", "", " happy."}), "I  ???  happy. ");
    EXPECT_EQ(SentenceText({"I ", "  ", " happy."}), "I  ???  happy. ");
    // FilledText joins the same way but leaves an empty piece empty: "a" + " " + "" + " " gives "a
    // ".
    EXPECT_EQ(FilledText({"a", ""}), "a  ");
}

TEST(GapPieces, LetterMaskKeepsOneLetter)
{
    // The position counts from 1: position 2 keeps 'o', the second letter of "house". Position 0,
    // or one past the end such as 9, keeps no letter.
    EXPECT_EQ(LetterMask(QStringLiteral("house"), 2), ".o...");
    EXPECT_EQ(LetterMask(QStringLiteral("house"), 0), ".....");
    EXPECT_EQ(LetterMask(QStringLiteral("house"), 9), ".....");
}

TEST(GapPieces, ShuffledOptionsKeepEveryOption)
{
    // The order is random, so the options are sorted before the comparison and only the set is
    // checked.
    QStringList options = ShuffleOptions(QStringLiteral("am;is;are")).split(u';');
    options.sort();
    EXPECT_EQ(options, QStringList({"am", "are", "is"}));
    // A trailing ';' adds no empty option.
    EXPECT_EQ(GapOptions(QStringLiteral("a;b;")), QStringList({"a", "b"}));
}

TEST(GroupWords, PunctuationStaysWithItsWord)
{
    // Angle brackets keep "ice cream" as one word and are dropped. A comma stays on its word,
    // while the "!" after the closing bracket becomes a word of its own.
    EXPECT_EQ(CollectGroupWords(QStringLiteral("Hello, my <ice cream>!")), QStringList({"Hello,", "my", "ice cream", "!"}));
    // Repeated and trailing spaces give no empty words.
    EXPECT_EQ(CollectGroupWords(QStringLiteral("a  b ")), QStringList({"a", "b"}));
}

TEST(KeyboardMap, KeyTextsAndCapitals)
{
    // The second argument adds "Ctrl+" and the third adds "Alt+". With neither, the key gives just
    // its letter.
    EXPECT_EQ(MappedKeyText(Qt::Key_A, false, true), "Alt+A");
    EXPECT_EQ(MappedKeyText(Qt::Key_A, true, false), "Ctrl+A");
    EXPECT_EQ(MappedKeyText(Qt::Key_E, false, false), "E");
    // Capitals are typed when exactly one of the two flags is set; with both set they cancel out.
    EXPECT_FALSE(TypeCapitals(false, false));
    EXPECT_TRUE(TypeCapitals(true, false));
    EXPECT_TRUE(TypeCapitals(false, true));
    EXPECT_FALSE(TypeCapitals(true, true));
}

TEST(Percentages, TruncatedNotRounded)
{
    // 29 × 100 / 50 = 58. For 2 of 3 the exact value is 66.67 and the result is 66, so the
    // fraction is dropped, not rounded.
    EXPECT_EQ(TSessionFrm::TruncatedPercent(29, 50), 58);
    EXPECT_EQ(TSessionFrm::TruncatedPercent(2, 3), 66);
    EXPECT_EQ(TSessionFrm::TruncatedPercent(7, 10), 70);
    // A total of zero gives 0 instead of a division by zero.
    EXPECT_EQ(TSessionFrm::TruncatedPercent(1, 0), 0);
}

TEST(PercentRecord, OneRecordPerFileUpdated)
{
    // The option is saved here and restored at the end. With it off, the record goes to the named
    // student.
    const bool useDefault = ZXOptions.UseDefaultStudent;
    ZXOptions.UseDefaultStudent = false;
    TStudents students;
    students.Add().Name = QStringLiteral("Anna");
    TStatItem &old = students[0].Stats.Add();
    old.FileName = QStringLiteral("mix.QUE");
    old.Attempts = 2;
    old.IsTest = 1;
    old.Questions = 9;
    old.CorrectAnswers = 4;
    const QDate day(2026, 12, 15);
    // A file that already has a record is updated in place: Attempts 2 becomes 3, Mark takes the
    // 70 passed in, and the day and the duration 0.01 are stored.
    ASSERT_TRUE(UpdatePercentRecord(students, QStringLiteral("Anna"), QStringLiteral("mix.QUE"), 70, 10, 7, day, 0.01));
    ASSERT_EQ(students[0].Stats.Count(), 1);
    const TStatItem &r = students[0].Stats[0];
    EXPECT_EQ(r.Mark, 70);
    EXPECT_EQ(r.Attempts, 3);
    EXPECT_DOUBLE_EQ(r.Date, DateTimeToDays(QDateTime(day, QTime(0, 0))));
    EXPECT_DOUBLE_EQ(r.Duration, 0.01);
    // The counts are this session's, as its percentage is.
    EXPECT_EQ(std::tuple(int(r.IsTest), int(r.Questions), int(r.CorrectAnswers), int(r.WrongAnswers)),
              std::tuple(1, 10, 7, 3));

    // The older program's record of the file, a lesson without counts, becomes the TEST it now stands for.
    TStatItem &older = students[0].Stats.Add();
    older.FileName = QStringLiteral("older.QUE");
    older.Mark = 90;
    older.Attempts = 4;
    // Mark 90 becomes the 5 passed in and Attempts 4 becomes 5. The counts 20, 1 and 20 − 1 = 19
    // are filled in where there were none.
    ASSERT_TRUE(UpdatePercentRecord(students, QStringLiteral("Anna"), QStringLiteral("older.QUE"), 5, 20, 1, day, 0));
    const TStatItem &taken = students[0].Stats[1];
    EXPECT_EQ(std::tuple(int(taken.IsTest), int(taken.Questions), int(taken.CorrectAnswers), int(taken.WrongAnswers)),
              std::tuple(1, 20, 1, 19));
    EXPECT_EQ(std::tuple(int(taken.Mark), int(taken.Attempts)), std::tuple(5, 5));

    // A file's first record is a TEST holding the session's counts.
    ASSERT_TRUE(UpdatePercentRecord(students, QStringLiteral("Anna"), QStringLiteral("other.QUE"), 50, 4, 2, day, 0));
    ASSERT_EQ(students[0].Stats.Count(), 3);
    const TStatItem &added = students[0].Stats[2];
    EXPECT_EQ(std::tuple(int(added.Attempts), int(added.Mark), int(added.IsTest)), std::tuple(1, 50, 1));
    EXPECT_EQ(std::tuple(int(added.Questions), int(added.CorrectAnswers), int(added.WrongAnswers)), std::tuple(4, 2, 2));
    // An unknown student name makes the call return false.
    EXPECT_FALSE(UpdatePercentRecord(students, QStringLiteral("Nobody"), QStringLiteral("mix.QUE"), 50, 4, 2, day, 0));
    ZXOptions.UseDefaultStudent = useDefault;
}

TEST(ResultFile, NamesAndLines)
{
    const QDateTime at(QDate(2026, 12, 5), QTime(9, 7, 3));
    // The student part has its backslash and colon turned into '_'. The day, month and year digits
    // follow, then the hour, minute and second digits, each part joined by '_', and the name ends
    // in ".trs".
    EXPECT_EQ(ResultFileName(QStringLiteral("a\\b:c"), at), "a_b_c_05122026_090703.trs");
    // Each of / * ? " < > | and tab becomes '_': six such characters after "z" give six
    // underscores.
    EXPECT_EQ(SafeFileNamePart(QStringLiteral("x/y*z?\"<>|\t")), "x_y_z______");
    const QStringList lines = ResultLines(QStringLiteral("Title"), QStringLiteral("Anna"), QStringLiteral("date"),
                                          {{"Q1", "A1", "1", "A1\r\n"}, {"Q2", "B", "0", "A2\r\n"}});
    EXPECT_EQ(lines, QStringList({"Drill: Title", "Student: Anna", "date", "", "Q:Q1", "A:A1", "OK", QString(88, u'-'),
                                  "Q:Q2", "A:B", "ERROR", QString(88, u'-')}));
    // With no rows, only the four header lines remain: title, student, date and a blank line.
    EXPECT_EQ(ResultLines(QStringLiteral("*"), QStringLiteral("Anna"), QStringLiteral("date"), {}).size(), 4);
    // The time as hh:mm:ss, without a zone.
    EXPECT_TRUE(ResultDateLine(at).endsWith(QStringLiteral(" 09:07:03")));
    // The saved report keeps the system's date whatever language the windows speak.
    const QLocale locale;
    // The default locale is switched to two languages in turn, and the date part must stay the
    // system locale's in both. The locale saved before the loop is restored after it.
    for (const QLocale::Language language : {QLocale::Polish, QLocale::English}) {
        QLocale::setDefault(QLocale(language));
        EXPECT_EQ(ResultDateLine(at),
                  QLocale::system().toString(at.date(), QLocale::ShortFormat) + QStringLiteral(" 09:07:03"));
    }
    QLocale::setDefault(locale);
}

} // namespace
