/*
 * Builds and runs the exercise editor window, whose header page and six question pages are laid
 * out in code at fixed positions. Each control's handler reduces the typed text with Typed and
 * writes it at once into Drill->Header or into the question Current() returns; ShowQuestion copies
 * the current question back into the controls. Loading is set while controls are filled, so their
 * handlers do not store the values being shown. Toggling guards the check column, Changed marks
 * unsaved edits, and AnswerList names the answer tree the current kind uses, or is null.
 * SetupForType runs before a new or loaded exercise is shown; a save posts the open answer cell,
 * checks the header, writes the file and then updates the language and theme lists.
 */
#include "authoring/Edit.h"
#include "authoring/EditSteps.h"
#include "core/ui/HeldRow.h"

#include "authoring/answ.h"
#include "authoring/listo.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include "core/Crypt.h"
#include "core/cfg.h"
#include "core/compare.h"
#include "core/help.h"
#include "core/hmsg.h"
#include "core/kinds.h"
#include "core/media.h"
#include "core/resources.h"
#include "core/tools.h"
#include "core/ui/Choosers.h"
#include "core/ui/FormTexts.h"
#include "core/ui/ZXMsgBox.h"
#include "core/ui/tools_ui.h"
#include "platform/AppFolders.h"
#include "platform/Cp1250.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"

// The window registered in the program; the destructor clears this pointer only while it still
// points at the window being destroyed.
TEditFrm *EditFrm = nullptr;

namespace {
// Supplies the kind for New. When it is empty the current Kind is reused, and a negative result
// cancels New (see acNewExecute).
TEditKindChooser KindChooser;
}

// Moved in, so a caller's chooser is taken over rather than shared.
void SetEditKindChooser(TEditKindChooser chooser) { KindChooser = std::move(chooser); }

namespace {

// Kind codes compared with Kind and Header.FileType throughout the window. Codes without a name
// here are never tested directly in this file.
enum : int { MLT = 0, MPD = 1, WPD = 4, STM = 10, LTE = 12, LTM = 13, STE = 14, LTD = 15, PMD = 16, STD = 20 };

const QString BoxCaption = QStringLiteral("Zentarix 5");

// The text kinds edit their question in a memo. The LT kinds use mQuestion on page 0, the ST kinds
// use mSTQuestion on page 3, and both mirror into eQuestion.
bool IsTextKind(int kind) { return kind == STM || kind == LTE || kind == LTM || kind == STE || kind == LTD; }
bool IsLtKind(int kind) { return kind == LTE || kind == LTM || kind == LTD; }
bool IsStKind(int kind) { return kind == STM || kind == STE; }

using editsteps::Reporting;
using editsteps::Silently;

// Text entering the exercise is reduced to what its file can hold.
QString Typed(const QString &text) { return ReduceToCp1250(text); }

// Turns the memo's text back into the exercise's own form first, then reduces it to what the file
// can hold.
QString MemoText(const QPlainTextEdit *memo) { return Typed(MemoToDrillText(memo->toPlainText())); }

// setPlainText fires textChanged and resets the cursor, so the memo is set only when the shown
// text would differ; this keeps the mirroring handlers from running again.
void SetMemo(QPlainTextEdit *memo, const QString &drillText)
{
    const QString text = DrillToMemoText(drillText);
    if (memo->toPlainText() != text) memo->setPlainText(text);
}

// A set value writes too: a box already in that state still runs its handler.
void SetChecked(QCheckBox *box, bool on)
{
    if (box->isChecked() == on) emit box->toggled(on);
    else box->setChecked(on);
}

// Same rule as SetChecked: an equal value still emits valueChanged, so the header field or
// question field bound to the spin box is written either way.
void SetSpin(QSpinBox *spin, int value)
{
    if (spin->value() == value) emit spin->valueChanged(value);
    else spin->setValue(value);
}

// The entry equal to text selected (-1 when absent); the text shown either way.
void SetComboText(QComboBox *box, const QString &text)
{
    // On an editable box, index -1 clears the edit text, so the text is set again afterwards. A
    // non-editable box shows nothing when the text is not among its entries.
    const int index = box->findText(text, Qt::MatchExactly);
    if (box->isEditable()) {
        box->setCurrentIndex(index);
        box->setEditText(text);
    } else {
        box->setCurrentIndex(index);
    }
}

// Sizes the label to its caption; FitLabels resizes it again once the language files have replaced
// the caption.
QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text, int x, int y)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->move(x, y);
    label->adjustSize();
    return label;
}

// Names the widget and sets its absolute geometry; the window uses no layouts, so every position
// here is final unless code moves it later.
template <class W>
W *Place(W *widget, const char *name, int x, int y, int w, int h)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

// A 2-pixel sunken line; PlaceBevel or FormShow recompute its left edge and width once the label
// beside it has its final size.
QFrame *MakeBevel(QWidget *parent, const char *name, int x, int y, int w)
{
    auto *bevel = new QFrame(parent);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    return Place(bevel, name, x, y, w, 2);
}

// Range 0..maximum; callers that need a higher floor raise it afterwards (eWordCount starts at 1).
QSpinBox *MakeSpin(QWidget *parent, const char *name, int x, int y, int w, int maximum)
{
    auto *spin = Place(new QSpinBox(parent), name, x, y, w, 22);
    spin->setRange(0, maximum);
    return spin;
}

// Editable boxes use NoInsert, so Enter does not add the typed text to the list; UpdateAddLists
// adds new languages and themes only after a save.
QComboBox *MakeCombo(QWidget *parent, const char *name, int x, int y, int w, bool editable)
{
    auto *box = Place(new QComboBox(parent), name, x, y, w, 22);
    box->setEditable(editable);
    if (editable) box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

// A flat 22x22 button showing a standard style icon.
QToolButton *MakeToolButton(QWidget *parent, const char *name, QStyle::StandardPixmap icon, int x, int y)
{
    auto *button = Place(new QToolButton(parent), name, x, y, 22, 22);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setAutoRaise(true);
    return button;
}

// Maps a button kind to its standard icon; a value outside the switch falls back to the plain file
// icon.
QStyle::StandardPixmap ButtonIcon(TButtonEdit::TButtonKind kind)
{
    switch (kind) {
    case TButtonEdit::Pick: return QStyle::SP_DirOpenIcon;
    case TButtonEdit::Derive: return QStyle::SP_ArrowLeft;
    case TButtonEdit::Play: return QStyle::SP_MediaPlay;
    case TButtonEdit::Show: return QStyle::SP_FileDialogContentsView;
    case TButtonEdit::Text: return QStyle::SP_FileDialogDetailedView;
    }
    return QStyle::SP_FileIcon;
}

// The check column shows a check box from its "1"/"0" text and has no cell
// editor; the open editor of the other cells is remembered for posting.
class TAnswerListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // QPointer, so it becomes null by itself if the editor is deleted without passing through
    // destroyEditor; only one cell editor is remembered at a time.
    QPointer<QWidget> Editor;

    // Column 0 gets no editor, so the check column is toggled only through the click handlers in
    // ConnectQuestionPages. The const_cast is needed because createEditor is const but must record
    // the editor it opens.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.column() == 0) return nullptr;
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        const_cast<TAnswerListDelegate *>(this)->Editor = editor;
        // The list is the delegate's parent (set in the TAnswerList constructor), so the editor's
        // buttons can signal that list.
        auto *line = qobject_cast<QLineEdit *>(editor);
        auto *list = qobject_cast<TAnswerList *>(this->parent());
        // The answer column's editor gets one trailing wizard button, which the window routes to
        // AnswerWizardClick.
        if (line && list && index.column() == 1) {
            QAction *wizard = line->addAction(line->style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                                              QLineEdit::TrailingPosition);
            wizard->setObjectName(QStringLiteral("AnswerWizardButton"));
            QObject::connect(wizard, &QAction::triggered, list, &TAnswerList::WizardClicked);
        }
        if (line && list && index.column() == 2) {
            // Pick, derive and play, numbered left to right.
            const QStyle::StandardPixmap icons[] = {QStyle::SP_DirOpenIcon, QStyle::SP_ArrowLeft,
                                                    QStyle::SP_MediaPlay};
            // Trailing actions stack right to left in the order they are added, so adding 2, 1, 0
            // leaves them reading 0, 1, 2 from left to right, as in TButtonEdit.
            for (int i = 2; i >= 0; --i) {
                QAction *button = line->addAction(line->style()->standardIcon(icons[i]), QLineEdit::TrailingPosition);
                button->setObjectName(QStringLiteral("SoundButton%1").arg(i));
                QObject::connect(button, &QAction::triggered, list, [list, i] { emit list->SoundButtonClicked(i); });
            }
        }
        return editor;
    }
    // The pointer is cleared only when the editor destroyed is the remembered one, so a newer
    // editor opened meanwhile stays known to PostEditor.
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override
    {
        if (Editor == editor) const_cast<TAnswerListDelegate *>(this)->Editor = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }

protected:
    // Column 0 is drawn as a check indicator from its "1"/"0" text, and that text is cleared so
    // the digit itself is not painted beside the box.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() != 0) return;
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = index.data().toString() == QLatin1String("1") ? Qt::Checked : Qt::Unchecked;
        option->text.clear();
    }
};

// A popup menu with the program's name on a band down its left side.
class TBannerMenu : public QMenu {
public:
    // The left contents margin moves the menu items right by the band's width, so the band painted
    // later never covers them.
    TBannerMenu(const QString &banner, QWidget *parent) : QMenu(parent), FBanner(banner)
    {
        setContentsMargins(BandWidth, 0, 0, 0);
    }

protected:
    // The menu paints first and the band is painted over its left strip. The painter is moved to
    // the bottom edge and turned by -90 degrees, so the name reads upward along the band, starting
    // 4 pixels above the bottom.
    void paintEvent(QPaintEvent *event) override
    {
        QMenu::paintEvent(event);
        QPainter p(this);
        const QRect band(0, 0, BandWidth, height());
        p.fillRect(band, QColor(0x1f, 0x3a, 0x6e));
        p.setPen(Qt::white);
        QFont font = p.font();
        font.setBold(true);
        p.setFont(font);
        p.translate(0, height());
        p.rotate(-90);
        p.drawText(QRect(4, 0, height() - 8, BandWidth), Qt::AlignLeft | Qt::AlignVCenter, FBanner);
    }

private:
    static constexpr int BandWidth = 20;
    QString FBanner;
};

// Relies on the TAnswerList constructor having installed a TAnswerListDelegate; replacing the
// list's delegate would make this cast invalid.
TAnswerListDelegate *DelegateOf(const QTreeWidget *list)
{
    return static_cast<TAnswerListDelegate *>(list->itemDelegate());
}

} // namespace

// ---------------------------------------------------------------------------

TButtonEdit::TButtonEdit(const QString &name, const QList<TButtonKind> &buttons, QWidget *parent) : QLineEdit(parent)
{
    setObjectName(name);
    // Trailing actions stand right to left in the order they are added; the
    // buttons read left to right in their numbers.
    for (qsizetype i = buttons.size() - 1; i >= 0; --i) {
        QAction *action = addAction(style()->standardIcon(ButtonIcon(buttons[i])), QLineEdit::TrailingPosition);
        action->setObjectName(name + QStringLiteral("Button%1").arg(i));
        // i is captured by value, so each action reports its own position in buttons, and that
        // position is the number the caller's ButtonClick handler receives.
        connect(action, &QAction::triggered, this, [this, i] { emit ButtonClick(int(i)); });
        // Prepending while counting down leaves Buttons[k] as button k, which SetupForType relies
        // on when it hides Buttons[0] of c1 and c2.
        Buttons.prepend(action);
    }
}

// Three columns: the correct-answer check, the answer text and its sound file. AnyKeyPressed lets
// typing on a selected row open its editor straight away.
TAnswerList::TAnswerList(const QString &name, QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(name);
    setColumnCount(3);
    setHeaderLabels({QStringLiteral(" v"), QStringLiteral("Odpowiedź"), QStringLiteral("Plik dźwiękowy")});
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setAlternatingRowColors(true);
    setItemDelegate(new TAnswerListDelegate(this));
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    header()->setStretchLastSection(true);
}

bool TAnswerList::EditorOpen() const { return DelegateOf(this)->Editor != nullptr; }

QWidget *TAnswerList::Editor() const { return DelegateOf(this)->Editor; }

