/*
 * Edits one dictionary entry, given as lines separated by ";", one line per part of speech.
 * LoadEntryLines fills the part-of-speech box, and each choice there parses its line into three
 * trees: forms, meanings with their phrases, and phrasal verbs. Every accepted cell edit, added
 * row or deleted row rewrites that line in CurrentLines through ComposeDictLine, while LoadedLines
 * keeps the text as it was loaded. Closing runs through done, which compares the two lists and,
 * for a save, writes the change through TDictFiles; a failed save or a refused abandon keeps the
 * dialog open.
 */
#include "authoring/dictedit.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/cfg.h"
#include "core/dictsearch.h"
#include "core/help.h"
#include "core/hmsg.h"
#include "core/ui/FormTexts.h"
#include "core/ui/HeldRow.h"
#include "core/ui/ZXMsgBox.h"
#include "platform/Cp1250.h"
#include "platform/StoredPath.h"

namespace {

const QString Caption = QStringLiteral("Zentarix 5");

// Shared by both meaning deletes: top-level rows of tlMeans and level-1 rows of tlPhrasal.
QString DeleteMeaningQuestion()
{
    return GetLocalMessageText("hmsgDictDeleteMeaning", "Czy na pewno usunąć to znaczenie?",
                               "Are you sure you want to delete this meaning?");
}

// The tag of a form alternative: acDelAlternative is offered only on rows carrying it.
const QString Lub = QStringLiteral("lub");
// A phrase row and a PhraseMeaningTag row are added as a pair, the meaning right after the phrase,
// and DeletePhrase removes them together.
const QString PhraseTag = QStringLiteral("[zwrot]");
const QString PhraseMeaningTag = QStringLiteral("[znaczenie-zwrotu]");

// PieceRole and CommittedRole share Qt::UserRole but sit on different columns, so they do not
// overwrite each other; LineRole and PartRole are data of the cbBaseType items.
constexpr int PieceRole = Qt::UserRole;       // column 0: the loaded piece the row shows
constexpr int CommittedRole = Qt::UserRole;   // column 1: the text last accepted
constexpr int LineRole = Qt::UserRole;        // cbBaseType: the entry's line in CurrentLines
constexpr int PartRole = Qt::UserRole + 1;    // cbBaseType: the part-of-speech position

// Only the text column opens for typing.
class TTextColumnDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // MakeRow marks whole items editable, so this is what keeps the tag column and the hidden
    // raw-tag column closed to typing.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        return index.column() == 1 ? QStyledItemDelegate::createEditor(parent, option, index) : nullptr;
    }
};

// autoDefault is off so a button that takes the focus does not become the dialog's default for the
// Enter key.
QPushButton *MakeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QLabel *MakeLabel(QWidget *parent, const char *name, const QString &caption)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

}  // namespace

// Counts ancestors: 0 for a top-level row and for null. Example: a phrase under a meaning under a
// phrasal sub-entry has two ancestors, so level 2.
int DictRowLevel(const QTreeWidgetItem *item)
{
    int level = 0;
    for (const QTreeWidgetItem *p = item ? item->parent() : nullptr; p; p = p->parent()) ++level;
    return level;
}

// ---- TDictTree ----

TDictTree::TDictTree(QWidget *parent) : QTreeWidget(parent)
{
    // Column 0 shows the tag's display name, column 1 the text, and the hidden column 2 the raw
    // tag that TreeRows reads back.
    setColumnCount(3);
    setHeaderHidden(true);
    hideColumn(2);
    setColumnWidth(0, 190);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(1, QHeaderView::Stretch);
    setItemDelegate(new TTextColumnDelegate(this));
    // AnyKeyPressed lets typing on a row open its text cell at once.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::SelectedClicked | QAbstractItemView::AnyKeyPressed);
    // The form connects this signal to PopupMenu with the tree's own menu.
    setContextMenuPolicy(Qt::CustomContextMenu);
    setSelectionBehavior(QAbstractItemView::SelectItems);
}

// Pushes any open cell text into its item, which fires itemChanged and so tlTypesEdited, before
// the trees are cleared, switched or saved. Without it the typed text would be lost.
void TDictTree::CommitEdit()
{
    if (state() != QAbstractItemView::EditingState) return;
    // The text cells open line edits, made as children of the viewport.
    for (QLineEdit *editor : viewport()->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly)) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TDictTree::EditText(QTreeWidgetItem *item)
{
    // Column 1 is made current first, because only that column has an editor.
    setCurrentItem(item, 1);
    scrollToItem(item);
    setFocus();
    editItem(item, 1);
}

// ---- TDictEditFrm ----

