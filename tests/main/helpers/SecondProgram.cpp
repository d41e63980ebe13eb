// One of the programs of the tests of two programs on one data folder (see
// SecondProgram.h): the program's own start of its options and main window,
// then the commands the test gives, each as the user gives it.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>

#include "core/cfg.h"
#include "core/oldf.h"
#include "core/struct.h"
#include "core/students.h"
#include "navdata/CategoryLists.h"
#include "main/Main.h"
#include "core/ui/tools_ui.h"
#include "main/opt.h"
#include "main/TTreeViewExUnit.h"
#include "core/ui/LocksNotice.h"
#include "main/stud.h"
#include "sessions/MLTTest.h"
#include "sessions/SessionWindows.h"
#include "tests/common/EventWait.h"
#include "tests/common/RecordingBoxes.h"
#include "tests/main/helpers/SecondProgram.h"

namespace {

// Starts the program's units and main window as the program itself does, with folders and settings
// taken from ROOT and NAME, then reads commands from stdin one line at a time and drives the
// window through them as its user would. A TUser polls for the active modal dialog and hands each
// new one to the answer the current command has set, so each command first sets its answer and
// then calls the window's menu method. Message boxes go to a RecordingBoxes whose texts are
// printed as "told" lines before each "done". Fail prints "failed" and ends at once with exit code
// 3, skipping every destructor and the units' shut-down.
[[noreturn]] void Fail(const QString &what)
{
    std::printf("failed %s\n", qPrintable(what));
    std::fflush(stdout);
    std::_Exit(3);
}

// Flushed at once because the test reads stdout through a pipe, where the line would otherwise
// wait in the buffer and the test's wait for the answer would time out.
void Say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// Answers each modal dialog as it comes up and takes the keys, with what the
// command in hand does with it.
class TUser {
public:
    using TAnswer = std::function<void(QDialog *)>;
    // The timer also fires while a modal dialog runs its own event loop, which is how a dialog
    // opened by the command being run gets its answer.
    TUser()
    {
        QObject::connect(&FPoll, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            // Each dialog is answered once: one still up after its answer, or active again after a
            // child closed, matches FAnswered and is skipped. A hidden or not yet active dialog
            // waits for a later tick.
            if (!dialog || !dialog->isVisible() || !dialog->isActiveWindow() || dialog == FAnswered) return;
            FAnswered = dialog;
            // With no answer set, as after "quit", any dialog that comes up ends the program.
            if (!FAnswer) Fail(QStringLiteral("no answer for ") + dialog->objectName());
            FAnswer(dialog);
        });
        FPoll.start(5);
    }
    void Answer(TAnswer answer)
    {
        FAnswer = std::move(answer);
        // Cleared so that a new command's dialog is answered even when it is the same object the
        // previous command answered.
        FAnswered = nullptr;
    }

private:
    QTimer FPoll;
    TAnswer FAnswer;
    QDialog *FAnswered = nullptr;
};

template <class T>
T *Child(QDialog *dialog, const char *name)
{
    auto *child = dialog->findChild<T *>(QString::fromLatin1(name));
    // Fails instead of returning null, so callers use the result directly.
    if (!child) Fail(dialog->objectName() + QStringLiteral(" has no ") + QString::fromLatin1(name));
    return child;
}

// The prompts of the start, answered without changing anything: the
// student's name as it stands, the tip of the day with its box as it is.
void AnswerStartPrompt(QDialog *dialog)
{
    if (dialog->objectName() == QLatin1String("StNameFrm")) {
        Child<QComboBox>(dialog, "cbstudents")->setEditText(ZXOptions.StudentName);
        Child<QPushButton>(dialog, "btOK")->click();
    } else if (dialog->objectName() == QLatin1String("ZXTipFrm")) {
        Child<QPushButton>(dialog, "bt2")->click();
    } else {
        Fail(QStringLiteral("a start prompt ") + dialog->objectName());
    }
}

