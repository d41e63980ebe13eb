#pragma once
// The statistics window: one student's results for all exercises or for a
// list of them, as a history table and three charts (results, progress and
// average), read from the students file each time and never written.

#include <QDialog>
#include <QStringList>

#include <memory>

#include "navdata/StatSeries.h"

class QChart;
class TStudents;
class QChartView;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;

class TStatFrm : public QDialog {
    Q_OBJECT
public:
    explicit TStatFrm(QWidget *parent = nullptr);

    // False: all exercises; true: only the results of BranchFiles count.
    bool BranchMode = true;
    QStringList BranchFiles;
    // In whole mode, the exercise files of the exercise folders.
    int FolderFileCount = 0;

    // Texts, the student box and the chosen student's statistics; run when
    // the window is shown and callable without showing it.
    void FormShow();
    void cbStudentsChange();

    // What the charts hold now.
    const TChartSeries &Series() const { return FSeries; }
    int ChartPage(int chart) const { return FPages[chart]; }
    int ChartPageCount(int chart) const;
    void ShowChartPage(int chart, int page);
    // A click on the bar at index i of the shown page.
    void BarClicked(int i);

    QComboBox *cbStudents;
    QTabWidget *PageControl;
    QTreeWidget *tlHist;
    QChartView *Chart1View, *Chart2View, *Chart3View;
    QChart *Chart1, *Chart2, *Chart3;
    QLabel *bvFileName;
    QPushButton *btPrevPage, *btNextPage, *btHelp, *btClose;
    QLabel *lPage;

    static constexpr int BarsPerPage = 10;
    static constexpr int PointsPerPage = 20;
    enum { ResultsChart = 0, ProgressChart = 1, AverageChart = 2 };

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void FillHistory(const QVector<THistoryRow> &rows);
    void DrawResults();
    void DrawLineChart(int chart);
    void UpdatePageButtons();
    int CurrentChart() const;
    bool FShown = false;
    bool FAttached = false;
    std::shared_ptr<const TStudents> FStudents;
    TFileKeys FKeys;
    THeaderCache FHeaders;
    TChartSeries FSeries;
    int FPages[3] = {0, 0, 0};
    QString FClickHint;
};

class TMainFrm;
// The statistics commands of the main window, bound to btStat and their actions.
void CreateStatCommands(TMainFrm *frm);