TDictEditFrm::TDictEditFrm(QWidget *parent) : QDialog(parent)
{
    // The fixed size comes before the layouts, which then fit inside it.
    setObjectName("DictEditFrm");
    setWindowTitle("Dictionary entry");
    setFixedSize(506, 475);
    DisplayNames.SetStyle(TIniFile::Style::RawLines);
    const QString language = ZXOptions.Language.FileName;
    // The language file holds the tag display names read by TagDisplayName. A bare file name is
    // taken from the program directory.
    DisplayNames.Load(IsBareName(language) ? ZXOptions.ProgramDir + language : language);

    auto *panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    lbEntry = MakeLabel(panel, "lbEntry", "Entry");
    eItem = MakeLabel(panel, "eItem", QString());
    eItem->setTextFormat(Qt::PlainText);
    QFont bold = eItem->font();
    bold.setBold(true);
    eItem->setFont(bold);
    lbShowAs = MakeLabel(this, "lbShowAs", "Show as");
    cbBaseType = new QComboBox(this);
    cbBaseType->setObjectName("cbBaseType");
    btAddPart = MakeButton(this, "btAddPart", "Add part of speech");
    pmPS = new QMenu(this);
    pmPS->setObjectName("pmPS");
    btDelPart = MakeButton(this, "btDelPart", "Delete part of speech");
    lbFlexion = MakeLabel(this, "lbFlexion", "Flexion");
    tlTypes = new TDictTree(this);
    tlTypes->setObjectName("tlTypes");
    xpEntry = new QTabWidget(this);
    xpEntry->setObjectName("xpEntry");
    // The pages have no parent yet; addTab gives them the tab widget.
    tsMeans = new QWidget;
    tsMeans->setObjectName("tsMeans");
    tsPhrasal = new QWidget;
    tsPhrasal->setObjectName("tsPhrasal");
    tlMeans = new TDictTree(tsMeans);
    tlMeans->setObjectName("tlMeans");
    tlPhrasal = new TDictTree(tsPhrasal);
    tlPhrasal->setObjectName("tlPhrasal");
    xpEntry->addTab(tsMeans, "Meanings and phrases");
    xpEntry->addTab(tsPhrasal, "Phrasal verbs");
    for (QWidget *page : {tsMeans, tsPhrasal}) {
        auto *l = new QVBoxLayout(page);
        l->setContentsMargins(2, 2, 2, 2);
        l->addWidget(page == tsMeans ? tlMeans : tlPhrasal);
    }
    // Kept hidden; the loop below fills it with the same part-of-speech names as pmPS.
    cbTypes = new QComboBox(this);
    cbTypes->setObjectName("cbTypes");
    cbTypes->hide();
    btSave = MakeButton(this, "btSave", "Save entry");
    btCancel = MakeButton(this, "btCancel", "Cancel");
    btHelp = MakeButton(this, "btHelp", "Help");

    // The text column stands out: bold on the window colour.
    QPalette grey = tlTypes->palette();
    grey.setColor(QPalette::Base, palette().color(QPalette::Window));
    tlTypes->setPalette(grey);

    auto *panelRow = new QHBoxLayout(panel);
    panelRow->setContentsMargins(6, 4, 6, 4);
    panelRow->addWidget(lbEntry);
    panelRow->addWidget(eItem, 1);
    auto *partRow = new QHBoxLayout;
    partRow->addWidget(lbShowAs);
    partRow->addWidget(cbBaseType, 1);
    partRow->addWidget(btAddPart);
    partRow->addWidget(btDelPart);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btHelp);
    buttons->addStretch(1);
    buttons->addWidget(btSave);
    buttons->addWidget(btCancel);
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(6, 6, 6, 6);
    all->addWidget(panel);
    all->addLayout(partRow);
    all->addWidget(lbFlexion);
    all->addWidget(tlTypes);
    // The forms tree keeps a fixed height, so the stretch of 1 gives the rest of the height to the
    // tabs.
    tlTypes->setFixedHeight(120);
    all->addWidget(xpEntry, 1);
    all->addLayout(buttons);

    // Must run before the connects below: btDelPart triggers acUsunCzescMowy, and the trees list
    // takes pmTypes, pmMeans and pmPhrasal, all still null before this call.
    BuildActions();

    // The 14 parts of speech, in the box and in the menu.
    for (int i = 0; i < PartOfSpeechCount; ++i) {
        const QString name = TagDisplayName(PartOfSpeechTag(i));
        cbTypes->addItem(name);
        // A single '&' in a menu text marks a shortcut letter, so it is doubled to show as
        // written. The index i is the position that AddPartOfSpeech stores in PartRole.
        QAction *item = pmPS->addAction(QString(name).replace('&', QStringLiteral("&&")));
        connect(item, &QAction::triggered, this, [this, i] { AddPartOfSpeech(i); });
    }

    // LoadEntryLines and the part-of-speech add and delete block this signal and call
    // ShowPartOfSpeech themselves, so the trees are filled once per change.
    connect(cbBaseType, &QComboBox::currentIndexChanged, this, [this] { ShowPartOfSpeech(); });
    connect(btAddPart, &QPushButton::clicked, this, &TDictEditFrm::btAddPartClick);
    connect(btDelPart, &QPushButton::clicked, acUsunCzescMowy, &QAction::trigger);
    connect(btSave, &QPushButton::clicked, this, &TDictEditFrm::btSaveClick);
    connect(btCancel, &QPushButton::clicked, this, &TDictEditFrm::btCancelClick);
    connect(btHelp, &QPushButton::clicked, this, &TDictEditFrm::btHelpClick);
    // Each tree is paired with its own context menu; all three send cell edits to the same
    // tlTypesEdited.
    const std::pair<TDictTree *, QMenu *> trees[] = {{tlTypes, pmTypes}, {tlMeans, pmMeans}, {tlPhrasal, pmPhrasal}};
    for (const auto &[tree, menu] : trees) {
        connect(tree, &QTreeWidget::itemChanged, this, &TDictEditFrm::tlTypesEdited);
        connect(tree, &QTreeWidget::currentItemChanged, this, [this, t = tree](QTreeWidgetItem *current) {
            // Typing goes to the text of the row reached.
            if (current && t->currentColumn() != 1) t->setCurrentItem(current, 1);
            // The enabled actions depend on the current row of each tree.
            ActionList1Update();
        });
        connect(tree, &QWidget::customContextMenuRequested, this,
                [this, t = tree, m = menu](const QPoint &at) { PopupMenu(t, m, at); });
    }
    ActionList1Update();
}

TDictEditFrm::~TDictEditFrm() = default;

// The action is a child of the form; its triggered signal calls the given member directly.
QAction *TDictEditFrm::MakeAction(const char *name, const QString &caption, void (TDictEditFrm::*handler)())
{
    auto *action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, handler);
    return action;
}

void TDictEditFrm::BuildActions()
{
    using F = TDictEditFrm;
    acAddMainAlternative = MakeAction("acAddMainAlternative", QStringLiteral("Dodaj alternatywę hasła"),
                                      &F::acAddMainAlternativeExecute);
    acAddAlternative = MakeAction("acAddAlternative", QStringLiteral("Dodaj alternatywę"), &F::acAddAlternativeExecute);
    acDelAlternative = MakeAction("acDelAlternative", QStringLiteral("Usuń alternatywę"), &F::acDelAlternativeExecute);
    acDodajZnaczenie = MakeAction("acDodajZnaczenie", QStringLiteral("Dodaj znaczenie"), &F::acDodajZnaczenieExecute);
    acDodajOpisZnaczenia = MakeAction("acDodajOpisZnaczenia", QStringLiteral("Dodaj opis znaczenia"),
                                      &F::acDodajOpisZnaczeniaExecute);
    acUsunZnaczenie = MakeAction("acUsunZnaczenie", QStringLiteral("Usuń znaczenie/opis znaczenia"),
                                 &F::acUsunZnaczenieExecute);
    acDodajZwrotDoZnaczenia = MakeAction("acDodajZwrotDoZnaczenia", QStringLiteral("Dodaj zwrot"),
                                         &F::acDodajZwrotDoZnaczeniaExecute);
    acUsunZwrotDoZnaczenia = MakeAction("acUsunZwrotDoZnaczenia", QStringLiteral("Usuń zwrot"),
                                        &F::acUsunZwrotDoZnaczeniaExecute);
    acDodajPhrasal = MakeAction("acDodajPhrasal", QStringLiteral("Dodaj podhasło"), &F::acDodajPhrasalExecute);
    acUsunPhrasal = MakeAction("acUsunPhrasal", QStringLiteral("Usuń podhasło"), &F::acUsunPhrasalExecute);
    acDodajZnaczenieDoPhrasal = MakeAction("acDodajZnaczenieDoPhrasal", QStringLiteral("Dodaj znaczenie"),
                                           &F::acDodajZnaczenieDoPhrasalExecute);
    acDodajOpisZnaczeniaDoPhrasal = MakeAction("acDodajOpisZnaczeniaDoPhrasal", QStringLiteral("Dodaj opis znaczenia"),
                                               &F::acDodajOpisZnaczeniaDoPhrasalExecute);
    acUsunZnaczenieDoPhrasal = MakeAction("acUsunZnaczenieDoPhrasal", QStringLiteral("Usuń znaczenie/opis znaczenia"),
                                          &F::acUsunZnaczenieDoPhrasalExecute);
    acDodajZwrotDoPhrasal = MakeAction("acDodajZwrotDoPhrasal", QStringLiteral("Dodaj zwrot"),
                                       &F::acDodajZwrotDoPhrasalExecute);
    acUsunZwrotDoPhrasal = MakeAction("acUsunZwrotDoPhrasal", QStringLiteral("Usuń zwrot"),
                                      &F::acUsunZwrotDoPhrasalExecute);
    acUsunCzescMowy = MakeAction("acUsunCzescMowy", QStringLiteral("Delete part of speech"),
                                 &F::acUsunCzescMowyExecute);

    // Each menu refreshes the enabled actions just before it opens, since the current rows may
    // have moved since the last update.
    pmTypes = new QMenu(this);
    pmTypes->setObjectName("pmTypes");
    pmTypes->addAction(acAddMainAlternative);
    pmTypes->addAction(acAddAlternative);
    pmTypes->addSeparator();
    pmTypes->addAction(acDelAlternative);
    pmMeans = new QMenu(this);
    pmMeans->setObjectName("pmMeans");
    pmMeans->addAction(acDodajZnaczenie);
    pmMeans->addAction(acDodajOpisZnaczenia);
    pmMeans->addAction(acUsunZnaczenie);
    pmMeans->addSeparator();
    pmMeans->addAction(acDodajZwrotDoZnaczenia);
    pmMeans->addAction(acUsunZwrotDoZnaczenia);
    pmPhrasal = new QMenu(this);
    pmPhrasal->setObjectName("pmPhrasal");
    pmPhrasal->addAction(acDodajPhrasal);
    pmPhrasal->addAction(acUsunPhrasal);
    pmPhrasal->addSeparator();
    pmPhrasal->addAction(acDodajZnaczenieDoPhrasal);
    pmPhrasal->addAction(acDodajOpisZnaczeniaDoPhrasal);
    pmPhrasal->addAction(acUsunZnaczenieDoPhrasal);
    pmPhrasal->addSeparator();
    pmPhrasal->addAction(acDodajZwrotDoPhrasal);
    pmPhrasal->addAction(acUsunZwrotDoPhrasal);
    for (QMenu *menu : {pmTypes, pmMeans, pmPhrasal})
        connect(menu, &QMenu::aboutToShow, this, &TDictEditFrm::ActionList1Update);
}

