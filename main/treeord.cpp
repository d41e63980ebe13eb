/*
 * Builds the dialog, reads the tree order file under a TTreeEdit hold, keeps the lines read in
 * FReadLines and makes one row per order line through LoadOrder. Up and Down move the current row.
 * OK checks that a tree stays visible, then SaveOrder merges the rows over the file as stored now
 * and the dialog is accepted. A read error leaves no rows, and SaveOrder refuses, so nothing is
 * written. Each non-spontaneous show loads the form texts and centres the dialog.
 */
#include "main/treeord.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/tools.h"
#include "core/ui/FormTexts.h"
#include "core/ui/ZXMsgBox.h"
#include "main/Main.h"
#include "navdata/TreeEdits.h"
#include "platform/FileLookup.h"

TTreeOrdFrm::TTreeOrdFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName("TreeOrdFrm");
    setWindowTitle(QStringLiteral("Kolejność drzew ćwiczeń"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(360, 300);

    tlItems = new QTreeWidget(this);
    tlItems->setObjectName("tlItems");
    tlItems->setColumnCount(4);
    tlItems->setHeaderLabels({QStringLiteral("Drzewo"), QStringLiteral("Description"), QStringLiteral("OK"),
                              QStringLiteral("Widoczne")});
    tlItems->setRootIsDecorated(false);
    // The hidden file-name column keeps the name each row writes back; the user sees only the
    // caption and the visibility check.
    tlItems->setColumnHidden(tlSec, true);
    tlItems->setColumnHidden(tlFileName, true);
    tlItems->header()->setStretchLastSection(false);
    tlItems->header()->setSectionResizeMode(tlPrim, QHeaderView::Stretch);
    tlItems->setGeometry(8, 8, 304, 246);

    sbUp = new QToolButton(this);
    sbUp->setObjectName("sbUp");
    sbUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    sbUp->setGeometry(320, 8, 32, 32);
    connect(sbUp, &QToolButton::clicked, this, &TTreeOrdFrm::sbUpClick);
    sbDown = new QToolButton(this);
    sbDown->setObjectName("sbDown");
    sbDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    sbDown->setGeometry(320, 44, 32, 32);
    connect(sbDown, &QToolButton::clicked, this, &TTreeOrdFrm::sbDownClick);

    btOK = new QPushButton(QStringLiteral("OK"), this);
    btOK->setObjectName("btOK");
    btOK->setGeometry(156, 264, 75, 25);
    btOK->setDefault(true);
    connect(btOK, &QPushButton::clicked, this, &TTreeOrdFrm::btOKClick);
    btCancel = new QPushButton(QStringLiteral("Anuluj"), this);
    btCancel->setObjectName("btCancel");
    btCancel->setGeometry(237, 264, 75, 25);
    btCancel->setAutoDefault(false);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

    QStringList lines;
    {
        // The file is read only after Hold succeeds; a failed hold leaves its reason in ReadError,
        // and the lines stay empty.
        TTreeEdit hold(TreeOrderFile, ZXOptions.Dirs.DrillCatFolder);
        if (hold.Hold(nullptr, &ReadError)) LoadStringsIfPresent(lines, FindFileNoCase(TreeOrderFile), &ReadError);
    }
    // Lines read in part are dropped, so the rows and FReadLines are both empty whenever ReadError
    // is set.
    if (!ReadError.isEmpty()) lines.clear();
    // FReadLines is the base that SaveOrder's merge measures the user's rows against.
    FReadLines = lines;
    LoadOrder(lines);
}

void TTreeOrdFrm::LoadOrder(const QStringList &lines)
{
    tlItems->clear();
    for (const QString &line : lines) {
        // The rows are the navigator's pages, so a blank line makes none.
        if (!IsTreeOrderLine(line)) continue;
        const QString file = TreeOrderLineName(line);
        auto *item = new QTreeWidgetItem(tlItems);
        item->setText(tlPrim, TreeOrderCaption(file));
        item->setText(tlFileName, file);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Visibility comes from the line's last character: "abc.cat=1" is checked, while
        // "abc.cat=0" or a line with no "=1" ending is unchecked.
        item->setCheckState(tlVisible, line.endsWith(QLatin1Char('1')) ? Qt::Checked : Qt::Unchecked);
    }
    // The first row is made current so that Up and Down have a row to move at once.
    if (tlItems->topLevelItemCount() > 0) tlItems->setCurrentItem(tlItems->topLevelItem(0));
}

void TTreeOrdFrm::MoveRow(int by)
{
    QTreeWidgetItem *item = tlItems->currentItem();
    if (!item) return;
    const int at = tlItems->indexOfTopLevelItem(item);
    const int to = at + by;
    // A move past either end does nothing. For example, with rows A,B,C and A current, Up gives to
    // = -1 and returns.
    if (to < 0 || to >= tlItems->topLevelItemCount()) return;
    tlItems->takeTopLevelItem(at);
    // The item is taken out and put back at the new index: with rows A,B,C and B current, Up gives
    // at=1 and to=0, so the rows become B,A,C.
    tlItems->insertTopLevelItem(to, item);
    // Taking the item out clears the current row, so it is set again so that repeated clicks keep
    // moving the same tree.
    tlItems->setCurrentItem(item);
}

void TTreeOrdFrm::sbUpClick() { MoveRow(-1); }
void TTreeOrdFrm::sbDownClick() { MoveRow(1); }

int TTreeOrdFrm::CountVisibleTrees() const
{
    int n = 0;
    for (int i = 0; i < tlItems->topLevelItemCount(); ++i)
        if (tlItems->topLevelItem(i)->checkState(tlVisible) == Qt::Checked) ++n;
    return n;
}

QStringList TTreeOrdFrm::OrderLines() const
{
    QStringList lines;
    for (int i = 0; i < tlItems->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = tlItems->topLevelItem(i);
        // For example, a checked row for "abc.cat" gives "abc.cat=1".
        lines << item->text(tlFileName) + QLatin1Char('=') + (item->checkState(tlVisible) == Qt::Checked ? '1' : '0');
    }
    return lines;
}

bool TTreeOrdFrm::SaveOrder()
{
    // Rows made without the file's lines would write every tree out of the order.
    if (!ReadError.isEmpty()) {
        ZXMessageBox("Zentarix 5", QString(), ReadError, 2, 0);
        return false;
    }
    QString error;
    bool saved = false;
    {
        TTreeEdit hold(TreeOrderFile, ZXOptions.Dirs.DrillCatFolder);
        QStringList stored;
        const QString file = FindFileNoCase(TreeOrderFile);
        // No order file: another program has not written one, what was read stands.
        saved = hold.Hold(nullptr, &error) && LoadStringsIfPresent(stored, file, &error)
                && SaveStringsToFile(MergeTreeOrder(FReadLines, OrderLines(), file.isEmpty() ? FReadLines : stored),
                                     file.isEmpty() ? TreeOrderFile : file, &error);
    }
    // Told once the trees are let go.
    if (!saved) ZXMessageBox("Zentarix 5", QString(), error, 2, 0);
    return saved;
}

void TTreeOrdFrm::btOKClick()
{
    // With a read error the visibility check is skipped, so SaveOrder shows the read error
    // instead.
    if (ReadError.isEmpty() && CountVisibleTrees() == 0) {
        ZXMessageBox("Zentarix 5", QString(), GetMessageText("hmsgLastTabWarn", "At least one tree must be visible."), 2, 0);
        return;
    }
    if (SaveOrder()) accept();
}

void TTreeOrdFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shows from the window system, such as a restore, neither reload the texts nor move the
    // dialog.
    if (event->spontaneous()) return;
    LoadFormTexts(this, ZXOptions.Language.FileName, "TreeOrdFormCaptions");
    // The dialog's centre is placed on the centre of the screen's available area.
    if (QScreen *screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
}
