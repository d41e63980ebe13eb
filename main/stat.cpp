/*
 * Shows a student's learning statistics in a dialog with four pages: a sortable history table, a
 * paged bar chart of test marks, and paged line charts of learning progress and of the test
 * average. cbStudentsChange rebuilds everything for the chosen student from the stored students,
 * narrowed by a branch filter when BranchMode is set and BranchFiles lists the files. The charts
 * then draw only the page held in FPages for each of them. The main window's commands here build a
 * one-line summary for the drill list, and open statistics for all data, a branch, a branch with
 * its subbranches or a whole tree, each gathering its file list first and then running a modal
 * TStatFrm.
 */
#include "main/stat.h"

#include <QToolBar>
#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QApplication>
#include <QSet>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>

#include "core/cfg.h"
#include "core/help.h"
#include "core/kinds.h"
#include "core/hmsg.h"
#include "core/students.h"
#include "core/tools.h"
#include "core/ui/FormTexts.h"
#include "main/DialogCommands.h"
#include "main/ExerciseList.h"
#include "navdata/ExerciseRows.h"
#include "main/Main.h"
#include "main/NavigatorPages.h"
#include "main/TTreeViewExUnit.h"
#include "navdata/TreeFiles.h"
#include "platform/Cp1250.h"
#include "platform/Errors.h"
#include "platform/FileLookup.h"
#include "platform/Format.h"
#include "platform/StoredPath.h"
#include "sessions/SkinButton.h"

namespace {

// The first widths of the history's file, date, duration and result columns.
const int HistoryColumnWidths[] = {110, 120, 80, 130};

// One colour per bar of a page.
const QColor BarColors[TStatFrm::BarsPerPage] = {
    QColor(0xE0, 0x3C, 0x31), QColor(0x2E, 0x7D, 0xD7), QColor(0x3C, 0xB0, 0x4A), QColor(0xF2, 0xA5, 0x1A),
    QColor(0x8E, 0x44, 0xAD), QColor(0x16, 0xA0, 0x85), QColor(0xD3, 0x54, 0x00), QColor(0x7F, 0x8C, 0x8D),
    QColor(0xC2, 0x18, 0x5B), QColor(0x55, 0x6B, 0x2F)};

// The message text is split at semicolons by SplitSemicolon, each piece is HTML-escaped and the
// pieces are joined with <br>, so a title can run over several lines while a '<' or '&' in it
// shows as typed.
QString ChartTitle(const char *key, const char *deflt)
{
    QStringList lines;
    SplitSemicolon(GetMessageText(QString::fromLatin1(key), QString::fromUtf8(deflt)), lines);
    for (QString &line : lines) line = line.toHtmlEscaped();
    return lines.join(QStringLiteral("<br>"));
}

// Labels are whole numbers; an empty title leaves the axis untitled. The chart takes the axis
// through addAxis.
QValueAxis *AddValueAxis(QChart *chart, Qt::Alignment side, const QString &title)
{
    auto *axis = new QValueAxis(chart);
    axis->setLabelFormat(QStringLiteral("%d"));
    if (!title.isEmpty()) axis->setTitleText(title);
    chart->addAxis(axis, side);
    return axis;
}

// No legend and no animation, so each page switch shows its bars or points at once.
QChart *NewChart(const QString &title)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    return chart;
}