// Trims the tag and strips one outer bracket on each side, then looks the key up in the language
// file's Dictionary section, falling back to the key itself. Example: "[zwrot]" gives key "zwrot",
// shown as "zwrot" when the file has no entry. "" and "[]" give an empty name.
QString TDictEditFrm::TagDisplayName(const QString &tag) const
{
    QString key = tag.trimmed();
    if (key.startsWith('[')) key.remove(0, 1);
    if (key.endsWith(']')) key.chop(1);
    if (key.isEmpty()) return QString();
    return DisplayNames.ReadString(QStringLiteral("Dictionary"), key, key);
}

// Empty parts are dropped, so "a;;b;" gives two lines. LoadedLines stays as the baseline for
// Changed and ApplyEntryEdit; every edit goes to CurrentLines.
void TDictEditFrm::LoadEntryLines(const QString &lines)
{
    LoadedLines.clear();
    for (const QString &part : lines.split(';'))
        if (!part.isEmpty()) LoadedLines << part;
    CurrentLines = LoadedLines;
    // Blocked so the filling does not call ShowPartOfSpeech for each added item; it is called once
    // at the end.
    const QSignalBlocker quiet(cbBaseType);
    cbBaseType->clear();
    for (int i = 0; i < CurrentLines.size(); ++i) {
        const TDictLine line = LoadDictLine(CurrentLines[i]);
        const QList<TDictPiece> pieces = SplitDictPieces(CurrentLines[i]);
        // A line with a part-of-speech piece is labelled with that part; otherwise it takes the
        // tag of its first piece, or an empty name when it has no pieces.
        const QString first = line.HeadPiece >= 0 ? PartOfSpeechTag(line.PartOfSpeech)
                                                  : (pieces.isEmpty() ? QString() : pieces[0].Tag);
        cbBaseType->addItem(TagDisplayName(first));
        // LineRole points into CurrentLines. Lines are never removed from that list, only emptied,
        // so these indexes stay valid after a combo item is removed.
        cbBaseType->setItemData(i, i, LineRole);
        cbBaseType->setItemData(i, line.PartOfSpeech, PartRole);
    }
    cbBaseType->setCurrentIndex(cbBaseType->count() > 0 ? 0 : -1);
    ShowPartOfSpeech();
}

// Split the same way as the lines. These are handed to ApplyEntryEdit and replaced only when a
// save succeeds.
void TDictEditFrm::LoadEntryNumbers(const QString &numbers)
{
    EntryNumbers.clear();
    for (const QString &part : numbers.split(';'))
        if (!part.isEmpty()) EntryNumbers << part;
}

// A new row keeps its raw tag in column 2, its loaded piece in PieceRole (-1 for rows added here)
// and its text in CommittedRole, so a rejected edit can be undone. With at -1 the row is appended,
// otherwise inserted at that index.
QTreeWidgetItem *TDictEditFrm::MakeRow(TDictTree *tree, QTreeWidgetItem *parent, const QString &tag,
                                       const QString &text, int piece, int at)
{
    auto *item = new QTreeWidgetItem;
    item->setText(0, TagDisplayName(tag));
    item->setText(1, text);
    item->setText(2, tag);
    item->setData(0, PieceRole, piece);
    item->setData(1, CommittedRole, text);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    // Colours by tree and level, set before the row joins the tree.
    const int level = parent ? DictRowLevel(parent) + 1 : 0;
    if (tree == tlTypes) {
        QFont bold = tree->font();
        bold.setBold(true);
        item->setFont(1, bold);
        item->setBackground(1, palette().color(QPalette::Base));
        for (int c = 0; c < 2; ++c) item->setForeground(c, Qt::black);
    } else {
        static const QColor Navy(0, 0, 128), Green(0, 128, 0), Red(255, 0, 0);
        // In the meaning trees, top rows are navy, phrasal meanings (level 1) are green, and
        // deeper rows, as well as phrases under meanings, are red.
        const QColor colour = level == 0 ? Navy : (tree == tlPhrasal && level == 1 ? Green : Red);
        for (int c = 0; c < 2; ++c) item->setForeground(c, colour);
        if (tag == PhraseTag) {
            QFont bold = tree->font();
            bold.setBold(true);
            for (int c = 0; c < 2; ++c) item->setFont(c, bold);
        }
    }
    // Inserting rows must not reach tlTypesEdited as edits.
    const QSignalBlocker quiet(tree);
    if (parent) {
        if (at >= 0) parent->insertChild(at, item);
        else parent->addChild(item);
        parent->setExpanded(true);
    } else if (at >= 0) {
        tree->insertTopLevelItem(at, item);
    } else {
        tree->addTopLevelItem(item);
    }
    return item;
}

// Depth first, keeping the order of rows and children, so TreeRows gives back the same shape.
void TDictEditFrm::FillTree(TDictTree *tree, QTreeWidgetItem *parent, const TDictRows &rows, bool forms)
{
    for (const TDictRow &row : rows) {
        QTreeWidgetItem *item = MakeRow(tree, parent, row.Tag, row.Text, row.Piece);
        FillTree(tree, item, row.Children, forms);
    }
}

