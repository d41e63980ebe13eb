// The students dialog with a school's shared results file set, while another
// program on the same data folder ends a session: the dialog shows every
// student of the students file beside those of the shared file, a student it
// adds is shown and kept, and the other program's session end drops none.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>

#include <memory>

#include "core/cfg.h"
#include "core/students.h"
#include "core/ui/tools_ui.h"
#include "core/ui/ZXMsgBox.h"
#include "main/stud.h"
#include "platform/SafeFile.h"
#include "tests/common/ModalScript.h"
#include "tests/common/OwnedGlobal.h"
#include "tests/common/RecordingBoxes.h"
#include "tests/common/StudentsFolder.h"
#include "tests/common/TestFolders.h"
#include "tests/main/TwoProgramsFixture.h"
#include "tests/main/helpers/RunningProgram.h"
#include "tests/main/helpers/SecondProgram.h"

namespace {

QStringList Listed(const TStudFrm &frm)
{
    QStringList names;
    for (int i = 0; i < frm.lbStudents->count(); ++i) names << frm.lbStudents->item(i)->text();
    return names;
}

// The input query of the dialog's Add, answered as its user types.
void AddStudent(TStudFrm &frm, const QString &name)
{
    ModalScript script([name](QDialog *dialog) {
        auto *query = qobject_cast<TInputQueryDlg *>(dialog);
        ASSERT_TRUE(query) << dialog->objectName().toStdString();
        query->Edit->setText(name);
        query->OkButton->click();
    });
    frm.btAdd->click();
    EXPECT_TRUE(script.Ran());
}

class SharedStudentsDialog : public TwoProgramsFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TwoProgramsFixture::SetUp());
        Shared = Folders.Root() + "/school/results.dat";
        QDir().mkpath(Folders.Root() + "/school");
        // The school's folders as the other program's user found them: the
        // students file holds students the shared file never named.
        TStudents students;
        TStatItem result = TestResult(Exercise(), 45000.5, 2, 2);
        for (const char *name : {"Bartosz", "Anna", "Bartek", "Celina"}) students.Add().Name = QString::fromLatin1(name);
        students[0].Stats.Add() = result;
        result.Date += 1;
        students[2].Stats.Add() = result;
        ASSERT_TRUE(WriteFileSafely(StudentsFile(), students.SaveToBytes()));
        ASSERT_TRUE(WriteFileSafely(Shared, TStudents::FlatRecord(QStringLiteral("Bartek"), result)));
        // The other program's options and settings: its current student, and the shared file set.
        TZXOptions other = ZXOptions;
        other.StudentName = "Bartosz";
        ASSERT_TRUE(WriteFileSafely(Data() + "Data/zx50.dat", OptionsToBytes(other)));
        QSettings registry(secondprogram::SettingsFolder(Folders.Root(), "B") + "/BorvekSoft/zxr50demo.ini",
                           QSettings::IniFormat);
        registry.setValue("ResultsFile", Shared);
        registry.sync();

        ZXOptions.StudentName = "Anna";
        ZXOptions.SharedStatisticsFile = Shared;
    }
    QStringList StudentsStored() const
    {
        TStudents students;
        EXPECT_TRUE(students.ReadStudents(StoredBytes(StudentsFile())));
        return Described(students);
    }
    QStringList SharedStored() const
    {
        TStudents students;
        EXPECT_TRUE(students.ReadFlatRecords(StoredBytes(Shared)));
        return Described(students);
    }

    QString Shared;
};

TEST_F(SharedStudentsDialog, ShowsAndKeepsEveryStudentOfTheStudentsFileWhileTheOtherEndsASession)
{
    TStudFrm frm;
    EXPECT_EQ(Listed(frm), (QStringList{"Bartosz", "Anna", "Bartek", "Celina"}));
    ASSERT_NO_FATAL_FAILURE(AddStudent(frm, "Ewa"));
    EXPECT_EQ(Listed(frm), (QStringList{"Bartosz", "Anna", "Bartek", "Celina", "Ewa"}));
    {
        TProgram other(Folders.Root(), "B");
        other.Do(QStringLiteral("test ") + Exercise());
        // Its student found as it is, with nothing to say of it.
        for (const QString &told : other.Told) EXPECT_FALSE(told.contains("Bartosz")) << told.toStdString();
    }
    EXPECT_EQ(StudentsStored(), (QStringList{"Bartosz 2", "Anna 0", "Bartek 1", "Celina 0", "Ewa 0"}));
    EXPECT_EQ(SharedStored(), (QStringList{"Bartek 1", "Bartosz 1"}));
    frm.FillList();
    EXPECT_EQ(Listed(frm), (QStringList{"Bartosz", "Anna", "Bartek", "Celina", "Ewa"}));

    // Any of them may be deleted: none is taken for the only one.
    frm.lbStudents->setCurrentRow(4);
    Boxes.Answers = {ZXResultYes};
    frm.btDelete->click();
    EXPECT_EQ(Boxes.Texts.size(), 1) << Boxes.Texts.join(u'|').toStdString();
    EXPECT_EQ(Listed(frm), (QStringList{"Bartosz", "Anna", "Bartek", "Celina"}));
    EXPECT_EQ(StudentsStored(), (QStringList{"Bartosz 2", "Anna 0", "Bartek 1", "Celina 0"}));
}

} // namespace
