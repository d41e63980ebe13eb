/*
 * Loads each demo exercise in the parameter table from the demo drill directory and checks its
 * header and items against rules that depend on its kind number. DemoCase pairs a file name with
 * the FileType its header must carry. The parameterised test loads that file into a fresh TDrill,
 * then walks every question and switches its checks on the kind. Two plain tests check the
 * direction texts and fields of the word drills. The instantiation names each case after its file
 * with dots turned into underscores, since gtest case names allow only letters, digits and
 * underscores.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "core/struct.h"
#include "sessions/GapText.h"

// The demo exercises the build makes for the session windows: each loads,
// is of the kind its extension names, and every item can be answered.
namespace {

// One exercise under test: its file name relative to the demo drill directory, and the FileType
// its loaded header must hold.
struct DemoCase {
    const char *file;
    quint8 kind;
};
// Lets gtest print a failing case as its file name instead of the raw bytes of the struct.
void PrintTo(const DemoCase &c, std::ostream *os) { *os << c.file; }

class DemoDrills : public ::testing::TestWithParam<DemoCase> {};

TEST_P(DemoDrills, LoadAndCanBeAnswered)
{
    const DemoCase &c = GetParam();
    // A fresh TDrill per case, so nothing read from one file can carry over into the next.
    TDrill drill;
    drill.LoadFromFile(QDir(QStringLiteral(ZX_DEMO_DRILL_DIR)).filePath(c.file), QString());
    EXPECT_EQ(drill.Header.FileType, c.kind);
    EXPECT_FALSE(drill.Header.Description1.Str.isEmpty());
    EXPECT_FALSE(drill.Header.Description2.Str.isEmpty());
    EXPECT_FALSE(drill.Header.Instruction2.Str.isEmpty());
    // A long text is many items' worth of gaps.
    const bool longText = c.kind == 12 || c.kind == 13;
    EXPECT_GE(drill.Questions.Count(), longText ? 3 : 10);
    // Kinds 0 and 1 (BeVerb.MLT and Shapes.MPD) are the choice kinds: each item needs between 2
    // and 5 answers.
    const bool choice = c.kind <= 1;
    for (const TQuestionItem &q : drill.Questions) {
        // A gap text answered by dragging holds its answers in its gaps.
        if (c.kind == 15) EXPECT_TRUE(q.Question.contains(u'[')) << q.Question.toStdString();
        else ASSERT_GE(q.Answers.Count(), choice ? 2 : 1) << q.Question.toStdString();
        // Kind 16 (ColourWords.PMD) holds exactly five answers per item, each a pair split by ';',
        // like the picture items of the drag tests.
        if (c.kind == 16) {
            EXPECT_EQ(q.Answers.Count(), 5) << q.Question.toStdString();
            for (const TAnswerItem &a : q.Answers) EXPECT_TRUE(a.Answer.contains(u';')) << a.Answer.toStdString();
        }
        if (choice) {
            EXPECT_LE(q.Answers.Count(), 5) << q.Question.toStdString();
            // CCount must index one of the answers, so it stays below the count: with 3 answers a
            // CCount of 3 fails.
            EXPECT_LT(q.CCount, q.Answers.Count()) << q.Question.toStdString();
        }
        // Kinds 1 and 4 (the .MPD and .WPD files) must name a picture for every item.
        if (c.kind == 1 || c.kind == 4) {
            EXPECT_FALSE(q.PictureFile.isEmpty()) << q.Question.toStdString();
        }
        if (c.kind == 10 || longText || c.kind == 14) {
            // Every item has gaps of its kind, each with something to accept.
            const int gapKind = c.kind == 10 || c.kind == 13 ? ChosenGaps : TypedGaps;
            // ChunkGapText returns chunks prefixed "Item:" or "Text:", so the filter keeps only
            // the gaps.
            const QStringList gaps = ChunkGapText(q.Question, gapKind, false).filter(QStringLiteral("Item:"));
            EXPECT_FALSE(gaps.isEmpty()) << q.Question.toStdString();
            // More than 5 characters after trimming means more than the bare "Item:" prefix, so
            // every gap has some text to accept.
            for (const QString &gap : gaps) EXPECT_GT(gap.trimmed().size(), 5) << q.Question.toStdString();
            // The first answer is the question with its angle brackets removed.
            EXPECT_EQ(q.Answers[0].Answer, QString(q.Question).remove(u'<').remove(u'>'));
            if (longText) {
                // A long text must span several lines joined by CR LF.
                EXPECT_TRUE(q.Question.contains(QStringLiteral("\r\n"))) << q.Question.toStdString();
            }
        }
        // Kinds 6 and 8 (Requests.PHR and Questions.QUE) carry a Prefix that every answer starts
        // with.
        if (c.kind == 6 || c.kind == 8) {
            EXPECT_FALSE(q.Prefix.isEmpty());
            for (const TAnswerItem &a : q.Answers) EXPECT_TRUE(a.Answer.startsWith(q.Prefix)) << a.Answer.toStdString();
        }
    }
}

TEST(DemoDrillsDirection, OneWordDrillDrawsItsDirection)
{
    TDrill drill;
    // The same TDrill is loaded twice, so the second check also shows that reloading replaces
    // WordField4: Family.STD gives 1, Animals.STD gives 0.
    drill.LoadFromFile(QDir(QStringLiteral(ZX_DEMO_DRILL_DIR)).filePath(QStringLiteral("Family.STD")), QString());
    EXPECT_EQ(drill.Header.WordField4, 1);
    drill.LoadFromFile(QDir(QStringLiteral(ZX_DEMO_DRILL_DIR)).filePath(QStringLiteral("Animals.STD")), QString());
    EXPECT_EQ(drill.Header.WordField4, 0);
    EXPECT_FALSE(drill.Header.Additional2.Str.isEmpty());
}

// The demo's word drills are asked both ways, as two-way drills or once
// converted to one: each names both directions in both languages, and the
// two directions differently.
TEST(DemoDrillsDirection, TwoWayDrillsNameBothDirectionsInBothLanguages)
{
    // The five word drills; for each, all four texts must be non-blank, and within each language
    // the Instruction and Additional texts must differ.
    for (const char *file : {"Home.DIC", "Food.DEP", "Synonyms.DEE", "Animals.STD", "Family.STD"}) {
        // Tags each failure with its file, since all five files report under this one test.
        SCOPED_TRACE(file);
        TDrill drill;
        drill.LoadFromFile(QDir(QStringLiteral(ZX_DEMO_DRILL_DIR)).filePath(QLatin1String(file)), QString());
        const TFileHeader &h = drill.Header;
        for (const QString *text : {&h.Instruction1.Str, &h.Instruction2.Str, &h.Additional1.Str, &h.Additional2.Str})
            EXPECT_FALSE(text->trimmed().isEmpty());
        EXPECT_NE(h.Instruction1.Str, h.Additional1.Str);
        EXPECT_NE(h.Instruction2.Str, h.Additional2.Str);
    }
}

// The table gives Sessions/DemoDrills.LoadAndCanBeAnswered one case per file, for example Home_DIC
// for Home.DIC.
INSTANTIATE_TEST_SUITE_P(
    Sessions, DemoDrills,
    ::testing::Values(DemoCase{"BeVerb.MLT", 0}, DemoCase{"Shapes.MPD", 1}, DemoCase{"Home.DIC", 2},
                      DemoCase{"Food.DEP", 3}, DemoCase{"Colours.WPD", 4}, DemoCase{"PastSimple.FIL", 5},
                      DemoCase{"Requests.PHR", 6}, DemoCase{"Questions.QUE", 8}, DemoCase{"Everyday.TRA", 9},
                      DemoCase{"Synonyms.DEE", 17}, DemoCase{"Greetings.PHR", 18}, DemoCase{"Travel.TRA", 19},
                      DemoCase{"Sentences.STM", 10}, DemoCase{"Holidays.LTE", 12}, DemoCase{"Town.LTM", 13},
                      DemoCase{"Sentences.STE", 14},
                      DemoCase{"WordOrder.WRD", 11}, DemoCase{"Review.QUE", 21},
                      DemoCase{"Animals.STD", 20}, DemoCase{"Family.STD", 20}, DemoCase{"Weekend.LTD", 15},
                      DemoCase{"ColourWords.PMD", 16}),
    [](const ::testing::TestParamInfo<DemoCase> &info) {
        std::string name = info.param.file;
        // Each dot becomes an underscore so the file name is a valid case name.
        for (char &ch : name) if (ch == '.') ch = '_';
        return name;
    });

}  // namespace