void TDictEditFrm::ShowPartOfSpeech()
{
    // An open cell edit belongs to the line shown until now.
    for (TDictTree *tree : {tlTypes, tlMeans, tlPhrasal}) tree->CommitEdit();
    // While FFilling is set, tlTypesEdited ignores the itemChanged signals caused by clearing and
    // filling.
    FFilling = true;
    for (TDictTree *tree : {tlTypes, tlMeans, tlPhrasal}) tree->clear();
    const int entry = cbBaseType->currentIndex();
    // FLine is the CurrentLines index of the chosen item, not the combo index; the two differ
    // after a part of speech is deleted.
    FLine = entry >= 0 ? cbBaseType->itemData(entry, LineRole).toInt() : -1;
    // An index outside CurrentLines shows an empty line and leaves FLine at -1, so RecomposeLine
    // writes nothing.
    FShown = FLine >= 0 && FLine < CurrentLines.size() ? LoadDictLine(CurrentLines[FLine]) : TDictLine();
    if (FLine >= CurrentLines.size()) FLine = -1;
    FPart = entry >= 0 ? cbBaseType->itemData(entry, PartRole).toInt() : -1;
    // Without a part-of-speech piece the headword label keeps its previous text.
    if (FShown.HeadPiece >= 0) eItem->setText(FShown.Headword);
    FillTree(tlTypes, nullptr, FShown.Forms, true);
    FillTree(tlMeans, nullptr, FShown.Meanings, false);
    FillTree(tlPhrasal, nullptr, FShown.Phrasal, false);
    // Rows go into a line only when it has its part-of-speech piece.
    for (TDictTree *tree : {tlTypes, tlMeans, tlPhrasal}) {
        tree->expandAll();
        tree->setEnabled(FShown.HeadPiece >= 0);
    }
    xpEntry->setCurrentWidget(tsMeans);
    // Phrasal verbs exist only for the verb position; the tab is hidden for every other part.
    xpEntry->setTabVisible(xpEntry->indexOf(tsPhrasal), FPart == VerbPosition);
    FFilling = false;
    ActionList1Update();
}

TDictRows TDictEditFrm::TreeRows(const QTreeWidget *tree)
{
    // The reverse of FillTree: tag from the hidden column, text from column 1, piece from
    // PieceRole. Rows with no integer piece, such as added ones, get -1. The lambda calls itself
    // through the std::function for the children.
    std::function<TDictRow(const QTreeWidgetItem *)> row = [&row](const QTreeWidgetItem *item) {
        TDictRow r;
        r.Tag = item->text(2);
        r.Text = item->text(1);
        bool ok = false;
        r.Piece = item->data(0, PieceRole).toInt(&ok);
        if (!ok) r.Piece = -1;
        for (int i = 0; i < item->childCount(); ++i) r.Children << row(item->child(i));
        return r;
    };
    TDictRows rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) rows << row(tree->topLevelItem(i));
    return rows;
}

void TDictEditFrm::RecomposeLine()
{
    // A line without a part-of-speech piece is kept as it stands.
    if (FLine < 0 || FShown.HeadPiece < 0) return;
    // The line is rebuilt from FShown, the line as parsed when it was shown, together with the
    // headword label and the current rows of all three trees.
    CurrentLines[FLine] = ComposeDictLine(FShown, FPart, eItem->text(), TreeRows(tlTypes), TreeRows(tlMeans),
                                          TreeRows(tlPhrasal));
}

void TDictEditFrm::tlTypesEdited(QTreeWidgetItem *item, int column)
{
    // Only the text column carries content; tag changes and the changes made while filling are
    // skipped.
    if (FFilling || column != 1) return;
    const QString committed = item->data(1, CommittedRole).toString();
    const QString typed = item->text(1);
    // An unchanged text returns here; this also stops the setText calls below from being treated
    // as a new edit.
    if (typed == committed) return;
    auto *tree = static_cast<TDictTree *>(item->treeWidget());
    // Blocked so that restoring or reducing the text below does not call this method again.
    const QSignalBlocker quiet(tree);
    if (!DictTextAllowed(typed)) {
        // A rejected text goes back to the last accepted one. Example: typing "a;b" over "ab"
        // leaves "ab" in the cell and shows the message.
        item->setText(1, committed);
        ZXMessageBox(Caption, QString(),
                     GetLocalMessageText("hmsgDictTextChars",
                                         QStringLiteral("Tekst nie może zawierać znaków \";\", \"[\" ani \"]\"."),
                                         QStringLiteral("The text cannot hold \";\", \"[\" or \"]\".")),
                     2, 0);
        return;
    }
    // What a file cannot store does not enter the line.
    const QString text = ReduceToCp1250(typed);
    item->setText(1, text);
    item->setData(1, CommittedRole, text);
    RecomposeLine();
}

