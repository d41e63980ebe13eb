#pragma once
// Plays a user's part in a modal dialog: the step runs once the dialog is up
// inside its modal loop and active, with the focus it opens with, as the
// event loop brings them (on a busy machine the activation can come after
// the first polls). A dialog the step leaves open is ended after a minute,
// with a test failure, so that no test waits on a window for good.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

class ModalScript {
public:
    explicit ModalScript(std::function<void(QDialog *)> step) : FStep(std::move(step))
    {
        FPoll.setInterval(5);
        QObject::connect(&FPoll, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || !dialog->isActiveWindow()) return;
            FPoll.stop();
            FRan = true;
            FStep(dialog);
        });
        FPoll.start();
        FWatchdog.setSingleShot(true);
        FWatchdog.setInterval(60000);
        QObject::connect(&FWatchdog, &QTimer::timeout, [] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "a modal dialog stayed open: " << dialog->objectName().toStdString();
                dialog->done(QDialog::Rejected);
            }
        });
        FWatchdog.start();
    }
    bool Ran() const { return FRan; }

private:
    std::function<void(QDialog *)> FStep;
    QTimer FPoll;
    QTimer FWatchdog;
    bool FRan = false;
};
