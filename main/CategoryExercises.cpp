// The exercises of a category: adding files, removing rows and the exercise
// clipboard. Every command ends by writing the category list and loading the
// category again.

#include <QToolBar>
#include <QAction>
#include <QBoxLayout>
#include <QFileInfo>
#include <QMenu>
#include <QToolButton>

#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/kinds.h"
#include "core/media.h"
#include "core/oldf.h"
#include "core/struct.h"
#include "core/tools.h"
#include "core/ui/Choosers.h"
#include "core/ui/ZXMsgBox.h"
#include "main/CategoryCommands.h"
#include "navdata/CategoryLists.h"
#include "main/ExerciseList.h"
#include "main/Main.h"
#include "main/NavigatorPages.h"
#include "main/OpenCommands.h"
#include "main/TTreeViewExUnit.h"
#include "navdata/TreeEdits.h"
#include "navdata/TreeFiles.h"
#include "platform/Errors.h"
#include "platform/FileLookup.h"
#include "platform/RawFile.h"

#include <QPointer>

void CreateCategoryExerciseCommands(TMainFrm *frm)
{
    const struct {
        const char *Action;
        const char *Button;
        const char *Item;
        const char *Caption;
        void (TMainFrm::*Command)();
    } commands[] = {{"acDAddF", "btPanPlus", "Dodajpliki1", "Dodaj plik(i)", &TMainFrm::acDAddFExecute},
                    {"acDDelF", "btPanMinus", "Usuplik1", "Usuń plik", &TMainFrm::acDDelFExecute},
                    {"acFCopy", "btPanCopy", "Kopiuj2", "Kopiuj", &TMainFrm::acFCopyExecute},
                    {"acFCut", "btPanCut", "Wytnij2", "Wytnij", &TMainFrm::acFCutExecute},
                    {"acFPaste", "btPanPaste", "Wklej2", "Wklej", &TMainFrm::acFPasteExecute}};
    QToolBar *bar = frm->DrillButtons;
    QMenu *menu = frm->tlDrills->pmLVDrills;
    menu->addSeparator();
    for (const auto &c : commands) {
        const QString caption = QString::fromUtf8(c.Caption);
        auto *action = new QAction(caption, frm);
        action->setObjectName(QString::fromLatin1(c.Action));
        frm->addAction(action);
        auto command = c.Command;
        QObject::connect(action, &QAction::triggered, frm, [frm, command] { RunCommand([frm, command] { (frm->*command)(); }); });
        auto *item = new QAction(caption, frm->tlDrills);
        item->setObjectName(QString::fromLatin1(c.Item));
        QObject::connect(item, &QAction::triggered, action, &QAction::trigger);
        menu->addAction(item);
        if (bar) {
            auto *button = new QToolButton(frm->DrillButtons);
            button->setObjectName(QString::fromLatin1(c.Button));
            button->setText(caption);
            button->setToolTip(caption);
            button->setAutoRaise(true);
            QObject::connect(button, &QToolButton::clicked, action, &QAction::trigger);
            bar->addWidget(button);
        }
    }
}

QString TMainFrm::CurrentListPath() const
{
    if (!EditablePage() || CurrentListFile.isEmpty()) return QString();
    return GetListFolder(ZXOptions.DrillCategoryFile) + CurrentListFile;
}

bool TMainFrm::CheckListRead()
{
    // The rows stand for the list only when it was read and can be read
    // still: one that could not be read, was not there, or cannot be read
    // now is read again, so that a command keeps what it holds by now or
    // tells, once, why it cannot be read.
    const QString existing = ResolvePathCase(CurrentListPath());
    QStringList lines;
    const bool readAgain = tlDrills->ListUnread() || (tlDrills->RowCount() == 0 && !existing.isEmpty())
                           || !LoadListLines(lines, existing);
    if (readAgain)
        if (TTreeViewEx *view = CurrentTreeView()) menuTVDrillsChange(view, view->Selected());
    return !tlDrills->ListUnread();
}