// commitData writes the editor's text into the item, which fires itemChanged and, on the active
// list, WriteRowBack. NoHint closes the editor without moving to another cell. Returns false when
// no editor was open.
bool TAnswerList::PostEditor()
{
    QWidget *editor = DelegateOf(this)->Editor;
    if (!editor) return false;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

// An out-of-range row does nothing; otherwise the answer column becomes current and opens for
// typing.
void TAnswerList::OpenEditor(int row)
{
    QTreeWidgetItem *item = topLevelItem(row);
    if (!item) return;
    setCurrentItem(item, 1);
    editItem(item, 1);
}

// ---------------------------------------------------------------------------

TEditFrm::TEditFrm(QWidget *parent) : QDialog(parent)
{
    // The widgets must exist before the handlers are connected. DirectionLabels keeps the four
    // built captions so LoadKindCaptions can restore them after STD's captions replaced them.
    // FormCreate comes last because NewDrill already relies on the connected handlers.
    setObjectName(QStringLiteral("EditFrm"));
    BuildWindow();
    for (QLabel *label : {lPrimInstr, lSecInstr, lPrimAdd, lSecAdd}) DirectionLabels.emplace_back(label, label->text());
    ConnectHeader();
    ConnectQuestionPages();
    BuildMarkupMenu();
    ConnectTemplates();
    ConnectResourceFields();
    BuildQuestionClipboard();
    FormCreate();
}

TEditFrm::~TEditFrm()
{
    if (EditFrm == this) EditFrm = nullptr;
}

void TEditFrm::BuildWindow()
{
    // Fixed size: every child below is placed in absolute pixels that assume 772x516.
    setFixedSize(772, 516);
    setWindowTitle(EditCaptionText(QString()));
    QStyle *s = style();

    ToolBar = Place(new QToolBar(this), "ToolBar", 0, 0, 772, 32);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Names both the action and the toolbar button that shows it, so either one can be found by
    // name.
    auto action = [&](QAction *&a, const char *name, const char *button, const QString &text, const QString &hint,
                      QStyle::StandardPixmap icon) {
        a = ToolBar->addAction(s->standardIcon(icon), text);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(hint);
        ToolBar->widgetForAction(a)->setObjectName(QLatin1String(button));
    };
    action(acNew, "acNew", "btNew", QStringLiteral("Nowy"), QStringLiteral("New file"), QStyle::SP_FileIcon);
    action(acOpen, "acOpen", "btOpen", QStringLiteral("Otwórz"), QStringLiteral("Open file"), QStyle::SP_DialogOpenButton);
    action(acSave, "acSave", "btSave", QStringLiteral("Zapisz"), QStringLiteral("Save file"), QStyle::SP_DialogSaveButton);
    action(acSaveAs, "acSaveAs", "btSaveAs", QStringLiteral("Zapisz jako"), QStringLiteral("Save as"),
           QStyle::SP_DriveFDIcon);
    action(acHelp, "acHelp", "btHelp", QStringLiteral("Pomoc"), QStringLiteral("Help"), QStyle::SP_DialogHelpButton);
    action(acKoniec, "acKoniec", "btkoniec", QStringLiteral("Koniec"), QStringLiteral("Exit"),
           QStyle::SP_DialogCloseButton);
    connect(acNew, &QAction::triggered, this, [this] { Reporting([this] { acNewExecute(); }); });
    connect(acOpen, &QAction::triggered, this, [this] { Reporting([this] { acOpenExecute(); }); });
    connect(acSave, &QAction::triggered, this, [this] { Reporting([this] { SaveStep(); }); });
    connect(acSaveAs, &QAction::triggered, this, [this] { Reporting([this] { acSaveAsExecute(); }); });
    connect(acHelp, &QAction::triggered, this, [this] { Silently([this] { ShowHelpTopic(HelpContext); }); });
    // Closing goes through done, which asks about unsaved changes first.
    connect(acKoniec, &QAction::triggered, this, &QDialog::close);

    // The third tab only hosts lHidden and is never shown.
    pcDrill = Place(new QTabWidget(this), "pcDrill", 0, 34, 772, 460);
    lHeader = BuildHeaderPage();
    lQuestions = BuildQuestionsPage();
    lHidden = new QWidget;
    lHidden->setObjectName(QStringLiteral("lHidden"));
    pcDrill->addTab(lHeader, QStringLiteral("Nagłówek"));
    pcDrill->addTab(lQuestions, QStringLiteral("Pytania"));
    pcDrill->addTab(lHidden, QString());
    pcDrill->setTabVisible(2, false);

    fStatus = Place(new QStatusBar(this), "fStatus", 0, 494, 772, 22);
    fStatus->setSizeGripEnabled(false);
    // Hidden list holding the raw lines of the help index file as read by ReadHelpTopics.
    lHDX = new QListWidget(this);
    lHDX->setObjectName(QStringLiteral("lHDX"));
    lHDX->hide();
}

QWidget *TEditFrm::BuildHeaderPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("lHeader"));
    QWidget *p = page;

    // The two languages' rows are alike: the language's title between its
    // bevels, the description, the instruction and its sound, the additional text.
    struct TNames {
        // Object names of one language block's widgets, plus its title as UTF-8 text.
        const char *Lng, *Before, *After, *Desc, *D, *Instr, *I, *Std, *Sound, *E, *Add, *C, *Title;
    };
    // Builds one language block with its top edge at top; the foreign-language block starts 138
    // pixels below the primary one. The standard-instruction button is created but kept hidden.
    auto block = [p](int top, const TNames &n, QLabel *&lng, QFrame *&before, QFrame *&after, QLabel *&desc,
                     QLineEdit *&d, QLabel *&instr, TButtonEdit *&i, QToolButton *&std, QLabel *&sound,
                     TButtonEdit *&e, QLabel *&add, TButtonEdit *&c) {
        lng = MakeLabel(p, n.Lng, QString::fromUtf8(n.Title), 16, top);
        before = MakeBevel(p, n.Before, 8, top + 7, 6);
        after = MakeBevel(p, n.After, 120, top + 7, 500);
        desc = MakeLabel(p, n.Desc, QStringLiteral("Opis"), 8, top + 16);
        d = Place(new QLineEdit(p), n.D, 8, top + 32, 637, 22);
        instr = MakeLabel(p, n.Instr, QStringLiteral("Instrukcja"), 8, top + 56);
        i = Place(new TButtonEdit(QLatin1String(n.I), {TButtonEdit::Text}, p), n.I, 8, top + 72, 621, 22);
        std = MakeToolButton(p, n.Std, QStyle::SP_ArrowDown, 631, top + 72);
        std->hide();
        sound = MakeLabel(p, n.Sound, QStringLiteral("Dźwięk instrukcji"), 8, top + 96);
        e = Place(new TButtonEdit(QLatin1String(n.E), {TButtonEdit::Pick, TButtonEdit::Play}, p), n.E, 8, top + 112,
                  300, 22);
        add = MakeLabel(p, n.Add, QStringLiteral("Dodatkowy tekst"), 316, top + 96);
        c = Place(new TButtonEdit(QLatin1String(n.C), {TButtonEdit::Text}, p), n.C, 316, top + 112, 313, 22);
    };
    block(2,
          {"lPrimLng", "Bevel2", "Bevel6", "lPrimDesc", "d1", "lPrimInstr", "i1", "sbInsertStandardInstructions1",
           "lPrimSound", "eSoundInstr", "lPrimAdd", "c1", "Język podstawowy"},
          lPrimLng, Bevel2, Bevel6, lPrimDesc, d1, lPrimInstr, i1, sbInsertStandardInstructions1, lPrimSound,
          eSoundInstr, lPrimAdd, c1);
    block(140,
          {"lSecLng", "Bevel7", "bvSecLng", "lSecDesc", "d2", "lSecInstr", "i2", "sbInsertStandardInstructions2",
           "lSecSound", "eSoundInstr2", "lSecAdd", "c2", "Język obcy"},
          lSecLng, Bevel7, bvSecLng, lSecDesc, d2, lSecInstr, i2, sbInsertStandardInstructions2, lSecSound,
          eSoundInstr2, lSecAdd, c2);

    lHelpTopic = MakeLabel(p, "lHelpTopic", QStringLiteral("Temat pomocy"), 8, 282);
    TEHIDX = MakeCombo(p, "TEHIDX", 8, 298, 276, false);
    sbCallHelp = MakeToolButton(p, "sbCallHelp", QStyle::SP_DialogHelpButton, 288, 298);
    sbCallHelp->setToolTip(QStringLiteral("Gramatyka"));
    // Hidden spin box holding the header's help topic number; choosing a title in TEHIDX sets it
    // through HelpTopicNumber, and its handler writes HelpIndex.
    h = MakeSpin(p, "h", 312, 298, 20, 65535);
    h->hide();
    lbSubType = MakeLabel(p, "lbSubType", QStringLiteral("Szablon"), 340, 282);
    cbSubType = MakeCombo(p, "cbSubType", 340, 298, 255, false);
    sbSubTypeNew = MakeToolButton(p, "sbSubTypeNew", QStyle::SP_FileDialogNewFolder, 599, 298);
    sbSubtypeEdit = MakeToolButton(p, "sbSubtypeEdit", QStyle::SP_FileDialogDetailedView, 623, 298);

    lbLanguage = MakeLabel(p, "lbLanguage", QStringLiteral("Język"), 8, 326);
    cbLang = MakeCombo(p, "cbLang", 8, 342, 150, true);
    lbSubject = MakeLabel(p, "lbSubject", QStringLiteral("Tematyka"), 166, 326);
    cbTheme = MakeCombo(p, "cbTheme", 166, 342, 166, true);
    lbExamLevel = MakeLabel(p, "lbExamLevel", QStringLiteral("Poziom egzaminu"), 340, 326);
    cbExamLevel = MakeCombo(p, "cbExamLevel", 340, 342, 305, false);

    cbInsertCorrect = Place(new QCheckBox(QStringLiteral("Wstaw prawidłową odpowiedź"), p), "cbInsertCorrect", 8, 372,
                            236, 20);
    r = Place(new QCheckBox(QStringLiteral("Kolejność przypadkowa"), p), "r", 250, 372, 190, 20);
    cbNoMix = Place(new QCheckBox(QStringLiteral("Nie podlega mieszaniu :-)"), p), "cbNoMix", 446, 372, 200, 20);
    cbRandomDirection = Place(new QCheckBox(QStringLiteral("Losuj kierunek"), p), "cbRandomDirection", 8, 394, 236, 20);
    cbTypical = Place(new QCheckBox(QStringLiteral("Typowe"), p), "cbTypical", 250, 394, 190, 20);
    // Created hidden; LoadDrill still sets it from WordField3.
    cbTypical->hide();

    lMin = MakeLabel(p, "lMin", QStringLiteral("Minimum [%]"), 654, 18);
    min = MakeSpin(p, "min", 654, 34, 106, 100);
    lDiff = MakeLabel(p, "lDiff", QStringLiteral("Trudność"), 654, 58);
    sediff = MakeSpin(p, "sediff", 654, 74, 106, 65535);
    lPWD = MakeLabel(p, "lPWD", QStringLiteral("Hasło"), 654, 98);
    ePWD = Place(new QLineEdit(p), "ePWD", 654, 114, 106, 22);
    // The password is never shown; PasswordStep turns it into the header's protection value.
    ePWD->setEchoMode(QLineEdit::Password);
    lDefSTHint = MakeLabel(p, "lDefSTHint", QStringLiteral("Podpowiedź"), 250, 397);
    cbDefSTHint = MakeCombo(p, "cbDefSTHint", 340, 394, 180, false);
    // Visible only for STE (ApplyDefaultHintRule); its entry becomes the hint of each question
    // added.
    cbDefSTHint->addItems(InitialHintEntries());
    return page;
}

QWidget *TEditFrm::BuildQuestionsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("lQuestions"));
    QStyle *s = style();
    EditQTB = Place(new QToolBar(page), "EditQTB", 0, 0, 766, 28);
    EditQTB->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto action = [&](QAction *&a, const char *name, const QString &text, QStyle::StandardPixmap icon) {
        a = EditQTB->addAction(s->standardIcon(icon), text);
        a->setObjectName(QLatin1String(name));
    };
    action(acQFirst, "acQFirst", QStringLiteral("Pierwsze"), QStyle::SP_MediaSkipBackward);
    action(acQPrev, "acQPrev", QStringLiteral("Poprzednie"), QStyle::SP_MediaSeekBackward);
    action(acQNext, "acQNext", QStringLiteral("Następne"), QStyle::SP_MediaSeekForward);
    action(acQLast, "acQLast", QStringLiteral("Ostatnie"), QStyle::SP_MediaSkipForward);
    EditQTB->addSeparator();
    action(acQAdd, "acQAdd", QStringLiteral("Dodaj"), QStyle::SP_FileDialogNewFolder);
    action(acQDelete, "acQDelete", QStringLiteral("Usuń"), QStyle::SP_TrashIcon);

    // Counter text for no current question and no questions yet; acQRefreshExecute replaces it.
    ilepytan = MakeLabel(page, "ilepytan", QuestionCounterText(-1, 0), 8, 32);
    Bevel1 = MakeBevel(page, "Bevel1", 150, 39, 600);
    // Page order 0..5 matches the builders below, and SetupForType selects a page by the layout's
    // Page index.
    ntDrill = Place(new QStackedWidget(page), "ntDrill", 0, 50, 766, 384);
    for (int i = 0; i < 6; ++i) {
        P[i] = new QWidget;
        P[i]->setObjectName(EditPageName(i));
        ntDrill->addWidget(P[i]);
    }
    BuildPageLT(P[0]);
    BuildPageP2(P[1]);
    BuildPageP3(P[2]);
    BuildPageST(P[3]);
    BuildPagePMD(P[4]);
    BuildPageSTD(P[5]);
    return page;
}

