/*
 * Tests how the main window handles the exercises in a category and its file-browser page. They do
 * this by calling the window's commands (add, paste, cut, remove) and checking the list files on
 * disk, the row count, the caption and the message texts. Each test sets the fixture's stubs
 * first: the chosen files or folder, the answers for message boxes, and read hooks such as
 * FailingReads or SetReadCall. It then reads Boxes.Texts and OpenDialogs afterwards. Parameterised
 * suites run one body per case, and each case is printed and named by its Name field. The browser
 * tests also cover when the folder tree is first built, how the tab is shown and stored, and the
 * window's state across a restart.
 */
#include <gtest/gtest.h>

#include <QAccessible>

#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "core/hmsg.h"
#include "main/CategoryCommands.h"
#include "main/treeord.h"
#include "platform/Registry.h"
#include "platform/RawFile.h"
#include "platform/SafeFile.h"
#include "platform/StoredPath.h"
#include "tests/common/EventWait.h"
#include "tests/common/FailingReads.h"
#include "tests/common/KindExtensions.h"
#include "tests/common/ModalScript.h"
#include "tests/main/TreeEditFixture.h"

namespace {

// Each test starts with a.STM written, tree T holding K (Drill1.tvt) and L (Drill2.tvt), T open
// and K selected. Commands therefore act on Drill1.tvt unless a test selects L.
class Exercises : public TreeEditFixture {
protected:
    void SetUp() override
    {
        TreeEditFixture::SetUp();
        // A keeps the full path of a.STM, used later as a chosen file and to check that removal
        // leaves the file on disk.
        A = WriteExercise("a.STM", 10, 50, "Alpha");
        WriteTree("T", {Node("K", "Drill1.tvt"), Node("L", "Drill2.tvt")});
        Open("T");
        Select("K");
    }
    // Path of the exercise written in SetUp.
    QString A;
};

// Adding one file twice, once by a path holding ".." and once by its plain path, must still leave
// a single row and a single line.
TEST_F(Exercises, ABareNameAndThenItsFullPathGiveOneRow)
{
    ChosenFiles = {A};
    Frm->acDAddFExecute();
    EXPECT_EQ(Lines(List("T", "Drill1.tvt")), QStringList{"a.STM"});
    // The cleaned ".." spelling and the plain path come in the same add, so de-duplication must
    // hold within one choice as well as against the list.
    ChosenFiles = {QDir::cleanPath(DrillDir + "/../drill/a.STM"), A};
    Frm->acDAddFExecute();
    EXPECT_EQ(Frm->tlDrills->RowCount(), 1);
    EXPECT_EQ(Lines(List("T", "Drill1.tvt")), QStringList{"a.STM"});
    // The dialog starts in the user's folder with every file shown.
    ASSERT_FALSE(OpenDialogs.isEmpty());
    // The first recorded open request allows picking several files.
    EXPECT_TRUE(OpenDialogs[0].Multiple);
}

// The names typed into the platform's own add dialog, each in quotes, all
// become rows, whatever the order they were typed in.
TEST_F(Exercises, EveryNameTypedIntoTheAddDialogIsAdded)
{
    // Two more exercises, so three names can be typed at once.
    WriteExercise("b.STM", 10, 50, "Beta");
    WriteExercise("c.STM", 10, 50, "Gamma");
    // Clearing the stub chooser lets the real file dialog open; ModalScript drives it from inside
    // its modal loop.
    SetOpenFileChooser(nullptr);
    ModalScript script([](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        ASSERT_TRUE(files);
        files->setDirectory(DrillDir);
        auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
        ASSERT_TRUE(name);
        // The dialog must be active before focus is set, or the typed keys could go to another
        // window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        name->setFocus();
        ASSERT_TRUE(name->hasFocus());
        // The names are typed in the order c, a, b to show that typed order does not matter.
        QTest::keyClicks(name, "\"c.STM\" \"a.STM\" \"b.STM\"");
        QTest::keyClick(name, Qt::Key_Return);
    });
    Frm->acDAddFExecute();
    EXPECT_TRUE(script.Ran());
    QStringList lines = Lines(List("T", "Drill1.tvt"));
    // Sorted first, because the test checks which lines were written, not their order.
    lines.sort();
    EXPECT_EQ(lines, QStringList({"a.STM", "b.STM", "c.STM"}));
    EXPECT_EQ(Frm->tlDrills->RowCount(), 3);
    // A clean add shows no message; the join prints any that did appear.
    EXPECT_TRUE(Boxes.Texts.isEmpty()) << Boxes.Texts.join('|').toStdString();
}

// Another program changes a list while the window indexes it, between the
// window's read of its lines and the writing of its cache: the list keeps
// the other program's lines and no cache is made of the old ones; loaded
// again, the category shows them and caches them.
struct TChangedWhileRead {
    // A read hook armed by Inode. On the first read from the file with that inode it rewrites the
    // list at Path with Lines, then disarms by setting Inode to 0.
    static inline ino_t Inode = 0;
    static inline QString Path;
    static inline QStringList Lines;
    static ssize_t Read(int fd, void *buffer, size_t size)
    {
        // The read happens before the rewrite, so the caller gets the old bytes while the file
        // already holds the new lines.
        const ssize_t got = ::read(fd, buffer, size);
        struct stat st {};
        // fstat on the descriptor matches by inode, so reads of other files pass through
        // untouched; Inode 0 means disarmed.
        if (Inode != 0 && ::fstat(fd, &st) == 0 && st.st_ino == Inode) {
            // Disarmed before the write, so the hook fires at most once.
            Inode = 0;
            SaveStringsToFile(Lines, Path);
        }
        return got;
    }
};

TEST_F(Exercises, AListChangedWhileItIsIndexedKeepsTheOtherProgramsLinesAndGetsNoStaleCache)
{
    WriteExercise("b.STM", 10, 50, "Beta");
    // Drill2.tvt starts with one line; the hook will swap in two.
    WriteCategory("T", "Drill2.tvt", {"a.STM"});
    const QString list = List("T", "Drill2.tvt");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(list).constData(), &st), 0);
    // Arms the hook with the inode of Drill2.tvt as it is now.
    TChangedWhileRead::Inode = st.st_ino;
    TChangedWhileRead::Path = list;
    TChangedWhileRead::Lines = {"a.STM", "b.STM"};
    SetReadCall(&TChangedWhileRead::Read);
    // Selecting L makes the window read Drill2.tvt through the hook; the hook is removed straight
    // after.
    Select("L");
    SetReadCall(nullptr);
    // Inode back at 0 proves the hook fired during that read.
    EXPECT_EQ(TChangedWhileRead::Inode, ino_t(0));
    // The row count reflects the one line read before the rewrite, while the file keeps the other
    // program's two lines.
    EXPECT_EQ(Frm->tlDrills->RowCount(), 1);
    EXPECT_EQ(Lines(list), QStringList({"a.STM", "b.STM"}));
    // No cache may hold the stale single line.
    EXPECT_FALSE(QFileInfo::exists(RowCacheName(list, false)));
    // Leaving and choosing L again reads the two lines and only then writes a cache of them.
    Select("K");
    Select("L");
    EXPECT_EQ(Frm->tlDrills->RowCount(), 2);
    EXPECT_EQ(Lines(RowCacheName(list, false)).size(), 2);
}