QChartView *NewChartView(QChart *chart, const char *name, QWidget *parent)
{
    auto *view = new QChartView(chart, parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

// Ceiling division with a floor of one page: 0 items give 1 page, 21 items at 10 per page give (21
// + 9) / 10 = 3.
int PageCount(int items, int perPage) { return qMax(1, (items + perPage - 1) / perPage); }

}  // namespace

// Builds the widgets only; the data loads on the first showing, because ShowStatWindow sets
// BranchMode and BranchFiles after construction.
TStatFrm::TStatFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("StatFrm"));
    setWindowTitle(QStringLiteral("Statystyka"));
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    auto *studentLabel = new QLabel(QStringLiteral("Uczeń:"), this);
    studentLabel->setObjectName(QStringLiteral("lStudent"));
    cbStudents = new QComboBox(this);
    cbStudents->setObjectName(QStringLiteral("cbStudents"));
    cbStudents->setEditable(false);
    cbStudents->setMinimumWidth(220);
    studentLabel->setBuddy(cbStudents);
    top->addWidget(studentLabel);
    top->addWidget(cbStudents);
    top->addStretch(1);
    layout->addLayout(top);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl, 1);

    // Each page in a sheet of its own, named as the language files name the tabs.
    const auto sheet = [this](const char *name, const QString &caption) {
        auto *page = new QWidget(PageControl);
        page->setObjectName(QString::fromLatin1(name));
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        PageControl->addTab(page, caption);
        return pageLayout;
    };
    QVBoxLayout *history = sheet("tsHistory", QStringLiteral("Historia"));
    QVBoxLayout *resultsLayout = sheet("tsResults", QStringLiteral("Wyniki"));
    QVBoxLayout *progress = sheet("tsProgress", QStringLiteral("Postęp nauczania"));
    QVBoxLayout *average = sheet("tsAverage", QStringLiteral("Średni wynik"));

    // Column 0 holds only a check mark for test rows, column 1 (the exercise) stretches, and
    // columns 2 to 5 start at HistoryColumnWidths.
    tlHist = new QTreeWidget(this);
    tlHist->setObjectName(QStringLiteral("tlHist"));
    tlHist->setRootIsDecorated(false);
    tlHist->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tlHist->setSortingEnabled(true);
    tlHist->setHeaderLabels({QStringLiteral("Nauka"), QStringLiteral("Ćwiczenie"), QStringLiteral("Plik"),
                             QStringLiteral("Data"), QStringLiteral("Czas trwania"), QStringLiteral("Wynik")});
    tlHist->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    tlHist->header()->setStretchLastSection(false);
    tlHist->setColumnWidth(0, 60);
    for (int column = 2; column <= 5; ++column) tlHist->setColumnWidth(column, HistoryColumnWidths[column - 2]);
    // A column of -1 sets no sort column, so rows keep the order they are added in until a header
    // is clicked.
    tlHist->sortByColumn(-1, Qt::AscendingOrder);
    history->addWidget(tlHist);

    Chart2 = NewChart(QString());
    Chart2View = NewChartView(Chart2, "Chart2", this);
    bvFileName = new QLabel(this);
    bvFileName->setObjectName(QStringLiteral("bvFileName"));
    bvFileName->setTextFormat(Qt::PlainText);
    bvFileName->setFrameShape(QFrame::Panel);
    bvFileName->setFrameShadow(QFrame::Sunken);
    resultsLayout->addWidget(Chart2View, 1);
    resultsLayout->addWidget(bvFileName);

    Chart1 = NewChart(QString());
    Chart1View = NewChartView(Chart1, "Chart1", this);
    progress->addWidget(Chart1View);
    Chart3 = NewChart(QString());
    Chart3View = NewChartView(Chart3, "Chart3", this);
    average->addWidget(Chart3View);

    auto *bottom = new QHBoxLayout;
    const auto button = [this](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    btPrevPage = button(QStringLiteral("btPrevPage"), QStringLiteral("<"));
    // The page number is no caption: the label stays unnamed.
    lPage = new QLabel(this);
    btNextPage = button(QStringLiteral("btNextPage"), QStringLiteral(">"));
    btHelp = button(QStringLiteral("btHelp"), QStringLiteral("Pomoc"));
    btClose = button(QStringLiteral("btClose"), QStringLiteral("Zamknij"));
    bottom->addWidget(btPrevPage);
    bottom->addWidget(lPage);
    bottom->addWidget(btNextPage);
    bottom->addStretch(1);
    bottom->addWidget(btHelp);
    bottom->addWidget(btClose);
    layout->addLayout(bottom);

    // An out-of-range page is clamped by ShowChartPage, so Prev on the first page or Next on the
    // last changes nothing.
    connect(btPrevPage, &QPushButton::clicked, this, [this] {
        if (const int chart = CurrentChart(); chart >= 0) ShowChartPage(chart, FPages[chart] - 1);
    });
    connect(btNextPage, &QPushButton::clicked, this, [this] {
        if (const int chart = CurrentChart(); chart >= 0) ShowChartPage(chart, FPages[chart] + 1);
    });
    connect(btHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(13100); });
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);
    // Coming to the results page puts the click hint back in the label, dropping any bar's details
    // shown before.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        if (PageControl->currentIndex() == 1) bvFileName->setText(FClickHint);
        UpdatePageButtons();
    });

    // The 880×540 size is cut down to the primary screen's free area less 40×60; on an 800×560
    // area that gives 760×500.
    QSize size(880, 540);
    if (QScreen *screen = QApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(40, 60));
    resize(size);
    UpdatePageButtons();
}

void TStatFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show event loads the data; later ones, such as after restoring a minimised
    // window, keep what is shown.
    if (FShown) return;
    FShown = true;
    FormShow();
}

void TStatFrm::done(int result)
{
    // The branch file list is cleared whichever way the dialog closes.
    BranchFiles.clear();
    QDialog::done(result);
}

void TStatFrm::FormShow()
{
    LoadFormTexts(this, ZXOptions.Language.FileName, QStringLiteral("StatFrmCaptions"));
    Chart2->setTitle(ChartTitle("hmsgStatResultsTitle", ";Wyniki uzyskane w testach"));
    Chart3->setTitle(ChartTitle("hmsgStatAverageTitle", " Średnia wyników testów i jej historia"));
    Chart1->setTitle(ChartTitle("hmsgStatProgressTitle", ";Postępy nauki wybranego materiału"));
    FClickHint = GetMessageText(QStringLiteral("hmsgResultsClickHint"),
                                QStringLiteral("Kliknij słupek na diagramie, aby zobaczyć szczegóły"));
    bvFileName->setText(FClickHint);
    // Outside branch mode the progress axis is scaled by the number of drill files in the folders;
    // this is counted once here, and only when the lookup folders are known.
    if (!BranchMode && LookupFolders()) FolderFileCount = CountExerciseFiles(LookupFolders()->DrillFolders);

    // The students as stored now; the window changes nothing in them.
    FStudents = TStudents::Stored();
    const TStudents *students = FStudents.get();
    // The names in one pass, each once: a school's thousand students are not
    // each searched for in the box.
    QStringList names;
    QSet<QString> listed;
    for (const TStudentItem &student : *students) {
        // The stored default-student key is shown under its display name; empty names and names
        // already listed are skipped.
        const QString name = student.Name == DefaultStudentKey ? DefaultStudent : student.Name;
        if (name.isEmpty() || listed.contains(name)) continue;
        listed.insert(name);
        names << name;
    }
    // Signals are blocked so clearing and refilling the box do not run cbStudentsChange once per
    // item; it runs once at the end.
    cbStudents->blockSignals(true);
    cbStudents->clear();
    cbStudents->addItems(names);
    const QString current = ZXOptions.StudentName == DefaultStudentKey ? DefaultStudent : ZXOptions.StudentName;
    // indexOf gives -1 when the current student is not listed, leaving the box empty;
    // cbStudentsChange then finds nobody and draws empty charts.
    cbStudents->setCurrentIndex(int(names.indexOf(current)));
    cbStudents->blockSignals(false);
    // FAttached keeps the change handler connected only once.
    if (!FAttached) {
        FAttached = true;
        connect(cbStudents, &QComboBox::currentIndexChanged, this, [this] { cbStudentsChange(); });
    }
    // The preselected student's statistics are there before any choice.
    cbStudentsChange();
}

