// The resource picker: its folder tree and return rules alone, then the
// window over a test archive with a scripted file chooser.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

#include "authoring/ResList.h"
#include "core/cfg.h"
#include "core/kinds.h"
#include "core/resources.h"
#include "core/tools.h"
#include "core/ui/Choosers.h"
#include "core/ui/ZXMsgBox.h"
#include "core/ui/mspl.h"
#include "platform/StoredPath.h"
#include "tests/common/ModalScript.h"
#include "tests/common/RecordingBoxes.h"
#include "tests/common/TestFolders.h"
#include "tests/core/PrintQt.h"
#include "tests/authoring/ResourceArchives.h"

namespace {

// Members is the same list the fixture writes into the sound archive, so the tree tests and the
// picker tests check the same names.
const QStringList &Members = SoundMembers;

// The five members mix case and both separators, yet give only three folders. "Animals\dog.wav"
// and "animals/Cat.wav" share one node, and Birds is indented by one tab below it. NodePath
// returns upper case with backslashes, and FindFolderNode ignores case but wants the full path, so
// "Birds" alone gives -1. NodeFolder returns the empty string for the root and otherwise ends in a
// backslash.
TEST(FolderTree, OneNodePerFolderWhateverTheCaseAndSeparator)
{
    TFolderTree tree;
    tree.Build(Members);
    EXPECT_EQ(tree.Lines(), QStringList({"\\", "Animals", "\tBirds", "Noises"}));
    EXPECT_EQ(tree.NodePath(0), QStringLiteral("\\"));
    EXPECT_EQ(tree.NodePath(2), QStringLiteral("ANIMALS\\BIRDS"));
    EXPECT_EQ(tree.FindFolderNode(QStringLiteral("animals\\birds")), 2);
    EXPECT_EQ(tree.FindFolderNode(QStringLiteral("Birds")), -1);
    EXPECT_EQ(tree.FindFolderNode(QString()), -1);
    EXPECT_EQ(NodeFolder(tree, 0), QString());
    EXPECT_EQ(NodeFolder(tree, 1), QStringLiteral("ANIMALS\\"));
}

// With no members the tree is the root line alone.
TEST(FolderTree, AnArchiveWithNoMembersHasTheRootOnly)
{
    TFolderTree tree;
    tree.Build({});
    EXPECT_EQ(tree.Lines(), QStringList({"\\"}));
}

// Blank and whitespace-only lines are dropped, and the root loses its stray tab. A line indented
// further than one level below the line before is cut back to one level, so the four tabs before
// "Deep" become two. The lines written out read back unchanged.
TEST(FolderTree, ReadBackTrustsNoDepth)
{
    TFolderTree tree;
    tree.LoadLines({"\t\\", "Animals", "  Birds", "\t\t\t\tDeep", "", "   ", "\tOwls", "Noises"});
    EXPECT_EQ(tree.Lines(), QStringList({"\\", "Animals", "\tBirds", "\t\tDeep", "\tOwls", "Noises"}));
    EXPECT_EQ(tree.NodePath(3), QStringLiteral("ANIMALS\\BIRDS\\DEEP"));
    // Owls at one tab after Deep at two steps back up, so its parent is Animals, node 1.
    EXPECT_EQ(tree.Parent(4), 1);
    TFolderTree again;
    again.LoadLines(tree.Lines());
    EXPECT_EQ(again.Lines(), tree.Lines());
}

// Files keep archive order and spelling, so "dog.wav" comes before "Cat.wav", and the empty folder
// gives only root files. The "Noises/" directory entry adds no file. MemberFolder turns slashes
// into backslashes and drops the file name.
TEST(FolderTree, FilesOfAFolderInArchiveOrder)
{
    EXPECT_EQ(FolderFiles(Members, QStringLiteral("ANIMALS\\")), QStringList({"dog.wav", "Cat.wav"}));
    EXPECT_EQ(FolderFiles(Members, QString()), QStringList({"a.wav"}));
    EXPECT_EQ(FolderFiles(Members + QStringList{"Noises/"}, QStringLiteral("noises\\")), QStringList({"bang.wav"}));
    EXPECT_EQ(MemberFolder(QStringLiteral("ANIMALS/BIRDS/OWL.WAV")), QStringLiteral("ANIMALS\\BIRDS"));
}

// Folders is declared before Archives, which is built from its directories; members are destroyed
// in reverse order, so the archive globals are restored before the test folders go.
class PickerTest : public testing::Test {
protected:
    void SetUp() override { SetZXMessageBoxes(&Boxes); }
    void TearDown() override
    {
        // The chooser is cleared here because the tests install lambdas that capture their locals
        // by reference.
        SetOpenFileChooser(nullptr);
        SetZXMessageBoxes(nullptr);
    }
    // Runs the picker with a step played inside it.
    QString Pick(int kind, const QString &current, std::function<void(TResListFrm &)> step)
    {
        // The step receives the modal dialog cast to TResListFrm. The Ran check makes a picker
        // that never opened fail the test instead of returning an empty name.
        ModalScript script([step](QDialog *dialog) { step(*static_cast<TResListFrm *>(dialog)); });
        const QString name = ChooseResource(kind, current);
        EXPECT_TRUE(script.Ran());
        return name;
    }
    // After moving the current row, the list's click handler is called just as a mouse click on
    // that row would call it.
    static void ClickName(TResListFrm &frm, int row)
    {
        frm.lNames->setCurrentRow(row);
        frm.lNamesClick();
    }

