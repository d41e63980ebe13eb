/*
 * Checks the question asked before resources are exported, once for each interface language. For
 * every count in the case table, the question must carry the count with the word form it takes.
 * Each case row gives the Polish and the English words, and the test fills them into the whole
 * expected sentence.
 */
#include <gtest/gtest.h>

#include "navdata/TreeExport.h"
#include "tests/common/InterfaceLanguage.h"

namespace {

struct TQuestionCase {
    qint64 Count;
    const char *Polish, *English;   // what the question says of the files
};

// The Polish form follows the count's last digits: 2 to 4 but 12 to 14 are
// "pliki", 1 alone is "plik", every other count "plików".
const TQuestionCase QuestionCases[] = {
    {0, "jest 0 plików", "are 0 resource files"},   {1, "jest 1 plik", "is 1 resource file"},
    {2, "są 2 pliki", "are 2 resource files"},      {4, "są 4 pliki", "are 4 resource files"},
    {5, "jest 5 plików", "are 5 resource files"},   {12, "jest 12 plików", "are 12 resource files"},
    {14, "jest 14 plików", "are 14 resource files"}, {21, "jest 21 plików", "are 21 resource files"},
    {22, "są 22 pliki", "are 22 resource files"},   {112, "jest 112 plików", "are 112 resource files"},
    {123, "są 123 pliki", "are 123 resource files"},
};

class ExportQuestion : public testing::TestWithParam<TInterfaceLanguage> {};

TEST_P(ExportQuestion, TellsTheCountInTheFormItTakes)
{
    // Held for the whole loop, so every case runs under this instantiation's language.
    const TSpeaking speaking(GetParam(), QStringLiteral(ZX_DEMO_PROGRAM_DIR));
    for (const TQuestionCase &c : QuestionCases) {
        SCOPED_TRACE(c.Count);
        const QString question = ExportResourcesQuestion(c.Count);
        if (GetParam().English) {
            // English adds a second part that depends on the count alone. Only a count of exactly
            // 1 gets the singular, so 0 and 21 both read "pictures and sounds".
            EXPECT_EQ(question, QStringLiteral("There %1 (%2) to copy. Do you want to continue?")
                                    .arg(QString::fromUtf8(c.English),
                                         c.Count == 1 ? "a picture or a sound" : "pictures and sounds"));
        } else {
            EXPECT_EQ(question, QStringLiteral("Do skopiowania %1 zasobów (obrazków i dźwięków). Czy chcesz kontynuować?")
                                    .arg(QString::fromUtf8(c.Polish)));
        }
    }
}

// Each test's name ends in the language's Name field, so every language shows as a test of its
// own.
INSTANTIATE_TEST_SUITE_P(Languages, ExportQuestion, testing::ValuesIn(InterfaceLanguages),
                         [](const testing::TestParamInfo<TInterfaceLanguage> &info) { return std::string(info.param.Name); });

}  // namespace
