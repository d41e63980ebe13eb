// A tree rename killed at every step of it, and saves killed between their
// write and their rename: a child process stops itself (SIGKILL) just before
// the chosen change of a name on disk. The next start then shows the tree
// once and whole, under its old name or its new one, and removes what the
// killed saves left beside their files, and no file the program did not make.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <map>
#include <QProcess>
#include <QRegularExpression>

#include "core/hmsg.h"
#include "navdata/CategoryLists.h"
#include "navdata/ExerciseRows.h"
#include "navdata/TreeEdits.h"
#include "platform/SafeFile.h"
#include "tests/common/FailingReads.h"
#include "tests/core/ZipFixture.h"
#include "tests/common/EventWait.h"
#include "tests/main/TreeEditFixture.h"
#include "tests/main/TreesShown.h"
#include "tests/main/helpers/TreeRenamer.h"

namespace {

struct TCategory {
    const char *Caption;
    const char *List;
    int Level;
};

// The demo's grammar tree: seven categories, two of them below others.
const TCategory Grammar[] = {{"Czasowniki", "Drill1.tvt", 0},         {"Czas przeszły", "Drill2.tvt", 1},
                             {"Przyimki", "Drill3.tvt", 0},           {"Pytania", "Drill4.tvt", 0},
                             {"Słownictwo", "Drill5.tvt", 0},         {"Słówka z dźwiękiem", "Drill6.tvt", 0},
                             {"Czasownik \"być\"", "Drill7.tvt", 1}};

QStringList ListLines(const QString &list) { return {"ex-" + list + ".STM", "shared.MLT"}; }

// Files of names like those the program's saves make, which it did not make.
const char *const UsersFiles[] = {"data/Data/zx50.tro.JaDWdi",           "data/Data/zx50.tro.zxsave-1234567",
                                  "data/Data/zx50.sta.ZXSAVE-abcdef",    "data/Trees/.zxsave-abcdef",
                                  "data/Trees/Gramatyka.cat.zxsave-ab_de", "drill/Grammar/BeVerb.MLT.zxsave-abcd",
                                  "data/Trees/Notes.zxsave-abcdef/a.txt"};

class KilledSaves : public TreeEditFixture {
protected:
    void SetUp() override
    {
        TreeEditFixture::SetUp();
        delete Frm;
        Frm = nullptr;
    }
    QString Root() const { return Folders.Root(); }

    void WriteStartFiles()
    {
        for (const char *folder : {"data/Trees", "data/Data", "drill"}) QDir(Root() + '/' + folder).removeRecursively();
        QDir().mkpath(Trees());
        QDir().mkpath(DataDir + "Data");
        TTreeNodes grammar;
        for (const TCategory &c : Grammar) {
            TTreeNodes &level = c.Level == 0 ? grammar : grammar.back().Children;
            level.push_back(Node(QString::fromUtf8(c.Caption), c.List));
        }
        WriteTree("Gramatyka", grammar, renamekill::OldCaptions);
        for (const TCategory &c : Grammar) ASSERT_TRUE(SaveStringsToFile(ListLines(c.List), List("Gramatyka", c.List)));
        WriteTree("Typy", {Node("Wybór", "Drill1.tvt")}, "Typy;Kinds");
        ASSERT_TRUE(SaveStringsToFile({"t.MLT"}, List("Typy", "Drill1.tvt")));
        ASSERT_TRUE(SaveStringsToFile({"Typy.cat=1", "Gramatyka.cat=1"}, TreeOrderFile));
        for (const char *name : UsersFiles) Folders.WriteFile(QString::fromUtf8(name), "the user's own\n");
        // A link of such a name is no file of the program's either.
        ASSERT_TRUE(QFile::link(Root() + "/data/Data/zx50.tro.JaDWdi", Root() + "/data/Data/link.zxsave-abcdef"));
    }

    // Runs the child to the step; true when it was killed there, else its
    // count of changes is in changes.
    bool RunChild(const QString &step, const char *mode, int *changes = nullptr)
    {
        QProcess child;
        child.start(QStringLiteral(ZX_TREE_RENAMER), {Root(), step, QString::fromLatin1(mode)});
        EXPECT_TRUE(child.waitForFinished(60000));
        if (child.exitStatus() == QProcess::CrashExit) return true;
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().constData();
        if (changes) *changes = child.readAllStandardOutput().trimmed().toInt();
        return false;
    }

    void Start()
    {
        delete Frm;
        ZXOptions.DrillCategoryFile = Trees() + "Typy.cat";
        Frm = new TMainFrm;
    }

