// Two programs on one data folder change its students: the students dialog
// of one opened before the other program stored a student or a result keeps
// what the other stored, its command waiting while the other's change is
// under way, and tells a student the other deleted or renamed;
// a program whose current student the other renamed or deleted files its
// result under the new name, or asks whose it is, and says so.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>

#include <functional>
#include <memory>

#include "core/cfg.h"
#include "core/students.h"
#include "core/tools.h"
#include "core/ui/tools_ui.h"
#include "core/ui/ZXMsgBox.h"
#include "main/stud.h"
#include "platform/SafeFile.h"
#include "tests/common/LockRules.h"
#include "tests/common/OwnedGlobal.h"
#include "tests/common/RecordingBoxes.h"
#include "tests/common/TestFolders.h"
#include "tests/main/TwoProgramsFixture.h"
#include "tests/main/helpers/SecondProgram.h"

namespace {

// A program of the same folder, run as its user runs it, and what it says;
// its locks under the rule locks (LockRules.h, "" for the system's), and
// held at its first change of the file hold when one is named.
class TOtherProgram {
public:
    TOtherProgram(const QString &root, const QString &name, const char *locks = "", const QString &hold = QString())
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (*locks) environment.insert(QString::fromLatin1(lockrules::LocksRule), QString::fromLatin1(locks));
        if (!hold.isEmpty()) environment.insert(QString::fromLatin1(lockrules::HoldRule), hold);
        FProcess.setProcessEnvironment(environment);
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProcess.start(QStringLiteral(ZX_SECOND_PROGRAM), {root, name});
        EXPECT_EQ(NextLine(), "started");
    }
    ~TOtherProgram()
    {
        FProcess.kill();
        FProcess.waitForFinished();
    }
    // The command's "told" boxes, once it is done; "current" gives the
    // status line's student as the one line.
    QStringList Do(const QString &command)
    {
        Begin(command);
        return Done();
    }
    void Begin(const QString &command) { Say(command.toUtf8()); }
    // Lets a program that said "held" go on.
    void Go() { Say("go"); }
    QStringList Done()
    {
        QStringList said;
        for (;;) {
            const QByteArray line = NextLine();
            if (line == "done" || line.isEmpty()) break;
            if (line.startsWith("told ")) said << QString::fromUtf8(line.mid(5));
            else if (line.startsWith("current ")) said << QString::fromUtf8(line.mid(8));
            else ADD_FAILURE() << line.constData();
        }
        return said;
    }
    QByteArray NextLine()
    {
        // A backstop for a program that hangs, never a measure of speed.
        while (!FProcess.canReadLine())
            if (!FProcess.waitForReadyRead(60000) && !FProcess.canReadLine()) {
                ADD_FAILURE() << "the other program gave no answer";
                return QByteArray();
            }
        return FProcess.readLine().trimmed();
    }

private:
    void Say(const QByteArray &line)
    {
        FProcess.write(line + '\n');
        // Now, not when the program is next waited for: it may be waited for only through the lock.
        EXPECT_TRUE(FProcess.waitForBytesWritten(60000));
    }
    QProcess FProcess;
};

// While it lives, this program's locks follow the rule (LockRules.h).
class TLocksRule {
public:
    explicit TLocksRule(const char *rule) : FSet(*rule)
    {
        if (FSet) qputenv(lockrules::LocksRule, rule);
    }
    ~TLocksRule()
    {
        if (FSet) qunsetenv(lockrules::LocksRule);
    }
    TLocksRule(const TLocksRule &) = delete;
    TLocksRule &operator=(const TLocksRule &) = delete;

private:
    bool FSet;
};

// Answers the students dialog's input queries.
class TTypedNames : public IInputQuery {
public:
    bool Ask(const QString &, const QString &, QString &value) override
    {
        if (Names.isEmpty()) return false;
        value = Names.takeFirst();
        return true;
    }
    QStringList Names;
};

void Select(TStudFrm &frm, const QString &name)
{
    const auto rows = frm.lbStudents->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(rows.size(), 1) << name.toStdString();
    frm.lbStudents->setCurrentItem(rows.first());
}

