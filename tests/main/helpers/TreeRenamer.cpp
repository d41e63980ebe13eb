// The child of the killed tree rename test (see TreeRenamer.h). Every call
// that changes a name on disk passes through the functions below, which the
// program's libraries and Qt's find here before the C library's: the child
// is killed just before the chosen one, at a moment as exact as a power cut.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTabWidget>
#include <QSettings>

#include <cerrno>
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
#include "core/tools.h"
#include "main/Main.h"
#include "main/NavigatorPages.h"
#include "main/TTreeViewExUnit.h"
#include "navdata/TreeEdits.h"
#include "navdata/TreeFiles.h"
#include "main/catedit.h"
#include "tests/common/RecordingBoxes.h"
#include "tests/main/TreesShown.h"
#include "tests/main/helpers/TreeRenamer.h"

namespace {

bool Armed = false;
int KillAt = 0;            // the change killed before, counted from 1
bool KillAtRename = false; // killed before the first rename(), wherever it comes
int PauseAt = 0;           // the change waited before, until a line comes on stdin
int FailAt = 0;            // the change that fails as a disk that cannot be written does
int Changes = 0;

// True when the change is to fail (errno set).
bool BeforeChange(bool rename = false)
{
    if (!Armed) return false;
    ++Changes;
    if (Changes == KillAt || (rename && KillAtRename)) ::kill(::getpid(), SIGKILL);
    if (Changes == PauseAt) {
        std::printf("paused %d\n", Changes);
        std::fflush(stdout);
        char line[8];
        if (!std::fgets(line, sizeof line, stdin)) std::_Exit(5);
    }
    if (Changes == FailAt) {
        errno = EIO;
        return true;
    }
    return false;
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
    if (BeforeChange()) return -1;                          \
    ZX_CALL(name, __VA_ARGS__)

extern "C" {
// What puts a saved file in place.
int rename(const char *from, const char *to) noexcept
{
    if (BeforeChange(true)) return -1;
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

enum class TStepWay { Kill, Pause, Fail };

// Runs command in a copy of this process, stopped at its first change, then
// at its second, and so on: killed there, waiting there for a line on stdin,
// or with that change failing. After each run it waits for a line too, so
// that the test can look at what the run left and put the start files back:
// the window is made once for every run. Prints "killed N" after a kill,
// "finished N" after a run that went on past its step, and "done N" with the
// number of changes when a run made fewer than its step. after runs in the
// copy once the command has returned.
int RunAtEachStep(RecordingBoxes &boxes, int questions, TStepWay way, const std::function<void()> &command,
                  const std::function<void()> &after = {})
{
    for (int step = 1;; ++step) {
        std::fflush(stdout);
        const pid_t pid = ::fork();
        if (pid < 0) return 4;
        if (pid == 0) {
            (way == TStepWay::Kill ? KillAt : way == TStepWay::Pause ? PauseAt : FailAt) = step;
            Armed = true;
            command();
            Armed = false;
            if (Changes < step) {
                std::printf("done %d\n", Changes);
                std::fflush(stdout);
                std::_Exit(boxes.Texts.size() > questions ? 3 : 9);
            }
            if (after) after();
            std::fflush(stdout);
            std::_Exit(way == TStepWay::Fail || boxes.Texts.size() <= questions ? 0 : 3);
        }
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid) return 4;
        if (way == TStepWay::Kill && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
            std::printf("killed %d\n", step);
        } else {
            if (!WIFEXITED(status)) return 4;
            // The run made fewer changes than its step: the command ran to its end untouched.
            if (WEXITSTATUS(status) == 9) return 0;
            if (WEXITSTATUS(status) != 0 || way == TStepWay::Kill) return WEXITSTATUS(status) == 0 ? 4 : WEXITSTATUS(status);
            std::printf("finished %d\n", step);
        }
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

    const QByteArray way = argv[2];
    if (way == "each" || way == "pause" || way == "fail" || way == "leave" || way == "once") {
        const QString trees = renamekill::TreesFolder(root);
        // An empty folder of the imported tree's name, such as a user or an earlier import left.
        if (mode == "importinto") QDir().mkpath(trees + QStringLiteral("Nauka"));
        ZXOptions.DrillCategoryFile = trees + QStringLiteral("Gramatyka.cat");
        TMainFrm frm;
        frm.pnDrillsChange();
        // The captions each command asks for; the new tree's first category is not given.
        QString newTree = renamekill::NewCaptions;
        SetNamesQuery([&](const QString &caption, QString &first, QString &second) {
            if (caption == QString::fromUtf8("Nowa kategoria") && mode != "addcategory") return false;
            SplitCaptions(caption == QString::fromUtf8("Nowe drzewo") ? newTree : renamekill::NewCaptions, first, second);
            return true;
        });
        int questions = 0;
        if (mode == "deletecategory") {
            // The first category, with the one below it.
            frm.CurrentTreeView()->setCurrentItem(frm.CurrentTreeView()->topLevelItem(0));
        }
        if (mode == "pastefile" || mode == "renamecategory") {
            // The first category, whose list the first program shows.
            frm.CurrentTreeView()->setCurrentItem(frm.CurrentTreeView()->topLevelItem(0));
            frm.ExerciseClipboard = {QStringLiteral("Town.LTM")};
        }
        if (mode == "paste") {
            // The first category, with the one below it, goes below the third.
            frm.CurrentTreeView()->setCurrentItem(frm.CurrentTreeView()->topLevelItem(0));
            frm.acDCopyExecute();
            frm.CurrentTreeView()->setCurrentItem(frm.CurrentTreeView()->topLevelItem(2));
        }
        if (mode.startsWith("delete")) questions = 1;
        std::function<void()> command;
        if (mode == "rename") command = [&] { frm.tbRenameClick(); };
        else if (mode == "newtree") command = [&] { frm.NewTree(); };
        else if (mode.startsWith("import")) command = [&] { frm.ImportTree(renamekill::ArchiveName(root)); };
        else if (mode == "deletetree") command = [&] { frm.tbUsunClick(); };
        else if (mode == "addcategory") command = [&] { frm.acDAddMExecute(); };
        else if (mode == "paste") command = [&] { frm.acDPasteExecute(); };
        else if (mode == "deletecategory") command = [&] { frm.acDDelCExecute(); };
        else if (mode == "pastefile") command = [&] { frm.acFPasteExecute(); };
        else if (mode == "renamecategory") command = [&] { frm.acDEditExecute(); };
        else return 2;
        boxes.Answers = {ZXResultYes};
        const auto tell = [&](const char *what) {
            std::printf("%s %s\n", what, qPrintable(boxes.Texts.mid(questions).join('|')));
            boxes.Texts.clear();
            questions = 0;
        };
        const auto show = [&] {
            // What the window shows once the command has returned to the event loop.
            QCoreApplication::processEvents();
            std::printf("shown %s\nstored %s\n", qPrintable(ShownTrees(frm)),
                        qPrintable(StoredTrees(DataDir + QStringLiteral("Data/zx50.tro"), trees)));
        };
        // After a failure: what the window shows, then a new tree of the name
        // the command freed or took (asked again when the first ask completed
        // an edit the failure left), and what the window shows then.
        const auto followUp = [&] {
            tell("told");
            show();
            newTree = mode == "rename" ? renamekill::OldCaptions
                      : mode.startsWith("import") ? renamekill::NewCaptions
                                                  : QStringLiteral("Inne;Other");
            frm.NewTree();
            if (boxes.Texts.contains(TreeEditCompletedText())) {
                QCoreApplication::processEvents();
                frm.NewTree();
            }
            tell("followup");
            show();
        };
        if (way == "once") {
            command();
            tell("told");
            std::fflush(stdout);
            std::_Exit(0);
        }
        const TStepWay how = way == "each" ? TStepWay::Kill : way == "pause" ? TStepWay::Pause : TStepWay::Fail;
        const int code = RunAtEachStep(boxes, questions, how, command,
                                       way == "fail"         ? std::function<void()>(followUp)
                                       : how != TStepWay::Kill ? std::function<void()>([&] { tell("told"); })
                                                               : std::function<void()>());
        std::_Exit(code);
    } else if (mode == "rename") {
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