void TStatFrm::cbStudentsChange()
{
    // Shows the wait cursor and disables the box while the statistics are rebuilt; the destructor
    // undoes both however the method is left, including by an exception.
    struct TBusy {
        QComboBox *Box;
        TBusy(QComboBox *box) : Box(box)
        {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            Box->setEnabled(false);
        }
        ~TBusy()
        {
            Box->setEnabled(true);
            QApplication::restoreOverrideCursor();
        }
    } busy(cbStudents);

    tlHist->clear();
    FSeries = TChartSeries();
    // Each chart starts again on its first page for the new student.
    FPages[0] = FPages[1] = FPages[2] = 0;
    // The students as stored, read again only when another program changed
    // them while the window is open; file names and headers are looked up
    // once while it is.
    FStudents = TStudents::Stored();
    const int index = FStudents->IndexOfName(cbStudents->currentText());
    // An unknown or empty name leaves the history and series empty; the charts below are still
    // drawn, with empty axes.
    if (index >= 0 && !cbStudents->currentText().isEmpty()) {
        const TStudentItem &student = FStudents->GetItem(index);
        // In branch mode the filter keeps only rows of the files in BranchFiles.
        const TBranchFilter filter(BranchMode, BranchFiles, FKeys);
        FillHistory(BuildHistory(student, filter, FKeys, FHeaders));
        FSeries = BuildChartSeries(student, filter, FKeys, FHeaders);
    }
    DrawResults();
    DrawLineChart(ProgressChart);
    DrawLineChart(AverageChart);
    UpdatePageButtons();
}

void TStatFrm::FillHistory(const QVector<THistoryRow> &rows)
{
    // Sorting is off while adding so the rows are not re-sorted one by one; turning it back on
    // sorts them by the header's current column.
    tlHist->setSortingEnabled(false);
    QList<QTreeWidgetItem *> items;
    for (const THistoryRow &row : rows) {
        auto *item = new QTreeWidgetItem;
        item->setCheckState(0, row.Test ? Qt::Checked : Qt::Unchecked);
        // The check mark tells a test from learning; removing ItemIsUserCheckable stops the user
        // from toggling it.
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        item->setText(1, row.Drill);
        item->setText(2, row.FileName);
        item->setText(3, row.Date);
        item->setText(4, row.Duration);
        item->setText(5, row.Result);
        items << item;
    }
    tlHist->addTopLevelItems(items);
    tlHist->setSortingEnabled(true);
    // The file, date, duration and result columns take their widest cell, never less than their first width.
    for (int column = 2; column <= 5; ++column) {
        tlHist->resizeColumnToContents(column);
        if (tlHist->columnWidth(column) < HistoryColumnWidths[column - 2])
            tlHist->setColumnWidth(column, HistoryColumnWidths[column - 2]);
    }
}

int TStatFrm::ChartPageCount(int chart) const
{
    if (chart == ResultsChart) return PageCount(FSeries.Bars.size(), BarsPerPage);
    // Line charts count one point more than they have values, because DrawLineChart starts each
    // line at the origin; values filling exactly PointsPerPage therefore take two pages.
    const int points = (chart == ProgressChart ? FSeries.Progress.size() : FSeries.Average.size()) + 1;
    return PageCount(points, PointsPerPage);
}

void TStatFrm::ShowChartPage(int chart, int page)
{
    if (chart < 0 || chart > 2) return;
    // The page is clamped into 0 .. count - 1; an unchanged page returns without redrawing.
    page = qBound(0, page, ChartPageCount(chart) - 1);
    if (page == FPages[chart]) return;
    FPages[chart] = page;
    if (chart == ResultsChart) DrawResults();
    else DrawLineChart(chart);
    UpdatePageButtons();
}

