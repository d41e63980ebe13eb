// The statistics window over a students file, and the main window's
// statistics and help commands.

#include <gtest/gtest.h>

#include "tests/core/PrintQt.h"

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QTabWidget>
#include <QTreeWidget>
#include <QPointer>
#include <QDateTime>
#include <QAbstractItemModel>

#include <optional>
#include <utility>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QLineSeries>
#include <QtCharts/QBarSeries>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>

#include "core/students.h"
#include "core/tools.h"
#include "main/TTreeViewExUnit.h"
#include "navdata/TreeFiles.h"
#include "navdata/StatSeries.h"
#include "main/stat.h"
#include "sessions/SkinButton.h"
#include "tests/common/ModalScript.h"
#include "tests/common/SettledStudents.h"
#include "tests/common/InterfaceLanguages.h"
#include "tests/main/OpenFixture.h"

namespace {

// Records each help request as "file context" or "file index", so a test compares exactly what was
// asked for.
class RecordingHelp : public IHelpViewer {
public:
    void ShowHelp(const QString &file, int context) override { Shown << QStringLiteral("%1 %2").arg(file).arg(context); }
    void ShowIndex(const QString &file) override { Shown << QStringLiteral("%1 index").arg(file); }
    QStringList Shown;
};

// Builds one history entry. CorrectAnswers uses integer division, so mark 4 gives 40/6 = 6 of the
// 10 questions. date is in days, the unit DateTimeToDays yields.
TStatItem Result(const QString &file, int mark, bool test = true, double date = 46000)
{
    TStatItem item;
    item.FileName = file;
    item.IsTest = test ? 1 : 0;
    item.Mark = quint8(mark);
    item.Questions = 10;
    item.CorrectAnswers = quint16(mark * 10 / 6);
    item.Date = date;
    return item;
}

// Three exercises in two drill folders, with Alfa's and Beta's full file names kept in A and B.
// The current student is Ala rather than the default, and a language file names the default
// student Gość.
class StatWindow : public OpenFixture {
protected:
    void SetUp() override
    {
        OpenFixture::SetUp();
        A = WriteExercise("a.MLT", 0, 50, "Alfa");
        B = WriteExercise("sub/b.MLT", 0, 70, "Beta");
        WriteExercise("sub/c.MLT", 0, 50, "Gamma");
        Frm->DrillFolders = {DrillDir, DrillDir + "/sub"};
        ZXOptions.StudentName = "Ala";
        ZXOptions.UseDefaultStudent = false;
        // Reading the students takes the default student's name from the language file.
        ZXOptions.Language.FileName = "test.lng";
        EXPECT_TRUE(SaveStringsToFile({"[Main]", "DefaultStudentName=Gość"}, ProgramDir + "test.lng"));
    }
    // Writes Ala first and the default student, by its key, second, into the students file the
    // window reads.
    void WriteStudents(const QVector<TStatItem> &ala, const QVector<TStatItem> &defaults = {})
    {
        TStudents students;
        TStudentItem &a = students.Add();
        a.Name = "Ala";
        for (const TStatItem &r : ala) a.Stats.Add() = r;
        TStudentItem &d = students.Add();
        d.Name = DefaultStudentKey;
        for (const TStatItem &r : defaults) d.Stats.Add() = r;
        QDir().mkpath(DataDir + "Data");
        students.SaveToFile(DataDir + "Data/zx50.sta");
    }
    // Returns the value axis drawn on the chart's left, or null when there is none or it is not a
    // value axis.
    static QValueAxis *LeftAxis(QChart *chart)
    {
        for (QAbstractAxis *axis : chart->axes(Qt::Vertical))
            if (axis->alignment() == Qt::AlignLeft) return qobject_cast<QValueAxis *>(axis);
        return nullptr;
    }
    // Counts the bar sets of the first series when it is a stacked bar series; -1 means the first
    // series is missing or of another kind.
    static int BarsShown(QChart *chart)
    {
        const QList<QAbstractSeries *> series = chart->series();
        auto *bars = series.isEmpty() ? nullptr : qobject_cast<QStackedBarSeries *>(series.first());
        return bars ? bars->count() : -1;
    }
    QString A, B;
};

}  // namespace

