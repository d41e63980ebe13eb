// The statistics line and the chart series of one student's results.

#include <gtest/gtest.h>

#include <QDir>

#include "core/cfg.h"
#include "core/kinds.h"
#include "core/marks.h"
#include "core/students.h"
#include "navdata/ExerciseRows.h"
#include "navdata/StatSeries.h"
#include "sessions/MixedItems.h"
#include "tests/common/DrillBuilder.h"
#include "tests/common/TestFolders.h"
#include "tests/core/PrintQt.h"

namespace {

// A TEST (or LEARN) result; the date is a day count, so ties are easy to make.
TStatItem Result(const QString &file, int mark, int questions = 10, int correct = 10, double date = 46000, bool test = true)
{
    // Builds one stored result. IsTest is 1 for a TEST and 0 for a LEARN, and the mark and counts
    // are narrowed to the record's field widths.
    TStatItem item;
    item.FileName = file;
    item.IsTest = test ? 1 : 0;
    item.Mark = quint8(mark);
    item.Questions = quint16(questions);
    item.CorrectAnswers = quint16(correct);
    item.Date = date;
    return item;
}

class StatSeries : public testing::Test {
protected:
    void SetUp() override
    {
        // Four exercises: a and b in the drill folder with minimums 50 and 70, c in sub, and the
        // temporary exercise file, whose results the chart treats apart.
        Drills = Folders.Root() + "/drill";
        QDir().mkpath(Drills + "/sub");
        TDrillBuilder(0).Minimum(50).Description("Alfa").SaveTo(Drills + "/a.MLT");
        TDrillBuilder(0).Minimum(70).Description("Beta").SaveTo(Drills + "/b.MLT");
        TDrillBuilder(0).Minimum(50).SaveTo(Drills + "/sub/c.MLT");
        TDrillBuilder(0).Minimum(50).SaveTo(Drills + "/TempZXDrill.MLT");
        Lookup.DrillFolders = {Drills, Drills + "/sub"};
        // Both folders are installed as the global lookup, so bare names like "c.MLT" can be
        // resolved in either one. TearDown removes the lookup again.
        SetLookupFolders(&Lookup);
    }
    void TearDown() override { SetLookupFolders(nullptr); }

    // Puts the results into one student in order and builds the chart. When branch is true, a
    // filter of the given files is applied. The filter and the builder share one key table.
    TChartSeries Series(const QVector<TStatItem> &results, bool branch = false, const QStringList &files = {})
    {
        TStudentItem student;
        for (const TStatItem &r : results) student.Stats.Add() = r;
        TFileKeys keys;
        THeaderCache headers;
        return BuildChartSeries(student, TBranchFilter(branch, files, keys), keys, headers);
    }
    // Computes the statistics line over the listed files only, for a student holding the results
    // in order.
    TStatLine Line(const QVector<TStatItem> &results, const QStringList &listed)
    {
        TStudentItem student;
        for (const TStatItem &r : results) student.Stats.Add() = r;
        TFileKeys keys;
        return ComputeStatLine(student, listed, keys);
    }

    TestFolders Folders;
    QString Drills;
    TDrillFolders Lookup;
};

}  // namespace

TEST_F(StatSeries, NoTestResultsGiveNoBarsNoPointsAndAZeroAverage)
{
    // A single LEARN result counts as learned, adds no bar or point, and leaves the average at 0%.
    const QVector<TStatItem> results{Result("a.MLT", 0, 10, 5, 46000, false)};
    const TChartSeries s = Series(results);
    EXPECT_TRUE(s.Bars.isEmpty());
    EXPECT_TRUE(s.Progress.isEmpty());
    EXPECT_TRUE(s.Average.isEmpty());
    const TStatLine line = Line(results, {"a.MLT"});
    EXPECT_EQ(line.Learned, 1);
    EXPECT_EQ(line.Tested, 0);
    EXPECT_EQ(StatLineText(line), "Learned :1, Tested: 0 (average result=0%)");
}

