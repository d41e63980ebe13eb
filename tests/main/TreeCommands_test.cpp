#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <tuple>
#include <utility>

#include "core/hmsg.h"
#include "navdata/TreeEdits.h"
#include "main/treeord.h"
#include "platform/FileLookup.h"
#include "tests/common/EventWait.h"
#include "tests/common/FailingReads.h"
#include "tests/common/FullDisk.h"
#include "tests/common/InterfaceLanguage.h"
#include "tests/common/ModalScript.h"
#include "tests/common/InterfaceLanguages.h"
#include "tests/common/LockRules.h"
#include "tests/main/StartedWindow.h"
#include "tests/main/TreeEditFixture.h"
#include "tests/main/TreesShown.h"

// Counts the tries of the trees' hold that found them held: the program's
// hold goes through flock, which the test binary finds in LockRules.cpp first.
namespace HoldTries = lockrules::HoldTries;

namespace {

class WholeTrees : public TreeEditFixture {
protected:
    void SetUp() override
    {
        TreeEditFixture::SetUp();
        WriteTree("A", {Node("X", "Drill1.tvt")});
        WriteTree("A.B", {Node("Y", "Drill1.tvt")});
        ASSERT_TRUE(SaveStringsToFile({"x.STM"}, List("A", "Drill1.tvt")));
        Open("A");
    }
    QStringList Order() const { return Lines(TreeOrderFile); }
};

TEST_F(WholeTrees, ANewTreeGetsItsFileFolderOrderLineAndPageThenAsksForACategory)
{
    const int pages = Frm->pnDrills->count();
    Names = {{true, "New", "Nowe"}, {false, "", ""}};
    Frm->NewTree();
    EXPECT_EQ(NameCaptions, QStringList({"Nowe drzewo", "Nowa kategoria"}));
    EXPECT_EQ(ReadAll(Trees() + "New.cat"), QByteArray("ZX50New;Nowe\r\n0\r\n"));
    EXPECT_TRUE(QFileInfo(Trees() + "New").isDir());
    EXPECT_EQ(Order().last(), "New.cat=1");
    ASSERT_EQ(Frm->pnDrills->count(), pages + 1);
    EXPECT_EQ(Frm->pnDrills->currentIndex(), pages);
    EXPECT_EQ(Frm->CurrentPage()->Captions, "New;Nowe");
}

// Right after a new tree its tab and the list's header name it alike, by
// the name of the interface language.
TEST_F(WholeTrees, ANewTreesTabAndHeaderShowTheNameOfTheInterfaceLanguage)
{
    InEachInterfaceLanguage([&](const QLocale &shown) {
        const bool english = shown.language() == QLocale::English;
        const QString first = english ? "First 3B" : "Pierwsze 3B", second = first + " (en)";
        Names = {{true, first, second}, {false, "", ""}};   // no first category
        Frm->NewTree();
        const QString name = english ? second : first;
        EXPECT_EQ(Frm->pnDrills->tabText(Frm->pnDrills->currentIndex()), name);
        EXPECT_TRUE(Frm->menudrillinfo->text().startsWith(" " + name + " "))
            << Frm->menudrillinfo->text().toStdString();
    });
}

TEST_F(WholeTrees, RefusedNamesChangeNothing)
{
    const char *const invalid = "Ta nazwa nie może być nazwą drzewa.";
    const struct {
        const char *First;
        const char *Message;
    } cases[] = {{"../x", invalid}, {"a/b", invalid}, {"a\\b", invalid}, {"..", invalid}, {".", invalid},
                 {" ", invalid}, {"a", "Istnieje już drzewo o takiej nazwie."}, {"", "Proszę podać oba opisy drzewa."}};
    const QStringList before = QDir(Trees()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const QStringList order = Order();
    const int pages = Frm->pnDrills->count();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.First);
        Names = {{true, QString::fromUtf8(c.First), "second"}};
        Boxes.Texts.clear();
        Frm->NewTree();
        ASSERT_EQ(Boxes.Texts.size(), 1);
        EXPECT_EQ(Boxes.Texts[0], QString::fromUtf8(c.Message));
    }
    EXPECT_EQ(QDir(Trees()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(Order(), order);
    EXPECT_EQ(Frm->pnDrills->count(), pages);
}

// A tree order file the disk cannot read stops every command that would
// write it, before the command changes anything: written back, it would
// hold one tree at most. The message names the file.
TEST_F(WholeTrees, AnOrderFileThatCannotBeReadStopsTheCommandsThatWriteIt)
{
    const struct {
        const char *Name;
        std::function<void(TMainFrm *)> Command;
    } cases[] = {
        {"new tree", [](TMainFrm *frm) { frm->NewTree(); }},
        {"delete", [](TMainFrm *frm) { frm->tbUsunClick(); }},
        {"rename", [](TMainFrm *frm) { frm->tbRenameClick(); }},
        {"order dialog", [](TMainFrm *frm) { frm->TBXItem4Click(); }},
        {"import", [](TMainFrm *frm) { frm->ImportTree(QStringLiteral("/none/tree.zip")); }},
    };
    const QByteArray order = ReadAll(TreeOrderFile);
    const QStringList trees = QDir(Trees()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const int pages = Frm->pnDrills->count();
    ASSERT_FALSE(Order().isEmpty());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Names = {{true, "New", "Nowe"}, {false, "", ""}};
        Boxes.Texts.clear();
        Boxes.Answers = {ZXResultYes};
        {
            FailingReads failing(TreeOrderFile, 0);
            ModalScript close([](QDialog *window) { window->accept(); });
            RunCommand([&] { c.Command(Frm); });
            EXPECT_FALSE(close.Ran());
        }
        ASSERT_FALSE(Boxes.Texts.isEmpty());
        EXPECT_TRUE(Boxes.Texts.last().contains(TreeOrderFile)) << Boxes.Texts.last().toStdString();
        EXPECT_EQ(ReadAll(TreeOrderFile), order);
        EXPECT_EQ(QDir(Trees()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), trees);
        EXPECT_EQ(Frm->pnDrills->count(), pages);
    }
}

TEST_F(WholeTrees, DeletingATreeLeavesATreeWhoseNameBeginsLikeIt)
{
    const int pages = Frm->pnDrills->count();
    Boxes.Answers = {ZXResultNone};
    Frm->tbUsunClick();
    EXPECT_TRUE(QFileInfo::exists(Trees() + "A.cat"));
    Boxes.Answers = {ZXResultYes};
    Frm->tbUsunClick();
    EXPECT_FALSE(QFileInfo::exists(Trees() + "A.cat"));
    EXPECT_FALSE(QFileInfo::exists(Trees() + "A"));
    EXPECT_TRUE(QFileInfo::exists(Trees() + "A.B.cat"));
    EXPECT_TRUE(QFileInfo::exists(List("A.B", "Drill1.tvt")));
    EXPECT_EQ(Order(), QStringList{"A.B.cat=1"});
    EXPECT_EQ(Frm->pnDrills->count(), pages - 1);
}

TEST_F(WholeTrees, RenamingMovesTheFileAndTheListsAndTheOrderLine)
{
    Names = {{true, "C", "Cee"}};
    Frm->tbRenameClick();
    EXPECT_EQ(NameCaptions, QStringList{"Zmiana nazwy"});
    EXPECT_FALSE(QFileInfo::exists(Trees() + "A.cat"));
    ASSERT_TRUE(QFileInfo::exists(Trees() + "C.cat"));
    EXPECT_EQ(Lines(List("C", "Drill1.tvt")), QStringList{"x.STM"});
    EXPECT_EQ(ReadBack("C").Captions, "C;Cee");
    EXPECT_EQ(ReadBack("C").Nodes.size(), 1u);
    EXPECT_EQ(Order(), QStringList({"A.B.cat=1", "C.cat=1"}));
    EXPECT_EQ(ZXOptions.DrillCategoryFile, Trees() + "C.cat");
    EXPECT_TRUE(QFileInfo::exists(Trees() + "A.B.cat"));
}

// A tree's list folder in other letters than its file (as a folder copied
// from a disk that ignores case comes), or none at all: the tree renames and
// deletes with its lists, and its old name is free again, also after a start.
struct TFolderCase {
    const char *Name;
    const char *Folder;   // the list folder's name, "" for none
};
void PrintTo(const TFolderCase &c, std::ostream *os) { *os << c.Name; }

class ListFolderLetters : public WholeTrees, public testing::WithParamInterface<TFolderCase> {
protected:
    void SetUp() override
    {
        WholeTrees::SetUp();
        const QString folder = QString::fromLatin1(GetParam().Folder);
        if (folder.isEmpty()) {
            WriteTree("Gramatyka", {Node("Bez listy", "")});
            QDir(Trees() + "Gramatyka").removeRecursively();
        } else {
            WriteTree("Gramatyka", {Node("Czasy", "Drill1.tvt"), Node("Przyimki", "Drill2.tvt")});
            QDir(Trees() + "Gramatyka").removeRecursively();
            QDir().mkpath(Trees() + folder);
            ASSERT_TRUE(SaveStringsToFile({"czasy.STM"}, Trees() + folder + "/Drill1.tvt"));
            ASSERT_TRUE(SaveStringsToFile({"przyimki.STM"}, Trees() + folder + "/Drill2.tvt"));
        }
        Open("Gramatyka");
        Boxes.Texts.clear();
    }
    // The trees as a start finds them: every category of every tree with the lines of its list.
    QString Restarted()
    {
        Open("Gramatyka");
        QStringList trees;
        for (int i = 0; i < Frm->pnDrills->count(); ++i) {
            auto *page = qobject_cast<TTreePage *>(Frm->pnDrills->widget(i));
            if (!page || !page->View) continue;
            QString line = QFileInfo(page->TreeFile).completeBaseName() + ':';
            for (TTreeNode *node : page->View->AllNodes())
                line += node->Data->Caption1 + '=' + Lines(FindFileNoCase(ListFolderOf(page->TreeFile) + node->Data->ListFile)).join(',') + ';';
            trees << line;
        }
        trees.sort();
        return trees.join(' ');
    }
};

TEST_P(ListFolderLetters, TheTreeRenamesAndDeletesWithItsListsAndItsNameIsFreeAgain)
{
    const bool lists = *GetParam().Folder;
    const QString grammar = lists ? "Czasy=czasy.STM;Przyimki=przyimki.STM;" : "Bez listy=;";
    ASSERT_EQ(Restarted(), "A.B:Y=; A:X=x.STM; Gramatyka:" + grammar);

    Names = {{true, "Nowa", "New"}};
    Frm->tbRenameClick();
    EXPECT_EQ(Boxes.Texts, QStringList());
    EXPECT_EQ(QDir(Trees()).entryList({"Gramatyka*", "GRAMATYKA*", "gramatyka*"}, QDir::AllEntries), QStringList());
    EXPECT_EQ(QFileInfo(Trees() + "Nowa").isDir(), lists);
    EXPECT_EQ(Restarted(), "A.B:Y=; A:X=x.STM; Nowa:" + grammar);

    // The old name makes a new tree, with a folder of its own.
    Names = {{true, "Gramatyka", "Grammar"}, {false, "", ""}};
    Frm->NewTree();
    EXPECT_EQ(Boxes.Texts, QStringList());
    EXPECT_TRUE(QFileInfo(Trees() + "Gramatyka").isDir());

    // Deleted, the renamed tree takes its lists with it.
    Open("Nowa");
    Boxes.Answers = {ZXResultYes};
    Frm->tbUsunClick();
    EXPECT_EQ(Boxes.Texts.size(), 1) << Boxes.Texts.join('|').toStdString();
    EXPECT_EQ(QDir(Trees()).entryList({"Nowa*", "NOWA*"}, QDir::AllEntries), QStringList());
    EXPECT_EQ(Restarted(), "A.B:Y=; A:X=x.STM; Gramatyka:");
}

TEST_P(ListFolderLetters, ANewCategoryGoesIntoTheListFolderThatIsThere)
{
    Names = {{true, "Nowa", "New"}};
    Frm->acDAddMExecute();
    EXPECT_EQ(Boxes.Texts, QStringList());
    const QString folder = QString::fromLatin1(GetParam().Folder);
    const QStringList folders = QDir(Trees()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(folders, QStringList({"A", "A.B", folder.isEmpty() ? QString("Gramatyka") : folder})) << folders.join('|').toStdString();
    EXPECT_TRUE(Restarted().endsWith("Nowa=;")) << Restarted().toStdString();
}

INSTANTIATE_TEST_SUITE_P(TreeCommands, ListFolderLetters,
                         testing::Values(TFolderCase{"OtherLetters", "GRAMATYKA"}, TFolderCase{"SameLetters", "Gramatyka"},
                                         TFolderCase{"NoFolder", ""}),
                         [](const auto &info) { return std::string(info.param.Name); });

// No message waits for the user while the trees are held: another program
// may change them meanwhile, and is not told they are being changed.
TEST_F(WholeTrees, NoMessageWaitsWhileTheTreesAreHeld)
{
    bool heldWhileOpen = false;
    int boxes = 0;
    Boxes.WhileOpen = [&] {
        ++boxes;
        if (!TTreeEdit(TreeOrderFile, Trees()).Hold()) heldWhileOpen = true;
    };
    const QString noTree = Folders.Root() + "/notree.zip";
    WriteZip(noTree, {{"Drill1.tvt", "a.STM\r\n"}});
    const QString taken = Folders.Root() + "/taken.zip";
    WriteZip(taken, {{"A.cat", "ZX50A;A\r\n0\r\n"}});
    const struct {
        const char *Name;
        std::function<void()> Command;
    } commands[] = {
        {"a new tree of a name taken", [&] { Names = {{true, "A.B", "Other"}}; Frm->NewTree(); }},
        {"a rename onto another tree", [&] { Names = {{true, "A.B", "Other"}}; Frm->tbRenameClick(); }},
        {"an archive without a tree", [&] { Frm->ImportTree(noTree); }},
        {"an archive of a tree that is there", [&] { Frm->ImportTree(taken); }},
        {"a category of a tree another program changed", [&] {
             ASSERT_TRUE(SaveTreeFile(Trees() + "A.cat", "A;A", {Node("X", "Drill1.tvt"), Node("Z", "Drill2.tvt")}));
             Names = {{true, "New", "New"}};
             Frm->acDAddMExecute();
             DeliverPostedEvents();
         }},
        {"a category moved in a tree another program changed", [&] {
             ASSERT_TRUE(SaveTreeFile(Trees() + "A.cat", "A;A", {Node("Z", "Drill2.tvt"), Node("X", "Drill1.tvt")}));
             Select("X");
             Frm->MoveSelected(&TMainFrm::MoveNodeUp);
             DeliverPostedEvents();
         }},
        {"a tree another program deleted", [&] {
             QFile::rename(Trees() + "A.cat", Trees() + "A.moved");
             Names = {{true, "C", "Cee"}};
             Frm->tbRenameClick();
             QFile::rename(Trees() + "A.moved", Trees() + "A.cat");
             DeliverPostedEvents();
         }},
    };
    for (const auto &c : commands) {
        SCOPED_TRACE(c.Name);
        boxes = 0;
        heldWhileOpen = false;
        Boxes.Texts.clear();
        c.Command();
        EXPECT_EQ(boxes, 1) << Boxes.Texts.join('|').toStdString();
        EXPECT_FALSE(heldWhileOpen);
        Open("A");
    }
}

// What a start writes to the trees (the tree order made anew, lists that
// two categories share separated, the content updates merged) it writes
// only holding the trees: while another program holds them the start waits
// a moment, and then leaves the writes to a later start, changing nothing.
struct TStartWrite {
    const char *Name;
    std::function<void(const QString &trees)> Prepare;
    std::function<bool(const QString &trees)> Written;
};
void PrintTo(const TStartWrite &c, std::ostream *os) { *os << c.Name; }

class StartWrites : public TreeEditFixture, public testing::WithParamInterface<std::tuple<TStartWrite, bool>> {
protected:
    void Start()
    {
        delete Frm;
        ZXOptions.DrillCategoryFile = Trees() + "A.cat";
        Frm = new TMainFrm;
    }
};

TEST_P(StartWrites, WaitForAnotherProgramsHold)
{
    const auto &[c, letGo] = GetParam();
    WriteTree("A", {Node("X", "Drill1.tvt")});
    ASSERT_TRUE(SaveStringsToFile({"A.cat=1"}, TreeOrderFile));
    c.Prepare(Trees());
    // The other program: a hold of its own on the trees, let go of once the
    // start found them held, or kept.
    auto other = std::make_unique<TTreeEdit>(TreeOrderFile, Trees());
    ASSERT_TRUE(other->Hold());
    if (letGo) HoldTries::OnHeld = [&other] { other.reset(); };
    Start();
    HoldTries::OnHeld = nullptr;
    EXPECT_EQ(!other, letGo);
    EXPECT_EQ(c.Written(Trees()), letGo);
    other.reset();
    // A later start with the trees free writes what was left.
    Start();
    EXPECT_TRUE(c.Written(Trees()));
}

INSTANTIATE_TEST_SUITE_P(
    TreeCommands, StartWrites,
    testing::Combine(
        testing::Values(
            TStartWrite{"TheTreeOrder", [](const QString &) { QFile::remove(TreeOrderFile); },
                        [](const QString &) { return QFileInfo::exists(TreeOrderFile); }},
            TStartWrite{"SharedLists",
                        [](const QString &trees) {
                            ASSERT_TRUE(SaveTreeFile(trees + "A.cat", "A;A",
                                                     {Node("X", "Drill1.tvt"), Node("Y", "Drill1.tvt")}));
                        },
                        [](const QString &trees) {
                            TTextTree tree;
                            LoadTreeFile(trees + "A.cat", tree);
                            return !SharesListFiles(tree.Nodes);
                        }},
            TStartWrite{"ContentUpdates",
                        [](const QString &) {
                            QDir().mkpath(DataDir + "Temp/UPDATE");
                            ASSERT_TRUE(SaveTreeFile(DataDir + "Temp/UPDATE/B.cat", "B;B", {Node("Z", "Drill1.tvt")}));
                        },
                        [](const QString &trees) { return QFileInfo::exists(trees + "B.cat"); }}),
        testing::Bool()),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).Name) + (std::get<1>(info.param) ? "LetGo" : "Kept");
    });

