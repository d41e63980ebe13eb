// A bare Qt widgets main window, started as the program is: the floor of the
// start benchmark. It ends once painted (ZX50_EXIT_AFTER_PAINT).
//
// With --clock it has the program's status line clock, the time shown
// again each second, and stays up: the floor of the benchmark at rest.
#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>

#include "app/ExitAfterPaint.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Zentarix 5"));
    window.resize(800, 600);
    if (app.arguments().contains(QStringLiteral("--clock"))) {
        auto *clock = new QLabel(&window);
        window.statusBar()->addWidget(clock);
        auto *timer = new QTimer(&window);
        timer->setInterval(1000);
        QObject::connect(timer, &QTimer::timeout, clock, [clock] {
            clock->setText(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
        });
        timer->start();
    }
    ExitAfterFirstPaint(&window);
    // The program opens maximized when no place of its window is stored, as
    // in every benchmark run (its exit after the first paint stores none):
    // the floor paints and flushes the same area.
    window.showMaximized();
    return app.exec();
}