TEST_F(StatSeries, TwoResultsOfOneExerciseGiveTwoBarsButCountOnce)
{
    // "a.MLT" and the full path ending "/A.mlt" name one exercise despite the case, yet each
    // result still draws its own bar.
    const TChartSeries s = Series({Result("a.MLT", 3), Result(Drills + "/A.mlt", 5)});
    ASSERT_EQ(s.Bars.size(), 2);
    EXPECT_EQ(s.Bars[0].Mark, 3);
    EXPECT_EQ(s.Bars[1].Mark, 5);
    // The later result replaces the earlier: one exercise of mark 5.
    EXPECT_EQ(s.Progress, (QVector<double>{2, 4}));
    // Progress is the exercise's latest mark minus one: 3 gives 2, then the later 5 gives 4. The
    // average is taken over the latest marks.
    EXPECT_EQ(s.Average, (QVector<double>{3, 5}));
}

TEST_F(StatSeries, ProgressAndAverageOverSeveralExercises)
{
    const TChartSeries s = Series({Result("a.MLT", 6), Result("b.MLT", 2), Result("c.MLT", 3), Result("b.MLT", 4)});
    // Progress sums each latest mark minus one: a's 6 gives 5, b's 2 adds 1, c's 3 adds 2, and b's
    // later 4 lifts its share to 3, for 10. The averages are 6, 8/2, 11/3 and 13/3, rounded to two
    // decimals.
    EXPECT_EQ(s.Progress, (QVector<double>{5, 6, 8, 10}));
    EXPECT_EQ(s.Average, (QVector<double>{6, 4, 3.67, 4.33}));
}

TEST_F(StatSeries, TemporaryRandomExerciseAddsABarAndRepeatsThePreviousPoint)
{
    const TChartSeries s = Series({Result("a.MLT", 4), Result(Drills + "/TEMPZXDRILL.MLT", 6), Result("b.MLT", 2)});
    ASSERT_EQ(s.Bars.size(), 3);
    EXPECT_EQ(s.Bars[1].Mark, 6);
    // The temporary exercise's 6 is drawn, but its point repeats the one before: a's 4 gives
    // progress 3 twice. b's 2 then adds 1, and the marks 4 and 2 average to 3.
    EXPECT_EQ(s.Progress, (QVector<double>{3, 3, 4}));
    EXPECT_EQ(s.Average, (QVector<double>{4, 4, 3}));
}

struct TPercentCase {
    const char *Name;
    const char *File;
    int Minimum;   // the minimum the mark is converted with
};
void PrintTo(const TPercentCase &c, std::ostream *os) { *os << c.Name; }

class StatPercentMarks : public StatSeries, public testing::WithParamInterface<TPercentCase> {};

TEST_P(StatPercentMarks, APercentageMarkBecomesTheMarkOfThePassMinimum)
{
    // 85 is taken as a percentage and turned into a mark with the exercise's minimum. For the
    // missing file the expected minimum is 50.
    const TChartSeries s = Series({Result(QString::fromLatin1(GetParam().File), 85)});
    ASSERT_EQ(s.Bars.size(), 1);
    EXPECT_EQ(s.Bars[0].Mark, CalcMark(GetParam().Minimum, 85));
    EXPECT_LE(s.Bars[0].Mark, 6);
}

INSTANTIATE_TEST_SUITE_P(Cases, StatPercentMarks,
                         testing::Values(TPercentCase{"ExerciseOfMinimum50", "a.MLT", 50},
                                         TPercentCase{"ExerciseOfMinimum70", "b.MLT", 70},
                                         TPercentCase{"MissingExercise", "gone.MLT", 50}),
                         [](const testing::TestParamInfo<TPercentCase> &info) { return std::string(info.param.Name); });

TEST_F(StatSeries, BranchFilterMatchesByTheFoldersPathIgnoringCase)
{
    // The filter lists "/A.mlt" and "b.MLT". The results for a.MLT and the full B.MLT path match
    // them despite case and path form, and c.MLT is left out.
    const TChartSeries s =
        Series({Result("a.MLT", 4), Result(Drills + "/B.MLT", 5), Result("c.MLT", 2)}, true, {Drills + "/A.mlt", "b.MLT"});
    ASSERT_EQ(s.Bars.size(), 2);
    EXPECT_EQ(s.Bars[0].Mark, 4);
    EXPECT_EQ(s.Bars[1].Mark, 5);
}

