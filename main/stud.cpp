#include "main/stud.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/cfg.h"
#include "core/help.h"
#include "core/hmsg.h"
#include "core/students.h"
#include "core/ui/FormTexts.h"
#include "core/ui/ZXMsgBox.h"
#include "core/ui/tools_ui.h"
#include "main/Main.h"
#include "main/NavigatorPages.h"
#include "main/TTreeViewExUnit.h"
#include "main/pwd.h"
#include "platform/Cp1250.h"
#include "platform/Errors.h"
#include "platform/FileLookup.h"

namespace {

constexpr int StudentsHelpContext = 13200;

QString DisplayName(const QString &stored) { return stored == DefaultStudentKey ? DefaultStudent : stored; }

// Writes the students file, and the shared results file when one is in use.
// A failed save of the students file is shown; false then.
bool SaveStudents()
{
    try {
        Students->SaveToFile();
    } catch (const EZXError &e) {
        ZXMessageBox("Zentarix 5", QString(), e.Message, 2, 0);
        return false;
    }
    const QString shared = ZXOptions.SharedStatisticsFile;
    if (!shared.isEmpty() && QFileInfo(FindFileNoCase(shared)).isFile())
        Guarded([&] { Students->ExportToFile(FindFileNoCase(shared)); });
    return true;
}

// A name typed for a student: trimmed and in the files' character set; empty
// when nothing is left.
QString TypedName(const QString &typed) { return ReduceToCp1250(typed).trimmed(); }

void ReportTakenName(const QString &name)
{
    ZXMessageBox("Zentarix 5", QString(),
                 GetMessageText("hmsgStudentExists", "Uczeń o nazwie %s już istnieje.").replace("%s", name), 2, 0);
}

}  // namespace

TStudFrm::TStudFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName("StudFrm");
    setWindowTitle("Students");
    auto *layout = new QGridLayout(this);
    lCurrent = new QLabel(this);
    lCurrent->setObjectName("lCurrent");
    lCurrent->setTextFormat(Qt::PlainText);
    QFont bold = lCurrent->font();
    bold.setBold(true);
    lCurrent->setFont(bold);
    layout->addWidget(lCurrent, 0, 0, 1, 2);
    lbStudents = new QListWidget(this);
    lbStudents->setObjectName("lbStudents");
    lbStudents->setMinimumSize(220, 200);
    layout->addWidget(lbStudents, 1, 0, 6, 1);
    const auto button = [this](QPushButton *&b, const char *name, const QString &caption) {
        b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
    };
    button(btAdd, "btAdd", "Add");
    button(btRename, "btRename", "Rename");
    button(btDelete, "btDelete", "Delete");
    button(btSwitch, "btSwitch", "Switch");
    button(btHelp, "btHelp", "Help");
    int row = 1;
    for (QPushButton *b : {btAdd, btRename, btDelete, btSwitch}) layout->addWidget(b, row++, 1);
    layout->setRowStretch(row++, 1);
    layout->addWidget(btHelp, row - 1, 1, Qt::AlignBottom);
    cbStartup = new QCheckBox("Show at Startup", this);
    cbStartup->setObjectName("cbStartup");
    layout->addWidget(cbStartup, 7, 0);
    auto *buttons = new QHBoxLayout;
    button(btOK, "btOK", "&OK");
    button(btCancel, "btCancel", "Cancel");
    btOK->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    layout->addLayout(buttons, 8, 0, 1, 2);

    connect(btAdd, &QPushButton::clicked, this, [this] { RunCommand([this] { btAddClick(); }); });
    connect(btRename, &QPushButton::clicked, this, [this] { RunCommand([this] { btRenameClick(); }); });
    connect(btDelete, &QPushButton::clicked, this, [this] { RunCommand([this] { btDeleteClick(); }); });
    connect(btSwitch, &QPushButton::clicked, this, [this] { btSwitchClick(); });
    connect(lbStudents, &QListWidget::itemDoubleClicked, this, [this] { btSwitchClick(); });
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(StudentsHelpContext); });

    FillList();
    LoadFormTexts(this, ZXOptions.Language.FileName, "StudFrm");
    ShowCurrent(ZXOptions.StudentName);
    SwitchedName.clear();
}

void TStudFrm::ShowCurrent(const QString &name)
{
    lCurrent->setText(GetMessageText("hmsgCurrentStudent", "Current: ") + name);
}