    TestFolders Folders;
    TResourceArchives Archives{Folders.ProgramDir(), Folders.DataDir()};
    RecordingBoxes Boxes;
};

// "OWL.WAV" is matched without regard to case, so the picker opens on the Birds folder. The list
// holds only that folder's file, and OK returns the archive's spelling "owl.wav".
TEST_F(PickerTest, OpensAtTheFolderAndEntryOfTheCurrentName)
{
    QStringList tree, names;
    QString current;
    const QString name = Pick(0, QStringLiteral("OWL.WAV"), [&](TResListFrm &frm) {
        current = frm.tvDirs->currentItem() ? frm.tvDirs->currentItem()->text(0) : QString();
        for (int i = 0; i < frm.lNames->count(); ++i) names << frm.lNames->item(i)->text();
        frm.btOK->click();
    });
    EXPECT_EQ(current, QStringLiteral("Birds"));
    EXPECT_EQ(names, QStringList({"owl.wav"}));
    EXPECT_EQ(name, QStringLiteral("owl.wav"));
}

// For no name, and for a path outside the archive, no folder is current and the list is empty. OK
// is then ignored, so Cancel must end the picker, and the result is empty.
TEST_F(PickerTest, NothingSelectedForANameOutsideOrNone)
{
    for (const QString &current : {QString(), QStringLiteral("/home/someone/owl2.wav")}) {
        SCOPED_TRACE(current.toStdString());
        bool selected = true;
        int listed = -1;
        const QString name = Pick(0, current, [&](TResListFrm &frm) {
            selected = frm.tvDirs->currentItem() != nullptr;
            listed = frm.lNames->count();
            frm.btOK->click(); // nothing selected: OK does nothing
            frm.Button2->click();
        });
        EXPECT_FALSE(selected);
        EXPECT_EQ(listed, 0);
        EXPECT_EQ(name, QString());
    }
}

// cat.wav is found in ANIMALS whatever its case, and ResultPath holds "ANIMALS\Cat.wav". OK
// returns only the bare "Cat.wav", and Cancel after the same selection returns nothing.
TEST_F(PickerTest, OkGivesTheBareNameAndCancelNothing)
{
    auto chooseCat = [](TResListFrm &frm) {
        frm.SelectNode(frm.Tree.FindFolderNode(QStringLiteral("ANIMALS")));
        ClickName(frm, frm.FindNameIndex(QStringLiteral("cat.wav")));
    };
    EXPECT_EQ(Pick(0, QString(), [&](TResListFrm &frm) {
                  chooseCat(frm);
                  EXPECT_EQ(frm.ResultPath, QStringLiteral("ANIMALS\\Cat.wav"));
                  frm.btOK->click();
              }),
              QStringLiteral("Cat.wav"));
    EXPECT_EQ(Pick(0, QString(), [&](TResListFrm &frm) {
                  chooseCat(frm);
                  frm.Button2->click();
              }),
              QString());
}

// The stub chooser records its start folder and filter and returns one file. A file under
// Sound/Animals, one of the lookup sound folders, gives its bare name. A file elsewhere gives
// ToStoredPath of its path, which must hold a backslash.
TEST_F(PickerTest, FromFileBareInsideTheSoundFoldersElseThePath)
{
    const QString inside = Folders.WriteFile(QStringLiteral("program/Sound/Animals/moo.wav"), "RIFF");
    const QString outside = Folders.WriteFile(QStringLiteral("elsewhere/moo.wav"), "RIFF");
    QString filter, start;
    for (const auto &[file, expected] : {std::pair{inside, QStringLiteral("moo.wav")},
                                         std::pair{outside, ToStoredPath(outside)}}) {
        // The init-capture copies this iteration's path into the chooser, which stays installed
        // after the loop variable is gone.
        SetOpenFileChooser([&, file = file](const QString &folder, const QString &, const QString &f, int, bool) {
            filter = f;
            start = folder;
            return QStringList{file};
        });
        EXPECT_EQ(Pick(0, QString(), [](TResListFrm &frm) { frm.btFile->click(); }), expected);
    }
    EXPECT_EQ(start, SoundDir);
    EXPECT_EQ(filter, ToQtFilter(QStringLiteral("Pliki MP3|*.mp3|Pliki dźwiękowe (WAV)|*.wav")));
    EXPECT_TRUE(ToStoredPath(outside).contains(QLatin1Char('\\')));
}

// The first cancelled chooser leaves the picker open, since owl.wav's folder is selected. After
// the selection is cleared the list is empty, and only then does a cancelled chooser end the
// picker, with an empty name.
TEST_F(PickerTest, FromFileCancelledEndsOnlyAnEmptyList)
{
    SetOpenFileChooser([](const QString &, const QString &, const QString &, int, bool) { return QStringList(); });
    bool stayed = false;
    EXPECT_EQ(Pick(0, QStringLiteral("owl.wav"), [&](TResListFrm &frm) {
                  frm.btFile->click();
                  stayed = frm.isVisible();
                  frm.tvDirs->setCurrentItem(nullptr);
                  frm.btFile->click();
              }),
              QString());
    EXPECT_TRUE(stayed);
}

// One opening of the picture picker writes both tree files under the data folder's res/ and none
// under the program folder. Overwriting sound.idx then shows that the next picker rebuilds its
// tree from the file, not from memory.
TEST_F(PickerTest, TreeFilesGoToTheDataFolderOnly)
{
    Pick(1, QString(), [](TResListFrm &frm) { frm.Button2->click(); });
    QStringList lines;
    ASSERT_TRUE(LoadStringsFromFile(lines, DataDir + QStringLiteral("res/sound.idx")));
    EXPECT_EQ(lines, QStringList({"\\", "Animals", "\tBirds", "Noises"}));
    ASSERT_TRUE(LoadStringsFromFile(lines, DataDir + QStringLiteral("res/graphics.idx")));
    EXPECT_EQ(lines, QStringList({"\\", "Shapes"}));
    EXPECT_FALSE(QFileInfo::exists(ProgramDir + QStringLiteral("res/sound.idx")));
    EXPECT_FALSE(QFileInfo::exists(ProgramDir + QStringLiteral("res/graphics.idx")));
    // Read at each call: a tree changed on disk is the one shown next.
    SaveStringsToFile({"\\", "Other"}, DataDir + QStringLiteral("res/sound.idx"));
    QString second;
    Pick(0, QString(), [&](TResListFrm &frm) {
        // Item 0 is the root line; a folder written at depth 0 becomes a further top-level item,
        // so "Other" is item 1.
        second = frm.tvDirs->topLevelItem(1)->text(0);
        frm.Button2->click();
    });
    EXPECT_EQ(second, QStringLiteral("Other"));
}

// "Pokaż" from inside the picker, which is modal: its window must take the
// keys and the close box while the picker is open. The key goes through the
// platform's window, as a real one does, so a blocked window never sees it.
// The shown picture windows, whoever owns them.
QList<QDialog *> ShownPictures()
{
    QList<QDialog *> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("PictureWindow") && w->isVisible()) shown << qobject_cast<QDialog *>(w);
    return shown;
}

