/*
 * Table tests of two functions. TypedChoiceRow maps the typed letters, the highlighted row and
 * whether the letters extend a running search to the row to highlight, or -1. IsSearchKey decides
 * whether a key press feeds that search at all. Each SearchCase carries its own description. The
 * description also becomes the generated test name, with every character other than a letter or
 * digit turned into an underscore.
 */
#include "sessions/ChoiceSearch.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

// Letters typed into a list of choices find the choice they spell.
namespace {

// current is the highlighted row, with -1 for none. adding tells whether typed extends a search
// already under way. row is the expected result.
struct SearchCase {
    const char *name;
    QStringList choices;
    const char *typed;
    int current;
    bool adding;
    int row;
};
void PrintTo(const SearchCase &c, std::ostream *os) { *os << c.name; }

class ChoiceSearchTest : public testing::TestWithParam<SearchCase> {};

TEST_P(ChoiceSearchTest, TheTypedLettersFindTheirChoice)
{
    const SearchCase &c = GetParam();
    EXPECT_EQ(TypedChoiceRow(c.choices, QString::fromUtf8(c.typed), c.current, c.adding), c.row);
}

// Longer choices stand above "go". A whole-word match must therefore win over the earlier rows
// that merely begin with the typed letters.
const QStringList Go{"going", "goes", "go"};

INSTANTIATE_TEST_SUITE_P(
    Rows, ChoiceSearchTest,
    testing::Values(
        SearchCase{"a whole choice before a longer one above it", Go, "go", 0, true, 2},
        SearchCase{"a whole choice typed anew", Go, "go", 1, false, 2},
        SearchCase{"a whole choice whatever the case", Go, "GO", -1, false, 2},
        SearchCase{"a whole choice with blanks around it in the list", {"going", " go "}, "go", -1, false, 1},
        SearchCase{"the beginning of one choice", Go, "goi", 2, true, 0},
        SearchCase{"a beginning goes on from the highlighted choice", Go, "goe", 0, true, 1},
        SearchCase{"a first letter with nothing highlighted", {"went", "go", "gone"}, "g", -1, false, 1},
        SearchCase{"a new first letter starts after the highlighted choice", {"go", "went", "gone"}, "g", 0, false, 2},
        SearchCase{"and wraps round to the top", {"go", "went", "gone"}, "g", 2, false, 0},
        SearchCase{"letters added stay on a choice that still fits", {"gone", "went", "gown"}, "go", 0, true, 0},
        SearchCase{"the same letters typed anew go on past it", {"gone", "went", "gown"}, "go", 0, false, 2},
        SearchCase{"the same letter again steps on", {"bag", "big", "box"}, "bb", 0, true, 1},
        SearchCase{"the same letters that spell a choice take it", {"a", "aa", "ab"}, "aa", 0, true, 1},
        SearchCase{"letters that fit no choice", Go, "x", 0, false, -1},
        SearchCase{"nothing typed", Go, "", 0, false, -1},
        SearchCase{"an empty list", {}, "go", -1, false, -1},
        SearchCase{"a blank inside a choice", {"a lot", "a little"}, "a li", 0, true, 1}),
    [](const testing::TestParamInfo<SearchCase> &info) {
        std::string name;
        // gtest accepts only letters, digits and underscores in test names, so every other
        // character becomes '_'.
        for (const char *p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(ChoiceSearchKeys, LettersSearchCommandsDoNot)
{
    // adding says a search is under way. A blank counts as a search key only then, as in "a li",
    // while letters count either way.
    struct KeyCase {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QString text;
        bool adding;
        bool search;
    } const cases[] = {
        {"a letter", Qt::Key_G, Qt::NoModifier, "g", false, true},
        {"a capital", Qt::Key_G, Qt::ShiftModifier, "G", false, true},
        {"a letter of another alphabet", Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ż"), false, true},
        {"an apostrophe", Qt::Key_Apostrophe, Qt::NoModifier, "'", false, true},
        {"a blank inside a search", Qt::Key_Space, Qt::NoModifier, " ", true, true},
        {"a blank alone", Qt::Key_Space, Qt::NoModifier, " ", false, false},
        {"Ctrl with a letter", Qt::Key_C, Qt::ControlModifier, "\x03", false, false},
        {"Alt with a letter", Qt::Key_Z, Qt::AltModifier, "z", false, false},
        {"Return", Qt::Key_Return, Qt::NoModifier, "\r", true, false},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, "\t", true, false},
        {"an arrow", Qt::Key_Down, Qt::NoModifier, "", true, false},
    };
    for (const KeyCase &c : cases) {
        // The event carries both a key code and text. The letter of another alphabet has
        // Key_unknown and is still expected to search. Alt with a letter, Return and Tab are
        // expected not to search even though they carry text.
        const QKeyEvent key(QEvent::KeyPress, c.key, c.mods, c.text);
        EXPECT_EQ(IsSearchKey(key, c.adding), c.search) << c.name;
    }
}

} // namespace