// A category moved by the keys in a tree another program changed: told, and
// the tree shown as stored keeps the keys where they were.
TEST_F(WholeTrees, TheTreeShownAgainAsStoredKeepsTheKeys)
{
    ASSERT_TRUE(ShowStarted(Frm));
    View()->setFocus();
    ASSERT_TRUE(WaitFor([this] { return View()->hasFocus(); }));
    ASSERT_TRUE(SaveTreeFile(Trees() + "A.cat", "A;A", {Node("Z", "Drill2.tvt"), Node("X", "Drill1.tvt")}));
    Select("X");
    const QPointer<TTreeViewEx> shown = View();
    QTest::keyClick(View(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(Boxes.Texts, QStringList{TreeEditFailureText(TTreeEditKind::Changed, "A", TreeChangedElsewhereReason())});
    EXPECT_EQ(ReadBack("A").Nodes[0].Data->Caption1, "Z");
    // Once the trees are shown again, the keys are in the new view, at once.
    ASSERT_TRUE(WaitFor([&] { return shown.isNull() && View() && View()->isVisible(); }));
    DeliverPostedEvents();
    EXPECT_TRUE(View()->hasFocus()) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    EXPECT_EQ(View()->TopNode(0)->Data->Caption1, "Z");
    ASSERT_TRUE(View()->Selected());
    EXPECT_EQ(View()->Selected()->Data->Caption1, "X");
}

TEST_F(WholeTrees, RenamingOntoAnotherTreeIsRefused)
{
    WriteTree("Other", {Node("Z", "Drill1.tvt")});
    Open("A");
    const QByteArray other = ReadAll(Trees() + "Other.cat");
    Names = {{true, "other", "x"}, {true, "..", "x"}};
    Frm->tbRenameClick();
    ASSERT_EQ(Boxes.Texts.size(), 1);
    EXPECT_EQ(Boxes.Texts[0], "Istnieje już drzewo o takiej nazwie.");
    Frm->tbRenameClick();
    EXPECT_EQ(Boxes.Texts.size(), 2);
    EXPECT_EQ(ReadAll(Trees() + "Other.cat"), other);
    EXPECT_TRUE(QFileInfo::exists(Trees() + "A.cat"));
}

TEST_F(WholeTrees, ARenameThatCannotBeginChangesNothing)
{
    const QByteArray tree = ReadAll(Trees() + "A.cat");
    const QStringList order = Order();
    Names = {{true, "C", "Cee"}};
    {
        const TDiskFull full;
        Frm->tbRenameClick();
    }
    ASSERT_EQ(Boxes.Texts.size(), 1);
    EXPECT_EQ(Boxes.Texts[0], "Nie udało się zmienić nazwy drzewa \"A\": Brak wolnego miejsca na urządzeniu");
    EXPECT_EQ(ReadAll(Trees() + "A.cat"), tree);
    EXPECT_TRUE(QFileInfo(Trees() + "A").isDir());
    EXPECT_FALSE(QFileInfo::exists(Trees() + "C.cat"));
    EXPECT_EQ(Order(), order);
    EXPECT_EQ(Frm->CurrentPage()->Captions, "A;A");
    EXPECT_FALSE(QFileInfo::exists(TreeEditJournal(TreeOrderFile)));
}

// A failure names the tree as its tab shows it in the interface language.
TEST_F(WholeTrees, AFailureNamesTheTreeAsItsTabShowsIt)
{
    WriteTree("A", {Node("X", "Drill1.tvt")}, "A;Ay");
    InEachInterfaceLanguage([&](const QLocale &shown) {
        const bool english = shown.language() == QLocale::English;
        Open("A");
        Frm->RefreshPageCaptions();
        ASSERT_EQ(Frm->pnDrills->tabText(Frm->pnDrills->currentIndex()), english ? "Ay" : "A");
        Boxes.Texts.clear();
        Names = {{true, "C", "Cee"}, {true, "N", "En"}};
        {
            const TDiskFull full;
            Frm->tbRenameClick();
            Frm->NewTree();
        }
        const QString reason = NoSpaceIn(english);
        EXPECT_EQ(Boxes.Texts, QStringList({english ? "The tree \"Ay\" could not be renamed: " + reason
                                                    : "Nie udało się zmienić nazwy drzewa \"A\": " + reason,
                                            english ? "The tree \"En\" could not be made: " + reason
                                                    : "Nie udało się utworzyć drzewa \"N\": " + reason}));
    });
}

// A new tree whose list folder cannot be made says so with the tree's name
// and the reason alone, and leaves no file of it and the file in the way.
TEST_F(WholeTrees, ANewTreeWhoseFolderCannotBeMadeIsToldAndLeavesNothing)
{
    Folders.WriteFile("data/Trees/N", "the user's own\n");
    const QStringList order = Order();
    Names = {{true, "N", "En"}};
    Frm->NewTree();
    EXPECT_EQ(Boxes.Texts, QStringList{"Nie udało się utworzyć drzewa \"N\": " + SystemReason(EEXIST)});
    EXPECT_EQ(ReadAll(Trees() + "N"), "the user's own\n");
    EXPECT_FALSE(QFileInfo::exists(Trees() + "N.cat"));
    EXPECT_EQ(Order(), order);
    EXPECT_FALSE(QFileInfo::exists(TreeEditJournal(TreeOrderFile)));
}

// A journal the program did not write whole, or that names files outside
// the trees, is dropped and changes nothing.
// The trees folder gone for a while (a disk not mounted): a journal left
// then is neither completed nor taken back, and waits, told, until the
// folder is back.
TEST_F(WholeTrees, AJournalWaitsWhileTheTreesFolderIsNotThere)
{
    const QString a = Trees() + "A.cat", c = Trees() + "C.cat";
    ASSERT_TRUE(WriteFileSafely(TreeEditStagedName(TreeOrderFile), "C.cat=1\r\n"));
    const QByteArray journal = ("ZX50 tree edit\ncommitted\nm;" + a + ";" + c + "\nw;" + TreeOrderFile + "\nend\n").toUtf8();
    ASSERT_TRUE(WriteFileSafely(TreeEditJournal(TreeOrderFile), journal));
    const QString away = Folders.Root() + "/away";
    ASSERT_TRUE(QDir().rename(Trees(), away));
    QString told;
    EXPECT_EQ(FinishTreeEdit(TreeOrderFile, Trees(), &told), TLeftTreeEdit::Failed);
    EXPECT_TRUE(told.contains(QDir::cleanPath(Trees()))) << told.toStdString();
    EXPECT_EQ(ReadAll(TreeEditJournal(TreeOrderFile)), journal);
    ASSERT_TRUE(QDir().rename(away, Trees()));
    EXPECT_EQ(FinishTreeEdit(TreeOrderFile, Trees()), TLeftTreeEdit::Completed);
    EXPECT_TRUE(QFileInfo::exists(c));
    EXPECT_EQ(Order(), QStringList{"C.cat=1"});
}

TEST_F(WholeTrees, AJournalOfNoTreeEditIsDroppedUnused)
{
    const QString a = Trees() + "A.cat", c = Trees() + "C.cat";
    const QString move = "m;" + a + ";" + c, folder = "m;" + Trees() + "A;" + Trees() + "C";
    const QStringList journals[] = {{"ZX50 tree edit", "committed", move, folder},
                                    {"ZX50 tree edit", move, folder, "end"},
                                    {"ZX50 tree edit", "committed", "m;" + a + ";" + DataDir + "C.cat", "end"},
                                    {"ZX50 tree edit", "committed", "d;" + DataDir + "Data", "end"},
                                    {"ZX50 tree edit", "committed", "d;" + Trees() + "../Data", "end"},
                                    {"ZX50 tree edit", "committed", "m;A.cat;C.cat", "end"},
                                    {"ZX50 tree edit", "committed", "m;" + a, "end"},
                                    {"ZX50 tree edit", "committed", "x;" + a, "end"}};
    const QByteArray tree = ReadAll(a);
    const QStringList order = Order();
    const auto write = [](const QStringList &lines) {
        ASSERT_TRUE(WriteFileSafely(TreeEditJournal(TreeOrderFile), lines.join('\n').toUtf8() + '\n'));
    };
    for (const QStringList &lines : journals) {
        SCOPED_TRACE(lines.join(' ').toStdString());
        write(lines);
        EXPECT_NE(FinishTreeEdit(TreeOrderFile, Trees()), TLeftTreeEdit::Failed);
        EXPECT_FALSE(QFileInfo::exists(TreeEditJournal(TreeOrderFile)));
        EXPECT_EQ(ReadAll(a), tree);
        EXPECT_TRUE(QFileInfo(Trees() + "A").isDir());
        EXPECT_EQ(Order(), order);
    }
    // A committed journal is completed; one only begun is taken back with
    // what it made and wrote.
    ASSERT_TRUE(WriteFileSafely(TreeEditStagedName(TreeOrderFile), "C.cat=1\r\n"));
    write({"ZX50 tree edit", "committed", move, folder, "w;" + TreeOrderFile, "end"});
    QList<QPair<QString, QString>> moves;
    EXPECT_NE(FinishTreeEdit(TreeOrderFile, Trees(), nullptr, nullptr, &moves), TLeftTreeEdit::Failed);
    EXPECT_EQ(moves.size(), 2);
    EXPECT_EQ(ReadAll(c), tree);
    EXPECT_EQ(Lines(List("C", "Drill1.tvt")), QStringList{"x.STM"});
    EXPECT_EQ(Order(), QStringList{"C.cat=1"});
    QDir().mkpath(Trees() + "N");
    ASSERT_TRUE(WriteFileSafely(Trees() + "N/Drill1.tvt", "a\r\n"));
    ASSERT_TRUE(WriteFileSafely(TreeEditStagedName(TreeOrderFile), "N.cat=1\r\n"));
    write({"ZX50 tree edit", "begun", "k;" + Trees() + "N", "w;" + TreeOrderFile, "end"});
    EXPECT_NE(FinishTreeEdit(TreeOrderFile, Trees()), TLeftTreeEdit::Failed);
    EXPECT_FALSE(QFileInfo::exists(Trees() + "N"));
    EXPECT_FALSE(QFileInfo::exists(TreeEditStagedName(TreeOrderFile)));
    EXPECT_EQ(Order(), QStringList{"C.cat=1"});
    EXPECT_FALSE(QFileInfo::exists(TreeEditJournal(TreeOrderFile)));
}

// A link in the trees folder leads outside, whatever the text of a path
// through it says: a journal through one is dropped and nothing behind it is
// touched, and an edit whose files lie behind one is refused before it begins.
TEST_F(WholeTrees, NothingBehindALinkInTheTreesIsTouched)
{
    Folders.WriteFile("outside/victim", "the user's own\n");
    Folders.WriteFile("outside/Drill1.tvt", "x.STM\r\n");
    const QString outside = Folders.Root() + "/outside";
    ASSERT_TRUE(QFile::link(outside, Trees() + "evil"));
    const QString a = Trees() + "A.cat";
    const QByteArray tree = ReadAll(a);
    const QStringList order = Order();
    const struct {
        const char *State;
        QString Step;
    } journals[] = {{"begun", "k;" + Trees() + "evil/victim"},
                    {"committed", "d;" + Trees() + "evil/"},
                    {"committed", "d;" + Trees() + "evil/victim"},
                    {"committed", "m;" + a + ";" + Trees() + "evil/G.cat"}};
    const auto untouched = [&] {
        EXPECT_EQ(ReadAll(outside + "/victim"), "the user's own\n");
        EXPECT_EQ(ReadAll(outside + "/Drill1.tvt"), "x.STM\r\n");
        EXPECT_EQ(QDir(outside).entryList(QDir::Files), QStringList({"Drill1.tvt", "victim"}));
        EXPECT_TRUE(QFileInfo(Trees() + "evil").isSymLink());
        EXPECT_EQ(ReadAll(a), tree);
        EXPECT_EQ(Order(), order);
    };
    for (const auto &journal : journals) {
        SCOPED_TRACE(journal.Step.toStdString());
        ASSERT_TRUE(WriteFileSafely(TreeEditJournal(TreeOrderFile),
                                    QStringList({"ZX50 tree edit", journal.State, journal.Step, "end", ""}).join('\n').toUtf8()));
        EXPECT_NE(FinishTreeEdit(TreeOrderFile, Trees()), TLeftTreeEdit::Failed);
        EXPECT_FALSE(QFileInfo::exists(TreeEditJournal(TreeOrderFile)));
        untouched();
    }
    // A tree whose list folder is that link: its categories are not deleted there.
    ASSERT_TRUE(SaveTreeFile(Trees() + "evil.cat", "evil;evil", {Node("E", "Drill1.tvt")}));
    ASSERT_TRUE(SaveStringsToFile(order + QStringList{"evil.cat=1"}, TreeOrderFile));
    Open("evil");
    Select("E");
    Boxes.Answers = {ZXResultYes};
    Boxes.Texts.clear();
    Frm->acDDelCExecute();
    ASSERT_EQ(Boxes.Texts.size(), 2);
    EXPECT_EQ(Boxes.Texts[1],
              QString::fromUtf8("Nie udało się zmienić drzewa \"evil\": Ścieżka prowadzi przez dowiązanie poza folder drzew"));
    EXPECT_TRUE(Find("E"));
    EXPECT_EQ(ReadBack("evil").Nodes.size(), 1u);
    EXPECT_EQ(ReadAll(outside + "/Drill1.tvt"), "x.STM\r\n");
    EXPECT_FALSE(QFileInfo::exists(TreeEditJournal(TreeOrderFile)));
}

// A journal whose edit can never be completed (a name the system cannot
// take, a move into a folder that is not there, a staged content that is a
// link out of the trees, a journal that is a folder) is told once, by the
// start or by the next tree command, and set aside beside itself, each
// under a name of its own: nothing it names is touched, and trees are made
// again.
TEST_F(WholeTrees, AJournalThatCanNeverBeCompletedIsToldOnceAndSetAside)
{
    Folders.WriteFile("outside/victim", "the user's own\n");
    const QString victim = Folders.Root() + "/outside/victim";
    const QString a = Trees() + "A.cat", journal = TreeEditJournal(TreeOrderFile);
    const auto committed = [](const QStringList &steps) {
        return (QStringList{"ZX50 tree edit", "committed"} + steps + QStringList{"end", ""}).join('\n').toUtf8();
    };
    QString deep = Trees();
    for (int level = 0; level < 3000; ++level) deep += "d/";
    const struct {
        const char *Name;
        QByteArray Journal;   // empty: the journal is a folder
        QString Reason;
        std::function<void()> Prepare;
    } cases[] = {
        {"LongName", committed({"m;" + a + ";" + Trees() + QString(5000, 'x') + ".cat"}), SystemReason(ENAMETOOLONG), {}},
        {"DeepFolders", committed({"m;" + a + ";" + deep + "C.cat"}), SystemReason(ENAMETOOLONG), {}},
        {"NoFolder", committed({"m;" + a + ";" + Trees() + "none/C.cat"}), SystemReason(ENOENT), {}},
        {"StagedLink", committed({"w;" + a}), QString::fromUtf8("Ścieżka prowadzi przez dowiązanie poza folder drzew"),
         [&] { ASSERT_TRUE(QFile::link(victim, TreeEditStagedName(a))); }},
        {"Folder", QByteArray(), SystemReason(EISDIR), [&] { ASSERT_TRUE(QDir().mkpath(journal + "/x")); }},
    };
    const QByteArray tree = ReadAll(a);
    const QStringList order = Order();
    int setAside = 0, made = 0;
    for (const bool atStart : {true, false})
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (atStart ? " at the start" : " at a command"));
            if (!c.Journal.isEmpty()) {
                ASSERT_TRUE(WriteFileSafely(journal, c.Journal));
            }
            if (c.Prepare) c.Prepare();
            Boxes.Texts.clear();
            Names = {{true, QString("N%1").arg(made), "En"}, {false, "", ""}};
            if (atStart) {
                delete Frm;
                Frm = new TMainFrm;
            } else {
                Frm->NewTree();
            }
            const QString aside = SetAsideTreeEditJournal(TreeOrderFile, ++setAside);
            EXPECT_EQ(Boxes.Texts, QStringList{TreeEditSetAsideText(c.Reason, aside)});
            EXPECT_FALSE(QFileInfo::exists(journal));
            if (c.Journal.isEmpty()) {
                EXPECT_TRUE(QFileInfo(aside + "/x").isDir());
            } else {
                EXPECT_EQ(ReadAll(aside), c.Journal);
            }
            EXPECT_EQ(ReadAll(a), tree);
            EXPECT_FALSE(QFileInfo(a).isSymLink());
            EXPECT_TRUE(QFileInfo(Trees() + "A").isDir());
            EXPECT_EQ(ReadAll(victim), "the user's own\n");
            EXPECT_EQ(QDir(Folders.Root() + "/outside").entryList(QDir::Files), QStringList{"victim"});
            EXPECT_EQ(Order(), order);
            // Told once: the trees go on.
            QCoreApplication::processEvents();
            Boxes.Texts.clear();
            Names = {{true, QString("N%1").arg(made), "En"}, {false, "", ""}};
            Frm->NewTree();
            EXPECT_EQ(Boxes.Texts, QStringList());
            EXPECT_TRUE(QFileInfo::exists(Trees() + QString("N%1.cat").arg(made)));
            ASSERT_TRUE(Frm->CurrentPage());
            EXPECT_EQ(Frm->CurrentPage()->Captions, QString("N%1;En").arg(made++));
            QFile::remove(TreeEditStagedName(a));
            // The next window leaves the trees as they are.
            delete Frm;
            Frm = new TMainFrm;
            EXPECT_EQ(Boxes.Texts, QStringList());
            EXPECT_EQ(Order(), QStringList(order) << QString("N%1.cat=1").arg(made - 1));
            ASSERT_TRUE(SaveStringsToFile(order, TreeOrderFile));
        }
}

