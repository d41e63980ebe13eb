// With the interface in English, what a teacher who reads no Polish meets in
// the editor and in the tree commands is English wherever a language file, a
// message file or the demo content can give it: every page of the editor for
// every demo exercise, the windows its commands and buttons open, the save
// checks' messages, the tree dialogs and the export's question. The whole
// program runs on the demo content with the shipped English files.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QToolBar>

#include <optional>

#include "app/zx50start.h"
#include "authoring/Edit.h"
#include "core/cfg.h"
#include "core/ui/ZXMsgBox.h"
#include "main/Main.h"
#include "main/TTreeViewExUnit.h"
#include "main/catedit.h"
#include "tests/common/ModalCloser.h"
#include "tests/common/PolishShown.h"
#include "tests/common/TestFolders.h"

namespace {

const QString Program = QStringLiteral(ZX_DEMO_PROGRAM_DIR "/");

// The demo's one protected exercise and its password.
const QString ProtectedExercise = QStringLiteral("Prepositions.FIX");
const QString DemoPassword = QStringLiteral("demo");

// The program's start sets the paths of the program folder: a test later in
// the same process finds them as they were (a wallpaper archive found there
// would show its picture's description).
class TKeptPaths {
public:
    TKeptPaths() : FPaths(Paths()), FValues(Values()), FOptions(ZXOptions) {}
    ~TKeptPaths()
    {
        for (int i = 0; i < FPaths.size(); ++i) *FPaths[i] = FValues[i];
        ZXOptions = FOptions;
        qunsetenv("ZX50_PROGRAM_DIR");
    }
    TKeptPaths(const TKeptPaths &) = delete;
    TKeptPaths &operator=(const TKeptPaths &) = delete;

private:
    static QList<QString *> Paths()
    {
        return {&DataDir,         &ProgramDir,        &SoundIndexFile, &PictureIndexFile, &SoundPackFile,
                &WallpaperPackFile, &PicturePackFile, &InterfacePackFile, &HandbookFile, &DrillDir,
                &SoundDir,        &PictureDir,        &TempDir,        &AddIniFile};
    }
    QStringList Values() const
    {
        QStringList values;
        for (const QString *path : FPaths) values << *path;
        return values;
    }
    QList<QString *> FPaths;
    QStringList FValues;
    TZXOptions FOptions;
};

class EnglishWindows : public testing::Test {
protected:
    void SetUp() override
    {
        Kept.emplace();
        const QString data = Folders.DataDir();
        QDir(data).removeRecursively();
        ASSERT_TRUE(SeedDataFolder(data, Program + QStringLiteral("demo-data")));
        qputenv("ZX50_PROGRAM_DIR", Program.toLocal8Bit());
        StartUnits();
        ZXOptions.Language = TLanguageRec{EnglishLanguageName, QStringLiteral("zx50en.lng")};
        ZXOptions.TipOfTheDay = false;
        ZXOptions.ShowStudentsAtStart = false;
        ZXOptions.Program.EditingEnabled = true;
        CreateProgramWindows({});
        ASSERT_TRUE(MainFrm);
        MainFrm->show();
        QCoreApplication::processEvents();
        // The protected exercise's password is given as it is asked for.
        FPassword.setInterval(5);
        QObject::connect(&FPassword, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || dialog->objectName() != QLatin1String("InputQueryDlg")) return;
            Polish << PolishShown(dialog, Program);
            PasswordAsked = true;
            if (auto *edit = dialog->findChild<QLineEdit *>()) edit->setText(DemoPassword);
            dialog->accept();
        });
        FPassword.start();
    }
    void TearDown() override
    {
        FPassword.stop();
        if (EditFrm) {
            EditFrm->Changed = false;
            EditFrm->hide();
        }
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != MainFrm) w->hide();
        FreeProgramWindows();
        StopUnits();
        Kept.reset();
    }

    void Edit(const QString &file)
    {
        if (!EditFrm) EditFrm = new TEditFrm;
        ASSERT_TRUE(EditFrm->PrepareEdit(DrillDir + u'/' + file)) << file.toStdString();
        EditFrm->show();
        QCoreApplication::processEvents();
    }
    // Whatever windows besides these two stand open are looked at and closed.
    void LookAtOthers()
    {
        QCoreApplication::processEvents();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != EditFrm && w != MainFrm) {
                Polish << PolishShown(w, Program);
                w->close();
            }
    }

    std::optional<TKeptPaths> Kept;
    TestFolders Folders;
    QStringList Polish;
    bool PasswordAsked = false;

private:
    QTimer FPassword;
};

TEST_F(EnglishWindows, EveryEditorPageOfEveryDemoExercise)
{
    const QStringList files = QDir(DrillDir).entryList(QDir::Files);
    ASSERT_GE(files.size(), 21);
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        Edit(file);
        for (int tab = 0; tab < EditFrm->pcDrill->count(); ++tab) {
            EditFrm->pcDrill->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            for (const QString &text : PolishShown(EditFrm, Program)) Polish << file + u' ' + text;
        }
        EditFrm->Changed = false;
        EditFrm->hide();
    }
    EXPECT_TRUE(PasswordAsked);
    Polish.removeDuplicates();
    EXPECT_TRUE(Polish.isEmpty()) << Polish.join(u'\n').toStdString();
}

