/*
 * Checks the protection password prompt TPWDFrm and the commands it guards. SamePassword is
 * checked on a table of stored and typed pairs. The PasswordPrompt fixture sets the password Tajne
 * and sends message boxes to a recorder; each test drives the modal prompt with keys and buttons
 * from a script while AskProtectionPassword waits. PasswordStoredElsewhere writes a password only
 * into the options file and checks that each guarded command asks for it first.
 */
#include "main/pwd.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <utility>

#include "authoring/dict.h"
#include "core/cfg.h"
#include "core/students.h"
#include "main/opt.h"
#include "platform/SafeFile.h"
#include "tests/common/ModalScript.h"
#include "tests/common/RecordingBoxes.h"
#include "tests/common/TestFolders.h"
#include "tests/main/TreeEditFixture.h"

namespace {

// Stored and Typed are UTF-8 literals, so the Polish letters reach the comparison intact; Same is
// the expected answer.
struct PasswordCase {
    const char *Name;
    const char *Stored;
    const char *Typed;
    bool Same;
};
void PrintTo(const PasswordCase &c, std::ostream *os) { *os << c.Name; }

class PasswordComparison : public testing::TestWithParam<PasswordCase> {};

TEST_P(PasswordComparison, IgnoresLetterCaseOnly)
{
    const PasswordCase &c = GetParam();
    // The typed text is passed first and the stored password second.
    EXPECT_EQ(TPWDFrm::SamePassword(QString::fromUtf8(c.Typed), QString::fromUtf8(c.Stored)), c.Same);
}

// Polish capitals match their small letters. A shorter or empty typed text never matches the whole
// password.
INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordComparison,
    testing::Values(PasswordCase{"StoredLowerTypedUpper", "secret", "SECRET", true},
                    PasswordCase{"StoredUpperTypedLower", "SECRET", "secret", true},
                    PasswordCase{"PolishLetters", "zażółć", "ZAŻÓŁĆ", true},
                    // No capital in the code page: the letter must match as it is.
                    PasswordCase{"SharpSStays", "straße", "STRASSE", false},
                    PasswordCase{"Shorter", "secret", "secre", false},
                    PasswordCase{"Empty", "secret", "", false}),
    [](const testing::TestParamInfo<PasswordCase> &info) { return std::string(info.param.Name); });

class PasswordPrompt : public testing::Test {
protected:
    // Message boxes go to Boxes, which keeps each one's text, icon, buttons and sound instead of
    // showing it.
    void SetUp() override
    {
        SetZXMessageBoxes(&Boxes);
        ZXOptions.Program.ProtectPassword = "Tajne";
    }
    void TearDown() override
    {
        // The password is cleared again so it cannot reach a later test in the same process.
        SetZXMessageBoxes(nullptr);
        ZXOptions.Program.ProtectPassword.clear();
    }
    TestFolders Folders;
    RecordingBoxes Boxes;
};

