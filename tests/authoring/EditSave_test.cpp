/*
 * Tests saving in the exercise editor, with the save, open and kind choosers replaced by lambdas
 * that take their answers from fixture fields. The exercise folder is pointed at the test data
 * folder and the user folder at a fresh subfolder of the test root. Each test fills `Names` with
 * the names the save dialog will return in turn, and `Asked` records every call, so a test can
 * count asks and check the folder, filter and suffix offered. `Boxes` records message boxes and
 * answers them from `Boxes.Results`, and `Query` does the same for password prompts. These drive
 * the changed-exercise prompt on New, Open and close.
 */
#include "tests/authoring/EditFixture.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStatusBar>

#include "core/ui/Choosers.h"
#include "platform/IniFile.h"
#include "tests/common/KindExtensions.h"
#include "tests/core/PrintQt.h"

namespace {

// Kind numbers for the kinds the tests name; other kinds appear as bare numbers in the cases
// below.
enum : int { MLT = 0, DIC = 2, DEP = 3 };

// One entry per call to the save chooser, with the arguments the editor passed, so tests can check
// what the dialog would have shown.
struct TSaveAsk {
    QString Folder, Filter, Suffix;
};

// Saving with the save dialog answering from a script and the exercise
// folder apart from the user's folder.
class EditSaveTest : public EditTest {
protected:
    void SetUp() override
    {
        // The base setup runs first because `DataDir` and `Folders` come from it.
        EditTest::SetUp();
        // The old folders are kept so TearDown can put them back for later tests.
        OldDrillDir = DrillDir;
        OldUserDir = UserDrillDir;
        // `DataDir` is used with a file name appended directly (see the demo test), so the last
        // character is dropped to get the folder itself as the exercise folder.
        DrillDir = DataDir.chopped(1);
        UserDrillDir = Folders.Root() + QStringLiteral("/user");
        // The user folder must exist, or every save into it would fail as a write error.
        QDir().mkpath(UserDrillDir);
        SetSaveFileChooser([this](const QString &folder, const QString &, const QString &filter, const QString &suffix,
                                  const QString &) {
            // Records the call before answering, so a cancelled ask is counted too.
            Asked << TSaveAsk{folder, filter, suffix};
            // An empty `Names` makes the dialog answer with no name, which the editor treats as a
            // cancelled save (see YesWithACancelledSaveKeepsTheExercise).
            if (Names.isEmpty()) return QString();
            // As the platform's dialog does with a name typed without an extension.
            return AddSuffix ? Names.takeFirst() + u'.' + suffix : Names.takeFirst();
        });
        // Counts each ask and returns the whole of `OpenNames` every time, so one setting serves
        // repeated opens.
        SetOpenFileChooser([this](const QString &, const QString &, const QString &, int, bool) {
            ++OpenAsked;
            return OpenNames;
        });
        // `NewKind` picks the kind for New; the test that sets it to -1 checks that New then
        // leaves the exercise as it is.
        SetEditKindChooser([this] { return NewKind; });
    }
    void TearDown() override
    {
        // The choosers are cleared first so no lambda capturing this fixture outlives it.
        SetSaveFileChooser(nullptr);
        SetOpenFileChooser(nullptr);
        SetEditKindChooser(nullptr);
        DrillDir = OldDrillDir;
        UserDrillDir = OldUserDir;
        // The base teardown runs last, mirroring SetUp.
        EditTest::TearDown();
    }

    QString UserFile(const QString &name) const { return UserDrillDir + u'/' + name; }

    // A new exercise of the kind that passes the save checks.
    TEditFrm &NewFilled(int kind)
    {
        // Fills both descriptions, both instructions, the question and its first answer, so Save's
        // checks pass; SaveAsRunsNoChecksAndSaveRefuses shows that an empty exercise fails Save
        // with a message box.
        TEditFrm &frm = OpenNew(kind);
        frm.d1->setText(QStringLiteral("Opis"));
        frm.d2->setText(QStringLiteral("Description"));
        frm.i1->setText(QStringLiteral("Instrukcja"));
        frm.i2->setText(QStringLiteral("Instruction"));
        frm.eQuestion->setPlainText(QStringLiteral("dom"));
        frm.AnswerList->topLevelItem(0)->setText(1, QStringLiteral("house"));
        return frm;
    }

