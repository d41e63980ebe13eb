// The school data folder the benchmarks run on: the shapes of the scales,
// and a small school read back whole by the program's own readers.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include "core/kinds.h"
#include "core/struct.h"
#include "core/students.h"
#include "core/tools.h"
#include "navdata/TreeFiles.h"
#include "platform/SafeFile.h"
#include "tools/SchoolData.h"

namespace {

// Demo folder fixed at build time; the trailing slash lets shipped file names be appended
// directly.
const QString DemoData = QStringLiteral(ZX_DEMO_DATA_DIR) + QLatin1Char('/');

// One expected row per scale, compared field by field with SchoolShapeAt and SchoolFigures;
// LargestQuestions is checked against the shape itself because the figures do not carry it.
struct TScaleCase {
    const char *Name;
    int Scale;
    int Trees, Categories, BigTreeCategories, BigTreeListLines, ListLines, ExerciseFiles, LargestQuestions,
        Students, Results;
};

// Lets googletest print a failing row by name and scale instead of as raw bytes.
void PrintTo(const TScaleCase &c, std::ostream *os) { *os << c.Name << " (scale " << c.Scale << ")"; }

class SchoolScales : public testing::TestWithParam<TScaleCase> {};

// 10 and 100 are the figures the benchmarks are measured on; 1 stays near the demo.
TEST_P(SchoolScales, GiveTheirFigures)
{
    const TScaleCase &c = GetParam();
    // The figures are predicted from the shape alone, without writing any files.
    const TSchoolShape shape = SchoolShapeAt(c.Scale);
    const TSchoolFigures f = SchoolFigures(shape);
    EXPECT_EQ(f.Trees, c.Trees);
    EXPECT_EQ(f.Categories, c.Categories);
    EXPECT_EQ(f.BigTreeCategories, c.BigTreeCategories);
    EXPECT_EQ(f.BigTreeListLines, c.BigTreeListLines);
    EXPECT_EQ(f.ListLines, c.ListLines);
    EXPECT_EQ(f.ExerciseFiles, c.ExerciseFiles);
    EXPECT_EQ(shape.LargestQuestions, c.LargestQuestions);
    EXPECT_EQ(f.Students, c.Students);
    EXPECT_EQ(f.Results, c.Results);
}

// Hundred row traced: the big tree has 50 tops of 1+3×(1+12) = 40 categories, so 2000; its lines
// are 2000×50 plus 9 extra on each of the 50 tops, so 100450; then 59 course trees add 200
// categories of 50 lines each.
INSTANTIATE_TEST_SUITE_P(
    Scales, SchoolScales,
    testing::Values(TScaleCase{"demo", 1, 3, 36, 0, 0, 108, 24, 30, 3, 15},
                    TScaleCase{"ten", 10, 20, 4000, 0, 0, 200000, 1000, 2000, 100, 2000},
                    TScaleCase{"hundred", 100, 60, 2000 + 59 * 200, 2000, 100450, 100450 + 59 * 10000, 10000, 20000,
                               1000, 100000}),
    [](const testing::TestParamInfo<TScaleCase> &info) { return std::string(info.param.Name); });

// Course trees have 2 tops of 1+1×(1+2) = 4 categories, 8 in all; the big tree has 2 tops of
// 1+2×(1+1) = 5, so 10. LargestQuestions 300 lifts exercise 0 far above the usual 10 to 30.
// Thirteen exercise files are enough to cover all six kinds.
TSchoolShape SmallShape()
{
    TSchoolShape shape;
    shape.Trees = 2;
    shape.Tree = {2, 1, 2, 0};
    shape.BigTree = {2, 2, 1, 3};
    shape.LinesPerList = 4;
    shape.ExerciseFiles = 13;
    shape.LargestQuestions = 300;
    shape.Students = 5;
    shape.ResultsPerStudent = 8;
    return shape;
}

// Maps each file's path, relative to the folder and including hidden files in subfolders, to its
// bytes. An unreadable file fails the test but is still stored, with empty bytes.
QMap<QString, QByteArray> FilesOf(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QByteArray bytes;
        EXPECT_TRUE(ReadWholeFile(path, bytes)) << path.toStdString();
        files.insert(QDir(folder).relativeFilePath(path), bytes);
    }
    return files;
}

class SmallSchool : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Root.isValid());
        Data = Root.filePath("school") + QLatin1Char('/');
        QString error;
        // The "school" subfolder does not exist yet, so it counts as empty; Written receives the
        // counts MakeSchool reports for what it wrote.
        ASSERT_TRUE(MakeSchool(Data, Shape, DemoData, &error, &Written)) << error.toStdString();
        // Registers the Drill folder so FindDrillFile can resolve the bare names in list files;
        // TearDown clears the registration before the temporary folder is removed.
        Folders.DrillFolders << Data + "Drill";
        SetLookupFolders(&Folders);
    }
    void TearDown() override { SetLookupFolders(nullptr); }

    QTemporaryDir Root;
    QString Data;
    // Initialised before SetUp runs, so MakeSchool and every check use the same shape.
    const TSchoolShape Shape = SmallShape();
    TSchoolFigures Written;
    TDrillFolders Folders;
};