// Typed in capitals, Tajne is taken on Return with no message. The display text, read after
// typing, must not show the letters, so the field hides them.
TEST_F(PasswordPrompt, EnterChecksAndTheRightPasswordInAnyCaseIsTaken)
{
    QString echo;
    ModalScript script([&](QDialog *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>("eProtect");
        echo = edit->displayText();
        QTest::keyClicks(edit, "TAJNE");
        echo = edit->displayText();
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_TRUE(AskProtectionPassword());
    EXPECT_TRUE(script.Ran());
    EXPECT_TRUE(Boxes.Texts.isEmpty());
    EXPECT_FALSE(echo.contains("TAJNE")) << "the password was shown in clear";
}

// A wrong password gives a single "Invalid password" box (icon 2, buttons 0, no sound). The prompt
// stays open with the text kept, and only Escape then ends it with false.
TEST_F(PasswordPrompt, WrongPasswordIsSaidAndThePromptStaysUntilEscape)
{
    bool stayed = false;
    QString kept;
    ModalScript script([&](QDialog *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>("eProtect");
        QTest::keyClicks(edit, "wrong");
        dialog->findChild<QPushButton *>("btOK")->click();
        stayed = dialog->isVisible();
        kept = edit->text();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(AskProtectionPassword());
    EXPECT_TRUE(stayed);
    EXPECT_EQ(kept, "wrong");
    ASSERT_EQ(Boxes.Texts, QStringList{"Invalid password"});
    EXPECT_EQ(Boxes.Icons[0], 2);
    EXPECT_EQ(Boxes.ButtonSets[0], 0);
    EXPECT_EQ(Boxes.Sounds[0], QString());
}

// Cancel gives false even with the right password typed, and no message is shown.
TEST_F(PasswordPrompt, CancelGivesFalse)
{
    ModalScript script([](QDialog *dialog) {
        QTest::keyClicks(dialog->findChild<QLineEdit *>("eProtect"), "tajne");
        dialog->findChild<QPushButton *>("btCancel")->click();
    });
    EXPECT_FALSE(AskProtectionPassword());
    EXPECT_TRUE(Boxes.Texts.isEmpty());
}

TEST_F(PasswordPrompt, HasItsCaptionAndSize)
{
    TPWDFrm frm;
    EXPECT_EQ(frm.windowTitle(), "Protection");
    // The caption, size and hidden echo are pinned as the prompt is built.
    EXPECT_EQ(frm.size(), QSize(276, 123));
    EXPECT_EQ(frm.eProtect->echoMode(), QLineEdit::Password);
}

// Every command the password guards, run after another program on the data
// folder stored a protection password that this program's copy lacks.
struct GuardedCase {
    const char *Name;
    // Runs one guarded command on the main window that the fixture opened.
    std::function<void(TMainFrm &)> Command;
};
void PrintTo(const GuardedCase &c, std::ostream *os) { *os << c.Name; }

class PasswordStoredElsewhere : public TreeEditFixture, public testing::WithParamInterface<GuardedCase> {
protected:
    // Category K of tree T is opened with a.STM selected, so both edit commands have an exercise
    // to act on. Editing and dictionary editing are switched on so the password is the only thing
    // in the way.
    void SetUp() override
    {
        TreeEditFixture::SetUp();
        // The students a dialog shows, as the program's start makes them.
        OldStudents = std::exchange(Students, &OwnStudents);
        ZXOptions.Program.EditingEnabled = true;
        ZXOptions.DictionaryEditEnabled = true;
        WriteExercise("a.STM", 10, 50, "Alpha");
        WriteTree("T", {Node("K", "Drill1.tvt")});
        WriteCategory("T", "Drill1.tvt", {"a.STM"});
        Open("T");
        Select("K");
        Frm->tlDrills->SelectOnly(0);
        // This program's options as stored, then the other's password over them.
        ASSERT_TRUE(SaveOptions());
        // Same options as saved a moment ago, with only the password added, as another program
        // sharing the folder would leave them.
        TZXOptions theirs = ZXOptions;
        theirs.Program.ProtectPassword = "teacher";
        ASSERT_TRUE(WriteFileSafely(OptionsFileName(), OptionsToBytes(theirs)));
        // Memory still has no password, so a prompt can come only from rereading the file.
        ASSERT_TRUE(ZXOptions.Program.ProtectPassword.isEmpty());
    }
    void TearDown() override
    {
        // The dictionary case installs a prompt hook, and clearing it keeps that hook from later
        // tests.
        SetDictPasswordPrompt(nullptr);
        // Nor does a later test get a dialog that a command here showed.
        delete OptFrm;
        OptFrm = nullptr;
        // Restores the pointer swapped in SetUp before OwnStudents goes away with the fixture.
        Students = OldStudents;
        TreeEditFixture::TearDown();
    }
    TStudents OwnStudents;
    TStudents *OldStudents = nullptr;
};

// The password is asked for first; cancelled, the command does nothing.
TEST_P(PasswordStoredElsewhere, IsAskedForBeforeTheCommandGoesOn)
{
    // Rejects the first dialog and keeps its name: it must be the prompt, not the command's own
    // window.
    QString first;
    ModalScript script([&first](QDialog *dialog) {
        first = dialog->objectName();
        dialog->reject();
    });
    GetParam().Command(*Frm);
    EXPECT_TRUE(script.Ran());
    EXPECT_EQ(first, "PWDFrm");
    // The password read from the file is now in ZXOptions, and no dialog of the command is left
    // open.
    EXPECT_EQ(ZXOptions.Program.ProtectPassword, "teacher");
    EXPECT_TRUE(OpenDialogs.isEmpty());
}

// Covers options, students, both edit commands and the dictionary gate. The gate asks through the
// hook set here and gives false once the prompt is rejected.
INSTANTIATE_TEST_SUITE_P(
    Commands, PasswordStoredElsewhere,
    testing::Values(GuardedCase{"Options", [](TMainFrm &frm) { frm.miOOptionsExecute(); }},
                    GuardedCase{"Students", [](TMainFrm &frm) { frm.miOStudentClick(); }},
                    GuardedCase{"EditFromTheToolbar", [](TMainFrm &frm) { frm.tbEditClick(); }},
                    GuardedCase{"EditFromTheList", [](TMainFrm &frm) { frm.pmEditClick(); }},
                    GuardedCase{"DictionaryChanges",
                                [](TMainFrm &) {
                                    SetDictPasswordPrompt(AskProtectionPassword);
                                    TDictFrm dictionary;
                                    EXPECT_FALSE(dictionary.PasswordGate());
                                }}),
    [](const testing::TestParamInfo<GuardedCase> &info) { return std::string(info.param.Name); });

}  // namespace