// The pages of the text kinds: the text, its sound and the initial hint.
void TEditFrm::BuildTextPage(QWidget *p, const TTextPageNames &n, QLabel *&textLabel, QPlainTextEdit *&memo,
                             QLabel *&waveLabel, TButtonEdit *&wave, QLabel *&hintLabel, QComboBox *&hint)
{
    // Shared by the LT and ST pages, which differ only in names, title and the extra controls each
    // builder adds.
    textLabel = MakeLabel(p, n.TextLabel, QString::fromUtf8(n.Title), 8, 0);
    memo = Place(new QPlainTextEdit(p), n.Memo, 8, 16, 750, 292);
    waveLabel = MakeLabel(p, n.WaveLabel, QStringLiteral("Dźwięk"), 8, 314);
    wave = Place(new TButtonEdit(QLatin1String(n.Wave), {TButtonEdit::Pick, TButtonEdit::Play}, p), n.Wave, 8, 330,
                 300, 22);
    hintLabel = MakeLabel(p, n.HintLabel, QStringLiteral("Podpowiedź na początek"), 316, 314);
    hint = MakeCombo(p, n.Hint, 316, 330, 180, false);
    hint->addItems(InitialHintEntries());
}

void TEditFrm::BuildPageLT(QWidget *p)
{
    BuildTextPage(p, {"lLTQuestion", "mQuestion", "lLTWave", "eLTWAve", "lIHint", "cbIHint", "Tekst ćwiczenia"},
                  lLTQuestion, mQuestion, lLTWave, eLTWAve, lIHint, cbIHint);
    lWordCount = MakeLabel(p, "lWordCount", QStringLiteral("Co który wyraz"), 504, 314);
    // Minimum 1, so MarkEveryNthWord is never asked for every zeroth word.
    eWordCount = MakeSpin(p, "eWordCount", 504, 330, 60, 999);
    eWordCount->setMinimum(1);
    btUstaw = Place(new QPushButton(QStringLiteral("Ustaw"), p), "btUstaw", 570, 329, 80, 24);
    // Not auto-default, so Enter in a field does not press it; keyPressEvent and eventFilter
    // handle Enter instead.
    btUstaw->setAutoDefault(false);
}

void TEditFrm::BuildPageP2(QWidget *p)
{
    // Page 1 is the master copy: its fields are the ones StoreQuestion reads into the current
    // question.
    labQuestion = MakeLabel(p, "labQuestion", QStringLiteral("Pytanie"), 8, 0);
    eQuestion = Place(new QPlainTextEdit(p), "eQuestion", 8, 16, 500, 62);
    lBegining = MakeLabel(p, "lBegining", QStringLiteral("Początek odpowiedzi"), 516, 0);
    eBegining = Place(new QLineEdit(p), "eBegining", 516, 16, 242, 22);
    lWave = MakeLabel(p, "lWave", QStringLiteral("Dźwięk"), 516, 40);
    eWave = Place(new TButtonEdit(QStringLiteral("eWave"), {TButtonEdit::Pick, TButtonEdit::Derive, TButtonEdit::Play}, p),
                  "eWave", 516, 56, 242, 22);
    lQHlpIndex = MakeLabel(p, "lQHlpIndex", QStringLiteral("Temat pomocy"), 8, 82);
    eQHlpIndex = MakeCombo(p, "eQHlpIndex", 8, 98, 300, false);
    eHlpIndex = MakeSpin(p, "eHlpIndex", 312, 98, 70, 65535);
    lAnswers = MakeLabel(p, "lAnswers", QStringLiteral("Odpowiedzi"), 8, 126);
    Bevel5 = MakeBevel(p, "Bevel5", 90, 133, 660);
    EditATB = Place(new QToolBar(p), "EditATB", 8, 142, 750, 26);
    EditATB->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    acAAdd = EditATB->addAction(style()->standardIcon(QStyle::SP_FileDialogNewFolder), QStringLiteral("Dodaj"));
    acAAdd->setObjectName(QStringLiteral("acAAdd"));
    acADelete = EditATB->addAction(style()->standardIcon(QStyle::SP_TrashIcon), QStringLiteral("Usuń"));
    acADelete->setObjectName(QStringLiteral("acADelete"));
    acShowAllAnswers = EditATB->addAction(style()->standardIcon(QStyle::SP_FileDialogListView), QStringLiteral("Wszystkie"));
    acShowAllAnswers->setObjectName(QStringLiteral("acShowAllAnswers"));
    // Answer tree of the kinds whose layout names Items; SetupForType hides its check column where
    // the layout asks.
    tlItems = Place(new TAnswerList(QStringLiteral("tlItems"), p), "tlItems", 8, 170, 750, 210);
    tlItems->setColumnWidth(0, 30);
    tlItems->setColumnWidth(1, 470);
}

void TEditFrm::BuildPageP3(QWidget *p)
{
    lPicture = MakeLabel(p, "lPicture", QStringLiteral("Obrazek"), 8, 0);
    ePicture = Place(new TButtonEdit(QStringLiteral("ePicture"), {TButtonEdit::Pick, TButtonEdit::Derive, TButtonEdit::Show}, p),
                     "ePicture", 8, 16, 300, 22);
    // Preview of the question's picture; ShowPicture scales the image into it.
    imWMPD = Place(new QLabel(p), "imWMPD", 8, 44, 300, 225);
    imWMPD->setFrameShape(QFrame::StyledPanel);
    imWMPD->setAlignment(Qt::AlignCenter);
    lWPDQuestion = MakeLabel(p, "lWPDQuestion", QStringLiteral("Pytanie"), 320, 0);
    // Shown only for layouts with WpdFields; its text and eWMPDWave's are copied into the page 1
    // fields.
    eWPDQuestion = Place(new QLineEdit(p), "eWPDQuestion", 320, 16, 438, 22);
    lWMPDWave = MakeLabel(p, "lWMPDWave", QStringLiteral("Dźwięk"), 320, 40);
    eWMPDWave = Place(new TButtonEdit(QStringLiteral("eWMPDWave"), {TButtonEdit::Pick, TButtonEdit::Derive, TButtonEdit::Play}, p),
                      "eWMPDWave", 320, 56, 438, 22);
    tlItemsWMPD = Place(new TAnswerList(QStringLiteral("tlItemsWMPD"), p), "tlItemsWMPD", 320, 84, 438, 296);
    tlItemsWMPD->setColumnWidth(0, 30);
    tlItemsWMPD->setColumnWidth(1, 250);
}

void TEditFrm::BuildPageST(QWidget *p)
{
    BuildTextPage(p, {"lSTQuestion", "mSTQuestion", "lSTWave", "eSTWave", "lSTIHint", "cbSTIHint", "Zdanie"},
                  lSTQuestion, mSTQuestion, lSTWave, eSTWave, lSTIHint, cbSTIHint);
    // Opens the list of sentences the ST text accepts (ShowAcceptedSentences).
    SpeedButton5 = MakeToolButton(p, "SpeedButton5", QStyle::SP_FileDialogListView, 504, 330);
    SpeedButton5->setToolTip(QStringLiteral("Akceptowane zdania"));
    SpeedButton6 = MakeToolButton(p, "SpeedButton6", QStyle::SP_FileDialogDetailedView, 530, 330);
    SpeedButton6->setToolTip(QStringLiteral("Kreator odpowiedzi"));
}

void TEditFrm::BuildPagePMD(QWidget *p)
{
    // Five picture rows, each 72 pixels below the previous one; each row holds one answer, its
    // picture and its sound.
    MakeLabel(p, "lPMDPicture", QStringLiteral("Obrazek"), 100, 0);
    MakeLabel(p, "lPMDAnswer", QStringLiteral("Odpowiedź"), 310, 0);
    MakeLabel(p, "lPMDSound", QStringLiteral("Dźwięk"), 560, 0);
    const QList<TButtonEdit::TButtonKind> buttons{TButtonEdit::Pick, TButtonEdit::Derive, TButtonEdit::Show};
    const QList<TButtonEdit::TButtonKind> sounds{TButtonEdit::Pick, TButtonEdit::Derive, TButtonEdit::Play};
    for (int i = 0; i < 5; ++i) {
        // For i = 2: n = 3 and y = 18 + 144 = 162, giving widgets named "Img3", "Img3Pic",
        // "Img3Answer" and "Img3Sound".
        const int n = i + 1, y = 18 + i * 72;
        const QByteArray row = QByteArray::number(n);
        Img[i] = Place(new QLabel(p), ("Img" + row).constData(), 8, y, 84, 64);
        Img[i]->setFrameShape(QFrame::StyledPanel);
        Img[i]->setAlignment(Qt::AlignCenter);
        ImgPic[i] = Place(new TButtonEdit(QStringLiteral("Img%1Pic").arg(n), buttons, p), ("Img" + row + "Pic").constData(),
                          100, y + 4, 200, 22);
        ImgAnswer[i] = Place(new QLineEdit(p), ("Img" + row + "Answer").constData(), 310, y + 4, 240, 22);
        ImgSound[i] = Place(new TButtonEdit(QStringLiteral("Img%1Sound").arg(n), sounds, p),
                            ("Img" + row + "Sound").constData(), 560, y + 4, 198, 22);
        // The speed buttons beside a row act as the buttons of its picture and sound fields.
        for (int k = 0; k < 3; ++k) {
            // Row "3" and k = 1 give "31", so the buttons are named "PMDA31" and "PMDB31".
            const QByteArray suffix = row + QByteArray::number(k);
            QToolButton *a = MakeToolButton(p, ("PMDA" + suffix).constData(), ButtonIcon(buttons[k]), 100 + k * 24, y + 30);
            QToolButton *b = MakeToolButton(p, ("PMDB" + suffix).constData(), ButtonIcon(sounds[k]), 560 + k * 24, y + 30);
            // The field is the connection's context, so the click forwarding ends with the field;
            // each button emits the field's own ButtonClick with number k.
            connect(a, &QToolButton::clicked, ImgPic[i], [e = ImgPic[i], k] { emit e->ButtonClick(k); });
            connect(b, &QToolButton::clicked, ImgSound[i], [e = ImgSound[i], k] { emit e->ButtonClick(k); });
        }
    }
}

void TEditFrm::BuildPageSTD(QWidget *p)
{
    lbSTDQ = MakeLabel(p, "lbSTDQ", QStringLiteral("Pytanie"), 8, 0);
    // Question and answer memos of STD; their captions follow the header texts through
    // UpdateSTDLabels.
    eSTDQuestion = Place(new QPlainTextEdit(p), "eSTDQuestion", 8, 16, 750, 130);
    eSTDQuestionSound = Place(new TButtonEdit(QStringLiteral("eSTDQuestionSound"),
                                              {TButtonEdit::Pick, TButtonEdit::Derive, TButtonEdit::Play}, p),
                              "eSTDQuestionSound", 8, 150, 300, 22);
    lbSTDA = MakeLabel(p, "lbSTDA", QStringLiteral("Odpowiedź"), 8, 182);
    eSTdAnswer = Place(new QPlainTextEdit(p), "eSTdAnswer", 8, 198, 750, 130);
    eSTDAnswerSound = Place(new TButtonEdit(QStringLiteral("eSTDAnswerSound"),
                                            {TButtonEdit::Pick, TButtonEdit::Derive, TButtonEdit::Play}, p),
                            "eSTDAnswerSound", 8, 332, 300, 22);
}

// ---------------------------------------------------------------------------
// Header handlers: each writes its field at once.

