// The program: first start from the demo content, the units' start work, the
// windows of the whole run, the message loop, and the stop in reverse order.
#include <QApplication>
#include <QTextStream>

#include "app/DisplayWait.h"
#include "app/zx50start.h"
#include "main/Main.h"
#include "sessions/ChsDirection.h"
#include "sessions/SessionWindows.h"
#include "platform/AppFolders.h"
#include "platform/Cp1250.h"
#include "platform/WindowsFonts.h"

int main(int argc, char *argv[])
{
    WaitForDisplay();
    QApplication app(argc, argv);
    if (!Cp1250Available()) {
        QTextStream(stderr) << "The Windows-1250 text converter is missing from this Qt installation.\n";
        return 1;
    }
    MapWindowsFonts();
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
