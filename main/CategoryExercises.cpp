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
#include "main/ExerciseList.h"
#include "main/Main.h"
#include "main/NavigatorPages.h"
#include "main/TTreeViewExUnit.h"
#include "main/TreeFiles.h"
#include "platform/Errors.h"
#include "platform/FileLookup.h"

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
                           || !LoadStringsIfPresent(lines, existing);
    if (readAgain)
        if (TTreeViewEx *view = CurrentTreeView()) menuTVDrillsChange(view, view->Selected());
    return !tlDrills->ListUnread();
}

void TMainFrm::SaveAndReloadCategory()
{
    const QString path = CurrentListPath();
    if (path.isEmpty()) return;
    tlDrills->SortAgain();
    QString error;
    const bool saved = SaveCategoryList(path, &error);
    if (TTreeViewEx *view = CurrentTreeView()) menuTVDrillsChange(view, view->Selected());
    // A list that could not be read was not written, and loading it again has said why.
    if (!saved && !(tlDrills->ListUnread() && tlDrills->UnreadReason() == error)) throw EZXError(error);
}

void TMainFrm::acDAddFExecute()
{
    TTreeViewEx *view = CurrentTreeView();
    if (!view || !view->Selected() || CurrentListPath().isEmpty() || !CheckListRead()) return;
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
    for (const QString &file : toAdd) {
        if (!IsExerciseFile(file) || IsAlreadyListed(tlDrills->Rows(), file)) continue;
        Guarded([&] { AddExerciseRow(ListNameOf(file)); });
    }
    SaveAndReloadCategory();
}

void TMainFrm::acDDelFExecute()
{
    TTreeViewEx *view = CurrentTreeView();
    if (!tlDrills->currentItem() || CurrentListPath().isEmpty() || !CheckListRead()) return;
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
    SaveAndReloadCategory();
}

void TMainFrm::CopySelectedRows()
{
    ExerciseClipboard.clear();
    for (int i = 0; i < tlDrills->RowCount(); ++i)
        if (tlDrills->Item(i)->isSelected()) ExerciseClipboard << tlDrills->Row(i)[colFileName];
    UpdateActions();
}

void TMainFrm::RemoveSelectedRows()
{
    const QString path = CurrentListPath();
    if (path.isEmpty()) return;
    for (int i = tlDrills->RowCount() - 1; i >= 0; --i)
        if (tlDrills->Item(i)->isSelected()) delete tlDrills->Item(i);
    QString error;
    if (!SaveCategoryList(path, &error)) throw EZXError(error);
}

void TMainFrm::acFCopyExecute()
{
    if (!EditablePage() || tlDrills->SelectedCount() == 0) return;
    CopySelectedRows();
}

void TMainFrm::acFCutExecute()
{
    if (CurrentListPath().isEmpty() || tlDrills->SelectedCount() == 0 || !CheckListRead()) return;
    CopySelectedRows();
    RemoveSelectedRows();
    if (TTreeViewEx *view = CurrentTreeView()) menuTVDrillsChange(view, view->Selected());
}

void TMainFrm::acFPasteExecute()
{
    if (CurrentListPath().isEmpty() || ExerciseClipboard.isEmpty() || !CheckListRead()) return;
    for (const QString &name : ExerciseClipboard) {
        if (IsAlreadyListed(tlDrills->Rows(), name)) continue;
        Guarded([&] { AddExerciseRow(name); });
    }
    SaveAndReloadCategory();
}