void TDictEditFrm::AddTreeRow(TDictTree *tree, QTreeWidgetItem *parent, const QString &secondTag, const QString &tag)
{
    // A leading '*' on a top-level tag means insert at row 0 rather than append;
    // acAddMainAlternative passes "*lub" for this.
    QString first = tag;
    int at = -1;
    if (!parent && first.startsWith('*')) {
        first.remove(0, 1);
        at = 0;
    }
    QTreeWidgetItem *row = MakeRow(tree, parent, first, QString(), -1, at);
    if (!secondTag.isEmpty()) {
        // The second row goes right after the first. Example: a parent with 3 children gets the
        // new row at index 3 and its partner at 4; a top row inserted at 0 gets its partner at 1;
        // an appended top row gets its partner appended after it.
        const int next = parent ? parent->indexOfChild(row) + 1 : (at >= 0 ? at + 1 : -1);
        MakeRow(tree, parent, secondTag, QString(), -1, next);
    }
    // The line shows the new rows at once: a meaning or phrase is written even
    // with no text yet, an empty form leaves the line as it was.
    RecomposeLine();
    // Opens the text cell of the first new row, so typing fills it at once.
    tree->EditText(row);
    ActionList1Update();
}

void TDictEditFrm::AddPartOfSpeech(int position)
{
    if (position < 0 || position >= PartOfSpeechCount) return;
    // One line per part of speech: the check runs over the combo items, so a part whose item was
    // deleted can be added again.
    for (int i = 0; i < cbBaseType->count(); ++i) {
        if (cbBaseType->itemData(i, PartRole).toInt() == position) {
            ZXMessageBox(Caption, QString(), QStringLiteral("This part of speech is already defined for this entry."),
                         1, 0);
            return;
        }
    }
    // The open edit is written to the line shown before the view switches away from it.
    for (TDictTree *tree : {tlTypes, tlMeans, tlPhrasal}) tree->CommitEdit();
    // The new line holds only the bracketed part-of-speech tag followed by the headword shown now;
    // its rows are added afterwards in the trees.
    CurrentLines << '[' + PartOfSpeechTag(position) + ']' + eItem->text();
    const QSignalBlocker quiet(cbBaseType);
    cbBaseType->addItem(TagDisplayName(PartOfSpeechTag(position)));
    const int entry = cbBaseType->count() - 1;
    // The new item points at the line just appended, the last one in CurrentLines.
    cbBaseType->setItemData(entry, int(CurrentLines.size()) - 1, LineRole);
    cbBaseType->setItemData(entry, position, PartRole);
    cbBaseType->setCurrentIndex(entry);
    ShowPartOfSpeech();
}

bool TDictEditFrm::Ask(const QString &text)
{
    // A box closed without a button is no consent.
    return ZXMessageBox(Caption, QString(), text, 0, 2) == ZXResultYes;
}

// Meaning tree levels: 0 is a meaning or description, 1 a phrase row under it. Phrasal tree
// levels: 0 is a sub-entry, 1 its meaning, 2 a phrase. Deleting an alternative is offered on any
// row tagged with Lub, at either level.
void TDictEditFrm::ActionList1Update()
{
    const QTreeWidgetItem *type = tlTypes->currentItem();
    const QTreeWidgetItem *mean = tlMeans->currentItem();
    const QTreeWidgetItem *phrasal = tlPhrasal->currentItem();
    const bool verb = FPart == VerbPosition;
    const int meanLevel = mean ? DictRowLevel(mean) : -1;
    const int phrasalLevel = phrasal ? DictRowLevel(phrasal) : -1;
    acAddMainAlternative->setEnabled(true);
    acAddAlternative->setEnabled(type && !type->parent());
    acDelAlternative->setEnabled(type && type->text(2) == Lub);
    acDodajZnaczenie->setEnabled(true);
    acDodajOpisZnaczenia->setEnabled(true);
    acUsunZnaczenie->setEnabled(meanLevel == 0);
    acDodajZwrotDoZnaczenia->setEnabled(meanLevel == 0);
    acUsunZwrotDoZnaczenia->setEnabled(meanLevel == 1);
    acDodajPhrasal->setEnabled(verb);
    acUsunPhrasal->setEnabled(verb && phrasalLevel == 0);
    acDodajZnaczenieDoPhrasal->setEnabled(verb && phrasalLevel == 0);
    acDodajOpisZnaczeniaDoPhrasal->setEnabled(verb && phrasalLevel == 0);
    acUsunZnaczenieDoPhrasal->setEnabled(verb && phrasalLevel == 1);
    acDodajZwrotDoPhrasal->setEnabled(verb && phrasalLevel == 1);
    acUsunZwrotDoPhrasal->setEnabled(verb && phrasalLevel == 2);
    acUsunCzescMowy->setEnabled(true);
}

// A right click selects the row under the pointer in its text column; on empty space the current
// row stays as it was.
void TDictEditFrm::PopupMenu(TDictTree *tree, QMenu *menu, const QPoint &at)
{
    // Nothing to add to while no part of speech is shown.
    if (cbBaseType->currentIndex() < 0) return;
    if (QTreeWidgetItem *item = tree->itemAt(at)) tree->setCurrentItem(item, 1);
    ActionList1Update();
    menu->popup(tree->viewport()->mapToGlobal(at));
}

// Deletes the current row only when it sits at the given level; deleting an item takes its
// children with it.
void TDictEditFrm::DeleteRows(TDictTree *tree, int level, const QString &question)
{
    QTreeWidgetItem *item = tree->currentItem();
    if (!item || DictRowLevel(item) != level) return;
    // The question takes the focus, which ends a cell edit behind it: the row
    // is found again after it.
    const THeldRow row(tree, item);
    if (!Ask(question)) return;
    item = row.Item();
    // The level is checked again because the row may have changed while the question was open.
    if (!item || DictRowLevel(item) != level) return;
    delete item;
    RecomposeLine();
    ActionList1Update();
}

