// The child of the killed tree rename test (see TreeRenamer.h). Every call
// that changes a name on disk passes through the functions below, which the
// program's libraries and Qt's find here before the C library's: the child
// is killed just before the chosen one, at a moment as exact as a power cut.

#include <QApplication>
#include <QSettings>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/cfg.h"
#include "core/oldf.h"
#include "core/struct.h"
#include "core/students.h"
#include "main/Main.h"
#include "main/TTreeViewExUnit.h"
#include "main/TreeFiles.h"
#include "main/catedit.h"
#include "tests/common/RecordingBoxes.h"
#include "tests/main/helpers/TreeRenamer.h"

namespace {

bool Armed = false;
int KillAt = 0;            // the change killed before, counted from 1
bool KillAtRename = false; // killed before the first rename(), wherever it comes
int Changes = 0;

void BeforeChange(bool rename = false)
{
    if (!Armed) return;
    if (++Changes == KillAt || (rename && KillAtRename)) ::kill(::getpid(), SIGKILL);
}

template <typename F>
F Next(F, const char *name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

#define ZX_CALL(name, ...)                                  \
    static const auto real = Next(&::name, #name);          \
    return real(__VA_ARGS__)
#define ZX_PASS(name, ...)                                  \
    BeforeChange();                                         \
    ZX_CALL(name, __VA_ARGS__)

extern "C" {
// What puts a saved file in place.
int rename(const char *from, const char *to) noexcept
{
    BeforeChange(true);
    ZX_CALL(rename, from, to);
}
int renameat(int fromDir, const char *from, int toDir, const char *to) noexcept
{
    ZX_PASS(renameat, fromDir, from, toDir, to);
}
int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned flags) noexcept
{
    ZX_PASS(renameat2, fromDir, from, toDir, to, flags);
}
int link(const char *from, const char *to) noexcept { ZX_PASS(link, from, to); }
int linkat(int fromDir, const char *from, int toDir, const char *to, int flags) noexcept
{
    ZX_PASS(linkat, fromDir, from, toDir, to, flags);
}
int unlink(const char *name) noexcept { ZX_PASS(unlink, name); }
int unlinkat(int dir, const char *name, int flags) noexcept { ZX_PASS(unlinkat, dir, name, flags); }
int mkdir(const char *name, mode_t mode) noexcept { ZX_PASS(mkdir, name, mode); }
int rmdir(const char *name) noexcept { ZX_PASS(rmdir, name); }
}

namespace {

// Runs command in a copy of this process killed before its first change,
// then its second, and so on, each time once the test has looked at what the
// kill left and put the start files back (a line on stdin): the window is
// made once for every kill. Prints "killed N" after each kill and "done N"
// with the number of changes when the command ran to its end.
int RunKilledAtEachStep(RecordingBoxes &boxes, int questions, const std::function<void()> &command)
{
    for (int step = 1;; ++step) {
        std::fflush(stdout);
        const pid_t pid = ::fork();
        if (pid < 0) return 4;
        if (pid == 0) {
            KillAt = step;
            Armed = true;
            command();
            Armed = false;
            std::printf("done %d\n", Changes);
            std::fflush(stdout);
            std::_Exit(boxes.Texts.size() > questions ? 3 : 0);
        }
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid) return 4;
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) return WIFEXITED(status) ? WEXITSTATUS(status) : 4;
        std::printf("killed %d\n", step);
        std::fflush(stdout);
        char line[8];
        if (!std::fgets(line, sizeof line, stdin)) return 5;
    }
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 4) return 2;
    const QString root = QString::fromLocal8Bit(argv[1]);
    KillAtRename = std::strcmp(argv[2], "commit") == 0;
    KillAt = std::atoi(argv[2]);
    const QByteArray mode = argv[3];

    DataDir = renamekill::DataFolder(root);
    ProgramDir = renamekill::ProgramFolder(root);
    DrillDir = renamekill::DrillFolder(root);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root + QStringLiteral("/registry"));
    RecordingBoxes boxes;
    SetZXMessageBoxes(&boxes);
    ZXOptions.ShowStudentsAtStart = false;
    ZXOptions.TipOfTheDay = false;
    ZXOptions.Dirs.DrillCatFolder = renamekill::TreesFolder(root);
    Drill = new TDrill;
    Converter = new TConverter;

    if (mode == "rename") {
        ZXOptions.DrillCategoryFile = renamekill::TreesFolder(root) + QStringLiteral("Gramatyka.cat");
        TMainFrm frm;
        frm.pnDrillsChange();
        SetNamesQuery([](const QString &, QString &first, QString &second) {
            SplitCaptions(renamekill::NewCaptions, first, second);
            return true;
        });
        Armed = true;
        frm.tbRenameClick();
        Armed = false;
    } else if (mode == "newtree" || mode == "import" || mode == "deletetree" || mode == "deletecategory"
               || mode == "addcategory" || mode == "paste") {
        ZXOptions.DrillCategoryFile = renamekill::TreesFolder(root) + QStringLiteral("Gramatyka.cat");
        TMainFrm frm;
        frm.pnDrillsChange();
        // The new tree's first category is not given.
        SetNamesQuery([&mode](const QString &caption, QString &first, QString &second) {
            SplitCaptions(renamekill::NewCaptions, first, second);
            return caption == QString::fromUtf8(mode == "addcategory" ? "Nowa kategoria" : "Nowe drzewo");
        });
        int questions = 0;
        if (mode == "deletecategory") {
            // The first category, with the one below it.
            frm.CurrentTreeView()->setCurrentItem(frm.CurrentTreeView()->topLevelItem(0));
        }
        if (mode == "paste") {
            // The first category, with the one below it, goes below the third.
            frm.CurrentTreeView()->setCurrentItem(frm.CurrentTreeView()->topLevelItem(0));
            frm.acDCopyExecute();
            frm.CurrentTreeView()->setCurrentItem(frm.CurrentTreeView()->topLevelItem(2));
        }
        if (mode.startsWith("delete")) questions = 1;
        std::function<void()> command;
        if (mode == "newtree") command = [&] { frm.NewTree(); };
        else if (mode == "import") command = [&] { frm.ImportTree(renamekill::ArchiveName(root)); };
        else if (mode == "deletetree") command = [&] { frm.tbUsunClick(); };
        else if (mode == "addcategory") command = [&] { frm.acDAddMExecute(); };
        else if (mode == "paste") command = [&] { frm.acDPasteExecute(); };
        else command = [&] { frm.acDDelCExecute(); };
        boxes.Answers = {ZXResultYes};
        const int code = RunKilledAtEachStep(boxes, questions, command);
        std::_Exit(code);
    } else if (mode == "exercise") {
        TDrill drill;
        drill.Header.Description1.Str = QStringLiteral("The verb to be");
        Armed = true;
        drill.SaveToFile(renamekill::ExerciseName(root));
        Armed = false;
    } else if (mode == "students") {
        TStudents students;
        students.Add().Name = QStringLiteral("Ola");
        Armed = true;
        students.SaveToFile(renamekill::StudentsName(root));
        Armed = false;
    } else {
        return 2;
    }
    std::printf("%d\n", Changes);
    std::fflush(stdout);
    // The window's own shut-down writes are no part of the command.
    std::_Exit(boxes.Texts.isEmpty() ? 0 : 3);
}
