/*
 * Tests conversion of exercises between kinds: the helper steps that detect alternative answers
 * and turn a two-way drill, the batch converter with its file filter, skipped current files,
 * failure list and overwrite question, the conversion dialog, and the list window's convert
 * commands. Those commands ask for a direction and a target, add the result to the category, open
 * it in the editor and report it. The fixtures replace the message boxes, the overwrite question,
 * the direction chooser and the save dialog with recorders, so each test reads back exactly what
 * was asked and shown. The demo's older files and completion template are checked as well.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QLineEdit>
#include <QListWidget>

#include <memory>
#include <optional>

#include "core/oldf.h"
#include "platform/IniFile.h"
#include "navdata/CategoryLists.h"
#include "navdata/TreeEdits.h"
#include "main/convert.h"
#include "sessions/SessionFrame.h"
#include "tests/common/ModalScript.h"
#include "tests/common/OwnedGlobal.h"
#include "tests/main/ListToolsFixture.h"

namespace {

// Builds a kind-2 drill in memory from test items and returns it on the heap for the caller to
// own; value(i) gives an empty wave name when an item has fewer answer waves than answers.
TDrill *Dictionary(const std::vector<TTestItem> &items)
{
    auto *drill = new TDrill;
    drill->Header.FileType = 2;
    for (const TTestItem &item : items) {
        TQuestionItem &q = drill->Questions.Add();
        q.Question = item.Question;
        q.WaveFile = item.Wave;
        for (qsizetype i = 0; i < item.Answers.size(); ++i) {
            TAnswerItem &a = q.Answers.Add();
            a.Answer = item.Answers[i];
            a.WaveFile = item.AnswerWaves.value(i);
        }
    }
    return drill;
}

// Each drill also holds the plain item "plain" with its single answer, so only the second item
// decides; a blank second answer and no answer at all do not count as alternatives.
TEST(ConversionSteps, AlternativesAreMoreThanOneFilledVariantOfAQuestion)
{
    const struct {
        const char *Name;
        QStringList Answers;
        bool Alternatives;
    } cases[] = {{"OnePlain", {"house"}, false},
                 {"TwoAnswers", {"house", "home"}, true},
                 {"BracketChoice", {"[big/large] house"}, true},
                 {"OptionalPart", {"the [big] house"}, true},
                 {"BlankSecond", {"house", " "}, false},
                 {"None", {}, false}};
    for (const auto &c : cases) {
        std::unique_ptr<TDrill> drill(Dictionary({{"plain", {"one"}}, {"dom", c.Answers}}));
        EXPECT_EQ(HasAlternativeAnswers(*drill), c.Alternatives) << c.Name;
    }
}

// Direction 1 of a two-way source swaps the question with the first answer, along with their
// waves, while direction 0 keeps the order; both clear the first additional text, which a
// translation keeps, and the second answer "home" stays where it is in every case.
TEST(ConversionSteps, OnlyATwoWaySourceTurnsAndLosesItsAdditionalTexts)
{
    const struct {
        const char *Name;
        bool TwoWay;
        int Direction;
        const char *Question, *Wave, *Answer, *AnswerWave, *Additional;
    } cases[] = {{"TwoWayBack", true, 1, "house", "h.wav", "dom", "d.wav", ""},
                 {"TwoWayThere", true, 0, "dom", "d.wav", "house", "h.wav", ""},
                 {"Translation", false, 1, "dom", "d.wav", "house", "h.wav", "Dodatek"}};
    for (const auto &c : cases) {
        TTestItem item{"dom", {"house", "home"}};
        item.Wave = "d.wav";
        item.AnswerWaves = {"h.wav"};
        std::unique_ptr<TDrill> drill(Dictionary({item}));
        drill->Header.Additional1.Str = "Dodatek";
        drill->Header.Additional2.Str = "Extra";
        PrepareForDictionary(*drill, c.TwoWay, c.Direction);
        const TQuestionItem &q = drill->Questions[0];
        EXPECT_EQ(q.Question, c.Question) << c.Name;
        EXPECT_EQ(q.WaveFile, c.Wave) << c.Name;
        EXPECT_EQ(q.Answers[0].Answer, c.Answer) << c.Name;
        EXPECT_EQ(q.Answers[0].WaveFile, c.AnswerWave) << c.Name;
        EXPECT_EQ(q.Answers[1].Answer, "home") << c.Name;
        EXPECT_EQ(drill->Header.Additional1.Str, c.Additional) << c.Name;
    }
}

// The mask lists eleven extensions, and the twelve entries are an all-files entry followed by one
// per extension, so entry 0 maps to the whole mask and entry 11 to *.STD.
TEST(BatchFilter, EntriesAndMasks)
{
    const TConvertFilter filter = FillConvertFilter();
    EXPECT_EQ(filter.Mask, "*.MLT;*.MPD;*.DIC;*.DEP;*.WPD;*.FIL;*.PHR;*.FIX;*.QUE;*.TRA;*.STD;");
    ASSERT_EQ(filter.Entries.size(), 12);
    EXPECT_EQ(filter.Entries[0], "Wszystkie pliki Zentarixa");
    EXPECT_EQ(filter.Entries[11], FileTypeNames[20].section('(', 0, 0) + " (*.STD)");
    EXPECT_EQ(MaskOfFilterEntry(filter, 0), filter.Mask);
    EXPECT_EQ(MaskOfFilterEntry(filter, 1), "*.MLT");
    EXPECT_EQ(MaskOfFilterEntry(filter, 11), "*.STD");
    const struct {
        const char *Name;
        QString Mask;
        bool Matches;
    } cases[] = {{"a.mlt", "*.MLT", true},      {"A.Std", filter.Mask, true},
                 {"a.txt", "*.MLT;*.DIC;", false}, {"noext", "*.*", true},
                 {"x;y.DIC", "*.DIC", true},    {"a.MLT.bak", "*.MLT", false}};
    // Matching ignores case and needs the extension at the end (a.MLT.bak fails); a ';' inside the
    // name does not split it, and "*.*" matches a name without an extension.
    for (const auto &c : cases) EXPECT_EQ(MatchesMask(c.Name, c.Mask), c.Matches) << c.Name << " " << c.Mask.toStdString();
}

// Oldest-generation dictionary: the twelve header lines, then seven lines an item.
QByteArray OldestDictionary()
{
    QByteArray text;
    // Two language names and ten blanks make the header; "house", "dom" and five blanks make one
    // item, 19 lines in all.
    for (const char *line : {"english", "polski", "", "", "", "", "", "", "", "", "", "", "house", "dom", "", "",
                             "", "", ""})
        text += QByteArray(line) + "\r\n";
    return text;
}

// A file of the "41" generation whose header is cut short.
QByteArray BrokenOld() { return QByteArray("\x04\x00" "41xx\x03", 7); }

// Records the message boxes, owns the global drill, and answers each overwrite question with
// Replace, false by default, noting the file's name in Asked.
class BatchConversion : public testing::Test {
protected:
    void SetUp() override
    {
        SetZXMessageBoxes(&Boxes);
        OwnDrill.emplace(Drill);
        Converter = new TConverter;
        SetConvertOverwriteQuestion([this](const QString &file) {
            Asked << QFileInfo(file).fileName();
            return Replace;
        });
        Source = Folders.Root() + "/src";
        Target = Folders.Root() + "/out";
        QDir().mkpath(Target);
    }
    void TearDown() override
    {
        // The overwrite question is removed before the converter it belongs to is deleted.
        SetConvertOverwriteQuestion(nullptr);
        delete Converter;
        Converter = nullptr;
        OwnDrill.reset();
        SetZXMessageBoxes(nullptr);
    }
    TestFolders Folders;
    RecordingBoxes Boxes;
    QString Source, Target;
    QStringList Asked;
    bool Replace = false;
    std::optional<TOwnedGlobal<TDrill>> OwnDrill;
};

TEST_F(BatchConversion, CurrentFilesAreSkippedSilentlyAndFailuresListed)
{
    Folders.WriteFile("src/old.DIC", OldestDictionary());
    TDrillBuilder current(0);
    current.Item({"q", {"a"}});
    current.SaveTo(Source + "/new.MLT");
    Folders.WriteFile("src/a.MLT", BrokenOld());
    QStringList progress;
    // Progress is reported for every file in turn with a count starting at 1, the skipped current
    // file included; only the broken file is listed, followed by ';'.
    const QString failures = ConvertFiles({"old.DIC", "new.MLT", "a.MLT"}, Source, Target,
                                          [&](int done, const QString &name) { progress << QStringLiteral("%1 %2").arg(done).arg(name); });
    EXPECT_EQ(failures, "a.MLT;");
    EXPECT_EQ(ConversionFailureText(failures), "Następujące pliki nie zostały skonwertowane:\r\na.MLT;");
    EXPECT_EQ(progress, (QStringList{"1 old.DIC", "2 new.MLT", "3 a.MLT"}));
    std::unique_ptr<TDrill> converted(new TDrill);
    // Loading without conversion reads the target as written, so one question shows that the item
    // survived.
    converted->LoadNoConvert(Target + "/old.DIC", QString());
    EXPECT_EQ(converted->Questions.Count(), 1);
    // A file that is already current is not copied to the target.
    EXPECT_FALSE(QFileInfo::exists(Target + "/new.MLT"));
}

TEST_F(BatchConversion, AnExistingTargetIsAskedForAndKeptOnNo)
{
    Folders.WriteFile("src/old.DIC", OldestDictionary());
    Folders.WriteFile("out/old.DIC", "keep");
    // A full path with an empty source folder also works; answering No keeps the existing target's
    // bytes and counts the file as not converted.
    EXPECT_EQ(ConvertFiles({Source + "/old.DIC"}, QString(), Target), "old.DIC;");
    EXPECT_EQ(Asked, QStringList{"old.DIC"});
    QFile kept(Target + "/old.DIC");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "keep");
    kept.close();
    Replace = true;
    // With Replace set, the same conversion succeeds and the failure list is empty.
    EXPECT_EQ(ConvertFiles({"old.DIC"}, Source, Target), "");
}

TEST_F(BatchConversion, TheDialogListsTheMaskedFilesAndReportsFailures)
{
    Folders.WriteFile("src/a.MLT", BrokenOld());
    Folders.WriteFile("src/b.txt", "text");
    Folders.WriteFile("src/c;d.dic", OldestDictionary());
    TConvertFrm frm;
    frm.FormShow();
    EXPECT_GT(frm.SourceDrive->count(), 0);
    frm.SourceFolder->SetDirectory(Source);
    frm.SourceFolderChange();
    // Before the filter is applied, all three files are listed; entry 0's mask then drops b.txt
    // and keeps the lower-case c;d.dic.
    EXPECT_EQ(frm.SourceFiles->count(), 3);
    frm.cbFilter->setCurrentIndex(0);
    frm.cbFilterChange();
    ASSERT_EQ(frm.SourceFiles->count(), 2);
    frm.DestFolder->SetDirectory(Target);
    frm.SourceFiles->selectAll();
    EXPECT_EQ(frm.SelectedSourceFiles(), (QStringList{"a.MLT", "c;d.dic"}));
    frm.btStartClick();
    // Start shows one box naming only the broken file, writes the convertible one, and hides the
    // progress bar again.
    EXPECT_EQ(Boxes.Texts, QStringList{"Następujące pliki nie zostały skonwertowane:\r\na.MLT;"});
    EXPECT_TRUE(QFileInfo::exists(Target + "/c;d.dic"));
    EXPECT_FALSE(frm.prFiles->isVisible());
}

TEST_F(BatchConversion, ANewFolderIsTypedInPlainText)
{
    TConvertFrm frm;
    frm.DestFolder->SetDirectory(Target);
    bool plain = false;
    // The folder name prompt must be a plain line edit; "nowy" is typed and accepted.
    ModalScript script([&](QDialog *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>();
        plain = edit && edit->echoMode() == QLineEdit::Normal;
        if (edit) edit->setText("nowy");
        dialog->accept();
    });
    frm.btCreateFolderClick();
    EXPECT_TRUE(script.Ran());
    EXPECT_TRUE(plain);
    EXPECT_TRUE(QFileInfo(Target + "/nowy").isDir());
    // The new folder becomes the destination, in its absolute form.
    EXPECT_EQ(frm.DestFolder->Directory(), QDir(Target + "/nowy").absolutePath());
}

// Records each direction question as caption|title and its two buttons as first|second, and
// answers with Direction; -1 cancels, as the later tests show.
class ConvertCommand : public ListTools {
protected:
    void SetUp() override
    {
        ListTools::SetUp();
        SetDirectionChooser([this](const QString &caption, const QString &title, const QString &first,
                                   const QString &second, const QString &) {
            Directions << caption + "|" + title;
            DirectionButtons << first + "|" + second;
            return Direction;
        });
        // Stores how many boxes had been shown when the editor opened; 0 means it opened before
        // the success message.
        Editor.OnEdit = [this](const QString &file) { EditedWhenAsked = Boxes.Texts.size(); (void)file; };
    }
    void TearDown() override
    {
        SetDirectionChooser(nullptr);
        ListTools::TearDown();
    }
    // Triggers the window's action with this object name, as the user's menu choice would.
    void Convert(const char *item) { Frm->findChild<QAction *>(item)->trigger(); }
    QStringList Directions, DirectionButtons;
    int Direction = 0;
    qsizetype EditedWhenAsked = -1;
};

TEST_F(ConvertCommand, ADictionaryWithAlternativesAsksAndNoWritesNothing)
{
    TDrillBuilder b(2);
    b.Item({"dom", {"house", "home"}});
    b.SaveTo(DrillDir + "/alt.DIC");
    Category({"alt.DIC"});
    Select({"alt.DIC"});
    SaveAnswers = {UserFile("alt.STD")};
    Boxes.Answers = {ZXResultNo};
    Convert("miConvertSTD");
    // Two answers to one question count as alternatives, so the user is warned; No leaves no
    // target, the list unchanged and the editor closed.
    EXPECT_EQ(Boxes.Texts, QStringList{"Wszystkie alternatywne odpowiedzi zostaną usunięte. Kontynuować?"});
    EXPECT_FALSE(QFileInfo::exists(UserFile("alt.STD")));
    EXPECT_EQ(ListLines(), QStringList{"alt.DIC"});
    EXPECT_TRUE(Editor.Edited.isEmpty());
}

TEST_F(ConvertCommand, APlainDictionaryConvertsUnaskedJoinsTheCategoryOnceAndOpensInTheEditor)
{
    Exercise("plain.DIC", 2, 3);
    Category({"plain.DIC"});
    Select({"plain.DIC"});
    const QString target = UserFile("plain.STD");
    SaveAnswers = {target};
    Convert("miConvertSTD");
    ASSERT_EQ(SaveDialogs.size(), 1);
    // The save dialog suggests the source's base name with the target's suffix, starting in the
    // user's drill folder.
    EXPECT_EQ(SaveDialogs[0].Name, "plain");
    EXPECT_EQ(SaveDialogs[0].Suffix, "std");
    EXPECT_EQ(SaveDialogs[0].Start, UserDrillDir);
    std::unique_ptr<TDrill> converted(Load(target));
    EXPECT_EQ(converted->Header.FileType, 20);
    // The converted file is added to the category by its stored path, after the source.
    EXPECT_EQ(ListLines(), (QStringList{"plain.DIC", ToStoredPath(target)}));
    EXPECT_EQ(Editor.Edited, QStringList{target});
    EXPECT_EQ(EditedWhenAsked, 0);
    EXPECT_EQ(Boxes.Texts, QStringList{"Plik został skonwertowany i zapisany jako: " + target});

    // Converting again writes over the file and still lists it once.
    SaveAnswers = {target};
    Select({"plain.DIC"});
    Convert("miConvertSTD");
    EXPECT_EQ(ListLines().size(), 2);
}

// Another program renames the category while the target is chosen: the
// converted file cannot join it, which is told with where the file is.
TEST_F(ConvertCommand, AFileTheCategoryRefusesIsToldWithWhereItIs)
{
    Exercise("plain.DIC", 2, 3);
    Category({"plain.DIC"});
    Select({"plain.DIC"});
    const QString target = UserFile("plain.STD");
    SetSaveFileChooser([&](const QString &, const QString &, const QString &, const QString &, const QString &) {
        // The tree is rewritten inside the save chooser, so the category changes between choosing
        // the target and adding to it.
        EXPECT_TRUE(SaveTreeFile(TreeFile, "T;T", {TTreeNodeRec::Category(TTreeNodeData("Drill1.tvt", "Wyjazdy", "Trips"))}));
        return target;
    });
    Convert("miConvertSTD");
    EXPECT_TRUE(QFileInfo(target).isFile());
    EXPECT_EQ(ListLines(), QStringList{"plain.DIC"});
    // Three boxes in order: the tree edit failure, where the file was saved and which category it
    // was not added to, and then the usual success message.
    EXPECT_EQ(Boxes.Texts,
              (QStringList{TreeEditFailureText(TTreeEditKind::Changed, "T",
                                               CategoryGoneElsewhereReason(TTreeNodeData("Drill1.tvt", "Kat", "Cat"))),
                           QString::fromUtf8("Plik \"plain.STD\" został zapisany w folderze \"")
                               + QDir::toNativeSeparators(UserDrillDir)
                               + QString::fromUtf8("\", ale nie został dodany do kategorii \"Kat\"."),
                           "Plik został skonwertowany i zapisany jako: " + target}));
}

TEST_F(ConvertCommand, TwoWayToDictionaryAsksTheDirectionBeforeTheTarget)
{
    struct {
        int Direction;
        const char *Question;
    } cases[] = {{1, "house"}, {0, "dom"}};
    for (const auto &c : cases) {
        TDrillBuilder b(20);
        b.Description("Dwa kierunki");
        b.Item({"dom", {"house"}});
        b.Drill().Header.Additional1.Str = "Dodatek";
        b.SaveTo(DrillDir + "/two.STD");
        Category({"two.STD"});
        Select({"two.STD"});
        Direction = c.Direction;
        const QString target = UserFile(QStringLiteral("two%1.DIC").arg(c.Direction));
        SaveAnswers = {target};
        Directions.clear();
        Convert("miConvertDIC");
        // The direction is asked with the exercise's description as its title, before the save
        // dialog.
        EXPECT_EQ(Directions, QStringList{"Wybierz kierunek|Dwa kierunki"});
        std::unique_ptr<TDrill> converted(Load(target));
        EXPECT_EQ(converted->Header.FileType, 2);
        // Direction 1 turns the item to "house"; direction 0 keeps "dom"; the first additional
        // text is cleared both times.
        EXPECT_EQ(converted->Questions[0].Question, c.Question);
        EXPECT_EQ(converted->Header.Additional1.Str, "");
    }
    // A cancelled direction asks for no target.
    Direction = -1;
    SaveDialogs.clear();
    Convert("miConvertDIC");
    EXPECT_TRUE(SaveDialogs.isEmpty());
}

// Both ways of asking the direction, converting a two-way drill and opening
// it, name each direction: by its instruction in the interface language (its
// first sentence), else by the one of the other language, else by which way
// it goes with the first item that has an answer as its example.
TEST_F(ConvertCommand, EveryDirectionIsNamedWhateverTextsTheExerciseGives)
{
    TOpenedWindow opened;
    Register("TSTDTestFrm", opened);
    // Texts[2] and [3] are the second direction's instructions; Shown is the button pair expected
    // from both the conversion and the opening.
    const struct {
        const char *Name;
        bool English;
        const char *Texts[4];   // Instruction1, Instruction2, Additional1, Additional2
        std::vector<TTestItem> Items;
        const char *Shown;
    } cases[] = {
        {"BothGiven", false, {"Napisz po angielsku. Podpowiedź.", "Type in English.", "Napisz po polsku.", "Type in Polish."},
         {{"dom", {"house"}}}, "Napisz po angielsku.|Napisz po polsku."},
        {"BothGivenInEnglish", true, {"Napisz po angielsku.", "Type in English. A hint.", "Napisz po polsku.", "Type in Polish."},
         {{"dom", {"house"}}}, "Type in English.|Type in Polish."},
        {"NoSecondDirection", false, {"Napisz po angielsku.", "Type in English.", "", ""},
         {{"dom", {"house"}}}, "Napisz po angielsku.|Od odpowiedzi do pytania (house \u00BB dom)"},
        {"OnlyTheOtherLanguage", false, {"", "Type in English.", " ", "Type in Polish."},
         {{"dom", {"house"}}}, "Type in English.|Type in Polish."},
        {"NoneInEnglish", true, {"", "", "", ""}, {{"", {"x"}}, {"dom", {}}, {"okno", {"window"}}},
         "From the question to the answer (okno \u00BB window)|From the answer to the question (window \u00BB okno)"},
        {"NoItemToShow", false, {"", "", "", ""}, {{"dom", {}}},
         "Od pytania do odpowiedzi|Od odpowiedzi do pytania"},
    };
    // The interface language is reset at the start of each case and once more after the loop, so
    // an English case never carries over.
    const TLanguageRec polish = ZXOptions.Language;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ZXOptions.Language = polish;
        if (c.English) ZXOptions.Language.Name = EnglishLanguageName;
        TDrillBuilder b(20);
        b.Description("Dwa kierunki");
        for (const TTestItem &item : c.Items) b.Item(item);
        TFileHeader &h = b.Drill().Header;
        h.Instruction1.Str = QString::fromUtf8(c.Texts[0]);
        h.Instruction2.Str = QString::fromUtf8(c.Texts[1]);
        h.Additional1.Str = QString::fromUtf8(c.Texts[2]);
        h.Additional2.Str = QString::fromUtf8(c.Texts[3]);
        const QString file = b.SaveTo(DrillDir + "/two.STD");
        Category({"two.STD"});
        Select({"two.STD"});
        Direction = -1;
        DirectionButtons.clear();
        Convert("miConvertDIC");
        Frm->OpenExercise(file, ModeLearn);
        // Direction -1 cancels both questions, so the list holds the same pair twice and no
        // exercise window opens.
        EXPECT_EQ(DirectionButtons, QStringList(2, QString::fromUtf8(c.Shown)));
        EXPECT_EQ(opened.Count, 0);
    }
    ZXOptions.Language = polish;
}

// The demo's English to Polish words made a two-way drill: opened, it asks
// both ways in the words of its instructions.
TEST_F(ConvertCommand, TheDemosWordsConvertedToATwoWayDrillNameBothDirections)
{
    // The window registered for two-way drills counts the openings, so the opening can be checked
    // without a real exercise window.
    TOpenedWindow opened;
    Register("TSTDTestFrm", opened);
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZX_DEMO_DRILL_DIR "/Food.DEP"), DrillDir + "/Food.DEP"));
    Category({"Food.DEP"});
    Select({"Food.DEP"});
    const QString target = UserFile("Food.STD");
    SaveAnswers = {target};
    Boxes.Answers = {ZXResultYes};   // its alternative answers go
    Convert("miConvertSTD");
    ASSERT_TRUE(QFileInfo::exists(target));
    Direction = 1;
    // Direction 1 picks the second button, and the opened window receives that direction.
    Frm->OpenExercise(target, ModeLearn);
    EXPECT_EQ(DirectionButtons, QStringList{QString::fromUtf8("Napisz polskie znaczenie słowa.|Napisz angielskie słowo.")});
    EXPECT_EQ(opened.Count, 1);
    EXPECT_EQ(opened.Fields.Direction, 1);
}

TEST_F(ConvertCommand, TranslationToDictionaryKeepsItsAdditionalTexts)
{
    TDrillBuilder b(9);
    b.Item({"Mam kota.", {"I have a cat."}});
    b.Drill().Header.Additional1.Str = "Dodatek";
    b.SaveTo(DrillDir + "/t.TRA");
    Category({"t.TRA"});
    Select({"t.TRA"});
    SaveAnswers = {UserFile("t.DIC")};
    Convert("miConvertDIC");
    // A translation source does not ask for a direction and keeps its first additional text.
    EXPECT_TRUE(Directions.isEmpty());
    std::unique_ptr<TDrill> converted(Load(UserFile("t.DIC")));
    EXPECT_EQ(converted->Header.Additional1.Str, "Dodatek");
    EXPECT_EQ(converted->Questions[0].Question, "Mam kota.");
}

TEST_F(ConvertCommand, PaddedAnswersBecomeNoAlternativeOfTheConvertedItem)
{
    // The editor pads every question to five answers; completion and word
    // drills keep the empty ones in their files.
    const QStringList padding{"", "", ""};
    // Each source has five answers: the filled ones, one blank or empty entry, and three of
    // padding.
    const struct {
        const char *Name, *Item;
        quint8 Kind;
        const char *Target;
        TTestItem Source;
        const char *Question;
        QStringList Answers;
    } cases[] = {
        {"CompletionToTypedGaps", "miConvertSTE", 5, "fil.STE", {"I _ to school yesterday.", QStringList{"went", ""} + padding},
         "I [went] to school yesterday.", {"I [went] to school yesterday."}},
        {"EmptyPartsOfAnswers", "miConvertSTE", 5, "parts.STE", {"I _ to _.", QStringList{"went,school", ","} + padding},
         "I [went] to [school].", {"I [went] to [school]."}},
        {"ChoiceToChosenGaps", "miConvertFST", 0, "mlt.STM", {"I _ home.", QStringList{"go", "went"} + padding},
         "I <go;went> home.", {"I go home."}},
        {"WordDrillToTwoWay", "miConvertSTD", 2, "dic.STD", {"dom", QStringList{"[house/]", ""} + padding}, "dom",
         QStringList{"house", ""} + padding},
    };
    for (const auto &c : cases) {
        // Each source is named after its case, with its kind's extension.
        const QString source = QString::fromUtf8(c.Name) + FileTypeExt(c.Kind);
        TDrillBuilder b(c.Kind);
        b.WordField2(201).Item(c.Source);   // the row menu offers STE by the completion template's caption
        b.SaveTo(DrillDir + "/" + source);
        Category({source});
        Select({source});
        SaveAnswers = {UserFile(c.Target)};
        Boxes.Texts.clear();
        Convert(c.Item);
        // One box only: the padded answers did not count as alternatives.
        ASSERT_EQ(Boxes.Texts.size(), 1) << c.Name;   // only the converted message, no alternatives question
        std::unique_ptr<TDrill> converted(Load(UserFile(c.Target)));
        ASSERT_EQ(converted->Questions.Count(), 1) << c.Name;
        const TQuestionItem &q = converted->Questions[0];
        EXPECT_EQ(q.Question, c.Question) << c.Name;
        EXPECT_EQ(AnswersOf(q), c.Answers) << c.Name;
    }
}

TEST_F(ConvertCommand, AProtectedSourceKeepsItsTextsAndPassword)
{
    // The password is needed to load the converted file, which stays protected and keeps its
    // question and answer.
    ProtectedExercise("p.DIC", 2, {"tajne", {"secret"}}, "haslo");
    SaveAnswers = {UserFile("p.TRA")};
    Convert("miConvertTRA");
    std::unique_ptr<TDrill> converted(Load(UserFile("p.TRA"), "haslo"));
    EXPECT_EQ(converted->Header.FileType, 9);
    EXPECT_TRUE(converted->IsProtected());
    EXPECT_EQ(converted->Questions[0].Question, "tajne");
    EXPECT_EQ(converted->Questions[0].Answers[0].Answer, "secret");
}

TEST_F(ConvertCommand, AFailedWriteIsSaidAndAddsNothing)
{
    Exercise("plain.DIC", 2, 3);
    Category({"plain.DIC"});
    Select({"plain.DIC"});
    // A target inside a folder that does not exist makes the write fail.
    SaveAnswers = {Folders.Root() + "/missing/folder/x.TRA"};
    Convert("miConvertTRA");
    ASSERT_EQ(Boxes.Texts.size(), 1);
    EXPECT_FALSE(Boxes.Texts[0].startsWith("Plik został skonwertowany"));
    // A failed conversion neither adds to the category nor opens the editor.
    EXPECT_EQ(ListLines(), QStringList{"plain.DIC"});
    EXPECT_TRUE(Editor.Edited.isEmpty());
}

TEST_F(ConvertCommand, TheXmlExportWritesTheChosenFileOnlyWithASelectedRow)
{
    Exercise("plain.DIC", 2, 3);
    Category({"plain.DIC"});
    Frm->tlDrills->clearSelection();
    // With no row selected, the command asks nothing and writes nothing.
    Convert("miSaveXML");
    EXPECT_TRUE(SaveDialogs.isEmpty());
    Select({"plain.DIC"});
    SaveAnswers = {UserFile("plain.xml")};
    Convert("miSaveXML");
    ASSERT_EQ(SaveDialogs.size(), 1);
    EXPECT_EQ(SaveDialogs[0].Suffix, "xml");
    EXPECT_TRUE(SaveDialogs[0].Filter.contains("*.xml"));
    // The XML is written without any box, and the list keeps its single row.
    EXPECT_TRUE(QFileInfo(UserFile("plain.xml")).size() > 0);
    EXPECT_TRUE(Boxes.Texts.isEmpty());
    EXPECT_EQ(Frm->tlDrills->RowCount(), 1);
}

TEST_F(ConvertCommand, TheRowMenuOffersTheConversionsOfTheFirstRowsKind)
{
    Exercise("m.MLT", 0, 1);
    Exercise("d.DEP", 3, 1);
    TDrillBuilder fil(5);
    fil.WordField2(201).Item({"q", {"a"}});
    fil.SaveTo(DrillDir + "/f.FIL");
    Category({"m.MLT", "d.DEP", "f.FIL"});
    const struct {
        const char *Row;
        QStringList Enabled;
    } cases[] = {{"m.MLT", {"miConvertFST"}},
                 {"d.DEP", {"miConvertSTD", "miConvertTRA"}},
                 {"f.FIL", {"miConvertSTE", "miConvertDIC"}}};
    // Each selected row enables only its own kind's conversions, and the random-learn item's text
    // ends with that row's type column.
    for (const auto &c : cases) {
        Select({c.Row});
        emit Frm->tlDrills->RowMenuAboutToShow();
        QStringList enabled;
        for (const char *name : {"miConvertFST", "miConvertSTE", "miConvertSTD", "miConvertDIC", "miConvertTRA"})
            if (Frm->findChild<QAction *>(name)->isEnabled()) enabled << name;
        EXPECT_EQ(enabled, c.Enabled) << c.Row;
        EXPECT_EQ(Frm->findChild<QAction *>("Naukalosowo1")->text(),
                  "Nauka (losowo) - " + Frm->tlDrills->Row(RowOf(c.Row))[colTyp]);
    }
}

}  // namespace

namespace {

// The folder above the demo's drill folder, which holds Older, Data and the message files.
const QString DemoData = QStringLiteral(ZX_DEMO_DRILL_DIR) + QStringLiteral("/../");

TEST_F(BatchConversion, TheDemosOlderFilesConvertWithEveryItem)
{
    const QString older = DemoData + "Older";
    const QStringList names = QDir(older).entryList(QDir::Files, QDir::Name);
    // The Older folder must hold exactly these two files, so the loop below covers all of them.
    ASSERT_EQ(names, (QStringList{"Czasowniki.MLT", "Kolory.DIC"}));
    EXPECT_EQ(ConvertFiles(names, older, Target), "");
    const struct {
        const char *Name;
        int Kind, Items;
    } cases[] = {{"Czasowniki.MLT", 0, 4}, {"Kolory.DIC", 2, 6}};
    for (const auto &c : cases) {
        TDrill converted;
        converted.LoadNoConvert(Target + "/" + c.Name, QString());
        EXPECT_EQ(converted.Header.FileType, c.Kind) << c.Name;
        EXPECT_EQ(converted.Questions.Count(), c.Items) << c.Name;
    }
}

TEST(DemoContent, TheCompletionExerciseCarriesATemplateNamedAsItsKind)
{
    TFileHeader header;
    TDrill().ReadHeaderNoConvert(QStringLiteral(ZX_DEMO_DRILL_DIR) + "/PastSimple.FIL", header);
    // The demo completion exercise uses template 201.
    EXPECT_EQ(header.WordField2, 201);
    const TIniFile add(DemoData + "Data/zx50.add");
    for (const auto &[language, english] : {std::pair{"pl", false}, std::pair{"en", true}}) {
        const TIniFile messages(DemoData + "../zx50" + language + ".msg", TIniFile::Style::RawLines);
        // For kind 5, template 1, the template's name in each language must equal that language's
        // message for the kind's name.
        EXPECT_EQ(GetTemplateName(add, 5, 1, english), messages.ReadString("Messages", "hmsgFileType5", "?"))
            << language;
    }
}

}  // namespace

namespace {

// An empty category leaves the random panel button disabled; once a row exists, split, XML,
// convert and the panel button are enabled while nothing is selected, but random learn and test
// need a selected row.
TEST_F(ConvertCommand, SplitXmlAndTheBatchStayOfferedRandomNeedsRowsOrASelection)
{
    const auto enabled = [this](const char *name) {
        QObject *object = Frm->findChild<QObject *>(name);
        EXPECT_TRUE(object) << name;
        return object && object->property("enabled").toBool();
    };
    Category({});
    Frm->UpdateActions();
    EXPECT_FALSE(enabled("btPanRandom"));
    Exercise("plain.DIC", 2, 3);
    Category({"plain.DIC"});
    Frm->tlDrills->clearSelection();
    Frm->UpdateActions();
    for (const char *name : {"Podziel1", "acPodziel", "miSaveXML", "Convert1", "btPanRandom"})
        EXPECT_TRUE(enabled(name)) << name;
    for (const char *name : {"Naukalosowo1", "Testlosowo1", "acRandomLearn", "acRandomTest"})
        EXPECT_FALSE(enabled(name)) << name;
    Select({"plain.DIC"});
    for (const char *name : {"Naukalosowo1", "Testlosowo1", "acRandomLearn", "acRandomTest"})
        EXPECT_TRUE(enabled(name)) << name;
}

}  // namespace