void TEditFrm::ConnectHeader()
{
    // Reads Drill at each call, so handlers write into whatever exercise Drill holds when they
    // fire.
    auto header = [] () -> TFileHeader & { return Drill->Header; };
    // Binds a line edit to one part of one header string. For example, i1 goes to Instruction1.Str
    // and eSoundInstr to Instruction1.Wave. With std set, the STD captions are refreshed from the
    // instruction and additional texts.
    auto text = [this](QLineEdit *edit, QString TWaveString::*member, TWaveString TFileHeader::*field, bool std) {
        connect(edit, &QLineEdit::textChanged, this, [this, member, field, std](const QString &value) {
            // Parsed as (Drill->Header.*field).*member: the field is chosen first, then its text
            // or wave part.
            Drill->Header.*field.*member = Typed(value);
            Changed = true;
            if (std) UpdateSTDLabels();
        });
    };
    text(d1, &TWaveString::Str, &TFileHeader::Description1, false);
    text(d2, &TWaveString::Str, &TFileHeader::Description2, false);
    text(i1, &TWaveString::Str, &TFileHeader::Instruction1, true);
    text(i2, &TWaveString::Str, &TFileHeader::Instruction2, true);
    text(eSoundInstr, &TWaveString::Wave, &TFileHeader::Instruction1, false);
    text(eSoundInstr2, &TWaveString::Wave, &TFileHeader::Instruction2, false);
    text(c1, &TWaveString::Str, &TFileHeader::Additional1, true);
    text(c2, &TWaveString::Str, &TFileHeader::Additional2, true);

    // A title picks its topic number, and SetSpin writes it to h even when the number is
    // unchanged.
    connect(TEHIDX, &QComboBox::currentTextChanged, this, [this](const QString &title) {
        SetSpin(h, HelpTopicNumber(title).toInt());
    });
    connect(h, &QSpinBox::valueChanged, this, [this, header](int value) {
        header().HelpIndex = static_cast<quint16>(value);
        // The help button reads the number back from h's value.
        h->setProperty("helpContext", value);
        Changed = true;
    });
    connect(sbCallHelp, &QToolButton::clicked, this, [this] { Silently([this] { ShowHandbookTopic(h->value()); }); });
    connect(min, &QSpinBox::valueChanged, this, [this, header](int value) {
        header().Minimum = static_cast<quint16>(value);
        Changed = true;
    });
    connect(sediff, &QSpinBox::valueChanged, this, [this, header](int value) {
        header().Difficulty = static_cast<quint16>(value);
        Changed = true;
    });
    connect(r, &QCheckBox::toggled, this, [this, header](bool on) {
        // Stored as 1 or 0 in the header.
        header().RandomOrder = on ? 1 : 0;
        Changed = true;
    });
    connect(cbRandomDirection, &QCheckBox::toggled, this, [this, header](bool on) {
        // Random direction is stored in WordField4 as 1 or 0, and no-mix in StringField3 as "1" or
        // "0"; LoadDrill reads both back the same way.
        header().WordField4 = on ? 1 : 0;
        Changed = true;
    });
    connect(cbNoMix, &QCheckBox::toggled, this, [this, header](bool on) {
        header().StringField3 = on ? QStringLiteral("1") : QStringLiteral("0");
        Changed = true;
    });
    connect(cbInsertCorrect, &QCheckBox::toggled, this, [this] { Reporting([this] { cbInsertCorrectClick(); }); });
    connect(cbTypical, &QCheckBox::toggled, this, [this] { Reporting([this] { cbTypicalClick(); }); });
    // Editable boxes report typing through editTextChanged, so every keystroke rewrites the header
    // string.
    connect(cbLang, &QComboBox::editTextChanged, this, [this] { cbLangChange(); });
    connect(cbTheme, &QComboBox::editTextChanged, this, [this] { cbThemeChange(); });
    connect(cbExamLevel, &QComboBox::currentIndexChanged, this, [this] { cbExamLevelChange(); });
    connect(ePWD, &QLineEdit::textChanged, this, [this] { PasswordStep(); });
    // Changing the default ST hint writes the prefix from cbSTIHint's current index, not its own.
    connect(cbDefSTHint, &QComboBox::currentIndexChanged, this, [this] { SetInitialHintPrefix(cbSTIHint); });

    // These single-line fields get Enter through eventFilter, which hands it to FieldEnter or
    // moves the focus on.
    for (QWidget *w : std::initializer_list<QWidget *>{d1, d2, i1, i2, eSoundInstr, eSoundInstr2, c1, c2, min, h, sediff,
                                                       ePWD, eBegining, eWave, eWPDQuestion, eWMPDWave, ePicture,
                                                       eHlpIndex, eLTWAve, eSTWave})
        w->installEventFilter(this);
}

// An empty password stores ProtectionMarker in PP; otherwise the password is encrypted with itself
// as the key. Saving passes markChanged false, so writing the password during a save does not mark
// the exercise changed.
void TEditFrm::PasswordStep(bool markChanged)
{
    const QString password = Typed(ePWD->text());
    Drill->Header.Password = password;
    Drill->Header.PP = password.isEmpty() ? ProtectionMarker : EncryptString(password, password);
    if (markChanged) Changed = true;
}

void TEditFrm::cbInsertCorrectClick()
{
    // The insert-correct flag (0 or 1) is added to the template's base; for the third template
    // (index 2) the base is 300, so a checked box stores 301. LoadDrill splits it with
    // DecodeTemplateCode.
    Drill->Header.WordField2 = static_cast<quint16>((cbInsertCorrect->isChecked() ? 1 : 0) + TemplateCodeBase());
    Changed = true;
}

void TEditFrm::cbLangChange()
{
    Drill->Header.StringField1 = Typed(cbLang->currentText());
    Changed = true;
}

void TEditFrm::cbThemeChange()
{
    Drill->Header.StringField2 = Typed(cbTheme->currentText());
    Changed = true;
}

void TEditFrm::cbExamLevelChange()
{
    // Matches the shown text against the entries; text not among them stores 65535.
    const int index = cbExamLevel->findText(cbExamLevel->currentText(), Qt::MatchExactly);
    Drill->Header.WordField1 = index < 0 ? 65535 : static_cast<quint16>(index);
    Changed = true;
}

// The flag plus UniqueConnection keep the template handler from being connected twice; FormClose
// detaches it before clearing the box.
void TEditFrm::AttachTemplateHandler()
{
    if (FTemplateAttached) return;
    connect(cbSubType, &QComboBox::currentIndexChanged, this, &TEditFrm::cbSubTypeChange, Qt::UniqueConnection);
    FTemplateAttached = true;
}

void TEditFrm::DetachTemplateHandler()
{
    disconnect(cbSubType, &QComboBox::currentIndexChanged, this, &TEditFrm::cbSubTypeChange);
    FTemplateAttached = false;
}

int TEditFrm::TemplateCodeBase() const
{
    // Index 0 gives 100, index 4 gives 500, and no selection gives 0.
    return cbSubType->currentIndex() >= 0 ? (cbSubType->currentIndex() + 1) * 100 : 0;
}

// ---------------------------------------------------------------------------
// Question pages: P2 is the master copy, the other pages mirror into it.

void TEditFrm::ConnectQuestionPages()
{
    // Any change on the master page writes all its fields into the current question; StoreQuestion
    // itself skips the write while Loading.
    auto store = [this] { Reporting([this] { StoreQuestion(); }); };
    connect(eQuestion, &QPlainTextEdit::textChanged, this, store);
    connect(eBegining, &QLineEdit::textChanged, this, store);
    connect(eWave, &QLineEdit::textChanged, this, store);
    connect(ePicture, &QLineEdit::textChanged, this, store);
    connect(eHlpIndex, &QSpinBox::valueChanged, this, store);
    // A per-question topic title sets the question's number through eHlpIndex, whose change then
    // stores the question.
    connect(eQHlpIndex, &QComboBox::currentTextChanged, this, [this](const QString &title) {
        SetSpin(eHlpIndex, HelpTopicNumber(title).toInt());
    });

    // These three copy always, also while a question is being shown.
    connect(eWPDQuestion, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Setting eQuestion fires store, which does nothing while Loading, so this copy is
        // harmless during ShowQuestion.
        if (eQuestion->toPlainText() != text) eQuestion->setPlainText(text);
    });
    connect(eWMPDWave, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (eWave->text() != text) eWave->setText(text);
    });
    // Not guarded by Loading, unlike mQuestion below; TextMemoChanged itself only marks Changed
    // outside Loading.
    connect(mSTQuestion, &QPlainTextEdit::textChanged, this, [this] { Reporting([this] { TextMemoChanged(mSTQuestion); }); });

    connect(mQuestion, &QPlainTextEdit::textChanged, this, [this] {
        if (!Loading) Reporting([this] { TextMemoChanged(mQuestion); });
    });
    // A wave typed on a text or STD page is copied into eWave, whose own handler stores it; while
    // Loading the copy is skipped because ShowQuestion sets both fields itself.
    auto mirrorWave = [this](QLineEdit *edit) {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) {
            if (!Loading && eWave->text() != text) eWave->setText(text);
        });
    };
    mirrorWave(eLTWAve);
    mirrorWave(eSTWave);
    mirrorWave(eSTDQuestionSound);
    connect(eSTDQuestion, &QPlainTextEdit::textChanged, this, [this] {
        if (!Loading && eQuestion->toPlainText() != eSTDQuestion->toPlainText())
            eQuestion->setPlainText(eSTDQuestion->toPlainText());
    });
    // The STD answer memo and its sound field write the question's first answer directly, because
    // they have no row in an answer tree.
    auto stdAnswer = [this] {
        if (Loading) return;
        Reporting([this] {
            TQuestionItem *q = Current();
            if (!q) return;
            // PadAnswers is asked for one answer before Answers[0] is written.
            PadAnswers(*q, 1);
            q->Answers[0].Answer = MemoText(eSTdAnswer);
            q->Answers[0].WaveFile = Typed(eSTDAnswerSound->text());
            Changed = true;
        });
    };
    connect(eSTdAnswer, &QPlainTextEdit::textChanged, this, stdAnswer);
    connect(eSTDAnswerSound, &QLineEdit::textChanged, this, stdAnswer);

    for (int i = 0; i < 5; ++i) {
        // Rows are numbered from 1; PmdRowChanged writes answer n - 1.
        auto row = [this, n = i + 1] {
            if (!Loading) Reporting([this, n] { PmdRowChanged(n); });
        };
        connect(ImgPic[i], &QLineEdit::textChanged, this, row);
        connect(ImgAnswer[i], &QLineEdit::textChanged, this, row);
        connect(ImgSound[i], &QLineEdit::textChanged, this, row);
    }

    connect(cbIHint, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The hint's index becomes the prefix as a number; index 2 gives "2", and no selection
        // (-1) gives "0".
        if (!Loading) eBegining->setText(QString::number(qMax(index, 0)));
    });
    connect(cbSTIHint, &QComboBox::currentIndexChanged, this, [this] { SetInitialHintPrefix(cbSTIHint); });

    connect(acQFirst, &QAction::triggered, this, [this] { Reporting([this] { MoveQuestion(TQuestionMove::First); }); });
    connect(acQPrev, &QAction::triggered, this, [this] { Reporting([this] { MoveQuestion(TQuestionMove::Previous); }); });
    connect(acQNext, &QAction::triggered, this, [this] { Reporting([this] { MoveQuestion(TQuestionMove::Next); }); });
    connect(acQLast, &QAction::triggered, this, [this] { Reporting([this] { MoveQuestion(TQuestionMove::Last); }); });
    connect(acQAdd, &QAction::triggered, this, [this] { Reporting([this] { acQAddExecute(); }); });
    connect(acQDelete, &QAction::triggered, this, [this] { Reporting([this] { acQDeleteExecute(); }); });
    connect(acAAdd, &QAction::triggered, this, [this] { Reporting([this] { acAAddExecute(); }); });
    connect(acADelete, &QAction::triggered, this, [this] { Reporting([this] { acADeleteExecute(); }); });
    connect(acShowAllAnswers, &QAction::triggered, this, [this] { Reporting([this] { acShowAllAnswersExecute(); }); });

    for (TAnswerList *list : {tlItems, tlItemsWMPD}) {
        connect(list, &QTreeWidget::itemChanged, this, [this, list](QTreeWidgetItem *item, int column) {
            // Only the active tree writes back. Column 0 changes come from CheckClicked's own
            // setText, and changes while Loading or Toggling come from the code filling the rows.
            if (Loading || Toggling || list != AnswerList || column == 0) return;
            Reporting([this, item] { WriteRowBack(item); });
        });
        // A click on the check column marks that row's answer through CheckClicked; itemActivated
        // covers the same from the keyboard.
        connect(list, &QTreeWidget::itemClicked, this, [this, list](QTreeWidgetItem *item, int column) {
            if (column != 0 || list != AnswerList) return;
            Reporting([this, list, item] { CheckClicked(list->indexOfTopLevelItem(item)); });
        });
        connect(list, &QTreeWidget::itemActivated, this, [this, list](QTreeWidgetItem *item, int column) {
            if (column == 0 && list == AnswerList)
                Reporting([this, list, item] { CheckClicked(list->indexOfTopLevelItem(item)); });
        });
    }
}

void TEditFrm::SetInitialHintPrefix(QComboBox *box)
{
    // While a question is shown, the prefix comes from the question itself, not from the box.
    if (Loading) return;
    eBegining->setText(QString::number(qMax(box->currentIndex(), 0)));
    Changed = true;
}

