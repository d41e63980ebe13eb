#pragma once
// Closes whatever a command opens, as a user who wants none of it would:
// every modal window that comes up (but the ones it is told to keep) is
// cancelled, a popup menu is closed, and a question the closing itself asks
// is answered so that the window that asked goes: Yes to "close the
// session?", No to "save the changes?" (Yes, No and Cancel). Each window is told to a callback once, as it is
// first met, for the test to look at. A window that stays on through all of
// that is hidden and counted as stuck.

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include "core/ui/ZXMsgBox.h"

class ModalCloser {
public:
    using TSeen = std::function<void(QWidget *window)>;
    explicit ModalCloser(TSeen seen = {}) : FSeen(std::move(seen))
    {
        FPoll.setInterval(5);
        QObject::connect(&FPoll, &QTimer::timeout, [this] { Poll(); });
        FPoll.start();
    }
    // Windows that stay open (the window whose commands are run).
    void Keep(QWidget *window) { FKept << QPointer<QWidget>(window); }
    // Every window met, in order, by class and object name.
    QStringList Met;
    // Windows that would not close.
    QStringList Stuck;
    // Met and Stuck are emptied for the next command.
    void Reset()
    {
        Met.clear();
        Stuck.clear();
        FTries.clear();
        FClosing.clear();
    }

    static QString NameOf(const QWidget *w)
    {
        return QString::fromLatin1(w->metaObject()->className()) + u'/' + w->objectName();
    }

private:
    bool Kept(const QWidget *w) const
    {
        for (const QPointer<QWidget> &k : FKept)
            if (k == w) return true;
        return false;
    }
    // A window the closer cancelled that is still shown: it asks something.
    bool Asking() const
    {
        for (const QPointer<QWidget> &w : FClosing)
            if (w && w->isVisible()) return true;
        return false;
    }
    void Poll()
    {
        if (FPending) return;
        if (QWidget *popup = QApplication::activePopupWidget()) {
            popup->close();
            return;
        }
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || Kept(modal)) return;
        int &tries = FTries[modal];
        if (tries == 0) {
            Met << NameOf(modal);
            if (FSeen) FSeen(modal);
        }
        ++tries;
        // Closing may ask, and the question runs a loop of its own: it runs
        // after this poll returns, so that the poll goes on inside that loop.
        FPending = true;
        QTimer::singleShot(0, &FPoll, [this, window = QPointer<QWidget>(modal), tries] {
            FPending = false;
            if (window) Close(window, tries);
        });
    }
    void Close(QWidget *modal, int tries)
    {
        auto *dialog = qobject_cast<QDialog *>(modal);
        if (tries > 200) {
            Stuck << NameOf(modal);
            modal->hide();
            if (dialog) dialog->done(QDialog::Rejected);
            return;
        }
        // The question of a window being closed lets it go; any other is declined.
        if (auto *box = qobject_cast<TZXMsgBoxFrm *>(modal); box && Asking()) {
            (box->Buttons == 3 ? box->bt2 : box->bt1)->click();
            return;
        }
        FClosing << QPointer<QWidget>(modal);
        if (dialog)
            dialog->reject();
        else
            modal->close();
    }

    TSeen FSeen;
    QTimer FPoll;
    QList<QPointer<QWidget>> FKept;
    QList<QPointer<QWidget>> FClosing;
    QHash<QWidget *, int> FTries;
    bool FPending = false;
};
