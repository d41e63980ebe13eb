#pragma once
// The session windows by class name: each session unit registers a factory
// for its window class ("TMLTTestFrm", ...), and the main window's opener
// looks the class of an exercise's kind up here.

#include <QDialog>
#include <QString>
#include <functional>

// The fields every session window gets from its opener, in the order they are set.
struct TSessionFields {
    int FeedbackOn = 1;
    int KindCode = 0;
    int GapKind = -1;      // -1: the window has none
    int Direction = -1;    // -1: the window has none
    int SessionTimeLimit = -1;
    int Mode = 0;
    QString DrillFile;
};
// Creates a session window (no owner) and sets its fields. The opener shows
// it modally and frees it, except the mixed-kind "TTestFrm", which its unit
// keeps for the whole run.
using TSessionWindowFactory = std::function<QDialog *(const TSessionFields &)>;
void RegisterSessionWindow(const QString &className, TSessionWindowFactory factory);
// The factory registered for a class; empty when there is none.
TSessionWindowFactory SessionWindowFactory(const QString &className);

// Registers the windows of the single-kind sessions.
void RegisterSessionWindows();
