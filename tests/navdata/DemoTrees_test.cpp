// The demo's category trees as the build writes them: every demo exercise is
// reachable from a category, and the tree of kinds has a category for each kind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSet>

#include "core/struct.h"
#include "core/tools.h"
#include "navdata/TreeFiles.h"
#include "platform/Cp1250.h"
#include "platform/IniFile.h"

namespace {

// The three folders come from build-time macros: SetUp reads the category trees from DemoData's
// Trees folder and every file of DemoDrills as an exercise, and the kinds test reads the message
// files in DemoProgram.
const QString DemoData = QStringLiteral(ZX_DEMO_DATA_DIR);
const QString DemoDrills = QStringLiteral(ZX_DEMO_DRILL_DIR);
const QString DemoProgram = QStringLiteral(ZX_DEMO_PROGRAM_DIR);

// One category node of a tree, flattened, so the tests can search all trees as one list and tell
// them apart by Tree.
struct TDemoCategory {
    QString Tree;   // the tree file's base name
    QString Caption1, Caption2;
    QStringList Exercises;   // upper-cased file names
};

// Walks the nodes depth first, parent before children, and appends a category for each node with
// Data; a node without Data only passes its children on. A list file that fails to load is a
// failure but still gives a category, holding whatever lines were read. Blank lines are dropped.
void Collect(const QString &tree, const QString &listFolder, const TTreeNodes &nodes, QList<TDemoCategory> &out)
{
    for (const TTreeNodeRec &node : nodes) {
        if (node.Data) {
            TDemoCategory category{tree, node.Data->Caption1, node.Data->Caption2, {}};
            QStringList lines;
            EXPECT_TRUE(LoadStringsFromFile(lines, listFolder + node.Data->ListFile))
                << "no list " << (listFolder + node.Data->ListFile).toStdString();
            for (const QString &line : lines)
                if (!line.trimmed().isEmpty()) category.Exercises << UpperCaseCp1250(line.trimmed());
            out << category;
        }
        Collect(tree, listFolder, node.Children, out);
    }
}

class DemoTrees : public testing::Test {
protected:
    // An unreadable tree or drill header stops SetUp at once, while a tree's parse error is only
    // reported, so the remaining trees are still collected.
    void SetUp() override
    {
        const QDir trees(DemoData + "/Trees");
        for (const QFileInfo &info : trees.entryInfoList({"*.cat"}, QDir::Files)) {
            TTextTree tree;
            ASSERT_TRUE(LoadTreeFile(info.filePath(), tree)) << info.filePath().toStdString();
            EXPECT_TRUE(tree.Error.isEmpty()) << tree.Error.toStdString();
            Collect(info.completeBaseName(), GetListFolder(info.filePath()), tree.Nodes, Categories);
        }
        TDrill drill;
        for (const QFileInfo &info : QDir(DemoDrills).entryInfoList(QDir::Files)) {
            TFileHeader header;
            ASSERT_NO_THROW(drill.ReadHeader(info.filePath(), header)) << info.fileName().toStdString();
            Kinds.insert(UpperCaseCp1250(info.fileName()), header.FileType);
        }
        // Empty collections would let both directions of the checks below pass with nothing
        // compared.
        ASSERT_FALSE(Kinds.isEmpty());
        ASSERT_FALSE(Categories.isEmpty());
    }
    QList<TDemoCategory> Categories;
    QMap<QString, int> Kinds;   // every demo exercise by its header's kind
};

// Checks both directions: each listed name must be a demo file, and each demo file must appear in
// at least one category of any tree.
TEST_F(DemoTrees, EveryExerciseIsInACategoryAndEveryListedExerciseIsThere)
{
    QSet<QString> listed;
    for (const TDemoCategory &category : Categories)
        for (const QString &name : category.Exercises) {
            EXPECT_TRUE(Kinds.contains(name)) << category.Tree.toStdString() << " lists a missing " << name.toStdString();
            listed.insert(name);
        }
    for (auto it = Kinds.cbegin(); it != Kinds.cend(); ++it)
        EXPECT_TRUE(listed.contains(it.key())) << it.key().toStdString() << " is in no category";
}

TEST_F(DemoTrees, TheTreeOfKindsHasEachKindsCategoryWithAllItsExercises)
{
    const TIniFile polish(DemoProgram + "/zx50pl.msg", TIniFile::Style::RawLines);
    const TIniFile english(DemoProgram + "/zx50en.msg", TIniFile::Style::RawLines);
    QSet<int> kindsInTheDemo;
    for (int kind : Kinds) kindsInTheDemo.insert(kind);
    // Kinds 0 to 20 must each have a demo exercise and captions in both message files under the
    // key hmsgFileType followed by the kind, for example hmsgFileType7.
    for (int kind = 0; kind <= 20; ++kind) {
        ASSERT_TRUE(kindsInTheDemo.contains(kind)) << "the demo has no exercise of kind " << kind;
        const QString key = QStringLiteral("hmsgFileType%1").arg(kind);
        const QString first = polish.ReadString("Messages", key, QString());
        const QString second = english.ReadString("Messages", key, QString());
        ASSERT_FALSE(first.isEmpty() || second.isEmpty()) << key.toStdString();
        const TDemoCategory *found = nullptr;
        for (const TDemoCategory &category : Categories)
            if (category.Tree == "Typy" && category.Caption1 == first && category.Caption2 == second) found = &category;
        ASSERT_TRUE(found) << "Typy has no category \"" << first.toStdString() << "\" for kind " << kind;
        QStringList expected;
        // Kinds is a QMap iterated in key order, so expected comes out sorted; the listed names
        // are sorted to match, which leaves the list file's own order free.
        for (auto it = Kinds.cbegin(); it != Kinds.cend(); ++it)
            if (it.value() == kind) expected << it.key();
        QStringList listed = found->Exercises;
        listed.sort();
        EXPECT_EQ(listed, expected) << "kind " << kind;
    }
    // The mixed tests have a category of their own.
    for (auto it = Kinds.cbegin(); it != Kinds.cend(); ++it) {
        // Kinds above 20 are mixed tests: each needs a Typy category holding it whose every
        // exercise is above 20. A listed name absent from Kinds reads as 0 and so spoils
        // onlyMixed.
        if (it.value() <= 20) continue;
        bool own = false;
        for (const TDemoCategory &category : Categories) {
            if (category.Tree != "Typy" || !category.Exercises.contains(it.key())) continue;
            bool onlyMixed = true;
            for (const QString &name : category.Exercises) onlyMixed = onlyMixed && Kinds.value(name) > 20;
            own = own || onlyMixed;
        }
        EXPECT_TRUE(own) << it.key().toStdString() << " is in no category of mixed tests";
    }
}

TEST_F(DemoTrees, TheGrammarTreeKeepsItsTopics)
{
    QStringList topics;
    for (const TDemoCategory &category : Categories)
        if (category.Tree == "Gramatyka") topics << category.Caption1;
    // The topics come in Collect's depth-first order, so the order of the Gramatyka tree is pinned
    // along with the captions.
    EXPECT_EQ(topics, QStringList({"Czasowniki", "Czas przeszły", "Przyimki", "Pytania", "Słownictwo"}));
}

}  // namespace