TEST_F(StatWindow, TheCurrentStudentIsShownAtOnceAndAnotherOnChoosing)
{
    // Of Ala's four entries, gone.MLT names no exercise and is dropped, while "b.MLT" without a
    // folder is still found. That leaves three rows, and the third, not a test, is unticked.
    WriteStudents({Result(A, 4), Result("b.MLT", 5), Result(A, 0, false), Result("gone.MLT", 3)}, {Result(A, 6)});
    TStatFrm form(Frm);
    form.BranchMode = false;
    form.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.cbStudents->currentText(), "Ala");
    EXPECT_GE(form.cbStudents->findText(DefaultStudent), 0);
    EXPECT_EQ(form.tlHist->topLevelItemCount(), 3);   // the missing exercise is left out
    EXPECT_EQ(form.Series().Bars.size(), 3);
    EXPECT_EQ(form.tlHist->topLevelItem(0)->text(1), "Alfa");
    EXPECT_EQ(form.tlHist->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(form.tlHist->topLevelItem(2)->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(form.cbStudents->isEnabled());

    // Choosing the default student rebuilds the list from its single entry (mark 6), and no wait
    // cursor is left set.
    form.cbStudents->setCurrentIndex(form.cbStudents->findText(DefaultStudent));
    EXPECT_EQ(form.tlHist->topLevelItemCount(), 1);
    ASSERT_EQ(form.Series().Bars.size(), 1);
    EXPECT_EQ(form.Series().Bars[0].Mark, 6);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// On a folder whose students file changed long before, the window reads it
// once: choosing students again and again reads nothing more.
TEST_F(StatWindow, ChoosingStudentsReadsTheStudentsFileNoMore)
{
    WriteStudents({Result(A, 4), Result(B, 5), Result(A, 0, false)}, {Result(A, 6)});
    // SettledStudents makes the file's time old enough to count as unchanged. Reads and parses are
    // counted only around the switching, so the window's opening read is left out.
    const SettledStudents settled;
    int reads = -1, parses = -1;
    std::vector<int> bars;
    ModalScript script([&](QDialog *dialog) {
        auto *form = qobject_cast<TStatFrm *>(dialog);
        ASSERT_NE(form, nullptr);
        reads = TStudents::StoredReads();
        parses = TStudents::StoredParses();
        for (int round = 0; round < 3; ++round)
            for (const QString &name : {DefaultStudent, QStringLiteral("Ala")}) {
                form->cbStudents->setCurrentIndex(form->cbStudents->findText(name));
                bars.push_back(int(form->Series().Bars.size()));
            }
        reads = TStudents::StoredReads() - reads;
        parses = TStudents::StoredParses() - parses;
        form->btClose->click();
    });
    Frm->btStat->click();
    ASSERT_TRUE(script.Ran());
    // Default then Ala, three times over, gives 1 then 2 bars each round, so the right data comes
    // back without a read.
    EXPECT_EQ(bars, (std::vector<int>{1, 2, 1, 2, 1, 2}));
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(parses, 0);
}

// Each of columns 2 to 5 must be at least as wide as its widest cell, measured in the list's own
// font.
TEST_F(StatWindow, TheHistoryColumnsHoldTheirWidestCellsWhole)
{
    const QString longName = WriteExercise("sub/a_rather_long_name_of_an_exercise_file.MLT", 0, 50, "Delta");
    WriteStudents({Result(A, 4), Result(longName, 6), Result(B, 2, false)});
    TStatFrm form(Frm);
    form.BranchMode = false;
    form.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(form.tlHist->topLevelItemCount(), 3);
    const QFontMetrics metrics(form.tlHist->font());
    for (int column = 2; column <= 5; ++column)
        for (int row = 0; row < form.tlHist->topLevelItemCount(); ++row) {
            const QString text = form.tlHist->topLevelItem(row)->text(column);
            EXPECT_GE(form.tlHist->columnWidth(column), metrics.horizontalAdvance(text))
                << "column " << column << " cuts " << text.toStdString();
        }
}

// The history's dates are in the interface language's way; a window made
// before a change of language takes the new one too.
TEST_F(StatWindow, DatesFollowTheInterfaceLanguage)
{
    const QDateTime at(QDate(2026, 12, 16), QTime(9, 5));
    WriteStudents({Result(A, 4, true, DateTimeToDays(at))});
    QWidget earlier;
    // earlier was made outside the loop, so its locale shows that an existing widget follows each
    // language change.
    InEachInterfaceLanguage([&](const QLocale &shown) {
        EXPECT_EQ(earlier.locale(), shown);
        TStatFrm form(Frm);
        form.BranchMode = false;
        form.show();
        QCoreApplication::processEvents();
        ASSERT_EQ(form.tlHist->topLevelItemCount(), 1);
        // The date and the time each use the locale's short format, joined by one space.
        EXPECT_EQ(form.tlHist->topLevelItem(0)->text(3), shown.toString(at.date(), QLocale::ShortFormat) + u' '
                                                            + shown.toString(at.time(), QLocale::ShortFormat));
    });
}

TEST_F(StatWindow, TheResultsChartIsDrawnWithABarAClickShowsItsFile)
{
    WriteStudents({Result(A, 4), Result(B, 6)});
    TStatFrm form(Frm);
    form.BranchMode = false;
    form.show();
    // The results page is made current and events run, so the chart is laid out before it is
    // grabbed.
    form.PageControl->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(BarsShown(form.Chart2), 2);
    const QImage picture = form.Chart2View->grab().toImage();
    int red = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // Counts pixels within 12 of each channel of the first bar's colour; over 200 of them
            // show that bar was drawn.
            if (qAbs(c.red() - 0xE0) < 12 && qAbs(c.green() - 0x3C) < 12 && qAbs(c.blue() - 0x31) < 12) ++red;
        }
    EXPECT_GT(red, 200);   // the first bar, in its own colour

    // A click on bar 1 shows B's full file name after two spaces. Leaving and re-entering the page
    // brings back the hint shown before any click.
    const QString hint = form.bvFileName->text();
    EXPECT_FALSE(hint.isEmpty());
    form.BarClicked(1);
    EXPECT_TRUE(form.bvFileName->text().startsWith("  " + B + " ")) << form.bvFileName->text().toStdString();
    form.PageControl->setCurrentIndex(2);
    form.PageControl->setCurrentIndex(1);
    EXPECT_EQ(form.bvFileName->text(), hint);
}

TEST_F(StatWindow, ChartsArePagedByTenBarsAndTwentyPoints)
{
    QVector<TStatItem> results;
    // 25 results: at ten bars a page the results chart has three pages, five on the last. The
    // progress chart's starting point (0, 0) makes 26 points, two pages at twenty.
    for (int i = 0; i < 25; ++i) results << Result(i % 2 ? A : B, 1 + i % 6);
    WriteStudents(results);
    TStatFrm form(Frm);
    form.BranchMode = false;
    form.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.ChartPageCount(TStatFrm::ResultsChart), 3);
    EXPECT_EQ(form.ChartPageCount(TStatFrm::ProgressChart), 2);   // 26 points with (0, 0)
    EXPECT_EQ(BarsShown(form.Chart2), 10);
    form.ShowChartPage(TStatFrm::ResultsChart, 2);
    EXPECT_EQ(BarsShown(form.Chart2), 5);
    // A page past the end is clamped to the last one, where Next is disabled and Prev enabled.
    form.ShowChartPage(TStatFrm::ResultsChart, 9);
    EXPECT_EQ(form.ChartPage(TStatFrm::ResultsChart), 2);
    form.PageControl->setCurrentIndex(1);
    EXPECT_FALSE(form.btNextPage->isEnabled());
    EXPECT_TRUE(form.btPrevPage->isEnabled());
}