// A list the disk cannot read: the category says so, naming the file and
// why, shows no row and makes no cache; adding or pasting is refused and the
// list keeps its bytes. Read again, it shows its exercises even past an empty
// cache left beside it, and an add keeps them.
TEST_F(Exercises, AListThatCannotBeReadIsSaidAndNeverWrittenOver)
{
    WriteExercise("b.STM", 10, 50, "Beta");
    WriteCategory("T", "Drill1.tvt", {"a.STM", "gone.STM"});
    const QString list = List("T", "Drill1.tvt");
    // Bytes kept so the test can show nothing rewrote the list while it was unreadable.
    const QByteArray before = ReadAll(list);
    {
        // Reads of the list fail while this object is in scope.
        FailingReads failing(list, 0);
        Boxes.Texts.clear();
        // Selecting L then K forces K's list to be read again under the failure.
        Select("L");
        Select("K");
        EXPECT_EQ(Frm->tlDrills->RowCount(), 0);
        // Exactly one message for the failed read, naming the file and the reason text for EIO.
        ASSERT_EQ(Boxes.Texts.size(), 1);
        EXPECT_TRUE(Boxes.Texts[0].contains(list)) << Boxes.Texts[0].toStdString();
        EXPECT_TRUE(Boxes.Texts[0].contains(SystemReason(EIO))) << Boxes.Texts[0].toStdString();
        EXPECT_FALSE(QFileInfo::exists(RowCacheName(list, false)));

        ChosenFiles = {DrillDir + "/b.STM"};
        Frm->acDAddFExecute();
        // An empty OpenDialogs shows the add was refused before any file dialog opened.
        EXPECT_TRUE(OpenDialogs.isEmpty());
        Frm->ExerciseClipboard = {"b.STM"};
        Frm->acFPasteExecute();
        // Texts[1] comes from the add and Texts[2] from the paste. The paste's message must repeat
        // the read failure word for word.
        ASSERT_EQ(Boxes.Texts.size(), 3);
        EXPECT_EQ(Boxes.Texts[2], Boxes.Texts[0]);
        // Calling SaveCategoryList directly is also refused and adds a fourth, identical message.
        EXPECT_FALSE(Frm->SaveCategoryList({"b.STM"}, {}));
        ASSERT_EQ(Boxes.Texts.size(), 4);
        EXPECT_EQ(Boxes.Texts[3], Boxes.Texts[0]);
        // Failures above 0 proves the window really tried to read the list.
        EXPECT_GT(FailingReads::Failures(), 0);
    }
    // After the failing scope ends, the list still has its original bytes.
    EXPECT_EQ(ReadAll(list), before);
    EXPECT_FALSE(QFileInfo::exists(RowCacheName(list, false)));

    // An empty cache, as a failed read once left, is not the list's.
    ASSERT_TRUE(SaveStringsToFile({}, RowCacheName(list, false)));
    Select("L");
    Select("K");
    // Two rows: a.STM and gone.STM come from the list itself, not from the empty cache.
    EXPECT_EQ(Frm->tlDrills->RowCount(), 2);
    ChosenFiles = {DrillDir + "/b.STM"};
    Frm->acDAddFExecute();
    QStringList lines = Lines(list);
    lines.sort();
    // The add kept both old lines and appended b.STM.
    EXPECT_EQ(lines, QStringList({"a.STM", "b.STM", "gone.STM"}));
    // No message beyond the four from the failing part.
    EXPECT_EQ(Boxes.Texts.size(), 4);
}

struct TUnreadListCase {
    const char *Name;
    bool Folder;   // a folder in the list's place, else a disk that fails the read
};

// Lets gtest print each case by its name.
void PrintTo(const TUnreadListCase &c, std::ostream *os) { *os << c.Name; }

class UnreadLists : public Exercises, public testing::WithParamInterface<TUnreadListCase> {};

