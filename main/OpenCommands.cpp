#include "main/OpenCommands.h"

#include <QAction>
#include <QFileInfo>

#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/kinds.h"
#include "core/ui/Choosers.h"
#include "core/ui/ZXMsgBox.h"
#include "main/Main.h"
#include "main/pwd.h"

const char *const ToolbarButtonNames[10] = {"btPanel",   "btLearn", "btTest",       "btEdit",  "btOptions",
                                            "btStat",    "btGramatyka", "btDictionary", "btPomoc", "btUzytkownicy"};

namespace {

// A toolbar control may be a widget or an action; both answer to the lock.
void SetControlEnabled(QObject *window, const char *name, bool enabled)
{
    const QString objectName = QString::fromLatin1(name);
    if (auto *widget = window->findChild<QWidget *>(objectName)) widget->setEnabled(enabled);
    if (auto *action = window->findChild<QAction *>(objectName)) action->setEnabled(enabled);
}

}  // namespace

bool EditingAvailable() { return ZXOptions.Program.EditingEnabled && ExerciseEditor(); }

bool AskConvertOverwrite(const QString &existingFile)
{
    const QString text = GetMessageText("hmsgConvertOverwrite", "File %s already exists. Replace it?")
                             .replace("%s", QFileInfo(existingFile).fileName());
    // A box closed without an answer keeps the file.
    return ZXMessageBox("Zentarix 5", QString(), text, 0, 2) == ZXResultYes;
}

void TMainFrm::EnableToolbar(bool Enabled)
{
    for (const char *name : ToolbarButtonNames)
        SetControlEnabled(this, name, Enabled && (qstrcmp(name, "btEdit") != 0 || EditingAvailable()));
}

void TMainFrm::OpenByDialog(int Mode)
{
    // The all-files entry comes last and is the one shown first.
    const QStringList files = ChooseOpenFiles(DrillDir, QString(), ToQtFilter(GetAllTypesFilter(true)),
                                              GetTypeFilterCount(true) - 1, true);
    if (files.isEmpty()) return;
    OpenExercise(files.first(), Mode);
}

void TMainFrm::tbLearnClick() { OpenByDialog(2); }

void TMainFrm::tbTestClick() { OpenByDialog(1); }

void TMainFrm::tbEditClick()
{
    if (!ZXOptions.Program.ProtectPassword.isEmpty() && !AskProtectionPassword()) return;
    OpenByDialog(0);
}
