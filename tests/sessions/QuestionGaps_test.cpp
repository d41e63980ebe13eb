/*
 * Checks that FillGaps puts comma-separated answer parts into the underscore runs of a question,
 * and that FillsQuestionGaps decides from a template code whether filling applies. It also checks
 * the helpers used around filling: RemoveGapNotes and RemoveBracketNotes drop a parenthesized note
 * after a gap or a closing bracket, JoinApostrophes attaches a filled "'s" to the word before it,
 * and TrimBlanks strips outer whitespace and control characters. The table cases run one per
 * parameter, and the rest are plain assertions.
 */
#include <gtest/gtest.h>

#include "core/tools.h"
#include "sessions/QuestionGaps.h"
#include "tests/core/PrintQt.h"

namespace {

// One row of the fill table: the question with gaps, the raw answer text, and the expected filled
// question.
struct GapCase {
    const char *question, *answer, *filled;
};
// Lets gtest name a failing parameter by its question and answer rather than as raw bytes; the
// expected result is left out because the failure message prints it.
void PrintTo(const GapCase &c, std::ostream *os) { *os << '"' << c.question << "\" with \"" << c.answer << '"'; }

class FillGapsTable : public ::testing::TestWithParam<GapCase> {};

TEST_P(FillGapsTable, Fills)
{
    const GapCase &c = GetParam();
    EXPECT_EQ(FillGaps(QString::fromUtf8(c.question), QString::fromUtf8(c.answer)), QString::fromUtf8(c.filled));
}

// A part written as "-" fills its gap with nothing, and the blanks around each part are dropped.
// For example, "Did , enjoy" gives "Did" and "enjoy", so the first gap becomes "Did" and the
// second "enjoy". A question without gaps gets the answer appended at its end.
INSTANTIATE_TEST_SUITE_P(
    Gaps, FillGapsTable,
    ::testing::Values(GapCase{"I ___ to school ___ day.", "go, every", "I go to school every day."},
                      GapCase{"I ___ to school ___ day.", "-, every", "I  to school every day."},
                      GapCase{"_ and _", "Tom, Jerry", "Tom and Jerry"},
                      GapCase{"Tom ___ home late.", "came ", "Tom came home late."},   // the blank typed after the word
                      GapCase{"___ you ___ the party?", "Did , enjoy", "Did you enjoy the party?"},
                      GapCase{"I'd like a cup of ", "tea", "I'd like a cup of tea"},
                      GapCase{"He _ to school.", " - ", "He  to school."},
                      GapCase{"A _", "x,,,y", "A x"},              // a run of commas is one cut, extra parts dropped
                      GapCase{"A _ b _ c _", "x", "A x b  c "},     // parts run out, pieces go on
                      GapCase{"A _ b _", ",y", "A  b y"}));        // a leading comma gives an empty first part

TEST(QuestionGaps, TemplateCodeDecides)
{
    // Codes on each side of the switch are tested in pairs, and the failing code is streamed into
    // the message.
    for (quint16 off : {0, 100, 200}) EXPECT_FALSE(FillsQuestionGaps(off)) << off;
    for (quint16 on : {1, 101, 205}) EXPECT_TRUE(FillsQuestionGaps(on)) << on;
}

TEST(QuestionGaps, NotesAndApostrophes)
{
    // A note such as "(be)" after a gap is removed together with the blank before it, so the
    // filled word sits right before the next text or the full stop.
    EXPECT_EQ(FillGaps(RemoveGapNotes("He ___ (be) tired."), "is"), "He is tired.");
    EXPECT_EQ(FillGaps(RemoveGapNotes("He ___ (be)."), "was"), "He was.");
    EXPECT_EQ(RemoveGapNotes("a _(x) b _ (y) c"), "a _ b _ c");
    // An unclosed note is left as written.
    EXPECT_EQ(RemoveGapNotes("a _ (open"), "a _ (open");
    EXPECT_EQ(JoinApostrophes(FillGaps("John___ the best.", "'s")), "John's the best.");
    // The apostrophe part joins the word before it whether or not the question had a blank before
    // the gap.
    EXPECT_EQ(JoinApostrophes(FillGaps("John ___ the best.", "'s")), "John's the best.");
    // Unlike RemoveGapNotes, the blank before the note stays, which leaves two spaces.
    EXPECT_EQ(RemoveBracketNotes("to go] (infinitive) away"), "to go]  away");
    EXPECT_EQ(RemoveBracketNotes("to go](inf.) away"), "to go] away");
    EXPECT_EQ(RemoveBracketNotes("to go] (never closed"), "to go] (never closed");
    // The tab, the spaces and the \x01 control byte all count as blanks.
    EXPECT_EQ(TrimBlanks(QString("\t a b \x01")), "a b");
}

}  // namespace