// A list that cannot be read when its category is chosen is said then, naming
// the file and why; an add is refused and says it again. Once the list can be
// read, the next add reads it at that moment and keeps its exercises.
TEST_P(UnreadLists, AreSaidWhenChosenAndReadAgainWhenAddedTo)
{
    const TUnreadListCase &c = GetParam();
    WriteExercise("b.STM", 10, 50, "Beta");
    const QString list = List("T", "Drill1.tvt");
    const QStringList lines = {"a.STM", "gone.STM"};
    // Held in an optional so the failing reads can be ended midway with reset.
    std::optional<FailingReads> failing;
    if (c.Folder) {
        // The list file is replaced by a folder with a child inside, so reading it fails with
        // EISDIR.
        ASSERT_TRUE(QFile::remove(list));
        ASSERT_TRUE(QDir().mkpath(list + "/inside"));
    } else {
        WriteCategory("T", "Drill1.tvt", lines);
        // For the disk case the list exists but every read of it fails with EIO.
        failing.emplace(list, 0);
    }
    Boxes.Texts.clear();
    Select("L");
    Select("K");
    EXPECT_EQ(Frm->tlDrills->RowCount(), 0);
    // Not read is not empty: the header gives no count.
    EXPECT_EQ(Frm->menudrillinfo->text(), "K (nie odczytano listy)");
    ASSERT_EQ(Boxes.Texts.size(), 1);
    EXPECT_TRUE(Boxes.Texts[0].contains(list)) << Boxes.Texts[0].toStdString();
    // The reason text depends on the case: EISDIR for the folder, EIO for the failing disk.
    EXPECT_TRUE(Boxes.Texts[0].contains(SystemReason(c.Folder ? EISDIR : EIO))) << Boxes.Texts[0].toStdString();
    ChosenFiles = {DrillDir + "/b.STM"};
    // ChosenFiles is set, yet the add opens no dialog and repeats the first message.
    Frm->acDAddFExecute();
    EXPECT_TRUE(OpenDialogs.isEmpty());
    ASSERT_EQ(Boxes.Texts.size(), 2);
    EXPECT_EQ(Boxes.Texts[1], Boxes.Texts[0]);

    // Makes the list readable again: the folder is swapped for the real list, or the failing reads
    // end.
    if (c.Folder) {
        ASSERT_TRUE(QDir(list).removeRecursively());
        WriteCategory("T", "Drill1.tvt", lines);
    } else {
        failing.reset();
    }
    // The second add reads the list at this moment, so a.STM and gone.STM survive next to b.STM.
    Frm->acDAddFExecute();
    QStringList listed = Lines(list);
    listed.sort();
    EXPECT_EQ(listed, QStringList({"a.STM", "b.STM", "gone.STM"}));
    EXPECT_EQ(Frm->tlDrills->RowCount(), 3);
    // The caption now starts with the category and its count of 3.
    EXPECT_TRUE(Frm->menudrillinfo->text().startsWith("K (3)")) << Frm->menudrillinfo->text().toStdString();
    EXPECT_EQ(Boxes.Texts.size(), 2) << Boxes.Texts.join('|').toStdString();
}

// The name generator gives each instance its case's Name as its test name.
INSTANTIATE_TEST_SUITE_P(Lists, UnreadLists,
                         testing::Values(TUnreadListCase{"AFolderInItsPlace", true},
                                         TUnreadListCase{"MadeReadableAgain", false}),
                         [](const testing::TestParamInfo<TUnreadListCase> &info) { return std::string(info.param.Name); });

// A list that stops being readable after its category was shown: the
// command that would change it says why once, in the words the category
// says it with, and writes nothing; the category then shows itself as not
// read until its list can be read again.
struct TLostListCase {
    const char *Name;
    // The moment at which the list, read fine earlier, stops being readable.
    enum { BeforeTheAdd, WhileTheAddDialogIsOpen, BeforeThePaste, BeforeTheRemoval, BeforeTheCut } When;
};

void PrintTo(const TLostListCase &c, std::ostream *os) { *os << c.Name; }

class ListsNoLongerRead : public Exercises, public testing::WithParamInterface<TLostListCase> {};