    // Every file below the data and exercise folders, relative to the root.
    QStringList FilesBelow() const
    {
        QStringList files;
        for (const char *folder : {"/data", "/drill"}) {
            QDirIterator it(Root() + folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
            while (it.hasNext()) files << it.next().mid(Root().size() + 1);
        }
        files.sort();
        return files;
    }

    // The files the program did not make are all there as they were; what
    // else is left is no temporary file: no name is another file's name
    // with a mark or random letters after it.
    void ExpectNoLeftovers(const QStringList &files)
    {
        QStringList left = files;
        for (const char *name : UsersFiles) {
            EXPECT_EQ(ReadAll(Root() + '/' + name), "the user's own\n") << name;
            left.removeAll(QString::fromUtf8(name));
        }
        EXPECT_TRUE(QFileInfo(Root() + "/data/Data/link.zxsave-abcdef").isSymLink());
        left.removeAll("data/Data/link.zxsave-abcdef");
        static const QRegularExpression added(QStringLiteral("^(.+)\\.(zxsave-)?[A-Za-z0-9]{6}$"));
        for (const QString &file : left) {
            const QRegularExpressionMatch m = added.match(file);
            EXPECT_FALSE(m.hasMatch() && QFileInfo::exists(Root() + '/' + m.captured(1))) << file.toStdString();
            EXPECT_FALSE(file.contains(".zxsave-")) << file.toStdString();
        }
    }

    // The pages of either name: exactly one, whole, its files and captions
    // of the one name; shown is the name.
    void ExpectOneWholeTree(QString &shown)
    {
        int pages = 0;
        for (int i = 0; i < Frm->pnDrills->count(); ++i) {
            auto *page = qobject_cast<TTreePage *>(Frm->pnDrills->widget(i));
            if (!page || !page->View) continue;
            const QString base = QFileInfo(page->TreeFile).completeBaseName();
            if (base == "Typy") {
                EXPECT_EQ(page->View->AllNodes().size(), 1);
                EXPECT_EQ(Lines(List("Typy", "Drill1.tvt")), QStringList{"t.MLT"});
                continue;
            }
            ++pages;
            shown = base;
            EXPECT_TRUE(base == "Gramatyka" || base == "Nauka") << base.toStdString();
            EXPECT_TRUE(Frm->pnDrills->isTabVisible(i));
            EXPECT_EQ(Frm->pnDrills->tabText(i), base);
            EXPECT_EQ(page->Captions, base == "Nauka" ? renamekill::NewCaptions : renamekill::OldCaptions);
            const QList<TTreeNode *> nodes = page->View->AllNodes();
            ASSERT_EQ(nodes.size(), int(std::size(Grammar))) << base.toStdString();
            for (int n = 0; n < nodes.size(); ++n) {
                ASSERT_TRUE(nodes[n]->Data);
                EXPECT_EQ(nodes[n]->Data->Caption1, QString::fromUtf8(Grammar[n].Caption));
                EXPECT_EQ(Lines(GetListFolder(page->TreeFile) + nodes[n]->Data->ListFile),
                          ListLines(Grammar[n].List));
            }
        }
        EXPECT_EQ(pages, 1);
        // Nothing of the other name is left to take a new tree's name.
        const QString other = shown == "Nauka" ? "Gramatyka" : "Nauka";
        EXPECT_FALSE(QFileInfo::exists(Trees() + other + ".cat"));
        EXPECT_FALSE(QFileInfo::exists(Trees() + other));
    }
};

TEST_F(KilledSaves, ATreeRenameKilledAtAnyStepLeavesTheTreeWholeUnderOneName)
{
    QStringList shown;
    int changes = -1;
    for (int step = 1; step < 40; ++step) {
        SCOPED_TRACE(step);
        WriteStartFiles();
        const bool killed = RunChild(QString::number(step), "rename", &changes);
        Start();
        ExpectOneWholeTree(shown.emplace_back());
        ExpectNoLeftovers(FilesBelow());
        EXPECT_FALSE(QFileInfo::exists(TreeEditJournal(TreeOrderFile)));
        if (HasFatalFailure() || !killed) break;
    }
    // Every step was reached once, the last one finished the rename.
    ASSERT_GE(changes, 4);
    EXPECT_EQ(shown.size(), changes + 1);
    EXPECT_EQ(shown.first(), "Gramatyka");
    EXPECT_EQ(shown.last(), "Nauka");
    EXPECT_EQ(Lines(TreeOrderFile), QStringList({"Typy.cat=1", "Nauka.cat=1"}));
}

TEST_F(KilledSaves, WhatSavesKilledBeforeTheirRenameLeftGoesAtTheNextStart)
{
    WriteStartFiles();
    // Saved again over files that are there: the killed saves leave them whole.
    const QByteArray students = "the students before\n", exercise = "the exercise before\n";
    Folders.WriteFile("data/Data/zx50.sta", students);
    Folders.WriteFile("drill/Grammar/BeVerb.MLT", exercise);
    const QStringList before = FilesBelow();
    for (const char *mode : {"exercise", "students"}) ASSERT_TRUE(RunChild("commit", mode)) << mode;
    // Each save left its whole temporary file beside its target.
    QStringList added = FilesBelow();
    for (const QString &file : before) added.removeAll(file);
    ASSERT_EQ(added.size(), 2) << added.join(' ').toStdString();
    EXPECT_TRUE(added[0].startsWith("data/Data/zx50.sta.")) << added[0].toStdString();
    EXPECT_TRUE(added[1].startsWith("drill/Grammar/BeVerb.MLT.")) << added[1].toStdString();

    Start();
    const QStringList after = FilesBelow();
    for (const QString &file : added) EXPECT_FALSE(after.contains(file)) << file.toStdString();
    for (const QString &file : before) EXPECT_TRUE(after.contains(file)) << file.toStdString();
    ExpectNoLeftovers(after);
    EXPECT_EQ(ReadAll(renamekill::StudentsName(Root())), students);
    EXPECT_EQ(ReadAll(renamekill::ExerciseName(Root())), exercise);
}

// A rename journal an earlier build kept, with the rename it names stopped
// after its first Steps steps (the tree file moved, its list folder moved,
// the order line renamed, the new captions written), or one of lines that
// builds never wrote whole or that names a file outside the trees.
struct TOldJournal {
    const char *Name;
    int Steps;                  // -1: the journal's lines are Lines
    const char *Lines;          // %1: the trees folder, %2: the test's root
    const char *Shown;
};

void PrintTo(const TOldJournal &c, std::ostream *os) { *os << c.Name; }

class OldRenameJournals : public KilledSaves, public testing::WithParamInterface<TOldJournal> {};

TEST_P(OldRenameJournals, AreFinishedOnceOntoTheTreeTheyNameOrRemovedUnused)
{
    const TOldJournal &c = GetParam();
    WriteStartFiles();
    const QString journal = DataDir + "Data/treerename.lst";
    const QString outside = Root() + "/Gramatyka.cat";
    Folders.WriteFile("Gramatyka.cat", "the user's own\n");
    if (c.Steps < 0) {
        Folders.WriteFile("data/Data/treerename.lst", QString::fromUtf8(c.Lines).replace("%1", Trees()).replace("%2", Root()).toUtf8());
    } else {
        Folders.WriteFile("data/Data/treerename.lst",
                          (Trees() + "Gramatyka.cat\n" + Trees() + "Nauka.cat\nGramatyka\n" + renamekill::NewCaptions
                           + "\n").toUtf8());
        if (c.Steps > 0) { ASSERT_TRUE(QFile::rename(Trees() + "Gramatyka.cat", Trees() + "Nauka.cat")); }
        if (c.Steps > 1) { ASSERT_TRUE(QDir().rename(Trees() + "Gramatyka", Trees() + "Nauka")); }
        if (c.Steps > 2) { ASSERT_TRUE(SaveStringsToFile({"Typy.cat=1", "Nauka.cat=1"}, TreeOrderFile)); }
        if (c.Steps > 3) {
            TTextTree tree;
            ASSERT_TRUE(LoadTreeFile(Trees() + "Nauka.cat", tree));
            ASSERT_TRUE(SaveTreeFile(Trees() + "Nauka.cat", renamekill::NewCaptions, tree.Nodes));
        }
    }
    Start();
    QString shown;
    ExpectOneWholeTree(shown);
    EXPECT_EQ(shown, c.Shown);
    EXPECT_EQ(Lines(TreeOrderFile), QStringList({"Typy.cat=1", QString(c.Shown) + ".cat=1"}));
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_FALSE(QFileInfo::exists(TreeEditJournal(TreeOrderFile)));
    EXPECT_EQ(ReadAll(outside), "the user's own\n");
    ExpectNoLeftovers(FilesBelow());
    // Finished once: the next start leaves the tree as it is.
    Start();
    ExpectOneWholeTree(shown);
    EXPECT_EQ(shown, c.Shown);
}

INSTANTIATE_TEST_SUITE_P(
    TreeEdits, OldRenameJournals,
    testing::Values(TOldJournal{"JournalOnly", 0, "", "Nauka"}, TOldJournal{"TreeFileMoved", 1, "", "Nauka"},
                    TOldJournal{"ListFolderMoved", 2, "", "Nauka"}, TOldJournal{"OrderRenamed", 3, "", "Nauka"},
                    TOldJournal{"CaptionsWritten", 4, "", "Nauka"},
                    TOldJournal{"CutShort", -1, "%1Gramatyka.cat\n%1Nauka.cat\nGramatyka\n", "Gramatyka"},
                    TOldJournal{"LastLineCut", -1, "%1Gramatyka.cat\n%1Nauka.cat\nGramatyka\nNauka;Learn",
                                "Gramatyka"},
                    TOldJournal{"FromOutsideTheTrees", -1, "%2/Gramatyka.cat\n%1Nauka.cat\nGramatyka\nNauka;Learning\n",
                                "Gramatyka"},
                    TOldJournal{"ToOutsideTheTrees", -1,
                                "%1Gramatyka.cat\n%1../Nauka.cat\nGramatyka\nNauka;Learning\n", "Gramatyka"},
                    TOldJournal{"NoTreeFile", -1, "%1Gramatyka/Drill1.tvt\n%1Nauka.cat\nGramatyka\nNauka;Learning\n",
                                "Gramatyka"}),
    [](const auto &info) { return std::string(info.param.Name); });

// Every file and folder below the trees, and the order file, with what it holds.
using TTreeFiles = std::map<std::string, std::string>;

// The child run over every step of a tree edit, and what the test looks at
// after each run.
class TreeEditRuns : public KilledSaves {
protected:
    void SetUp() override
    {
        KilledSaves::SetUp();
        WriteZip(renamekill::ArchiveName(Root()),
                 {{"Nauka.cat", "ZX50Nauka;Learning\r\n1\r\n A;A;Drill1.tvt;1\r\n  B;B;Drill2.tvt;0\r\n"},
                  {"Drill1.tvt", "a.STM\r\n"},
                  {"Drill2.tvt", "b.STM\r\n"}});
        WriteStartFiles();
    }
    TTreeFiles TreeFiles() const
    {
        TTreeFiles files;
        QDirIterator it(Trees(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The window indexes the lists it shows; a list's caches go with it.
            const QString suffix = it.fileInfo().suffix();
            if ((suffix == "pl" || suffix == "eng") && QFileInfo::exists(GetListFolder(path) .chopped(1) + ".tvt"))
                continue;
            files[path.mid(Root().size() + 1).toStdString()] = (it.fileInfo().isDir() ? "folder" : ReadAll(path)).toStdString();
        }
        files["order"] = ReadAll(TreeOrderFile).toStdString();
        return files;
    }
    // What the program does with the trees' files when it starts.
    void Restart()
    {
        EXPECT_NE(FinishTreeEdit(TreeOrderFile, Trees()), TLeftTreeEdit::Failed);
        QStringList folders{DataDir + "Data"};
        QDirIterator it(Trees(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) folders << it.next();
        RemoveSafeWriteLeftovers(folders << Trees());
    }
    void Run(const QString &program, const QStringList &arguments)
    {
        ASSERT_EQ(QProcess::execute(program, arguments), 0) << program.toStdString();
    }
    // The files as the window found them, kept on the first step: each later run starts from them.
    void KeepStartFiles() { Run("cp", {"-a", Root() + "/data", Root() + "/data.start"}); }
    void PutBackStartFiles()
    {
        Run("rm", {"-rf", Root() + "/data"});
        Run("cp", {"-a", Root() + "/data.start", Root() + "/data"});
    }
    // Runs the child (see TreeRenamer.h) over every step; each line it
    // prints is given to onLine, which answers the lines that wait for one.
    // Gives the child's number of changes.
    int RunSteps(const char *way, const char *mode, const std::function<void(const QString &line)> &onLine)
    {
        QProcess child;
        child.start(QStringLiteral(ZX_TREE_RENAMER), {Root(), way, mode});
        int changes = -1;
        while (changes < 0 && !HasFatalFailure()) {
            if (!child.canReadLine() && !child.waitForReadyRead(30000)) {
                ADD_FAILURE() << "the child said nothing: " << child.readAllStandardError().constData();
                break;
            }
            if (!child.canReadLine()) continue;
            const QString line = QString::fromUtf8(child.readLine()).chopped(1);
            if (line.startsWith("done ")) changes = line.mid(5).toInt();
            else onLine(line);
            if (line.startsWith("killed ") || line.startsWith("paused ") || line.startsWith("finished ")) child.write("\n");
        }
        EXPECT_TRUE(child.waitForFinished(30000));
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().constData();
        return changes;
    }
    // Every tree once and whole: no journal, an order line for every tree
    // file and folder and a tree file for every order line, every list a
    // category names there and no other.
    void ExpectEveryTreeOnceAndWhole()
    {
        EXPECT_FALSE(QFileInfo::exists(TreeEditJournal(TreeOrderFile)));
        QStringList order;
        ASSERT_TRUE(LoadStringsFromFile(order, TreeOrderFile));
        EXPECT_EQ(QStringList(order).removeDuplicates(), 0) << order.join('|').toStdString();
        QStringList bases;
        for (const TTreeOrderEntry &entry : ParseTreeOrder(order)) {
            const QString base = QFileInfo(entry.FileName).completeBaseName();
            bases << base;
            TTextTree tree;
            EXPECT_TRUE(LoadTreeFile(Trees() + entry.FileName, tree) && tree.Error.isEmpty()) << base.toStdString();
            QStringList named;
            WalkNodes(tree.Nodes, [&named](const TTreeNodeRec &node, int) { named << node.Data->ListFile; });
            QStringList lists = QDir(Trees() + base).entryList({"*.tvt"}, QDir::Files);
            named.sort();
            lists.sort();
            EXPECT_EQ(lists, named) << base.toStdString();
        }
        QStringList users;
        for (const char *name : UsersFiles) users << QFileInfo(Root() + '/' + name).absolutePath() << Root() + '/' + name;
        for (const QFileInfo &entry : QDir(Trees()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            EXPECT_TRUE(users.contains(entry.absoluteFilePath())
                        || bases.contains(entry.isDir() ? entry.fileName() : entry.completeBaseName()))
                << entry.fileName().toStdString();
    }
};

class KilledTreeEdits : public TreeEditRuns, public testing::WithParamInterface<const char *> {};

TEST_P(KilledTreeEdits, AKillAtAnyStepLeavesTheEditWholeOrUndone)
{
    TTreeFiles before;
    QList<TTreeFiles> killed;
    const int changes = RunSteps("each", GetParam(), [&](const QString &line) {
        ASSERT_EQ(line, QString("killed %1").arg(killed.size() + 1));
        // Killed before its first change, the command left the files as the window found them.
        if (killed.isEmpty()) KeepStartFiles();
        Restart();
        killed << TreeFiles();
        if (killed.size() == 1) before = killed.first();
        ExpectNoLeftovers(FilesBelow());
        PutBackStartFiles();
    });
    Restart();
    const TTreeFiles after = TreeFiles();
    EXPECT_NE(after, before);
    EXPECT_FALSE(QFileInfo::exists(TreeEditJournal(TreeOrderFile)));
    // Killed before each change once: every kill left the trees as they were or as the edit makes them.
    ASSERT_EQ(killed.size(), changes);
    ASSERT_GE(changes, 3);
    for (int i = 0; i < killed.size(); ++i) {
        SCOPED_TRACE(i + 1);
        if (killed[i] != before) {
            EXPECT_EQ(killed[i], after);
        }
    }
    EXPECT_EQ(killed.last(), after);
}

INSTANTIATE_TEST_SUITE_P(TreeEdits, KilledTreeEdits,
                         testing::Values("newtree", "import", "importinto", "deletetree", "deletecategory",
                                         "addcategory", "paste"),
                         [](const auto &info) { return std::string(info.param); });

// A second program started while the first is between two steps of its
// edit: its start leaves the edit alone, its own edit is told and not made,
// and the first program's edit goes through whole. Unheld: a program that
// does not look for the hold (an earlier build) takes the staged contents
// away before the commit: the edit is then told and changes nothing.
// Linked: it puts links to a file outside the trees in their place, which
// are never put in place of the tree's files, and nothing outside changes.
struct TSecondProgram {
    const char *Mode;
    bool Unheld;
    bool Linked = false;
};

void PrintTo(const TSecondProgram &c, std::ostream *os)
{
    *os << c.Mode << (c.Unheld ? " unheld" : "") << (c.Linked ? " linked" : "");
}

class SecondPrograms : public TreeEditRuns, public testing::WithParamInterface<TSecondProgram> {
protected:
    // The edit under way holds the trees until the test lets it go on: each
    // command meeting it waits out the lock wait, kept short here.
    void SetUp() override
    {
        TreeEditRuns::SetUp();
        SetSharedFileWaitMs(100);
    }
    void TearDown() override
    {
        SetSharedFileWaitMs(-1);
        TreeEditRuns::TearDown();
    }
    // The staged contents the journal names while it is only begun.
    QStringList StagedWhileBegun() const
    {
        QStringList staged;
        const QStringList lines = QString::fromUtf8(ReadAll(TreeEditJournal(TreeOrderFile))).split('\n');
        if (lines.size() < 2 || lines[1] != "begun") return staged;
        for (const QString &line : lines)
            if (line.startsWith("w;") && QFileInfo::exists(TreeEditStagedName(line.mid(2))))
                staged << TreeEditStagedName(line.mid(2));
        return staged;
    }
};

TEST_P(SecondPrograms, LeaveAnEditToTheProgramMakingIt)
{
    const TSecondProgram &c = GetParam();
    const QString outside = Root() + "/outside.txt";
    Folders.WriteFile("outside.txt", "the user's own\n");
    TTreeFiles before;
    QList<TTreeFiles> finished;
    QList<bool> disturbed;
    QString told;
    int paused = 0, refused = 0;
    const int changes = RunSteps("pause", c.Mode, [&](const QString &line) {
        if (line.startsWith("paused ")) {
            SCOPED_TRACE(line.toStdString());
            if (++paused == 1) {
                KeepStartFiles();
                before = TreeFiles();
            }
            const bool journaled = QFileInfo::exists(TreeEditJournal(TreeOrderFile));
            const QByteArray journal = ReadAll(TreeEditJournal(TreeOrderFile));
            const TTreeFiles files = TreeFiles();
            // A journal on disk belongs to an edit that holds the trees.
            const bool held = !TTreeEdit(TreeOrderFile, Trees()).Hold();
            if (journaled) {
                EXPECT_TRUE(held);
            }
            refused += held;
            // The second program starts, and asks for a tree of its own while the edit holds them.
            Start();
            EXPECT_EQ(ReadAll(TreeEditJournal(TreeOrderFile)), journal);
            EXPECT_EQ(TreeFiles(), files);
            if (held) {
                Boxes.Texts.clear();
                Names = {{true, "Inne", "Other"}, {false, "", ""}};
                Frm->NewTree();
                EXPECT_EQ(Boxes.Texts, QStringList{QString::fromUtf8("Nie udało się utworzyć drzewa \"Inne\": "
                                                                     "Drzewa ćwiczeń zmienia teraz inny program")});
                EXPECT_EQ(TreeFiles(), files);
            }
            delete Frm;
            Frm = nullptr;
            const QStringList staged = c.Unheld ? StagedWhileBegun() : QStringList();
            for (const QString &file : staged) {
                QFile::remove(file);
                if (c.Linked) {
                    ASSERT_TRUE(QFile::link(outside, file));
                }
            }
            disturbed << !staged.isEmpty();
        } else if (line.startsWith("told ")) {
            told = line.mid(5);
        } else if (line.startsWith("finished ")) {
            SCOPED_TRACE(line.toStdString());
            // What the first program told, and what it left.
            if (disturbed.last()) EXPECT_FALSE(told.isEmpty());
            else EXPECT_EQ(told, "");
            if (disturbed.last() && c.Linked) {
                EXPECT_TRUE(told.contains(QString::fromUtf8("Ścieżka prowadzi przez dowiązanie poza folder drzew")))
                    << told.toStdString();
            }
            EXPECT_EQ(ReadAll(outside), "the user's own\n");
            Restart();
            finished << TreeFiles();
            ExpectEveryTreeOnceAndWhole();
            ExpectNoLeftovers(FilesBelow());
            PutBackStartFiles();
        } else {
            ADD_FAILURE() << line.toStdString();
        }
    });
    Restart();
    const TTreeFiles after = TreeFiles();
    ASSERT_EQ(finished.size(), changes);
    ASSERT_GE(changes, 3);
    EXPECT_NE(after, before);
    for (int i = 0; i < finished.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(finished[i], disturbed[i] ? before : after);
    }
    // The edit held the trees from its journal's first write to its last step.
    EXPECT_GE(refused, 5);
    // Staged contents there were to take away.
    if (c.Unheld) {
        EXPECT_TRUE(disturbed.contains(true));
    }
}

INSTANTIATE_TEST_SUITE_P(TreeEdits, SecondPrograms,
                         testing::Values(TSecondProgram{"rename", false}, TSecondProgram{"import", false},
                                         TSecondProgram{"rename", true}, TSecondProgram{"rename", true, true}),
                         [](const auto &info) {
                             return std::string(info.param.Mode) + (info.param.Unheld ? "Unheld" : "")
                                    + (info.param.Linked ? "Linked" : "");
                         });

// Two programs on one data folder: the second (the child) adds a category to
// the grammar tree, or renames the tree, while the first shows the trees as
// it read them. A command of the first on what still stands goes on over
// the tree as stored, keeping the other program's category; one on a tree
// renamed meanwhile writes nothing and is told once the trees are shown as
// stored, the tree found again under its new name with its category chosen;
// made again there, it goes through. Every category either program stored
// stays, unless the command takes it away, and every list is named by one
// category.
struct TStaleCase {
    const char *Other;     // the second program's command
    const char *Command;   // the first program's
};
void PrintTo(const TStaleCase &c, std::ostream *os) { *os << c.Other << " then " << c.Command; }

class StaleViews : public TreeEditRuns, public testing::WithParamInterface<TStaleCase> {
protected:
    // The first program, showing the grammar tree with its first category chosen.
    void StartOnGrammar()
    {
        delete Frm;
        ZXOptions.DrillCategoryFile = Trees() + "Gramatyka.cat";
        Frm = new TMainFrm;
        Frm->pnDrillsChange();
        ChooseGrammar();
    }
    // The page of the grammar tree, under its old name or the one the second program gave it.
    void ChooseGrammar()
    {
        for (const char *base : {"Gramatyka", "Nauka"})
            if (QFileInfo::exists(Trees() + base + ".cat") && ReadBack(base).Nodes.size() > 2)
                Frm->pnDrills->setCurrentIndex(PageOf(base));
        ASSERT_TRUE(View());
        View()->setCurrentItem(View()->topLevelItem(0));
    }
    void Command(const std::string &command)
    {
        Boxes.Answers = {ZXResultYes};
        if (command == "paste") View()->setCurrentItem(View()->topLevelItem(2));
        Chosen = View()->Selected() ? View()->Selected()->Data->Caption1 : QString();
        if (command == "addcategory") {
            Names = {{true, "KatA", "CatA"}};
            Frm->acDAddMExecute();
        } else if (command == "deletecategory") {
            Frm->acDDelCExecute();
        } else if (command == "renamecategory") {
            Names = {{true, "Zmieniona", "Changed"}};
            Frm->acDEditExecute();
        } else if (command == "move") {
            Frm->MoveSelected(&TMainFrm::MoveNodeDown);
        } else if (command == "cut") {
            Frm->acDCutExecute();
        } else if (command == "paste") {
            Frm->acDPasteExecute();
        } else if (command == "renametree") {
            Names = {{true, "Zasady", "Rules"}};
            Frm->tbRenameClick();
        } else if (command == "deletetree") {
            Frm->tbUsunClick();
        } else if (command == "import") {
            Frm->ImportTree(renamekill::ArchiveName(Root()));
        }
    }
    // The category chosen when the command was given.
    QString Chosen;
    // The categories of every stored tree, by caption.
    QStringList StoredCategories() const
    {
        QStringList captions;
        QStringList order;
        LoadStringsFromFile(order, TreeOrderFile);
        for (const TTreeOrderEntry &entry : ParseTreeOrder(order)) {
            TTextTree tree;
            LoadTreeFile(Trees() + entry.FileName, tree);
            WalkNodes(tree.Nodes, [&](const TTreeNodeRec &node, int) { captions << node.Data->Caption1; });
        }
        return captions;
    }
};

TEST_P(StaleViews, AnEditFromAViewOlderThanTheStoredTreeGoesOnWhereWhatItActsOnStands)
{
    const TStaleCase &c = GetParam();
    const std::string command = c.Command;
    const bool renamed = std::string(c.Other) == "rename";
    StartOnGrammar();
    // The branch pasted is copied before the second program changes the tree.
    if (command == "paste") Frm->acDCopyExecute();
    QProcess other;
    other.start(QStringLiteral(ZX_TREE_RENAMER), {Root(), "once", c.Other});
    ASSERT_TRUE(other.waitForFinished(60000));
    ASSERT_EQ(other.exitCode(), 0) << other.readAllStandardError().constData();
    EXPECT_EQ(QString::fromUtf8(other.readAllStandardOutput()), "told \n");
    const QString otherCategory = renamed ? "" : "Nauka";
    const TTreeFiles changed = TreeFiles();
    const QStringList categories = StoredCategories();
    const auto shownAsStored = [this] {
        return ShownTrees(*Frm).remove(QRegularExpression("\\|[^|]*\\|"))
               == StoredTrees(TreeOrderFile, Trees()).remove(QRegularExpression("\\|[^|]*\\|"));
    };
    // Each box says what it says of the trees shown.
    QList<bool> shownWhenTold;
    Boxes.WhileOpen = [&] { shownWhenTold << shownAsStored(); };

    Boxes.Texts.clear();
    Command(command);
    const bool writesGrammar = command != "import";
    const int questions = command.starts_with("delete") ? 1 : 0;
    if (writesGrammar && renamed) {
        // Nothing is asked for a tree that is gone, and nothing written.
        EXPECT_EQ(Boxes.Texts, QStringList()) << Boxes.Texts.join('|').toStdString();
        EXPECT_EQ(TreeFiles(), changed);
        // A cut that was refused leaves the clipboard as it was.
        if (command == "cut") {
            EXPECT_EQ(Frm->CategoryClipboard, QStringList());
        }
        // Told once the trees are shown as stored.
        DeliverPostedEvents();
        const TTreeEditKind kind = command == "renametree"   ? TTreeEditKind::Renamed
                                   : command == "deletetree" ? TTreeEditKind::Deleted
                                                             : TTreeEditKind::Changed;
        EXPECT_EQ(Boxes.Texts, QStringList{TreeEditFailureText(kind, "Gramatyka", TreeGoneElsewhereReason())})
            << Boxes.Texts.join('|').toStdString();
        EXPECT_EQ(shownWhenTold, QList<bool>{true});
    } else if (writesGrammar) {
        // What the command acts on stands: it goes on, over the other program's category.
        EXPECT_EQ(Boxes.Texts.mid(questions), QStringList()) << Boxes.Texts.join('|').toStdString();
        EXPECT_NE(TreeFiles(), changed);
        EXPECT_TRUE(shownAsStored()) << ShownTrees(*Frm).toStdString();
    }
    DeliverPostedEvents();
    EXPECT_TRUE(shownAsStored()) << ShownTrees(*Frm).toStdString();
    EXPECT_FALSE(StoredTrees(TreeOrderFile, Trees()).contains("(missing)"));
    // The category chosen stays chosen in the tree shown again, also under the tree's new name.
    if (writesGrammar && renamed) {
        ASSERT_TRUE(View());
        EXPECT_EQ(QFileInfo(Frm->CurrentPage()->TreeFile).completeBaseName(), "Nauka");
        EXPECT_EQ(View()->Selected() ? View()->Selected()->Data->Caption1 : QString(), Chosen);

        // Made again, the command works on the tree as stored.
        ChooseGrammar();
        if (command == "paste") Frm->acDCopyExecute();
        Boxes.Texts.clear();
        Command(command);
        EXPECT_EQ(Boxes.Texts.mid(questions), QStringList()) << Boxes.Texts.join('|').toStdString();
        EXPECT_NE(TreeFiles(), changed);
    }
    if (!otherCategory.isEmpty() && command != "deletetree") {
        EXPECT_TRUE(StoredCategories().contains(otherCategory));
    }
    if (command == "import") {
        for (const QString &caption : categories) EXPECT_TRUE(StoredCategories().contains(caption)) << caption.toStdString();
    }
    Boxes.WhileOpen = nullptr;
    Restart();
    // A cut leaves the lists of its branch where they were: the clipboard carries their lines.
    if (command != "cut") ExpectEveryTreeOnceAndWhole();
}

INSTANTIATE_TEST_SUITE_P(
    TreeEdits, StaleViews,
    testing::ValuesIn([] {
        std::vector<TStaleCase> cases;
        for (const char *other : {"addcategory", "rename"})
            for (const char *command : {"addcategory", "deletecategory", "renamecategory", "move", "cut", "paste",
                                        "renametree", "deletetree", "import"})
                cases.push_back({other, command});
        return cases;
    }()),
    [](const auto &info) { return std::string(info.param.Other) + "_" + info.param.Command; });

// Two programs on one data folder change one category's list: the second
// (the child) pastes the exercise Town.LTM into the grammar tree's first
// category, renames or deletes that category, or renames the tree, while the
// first shows the tree as it read it, with the first category chosen (the
// third, Przyimki, for a drop into the first). Each list command of the
// first changes only what it changes in the list as stored, and what the
// other program stored stays. Where the category or the tree is no longer
// as the first shows it, the command writes nothing, keeps the clipboard and
// asks nothing, and is told in the tree's terms once the trees are shown as
// stored, the category chosen kept where it is still there.
class StaleLists : public StaleViews {
protected:
    // Only the row of that list line chosen.
    void ChooseRow(const QString &line)
    {
        TExerciseList *list = Frm->tlDrills;
        list->clearSelection();
        for (int i = 0; i < list->RowCount(); ++i)
            if (list->Row(i)[colFileName] == line) {
                list->setCurrentItem(list->Item(i));
                list->Item(i)->setSelected(true);
                return;
            }
        ADD_FAILURE() << "no row " << line.toStdString();
    }
    TTreeNode *Category(const QString &caption) const
    {
        for (TTreeNode *node : View()->AllNodes())
            if (node->Data && node->Data->Caption1 == caption) return node;
        return nullptr;
    }
    QString Food() const { return DrillDir + "/Food.DEP"; }
};

TEST_P(StaleLists, ChangeOnlyWhatTheCommandChangesInTheListAsStored)
{
    const TStaleCase &c = GetParam();
    const std::string other = c.Other, command = c.Command;
    StartOnGrammar();
    if (command == "dropin") View()->setCurrentItem(Category("Przyimki"));
    const QString chosen = View()->Selected()->Data->Caption1;
    Frm->ExerciseClipboard = {"old.MLT"};
    QProcess child;
    child.start(QStringLiteral(ZX_TREE_RENAMER), {Root(), "once", c.Other});
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().constData();
    EXPECT_EQ(QString::fromUtf8(child.readAllStandardOutput()), "told \n");
    const TTreeFiles changed = TreeFiles();
    const QStringList first = Lines(List("Gramatyka", "Drill1.tvt")), third = Lines(List("Gramatyka", "Drill3.tvt"));

    Boxes.Texts.clear();
    bool asks = false;
    if (command == "removefile") {
        ChooseRow("ex-Drill1.tvt.STM");
        Boxes.Answers = {ZXResultYes};
        asks = true;
        Frm->acDDelFExecute();
    } else if (command == "addfile") {
        ChosenFiles = {WriteExercise("Food.DEP", 3)};
        Frm->acDAddFExecute();
    } else if (command == "paste") {
        Frm->ExerciseClipboard = {"Home.DIC"};
        Frm->acFPasteExecute();
    } else if (command == "cut") {
        ChooseRow("ex-Drill1.tvt.STM");
        Frm->acFCutExecute();
    } else if (command == "dropout") {
        Frm->DropRows(Category("Przyimki"), {"ex-Drill1.tvt.STM"}, false);
    } else if (command == "dropin") {
        Frm->DropRows(Category("Czasowniki"), {"ex-Drill3.tvt.STM"}, false);
    }

    if (other == "pastefile") {
        // The other program's line stays beside what the command changed.
        const std::map<std::string, std::pair<QStringList, QStringList>> after{
            {"removefile", {{"shared.MLT", "Town.LTM"}, third}},
            {"addfile", {{"ex-Drill1.tvt.STM", "shared.MLT", "Town.LTM", ListNameOf(Food())}, third}},
            {"paste", {{"ex-Drill1.tvt.STM", "shared.MLT", "Town.LTM", "Home.DIC"}, third}},
            {"cut", {{"shared.MLT", "Town.LTM"}, third}},
            {"dropout", {{"shared.MLT", "Town.LTM"}, {"ex-Drill3.tvt.STM", "shared.MLT", "ex-Drill1.tvt.STM"}}},
            {"dropin", {{"ex-Drill1.tvt.STM", "shared.MLT", "Town.LTM", "ex-Drill3.tvt.STM"}, {"shared.MLT"}}}};
        EXPECT_EQ(first, QStringList({"ex-Drill1.tvt.STM", "shared.MLT", "Town.LTM"}));
        EXPECT_EQ(Lines(List("Gramatyka", "Drill1.tvt")), after.at(command).first);
        EXPECT_EQ(Lines(List("Gramatyka", "Drill3.tvt")), after.at(command).second);
        EXPECT_EQ(Boxes.Texts.size(), asks ? 1 : 0) << Boxes.Texts.join('|').toStdString();
        EXPECT_EQ(Frm->ExerciseClipboard, QStringList(command == "cut" ? "ex-Drill1.tvt.STM" : command == "paste" ? "Home.DIC" : "old.MLT"));
        // The shown category's rows are its list as stored.
        const QString shownList = command == "dropin" ? "Drill3.tvt" : "Drill1.tvt";
        EXPECT_EQ(Frm->tlDrills->RowCount(), Lines(List("Gramatyka", shownList)).size());
        return;
    }
    // The refusal names the category the other program changed, whichever
    // is chosen; of a tree renamed, it is told once the pages are built again.
    if (other == "rename") {
        EXPECT_EQ(Boxes.Texts, QStringList()) << Boxes.Texts.join('|').toStdString();
        DeliverPostedEvents();
    }
    const QString reason = other == "rename" ? TreeGoneElsewhereReason()
                                             : CategoryGoneElsewhereReason(TTreeNodeData("Drill1.tvt", "Czasowniki", ""));
    EXPECT_EQ(Boxes.Texts, QStringList{TreeEditFailureText(TTreeEditKind::Changed, "Gramatyka", reason)})
        << Boxes.Texts.join('|').toStdString();
    EXPECT_EQ(TreeFiles(), changed);
    EXPECT_EQ(Frm->ExerciseClipboard, QStringList(command == "paste" ? "Home.DIC" : "old.MLT"));
    DeliverPostedEvents();
    EXPECT_EQ(ShownTrees(*Frm).remove(QRegularExpression("\\|[^|]*\\|")),
              StoredTrees(TreeOrderFile, Trees()).remove(QRegularExpression("\\|[^|]*\\|")));
    // The category chosen is chosen still where it stands, under its new
    // name when the other program renamed it (its list is the same), in a
    // renamed tree too; else none is.
    ASSERT_TRUE(View());
    const bool kept = other == "rename" || chosen == "Przyimki";
    const bool renamed = other == "renamecategory" && !kept;
    const QString tree = other == "rename" ? "Nauka" : "Gramatyka";
    EXPECT_EQ(View()->Selected() ? View()->Selected()->Data->Caption1 : QString(),
              kept ? chosen : renamed ? QStringLiteral("Nauka") : QString());
    EXPECT_EQ(Frm->tlDrills->RowCount(), kept ? Lines(List(tree, chosen == "Przyimki" ? "Drill3.tvt" : "Drill1.tvt")).size()
                                         : renamed ? Lines(List("Gramatyka", "Drill1.tvt")).size()
                                                   : 0);
}

INSTANTIATE_TEST_SUITE_P(
    TreeEdits, StaleLists,
    testing::ValuesIn([] {
        std::vector<TStaleCase> cases;
        for (const char *other : {"pastefile", "deletecategory", "renamecategory", "rename"})
            for (const char *command : {"removefile", "addfile", "paste", "cut", "dropout", "dropin"})
                cases.push_back({other, command});
        return cases;
    }()),
    [](const auto &info) { return std::string(info.param.Other) + "_" + info.param.Command; });

// A change of a tree edit that fails, at each step in turn: the window shows
// what the files hold, a new tree of the name the edit freed or took is made
// (or refused, when the name is taken) once what the failure left is
// completed, and at the next start every tree is there once and whole. The
// journal's removal failing is told as that, once, and the edit stands.
class FailedSteps : public TreeEditRuns, public testing::WithParamInterface<const char *> {};

TEST_P(FailedSteps, LeaveTheWindowAsTheFilesAndNothingThatBlocksAName)
{
    const QString journal = TreeEditJournal(TreeOrderFile);
    QStringList shown, stored, told;
    int runs = 0, unremoved = 0;
    KeepStartFiles();
    const int changes = RunSteps("fail", GetParam(), [&](const QString &line) {
        if (line.startsWith("shown ")) {
            shown << line.mid(6);
        } else if (line.startsWith("stored ")) {
            stored << line.mid(7);
        } else if (line.startsWith("told ") || line.startsWith("followup ")) {
            told << line.mid(line.indexOf(' ') + 1);
        } else if (line.startsWith("finished ")) {
            SCOPED_TRACE(line.toStdString());
            ++runs;
            EXPECT_EQ(shown, stored);
            // No category names a list that is not there, at any time.
            EXPECT_FALSE(stored.join(' ').contains("(missing)")) << stored.join('\n').toStdString();
            // The new tree: made, or refused because a whole tree holds the name.
            ASSERT_EQ(told.size(), 2);
            EXPECT_FALSE(told[1].contains("Nie udało")) << told[1].toStdString();
            // A journal the disk did not let go once every step went through
            // is told as that; the edit stands, and the next command tells no
            // earlier failure as completed.
            if (told[0].contains(journal)) {
                ++unremoved;
                EXPECT_EQ(told[0], DeleteFailureMessage(journal, SystemReason(EIO)));
                EXPECT_FALSE(told[1].contains(TreeEditCompletedText())) << told[1].toStdString();
            }
            Start();
            ExpectEveryTreeOnceAndWhole();
            ExpectNoLeftovers(FilesBelow());
            const QString name = GetParam() == std::string("rename") ? "Gramatyka"
                                 : GetParam() == std::string("deletecategory") ? "Inne" : "Nauka";
            EXPECT_TRUE(QFileInfo::exists(Trees() + name + ".cat"));
            // The grammar tree, under its old name or its new one, has its categories with their lines.
            QString grammar;
            for (const char *base : {"Gramatyka", "Nauka"})
                if (ReadBack(base).Nodes.size() > 0 && ReadBack(base).Nodes[0].Data->Caption1 != "A") grammar = base;
            EXPECT_FALSE(grammar.isEmpty());
            WalkNodes(ReadBack(grammar).Nodes, [&](const TTreeNodeRec &node, int) {
                EXPECT_EQ(Lines(List(grammar, node.Data->ListFile)), ListLines(node.Data->ListFile)) << node.Data->ListFile.toStdString();
            });
            shown.clear();
            stored.clear();
            told.clear();
            PutBackStartFiles();
        } else {
            ADD_FAILURE() << line.toStdString();
        }
    });
    EXPECT_EQ(runs, changes);
    EXPECT_GE(changes, 3);
    EXPECT_EQ(unremoved, 1);
}

INSTANTIATE_TEST_SUITE_P(TreeEdits, FailedSteps, testing::Values("rename", "deletecategory", "import"),
                         [](const auto &info) { return std::string(info.param); });

// A journal a failed change left, that the disk then cannot read (EIO):
// the start and a tree command tell it and leave it and every tree file as
// they are; once it can be read, the next command completes it (or takes it
// back), and a new tree is made.
class UnreadJournals : public TreeEditRuns, public testing::WithParamInterface<const char *> {
protected:
    // The new tree, asked for again when the first ask completed an edit.
    void MakeNewTree()
    {
        Boxes.Texts.clear();
        Names = {{true, "Inne", "Other"}, {false, "", ""}};
        Frm->NewTree();
        if (Boxes.Texts == QStringList{TreeEditCompletedText()}) {
            QCoreApplication::processEvents();
            Boxes.Texts.clear();
            Frm->NewTree();
        }
    }
};

TEST_P(UnreadJournals, StayToldAndUnusedUntilTheyCanBeRead)
{
    const QString journal = TreeEditJournal(TreeOrderFile);
    int left = 0;
    KeepStartFiles();
    RunSteps("leave", GetParam(), [&](const QString &line) {
        if (line.startsWith("told ")) return;
        ASSERT_TRUE(line.startsWith("finished ")) << line.toStdString();
        SCOPED_TRACE(line.toStdString());
        if (QFileInfo::exists(journal)) {
            ++left;
            const QByteArray bytes = ReadAll(journal);
            const TTreeFiles files = TreeFiles();
            const QStringList unread{TreeEditUnreadText(journal, SystemReason(EIO))};
            {
                FailingReads failing(journal, 0);
                Boxes.Texts.clear();
                Start();
                EXPECT_EQ(Boxes.Texts, unread);
                Boxes.Texts.clear();
                Names = {{true, "Inne", "Other"}, {false, "", ""}};
                Frm->NewTree();
                EXPECT_EQ(Boxes.Texts, unread);
                EXPECT_EQ(NameCaptions, QStringList());
                EXPECT_GT(FailingReads::Failures(), 1);
            }
            EXPECT_EQ(ReadAll(journal), bytes);
            EXPECT_EQ(TreeFiles(), files);
            QCoreApplication::processEvents();
            MakeNewTree();
            EXPECT_EQ(Boxes.Texts, QStringList());
            EXPECT_TRUE(QFileInfo::exists(Trees() + "Inne.cat"));
            NameCaptions.clear();
            ExpectEveryTreeOnceAndWhole();
            ExpectNoLeftovers(FilesBelow());
        }
        PutBackStartFiles();
    });
    // Every failure after the commit left the edit to complete: an import's
    // order file put in place and its journal removed, at least.
    EXPECT_GE(left, 2);
}

INSTANTIATE_TEST_SUITE_P(TreeEdits, UnreadJournals, testing::Values("rename", "deletecategory", "import"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace
