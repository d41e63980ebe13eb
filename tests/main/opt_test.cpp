/*
 * Checks the options dialog TOptFrm and the comment-set numbering it builds on. Parameterized
 * cases pin how CommentSetNumber reads a ZComm_N file name and how NextCommentSetNumber picks the
 * next free number. The OptionsDialog fixture writes comment-set files into the data folder's
 * Comments folder and shows one dialog per test through Shown(). It replaces the comment-set
 * editor with a recorder, so each request to open the editor becomes one line of text in Calls.
 * Other tests drive the hint limit, sound, language and closing, then check what ZXOptions, the
 * registry and the options file hold.
 */
#include "main/opt.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include "authoring/CIEdit.h"
#include "core/comments.h"
#include "platform/Registry.h"
#include "tests/common/ModalScript.h"
#include "tests/main/OpenFixture.h"

namespace {

// One file name and the number CommentSetNumber must give it; -1 means the name must be rejected.
struct NumberCase {
    const char *Name;
    int Number;
};
// Lets gtest name a failing case by its file name rather than by the raw bytes of the struct.
void PrintTo(const NumberCase &c, std::ostream *os) { *os << c.Name; }

class CommentSetNumbers : public testing::TestWithParam<NumberCase> {};

TEST_P(CommentSetNumbers, OnlyZCommAndAByteNumberCount)
{
    EXPECT_EQ(CommentSetNumber(QString::fromLatin1(GetParam().Name)), GetParam().Number);
}

// The prefix and extension match in any case (zcomm_12.INV gives 12), and only 0 to 255 is
// accepted (256 gives -1). A missing, non-digit, negative, trailing-letter or overflowing number
// also gives -1. Test names are the case indexes.
INSTANTIATE_TEST_SUITE_P(Names, CommentSetNumbers,
                         testing::Values(NumberCase{"ZComm_0.gra", 0}, NumberCase{"ZComm_7.gra", 7},
                                         NumberCase{"zcomm_12.INV", 12}, NumberCase{"ZComm_255.grh", 255},
                                         NumberCase{"ZComm_256.grh", -1}, NumberCase{"ZComm_x.gra", -1},
                                         NumberCase{"ZComm_.gra", -1}, NumberCase{"ZComm_-1.gra", -1},
                                         NumberCase{"ZComm_1x.gra", -1}, NumberCase{"Praise.gra", -1},
                                         NumberCase{"ZComm_99999999999.gra", -1}),
                         [](const auto &info) { return std::to_string(info.index); });

// The next number is one above the highest valid one, so 0, 1 and 7 give 8. With no valid names
// the answer is 1, not 0, and foreign names are skipped.
TEST(CommentSetNumbering, NextNumberSkipsForeignNamesAndStopsAt255)
{
    EXPECT_EQ(NextCommentSetNumber({"ZComm_0.gra", "ZComm_1.gra", "ZComm_7.gra"}), 8);
    EXPECT_EQ(NextCommentSetNumber({}), 1);
    EXPECT_EQ(NextCommentSetNumber({"ZComm_x.gra", "My.gra"}), 1);
    // 254 still leaves room, because 255 is the last number offered.
    EXPECT_EQ(NextCommentSetNumber({"ZComm_254.gra"}), 255);
    // Once 255 is taken there is no next number (-1), even though 3 has free numbers below it.
    EXPECT_EQ(NextCommentSetNumber({"ZComm_255.gra", "ZComm_3.gra"}), -1);
}

// Each test gets the real data folders from OpenFixture. Editor requests are recorded instead of
// opening a window, so New, Copy and Edit can be checked by their arguments alone.
class OptionsDialog : public OpenFixture {
protected:
    void SetUp() override
    {
        OpenFixture::SetUp();
        // Each call becomes "kind language caption file changed"; the expected strings show
        // changed as 1 or 0.
        SetCommentSetEditor([this](int kind, int language, const QString &caption, const QString &file, bool changed) {
            Calls << QStringLiteral("%1 %2 %3 %4 %5").arg(kind).arg(language).arg(caption, file).arg(changed);
        });
    }
    void TearDown() override
    {
        // Clearing the hook lets later tests, and the last test here, reach the real comment-set
        // editor.
        SetCommentSetEditor(nullptr);
        OpenFixture::TearDown();
    }
    // Writes a set with one comment, "Dobrze", and both descriptions set to the given text. That
    // description is what the dialog's boxes list, so tests find a set by it.
    void WriteSet(const QString &name, const QString &description)
    {
        TComments set;
        set.Description1 = description;
        set.Description2 = description;
        set.Add().Comment.Str = "Dobrze";
        QDir().mkpath(DataDir + "Comments");
        set.FileName = DataDir + "Comments/" + name;
        set.SaveToFile();
    }
    // Creates the dialog on first use and then keeps it. A second call in the same test runs
    // FormShow again on the same object, reloading the boxes from ZXOptions.
    TOptFrm &Shown()
    {
        if (!Dialog) Dialog = std::make_unique<TOptFrm>();
        Dialog->FormShow();
        return *Dialog;
    }
    std::unique_ptr<TOptFrm> Dialog;
    QStringList Calls;
};

TEST_F(OptionsDialog, NewOffersTheNumberAfterTheHighest)
{
    // ZComm_x.gra does not count towards the numbering but is still listed, which gives four
    // entries in the box.
    for (const char *name : {"ZComm_0.gra", "ZComm_1.gra", "ZComm_7.gra", "ZComm_x.gra"}) WriteSet(name, name);
    TOptFrm &frm = Shown();
    frm.CommentNew(0);
    frm.CommentNew(1);   // no ".inv" set yet
    // CommentNew(0) reaches the editor as kind 1 with a .gra name and CommentNew(1) as kind 0 with
    // .inv. With no .inv set yet, the first invective number is 1.
    EXPECT_EQ(Calls, QStringList({"1 0 New congratulations ZComm_8.gra 1", "0 0 New invectives ZComm_1.inv 1"}));
    EXPECT_EQ(frm.cbCongratulations->count(), 4);
}

// With 255 taken, neither New nor Copy has a number to use. Each shows one message box, creates no
// file and opens no editor.
TEST_F(OptionsDialog, NewAndCopyRefuseWhen255IsTaken)
{
    WriteSet("ZComm_255.gra", "Full");
    ZXOptions.CongratulationLanguage = 255;
    TOptFrm &frm = Shown();
    // The stored language 255 selects the only set, so Copy has a source and fails only for want
    // of a number.
    ASSERT_EQ(frm.ChosenSet(0), 0);
    frm.CommentNew(0);
    frm.CommentCopy(0);
    EXPECT_TRUE(Calls.isEmpty());
    EXPECT_EQ(Boxes.Texts.size(), 2);
    EXPECT_EQ(QDir(DataDir + "Comments").entryList(QDir::Files), QStringList({"ZComm_255.gra"}));
}

TEST_F(OptionsDialog, AFailedCopyIsReportedAndOpensNoEditor)
{
    WriteSet("ZComm_1.gra", "One");
    // A folder with the target's name makes writing the copy fail, so only the message box may
    // follow.
    QDir().mkpath(DataDir + "Comments/ZComm_2.gra");   // a folder where the copy would go
    ZXOptions.CongratulationLanguage = 1;
    TOptFrm &frm = Shown();
    frm.CommentCopy(0);
    EXPECT_TRUE(Calls.isEmpty());
    EXPECT_EQ(Boxes.Texts.size(), 1);
}

TEST_F(OptionsDialog, CopyOpensTheCopyInTheEditor)
{
    WriteSet("ZComm_1.gra", "One");
    ZXOptions.CongratulationLanguage = 1;
    TOptFrm &frm = Shown();
    frm.CommentCopy(0);
    // The copy takes the next free number, 2. It opens with changed 0, under the source's
    // description.
    EXPECT_EQ(Calls, QStringList({"1 0 Edit congratulations: One ZComm_2.gra 0"}));
    EXPECT_TRUE(QFileInfo(DataDir + "Comments/ZComm_2.gra").isFile());
}

TEST_F(OptionsDialog, DeleteNeedsAYes)
{
    WriteSet("ZComm_1.inv", "One");
    ZXOptions.InvectiveLanguage = 1;
    TOptFrm &frm = Shown();
    // Neither a dismissed box nor No removes the file; the loop checks both answers before Yes is
    // given.
    for (int answer : {int(ZXResultNone), int(ZXResultNo)}) {
        Boxes.Answers = {answer};
        frm.CommentDelete(1);
        EXPECT_TRUE(QFileInfo(DataDir + "Comments/ZComm_1.inv").isFile()) << answer;
    }
    Boxes.Answers = {ZXResultYes};
    frm.CommentDelete(1);
    EXPECT_FALSE(QFileInfo(DataDir + "Comments/ZComm_1.inv").exists());
    // After a Yes the file is gone and the invectives box has nothing left to list.
    EXPECT_EQ(frm.cbInvectives->count(), 0);
}

// Picking a set whose name has no ZComm number and accepting keeps the stored number 3. A stored
// number with no file (9) chooses nothing and survives a Rejected close.
TEST_F(OptionsDialog, AForeignFileNameNeverChangesTheStoredNumber)
{
    WriteSet("Praise.gra", "Praise");
    WriteSet("ZComm_3.gra", "Three");
    ZXOptions.CongratulationLanguage = 3;
    TOptFrm &frm = Shown();
    EXPECT_EQ(frm.cbCongratulations->currentText(), "Three");
    frm.cbCongratulations->setCurrentIndex(0);   // "Praise.gra"
    frm.done(QDialog::Accepted);
    EXPECT_EQ(ZXOptions.CongratulationLanguage, 3);
    // A stored number without a file chooses nothing, and closing keeps it.
    ZXOptions.InvectiveLanguage = 9;
    Shown().done(QDialog::Rejected);
    EXPECT_EQ(ZXOptions.InvectiveLanguage, 9);
}

// The two descriptions differ only in letter case. The box keeps the first match (index 0), so
// Edit opens ZComm_1.gra, with "same" in the caption.
TEST_F(OptionsDialog, TwoSetsOfOneDescriptionChooseTheFirst)
{
    WriteSet("ZComm_1.gra", "Same");
    WriteSet("ZComm_2.gra", "same");
    ZXOptions.CongratulationLanguage = 2;
    TOptFrm &frm = Shown();
    EXPECT_EQ(frm.ChosenSet(0), 0);
    frm.CommentEdit(0);
    EXPECT_EQ(Calls, QStringList({"1 0 Edit congratulations: same ZComm_1.gra 0"}));
}

// A hint limit of 0 leaves the box unticked, and the disabled spin box shows 1. Closing, even with
// Rejected, writes the dialog back: unticked stores 0 whatever the spin box holds, ticked stores
// its 4.
TEST_F(OptionsDialog, HintLimitZeroShowsOneUntickedAndStoresZero)
{
    ZXOptions.HintLimit = 0;
    ZXOptions.Hints = true;
    TOptFrm &frm = Shown();
    EXPECT_FALSE(frm.cbHLimit->isChecked());
    EXPECT_EQ(frm.seHLimit->value(), 1);
    EXPECT_FALSE(frm.seHLimit->isEnabled());
    frm.seHLimit->setValue(4);
    frm.done(QDialog::Rejected);
    EXPECT_EQ(ZXOptions.HintLimit, 0);
    frm.cbHLimit->setChecked(true);
    EXPECT_TRUE(frm.seHLimit->isEnabled());
    frm.done(QDialog::Rejected);
    EXPECT_EQ(ZXOptions.HintLimit, 4);
}

// Sound off disables both effect groups and the question-playing box, and ZXOptions is written at
// once. Turned on again, a file edit is enabled only where its group has no random effect.
TEST_F(OptionsDialog, SoundOffDisablesBothGroupsAndRandomKeepsTheFileEditOff)
{
    ZXOptions.Sound.SoundOn = true;
    ZXOptions.Sound.Correct.RandomEffect = true;
    ZXOptions.Sound.Wrong.RandomEffect = false;
    TOptFrm &frm = Shown();
    frm.cbSoundOn->setChecked(false);
    EXPECT_FALSE(frm.gbCorrect->isEnabled());
    EXPECT_FALSE(frm.gbWrong->isEnabled());
    EXPECT_FALSE(frm.cbPlayQuestions->isEnabled());
    EXPECT_FALSE(ZXOptions.Sound.SoundOn);   // written at once
    frm.cbSoundOn->setChecked(true);
    EXPECT_FALSE(frm.eCFile->isEnabled());
    EXPECT_TRUE(frm.eWFile->isEnabled());
}

// Closing by the close box keeps the changes: the options file and the registry's UserDrillPath
// are written, yet ShowOptions gives false. btClose gives true, and OptFrm stays the same dialog
// across both calls.
TEST_F(OptionsDialog, TheCloseBoxKeepsChangesWritesTheFolderAndGivesFalse)
{
    ZXOptions.TipOfTheDay = true;
    const QString folder = Folders.Root() + "/mine";
    ModalScript script([folder](QDialog *dialog) {
        auto *frm = static_cast<TOptFrm *>(dialog);
        frm->cbTipOfTheDay->setChecked(false);
        frm->cbEditing->setChecked(!ZXOptions.Program.EditingEnabled);
        frm->eUserFolder->setText(folder);
        frm->close();
    });
    // Read before the call, because the script flips the box against the value ZXOptions held at
    // that point.
    const bool editing = !ZXOptions.Program.EditingEnabled;
    EXPECT_FALSE(Frm->ShowOptions());
    EXPECT_TRUE(script.Ran());
    EXPECT_FALSE(ZXOptions.TipOfTheDay);
    EXPECT_EQ(ZXOptions.Program.EditingEnabled, editing);
    EXPECT_EQ(UserDrillDir, folder);
    EXPECT_EQ(OpenUserRegistry()->value("UserDrillPath").toString(), folder);
    // Reading the file back proves the options were written to disk, not only changed in memory.
    TZXOptions stored;
    QFile file(OptionsFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ReadOptions(file, stored);
    EXPECT_FALSE(stored.TipOfTheDay);
    // OK gives true; the dialog is the same one.
    TOptFrm *kept = OptFrm;
    ModalScript ok([](QDialog *dialog) { static_cast<TOptFrm *>(dialog)->btClose->click(); });
    EXPECT_TRUE(Frm->ShowOptions());
    EXPECT_EQ(OptFrm, kept);
}

// The options command with its real windows: the set chosen in the dialog
// opens in the comment-set editor, and what is saved there is in the file.
TEST_F(OptionsDialog, EditOpensTheChosenSetInTheCommentSetEditor)
{
    WriteSet("ZComm_1.gra", "Jeden");
    WriteSet("ZComm_2.gra", "Dwa");
    ZXOptions.CongratulationLanguage = 2;
    // With the recorder removed, Edit opens the real TCIEditFrm. A nested script then changes the
    // text, saves and closes it.
    SetCommentSetEditor(nullptr);
    QString caption, shown;
    bool edited = false;
    ModalScript options([&](QDialog *dialog) {
        auto *frm = qobject_cast<TOptFrm *>(dialog);
        ASSERT_NE(frm, nullptr);
        ModalScript editor([&](QDialog *window) {
            auto *set = qobject_cast<TCIEditFrm *>(window);
            ASSERT_NE(set, nullptr);
            caption = set->windowTitle();
            shown = set->mComment->toPlainText();
            set->mComment->setPlainText(QStringLiteral("Bardzo dobrze"));
            set->btSave->click();
            set->btkoniec->click();
        });
        // Row 0 holds the congratulations, whose chosen set is ZComm_2 through the stored language
        // 2.
        frm->Rows[0].Edit->click();
        edited = editor.Ran();
        frm->btClose->click();
    });
    Frm->miOOptionsExecute();
    EXPECT_TRUE(options.Ran());
    EXPECT_TRUE(edited);
    EXPECT_TRUE(caption.endsWith(QStringLiteral("Dwa"))) << caption.toStdString();
    EXPECT_EQ(shown, QStringLiteral("Dobrze"));
    TComments saved;
    // The new text is read from ZComm_2.gra itself, so the editor's save reached the file the
    // dialog chose.
    ASSERT_TRUE(saved.LoadFromFile(1, 0, "ZComm_2.gra"));
    ASSERT_GT(saved.Count(), 0);
    EXPECT_EQ(saved[0].Comment.Str, QStringLiteral("Bardzo dobrze"));
    EXPECT_TRUE(Boxes.Texts.isEmpty()) << Boxes.Texts.join(u'|').toStdString();
}

// Only .lng files with a [Language] section are listed, sorted by file name as "file - name". The
// stored d.lng wins over b.lng of the same name. Picking b.lng, also English, keeps d.lng stored;
// picking Polski stores both its name and a.lng.
TEST_F(OptionsDialog, LanguagesComeFromTheProgramFolderAndTheSameNameKeepsTheFile)
{
    Folders.WriteFile("program/b.lng", "[Language]\r\nLanguage=English\r\n");
    Folders.WriteFile("program/a.lng", "[Language]\r\nLanguage=Polski\r\n");
    Folders.WriteFile("program/c.lng", "[Main]\r\nDefaultStudentName=X\r\n");
    Folders.WriteFile("program/d.lng", "[Language]\r\nLanguage=English\r\n");
    ZXOptions.Language = {"English", "d.lng"};
    TOptFrm frm;
    EXPECT_EQ(frm.cbLngAll, QStringList({"a.lng - Polski", "b.lng - English", "d.lng - English"}));
    EXPECT_EQ(frm.cbLng->currentIndex(), 2);
    frm.FormShow();
    frm.cbLng->setCurrentIndex(1);
    frm.done(QDialog::Accepted);
    EXPECT_EQ(ZXOptions.Language.FileName, "d.lng");
    frm.cbLng->setCurrentIndex(0);
    frm.done(QDialog::Accepted);
    EXPECT_EQ(ZXOptions.Language.Name, "Polski");
    EXPECT_EQ(ZXOptions.Language.FileName, "a.lng");
}

}  // namespace