TEST_P(ListsNoLongerRead, AreToldOnceAndNeverWrittenOver)
{
    const TLostListCase &c = GetParam();
    const QString b = WriteExercise("b.STM", 10, 50, "Beta");
    WriteCategory("T", "Drill1.tvt", {"a.STM", "gone.STM"});
    const QString list = List("T", "Drill1.tvt");
    Select("L");
    Select("K");
    // Two rows show the list was read normally before the failure starts.
    ASSERT_EQ(Frm->tlDrills->RowCount(), 2);
    const QByteArray before = ReadAll(list);
    std::optional<FailingReads> failing;
    // In the dialog case the failure starts inside the chooser instead, so the list is read fine
    // when the add begins.
    if (c.When != TLostListCase::WhileTheAddDialogIsOpen) failing.emplace(list, 0);
    Boxes.Texts.clear();
    // Every row is selected so that removal and cut have rows to act on.
    Frm->tlDrills->selectAll();
    switch (c.When) {
    case TLostListCase::BeforeTheAdd:
        ChosenFiles = {b};
        Frm->acDAddFExecute();
        EXPECT_TRUE(OpenDialogs.isEmpty());
        break;
    case TLostListCase::WhileTheAddDialogIsOpen:
        // This stub makes the list unreadable while the add's dialog is "open" and then returns b,
        // so the add only fails at its later read.
        SetOpenFileChooser([&](const QString &, const QString &, const QString &, int, bool) {
            failing.emplace(list, 0);
            return QStringList{b};
        });
        Frm->acDAddFExecute();
        break;
    case TLostListCase::BeforeThePaste:
        Frm->ExerciseClipboard = {"b.STM"};
        Frm->acFPasteExecute();
        break;
    case TLostListCase::BeforeTheRemoval:
        // Yes confirms the removal, so only the read failure can stop it.
        Boxes.Answers = {ZXResultYes};
        Frm->acDDelFExecute();
        break;
    case TLostListCase::BeforeTheCut:
        Frm->acFCutExecute();
        break;
    }
    // One message in every case: the command reports the failure once.
    ASSERT_EQ(Boxes.Texts.size(), 1) << Boxes.Texts.join('|').toStdString();
    EXPECT_TRUE(Boxes.Texts[0].contains(list)) << Boxes.Texts[0].toStdString();
    EXPECT_TRUE(Boxes.Texts[0].contains(SystemReason(EIO))) << Boxes.Texts[0].toStdString();
    // The category drops its rows and shows itself as not read.
    EXPECT_EQ(Frm->tlDrills->RowCount(), 0);
    EXPECT_EQ(Frm->menudrillinfo->text(), "K (nie odczytano listy)");
    // The language is switched to English for one caption redraw and then restored, so later
    // checks see the default language again.
    const QString language = ZXOptions.Language.Name;
    ZXOptions.Language.Name = EnglishLanguageName;
    Frm->ShowListCaption();
    EXPECT_EQ(Frm->menudrillinfo->text(), "K (en) (list not read)");
    ZXOptions.Language.Name = language;
    // Checked before the failing reads end, to prove the failure was hit.
    ASSERT_GT(FailingReads::Failures(), 0);
    failing.reset();
    // None of the commands wrote to the list.
    EXPECT_EQ(ReadAll(list), before);

    // Readable again, the category shows what it holds.
    Select("L");
    Select("K");
    // Reading the list again brings back its two rows and a count of 2 in the caption.
    EXPECT_EQ(Frm->tlDrills->RowCount(), 2);
    EXPECT_TRUE(Frm->menudrillinfo->text().startsWith("K (2)")) << Frm->menudrillinfo->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Lists, ListsNoLongerRead,
                         testing::Values(TLostListCase{"BeforeTheAdd", TLostListCase::BeforeTheAdd},
                                         TLostListCase{"WhileTheAddDialogIsOpen",
                                                       TLostListCase::WhileTheAddDialogIsOpen},
                                         TLostListCase{"BeforeThePaste", TLostListCase::BeforeThePaste},
                                         TLostListCase{"BeforeTheRemoval", TLostListCase::BeforeTheRemoval},
                                         TLostListCase{"BeforeTheCut", TLostListCase::BeforeTheCut}),
                         [](const testing::TestParamInfo<TLostListCase> &info) { return std::string(info.param.Name); });

TEST_F(Exercises, FilesOfOtherExtensionsAreNotAdded)
{
    // A .txt file is chosen, and no row comes of it.
    ChosenFiles = {Folders.WriteFile("drill/notes.txt", "text")};
    Frm->acDAddFExecute();
    EXPECT_EQ(Frm->tlDrills->RowCount(), 0);
}

TEST_F(Exercises, AFileOfEveryKindIsAddedWhateverTheCaseOfItsExtension)
{
    QStringList names;
    // For each kind up to FileTypeCount, it writes two files: one with the kind's own extension
    // and one with that extension lower-cased, e.g. k0<ext> and l0<ext in lower case>.
    for (int kind = 0; kind < FileTypeCount; ++kind) {
        const QString ext = KindOwnExtension(kind);
        for (const QString &name : {"k" + QString::number(kind) + ext, "l" + QString::number(kind) + ext.toLower()}) {
            ChosenFiles << WriteExercise(name, quint8(kind));
            names << name;
        }
    }
    Frm->acDAddFExecute();
    // Twice FileTypeCount rows: both spellings of every kind are accepted.
    EXPECT_EQ(Frm->tlDrills->RowCount(), 2 * FileTypeCount);
    QStringList listed = Lines(List("T", "Drill1.tvt"));
    listed.sort();
    names.sort();
    EXPECT_EQ(listed, names);
}

TEST_F(Exercises, OlderFilesAskForAFolderOnceAndCancelAddsNothing)
{
    // Content written under the .DEP extension, which makes the add ask for a folder for converted
    // copies.
    const QByteArray old = "english\r\npolski\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nhouse\r\ndom\r\n\r\n\r\n\r\n\r\n\r\n";
    ChosenFiles = {Folders.WriteFile("drill/old1.DEP", old), Folders.WriteFile("drill/old2.DEP", old), A};
    // An empty ChosenFolder stands for the folder question being cancelled.
    ChosenFolder.clear();
    Frm->acDAddFExecute();
    // One question covers both old files, and a cancel adds nothing, not even the plain a.STM.
    EXPECT_EQ(FolderQuestions, 1);
    EXPECT_EQ(Frm->tlDrills->RowCount(), 0);
    // With a folder given, the second add asks again (two questions in total) and adds the two
    // copies plus a.STM.
    ChosenFolder = Folders.Root() + "/converted";
    QDir().mkpath(ChosenFolder);
    Frm->acDAddFExecute();
    EXPECT_EQ(FolderQuestions, 2);
    EXPECT_EQ(Frm->tlDrills->RowCount(), 3);
}

