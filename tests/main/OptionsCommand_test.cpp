// The options command as a whole: the password, the dialog, and what the main
// window shows afterwards.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <optional>

#include "core/cfg.h"
#include "core/students.h"
#include "main/BackgroundImage.h"
#include "navdata/ExerciseRows.h"
#include "main/opt.h"
#include "platform/Registry.h"
#include "sessions/SkinButton.h"
#include "tests/common/ModalScript.h"
#include "tests/main/TreeEditFixture.h"

namespace {

struct FolderCase {
    const char *Name;
    // "" runs without a protection password; otherwise what is typed.
    const char *Typed;
    bool PasswordTaken;
    bool BrowserShown;
    // The user's folder typed in the dialog; "" leaves the documents folder's default.
    bool OwnFolder;
};

void PrintTo(const FolderCase &c, std::ostream *os) { *os << c.Name; }

class OptionsCommandFolder : public TreeEditFixture, public testing::WithParamInterface<FolderCase> {
protected:
    void SetUp() override
    {
        TreeEditFixture::SetUp();
        SavedUserDir = UserDrillDir;
        UserDrillDir.clear();
        WriteExercise("a.STM", 10, 50, "Alpha");
        WriteTree("T", {Node("K", "Drill1.tvt")});
        WriteCategory("T", "Drill1.tvt", {"a.STM"});
        Open("T");
        Select("K");
        Elsewhere = Folders.Root() + "/elsewhere";
        QDir().mkpath(Elsewhere);
        Frm->SetBrowserFolder(Elsewhere);
    }
    void TearDown() override
    {
        ZXOptions.Program.ProtectPassword.clear();
        UserDrillDir = SavedUserDir;
        TreeEditFixture::TearDown();
    }
    QString SavedUserDir, Elsewhere;
};

TEST_P(OptionsCommandFolder, TheFolderTreeShowsTheUsersFolderAfterTheOptions)
{
    const FolderCase &c = GetParam();
    const QString mine = c.OwnFolder
                             ? Folders.Root() + "/mine"
                             : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/My Zentarix Files";
    QDir().mkpath(mine);
    TDrill drill;
    drill.Header.FileType = 10;
    ASSERT_TRUE(drill.SaveToFile(mine + "/b.STM"));
    ASSERT_TRUE(drill.SaveToFile(mine + "/c.STM"));
    if (c.BrowserShown) {
        Frm->pnDrills->setCurrentIndex(Frm->FindFileBrowserPage());
        Frm->pnDrillsChange();
        ASSERT_EQ(Frm->tlDrills->RowCount(), 0);
    } else {
        ASSERT_EQ(Frm->tlDrills->RowCount(), 1);
    }

    bool optionsShown = false;
    std::optional<ModalScript> options;
    auto closeOptions = [&](QDialog *dialog) {
        auto *frm = qobject_cast<TOptFrm *>(dialog);
        ASSERT_TRUE(frm);
        optionsShown = true;
        frm->eUserFolder->setText(c.OwnFolder ? mine : QString());
        frm->btClose->click();
    };
    std::optional<ModalScript> password;
    if (*c.Typed) {
        ZXOptions.Program.ProtectPassword = "Tajne";
        password.emplace([&](QDialog *dialog) {
            auto *edit = dialog->findChild<QLineEdit *>("eProtect");
            ASSERT_TRUE(edit);
            QTest::keyClicks(edit, QString::fromLatin1(c.Typed));
            if (c.PasswordTaken) {
                options.emplace(closeOptions);
                dialog->findChild<QPushButton *>("btOK")->click();
            } else {
                dialog->findChild<QPushButton *>("btCancel")->click();
            }
        });
    } else {
        options.emplace(closeOptions);
    }
    Frm->miOOptionsExecute();

    EXPECT_EQ(optionsShown, c.PasswordTaken);
    if (!c.PasswordTaken) {
        EXPECT_EQ(Frm->BrowserFolder(), Elsewhere);
        return;
    }
    EXPECT_EQ(Frm->BrowserFolder(), QDir::cleanPath(mine));
    if (c.BrowserShown) {
        // The shown page lists the user's folder at once.
        EXPECT_EQ(Frm->tlDrills->RowCount(), 2);
        EXPECT_TRUE(Frm->menudrillinfo->text().startsWith(QDir::cleanPath(mine) + "/ (2)"))
            << Frm->menudrillinfo->text().toStdString();
    } else {
        // A category stays listed; the folder is listed when its page is chosen.
        EXPECT_EQ(Frm->tlDrills->RowCount(), 1);
        EXPECT_NE(RowOf("a.STM"), -1);
        Frm->pnDrills->setCurrentIndex(Frm->FindFileBrowserPage());
        Frm->pnDrillsChange();
        EXPECT_EQ(Frm->tlDrills->RowCount(), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsCommandFolder,
    testing::Values(FolderCase{"BrowserShown", "", true, true, true},
                    FolderCase{"TreeShown", "", true, false, true},
                    FolderCase{"DocumentsDefault", "", true, true, false},
                    FolderCase{"AfterThePassword", "tajne", true, true, true},
                    FolderCase{"PasswordCancelled", "tajne", false, true, true}),
    [](const testing::TestParamInfo<FolderCase> &info) { return std::string(info.param.Name); });

}  // namespace

namespace {

class OptionsCommandActions : public TreeEditFixture {
protected:
    void SetUp() override
    {
        TreeEditFixture::SetUp();
        RegisterExerciseEditor(&Editor);
        WriteExercise("a.STM", 10, 50, "Alpha");
        WriteTree("T", {Node("K", "Drill1.tvt")});
        WriteCategory("T", "Drill1.tvt", {"a.STM"});
        Open("T");
        Select("K");
    }
    // The editing switch as the user sets it: in the real dialog, closed with OK.
    void SetEditing(bool on)
    {
        ModalScript options([on](QDialog *dialog) {
            auto *frm = qobject_cast<TOptFrm *>(dialog);
            ASSERT_TRUE(frm);
            frm->cbEditing->setChecked(on);
            frm->btClose->click();
        });
        Frm->miOOptionsExecute();
        EXPECT_TRUE(options.Ran());
    }
    bool Enabled(const char *name) const { return Frm->findChild<QAction *>(QString::fromLatin1(name))->isEnabled(); }
};

// Every command that edits follows the switch as soon as the dialog closes,
// the File menu's as well as the toolbar's and the list's, without a restart.
TEST_F(OptionsCommandActions, TheEditingSwitchReachesEveryEditCommandAtOnce)
{
    SetEditing(false);
    ASSERT_EQ(Frm->tlDrills->SelectedCount(), 1);
    EXPECT_FALSE(Frm->miEdit->isEnabled());
    EXPECT_FALSE(Frm->btEdit->isEnabled());
    EXPECT_FALSE(Enabled("pmDEdit"));
    SetEditing(true);
    EXPECT_TRUE(Frm->miEdit->isEnabled());
    EXPECT_TRUE(Frm->btEdit->isEnabled());
    EXPECT_TRUE(Enabled("pmDEdit"));
    EXPECT_TRUE(Frm->miLearn->isEnabled());
    SetEditing(false);
    EXPECT_FALSE(Frm->miEdit->isEnabled());
    EXPECT_FALSE(Enabled("pmDEdit"));
}

}  // namespace

namespace {

struct UntouchedCase {
    const char *Name;
    // The blend the window draws, from its own settings; -1 leaves it unset.
    int WindowBlend;
    std::function<void(TZXOptions &)> Stored;
};

void PrintTo(const UntouchedCase &c, std::ostream *os) { *os << c.Name; }

class OptionsUntouched : public TreeEditFixture, public testing::WithParamInterface<UntouchedCase> {
protected:
    void SetUp() override
    {
        TreeEditFixture::SetUp();
        WriteTree("T", {Node("K", "Drill1.tvt")});
        if (GetParam().WindowBlend >= 0) {
            const auto reg = OpenUserRegistry();
            reg->setValue("Blend", GetParam().WindowBlend);
            reg->sync();
        }
        GetParam().Stored(ZXOptions);
        // The default student as the start gives it.
        DefaultStudent = ZXOptions.StudentName = ReadDefaultStudentName(ProgramDir + ZXOptions.Language.FileName);
        Open("T");
    }
};

// OK with nothing touched, twice: every setting stays as it was, in memory,
// in the options file and in the window's own settings, and the wallpaper
// is drawn as before.
TEST_P(OptionsUntouched, OkChangesNoSetting)
{
    ASSERT_TRUE(SaveOptions());
    const TZXOptions before = ZXOptions;
    const QByteArray file = ReadAll(OptionsFileName());
    const int opacity = Frm->Image1->Opacity();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        int shown = -1;
        ModalScript options([&shown](QDialog *dialog) {
            auto *frm = qobject_cast<TOptFrm *>(dialog);
            ASSERT_TRUE(frm);
            shown = frm->tbBlend->value();
            frm->btClose->click();
        });
        Frm->miOOptionsExecute();
        ASSERT_TRUE(options.Ran());
        EXPECT_EQ(shown, opacity);
        EXPECT_TRUE(ZXOptions == before);
        EXPECT_EQ(ReadAll(OptionsFileName()), file);
        EXPECT_EQ(Frm->Image1->Opacity(), opacity);
    }
    Frm->SaveWindowSettings();
    EXPECT_EQ(OpenUserRegistry()->value("Blend").toInt(), opacity);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsUntouched,
    testing::Values(UntouchedCase{"FirstStart", -1, [](TZXOptions &) {}},
                    UntouchedCase{"BlendOfTheWindow", 90, [](TZXOptions &o) { o.Blend = 200; }},
                    // Values a control cannot show stay as stored.
                    UntouchedCase{"BeyondTheControls", 150,
                                  [](TZXOptions &o) {
                                      o.Intensity = 0;
                                      o.CorrectionDemand = 12;
                                      o.HintLimit = 9;
                                      o.SatisfyingMark = 7;
                                      o.DoubleClickMode = 2;
                                  }}),
    [](const testing::TestParamInfo<UntouchedCase> &info) { return std::string(info.param.Name); });

}  // namespace

namespace {

struct LanguageChangeCase {
    const char *Name;
    const char *From, *To;   // the interface languages' names
    bool BrowserShown;       // the file browser's page, else a category's
};

void PrintTo(const LanguageChangeCase &c, std::ostream *os) { *os << c.Name; }

class OptionsLanguageChange : public TreeEditFixture, public testing::WithParamInterface<LanguageChangeCase> {
protected:
    void SetUp() override
    {
        TreeEditFixture::SetUp();
        Folders.WriteFile("program/pl.lng", "[Language]\r\nLanguage=Polski\r\n");
        Folders.WriteFile("program/en.lng", "[Language]\r\nLanguage=English\r\n");
        ZXOptions.Language = Language(GetParam().From);
        // The dialog as the program's first opens it: listing these languages.
        delete OptFrm;
        OptFrm = nullptr;
        for (const char *name : {"a.STM", "b.STM", "c.STM"}) WriteExercise(name, 10, 50, name);
        WriteTree("T", {Node("K", "Drill1.tvt")});
        WriteCategory("T", "Drill1.tvt", {"a.STM", "b.STM", "c.STM"});
        Open("T");
        if (GetParam().BrowserShown) {
            // The user's folder holds the exercises.
            const auto reg = OpenUserRegistry();
            reg->setValue("UserDrillPath", DrillDir);
            reg->sync();
            UserDrillDir = DrillDir;
            Frm->SetBrowserFolder(DrillDir);
            Frm->pnDrills->setCurrentIndex(Frm->FindFileBrowserPage());
            Frm->pnDrillsChange();
        } else {
            Select("K");
        }
    }
    void TearDown() override
    {
        // Nor does a later test get it, with languages of a folder gone.
        delete OptFrm;
        OptFrm = nullptr;
        UserDrillDir = SavedUserDir;
        TreeEditFixture::TearDown();
    }
    static TLanguageRec Language(const QString &name)
    {
        return {name, name == EnglishLanguageName ? QStringLiteral("en.lng") : QStringLiteral("pl.lng")};
    }
    // The file of a row, without the folder the browser's rows carry.
    static QString FileOf(const TExerciseItem *item)
    {
        return item->Row[colFileName].section(QRegularExpression(QStringLiteral("[\\\\/]")), -1);
    }
    void Choose(const QString &file)
    {
        TExerciseList *list = Frm->tlDrills;
        for (int i = 0; i < list->RowCount(); ++i)
            if (FileOf(list->Item(i)) == file) list->setCurrentItem(list->Item(i), 0, QItemSelectionModel::ClearAndSelect);
        Frm->UpdateActions();
    }
    QStringList SelectedFiles() const
    {
        QStringList files;
        for (int i = 0; i < Frm->tlDrills->RowCount(); ++i)
            if (Frm->tlDrills->Item(i)->isSelected()) files << FileOf(Frm->tlDrills->Item(i));
        return files;
    }
    QString CurrentFile() const
    {
        auto *item = static_cast<TExerciseItem *>(Frm->tlDrills->currentItem());
        return item ? FileOf(item) : QString();
    }
    QString SavedUserDir = UserDrillDir;
};

// The row chosen before the interface language changes is the current and
// selected one afterwards, the commands on it enabled, as before the change.
TEST_P(OptionsLanguageChange, TheChosenRowStaysChosen)
{
    const LanguageChangeCase &c = GetParam();
    ASSERT_EQ(Frm->tlDrills->RowCount(), 3);
    Choose("b.STM");
    ASSERT_EQ(CurrentFile(), "b.STM");
    ASSERT_TRUE(Frm->miLearn->isEnabled());
    ModalScript options([&c](QDialog *dialog) {
        auto *frm = qobject_cast<TOptFrm *>(dialog);
        ASSERT_TRUE(frm);
        const int to = frm->cbLng->findText(QString::fromLatin1(c.To));
        ASSERT_GE(to, 0);
        frm->cbLng->setCurrentIndex(to);
        frm->btClose->click();
    });
    Frm->miOOptionsExecute();
    ASSERT_TRUE(options.Ran());
    EXPECT_EQ(ZXOptions.Language.Name, QString::fromLatin1(c.To));
    EXPECT_EQ(Frm->tlDrills->RowCount(), 3);
    EXPECT_EQ(CurrentFile(), "b.STM");
    EXPECT_EQ(SelectedFiles(), QStringList{"b.STM"});
    EXPECT_TRUE(Frm->miLearn->isEnabled());
    EXPECT_TRUE(Frm->btLearn->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsLanguageChange,
    testing::Values(LanguageChangeCase{"PolishToEnglish", "Polski", "English", false},
                    LanguageChangeCase{"EnglishToPolish", "English", "Polski", false},
                    LanguageChangeCase{"TheSameLanguage", "Polski", "Polski", false},
                    LanguageChangeCase{"PolishToEnglishInTheFileBrowser", "Polski", "English", true},
                    LanguageChangeCase{"EnglishToPolishInTheFileBrowser", "English", "Polski", true}),
    [](const testing::TestParamInfo<LanguageChangeCase> &info) { return std::string(info.param.Name); });

}  // namespace

namespace {

struct RebuildCase {
    const char *Name;
    // What the user changes in the dialog; nothing when empty.
    std::function<void(TOptFrm *)> Change;
    bool ListReadAgain;
};

void PrintTo(const RebuildCase &c, std::ostream *os) { *os << c.Name; }

class OptionsRebuild : public TreeEditFixture, public testing::WithParamInterface<RebuildCase> {
protected:
    void SetUp() override
    {
        TreeEditFixture::SetUp();
        WriteExercise("a.STM", 10, 50, "Alpha");
        WriteExercise("b.STM", 10, 50, "Beta");
        WriteTree("T", {Node("K", "Drill1.tvt")});
        WriteCategory("T", "Drill1.tvt", {"a.STM"});
        Open("T");
        Select("K");
        ASSERT_TRUE(SaveOptions());
    }
};

// The window redoes what the options it shows depend on, and only when they
// changed: closed with nothing changed, or with a setting the list does not
// show, the list is not read again (it still shows its row, not the one
// another program has added to the list meanwhile).
TEST_P(OptionsRebuild, OnlyWhatChangedIsRedone)
{
    ASSERT_EQ(Frm->tlDrills->RowCount(), 1);
    ASSERT_TRUE(SaveStringsToFile({"a.STM", "b.STM"}, List("T", "Drill1.tvt")));
    DeleteRowCaches(List("T", "Drill1.tvt"));
    ModalScript options([](QDialog *dialog) {
        auto *frm = qobject_cast<TOptFrm *>(dialog);
        ASSERT_TRUE(frm);
        if (GetParam().Change) GetParam().Change(frm);
        frm->btClose->click();
    });
    Frm->miOOptionsExecute();
    ASSERT_TRUE(options.Ran());
    EXPECT_EQ(Frm->tlDrills->RowCount(), GetParam().ListReadAgain ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsRebuild,
    testing::Values(RebuildCase{"NothingChanged", nullptr, false},
                    RebuildCase{"ASettingTheListDoesNotShow", [](TOptFrm *frm) { frm->cbShowFileName->click(); }, false},
                    RebuildCase{"TheMarksTheListShows", [](TOptFrm *frm) { frm->cbPlusMinus->click(); }, true}),
    [](const testing::TestParamInfo<RebuildCase> &info) { return std::string(info.param.Name); });

}  // namespace