// Every command of the editor's toolbars and menus and every push button of
// its pages, on an exercise of each page that has buttons of its own.
TEST_F(EnglishWindows, WhatTheEditorsCommandsAndButtonsOpen)
{
    ModalCloser closer([this](QWidget *w) { Polish << PolishShown(w, Program); });
    for (const char *file : {"BeVerb.MLT", "Colours.WPD", "Holidays.LTE", "Sentences.STE", "Animals.STD"}) {
        SCOPED_TRACE(file);
        Edit(QString::fromLatin1(file));
        closer.Keep(EditFrm);
        QList<QPointer<QAction>> actions;
        for (QToolBar *bar : EditFrm->findChildren<QToolBar *>())
            for (QAction *action : bar->actions())
                if (!action->isSeparator() && action != EditFrm->acKoniec) actions << action;
        for (QMenu *menu : EditFrm->findChildren<QMenu *>())
            for (QAction *action : menu->actions())
                if (!action->isSeparator()) actions << action;
        for (QLineEdit *edit : EditFrm->findChildren<QLineEdit *>())
            if (edit->isVisibleTo(EditFrm))
                for (QAction *action : edit->actions()) actions << action;
        QList<QPointer<QAbstractButton>> buttons;
        for (QAbstractButton *button : EditFrm->findChildren<QAbstractButton *>())
            if (button->isVisibleTo(EditFrm) && !button->isCheckable() && !qobject_cast<QCheckBox *>(button))
                buttons << button;
        for (const QPointer<QAction> &action : actions) {
            if (!action || !EditFrm->isVisible()) continue;
            closer.Reset();
            action->trigger();
            LookAtOthers();
        }
        for (const QPointer<QAbstractButton> &button : buttons) {
            if (!button || !EditFrm->isVisible() || !button->isVisible()) continue;
            closer.Reset();
            button->click();
            LookAtOthers();
        }
        EditFrm->Changed = false;
        EditFrm->hide();
    }
    Polish.removeDuplicates();
    EXPECT_TRUE(Polish.isEmpty()) << Polish.join(u'\n').toStdString();
}

// The checks of a save tell what is wrong in English.
TEST_F(EnglishWindows, TheSaveChecksMessages)
{
    QStringList told;
    ModalCloser closer([&](QWidget *w) {
        if (auto *box = qobject_cast<TZXMsgBoxFrm *>(w)) told << box->lMsg->text();
        Polish << PolishShown(w, Program);
    });
    const struct {
        const char *File, *Text, *Told;
    } cases[] = {{"Holidays.LTE", "A text without a gap.", "The text has no [ ] markers of gaps."},
                 {"Holidays.LTE", "A [gap.", "The numbers of the markers [ and ] differ."},
                 {"Town.LTM", "A text without a list.", "The text has no < > markers of choice lists."},
                 {"Town.LTM", "A <list;text.", "The numbers of the markers < and > differ."}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        Edit(QString::fromLatin1(c.File));
        closer.Keep(EditFrm);
        EditFrm->pcDrill->setCurrentWidget(EditFrm->lQuestions);
        EditFrm->mQuestion->setPlainText(QString::fromLatin1(c.Text));
        told.clear();
        closer.Reset();
        EditFrm->acSave->trigger();
        LookAtOthers();
        EXPECT_EQ(told, QStringList{QString::fromLatin1(c.Told)});
        EditFrm->Changed = false;
        EditFrm->hide();
    }
    Polish.removeDuplicates();
    EXPECT_TRUE(Polish.isEmpty()) << Polish.join(u'\n').toStdString();
}

// A new tree's dialog, its first category's and the export's question.
TEST_F(EnglishWindows, TheTreeDialogsNameEachNamesLanguageAndTheExportAsksInEnglish)
{
    QStringList labels, told;
    ModalCloser closer([&](QWidget *w) {
        Polish << PolishShown(w, Program);
        if (auto *names = qobject_cast<TCatEditFrm *>(w)) labels << names->lPrim->text() << names->lSec->text();
        if (auto *box = qobject_cast<TZXMsgBoxFrm *>(w)) told << box->lMsg->text();
    });
    closer.Keep(MainFrm);
    MainFrm->mdTreeAddClick();
    EXPECT_EQ(labels, QStringList({"Name in Polish", "Name in English"}));

    // The demo's tree of kinds lists exercises with sounds and pictures.
    MainFrm->SelectTreePage(ZXOptions.Dirs.DrillCatFolder + QStringLiteral("Typy.cat"));
    ASSERT_TRUE(MainFrm->CurrentTreeView());
    MainFrm->ExportTree(Folders.Root() + QStringLiteral("/Kinds.zip"));
    ASSERT_FALSE(told.isEmpty());
    EXPECT_TRUE(told.first().startsWith("There are ") && told.first().endsWith(" resource files (pictures and sounds) "
                                                                               "to copy. Do you want to continue?"))
        << told.first().toStdString();
    Polish << PolishShown(MainFrm, Program);
    Polish.removeDuplicates();
    EXPECT_TRUE(Polish.isEmpty()) << Polish.join(u'\n').toStdString();
}

}  // namespace