    QString OldDrillDir, OldUserDir;
    QStringList Names;
    QList<TSaveAsk> Asked;
    QStringList OpenNames;
    int OpenAsked = 0;
    int NewKind = MLT;
    bool AddSuffix = false;
};

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray Bytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(EditSaveTest, NewExerciseAsksOnceInTheUserFolder)
{
    // A new exercise has no file name, so the first Save must ask, and it asks in the user folder
    // with the kind's filter and suffix.
    TEditFrm &frm = NewFilled(MLT);
    EXPECT_EQ(frm.windowTitle(), "Nowe ćwiczenie");
    Names = {UserFile("first.mlt")};
    ASSERT_TRUE(frm.SaveStep());
    ASSERT_EQ(Asked.size(), 1);
    EXPECT_EQ(Asked[0].Folder, UserDrillDir);
    EXPECT_EQ(Asked[0].Filter, ToQtFilter(GetTypeFilter(MLT)));
    EXPECT_EQ(Asked[0].Suffix, "mlt");
    EXPECT_EQ(frm.windowTitle(), "Edycja ćwiczenia ");
    EXPECT_EQ(Drill->FileName, UserFile("first.mlt"));
    EXPECT_TRUE(frm.Saved);
    EXPECT_FALSE(frm.Changed);
    EXPECT_TRUE(QFileInfo::exists(UserFile("first.mlt")));

    // Once the exercise has a name in the user folder, a second Save writes over it without asking
    // again, which the reload below confirms.
    frm.d1->setText(QStringLiteral("Inny opis"));
    ASSERT_TRUE(frm.SaveStep());
    EXPECT_EQ(Asked.size(), 1);
    TDrill back;
    back.LoadFromFile(UserFile("first.mlt"), QString());
    EXPECT_EQ(back.Header.Description1.Str, "Inny opis");
    EXPECT_EQ(back.Questions[0].Question, "dom");
}

TEST_F(EditSaveTest, ExerciseOfTheProgramFolderIsSavedAsANewFile)
{
    // The file is written by the fixture into the exercise folder, so Save must not overwrite it
    // and asks for a new name instead.
    const QString file = WriteDrill(MLT, {{"a", "b"}});
    const QByteArray before = Bytes(file);
    ASSERT_TRUE(OpenFile(file));
    Frm->d1->setText(QStringLiteral("Zmieniony"));
    Names = {UserFile("copy.mlt")};
    ASSERT_TRUE(Frm->SaveStep());
    EXPECT_EQ(Asked.size(), 1);
    EXPECT_EQ(Bytes(file), before);
    EXPECT_EQ(Drill->FileName, UserFile("copy.mlt"));
    // After the copy is made, the copy's name is used and no further ask follows.
    ASSERT_TRUE(Frm->SaveStep());
    EXPECT_EQ(Asked.size(), 1);
}

TEST_F(EditSaveTest, TheChosenExtensionGivesTheKind)
{
    // The dialog offers the DEP filter, but the typed ".dic" name decides the kind, in memory and
    // in the written header alike.
    TEditFrm &frm = NewFilled(DEP);
    Names = {UserFile("words.dic")};
    ASSERT_TRUE(frm.SaveStep());
    EXPECT_EQ(Asked[0].Filter, ToQtFilter(GetTypeFilter(DEP)));
    EXPECT_EQ(Drill->Header.FileType, DIC);
    TFileHeader header;
    TDrill().ReadHeader(UserFile("words.dic"), header);
    EXPECT_EQ(header.FileType, DIC);
}

TEST_F(EditSaveTest, AnExtensionOfNoKindKeepsTheKind)
{
    // ".txt" is no kind's extension, so the editor appends the DEP extension and keeps DEP.
    TEditFrm &frm = NewFilled(DEP);
    Names = {UserFile("x.txt")};
    ASSERT_TRUE(frm.SaveStep());
    EXPECT_EQ(Drill->FileName, UserFile("x.txt.dep"));
    EXPECT_EQ(Drill->Header.FileType, DEP);
    EXPECT_TRUE(QFileInfo::exists(UserFile("x.txt.dep")));
}

// Whether a file of that name is listed by the editor's open dialog, under
// any of its filters (the dialogs match patterns whatever the letter case).
bool ListedByTheOpenDialog(const QString &fileName)
{
    // Each filter entry looks like "Name (*.a *.b)"; the text after its last '(' without the
    // closing ')' is split on spaces, so that entry yields "*.a" and "*.b".
    QStringList patterns;
    for (const QString &entry : ToQtFilter(GetAllTypesFilter(false)).split(QStringLiteral(";;"))) {
        const qsizetype open = entry.lastIndexOf(u'(');
        patterns << entry.mid(open + 1).chopped(1).split(u' ');
    }
    return QDir::match(patterns, QFileInfo(fileName).fileName());
}

TEST_F(EditSaveTest, ANewExerciseOfEveryKindIsSavedUnderTheExtensionOfItsKindAndStaysThatKind)
{
    // Runs every kind twice: once with the fake dialog appending the suffix it was given, and once
    // with the editor left to add it.
    for (bool typedWithoutExtension : {true, false}) {
        AddSuffix = typedWithoutExtension;
        for (int kind = 0; kind < FileTypeCount; ++kind) {
            SCOPED_TRACE(QStringLiteral("kind %1, %2").arg(kind).arg(AddSuffix ? "suffix added" : "no suffix").toStdString());
            TEditFrm &frm = OpenNew(kind);
            // The kind and mode in the name keep each save in its own file.
            const QString name = UserFile(QStringLiteral("own%1%2").arg(kind).arg(AddSuffix));
            Names = {name};
            ASSERT_TRUE(frm.acSaveAsExecute());
            // Both modes must end at the same name, so the suffix passed to the dialog has to
            // match the kind's saved extension in lower case.
            const QString expected = name + KindSavedExtension(kind).toLower();
            EXPECT_EQ(Drill->FileName, expected);
            EXPECT_EQ(Drill->Header.FileType, kind);
            TFileHeader header;
            TDrill().ReadHeader(expected, header);
            EXPECT_EQ(header.FileType, kind);
            // DEE has no pattern of its own in the dialog's filters.
            if (kind != 17) {
                EXPECT_TRUE(ListedByTheOpenDialog(expected));
            }
        }
    }
}

// A name typed with an extension: the one the kind is saved under keeps the
// kind (".phr" is PHR's and PCU's alike), another kind's gives that kind.
TEST_F(EditSaveTest, ATypedExtensionOfTheKindKeepsItAndAnotherKindsGivesThat)
{
    // Each case has the starting kind, the name typed with its extension, and the kind expected in
    // the file and in memory afterwards.
    const struct {
        int Kind;
        const char *Typed;
        int Saved;
    } cases[] = {{18, "greet.phr", 18}, {18, "greet.PHR", 18}, {19, "trav.tra", 19}, {6, "phrases.phr", 6},
                 {9, "words.TRA", 9},   {18, "greet.que", 8},  {19, "trav.fil", 5}, {6, "phrases.pcu", 18}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Typed);
        TEditFrm &frm = OpenNew(c.Kind);
        Names = {UserFile(QLatin1String(c.Typed))};
        ASSERT_TRUE(frm.acSaveAsExecute());
        EXPECT_EQ(Drill->FileName, UserFile(QLatin1String(c.Typed)));
        TFileHeader header;
        TDrill().ReadHeader(UserFile(QLatin1String(c.Typed)), header);
        EXPECT_EQ(header.FileType, c.Saved);
        EXPECT_EQ(Drill->Header.FileType, c.Saved);
    }
}