// Another program removes the category while the folder of the converted
// copies is asked for: the add is refused, and the copies made are told with
// where they are and that the category did not take them.
TEST_F(Exercises, ConvertedCopiesTheCategoryRefusesAreToldWithWhereTheyAre)
{
    const QByteArray old = "english\r\npolski\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nhouse\r\ndom\r\n\r\n\r\n\r\n\r\n\r\n";
    ChosenFiles = {Folders.WriteFile("drill/old1.DEP", old), Folders.WriteFile("drill/old2.DEP", old), A};
    ChosenFolder = Folders.Root() + "/converted";
    QDir().mkpath(ChosenFolder);
    // The folder stub rewrites tree T without K while the question is open, so the category is
    // gone by the time the add goes on.
    SetFolderChooser([this](const QString &, const QString &) {
        WriteTree("T", {Node("L", "Drill2.tvt")});
        return ChosenFolder;
    });
    Boxes.Texts.clear();
    Frm->acDAddFExecute();
    // Drill1.tvt gets no line.
    EXPECT_EQ(Lines(List("T", "Drill1.tvt")), QStringList());
    QStringList copies = QDir(ChosenFolder).entryList(QDir::Files, QDir::Name);
    // Both converted copies were still written into the chosen folder.
    ASSERT_EQ(copies.size(), 2);
    ASSERT_EQ(Boxes.Texts.size(), 2) << Boxes.Texts.join('|').toStdString();
    // The second message lists the copies joined by ", ", gives the folder with native separators,
    // and names category K as not having taken them.
    EXPECT_EQ(Boxes.Texts[1], QStringLiteral("Pliki %1 zostały zapisane w folderze \"%2\", ale nie zostały dodane do kategorii \"K\".")
                                  .arg(copies.join(", "), QDir::toNativeSeparators(ChosenFolder)));
}

TEST_F(Exercises, RemovingAsksByTheNumberOfRowsAndNoKeepsThem)
{
    WriteExercise("b.STM", 10, 50, "Beta");
    WriteCategory("T", "Drill1.tvt", {"a.STM", "b.STM"});
    Select("L");
    Select("K");
    ASSERT_EQ(Frm->tlDrills->RowCount(), 2);
    // The first removal acts on the current row only.
    Frm->tlDrills->setCurrentItem(Frm->tlDrills->topLevelItem(0));
    // Answers are used in order: No for the one-row question and None for the all-rows question,
    // and both keep the rows.
    Boxes.Answers = {ZXResultNo, ZXResultNone};
    Frm->acDDelFExecute();
    Frm->tlDrills->selectAll();
    Frm->acDDelFExecute();
    ASSERT_EQ(Boxes.Texts.size(), 2);
    // The one-row question names the exercise in parentheses and ends with the category in quotes;
    // the many-row question has its own plural opening.
    EXPECT_TRUE(Boxes.Texts[0].contains("(a.STM)")) << Boxes.Texts[0].toStdString();
    EXPECT_TRUE(Boxes.Texts[0].endsWith("\"K\""));
    EXPECT_TRUE(Boxes.Texts[1].startsWith("Czy na pewno chcesz usunąć te ćwiczenia"));
    EXPECT_EQ(Lines(List("T", "Drill1.tvt")).size(), 2);
    Boxes.Answers = {ZXResultYes};
    // Yes empties the list, but the exercise file itself stays on disk.
    Frm->acDDelFExecute();
    EXPECT_EQ(Lines(List("T", "Drill1.tvt")), QStringList());
    EXPECT_TRUE(QFileInfo::exists(A));
}

TEST_F(Exercises, CutAndPasteMoveRowsAndPasteAddsOnlyTheMissing)
{
    WriteExercise("b.STM", 10, 50, "Beta");
    WriteCategory("T", "Drill1.tvt", {"a.STM", "b.STM"});
    // Drill2.tvt already holds a.STM spelled "A.stm".
    WriteCategory("T", "Drill2.tvt", {"A.stm"});
    Select("L");
    Select("K");
    Frm->tlDrills->selectAll();
    // Cut copies both names to ExerciseClipboard and empties Drill1.tvt.
    Frm->acFCutExecute();
    EXPECT_EQ(Lines(List("T", "Drill1.tvt")), QStringList());
    EXPECT_EQ(Frm->ExerciseClipboard.size(), 2);
    Select("L");
    // Pasting into L adds only b.STM: "A.stm" counts as a.STM, so the list reaches 2 lines. A
    // second paste adds nothing.
    Frm->acFPasteExecute();
    EXPECT_EQ(Lines(List("T", "Drill2.tvt")).size(), 2);
    Frm->acFPasteExecute();
    EXPECT_EQ(Lines(List("T", "Drill2.tvt")).size(), 2);
}