TEST_F(StatWindow, TheProgressAxisIsFiveTimesTheBranchOrTheFolderFileCount)
{
    // The whole folder (three files) tops Chart1's left axis at 3 and Chart3's at 6. A branch of
    // two files tops Chart1's at 10.
    WriteStudents({Result(A, 4)});
    {
        TStatFrm whole(Frm);
        whole.BranchMode = false;
        whole.FormShow();
        EXPECT_EQ(whole.FolderFileCount, 3);
        ASSERT_NE(LeftAxis(whole.Chart1), nullptr);
        EXPECT_EQ(LeftAxis(whole.Chart1)->max(), 3);
        EXPECT_EQ(LeftAxis(whole.Chart3)->max(), 6);
    }
    TStatFrm branch(Frm);
    branch.BranchFiles = {A, B};
    branch.FormShow();
    EXPECT_EQ(LeftAxis(branch.Chart1)->max(), 10);
}

// The exercise folders are listed once while they stay as they were: a
// school's folder of ten thousand files is not listed at each opening. A
// folder that changed is listed again, also when its times were too recent
// to tell a change within their step.
TEST_F(StatWindow, TheExerciseFoldersAreListedAgainOnlyOnceTheyChanged)
{
    WriteStudents({Result(A, 4)});
    // Moves the folder-count clock a day ahead, in nanoseconds, so every folder's time looks long
    // settled. The destructor restores the real clock.
    struct TFolderTimesSettled {
        TFolderTimesSettled() { SetFolderCountClock(ADayLater); }
        ~TFolderTimesSettled() { SetFolderCountClock(nullptr); }
        static qint64 ADayLater() { return (QDateTime::currentSecsSinceEpoch() + 86400) * 1000000000; }
    };
    // Held in an optional so the real clock can come back partway through the test.
    std::optional<TFolderTimesSettled> settled;
    settled.emplace();
    // Opens the statistics window by its button and returns the file count it saw and how many
    // folder listings that opening made.
    const auto open = [this] {
        int count = -1;
        ModalScript script([&](QDialog *dialog) {
            auto *form = qobject_cast<TStatFrm *>(dialog);
            ASSERT_NE(form, nullptr);
            count = form->FolderFileCount;
            form->btClose->click();
        });
        const int before = ExerciseFolderListings();
        Frm->btStat->click();
        EXPECT_TRUE(script.Ran());
        return std::pair{count, ExerciseFolderListings() - before};
    };
    // The fixture's two exercise folders, each listed at the first opening.
    EXPECT_EQ(open(), std::pair(3, 2));
    EXPECT_EQ(open(), std::pair(3, 0));
    EXPECT_EQ(open(), std::pair(3, 0));
    WriteExercise("sub/d.MLT", 0, 50, "Delta");
    // A new file in sub lists only that folder again: four files, one listing.
    EXPECT_EQ(open(), std::pair(4, 1));
    EXPECT_EQ(open(), std::pair(4, 0));
    // Read by the wall clock the folders changed a moment ago: each opening lists them.
    settled.reset();
    // By the real clock the top folder changed just now, too recently to tell a later change, so
    // each opening lists it again.
    WriteExercise("e.MLT", 0, 50, "Epsilon");
    EXPECT_EQ(open(), std::pair(5, 1));
    EXPECT_EQ(open().second, 1);
}