TEST_F(StatSeries, LineCountsTheLatestResultOfEachExerciseOnce)
{
    // Two results of the same second: the one appended last counts.
    const TStatLine line = Line({Result("a.MLT", 3, 10, 5, 46000.5), Result("a.MLT", 6, 10, 10, 46000.5),
                                 Result("b.MLT", 5, 4, 3, 46001), Result("b.MLT", 2, 4, 1, 45999),
                                 Result("c.MLT", 2, 4, 1, 45999)},
                                {"a.MLT", Drills + "/B.MLT"});
    // a's two results share one time, so the later 10 of 10 counts. b's latest is the one at
    // 46001, with 3 of 4, and c is not listed. (100 + 75) / 2 is 87.5, shown rounded as 88%.
    EXPECT_EQ(line.Tested, 2);
    EXPECT_EQ(line.Learned, 0);
    EXPECT_DOUBLE_EQ(line.Average, 87.5);
    EXPECT_EQ(StatLineText(line), "Learned :0, Tested: 2 (average result=88%)");
}

TEST_F(StatSeries, AResultOfNoQuestionsHasNoPercentage)
{
    // With 0 questions there is no percentage. The result still counts as tested but adds 0 to the
    // average.
    EXPECT_FALSE(ResultPercent(Result("a.MLT", 1, 0, 0)).has_value());
    const TStatLine line = Line({Result("a.MLT", 1, 0, 0)}, {"a.MLT"});
    EXPECT_EQ(line.Tested, 1);
    EXPECT_EQ(line.Average, 0);

    TStudentItem student;
    student.Stats.Add() = Result("a.MLT", 1, 0, 0);
    student.Stats.Add() = Result("b.MLT", 5, 8, 7);
    student.Stats.Add() = Result("gone.MLT", 5, 8, 7);
    TFileKeys keys;
    THeaderCache headers;
    // gone.MLT does not exist, so rows come for a and b only. a shows its description Alfa with an
    // empty result. b's 7 of 8 shows as 88 % with the mark for minimum 70.
    const QVector<THistoryRow> rows = BuildHistory(student, TBranchFilter(), keys, headers);
    ASSERT_EQ(rows.size(), 2);   // the missing exercise is left out
    EXPECT_EQ(rows[0].Result, "");
    EXPECT_EQ(rows[0].Drill, "Alfa");
    EXPECT_EQ(rows[1].Result, CalcMarkName(70, 88) + " (88 %)");
    EXPECT_EQ(rows[1].FileName, "b.MLT");
}

// The record a mixed-kind TEST leaves for a file it had none for.
TEST_F(StatSeries, AMixedTestReadsAsATestWithItsResult)
{
    TDrillBuilder(21).Minimum(50).Description("Review").SaveTo(Drills + "/mix.QUE");
    // The default-student option is saved and turned off for the update. It is restored before the
    // assertion, so a failure does not leave it changed.
    const bool useDefault = ZXOptions.UseDefaultStudent;
    ZXOptions.UseDefaultStudent = false;
    TStudents students;
    students.Add().Name = QStringLiteral("Ala");
    // Records 8 of 10 at 80 percent for Ala on mix.QUE, for which she has no record yet.
    const bool updated = UpdatePercentRecord(students, QStringLiteral("Ala"), QStringLiteral("mix.QUE"), 80, 10, 8,
                                    QDate(2026, 12, 16), 0.01);
    ZXOptions.UseDefaultStudent = useDefault;
    ASSERT_TRUE(updated);
    const TStudentItem &student = students[0];
    TFileKeys keys;
    // The record reads as one test of 80% in the line, in the history with minimum 50, and in the
    // chart.
    EXPECT_EQ(StatLineText(ComputeStatLine(student, {"mix.QUE"}, keys)), "Learned :0, Tested: 1 (average result=80%)");
    THeaderCache headers;
    const QVector<THistoryRow> rows = BuildHistory(student, TBranchFilter(), keys, headers);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].Test);
    EXPECT_EQ(rows[0].Result, CalcMarkName(50, 80) + " (80 %)");
    const TChartSeries chart = BuildChartSeries(student, TBranchFilter(), keys, headers);
    ASSERT_EQ(chart.Bars.size(), 1);
    EXPECT_EQ(chart.Bars[0].Mark, CalcMark(50, 80));
}