// The demo's phrases and translations of their own kinds, opened from the
// exercise folder and saved under a name typed without an extension, as a
// teacher saves a copy.
TEST_F(EditSaveTest, ACopyOfADemoPhraseOrTranslationExerciseKeepsItsKindUnderThePhraseOrTranslationExtension)
{
    // The fake dialog appends the suffix, as the platform dialog does with a name typed without an
    // extension.
    AddSuffix = true;
    const struct {
        const char *Demo;
        int Kind;
        const char *Saved;
    } cases[] = {{"Greetings.PHR", 18, "Greetings8.phr"}, {"Travel.TRA", 19, "Travel8.tra"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Demo);
        const QString demo = QStringLiteral(ZX_DEMO_DRILL_DIR "/") + QLatin1String(c.Demo);
        const QString file = DataDir + QLatin1String(c.Demo);
        // `QFile::copy` does not overwrite an existing file, so any copy left by an earlier run is
        // removed first.
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(demo, file));
        ASSERT_TRUE(OpenFile(file));
        ASSERT_EQ(Drill->Header.FileType, c.Kind);
        // Only the part before the first dot is typed, e.g. "Greetings8"; the suffix the editor
        // offers makes it "Greetings8.phr".
        Names = {UserFile(QString::fromLatin1(c.Saved).section(u'.', 0, 0))};
        ASSERT_TRUE(Frm->SaveStep());
        EXPECT_EQ(Drill->FileName, UserFile(QLatin1String(c.Saved)));
        TFileHeader header;
        TDrill().ReadHeader(UserFile(QLatin1String(c.Saved)), header);
        EXPECT_EQ(header.FileType, c.Kind);
        EXPECT_TRUE(ListedByTheOpenDialog(Drill->FileName));
    }
}