// "student add NAME", "student rename OLD NEW", "student delete NAME".
void Student(TUser &user, RecordingBoxes &boxes, TMainFrm *frm, const QStringList &words)
{
    // For rename the typed text is the new name, words[3], which is empty when it is missing; for
    // add and delete it is NAME itself. words[2] exists because the caller asks for at least three
    // words.
    const QString action = words[1], name = words[2], typed = action == QLatin1String("rename") ? words.value(3) : name;
    bool shown = false;
    user.Answer([&](QDialog *dialog) {
        if (auto *query = qobject_cast<TInputQueryDlg *>(dialog)) {
            query->Edit->setText(typed);
            query->OkButton->click();
            return;
        }
        auto *students = qobject_cast<TStudFrm *>(dialog);
        if (!students) Fail(QStringLiteral("not the students: ") + dialog->objectName());
        // Set on the first activation only, so the buttons are clicked once per command.
        if (shown) return;   // active again after its input query
        shown = true;
        // Clicked after this answer: the query the click opens is answered
        // as it comes, which a poll still inside its answer cannot do.
        QTimer::singleShot(0, students, [&, students] {
            if (action == QLatin1String("add")) {
                students->btAdd->click();
            } else {
                const auto rows = students->lbStudents->findItems(name, Qt::MatchExactly);
                if (rows.size() != 1) Fail(QStringLiteral("no row ") + name);
                students->lbStudents->setCurrentItem(rows.first());
                // Delete asks for confirmation through the recorded boxes; the queued Yes lets it
                // go ahead.
                if (action == QLatin1String("delete")) boxes.Answers = {ZXResultYes};
                (action == QLatin1String("delete") ? students->btDelete : students->btRename)->click();
            }
            students->btOK->click();
        });
    });
    frm->miOStudentClick();
    if (!shown) Fail(QStringLiteral("no students dialog"));
}

