/*
 * Builds the main window's open commands and carries them out. It makes the toolbar above the
 * exercise list, the first items of the list's row menu, and the File menu items. Each is bound to
 * a TMainFrm handler through RunCommand. The dialog commands open one chosen file. The list
 * commands open the first selected row, passing mode 2 for learn, 1 for test, 6 for view and 0 for
 * edit. While the file is open, the toolbar is locked or the navigator is hidden. Afterwards the
 * opened row is found again by its file path and its cells are refreshed. An edit saved under a
 * new name, or a new exercise, can be added to the category list, which is then reloaded with that
 * file selected.
 */
#include "main/OpenCommands.h"

#include <QToolBar>
#include <QAction>
#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include "authoring/chsFT.h"
#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/kinds.h"
#include "core/struct.h"
#include "core/tools.h"
#include "core/ui/Choosers.h"
#include "core/students.h"
#include "sessions/SkinButton.h"
#include "core/ui/ZXMsgBox.h"
#include "main/ExerciseList.h"
#include "main/Main.h"
#include "main/TTreeViewExUnit.h"
#include "navdata/TreeFiles.h"
#include "main/pwd.h"
#include "platform/Cp1250.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/StoredPath.h"

// Object names of the toolbar controls that EnableToolbar switches; btEdit is enabled only while
// EditingAvailable also holds.
const char *const ToolbarButtonNames[10] = {"btPanel", "btLearn",     "btTest",       "btEdit",  "btOptions",
                                            "btStat",  "btGramatyka", "btDictionary", "btPomoc", "btUzytkownicy"};