// Zoom opens one window owned by the picker, titled with the member's path in the archive and
// sized to the 120 x 80 picture. Esc closes it while the picker stays open. Flushing deferred
// deletes lets the QPointer go null once the window has really been destroyed. A second window,
// left open, must go when OK ends the picker.
TEST_F(PickerTest, ThePictureWindowClosesByEscWhileThePickerIsOpen)
{
    QPointer<QDialog> first, second;
    QString caption;
    QSize size;
    bool ownedByThePicker = false, goneByEsc = false, pickerStayed = false, secondGoneWithThePicker = false;
    const QString name = Pick(1, QStringLiteral("circle.jpg"), [&](TResListFrm &frm) {
        frm.btZoom->click();
        QList<QDialog *> shown = ShownPictures();
        ASSERT_EQ(shown.size(), 1);
        first = shown[0];
        ownedByThePicker = first->parentWidget() == &frm;
        caption = first->windowTitle();
        size = first->size();
        first->activateWindow();
        QTest::keyClick(first->windowHandle(), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        goneByEsc = first.isNull();
        pickerStayed = frm.isVisible();
        // A window left open goes when the picker closes.
        frm.btZoom->click();
        second = ShownPictures().value(0);
        frm.btOK->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        secondGoneWithThePicker = second.isNull();
    });
    EXPECT_TRUE(ownedByThePicker);
    EXPECT_EQ(caption, QStringLiteral("SHAPES\\circle.jpg"));
    EXPECT_EQ(size, QSize(120, 80));
    EXPECT_TRUE(goneByEsc);
    EXPECT_TRUE(pickerStayed);
    EXPECT_TRUE(secondGoneWithThePicker);
    EXPECT_EQ(name, QStringLiteral("circle.jpg"));
}

// The preview as drawn: the picture (120 x 80, one colour) fills it in one
// direction and keeps its proportions, centred.
TEST_F(PickerTest, ThePreviewKeepsThePicturesProportions)
{
    QImage drawn;
    QRect preview;
    Pick(1, QStringLiteral("circle.jpg"), [&](TResListFrm &frm) {
        drawn = frm.im->grab().toImage();
        preview = frm.im->contentsRect();
        frm.Button2->click();
    });
    ASSERT_FALSE(drawn.isNull());
    const QRgb picture = QColor(Qt::darkGreen).rgb();
    QRect painted;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixel(x, y) == picture) painted |= QRect(x, y, 1, 1);
    ASSERT_FALSE(painted.isEmpty());
    EXPECT_NEAR(double(painted.width()) / painted.height(), 1.5, 0.03) << painted.width() << " x " << painted.height();
    EXPECT_EQ(painted.width(), preview.width());
    EXPECT_NEAR(painted.center().y(), preview.center().y(), 1);
}

