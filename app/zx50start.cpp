#include "app/zx50start.h"

#include "app/ExitAfterPaint.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFont>

#include "authoring/Edit.h"
#include "authoring/chsFT.h"
#include "authoring/dict.h"
#include "core/ui/ButtonKeys.h"
#include "core/ui/FocusStyle.h"
#include "core/ui/WindowPlacement.h"
#include "core/ui/HelpViewer.h"
#include "core/ui/LocksNotice.h"
#include "core/ui/StudentsNotice.h"
#include "core/ui/Splash.h"
#include "core/cfg.h"
#include "core/comments.h"
#include "core/hmsg.h"
#include "core/ui/lsplash.h"
#include "core/ui/mspl.h"
#include "core/oldf.h"
#include "core/resources.h"
#include "core/struct.h"
#include "core/students.h"
#include "main/ExerciseEditor.h"
#include "main/Main.h"
#include "main/pwd.h"

namespace {

std::function<void(const QString &)> Observer;
// The help window's viewer, from the main window's creation to its end.
std::unique_ptr<TChmHelpViewer> HelpViewer;

void Step(const QString &name)
{
    if (Observer) Observer(name);
}

void Status(const char *key, const char *deflt)
{
    const QString text = GetMessageText(QString::fromLatin1(key), QString::fromUtf8(deflt));
    Step("status " + text);
    SplashFrm->SetStatus(text);
}

template <class T>
void Free(T *&object)
{
    delete object;
    object = nullptr;
}

// The main window's Edit and New reach the editor through this: the editor
// is made on first use and kept until the windows are freed.
class TEditorOpener : public IExerciseEditor {
public:
    void EditFile(const QString &fileName) override
    {
        if (Frm().PrepareEdit(fileName)) Frm().exec();
    }
    QStringList NewExercise(int kind) override
    {
        Frm().PrepareNew(kind);
        Frm().exec();
        return Frm().NewFiles;
    }

private:
    static TEditFrm &Frm()
    {
        if (!EditFrm) EditFrm = new TEditFrm;
        return *EditFrm;
    }
};
TEditorOpener EditorOpener;

}  // namespace

void SetStartObserver(std::function<void(const QString &)> observer) { Observer = std::move(observer); }

namespace {

// A folder holding no file at any depth: made by hand or left by a start
// that failed; nothing in it can be lost.
bool HoldsNoFile(const QString &folder)
{
    QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    return !it.hasNext();
}

}  // namespace

bool SeedDataFolder(const QString &dataFolder, const QString &seedFolder)
{
    const QFileInfo data(dataFolder);
    if (data.exists() && !(data.isDir() && HoldsNoFile(dataFolder))) return false;
    if (!QFileInfo(seedFolder).isDir()) return false;
    const QDir seed(seedFolder);
    const QDir target(dataFolder);
    if (!target.mkpath(".")) return false;
    QDirIterator it(seedFolder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    bool ok = true;
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relative = seed.relativeFilePath(source);
        if (it.fileInfo().isDir()) ok = target.mkpath(relative) && ok;
        else ok = QFile::copy(source, target.filePath(relative)) && ok;
    }
    return ok;
}

void StartUnits()
{
    // Configuration: the data folder, then the options with the program's paths.
    InitDataFolder();
    LoadOptions();
    Step("options");
    // Older exercise generations.
    Converter = new TConverter;
    SetDrillConverter(Converter);
    Step("converter");
    // The global data objects.
    Drill = new TDrill;
    Resources = new TResources;
    LoadPathsIni();
    CongratulationsComments = new TComments;
    InvectivesComments = new TComments;
    CongratulationsHComments = new TComments;
    HintOverComments = new TComments;
    Students = new TStudents;
    StatisticsSummary = new TStatisticsSummary;
    Step("data objects");
}

void StopUnits()
{
    if (StatisticsSummary) StatisticsSummary->Clear();
    Free(StatisticsSummary);
    Free(HintOverComments);
    Free(CongratulationsHComments);
    Free(Students);
    Free(InvectivesComments);
    Free(CongratulationsComments);
    Free(Resources);
    Free(Drill);
    for (QString &name : FileTypeNames) name.clear();
    for (QString &name : MainTypeNames) name.clear();
    TempDir.clear();
    AddIniFile.clear();
    UserDrillDir.clear();
    TreeOrderFile.clear();
    SystemTrees.clear();
    Step("data objects freed");
    SetDrillConverter(nullptr);
    Free(Converter);
    FreeKeyboardMap();
    SetDefaultOptions();
    FreeMessages();
    Step("messages freed");
}

void CreateProgramWindows(const QStringList &args)
{
    InstallDialogOwners();
    InstallButtonReturn();
    InstallLocksRefusedNotice();
    InstallStudentsDamagedNotice();
    // Told after the start's questions, which the main window's first activation lets go.
    HoldLocksRefusedNotice(true);
    HoldStudentsDamagedNotice(true);
    InstallPlainFocus();
    QFont menuFont(QStringLiteral("Verdana"));
    QApplication::setFont(menuFont, "QMenu");
    QApplication::setFont(menuFont, "QMenuBar");
    SplashFrm = new TSplashFrm;
    Step("splash");
    LoadMessages(QFileInfo(ZXOptions.Language.FileName).completeBaseName() + ".msg");
    Step("messages");
    SplashFrm->show();
    Status("hmsgStart1", "Warming up...");
    MainFrm = new TMainFrm(nullptr, true);
    MainFrm->CommandLine = args;
    HelpViewer = std::make_unique<TChmHelpViewer>();
    SetHelpViewer(HelpViewer.get());
    RegisterExerciseEditor(&EditorOpener);
    // The editor's New asks the kind in the same dialog as the main window's.
    SetEditKindChooser([] { return ChooseFileType(); });
    Step("main window");
    MsplFrm = new TMsplFrm;
    LSplashFrm = new TLSplashFrm;
    Step("wait windows");
    Status("hmsgStart2", "Loading dictionary index...");
    DictFrm = new TDictFrm;
    // Dictionary changes ask for the protection password through the main window's prompt.
    SetDictPasswordPrompt(AskProtectionPassword);
    Step("dictionary window");
    Free(SplashFrm);
    Step("splash closed");
}

void FreeProgramWindows()
{
    Free(DictFrm);
    SetHelpViewer(nullptr);
    HelpViewer.reset();
    RegisterExerciseEditor(nullptr);
    Free(EditFrm);
    Free(LSplashFrm);
    Free(MsplFrm);
    Free(MainFrm);
    Step("windows freed");
}

int RunProgram(QApplication &app)
{
    ExitAfterFirstPaint(MainFrm);
    ExitWhenUsable(MainFrm, &TMainFrm::Usable);
    MainFrm->show();
    return app.exec();
}
