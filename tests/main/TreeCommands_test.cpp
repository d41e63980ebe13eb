#include <gtest/gtest.h>

#include <QTest>
#include <QTreeWidget>

#include "main/TreeEdits.h"
#include "main/treeord.h"
#include "tests/common/ModalScript.h"
#include "tests/main/TreeEditFixture.h"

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

TEST(TreeOrderLines, AreMatchedByTheirWholeName)
{
    const QStringList lines = {"A.cat=1", "A.B.cat=0", "a.CAT=1", "B.cat=1"};
    EXPECT_EQ(RemoveTreeOrderLines(lines, "A.cat"), QStringList({"A.B.cat=0", "B.cat=1"}));
    EXPECT_EQ(RenameTreeOrderLines(lines, "A.B.cat", "C.cat"), QStringList({"A.cat=1", "C.cat=1", "a.CAT=1", "B.cat=1"}));
}

}  // namespace
