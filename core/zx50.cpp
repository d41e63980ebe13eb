// The program's entry point. Until the windows exist it only tells where it
// would start from.
#include "core/struct.h"
#include "platform/AppFolders.h"
#include "platform/Cp1250.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    if (!Cp1250Available()) {
        QTextStream(stderr) << "The Windows-1250 text converter is missing from this Qt installation.\n";
        return 1;
    }
    out << "zx50: data folder " << DefaultDataFolder() << "\n";
    out << "zx50: program folder " << ProgramFolder() << "\n";
    const QStringList args = app.arguments();
    if (args.size() > 1) out << "zx50: would open " << args.at(1) << " in LEARN mode\n";
    else out << "zx50: would open the main window\n";
    return 0;
}