TEST_F(EditSaveTest, SavingUnderItsOwnNameKeepsTheKindWhateverTheExtension)
{
    // Each case holds a kind and a file name whose extension may belong to another kind, e.g. kind
    // 6 saved as "phrases.TRA".
    const struct {
        int Kind;
        const char *Name;
    } cases[] = {{18, "greet.PHR"}, {19, "trav.TRA"}, {6, "phrases.TRA"}, {18, "greet.PCU"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = UserFile(QLatin1String(c.Name));
        // The builder fills everything the save checks need except the first description, which
        // the test then sets in the editor.
        TDrillBuilder builder(quint8(c.Kind));
        builder.Item({QStringLiteral("q"), {QStringLiteral("a")}});
        TFileHeader &hd = builder.Drill().Header;
        hd.Description2.Str = QStringLiteral("Description");
        hd.Instruction1.Str = QStringLiteral("Instrukcja");
        hd.Instruction2.Str = QStringLiteral("Instruction");
        builder.SaveTo(file);
        ASSERT_TRUE(OpenFile(file));
        Frm->d1->setText(QStringLiteral("Zmieniony"));
        // Cleared per case so the check below covers only this save.
        Asked.clear();
        ASSERT_TRUE(Frm->SaveStep());
        // An exercise in the user folder with a name is saved under that name without asking, and
        // its header keeps the original kind.
        EXPECT_TRUE(Asked.isEmpty());
        EXPECT_EQ(Drill->FileName, file);
        TFileHeader header;
        TDrill().ReadHeader(file, header);
        EXPECT_EQ(header.FileType, c.Kind);
        EXPECT_EQ(header.Description1.Str, "Zmieniony");
    }
}

TEST_F(EditSaveTest, NewFilesHoldEachNewExerciseUnderItsLastNameAndNoneOpened)
{
    const QString opened = WriteDrill(MLT, {{"a"}});
    TEditFrm &frm = OpenNew(MLT);
    // Two Save As calls on one new exercise: NewFiles keeps only the last name, not both.
    Names = {UserFile("first.mlt"), UserFile("renamed.mlt")};
    ASSERT_TRUE(frm.acSaveAsExecute());
    ASSERT_TRUE(frm.acSaveAsExecute());
    EXPECT_EQ(frm.NewFiles, QStringList{UserFile("renamed.mlt")});

    NewKind = DEP;
    frm.acNewExecute();
    Names = {UserFile("second.dep")};
    ASSERT_TRUE(frm.acSaveAsExecute());
    // The opened file and its copy are not new exercises, and the final New is never saved, so
    // neither adds to the list.
    OpenNames = {opened};
    frm.acOpenExecute();
    Names = {UserFile("copy.mlt")};
    ASSERT_TRUE(frm.acSaveAsExecute());
    frm.acNewExecute();   // left unsaved
    EXPECT_EQ(frm.NewFiles, (QStringList{UserFile("renamed.mlt"), UserFile("second.dep")}));

    // The opener's next new exercise starts afresh, and so does its next edit.
    frm.PrepareNew(MLT);
    // PrepareNew and PrepareEdit each empty the list, even right after a save that would have
    // added a name.
    EXPECT_TRUE(frm.NewFiles.isEmpty());
    Names = {UserFile("third.mlt")};
    ASSERT_TRUE(frm.acSaveAsExecute());
    ASSERT_TRUE(frm.PrepareEdit(opened));
    EXPECT_TRUE(frm.NewFiles.isEmpty());
}

TEST_F(EditSaveTest, ATypedLanguageJoinsTheSortedListAndTheRestStays)
{
    // Writes the fixture's add file with languages in no sorted order and other sections that must
    // come through unchanged.
    WriteAddFile({"[Languages]", "0=polski", "1=angielski", "[Themes]", "0=Dom", "[Exam levels]", "0=A1",
                  "[Templates]", "0=kept"});
    TEditFrm &frm = NewFilled(MLT);
    frm.cbLang->setEditText(QStringLiteral("francuski"));
    Names = {UserFile("lang.mlt")};
    ASSERT_TRUE(frm.SaveStep());
    const TIniFile ini(AddIniFile);
    // The typed language is added, and the list is sorted and renumbered from 0.
    EXPECT_EQ(ini.ReadSectionValues("Languages"), (QStringList{"0=angielski", "1=francuski", "2=polski"}));
    EXPECT_EQ(ini.ReadSectionValues("Themes"), QStringList{"0=Dom"});
    EXPECT_EQ(ini.ReadString("Templates", "0", ""), "kept");
    EXPECT_EQ(ini.ReadString("Exam levels", "0", ""), "A1");
    EXPECT_EQ(frm.cbLang->currentText(), "francuski");
}

TEST_F(EditSaveTest, APasswordSetIsAskedOnLoadingAndClearedIsGone)
{
    TEditFrm &frm = NewFilled(MLT);
    frm.ePWD->setText(QStringLiteral("tajne"));
    Names = {UserFile("secret.mlt")};
    ASSERT_TRUE(frm.SaveStep());
    EXPECT_TRUE(Drill->IsEncrypted(UserFile("secret.mlt")));

    // The scripted answer supplies the password for the one prompt expected on loading.
    Query.Answers = {"tajne"};
    ASSERT_TRUE(frm.PrepareEdit(UserFile("secret.mlt")));
    EXPECT_EQ(Query.Prompts.size(), 1);
    EXPECT_EQ(frm.ePWD->text(), "tajne");
    frm.ePWD->clear();
    ASSERT_TRUE(frm.SaveStep());
    EXPECT_FALSE(Drill->IsEncrypted(UserFile("secret.mlt")));
    ASSERT_TRUE(frm.PrepareEdit(UserFile("secret.mlt")));
    // The prompt count stays at 1, so loading the file after the password was cleared asked
    // nothing.
    EXPECT_EQ(Query.Prompts.size(), 1);
    EXPECT_EQ(frm.d1->text(), "Opis");
}

TEST_F(EditSaveTest, SaveAsRunsNoChecksAndSaveRefuses)
{
    // Save As writes even an empty exercise with no message box, and reports in the status bar.
    TEditFrm &frm = OpenNew(MLT);
    Names = {UserFile("empty.mlt"), UserFile("never.mlt")};
    ASSERT_TRUE(frm.acSaveAsExecute());
    EXPECT_TRUE(QFileInfo::exists(UserFile("empty.mlt")));
    EXPECT_EQ(frm.fStatus->currentMessage(), EditStatusText(UserFile("empty.mlt"), MLT));
    EXPECT_TRUE(Boxes.Boxes.isEmpty());
    // Changing a field gives Save something to do; Save then runs its checks and refuses with one
    // box, leaving Changed set.
    frm.min->setValue(60);
    EXPECT_FALSE(frm.SaveStep());
    ASSERT_EQ(Boxes.Boxes.size(), 1);
    EXPECT_EQ(Boxes.Boxes[0].Text, "Proszę podać opisy w obu językach.");
    EXPECT_EQ(Boxes.Boxes[0].Caption, "Zentarix 5");
    EXPECT_EQ(Boxes.Boxes[0].Icon, 1);
    EXPECT_TRUE(frm.Changed);
    // The file already has a name, so the refused Save did not ask for one.
    EXPECT_EQ(Asked.size(), 1);
}

TEST_F(EditSaveTest, SaveAsPostsTheOpenCell)
{
    TEditFrm &frm = NewFilled(MLT);
    frm.pcDrill->setCurrentWidget(frm.lQuestions);
    // Opens an editor on the second answer row; the text typed in it is only in the editor widget
    // until it is posted.
    frm.tlItems->OpenEditor(1);
    auto *editor = qobject_cast<QLineEdit *>(frm.tlItems->Editor());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("home"));
    Names = {UserFile("posted.mlt")};
    ASSERT_TRUE(frm.acSaveAsExecute());
    TDrill back;
    back.LoadFromFile(UserFile("posted.mlt"), QString());
    // Reading back index 1 proves that Save As wrote the open cell's text before saving.
    ASSERT_GE(back.Questions[0].Answers.Count(), 2);
    EXPECT_EQ(back.Questions[0].Answers[1].Answer, "home");
}

