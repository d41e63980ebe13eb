// Two programs on one data folder, each with its own settings, as two
// windows on two displays: the options one of them sets stay set whatever
// the other then saves, and a program that changed nothing writes nothing;
// the password one stores guards the other; a file one holds or a file cut
// is told; the lists both change keep what each added, on a network file
// system too.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <map>
#include <memory>

#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/tools.h"
#include "core/ui/LocksNotice.h"
#include "navdata/TreeEdits.h"
#include "navdata/TreeFiles.h"
#include "platform/FileLock.h"
#include "platform/SafeFile.h"
#include "tests/common/TestFolders.h"
#include "tests/common/LockRules.h"
#include "tests/main/helpers/SecondProgram.h"
#include "tests/main/helpers/RunningProgram.h"

namespace {

struct TStep {
    const char *Program;   // "A" or "B"
    const char *Command;   // "start", or a command of the program
    bool WritesNothing = false;
};

struct TTwoProgramsCase {
    const char *Name;
    bool StartPrompts;   // the student's name asked and the tip shown at the start
    std::vector<TStep> Steps;
    std::function<void(const TZXOptions &)> Expect;
};

void PrintTo(const TTwoProgramsCase &c, std::ostream *os) { *os << c.Name; }

class TwoProgramsFolder : public testing::Test {
protected:
    QString Root() const { return Folders.Root(); }
    QString Data() const { return QDir::cleanPath(secondprogram::DataFolder(Root())) + '/'; }
    QString OptionsFile() const { return Data() + "Data/zx50.dat"; }