// "test FILE [NAME]": a choice exercise in TEST mode, every item answered right.
void Test(TUser &user, TMainFrm *frm, const QString &file, const QString &name)
{
    // The session being played, so that reactivating it does not start a second loop over its
    // items.
    QDialog *driven = nullptr;
    user.Answer([&](QDialog *dialog) {
        if (dialog->objectName() == QLatin1String("StNameFrm")) {
            if (name.isEmpty()) Fail(QStringLiteral("asked for the student's name"));
            Child<QComboBox>(dialog, "cbstudents")->setEditText(name);
            Child<QPushButton>(dialog, "btOK")->click();
            return;
        }
        auto *session = qobject_cast<TMLTTestFrm *>(dialog);
        if (!session) Fail(QStringLiteral("not a choice session: ") + dialog->objectName());
        // Active again once a box or the prompt it showed has closed.
        if (driven == session) return;
        driven = session;
        // Answered after this answer, so that the prompt the end may show is answered as it comes.
        QTimer::singleShot(0, session, [session] {
            // The guard caps the loop at 1000 items so that a session which never sets Finished
            // cannot hang the program; the loop also stops once the window is hidden.
            for (int guard = 0; guard < 1000 && !session->Finished && session->isVisible(); ++guard) {
                session->MLTAns1Click(session->CorrectButtonIndex());
                session->btNextClick();
            }
        });
    });
    frm->OpenExercise(file, 1);
    if (!driven) Fail(QStringLiteral("no session of ") + file);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Both ROOT and NAME are needed; without them the program ends with code 2 before anything
    // starts.
    if (argc < 3) return 2;
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    // Set before any unit starts; with the settings path made per NAME, two programs on one ROOT
    // share its data folder but each keeps its own settings.
    qputenv("ZX50_DATA_DIR", QFile::encodeName(secondprogram::DataFolder(root)));
    qputenv("ZX50_PROGRAM_DIR", QFile::encodeName(secondprogram::ProgramFolder(root)));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, secondprogram::SettingsFolder(root, name));

    // The units' start, as the program makes it.
    InitDataFolder();
    LoadOptions();
    Converter = new TConverter;
    SetDrillConverter(Converter);
    RegisterSessionWindows();
    Drill = new TDrill;
    Students = new TStudents;
    StatisticsSummary = new TStatisticsSummary;
    RecordingBoxes boxes;
    SetZXMessageBoxes(&boxes);
    InstallLocksRefusedNotice();
    // Prints each recorded box text once, as a "told" line with its line breaks made blanks, so
    // that the test's line reader sees one line per box.
    const auto tell = [&boxes] {
        for (const QString &text : std::exchange(boxes.Texts, {}))
            std::printf("told %s\n", qPrintable(QString(text).replace(u'\n', u' ')));
    };

    TUser user;
    // Set before the main window is made, since the start prompts come up while it starts.
    user.Answer(AnswerStartPrompt);
    auto *frm = new TMainFrm;
    MainFrm = frm;
    frm->show();
    if (!WaitFor([frm] { return frm->Started(); })) Fail(QStringLiteral("no start"));
    // Posted events are delivered first, so that boxes shown by them are told before "started".
    DeliverPostedEvents();
    tell();
    Say("started");

    // A line longer than 255 bytes is read in pieces, each taken as a command of its own.
    char line[256];
    while (std::fgets(line, sizeof line, stdin)) {
        const QStringList words = QString::fromLocal8Bit(line).trimmed().split(u' ', Qt::SkipEmptyParts);
        if (words.value(0) == QLatin1String("tick") && words.size() == 3) {
            bool shown = false;
            const bool on = words[2] == QLatin1String("on");
            user.Answer([&](QDialog *dialog) {
                if (!qobject_cast<TOptFrm *>(dialog)) Fail(QStringLiteral("not the options: ") + dialog->objectName());
                shown = true;
                auto *box = Child<QCheckBox>(dialog, qPrintable(words[1]));
                // Clicked only when the state differs, so the box changes as it does under a
                // user's click.
                if (box->isChecked() != on) box->click();
                Child<QPushButton>(dialog, "btClose")->click();
            });
            frm->miOOptionsExecute();
            if (!shown) Fail(QStringLiteral("no options dialog"));
        } else if (words.value(0) == QLatin1String("password") && words.size() == 2) {
            bool shown = false;
            user.Answer([&](QDialog *dialog) {
                if (!qobject_cast<TOptFrm *>(dialog)) Fail(QStringLiteral("not the options: ") + dialog->objectName());
                shown = true;
                Child<QLineEdit>(dialog, "eProtect")->setText(words[1]);
                Child<QPushButton>(dialog, "btClose")->click();
            });
            frm->miOOptionsExecute();
            if (!shown) Fail(QStringLiteral("no options dialog"));
        } else if (words.value(0) == QLatin1String("options")) {
            user.Answer([&](QDialog *dialog) {
                if (dialog->objectName() == QLatin1String("PWDFrm")) Say("asked");
                else if (qobject_cast<TOptFrm *>(dialog)) Say("shown");
                else Fail(QStringLiteral("a dialog ") + dialog->objectName());
                // Rejected in both cases, so the command changes nothing.
                dialog->reject();
            });
            frm->miOOptionsExecute();
        } else if (words.value(0) == QLatin1String("add") && words.size() == 3) {
            TTreeViewEx *view = frm->CurrentTreeView();
            if (!view || !view->Selected() || !view->Selected()->Data) Fail(QStringLiteral("no category shown"));
            // Copied once, so every exercise goes to the category selected when the command began.
            const TTreeNodeData category = *view->Selected()->Data;
            // For example "add Ex 3" adds Ex1.STM, Ex2.STM and Ex3.STM, each in a change of its
            // own; a count that is not a number reads as 0 and adds none.
            for (int i = 1; i <= words[2].toInt(); ++i) {
                const TCategoryListChange change{category, {words[1] + QString::number(i) + QStringLiteral(".STM")}, {}};
                frm->ChangeCategoryLists({change});
            }
        } else if (words.value(0) == QLatin1String("language")) {
            std::printf("language %s\n", qPrintable(ZXOptions.Language.FileName));
            std::printf("caption %s\n", qPrintable(frm->findChild<QLabel *>(QStringLiteral("menuPanelCaption"))->text()));
        } else if (words.value(0) == QLatin1String("student") && words.size() >= 3) {
            Student(user, boxes, frm, words);
        } else if (words.value(0) == QLatin1String("test") && words.size() >= 2) {
            Test(user, frm, words[1], words.value(2));
        } else if (words.value(0) == QLatin1String("current")) {
            std::printf("current %s\n", qPrintable(frm->StatusPanels[1]->text()));
        } else if (words.value(0) == QLatin1String("quit")) {
            // No answer is set, so any dialog that closing the window shows ends the program with
            // "failed".
            user.Answer(nullptr);
            frm->close();
            DeliverPostedEvents();
            tell();
            Say("done");
            // The unit finalizations are no part of what the test looks at.
            std::_Exit(0);
        } else {
            // An unknown command, or a known one with the wrong number of words, ends the program.
            Fail(QStringLiteral("command ") + words.join(u' '));
        }
        // The boxes shown by events the command posted are told before "done", which is where the
        // test stops reading this command's lines.
        DeliverPostedEvents();
        tell();
        Say("done");
    }
    // Reached only when stdin closes before "quit".
    return 4;
}
