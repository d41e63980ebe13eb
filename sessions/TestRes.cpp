/*
 * Builds the kept results dialog: a save action on a tool bar, a four-column grid of rows and an
 * OK button. AddRow puts each row's raw OK text and full answer list into the item data next to
 * what is shown. Rows() reads them back from that data, so rows come back as given even though the
 * grid trims them. SaveResults writes Rows() with DrillTitle and the student name to a file in the
 * Stats folder. TestResForm makes the one window on first use, and the application deletes it when
 * it shuts down.
 */
#include "sessions/TestRes.h"

#include "core/cfg.h"
#include "core/tools.h"
#include "core/ui/ButtonKeys.h"
#include "sessions/SessionServices.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

enum { ColQuestion, ColAnswer, ColOK, ColAnswers };
// The item data role that holds the raw OK text and the complete answer list.
constexpr int RowData = Qt::UserRole;

// Has no parent; the post routine below deletes it.
TTestResFrm *Kept = nullptr;

} // namespace

TTestResFrm *TestResForm()
{
    if (!Kept) {
        Kept = new TTestResFrm;
        // qAddPostRoutine runs when the QCoreApplication is destroyed, so the window goes before
        // the application does.
        qAddPostRoutine([] {
            delete Kept;
            Kept = nullptr;
        });
    }
    return Kept;
}

TTestResFrm::TTestResFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TestResFrm"));
    setWindowTitle(QStringLiteral("Wyniki testu"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Matches the child geometries below: the tool bar covers 0–26, the grid 26–479 (26 + 453) and
    // OK 496–521.
    setFixedSize(739, 537);
    QFont base(QStringLiteral("MS Sans Serif"));
    base.setPixelSize(11);
    setFont(base);

    TBToolbar1 = new QToolBar(this);
    TBToolbar1->setObjectName(QStringLiteral("TBToolbar1"));
    TBToolbar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    TBToolbar1->setGeometry(0, 0, 739, 26);
    // Index 6 is the save picture; outside the list a null picture leaves the action with no icon.
    TBItem1 = TBToolbar1->addAction(SessionServices().EditPicture(6), QStringLiteral("Zapisz"));
    TBItem1->setObjectName(QStringLiteral("TBItem1"));
    // The button's own caption marks its key (Alt+Z), as OK's does.
    TBItem1->setIconText(QStringLiteral("&Zapisz"));
    connect(TBItem1, &QAction::triggered, this, &TTestResFrm::TBItem1Click);
    // A tool bar's buttons are for the mouse; this one, the window's only
    // way to save, is a stop of Tab too and takes Return as a button does.
    QWidget *save = TBToolbar1->widgetForAction(TBItem1);
    save->setObjectName(QStringLiteral("TBItem1Button"));
    save->setFocusPolicy(Qt::TabFocus);
    save->installEventFilter(this);

    tlItems = new QTreeWidget(this);
    tlItems->setObjectName(QStringLiteral("tlItems"));
    tlItems->setGeometry(0, 26, 739, 453);
    tlItems->setRootIsDecorated(false);
    tlItems->setWordWrap(true);
    tlItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tlItems->setHeaderLabels({QStringLiteral("Pytanie"), QStringLiteral("Odpowiedź"), QStringLiteral("OK"),
                              QStringLiteral("Możliwe odpowiedzi")});
    const int widths[] = {240, 189, 23, 265};
    for (int c = 0; c < 4; ++c) tlItems->setColumnWidth(c, widths[c]);
    tlItems->header()->setSectionResizeMode(QHeaderView::Interactive);
    tlItems->header()->setStretchLastSection(true);
    connect(tlItems, &QTreeWidget::itemClicked, this, &TTestResFrm::ShowAnswers);

    Button1 = new QPushButton(QStringLiteral("&OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(320, 496, 75, 25);
    Button1->setAutoDefault(false);
    // Return closes the list wherever the focus is, as on the button: the
    // grid, which opens with the focus, passes the key on.
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TTestResFrm::Button1Click);

    // Tab goes as the window reads: the tool bar, the grid, OK.
    QWidget::setTabOrder(save, tlItems);
    QWidget::setTabOrder(tlItems, Button1);
}

void TTestResFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The list opens to be read: the keys start in the grid, whatever had
    // them when the kept window closed last.
    tlItems->setFocus(Qt::OtherFocusReason);
}

bool TTestResFrm::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    auto *save = qobject_cast<QToolButton *>(TBToolbar1->widgetForAction(TBItem1));
    if (watched == save && (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) &&
        PressOnEnter(save, static_cast<QKeyEvent *>(event)))
        return type == QEvent::KeyPress;
    return QDialog::eventFilter(watched, event);
}

