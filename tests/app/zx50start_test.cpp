#include "app/zx50start.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>

#include "authoring/Edit.h"
#include "authoring/dict.h"
#include "core/ui/LocksNotice.h"
#include "core/ui/ZXMsgBox.h"
#include "main/ExerciseEditor.h"
#include "core/ui/Splash.h"
#include "core/cfg.h"
#include "core/comments.h"
#include "core/ui/lsplash.h"
#include "core/ui/mspl.h"
#include "core/oldf.h"
#include "core/resources.h"
#include "core/struct.h"
#include "core/students.h"
#include "main/Main.h"
#include "tests/common/EventWait.h"
#include "tests/common/FittedText.h"
#include "tests/common/LockRules.h"
#include "tests/core/PrintQt.h"
#include "tests/common/TestFolders.h"

namespace {

class TCountedBoxes : public IZXMessageBoxes {
public:
    int Count = 0;
    int MessageBox(const QString &, const QString &, const QString &, int, int) override { return ++Count, 1; }
    int MessageLines(const QString &, const QString &, const QString &, int, int, const QStringList &) override
    {
        return ++Count, 1;
    }
    bool MessageCheck(const QString &, const QString &, const QString &, const QString &, bool c) override { return c; }
    bool MessageHtml(const QString &, const QString &, const QString &, const QString &, bool c, bool) override
    {
        return c;
    }
};

TEST(ProgramStart, RunsItsStepsInOrderWithoutOptionsFileAndWithABrokenIndex)
{
    TestFolders folders;
    // The message file is read before the first status, so its text shows.
    folders.WriteFile("program/zx50pl.msg", "[Messages]\r\nhmsgStart1=Rozgrzewka...\r\n");
    // An index that cannot be read: a folder in its place.
    QDir().mkpath(folders.DataDir() + "DICT/zx50.sli");
    QStringList steps;
    SetStartObserver([&steps](const QString &step) { steps << step; });

    StartUnits();
    EXPECT_EQ(DataDir, folders.DataDir());
    EXPECT_FALSE(QFile::exists(OptionsFileName()));
    EXPECT_EQ(ZXOptions.Language.FileName, "zx50pl.lng");  // the defaults
    EXPECT_FALSE(ZXOptions.KeyboardMap.Loaded);
    ASSERT_TRUE(Drill && Resources && Students && StatisticsSummary && Converter);
    for (TComments *set : {CongratulationsComments, InvectivesComments, CongratulationsHComments, HintOverComments}) {
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->Count(), 0);
    }
    EXPECT_EQ(Drill->CurrentIndex, -1);
    EXPECT_EQ(Students->Count(), 0);

    {
        // The broken index is said once, as the dictionary window is made.
        TCountedBoxes boxes;
        SetZXMessageBoxes(&boxes);
        CreateProgramWindows({});
        SetZXMessageBoxes(nullptr);
        EXPECT_EQ(boxes.Count, 1);
    }
    ASSERT_TRUE(MainFrm && MsplFrm && LSplashFrm && DictFrm);
    EXPECT_EQ(SplashFrm, nullptr);
    EXPECT_EQ(DictFrm->lbIDX->count(), 0);
    EXPECT_FALSE(DictFrm->IndexError.isEmpty());
    EXPECT_EQ(TempDir, folders.DataDir() + "Temp");
    EXPECT_EQ(AddIniFile, folders.DataDir() + "Data/zx50.add");
    // The editor is registered; made on first use, a file it cannot load shows no window.
    ASSERT_NE(ExerciseEditor(), nullptr);
    EXPECT_EQ(EditFrm, nullptr);
    {
        TCountedBoxes boxes;
        SetZXMessageBoxes(&boxes);
        ExerciseEditor()->EditFile(folders.DataDir() + "missing.MLT");
        SetZXMessageBoxes(nullptr);
        EXPECT_EQ(boxes.Count, 1);
    }
    ASSERT_NE(EditFrm, nullptr);
    EXPECT_FALSE(EditFrm->isVisible());

    FreeProgramWindows();
    EXPECT_EQ(ExerciseEditor(), nullptr);
    EXPECT_EQ(EditFrm, nullptr);
    StopUnits();
    SetStartObserver(nullptr);
    EXPECT_TRUE(!Drill && !Resources && !Students && !StatisticsSummary && !Converter && !CongratulationsComments);
    EXPECT_EQ(steps, (QStringList{"options", "converter", "data objects", "splash", "messages",
                                  "status Rozgrzewka...", "main window", "wait windows",
                                  "status Loading dictionary index...", "dictionary window", "splash closed",
                                  "windows freed", "data objects freed", "messages freed"}));
}

