// The trees a start gives pages when it writes the tree order anew: every
// tree of the trees folder and of the content update, at that start and at
// every later one, also when another program held the trees at the first.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

#include "main/NavigatorPages.h"
#include "navdata/TreeEdits.h"
#include "tests/main/TreeEditFixture.h"

namespace {

struct TStartOrderCase {
    const char *Name;
    bool HeldAtFirst;   // another program holds the trees at the first start
};
void PrintTo(const TStartOrderCase &c, std::ostream *os) { *os << c.Name; }

class StartOrder : public TreeEditFixture, public testing::WithParamInterface<TStartOrderCase> {
protected:
    void SetUp() override
    {
        TreeEditFixture::SetUp();
        WriteTree("Typy", {Node("Czasy", "Drill1.tvt")});
        // Two categories on one list, as an older program could leave them.
        WriteTree("Gramatyka", {Node("Rzeczowniki", "Drill1.tvt"), Node("Czasowniki", "Drill1.tvt")});
        WriteTree("Powtórki", {Node("Tydzień", "Drill1.tvt")});
        ASSERT_TRUE(SaveStringsToFile({"a.STM", "b.STM"}, List("Gramatyka", "Drill1.tvt")));
        // The order file gone, a content update waiting with an order of its own.
        QFile::remove(OrderFile());
        const QString update = DataDir + "Temp/UPDATE/";
        QDir().mkpath(update + "Upd");
        ASSERT_TRUE(SaveTreeFile(update + "Upd.cat", "Upd;Upd", {Node("Nowa", "Drill1.tvt")}));
        ASSERT_TRUE(SaveStringsToFile({"n.STM"}, update + "Upd/Drill1.tvt"));
        ASSERT_TRUE(SaveStringsToFile({"Upd.cat=1"}, update + "zx50.tro"));
    }
    static QString OrderFile() { return DataDir + "Data/zx50.tro"; }
    void Start()
    {
        delete Frm;
        ZXOptions.DrillCategoryFile = Trees() + "Typy.cat";
        Frm = new TMainFrm;
    }
    // The trees with a visible tab, in page order.
    QStringList ShownTrees() const
    {
        QStringList shown;
        for (int i = 0; i < Frm->pnDrills->count(); ++i)
            if (auto *page = qobject_cast<TTreePage *>(Frm->pnDrills->widget(i)); page && Frm->pnDrills->isTabVisible(i))
                shown << QFileInfo(page->TreeFile).completeBaseName();
        return shown;
    }
};

TEST_P(StartOrder, NamesEveryTreeOfTheFolderAndOfTheUpdate)
{
    if (GetParam().HeldAtFirst) {
        auto other = std::make_unique<TTreeEdit>(OrderFile(), Trees());
        ASSERT_TRUE(other->Hold());
        Start();
        // Nothing written while held: the trees there are shown, the update waits.
        EXPECT_FALSE(QFileInfo::exists(OrderFile()));
        EXPECT_FALSE(QFileInfo::exists(Trees() + "Upd.cat"));
        EXPECT_EQ(ShownTrees(), QStringList({"Gramatyka", "Powtórki", "Typy"}));
    }
    const QStringList all = {"Gramatyka", "Powtórki", "Typy", "Upd"};
    Start();
    EXPECT_EQ(Lines(OrderFile()),
              QStringList({"Gramatyka.cat=1", "Powtórki.cat=1", "Typy.cat=1", "Upd.cat=1"}));
    EXPECT_EQ(ShownTrees(), all);
    EXPECT_TRUE(QFileInfo::exists(Trees() + "Upd.cat"));
    // The shared list is separated at this start, each category keeping its exercises.
    const TTextTree grammar = ReadBack("Gramatyka");
    ASSERT_EQ(grammar.Nodes.size(), 2u);
    EXPECT_FALSE(SharesListFiles(grammar.Nodes));
    for (const TTreeNodeRec &node : grammar.Nodes)
        EXPECT_EQ(Lines(List("Gramatyka", node.Data->ListFile)), QStringList({"a.STM", "b.STM"}));
    Start();
    EXPECT_EQ(ShownTrees(), all);
}

INSTANTIATE_TEST_SUITE_P(Start, StartOrder,
                         testing::Values(TStartOrderCase{"Unheld", false}, TStartOrderCase{"HeldOffBefore", true}),
                         [](const auto &info) { return std::string(info.param.Name); });

}  // namespace