void TStatFrm::DrawResults()
{
    // Old series and axes are removed before each page is drawn; removeAxis hands the axis back to
    // the caller, so it is deleted here.
    Chart2->removeAllSeries();
    for (QAbstractAxis *axis : Chart2->axes()) {
        Chart2->removeAxis(axis);
        delete axis;
    }
    auto *series = new QStackedBarSeries;
    series->setBarWidth(0.7);
    // The first bar of the page and how many follow it: 23 bars at 10 per page on page 2 give
    // first = 20 and count = 3.
    const int first = FPages[ResultsChart] * BarsPerPage;
    const int count = qMin<int>(BarsPerPage, FSeries.Bars.size() - first);
    QStringList categories;
    for (int i = 0; i < count; ++i) categories << QString::number(first + i + 1);
    // A set per bar, zero in every other place: each bar keeps its own colour.
    for (int i = 0; i < count; ++i) {
        // Set i holds bar i's mark in slot i and zero elsewhere: marks 4, 5, 2 give the sets
        // [4,0,0], [0,5,0] and [0,0,2].
        auto *set = new QBarSet(categories[i]);
        for (int j = 0; j < count; ++j) *set << (i == j ? FSeries.Bars[first + i].Mark : 0.0);
        set->setColor(BarColors[i]);
        set->setBorderColor(BarColors[i].darker(130));
        series->append(set);
    }
    Chart2->addSeries(series);
    auto *x = new QBarCategoryAxis(Chart2);
    // An empty page still gets one blank category, so the bottom axis has something to lay out.
    x->append(categories.isEmpty() ? QStringList{QString()} : categories);
    Chart2->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    const QString leftTitle = GetMessageText(QStringLiteral("hmsgStatResultsLeftAxis"), QStringLiteral("Ocena"));
    for (Qt::Alignment side : {Qt::AlignLeft, Qt::AlignRight}) {
        QValueAxis *y = AddValueAxis(Chart2, side, side == Qt::AlignLeft ? leftTitle : QString());
        // Marks run from 0 to 6, with one tick per whole mark on both sides.
        y->setRange(0, 6);
        y->setTickCount(7);
        series->attachAxis(y);
    }
    // The click gives the slot within the shown page; BarClicked adds the page's offset.
    connect(series, &QStackedBarSeries::clicked, this, [this](int index, QBarSet *) { BarClicked(index); });
}

void TStatFrm::BarClicked(int i)
{
    const int bar = FPages[ResultsChart] * BarsPerPage + i;
    // A click outside the present data is ignored.
    if (i < 0 || bar >= FSeries.Bars.size()) return;
    const TResultBar &b = FSeries.Bars[bar];
    bvFileName->setText(QStringLiteral("  ") + b.FileName + u' ' + DateText(b.Date));
}

