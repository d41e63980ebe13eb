/*
 * Tests how the main window opens an exercise file. Each test registers a factory for a session
 * window class, calls OpenExercise, and then checks three things: the fields the factory was
 * handed, how many windows it made, and which message boxes or folder questions were recorded. The
 * factories return a dialog that accepts itself from a zero-delay timer, so the modal loop ends as
 * soon as it starts. SetUp points the shared data and exercise folders at a temporary tree and
 * installs recording message boxes and a counting folder chooser. The last tests check the shared
 * folders set at creation, the help file named on showing, and how folder lists are walked.
 */
#include "main/Main.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "core/ui/Choosers.h"
#include "core/ui/ZXMsgBox.h"
#include "core/cfg.h"
#include "core/oldf.h"
#include "core/struct.h"
#include "tests/common/RecordingBoxes.h"
#include "tests/common/TestFolders.h"

namespace {

// A session window that closes as soon as its modal loop runs.
struct OpenedWindow {
    // Copy of the fields the factory received, kept so the test can compare them after
    // OpenExercise has returned.
    TSessionFields Fields;
    // Set inside the timer callback, so it tells whether ActiveExerciseForm pointed at this window
    // while the window's loop was running.
    bool WasActive = false;
    // Number of windows the factory made. Zero means OpenExercise stopped before it reached the
    // factory.
    int Count = 0;
};

// Each test gets its own folders, a fresh main window, and recorders for message boxes and folder
// questions. TearDown undoes every global hook that SetUp or a test installed.
class OpeningExercises : public testing::Test {
protected:
    void SetUp() override
    {
        DataDir = Folders.DataDir();
        DrillDir = Folders.Root() + "/drill";
        QDir().mkpath(DrillDir + "/second");
        // The global Drill is made only while it is still null, so later tests reuse the same
        // object.
        if (!Drill) Drill = new TDrill;
        // Showing the window must not wait for a name.
        ZXOptions.ShowStudentsAtStart = false;
        ZXOptions.TipOfTheDay = false;
        // Message boxes are recorded instead of shown, so tests can read their texts and icons
        // from Boxes.
        SetZXMessageBoxes(&Boxes);
        // Every folder request is counted and answered with an empty string. The older-file test
        // relies on that empty answer to stop the conversion.
        SetFolderChooser([this](const QString &, const QString &) {
            ++FolderQuestions;
            return QString();
        });
        // Created last because creation reads the folders set above; the second test deletes it
        // and creates it again for that reason.
        Frm = new TMainFrm;
    }
    void TearDown() override
    {
        delete Frm;
        SetZXMessageBoxes(nullptr);
        SetFolderChooser(nullptr);
        // Both session classes are cleared here, so a factory that holds a reference to a test's
        // local OpenedWindow cannot outlive that test.
        for (const char *cls : {"TSTMTestFrm", "TPHRTestFrm"}) RegisterSessionWindow(cls, nullptr);
    }
    void Register(const char *cls, OpenedWindow &opened)
    {
        // The lambda captures opened by reference, so the OpenedWindow must stay alive until
        // TearDown removes this registration.
        RegisterSessionWindow(cls, [&opened](const TSessionFields &f) {
            auto *window = new QDialog;
            opened.Fields = f;
            ++opened.Count;
            // A zero-delay timer fires only once the caller's event loop runs, which here is the
            // window's modal loop. Parenting the timer to window ties its lifetime to the dialog.
            QTimer::singleShot(0, window, [window, &opened] {
                opened.WasActive = ActiveExerciseForm == window;
                window->accept();
            });
            return window;
        });
    }
    QString WriteExercise(const QString &relative, quint8 kind)
    {
        // Saves an exercise with no items whose header holds only the given kind. A failed save is
        // an EXPECT, not an ASSERT, so the test goes on and fails later.
        TDrill drill;
        drill.Header.FileType = kind;
        const QString path = DrillDir + "/" + relative;
        EXPECT_TRUE(drill.SaveToFile(path));
        return path;
    }

