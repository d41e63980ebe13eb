// The end of a session whose current student another program renamed or
// deleted since this program read the students: the result goes under the
// new name, or under the name the learner gives when asked, with a word
// either way; a student this program never saw stored is new.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>

#include "core/cfg.h"
#include "core/students.h"
#include "platform/SafeFile.h"
#include "sessions/SessionServices.h"
#include "tests/common/OwnedGlobal.h"
#include "tests/common/TestFolders.h"

namespace {

// Boxes told, and the student-name prompt answered as the real one does:
// a new name is stored first.
class TAskingServices : public TSessionServices {
public:
    int MessageBox(const QString &, const QString &, const QString &text, int, int) override
    {
        Told << text;
        return 1;
    }
    QString AskStudentName(const QString &current) override
    {
        ++Asked;
        if (Answer.isEmpty()) return TSessionServices::AskStudentName(current);
        Students->AddStoredStudent(Answer);
        return Answer;
    }
    QStringList Told;
    QString Answer;
    int Asked = 0;
};

struct TChangedCase {
    const char *Name;
    bool Mixed;            // the mixed-kind test's record, else a session window's
    const char *Current;   // this program's current student
    std::function<void(TStudents &)> Other;   // what another program did to the file meanwhile
    const char *Answer;    // given when asked for the name
    QStringList Stored;    // each "name results"
    const char *Becomes;   // the current student afterwards
    int Asked;
    int Told;
};
void PrintTo(const TChangedCase &c, std::ostream *os) { *os << c.Name; }

QStringList Described(const TStudents &students)
{
    QStringList out;
    for (const TStudentItem &student : students) out << student.Name + QLatin1Char(' ') + QString::number(student.Stats.Count());
    return out;
}

void Rename(TStudents &students) { students[students.IndexOfName(QStringLiteral("Bartek"))].Name = QStringLiteral("Bartosz"); }
void Remove(TStudents &students) { students.Delete(students.IndexOfName(QStringLiteral("Bartek"))); }
void Nothing(TStudents &) {}

class CurrentStudentChanged : public testing::TestWithParam<TChangedCase> {
protected:
    void SetUp() override
    {
        SavedOptions = ZXOptions;
        SavedDirs = {DataDir, ProgramDir};
        DataDir = Folders.DataDir();
        ProgramDir = Folders.ProgramDir();
        Folders.WriteFile(QStringLiteral("program/test.lng"), "[Main]\r\nDefaultStudentName=Student\r\n");
        ZXOptions.Language.FileName = QStringLiteral("test.lng");
        ZXOptions.SharedStatisticsFile.clear();
        QDir().mkpath(DataDir + QStringLiteral("Data"));
        SetSessionServices(&Services);
    }
    void TearDown() override
    {
        SetSessionServices(nullptr);
        ZXOptions = SavedOptions;
        DataDir = SavedDirs[0];
        ProgramDir = SavedDirs[1];
    }
    TestFolders Folders;
    TAskingServices Services;
    TOwnedGlobal<TStudents> OwnStudents{Students};

private:
    TZXOptions SavedOptions;
    QStringList SavedDirs;
};

TEST_P(CurrentStudentChanged, TheResultIsKeptAndWhatHappenedTold)
{
    const TChangedCase &c = GetParam();
    const QString file = DataDir + QStringLiteral("Data/zx50.sta");
    TStudents start;
    for (const char *name : {"Bartek", "Ola"}) {
        TStudentItem &student = start.Add();
        student.Name = QString::fromLatin1(name);
        TStatItem &earlier = student.Stats.Add();
        earlier.FileName = QStringLiteral("mix.QUE");
        earlier.Date = 45000 + student.Name.size();
        earlier.IsTest = 1;
    }
    ASSERT_TRUE(WriteFileSafely(file, start.SaveToBytes()));
    ZXOptions.StudentName = QString::fromLatin1(c.Current);
    ZXOptions.UseDefaultStudent = false;
    // This program reads the students, as its start does.
    Students->LoadFromFile();
    TStudents other;
    other.ReadStudents(start.SaveToBytes());
    c.Other(other);
    ASSERT_TRUE(WriteFileSafely(file, other.SaveToBytes()));

    Services.Answer = QString::fromUtf8(c.Answer);
    if (c.Mixed) {
        SessionServices().UpdateTestStatistics(ZXOptions.StudentName, QStringLiteral("mix.QUE"), 70, 10, 7, 0.01);
    } else {
        TStatItem record;
        record.FileName = QStringLiteral("new.MLT");
        record.IsTest = 1;
        record.Questions = 10;
        SessionServices().AppendStatistics(ZXOptions.StudentName, record);
    }
    TStudents stored;
    QFile back(file);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    stored.ReadStudents(back);
    EXPECT_EQ(Described(stored), c.Stored);
    EXPECT_EQ(ZXOptions.StudentName, QString::fromUtf8(c.Becomes));
    EXPECT_EQ(Services.Asked, c.Asked);
    EXPECT_EQ(Services.Told.size(), c.Told) << Services.Told.join(u'|').toStdString();
    for (const QString &told : Services.Told) EXPECT_TRUE(told.contains(QLatin1String("Bartek"))) << told.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Ends, CurrentStudentChanged,
    testing::Values(
        TChangedCase{"Renamed", false, "Bartek", Rename, "", {"Bartosz 2", "Ola 1"}, "Bartosz", 0, 1},
        TChangedCase{"DeletedAndAnotherChosen", false, "Bartek", Remove, "Ola", {"Ola 2"}, "Ola", 1, 1},
        TChangedCase{"DeletedAndANewNameGiven", false, "Bartek", Remove, "Bartosz", {"Ola 1", "Bartosz 1"}, "Bartosz",
                     1, 1},
        // With nobody to ask, the result goes under the name it had, and that is told.
        TChangedCase{"DeletedWithNoPrompt", false, "Bartek", Remove, "", {"Ola 1", "Bartek 1"}, "Bartek", 1, 1},
        TChangedCase{"NeverStored", false, "Nowy", Nothing, "", {"Bartek 1", "Ola 1", "Nowy 1"}, "Nowy", 0, 0},
        // The mixed-kind test's one record per file: it goes with the student's results.
        TChangedCase{"MixedRenamed", true, "Bartek", Rename, "", {"Bartosz 1", "Ola 1"}, "Bartosz", 0, 1},
        TChangedCase{"MixedDeletedAndAnotherChosen", true, "Bartek", Remove, "Ola", {"Ola 1"}, "Ola", 1, 1},
        TChangedCase{"MixedDeletedAndANewNameGiven", true, "Bartek", Remove, "Bartosz", {"Ola 1", "Bartosz 1"},
                     "Bartosz", 1, 1},
        // A student the file never held gets no mixed-kind record.
        TChangedCase{"MixedNeverStored", true, "Nowy", Nothing, "", {"Bartek 1", "Ola 1"}, "Nowy", 0, 0}),
    [](const testing::TestParamInfo<TChangedCase> &info) { return std::string(info.param.Name); });

} // namespace
