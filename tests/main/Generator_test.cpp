/*
 * Tests the random-exercise generator at three levels: the pure helpers that decode template codes
 * and propose counts, the row filter that counts and draws source files, and the main window's
 * random command run through a stubbed generator dialog. In the RandomCommand fixture, SetUp
 * builds two six-question MLT exercises in one category and installs a dialog hook that copies the
 * fixture's Request out. Each test edits Request or the options before clicking the command. The
 * hook is removed in TearDown because it captures the fixture.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QCheckBox>

#include <memory>

#include "core/random.h"
#include "main/Generator.h"
#include "main/Splitter.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "tests/main/ListToolsFixture.h"

namespace {

// Codes of 100 and above give the hundreds digit less one, so 201 gives 1 and 301 gives 2; smaller
// codes are the position itself, so 1 gives 1.
TEST(TemplateCode, DecodesAsTheListDoes)
{
    const struct {
        int Code, Position;
    } cases[] = {{0, 0}, {1, 1}, {100, 0}, {101, 0}, {200, 1}, {201, 1}, {301, 2}};
    for (const auto &c : cases) EXPECT_EQ(TemplatePositionOfCode(c.Code), c.Position) << c.Code;
}

// The count is written with a leading space, so 10 becomes " 10". The defaults give template code
// 100, no no-mix flag and no typical flag.
TExerciseRow Row(const char *file, const char *typ, int count, const char *subType = "100", const char *noMix = "0",
                 const char *typical = "0")
{
    TExerciseRow row;
    row[colFileName] = file;
    row[colTyp] = typ;
    row[colIlosc] = QStringLiteral(" %1").arg(count);
    row[colSubType] = subType;
    row[colNoMix] = noMix;
    row[colTypowe] = typical;
    return row;
}

// Available is the expected question count for Filter, and Files the expected source files drawn,
// in order.
struct FilterCase {
    const char *Name;
    TGenFilter Filter;
    int Available;
    QStringList Files;
};
// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const FilterCase &c, std::ostream *os) { *os << c.Name; }

// The flag list beside the rows marks dep and nomix; the SelectedOnly case shows it is the
// selection, since only those two can pass it and nomix is dropped as no-mix.
class GeneratorFilter : public testing::TestWithParam<FilterCase> {
protected:
    // Two kinds of one group under one caption, a no-mix row, a second template and another kind.
    TGenRows Rows{{Row("dic", " Słówka", 10, "100"), Row("dep", " Słówka", 5, "201", "0", "1"),
                   Row("nomix", " Słówka", 7, "100", "1"), Row("mlt", " Test", 4, "1")},
                  {false, true, true, false}};
};

// Worked through the rows: one caption counts dic 10 plus dep 5, giving 15. The no-mix row's 7 and
// the other caption's mlt are left out.
TEST_P(GeneratorFilter, CountsAndDrawsTheRowsThatTakePart)
{
    const FilterCase &c = GetParam();
    EXPECT_EQ(AvailableQuestions(Rows, c.Filter), c.Available);
    EXPECT_EQ(RandomSourceFiles(Rows, c.Filter), c.Files);
}

// With all false, the rows are narrowed to the template position decoded from each row's code.
// selected keeps only marked rows, and typical keeps only rows flagged typical.
TGenFilter F(const char *typ, bool all = true, int position = 0, bool selected = false, bool typical = false)
{
    return TGenFilter{typ, all, position, selected, typical};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GeneratorFilter,
    testing::Values(FilterCase{"OneCaptionDrawsBothKinds", F(" Słówka"), 15, {"dic", "dep"}},
                    FilterCase{"TemplateZero", F(" Słówka", false, 0), 10, {"dic"}},
                    FilterCase{"TemplateOneFromCode201", F(" Słówka", false, 1), 5, {"dep"}},
                    FilterCase{"SmallCodeIsThePosition", F(" Test", false, 1), 4, {"mlt"}},
                    FilterCase{"SelectedOnly", F(" Słówka", true, 0, true), 5, {"dep"}},
                    // The typical filter chooses files but is not counted.
                    FilterCase{"TypicalOnly", F(" Słówka", true, 0, false, true), 15, {"dep"}},
                    FilterCase{"NoCaption", F(" Inne"), 0, {}}),
    [](const testing::TestParamInfo<FilterCase> &info) { return std::string(info.param.Name); });

// A first argument of 0 proposes at most 20, otherwise that value, and both are capped by what is
// available: (30, 25) gives 25. The split count is the part count rounded up, so 12 in parts of 5
// gives 3. It is 0 when splitting is off, when a part holds everything, or when the part size is
// 0.
TEST(GeneratorCounts, ProposedAndSplitCounts)
{
    EXPECT_EQ(ProposedCount(0, 25), 20);
    EXPECT_EQ(ProposedCount(0, 12), 12);
    EXPECT_EQ(ProposedCount(30, 25), 25);
    EXPECT_EQ(ProposedCount(7, 25), 7);
    EXPECT_EQ(ProposedCount(5, 0), 0);
    EXPECT_EQ(SplitPartCount(true, 5, 12), 3);
    EXPECT_EQ(SplitPartCount(true, 4, 12), 3);
    EXPECT_EQ(SplitPartCount(false, 5, 12), 0);
    EXPECT_EQ(SplitPartCount(true, 12, 12), 0);
    EXPECT_EQ(SplitPartCount(true, 0, 12), 0);
}

class RandomCommand : public ListTools {
protected:
    void SetUp() override
    {
        ListTools::SetUp();
        // The stub records how the command called the dialog and hands back the fixture's Request.
        // Its return value, Accept, decides whether the command goes on.
        SetGeneratorDialog([this](const TGenRows &, int modeValue, int kind, const QString &kindText,
                                  TRandomRequest &request) {
            ++Dialogs;
            DialogMode = modeValue;
            DialogKind = kind;
            DialogKindText = kindText;
            request = Request;
            return Accept;
        });
        // Openings of the session window by this name are recorded in Opened rather than shown.
        Register("TMLTTestFrm", Opened);
        // Six questions each, so twelve are available; the split tests rely on this when they draw
        // 12.
        Exercise("a.MLT", 0, 6);
        Exercise("b.MLT", 0, 6);
        Category({"a.MLT", "b.MLT"});
        Request.Kind = 0;
        // The kind text must match the category's row exactly, leading space included, or the
        // filter finds nothing.
        Request.KindText = Frm->tlDrills->Row(0)[colTyp];
        Request.Count = 10;
    }
    void TearDown() override
    {
        // Cleared because the stub captures this fixture, which is destroyed after TearDown.
        SetGeneratorDialog(nullptr);
        ListTools::TearDown();
    }
    // The questions of the exercise a session window was given, read while it is open.
    void CountDuring()
    {
        // The temporary exercise is deleted once the session ends, so it has to be read inside the
        // callback while the window is open.
        Opened.During = [this](const TSessionFields &f) {
            TDrill seen;
            seen.LoadFromFile(f.DrillFile, QString());
            SeenQuestions = seen.Questions.Count();
            SeenDescription = seen.Header.Description1.Str + "|" + seen.Header.Description2.Str;
            SeenFile = f.DrillFile;
        };
    }
    TMersenneRandom Source{7};
    // Declared after Source, so it is built after Source and destroyed before it. The draws are
    // then repeatable with seed 7 for the fixture's whole life.
    TScopedRandomSource Scoped{Source};
    TOpenedWindow Opened;
    TRandomRequest Request;
    int Dialogs = 0, DialogMode = -1, DialogKind = -1, SeenQuestions = -1;
    QString DialogKindText, SeenDescription, SeenFile;
    bool Accept = true;
};

// Intensity 3 times 10 drawn gives 30 questions in the learning run. Once Request names a file,
// the second click only saves: no window opens, and each question is stored once.
TEST_F(RandomCommand, ALearnRunRepeatsEachQuestionIntensityTimesASavedFileHoldsEachOnce)
{
    ZXOptions.Intensity = 3;
    CountDuring();
    Frm->findChild<QAbstractButton *>("btPanRandom")->click();
    EXPECT_EQ(DialogMode, 0);
    ASSERT_EQ(Opened.Count, 1);
    EXPECT_EQ(Opened.Fields.Mode, 2);
    EXPECT_EQ(SeenQuestions, 30);
    EXPECT_EQ(SeenDescription, "Losowe ćwiczenie|Random drill");
    EXPECT_EQ(QFileInfo(SeenFile).fileName(), "tempzxdrill.MLT");
    EXPECT_FALSE(QFileInfo::exists(SeenFile));

    Request.FileName = UserFile("saved.MLT");
    Frm->findChild<QAbstractButton *>("btPanRandom")->click();
    EXPECT_EQ(Opened.Count, 1);
    std::unique_ptr<TDrill> saved(Load(Request.FileName));
    EXPECT_EQ(saved->Questions.Count(), 10);
    EXPECT_EQ(saved->Header.FileType, 0);
}

// A result mode of 4 asks for a test, so the session opens in mode 1 and the dialog is asked in
// mode 2.
TEST_F(RandomCommand, ATestRunOpensInTestModeFromTheFirstSelectedRow)
{
    Request.ResultMode = 4;
    Select({"b.MLT"});
    Frm->findChild<QAction *>("Testlosowo1")->trigger();
    EXPECT_EQ(DialogMode, 2);
    EXPECT_EQ(DialogKind, 0);
    ASSERT_EQ(Opened.Count, 1);
    EXPECT_EQ(Opened.Fields.Mode, 1);
}

// Twelve questions in parts of five become files of 5, 5 and 2, and the whole file is not kept. No
// answers the closing question about adding the files to the branch.
TEST_F(RandomCommand, SavedWithASplitGivesOnlyTheParts)
{
    Request.FileName = UserFile("r.MLT");
    Request.Count = 12;
    Request.SplitCount = 5;
    Boxes.Answers = {ZXResultNo};
    Frm->findChild<QAbstractButton *>("btPanRandom")->click();
    EXPECT_FALSE(QFileInfo::exists(Request.FileName));
    QList<int> counts;
    for (int k = 1; k <= 3; ++k) {
        std::unique_ptr<TDrill> part(Load(PartFileName(Request.FileName, k, 1)));
        counts << part->Questions.Count();
    }
    EXPECT_EQ(counts, (QList<int>{5, 5, 2}));
    EXPECT_EQ(Boxes.Texts.last(), "Czy chcesz dodać nowo utworzone pliki do bieżącej gałęzi?");
}

// With intensity 1, a learning run ignores the split and shows all twelve questions.
TEST_F(RandomCommand, ALearnRunWithASplitRunsTheWholeExercise)
{
    ZXOptions.Intensity = 1;
    Request.Count = 12;
    Request.SplitCount = 5;
    CountDuring();
    Frm->findChild<QAbstractButton *>("btPanRandom")->click();
    EXPECT_EQ(SeenQuestions, 12);
}

TEST_F(RandomCommand, AUserFolderNotThereYetIsMadeForTheRun)
{
    UserDrillDir = Folders.Root() + "/new/user";
    CountDuring();
    Frm->findChild<QAbstractButton *>("btPanRandom")->click();
    EXPECT_EQ(SeenQuestions, 10);
    EXPECT_TRUE(Boxes.Texts.isEmpty()) << Boxes.Texts.join('|').toStdString();
}

// The window factory throws, so the error text goes to a box and the temporary file is still
// removed.
TEST_F(RandomCommand, TheTemporaryFileGoesAfterASessionThatRaised)
{
    RegisterSessionWindow("TMLTTestFrm", [](const TSessionFields &) -> QDialog * {
        throw EZXError("the window could not be made");
    });
    Frm->findChild<QAbstractButton *>("btPanRandom")->click();
    EXPECT_EQ(Boxes.Texts, QStringList{"the window could not be made"});
    EXPECT_FALSE(QFileInfo::exists(UserFile("tempzxdrill.MLT")));
}

// The default 10 in parts of 5 would make r_1 and r_2. The existing r_1 raises one box, and No
// stops before r_2 is written.
TEST_F(RandomCommand, ExistingPartsAreAskedFor)
{
    Request.FileName = UserFile("r.MLT");
    Request.SplitCount = 5;
    Folders.WriteFile("user/r_1.MLT", "keep");
    Boxes.Answers = {ZXResultNo};
    Frm->findChild<QAbstractButton *>("btPanRandom")->click();
    ASSERT_EQ(Boxes.Texts.size(), 1);
    EXPECT_TRUE(Boxes.Texts[0].contains("r_1.MLT"));
    EXPECT_FALSE(QFileInfo::exists(UserFile("r_2.MLT")));
}

TEST_F(RandomCommand, PaddedCompletionAnswersStayAnswersAsStored)
{
    // The drawn questions keep their answers as stored: no answer becomes a gap's alternative.
    TDrillBuilder b(5);
    b.Item({"I _ to school yesterday.", {"went", "", "", "", ""}});
    b.SaveTo(DrillDir + "/f.FIL");
    Category({"f.FIL"});
    // Kind 5 is the completion kind, matching the FIL exercise built above.
    Request.Kind = 5;
    Request.KindText = Frm->tlDrills->Row(0)[colTyp];
    Request.FileName = UserFile("r.FIL");
    Frm->findChild<QAbstractButton *>("btPanRandom")->click();
    std::unique_ptr<TDrill> saved(Load(Request.FileName));
    ASSERT_EQ(saved->Questions.Count(), 1);
    EXPECT_EQ(saved->Header.FileType, 5);
    EXPECT_EQ(saved->Questions[0].Question, "I _ to school yesterday.");
    EXPECT_EQ(AnswersOf(saved->Questions[0]), (QStringList{"went", "", "", "", ""}));
}

// The fields are read by index from the semicolon list: the third is First, the fourth Second, and
// the seventh Second's sound. Key 0 has only three fields, so Second and its sound are empty. 201
// decodes to position 1, and position 5 has no key, so everything is empty.
TEST_F(RandomCommand, TemplateInstructionsWithMissingFieldsAreEmpty)
{
    TIniFile ini;
    ini.LoadFromBytes("[MLT]\r\n0=A;B;Instr1\r\n1=A;B;I1;I2;0;s1;s2\r\n");
    const struct {
        int Position;
        const char *First, *Second, *Sound2;
    } cases[] = {{0, "Instr1", "", ""}, {1, "I1", "I2", "s2"}, {201, "I1", "I2", "s2"}, {5, "", "", ""}};
    for (const auto &c : cases) {
        const TInstructions i = GetTemplateInstructions(ini, 0, c.Position);
        EXPECT_EQ(i.First.Str, c.First) << c.Position;
        EXPECT_EQ(i.Second.Str, c.Second) << c.Position;
        EXPECT_EQ(i.Second.Wave, c.Sound2) << c.Position;
    }
}

// MLT rows hold 6, 6 and 9, so Max is 21. The no-mix x.MLT is left out, and d.DIC is a second
// kind, giving two kind entries. The proposal is min(20, 21) = 20. With only selected rows
// counted, the selected d.DIC is of another kind, so Max drops to 0 and learning is disabled.
TEST_F(RandomCommand, TheDialogCountsOnEveryFilterChange)
{
    Exercise("n.MLT", 0, 9);
    TDrillBuilder noMix(0);
    noMix.Item({"q", {"a"}});
    noMix.Drill().Header.StringField3 = "1";
    noMix.SaveTo(DrillDir + "/x.MLT");
    Exercise("d.DIC", 2, 4);
    Category({"a.MLT", "b.MLT", "n.MLT", "x.MLT", "d.DIC"});
    Select({"d.DIC"});
    const TGenRows rows = GeneratorRows(Frm);
    const int mlt = RowOf("a.MLT");
    TGenFrm frm(rows);
    frm.Setup(1, "Losowanie pytań z:", 0, rows.Rows[size_t(mlt)][colTyp]);
    frm.show();
    EXPECT_EQ(frm.cbType->count(), 2);
    EXPECT_EQ(frm.cbType->currentText(), rows.Rows[size_t(mlt)][colTyp]);
    EXPECT_EQ(frm.lMax->text(), "Max= 21");
    EXPECT_EQ(frm.seCount->value(), 20);
    EXPECT_FALSE(frm.btTest->isVisible());
    frm.cbSelOnly->click();
    EXPECT_EQ(frm.lMax->text(), "Max= 0");
    EXPECT_FALSE(frm.btlearn->isEnabled());
    frm.cbSelOnly->click();
    EXPECT_EQ(frm.Available, 21);
    frm.seCount->setValue(12);
    frm.cbPodziel->click();
    frm.ePodziel->setValue(5);
    EXPECT_EQ(frm.lSplitInfo->text(), "Plik zostanie podzielony na 3 części");
    // 30 is clamped to the 21 available, and the request takes the clamped value.
    frm.seCount->setValue(30);
    EXPECT_EQ(frm.seCount->value(), 21);
    frm.btlearnClick();
    const TRandomRequest r = frm.Request();
    EXPECT_EQ(r.ResultMode, 3);
    EXPECT_EQ(r.Count, 21);
    EXPECT_EQ(r.SplitCount, 5);
    EXPECT_EQ(r.Kind, 0);
}

}  // namespace
