// A student another program deleted: a session's end asks who is learning
// with the name prompt offering the name the result was to go under (not
// the first student, which one Return would file it under), and the
// students dialog tells a command on the student before it asks anything.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "core/cfg.h"
#include "core/students.h"
#include "main/stname.h"
#include "main/stud.h"
#include "platform/SafeFile.h"
#include "sessions/SessionServices.h"
#include "tests/common/ModalScript.h"
#include "tests/main/StudentsFixture.h"

namespace {

class StudentGone : public StudentsFixture {
protected:
    void SetUp() override
    {
        StudentsFixture::SetUp();
        ZXOptions.ShowStudentsAtStart = true;
        ZXOptions.StudentName = "Bartek";
        ZXOptions.UseDefaultStudent = false;
        WriteStudents({"Ola", "Bartek", "Bolek"}, true);
        // As this program's start read them.
        Students->LoadFromFile();
    }
    void TearDown() override
    {
        SetStudentNamePrompt(nullptr);
        StudentsFixture::TearDown();
    }
    // What another program leaves: Bartek deleted.
    void DeleteElsewhere() { WriteStudents({"Ola", "Bolek"}, true); }
};

TEST_F(StudentGone, TheSessionsNamePromptOffersTheNameTheResultWasToGoUnder)
{
    DeleteElsewhere();
    SetStudentNamePrompt([](const QString &offered) { return AskStudentName(offered); });
    QString shown;
    ModalScript script([&shown](QDialog *dialog) {
        shown = dialog->findChild<QComboBox *>("cbstudents")->currentText();
        dialog->findChild<QPushButton *>("btOK")->click();
    });
    TStatItem record;
    record.FileName = "new.MLT";
    record.Questions = 4;
    SessionServices().AppendStatistics(ZXOptions.StudentName, record);
    EXPECT_TRUE(script.Ran());
    EXPECT_EQ(shown, "Bartek");
    // The one box said the student is gone.
    ASSERT_EQ(Boxes.Texts.size(), 1);
    EXPECT_TRUE(Boxes.Texts[0].contains("Bartek"));
    EXPECT_EQ(StoredStudents(), (QStringList{"Ola", "Bolek", "Bartek"}));
}

TEST_F(StudentGone, TheStartsPromptKeepsTheFirstStudent)
{
    QString shown;
    ModalScript script([&shown](QDialog *dialog) {
        shown = dialog->findChild<QComboBox *>("cbstudents")->currentText();
        dialog->findChild<QPushButton *>("btOK")->click();
    });
    EXPECT_EQ(AskStudentName(), "Ola");
    EXPECT_EQ(shown, "Ola");
}

struct TGoneCommand {
    const char *Name;
    void (TStudFrm::*Click)();
};
void PrintTo(const TGoneCommand &c, std::ostream *os) { *os << c.Name; }

class GoneInTheDialog : public StudentGone, public testing::WithParamInterface<TGoneCommand> {};

TEST_P(GoneInTheDialog, IsToldBeforeAnythingIsAsked)
{
    TStudFrm frm;
    frm.lbStudents->setCurrentRow(1);
    ASSERT_EQ(frm.lbStudents->currentItem()->text(), "Bartek");
    DeleteElsewhere();
    // No dialog comes up: the input query of a rename would.
    QString asked;
    ModalScript script([&asked](QDialog *dialog) {
        asked = dialog->objectName();
        dialog->reject();
    });
    (frm.*GetParam().Click)();
    EXPECT_FALSE(script.Ran()) << asked.toStdString();
    // The box it shows is the word that the student is gone, not a question.
    ASSERT_EQ(Boxes.Texts.size(), 1) << Boxes.Texts.join(u'|').toStdString();
    EXPECT_TRUE(Boxes.Texts[0].contains("Bartek"));
    EXPECT_NE(Boxes.ButtonSets[0], 2);
    EXPECT_EQ(frm.lbStudents->count(), 2);
    EXPECT_EQ(StoredStudents(), (QStringList{"Ola", "Bolek"}));
}

INSTANTIATE_TEST_SUITE_P(Commands, GoneInTheDialog,
                         testing::Values(TGoneCommand{"Rename", &TStudFrm::btRenameClick},
                                         TGoneCommand{"Delete", &TStudFrm::btDeleteClick}),
                         [](const testing::TestParamInfo<TGoneCommand> &info) { return std::string(info.param.Name); });

} // namespace
