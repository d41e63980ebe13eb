// The program: first start from the demo content, the units' start work, the
// windows of the whole run, the message loop, and the stop in reverse order.
#include <QApplication>
#include <QFontDatabase>
#include <QImageReader>
#include <QTextStream>

#include "app/DisplayWait.h"
#include "app/zx50start.h"
#include "core/ui/Splash.h"
#include "main/Main.h"
#include "sessions/ChsDirection.h"
#include "sessions/SessionWindows.h"
#include "platform/AppFolders.h"
#include "platform/Cp1250.h"
#include "platform/WindowsFonts.h"

#include <fontconfig/fontconfig.h>

#include <future>

int main(int argc, char *argv[])
{
    // Work that needs no application object runs beside its creation: the
    // splash picture's decoding, and fontconfig's reading of its
    // configuration and caches, which Qt's font list then finds done.
    StartSplashPicture(ProgramFolderBeforeApplication());
    auto fontConfig = std::async(std::launch::async, [] { FcInit(); });
    WaitForDisplay();
    QApplication app(argc, argv);
    if (!Cp1250Available()) {
        QTextStream(stderr) << "The Windows-1250 text converter is missing from this Qt installation.\n";
        return 1;
    }
    MapWindowsFonts();
    // The font list is read in the background while the start works on: the
    // first text drawn waits for it, not the start up to then.
    auto fontList = std::async(std::launch::async, [config = std::move(fontConfig)] {
        config.wait();
        QFontDatabase::families();
    });
    // So is the list of Qt's image plugins, which the first icon of a style
    // (the menu bar's) would otherwise read and load on its own.
    auto imagePlugins = std::async(std::launch::async, [] { QImageReader::supportedImageFormats(); });
    SeedDataFolder(DefaultDataFolder(), ProgramFolder() + "demo-data");
    StartUnits();
    RegisterSessionWindows();
    SetDirectionChooser(ChooseDirection);
    CreateProgramWindows(app.arguments().mid(1));
    const int code = RunProgram(app);
    FreeProgramWindows();
    StopUnits();
    return code;
}
