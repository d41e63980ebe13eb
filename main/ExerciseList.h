#pragma once
// The exercise list of the navigator ("tlDrills"): a flat, multi-selecting
// list of the 22 columns of ExerciseRows.h, drawn by result, with its column
// chooser, hints over cut cells, kind icons in two sizes, the loading of a
// category from its list cache or its exercise files, and the writing of
// the category list.

#include <QMenu>
#include <QSet>
#include <QTreeWidget>
#include <functional>

#include "navdata/ExerciseRows.h"

class QAction;
class QTimer;
class QMimeData;

// A column as an object, so that a language file reaches it by its
// component name ("tlDrillsOpis.Caption=Opis").
class TListColumnObject : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int width READ Width WRITE SetWidth)
    Q_PROPERTY(bool visible READ Visible WRITE SetVisible)
public:
    TListColumnObject(QTreeWidget *list, int column);
    QString Caption() const;
    void SetCaption(const QString &caption);
    int Width() const;
    void SetWidth(int width);
    bool Visible() const;
    void SetVisible(bool visible);

private:
    QTreeWidget *FList;
    int FColumn;
};

// One row: its cells are the row record itself.
class TExerciseItem : public QTreeWidgetItem {
public:
    explicit TExerciseItem(const TExerciseRow &row) : Row(row) {}
    TExerciseRow Row;
    // New cells: the list draws them, sorts and fits its columns again.
    void SetRow(const TExerciseRow &row)
    {
        Row = row;
        emitDataChanged();
    }
    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant &value) override;
    bool operator<(const QTreeWidgetItem &other) const override;
};

// The chooser tags of the columns: 0..12 and 14; -1 for a hidden column.
int ChooserTag(int column);
int ColumnOfChooserTag(int tag);

class TExerciseList : public QTreeWidget {
    Q_OBJECT
public:
    explicit TExerciseList(QWidget *parent = nullptr);

    // --- rows ---
    int RowCount() const { return topLevelItemCount(); }
    TExerciseItem *Item(int i) const { return static_cast<TExerciseItem *>(topLevelItem(i)); }
    const TExerciseRow &Row(int i) const { return Item(i)->Row; }
    TExerciseRows Rows() const;
    void AddRow(const TExerciseRow &row);
    void AddRows(const TExerciseRows &rows);
    // Deletes every row, last first, the updates held back meanwhile. The
    // list then shows no list, read or not.
    void ClearExerciseRows();
    // The first selected row, or -1.
    int FirstSelected() const;
    int SelectedCount() const;
    // The row of the last index whose file-name cell equals name; -1 when none.
    int FindRow(const QString &name) const;
    void SortAgain();
    // The sort columns, first the one whose mark the header shows. A click on
    // a column header sorts by that column alone; a click with Shift adds the
    // column as a further key, or turns its order round when it is one.
    struct TSortKey {
        int Column;
        Qt::SortOrder Order;
        bool operator==(const TSortKey &) const = default;
    };
    QList<TSortKey> SortKeys() const;
    void AddSortColumn(int column);

    // Widens the columns whose texts the list fills (kind, date, duration,
    // result) to their widest cell in the font the cell is drawn in, bold
    // included; with the option AutoFit the description, kind, template and
    // theme columns are fitted exactly. Run after every change of rows.
    void FitColumns();