void TEditFrm::TextMemoChanged(QPlainTextEdit *memo)
{
    // Only text kinds keep the memo; for the others the call does nothing.
    if (!IsTextKind(Kind)) return;
    if (eQuestion->toPlainText() != memo->toPlainText()) eQuestion->setPlainText(memo->toPlainText());
    TQuestionItem *q = Current();
    if (!q || q->Answers.IsEmpty()) return;
    // The first answer is derived from the memo text, so editing the text rewrites that answer; an
    // equal result leaves Changed as it is.
    const QString answer = AnswerFromText(MemoText(memo));
    if (q->Answers[0].Answer == answer) return;
    q->Answers[0].Answer = answer;
    if (!Loading) Changed = true;
}

void TEditFrm::PmdRowChanged(int n)
{
    TQuestionItem *q = Current();
    if (!q) return;
    // PadAnswers is called without a count before answer n - 1 is indexed, so the row's answer
    // slot is written directly.
    PadAnswers(*q);
    TAnswerItem &a = q->Answers[n - 1];
    // The picture name and answer text share one answer string, joined by JoinPictureAnswer;
    // ShowQuestion splits them with SplitPictureAnswer.
    a.Answer = Typed(JoinPictureAnswer(ImgPic[n - 1]->text(), ImgAnswer[n - 1]->text()));
    a.WaveFile = Typed(ImgSound[n - 1]->text());
    Changed = true;
}

TQuestionItem *TEditFrm::Current() const
{
    // Null when there is no exercise or CurrentIndex lies outside the questions. The pointer is
    // into the list, so it must not be kept across adding or deleting questions.
    if (!Drill || Drill->CurrentIndex < 0 || Drill->CurrentIndex >= Drill->Questions.Count()) return nullptr;
    return &Drill->Questions[Drill->CurrentIndex];
}

// ---------------------------------------------------------------------------

void TEditFrm::FormCreate()
{
    TemplateValues.clear();
    Toggling = false;
    // The first empty exercise is made before the folders are set and the lists are read.
    NewDrill();
    OpenFolder = SaveFolder = DrillDir;
    Silently([this] { ReadHelpTopics(); });
    ReadAddFile();
    cbIHint->setCurrentIndex(0);
    cbSTIHint->setCurrentIndex(0);
}

void TEditFrm::ReadHelpTopics()
{
    QStringList lines;
    // A missing or unreadable index file leaves the topic lists as they were.
    if (!LoadStringsFromFile(lines, ProgramFileBase() + QStringLiteral(".hdx"))) return;
    HelpTopics = lines;
    lHDX->clear();
    lHDX->addItems(lines);
    QStringList titles = HelpTopicTitles(lines);
    // Blocked so filling the boxes does not write a topic number into h or into the question.
    const QSignalBlocker a(TEHIDX), b(eQHlpIndex);
    TEHIDX->clear();
    TEHIDX->addItems(titles);
    // The per-question list keeps the same titles but its first entry stands for the header's
    // topic; ShowQuestion picks it when the question's HelpIndex is 0.
    titles[0] = SameTopicTitle();
    eQHlpIndex->clear();
    eQHlpIndex->addItems(titles);
    // Shows the title of the number h already holds.
    TEHIDX->setCurrentIndex(TEHIDX->findText(HelpTopicTitle(QString::number(h->value()))));
}

void TEditFrm::ReadAddFile()
{
    const TIniFile ini(AddIniFile);
    // Blocked so filling the boxes writes nothing into the header.
    const QSignalBlocker a(cbLang), b(cbTheme), c(cbExamLevel);
    cbLang->clear();
    cbLang->setEditText(QString());
    QStringList languages = ReadAddValues(ini, QStringLiteral("Languages"));
    // Languages and themes are sorted ignoring case; exam levels keep their order in the file,
    // because WordField1 stores a level's position.
    languages.sort(Qt::CaseInsensitive);
    cbLang->addItems(languages);
    cbTheme->clear();
    cbTheme->setEditText(QString());
    QStringList themes = ReadAddValues(ini, QStringLiteral("Themes"));
    themes.sort(Qt::CaseInsensitive);
    cbTheme->addItems(themes);
    cbExamLevel->clear();
    cbExamLevel->addItems(ReadExamLevels(ini));
    // Both editable boxes end with no entry selected and empty text; NewDrill or LoadDrill then
    // show the exercise's own values.
    cbLang->setCurrentIndex(-1);
    cbTheme->setCurrentIndex(-1);
    cbLang->setEditText(QString());
    cbTheme->setEditText(QString());
}

QString TEditFrm::HelpTopicTitle(const QString &number) const { return ::HelpTopicTitle(HelpTopics, number); }

QString TEditFrm::HelpTopicNumber(const QString &title) const { return ::HelpTopicNumber(HelpTopics, title); }

void TEditFrm::SetHelpTopicBox(QComboBox *box, const QString &title)
{
    // Blocked so showing a title does not feed its number back into the header or the question.
    const QSignalBlocker block(box);
    box->setCurrentIndex(box->findText(title, Qt::MatchExactly));
}

// Covers only part of the header; NewDrill and LoadDrill set the remaining fields. The text
// handlers fire here and set Changed, which each caller resets afterwards.
void TEditFrm::HeaderToControls()
{
    const TFileHeader &hd = Drill->Header;
    d1->setText(hd.Description1.Str);
    d2->setText(hd.Description2.Str);
    i1->setText(hd.Instruction1.Str);
    i2->setText(hd.Instruction2.Str);
    eSoundInstr->setText(hd.Instruction1.Wave);
    eSoundInstr2->setText(hd.Instruction2.Wave);
    const int helpIndex = hd.HelpIndex;
    SetSpin(h, helpIndex);
    SetHelpTopicBox(TEHIDX, HelpTopicTitle(QString::number(helpIndex)));
    SetSpin(min, hd.Minimum);
    SetChecked(r, hd.RandomOrder != 0);
    SetChecked(cbNoMix, hd.StringField3 == QLatin1String("1"));
}

void TEditFrm::NewDrill()
{
    // The new exercise has no entry in NewFiles until its first save (WriteDrillFile).
    FNewFileSlot = -1;
    Drill->Clear();
    // The header takes the window's current kind, so SetupForType must already have set Kind.
    Drill->Header.FileType = Kind;
    HeaderToControls();
    // A new exercise starts with random order on and no-mix off, whatever HeaderToControls showed
    // from the cleared header.
    SetChecked(r, true);
    SetChecked(cbNoMix, false);
    c1->setText(Drill->Header.Additional1.Str);
    c2->setText(Drill->Header.Additional2.Str);
    if (cbExamLevel->count() > 0) cbExamLevel->setCurrentIndex(0);
    SetComboText(cbLang, QString());
    SetComboText(cbTheme, QString());
    SetChecked(cbInsertCorrect, true);
    SetChecked(cbTypical, false);
    SetChecked(cbRandomDirection, false);
    // A new exercise never inherits the previous one's password.
    ePWD->clear();
    PasswordStep();
    ClearAnswerList();
    RebuildAnswerRows();
    // Adds the first question, which ShowQuestion then displays.
    acQAddExecute();
    acQRefreshExecute();
    ShowQuestion();
    // Showing the question rebuilt the rows: the first empty answer opens again for typing.
    acAAddExecute();
    // The defaults written above are not the author's changes: the new exercise counts as
    // unchanged and not saved.
    Changed = false;
    Saved = false;
}

void TEditFrm::LoadDrill(const QString &fileName)
{
    // Starting from an empty exercise means a cancelled password prompt or a failed load leaves an
    // empty one behind.
    NewDrill();
    QString password;
    bool isProtected = false;
    try {
        isProtected = Drill->IsEncrypted(fileName);
        if (isProtected
            && !InputQueryDlg(GetMessageText(QStringLiteral("hmsgDrillPasswordCaption"), QStringLiteral("Hasło")),
                              GetMessageText(QStringLiteral("hmsgDrillPasswordPrompt"),
                                             QStringLiteral("Podaj hasło dostępu...")),
                              password, TInputEcho::Password))
            return;
        Drill->LoadFromFile(fileName, password);
    } catch (const EZXError &e) {
        ZXMessageBox(BoxCaption, QString(), e.Message, 2, 0);
        NewDrill();
        return;
    }
    // The typed password is checked by encrypting ProtectionMarker with it and comparing the
    // result with the header's PP; a mismatch discards what was loaded.
    if (isProtected && EncryptString(ProtectionMarker, password) != Drill->Header.PP) {
        ZXMessageBox(BoxCaption, QString(),
                     GetMessageText(QStringLiteral("hmsgInvalidPassword"), QStringLiteral("Nieprawidłowe hasło")), 2, 0);
        NewDrill();
        return;
    }
    Reporting([this] {
        // The file's kind replaces the window's before the layout is rebuilt for it.
        Kind = Drill->Header.FileType;
        pcDrill->setCurrentWidget(lHeader);
        Silently([this] { d1->setFocus(); });
        ntDrill->setCurrentIndex(0);
        SetupForType();
        HeaderToControls();

        const TFileHeader &hd = Drill->Header;
        // Loading stays set until every control shows the file's values, so no handler stores a
        // value while it is being shown.
        Loading = true;
        {
            // Both boxes are blocked, so setting them does not rebuild WordField2 or apply a
            // template.
            const QSignalBlocker a(cbSubType), b(cbInsertCorrect);
            const TTemplateCode code = DecodeTemplateCode(hd.WordField2);
            cbInsertCorrect->setChecked(code.InsertCorrect);
            // A template index beyond the box leaves the current selection in place.
            if (code.Index >= 0 && code.Index < cbSubType->count()) cbSubType->setCurrentIndex(code.Index);
        }
        SetChecked(cbTypical, hd.WordField3 != 0);
        SetChecked(cbRandomDirection, hd.WordField4 != 0);
        c1->setText(hd.Additional1.Str);
        c2->setText(hd.Additional2.Str);
        SetComboText(cbLang, hd.StringField1);
        SetComboText(cbTheme, hd.StringField2);
        const QString level = ExamLevelText(ExamLevelsOfBox(), hd.WordField1);
        // A level the box does not hold leaves no selection, set silently so WordField1 keeps the
        // file's value; a known level is selected with its signal, which stores the same index
        // back.
        if (level.isEmpty()) {
            const QSignalBlocker block(cbExamLevel);
            cbExamLevel->setCurrentIndex(-1);
        } else {
            cbExamLevel->setCurrentIndex(hd.WordField1);
        }
        SetSpin(sediff, hd.Difficulty);
        ePWD->setText(hd.Password);

        // The first question becomes current, or -1 when the file has none.
        Drill->CurrentIndex = Drill->Questions.IsEmpty() ? -1 : 0;
        acQRefreshExecute();
        if (Drill->CurrentIndex < 0) {
            // Nothing to show: no rows or texts of the empty exercise stay behind.
            ClearAnswerList();
            ClearQuestionControls();
        }
        ShowQuestion();
        Loading = false;
        // The template handler is attached only after loading, so showing the file's template does
        // not apply it over the loaded questions.
        AttachTemplateHandler();
        Changed = false;
    });
}

bool TEditFrm::PrepareEdit(const QString &fileName)
{
    NewFiles.clear();
    LoadDrill(fileName);
    // True when the load left the exercise with a file name.
    return !Drill->FileName.isEmpty();
}

void TEditFrm::PrepareNew(int kind)
{
    NewFiles.clear();
    StartNew(kind);
}

void TEditFrm::StartNew(int kind)
{
    Kind = static_cast<quint8>(kind);
    SetupForType();
    NewDrill();
    UpdateCaption();
    AttachTemplateHandler();
    if (cbSubType->count() > 0) {
        // The box is set with its signal blocked and the handler is called directly, so the first
        // template is applied once.
        Silently([this] {
            {
                const QSignalBlocker block(cbSubType);
                cbSubType->setCurrentIndex(0);
            }
            cbSubTypeChange();
        });
    }
    Drill->FileName.clear();
    // What the first template wrote in is the new exercise's own start, not
    // an author's change: nothing is there to save yet.
    Changed = false;
}

QStringList TEditFrm::ExamLevelsOfBox() const
{
    QStringList levels;
    // The entries in box order, as ExamLevelText needs to map WordField1 to a title.
    for (int i = 0; i < cbExamLevel->count(); ++i) levels << cbExamLevel->itemText(i);
    return levels;
}