void TStatFrm::DrawLineChart(int chart)
{
    QChart *c = chart == ProgressChart ? Chart1 : Chart3;
    const QVector<double> &values = chart == ProgressChart ? FSeries.Progress : FSeries.Average;
    c->removeAllSeries();
    for (QAbstractAxis *axis : c->axes()) {
        c->removeAxis(axis);
        delete axis;
    }
    auto *line = new QLineSeries;
    // Each line starts at (0,0), so value k sits at x = k + 1.
    line->append(0, 0);
    for (int k = 0; k < values.size(); ++k) line->append(k + 1, values[k]);
    QAbstractSeries *shown = line;
    if (chart == ProgressChart) {
        auto *area = new QAreaSeries(line);
        // The area does not own the line it spans: without a parent every
        // redraw of the chart would leave the old line behind.
        line->setParent(area);
        area->setColor(QColor(0x2E, 0x7D, 0xD7, 160));
        area->setBorderColor(QColor(0x1B, 0x4F, 0x8A));
        shown = area;
    } else {
        QPen pen(QColor(0xE0, 0x3C, 0x31));
        pen.setWidth(2);
        line->setPen(pen);
        line->setPointsVisible(true);
    }
    c->addSeries(shown);
    auto *x = AddValueAxis(c, Qt::AlignBottom, QString());
    const int first = FPages[chart] * PointsPerPage;
    // The x axis shows a window PointsPerPage units wide starting at page × PointsPerPage; every
    // point stays in the series and the axis range picks the visible part.
    x->setRange(first, first + PointsPerPage);
    // With an even PointsPerPage this puts a tick every two units.
    x->setTickCount(PointsPerPage / 2 + 1);
    shown->attachAxis(x);
    // Progress is scaled to ProgressAxisMaximum, kept at 1 or more so the range is never empty;
    // the average uses the 0 to 6 mark scale.
    const int maximum = chart == ProgressChart ? qMax(1, ProgressAxisMaximum(BranchMode, BranchFiles.size(), FolderFileCount)) : 6;
    const QString leftTitle = chart == ProgressChart
                                  ? GetMessageText(QStringLiteral("hmsgStatProgressLeftAxis"), QStringLiteral("Postęp"))
                                  : GetMessageText(QStringLiteral("hmsgStatAverageLeftAxis"), QStringLiteral("Średni wynik"));
    for (Qt::Alignment side : {Qt::AlignLeft, Qt::AlignRight}) {
        QValueAxis *y = AddValueAxis(c, side, side == Qt::AlignLeft ? leftTitle : QString());
        y->setRange(0, maximum);
        // A tick per whole unit only up to 10; above that the axis keeps its default tick count.
        if (maximum <= 10) y->setTickCount(maximum + 1);
        shown->attachAxis(y);
    }
}

int TStatFrm::CurrentChart() const
{
    // Tab index to chart; the history page (index 0) has no chart and gives -1.
    switch (PageControl->currentIndex()) {
    case 1: return ResultsChart;
    case 2: return ProgressChart;
    case 3: return AverageChart;
    default: return -1;
    }
}

// The paging controls are hidden on the history page; on a chart page Prev and Next are disabled
// at the ends and the label shows the page counted from 1, such as "2 / 3".
void TStatFrm::UpdatePageButtons()
{
    const int chart = CurrentChart();
    const bool paged = chart >= 0;
    btPrevPage->setVisible(paged);
    btNextPage->setVisible(paged);
    lPage->setVisible(paged);
    if (!paged) return;
    const int count = ChartPageCount(chart);
    btPrevPage->setEnabled(FPages[chart] > 0);
    btNextPage->setEnabled(FPages[chart] < count - 1);
    lPage->setText(QStringLiteral("%1 / %2").arg(FPages[chart] + 1).arg(count));
}

// ---------------------------------------------------------------- the main window's statistics

void TMainFrm::ShowStatisticsLine(const QString &Prefix)
{
    // The students held since start when there is such a copy, else the students as stored now.
    const std::shared_ptr<const TStudents> students = FStartStudents ? FStartStudents : TStudents::Stored();
    const int index = students->IndexOfStudent(ZXOptions.StudentName);
    // A current student who is not on record leaves the summary line as it was.
    if (index < 0) return;
    QStringList files, mixed;
    for (int i = 0; i < tlDrills->RowCount(); ++i) {
        const TExerciseRow &row = tlDrills->Row(i);
        const QString cell = row[colFileName];
        // A leading space in the file cell is dropped from the file name.
        files << (cell.startsWith(u' ') ? cell.mid(1) : cell);
        // Files of mixed-kind rows also go into a second list passed to ComputeStatLine.
        if (IsMixedKind(row[colFileType].toInt())) mixed << files.last();
    }
    TFileKeys keys;
    menudrillinfo->setText(Prefix + u' ' + StatLineText(ComputeStatLine(students->GetItem(index), files, keys, mixed)));
}

