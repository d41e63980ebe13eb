// Times what one telling of the watch costs the main window, on the demo (a
// school at 1 time the demo) and on a school (tools/make_school; 100 times
// the demo by default): the program started as a user starts it, the
// largest tree shown with its first category chosen, and another program's
// change written before each turn, untimed, until the watch has told it.
// Timed: the window's look at what the burst touched and its showing of it,
// with the events it posts. Each change against its floors, timed in turns
// with it: the changed file read alone, as the window must read it at the
// least (for another list of the shown tree, the shown list, compared with
// what is shown), and what showing it must do at the least: a changed
// list's rows indexed anew into a shown list beside the window, a tree read
// and parsed, the students file read and parsed. The changes: a row added to the shown list (or taken out
// again), a line of another list of the shown tree, a category's caption in
// the shown tree and in another tree, and a result saved to the students
// file. Only what changed is read: a list or a tree costs the same on the
// school as on the demo, and none of them reads the students file.
//
// Each school is made in the scratch folder unless folders are given; each
// runs in a process of its own (the program's start is once a process).
// Without a display the offscreen platform is used. Not a test: run it by
// hand.
//
//   bench_watch [RUNS [SCALE | SCHOOL_FOLDER]...]
#include "bench/BenchFloors.h"
#include "bench/BenchSchool.h"
#include "bench/BenchSchoolRuns.h"
#include "bench/BenchTiming.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include "app/zx50start.h"
#include "core/students.h"
#include "main/ExerciseList.h"
#include "navdata/ExerciseRows.h"
#include "main/Main.h"
#include "main/NavigatorPages.h"
#include "main/StoredWatch.h"
#include "main/TTreeViewExUnit.h"
#include "platform/AppFolders.h"
#include "platform/IniFile.h"