bool TMainFrm::ChangeCategoryLists(const std::vector<TCategoryListChange> &Changes, QString *Failure)
{
    TTreePage *page = EditablePage();
    if (!page || !TreesUpToDate()) return false;
    const QString shown = pnDrills->tabText(pnDrills->indexOf(page));
    QString reason;
    std::optional<QByteArray> stored;
    const TListChangeResult result = ::ChangeCategoryLists(TreeOrderFile, ZXOptions.Dirs.DrillCatFolder, page->TreeFile,
                                                           page->Stored, Changes, reason, &stored);
    ClearLookupCache();
    // Told once the trees are let go.
    if (result == TListChangeResult::Refused) {
        ZXMessageBox("Zentarix 5", QString(), TreeEditFailureText(TTreeEditKind::Changed, shown, reason), 2, 0);
        ShowStoredTreesLater();
        return false;
    }
    if (result == TListChangeResult::Failed) {
        ZXMessageBox("Zentarix 5", QString(), reason, 2, 0);
        if (Failure) *Failure = reason;
        return false;
    }
    // The category stands, in a tree another program changed elsewhere: it is shown as stored.
    if (stored != page->Stored) ShowStoredTreesLater();
    return true;
}

bool TMainFrm::SaveCategoryList(const QStringList &Added, const QStringList &Removed)
{
    QPointer<TTreeViewEx> view = CurrentTreeView();
    TTreeNode *node = view ? view->Selected() : nullptr;
    if (CurrentListPath().isEmpty() || !node || !node->Data) return false;
    QStringList added;
    for (const QString &file : Added) added << ListNameOf(file);
    QString failure;
    const bool saved = (added.isEmpty() && Removed.isEmpty())
                       || ChangeCategoryLists({{*node->Data, added, Removed}}, &failure);
    // Refused, the trees are shown again as stored. A list that could not be
    // read is shown so, without telling that a second time.
    if (view && (saved || !failure.isEmpty())) {
        TExerciseList::TToldOnce once(tlDrills);
        once.Told(failure);
        menuTVDrillsChange(view, view->Selected());
    }
    return saved;
}

bool TMainFrm::StillAsStored(TTreeEditKind Kind, const TTreeNodeData *Category)
{
    TTreePage *page = EditablePage();
    if (!page || !TreesUpToDate()) return false;
    // Read as the edit will read it, without the hold: it only spares a
    // question, the edit itself checks again under the hold.
    ClearLookupCache();
    const QString file = FindFileNoCase(page->TreeFile);
    QByteArray bytes;
    const std::optional<QByteArray> stored =
        !file.isEmpty() && ReadTreeFileBytes(file, bytes) == 0 ? std::optional(bytes) : std::nullopt;
    if (stored == page->Stored) return true;
    QString reason;
    if (!stored) {
        reason = file.isEmpty() ? TreeGoneElsewhereReason() : QString();
    } else if (!Category) {
        reason = TreeChangedElsewhereReason();
    } else if (!TreeHoldsCategory(ReadTreeData(*stored).Nodes, *Category)) {
        reason = CategoryGoneElsewhereReason(*Category);
    }
    // A tree file that cannot be read now is told by the edit itself.
    if (reason.isEmpty()) return true;
    const QString shown = pnDrills->tabText(pnDrills->indexOf(page));
    ZXMessageBox("Zentarix 5", QString(), TreeEditFailureText(Kind, shown, reason), 2, 0);
    ShowStoredTreesLater();
    return false;
}