namespace {

// A toolbar control may be a widget or an action; both answer to the lock.
void SetControlEnabled(QObject *window, const char *name, bool enabled)
{
    // findChild searches recursively, and a widget and an action of the same name are both set; a
    // name that matches nothing is ignored.
    const QString objectName = QString::fromLatin1(name);
    if (auto *widget = window->findChild<QWidget *>(objectName)) widget->setEnabled(enabled);
    if (auto *action = window->findChild<QAction *>(objectName)) action->setEnabled(enabled);
}

bool SameFilePath(const QString &a, const QString &b)
{
    // Equal strings need no disk lookup. Otherwise both paths are resolved with canonicalFilePath,
    // which is empty for a missing file, so two differently spelled paths to missing files never
    // match.
    if (a == b) return true;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// Rows are found again by their file: a reload sorts the list, so an index
// taken before it names another row afterwards.
int RowOfFile(const TExerciseList *list, const QString &path)
{
    // An empty path returns -1 at once instead of matching a row whose file cell is empty.
    if (path.isEmpty()) return -1;
    // A linear scan in row order, so when a file is listed twice its first row is returned.
    for (int i = 0; i < list->RowCount(); ++i)
        if (SameFilePath(ListRowPath(list->Row(i)[colFileName]), path)) return i;
    return -1;
}

QString FocusedFile(const TExerciseList *list)
{
    // indexOfTopLevelItem gives -1 when there is no current item, and that yields an empty path.
    const int row = list->indexOfTopLevelItem(list->currentItem());
    return row < 0 ? QString() : ListRowPath(list->Row(row)[colFileName]);
}

void SelectRow(TExerciseList *list, int row) { list->SelectOnly(row); }

void FocusList(TExerciseList *list)
{
    // A hidden list, for example while the navigator is hidden, does not take the focus.
    if (list->isVisible()) list->setFocus();
}

// Commands of the user: an error is shown, never carried across the event loop.
template <class F>
void Bind(QAction *action, TMainFrm *frm, F command)
{
    // frm is the connection's context object, so the connection ends when the window is destroyed.
    QObject::connect(action, &QAction::triggered, frm, [frm, command] { RunCommand([frm, command] { (frm->*command)(); }); });
}

template <class F>
void Bind(QAbstractButton *button, TMainFrm *frm, F command)
{
    // Uses clicked, whose checked argument is dropped, so the handler is called the same way as
    // from an action.
    QObject::connect(button, &QAbstractButton::clicked, frm,
                     [frm, command] { RunCommand([frm, command] { (frm->*command)(); }); });
}

QAction *MakeAction(QObject *parent, const char *name, const QString &caption)
{
    // The parent owns the action; its object name is what SetControlEnabled and findChild look it
    // up by.
    auto *action = new QAction(caption, parent);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

}  // namespace

// Both the option and an existing editor are needed; a null ExerciseEditor() turns editing off.
bool EditingAvailable() { return ZXOptions.Program.EditingEnabled && ExerciseEditor(); }

bool AskConvertOverwrite(const QString &existingFile)
{
    // Only the file's name, without its folder, replaces %s.
    const QString text = GetMessageText("hmsgConvertOverwrite", "File %s already exists. Replace it?")
                             .replace("%s", QFileInfo(existingFile).fileName());
    // A box closed without an answer keeps the file.
    return ZXMessageBox("Zentarix 5", QString(), text, 0, 2) == ZXResultYes;
}

// Needs DrillsPanel, tlDrills with its pmLVDrills menu, btLearn, btTest, btEdit and miExit to
// exist already, since all of them are dereferenced.
void CreateOpenCommands(TMainFrm *frm)
{
    // The list's buttons stand above it.
    frm->DrillButtons = new QToolBar(frm->DrillsPanel);
    frm->DrillButtons->setObjectName("DrillButtons");
    frm->DrillButtons->setMovable(false);
    frm->DrillButtons->setFloatable(false);
    // Each entry pairs a button's object name and UTF-8 caption with the handler it runs on the
    // selected row.
    const struct {
        const char *Name;
        const char *Caption;
        void (TMainFrm::*Command)();
    } buttons[] = {{"btPanLearn", "Nauka", &TMainFrm::pmLearnClick},
                   {"btPanTest", "Test", &TMainFrm::pmDTestClick},
                   {"btPanView", "Podgląd", &TMainFrm::btPanViewClick},
                   {"btPanEdit", "Edycja", &TMainFrm::pmEditClick},
                   {"btPanNew", "Nowe", &TMainFrm::TBItem4Click}};
    for (const auto &b : buttons) {
        auto *button = new QToolButton(frm->DrillButtons);
        button->setObjectName(QString::fromLatin1(b.Name));
        button->setText(QString::fromUtf8(b.Caption));
        button->setToolTip(button->text());
        button->setAutoRaise(true);
        frm->DrillButtons->addWidget(button);
        Bind(button, frm, b.Command);
    }
    // The toolbar goes just before tlDrills in the panel's box layout; when the layout is not a
    // box layout, it is placed in no layout.
    if (auto *layout = qobject_cast<QBoxLayout *>(frm->DrillsPanel->layout()))
        layout->insertWidget(layout->indexOf(frm->tlDrills), frm->DrillButtons);

    // Added to the window itself and shown in no menu here, acLearn runs the same handler as the
    // Nauka button.
    frm->acLearn = MakeAction(frm, "acLearn", "Nauka");
    frm->addAction(frm->acLearn);
    Bind(frm->acLearn, frm, &TMainFrm::pmLearnClick);

    // The row menu's opening items come first.
    QMenu *menu = frm->tlDrills->pmLVDrills;
    // value(0) is null for an empty menu, and insertAction then appends, so the items land at the
    // end and the separator below is skipped.
    QAction *before = menu->actions().value(0);
    // Action is a reference to the window's member, so the loop's assignment fills frm->pmDNauka
    // and the others.
    const struct {
        QAction *&Action;
        const char *Name;
        const char *Caption;
        void (TMainFrm::*Command)();
    } items[] = {{frm->pmDNauka, "pmDNauka", "&Nauka", &TMainFrm::pmLearnClick},
                 {frm->pmDTest, "pmDTest", "&Test", &TMainFrm::pmDTestClick},
                 {frm->pmDView, "pmDView", "&Podgląd", &TMainFrm::btPanViewClick},
                 {frm->pmDEdit, "pmDEdit", "&Edycja", &TMainFrm::pmEditClick},
                 {frm->pmDNew, "pmDNew", "No&we ćwiczenie", &TMainFrm::TBItem4Click}};
    for (const auto &i : items) {
        i.Action = MakeAction(frm->tlDrills, i.Name, QString::fromUtf8(i.Caption));
        menu->insertAction(before, i.Action);
        Bind(i.Action, frm, i.Command);
    }
    // Separates the inserted items from the menu's existing ones.
    if (before) menu->insertSeparator(before);

    // The toolbar commands also stand in the File menu, above Exit.
    QMenu *file = frm->menuBar()->findChild<QMenu *>("miFile");
    // These actions are made even without a File menu, so EnableToolbar can always dereference
    // miLearn, miTest and miEdit.
    frm->miLearn = MakeAction(frm, "miLearn", "&Nauka...");
    frm->miTest = MakeAction(frm, "miTest", "&Test...");
    frm->miEdit = MakeAction(frm, "miEdit", "&Edycja...");
    if (file) {
        file->insertActions(frm->miExit, {frm->miLearn, frm->miTest, frm->miEdit});
        // Both inserts go before miExit, so the separator falls between the new items and Exit.
        file->insertSeparator(frm->miExit);
    }
    // Menu items and toolbar buttons open a file chosen in a dialog, unlike the list's buttons,
    // which work on the selected row.
    Bind(frm->miLearn, frm, &TMainFrm::tbLearnClick);
    Bind(frm->miTest, frm, &TMainFrm::tbTestClick);
    Bind(frm->miEdit, frm, &TMainFrm::tbEditClick);
    Bind(frm->btLearn, frm, &TMainFrm::tbLearnClick);
    Bind(frm->btTest, frm, &TMainFrm::tbTestClick);
    Bind(frm->btEdit, frm, &TMainFrm::tbEditClick);

    // Activating a row goes through tlDrillsDblClick, which chooses between learn and test.
    QObject::connect(frm->tlDrills, &TExerciseList::RowActivated, frm,
                     [frm] { RunCommand([frm] { frm->tlDrillsDblClick(); }); });
}

void TMainFrm::EnableToolbar(bool Enabled)
{
    // For example, with Enabled true and no editor, every named control is enabled except btEdit.
    for (const char *name : ToolbarButtonNames)
        SetControlEnabled(this, name, Enabled && (qstrcmp(name, "btEdit") != 0 || EditingAvailable()));
    // The menu items of the toolbar's commands follow their buttons.
    for (QAction *item : {miLearn, miTest}) item->setEnabled(Enabled);
    miEdit->setEnabled(Enabled && EditingAvailable());
}

void TMainFrm::OpenByDialog(int Mode)
{
    // The all-files entry comes last and is the one shown first.
    const QStringList files = ChooseOpenFiles(DrillDir, QString(), ToQtFilter(GetAllTypesFilter(true)),
                                              GetTypeFilterCount(true) - 1, true);
    // When no file is returned, nothing opens; otherwise only the first returned file is opened.
    if (files.isEmpty()) return;
    OpenExercise(files.first(), Mode);
}

void TMainFrm::tbLearnClick() { OpenByDialog(2); }

void TMainFrm::tbTestClick() { OpenByDialog(1); }

void TMainFrm::tbEditClick()
{
    // The protection check comes before the dialog, so a refusal shows no dialog.
    if (!ProtectionAllows()) return;
    OpenByDialog(0);
}

void TMainFrm::OpenSelected(int Mode)
{
    // Needs both a current item and a selection; the first selected row is opened, which may not
    // be the current one.
    if (!tlDrills->currentItem()) return;
    const int first = tlDrills->FirstSelected();
    if (first < 0) return;
    const QString file = ListRowPath(tlDrills->Row(first)[colFileName]);
    EnableToolbar(false);
    struct TUnlock {
        TMainFrm *Frm;
        // The destructor re-enables the toolbar whether OpenExercise returns or throws.
        ~TUnlock() { Frm->EnableToolbar(true); }
    } unlock{this};
    OpenExercise(file, Mode);
}

namespace {

// A session on the list's row: the navigator hidden meanwhile, then the
// opened row's result cells from the students file the session wrote.
void RunSession(TMainFrm *frm, int mode)
{
    TExerciseList *list = frm->tlDrills;
    const int first = list->FirstSelected();
    // The path is taken before the session, because the list may be reloaded and re-sorted
    // meanwhile.
    const QString opened = list->currentItem() && first >= 0 ? ListRowPath(list->Row(first)[colFileName]) : QString();
    struct TNavigatorBack {
        TMainFrm *Frm;
        bool Visible;
        // Runs on every exit, including the early returns and exceptions below. It restores the
        // navigator's earlier visibility and refocuses the list only when the navigator was shown.
        ~TNavigatorBack()
        {
            Frm->HideNavigator(!Visible);
            if (Visible) Guarded([this] { FocusList(Frm->tlDrills); });
        }
    } back{frm, !frm->menuPanel->isHidden()};
    frm->HideNavigator(true);
    frm->OpenSelected(mode);
    TMainFrm::RefreshStatisticsSummary();

    frm->ShowListCaption();

    // The row that was opened is refreshed, whichever row has the focus.
    const int row = RowOfFile(list, opened);
    // The opened file is no longer listed, so there is no row to refresh.
    if (row < 0) return;
    TExerciseItem *item = list->Item(row);
    // Starts from the row's cell (toInt gives 0 for text that is not a number); an unreadable
    // header keeps that value.
    int minimum = item->Row[colMinimum].toInt();
    try {
        TFileHeader header;
        TDrill().ReadHeader(opened, header);
        minimum = header.Minimum;
    } catch (const EZXError &) {
    }
    const TIniFile addData(AddIniFile);
    const TRowContext context = frm->RowContext(&addData);
    // Without a record (a VIEW, or nothing written) the row stays as it is.
    if (!StatisticsSummary || !FindResultOf(*StatisticsSummary, FindDrillFile(opened), context.Student)) return;
    // Works on a copy of the cells and stores it back with SetRow.
    TExerciseRow cells = item->Row;
    FillResultCells(cells, cells[colFileName], minimum, context);
    item->SetRow(cells);
}

// Reloads the category and puts the selection on the row of a file.
void ReloadAndSelect(TMainFrm *frm, const QString &file)
{
    // Re-running the tree's selection handler reloads the list of the selected category.
    if (TTreeViewEx *view = frm->CurrentTreeView()) frm->menuTVDrillsChange(view, view->Selected());
    // A file that is missing from the reloaded list gives -1, which is passed on to SelectOnly.
    SelectRow(frm->tlDrills, RowOfFile(frm->tlDrills, file));
    FocusList(frm->tlDrills);
}

// Only a category of a tree page has a list file to write.
QString CategoryListFile(TMainFrm *frm)
{
    // Empty when there is no current tree page or the category has no list file.
    if (!frm->CurrentPage() || frm->CurrentListFile.isEmpty()) return QString();
    return GetListFolder(ZXOptions.DrillCategoryFile) + frm->CurrentListFile;
}

// Adds the exercises not listed yet to the category list as stored; a list
// that cannot be read or written is said. False when the list shown could not
// be read: nothing was added, and loading it again would only say so again.
bool AddToCategory(TMainFrm *frm, const QStringList &files)
{
    // Nothing to add counts as success, so callers go on to reload.
    if (CategoryListFile(frm).isEmpty() || files.isEmpty()) return true;
    if (!frm->CheckListRead()) return false;
    frm->SaveCategoryList(files, {});
    return true;
}

}  // namespace

// Learn, test and view pass modes 2, 1 and 6 to the same session routine.
void TMainFrm::pmLearnClick() { RunSession(this, 2); }

void TMainFrm::pmDTestClick() { RunSession(this, 1); }

void TMainFrm::btPanViewClick() { RunSession(this, 6); }

void TMainFrm::tlDrillsDblClick()
{
    // Mode 0 learns, and any other value tests.
    if (ZXOptions.DoubleClickMode == 0)
        pmLearnClick();
    else
        pmDTestClick();
}

void TMainFrm::pmEditClick()
{
    if (!ProtectionAllows()) {
        FocusList(tlDrills);
        return;
    }
    const int first = tlDrills->FirstSelected();
    if (!tlDrills->currentItem() || first < 0) return;
    const QString edited = ListRowPath(tlDrills->Row(first)[colFileName]);
    // What the editor leaves in Drill tells whether it saved, and under which name.
    if (Drill) Drill->FileName.clear();
    OpenSelected(0);

    // The row is found before the header is read.
    const int row = RowOfFile(tlDrills, edited);
    TFileHeader header;
    try {
        TDrill().ReadHeader(edited, header);
    } catch (const EZXError &) {
        FocusList(tlDrills);
        return;
    }
    if (row >= 0) {
        const TIniFile addData(AddIniFile);
        const TRowContext context = RowContext(&addData);
        TExerciseRow cells = tlDrills->Item(row)->Row;
        const QString listName = cells[colFileName];
        // Header cells come first, then result cells computed with the header's new minimum.
        FillHeaderCells(cells, listName, header, false, context);
        FillResultCells(cells, listName, header.Minimum, context);
        tlDrills->Item(row)->SetRow(cells);
        // The caches hold the old header cells; the next load reads the files again.
        const QString listFile = CategoryListFile(this);
        if (!listFile.isEmpty()) DeleteRowCaches(listFile);
    }

    const QString saved = Drill ? Drill->FileName : QString();
    // For example, editing a.zx and saving it as b.zx gives a saved path different from the edited
    // one, so adding b.zx is offered.
    if (!saved.isEmpty() && !SameFilePath(saved, edited)) {
        const int answer = ZXMessageBox("Zentarix 5", QString(),
                                        GetMessageText("hmsgFileNameChanged", "Do you want to add changed file to list?"),
                                        0, 2);
        if (answer == ZXResultYes && AddToCategory(this, {saved})) ReloadAndSelect(this, saved);
    }
    FocusList(tlDrills);
}

void TMainFrm::TBItem4Click()
{
    // The focused row's file is kept so that, when nothing new is made, the reload reselects it.
    QString select = FocusedFile(tlDrills);
    const int kind = ChooseFileType();
    // A negative kind or a missing editor skips creation, but the list is still reloaded.
    if (kind >= 0 && ExerciseEditor()) {
        // Only the files New made join the category, not one opened in the editor since.
        const QStringList made = ExerciseEditor()->NewExercise(kind);
        if (!made.isEmpty()) {
            // A list that could not be read ends here without a reload.
            if (!AddToCategory(this, made)) return;
            select = made.first();
        }
    }
    ReloadAndSelect(this, select);
}

int FindRowOfFile(const TExerciseList *list, const QString &path) { return RowOfFile(list, path); }

void SelectListRow(TExerciseList *list, int row) { SelectRow(list, row); }

QStringList SelectedRowFiles(const TExerciseList *list)
{
    QStringList files;
    // Collects the raw file cells, not paths resolved by ListRowPath as the other helpers use.
    for (int i = 0; i < list->RowCount(); ++i)
        if (list->Item(i)->isSelected()) files << list->Row(i)[colFileName];
    return files;
}

QString CurrentCategoryListFile(TMainFrm *frm) { return CategoryListFile(frm); }

bool AddFilesToCategory(TMainFrm *frm, const QStringList &files)
{
    // Unlike AddToCategory, a missing category or an unreadable list returns false. Files that are
    // not exercises are dropped, and the result is SaveCategoryList's.
    if (CategoryListFile(frm).isEmpty() || !frm->CheckListRead()) return false;
    QStringList added;
    for (const QString &file : files)
        if (IsExerciseFile(file)) added << file;
    return frm->SaveCategoryList(added, {});
}

QString ChosenCategoryCaption(TMainFrm *frm)
{
    TTreeViewEx *view = frm->CurrentTreeView();
    // Empty unless there is a tree view, a selected node and a category list file.
    return view && view->Selected() && !frm->CurrentListFile.isEmpty() ? view->Selected()->NodeText() : QString();
}

void TellFilesNotAdded(const QStringList &files, const QString &category)
{
    if (files.isEmpty()) return;
    QStringList names;
    for (const QString &file : files) names << QFileInfo(file).fileName();
    // The folder shown is that of the first file only.
    const QString folder = QDir::toNativeSeparators(QFileInfo(files.first()).absolutePath());
    struct TText {
        const char *Key, *Polish, *English;
    };
    // One file or several, to a category named or to none.
    static const TText texts[2][2] = {
        {{"hmsgFileNotAdded", "Plik \"%s\" został zapisany w folderze \"%s\", ale nie został dodany do kategorii \"%s\".",
          "The file \"%s\" was saved in the folder \"%s\" but was not added to the category \"%s\"."},
         {"hmsgFileNotAddedNowhere", "Plik \"%s\" został zapisany w folderze \"%s\", ale nie został dodany do żadnej kategorii.",
          "The file \"%s\" was saved in the folder \"%s\" but was not added to any category."}},
        {{"hmsgFilesNotAdded", "Pliki %s zostały zapisane w folderze \"%s\", ale nie zostały dodane do kategorii \"%s\".",
          "The files %s were saved in the folder \"%s\" but were not added to the category \"%s\"."},
         {"hmsgFilesNotAddedNowhere", "Pliki %s zostały zapisane w folderze \"%s\", ale nie zostały dodane do żadnej kategorii.",
          "The files %s were saved in the folder \"%s\" but were not added to any category."}}};
    // For example, two files and the category "Verbs" pick [1][0], hmsgFilesNotAdded, with the
    // names joined by ", ". One file and no category picks [0][1], which takes two arguments.
    const TText &text = texts[names.size() > 1 ? 1 : 0][category.isEmpty() ? 1 : 0];
    QList<TFormatArg> args{names.size() > 1 ? names.join(QStringLiteral(", ")) : names.first(), folder};
    if (!category.isEmpty()) args << category;
    ZXMessageBox("Zentarix 5", QString(), FormatLocalMessage(text.Key, text.Polish, text.English, args), 2, 0);
}