TEST(ProgramStart, FirstStartCopiesTheDemoContentIntoAMissingOrEmptyDataFolder)
{
    TestFolders folders;
    folders.WriteFile("seed/DICT/zx50.slo", "[rzeczownik]dog[znaczenie]pies\r\n");
    folders.WriteFile("seed/Data/zx50.add", "[Dictionary]\r\n");
    const QString data = folders.Root() + "/fresh/Zentarix5demo/";
    EXPECT_TRUE(SeedDataFolder(data, folders.Root() + "/seed"));
    QFile copied(data + "DICT/zx50.slo");
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), "[rzeczownik]dog[znaczenie]pies\r\n");
    EXPECT_TRUE(QFile::exists(data + "Data/zx50.add"));

    // A folder made beforehand, with no file in it, is filled the same way.
    for (const char *empty : {"made/", "withFolders/"}) {
        SCOPED_TRACE(empty);
        const QString folder = folders.Root() + "/" + empty;
        ASSERT_TRUE(QDir().mkpath(folder + "Data/Trees"));
        if (QString(empty) == "made/") {
            ASSERT_TRUE(QDir(folder + "Data").removeRecursively());
        }
        EXPECT_TRUE(SeedDataFolder(folder, folders.Root() + "/seed"));
        EXPECT_TRUE(QFile::exists(folder + "DICT/zx50.slo"));
        EXPECT_TRUE(QFile::exists(folder + "Data/zx50.add"));
    }

    // A data folder holding any file is the user's: nothing is copied into it.
    folders.WriteFile("data/Data/mine.txt", "mine");
    EXPECT_FALSE(SeedDataFolder(folders.DataDir(), folders.Root() + "/seed"));
    EXPECT_FALSE(QFile::exists(folders.DataDir() + "DICT/zx50.slo"));
    EXPECT_FALSE(QFile::exists(folders.DataDir() + "Data/zx50.add"));
    folders.WriteFile("hidden/.keep", "");
    EXPECT_FALSE(SeedDataFolder(folders.Root() + "/hidden/", folders.Root() + "/seed"));
    EXPECT_FALSE(QFile::exists(folders.Root() + "/hidden/DICT/zx50.slo"));
}

// On a data folder where no lock of any kind can be had (its file system
// keeps no locks, nor makes a file exclusively), the start's questions
// (the student's name, the tip of the day) come first and the box that
// tells of the locks after them: opened before them, it lay beneath both.
// The real dialogs, each closed as it comes up.
TEST(ProgramStart, LocksRefusedAreToldAfterTheStartsQuestions)
{
    TestFolders folders;
    const QString program = QStringLiteral(ZX_DEMO_PROGRAM_DIR "/");
    ASSERT_TRUE(QDir(folders.DataDir()).removeRecursively());
    ASSERT_TRUE(SeedDataFolder(folders.DataDir(), program + QStringLiteral("demo-data")));
    qputenv("ZX50_PROGRAM_DIR", program.toLocal8Bit());
    qputenv(lockrules::LocksRule, "bare");
    StartUnits();
    ZXOptions.ShowStudentsAtStart = true;
    ZXOptions.TipOfTheDay = true;

    QStringList shown, boxTexts;
    QSet<QDialog *> closed;
    QTimer user;
    user.setInterval(5);
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || closed.contains(dialog)) return;
        closed.insert(dialog);
        shown << dialog->objectName();
        if (auto *text = dialog->findChild<QLabel *>(QStringLiteral("lMsg"))) boxTexts << text->text();
        // The name prompt takes no refusal: its name is taken as it stands.
        if (auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("btOK"))) ok->click();
        else dialog->reject();
    });
    user.start();
    CreateProgramWindows({});
    ASSERT_TRUE(MainFrm);
    MainFrm->show();
    const bool started = WaitFor([] { return MainFrm->Started(); });
    WaitFor([&] { return shown.size() >= 3; });
    user.stop();
    qunsetenv(lockrules::LocksRule);
    FreeProgramWindows();
    StopUnits();

    EXPECT_TRUE(started);
    EXPECT_EQ(shown, (QStringList{"StNameFrm", "ZXTipFrm", "ZXMsgBoxFrm"}));
    ASSERT_EQ(boxTexts.size(), 1);
    // The first lock a start takes is the trees'.
    EXPECT_TRUE(ShownAsFitted(boxTexts[0], LocksRefusedText(folders.DataDir() + QStringLiteral("Data/zx50.tro"), ENOLCK)))
        << boxTexts[0].toStdString();
}

}  // namespace