void TDictEditFrm::DeletePhrase(TDictTree *tree)
{
    // A phrase and its translation always leave together: the phrase row and its partner.
    auto pair = [](QTreeWidgetItem *item) -> std::pair<QTreeWidgetItem *, QTreeWidgetItem *> {
        QTreeWidgetItem *parent = item ? item->parent() : nullptr;
        if (!parent) return {nullptr, nullptr};
        const int at = parent->indexOfChild(item);
        if (item->text(2) == PhraseTag) return {item, parent->child(at + 1)};
        if (item->text(2) == PhraseMeaningTag) return {item, at > 0 ? parent->child(at - 1) : nullptr};
        return {nullptr, nullptr};
    };
    if (!pair(tree->currentItem()).first) return;
    const THeldRow row(tree, tree->currentItem());
    if (!Ask(GetLocalMessageText("hmsgDictDeletePhrase", "Czy na pewno usunąć ten zwrot?",
                                  "Are you sure you want to delete this phrase?"))) return;
    const auto [item, partner] = pair(row.Item());
    if (!item) return;
    // A phrase with no sibling after it leaves a null partner; deleting null does nothing.
    delete partner;
    delete item;
    RecomposeLine();
    ActionList1Update();
}

// The '*' puts the new alternative first among the top rows.
void TDictEditFrm::acAddMainAlternativeExecute() { AddTreeRow(tlTypes, nullptr, QString(), '*' + Lub); }

void TDictEditFrm::acAddAlternativeExecute()
{
    QTreeWidgetItem *item = tlTypes->currentItem();
    // Alternatives are added only as children of a top-level form row.
    if (item && !item->parent()) AddTreeRow(tlTypes, item, QString(), Lub);
}

void TDictEditFrm::acDelAlternativeExecute()
{
    // Removes the Lub row whether it is top-level or a child; a top-level row takes its child
    // alternatives with it.
    const auto alternative = [](QTreeWidgetItem *item) { return item && item->text(2) == Lub ? item : nullptr; };
    if (!alternative(tlTypes->currentItem())) return;
    const THeldRow row(tlTypes, tlTypes->currentItem());
    if (!Ask(GetLocalMessageText("hmsgDictDeleteAlternative", "Czy na pewno usunąć alternatywę?",
                                  "Are you sure you want to delete this alternative?"))) return;
    QTreeWidgetItem *item = alternative(row.Item());
    if (!item) return;
    delete item;
    RecomposeLine();
    ActionList1Update();
}

// Top-level rows of the meaning tree; the description variant differs only in its tag.
void TDictEditFrm::acDodajZnaczenieExecute() { AddTreeRow(tlMeans, nullptr, QString(), "[znaczenie]"); }

void TDictEditFrm::acDodajOpisZnaczeniaExecute() { AddTreeRow(tlMeans, nullptr, QString(), "[opis-znaczenia]"); }

void TDictEditFrm::acUsunZnaczenieExecute()
{
    DeleteRows(tlMeans, 0, DeleteMeaningQuestion());
}

void TDictEditFrm::acDodajZwrotDoZnaczeniaExecute()
{
    QTreeWidgetItem *item = tlMeans->currentItem();
    // Adds a phrase and its meaning row as a pair under a top-level meaning.
    if (item && DictRowLevel(item) == 0) AddTreeRow(tlMeans, item, PhraseMeaningTag, PhraseTag);
}

void TDictEditFrm::acUsunZwrotDoZnaczeniaExecute() { DeletePhrase(tlMeans); }

void TDictEditFrm::acDodajPhrasalExecute()
{
    // The verb checks in the phrasal actions repeat the rules of ActionList1Update, so a disabled
    // action still does nothing if called.
    if (FPart == VerbPosition) AddTreeRow(tlPhrasal, nullptr, QString(), QStringLiteral("[podhasło-czasownikowe]"));
}

void TDictEditFrm::acUsunPhrasalExecute()
{
    if (FPart == VerbPosition)
        DeleteRows(tlPhrasal, 0,
                   GetLocalMessageText("hmsgDictDeleteSubEntry", "Czy na pewno usunąć to podhasło?",
                                       "Are you sure you want to delete this sub-entry?"));
}

void TDictEditFrm::acDodajZnaczenieDoPhrasalExecute()
{
    QTreeWidgetItem *item = tlPhrasal->currentItem();
    if (FPart == VerbPosition && item && DictRowLevel(item) == 0)
        AddTreeRow(tlPhrasal, item, QString(), "[znaczenie]");
}

void TDictEditFrm::acDodajOpisZnaczeniaDoPhrasalExecute()
{
    QTreeWidgetItem *item = tlPhrasal->currentItem();
    if (FPart == VerbPosition && item && DictRowLevel(item) == 0)
        AddTreeRow(tlPhrasal, item, QString(), "[opis-znaczenia]");
}

void TDictEditFrm::acUsunZnaczenieDoPhrasalExecute()
{
    if (FPart == VerbPosition) DeleteRows(tlPhrasal, 1, DeleteMeaningQuestion());
}

void TDictEditFrm::acDodajZwrotDoPhrasalExecute()
{
    QTreeWidgetItem *item = tlPhrasal->currentItem();
    if (FPart == VerbPosition && item && DictRowLevel(item) == 1)
        AddTreeRow(tlPhrasal, item, PhraseMeaningTag, PhraseTag);
}