    // A tree with one category, and the options of a program that left it
    // there, with the student "Ola".
    void WriteStartFiles(bool prompts)
    {
        QDir().mkpath(secondprogram::ProgramFolder(Root()));
        ASSERT_TRUE(secondprogram::WriteOneCategoryTree(Data()));
        TZXOptions stored;
        stored.ShowStudentsAtStart = prompts;
        stored.TipOfTheDay = prompts;
        stored.StudentName = "Ola";
        stored.DrillCategoryFile = Data() + "Trees/T.cat";
        stored.LastPlace = "Drill1.tvt";
        ASSERT_TRUE(WriteFileSafely(OptionsFile(), OptionsToBytes(stored)));
    }
    QByteArray Stored() const
    {
        QByteArray bytes;
        EXPECT_TRUE(ReadWholeFile(OptionsFile(), bytes));
        return bytes;
    }
    TZXOptions StoredOptions(TOptionsRead *read = nullptr) const
    {
        QBuffer buffer;
        buffer.setData(Stored());
        buffer.open(QIODevice::ReadOnly);
        TZXOptions options;
        const TOptionsRead got = ReadOptions(buffer, options);
        if (read) *read = got;
        return options;
    }
    QString ListFile() const { return Data() + "Trees/T/Drill1.tvt"; }
    TestFolders Folders;
};

class TwoPrograms : public TwoProgramsFolder, public testing::WithParamInterface<TTwoProgramsCase> {};

TEST_P(TwoPrograms, KeepWhatTheOtherStored)
{
    const TTwoProgramsCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(WriteStartFiles(c.StartPrompts));
    std::map<std::string, std::unique_ptr<TProgram>> programs;
    for (const TStep &step : c.Steps) {
        SCOPED_TRACE(std::string(step.Program) + " " + step.Command);
        std::unique_ptr<TProgram> &program = programs[step.Program];
        const QByteArray before = Stored();
        if (std::string(step.Command) == "start") {
            program = std::make_unique<TProgram>(Root(), QString::fromLatin1(step.Program));
        } else {
            ASSERT_TRUE(program && program->Running());
            program->Do(QString::fromLatin1(step.Command));
        }
        EXPECT_EQ(program->Told, QStringList());
        if (step.WritesNothing) {
            EXPECT_EQ(Stored(), before);
        }
    }
    c.Expect(StoredOptions());
    // And once both have quit, whatever their quits wrote.
    for (auto &[name, program] : programs) {
        if (program->Running()) program->Do("quit");
        EXPECT_EQ(program->Told, QStringList());
    }
    c.Expect(StoredOptions());
}

INSTANTIATE_TEST_SUITE_P(
    Options, TwoPrograms,
    testing::Values(
        // Each closes its options dialog with OK after the other did.
        TTwoProgramsCase{"TwoOks",
                         false,
                         {{"A", "start", true},
                          {"B", "start", true},
                          {"A", "tick cbShowFileName on"},
                          {"B", "tick cbEditing on"}},
                         [](const TZXOptions &o) {
                             EXPECT_TRUE(o.ShowFileName);
                             EXPECT_TRUE(o.Program.EditingEnabled);
                         }},
        // A program that changed nothing quits after the other's OK.
        TTwoProgramsCase{"AQuitAfterTheOthersOk",
                         false,
                         {{"A", "start", true},
                          {"B", "start", true},
                          {"B", "tick cbSmallIcons on"},
                          {"A", "quit", true}},
                         [](const TZXOptions &o) { EXPECT_TRUE(o.SmallIcons); }},
        // The dialog shows what the other stored: unticked there, the box is off.
        TTwoProgramsCase{"TheOthersOkShownInTheDialog",
                         false,
                         {{"A", "start", true},
                          {"B", "start", true},
                          {"A", "tick cbShowFileName on"},
                          {"B", "tick cbShowFileName off"}},
                         [](const TZXOptions &o) { EXPECT_FALSE(o.ShowFileName); }},
        // One that only answered its start prompts quits after the other's OK.
        TTwoProgramsCase{"AQuitAfterThePromptsOnly",
                         true,
                         {{"A", "start", true},
                          {"B", "start", true},
                          {"A", "tick cbTipOfTheDay off"},
                          {"B", "quit", true}},
                         [](const TZXOptions &o) {
                             EXPECT_FALSE(o.TipOfTheDay);
                             EXPECT_TRUE(o.ShowStudentsAtStart);
                             EXPECT_EQ(o.StudentName, QStringLiteral("Ola"));
                         }}),
    [](const testing::TestParamInfo<TTwoProgramsCase> &info) { return std::string(info.param.Name); });

// B sets a protection password while A runs: A's options ask for it,
// whatever A knew of the password when it started.
TEST_F(TwoProgramsFolder, ThePasswordTheOtherStoredIsAskedFor)
{
    ASSERT_NO_FATAL_FAILURE(WriteStartFiles(false));
    TProgram a(Root(), "A"), b(Root(), "B");
    b.Do("password teacher");
    EXPECT_EQ(StoredOptions().Program.ProtectPassword, "teacher");
    EXPECT_EQ(a.Do("options"), QStringList{"asked"});
    EXPECT_EQ(StoredOptions().Program.ProtectPassword, "teacher");
    EXPECT_EQ(a.Told + b.Told, QStringList());
}

// The options file cut inside the language's file name while A runs: A's OK
// tells it and writes A's options whole, and the next start speaks A's
// language.
TEST_F(TwoProgramsFolder, ACutOptionsFileIsToldAndWrittenWhole)
{
    ASSERT_NO_FATAL_FAILURE(WriteStartFiles(false));
    for (const char *name : {"zx50pl.lng", "zx50pl.msg", "zx50en.lng", "zx50en.msg"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZX_DEMO_PROGRAM_DIR "/") + name,
                                secondprogram::ProgramFolder(Root()) + name));
    TProgram a(Root(), "A");
    QFile cut(OptionsFile());
    ASSERT_TRUE(cut.resize(40));
    ASSERT_EQ(Stored().right(4), "zx50");
    a.Do("tick cbShowFileName on");
    EXPECT_EQ(a.Told, QStringList{CutOptionsFileText(OptionsFile())});
    TOptionsRead read = TOptionsRead::Cut;
    const TZXOptions stored = StoredOptions(&read);
    EXPECT_EQ(read, TOptionsRead::Whole);
    EXPECT_EQ(stored.Language.FileName, "zx50pl.lng");
    EXPECT_EQ(stored.Language.Name, "Polski");
    EXPECT_TRUE(stored.ShowFileName);
    EXPECT_EQ(stored.StudentName, "Ola");
    TProgram next(Root(), "C");
    EXPECT_EQ(next.Do("language"), QStringList({"language zx50pl.lng", QString::fromUtf8("caption Nawigator ćwiczeń")}));
    EXPECT_EQ(next.Told, QStringList());
}