// The mixed-kind test's one record of an exercise, as its sessions leave it
// or as older versions left it, and the result it shows.
struct TMixedRecordCase {
    const char *Name;
    int Correct = 0, Questions = 0;   // a second session after 7 of 10
    std::optional<TStatItem> Stored;  // else the record as stored
    std::optional<int> Percent;       // the result shown; none: learned only
};
void PrintTo(const TMixedRecordCase &c, std::ostream *os) { *os << c.Name; }

TStatItem StoredMixedRecord(quint8 isTest, int questions, int correct, int mark)
{
    // A mix.QUE record as stored before, with wrong answers derived from the counts and three
    // attempts.
    TStatItem item = Result("mix.QUE", mark, questions, correct, 46000, isTest == 1);
    item.WrongAnswers = quint16(questions - correct);
    item.Attempts = 3;
    return item;
}

class MixedRecords : public StatSeries, public testing::WithParamInterface<TMixedRecordCase> {};

// The history, the navigator's line, the list's row and the charts show the
// last TEST session's result and its mark; a result of 0 to 6 % is no mark.
TEST_P(MixedRecords, ShowTheLastSessionEverywhere)
{
    const TMixedRecordCase &c = GetParam();
    const int minimum = 60;
    TDrillBuilder(21).Minimum(minimum).Description("Review").SaveTo(Drills + "/mix.QUE");
    const bool useDefault = ZXOptions.UseDefaultStudent;
    ZXOptions.UseDefaultStudent = false;
    TStudents students;
    students.Add().Name = QStringLiteral("Ala");
    if (c.Stored) {
        students[0].Stats.Add() = *c.Stored;
    } else {
        // Without a stored record, two sessions run: 7 of 10, then the case's counts. The percent
        // uses integer division, so 2 of 3 gives 66 and 1 of 20 gives 5.
        for (const auto &[correct, questions] : {std::pair(7, 10), std::pair(c.Correct, c.Questions)})
            ASSERT_TRUE(UpdatePercentRecord(students, "Ala", "mix.QUE", correct * 100 / questions, questions, correct,
                                            QDate(2026, 12, 17), 0.01));
        const TStatItem &r = students[0].Stats[0];
        // The single record keeps only the last session's counts, its percent as mark, and 2
        // attempts.
        EXPECT_EQ(std::tuple(int(r.IsTest), int(r.Questions), int(r.CorrectAnswers), int(r.WrongAnswers)),
                  std::tuple(1, c.Questions, c.Correct, c.Questions - c.Correct));
        EXPECT_EQ(std::tuple(int(r.Mark), int(r.Attempts)), std::tuple(*c.Percent, 2));
    }
    ZXOptions.UseDefaultStudent = useDefault;
    ASSERT_EQ(students[0].Stats.Count(), 1);
    const TStudentItem &student = students[0];

    TFileKeys keys;
    THeaderCache headers;
    const QVector<THistoryRow> history = BuildHistory(student, TBranchFilter(), keys, headers);
    const TChartSeries chart = BuildChartSeries(student, TBranchFilter(), keys, headers);
    const QString line = StatLineText(ComputeStatLine(student, {"mix.QUE"}, keys, {"mix.QUE"}));
    TStatisticsSummary summary;
    // The list row reads the student summary, so the summary is built from the same students
    // first.
    students.BuildSummary(summary);
    TRowContext context;
    context.Summary = &summary;
    context.Student = "Ala";
    const TExerciseRow row = BuildExerciseRow("mix.QUE", context);
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(row[colData], DateText(student.Stats[0].Date));
    // A record that is not a test shows as learned only: no history result, no bar, an empty
    // result column, and colProg reads 1.
    if (!c.Percent) {
        EXPECT_FALSE(history[0].Test);
        EXPECT_EQ(history[0].Result, "");
        EXPECT_EQ(line, "Learned :1, Tested: 0 (average result=0%)");
        EXPECT_EQ(row[colProg], "1");
        EXPECT_EQ(row[colWynik], "");
        EXPECT_TRUE(chart.Bars.isEmpty());
        return;
    }
    const int p = *c.Percent;
    const QString result = CalcMarkName(minimum, p) + QStringLiteral(" (%1 %)").arg(p);
    EXPECT_TRUE(history[0].Test);
    EXPECT_EQ(history[0].Result, result);
    EXPECT_EQ(line, QStringLiteral("Learned :0, Tested: 1 (average result=%1%)").arg(p));
    EXPECT_EQ(row[colProg], "2");
    EXPECT_EQ(row[colWynik], result);
    EXPECT_EQ(row[colWynikID], QString::number(CalcMark(minimum, p)));
    ASSERT_EQ(chart.Bars.size(), 1);
    EXPECT_EQ(chart.Bars[0].Mark, CalcMark(minimum, p));
    // With one exercise, the average is its mark and progress its mark minus one.
    EXPECT_EQ(chart.Average, QVector<double>{double(CalcMark(minimum, p))});
    EXPECT_EQ(chart.Progress, QVector<double>{double(CalcMark(minimum, p) - 1)});
}