namespace {

// Another page than the one shown.
TTreePage *OtherTree(TMainFrm *frm, TTreePage *shown)
{
    for (int i = 0; i < frm->pnDrills->count(); ++i)
        if (auto *page = qobject_cast<TTreePage *>(frm->pnDrills->widget(i)); page && page->View && page != shown)
            return page;
    return nullptr;
}

// A change another program makes: written, then waited for until the watch
// tells it (the window does not look yet).
struct TChange {
    QString Name;
    std::function<bool(int turn)> Write;
    QString File;   // what the window must read at the least
    // What it must do with it at the least, when it is more than reading it.
    QString WorkName = {};
    std::function<void()> Work = {};
};

bool Told(TStoredWatch *watch, int before)
{
    for (int i = 0; i < 100000 && watch->Tellings() == before; ++i)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return watch->Tellings() > before;
}

// The category's second caption with a mark, or without it again.
bool RenameInTree(const QString &file, int node)
{
    TTextTree tree;
    if (!LoadTreeFile(file, tree) || int(tree.Nodes.size()) <= node || !tree.Nodes[size_t(node)].Data) return false;
    QString &caption = tree.Nodes[size_t(node)].Data->Caption2;
    if (caption.endsWith(QLatin1Char('*'))) caption.chop(1);
    else caption += QLatin1Char('*');
    return SaveTreeFile(file, tree.Captions, tree.Nodes);
}

// The list with its first line doubled, or as it was.
bool ChangeList(const QString &file, const QStringList &lines, int turn)
{
    QStringList now = lines;
    if (turn % 2 == 0 && !lines.isEmpty()) now.prepend(lines.first() + QStringLiteral(".copy"));
    return SaveStringsToFile(now, file);
}

int One(QTextStream &out, int runs, const QString &folder)
{
    TMainFrm *frm = StartedProgram(out, folder);
    if (!frm) return 1;
    TTreePage *page = LargestTree(frm);
    TTreePage *other = page ? OtherTree(frm, page) : nullptr;
    if (!page || !other || page->View->topLevelItemCount() < 2 || !frm->StoredWatch()) {
        out << "no two trees on " << folder << ", or no watch\n";
        return 1;
    }
    frm->pnDrills->setCurrentWidget(page);
    Deliver();
    TTreeViewEx *view = page->View;
    auto *first = static_cast<TTreeNode *>(view->topLevelItem(0));
    auto *second = static_cast<TTreeNode *>(view->topLevelItem(1));
    view->setCurrentItem(first);
    Deliver();
    const QString lists = GetListFolder(ZXOptions.DrillCategoryFile);
    const QString shownList = lists + first->Data->ListFile, otherList = lists + second->Data->ListFile;
    QStringList shownLines, otherLines;
    LoadStringsFromFile(shownLines, shownList);
    LoadStringsFromFile(otherLines, otherList);
    const QString shownTree = page->StoredFile(), otherTree = other->StoredFile();
    const QString studentsFile = TStudents::ProgramPlaces().StudentsFile;
    const int rows = frm->tlDrills->RowCount();

    // The window looks when the bench tells it to, not when the watch does.
    TStoredWatch *watch = frm->StoredWatch();
    QObject::disconnect(watch, &TStoredWatch::Changed, frm, nullptr);

    TExerciseList floorList;
    floorList.resize(frm->tlDrills->size());
    floorList.setSortingEnabled(frm->tlDrills->isSortingEnabled());
    floorList.show();
    const std::vector<TChange> changes{
        {QStringLiteral("a row of the shown list (%1 rows)").arg(rows),
         [&](int turn) { return ChangeList(shownList, shownLines, turn); }, shownList,
         QStringLiteral("its rows indexed anew into a shown list, as for a list that changed"),
         [&] {
             const TIniFile addData(AddIniFile);
             const TRowContext context = frm->RowContext(&addData);
             QFile::remove(RowCacheName(shownList, context.English));
             floorList.ClearExerciseRows();
             floorList.IndexList(shownList, context);
             Deliver();
         }},
        {QStringLiteral("a line of another list of the shown tree"),
         [&](int turn) { return ChangeList(otherList, otherLines, turn); }, shownList},
        {QStringLiteral("a caption in the shown tree (%1 categories)").arg(view->AllNodes().size()),
         [&](int) { return RenameInTree(shownTree, 1); }, shownTree, QStringLiteral("the tree read and parsed"),
         [&] {
             TTextTree tree;
             LoadTreeFile(shownTree, tree);
         }},
        {QStringLiteral("a caption in another tree (%1 categories)").arg(other->View->AllNodes().size()),
         [&](int) { return RenameInTree(otherTree, 0); }, otherTree, QStringLiteral("the tree read and parsed"),
         [&] {
             TTextTree tree;
             LoadTreeFile(otherTree, tree);
         }},
        {QStringLiteral("a result saved to the students file (%1 KB)").arg(QFileInfo(studentsFile).size() / 1024),
         [&](int turn) {
             TStudents students;
             students.Assign(*TStudents::Stored());
             if (students.Count() == 0) return false;
             TStatItem &result = students[0].Stats.Add();
             result.FileName = QStringLiteral("bench%1.STM").arg(turn);
             result.Questions = 10;
             result.CorrectAnswers = turn % 10;
             result.Date = 45000 + turn;
             students.SaveToFile(studentsFile);
             return true;
         },
         studentsFile, QStringLiteral("the file read and parsed"),
         [&] {
             QFile file(studentsFile);
             if (!file.open(QIODevice::ReadOnly)) return;
             TStudents parsed;
             parsed.ReadStudents(file);
         }},
    };
    bool sound = true;
    for (const TChange &change : changes) {
        int turn = 0;
        const QByteArray file = Native(change.File);
        QByteArray buffer;
        QList<double> looked, read, worked;
        for (int run = 0; run < runs; ++run) {
            const int before = watch->Tellings();
            sound = change.Write(turn++) && Told(watch, before) && sound;
            buffer = QByteArray(QFileInfo(change.File).size(), Qt::Uninitialized);
            looked << TimeMs([&] {
                frm->ShowWhatChanged();
                Deliver();
            });
            read << TimeMs([&] { ReadFloor(file, buffer); });
            if (change.Work) worked << TimeMs(change.Work);
        }
        Report(out, change.Name, Summary(looked), Summary(read), QFileInfo(change.File).fileName() + QStringLiteral(" read"));
        if (change.Work) Report(out, QStringLiteral("    the same"), Summary(looked), Summary(worked), change.WorkName);
    }
    if (!sound) out << "a change was not written or not told\n";
    floorList.hide();
    FreeProgramWindows();
    StopUnits();
    return sound ? 0 : 1;
}

}  // namespace

int main(int argc, char *argv[])
{
    return EachSchoolInItsProcess(argc, argv, 11, {QStringLiteral("1"), QStringLiteral("100")}, One);
}
