// Two programs on one data folder, each with its own settings, as two
// windows on two displays: the options one of them sets stay set whatever
// the other then saves, and a program that changed nothing writes nothing.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QProcess>

#include <map>
#include <memory>

#include "core/cfg.h"
#include "core/tools.h"
#include "platform/SafeFile.h"
#include "tests/common/TestFolders.h"
#include "tests/main/helpers/SecondProgram.h"

namespace {

// A running program and the commands given to it.
class TProgram {
public:
    TProgram(const QString &root, const QString &name) : Name(name)
    {
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProcess.start(QStringLiteral(ZX_SECOND_PROGRAM), {root, name});
        Expect("started");
    }
    ~TProgram()
    {
        if (FProcess.state() == QProcess::NotRunning) return;
        FProcess.kill();
        FProcess.waitForFinished();
    }
    void Do(const QString &command)
    {
        FProcess.write(command.toLocal8Bit() + '\n');
        Expect("done");
        if (command != QLatin1String("quit")) return;
        EXPECT_TRUE(FProcess.waitForFinished(60000)) << Name.toStdString();
        EXPECT_EQ(FProcess.exitCode(), 0) << Name.toStdString();
    }
    bool Running() const { return FProcess.state() != QProcess::NotRunning; }
    const QString Name;

private:
    void Expect(const QByteArray &answer)
    {
        // A backstop for a program that hangs, never a measure of speed.
        while (!FProcess.canReadLine())
            if (!FProcess.waitForReadyRead(60000) && !FProcess.canReadLine()) {
                ADD_FAILURE() << Name.toStdString() << " gave no answer";
                return;
            }
        EXPECT_EQ(FProcess.readLine().trimmed(), answer) << Name.toStdString();
    }
    QProcess FProcess;
};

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

class TwoPrograms : public testing::TestWithParam<TTwoProgramsCase> {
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
    TZXOptions StoredOptions() const
    {
        QBuffer buffer;
        buffer.setData(Stored());
        buffer.open(QIODevice::ReadOnly);
        TZXOptions options;
        ReadOptions(buffer, options);
        return options;
    }
    TestFolders Folders;
};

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
        if (step.WritesNothing) EXPECT_EQ(Stored(), before);
    }
    c.Expect(StoredOptions());
    // And once both have quit, whatever their quits wrote.
    for (auto &[name, program] : programs)
        if (program->Running()) program->Do("quit");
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

} // namespace