    TestFolders Folders;
    RecordingBoxes Boxes;
    int FolderQuestions = 0;
    TMainFrm *Frm = nullptr;
};

TEST_F(OpeningExercises, MissingFileIsReportedAndOpensNothing)
{
    OpenedWindow opened;
    Register("TSTMTestFrm", opened);
    // The file was never written, so a single box is expected and the factory is never reached.
    Frm->OpenExercise(DrillDir + "/none.STM", 2);
    ASSERT_EQ(Boxes.Texts.size(), 1);
    EXPECT_EQ(Boxes.Texts[0], "File " + DrillDir + "/none.STM is missing");
    EXPECT_EQ(Boxes.Icons[0], 2);
    EXPECT_EQ(opened.Count, 0);
}

TEST_F(OpeningExercises, BareNameOpensTheKindsWindowWithItsFields)
{
    const QString path = WriteExercise("second/gaps.STM", 10);
    delete Frm;
    Frm = new TMainFrm;  // the folder lists are walked at creation
    EXPECT_TRUE(Frm->DrillFolders.contains(DrillDir + "/second"));
    OpenedWindow opened;
    Register("TSTMTestFrm", opened);
    // Only the bare name is passed. The window finds the file through DrillFolders, which listed
    // the subfolder when the window was created.
    Frm->OpenExercise("gaps.STM", 6);
    ASSERT_EQ(opened.Count, 1);
    EXPECT_EQ(opened.Fields.FeedbackOn, 1);
    EXPECT_EQ(opened.Fields.KindCode, 10);
    EXPECT_EQ(opened.Fields.GapKind, 2);
    EXPECT_EQ(opened.Fields.Mode, 6);
    EXPECT_EQ(opened.Fields.DrillFile, path);
    EXPECT_TRUE(opened.WasActive);
    // After the window's loop ends, the active form pointer is back to null.
    EXPECT_EQ(ActiveExerciseForm, nullptr);
    EXPECT_TRUE(Boxes.Texts.isEmpty());
}

TEST_F(OpeningExercises, HeaderKindWinsOverTheExtension)
{
    // The .TRA extension and the header kind disagree; the expected KindCode and window class
    // follow the header.
    const QString path = WriteExercise("phrases.TRA", 6);
    OpenedWindow opened;
    Register("TPHRTestFrm", opened);
    Frm->OpenExercise(path, 1);
    ASSERT_EQ(opened.Count, 1);
    EXPECT_EQ(opened.Fields.KindCode, 6);
    EXPECT_EQ(opened.Fields.GapKind, -1);
    // A current file needs no conversion, so no folder is asked for.
    EXPECT_EQ(FolderQuestions, 0);
}

TEST_F(OpeningExercises, OlderFileWhoseConversionIsCancelledOpensNothing)
{
    // These bytes are not a current exercise, so opening asks for a folder. The fixture's chooser
    // answers empty, and nothing opens and no box is shown.
    QFile f(DrillDir + "/old.PHR");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a current exercise");
    f.close();
    OpenedWindow opened;
    Register("TPHRTestFrm", opened);
    Frm->OpenExercise(DrillDir + "/old.PHR", 2);
    EXPECT_EQ(FolderQuestions, 1);
    EXPECT_EQ(opened.Count, 0);
    EXPECT_TRUE(Boxes.Texts.isEmpty());
}

TEST_F(OpeningExercises, MixedTestOfAnOlderGenerationOpensItsConvertedFile)
{
    // A mixed test of the generation before: the current layout under the older signature.
    const QString old = WriteExercise("mixed.QUE", 21);
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // Offset 2 holds the four-byte signature. Replacing it with the older one keeps the rest of
    // the current layout intact.
    ASSERT_EQ(bytes.mid(2, 4), "ZX51");
    bytes.replace(2, 4, "ZX50");
    file.seek(0);
    file.write(bytes);
    file.close();
    const QString target = Folders.Root() + "/converted";
    QDir().mkpath(target);
    // Answers the conversion's target folder, replacing the fixture's counting chooser for this
    // test.
    SetFolderChooser([&](const QString &, const QString &) { return target; });
    TConverter converter;
    // Converter is a global pointer; it is reset before the local converter goes out of scope.
    Converter = &converter;
    OpenedWindow opened;
    auto *window = new QDialog;
    // TTestFrm is registered only in this test and unregistered right after OpenExercise, because
    // TearDown clears just the other two classes.
    RegisterSessionWindow("TTestFrm", [&](const TSessionFields &f) {
        opened.Fields = f;
        ++opened.Count;
        QTimer::singleShot(0, window, [window] { window->accept(); });
        return window;
    });
    Frm->OpenExercise(old, 2);
    RegisterSessionWindow("TTestFrm", nullptr);
    Converter = nullptr;
    // The dialog has no parent, so the test deletes it itself once the registration that returns
    // it has been removed.
    delete window;
    ASSERT_EQ(opened.Count, 1);
    // The converted copy in the target folder is opened, not the path that was passed in.
    EXPECT_EQ(opened.Fields.DrillFile, target + "/mixed.QUE");
    EXPECT_EQ(opened.Fields.KindCode, 8);
    EXPECT_TRUE(QFileInfo(target + "/mixed.QUE").isFile());
}

TEST_F(OpeningExercises, KindWithoutAWindowIsReported)
{
    // No session window class is registered for this kind, so opening it only shows a box.
    const QString path = WriteExercise("words.WRD", 11);
    Frm->OpenExercise(path, 2);
    ASSERT_EQ(Boxes.Texts.size(), 1);
    EXPECT_TRUE(Boxes.Texts[0].contains("cannot be opened")) << Boxes.Texts[0].toStdString();
}

class RecordingHelp : public IHelpViewer {
public:
    // Records each request as the file name and context joined by "#".
    void ShowHelp(const QString &file, int context) override { Calls << file + "#" + QString::number(context); }
    QStringList Calls;
};

TEST_F(OpeningExercises, CreationSetsTheSharedFoldersAndShowingNamesTheHelpFile)
{
    EXPECT_EQ(TempDir, DataDir + "Temp");
    EXPECT_EQ(AddIniFile, DataDir + "Data/zx50.add");
    EXPECT_EQ(LookupFolders(), &Frm->Folders);
    // Checks the sizes of the image lists made at creation, and that entry 6 of ilEdit holds an
    // image.
    EXPECT_EQ(Frm->iRec.size(), 4);
    ASSERT_GT(Frm->ilEdit.size(), 6);
    EXPECT_FALSE(Frm->ilEdit[6].isNull());

    QDir().mkpath(TempDir + "/keep");
    QFile junk(TempDir + "/old.wav");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.close();
    RecordingHelp help;
    SetHelpViewer(&help);
    Frm->show();
    Frm->HTMLHelp.ShowTopic(0);
    SetHelpViewer(nullptr);
    // Showing topic 0 hands the help file in ProgramDir to the viewer with context 0.
    EXPECT_EQ(help.Calls, QStringList{ProgramDir + "zxr50.chm#0"});
    // Showing empties the temporary folder of files, not of folders.
    EXPECT_FALSE(QFile::exists(TempDir + "/old.wav"));
    EXPECT_TRUE(QFileInfo(TempDir + "/keep").isDir());
}

TEST(FolderLists, WalkDepthFirstAndListEachFolderOnce)
{
    TestFolders folders;
    const QString root = folders.Root() + "/Drill";
    // Subfolders are created out of name order, so the expected list below shows that AddFolders
    // sorts them.
    for (const char *sub : {"b", "a/y", "a/x", "a/x/deep"}) QDir().mkpath(root + "/" + sub);
    QStringList list;
    // Called twice on the same root: the expected list shows each folder once, the root first,
    // then depth first in name order.
    TMainFrm::AddFolders(list, root);
    TMainFrm::AddFolders(list, root);
    EXPECT_EQ(list, (QStringList{root, root + "/a", root + "/a/x", root + "/a/x/deep", root + "/a/y", root + "/b"}));
    QStringList missing;
    TMainFrm::AddFolders(missing, root + "/none");
    // A root that does not exist is still listed by itself.
    EXPECT_EQ(missing, QStringList{root + "/none"});
}

}  // namespace