// Appends to List the drill files named in the node's list file (and, with WithDescendants, in
// every descendant's), each stored path resolved by FindDrillFile. Duplicates are compared under
// the Windows-1250 upper case, against what List held before as well, so each file is added once.
void TMainFrm::CollectBranchFiles(TTreeNode *Node, bool WithDescendants, QStringList &List) const
{
    if (!Node) return;
    QSet<QString> held;
    for (const QString &file : List) held.insert(UpperCaseCp1250(file));
    std::function<void(TTreeNode *)> collect = [&](TTreeNode *node) {
        // A node without Data adds nothing itself; it only leads on to its children.
        if (node->Data) {
            const QString listFile = GetListFolder(ZXOptions.DrillCategoryFile) + node->Data->ListFile;
            QStringList lines;
            // A missing or unreadable list file is skipped.
            if (LoadListLines(lines, FindFileNoCase(listFile))) {
                for (const QString &line : lines) {
                    if (line.trimmed().isEmpty()) continue;
                    const QString path = FindDrillFile(FromStoredPath(line));
                    if (!held.contains(UpperCaseCp1250(path))) {
                        held.insert(UpperCaseCp1250(path));
                        List << path;
                    }
                }
            }
        }
        if (WithDescendants)
            for (int i = 0; i < node->childCount(); ++i) collect(node->Child(i));
    };
    collect(Node);
}

namespace {

// The window is modal and lives on the stack; an empty caption keeps its own title.
void ShowStatWindow(TMainFrm *frm, bool branchMode, const QStringList &files, const QString &caption)
{
    TStatFrm form(frm);
    form.BranchMode = branchMode;
    form.BranchFiles = files;
    if (!caption.isEmpty()) form.setWindowTitle(caption);
    form.exec();
}

// The category a branch command works on: the current tree's selected node.
TTreeNode *SelectedCategory(const TMainFrm *frm)
{
    TTreeViewEx *view = frm->CurrentTreeView();
    return view ? view->Selected() : nullptr;
}

}  // namespace

// All data: no branch mode and no file list.
void TMainFrm::tbStatClick() { ShowStatWindow(this, false, {}, QString()); }

void TMainFrm::acStatExecute()
{
    TTreeNode *node = SelectedCategory(this);
    if (!node) return;
    QStringList files;
    // Only the node's own list file, not its subbranches.
    CollectBranchFiles(node, false, files);
    ShowStatWindow(this, true, files,
                   GetMessageText(QStringLiteral("hmsgBranchStat"), QStringLiteral("Statistics for branch: "))
                       + node->NodeText());
}

void TMainFrm::acStatSubsExecute()
{
    TTreeNode *node = SelectedCategory(this);
    if (!node) return;
    QStringList files;
    CollectBranchFiles(node, true, files);
    const QString format = GetMessageText(QStringLiteral("hmsgBranchSubsStat"),
                                          QStringLiteral("Statistics for branch: %s and its subbranches"));
    QString caption;
    // Format may throw on a translated pattern it cannot fill; the raw pattern is then used as the
    // caption.
    try {
        caption = Format(format, {node->NodeText()});
    } catch (const EConvertError &) {
        caption = format;
    }
    ShowStatWindow(this, true, files, caption);
}

void TMainFrm::acSTatTreeExecute()
{
    TTreePage *page = CurrentPage();
    if (!page) return;
    const int index = pnDrills->indexOf(page);
    QString hint = pnDrills->tabToolTip(index);
    if (hint.isEmpty()) hint = pnDrills->tabText(index);
    // The tree's folder is named by the tab's tooltip, or its text when there is no tooltip, up to
    // the first semicolon.
    const QString folder = FindFolderNoCase(ZXOptions.Dirs.DrillCatFolder + hint.section(u';', 0, 0));
    QStringList files;
    QSet<QString> held;
    // A missing folder leaves the list empty; the window still opens in branch mode.
    if (!folder.isEmpty()) {
        for (const QString &name : ListFolderSorted(folder, true, false)) {
            if (!name.endsWith(QLatin1String(".tvt"), Qt::CaseInsensitive)) continue;
            QStringList lines;
            if (!LoadListLines(lines, folder + u'/' + name)) continue;
            for (const QString &line : lines) {
                if (line.isEmpty()) continue;
                const QString path = FindDrillFile(FromStoredPath(line));
                if (held.contains(UpperCaseCp1250(path))) continue;
                held.insert(UpperCaseCp1250(path));
                files << path;
            }
        }
    }
    ShowStatWindow(this, true, files,
                   GetMessageText(QStringLiteral("hmsgTreeStat"), QStringLiteral("Statistics for tree: "))
                       + pnDrills->tabText(index));
}