// A data folder of one tree, the demo's «Czasownik "to be"» and the students
// Bartek and Ola with a result each; this process is the first program on
// it, the other is started as its test needs.
class TwoProgramsStudents : public TwoProgramsFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TwoProgramsFixture::SetUp());
        ZXOptions.StudentName = "Ola";
        TStudents students;
        for (const char *name : {"Bartek", "Ola"}) {
            TStudentItem &student = students.Add();
            student.Name = QString::fromLatin1(name);
            TStatItem &earlier = student.Stats.Add();
            earlier.FileName = Exercise();
            earlier.IsTest = 1;
            earlier.Date = 45000 + student.Name.size();
            earlier.Questions = 10;
            earlier.CorrectAnswers = 2;
            earlier.Mark = 2;
        }
        students.SaveToFile(StudentsFile());
        SetInputQuery(&Typed);
    }
    void TearDown() override
    {
        SetInputQuery(nullptr);
        TwoProgramsFixture::TearDown();
    }
    // The options the other program starts with: its current student.
    void WriteOptions(const QString &student)
    {
        TZXOptions options = ZXOptions;
        options.StudentName = student;
        ASSERT_TRUE(WriteFileSafely(Data() + "Data/zx50.dat", OptionsToBytes(options)));
    }
    std::unique_ptr<TOtherProgram> StartOther(const QString &student, const char *locks = "",
                                              const QString &hold = QString())
    {
        WriteOptions(student);
        return std::make_unique<TOtherProgram>(Folders.Root(), "B", locks, hold);
    }
    QStringList StoredStudents() const
    {
        TStudents students;
        QFile file(StudentsFile());
        if (file.open(QIODevice::ReadOnly)) students.ReadStudents(file);
        return Described(students);
    }
    // What this program's boxes said, the question before a deletion left out.
    QStringList Told() const
    {
        QStringList told;
        for (int i = 0; i < Boxes.Texts.size(); ++i)
            if (Boxes.ButtonSets[i] != 2) told << Boxes.Texts[i];
        return told;
    }

    TTypedNames Typed;
};

struct TDialogCase {
    const char *Name;
    const char *Other;      // what the other program does while this dialog is open
    std::function<void(TStudFrm &, TTypedNames &, RecordingBoxes &)> Mine;
    QStringList Stored;     // the students file afterwards, each "name results"
    const char *Told;       // part of the one box this dialog shows, "" for none
    const char *Locks;      // the rule of both programs' locks (LockRules.h), "" for the system's
};
void PrintTo(const TDialogCase &c, std::ostream *os) { *os << c.Name; }

class DialogOpenedFirst : public TwoProgramsStudents, public testing::WithParamInterface<TDialogCase> {};

// The other program's change is under way, the students file held, when
// this dialog's command comes: the command waits for it and changes what it
// stored. Without the lock the other's change would land after the
// command's and undo it.
TEST_P(DialogOpenedFirst, KeepsWhatTheOtherStored)
{
    const TDialogCase &c = GetParam();
    const TLocksRule rule(c.Locks);
    TStudFrm frm;   // opened before the other program does anything
    const std::unique_ptr<TOtherProgram> other = StartOther("Ola", c.Locks, StudentsFile());
    other->Begin(QString::fromUtf8(c.Other).replace(QLatin1String("BeVerb.MLT"), Exercise()));
    ASSERT_EQ(other->NextLine(), "held");
    bool waited = false;
    lockrules::HoldTries::OnHeld = [&] {
        waited = true;
        other->Go();
    };
    c.Mine(frm, Typed, Boxes);
    lockrules::HoldTries::OnHeld = nullptr;
    if (!waited) other->Go();
    other->Done();
    EXPECT_TRUE(waited);
    EXPECT_EQ(StoredStudents(), c.Stored);
    const QStringList told = Told();
    if (*c.Told) {
        ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
        EXPECT_TRUE(told[0].contains(QString::fromUtf8(c.Told))) << told[0].toStdString();
    } else {
        EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
    }
    // The dialog lists the students as stored.
    QStringList listed, stored;
    for (int i = 0; i < frm.lbStudents->count(); ++i) listed << frm.lbStudents->item(i)->text();
    for (const QString &student : c.Stored) stored << student.section(u' ', 0, 0);
    EXPECT_EQ(listed, stored);
}

void Add(TStudFrm &frm, TTypedNames &typed, const QString &name)
{
    typed.Names = {name};
    frm.btAddClick();
}