void TEditFrm::SetupForType()
{
    // Every visibility and geometry choice below comes from the kind's layout.
    const TEditKindLayout l = EditKindLayout(Kind);
    LoadKindCaptions();
    eQuestion->setEnabled(l.QuestionEnabled);
    ePicture->setEnabled(l.PictureEnabled);
    for (QWidget *w : std::initializer_list<QWidget *>{eWPDQuestion, eWMPDWave, lWPDQuestion, lWMPDWave})
        w->setVisible(l.WpdFields);
    tlItems->setColumnHidden(0, !l.CheckColumnItems);
    tlItemsWMPD->setColumnHidden(0, !l.CheckColumnWMPD);
    // Kinds whose layout names no answer tree leave AnswerList null; the answer handlers then
    // return early.
    AnswerList = l.AnswerList == TAnswerListKind::Items       ? tlItems
                 : l.AnswerList == TAnswerListKind::ItemsWMPD ? tlItemsWMPD
                                                              : nullptr;

    Silently([this] {
        FillTemplates(Kind);
        // When no template is shown after refilling, the first one is selected silently, without
        // being applied.
        if (cbSubType->currentText().isEmpty() && cbSubType->count() > 0) {
            const QSignalBlocker block(cbSubType);
            cbSubType->setCurrentIndex(0);
        }
    });

    for (QWidget *w : std::initializer_list<QWidget *>{TEHIDX, lHelpTopic, sbCallHelp}) w->setVisible(l.HelpTopic);
    eBegining->setVisible(l.Beginning);
    lBegining->setVisible(l.Beginning);
    Silently([this, &l] { ntDrill->setCurrentIndex(l.Page); });

    cbIHint->setVisible(l.InitialHint);
    lIHint->setVisible(l.InitialHint);
    cbSTIHint->setVisible(l.InitialHint);
    lSTIHint->setVisible(l.InitialHint);
    lSTIHint->setText(lIHint->text());

    SetEditorHelpContext();

    // Both branches give i1 and i2 the layout's width; they differ in where the additional texts
    // sit. In both, c1 and c2 end at x 629 (267 + 362 and 316 + 313).
    if (l.Std) {
        i1->setGeometry(8, 74, l.InstructionWidth, 22);
        i2->setGeometry(8, 212, l.InstructionWidth, 22);
        lPrimAdd->move(267, 58);
        c1->setGeometry(267, 74, 362, 22);
        lSecAdd->move(267, 196);
        c2->setGeometry(267, 212, 362, 22);
    } else {
        i1->setGeometry(8, 74, l.InstructionWidth, 22);
        i2->setGeometry(8, 212, l.InstructionWidth, 22);
        lPrimAdd->move(316, 98);
        c1->setGeometry(316, 114, 313, 22);
        lSecAdd->move(316, 236);
        c2->setGeometry(316, 252, 313, 22);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{c1, c2, lPrimAdd, lSecAdd}) w->setVisible(l.AdditionalTexts);
    cbRandomDirection->setVisible(l.Std);
    if (l.Std) {
        lPrimAdd->setText(GetMessageText(QStringLiteral("hmsgSTDPrimaryInstructionText"), lPrimAdd->text()));
        lSecAdd->setText(GetMessageText(QStringLiteral("hmsgSTDSecondaryInstructionText"), lSecAdd->text()));
    }
    // Buttons[0], the text button, is offered on the additional texts only for the Std layout.
    c1->Buttons[0]->setVisible(l.Std);
    c2->Buttons[0]->setVisible(l.Std);

    ApplyDefaultHintRule();
    // The section name is "ADD_" plus the kind's extension without its first character.
    const QString kindSection = QStringLiteral("ADD_") + FileTypeExt(Kind).mid(1);
    LoadFormTexts(this, ProgramDir + QStringLiteral("zx50.edi"), kindSection);
    // The caption file speaks one language; the language file's section of
    // the same name gives the kind's captions in the interface language.
    LoadFormTexts(this, ZXOptions.Language.FileName, kindSection);
    // Captions loaded above may be longer or shorter than the built ones.
    FitLabels();
}

void TEditFrm::LoadLanguageCaptions()
{
    // The window outlives a change of the interface language: the hint
    // entries follow it, each keeping its place (the question stores it).
    const QStringList hints = InitialHintEntries();
    for (QComboBox *box : {cbIHint, cbSTIHint, cbDefSTHint})
        for (int i = 0; i < box->count() && i < hints.size(); ++i) box->setItemText(i, hints[i]);
    // So do the topic lists' first entries, which stand for no topic of their own.
    const QSignalBlocker topic(TEHIDX), questionTopic(eQHlpIndex);
    if (TEHIDX->count() > 0) TEHIDX->setItemText(0, NoHelpTopicTitle());
    if (eQHlpIndex->count() > 0) eQHlpIndex->setItemText(0, SameTopicTitle());
    LoadFormTexts(this, ZXOptions.Language.FileName, QStringLiteral("EditFormCaptions"));
    // STD gets a second section of captions after the general ones.
    if (Kind == STD) LoadFormTexts(this, ZXOptions.Language.FileName, QStringLiteral("STDFormCaptions"));
}

void TEditFrm::LoadKindCaptions()
{
    // Another kind loaded or begun in the open window would keep STD's
    // direction captions: the language file may not name them.
    for (const auto &[label, text] : DirectionLabels) label->setText(text);
    LoadLanguageCaptions();
}

// Captions from the language and caption files come with their own lengths.
void TEditFrm::FitLabels()
{
    // Framed labels are the picture previews; they keep their fixed size.
    for (QLabel *label : findChildren<QLabel *>())
        if (label->frameShape() == QFrame::NoFrame) label->adjustSize();
}

// The default hint is offered for STE only; shown, it starts at its first entry.
void TEditFrm::ApplyDefaultHintRule()
{
    // Blocked so selecting the first entry does not write a prefix into the current question.
    const bool shown = Kind == STE;
    cbDefSTHint->setVisible(shown);
    lDefSTHint->setVisible(shown);
    if (shown) {
        const QSignalBlocker block(cbDefSTHint);
        cbDefSTHint->setCurrentIndex(0);
    }
}

void TEditFrm::SetEditorHelpContext() { HelpContext = EditKindLayout(Kind).HelpContext; }

void TEditFrm::UpdateCaption()
{
    setWindowTitle(EditCaptionText(Drill->FileName));
    // The status line names the file and the kind.
    fStatus->showMessage(EditStatusText(Drill->FileName, Kind));
}

void TEditFrm::UpdateSTDLabels()
{
    // Only the STD question and answer captions follow the header texts.
    if (Drill->Header.FileType != STD) return;
    const bool english = EnglishInterface();
    // English interfaces take the foreign-language block's texts, others the primary block's.
    lbSTDQ->setText(english ? i2->text() : i1->text());
    lbSTDA->setText(english ? c2->text() : c1->text());
    lbSTDQ->adjustSize();
    lbSTDA->adjustSize();
}

void TEditFrm::PlaceBevel(QFrame *bevel, QLabel *label)
{
    label->adjustSize();
    // For a label at x 8 with width 120, the bevel starts at 133 and is 627 pixels wide, ending at
    // x 760.
    const int left = label->x() + label->width() + 5;
    bevel->setGeometry(left, bevel->y(), qMax(0, 760 - left), bevel->height());
}

// ---------------------------------------------------------------------------
// The current question.

void TEditFrm::ShowQuestion()
{
    TQuestionItem *q = Current();
    if (!q) return;
    // Showing a question is not an edit, so Changed is restored afterwards.
    const bool wasChanged = Changed;
    Loading = true;
    Silently([this, q] {
        // The master page's fields are filled first; the mirrored pages below take their texts
        // from these fields.
        eQuestion->setPlainText(DrillToMemoText(q->Question));
        ePicture->setText(q->PictureFile);
        eBegining->setText(q->Prefix);
        eWave->setText(q->WaveFile);
        // Setting eWMPDWave copies back into eWave through its handler, which changes nothing
        // because the texts are equal.
        if (Kind == MPD || Kind == WPD) eWMPDWave->setText(eWave->text());

        if (Kind == STD) {
            // Cleared first, so a question without answers shows no answer left over from the
            // previous one.
            for (QPlainTextEdit *m : {eSTDQuestion, eSTdAnswer}) m->clear();
            eSTDQuestionSound->clear();
            eSTDAnswerSound->clear();
            eSTDQuestion->setPlainText(DrillToMemoText(q->Question));
            eSTDQuestionSound->setText(q->WaveFile);
            Silently([this, q] {
                if (q->Answers.IsEmpty()) return;
                eSTdAnswer->setPlainText(DrillToMemoText(q->Answers[0].Answer));
                eSTDAnswerSound->setText(q->Answers[0].WaveFile);
            });
        }
        if (Kind == MPD || Kind == WPD) ShowPicture(imWMPD, q->PictureFile);

        // A question without its own topic (HelpIndex 0) shows the header's number and the first
        // entry, which stands for the header's topic.
        SetSpin(eHlpIndex, q->HelpIndex != 0 ? q->HelpIndex : h->value());
        QString title = q->HelpIndex != 0 ? HelpTopicTitle(QString::number(q->HelpIndex)) : QString();
        if (title.isEmpty() && eQHlpIndex->count() > 0) title = eQHlpIndex->itemText(0);
        SetHelpTopicBox(eQHlpIndex, title);

        if (IsLtKind(Kind)) {
            // Round trip through the exercise's text form, so SetMemo compares and sets the same
            // form it would show.
            SetMemo(mQuestion, MemoToDrillText(eQuestion->toPlainText()));
            eLTWAve->setText(eWave->text());
        } else if (IsStKind(Kind)) {
            SetMemo(mSTQuestion, MemoToDrillText(eQuestion->toPlainText()));
            eSTWave->setText(eWave->text());
        } else if (Kind == WPD) {
            eWPDQuestion->setText(eQuestion->toPlainText());
        }

        if (Kind == PMD) {
            // At most five answers are shown, one per picture row.
            PadAnswers(*q);
            for (int i = 0; i < q->Answers.Count() && i < 5; ++i) {
                Reporting([this, q, i] {
                    QString picture, answer;
                    SplitPictureAnswer(q->Answers[i].Answer, picture, answer);
                    ImgSound[i]->setText(q->Answers[i].WaveFile);
                    ImgPic[i]->setText(picture);
                    ImgAnswer[i]->setText(answer);
                    ShowPicture(Img[i], picture);
                });
            }
        }

        // The hint index comes from the question's prefix; a box left without text falls back to
        // its first entry.
        if (Kind == LTE || Kind == LTM) cbIHint->setCurrentIndex(HintIndexFromPrefix(q->Prefix, cbIHint->count()));
        if (IsStKind(Kind)) cbSTIHint->setCurrentIndex(HintIndexFromPrefix(q->Prefix, cbSTIHint->count()));
        for (QComboBox *box : {cbIHint, cbSTIHint})
            if (box->currentText().isEmpty()) box->setCurrentIndex(0);

        // Rows are rebuilt after the fields, and they are padded to the editor's minimum number of
        // rows.
        RebuildAnswerRows();
        acQRefreshExecute();
        if (TMedia *media = MediaServices()) media->StopSound();
    });
    Loading = false;
    Changed = wasChanged;
}

void TEditFrm::ShowPicture(QLabel *preview, const QString &name)
{
    // Cleared first, so a missing name, file or image leaves an empty preview.
    preview->clear();
    if (name.isEmpty() || !Resources) return;
    const QString file = Resources->GetResourceFile(name);
    QImage image;
    if (file.isEmpty() || !QFileInfo(file).isFile() || !LoadPictureFile(file, image)) return;
    // Scaled 4 pixels smaller than the preview so the frame stays visible; the aspect ratio is
    // kept.
    preview->setPixmap(QPixmap::fromImage(image.scaled(preview->size() - QSize(4, 4), Qt::KeepAspectRatio,
                                                       Qt::SmoothTransformation)));
}

void TEditFrm::StoreQuestion()
{
    TQuestionItem *q = Current();
    // Skipped while Loading, so filling the fields cannot overwrite the question with half-shown
    // values.
    if (!q || Loading) return;
    q->Question = MemoText(eQuestion);
    q->PictureFile = Typed(ePicture->text());
    q->Prefix = Typed(eBegining->text());
    q->WaveFile = Typed(eWave->text());
    q->HelpIndex = static_cast<quint16>(eHlpIndex->value());
    UpdateCaption();
    acQRefreshExecute();
    Changed = true;
}

void TEditFrm::ClearQuestionControls()
{
    eQuestion->clear();
    ePicture->clear();
    eBegining->clear();
    eWave->clear();
    eHlpIndex->setValue(0);
    if (IsLtKind(Kind)) {
        // Signals are blocked, so clearing the memo does not run TextMemoChanged on an emptied
        // question.
        const QSignalBlocker block(mQuestion);
        mQuestion->setPlainText(eQuestion->toPlainText());
    } else if (IsStKind(Kind)) {
        const QSignalBlocker block(mSTQuestion);
        mSTQuestion->setPlainText(eQuestion->toPlainText());
    }
}

void TEditFrm::acQRefreshExecute()
{
    UpdateCaption();
    ilepytan->setText(QuestionCounterText(Drill->CurrentIndex, Drill->Questions.Count()));
    // The counter's text changed length, so its bevel and the answers bevel are placed again.
    PlaceBevel(Bevel1, ilepytan);
    PlaceBevel(Bevel5, lAnswers);
}