TEST_F(EditSaveTest, YesWithACancelledSaveKeepsTheExercise)
{
    TEditFrm &frm = NewFilled(MLT);
    frm.eQuestion->setPlainText(QStringLiteral("kept"));
    ASSERT_TRUE(frm.Changed);
    NewKind = DEP;
    // Yes starts a save, but `Names` is empty, so the dialog is cancelled, and New must then keep
    // the current exercise and kind.
    Boxes.Results = {ZXResultYes};   // the save dialog is cancelled: no name
    frm.acNewExecute();
    EXPECT_EQ(Current().Question, "kept");
    EXPECT_EQ(frm.Kind, MLT);
    ASSERT_EQ(Boxes.Boxes.size(), 1);
    EXPECT_EQ(Boxes.Boxes[0].Text, "Ćwiczenie zostało zmienione. Zapisać zmiany?");
    EXPECT_EQ(Boxes.Boxes[0].Buttons, 3);
    EXPECT_EQ(Boxes.Boxes[0].Icon, 0);

    Boxes.Results = {ZXResultYes};
    // The same cancelled save on close keeps the window open and the exercise changed.
    frm.close();
    EXPECT_TRUE(frm.isVisible());
    EXPECT_TRUE(frm.Changed);
}

TEST_F(EditSaveTest, AnEarlierGoodSaveDoesNotLetAFailedOneClose)
{
    TEditFrm &frm = NewFilled(MLT);
    Names = {UserFile("once.mlt")};
    ASSERT_TRUE(frm.acSaveAsExecute());
    // An earlier successful save must not count: the Save triggered by Yes fails its check, so the
    // window stays open.
    frm.d1->clear();   // the next Save fails its check
    Boxes.Results = {ZXResultYes};
    frm.close();
    EXPECT_TRUE(frm.isVisible());
    EXPECT_TRUE(frm.Changed);
}

