// A bare Qt widgets main window, started as the program is: the floor of the
// start benchmark. It ends once painted (ZX50_EXIT_AFTER_PAINT).
#include <QApplication>
#include <QMainWindow>

#include "app/ExitAfterPaint.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Zentarix 5"));
    window.resize(800, 600);
    ExitAfterFirstPaint(&window);
    // The program opens maximized when no place of its window is stored, as
    // in every benchmark run (its exit after the first paint stores none):
    // the floor paints and flushes the same area.
    window.showMaximized();
    return app.exec();
}