QString TStudFrm::SelectedName() const
{
    const QListWidgetItem *item = lbStudents->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void TStudFrm::FillList()
{
    lbStudents->clear();
    Guarded([] { Students->LoadFromFile(); });
    QStringList listed;
    for (const TStudentItem &student : *Students) {
        const QString name = DisplayName(student.Name);
        if (name.trimmed().isEmpty() || listed.contains(name)) continue;
        listed << name;
    }
    lbStudents->addItems(listed);
    lbStudents->setCurrentRow(-1);
    lbStudents->clearSelection();
    cbStartup->setChecked(ZXOptions.ShowStudentsAtStart);
}

void TStudFrm::btAddClick()
{
    QString typed;
    if (!InputQueryDlg(GetMessageText("hmsgAddStudent", "Add student"),
                       GetMessageText("hmsgEnterStudentName", "Enter student name"), typed))
        return;
    const QString name = TypedName(typed);
    if (name.isEmpty()) return;
    // The default student's display name counts as taken.
    if (Students->IndexOfName(name) >= 0) return ReportTakenName(name);
    try {
        Students->AddStudentRaw(name);
    } catch (const EZXError &e) {
        ZXMessageBox("Zentarix 5", QString(), e.Message, 2, 0);
        // The list shows what the file holds, not a student that was not saved.
        const int added = Students->IndexOfName(name);
        if (added >= 0) Students->Delete(added);
    }
    FillList();
}

void TStudFrm::btRenameClick()
{
    const QString oldName = SelectedName();
    if (oldName.isEmpty()) return;
    const int row = lbStudents->currentRow();
    QString typed = oldName;
    if (!InputQueryDlg(GetMessageText("hmsgRenameStudent", "Rename student"),
                       GetMessageText("hmsgEnterNewStudentName", "Enter new student name"), typed))
        return;
    const QString newName = TypedName(typed);
    if (newName.isEmpty() || newName == oldName) return;
    const int index = Students->IndexOfName(oldName);
    if (index < 0) return;
    // Two students never merge under one name.
    if (Students->IndexOfName(newName) >= 0) return ReportTakenName(newName);
    if (oldName == DefaultStudent) {
        // The default student keeps its stored name; only its display name changes.
        QString error;
        if (!WriteDefaultStudentName(newName, &error)) {
            ZXMessageBox("Zentarix 5", QString(), error, 2, 0);
            return;
        }
        DefaultStudent = newName;
    } else {
        Students->GetItem(index).Name = newName;
        if (!SaveStudents()) {
            FillList();
            return;
        }
    }
    if (oldName == ZXOptions.StudentName) {
        ZXOptions.StudentName = newName;
        ShowCurrent(newName);
        SwitchedName = newName;
    }
    FillList();
    if (row >= 0 && row < lbStudents->count()) lbStudents->setCurrentRow(row);
}

void TStudFrm::btDeleteClick()
{
    if (lbStudents->count() == 1) {
        ZXMessageBox("Zentarix 5", QString(),
                     GetMessageText("hmsgCannotDeleteSingleUser", QString::fromUtf8("Nie można usunąć jedynego użytkownika.")),
                     1, 0);
        return;
    }
    const QString name = SelectedName();
    if (name.isEmpty()) return;
    const int answer = ZXMessageBox(
        "Zentarix 5", QString(),
        GetMessageText("hmsgConfirmUserDelete",
                       QString::fromUtf8("Czy na pewno chcesz usunąć tego użytkownika wraz z jego wynikami?")),
        0, 2);
    // A box closed without a button deletes nothing.
    if (answer != ZXResultYes) return;
    for (int index = Students->IndexOfName(name); index >= 0; index = Students->IndexOfName(name))
        Students->Delete(index);
    SaveStudents();
    FillList();
    if (name == ZXOptions.StudentName && lbStudents->count() > 0) {
        ZXOptions.StudentName = lbStudents->item(0)->text();
        ShowCurrent(ZXOptions.StudentName);
    }
}

void TStudFrm::btSwitchClick()
{
    const QString name = SelectedName();
    if (name.isEmpty()) return;
    SwitchedName = name;
    ShowCurrent(name);
}

void TStudFrm::done(int result)
{
    ZXOptions.ShowStudentsAtStart = cbStartup->isChecked();
    Guarded([] { SaveOptionsReporting(); });
    QDialog::done(result);
}

void TMainFrm::miOStudentClick()
{
    if (!ProtectionAllows()) return;
    {
        TStudFrm dialog(this);
        if (dialog.exec() == QDialog::Accepted && !dialog.SwitchedName.isEmpty())
            ZXOptions.StudentName = dialog.SwitchedName;
    }
    ZXOptions.UseDefaultStudent = ZXOptions.StudentName == DefaultStudent;
    StatusPanels[1]->setText(ZXOptions.StudentName);
    // The list shows the results of the student chosen, under the names the dialog left.
    Guarded([] { RefreshStatisticsSummary(); });
    Guarded([this] {
        if (CurrentTreeView()) CurrentTreeView()->viewport()->update();
        pnDrillsChange();
        pnDrills->update();
    });
    Guarded([this] {
        if (TTreeViewEx *view = CurrentTreeView()) menuTVDrillsChange(view, view->Selected());
    });
}