// The student box is filled in one pass: each student's name once, in the
// students' order, without a search of the box for each of them.
TEST_F(StatWindow, TheStudentBoxIsFilledInOnePass)
{
    TStudents students;
    QStringList expected;
    for (int i = 0; i < 50; ++i) {
        // Fifty students whose names repeat after forty, with the default key at index 7. expected
        // keeps each shown name once, in the order first met.
        const QString name = i == 7 ? QString(DefaultStudentKey) : QStringLiteral("Uczeń %1").arg(i % 40);
        students.Add().Name = name;
        // The default student by the name the language file gives it.
        const QString shown = i == 7 ? QStringLiteral("Gość") : name;
        if (!expected.contains(shown)) expected << shown;
    }
    students.Add().Name = QString();   // a blank name is left out
    QDir().mkpath(DataDir + "Data");
    students.SaveToFile(DataDir + "Data/zx50.sta");
    ZXOptions.StudentName = "Uczeń 12";
    TStatFrm form(Frm);
    form.BranchMode = false;
    int insertions = 0;
    // Counts insertions into the box's model; a single one means every name went in at once.
    QObject::connect(form.cbStudents->model(), &QAbstractItemModel::rowsInserted, [&] { ++insertions; });
    form.FormShow();
    QStringList shown;
    for (int i = 0; i < form.cbStudents->count(); ++i) shown << form.cbStudents->itemText(i);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(form.cbStudents->currentText(), "Uczeń 12");
    EXPECT_EQ(insertions, 1);
}

// cbStudentsChange redraws the chart. The QPointer turns null once the old area's line is deleted,
// proving no old line stays behind.
TEST_F(StatWindow, ARedrawnProgressChartLeavesNoLineBehind)
{
    WriteStudents({Result(A, 4)});
    TStatFrm form(Frm);
    form.BranchMode = false;
    form.FormShow();
    ASSERT_EQ(form.Chart1->series().size(), 1);
    auto *area = qobject_cast<QAreaSeries *>(form.Chart1->series().first());
    ASSERT_NE(area, nullptr);
    const QPointer<QLineSeries> line = area->upperSeries();
    ASSERT_FALSE(line.isNull());
    form.cbStudentsChange();
    EXPECT_TRUE(line.isNull()) << "the old chart's line outlived its area";
    ASSERT_EQ(form.Chart1->series().size(), 1);
}

