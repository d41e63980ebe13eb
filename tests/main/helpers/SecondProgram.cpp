// One of the programs of the tests of two programs on one data folder (see
// SecondProgram.h): the program's own start of its options and main window,
// then the commands the test gives, each as the user gives it.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include <QLabel>
#include <QLineEdit>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <utility>

#include "core/cfg.h"
#include "core/oldf.h"
#include "core/struct.h"
#include "core/students.h"
#include "navdata/CategoryLists.h"
#include "main/Main.h"
#include "main/opt.h"
#include "main/TTreeViewExUnit.h"
#include "core/ui/LocksNotice.h"
#include "tests/common/EventWait.h"
#include "tests/common/RecordingBoxes.h"
#include "tests/main/helpers/SecondProgram.h"

// The program's locks go through flock, which this program finds here first.
extern "C" int flock(int fd, int operation) noexcept
{
    static const auto real = reinterpret_cast<int (*)(int, int)>(::dlsym(RTLD_NEXT, "flock"));
    static const char *rule = std::getenv(secondprogram::LocksRule);
    if (rule && std::strcmp(rule, "none") == 0) {
        errno = ENOLCK;
        return -1;
    }
    if (rule && std::strcmp(rule, "nfs") == 0 && (operation & LOCK_EX) && (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) {
        errno = EBADF;
        return -1;
    }
    return real(fd, operation);
}

namespace {

[[noreturn]] void Fail(const QString &what)
{
    std::printf("failed %s\n", qPrintable(what));
    std::fflush(stdout);
    std::_Exit(3);
}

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
    TUser()
    {
        QObject::connect(&FPoll, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || !dialog->isActiveWindow() || dialog == FAnswered) return;
            FAnswered = dialog;
            if (!FAnswer) Fail(QStringLiteral("no answer for ") + dialog->objectName());
            FAnswer(dialog);
        });
        FPoll.start(5);
    }
    void Answer(TAnswer answer)
    {
        FAnswer = std::move(answer);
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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3) return 2;
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    qputenv("ZX50_DATA_DIR", QFile::encodeName(secondprogram::DataFolder(root)));
    qputenv("ZX50_PROGRAM_DIR", QFile::encodeName(secondprogram::ProgramFolder(root)));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, secondprogram::SettingsFolder(root, name));

    // The units' start, as the program makes it.
    InitDataFolder();
    LoadOptions();
    Converter = new TConverter;
    SetDrillConverter(Converter);
    Drill = new TDrill;
    Students = new TStudents;
    StatisticsSummary = new TStatisticsSummary;
    RecordingBoxes boxes;
    SetZXMessageBoxes(&boxes);
    InstallLocksRefusedNotice();
    const auto tell = [&boxes] {
        for (const QString &text : std::exchange(boxes.Texts, {}))
            std::printf("told %s\n", qPrintable(QString(text).replace(u'\n', u' ')));
    };

    TUser user;
    user.Answer(AnswerStartPrompt);
    auto *frm = new TMainFrm;
    MainFrm = frm;
    frm->show();
    if (!WaitFor([frm] { return frm->Started(); })) Fail(QStringLiteral("no start"));
    DeliverPostedEvents();
    tell();
    Say("started");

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
                dialog->reject();
            });
            frm->miOOptionsExecute();
        } else if (words.value(0) == QLatin1String("add") && words.size() == 3) {
            TTreeViewEx *view = frm->CurrentTreeView();
            if (!view || !view->Selected() || !view->Selected()->Data) Fail(QStringLiteral("no category shown"));
            const TTreeNodeData category = *view->Selected()->Data;
            for (int i = 1; i <= words[2].toInt(); ++i) {
                const TCategoryListChange change{category, {words[1] + QString::number(i) + QStringLiteral(".STM")}, {}};
                frm->ChangeCategoryLists({change});
            }
        } else if (words.value(0) == QLatin1String("language")) {
            std::printf("language %s\n", qPrintable(ZXOptions.Language.FileName));
            std::printf("caption %s\n", qPrintable(frm->findChild<QLabel *>(QStringLiteral("menuPanelCaption"))->text()));
        } else if (words.value(0) == QLatin1String("quit")) {
            user.Answer(nullptr);
            frm->close();
            DeliverPostedEvents();
            tell();
            Say("done");
            // The unit finalizations are no part of what the test looks at.
            std::_Exit(0);
        } else {
            Fail(QStringLiteral("command ") + words.join(u' '));
        }
        DeliverPostedEvents();
        tell();
        Say("done");
    }
    return 4;
}