// The percents 0, 5 and 6 fall in the no-mark range. The earlier record's stored mark 4 is shown
// as 4 %, not the 70 % its counts would give.
INSTANTIATE_TEST_SUITE_P(
    Sessions, MixedRecords,
    testing::Values(TMixedRecordCase{"AllWrongAfterSevenRight", 0, 10, {}, 0},
                    TMixedRecordCase{"FivePercent", 1, 20, {}, 5},
                    TMixedRecordCase{"SixPercent", 3, 50, {}, 6},
                    TMixedRecordCase{"TwoThirdsAsTheSessionShowedThem", 2, 3, {}, 66},
                    TMixedRecordCase{"AllRight", 10, 10, {}, 100},
                    // Earlier versions kept the counts of the record's first session.
                    TMixedRecordCase{"CountsOfAnEarlierSession", 0, 0, StoredMixedRecord(1, 10, 7, 4), 4},
                    // The older program's record is a lesson without counts.
                    TMixedRecordCase{"TheOlderProgramsRecord", 0, 0, StoredMixedRecord(0, 0, 0, 70), std::nullopt}),
    [](const testing::TestParamInfo<TMixedRecordCase> &info) { return std::string(info.param.Name); });

TEST_F(StatSeries, ProgressAxisIsFiveTimesTheBranchOrTheFolderFileCount)
{
    // With a branch the maximum is five times its 3 files, 15. Without one, the third argument is
    // used as it stands.
    EXPECT_EQ(ProgressAxisMaximum(true, 3, 40), 15);
    EXPECT_EQ(ProgressAxisMaximum(false, 3, 40), 40);
    EXPECT_EQ(ProgressAxisMaximum(false, 3, 24), 24);
    QDir().mkpath(Drills + "/sub");
    // a, b and TempZXDrill in the drill folder and c in sub make 4, so the temporary file is
    // counted.
    EXPECT_EQ(CountExerciseFiles(Lookup.DrillFolders), 4);
    // The kinds saved under their own extensions count too.
    TDrillBuilder(18).SaveTo(Drills + "/g.PCU");
    TDrillBuilder(19).SaveTo(Drills + "/sub/h.tcu");
    // g.PCU and the lowercase h.tcu raise the count to 6.
    EXPECT_EQ(CountExerciseFiles(Lookup.DrillFolders), 6);
}