void TEditFrm::acQUpdateExecute()
{
    if (Current()) acQRefreshExecute();
}

void TEditFrm::acQAddExecute()
{
    // AppendQuestion adds the new question before it is shown; the refresh, show and open-answer
    // steps that follow work on it.
    AppendQuestion(*Drill);
    acQRefreshExecute();
    ShowQuestion();
    UpdateCaption();
    // The new question's first empty answer opens for typing.
    acAAddExecute();
    Silently([this] {
        if (eQHlpIndex->count() > 0) eQHlpIndex->setCurrentIndex(0);
    });
    // ST questions start with the default hint, and the first entry when the default is not in the
    // list; the prefix is written from it.
    if (IsStKind(Kind)) {
        const int index = cbSTIHint->findText(cbDefSTHint->currentText());
        cbSTIHint->setCurrentIndex(index < 0 ? 0 : index);
        SetInitialHintPrefix(cbSTIHint);
    }
    Changed = true;
}

void TEditFrm::acQDeleteExecute()
{
    // With no current question, only the rows are cleared.
    if (!Current()) {
        ClearAnswerList();
        return;
    }
    DeleteCurrentQuestion(*Drill);
    ClearAnswerList();
    // Loading covers clearing and showing, so the emptied fields are not stored into the question
    // that becomes current.
    Loading = true;
    ClearQuestionControls();
    ShowQuestion();
    UpdateCaption();
    acQRefreshExecute();
    Changed = true;
    Loading = false;
}

void TEditFrm::MoveQuestion(TQuestionMove move)
{
    // The write-back marks the exercise changed only when the open cell held
    // something new; the move itself keeps that.
    PostAnswerList();
    // Moving past either end gives the same index, and then nothing is redrawn.
    const int index = MovedQuestionIndex(move, Drill->CurrentIndex, Drill->Questions.Count());
    if (index == Drill->CurrentIndex) return;
    Drill->CurrentIndex = index;
    ShowQuestion();
}

// ---------------------------------------------------------------------------
// Answers.

void TEditFrm::PostAnswerList()
{
    if (!AnswerList) return;
    AnswerList->PostEditor();
    // The current row is written back as well; WriteRowBack marks Changed only when WriteAnswerRow
    // reports a difference.
    if (QTreeWidgetItem *item = AnswerList->currentItem()) WriteRowBack(item);
}

void TEditFrm::WriteRowBack(QTreeWidgetItem *item)
{
    TQuestionItem *q = Current();
    if (!q || !AnswerList) return;
    // The row's position is the answer's index in the question.
    const int row = AnswerList->indexOfTopLevelItem(item);
    if (row < 0) return;
    // The check column's "1" says whether the row is marked as correct.
    if (WriteAnswerRow(*q, row, Typed(item->text(1)), Typed(item->text(2)), item->text(0) == QLatin1String("1")))
        Changed = true;
}

void TEditFrm::CheckClicked(int row)
{
    TQuestionItem *q = Current();
    // Toggling stops the re-entry that rewriting the check column would cause.
    if (Toggling || !q || !AnswerList || row < 0) return;
    Toggling = true;
    if (MarkAnswer(*q, row)) Changed = true;
    // Every row's check text is rewritten from the question, so the column shows exactly what
    // MarkAnswer left marked, not only the clicked row.
    for (int i = 0; i < AnswerList->topLevelItemCount(); ++i)
        AnswerList->topLevelItem(i)->setText(0, RowMarked(*q, i) ? QStringLiteral("1") : QStringLiteral("0"));
    AnswerList->viewport()->update();
    Toggling = false;
}

void TEditFrm::AddAnswerRow(int answerIndex)
{
    TQuestionItem *q = Current();
    if (!AnswerList || !q) return;
    const TAnswerItem &a = q->Answers[answerIndex];
    auto *item = new QTreeWidgetItem(
        {RowMarked(*q, answerIndex) ? QStringLiteral("1") : QStringLiteral("0"), a.Answer, a.WaveFile});
    // Editable flag, so the delegate opens editors on the answer and sound columns.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    const bool wasLoading = Loading;
    // Loading is set around adding the row, so its itemChanged is not written back into the answer
    // it came from.
    Loading = true;
    AnswerList->addTopLevelItem(item);
    Loading = wasLoading;
}

void TEditFrm::ClearAnswerList()
{
    for (TAnswerList *list : {tlItems, tlItemsWMPD}) {
        const QSignalBlocker block(list);
        list->clear();
        list->viewport()->update();
    }
}

void TEditFrm::RebuildAnswerRows()
{
    const bool wasLoading = Loading;
    Loading = true;
    ClearAnswerList();
    if (TQuestionItem *q = Current()) {
        for (int i = 0; i < q->Answers.Count(); ++i) AddAnswerRow(i);
        // Questions with fewer answers than EditorAnswerRows get empty ones added; with two
        // answers and a minimum of five rows, three are appended.
        while (q->Answers.Count() < EditorAnswerRows) {
            AppendAnswer(*q);
            AddAnswerRow(q->Answers.Count() - 1);
        }
    }
    Loading = wasLoading;
}

int TEditFrm::FocusedAnswerIndex() const
{
    if (!AnswerList || !AnswerList->currentItem()) return -1;
    return AnswerList->indexOfTopLevelItem(AnswerList->currentItem());
}

void TEditFrm::acAAddExecute()
{
    // The open cell is posted first, so its text counts when the first empty answer is looked for.
    if (AnswerList) Silently([this] { AnswerList->PostEditor(); });
    TQuestionItem *q = Current();
    if (Drill->Questions.IsEmpty() || !q || !AnswerList) return;
    if (pcDrill->currentWidget() == lQuestions) Silently([this] { AnswerList->setFocus(); });
    // An empty answer with a row opens for typing instead of a new one being added.
    const int empty = FirstEmptyAnswer(*q);
    if (empty >= 0 && empty < AnswerList->topLevelItemCount()) {
        AnswerList->OpenEditor(empty);
        return;
    }
    // MLT and MPD stop at EditorAnswerRows answers; the other kinds keep adding rows.
    if ((Kind == MLT || Kind == MPD) && q->Answers.Count() >= EditorAnswerRows) {
        ZXMessageBox(BoxCaption, QString(),
                     GetMessageText(QStringLiteral("hmsgMax5Answers"),
                                    QStringLiteral("Można wprowadzić maksymalnie 5 odpowiedzi.")),
                     2, 0);
        return;
    }
    AppendAnswer(*q);
    AddAnswerRow(q->Answers.Count() - 1);
    AnswerList->OpenEditor(AnswerList->topLevelItemCount() - 1);
    Changed = true;
}

void TEditFrm::acADeleteExecute()
{
    TQuestionItem *q = Current();
    const int row = FocusedAnswerIndex();
    if (!q || row < 0) return;
    // Text typed into another row is kept before the rows are rebuilt.
    AnswerList->PostEditor();
    if (!DeleteAnswer(*q, row)) return;
    RebuildAnswerRows();
    // The same position stays selected, or the last row when the deleted one was last.
    AnswerList->setCurrentItem(AnswerList->topLevelItem(qMin(row, AnswerList->topLevelItemCount() - 1)), 1);
    Changed = true;
}

void TEditFrm::acShowAllAnswersExecute()
{
    if (AnswerList) Silently([this] { PostAnswerList(); });
    TQuestionItem *q = Current();
    if (!q) return;
    QStringList variants;
    // Each answer is expanded into its alternatives, and the whole list is shown at once.
    for (const TAnswerItem &a : q->Answers) ExpandAlternatives(a.Answer, false, variants);
    ZXMessageLines(QString(), QString(), QString(), 0, 0, variants);
}

// ---------------------------------------------------------------------------
// Showing and closing.

void TEditFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimized window;
    // only shows started by the program centre the window and run FormShow.
    if (event->spontaneous()) return;
    if (QScreen *screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
    FormShow();
}

void TEditFrm::FormShow()
{
    LastPicture.clear();
    LastSound.clear();
    SackFile.clear();
    LoadLanguageCaptions();
    lWPDQuestion->setText(labQuestion->text());
    lWMPDWave->setText(lWave->text());
    FitLabels();
    UpdateCaption();
    pcDrill->setCurrentWidget(lHeader);
    lPrimLng->adjustSize();
    lSecLng->adjustSize();
    // The after bevel runs from 5 pixels right of the title to x 645, and the before bevel stops 2
    // pixels left of it. With lPrimLng at x 16 and Bevel2 at x 8, Bevel2 becomes 6 pixels wide.
    auto placeHeaderBevels = [](QFrame *before, QLabel *label, QFrame *after) {
        const int left = label->x() + label->width() + 5;
        after->setGeometry(left, after->y(), qMax(0, 645 - left), after->height());
        before->setGeometry(before->x(), before->y(), qMax(0, label->x() - 2 - before->x()), before->height());
    };
    placeHeaderBevels(Bevel2, lPrimLng, Bevel6);
    placeHeaderBevels(Bevel7, lSecLng, bvSecLng);
    PlaceBevel(Bevel1, ilepytan);
    PlaceBevel(Bevel5, lAnswers);
    // What activation did in the original runs once per showing: Qt activates
    // the window again after every message box, and edits must not vanish.
    Loading = false;
    ApplyDefaultHintRule();
    // Opening the window is not an edit.
    Changed = false;
}

void TEditFrm::done(int result)
{
    // Answering cancel, or a failed save, keeps the window open.
    if (!AskSaveChanges()) return;
    FormClose();
    QDialog::done(result);
}

void TEditFrm::FormClose()
{
    Silently([] {
        if (TMedia *media = MediaServices()) media->StopSound();
    });
    Changed = false;
    DetachTemplateHandler();
    // Blocked so clearing the templates does not run a template change.
    const QSignalBlocker block(cbSubType);
    cbSubType->clear();
    cbSubType->setCurrentIndex(-1);
}

void TEditFrm::keyPressEvent(QKeyEvent *event)
{
    // Enter belongs to the fields (see eventFilter); only Esc closes.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(event);
}

bool TEditFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only Enter without modifiers is taken. A field that FieldEnter does not handle moves the
        // focus to the next field, and the key never reaches the dialog.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            if (FieldEnter(watched)) return true;
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Saving, Open, New.

QString TEditFrm::UserFolder()
{
    // The media services' folder wins; without them, the user drill folder or else the data
    // folder.
    if (TMedia *media = MediaServices()) return media->GetUserDataFolder();
    return UserDrillDir.isEmpty() ? DataDir : UserDrillDir;
}

bool TEditFrm::ShowCheck(const TSaveCheck &check)
{
    if (check.Ok) return true;
    // After the message, the field the check names gets the focus on the header page, and the
    // question it names becomes current.
    ZXMessageBox(BoxCaption, QString(), check.Message, 1, 0);
    QWidget *field = nullptr;
    switch (check.Field) {
    case TCheckField::None: break;
    case TCheckField::D1: field = d1; break;
    case TCheckField::D2: field = d2; break;
    case TCheckField::I1: field = i1; break;
    case TCheckField::I2: field = i2; break;
    case TCheckField::C1: field = c1; break;
    case TCheckField::C2: field = c2; break;
    }
    if (field) {
        pcDrill->setCurrentWidget(lHeader);
        field->setFocus();
    }
    if (check.Question >= 0 && check.Question < Drill->Questions.Count()) {
        Drill->CurrentIndex = check.Question;
        ShowQuestion();
    }
    return false;
}

bool TEditFrm::CheckHeader()
{
    return ShowCheck(::CheckHeader(*Drill, Kind, EditKindLayout(Kind).QuestionEnabled));
}

bool TEditFrm::CheckMarkers() { return ShowCheck(::CheckMarkers(*Drill, Kind)); }

bool TEditFrm::SaveUnderChosenName()
{
    const QString chosen =
        ChooseSaveFile(UserFolder(), acSaveAs->text(), ToQtFilter(GetTypeFilter(Kind)), SaveSuffix(Kind));
    // An empty name means the dialog was cancelled.
    if (chosen.isEmpty()) return false;
    const TSaveTarget target = ChosenSaveTarget(chosen, Kind);
    return WriteDrillFile(target.FileName, target.Kind);
}

