#include "tests/sessions/DemoWindowFixture.h"

#include "core/marks.h"
#include "core/students.h"
#include "navdata/ExerciseRows.h"
#include "navdata/StatSeries.h"
#include "platform/FileLookup.h"
#include "sessions/GapText.h"
#include "sessions/LTETest.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include <numeric>

// A long-text test run to its end in the real window, then read back as the
// main window's list row, the statistics history and the results chart do:
// every one of them gives the learner's one percentage and one mark.
namespace {

struct GapResultCase {
    const char *File;
    QList<int> RightGaps;   // of each text in order; the other gaps are answered wrong
    int Percent;            // right gaps of all gaps, rounded
    int Gaps;
    int Mark;
    const char *Result;     // the list row's and the history's result
};
void PrintTo(const GapResultCase &c, std::ostream *os) { *os << c.File; }

class GapTextResult : public DemoWindowTest, public testing::WithParamInterface<GapResultCase> {
protected:
    void SetUp() override
    {
        DemoWindowTest::SetUp();
        UseLanguage(QStringLiteral("pl"));
        SetSessionServices(&Real);
        OldData = DataDir;
        DataDir = Folders.DataDir();
        QDir().mkpath(DataDir + QStringLiteral("Data"));
        ZXOptions.StudentName = QStringLiteral("Anna");
        ZXOptions.UseDefaultStudent = false;
        ZXOptions.SharedStatisticsFile.clear();
        OldStudents = Students;
        Students = &SessionStudents;
        LookupPlaces.DrillFolders = {QStringLiteral(ZX_DEMO_DRILL_DIR)};
        SetLookupFolders(&LookupPlaces);
    }
    void TearDown() override
    {
        DemoWindowTest::TearDown();
        Students = OldStudents;
        DataDir = OldData;
    }

    // Fills the gaps of the text on show, the first `right` of them right.
    static void Answer(TLTETestFrm &form, int right)
    {
        const QList<TGapPiece> pieces = form.Pieces();
        const QList<QWidget *> controls = form.ItemControls();
        int gap = 0;
        for (qsizetype i = 0; i < controls.size(); ++i) {
            if (!pieces[i].Gap) continue;
            TGapTextFrm::SetGapEntry(controls[i], gap++ < right ? FirstAlternative(pieces[i]) : QStringLiteral("x"));
        }
        form.btOKClick();
        form.btNextClick();
    }

    TRealStatisticsServices Real;
    TStudents SessionStudents;
    TStudents *OldStudents = nullptr;
    QString OldData;
};

TEST_P(GapTextResult, EndMessageRecordListRowHistoryAndChartGiveOneMark)
{
    const GapResultCase &c = GetParam();
    auto &form = static_cast<TLTETestFrm &>(OpenDemo(QString::fromLatin1(c.File), ModeTest));
    for (int right : c.RightGaps) Answer(form, right);
    ASSERT_TRUE(form.Finished);

    const QString percent = QStringLiteral(" %1 %").arg(c.Percent);
    const QString markName = CalcMarkName(50, c.Percent);
    ASSERT_FALSE(markName.isEmpty());
    EXPECT_TRUE(form.lInd->text().contains(percent)) << form.lInd->text().toStdString();
    const QString end = Real.Boxes.last().Text;
    EXPECT_TRUE(end.contains(QStringLiteral("\r\n") + markName + u' ')) << end.toStdString();
    EXPECT_TRUE(end.endsWith(percent)) << end.toStdString();

    // The students file holds the checked gaps and the mark they give.
    TStudents reread;
    ASSERT_TRUE(reread.LoadFromFile());
    const int student = reread.IndexOfStudent(QStringLiteral("Anna"));
    ASSERT_GE(student, 0);
    ASSERT_EQ(reread[student].Stats.Count(), 1);
    const TStatItem &record = reread[student].Stats[0];
    EXPECT_EQ(record.Questions, c.Gaps);
    EXPECT_EQ(record.CorrectAnswers + record.WrongAnswers, c.Gaps);
    EXPECT_EQ(record.CorrectAnswers, std::accumulate(c.RightGaps.begin(), c.RightGaps.end(), 0));
    EXPECT_EQ(record.Mark, c.Mark);

    // The list row after the session, as the main window refreshes it.
    TStatisticsSummary summary;
    reread.BuildSummary(summary);
    TRowContext context;
    context.Summary = &summary;
    context.Student = QStringLiteral("Anna");
    TExerciseRow row;
    FillResultCells(row, QString::fromLatin1(c.File), 50, context);
    EXPECT_EQ(row[colWynik], QString::fromUtf8(c.Result));
    EXPECT_EQ(row[colWynikID], QString::number(c.Mark));

    // The statistics window's history and results chart.
    TFileKeys keys;
    THeaderCache headers;
    const QVector<THistoryRow> history = BuildHistory(reread[student], TBranchFilter(), keys, headers);
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].Result, QString::fromUtf8(c.Result));
    const TChartSeries chart = BuildChartSeries(reread[student], TBranchFilter(), keys, headers);
    ASSERT_EQ(chart.Bars.size(), 1);
    EXPECT_EQ(chart.Bars[0].Mark, c.Mark);
}

// Two of the three texts are right in both, which counted as texts would be 67 %.
INSTANTIATE_TEST_SUITE_P(
    DemoLongTexts, GapTextResult,
    testing::Values(GapResultCase{"Holidays.LTE", {8, 5, 5}, 90, 20, 5, "bardzo dobry (90 %)"},
                    GapResultCase{"Town.LTM", {5, 6, 2}, 93, 14, 5, "bardzo dobry (93 %)"}),
    [](const testing::TestParamInfo<GapResultCase> &info) {
        return QFileInfo(QString::fromLatin1(info.param.File)).completeSuffix().toStdString();
    });

} // namespace