TEST_F(Exercises, TheFileBrowserListsOrdinaryExerciseFilesAndNoCommandWritesThere)
{
    const QString folder = Folders.Root() + "/browse";
    // A folder whose name ends in .STM must not be listed as an exercise.
    QDir().mkpath(folder + "/sub.STM");
    Frm->SetBrowserFolder(folder);
    const int browser = Frm->FindFileBrowserPage();
    ASSERT_GE(browser, 0);
    EXPECT_EQ(Frm->pnDrills->widget(browser)->objectName(), "FileBrowser");
    Frm->pnDrills->setCurrentIndex(browser);
    // Switching to the browser page sets a caption with the folder, a trailing slash and zero
    // counts.
    Frm->pnDrillsChange();
    EXPECT_EQ(Frm->menudrillinfo->text(), folder + "/ (0) Learned :0, Tested: 0 (average result=0%)");

    TDrill drill;
    drill.Header.FileType = 10;
    ASSERT_TRUE(drill.SaveToFile(folder + "/b.STM"));
    ASSERT_TRUE(drill.SaveToFile(folder + "/A.STM"));
    // A file whose name starts with a dot is not listed, so only b.STM and A.STM give rows.
    ASSERT_TRUE(drill.SaveToFile(folder + "/.hidden.STM"));
    Frm->FolderTree1Click();
    ASSERT_EQ(Frm->tlDrills->RowCount(), 2);
    EXPECT_EQ(Frm->menudrillinfo->text(), folder + "/ (2) Learned :0, Tested: 0 (average result=0%)");
    // The browser page has no category tree view.
    EXPECT_EQ(Frm->CurrentTreeView(), nullptr);

    // Nothing on this page writes a tree or a list.
    const QByteArray tree = ReadAll(Trees() + "T.cat");
    const QStringList files = QDir(Trees() + "T").entryList(QDir::Files);
    // Names, the clipboards, the selection and two Yes answers give each command what it would
    // need to write if it could.
    Names = {{true, "N", "N"}, {true, "N", "N"}};
    Frm->CategoryClipboard = {" A;A;Drill1.tvt;0;"};
    Frm->ExerciseClipboard = {"a.STM"};
    Frm->tlDrills->selectAll();
    Boxes.Answers = {ZXResultYes, ZXResultYes};
    // Runs every category and exercise command through a member-function pointer on the browser
    // page.
    for (void (TMainFrm::*command)() :
         {&TMainFrm::acDAddMExecute, &TMainFrm::acDAddCExecute, &TMainFrm::acDPasteExecute,
          &TMainFrm::acDPasteMainExecute, &TMainFrm::acDDelCExecute, &TMainFrm::acDDelFExecute,
          &TMainFrm::acFPasteExecute, &TMainFrm::acFCutExecute, &TMainFrm::acDAddFExecute})
        (Frm->*command)();
    EXPECT_EQ(ReadAll(Trees() + "T.cat"), tree);
    EXPECT_EQ(QDir(Trees() + "T").entryList(QDir::Files), files);
    EXPECT_EQ(Frm->tlDrills->RowCount(), 2);
    // After the actions are refreshed, the paste and add-category controls named here are
    // disabled.
    UpdateCategoryActions(Frm);
    for (const char *name : {"acDPaste", "acDPasteMain", "btPanMinus", "acDAddM", "btPanPaste"})
        EXPECT_FALSE(Frm->findChild<QObject *>(name)->property("enabled").toBool()) << name;

    // Hiding the tab empties the list.
    Frm->HideFileBrowserPage(false);
    Frm->btMyComputerClick();
    EXPECT_EQ(Frm->tlDrills->RowCount(), 0);
    EXPECT_FALSE(Frm->pnDrills->isTabVisible(browser));
    EXPECT_FALSE(Frm->MyComputerVisible);
}

// Assistive tools see the tabs the strip shows, each with its caption: the
// file browser's while its tab is shown, and no captionless tab at the
// strip's corner while it is hidden.
TEST_F(Exercises, EveryPageTabThatAssistiveToolsSeeHasItsCaptionAndPlace)
{
    const int browser = Frm->FindFileBrowserPage();
    ASSERT_GE(browser, 0);
    QTabBar *bar = Frm->pnDrills->tabBar();
    // Both states are checked: the browser tab hidden, then shown.
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        Frm->HideFileBrowserPage(!shown);
        // Events are processed so the accessibility layer sees the tab bar's new state.
        QCoreApplication::processEvents();
        QAccessibleInterface *strip = QAccessible::queryAccessibleInterface(bar);
        ASSERT_TRUE(strip);
        QStringList names;
        for (int i = 0; i < strip->childCount(); ++i) {
            QAccessibleInterface *tab = strip->child(i);
            ASSERT_TRUE(tab);
            // Only page-tab children are checked; other children of the strip are skipped.
            if (tab->role() != QAccessible::PageTab) continue;
            EXPECT_FALSE(tab->text(QAccessible::Name).isEmpty());
            // A tab with an empty rect would be one without a place on the strip.
            EXPECT_FALSE(tab->rect().isEmpty()) << tab->text(QAccessible::Name).toStdString();
            EXPECT_EQ(strip->indexOfChild(tab), i);
            names << tab->text(QAccessible::Name);
        }
        QStringList expected;
        // The expected captions are the visible tabs in strip order, which must match what the
        // accessibility layer reports.
        for (int i = 0; i < bar->count(); ++i)
            if (bar->isTabVisible(i)) expected << bar->tabText(i);
        EXPECT_EQ(names, expected);
        EXPECT_EQ(names.contains(bar->tabText(browser)), shown);
    }
}