void TTestResFrm::AddRow(const TResultRow &row)
{
    auto *item = new QTreeWidgetItem(tlItems);
    item->setText(ColQuestion, row.Question);
    item->setText(ColAnswer, row.Answer);
    // Any OK text but "0", the empty text included, checks the box. The raw text is kept as data
    // so Rows returns it unchanged.
    item->setCheckState(ColOK, row.OK != QLatin1String("0") ? Qt::Checked : Qt::Unchecked);
    item->setData(ColOK, RowData, row.OK);
    // The column shows the first answers; the whole list opens on a click.
    QStringList lines = row.Answers.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    item->setText(ColAnswers, lines.mid(0, 10).join(u'\n'));
    item->setData(ColAnswers, RowData, row.Answers);
    // Without ItemIsUserCheckable the learner cannot toggle the OK box.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setToolTip(ColAnswers, QString());
}

void TTestResFrm::ClearRows()
{
    // Removing from the end keeps the indices still to be taken valid; each taken item is freed
    // here.
    for (int i = tlItems->topLevelItemCount() - 1; i >= 0; --i) delete tlItems->takeTopLevelItem(i);
}

QList<TResultRow> TTestResFrm::Rows() const
{
    QList<TResultRow> rows;
    for (int i = 0; i < tlItems->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = tlItems->topLevelItem(i);
        // Question and answer come from the shown text, but OK and Answers come from the data, so
        // the rows AddRow received round-trip.
        rows << TResultRow{item->text(ColQuestion), item->text(ColAnswer), item->data(ColOK, RowData).toString(),
                           item->data(ColAnswers, RowData).toString()};
    }
    return rows;
}

void TTestResFrm::ShowAnswers(QTreeWidgetItem *item, int column)
{
    // Only a click in the answers column opens the full list.
    if (column != ColAnswers || !item) return;
    auto *popup = new QPlainTextEdit(this);
    popup->setWindowFlags(Qt::Popup);
    // A Qt::Popup closes on a click outside it, and with this attribute it is then deleted, so
    // repeated clicks do not pile up widgets.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setReadOnly(true);
    popup->setPlainText(item->data(ColAnswers, RowData).toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    popup->resize(265, 400);
    const QRect cell = tlItems->visualItemRect(item);
    // Placed under the clicked row at the answers column's left edge, mapped to screen coordinates
    // because the popup is a top-level window.
    popup->move(tlItems->viewport()->mapToGlobal(QPoint(tlItems->columnViewportPosition(ColAnswers), cell.bottom())));
    popup->show();
}

bool TTestResFrm::SaveResults(const QDateTime &at, QString *fileName, QString *error) const
{
    QString folder = DataDir;
    IncludeBackslash(folder);
    folder += QStringLiteral("Stats/");
    const QString name = folder + ResultFileName(ZXOptions.StudentName, at);
    // Set before anything can fail, so a caller can name the file even when it is not written.
    if (fileName) *fileName = name;
    QString reason;
    // The folder is created first; this failure and a failed write both give their reason through
    // error when one is asked for.
    if (!ForceFolders(folder, reason)) {
        if (error) *error = reason;
        return false;
    }
    const QStringList lines = ResultLines(DrillTitle, ZXOptions.StudentName, ResultDateLine(at), Rows());
    if (!SaveStringsToFile(lines, name, &reason)) {
        if (error) *error = reason;
        return false;
    }
    return true;
}

void TTestResFrm::TBItem1Click()
{
    QString error;
    // Success shows nothing; a failure shows its reason under the window title.
    if (!SaveResults(QDateTime::currentDateTime(), nullptr, &error))
        SessionServices().MessageBox(windowTitle(), QString(), error, 2, 0);
}