    // --- loading and saving a category ---
    // Loads a category list file: from its cache when there is one, else by
    // reading every exercise and writing the cache. The wait window and the
    // cursor are restored however it ends; an error of the cache reaches the caller.
    // A list file that is there but cannot be read (a folder in its place
    // too) is said in a message box and leaves the list empty, with no cache
    // made.
    void IndexList(const QString &listFile, const TRowContext &context);
    // True while the rows stand for a list that could not be read: a
    // command adds nothing to them before the list is read again.
    bool ListUnread() const { return !FUnreadList.isEmpty(); }
    // Why that list could not be read, as its message said.
    QString UnreadReason() const { return FUnreadError; }
    // While held, a list that cannot be read is told once however often it
    // is loaded: the start loads the category it shows several times.
    class TToldOnce {
    public:
        explicit TToldOnce(TExerciseList *list) : FList(list) { ++FList->FToldOnceDepth; }
        // A text told already by the caller.
        void Told(const QString &text) { FList->FTold << text; }
        ~TToldOnce()
        {
            if (--FList->FToldOnceDepth == 0) FList->FTold.clear();
        }
        TToldOnce(const TToldOnce &) = delete;
        TToldOnce &operator=(const TToldOnce &) = delete;

    private:
        TExerciseList *FList;
    };

    // --- look ---
    // The state pictures and the row height: 0 large and 26, 1 small and 18.
    void SetSmallIcons(int smallIcons);
    int RowHeight() const { return FRowHeight; }
    void SetColorsOn(bool on) { FColorsOn = on; viewport()->update(); }
    bool ColorsOn() const { return FColorsOn; }
    void SetHighlightColor(const QColor &color);
    static QPixmap KindIcon(int kind, int size);
    int IconSize() const { return FRowHeight >= 26 ? 24 : 16; }
    // Shows or hides the column of a chooser tag; a shown column takes its
    // width from the program's ".cfg" file (0 or none: fit to contents).
    void ShowColumn(int tag, bool visible);
    // Ticks each chooser entry whose column is wider than 0.
    void TickChooser();
    // The columns' order, widths and visibility as the registry stores them:
    // the same columns give the same bytes in every run.
    QByteArray ColumnState() const;
    QMenu *pmLVDrillsheader;
    QMenu *pmLVDrills;
    QList<QAction *> ChooserItems;   // by tag; nullptr at 13

    // Makes a row the focused and only selected one, shown in the list.
    void SelectOnly(int row);
    // The rows the user has chosen, by their files: the focused one and the
    // selected ones.
    struct TChosenRows {
        QString Current;
        QStringList Selected;
    };
    TChosenRows ChosenRows() const;
    // Chooses those rows again after the list was read anew: the focused row
    // focused and shown, the selected ones selected (the focused one alone
    // when none of them is listed now); a list that lists none of them has
    // its first row focused and selected, as a list first shown has.
    void ChooseRows(const TChosenRows &chosen);
    // The first column shown in the header's order, or -1.
    int FirstShownColumn() const;

    // The shift state of the last key event (rows dragged onto trees use it).
    Qt::KeyboardModifiers ListShiftState = Qt::NoModifier;
    // The cell text shown as a hint at a point of the viewport ("" for a cell that fits).
    QString CutCellText(const QPoint &point) const;
    // Dragged rows carry the program's own type: their file-name cells, one a line.
    static const QString RowsMimeType;
    static QStringList DraggedNames(const QMimeData *data);

signals:
    // A double click, or Enter.
    void RowActivated();
    void SelectionCountChanged();
    void RowMenuAboutToShow();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // The keys move the current row in a shown column: in a hidden one the
    // selection, which the commands act on, could not follow it.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
    // The drop on a category takes the rows out (see ItemDrag.h).
    void startDrag(Qt::DropActions supportedActions) override;

private:
    void ChooserClicked(QAction *action);
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The further sort keys, after the header's own.
    QList<TSortKey> FMoreSortKeys;
    bool FAddingSortKey = false;
    QTimer *FFitTimer = nullptr;
    // The list last loaded when it could not be read, and why.
    QString FUnreadList, FUnreadError;
    int FToldOnceDepth = 0;
    QStringList FTold;
    // Files found no list this run, as their message told them.
    QSet<QString> FToldRefused;
    int FRowHeight = 18;
    bool FColorsOn = true;
    QList<TListColumnObject *> FColumns;
    QList<int> FHiddenWidths;
    friend class TExerciseItem;
};