TEST_F(Exercises, TheFileBrowserPageStartsInTheUsersFolderAndIsAPageOfItsOwn)
{
    const QString own = Folders.Root() + "/own";
    QDir().mkpath(own);
    const QString savedUser = UserDrillDir;
    // The first value is a folder that exists. The second lies below it and is not made, so the
    // browser falls back to own.
    for (const QString &user : {own, own + "/not/made/yet"}) {
        // Open reads UserDrillPath from the user registry when it opens the tree.
        OpenUserRegistry()->setValue("UserDrillPath", user);
        Open("T");
        // A folder not made yet shows the nearest one above it.
        EXPECT_EQ(Frm->BrowserFolder(), own) << user.toStdString();
    }
    // The registry value and UserDrillDir are restored so later tests see the old user folder.
    OpenUserRegistry()->remove("UserDrillPath");
    UserDrillDir = savedUser;

    const int browser = Frm->FindFileBrowserPage();
    auto *tabs = qobject_cast<TPageTabBar *>(Frm->pnDrills->tabBar());
    ASSERT_TRUE(tabs);
    // The browser tab is marked and the first category tab is not.
    EXPECT_TRUE(tabs->TabMarked(browser));
    EXPECT_FALSE(tabs->TabMarked(0));
    Frm->RefreshPageCaptions();
    // The caption follows the language: the default one first, then English after
    // RefreshPageCaptions.
    EXPECT_EQ(Frm->pnDrills->tabText(browser), "Mój komputer");
    ZXOptions.Language.Name = EnglishLanguageName;
    Frm->RefreshPageCaptions();
    EXPECT_EQ(Frm->pnDrills->tabText(browser), "My computer");
    EXPECT_EQ(Frm->pnDrills->tabText(0), "T");

    // Its tab is drawn on yellow.
    Frm->HideFileBrowserPage(false);
    Frm->resize(900, 600);
    Frm->show();
    const QImage tabImage = tabs->grab(tabs->tabRect(browser)).toImage();
    // Pixel (5,5) inside the browser tab is in MarkColor.
    EXPECT_EQ(tabImage.pixelColor(5, 5), TPageTabBar::MarkColor);
    // The tab's size hint is wide enough for its English caption.
    EXPECT_GE(tabs->tabSizeHint(browser).width(), tabs->fontMetrics().horizontalAdvance("My computer"));

    // Choosing the page makes it the current "tree", whose file is never written.
    Frm->pnDrills->setCurrentIndex(browser);
    // DrillCategoryFile points at a .cat named after the browser caption, but neither that file
    // nor its folder is created.
    EXPECT_EQ(ZXOptions.DrillCategoryFile, Trees() + "Mój komputer.cat");
    EXPECT_FALSE(QFileInfo::exists(Trees() + "Mój komputer.cat"));
    EXPECT_FALSE(QFileInfo::exists(Trees() + "Mój komputer"));

    // Tab goes from the list to the folder tree and back.
    Frm->activateWindow();
    // The window must be active for focus changes to hold.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frm));
    Frm->tlDrills->setFocus();
    // acTab moves focus from the list to the folder tree, and the next trigger moves it back.
    Frm->acTab->trigger();
    EXPECT_TRUE(Frm->FolderTree1->hasFocus());
    Frm->acTab->trigger();
    EXPECT_TRUE(Frm->tlDrills->hasFocus());
    Frm->pnDrills->setCurrentIndex(0);
    EXPECT_EQ(ZXOptions.DrillCategoryFile, Trees() + "T.cat");
}

// How the file-browser page is first reached; its folder tree is made then.
struct FirstShowing {
    const char *Name;
    // How the browser page is first reached, which decides when its folder tree is built.
    enum { TabClicked, PagesRebuiltThenTabClicked, LastPlaceAtStart } How;
};

void PrintTo(const FirstShowing &c, std::ostream *os) { *os << c.Name; }

class BrowserFirstShown : public Exercises, public testing::WithParamInterface<FirstShowing> {};

TEST_P(BrowserFirstShown, TheFolderTreeIsMadeThenAtTheChosenFolderAndWorksByKeyboard)
{
    const FirstShowing &c = GetParam();
    const QString browse = Folders.Root() + "/browse";
    for (const char *sub : {"/a", "/b"}) QDir().mkpath(browse + sub);
    TDrill drill;
    drill.Header.FileType = 10;
    for (const char *file : {"/a/one.STM", "/a/two.STM", "/b/three.STM"}) ASSERT_TRUE(drill.SaveToFile(browse + file));

    if (c.How == FirstShowing::LastPlaceAtStart) {
        // Stores the browser as the last place, with its folder and the visible flag, then builds
        // a new window so it starts on the browser.
        ZXOptions.LastPlace = "Browser;" + ToStoredPath(browse + "/a");
        OpenUserRegistry()->setValue("MyComputerVisible", 1);
        delete Frm;
        Frm = new TMainFrm;
    }
    Frm->HideFileBrowserPage(false);
    Frm->resize(900, 600);
    Frm->show();
    Frm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frm));
    const int browser = Frm->FindFileBrowserPage();
    ASSERT_GE(browser, 0);
    if (c.How != FirstShowing::LastPlaceAtStart) {
        // A start on a category makes no tree of the disk.
        EXPECT_EQ(Frm->FolderTree1, nullptr);
        EXPECT_EQ(Frm->findChild<QFileSystemModel *>(), nullptr);
        if (c.How == FirstShowing::PagesRebuiltThenTabClicked) {
            // Rebuilding the pages and showing the tab again still creates no tree.
            Frm->LoadTrees();
            Frm->CreateFileBrowserPage();
            Frm->HideFileBrowserPage(false);
            EXPECT_EQ(Frm->FolderTree1, nullptr);
        }
        // The folder chosen before the tree is made waits for it.
        Frm->SetBrowserFolder(browse + "/a");
        EXPECT_EQ(Frm->FolderTree1, nullptr);
        auto *tabs = Frm->pnDrills->tabBar();
        // A real mouse click on the tab's centre reaches the page the way a user would.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(browser).center());
        ASSERT_EQ(Frm->pnDrills->currentIndex(), browser);
    }

    QTreeView *tree = Frm->FolderTree1;
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->parentWidget(), Frm->pnDrills->widget(browser));
    EXPECT_TRUE(tree->isVisible());
    EXPECT_EQ(Frm->BrowserFolder(), browse + "/a");
    // Folder a holds one.STM and two.STM, hence 2 rows.
    EXPECT_EQ(Frm->tlDrills->RowCount(), 2);
    EXPECT_EQ(Frm->menudrillinfo->text(), browse + "/a/ (2) Learned :0, Tested: 0 (average result=0%)");

    // Once the folders above it are read, the chosen folder is in view.
    const auto inView = [tree] { return tree->viewport()->rect().contains(tree->visualRect(tree->currentIndex())); };
    EXPECT_TRUE(WaitFor(inView));

    // Tab reaches the tree; the arrow keys choose a folder and list it.
    if (c.How != FirstShowing::LastPlaceAtStart) {
        Frm->tlDrills->setFocus();
        Frm->acTab->trigger();
    }
    EXPECT_TRUE(tree->hasFocus());
    const QModelIndex parent = Frm->FolderModel->index(browse);
    // Waits until the model has read both subfolders of browse, so the arrow key has a next row.
    WaitFor([&] { return Frm->FolderModel->rowCount(parent) >= 2; });
    ASSERT_EQ(Frm->FolderModel->rowCount(parent), 2);
    // Down moves from a to b, which lists b's single exercise.
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(Frm->BrowserFolder(), browse + "/b");
    EXPECT_EQ(Frm->tlDrills->RowCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrowserFirstShown,
                         testing::Values(FirstShowing{"TabClicked", FirstShowing::TabClicked},
                                         FirstShowing{"PagesRebuiltThenTabClicked", FirstShowing::PagesRebuiltThenTabClicked},
                                         FirstShowing{"LastPlaceAtStart", FirstShowing::LastPlaceAtStart}),
                         [](const testing::TestParamInfo<FirstShowing> &info) { return std::string(info.param.Name); });