void TDictEditFrm::acUsunZwrotDoPhrasalExecute()
{
    QTreeWidgetItem *item = tlPhrasal->currentItem();
    // The level check here comes on top of the pair check in DeletePhrase, so only phrases under
    // phrasal meanings qualify.
    if (FPart == VerbPosition && item && DictRowLevel(item) == 2) DeletePhrase(tlPhrasal);
}

void TDictEditFrm::acUsunCzescMowyExecute()
{
    // The last part of speech stays.
    if (cbBaseType->count() <= 1) return;
    if (!Ask(GetLocalMessageText("hmsgDictDeletePartOfSpeech", "Czy na pewno chcesz usunąć tę część mowy z hasła?",
                             "Are you sure you want to delete this part of speech from the entry?"))) return;
    for (TDictTree *tree : {tlTypes, tlMeans, tlPhrasal}) tree->CommitEdit();
    const int entry = cbBaseType->currentIndex();
    const int line = cbBaseType->itemData(entry, LineRole).toInt();
    // The line is emptied, not removed, so the LineRole indexes of the other items stay valid;
    // Changed then sees the emptied line as a change against LoadedLines.
    if (line >= 0 && line < CurrentLines.size()) CurrentLines[line].clear();
    FLine = -1;  // nothing of the trees goes back into the emptied line
    const QSignalBlocker quiet(cbBaseType);
    cbBaseType->removeItem(entry);
    // The first remaining item is shown; since the signal is blocked, ShowPartOfSpeech is called
    // directly below.
    cbBaseType->setCurrentIndex(0);
    ShowPartOfSpeech();
}

// The menu opens just below the button's bottom-left corner.
void TDictEditFrm::btAddPartClick() { pmPS->popup(btAddPart->mapToGlobal(QPoint(0, btAddPart->height()))); }

void TDictEditFrm::btSaveClick()
{
    // Tells ReadyToSave that the user chose Save. Any other close, such as Cancel, Escape or the
    // window's close button, reaches done with this left false.
    SaveRequested = true;
    done(QDialog::Accepted);
}

void TDictEditFrm::btCancelClick()
{
    SaveRequested = false;
    done(QDialog::Rejected);
}

void TDictEditFrm::btHelpClick() { ShowHelpTopic(HelpTopic); }

// Lines beyond the loaded ones are added parts of speech and count as a change only when not
// empty. Example: with 2 loaded lines, adding and then deleting a part leaves a third, empty line,
// and the entry is still unchanged when the first two match.
bool TDictEditFrm::Changed() const
{
    for (int i = 0; i < CurrentLines.size(); ++i) {
        if (i < LoadedLines.size() ? CurrentLines[i] != LoadedLines[i] : !CurrentLines[i].isEmpty()) return true;
    }
    return false;
}

// Reads both dictionary files fresh, applies the change and writes them back, stopping at the
// first step that fails; that step's error is shown and the dialog stays open.
bool TDictEditFrm::SaveAndReport(const std::function<bool(TDictFiles &, QString &)> &change)
{
    TDictFiles files(DataDir + DictFileName, DataDir + DictIndexFileName);
    QString error;
    if (files.Load(error) && change(files, error) && files.Save(error)) {
        Saved = true;
        return true;
    }
    ZXMessageBox(Caption, QString(), error, 2, 0);
    CloseAllowed = false;
    return false;
}

// An unchanged entry closes without saving. A changed one is saved after Save, or closes unsaved
// after another close only if the user agrees to abandon the changes; answering No keeps the
// dialog open.
bool TDictEditFrm::ReadyToSave()
{
    CloseAllowed = true;
    if (!Changed()) return false;
    if (SaveRequested) return true;
    if (!Ask(QStringLiteral("Do you really want to abandon changes?"))) CloseAllowed = false;
    return false;
}

void TDictEditFrm::SaveEntry()
{
    if (!ReadyToSave()) return;
    // The numbers change only with a save that went through.
    QStringList numbers = EntryNumbers;
    if (SaveAndReport([&](TDictFiles &files, QString &error) {
            return ApplyEntryEdit(files, LoadedLines, CurrentLines, numbers, error, AddedFrom);
        }))
        EntryNumbers = numbers;
}

void TDictEditFrm::SaveNewEntry()
{
    if (!ReadyToSave()) return;
    // A new entry is saved under the headword shown in the label.
    const QString headword = eItem->text();
    SaveAndReport([&](TDictFiles &files, QString &error) {
        return ApplyNewEntry(files, headword, CurrentLines, error);
    });
}

void TDictEditFrm::showEvent(QShowEvent *event)
{
    // Captions come from the language file each time the dialog opens, and the close flags start
    // fresh.
    LoadFormTexts(this, ZXOptions.Language.FileName, "DictEditCaptions");
    SaveRequested = false;
    CloseAllowed = true;
    QDialog::showEvent(event);
}

// Escape and the window's close button also pass through here, since QDialog's reject calls done.
void TDictEditFrm::done(int result)
{
    // An open cell edit is part of what closes.
    for (TDictTree *tree : {tlTypes, tlMeans, tlPhrasal}) tree->CommitEdit();
    cbBaseType->setFocus();
    if (IsNewEntry) SaveNewEntry();
    else SaveEntry();
    // A failed save or a refused abandon keeps the dialog open.
    if (!CloseAllowed) return;
    QDialog::done(result);
}