TEST_F(StatWindow, ABranchWithDescendantsTakesTheirListsAndNothingElse)
{
    // top.tvt lists a.MLT and b.MLT; child.tvt repeats a.MLT in another case, adds c.MLT and a
    // blank line; none.tvt is never written; the sibling lies outside the branch.
    ZXOptions.DrillCategoryFile = DataDir + "Trees/Typy.cat";
    const QString lists = GetListFolder(ZXOptions.DrillCategoryFile);
    QDir().mkpath(lists);
    ASSERT_TRUE(SaveStringsToFile({"a.MLT", "b.MLT"}, lists + "top.tvt"));
    ASSERT_TRUE(SaveStringsToFile({"A.mlt", "c.MLT", ""}, lists + "child.tvt"));
    ASSERT_TRUE(SaveStringsToFile({"other.MLT"}, lists + "sibling.tvt"));
    QTreeWidget tree;
    auto *top = new TTreeNode(TTreeNodeRec::Category(TTreeNodeData("top.tvt", "Top", "Top")));
    auto *child = new TTreeNode(TTreeNodeRec::Category(TTreeNodeData("child.tvt", "Child", "Child")));
    auto *grandchild = new TTreeNode(TTreeNodeRec::Category(TTreeNodeData("none.tvt", "None", "None")));
    auto *sibling = new TTreeNode(TTreeNodeRec::Category(TTreeNodeData("sibling.tvt", "Sib", "Sib")));
    tree.addTopLevelItem(top);
    tree.addTopLevelItem(sibling);
    top->addChild(child);
    child->addChild(grandchild);

    QStringList only, all;
    // Without descendants only top's two files come back. With them c.MLT is added once, and A.mlt
    // is not repeated; each name is given its full path in the drill folders.
    Frm->CollectBranchFiles(top, false, only);
    Frm->CollectBranchFiles(top, true, all);
    EXPECT_EQ(only, (QStringList{A, DrillDir + "/sub/b.MLT"}));
    EXPECT_EQ(all, (QStringList{A, DrillDir + "/sub/b.MLT", DrillDir + "/sub/c.MLT"}));
}

// The statistics button opens the window over all exercises, titled Statystyka. Its help button
// asks for context 13100 in the program's help file.
TEST_F(StatWindow, TheStatisticsButtonShowsAllExercisesAndItsHelpTheTopic)
{
    WriteStudents({Result(A, 4)});
    RecordingHelp help;
    SetHelpViewer(&help);
    Frm->HTMLHelp.FileName = ProgramDir + "zxr50.chm";   // as the window's showing sets it
    bool whole = false;
    QString title;
    ModalScript script([&](QDialog *dialog) {
        auto *form = qobject_cast<TStatFrm *>(dialog);
        ASSERT_NE(form, nullptr);
        whole = !form->BranchMode;
        title = form->windowTitle();
        form->btHelp->click();
        form->btClose->click();
    });
    Frm->btStat->click();
    SetHelpViewer(nullptr);
    EXPECT_TRUE(script.Ran());
    EXPECT_TRUE(whole);
    EXPECT_EQ(title, "Statystyka");
    EXPECT_EQ(help.Shown, QStringList{ProgramDir + "zxr50.chm 13100"});
}

// Handbook picks the file a request must name: HandbookFile, set in each test, or zxr50.chm in the
// program folder.
struct THelpCommandCase {
    const char *Name;
    std::function<void(TMainFrm *)> Run;
    bool Handbook;
    const char *Shown;   // the context, or "index"
};
void PrintTo(const THelpCommandCase &c, std::ostream *os) { *os << c.Name; }

class HelpCommands : public OpenFixture, public testing::WithParamInterface<THelpCommandCase> {};

TEST_P(HelpCommands, EachCommandOpensItsFile)
{
    RecordingHelp help;
    SetHelpViewer(&help);
    HandbookFile = ProgramDir + "zx50gr.chm";
    GetParam().Run(Frm);
    SetHelpViewer(nullptr);
    const QString file = GetParam().Handbook ? HandbookFile : ProgramDir + "zxr50.chm";
    EXPECT_EQ(help.Shown, QStringList{file + " " + GetParam().Shown});
}

// The buttons ask for context 0 and the menu actions for the file's index, once in each help file.
INSTANTIATE_TEST_SUITE_P(
    Cases, HelpCommands,
    testing::Values(
        THelpCommandCase{"HelpButton", [](TMainFrm *f) { f->btPomoc->click(); }, false, "0"},
        THelpCommandCase{"HelpIndex", [](TMainFrm *f) { f->findChild<QAction *>("miHIndex")->trigger(); }, false, "index"},
        THelpCommandCase{"HandbookButton", [](TMainFrm *f) { f->btGramatyka->click(); }, true, "0"},
        THelpCommandCase{"HandbookIndex", [](TMainFrm *f) { f->findChild<QAction *>("miHandIndex")->trigger(); }, true, "index"}),
    [](const testing::TestParamInfo<THelpCommandCase> &info) { return std::string(info.param.Name); });