// broken.jpg holds the bytes "none". Zoom must open no window and report one message naming the
// member's archive path.
TEST_F(PickerTest, APictureThatCannotBeReadIsSaidAndShowsNoWindow)
{
    int windows = -1;
    Pick(1, QStringLiteral("broken.jpg"), [&](TResListFrm &frm) {
        frm.btZoom->click();
        windows = int(ShownPictures().size());
        frm.Button2->click();
    });
    EXPECT_EQ(windows, 0);
    EXPECT_EQ(Boxes.Texts, QStringList{QStringLiteral("Nie można wczytać obrazka \"SHAPES\\broken.jpg\".")});
}

// With the sound archive deleted, the tree is only the root and "owl.wav" is not found.
TEST_F(PickerTest, NoArchiveGivesTheRootAlone)
{
    QFile::remove(SoundPackFile);
    QStringList top;
    Pick(0, QStringLiteral("owl.wav"), [&](TResListFrm &frm) {
        for (int i = 0; i < frm.tvDirs->topLevelItemCount(); ++i) top << frm.tvDirs->topLevelItem(i)->text(0);
        frm.Button2->click();
    });
    EXPECT_EQ(top, QStringList({"\\"}));
}

// The wait window stays on top of every window: it must be gone before the
// picker or a message shows, and hidden for good afterwards, however the
// picker ends and also on the first call of a run, which writes the index files.
struct TWaitCase {
    // Name labels the case in test output and forms the test name's suffix.
    const char *Name;
    // IndexUnwritable puts a file where the data folder's res directory would go, so the index
    // files cannot be written.
    bool IndexUnwritable;
    std::function<void(TResListFrm &)> Step;
    // Returned is the name the picker must give, read as Latin-1.
    const char *Returned;
};
void PrintTo(const TWaitCase &c, std::ostream *os) { *os << c.Name; }