// Creates the four statistics actions, each running its handler through RunCommand, and puts them
// in the category popup, the Options menu and two navigator panels where those exist.
void CreateStatCommands(TMainFrm *frm)
{
    const auto action = [frm](const char *name, const char *text, const QKeySequence &key, void (TMainFrm::*run)()) {
        auto *a = new QAction(QString::fromUtf8(text), frm);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) a->setShortcut(key);
        frm->addAction(a);
        QObject::connect(a, &QAction::triggered, frm, [frm, run] { RunCommand([frm, run] { (frm->*run)(); }); });
        return a;
    };
    frm->miOStatistics = action("miOStatistics", "&Statistics", QKeySequence(Qt::CTRL | Qt::Key_S), &TMainFrm::tbStatClick);
    frm->acStat = action("acStat", "Statystyka dla gałęzi", QKeySequence(), &TMainFrm::acStatExecute);
    frm->acStatSubs = action("acStatSubs", "Statystyka dla gałęzi z podgałęziami", QKeySequence(),
                             &TMainFrm::acStatSubsExecute);
    frm->acSTatTree = action("acSTatTree", "Statystyka dla drzewa", QKeySequence(), &TMainFrm::acSTatTreeExecute);
    // The category popup and the navigator's buttons, where the window has them.
    if (auto *popup = frm->findChild<QMenu *>(QStringLiteral("pmTVDrills1"))) {
        popup->addSeparator();
        popup->addActions({frm->acStat, frm->acStatSubs, frm->acSTatTree});
    }
    MainMenu(frm, "miOptions", QStringLiteral("Opcje"))->addAction(frm->miOStatistics);
    // The branch's statistics beside the list's buttons, the tree's above the trees.
    const struct {
        const char *Name;
        QAction *Action;
        const char *Panel;
    } buttons[] = {{"btPanStat", frm->acStat, "DrillButtons"}, {"btPanFoldStat", frm->acSTatTree, "TreesBtnPanel"}};
    // The style makes the icon anew from its picture files on every call: one serves both.
    const QIcon statIcon = QApplication::style()->standardIcon(QStyle::SP_FileDialogInfoView);
    for (const auto &b : buttons) {
        auto *panel = frm->findChild<QWidget *>(QString::fromLatin1(b.Panel));
        auto *row = qobject_cast<QToolBar *>(panel);
        auto *layout = qobject_cast<QBoxLayout *>(panel ? panel->layout() : nullptr);
        // A panel that is neither a toolbar nor laid out in a box layout gets no button.
        if (!row && !layout) continue;
        auto *button = new QToolButton(panel);
        button->setObjectName(QString::fromLatin1(b.Name));
        button->setToolTip(b.Action->text());
        button->setIcon(statIcon);
        button->setAutoRaise(true);
        // Before the stretch that ends a row of a layout.
        if (row) row->addWidget(button);
        else layout->insertWidget(qMax(0, layout->count() - 1), button);
        // The button triggers the action, so both reach the handler the same way.
        QObject::connect(button, &QAbstractButton::clicked, b.Action, &QAction::trigger);
    }
    frm->btStat->setToolTip(QStringLiteral("Show statistics"));
    // The main window's statistics button opens the whole-data window through RunCommand, as the
    // menu entry does.
    QObject::connect(frm->btStat, &QPushButton::clicked, frm, [frm] { RunCommand([frm] { frm->tbStatClick(); }); });
}
