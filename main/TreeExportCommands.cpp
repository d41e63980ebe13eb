// The main window's commands that hand a category tree to another
// installation: export of the current tree to a zip archive and import of
// such an archive as a new tree page, with their file choosers, wait window
// and messages.

#include <QFileInfo>

#include <optional>

#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/media.h"
#include "core/tools.h"
#include "core/ui/Choosers.h"
#include "core/ui/ZXMsgBox.h"
#include "core/ui/lsplash.h"
#include "main/Main.h"
#include "main/NavigatorPages.h"
#include "navdata/TreeEdits.h"
#include "navdata/TreeExport.h"
#include "platform/FileLookup.h"

namespace {

const QString ArchiveFilter = QStringLiteral("*.ZIP (*.zip)");

void Report(const QString &text) { ZXMessageBox("Zentarix 5", QString(), text, 2, 0); }

}  // namespace

void TMainFrm::tbExportClick()
{
    if (!EditablePage()) return;
    const QString file = ChooseSaveFile(Media->GetUserDataFolder(), QString(), ArchiveFilter, QStringLiteral("zip"));
    if (!file.isEmpty()) ExportTree(file);
}

void TMainFrm::tbImportClick()
{
    const QStringList files = ChooseOpenFiles(Media->GetUserDataFolder(), QString(), ArchiveFilter);
    if (!files.isEmpty()) ImportTree(files.first());
}

bool TMainFrm::ExportTree(const QString &ZipFileName)
{
    if (!EditablePage()) return false;
    const QString copying = GetMessageText("hmsgExportCopying", "Kopiowanie ćwiczeń...");
    std::optional<TWaitShown> wait(std::in_place, LSplashFrm, copying);
    const auto askResources = [&](int count) {
        wait.reset();
        if (ZXMessageBox("Zentarix 5", QString(), ExportResourcesQuestion(count), 0, 2) == ZXResultNo) return false;
        wait.emplace(LSplashFrm, copying);
        return true;
    };
    TTreeExport exported;
    const bool done = ExportTreeArchive(ZXOptions.DrillCategoryFile, ZipFileName, askResources, exported);
    wait.reset();
    if (!done) {
        Report(exported.Error);
        return false;
    }
    const QString text = GetMessageText("hmsgExportDone", "Zakończono eksport danych.");
    if (exported.Missing.isEmpty()) {
        ZXMessageBox("Zentarix 5", QString(), text, 2, 0);
    } else {
        ZXMessageLines("Zentarix 5", QString(), text + QStringLiteral("\r\n")
                       + GetMessageText("hmsgExportMissing", "Tych plików nie znaleziono, więc ich nie skopiowano:"),
                       2, 0, exported.Missing);
    }
    return true;
}

bool TMainFrm::ImportTree(const QString &ZipFileName)
{
    if (!TreesUpToDate()) return false;
    TTreeImport import;
    // The tree file, its lists and its order line come together or not at all.
    TTreeEdit edit(TreeOrderFile, ZXOptions.Dirs.DrillCatFolder);
    QString reason;
    const auto tell = [](const QString &message, int icon) {
        ZXMessageBox("Zentarix 5", QString(), message, icon, 0);
        return false;
    };
    // The archive's tree is named as its file names it until it is read.
    const QString archived = QFileInfo(ZipFileName).completeBaseName();
    if (!edit.Hold(nullptr, &reason)) return tell(TreeEditFailureText(TTreeEditKind::Imported, archived, reason), 2);
    // What another program made before the hold is seen.
    ClearLookupCache();
    // The order is read before anything is imported: one that cannot be read
    // would be written back holding the imported tree alone.
    QStringList order;
    QString error;
    const QString orderFile = FindFileNoCase(TreeOrderFile);
    // No message waits while the trees are held.
    if (!LoadStringsIfPresent(order, orderFile, &error)) {
        edit.Undo();
        Report(error);
        return false;
    }
    // With no order file, the import joins the trees shown, not only itself.
    if (orderFile.isEmpty()) order = ShownOrder;
    // The tree goes into the order as stored; trees another program changed
    // meanwhile are shown as stored once the import is done.
    const bool shownAsStored = TreesShownAsStored();
    if (!ExtractTreeArchive(ZipFileName, ZXOptions.Dirs.DrillCatFolder, import, &edit)) {
        edit.Undo();
        if (!shownAsStored) ShowStoredTreesLater();
        return tell(import.Message, import.Icon);
    }
    const QString treeFile = import.TreeFile, base = import.BaseName, treeName = QFileInfo(treeFile).fileName();
    // A tree the order file does not name is gone at the next start: it is
    // shown only once the order holds it, and else leaves no file.
    order << treeName + QStringLiteral("=1");
    edit.Write(orderFile.isEmpty() ? TreeOrderFile : orderFile, JoinTextLines(order));
    const TTreeEdit::TResult result = edit.Commit(&error, &reason);
    ClearLookupCache();
    if (result != TTreeEdit::Done) {
        tell(TreeEditFailureText(TTreeEditKind::Imported, import.Shown, reason), 2);
        if (result == TTreeEdit::Pending) ShowStoredTreesLater();
        return false;
    }
    // Imported whole, with its journal left behind: the tree is shown, the journal told.
    if (!error.isEmpty()) tell(error, 2);
    const bool building = FBuildingPages;
    FBuildingPages = true;
    AddTreePage(treeFile, base, true, QString());
    FBuildingPages = building;
    // Its tab shows the tree's name in the interface language, as every other does.
    RefreshPageCaptions();
    if (shownAsStored) ShownOrder = order;
    else ShowStoredTreesLater();
    return true;
}