// The trees in the order file load whole, every list names an exercise that
// is there and loads, and each file holds what the program's writer writes.
TEST_F(SmallSchool, TreesListsAndExercisesReadWhole)
{
    QStringList order;
    ASSERT_TRUE(LoadStringsFromFile(order, Data + "Data/zx50.tro"));
    // The stored order must equal what the program would build from the Trees folder.
    EXPECT_EQ(order, BuildTreeOrderLines(Data + "Trees/"));
    const std::vector<TTreeOrderEntry> entries = ParseTreeOrder(order);
    // Three entries: the big tree plus the two course trees.
    ASSERT_EQ(int(entries.size()), 3);
    int categories = 0, lines = 0;
    QSet<QString> named;
    for (const TTreeOrderEntry &entry : entries) {
        const QString treeFile = Data + "Trees/" + entry.FileName;
        TTextTree tree;
        ASSERT_TRUE(LoadTreeFile(treeFile, tree)) << treeFile.toStdString();
        EXPECT_TRUE(tree.Error.isEmpty()) << tree.Error.toStdString();
        QString first, second;
        SplitCaptions(tree.Captions, first, second);
        EXPECT_EQ(first, entry.Caption);
        QByteArray stored;
        ASSERT_TRUE(ReadWholeFile(treeFile, stored));
        // Writing the loaded tree back must reproduce the stored bytes exactly.
        EXPECT_EQ(WriteTextTree(tree.Captions, tree.Nodes), stored) << treeFile.toStdString();
        // The big tree is recognised only by its caption.
        const bool big = entry.Caption == SchoolBigTreeName();
        EXPECT_EQ(CountNodes(tree.Nodes), big ? Shape.BigTree.Categories() : Shape.Tree.Categories());
        categories += CountNodes(tree.Nodes);
        WalkNodes(tree.Nodes, [&](const TTreeNodeRec &node, int level) {
            ASSERT_TRUE(node.Data);
            QStringList list;
            const QString listFile = GetListFolder(treeFile) + node.Data->ListFile;
            ASSERT_TRUE(LoadStringsFromFile(list, listFile));
            QByteArray listBytes;
            ASSERT_TRUE(ReadWholeFile(listFile, listBytes));
            EXPECT_EQ(JoinTextLines(list), listBytes) << listFile.toStdString();
            // Only the big tree's top categories carry TopExtraLines, here 3 more than the usual
            // 4.
            EXPECT_EQ(list.size(), Shape.LinesPerList + (big && level == 0 ? Shape.BigTree.TopExtraLines : 0));
            lines += int(list.size());
            for (const QString &name : list) {
                EXPECT_TRUE(QFileInfo(FindDrillFile(name)).isFile()) << name.toStdString();
                named.insert(name);
            }
        });
    }
    EXPECT_EQ(categories, Written.Categories);
    EXPECT_EQ(lines, Written.ListLines);
    // The 110 list lines (32 per course tree and 46 in the big tree) cycle through the exercises,
    // so all 13 are named.
    EXPECT_EQ(named.size(), Shape.ExerciseFiles);

    const QStringList drills = QDir(Data + "Drill").entryList(QDir::Files);
    ASSERT_EQ(drills.size(), Shape.ExerciseFiles);
    QSet<int> kinds;
    int questions = 0;
    for (const QString &name : drills) {
        const QString path = Data + "Drill/" + name;
        TDrill drill;
        ASSERT_NO_THROW(drill.LoadFromFile(path, QString())) << name.toStdString();
        // The file type in the header must match the kind that the file's extension stands for.
        EXPECT_EQ(int(drill.Header.FileType), KindOfExt(FileExt(name))) << name.toStdString();
        EXPECT_EQ(drill.Header.QuestionCount, drill.Questions.Count());
        kinds.insert(drill.Header.FileType);
        questions += drill.Questions.Count();
        QByteArray stored;
        ASSERT_TRUE(ReadWholeFile(path, stored));
        // Saving the loaded exercise must give back the stored bytes.
        EXPECT_EQ(drill.SaveToBytes(), stored) << name.toStdString();
    }
    EXPECT_EQ(questions, Written.Questions);
    // Thirteen files cycling through six kinds cover every kind at least once.
    EXPECT_GE(kinds.size(), 6);
    TDrill largest;
    // Exercise 0 is the one MakeSchool raises to LargestQuestions.
    largest.LoadFromFile(Data + "Drill/" + SchoolExerciseName(0), QString());
    EXPECT_EQ(largest.Questions.Count(), Shape.LargestQuestions);
}

