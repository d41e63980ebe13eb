/*
 * Shows one row per exercise of a category list in a QTreeWidget. The Design table lays out the
 * columns, and each TExerciseItem keeps its cell texts in a TExerciseRow. IndexList reads the list
 * file and takes the rows from a row cache when the cache matches the list's lines; otherwise it
 * builds the rows and writes the list and cache back under the trees' hold. Sorting uses the
 * header's sort column plus further keys added by shift-clicks. A zero-interval timer refits the
 * columns after the rows change, and a header menu keyed by chooser tags shows and hides columns.
 * The list also gives tooltips for cut cells and file-name drag data, and keeps the selection by
 * file name across reloads.
 */
#include "main/ExerciseList.h"

#include <algorithm>

#include <QApplication>
#include <QBitArray>
#include <QDataStream>
#include <QFile>
#include <QHash>
#include <QMimeData>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>

#include "core/FileBounds.h"
#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/kinds.h"
#include "core/tools.h"
#include "core/ui/FocusStyle.h"
#include "core/ui/ZXMsgBox.h"
#include "core/ui/lsplash.h"
#include "main/ItemDrag.h"
#include "main/Main.h"
#include "navdata/TreeEdits.h"
#include "platform/AppFolders.h"
#include "platform/FileLookup.h"
#include "platform/IniFile.h"
#include "platform/RawFile.h"
#include "platform/SafeFile.h"

namespace {

// One column's fixed layout. Tag ties the column to its item in the column chooser menu; Entry and
// Item are that item's text and object name.
struct TColumnDesign {
    const char *Caption;
    int Width;            // 0 hidden, -1 the default width
    Qt::Alignment Align;
    int Tag;              // chooser tag, -1 none
    const char *Entry;    // chooser entry
    const char *Item;     // chooser item name
};

// Captions, first widths, alignment and chooser entries in column order.
const TColumnDesign Design[ListColumnCount] = {
    {"Plik", 0, Qt::AlignLeft, 2, "Plik", "clmPlik"},
    {"Opis", 250, Qt::AlignLeft, 0, "Opis", "clmOpis"},
    {"Trudność", 60, Qt::AlignHCenter, 4, "Trudność", "clmTrudnosc"},
    {"Ilość", 50, Qt::AlignRight, 3, "Ilość", "clmIlosc"},
    {"Ext", 50, Qt::AlignHCenter, 14, "Typ (rozszerzenie)", "clmTypExt"},
    {"Typ", -1, Qt::AlignLeft, 1, "Typ", "clmTyp"},
    {"Szablon", 0, Qt::AlignLeft, 9, "Rodzaj", "clmRodzaj"},
    {"Tematyka", 0, Qt::AlignLeft, 8, "Tematyka", "clmTematyka"},
    {"Poziom egzaminu", 0, Qt::AlignLeft, 7, "Egzamin", "clmEgzamin"},
    {"Język", 0, Qt::AlignLeft, 6, "Język", "clmJezyk"},
    {"Czas trwania", 0, Qt::AlignHCenter, 11, "Czas trwania", "clmCzas"},
    {"Data ostatniej nauki/testu", 160, Qt::AlignHCenter, 10, "Data ostatniej nauki/testu", "clmData"},
    {"Wynik", -1, Qt::AlignLeft, 12, "Wynik", "clmWynik"},
    {"Indeks pomocy", 0, Qt::AlignRight, 5, "Indeks pomocy", "clmHelpIndex"},
    {"", 0, Qt::AlignLeft, -1, nullptr, nullptr},
    {"", 0, Qt::AlignLeft, -1, nullptr, nullptr},
    {"", 0, Qt::AlignLeft, -1, nullptr, nullptr},
    {"", 0, Qt::AlignLeft, -1, nullptr, nullptr},
    {"", 0, Qt::AlignLeft, -1, nullptr, nullptr},
    {"", 0, Qt::AlignLeft, -1, nullptr, nullptr},
    {"", 0, Qt::AlignLeft, -1, nullptr, nullptr},
    {"", 0, Qt::AlignLeft, -1, nullptr, nullptr},
};
// Tags in use run from 0 to 14. ChooserItems is indexed by tag, so this must stay above the
// largest tag in Design.
constexpr int ChooserTagCount = 15;

// Every row is as high as the icon size asks.
class TRowDelegate : public QStyledItemDelegate {
public:
    // The row height comes from the list's RowHeight, which SetSmallIcons sets; a new height shows
    // only after the view lays its items out again.
    explicit TRowDelegate(TExerciseList *list) : QStyledItemDelegate(list), List(list) {}
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(List->RowHeight());
        return size;
    }
    TExerciseList *List;
};

// Sorts exercise kind codes into colour families for the kind icons. Any code not listed, negative
// ones included, gets the last colour.
QColor FamilyColor(int kind)
{
    switch (kind) {
    case 0: case 1: return QColor(0x3c, 0x5a, 0xb4);
    case 2: case 3: case 17: case 20: return QColor(0x2e, 0x8b, 0x57);
    case 4: case 16: return QColor(0xb0, 0x6a, 0x1c);
    case 5: case 9: case 19: return QColor(0x8a, 0x3c, 0xa8);
    case 6: case 8: case 18: return QColor(0xb0, 0x3a, 0x3a);
    default: return QColor(0x2f, 0x7f, 0x8f);
    }
}

// The cell text counted by the drawing, and the room the cell gives it.
int CellTextRoom(const QTreeWidget *list, const QModelIndex &index)
{
    // Keeps 8 px of cell margin, plus the icon width and 4 px when the cell has an icon. These are
    // the numbers FitColumns adds, so a fitted cell is never reported as cut. Example: a 200 px
    // cell with a 16 px icon leaves 200-8-20 = 172 px for text.
    int room = list->visualRect(index).width() - 8;
    if (index.data(Qt::DecorationRole).isValid()) room -= list->iconSize().width() + 4;
    return room;
}

}  // namespace

// Gives -1 for a column outside the table, just as for the blank trailing columns.
int ChooserTag(int column) { return column >= 0 && column < ListColumnCount ? Design[column].Tag : -1; }

// A negative tag never matches, so the blank columns, whose tag is -1, cannot be reached through
// the chooser.
int ColumnOfChooserTag(int tag)
{
    for (int i = 0; i < ListColumnCount; ++i)
        if (Design[i].Tag == tag && tag >= 0) return i;
    return -1;
}

// Exposes one column's caption, width and visibility as a named child object of the list, so it is
// deleted with the list.
TListColumnObject::TListColumnObject(QTreeWidget *list, int column) : QObject(list), FList(list), FColumn(column)
{
    setObjectName(QStringLiteral("tlDrills") + QLatin1String(ListColumnNames[column]));
}
QString TListColumnObject::Caption() const { return FList->headerItem()->text(FColumn); }
void TListColumnObject::SetCaption(const QString &caption) { FList->headerItem()->setText(FColumn, caption); }
int TListColumnObject::Width() const { return FList->columnWidth(FColumn); }
void TListColumnObject::SetWidth(int width)
{
    // A negative width is ignored and keeps the column as it is.
    if (width >= 0) FList->setColumnWidth(FColumn, width);
}
bool TListColumnObject::Visible() const { return !FList->isColumnHidden(FColumn); }
void TListColumnObject::SetVisible(bool visible) { FList->setColumnHidden(FColumn, !visible); }

// Display and edit texts come from Row, not from the item's own storage. Only the Opis column gets
// a kind icon. Colour and font come from RowStyle only while colours are on and the style is not
// the default. Outside a list the item shows neither icon nor style.
QVariant TExerciseItem::data(int column, int role) const
{
    if (column < 0 || column >= ListColumnCount) return {};
    auto *list = static_cast<const TExerciseList *>(treeWidget());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return Row[column];
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Design[column].Align | Qt::AlignVCenter));
    case Qt::DecorationRole:
        if (column == colOpis && list) return TExerciseList::KindIcon(Row.StateIndex, list->IconSize());
        return {};
    case Qt::ForegroundRole:
    case Qt::FontRole: {
        if (!list || !list->ColorsOn()) return {};
        const TRowStyle style = RowStyle(Row[colProg], Row[colWynikID]);
        if (style.Default) return {};
        if (role == Qt::ForegroundRole) return style.Color;
        QFont font = list->font();
        font.setBold(style.Bold);
        font.setItalic(style.Italic);
        return font;
    }
    default:
        return QTreeWidgetItem::data(column, role);
    }
}

// Display and edit texts are stored into Row, so data() and Row stay the same. emitDataChanged
// lets the view repaint, and through dataChanged it also restarts the fit timer.
void TExerciseItem::setData(int column, int role, const QVariant &value)
{
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && column >= 0 && column < ListColumnCount) {
        Row[column] = value.toString();
        emitDataChanged();
        return;
    }
    QTreeWidgetItem::setData(column, role, value);
}

// Example: keys Opis ascending, then Data descending. On equal Opis the Data texts compare with
// order > 0, so the later date comes first. When the first key is descending, the view inverts
// every result; a later ascending key then returns order > 0, which the inversion turns back to
// ascending. Rows equal on every key are not less. Outside a list only Opis is compared.
bool TExerciseItem::operator<(const QTreeWidgetItem &other) const
{
    const TExerciseRow &theirs = static_cast<const TExerciseItem &>(other).Row;
    auto *list = static_cast<const TExerciseList *>(treeWidget());
    const QList<TExerciseList::TSortKey> keys =
        list ? list->SortKeys() : QList<TExerciseList::TSortKey>{{colOpis, Qt::AscendingOrder}};
    // The view turns the whole comparison round for a descending first key,
    // so each further key is compared relative to the first one's order.
    for (const TExerciseList::TSortKey &key : keys) {
        if (key.Column < 0 || key.Column >= ListColumnCount) continue;
        const int order = Row[key.Column].localeAwareCompare(theirs[key.Column]);
        if (order == 0) continue;
        return key.Order == keys.first().Order ? order < 0 : order > 0;
    }
    return false;
}

// Steps run in order: the columns and their saved widths first, then the chooser ticks that read
// them, then the signal wiring. Last, SetSmallIcons(0) sets the 26 px row height and the icon
// size.
TExerciseList::TExerciseList(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("tlDrills"));
    setColumnCount(ListColumnCount);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setItemDelegate(new TRowDelegate(this));
    SetUnfocusedSelection(this);
    setFont(QFont(QStringLiteral("Verdana"), 8));
    header()->setSectionsMovable(true);
    header()->setStretchLastSection(false);
    header()->setContextMenuPolicy(Qt::CustomContextMenu);
    setContextMenuPolicy(Qt::CustomContextMenu);

    QStringList captions;
    for (const TColumnDesign &d : Design) captions << QString::fromUtf8(d.Caption);
    setHeaderLabels(captions);
    for (int i = 0; i < ListColumnCount; ++i) {
        FColumns << new TListColumnObject(this, i);
        // A positive width is used as it stands, -1 takes the header's default section size, and 0
        // hides the column. FHiddenWidths records 0 for both of the latter.
        if (Design[i].Width > 0) setColumnWidth(i, Design[i].Width);
        else if (Design[i].Width < 0) setColumnWidth(i, header()->defaultSectionSize());
        setColumnHidden(i, Design[i].Width == 0);
        FHiddenWidths << qMax(0, Design[i].Width);
    }
    headerItem()->setTextAlignment(colTrudnosc, Qt::AlignCenter);

    pmLVDrillsheader = new QMenu(this);
    pmLVDrillsheader->setObjectName(QStringLiteral("pmLVDrillsheader"));
    ChooserItems.resize(ChooserTagCount);
    // The order of the chooser menu. Ext (tag 14) follows Typ even though its tag is the highest.
    for (int tag : {0, 1, 14, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) {
        const TColumnDesign &d = Design[ColumnOfChooserTag(tag)];
        QAction *item = pmLVDrillsheader->addAction(QString::fromUtf8(d.Entry));
        item->setObjectName(QString::fromLatin1(d.Item));
        item->setCheckable(true);
        item->setData(tag);
        ChooserItems[tag] = item;
    }
    TickChooser();
    connect(pmLVDrillsheader, &QMenu::triggered, this, &TExerciseList::ChooserClicked);
    connect(header(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pmLVDrillsheader->popup(header()->mapToGlobal(p)); });

    pmLVDrills = new QMenu(this);
    pmLVDrills->setObjectName(QStringLiteral("pmLVDrills"));
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        emit RowMenuAboutToShow();
        if (!pmLVDrills->isEmpty()) pmLVDrills->popup(viewport()->mapToGlobal(p));
    });
    // Shift on a column header adds a sort key; a plain click leaves one key.
    header()->viewport()->installEventFilter(this);
    // A plain header click changes the indicator and drops the extra keys. AddSortColumn raises
    // FAddingSortKey while it flips the first key, so the extra keys survive its own indicator
    // change.
    connect(header(), &QHeaderView::sortIndicatorChanged, this, [this] {
        if (!FAddingSortKey) FMoreSortKeys.clear();
    });
    FFitTimer = new QTimer(this);
    FFitTimer->setSingleShot(true);
    FFitTimer->setInterval(0);
    connect(FFitTimer, &QTimer::timeout, this, &TExerciseList::FitColumns);
    // Insertions, removals and data changes all restart the 0 ms timer, so many changes in one
    // pass of the event loop cause a single FitColumns.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model(), signal, FFitTimer, qOverload<>(&QTimer::start));
    connect(model(), &QAbstractItemModel::dataChanged, FFitTimer, qOverload<>(&QTimer::start));
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] { emit RowActivated(); });
    connect(this, &QTreeWidget::itemSelectionChanged, this, &TExerciseList::SelectionCountChanged);
    SetSmallIcons(0);
}

TExerciseRows TExerciseList::Rows() const
{
    TExerciseRows rows;
    rows.reserve(RowCount());
    for (int i = 0; i < RowCount(); ++i) rows.push_back(Row(i));
    return rows;
}

void TExerciseList::AddRow(const TExerciseRow &row) { addTopLevelItem(new TExerciseItem(row)); }

// Sorting is off while the items are inserted, so they are not re-sorted one by one. Turning it
// back on sorts the list once.
void TExerciseList::AddRows(const TExerciseRows &rows)
{
    const bool sorting = isSortingEnabled();
    setSortingEnabled(false);
    QList<QTreeWidgetItem *> items;
    items.reserve(int(rows.size()));
    for (const TExerciseRow &row : rows) items << new TExerciseItem(row);
    addTopLevelItems(items);
    setSortingEnabled(sorting);
}

void TExerciseList::ClearExerciseRows()
{
    // Repaints are paused while the items are deleted; the guard turns them back on at every exit.
    setUpdatesEnabled(false);
    struct TUpdatesBack {
        QWidget *List;
        ~TUpdatesBack() { List->setUpdatesEnabled(true); }
    } back{this};
    for (int i = RowCount() - 1; i >= 0; --i) delete takeTopLevelItem(i);
    // The unread-list marks are cleared with the rows, so an empty list no longer records an
    // earlier failed read.
    FUnreadList.clear();
    FUnreadError.clear();
}

// Gives the lowest row index among the selected items, or -1 when none is selected, whatever order
// the selection was made in.
int TExerciseList::FirstSelected() const
{
    int first = -1;
    for (QTreeWidgetItem *item : selectedItems()) {
        const int i = indexOfTopLevelItem(item);
        if (first < 0 || i < first) first = i;
    }
    return first;
}

int TExerciseList::SelectedCount() const { return selectedItems().size(); }

int TExerciseList::FindRow(const QString &name) const
{
    // The search runs from the end with an exact, case-sensitive match, so with duplicate names
    // the last row wins. It gives -1 when no row matches.
    for (int i = RowCount() - 1; i >= 0; --i)
        if (Row(i)[colFileName] == name) return i;
    return -1;
}

void TExerciseList::SortAgain()
{
    // Re-sorts with the current column and order, which applies the extra keys again through
    // operator<. Nothing happens while sorting is off.
    if (isSortingEnabled()) sortItems(sortColumn(), header()->sortIndicatorOrder());
}

QList<TExerciseList::TSortKey> TExerciseList::SortKeys() const
{
    QList<TSortKey> keys;
    // The header's column comes first; an extra key on that same column is skipped. With no sort
    // column only the extra keys are used.
    if (sortColumn() >= 0) keys << TSortKey{sortColumn(), header()->sortIndicatorOrder()};
    for (const TSortKey &key : FMoreSortKeys)
        if (key.Column != sortColumn()) keys << key;
    return keys;
}

// Example: sorted by Opis ascending, a shift-click on Data appends Data ascending, a second one
// turns it to descending, and a shift-click on Opis turns Opis round. Columns outside the table
// are ignored.
void TExerciseList::AddSortColumn(int column)
{
    if (column < 0 || column >= ListColumnCount) return;
    if (column == sortColumn() || !isSortingEnabled()) {
        // The first key turns round as a plain click turns it.
        const bool adding = FAddingSortKey;
        // The old flag value is put back afterwards rather than cleared, so a nested call keeps
        // its caller's state.
        FAddingSortKey = true;
        sortByColumn(column, header()->sortIndicatorOrder() == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                                : Qt::AscendingOrder);
        FAddingSortKey = adding;
        return;
    }
    bool found = false;
    for (TSortKey &key : FMoreSortKeys) {
        if (key.Column != column) continue;
        key.Order = key.Order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        found = true;
    }
    if (!found) FMoreSortKeys << TSortKey{column, Qt::AscendingOrder};
    SortAgain();
}

bool TExerciseList::eventFilter(QObject *watched, QEvent *event)
{
    // Both the press and the release of a shift-left-click on a column are swallowed, so the
    // header never sorts by them itself. Only the release adds the key.
    if (watched == header()->viewport() && isSortingEnabled()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::ShiftModifier)) {
            const int column = header()->logicalIndexAt(mouse->position().toPoint());
            if (column >= 0 && event->type() == QEvent::MouseButtonRelease) AddSortColumn(column);
            if (column >= 0) return true;
        }
    }
    return QTreeWidget::eventFilter(watched, event);
}

void TExerciseList::FitColumns()
{
    // Stopping the timer lets a direct call cancel a pending fit. An empty list keeps its widths.
    if (FFitTimer) FFitTimer->stop();
    if (RowCount() == 0) return;
    const auto shown = [this](int column) { return !isColumnHidden(column) && columnWidth(column) > 0; };
    // Each cell measured in the font it is drawn in (a tested row may be bold),
    // with the room the drawing leaves, so that a fitted cell needs no hint.
    const auto needed = [this](int column) {
        // Starts from the header's own size hint, so the caption always fits.
        int width = header()->sectionSizeHint(column);
        for (int i = 0; i < RowCount(); ++i) {
            const QModelIndex index = model()->index(i, column);
            const QVariant font = index.data(Qt::FontRole);
            const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : this->font());
            int cell = metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 8;
            if (index.data(Qt::DecorationRole).isValid()) cell += iconSize().width() + 4;
            width = qMax(width, cell);
        }
        return width;
    };
    // With AutoFit the four text columns get exactly the width they need and may shrink. The
    // second loop only ever widens Typ, Czas, Data and Wynik. Opis gets 38 px more when it stands
    // second in visual order.
    if (ZXOptions.AutoFit) {
        for (int column : {colOpis, colTyp, colRodzaj, colTematyka})
            if (shown(column)) setColumnWidth(column, needed(column));
        if (shown(colOpis) && header()->visualIndex(colOpis) == 1) setColumnWidth(colOpis, columnWidth(colOpis) + 38);
    }
    for (int column : {colTyp, colCzas, colData, colWynik})
        if (shown(column)) setColumnWidth(column, qMax(columnWidth(column), needed(column)));
}

void TExerciseList::IndexList(const QString &listFile, const TRowContext &context)
{
    // Whatever stands in the list's place is read: a folder is no empty list.
    const QString found = ResolvePathCase(listFile);
    const QString listPath = found.isEmpty() ? listFile : found;
    QStringList lines;
    QString readError;
    FUnreadList.clear();
    FUnreadError.clear();
    bool refused = false;
    if (!LoadListLines(lines, listPath, &readError, &refused)) {
        // What the category holds is unknown: nothing is shown, no cache is
        // made, and the list is not written (SaveCategoryList refuses it).
        ClearExerciseRows();
        FUnreadList = listPath;
        FUnreadError = readError;
        // A file that is no list (too large for one, or no text) stays so: it is told once a run.
        const bool told = refused ? FToldRefused.contains(readError) : FToldOnceDepth > 0 && FTold.contains(readError);
        if (!told) ZXMessageBox(QStringLiteral("Zentarix 5"), QString(), readError, 2, 0);
        if (refused) FToldRefused << readError;
        else if (FToldOnceDepth > 0) FTold << readError;
        return;
    }
    // On every exit, including the exception thrown for an unreadable cache, the splash is hidden,
    // the cursor restored and the rows sorted again.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct TRestore {
        TExerciseList *List;
        ~TRestore()
        {
            HideLSplash();
            QApplication::restoreOverrideCursor();
            List->SortAgain();
        }
    } restore{this};

    // The cache name depends on the list path and on the English flag, so each language keeps its
    // own cache.
    const QString cache = FindFileNoCase(RowCacheName(listPath, context.English));
    TExerciseRows cached;
    if (!cache.isEmpty()) {
        QByteArray bytes;
        // A cache larger than any is read as none: it is made again.
        const int failed = ReadFileBytes(cache, bytes, FileBounds().RowCache);
        // EFBIG gives no error: the bytes then yield no usable cache and the rows are built again.
        // Any other read failure aborts the load.
        if (failed && failed != EFBIG) throw EFOpenError(QStringLiteral("Cannot open file \"%1\".").arg(cache));
        cached = ReadRowCache(bytes, context);
    }
    // The list and its cache are written only while the list holds what was
    // read, under the trees' hold: another program on the data folder may
    // have changed it meanwhile, and its lines must neither be written over
    // nor stand beside a cache of the old ones. Held by another program,
    // both wait for a later load.
    const auto writeBack = [&](const TExerciseRows &rows, bool list) {
        TTreeEdit hold(TreeOrderFile, ZXOptions.Dirs.DrillCatFolder);
        QStringList now;
        // HoldWaiting(0) does not wait: when another program holds the trees, nothing is written
        // this time. The list is read again and must equal the loaded lines.
        if (hold.HoldWaiting(0) && LoadListLines(now, listPath) && now == lines) {
            if (list) SaveStringsToFile(lines, listPath);
            // A cell the cache cannot hold would come back cut: such a list is indexed every time.
            if (std::all_of(rows.cbegin(), rows.cend(), CanCacheRow))
                WriteFileSafely(RowCacheName(listPath, context.English), WriteRowCache(rows));
        }
        ClearLookupCache();
    };
    // Every line of the list makes one row: a cache whose rows name other
    // exercises was not made from these lines (one written while the list
    // could not be read holds none, one left by a list written since names
    // its old ones) and is made again.
    if (!cache.isEmpty() && RowCacheFitsList(cached, lines)) {
        // An exercise the cache says is missing may be there by now.
        if (RecheckMissingRows(cached, context)) writeBack(cached, false);
        ClearExerciseRows();
        AddRows(cached);
    } else {
        ShowLSplash(GetMessageText(QStringLiteral("hmsgIndexing"),
                                   QStringLiteral("Indexing files. This may take several minutes")));
        TExerciseRows rows;
        rows.reserve(lines.size());
        for (const QString &line : lines) {
            // Blank lines make no row. A line whose row cannot be built is dropped without a
            // message.
            if (line.isEmpty()) continue;
            try {
                rows.push_back(BuildExerciseRow(line, context));
            } catch (const std::exception &) {
            }
        }
        AddRows(rows);
        // Freshly built rows write the list back as well as the cache.
        writeBack(rows, true);
    }
    // Fits at once; this also stops the timer that the inserted rows started.
    FitColumns();
}

void TExerciseList::SetSmallIcons(int smallIcons)
{
    // Only 0 (26 px rows) and 1 (18 px rows) are accepted; any other value changes nothing.
    if (smallIcons != 0 && smallIcons != 1) return;
    FRowHeight = smallIcons == 0 ? 26 : 18;
    setIconSize(QSize(IconSize(), IconSize()));
    // The delegate's height is asked again only after the layout is redone.
    doItemsLayout();
    viewport()->update();
}

void TExerciseList::SetHighlightColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Highlight, color);
    setPalette(p);
    // Applied again after the palette change, as the constructor applies it after its own setup.
    SetUnfocusedSelection(this);
}

QPixmap TExerciseList::KindIcon(int kind, int size)
{
    static QHash<int, QPixmap> icons;
    // Icons are cached for the run under kind*100+size; kind 5 at 24 px is key 524.
    const int key = kind * 100 + size;
    const auto found = icons.constFind(key);
    if (found != icons.constEnd()) return *found;
    QPixmap icon(size, size);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(FamilyColor(kind));
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // Icons from 24 px up show the whole extension name in 9 px type; smaller ones show two
    // letters in 7 px type. Kinds outside 0 to 20 show "?".
    font.setPixelSize(size >= 24 ? 9 : 7);
    p.setFont(font);
    p.setPen(Qt::white);
    const QString name = kind >= 0 && kind < 21 ? FileTypeExtName(kind) : QStringLiteral("?");
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, size >= 24 ? name : name.left(2));
    p.end();
    icons.insert(key, icon);
    return icon;
}

QByteArray TExerciseList::ColumnState() const
{
    // Qt writes the widths its hidden columns had from a hash, in the order
    // of the process's hash seed: at every quit the same pairs came out in
    // another order. They are written by column here; Qt reads them in any
    // order. A state of another layout than Qt 6's is stored as Qt gave it.
    const QByteArray state = header()->saveState();
    QDataStream in(state);
    // The stream version is fixed so the ints read and the ints written back here use one
    // encoding.
    in.setVersion(QDataStream::Qt_5_0);
    int marker = 0, version = 0, orientation = 0, order = 0, sortSection = 0;
    bool sortShown = false;
    QList<int> visual, logical;
    QBitArray hidden;
    in >> marker >> version >> orientation >> order >> sortSection >> sortShown >> visual >> logical >> hidden;
    const qint64 sizesAt = in.device()->pos();
    quint32 count = 0;
    in >> count;
    // The state is returned unchanged when the marker is not 0xff, the version is not 0, the read
    // failed, or more pairs are claimed than the header has columns.
    if (marker != 0xff || version != 0 || in.status() != QDataStream::Ok || count > quint32(header()->count()))
        return state;
    QList<std::pair<int, int>> sizes;
    for (quint32 i = 0; i < count; ++i) {
        int column = 0, width = 0;
        in >> column >> width;
        sizes.append({column, width});
    }
    if (in.status() != QDataStream::Ok) return state;
    // Pairs are sorted by column. Example: (6,0),(2,60) become (2,60),(6,0).
    std::sort(sizes.begin(), sizes.end());
    // The bytes before the pairs are kept, the count and sorted pairs are written in, and
    // everything after the old pairs is copied unchanged.
    QByteArray sorted = state.left(sizesAt);
    QDataStream out(&sorted, QIODevice::Append);
    out.setVersion(QDataStream::Qt_5_0);
    out << count;
    for (const auto &[column, width] : sizes) out << column << width;
    sorted += state.mid(in.device()->pos());
    return sorted;
}

void TExerciseList::ShowColumn(int tag, bool visible)
{
    const int column = ColumnOfChooserTag(tag);
    if (column < 0) return;
    if (!visible) {
        // The width a hidden column had is kept in FHiddenWidths.
        FHiddenWidths[column] = columnWidth(column);
        setColumnHidden(column, true);
        return;
    }
    // A shown column takes its width from the DefaultColumnWidths section of the program's .cfg
    // file. A missing entry or 0 fits the column to its contents. An unknown tag is ignored.
    const TIniFile cfg(FindFileNoCase(ProgramFileBase() + QStringLiteral(".cfg")));
    const int width = cfg.ReadInteger(QStringLiteral("DefaultColumnWidths"),
                                      QStringLiteral("tlDrills") + QLatin1String(ListColumnNames[column]), 0);
    setColumnHidden(column, false);
    if (width > 0) setColumnWidth(column, width);
    else resizeColumnToContents(column);
}

void TExerciseList::TickChooser()
{
    for (int tag = 0; tag < ChooserTagCount; ++tag) {
        if (!ChooserItems.value(tag)) continue;
        const int column = ColumnOfChooserTag(tag);
        // A column counts as shown only when it is not hidden and its width is above 0. Tags
        // without a menu item are skipped.
        ChooserItems[tag]->setChecked(!isColumnHidden(column) && columnWidth(column) > 0);
    }
}

void TExerciseList::ChooserClicked(QAction *action)
{
    const int tag = action->data().toInt();
    const bool visible = action->isChecked();
    RunCommand([&] { ShowColumn(tag, visible); });
}

QString TExerciseList::CutCellText(const QPoint &point) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid()) return QString();
    const QString text = index.data(Qt::DisplayRole).toString();
    const QFontMetrics metrics(index.data(Qt::FontRole).isValid() ? index.data(Qt::FontRole).value<QFont>() : font());
    // Gives the full text only when it is wider than the cell leaves room for, and an empty string
    // otherwise, in the font the cell is drawn in.
    return metrics.horizontalAdvance(text) > CellTextRoom(this, index) ? text : QString();
}

bool TExerciseList::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // No tooltip while the left button is held. The event counts as handled either way.
        const QString text = (QApplication::mouseButtons() & Qt::LeftButton) ? QString() : CutCellText(help->pos());
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            const QRect cell = visualRect(indexAt(help->pos()));
            // The cell's rectangle limits the tooltip, so it disappears once the pointer leaves
            // that cell.
            QToolTip::showText(viewport()->mapToGlobal(cell.topLeft()), text, viewport(), cell);
        }
        return true;
    }
    return QTreeWidget::viewportEvent(event);
}

void TExerciseList::keyPressEvent(QKeyEvent *event)
{
    // The modifiers are recorded on both press and release, so ListShiftState follows the keys as
    // they are pressed and let go.
    ListShiftState = event->modifiers();
    // Return and Enter activate the row as a double click does, and are not passed on to the view.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit RowActivated();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

QModelIndex TExerciseList::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex moved = QTreeWidget::moveCursor(action, modifiers);
    // A move that lands in a hidden column goes to the first shown column in visual order. With no
    // shown column the move is kept.
    if (!moved.isValid() || !isColumnHidden(moved.column())) return moved;
    const int column = FirstShownColumn();
    return column < 0 ? moved : moved.siblingAtColumn(column);
}

int TExerciseList::FirstShownColumn() const
{
    for (int visual = 0; visual < header()->count(); ++visual) {
        const int column = header()->logicalIndex(visual);
        // Columns are taken in the visual order the user arranged; a zero-width column counts as
        // hidden.
        if (!isColumnHidden(column) && columnWidth(column) > 0) return column;
    }
    return -1;
}

void TExerciseList::SelectOnly(int row)
{
    // An out-of-range row is ignored. Otherwise the row becomes the only selected row and the
    // current row, and it is scrolled into view.
    if (row < 0 || row >= RowCount()) return;
    const int column = qMax(0, FirstShownColumn());
    clearSelection();
    setCurrentItem(topLevelItem(row), column);
    topLevelItem(row)->setSelected(true);
    scrollToItem(topLevelItem(row));
}

TExerciseList::TChosenRows TExerciseList::ChosenRows() const
{
    TChosenRows chosen;
    // Rows are kept by file name, so they can be chosen again after the list is reloaded or
    // re-sorted.
    if (auto *item = static_cast<const TExerciseItem *>(currentItem())) chosen.Current = item->Row[colFileName];
    for (int i = 0; i < RowCount(); ++i)
        if (Item(i)->isSelected()) chosen.Selected << Row(i)[colFileName];
    return chosen;
}

void TExerciseList::ChooseRows(const TChosenRows &chosen)
{
    // When the current name is empty or missing, only the first row is selected.
    const int current = chosen.Current.isEmpty() ? -1 : FindRow(chosen.Current);
    if (current < 0) {
        if (RowCount() > 0) SelectOnly(0);
        return;
    }
    SelectOnly(current);
    for (int i = 0; i < RowCount(); ++i)
        if (chosen.Selected.contains(Row(i)[colFileName])) Item(i)->setSelected(true);
    // Example: current A with selected {B, C} leaves A as the current row and only B and C
    // selected. With no names selected, A stays selected.
    if (!chosen.Selected.contains(chosen.Current) && SelectedCount() > 1) Item(current)->setSelected(false);
}

void TExerciseList::keyReleaseEvent(QKeyEvent *event)
{
    ListShiftState = event->modifiers();
    QTreeWidget::keyReleaseEvent(event);
}

// Used both to encode drags and to recognise them in DraggedNames.
const QString TExerciseList::RowsMimeType = QStringLiteral("application/x-zentarix-exercise-rows");

QStringList TExerciseList::mimeTypes() const { return {RowsMimeType}; }

QMimeData *TExerciseList::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    // The rows in list order, whatever order the selection was made in.
    QStringList names;
    for (int i = 0; i < RowCount(); ++i)
        if (items.contains(topLevelItem(i))) names << Row(i)[colFileName];
    // When none of the items is a row of this list, there is no drag data. Otherwise the names are
    // joined with newlines in UTF-8.
    if (names.isEmpty()) return nullptr;
    auto *data = new QMimeData;
    data->setData(RowsMimeType, names.join(QLatin1Char('\n')).toUtf8());
    return data;
}

void TExerciseList::startDrag(Qt::DropActions supportedActions)
{
    // The drag is built from the selected indexes by StartItemDrag, which also receives the
    // allowed drop actions.
    StartItemDrag(this, selectedIndexes(), supportedActions);
}

QStringList TExerciseList::DraggedNames(const QMimeData *data)
{
    if (!data || !data->hasFormat(RowsMimeType)) return {};
    // Null data or data of another format gives an empty list; empty lines are dropped.
    return QString::fromUtf8(data->data(RowsMimeType)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
