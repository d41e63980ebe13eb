/*
 * Tests for the exercise-kind dialog. ChooseFileType is driven through ModalScript, which clicks a
 * radio button and then OK, Cancel or Escape, and the test checks the returned kind number.
 * TChsFTFrm is also built directly to check its size, title, single selection, starting choice and
 * captions loaded from a message file.
 */
#include "authoring/chsFT.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>

#include "core/cfg.h"
#include "core/hmsg.h"
#include "tests/common/ModalScript.h"
#include "tests/common/TestFolders.h"

namespace {

// Item is the object name of the radio button to click, or null to keep the dialog's starting
// choice; Kind is the number ChooseFileType must return.
struct KindCase {
    const char *Item;
    int Kind;
};
void PrintTo(const KindCase &c, std::ostream *os) { *os << (c.Item ? c.Item : "AtOnce"); }

class KindChoice : public testing::TestWithParam<KindCase> {
protected:
    TestFolders Folders;
};

TEST_P(KindChoice, OkGivesTheKindOfTheTickedChoice)
{
    const KindCase c = GetParam();
    ModalScript script([&c](QDialog *dialog) {
        if (c.Item) dialog->findChild<QRadioButton *>(c.Item)->click();
        dialog->findChild<QPushButton *>("btOK")->click();
    });
    EXPECT_EQ(ChooseFileType(), c.Kind);
}

// Object names do not equal kind numbers: teItem4 gives 6, teItem6 gives 9 and teItem14 gives 20.
// The null case keeps the default teItem0 and expects 0.
INSTANTIATE_TEST_SUITE_P(Choices, KindChoice,
                         testing::Values(KindCase{nullptr, 0}, KindCase{"teItem2", 2}, KindCase{"teItem4", 6},
                                         KindCase{"teItem6", 9}, KindCase{"teItem14", 20}, KindCase{"teItem12", 15},
                                         KindCase{"teItem13", 16}, KindCase{"teItem8", 11}),
                         [](const testing::TestParamInfo<KindCase> &info) {
                             return std::string(info.param.Item ? info.param.Item : "AtOnce");
                         });

// teItem9 is ticked before cancelling, so the -1 cannot come from an empty choice; both Cancel and
// Escape are tried.
TEST(KindDialog, CancelAndEscapeGiveMinusOneWhateverIsTicked)
{
    TestFolders folders;
    for (const bool escape : {false, true}) {
        ModalScript script([escape](QDialog *dialog) {
            dialog->findChild<QRadioButton *>("teItem9")->click();
            if (escape)
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                dialog->findChild<QPushButton *>("btCancel")->click();
        });
        EXPECT_EQ(ChooseFileType(), -1) << escape;
    }
}

// Clicking each of the 15 buttons must leave exactly one ticked, and the 15 chosen kinds must all
// differ. The kinds 3, 5, 8, 17, 18 and 19 must never come out.
TEST(KindDialog, OffersFifteenKindsInOneGroupNeverAGroupMember)
{
    TestFolders folders;
    TChsFTFrm frm;
    ASSERT_EQ(frm.Items.size(), 15);
    EXPECT_EQ(frm.size(), QSize(652, 332));
    EXPECT_EQ(frm.windowTitle(), "Type of exercise");
    EXPECT_FALSE(frm.windowFlags() & Qt::WindowCloseButtonHint);
    QSet<int> kinds;
    for (QRadioButton *item : frm.Items) {
        item->click();
        int ticked = 0;
        for (QRadioButton *other : frm.Items) ticked += other->isChecked();
        EXPECT_EQ(ticked, 1) << item->objectName().toStdString();
        kinds << frm.GetChosenKind();
    }
    EXPECT_EQ(kinds.size(), 15);
    for (int member : {3, 5, 8, 17, 18, 19}) EXPECT_FALSE(kinds.contains(member)) << member;
}

// The first dialog ticks teItem7 and is destroyed at the end of its block; the second must start
// again at teItem0 with kind 0, so no choice carries over between openings.
TEST(KindDialog, EveryOpeningStartsWithMultipleChoice)
{
    TestFolders folders;
    {
        TChsFTFrm frm;
        frm.Item("teItem7")->click();
    }
    TChsFTFrm frm;
    EXPECT_TRUE(frm.Item("teItem0")->isChecked());
    EXPECT_EQ(frm.GetChosenKind(), 0);
}

// The message file sets only two keys. teItem0 and teItem6 take those captions, while teItem12 and
// teItem4 keep their built-in texts. ProgramDir is restored and the messages freed straight after
// use, so later tests see the old state.
TEST(KindDialog, CaptionsComeFromTheMessagesWithTheBuiltInOnesAsDefault)
{
    TestFolders folders;
    folders.WriteFile("program/kinds.msg", QByteArray("[Messages]\r\nhmsgFileType0=Multiple choice\r\n"
                                                      "hmsgMainType2=Translation\r\n"));
    const QString savedProgram = ProgramDir;
    ProgramDir = folders.ProgramDir();
    LoadMessages("kinds.msg");
    TChsFTFrm frm;
    frm.LocalizeKindCaptions();
    FreeMessages();
    ProgramDir = savedProgram;
    EXPECT_EQ(frm.Item("teItem0")->text(), "Multiple choice");
    EXPECT_EQ(frm.Item("teItem6")->text(), "Translation");
    EXPECT_EQ(frm.Item("teItem12")->text(), QString::fromUtf8("Uzupełnianie tekstów przez przeciąganie"));
    EXPECT_EQ(frm.Item("teItem4")->text(), QString::fromUtf8("Transformacje z podanym początkiem"));
}

}  // namespace
