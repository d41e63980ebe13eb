/*
 * Tests the command that splits the questions of the selected exercise rows into numbered part
 * files. PartFileNames and PartFileName build the part paths. ReadTemplateEntry and ApplyTemplate
 * copy one ini template into a part's header, and TemplateCaptions lists a family's templates for
 * the dialog. The SplitCommand fixture replaces the split dialog with a callback that hands back
 * its Choice, and routes message boxes to Boxes, whose Answers the tests set beforehand. So each
 * test selects rows, sets the answers and triggers the action. TSplitFrm is also driven directly
 * to check the kinds, templates and save extensions it offers.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QPushButton>
#include <QFileInfo>

#include <memory>

#include "navdata/CategoryLists.h"
#include "main/OpenCommands.h"
#include "main/Splitter.h"
#include "navdata/TreeEdits.h"
#include "platform/IniFile.h"
#include "tests/common/ModalScript.h"
#include "tests/main/ListToolsFixture.h"

namespace {

// One row of the part-naming table: the question count and the questions per part given to
// PartFileNames, the expected suffixes and the expected number of names.
struct PartCase {
    const char *Name;
    int Questions, PerPart;
    QStringList Expected;   // suffixes; "..." stands for the names left out
    int Count;
};
void PrintTo(const PartCase &c, std::ostream *os) { *os << c.Name; }

// Cuts each name down to its part suffix: completeBaseName drops the last extension and mid(4)
// drops the four letters of "test", so "/x/test_01.MLT" gives "_01".
QStringList Suffixes(const QStringList &names)
{
    QStringList suffixes;
    for (const QString &name : names) suffixes << QFileInfo(name).completeBaseName().mid(4);
    return suffixes;
}

class PartNames : public testing::TestWithParam<PartCase> {};

TEST_P(PartNames, NumberThePartsWithOneWidthChosenFromTheCount)
{
    const PartCase &c = GetParam();
    const QStringList names = PartFileNames("/x/test.MLT", c.Questions, c.PerPart);
    ASSERT_EQ(names.size(), c.Count);
    const QStringList suffixes = Suffixes(names);
    // With no "..." the whole list is compared. Otherwise the entries before the marker are
    // matched against the start of the list and those after it against its end, so the 1000-name
    // case needs only five entries.
    const qsizetype gap = c.Expected.indexOf("...");
    if (gap < 0) {
        EXPECT_EQ(suffixes, c.Expected);
        return;
    }
    EXPECT_EQ(suffixes.mid(0, gap), c.Expected.mid(0, gap));
    const QStringList tail = c.Expected.mid(gap + 1);
    EXPECT_EQ(suffixes.mid(suffixes.size() - tail.size()), tail);
}

// 45 questions at 5 make 9 parts yet carry two digits, 1000 at 1 pad to three digits up to _999
// and end at _1000, 20 at 25 make the single part _1, and 23 at 10 leave a third part of 3
// questions.
INSTANTIATE_TEST_SUITE_P(
    Cases, PartNames,
    testing::Values(PartCase{"FortyFiveByFive", 45, 5, {"_01", "_02", "...", "_09"}, 9},
                    PartCase{"NinetyFiveByTen", 95, 10, {"_01", "...", "_09", "_10"}, 10},
                    PartCase{"ThousandByOne", 1000, 1, {"_001", "_002", "...", "_999", "_1000"}, 1000},
                    PartCase{"MoreThanAllInOne", 20, 25, {"_1"}, 1},
                    PartCase{"RemainderLast", 23, 10, {"_1", "_2", "_3"}, 3}),
    [](const testing::TestParamInfo<PartCase> &info) { return std::string(info.param.Name); });

TEST(PartName, GoesBeforeTheExtensionOrAtTheEnd)
{
    const struct {
        const char *Target, *Expected;
    } cases[] = {{"/a/b.MLT", "/a/b_3.MLT"},
                 {"/a/b.tx", "/a/b_3.tx"},
                 {"/a/b.long", "/a/b_3.long"},
                 {"/a/b.c.DIC", "/a/b.c_3.DIC"},
                 {"/a/b", "/a/b_3"},
                 {"/a.d/b", "/a.d/b_3"}};
    // The number goes before the last extension only, whatever its length: "b.c.DIC" gives
    // "b.c_3.DIC". A dot in a folder name, as in "/a.d/b", is not taken for an extension.
    for (const auto &c : cases) EXPECT_EQ(PartFileName(c.Target, 3, 1), c.Expected) << c.Target;
}

TEST(TemplateEntry, MissingFieldsAndEntriesGiveEmptyTextsAndTheCodeFollowsThePosition)
{
    TIniFile ini;
    // Entry 0 fills all nine semicolon fields, entry 1 has only three, and there is no entry 7, so
    // the later cases check the empty fallbacks.
    ini.LoadFromBytes("[TRA]\r\n0=A;B;I1;I2;1;s1;s2;X1;X2\r\n1=Short;Krótki;Only\r\n");
    struct {
        int Kind, Position;
        int Code;
        const char *Description, *Instruction2, *Sound1, *Additional2;
    } cases[] = {{9, 0, 101, "A", "I2", "s1", "X2"},
                 {5, 1, 200, "Short", "", "", ""},   // FIL reads its family's section
                 {9, 7, 800, "", "", "", ""},
                 {0, -1, 0, "", "", "", ""}};
    for (const auto &c : cases) {
        TFileHeader header;
        // Old texts are set first, so the expectations show that missing fields clear them instead
        // of leaving them in place.
        header.Description1.Str = "old";
        header.Additional2.Str = "old";
        // From entry 0, field 0 becomes the description, field 3 the second instruction, field 5
        // the first sound and field 8 the second additional text. The codes expected are 101, 200,
        // 800 and 0 for positions 0, 1, 7 and -1.
        const TTemplateFields entry = ReadTemplateEntry(ini, c.Kind, c.Position);
        ApplyTemplate(header, entry, c.Position);
        EXPECT_EQ(header.WordField2, c.Code) << c.Position;
        EXPECT_EQ(header.Description1.Str, c.Description) << c.Position;
        EXPECT_EQ(header.Instruction2.Str, c.Instruction2) << c.Position;
        EXPECT_EQ(header.Instruction1.Wave, c.Sound1) << c.Position;
        EXPECT_EQ(header.Additional2.Str, c.Additional2) << c.Position;
    }
}

TEST(TemplateEntry, CaptionsComeInFileOrderInTheInterfaceLanguage)
{
    TIniFile ini;
    ini.LoadFromBytes("[DIC]\r\n1=Jeden;One;x\r\n0=Zero;Zero en;y\r\n");
    // Captions come in the order the keys stand in the file, 1 before 0, taking the first field
    // for false and the second for true. Kinds 3 and 17 both read [DIC], and kind 0 finds nothing
    // in this ini.
    EXPECT_EQ(TemplateCaptions(ini, 3, false), (QStringList{"Jeden", "Zero"}));
    EXPECT_EQ(TemplateCaptions(ini, 17, true), (QStringList{"One", "Zero en"}));
    EXPECT_TRUE(TemplateCaptions(ini, 0, false).isEmpty());
}

class SplitCommand : public ListTools {
protected:
    void SetUp() override
    {
        ListTools::SetUp();
        // Stands in for the split dialog: it counts its calls, records the kind and kind text it
        // was given, and either cancels or hands back Choice, which tests change before calling
        // Split.
        SetSplitDialog([this](int kind, const QString &, const QString &kindText, TSplitChoice &choice) {
            ++Dialogs;
            DialogKind = kind;
            DialogKindText = kindText;
            if (!Accept) return false;
            choice = Choice;
            return true;
        });
        Choice.FileName = UserFile("part.MLT");
        Choice.PerPart = 10;
        Choice.TemplatePosition = 0;
    }
    void TearDown() override
    {
        // Removes the callback, which captures this fixture, before the fixture goes away.
        SetSplitDialog(nullptr);
        ListTools::TearDown();
    }
    // Runs the command as the menu does, through the main window's action named Podziel1.
    void Split() { Frm->findChild<QAction *>("Podziel1")->trigger(); }
    int Dialogs = 0, DialogKind = -1;
    QString DialogKindText;
    bool Accept = true;
    TSplitChoice Choice;
};

TEST_F(SplitCommand, TwoSourcesGiveTheirQuestionsInListOrderUnderTheSecondHeaderWithTheTemplate)
{
    // a.MLT gets 7 questions and b.MLT 5, 12 in all, so 10 per part gives one full part and one
    // part of 2.
    Exercise("a.MLT", 0, 7, "Alfa");
    TDrillBuilder second(0);
    second.Description("Beta").Minimum(80);
    for (int i = 1; i <= 5; ++i) second.Item({QStringLiteral("b %1").arg(i), {"x"}});
    second.SaveTo(DrillDir + "/b.MLT");
    Category({"a.MLT", "b.MLT"});
    Select({"a.MLT", "b.MLT"});
    Boxes.Answers = {ZXResultNo};
    // The single answer No goes to the question whether to add the new files to the current
    // branch.
    Split();
    ASSERT_EQ(Dialogs, 1);
    EXPECT_EQ(DialogKind, 0);
    const QStringList parts{UserFile("part_1.MLT"), UserFile("part_2.MLT")};
    EXPECT_EQ(ExistingFiles(parts), parts);
    std::unique_ptr<TDrill> first(Load(parts[0])), last(Load(parts[1]));
    ASSERT_EQ(first->Questions.Count(), 10);
    EXPECT_EQ(first->Questions[0].Question, "a 1");
    // Index 7 holds the first question after a.MLT's seven, so the sources are joined in list
    // order.
    EXPECT_EQ(first->Questions[7].Question, "b 1");
    ASSERT_EQ(last->Questions.Count(), 2);
    EXPECT_EQ(last->Questions[1].Question, "b 5");
    // The minimum 80 is b.MLT's, taken from the second source's header. The code, texts and sound
    // come from template position 0.
    EXPECT_EQ(first->Header.Minimum, 80);
    EXPECT_EQ(first->Header.WordField2, 100);
    EXPECT_EQ(first->Header.Description1.Str, "Wybór");
    EXPECT_EQ(first->Header.Instruction2.Str, "Choose.");
    EXPECT_EQ(first->Header.Instruction1.Wave, "w1.wav");
    EXPECT_EQ(first->Header.Additional1.Str, "Dod1");
    // No to the question leaves the category as it was.
    EXPECT_EQ(Boxes.Texts.last(), "Czy chcesz dodać nowo utworzone pliki do bieżącej gałęzi?");
    EXPECT_EQ(ListLines(), (QStringList{"a.MLT", "b.MLT"}));
}

TEST_F(SplitCommand, ATemplateWithoutAdditionalTextsAndAFamilyWithoutTemplates)
{
    struct {
        const char *Name;
        quint8 Kind;
        int Position;
        int Code;
        const char *Description;
    } cases[] = {{"w.MLT", 0, 1, 201, "Słowo"}, {"f.FIX", 7, -1, 0, ""}};
    for (const auto &c : cases) {
        TDrillBuilder b(c.Kind);
        b.Item({"q", {"a"}});
        // Each source gets an additional text, so the check shows the part's header does not carry
        // it over, with or without a template.
        b.Drill().Header.Additional1.Str = "stare";
        b.SaveTo(DrillDir + "/" + c.Name);
        Category({c.Name});
        Select({c.Name});
        Choice.TemplatePosition = c.Position;
        Choice.FileName = UserFile(QString("out_") + c.Name);
        Boxes.Answers = {ZXResultNo};
        Split();
        // Each source has one question, so the split leaves a single part, whose name PartFileName
        // gives here.
        std::unique_ptr<TDrill> part(Load(PartFileName(Choice.FileName, 1, 1)));
        EXPECT_EQ(part->Header.WordField2, c.Code) << c.Name;
        EXPECT_EQ(part->Header.Description1.Str, c.Description) << c.Name;
        EXPECT_EQ(part->Header.Additional1.Str, "") << c.Name;
    }
}

TEST_F(SplitCommand, YesAddsThePartsOnceToTheCategory)
{
    Exercise("a.MLT", 0, 15);
    Category({"a.MLT"});
    Select({"a.MLT"});
    Boxes.Answers = {ZXResultYes};
    Split();
    const QStringList lines = ListLines();
    // 15 questions make two parts, and Yes adds each of them once next to a.MLT: three list lines
    // and three table rows.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.contains(ToStoredPath(UserFile("part_1.MLT")))) << lines.join('|').toStdString();
    EXPECT_EQ(Frm->tlDrills->RowCount(), 3);
}

// Another program renames the category while the question is asked: the
// parts cannot join it, and the user is told which files were made, where,
// and that the category did not take them.
TEST_F(SplitCommand, PartsTheCategoryRefusesAreToldWithWhereTheyAre)
{
    Exercise("a.MLT", 0, 25);
    Category({"a.MLT"});
    Select({"a.MLT"});
    Boxes.Answers = {ZXResultYes};
    // Runs while a box is open. The guard rewrites the tree file only while no box text is
    // recorded yet, so category Drill1.tvt is already no longer "Kat" when the parts are to be
    // added.
    Boxes.WhileOpen = [this] {
        if (Boxes.Texts.isEmpty()) {
            ASSERT_TRUE(SaveTreeFile(TreeFile, "T;T", {TTreeNodeRec::Category(TTreeNodeData("Drill1.tvt", "Wyjazdy", "Trips"))}));
        }
    };
    Split();
    EXPECT_EQ(ListLines(), QStringList{"a.MLT"});
    ASSERT_EQ(Boxes.Texts.size(), 3) << Boxes.Texts.join('|').toStdString();
    // The second box reports the failed edit of tree "T" with the category now found elsewhere.
    // The third names the three parts, their folder in native separators and the category "Kat".
    EXPECT_EQ(Boxes.Texts[1], TreeEditFailureText(TTreeEditKind::Changed, "T",
                                                  CategoryGoneElsewhereReason(TTreeNodeData("Drill1.tvt", "Kat", "Cat"))));
    EXPECT_EQ(Boxes.Texts[2], QString::fromUtf8("Pliki part_1.MLT, part_2.MLT, part_3.MLT zostały zapisane w folderze \"")
                                  + QDir::toNativeSeparators(UserDrillDir)
                                  + QString::fromUtf8("\", ale nie zostały dodane do kategorii \"Kat\"."));
    // The parts stay on disk although the category refused them.
    for (const char *part : {"part_1.MLT", "part_2.MLT", "part_3.MLT"}) EXPECT_TRUE(QFileInfo(UserFile(part)).isFile());
}

// The box that tells the parts not added, as the user sees it: its text
// names the files, their folder and the category, with the exclamation
// icon, and its OK closes it.
TEST_F(SplitCommand, TheBoxOfPartsNotAddedNamesThemAndTheirFolder)
{
    // Real message boxes are switched on, so the box is built and shown. ModalScript acts on it
    // once it is modal, reads the lMsg label and presses Return for OK.
    SetZXMessageBoxes(nullptr);
    QString shown;
    ModalScript box([&](QDialog *dialog) {
        auto *text = dialog->findChild<QLabel *>(QStringLiteral("lMsg"));
        ASSERT_TRUE(text);
        shown = text->text();
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    TellFilesNotAdded({UserFile("part_1.MLT"), UserFile("part_2.MLT")}, QStringLiteral("Kat"));
    // Boxes is put back right after the call, before any assertion can end the test early.
    SetZXMessageBoxes(&Boxes);
    EXPECT_TRUE(box.Ran());
    EXPECT_EQ(shown, QString::fromUtf8("Pliki part_1.MLT, part_2.MLT zostały zapisane w folderze \"")
                         + QDir::toNativeSeparators(UserDrillDir)
                         + QString::fromUtf8("\", ale nie zostały dodane do kategorii \"Kat\"."));
    // No modal widget is left once OK has been pressed.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(SplitCommand, ExistingPartsAreNamedOnceAndNoWritesNothing)
{
    Exercise("a.MLT", 0, 15);
    Category({"a.MLT"});
    Select({"a.MLT"});
    // part_2.MLT already exists with known bytes, so reading it back shows whether the split wrote
    // over it.
    Folders.WriteFile("user/part_2.MLT", "keep");
    Boxes.Answers = {ZXResultNo};
    Split();
    // Only the existing part is named, in the one box. Answering No writes neither part: part_1 is
    // not created and part_2 keeps "keep".
    ASSERT_EQ(Boxes.Texts.size(), 1);
    EXPECT_TRUE(Boxes.Texts[0].contains("part_2.MLT"));
    EXPECT_FALSE(Boxes.Texts[0].contains("part_1.MLT"));
    EXPECT_FALSE(QFileInfo::exists(UserFile("part_1.MLT")));
    QFile kept(UserFile("part_2.MLT"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "keep");
}

TEST_F(SplitCommand, RowsOfDifferentKindsAreRefusedBeforeTheDialog)
{
    Exercise("a.MLT", 0, 3);
    Exercise("b.DIC", 2, 3);
    Category({"a.MLT", "b.DIC"});
    Select({"a.MLT", "b.DIC"});
    // An MLT of kind 0 and a DIC of kind 2 together stop the command before the dialog, with one
    // box about different kinds, and no part is written under either extension.
    Split();
    EXPECT_EQ(Dialogs, 0);
    ASSERT_EQ(Boxes.Texts.size(), 1);
    EXPECT_TRUE(Boxes.Texts[0].contains("różnych rodzajów"));
    EXPECT_TRUE(ExistingFiles({UserFile("part_1.MLT"), UserFile("part_1.DIC")}).isEmpty());
}

TEST_F(SplitCommand, NothingHappensWithoutASelectedRowOrWhenCancelled)
{
    Exercise("a.MLT", 0, 3);
    Category({"a.MLT"});
    // With no row selected the dialog is not opened. With a row selected and the dialog cancelled,
    // no box is shown and no part is written.
    Frm->tlDrills->clearSelection();
    Split();
    EXPECT_EQ(Dialogs, 0);
    Select({"a.MLT"});
    Accept = false;
    Split();
    EXPECT_EQ(Dialogs, 1);
    EXPECT_TRUE(Boxes.Texts.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(UserFile("part_1.MLT")));
}

TEST_F(SplitCommand, AProtectedSourceIsReadWithItsOwnPassword)
{
    ProtectedExercise("p.MLT", 0, {"tajne pytanie", {"odp"}}, "sekret");
    Boxes.Answers = {ZXResultNo};
    Split();
    // The part is saved under the source's password, so it is read back with "sekret".
    std::unique_ptr<TDrill> part(Load(UserFile("part_1.MLT"), "sekret"));
    ASSERT_EQ(part->Questions.Count(), 1);
    EXPECT_EQ(part->Questions[0].Question, "tajne pytanie");
}

TEST_F(SplitCommand, PaddedCompletionAnswersStayAnswersAsStored)
{
    // A part is the source's questions as they are: no answer becomes a gap's alternative.
    const QStringList answers{"went", "", "", "", ""};
    TDrillBuilder b(5);
    b.Item({"I _ to school yesterday.", answers}).Item({"She _ home.", {"goes", ""}});
    b.SaveTo(DrillDir + "/f.FIL");
    Category({"f.FIL"});
    Select({"f.FIL"});
    Choice.FileName = UserFile("part.FIL");
    // One question per part: the first part holds the first question, whose four empty answers
    // must come back unchanged.
    Choice.PerPart = 1;
    Boxes.Answers = {ZXResultNo};
    Split();
    std::unique_ptr<TDrill> part(Load(UserFile("part_1.FIL")));
    ASSERT_EQ(part->Questions.Count(), 1);
    EXPECT_EQ(part->Questions[0].Question, "I _ to school yesterday.");
    EXPECT_EQ(AnswersOf(part->Questions[0]), answers);
}

TEST_F(SplitCommand, TheDialogOffersTheFirstRowsKindAndItsFamilysTemplates)
{
    Exercise("a.DEP", 3, 3);
    Category({"a.DEP"});
    TSplitFrm frm;
    // Given the first row's type text and kind 3, the dialog lists one type and two template
    // entries, the second captioned "Krótki".
    frm.FillSplitterTypes(Frm->tlDrills->Row(0)[colTyp], 3);
    frm.FillSplitterTemplates();
    EXPECT_EQ(frm.cbType->count(), 1);
    EXPECT_EQ(frm.cbSzablon->count(), 2);
    EXPECT_EQ(frm.cbSzablon->itemText(1), "Krótki");
    // OK stays disabled until a file is chosen through the faked save dialog. Its one call is
    // recorded with the source's extension DEP as suffix and a filter that offers *.DIC.
    EXPECT_FALSE(frm.btOK->isEnabled());
    SaveAnswers = {UserFile("x.DIC")};
    frm.eFileButtonClick();
    EXPECT_TRUE(frm.btOK->isEnabled());
    ASSERT_EQ(SaveDialogs.size(), 1);
    EXPECT_EQ(SaveDialogs[0].Suffix, "DEP");
    EXPECT_TRUE(SaveDialogs[0].Filter.contains("*.DIC")) << SaveDialogs[0].Filter.toStdString();
    // Choosing template index 1 and pressing OK leaves Choice with position 1, the chosen file and
    // kind 3.
    frm.cbSzablon->setCurrentIndex(1);
    frm.btOKClick();
    const TSplitChoice choice = frm.Choice();
    EXPECT_EQ(choice.TemplatePosition, 1);
    EXPECT_EQ(choice.FileName, UserFile("x.DIC"));
    EXPECT_EQ(choice.Kind, 3);
}

// The phrase and translation kinds of their own are saved under their
// groups' extensions: the dialog offers that extension, and the parts keep
// their kind in the header, whatever the extension would say.
TEST_F(SplitCommand, PhrasesAndTranslationsOfTheirOwnKindsArePartedUnderTheGroupsExtensionAndKeepTheirKind)
{
    const struct {
        quint8 Kind;
        const char *Source, *Ext;
    } cases[] = {{18, "a.PHR", "PHR"}, {19, "b.TRA", "TRA"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Source);
        Exercise(QLatin1String(c.Source), c.Kind, 3);
        Category({QLatin1String(c.Source)});
        Select({QLatin1String(c.Source)});
        const QString ext = QLatin1String(c.Ext);
        {
            TSplitFrm frm;
            frm.FillSplitterTypes(Frm->tlDrills->Row(0)[colTyp], c.Kind);
            SaveDialogs.clear();
            SaveAnswers = {UserFile("p." + ext)};
            frm.eFileButtonClick();
            ASSERT_EQ(SaveDialogs.size(), 1);
            EXPECT_EQ(SaveDialogs[0].Suffix, ext);
            EXPECT_TRUE(SaveDialogs[0].Filter.contains("*." + ext)) << SaveDialogs[0].Filter.toStdString();
        }
        Choice.FileName = UserFile("p." + ext);
        // 3 questions at 2 per part give two parts, and each one's header is checked for the
        // source's kind.
        Choice.PerPart = 2;
        Boxes.Answers = {ZXResultNo};
        Split();
        for (int k = 1; k <= 2; ++k) {
            const QString part = UserFile(QStringLiteral("p_%1.").arg(k) + ext);
            ASSERT_TRUE(QFileInfo::exists(part)) << part.toStdString();
            TFileHeader header;
            TDrill().ReadHeader(part, header);
            EXPECT_EQ(header.FileType, c.Kind);
        }
    }
}

}  // namespace
