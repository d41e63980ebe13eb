// A save that fails is shown where the user asked for it, in the interface
// language, naming the user's file (never a temporary one beside it) with
// the system's reason; and nothing is reported or kept as saved.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidgetItemIterator>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>

#include "authoring/Edit.h"
#include "authoring/dict.h"
#include "authoring/dictedit.h"
#include "core/cfg.h"
#include "core/dictsearch.h"
#include "core/hmsg.h"
#include "core/students.h"
#include "core/ui/tools_ui.h"
#include "main/opt.h"
#include "main/stud.h"
#include "platform/SafeFile.h"
#include "tests/common/DrillBuilder.h"
#include "tests/common/FullDisk.h"
#include "tests/common/InterfaceLanguage.h"
#include "tests/common/ModalScript.h"
#include "tests/common/OwnedGlobal.h"
#include "tests/main/StudentsFixture.h"
#include "tests/main/TreeEditFixture.h"

namespace {

// Answers every input query with the name "Ola" and reports it as accepted, so the add-student
// command gets a name without a dialog; AddStudent's Prepare installs it and TearDown removes it.
class OneName : public IInputQuery {
public:
    bool Ask(const QString &, const QString &, QString &value) override
    {
        value = QStringLiteral("Ola");
        return true;
    }
};

// Declared ahead because each UserWrite's functions take the fixture by reference.
class UserWrites;

// One command of the user's that writes a file.
struct UserWrite {
    // Printed by PrintTo and joined with the language's name to form each test's name.
    const char *Name;
    // Makes what the command needs; gives the user's file it writes.
    std::function<QString(UserWrites &)> Prepare;
    // The command, its writes failing as on a full disk (TDiskFull).
    std::function<void(UserWrites &)> Run;
    // A tree edit's failure names the tree as its tab shows it, not a file.
    const char *Tree = nullptr;
    // Passed as the last argument of TreeNotChangedIn; only the Import case sets it.
    bool Imported = false;
};

// Lets googletest print a parameter as the command's name alone, so a failing case is named by its
// command.
void PrintTo(const UserWrite &write, std::ostream *os) { *os << write.Name; }

// Runs the one test below once for each command in Writes crossed with each interface language;
// the fixture holds the windows and replaced globals those commands need.
class UserWrites : public TreeEditFixture,
                   public testing::WithParamInterface<std::tuple<UserWrite, TInterfaceLanguage>> {
public:
    using TreeEditFixture::Boxes;
    using TreeEditFixture::Find;
    using TreeEditFixture::Folders;
    using TreeEditFixture::Frm;
    using TreeEditFixture::Names;
    using TreeEditFixture::Trees;

    // The base fixture is set up first; then the students global is taken over, and the interface
    // language is set from the second parameter with the demo program folder.
    void SetUp() override
    {
        TreeEditFixture::SetUp();
        OwnStudents.emplace(Students);
        Speaking = std::make_unique<TSpeaking>(std::get<1>(GetParam()), QStringLiteral(ZX_DEMO_PROGRAM_DIR));
    }
    // Undoes SetUp in reverse: the write limit and input query are lifted first, the windows are
    // destroyed while the language and students are still in place, and the base fixture goes
    // last.
    void TearDown() override
    {
        SetSafeWriteLimit(-1);
        SetInputQuery(nullptr);
        Dict.reset();
        Editor.reset();
        Speaking.reset();
        OwnStudents.reset();
        TreeEditFixture::TearDown();
    }

    // A dictionary of two words and the window over it, shown as the user has it.
    void OpenDictionary()
    {
        // The folder is made first so the entry, index and endings files can be written into it;
        // an ASSERT here ends only OpenDictionary, not the calling test.
        QDir().mkpath(DataDir + "DICT");
        ASSERT_TRUE(SaveStringsToFile({"[rzeczownik]cat[znaczenie]kot", "[rzeczownik]dog[znaczenie]pies"},
                                      DataDir + DictFileName));
        ASSERT_TRUE(SaveStringsToFile({"cat=0;", "dog=1;"}, DataDir + DictIndexFileName));
        ASSERT_TRUE(SaveStringsToFile({"s"}, DataDir + DictEndingsName));
        Dict = std::make_unique<TDictFrm>();
        Dict->show();
        // Selects the first index row so that delete, edit and double-click act on "cat".
        Dict->lbIDX->setCurrentRow(0);
    }
    // An exercise of the user's that passes the editor's checks, open in the editor.
    QString EditExercise()
    {
        // All four description and instruction texts are filled, and PrepareEdit must succeed
        // before the window is shown.
        TDrillBuilder builder(7);
        builder.Item({QStringLiteral("dom"), {QStringLiteral("house")}});
        TFileHeader &header = builder.Drill().Header;
        header.Description1.Str = QStringLiteral("Opis");
        header.Description2.Str = QStringLiteral("Description");
        header.Instruction1.Str = QStringLiteral("Instrukcja");
        header.Instruction2.Str = QStringLiteral("Instruction");
        QDir().mkpath(Folders.Root() + "/user");
        const QString file = builder.SaveTo(Folders.Root() + "/user/Words.FIX");
        Editor = std::make_unique<TEditFrm>();
        EXPECT_TRUE(Editor->PrepareEdit(file));
        Editor->show();
        return file;
    }
    QString TreeWithAnExercise()
    {
        // Builds tree T with one category whose list names a.FIX, opens it in a tab, and returns
        // the tree file, which NewCategory uses as the file that must stay unchanged.
        WriteTree("T", {Node("K", "Drill1.tvt")});
        WriteExercise("a.FIX", 7);
        WriteCategory("T", "Drill1.tvt", {"a.FIX"});
        Open("T");
        return Trees() + "T.cat";
    }

    // Kept in the fixture so the pointer given to SetInputQuery stays valid until TearDown clears
    // it.
    OneName Query;
    // The failure's message when the command shows more boxes after it.
    QString Shown;
    std::unique_ptr<TSpeaking> Speaking;
    std::unique_ptr<TDictFrm> Dict;
    std::unique_ptr<TEditFrm> Editor;
    // Optional so the students global is taken only after the base SetUp and given back before the
    // base TearDown.
    std::optional<TOwnedGlobal<TStudents>> OwnStudents;
};

// For each command, Prepare returns the user's file whose existence and bytes the test snapshots,
// and Run performs the command under a full disk and checks its own after-effects.
const UserWrite Writes[] = {
    {"AddStudent",
     [](UserWrites &t) {
         // A students file is written and loaded first, so adding "Ola" has to rewrite zx50.sta.
         StudentsFixture::WriteStudents({"DSN", "Ala"});
         Students->LoadFromFile();
         SetInputQuery(&t.Query);
         return DataDir + "Data/zx50.sta";
     },
     [](UserWrites &) {
         // TDiskFull is scoped to the click alone, so the list check after it runs with writes
         // working again.
         TStudFrm frm;
         {
             TDiskFull full;
             frm.btAddClick();
         }
         // The student that was not saved is not listed either.
         for (int i = 0; i < frm.lbStudents->count(); ++i) EXPECT_NE(frm.lbStudents->item(i)->text(), "Ola");
     }},
    {"OkInTheOptions",
     [](UserWrites &t) {
         t.TreeWithAnExercise();
         EXPECT_TRUE(SaveOptions());
         return OptionsFileName();
     },
     [](UserWrites &t) {
         // ModalScript runs this lambda once the options dialog opens modally; the write limit is
         // set only after the setting changes, so only the writes made by OK meet it, and it is
         // lifted as soon as the dialog returns.
         ModalScript options([](QDialog *dialog) {
             auto *frm = qobject_cast<TOptFrm *>(dialog);
             ASSERT_TRUE(frm);
             // A setting changed: OK with none changed writes nothing.
             frm->cbShowFileName->click();
             SetSafeWriteLimit(10);
             frm->btClose->click();
         });
         t.Frm->miOOptionsExecute();
         SetSafeWriteLimit(-1);
         // Proves the dialog really opened, so the message check is about the OK's failure.
         EXPECT_TRUE(options.Ran());
     }},
    {"NewCategory",
     [](UserWrites &t) {
         const QString tree = t.TreeWithAnExercise();
         // The name prompt is answered with "Nowa" in Polish and "New" in English.
         t.Names = {{true, "Nowa", "New"}};
         return tree;
     },
     [](UserWrites &t) {
         {
             // The list file (empty) is written; the tree file is not.
             TDiskFull full;
             t.Frm->AddCategory(nullptr);
         }
         // The category that could not be saved is not added to the tree either.
         EXPECT_FALSE(t.Find("Nowa"));
     },
     "T"},
    {"ExportCopies",
     [](UserWrites &t) {
         t.TreeWithAnExercise();
         // The exercise's copy inside the export must not exist afterwards, because it did not
         // exist before the command.
         return t.Folders.Root() + "/out/T/Drills/a.FIX";
     },
     [](UserWrites &t) {
         // The output folder is made before the disk fills, so only the export's own writes fail.
         QDir().mkpath(t.Folders.Root() + "/out");
         TDiskFull full;
         EXPECT_FALSE(t.Frm->ExportTree(t.Folders.Root() + "/out/T.zip"));
     }},
    {"Import",
     [](UserWrites &t) {
         t.TreeWithAnExercise();
         const QString tree = t.Folders.Root() + "/in/U.cat";
         QDir().mkpath(t.Folders.Root() + "/in");
         // A separate tree U, zipped with its list L1.tvt naming a.FIX; the returned path is where
         // importing would place U.cat.
         EXPECT_TRUE(SaveTreeFile(tree, "U;U", {Node("K", "L1.tvt")}));
         WriteZip(t.Folders.Root() + "/in/U.zip", {{"U.cat", ReadAll(tree)}, {"L1.tvt", "a.FIX\r\n"}});
         return t.Trees() + "U.cat";
     },
     [](UserWrites &t) {
         // The tab count and the missing list file show that a failed import leaves neither a page
         // nor a file behind.
         const int pages = t.Frm->pnDrills->count();
         {
             TDiskFull full;
             EXPECT_FALSE(t.Frm->ImportTree(t.Folders.Root() + "/in/U.zip"));
         }
         EXPECT_EQ(t.Frm->pnDrills->count(), pages);
         EXPECT_FALSE(QFileInfo::exists(t.Trees() + "U/L1.tvt"));
     },
     "U", true},
    {"ExerciseSave", [](UserWrites &t) { return t.EditExercise(); },
     [](UserWrites &t) {
         // The description is changed so that SaveStep has something to write.
         t.Editor->d1->setText(QStringLiteral("Nowy opis"));
         TDiskFull full;
         EXPECT_FALSE(t.Editor->SaveStep());
     }},
    {"DictionaryDelete",
     [](UserWrites &t) {
         t.OpenDictionary();
         return DataDir + DictFileName;
     },
     [](UserWrites &t) {
         // The index is read before the delete; Yes answers the delete confirmation.
         const QByteArray index = ReadAll(DataDir + DictIndexFileName);
         t.Boxes.Answers = {ZXResultYes};
         {
             TDiskFull full;
             t.Dict->btDeleteClick();
         }
         // Its pair stays with it.
         EXPECT_EQ(ReadAll(DataDir + DictIndexFileName), index);
         // Hidden files are listed too, so any leftover .new or .commit file in the folder fails
         // the check.
         EXPECT_TRUE(QDir(DataDir + "DICT").entryList({"*.new", "*.commit"}, QDir::Files | QDir::Hidden).isEmpty());
     }},
    {"DictionaryEntryEditor",
     [](UserWrites &t) {
         // Editing must be enabled for btEditClick to open the entry editor.
         ZXOptions.DictionaryEditEnabled = true;
         t.OpenDictionary();
         return DataDir + DictFileName;
     },
     [](UserWrites &t) {
         ModalScript editing([&t](QDialog *dialog) {
             auto *editor = qobject_cast<TDictEditFrm *>(dialog);
             ASSERT_TRUE(editor);
             // The row whose third column holds "[znaczenie]" gets "kotek" as its text, which
             // changes the entry's meaning.
             for (QTreeWidgetItemIterator it(editor->tlMeans); *it; ++it)
                 if ((*it)->text(2) == "[znaczenie]") (*it)->setText(1, "kotek");
             {
                 TDiskFull full;
                 editor->btSaveClick();
             }
             // The editor stays open with the change; it is given up.
             ASSERT_TRUE(editor->isVisible());
             ASSERT_FALSE(t.Boxes.Texts.isEmpty());
             t.Shown = t.Boxes.Texts.last();
             // Yes answers the give-up question that the cancel asks.
             t.Boxes.Answers = {ZXResultYes};
             editor->btCancelClick();
         });
         t.Dict->btEditClick();
         EXPECT_TRUE(editing.Ran());
     }},
    {"DictionaryResultPage",
     [](UserWrites &t) {
         t.OpenDictionary();
         // The first double-click writes the page for "cat", so the page exists; the second row is
         // then selected so that the run's double-click would have to rewrite it.
         t.Dict->lbIDXDblClick();
         EXPECT_TRUE(QFileInfo::exists(DataDir + DictPageName));
         t.Dict->lbIDX->setCurrentRow(1);
         return DataDir + DictPageName;
     },
     [](UserWrites &t) {
         TDiskFull full;
         t.Dict->lbIDXDblClick();
     }},
};

// The file's existence and bytes are taken after Prepare and compared after Run; the expected text
// names the tree when the command edits a tree and the user's file otherwise, always with the
// no-space reason in the chosen language.
TEST_P(UserWrites, TheMessageNamesTheFileAndWhyInTheInterfaceLanguage)
{
    const UserWrite &write = std::get<0>(GetParam());
    const bool english = std::get<1>(GetParam()).English;
    const QString file = write.Prepare(*this);
    const bool existed = QFileInfo::exists(file);
    const QByteArray before = ReadAll(file);
    Boxes.Texts.clear();
    write.Run(*this);
    ASSERT_FALSE(Boxes.Texts.isEmpty());
    // Shown takes precedence over the last box whenever a command has stored the failure message
    // in it.
    const QString shown = Shown.isEmpty() ? Boxes.Texts.last() : Shown;
    EXPECT_EQ(shown, write.Tree ? TreeNotChangedIn(english, write.Tree, NoSpaceIn(english), write.Imported)
                                : NotSavedIn(english, file, NoSpaceIn(english)));
    // ForeignWords must find no word of the other language; the message is printed when this check
    // fails.
    EXPECT_EQ(ForeignWords(shown, english), QStringList()) << shown.toStdString();
    EXPECT_EQ(QFileInfo::exists(file), existed);
    EXPECT_EQ(ReadAll(file), before);
}

// The test names have the form "<command>_<language>", built from both parameters' names.
INSTANTIATE_TEST_SUITE_P(Commands, UserWrites,
                         testing::Combine(testing::ValuesIn(Writes), testing::ValuesIn(InterfaceLanguages)),
                         [](const testing::TestParamInfo<UserWrites::ParamType> &info) {
                             return std::string(std::get<0>(info.param).Name) + "_" + std::get<1>(info.param).Name;
                         });

}  // namespace