INSTANTIATE_TEST_SUITE_P(
    Commands, DialogOpenedFirst,
    testing::Values(
        TDialogCase{"AddAfterTheOthersAdd", "student add Bolek",
                    [](TStudFrm &frm, TTypedNames &typed, RecordingBoxes &) { Add(frm, typed, "Ala"); },
                    {"Bartek 1", "Ola 1", "Bolek 0", "Ala 0"}, "", ""},
        TDialogCase{"AddAfterTheOthersResult", "test BeVerb.MLT",
                    [](TStudFrm &frm, TTypedNames &typed, RecordingBoxes &) { Add(frm, typed, "Ala"); },
                    {"Bartek 1", "Ola 2", "Ala 0"}, "", ""},
        TDialogCase{"RenameAfterTheOthersResult", "test BeVerb.MLT",
                    [](TStudFrm &frm, TTypedNames &typed, RecordingBoxes &) {
                        Select(frm, "Ola");
                        typed.Names = {"Aleksandra"};
                        frm.btRenameClick();
                    },
                    {"Bartek 1", "Aleksandra 2"}, "", ""},
        TDialogCase{"DeleteAfterTheOthersAdd", "student add Bolek",
                    [](TStudFrm &frm, TTypedNames &, RecordingBoxes &boxes) {
                        Select(frm, "Bartek");
                        boxes.Answers = {ZXResultYes};
                        frm.btDeleteClick();
                    },
                    {"Ola 1", "Bolek 0"}, "", ""},
        // A student the other deleted or renamed is told, and not made again.
        TDialogCase{"RenameOfAStudentTheOtherDeleted", "student delete Bartek",
                    [](TStudFrm &frm, TTypedNames &typed, RecordingBoxes &) {
                        Select(frm, "Bartek");
                        typed.Names = {"Bartosz"};
                        frm.btRenameClick();
                    },
                    {"Ola 1"}, "Bartek", ""},
        TDialogCase{"DeleteOfAStudentTheOtherRenamed", "student rename Bartek Bartosz",
                    [](TStudFrm &frm, TTypedNames &, RecordingBoxes &boxes) {
                        Select(frm, "Bartek");
                        boxes.Answers = {ZXResultYes};
                        frm.btDeleteClick();
                    },
                    {"Bartosz 1", "Ola 1"}, "Bartek", ""},
        // The locks as a network file system gives them.
        TDialogCase{"AddAfterTheOthersAddUnderNetworkLocks", "student add Bolek",
                    [](TStudFrm &frm, TTypedNames &typed, RecordingBoxes &) { Add(frm, typed, "Ala"); },
                    {"Bartek 1", "Ola 1", "Bolek 0", "Ala 0"}, "", "nfs"}),
    [](const testing::TestParamInfo<TDialogCase> &info) { return std::string(info.param.Name); });

struct TCurrentCase {
    const char *Name;
    std::function<void(TStudFrm &, TTypedNames &, RecordingBoxes &)> Mine;   // done to Bartek here
    const char *Test;       // the other program's command, its current student being Bartek
    QStringList Stored;
    const char *Told;       // part of a box the other program shows
    const char *Current;    // its current student afterwards
};
void PrintTo(const TCurrentCase &c, std::ostream *os) { *os << c.Name; }

class CurrentStudentChanged : public TwoProgramsStudents, public testing::WithParamInterface<TCurrentCase> {};

TEST_P(CurrentStudentChanged, TheOtherProgramsResultIsNeverFiledUnderTheOldNameUnsaid)
{
    const TCurrentCase &c = GetParam();
    const std::unique_ptr<TOtherProgram> other = StartOther("Bartek");
    ASSERT_EQ(other->Do("current"), QStringList({"Bartek"}));
    {
        TStudFrm frm;
        c.Mine(frm, Typed, Boxes);
        frm.done(QDialog::Accepted);
    }
    const QStringList told = other->Do(QString::fromUtf8(c.Test).replace(QLatin1String("BeVerb.MLT"), Exercise()));
    EXPECT_EQ(StoredStudents(), c.Stored);
    EXPECT_TRUE(std::any_of(told.cbegin(), told.cend(), [&c](const QString &text) {
        return text.contains(QString::fromUtf8(c.Told)) && text.contains(QLatin1String("Bartek"));
    })) << told.join(u'|').toStdString();
    EXPECT_EQ(other->Do("current"), QStringList({QString::fromUtf8(c.Current)}));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CurrentStudentChanged,
    testing::Values(
        // Renamed: the new name is known, and the result goes under it.
        TCurrentCase{"Renamed",
                     [](TStudFrm &frm, TTypedNames &typed, RecordingBoxes &) {
                         Select(frm, "Bartek");
                         typed.Names = {"Bartosz"};
                         frm.btRenameClick();
                     },
                     "test BeVerb.MLT", {"Bartosz 2", "Ola 1"}, "Bartosz", "Bartosz"},
        // Deleted: the learner says whose result it is.
        TCurrentCase{"Deleted",
                     [](TStudFrm &frm, TTypedNames &, RecordingBoxes &boxes) {
                         Select(frm, "Bartek");
                         boxes.Answers = {ZXResultYes};
                         frm.btDeleteClick();
                     },
                     "test BeVerb.MLT Ola", {"Ola 2"}, "", "Ola"},
        TCurrentCase{"DeletedAndANewNameGiven",
                     [](TStudFrm &frm, TTypedNames &, RecordingBoxes &boxes) {
                         Select(frm, "Bartek");
                         boxes.Answers = {ZXResultYes};
                         frm.btDeleteClick();
                     },
                     "test BeVerb.MLT Bartłomiej", {"Ola 1", "Bartłomiej 1"}, "", "Bartłomiej"}),
    [](const testing::TestParamInfo<TCurrentCase> &info) { return std::string(info.param.Name); });

} // namespace