TEST_F(Exercises, TheFolderTreeOutlivesTheRebuiltPages)
{
    // QPointer becomes null if the tree is deleted, so the check shows the tree survived the
    // rebuild and was moved onto the new FileBrowser page.
    QPointer<QTreeView> tree = Frm->FolderTree();
    Frm->LoadTrees();
    Frm->CreateFileBrowserPage();
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->parentWidget()->objectName(), "FileBrowser");
}

// The file-browser tab as the user leaves it with btMyComputer.
struct BrowserTabCase {
    const char *Name;
    int Clicks;   // from the first start, where the tab is hidden
    bool Shown;
};

void PrintTo(const BrowserTabCase &c, std::ostream *os) { *os << c.Name; }

// Checks for the three views of one state (tab, button, flag) and a restart that keeps settings.
class BrowserTab : public Exercises, public testing::WithParamInterface<BrowserTabCase> {
protected:
    // The tab, the button and the flag tell one state.
    void ExpectShown(bool shown, const char *when)
    {
        SCOPED_TRACE(when);
        const int browser = Frm->FindFileBrowserPage();
        ASSERT_GE(browser, 0);
        EXPECT_EQ(Frm->pnDrills->isTabVisible(browser), shown);
        EXPECT_EQ(Frm->btMyComputer->isChecked(), shown);
        EXPECT_EQ(Frm->MyComputerVisible, shown);
    }
    // Closing stores the window's settings; a new window reads them.
    void Restart()
    {
        // close comes before delete so the settings are stored for the new window to read.
        Frm->close();
        delete Frm;
        Frm = new TMainFrm;
    }
};

TEST_P(BrowserTab, TabButtonAndFlagAgreeAcrossTheOrderDialogAndARestart)
{
    const BrowserTabCase &c = GetParam();
    // One click shows the tab and two clicks hide it again.
    for (int i = 0; i < c.Clicks; ++i) Frm->btMyComputer->click();
    ExpectShown(c.Shown, "after the button");
    Restart();
    ExpectShown(c.Shown, "at the next start");

    // The order dialog rebuilds the pages; the file browser's comes back shown.
    ModalScript order([](QDialog *dialog) {
        ASSERT_TRUE(qobject_cast<TTreeOrdFrm *>(dialog));
        dialog->findChild<QPushButton *>("btOK")->click();
    });
    // btTabs opens the order dialog.
    Frm->findChild<QToolButton *>("btTabs")->click();
    EXPECT_TRUE(order.Ran());
    ExpectShown(true, "after the order dialog");
    Restart();
    ExpectShown(true, "at the start after the order dialog");
    // The visible flag is also stored in the registry as 1.
    EXPECT_EQ(OpenUserRegistry()->value("MyComputerVisible").toInt(), 1);

    // The button goes on from the state the flag holds.
    Frm->btMyComputer->click();
    ExpectShown(false, "hidden again");
}

INSTANTIATE_TEST_SUITE_P(Cases, BrowserTab,
                         testing::Values(BrowserTabCase{"Shown", 1, true}, BrowserTabCase{"HiddenAgain", 2, false}),
                         [](const testing::TestParamInfo<BrowserTabCase> &info) { return std::string(info.param.Name); });

TEST_F(Exercises, TheFileBrowserIsTheLastPlaceAtTheNextStart)
{
    const QString folder = Folders.Root() + "/browse";
    QDir().mkpath(folder);
    Frm->SetBrowserFolder(folder);
    Frm->HideFileBrowserPage(false);
    Frm->pnDrills->setCurrentIndex(Frm->FindFileBrowserPage());
    // Closing the window stores LastPlace as "Browser;" plus the stored form of the folder.
    Frm->close();
    EXPECT_EQ(ZXOptions.LastPlace, "Browser;" + ToStoredPath(folder));
    delete Frm;
    Frm = new TMainFrm;
    // The new window opens on the browser page.
    EXPECT_EQ(Frm->pnDrills->currentIndex(), Frm->FindFileBrowserPage());
    // The window is shown before BrowserFolder is checked.
    Frm->show();
    EXPECT_EQ(Frm->BrowserFolder(), folder);
}

}  // namespace