// One close scenario: its name for the test, the answer the message box returns, and whether the
// form is expected to close.
struct TCloseCase {
    const char *Name;
    int Answer;
    bool Closes;
};
// Lets gtest print the case by its name in failure messages.
void PrintTo(const TCloseCase &c, std::ostream *os) { *os << c.Name; }

class EditCloseTest : public EditSaveTest, public testing::WithParamInterface<TCloseCase> {};

TEST_P(EditCloseTest, TheAnswerDecides)
{
    TEditFrm &frm = NewFilled(MLT);
    ASSERT_TRUE(frm.Changed);
    Names = {UserFile("closed.mlt")};
    Boxes.Results = {GetParam().Answer};
    // `reject` runs the changed-exercise prompt once. Yes saves to "closed.mlt" and closes, No
    // closes without saving, and Cancel or a box closed without an answer keep the form open.
    frm.reject();
    EXPECT_EQ(frm.isVisible(), !GetParam().Closes);
    EXPECT_EQ(Boxes.Boxes.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, EditCloseTest,
                         testing::Values(TCloseCase{"Yes", ZXResultYes, true}, TCloseCase{"No", ZXResultNo, true},
                                         TCloseCase{"Cancel", ZXResultCancel, false},
                                         TCloseCase{"ClosedBox", ZXResultNone, false}),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST_F(EditSaveTest, NothingChangedClosesWithoutAsking)
{
    TEditFrm &frm = OpenNew(MLT);
    ASSERT_FALSE(frm.Changed);
    // With nothing changed, reject closes without showing any box.
    frm.reject();
    EXPECT_FALSE(frm.isVisible());
    EXPECT_TRUE(Boxes.Boxes.isEmpty());
}

TEST_F(EditSaveTest, NewAfterNoStartsTheChosenKind)
{
    TEditFrm &frm = NewFilled(MLT);
    NewKind = DEP;
    // No discards the changes, so New starts the chosen kind with no file name and nothing
    // changed.
    Boxes.Results = {ZXResultNo};
    frm.acNewExecute();
    EXPECT_EQ(frm.Kind, DEP);
    EXPECT_EQ(Drill->Header.FileType, DEP);
    EXPECT_TRUE(Drill->FileName.isEmpty());
    EXPECT_FALSE(frm.Changed);

    // With the kind chooser answering -1, New leaves the exercise as it is, even after No.
    NewKind = -1;
    frm.d1->setText(QStringLiteral("x"));
    Boxes.Results = {ZXResultNo};
    frm.acNewExecute();
    EXPECT_EQ(frm.d1->text(), "x");
}

TEST_F(EditSaveTest, OpenAsksAboutChanges)
{
    const QString file = WriteDrill(MLT, {{"a"}});
    TEditFrm &frm = NewFilled(MLT);
    OpenNames = {file};
    // Cancel on the prompt stops Open before the open dialog is asked.
    Boxes.Results = {ZXResultCancel};
    frm.acOpenExecute();
    EXPECT_EQ(OpenAsked, 0);
    EXPECT_EQ(Current().Question, "dom");
    Boxes.Results = {ZXResultNo};
    frm.acOpenExecute();
    EXPECT_EQ(OpenAsked, 1);
    EXPECT_EQ(Drill->FileName, file);
    // An opened file has not been saved in this session, so `Saved` is false.
    EXPECT_FALSE(frm.Saved);
}

TEST_F(EditSaveTest, AFailedWriteIsShownAndKeepsTheState)
{
    TEditFrm &frm = NewFilled(MLT);
    // The folder does not exist, so the write fails after the name is chosen.
    Names = {Folders.Root() + QStringLiteral("/missing/folder/x.mlt")};
    EXPECT_FALSE(frm.SaveStep());
    ASSERT_EQ(Boxes.Boxes.size(), 1);
    EXPECT_FALSE(Boxes.Boxes[0].Text.isEmpty());
    EXPECT_TRUE(frm.Changed);
    EXPECT_FALSE(frm.Saved);
    // A failed write leaves the file name, kind, title and flags as they were before the save.
    EXPECT_TRUE(Drill->FileName.isEmpty());
    EXPECT_EQ(Drill->Header.FileType, MLT);
    EXPECT_EQ(frm.windowTitle(), "Nowe ćwiczenie");
}

TEST_F(EditSaveTest, RowsStayWholeAfterTheWriterDropsEmptyAnswers)
{
    TEditFrm &frm = NewFilled(MLT);
    // Only three answers are filled, yet after saving the editor still has five rows bound to five
    // answers.
    frm.tlItems->topLevelItem(1)->setText(1, QStringLiteral("home"));
    frm.tlItems->topLevelItem(2)->setText(1, QStringLiteral("flat"));
    Names = {UserFile("rows.mlt")};
    ASSERT_TRUE(frm.SaveStep());
    ASSERT_EQ(frm.tlItems->topLevelItemCount(), 5);
    EXPECT_EQ(Current().Answers.Count(), 5);
    EXPECT_EQ(Column(frm.tlItems, 1), (QStringList{"house", "home", "flat", "", ""}));
    // Editing a row that was empty at save time still reaches the matching answer, so the rows
    // stay bound to the answers.
    frm.tlItems->topLevelItem(4)->setText(1, QStringLiteral("fifth"));
    EXPECT_EQ(Current().Answers[4].Answer, "fifth");
}

} // namespace

namespace {

TEST_F(EditSaveTest, AnOversizeTextIsAFailedSave)
{
    TEditFrm &frm = NewFilled(MLT);
    // A question of 70000 characters; the save must fail with one box and leave no file behind.
    frm.eQuestion->setPlainText(QString(70000, u'x'));
    Names = {UserFile("big.mlt")};
    EXPECT_FALSE(frm.SaveStep());
    ASSERT_EQ(Boxes.Boxes.size(), 1);
    EXPECT_FALSE(Boxes.Boxes[0].Text.isEmpty());
    EXPECT_TRUE(frm.Changed);
    EXPECT_FALSE(frm.Saved);
    EXPECT_TRUE(Drill->FileName.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(UserFile("big.mlt")));
}

} // namespace
