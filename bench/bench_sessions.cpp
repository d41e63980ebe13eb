// The memory a closed session keeps: the program started on a copy of the
// demo's data folder, then LEARN sessions opened one after another from the
// main window, as a learner opens them all day, over every exercise of the
// demo in turn: in each a few items answered, then the window closed with
// its question answered. The heap in use (malloc's bytes in use) is read
// after the 100th session and after the last; what grew between them, per
// session, is what a closed session left held. The floor: the same driver
// opening and closing a bare modal dialog as many times, what any modal
// window costs the toolkit. Bound: at most 256 bytes per session beyond the
// floor's. Sounds are off, so nothing waits for one. Not a test: run it by
// hand.
//
//   bench_sessions [SESSIONS]          (2,000 unless told; at least 200)
//
// With BENCH_EXIT_HOLDING set it ends at once after measuring, freeing
// nothing: a heap profiler then names what the sessions left held.
#include "bench/BenchSchool.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <malloc.h>
#include <unistd.h>

#include "app/zx50start.h"
#include "core/cfg.h"
#include "core/kinds.h"
#include "main/Main.h"
#include "platform/AppFolders.h"
#include "sessions/ChsDirection.h"
#include "sessions/MLTTest.h"
#include "sessions/SessionFrame.h"
#include "sessions/SessionWindows.h"
#include "sessions/SkinButton.h"

namespace {

constexpr int FirstRead = 100;

// Bytes malloc has handed out and not had back, mapped blocks included.
double HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks) + double(info.hblkhd);
}

void Deliver()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Plays the learner in whatever modal window is up, one step a turn: a box
// is answered by its default button (OK, or Yes to the closing question); a
// session gets an answer and Next, three times, then is closed.
class TLearner : public QObject {
public:
    int Sessions = 0;   // the session windows met
    int Steps = 0;

    TLearner()
    {
        FTimer.setInterval(0);
        connect(&FTimer, &QTimer::timeout, this, [this] { Step(); });
        FTimer.start();
    }

private:
    // One step a turn, each after the turn's timer event: a step that opens
    // a box waits in the box's loop, where the timer must go on.
    void Step()
    {
        if (FPending) return;
        FPending = true;
        QMetaObject::invokeMethod(this, [this] {
            FPending = false;
            Act();
        }, Qt::QueuedConnection);
    }

    void Act()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (auto *session = qobject_cast<TSessionFrm *>(modal)) {
            if (!session->Activated()) return;
            if (session != FSession) {
                FSession = session;
                FStep = 0;
                ++Sessions;
            }
            ++Steps;
            Act(session, FStep++);
            return;
        }
        for (QPushButton *button : modal->findChildren<QPushButton *>())
            if (button->isDefault() && button->isVisible()) {
                button->click();
                return;
            }
        // The mixed-kind window and the bare dialog of the floor live a few
        // turns, as a session does, then close as a click on their close box would.
        if (modal != FOther) {
            FOther = modal;
            FStep = 0;
            if (QByteArray(modal->metaObject()->className()).endsWith("TestFrm")) ++Sessions;
        }
        if (++FStep > 6) {
            FOther = nullptr;
            modal->close();
        }
    }

    static void Act(TSessionFrm *session, int step)
    {
        if (step >= 6) {
            session->close();
            return;
        }
        if (step % 2 == 1) {
            if (session->btNext->isEnabled()) session->btNextClick();
            return;
        }
        if (auto *choice = qobject_cast<TMLTTestFrm *>(session)) {
            choice->MLTAns1Click(1);
            return;
        }
        if (session->answer->isVisible() && !session->answer->isReadOnly()) session->answer->setPlainText(QStringLiteral("a"));
        session->btOKClick();
    }

    QTimer FTimer;
    bool FPending = false;
    QPointer<TSessionFrm> FSession;
    QPointer<QWidget> FOther;
    int FStep = 0;
};

struct TGrowth {
    double PerSession = 0;
    double AtFirst = 0;
};

template <typename Open>
TGrowth Measure(int sessions, Open open)
{
    TGrowth growth;
    for (int i = 1; i <= sessions; ++i) {
        open(i);
        Deliver();
        if (i == FirstRead) growth.AtFirst = HeapInUse();
    }
    growth.PerSession = (HeapInUse() - growth.AtFirst) / double(sessions - FirstRead);
    return growth;
}

}  // namespace

int main(int argc, char *argv[])
{
    // The offscreen platform's notes on what it cannot do are not the benchmark's.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int sessions = argc > 1 ? std::max(2 * FirstRead, QString::fromLocal8Bit(argv[1]).toInt()) : 2000;
    QTemporaryDir scratch;
    const QString home = scratch.filePath(QStringLiteral("home"));
    QDir().mkpath(home + QStringLiteral("/run"));
    QFile::setPermissions(home + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home + QStringLiteral("/run")));
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const QString folder = scratch.filePath(QStringLiteral("data"));
    if (!SeedDataFolder(folder, ProgramFolder() + QStringLiteral("demo-data")) || !StartsWithoutQuestions(folder, home)) {
        out << "the demo's data folder could not be copied to " << folder << "\n";
        return 1;
    }
    StartUnits();
    RegisterSessionWindows();
    SetDirectionChooser(ChooseDirection);
    CreateProgramWindows({});
    TMainFrm *frm = MainFrm;
    frm->show();
    for (int i = 0; i < 100000 && !frm->Started(); ++i) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    Deliver();
    if (!frm->Started()) {
        out << "the program did not start\n";
        return 1;
    }
    ZXOptions.Sound.SoundOn = false;
    QStringList exercises;
    const QDir drills(DrillDir);
    for (const QString &name : drills.entryList(QDir::Files, QDir::Name))
        if (FileTypeFromExt(FileExt(name)) >= 0 && FileTypeFromExt(FileExt(name)) <= 20) exercises << drills.filePath(name);
    if (exercises.isEmpty()) {
        out << "no exercises in " << DrillDir << "\n";
        return 1;
    }

    TLearner learner;
    const TGrowth floor = Measure(sessions, [frm](int) {
        QDialog bare(frm);
        bare.exec();
    });
    learner.Sessions = 0;

    QStringList unopened;
    const TGrowth kept = Measure(sessions, [&](int i) {
        const QString &file = exercises[i % exercises.size()];
        const int before = learner.Sessions;
        frm->OpenExercise(file, 2);
        if (learner.Sessions == before && !unopened.contains(file)) unopened << file;
    });
    if (learner.Sessions < sessions) {
        out << "only " << learner.Sessions << " of " << sessions << " sessions were shown; not " << unopened.join(u' ') << "\n";
        return 1;
    }
    out << QStringLiteral("%1 LEARN sessions over %2 exercises: the heap grew %3 bytes a session from the %4th on "
                          "(%5 MB in use then); floor, a bare modal dialog: %6 bytes (bound: 256 beyond it)\n")
               .arg(sessions)
               .arg(exercises.size())
               .arg(kept.PerSession, 0, 'f', 1)
               .arg(FirstRead)
               .arg(kept.AtFirst / 1e6, 0, 'f', 1)
               .arg(floor.PerSession, 0, 'f', 1);
    out.flush();
    // For a heap profiler: everything still held at the end counts as a leak.
    if (qEnvironmentVariableIsSet("BENCH_EXIT_HOLDING")) _exit(0);
    const bool within = kept.PerSession <= floor.PerSession + 256;
    FreeProgramWindows();
    StopUnits();
    return within ? 0 : 1;
}