// A rename the disk cannot take once it has begun is taken back at once:
// neither a new tree of the old name nor a second rename meets what is left
// of it, then or at the next start.
struct TAfterFailedRename {
    const char *Name;
    const char *First, *Second;   // the names of the command run next
    bool NewTree;              // else a second rename
    const char *Kept;          // the base name of the tree with category X at the end
};

void PrintTo(const TAfterFailedRename &c, std::ostream *os) { *os << c.Name; }

class AfterAFailedRename : public WholeTrees, public testing::WithParamInterface<TAfterFailedRename> {};

TEST_P(AfterAFailedRename, EveryTreeIsShownOnceAndWholeAfterARestart)
{
    // An order file longer than what a rename writes first, so that the disk
    // fills while the rename is under way.
    const QString other = "Other" + QString(200, 'o');
    WriteTree(other, {Node("Z", "Drill1.tvt")});
    Open("A");
    const qint64 limit = QFileInfo(TreeOrderFile).size() - 1;
    Names = {{true, "C", "Cee"}};
    {
        const TDiskFull full(limit);
        Frm->tbRenameClick();
    }
    ASSERT_EQ(Boxes.Texts.size(), 1);
    EXPECT_EQ(Boxes.Texts[0], "Nie udało się zmienić nazwy drzewa \"A\": Brak wolnego miejsca na urządzeniu");
    EXPECT_EQ(Frm->CurrentPage()->Captions, "A;A");
    EXPECT_EQ(ZXOptions.DrillCategoryFile, Trees() + "A.cat");
    Names = {{true, GetParam().First, GetParam().Second}, {false, "", ""}};
    if (GetParam().NewTree) Frm->NewTree();
    else Frm->tbRenameClick();

    delete Frm;
    Frm = new TMainFrm;
    const QStringList order = Order();
    EXPECT_EQ(QStringList(order).removeDuplicates(), 0) << order.join('|').toStdString();
    QStringList shown;
    for (int i = 0; i < Frm->pnDrills->count(); ++i)
        if (auto *page = qobject_cast<TTreePage *>(Frm->pnDrills->widget(i)); page && page->View) {
            const QString base = QFileInfo(page->TreeFile).completeBaseName();
            shown << base;
            EXPECT_TRUE(QFileInfo(page->TreeFile).isFile()) << base.toStdString();
        }
    EXPECT_EQ(QStringList(shown).removeDuplicates(), 0) << shown.join('|').toStdString();
    const QString kept = QString::fromUtf8(GetParam().Kept);
    EXPECT_TRUE(shown.contains(kept)) << shown.join('|').toStdString();
    ASSERT_EQ(ReadBack(kept).Nodes.size(), 1u);
    EXPECT_EQ(ReadBack(kept).Nodes[0].Data->Caption1, "X");
    EXPECT_EQ(Lines(List(kept, "Drill1.tvt")), QStringList{"x.STM"});
    // Every tree file has its order line, every list folder its tree file.
    for (const QFileInfo &entry : QDir(Trees()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString base = entry.isDir() ? entry.fileName() : entry.completeBaseName();
        EXPECT_TRUE(shown.contains(base)) << entry.fileName().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(TreeEditJournal(TreeOrderFile)));
}

INSTANTIATE_TEST_SUITE_P(TreeCommands, AfterAFailedRename,
                         testing::Values(TAfterFailedRename{"NewTreeOfTheOldName", "A", "A2", true, "A"},
                                         TAfterFailedRename{"SecondRename", "D", "Dee", false, "D"}),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST_F(WholeTrees, TheOrderDialogNeedsOneVisibleTreeAndMovesRows)
{
    TTreeOrdFrm frm;
    ASSERT_EQ(frm.tlItems->topLevelItemCount(), 2);
    EXPECT_EQ(frm.tlItems->topLevelItem(0)->text(TTreeOrdFrm::tlPrim), "A");
    EXPECT_EQ(frm.tlItems->headerItem()->text(TTreeOrdFrm::tlVisible), "Widoczne");
    const QStringList start = frm.OrderLines();
    frm.sbUpClick();
    EXPECT_EQ(frm.OrderLines(), start);
    frm.tlItems->setCurrentItem(frm.tlItems->topLevelItem(1));
    frm.sbDownClick();
    EXPECT_EQ(frm.OrderLines(), QStringList({"A.B.cat=1", "A.cat=1"}));
    frm.sbUpClick();
    EXPECT_EQ(frm.OrderLines(), QStringList({"A.cat=1", "A.B.cat=1"}));
    for (int i = 0; i < 2; ++i) frm.tlItems->topLevelItem(i)->setCheckState(TTreeOrdFrm::tlVisible, Qt::Unchecked);
    frm.btOKClick();
    EXPECT_EQ(Boxes.Texts.last(), "At least one tree must be visible.");
    EXPECT_EQ(Order(), QStringList({"A.B.cat=1", "A.cat=1"}));
    frm.tlItems->topLevelItem(1)->setCheckState(TTreeOrdFrm::tlVisible, Qt::Checked);
    frm.btOKClick();
    EXPECT_EQ(Order(), QStringList({"A.cat=0", "A.B.cat=1"}));
}

// The dialog's captions, column headers included, are those of the interface
// language's file.
TEST_F(WholeTrees, TheOrderDialogSpeaksTheInterfaceLanguage)
{
    const struct {
        const char *File, *Caption, *Tree, *Visible, *Cancel;
    } languages[] = {{"zx50en.lng", "Order of exercise trees", "Tree", "Visible", "Cancel"},
                     {"zx50pl.lng", "Kolejność drzew ćwiczeń", "Drzewo", "Widoczne", "Anuluj"}};
    for (const auto &l : languages) {
        SCOPED_TRACE(l.File);
        ZXOptions.Language.FileName = QStringLiteral(ZX_DEMO_PROGRAM_DIR "/") + QLatin1String(l.File);
        TTreeOrdFrm frm;
        frm.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(frm.windowTitle(), QString::fromUtf8(l.Caption));
        EXPECT_EQ(frm.tlItems->headerItem()->text(TTreeOrdFrm::tlPrim), QString::fromUtf8(l.Tree));
        EXPECT_EQ(frm.tlItems->headerItem()->text(TTreeOrdFrm::tlVisible), QString::fromUtf8(l.Visible));
        EXPECT_EQ(frm.btCancel->text(), QString::fromUtf8(l.Cancel));
        frm.close();
    }
}

struct TLineCase {
    const char *Line;
    const char *Base;
    const char *File;
    bool Names;
};

void PrintTo(const TLineCase &c, std::ostream *os) { *os << c.Line << " for " << c.Base; }

class TreeOrderLineRule : public testing::TestWithParam<TLineCase> {};

TEST_P(TreeOrderLineRule, NameCutBeforeItsFirstDotEqualsTheBaseNameAndNamesTheTreesFile)
{
    const TLineCase &c = GetParam();
    EXPECT_EQ(TreeOrderLineNamesTree(QString::fromUtf8(c.Line), QString::fromUtf8(c.Base), QString::fromUtf8(c.File)),
              c.Names);
}

INSTANTIATE_TEST_SUITE_P(TreeCommands, TreeOrderLineRule,
                         testing::Values(TLineCase{"A.cat=1", "A", "A.cat", true},
                                         TLineCase{"A=1", "A", "A.cat", true},
                                         TLineCase{"A", "A", "A.cat", true},
                                         TLineCase{"A.cat=0", "A", "a.CAT", true},
                                         // The cut name is compared exactly.
                                         TLineCase{"a.cat=1", "A", "A.cat", false},
                                         TLineCase{"A.cat=1", "a", "A.cat", false},
                                         // Another tree's line whose name begins like this one's.
                                         TLineCase{"A.old.cat=1", "A", "A.cat", false},
                                         TLineCase{"A.B.cat=1", "A", "A.cat", false},
                                         TLineCase{"A.CAT=1", "A", "A.cat", false},
                                         // A tree whose name holds a dot by its whole file name.
                                         TLineCase{"A.B.cat=1", "A.B", "A.B.cat", true},
                                         TLineCase{"B.cat=1", "A", "A.cat", false},
                                         TLineCase{"", "A", "A.cat", false}));

TEST(TreeOrderLines, RemovingAndRenamingTouchOnlyTheTreesOwnLines)
{
    const QStringList lines = {"A.cat=0", "A.B.cat=0", "a.CAT=1", "A=1", "B.cat=1", "A.old.cat=1"};
    EXPECT_EQ(RemoveTreeOrderLines(lines, "A", "A.cat"), QStringList({"A.B.cat=0", "a.CAT=1", "B.cat=1", "A.old.cat=1"}));
    EXPECT_EQ(RenameTreeOrderLines(lines, "A", "A.cat", "C"),
              QStringList({"C.cat=1", "A.B.cat=0", "a.CAT=1", "C.cat=1", "B.cat=1", "A.old.cat=1"}));
    EXPECT_EQ(RenameTreeOrderLines(lines, "A.B", "A.B.cat", "C"),
              QStringList({"A.cat=0", "C.cat=1", "a.CAT=1", "A=1", "B.cat=1", "A.old.cat=1"}));
}

// Order lines written by hand, without ".cat", as the navigator reads them.
class BareOrderLines : public TreeEditFixture {
protected:
    void SetUp() override
    {
        TreeEditFixture::SetUp();
        WriteTree("Gramatyka", {Node("X", "Drill1.tvt")}, "Gramatyka;Grammar");
        WriteTree("Gramatyka.old", {Node("Y", "Drill1.tvt")}, "Gramatyka;Old");
        ASSERT_TRUE(SaveStringsToFile({"x.STM"}, List("Gramatyka", "Drill1.tvt")));
        ZXOptions.DrillCategoryFile = Trees() + "Gramatyka.cat";
        ASSERT_TRUE(SaveStringsToFile({"Gramatyka=1", "Gramatyka.old.cat=1"}, DataDir + "Data/zx50.tro"));
        Restart();
        Frm->pnDrillsChange();
        ASSERT_EQ(Frm->CurrentPage()->TreeFile, Trees() + "Gramatyka.cat");
    }
    QStringList Order() const { return Lines(TreeOrderFile); }
    // A new window over the files as they are now, order file included.
    void Restart()
    {
        delete Frm;
        Frm = new TMainFrm;
    }
};

TEST_F(BareOrderLines, ARenamedTreeComesBackUnderItsNewName)
{
    Names = {{true, "Składnia", "Syntax"}};
    Frm->tbRenameClick();
    EXPECT_EQ(Order(), QStringList({QString::fromUtf8("Składnia.cat=1"), "Gramatyka.old.cat=1"}));
    EXPECT_TRUE(QFileInfo::exists(Trees() + QString::fromUtf8("Składnia.cat")));
    EXPECT_TRUE(QFileInfo::exists(Trees() + "Gramatyka.old.cat"));
    Restart();
    const int page = PageOf(QString::fromUtf8("Składnia"));
    ASSERT_GE(page, 0);
    Frm->pnDrills->setCurrentIndex(page);
    ASSERT_TRUE(View());
    ASSERT_EQ(View()->topLevelItemCount(), 1);
    EXPECT_EQ(View()->TopNode(0)->Data->Caption1, "X");
    EXPECT_EQ(Lines(List(QString::fromUtf8("Składnia"), "Drill1.tvt")), QStringList{"x.STM"});
}

TEST_F(BareOrderLines, TheOrderDialogCaptionsEveryLineByItsNameCutBeforeItsFirstDot)
{
    const QString nbsp = QString(QChar(0xa0));
    ASSERT_TRUE(SaveStringsToFile({"Gramatyka=1", "Gramatyka.old.cat=1", "sub\\D.cat=0", " \t", nbsp}, TreeOrderFile));
    QStringList rows, files;
    ModalScript order([&](QDialog *dialog) {
        auto *frm = qobject_cast<TTreeOrdFrm *>(dialog);
        ASSERT_TRUE(frm);
        for (int i = 0; i < frm->tlItems->topLevelItemCount(); ++i) {
            rows << frm->tlItems->topLevelItem(i)->text(TTreeOrdFrm::tlPrim);
            files << frm->tlItems->topLevelItem(i)->text(TTreeOrdFrm::tlFileName);
        }
        frm->tlItems->setCurrentItem(frm->tlItems->topLevelItem(1));
        frm->sbUpClick();
        frm->btOK->click();
    });
    Frm->TBXItem4Click();
    EXPECT_TRUE(order.Ran());
    // A line of blanks and control characters is no tree; a no-break space is.
    EXPECT_EQ(rows, QStringList({"Gramatyka", "Gramatyka", "sub\\D", nbsp}));
    EXPECT_EQ(files, QStringList({"Gramatyka", "Gramatyka.old.cat", "sub\\D.cat", nbsp}));
    EXPECT_EQ(Order(), QStringList({"Gramatyka.old.cat=1", "Gramatyka=1", "sub\\D.cat=0", nbsp + "=0"}));
    // The pages rebuilt from it carry the same captions.
    QStringList tabs;
    for (int i = 0; i < Frm->pnDrills->count(); ++i) tabs << Frm->pnDrills->tabText(i);
    EXPECT_EQ(tabs.mid(0, 4), QStringList({"Gramatyka", "Gramatyka", "sub\\D", nbsp}));
}

TEST_F(BareOrderLines, ADeletedTreeLeavesNoPageBehind)
{
    const int pages = Frm->pnDrills->count();
    Boxes.Answers = {ZXResultYes};
    Frm->tbUsunClick();
    EXPECT_EQ(Order(), QStringList{"Gramatyka.old.cat=1"});
    EXPECT_FALSE(QFileInfo::exists(Trees() + "Gramatyka.cat"));
    EXPECT_TRUE(QFileInfo::exists(Trees() + "Gramatyka.old.cat"));
    Restart();
    EXPECT_EQ(Frm->pnDrills->count(), pages - 1);
    EXPECT_EQ(PageOf("Gramatyka"), -1);
    EXPECT_GE(PageOf("Gramatyka.old"), 0);
}

// A start that found the trees held by another program left its writes to
// the trees undone (the tree order file made anew, lists that two categories
// share given to each): nothing of that costs a tree or a list later.
class LeftByAHeldStart : public TreeEditFixture {
protected:
    void SetUp() override
    {
        TreeEditFixture::SetUp();
        // Each start here waits the whole wait out.
        SetSharedFileWaitMs(1000);
        for (const char *base : {"A", "B", "C"}) WriteTree(base, {Node(QString(base) + "1", "Drill1.tvt")});
        QFile::remove(TreeOrderFile);
    }
    void TearDown() override
    {
        TreeEditFixture::TearDown();
        SetSharedFileWaitMs(-1);
    }
    // The start, while the other program holds the trees; it lets go after.
    void StartHeld()
    {
        TTreeEdit other(TreeOrderFile, Trees());
        ASSERT_TRUE(other.Hold());
        delete Frm;
        ZXOptions.DrillCategoryFile = Trees() + "A.cat";
        Frm = new TMainFrm;
        Frm->pnDrillsChange();
    }
    QStringList OrderedTrees() const
    {
        QStringList trees;
        for (const TTreeOrderEntry &entry : ParseTreeOrder(Lines(TreeOrderFile))) trees << entry.Caption;
        return trees;
    }
};

struct TOrderLeftCase {
    const char *Name;
    std::function<void(TMainFrm *, const QString &archive)> Command;
    QStringList Trees;
};
void PrintTo(const TOrderLeftCase &c, std::ostream *os) { *os << c.Name; }

class OrderLeftByAHeldStart : public LeftByAHeldStart, public testing::WithParamInterface<TOrderLeftCase> {};

TEST_P(OrderLeftByAHeldStart, ATreeCommandWritesAnOrderOfEveryTreeShown)
{
    const QString archive = Folders.Root() + "/imp.zip";
    WriteZip(archive, {{"Imp.cat", "ZX50Imp;Imp\r\n0\r\n"}});
    StartHeld();
    EXPECT_FALSE(QFileInfo::exists(TreeOrderFile));
    Names = {{true, "Nowe", "New"}, {false, "", ""}};
    Boxes.Answers = {ZXResultYes};
    GetParam().Command(Frm, archive);
    EXPECT_EQ(OrderedTrees(), GetParam().Trees);
    DeliverPostedEvents();
    EXPECT_EQ(ShownTrees(*Frm), StoredTrees(TreeOrderFile, Trees()));
}

INSTANTIATE_TEST_SUITE_P(
    TreeCommands, OrderLeftByAHeldStart,
    testing::Values(TOrderLeftCase{"NewTree", [](TMainFrm *frm, const QString &) { frm->NewTree(); },
                                   {"A", "B", "C", "Nowe"}},
                    TOrderLeftCase{"Delete",
                                   [](TMainFrm *frm, const QString &) {
                                       frm->pnDrills->setCurrentIndex(1);
                                       frm->tbUsunClick();
                                   },
                                   {"A", "C"}},
                    TOrderLeftCase{"Rename", [](TMainFrm *frm, const QString &) { frm->tbRenameClick(); },
                                   {"Nowe", "B", "C"}},
                    TOrderLeftCase{"Import", [](TMainFrm *frm, const QString &archive) { frm->ImportTree(archive); },
                                   {"A", "B", "C", "Imp"}}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST_F(LeftByAHeldStart, AListTwoCategoriesNameStaysWithTheOneNotDeleted)
{
    WriteTree("A", {Node("X", "Drill1.tvt"), Node("Y", "Drill1.tvt")});
    ASSERT_TRUE(SaveStringsToFile({"p.STM"}, List("A", "Drill1.tvt")));
    StartHeld();
    ASSERT_TRUE(SharesListFiles(ReadBack("A").Nodes));
    Select("X");
    Boxes.Answers = {ZXResultYes};
    Frm->acDDelCExecute();
    const TTextTree tree = ReadBack("A");
    ASSERT_EQ(tree.Nodes.size(), 1u);
    EXPECT_EQ(tree.Nodes[0].Data->Caption1, "Y");
    EXPECT_EQ(Lines(List("A", tree.Nodes[0].Data->ListFile)), QStringList{"p.STM"});
}

// However much a start has to write to the trees held by another program,
// it waits for them one wait in all: it tries the hold no more often than
// one wait allows (a try each 50 ms) and once more for each write. A
// window showing the trees again afterwards tries once for each write.
TEST_F(LeftByAHeldStart, TheStartWaitsForTheHoldOnceInAll)
{
    for (const char *base : {"D", "E", "F", "G"})
        WriteTree(base, {Node("X", "Drill1.tvt"), Node("Y", "Drill1.tvt")});
    WriteTree("A", {Node("X", "Drill1.tvt"), Node("Y", "Drill1.tvt")});
    QDir().mkpath(DataDir + "Temp/UPDATE");
    ASSERT_TRUE(SaveTreeFile(DataDir + "Temp/UPDATE/U.cat", "U;U", {Node("Z", "Drill1.tvt")}));
    const int writes = 1 + 1 + 5;   // the updates, the order file, the lists of five trees
    HoldTries::Count = 0;
    StartHeld();
    EXPECT_LE(HoldTries::Count, SharedFileWaitMs() / 50 + writes + 2);
    EXPECT_GE(HoldTries::Count, writes);
    TTreeEdit other(TreeOrderFile, Trees());
    ASSERT_TRUE(other.Hold());
    HoldTries::Count = 0;
    Frm->ShowStoredTreesLater();
    DeliverPostedEvents();
    EXPECT_LE(HoldTries::Count, writes);
}

// The trees drawn after the window keep what is left of the start's wait:
// lists a later tree's categories share are given to each once the other
// program lets go within it.
TEST_F(LeftByAHeldStart, TreesDrawnAfterTheWindowKeepTheStartsWait)
{
    WriteTree("B", {Node("X", "Drill1.tvt"), Node("Y", "Drill1.tvt")});
    ASSERT_TRUE(SaveStringsToFile({"A.cat=1", "B.cat=1", "C.cat=1"}, TreeOrderFile));
    ZXOptions.ShowStudentsAtStart = false;
    ZXOptions.TipOfTheDay = false;
    delete Frm;
    Frm = nullptr;
    auto other = std::make_unique<TTreeEdit>(TreeOrderFile, Trees());
    ASSERT_TRUE(other->Hold());
    HoldTries::Count = 0;
    HoldTries::OnHeld = [&] { other.reset(); };
    ZXOptions.DrillCategoryFile = Trees() + "A.cat";
    Frm = new TMainFrm(nullptr, true);
    EXPECT_EQ(HoldTries::Count, 0);   // nothing of tree A waits
    ASSERT_TRUE(ShowStarted(Frm));
    HoldTries::OnHeld = nullptr;
    EXPECT_FALSE(other);
    EXPECT_GE(HoldTries::Count, 1);
    EXPECT_FALSE(SharesListFiles(ReadBack("B").Nodes));
}

// A page whose tree file is not there (removed by hand) shows an empty tree;
// it can be deleted, renamed and given a first category, which makes its
// file, with nothing refused.
struct TMissingTreeCase {
    const char *Name;
    std::function<void(TMainFrm *)> Command;
    int Boxes;   // the question of a delete
};
void PrintTo(const TMissingTreeCase &c, std::ostream *os) { *os << c.Name; }

class MissingTreeFiles : public WholeTrees, public testing::WithParamInterface<TMissingTreeCase> {};

TEST_P(MissingTreeFiles, AreNoRefusal)
{
    const TMissingTreeCase &c = GetParam();
    QFile::remove(Trees() + "A.cat");
    ASSERT_TRUE(SaveStringsToFile({"A.cat=1", "A.B.cat=1"}, TreeOrderFile));
    delete Frm;
    ZXOptions.DrillCategoryFile = Trees() + "A.cat";
    Frm = new TMainFrm;
    Frm->pnDrillsChange();
    ASSERT_EQ(Frm->pnDrills->currentIndex(), PageOf("A"));
    ASSERT_TRUE(View());
    EXPECT_EQ(View()->topLevelItemCount(), 0);
    Names = {{true, "C", "Cee"}};
    Boxes.Texts.clear();
    Boxes.Answers = {ZXResultYes};
    c.Command(Frm);
    EXPECT_EQ(Boxes.Texts.size(), c.Boxes) << Boxes.Texts.join('|').toStdString();
    const std::string name = c.Name;
    if (name == "Delete") {
        EXPECT_EQ(Order(), QStringList{"A.B.cat=1"});
        EXPECT_FALSE(QFileInfo::exists(Trees() + "A"));
        EXPECT_EQ(PageOf("A"), -1);
    } else if (name == "Rename") {
        EXPECT_EQ(Order(), QStringList({"C.cat=1", "A.B.cat=1"}));
        EXPECT_EQ(ReadBack("C").Captions, "C;Cee");
        EXPECT_TRUE(QFileInfo(Trees() + "C").isDir());
    } else {
        const TTextTree tree = ReadBack("A");
        ASSERT_EQ(tree.Nodes.size(), 1u);
        EXPECT_EQ(tree.Nodes[0].Data->Caption1, "C");
    }
    DeliverPostedEvents();
    // Captions aside: the window was not started, which refreshes them.
    const QRegularExpression captions("\\|[^|]*\\|");
    EXPECT_EQ(ShownTrees(*Frm).remove(captions), StoredTrees(TreeOrderFile, Trees()).remove(captions));
}

INSTANTIATE_TEST_SUITE_P(
    TreeCommands, MissingTreeFiles,
    testing::Values(TMissingTreeCase{"Delete", [](TMainFrm *frm) { frm->tbUsunClick(); }, 1},
                    TMissingTreeCase{"Rename", [](TMainFrm *frm) { frm->tbRenameClick(); }, 0},
                    TMissingTreeCase{"FirstCategory", [](TMainFrm *frm) { frm->acDAddMExecute(); }, 0}),
    [](const auto &info) { return std::string(info.param.Name); });

// A tree the order file names with another last extension is read from,
// checked against and written to that one file, edit after edit.
TEST_F(WholeTrees, ATreeOfAnotherExtensionIsWrittenWhereItIsRead)
{
    ASSERT_TRUE(SaveTreeFile(Trees() + "Ext.cat.old", "Ext;Ext", {Node("X", "Drill1.tvt")}));
    ASSERT_TRUE(SaveStringsToFile({"Ext.cat.old=1"}, TreeOrderFile));
    delete Frm;
    ZXOptions.DrillCategoryFile = Trees() + "Ext.cat.old";
    Frm = new TMainFrm;
    Frm->pnDrillsChange();
    for (const char *name : {"K1", "K2", "K3"}) {
        SCOPED_TRACE(name);
        Names = {{true, name, name}};
        Boxes.Texts.clear();
        Frm->acDAddMExecute();
        EXPECT_EQ(Boxes.Texts, QStringList());
    }
    TTextTree tree;
    ASSERT_TRUE(LoadTreeFile(Trees() + "Ext.cat.old", tree));
    EXPECT_EQ(tree.Nodes.size(), 4u);
    EXPECT_FALSE(QFileInfo::exists(Trees() + "Ext.cat.cat"));
}

// The order dialog holds the trees only while it reads and writes the
// order: another program changes the order meanwhile, and the box of the
// dialog holds nothing either. What the dialog writes is the user's order
// over the one stored: a tree the other program added stays.
TEST_F(WholeTrees, TheOrderDialogHoldsTheTreesOnlyWhileItReadsAndWrites)
{
    bool heldWhileOpen = false;
    Boxes.WhileOpen = [&] { heldWhileOpen = heldWhileOpen || !TTreeEdit(TreeOrderFile, Trees()).Hold(); };
    bool heldWhileShown = true;
    ModalScript order([&](QDialog *dialog) {
        auto *frm = qobject_cast<TTreeOrdFrm *>(dialog);
        ASSERT_TRUE(frm);
        {
            // Another program: a tree of its own, made while the dialog is open.
            TTreeEdit other(TreeOrderFile, Trees());
            heldWhileShown = !other.Hold();
            WriteTree("D", {Node("Z", "Drill1.tvt")});
            ASSERT_TRUE(SaveStringsToFile(Order() << "D.cat=1", TreeOrderFile));
        }
        for (int i = 0; i < frm->tlItems->topLevelItemCount(); ++i)
            frm->tlItems->topLevelItem(i)->setCheckState(TTreeOrdFrm::tlVisible, Qt::Unchecked);
        frm->btOK->click();
        EXPECT_TRUE(frm->isVisible());
        frm->tlItems->topLevelItem(0)->setCheckState(TTreeOrdFrm::tlVisible, Qt::Checked);
        frm->tlItems->setCurrentItem(frm->tlItems->topLevelItem(1));
        frm->sbUpClick();
        frm->btOK->click();
    });
    Frm->TBXItem4Click();
    EXPECT_TRUE(order.Ran());
    EXPECT_FALSE(heldWhileShown);
    EXPECT_EQ(Boxes.Texts, QStringList{"At least one tree must be visible."});
    EXPECT_FALSE(heldWhileOpen);
    EXPECT_EQ(Order(), QStringList({"A.cat=0", "A.B.cat=1", "D.cat=1"}));
    EXPECT_GE(PageOf("D"), 0);
}

TEST(TreeOrderMerge, TheUsersOrderGoesOverTheOrderAsStored)
{
    const struct {
        const char *Name;
        QStringList Read, Chosen, Stored, Merged;
    } cases[] = {
        {"unchanged elsewhere", {"A.cat=1", "B.cat=1"}, {"B.cat=1", "A.cat=0"}, {"A.cat=1", "B.cat=1"}, {"B.cat=1", "A.cat=0"}},
        {"a tree added elsewhere stays, at the end", {"A.cat=1", "B.cat=1"}, {"B.cat=1", "A.cat=1"},
         {"A.cat=1", "C.cat=1", "B.cat=1"}, {"B.cat=1", "A.cat=1", "C.cat=1"}},
        {"a tree deleted elsewhere stays out", {"A.cat=1", "B.cat=1"}, {"B.cat=1", "A.cat=1"}, {"A.cat=1"}, {"A.cat=1"}},
        {"a visibility changed elsewhere and not here stays", {"A.cat=1", "B.cat=1"}, {"B.cat=1", "A.cat=1"},
         {"A.cat=1", "B.cat=0"}, {"B.cat=0", "A.cat=1"}},
        {"the user's visibility wins", {"A.cat=1", "B.cat=1"}, {"A.cat=1", "B.cat=0"}, {"A.cat=1", "B.cat=1"},
         {"A.cat=1", "B.cat=0"}},
        {"names are one tree whatever their letter case", {"A.cat=1", "B.cat=1"}, {"B.cat=1", "A.cat=1"},
         {"a.cat=1", "B.cat=1"}, {"B.cat=1", "a.cat=1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(MergeTreeOrder(c.Read, c.Chosen, c.Stored), c.Merged);
    }
}

}  // namespace

namespace {

// A list command made while another program holds the trees for a moment
// (while it writes a list or a cache) waits for it, as the start's writes
// do: the exercise is added once the other lets go, and nothing is told.
TEST_F(WholeTrees, AListCommandWaitsWhileTheTreesAreHeldForAMoment)
{
    Select("X");
    auto other = std::make_unique<TTreeEdit>(TreeOrderFile, Trees());
    ASSERT_TRUE(other->Hold());
    HoldTries::OnHeld = [&] { other.reset(); };
    Frm->ExerciseClipboard = {"y.STM"};
    Frm->UpdateActions();
    Frm->acFPasteExecute();
    HoldTries::OnHeld = nullptr;
    EXPECT_FALSE(other);
    EXPECT_EQ(Boxes.Texts, QStringList());
    EXPECT_EQ(Lines(List("A", "Drill1.tvt")), QStringList({"x.STM", "y.STM"}));
}

}  // namespace