// Writes the exercise under the name as the kind; a failure is shown and
// leaves the exercise's name, kind and state as they were.
bool TEditFrm::WriteDrillFile(const QString &fileName, int fileType)
{
    const quint8 oldType = Drill->Header.FileType;
    const QString oldName = Drill->FileName;
    // The kind is set before writing because the file carries it; a failure restores both kind and
    // name.
    Drill->Header.FileType = static_cast<quint8>(fileType);
    QString error;
    bool ok = false;
    try {
        ok = Drill->SaveToFile(fileName);
        if (!ok) error = Drill->LastError();
    } catch (const EZXError &e) {
        error = e.Message;
    }
    if (!ok) {
        Drill->Header.FileType = oldType;
        Drill->FileName = oldName;
        ZXMessageBox(BoxCaption, QString(), error.isEmpty() ? fileName : error, 2, 0);
        return false;
    }
    Drill->FileName = fileName;
    Saved = true;
    // The first save of a new exercise makes its file; a later save under
    // another name moves its entry there.
    if (oldName.isEmpty()) {
        // The slot remembers where in NewFiles this exercise's file is listed, so a later save
        // under another name replaces that entry instead of adding one.
        FNewFileSlot = static_cast<int>(NewFiles.size());
        NewFiles << fileName;
    } else if (FNewFileSlot >= 0) {
        NewFiles[FNewFileSlot] = fileName;
    }
    // The writer dropped empty answers: the rows are built again from what is left.
    ShowQuestion();
    UpdateCaption();
    return true;
}

bool TEditFrm::SaveStep()
{
    // The open cell is posted and the difficulty and password are written without marking changes,
    // so the file holds what the window shows.
    if (AnswerList) Silently([this] { PostAnswerList(); });
    Drill->Header.Difficulty = static_cast<quint16>(sediff->value());
    PasswordStep(false);
    if (!CheckHeader()) return false;
    // An exercise without a name, or one inside the program's drill folder, is saved through the
    // Save As dialog; any other is written in place.
    if (Drill->FileName.isEmpty() || IsInDrillFolder(QFileInfo(Drill->FileName).absolutePath())) {
        if (!SaveUnderChosenName()) return false;
    } else {
        if (!CheckHeader()) return false;
        // Its own name keeps its kind: a PCU exercise stored as ".PHR" stays PCU.
        if (!WriteDrillFile(Drill->FileName, Drill->Header.FileType)) return false;
    }
    // A successful save ends with the list update, which also clears Changed unless writing the
    // list file fails.
    UpdateAddLists();
    return true;
}

// The language and theme typed into the boxes join their lists in the data
// file, which the template dialog writes too: it is read afresh.
void TEditFrm::UpdateAddLists()
{
    // Typed text not yet in the list is added and the list sorted ignoring case, then the text is
    // selected again; the box's full list is returned.
    auto entries = [](QComboBox *box) {
        const QString text = box->currentText();
        if (!text.isEmpty() && box->findText(text, Qt::MatchExactly) < 0) {
            const QSignalBlocker block(box);
            QStringList items;
            for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
            items << text;
            items.sort(Qt::CaseInsensitive);
            box->clear();
            box->addItems(items);
            box->setCurrentIndex(box->findText(text, Qt::MatchExactly));
        }
        QStringList items;
        for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
        return items;
    };
    const QStringList languages = entries(cbLang), themes = entries(cbTheme);
    TIniFile ini(AddIniFile);
    for (const auto &[section, items] : {std::pair{QStringLiteral("Languages"), languages},
                                         std::pair{QStringLiteral("Themes"), themes}}) {
        ini.EraseSection(section);
        // Each section is rewritten from scratch with entries numbered from 0, so removed or
        // reordered entries leave nothing stale behind.
        for (int i = 0; i < items.size(); ++i) ini.WriteString(section, QString::number(i), items[i]);
    }
    QString error;
    // A failure is reported and Changed stays set, so closing asks again.
    if (!ini.UpdateFile(&error)) {
        ZXMessageBox(BoxCaption, QString(), error.isEmpty() ? AddIniFile : error, 2, 0);
        return;
    }
    Changed = false;
}

bool TEditFrm::acSaveAsExecute()
{
    // The answer shown in the open cell is the answer saved.
    if (AnswerList) Silently([this] { AnswerList->PostEditor(); });
    Drill->Header.Difficulty = static_cast<quint16>(sediff->value());
    PasswordStep(false);
    if (!SaveUnderChosenName()) return false;
    Changed = false;
    return true;
}

bool TEditFrm::AskSaveChanges()
{
    if (!Changed) return true;
    // Three answers are possible: Yes saves and goes on only if saving succeeds, No discards, and
    // any other answer cancels.
    const int answer = ZXMessageBox(BoxCaption, QString(),
                                    GetMessageText(QStringLiteral("hmsgEditDataChanged"),
                                                   QStringLiteral("Ćwiczenie zostało zmienione. Zapisać zmiany?")),
                                    0, 3);
    if (answer == ZXResultYes) return SaveStep();
    return answer == ZXResultNo;
}

void TEditFrm::acOpenExecute()
{
    if (!AskSaveChanges()) return;
    const QStringList files =
        ChooseOpenFiles(OpenFolder, acOpen->text(), ToQtFilter(GetAllTypesFilter(false)));
    // Only the first chosen file is opened.
    if (files.isEmpty()) return;
    LoadDrill(files.first());
    Saved = false;
}

void TEditFrm::acNewExecute()
{
    if (!AskSaveChanges()) return;
    // Without a chooser, the current kind starts again; a negative kind means the choice was
    // cancelled.
    const int kind = KindChooser ? KindChooser() : Kind;
    if (kind < 0) return;
    StartNew(kind);
}

// ---------------------------------------------------------------------------
// Markup commands and the wizards.

void TEditFrm::BuildMarkupMenu()
{
    // One menu serves both text memos; MarkupMemo picks which memo its commands act on.
    LTEPM = new TBannerMenu(BoxCaption, this);
    LTEPM->setObjectName(QStringLiteral("LTEPM"));
    auto item = [this](QAction *&a, const char *name, const QString &text) {
        a = LTEPM->addAction(text);
        a->setObjectName(QLatin1String(name));
    };
    item(miInsertGap, "miInsertGap", QStringLiteral("Wstaw dziurę"));
    item(miInsertList, "miInsertList", QStringLiteral("Wstaw listę"));
    item(miUndoMarkers, "miUndoMarkers", QStringLiteral("Cofnij"));
    LTEPM->addSeparator();
    item(miSelectAll, "miSelectAll", QStringLiteral("Zaznacz wszystko"));
    item(miCopy, "miCopy", QStringLiteral("Kopiuj"));
    item(miCut, "miCut", QStringLiteral("Wytnij"));
    item(miPaste, "miPaste", QStringLiteral("Wklej"));
    connect(miInsertGap, &QAction::triggered, this, [this] { Reporting([this] { InsertGapClick(); }); });
    connect(miInsertList, &QAction::triggered, this, [this] { Reporting([this] { InsertListClick(); }); });
    connect(miUndoMarkers, &QAction::triggered, this, [this] { Reporting([this] { UndoMarkersClick(); }); });
    connect(miSelectAll, &QAction::triggered, this, [this] { MarkupMemo()->selectAll(); });
    connect(miCopy, &QAction::triggered, this, [this] { MarkupMemo()->copy(); });
    connect(miCut, &QAction::triggered, this, [this] { MarkupMemo()->cut(); });
    connect(miPaste, &QAction::triggered, this, [this] { MarkupMemo()->paste(); });
    // Both memos replace their standard context menu with the markup menu, shown where it was
    // asked for.
    for (QPlainTextEdit *memo : {mQuestion, mSTQuestion}) {
        memo->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(memo, &QWidget::customContextMenuRequested, this,
                [this, memo](const QPoint &at) { LTEPM->exec(memo->mapToGlobal(at)); });
    }

    connect(btUstaw, &QPushButton::clicked, this, [this] { Reporting([this] { btUstawClick(); }); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { Reporting([this] { ShowAcceptedSentences(); }); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { Reporting([this] { TextWizardClick(); }); });
    // The text buttons of the instruction and additional fields open an editor titled with the
    // field's caption.
    const std::pair<TButtonEdit *, QLabel *> texts[] = {{i1, lPrimInstr}, {i2, lSecInstr}, {c1, lPrimAdd}, {c2, lSecAdd}};
    // Plain names, not a structured binding: clang 14 cannot capture those.
    for (const auto &text : texts) {
        TButtonEdit *field = text.first;
        QLabel *label = text.second;
        connect(field, &TButtonEdit::ButtonClick, this,
                [this, field, label] { Reporting([this, field, label] { HeaderTextClick(field, label); }); });
    }
    // The wizard button in an open answer cell acts on the tree that owns it.
    for (TAnswerList *list : {tlItems, tlItemsWMPD})
        connect(list, &TAnswerList::WizardClicked, this,
                [this, list] { Reporting([this, list] { AnswerWizardClick(list); }); });
}

// ST kinds edit mSTQuestion; every other kind uses mQuestion.
QPlainTextEdit *TEditFrm::MarkupMemo() const { return IsStKind(Kind) ? mSTQuestion : mQuestion; }

void TEditFrm::ApplyMarkup(QPlainTextEdit *memo, const TMarkupEdit &edit)
{
    // An edit that changed nothing leaves the memo and its cursor alone.
    if (!edit.Changed) return;
    memo->setPlainText(edit.Text);
    QTextCursor cursor = memo->textCursor();
    // The caret is clamped between 0 and the new text's length before it is set.
    cursor.setPosition(qBound(0, edit.Caret, int(edit.Text.size())));
    memo->setTextCursor(cursor);
}

namespace {
// The caret is the selection's start and the selection's length is end minus start, so a caret
// without a selection gives length 0.
int CaretOf(const QPlainTextEdit *memo) { return memo->textCursor().selectionStart(); }
int SelectionOf(const QPlainTextEdit *memo)
{
    return memo->textCursor().selectionEnd() - memo->textCursor().selectionStart();
}
} // namespace

void TEditFrm::InsertGapClick()
{
    QPlainTextEdit *memo = MarkupMemo();
    ApplyMarkup(memo, InsertGap(memo->toPlainText(), CaretOf(memo), SelectionOf(memo), Kind));
}

void TEditFrm::InsertListClick()
{
    QPlainTextEdit *memo = MarkupMemo();
    const int kind = Kind;
    // The list editor receives the kind, so the list it builds follows the same rules as the
    // marker calls.
    ApplyMarkup(memo, InsertList(memo->toPlainText(), CaretOf(memo), SelectionOf(memo), kind,
                                 [kind](const QString &caption, const QString &word) {
                                     return EditListItems(caption, word, kind);
                                 }));
}

void TEditFrm::UndoMarkersClick()
{
    QPlainTextEdit *memo = MarkupMemo();
    ApplyMarkup(memo, RemoveMarkers(memo->toPlainText(), CaretOf(memo), Kind));
}

void TEditFrm::btUstawClick()
{
    // Marks every n-th word, where n comes from eWordCount; the memo is set only on a difference,
    // so its change handler runs only then.
    const QString text = MarkEveryNthWord(mQuestion->toPlainText(), eWordCount->value(), Kind);
    if (text != mQuestion->toPlainText()) mQuestion->setPlainText(text);
}

void TEditFrm::ShowAcceptedSentences()
{
    // The sentences are computed from the memo in the exercise's own text form.
    ZXMessageLines(QString(), QString(), QString(), 0, 0, AcceptedSentences(MemoText(mSTQuestion)));
}

void TEditFrm::TextWizardClick()
{
    const QString text = InputAnswerText(
        GetMessageText(QStringLiteral("hmsgInsertWizard"), QStringLiteral("Kreator odpowiedzi")),
        mSTQuestion->toPlainText());
    // An empty result, such as a cancelled wizard, leaves the memo unchanged.
    if (!text.isEmpty()) mSTQuestion->setPlainText(text);
}

void TEditFrm::HeaderTextClick(TButtonEdit *field, QLabel *label)
{
    const QString text = EditAnswerText(label->text(), field->text());
    // The field's own textChanged handler then writes the header.
    if (!text.isEmpty()) field->setText(text);
}

void TEditFrm::AnswerWizardClick(TAnswerList *list)
{
    // The row is held across the dialog and checked again after it; a row gone meanwhile ends the
    // step.
    const THeldRow row(list, list->currentItem());
    if (!row.Item()) return;
    const QString deflt = list == tlItemsWMPD ? QStringLiteral("Kreator opdowiedzi") : QStringLiteral("Kreator odpowiedzi");
    // The wizard takes the focus: the cell editor closes behind it (its text
    // going into the cell) and is deleted, so neither is held across it.
    QPointer<QLineEdit> editor = qobject_cast<QLineEdit *>(list->Editor());
    // The wizard starts from the open editor's text when there is one, otherwise from the cell's.
    const QString shown = editor ? editor->text() : row.Item()->text(1);
    const QString text = InputAnswerText(GetMessageText(QStringLiteral("hmsgInsertWizard"), deflt), shown);
    QTreeWidgetItem *item = row.Item();
    if (text.isEmpty() || !item) return;
    // Both the editor, if it still exists, and the cell get the result, so posting the editor
    // cannot bring back the old text.
    if (editor) editor->setText(text);
    item->setText(1, text);
    Silently([list] { list->PostEditor(); });
    // Only the active tree's row is written into the question.
    if (list == AnswerList)
        if (QTreeWidgetItem *posted = row.Item()) WriteRowBack(posted);
}