// Message boxes that also note whether the wait window was up over them.
class WaitWatchingBoxes : public RecordingBoxes {
public:
    // Once any message box has appeared over the visible wait window, the flag stays set for the
    // rest of the test.
    int MessageBox(const QString &caption, const QString &sound, const QString &text, int icon, int buttons) override
    {
        WaitShownAtBox = WaitShownAtBox || (MsplFrm && MsplFrm->isVisible());
        return RecordingBoxes::MessageBox(caption, sound, text, icon, buttons);
    }
    bool WaitShownAtBox = false;
};

// This SetUp does not call PickerTest's SetUp, so WaitBoxes is installed in place of Boxes. The
// test also creates the global wait window that TearDown deletes.
class PickerWaitWindow : public PickerTest, public testing::WithParamInterface<TWaitCase> {
protected:
    void SetUp() override
    {
        SetZXMessageBoxes(&WaitBoxes);
        MsplFrm = new TMsplFrm;
    }
    void TearDown() override
    {
        PickerTest::TearDown();
        delete MsplFrm;
        MsplFrm = nullptr;
    }
    WaitWatchingBoxes WaitBoxes;
};

// The first call writes the index files and the second reads them back. Each call checks that the
// wait window is hidden while the picker runs and after it ends, and that it has no native window.
// Over both calls, an unwritable index must be reported exactly once and no override cursor may be
// left.
TEST_P(PickerWaitWindow, IsGoneBeforeThePickerAndAfterIt)
{
    const TWaitCase &c = GetParam();
    // The file takes the folder's name, so the index files cannot be saved there.
    if (c.IndexUnwritable) Folders.WriteFile(QStringLiteral("data/res"), "a file where the folder goes");
    SetOpenFileChooser([this](const QString &, const QString &, const QString &, int, bool) {
        return QStringList{Folders.WriteFile(QStringLiteral("program/Sound/moo.wav"), "RIFF")};
    });
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call == 0 ? "first call" : "second call");
        bool waitShown = true;
        const QString name = Pick(0, QStringLiteral("owl.wav"), [&](TResListFrm &frm) {
            waitShown = MsplFrm->isVisible();
            c.Step(frm);
        });
        EXPECT_FALSE(waitShown);
        EXPECT_EQ(name, QString::fromLatin1(c.Returned));
        EXPECT_FALSE(MsplFrm->isVisible());
        // No window of the window system is left for a window manager to map late.
        EXPECT_EQ(MsplFrm->windowHandle(), nullptr);
    }
    EXPECT_FALSE(WaitBoxes.WaitShownAtBox);
    EXPECT_EQ(WaitBoxes.Texts.size(), c.IndexUnwritable ? 1 : 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The name generator uses each case's Name, so the tests are named Ok, Cancel, FromFile and
// IndexFilesCannotBeWritten.
INSTANTIATE_TEST_SUITE_P(
    Endings, PickerWaitWindow,
    testing::Values(TWaitCase{"Ok", false, [](TResListFrm &frm) { frm.btOK->click(); }, "owl.wav"},
                    TWaitCase{"Cancel", false, [](TResListFrm &frm) { frm.Button2->click(); }, ""},
                    TWaitCase{"FromFile", false, [](TResListFrm &frm) { frm.btFile->click(); }, "moo.wav"},
                    TWaitCase{"IndexFilesCannotBeWritten", true, [](TResListFrm &frm) { frm.Button2->click(); }, ""}),
    [](const auto &info) { return std::string(info.param.Name); });

} // namespace
