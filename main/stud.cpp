#include "main/stud.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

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

namespace {

constexpr int StudentsHelpContext = 13200;

QString DisplayName(const QString &stored) { return stored == DefaultStudentKey ? DefaultStudent : stored; }

// A change of the students as stored (Add, Rename, Delete each make one); a
// failure to read or write a file is shown, false then.
bool ChangeStudents(const std::function<void()> &change)
{
    try {
        change();
        return true;
    } catch (const EZXError &e) {
        ZXMessageBox("Zentarix 5", QString(), e.Message, 2, 0);
        return false;
    }
}

// A student shown in the list that another program deleted or renamed since.
void ReportNotStored(const QString &name)
{
    ZXMessageBox("Zentarix 5", QString(),
                 FormatLocalMessage("hmsgStudentNotStored",
                                    "Ucznia %s nie ma już w pliku uczniów: inny program usunął go lub zmienił jego "
                                    "nazwę. Nic nie zmieniono; lista pokazuje uczniów zapisanych w pliku.",
                                    "The student %s is no longer in the students file: another program has deleted "
                                    "or renamed them. Nothing was changed; the list shows the students as stored.",
                                    {name}),
                 2, 0);
}

// Whether the student listed as name is still stored; one another program
// deleted or renamed since the list was filled is told, and the list shows
// the students as stored.
bool StillStored(TStudFrm &frm, const QString &name)
{
    std::shared_ptr<const TStudents> stored;
    Guarded([&stored] { stored = TStudents::Stored(); });
    if (!stored || stored->IndexOfName(name) >= 0) return true;
    ReportNotStored(name);
    frm.FillList();
    return false;
}

// A name typed for a student: trimmed and in the files' character set; empty
// when nothing is left.
QString TypedName(const QString &typed) { return ReduceToCp1250(typed).trimmed(); }

void ReportSingleStudent()
{
    ZXMessageBox("Zentarix 5", QString(),
                 GetMessageText("hmsgCannotDeleteSingleUser", QString::fromUtf8("Nie można usunąć jedynego użytkownika.")),
                 1, 0);
}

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
    bool taken = false;
    // The default student's display name counts as taken.
    const bool done = ChangeStudents([&] { taken = !Students->AddStoredStudent(name); });
    if (done && taken) ReportTakenName(name);
    FillList();
}

void TStudFrm::btRenameClick()
{
    const QString oldName = SelectedName();
    if (oldName.isEmpty()) return;
    const int row = lbStudents->currentRow();
    // A student gone meanwhile is told before the new name is asked for.
    if (!StillStored(*this, oldName)) return;
    QString typed = oldName;
    if (!InputQueryDlg(GetMessageText("hmsgRenameStudent", "Rename student"),
                       GetMessageText("hmsgEnterNewStudentName", "Enter new student name"), typed))
        return;
    const QString newName = TypedName(typed);
    if (newName.isEmpty() || newName == oldName) return;
    const bool renamingDefault = oldName == DefaultStudent;
    TStudents::TRenameOutcome outcome = TStudents::TRenameOutcome::Renamed;
    // With a shared results file the student's records there are renamed in the same change.
    const bool done = ChangeStudents([&] { outcome = Students->RenameStoredStudent(oldName, newName); });
    if (!done || outcome != TStudents::TRenameOutcome::Renamed) {
        // Two students never merge under one name, and a student gone meanwhile is not made again.
        if (outcome == TStudents::TRenameOutcome::Gone) ReportNotStored(oldName);
        if (outcome == TStudents::TRenameOutcome::Taken) ReportTakenName(newName);
        FillList();
        return;
    }
    if (renamingDefault) {
        QString error;
        if (!WriteDefaultStudentName(newName, &error)) {
            ZXMessageBox("Zentarix 5", QString(), error, 2, 0);
            return;
        }
        DefaultStudent = newName;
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
    if (lbStudents->count() == 1) return ReportSingleStudent();
    const QString name = SelectedName();
    if (name.isEmpty()) return;
    // A student gone meanwhile is told before the deletion is asked about.
    if (!StillStored(*this, name)) return;
    const int answer = ZXMessageBox(
        "Zentarix 5", QString(),
        GetMessageText("hmsgConfirmUserDelete",
                       QString::fromUtf8("Czy na pewno chcesz usunąć tego użytkownika wraz z jego wynikami?")),
        0, 2);
    // A box closed without a button deletes nothing.
    if (answer != ZXResultYes) return;
    TStudents::TDeleteOutcome outcome = TStudents::TDeleteOutcome::Deleted;
    // With a shared results file the student's records there go in the same change.
    const bool done = ChangeStudents([&] { outcome = Students->DeleteStoredStudent(name); });
    if (done && outcome == TStudents::TDeleteOutcome::Gone) ReportNotStored(name);
    if (done && outcome == TStudents::TDeleteOutcome::Last) ReportSingleStudent();
    FillList();
    if (done && outcome == TStudents::TDeleteOutcome::Deleted && name == ZXOptions.StudentName
        && lbStudents->count() > 0) {
        ZXOptions.StudentName = lbStudents->item(0)->text();
        ShowCurrent(ZXOptions.StudentName);
    }
}

void TStudFrm::btSwitchClick()
{
    const QString name = SelectedName();
    if (name.isEmpty()) return;
    // Chosen as the file holds the students now.
    Guarded([] { Students->LoadFromFile(); });
    if (Students->IndexOfName(name) < 0) {
        ReportNotStored(name);
        FillList();
        return;
    }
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
    const QString student = ZXOptions.StudentName, defaultStudent = DefaultStudent;
    const bool usedDefault = ZXOptions.UseDefaultStudent;
    {
        TStudFrm dialog(this);
        if (dialog.exec() == QDialog::Accepted && !dialog.SwitchedName.isEmpty())
            ZXOptions.StudentName = dialog.SwitchedName;
    }
    ZXOptions.UseDefaultStudent = ZXOptions.StudentName == DefaultStudent;
    StatusPanels[1]->setText(ZXOptions.StudentName);
    // The list shows the current student's results: while the same student
    // is current they are what the list shows already, whatever else changed.
    if (ZXOptions.StudentName == student && DefaultStudent == defaultStudent
        && ZXOptions.UseDefaultStudent == usedDefault)
        return;
    // The list shows the results of the student chosen, under the names the dialog left.
    Guarded([] { RefreshStatisticsSummary(); });
    ShowListAgain();
}