// While another program holds the options file, OK tells that program as
// the cause and leaves the file as it was; once it lets go, the next OK
// stores the change.
TEST_F(TwoProgramsFolder, AHeldOptionsFileIsToldAsHeld)
{
    ASSERT_NO_FATAL_FAILURE(WriteStartFiles(false));
    TProgram b(Root(), "B");
    const QByteArray before = Stored();
    {
        TFileLock other;
        ASSERT_TRUE(other.Take(OptionsFile()));
        ASSERT_TRUE(other.Holds());
        b.Do("tick cbShowFileName on");
        EXPECT_EQ(b.Told, QStringList{HeldFileMessage(OptionsFile())});
        EXPECT_TRUE(b.Told.value(0).startsWith("Inny program"));
        EXPECT_EQ(Stored(), before);
    }
    b.Told.clear();
    b.Do("tick cbShowFileName on");
    EXPECT_EQ(b.Told, QStringList());
    EXPECT_TRUE(StoredOptions().ShowFileName);
}

// Two programs add to one category's list at once, each a name at a time:
// every name each added stays, the locks being the system's or those of a
// network file system. On a busy machine a program may wait out its lock wait
// while the other adds; it is then told the trees are held, and only the
// names so told may be missing.
class TwoProgramsLists : public TwoProgramsFolder, public testing::WithParamInterface<const char *> {};

TEST_P(TwoProgramsLists, EveryNameEachAddedStays)
{
    ASSERT_NO_FATAL_FAILURE(WriteStartFiles(false));
    constexpr int names = 200;
    TProgram a(Root(), "A", GetParam()), b(Root(), "B", GetParam());
    const QString command = QStringLiteral(" %1").arg(names);
    a.Give("add A" + command);
    b.Give("add B" + command);
    a.Done("add");
    b.Done("add");
    const QStringList told = a.Told + b.Told;
    for (const QString &text : told) EXPECT_TRUE(text.contains(TreesHeldReason())) << text.toStdString();
    QStringList lines;
    ASSERT_TRUE(LoadStringsFromFile(lines, ListFile()));
    QStringList missing;
    for (const char *prefix : {"A", "B"})
        for (int i = 1; i <= names; ++i) {
            const QString name = QStringLiteral("%1%2.STM").arg(QLatin1String(prefix)).arg(i);
            if (!lines.contains(name)) missing << name;
        }
    EXPECT_EQ(lines.size(), 2 * names - told.size());
    EXPECT_EQ(missing.size(), told.size()) << "missing " << missing.join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Locks, TwoProgramsLists, testing::Values("", "nfs"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             return std::string(*info.param ? info.param : "local");
                         });

// Where no lock of any kind can be had (a file system that refuses every
// lock and makes no file exclusively), a program says so once, at the first
// lock it could not take, and goes on: its lists and options are written
// all the same.
TEST_F(TwoProgramsFolder, LocksRefusedAreToldOnceAndTheProgramGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(WriteStartFiles(false));
    TProgram a(Root(), "A", "bare");
    a.Do("add A 3");
    a.Do("tick cbShowFileName on");
    a.Do("add B 2");
    a.Do("tick cbSmallIcons on");
    a.Do("quit");
    EXPECT_EQ(a.Told, QStringList{LocksRefusedText(OptionsFile(), ENOLCK)});
    QStringList lines;
    ASSERT_TRUE(LoadStringsFromFile(lines, ListFile()));
    EXPECT_EQ(lines, QStringList({"A1.STM", "A2.STM", "A3.STM", "B1.STM", "B2.STM"}));
    EXPECT_TRUE(StoredOptions().ShowFileName);
    EXPECT_TRUE(StoredOptions().SmallIcons);
}

} // namespace