void TMainFrm::acDAddFExecute()
{
    TTreeViewEx *view = CurrentTreeView();
    if (!view || !view->Selected() || CurrentListPath().isEmpty() || !CheckListRead()) return;
    if (view->Selected()->Data && !StillAsStored(TTreeEditKind::Changed, view->Selected()->Data.get())) return;
    const QString category = view->Selected()->NodeText();
    const QStringList chosen = ChooseOpenFiles(Media->GetUserDataFolder(), QString(), ToQtFilter(GetAllTypesFilter(true)),
                                               GetTypeFilterCount(true) - 1, true);
    // A file counts once, whichever path form named it.
    TExerciseRows listed = tlDrills->Rows();
    QStringList candidates;
    for (const QString &file : chosen) {
        if (!IsExerciseFile(file) || IsAlreadyListed(listed, file)) continue;
        TExerciseRow row;
        row[colFileName] = ListNameOf(file);
        listed.push_back(row);
        candidates << file;
    }
    bool anyOld = false;
    for (const QString &file : candidates) {
        quint8 generation = 0;
        if (NeedsConversion(file, generation)) anyOld = true;
    }
    QStringList toAdd = candidates;
    if (anyOld) {
        const QString folder = ChooseFolder(Media->GetUserDataFolder(),
                                            GetMessageText("hmsgConvertFileToDir", "Zapisz skonwertowany plik w folderze"));
        if (folder.isEmpty()) return;
        toAdd.clear();
        for (const QString &file : candidates) {
            quint8 generation = 0;
            if (!NeedsConversion(file, generation)) {
                toAdd << file;
                continue;
            }
            QString converted;
            Converter->ConvertTo(file, folder, converted, generation);
            if (!converted.isEmpty()) toAdd << converted;
        }
    }
    QStringList added;
    for (const QString &file : toAdd)
        if (IsExerciseFile(file)) added << file;
    // The category is loaded again also when nothing was chosen.
    if (SaveCategoryList(added, {}) || !anyOld) return;
    // The older files were converted on the way: those copies stay, and where they are is told.
    QStringList converted;
    for (const QString &file : added)
        if (!candidates.contains(file)) converted << file;
    TellFilesNotAdded(converted, category);
}

void TMainFrm::acDDelFExecute()
{
    TTreeViewEx *view = CurrentTreeView();
    if (!tlDrills->currentItem() || CurrentListPath().isEmpty() || !CheckListRead()) return;
    if (view && view->Selected() && view->Selected()->Data
        && !StillAsStored(TTreeEditKind::Changed, view->Selected()->Data.get()))
        return;
    const QString node = view && view->Selected() ? view->Selected()->NodeText() : QString();
    QString text;
    if (tlDrills->SelectedCount() == 1) {
        const int first = tlDrills->FirstSelected();
        text = GetMessageText("hmsgConfirmDrillListDelete",
                              "Czy na pewno chcesz usunąć to ćwiczenie (%s) z listy kategorii \"%s\"");
        text.replace(text.indexOf("%s"), 2, tlDrills->Row(first)[colPlik].trimmed());
        text.replace("%s", node);
    } else {
        text = GetMessageText("hmsgConfirmDrillListDeleteMulti",
                              "Czy na pewno chcesz usunąć te ćwiczenia z listy kategorii \"%s\"")
                   .replace("%s", node);
    }
    if (ZXMessageBox("Zentarix 5", GetMessageText("hmsgSoundFileDelete", QString()), text, 0, 2) != ZXResultYes) return;
    RemoveSelectedRows();
}

void TMainFrm::CopySelectedRows()
{
    ExerciseClipboard = SelectedRowFiles(tlDrills);
    UpdateActions();
}

bool TMainFrm::RemoveSelectedRows()
{
    const QStringList removed = SelectedRowFiles(tlDrills);
    return !removed.isEmpty() && SaveCategoryList({}, removed);
}

void TMainFrm::acFCopyExecute()
{
    if (!EditablePage() || tlDrills->SelectedCount() == 0) return;
    CopySelectedRows();
}

void TMainFrm::acFCutExecute()
{
    if (CurrentListPath().isEmpty() || tlDrills->SelectedCount() == 0 || !CheckListRead()) return;
    // A cut that is refused leaves the clipboard as it was.
    const QStringList before = ExerciseClipboard;
    CopySelectedRows();
    if (RemoveSelectedRows()) return;
    ExerciseClipboard = before;
    UpdateActions();
}

void TMainFrm::acFPasteExecute()
{
    if (CurrentListPath().isEmpty() || ExerciseClipboard.isEmpty() || !CheckListRead()) return;
    SaveCategoryList(ExerciseClipboard, {});
}