// Every student is read back with all results, each naming an exercise
// that is there, with both kinds of session, marks and several dates.
TEST_F(SmallSchool, StudentsFileLoadsWithEveryResult)
{
    TStudents students;
    QString problem;
    ASSERT_TRUE(students.LoadFromFile({Data + "Data/zx50.sta", QString(), QString()}, &problem))
        << problem.toStdString();
    ASSERT_EQ(students.Count(), Shape.Students);
    // The first student is always the default one.
    EXPECT_EQ(students[0].Name, DefaultStudentKey);
    QSet<QString> names, files;
    QSet<int> tests, percents;
    for (const TStudentItem &student : students) {
        names.insert(student.Name);
        ASSERT_EQ(student.Stats.Count(), Shape.ResultsPerStudent) << student.Name.toStdString();
        // Dates must not decrease within a student, because results are generated in sorted time
        // order.
        double last = 0;
        for (const TStatItem &item : student.Stats) {
            EXPECT_TRUE(QFileInfo(item.FileName).isFile()) << item.FileName.toStdString();
            files.insert(item.FileName);
            tests.insert(item.IsTest);
            // A missing stored percent counts as -1; more than five distinct values show the marks
            // are spread.
            percents.insert(StoredPercent(item).value_or(-1));
            EXPECT_GE(item.Mark, 1);
            EXPECT_LE(item.Mark, 6);
            EXPECT_EQ(item.CorrectAnswers + item.WrongAnswers, item.Questions);
            EXPECT_GE(item.Date, last);
            last = item.Date;
        }
    }
    EXPECT_EQ(names.size(), Shape.Students);
    // Among the 40 results, both test and practice sessions appear.
    EXPECT_EQ(tests, QSet<int>({0, 1}));
    EXPECT_GT(percents.size(), 5);
    // Results spread over more exercises than one student's count of results.
    EXPECT_GT(files.size(), Shape.ResultsPerStudent);
    EXPECT_EQ(Written.Results, Shape.Students * Shape.ResultsPerStudent);
}

// The same shape writes the same files again; only the results' paths differ
// with the folder. The shipped dictionary and comment sets come as they are.
TEST_F(SmallSchool, RepeatsByteForByteAndCarriesTheShippedContent)
{
    // A second school from the same shape, written to a sibling folder.
    const QString again = Root.filePath("again") + QLatin1Char('/');
    TSchoolFigures figures;
    ASSERT_TRUE(MakeSchool(again, Shape, DemoData, nullptr, &figures));
    QMap<QString, QByteArray> first = FilesOf(Data), second = FilesOf(again);
    qint64 bytes = 0;
    // Every file in the folder is written through the counting writer, so the byte total must
    // match.
    for (const QByteArray &file : std::as_const(first)) bytes += file.size();
    EXPECT_EQ(Written.Bytes, bytes);
    // The students file is set aside because its results store absolute exercise paths under each
    // folder.
    const QByteArray students = first.take("Data/zx50.sta");
    const QByteArray studentsAgain = second.take("Data/zx50.sta");
    EXPECT_EQ(first, second);
    TStudents a, b;
    a.LoadFromFile({Data + "Data/zx50.sta", QString(), QString()});
    b.LoadFromFile({again + "Data/zx50.sta", QString(), QString()});
    // After the paths are rewritten to the first folder, both student sets must save to the same
    // bytes.
    for (TStudentItem &student : b)
        for (TStatItem &item : student.Stats) item.FileName.replace(again, Data);
    EXPECT_EQ(a.SaveToBytes(), b.SaveToBytes());
    EXPECT_FALSE(students.isEmpty());

    // Shipped files must be copied byte for byte.
    for (const char *name : {"DICT/zx50.slo", "Comments/ZComm_0.gra", "Data/zx50.add"}) {
        const QString shipped = QString::fromLatin1(name);
        QByteArray demo;
        ASSERT_TRUE(ReadWholeFile(DemoData + shipped, demo)) << shipped.toStdString();
        EXPECT_EQ(first.value(shipped), demo) << shipped.toStdString();
    }
    // Trees from the demo folder are not copied; only the dictionary and comment sets and one Data
    // file are.
    EXPECT_FALSE(first.contains("Trees/Typy.cat"));
}

// A folder that holds anything is refused and left as it was.
TEST(SchoolFolder, NotEmptyIsRefusedUntouched)
{
    QTemporaryDir root;
    const QString kept = root.filePath("Data/zx50.sta");
    ASSERT_TRUE(QDir().mkpath(root.filePath("Data")));
    // The pre-existing file makes the folder non-empty.
    ASSERT_TRUE(WriteFileSafely(kept, "kept"));
    QString error;
    // No shipped folder is given, so nothing would be copied even if the folder were accepted.
    EXPECT_FALSE(MakeSchool(root.path(), SmallShape(), QString(), &error));
    EXPECT_TRUE(error.contains("not empty")) << error.toStdString();
    QByteArray bytes;
    ASSERT_TRUE(ReadWholeFile(kept, bytes));
    EXPECT_EQ(bytes, "kept");
    // Only the original Data folder remains; neither Trees nor Drill was created.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Data"});
}

}  // namespace
