/*
 * Tests exporting a tree to a zip archive with copies of its exercises and resources, and
 * importing such archives as a new tree page. The Export fixture builds tree T of two categories
 * over real exercise files and sound and picture packs of its own, then opens it. It puts the
 * global pack paths back in TearDown. The Import fixture opens tree T with one category, and its
 * tests write archives member by member or entry by entry with chosen header fields. Message boxes
 * are answered from Boxes.Answers and recorded in Boxes.Texts and Boxes.Lines, which most checks
 * read.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDirIterator>

#include <memory>

#include <sys/stat.h>

#include "core/resources.h"
#include "core/struct.h"
#include "navdata/TreeExport.h"
#include "platform/SafeFile.h"
#include "platform/StoredPath.h"
#include "tests/common/FailingReads.h"
#include "tests/common/FileOpens.h"
#include "tests/common/FullDisk.h"
#include "tests/common/InterfaceLanguage.h"
#include "tests/common/InterfaceLanguages.h"
#include "tests/common/SmallBounds.h"
#include "tests/main/TreeEditFixture.h"

namespace {

// Entry names as TResources::ListArchive gives them; tests compare them in that order.
QStringList EntriesOf(const QString &zip)
{
    QStringList entries;
    TResources resources;
    resources.ListArchive(zip, entries);
    return entries;
}

class Export : public TreeEditFixture {
protected:
    void SetUp() override
    {
        TreeEditFixture::SetUp();
        // The pack paths are globals. They are saved here and put back in TearDown, so later tests
        // see the originals.
        SavedPacks = {SoundPackFile, PicturePackFile};
        SoundPackFile = ProgramDir + "res/sound.res";
        PicturePackFile = ProgramDir + "res/graphics.res";
        // The packs hold exactly the three resources a.STM names: s.wav, pic.gif and ans.jpg.
        WriteZip(SoundPackFile, {{"s.wav", "sound"}});
        WriteZip(PicturePackFile, {{"pic.gif", "gif"}, {"ans.jpg", "jpeg"}});
        // a.STM names one sound in its header, one picture and one answer that is a jpg file name.
        // ResourceNames below shows that such an answer counts as a picture.
        TDrill drill;
        drill.Header.FileType = 10;
        drill.Header.Description1.Wave = "s.wav";
        TQuestionItem &q = drill.Questions.Add();
        q.PictureFile = "pic.gif";
        q.Answers.Add().Answer = "ans.jpg";
        ASSERT_TRUE(drill.SaveToFile(DrillDir + "/a.STM"));
        WriteExercise("b.STM", 10);
        WriteTree("T", {Node("K", "Drill1.tvt"), Node("L", "Drill2.tvt")});
        WriteCategory("T", "Drill1.tvt", {"a.STM"});
        // gone.STM is never written, so every export of T has one exercise it cannot find.
        WriteCategory("T", "Drill2.tvt", {"b.STM", "gone.STM"});
        Open("T");
        QDir().mkpath(TempDir);
        // The archive goes to out/T.zip, and the exercises and resources go to folders beside it
        // under out/T/.
        Out = Folders.Root() + "/out/T.zip";
        QDir().mkpath(Folders.Root() + "/out");
    }
    void TearDown() override
    {
        SoundPackFile = SavedPacks[0];
        PicturePackFile = SavedPacks[1];
        TreeEditFixture::TearDown();
    }
    QStringList SavedPacks;
    QString Out;
};

TEST_F(Export, TwoCategoriesGiveThreeBareEntriesAndCopiesOfExercisesAndResources)
{
    // A single Yes answers the question asked before resources are copied.
    Boxes.Answers = {ZXResultYes};
    ASSERT_TRUE(Frm->ExportTree(Out));
    // Only the tree file and its lists go into the archive, without folder parts.
    EXPECT_EQ(EntriesOf(Out), QStringList({"T.cat", "Drill1.tvt", "Drill2.tvt"}));
    const QString folder = Folders.Root() + "/out/T/";
    EXPECT_EQ(QDir(folder + "Drills").entryList(QDir::Files), QStringList({"a.STM", "b.STM"}));
    EXPECT_EQ(QDir(folder + "Res").entryList(QDir::Files), QStringList({"ans.jpg", "pic.gif", "s.wav"}));
    // Two boxes: the question giving the resource count (3), then the closing message.
    ASSERT_EQ(Boxes.Texts.size(), 2);
    EXPECT_EQ(Boxes.Texts[0], "Do skopiowania są 3 pliki zasobów (obrazków i dźwięków). Czy chcesz kontynuować?");
    // The list names a file that is gone: the closing message says so.
    EXPECT_EQ(Boxes.Texts[1], "Zakończono eksport danych.\r\nTych plików nie znaleziono, więc ich nie skopiowano:");
    // Lines holds each box's extra lines; only the closing box has any, naming the file not found.
    EXPECT_EQ(Boxes.Lines, QList<QStringList>{{"gone.STM"}});
}

// A teacher's own exercises lie outside the exercise folder and are listed by
// full stored path, written on Windows in whatever letter case.
TEST_F(Export, ListsNamingFilesByBareNameStoredPathOrAnotherCaseTravelWhole)
{
    WriteZip(SoundPackFile, {{"s.wav", "sound"}});
    // The picture pack is written again with own.gif added, which Other.STM names by bare name.
    WriteZip(PicturePackFile, {{"pic.gif", "gif"}, {"ans.jpg", "jpeg"}, {"own.gif", "own gif"}});
    const QString mine = Folders.Root() + "/Mine/";
    // own.wav exists only under Mine. BeVerb2.STM names it by its stored full path, and the export
    // copies it from there.
    const QString ownSound = Folders.WriteFile("Mine/own.wav", "own wav");
    TDrill beVerb;
    beVerb.Header.FileType = 10;
    beVerb.Questions.Add().WaveFile = ToStoredPath(ownSound);
    ASSERT_TRUE(beVerb.SaveToFile(mine + "BeVerb2.STM"));
    TDrill other;
    other.Header.FileType = 10;
    other.Questions.Add().PictureFile = "own.gif";
    ASSERT_TRUE(other.SaveToFile(mine + "Other.STM"));
    WriteCategory("T", "Drill1.tvt", {"a.STM", ToStoredPath(mine + "BeVerb2.STM")});
    // The stored path names Other.STM in another letter case. The copy takes the case the list
    // gives (other.stm) but the bytes of Other.STM.
    WriteCategory("T", "Drill2.tvt", {ToStoredPath(Folders.Root() + "/MINE/other.stm")});
    Open("T");

    Boxes.Answers = {ZXResultYes};
    ASSERT_TRUE(Frm->ExportTree(Out));
    const QString folder = Folders.Root() + "/out/T/";
    EXPECT_EQ(QDir(folder + "Drills").entryList(QDir::Files), QStringList({"a.STM", "BeVerb2.STM", "other.stm"}));
    EXPECT_EQ(ReadAll(folder + "Drills/other.stm"), ReadAll(mine + "Other.STM"));
    EXPECT_EQ(QDir(folder + "Res").entryList(QDir::Files),
              QStringList({"ans.jpg", "own.gif", "own.wav", "pic.gif", "s.wav"}));
    // Five resources: the three of a.STM, plus own.wav and own.gif.
    EXPECT_EQ(Boxes.Texts.first(), "Do skopiowania jest 5 plików zasobów (obrazków i dźwięków). Czy chcesz kontynuować?");
    EXPECT_EQ(Boxes.Texts.last(), "Zakończono eksport danych.");
    EXPECT_TRUE(Boxes.Lines.isEmpty());

    // Another installation: an empty data folder over the same exercise folders.
    DataDir = Folders.Root() + "/fresh/";
    ZXOptions.Dirs.DrillCatFolder = DataDir + "Trees/";
    QDir().mkpath(DataDir + "Data");
    // No tree named "none" is written, so this window starts with only the trees of the fresh
    // folder.
    Open("none");
    const int pages = Frm->pnDrills->count();
    // The import must add exactly one page, which is then shown.
    ASSERT_TRUE(Frm->ImportTree(Out)) << Boxes.Texts.join('|').toStdString();
    ASSERT_EQ(Frm->pnDrills->count(), pages + 1);
    TOpenedWindow opened;
    // Register counts the windows of class TSTMTestFrm that open, so each exercise opened is
    // counted.
    Register("TSTMTestFrm", opened);
    Frm->pnDrills->setCurrentIndex(pages);
    Frm->pnDrillsChange();
    ASSERT_TRUE(View());
    Boxes.Texts.clear();
    QStringList shown;
    // Every node is made current, and every row of its list is selected and opened; a row whose
    // exercise is not found would say "missing".
    for (TTreeNode *node : View()->AllNodes()) {
        View()->setCurrentItem(node);
        for (int row = 0; row < Frm->tlDrills->RowCount(); ++row) {
            shown << Frm->tlDrills->Row(row)[colOpis];
            OpenFixture::Select(QStringList{Frm->tlDrills->Row(row)[colFileName]});
            Frm->OpenSelected(2);
        }
    }
    // Three rows: a.STM and BeVerb2.STM under K, and other.stm under L.
    EXPECT_EQ(shown.size(), 3);
    for (const QString &description : shown) EXPECT_FALSE(description.contains("missing")) << description.toStdString();
    EXPECT_EQ(opened.Count, 3);
    // No box at all: no opening complained.
    EXPECT_EQ(Boxes.Texts, QStringList());
}

// Lines naming one exercise again, in one list and another, in the same or
// another letter case: the exercise is opened once, and every copy the
// lines name holds its bytes.
TEST_F(Export, EachExerciseIsReadOnceHoweverManyLinesNameIt)
{
    // a.STM is named three more times, once in Drill1 and twice in Drill2, one of them as "A.stm".
    WriteCategory("T", "Drill1.tvt", {"a.STM", "b.STM", "a.STM"});
    WriteCategory("T", "Drill2.tvt", {"a.STM", "A.stm", "b.STM", "b.STM"});
    Open("T");
    // TFileOpens counts the opens of each file in DrillDir.
    TFileOpens watch(DrillDir);
    ASSERT_TRUE(watch.Watching());
    Boxes.Answers = {ZXResultYes};
    ASSERT_TRUE(Frm->ExportTree(Out));
    EXPECT_EQ(watch.Opens("a.STM"), 1);
    EXPECT_EQ(watch.Opens("b.STM"), 1);
    const QString drills = Folders.Root() + "/out/T/Drills/";
    // The copies follow the case each line gives. QDir::Name sorts by case, so "A.stm" comes
    // before "a.STM".
    EXPECT_EQ(QDir(drills).entryList(QDir::Files, QDir::Name), QStringList({"A.stm", "a.STM", "b.STM"}));
    for (const char *copy : {"A.stm", "a.STM"}) EXPECT_EQ(ReadAll(drills + copy), ReadAll(DrillDir + "/a.STM")) << copy;
    EXPECT_EQ(ReadAll(drills + "b.STM"), ReadAll(DrillDir + "/b.STM"));
    // The count stays 3: exercises named again add no resources.
    EXPECT_EQ(Boxes.Texts.first(), "Do skopiowania są 3 pliki zasobów (obrazków i dźwięków). Czy chcesz kontynuować?");
    EXPECT_EQ(QDir(Folders.Root() + "/out/T/Res").entryList(QDir::Files), QStringList({"ans.jpg", "pic.gif", "s.wav"}));
}

TEST_F(Export, NoLeavesTheResourcesOutAndKeepsCopiesAlreadyThere)
{
    // A copy left by an earlier export, with other bytes than the exercise.
    Folders.WriteFile("out/T/Drills/a.STM", "kept");
    // No to the resource question: the export still succeeds, copies no resources and leaves the
    // existing copy as it was.
    Boxes.Answers = {ZXResultNo};
    ASSERT_TRUE(Frm->ExportTree(Out));
    EXPECT_EQ(QDir(Folders.Root() + "/out/T/Res").entryList(QDir::Files), QStringList());
    EXPECT_EQ(ReadAll(Folders.Root() + "/out/T/Drills/a.STM"), "kept");
}

TEST_F(Export, AnUnwritableTargetIsReportedWithoutTheDoneMessage)
{
    // A plain file where the output folder would be makes the target unwritable; exactly one box
    // reports it.
    Folders.WriteFile("file", "not a folder");
    EXPECT_FALSE(Frm->ExportTree(Folders.Root() + "/file/T.zip"));
    ASSERT_EQ(Boxes.Texts.size(), 1);
    EXPECT_NE(Boxes.Texts[0], "Zakończono eksport danych.");
}

// Every file and folder below a folder, by its path there.
QStringList Below(const QString &folder)
{
    QStringList names;
    // Hidden entries are included so no leftover escapes the count. The names are sorted to
    // compare with a sorted expectation.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) names << QDir(folder).relativeFilePath(it.next());
    names.sort();
    return names;
}

// One way for an export to fail, and what the output folder must hold afterwards.
struct TFailedExportCase {
    const char *Name;
    std::function<void(const TestFolders &)> Before;
    bool DiskFull;        // every write fails
    bool UnreadableList;  // the second category's list fails to read
    // What the output folder holds afterwards, each with its bytes ("" for a folder).
    std::vector<std::pair<const char *, const char *>> Left;
};
// Gives gtest the case's name to print instead of the struct's bytes.
void PrintTo(const TFailedExportCase &c, std::ostream *os) { *os << c.Name; }

class FailedExport : public Export, public testing::WithParamInterface<TFailedExportCase> {};

// An export that fails part-way takes back everything it wrote, and only that.
TEST_P(FailedExport, LeavesNothingOfItsOwn)
{
    const TFailedExportCase &c = GetParam();
    // The output folder is prepared before any fault is installed, so these writes succeed.
    if (c.Before) c.Before(Folders);
    std::unique_ptr<TDiskFull> full;
    std::unique_ptr<FailingReads> unreadable;
    if (c.DiskFull) full = std::make_unique<TDiskFull>(0);
    if (c.UnreadableList) unreadable = std::make_unique<FailingReads>(List("T", "Drill2.tvt"), 0);
    Boxes.Answers = {ZXResultYes};
    EXPECT_FALSE(Frm->ExportTree(Out));
    // The faults end here, so the checks below read and list files normally.
    full.reset();
    unreadable.reset();
    QStringList expected;
    for (const auto &[name, bytes] : c.Left) {
        expected << QString::fromUtf8(name);
        // An empty byte string marks a folder, whose contents are not read here.
        if (*bytes) {
            EXPECT_EQ(ReadAll(Folders.Root() + "/out/" + name), QByteArray(bytes)) << name;
        }
    }
    expected.sort();
    // Below lists every path under out, so any extra file or folder the export left makes this
    // fail.
    EXPECT_EQ(Below(Folders.Root() + "/out"), expected);
    ASSERT_FALSE(Boxes.Texts.isEmpty());
    EXPECT_NE(Boxes.Texts.last(), "Zakończono eksport danych.");
}

// In DiskFull nothing was there and nothing may stay. In the older-export case, the old archive
// and copy stay with their bytes. In ArchiveCannotBeWritten, a folder named T.zip blocks the
// archive, and only that folder may remain, so the folders the export made are removed.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailedExport,
    testing::Values(TFailedExportCase{"DiskFull", {}, true, false, {}},
                    // Its exercises are copied before the list that fails.
                    TFailedExportCase{"AListCannotBeRead", {}, false, true, {}},
                    TFailedExportCase{"DiskFullOverAnOlderExport",
                                      [](const TestFolders &folders) {
                                          folders.WriteFile("out/T.zip", "old");
                                          folders.WriteFile("out/T/Drills/a.STM", "kept");
                                      },
                                      true, false,
                                      {{"T.zip", "old"}, {"T", ""}, {"T/Drills", ""}, {"T/Drills/a.STM", "kept"}}},
                    TFailedExportCase{"ArchiveCannotBeWritten",
                                      [](const TestFolders &folders) { QDir().mkpath(folders.Root() + "/out/T.zip"); },
                                      false, false,
                                      {{"T.zip", ""}}}),
    [](const testing::TestParamInfo<TFailedExportCase> &info) { return std::string(info.param.Name); });

// One scripted reply to the names dialog, and the tree file expected after the export.
struct TRenameCase {
    const char *Name;
    bool Ok;
    const char *First, *Second;
    // The tree file afterwards; nullptr: as it was, not written again.
    const char *Written;
};
void PrintTo(const TRenameCase &c, std::ostream *os) { *os << c.Name; }

class TreeFileAfterRename : public Export, public testing::WithParamInterface<TRenameCase> {};

// A tree file written by hand, each line ending in ";": a rename that changes
// nothing, then an export, leave it as it was; a real one writes it in the
// program's own form.
TEST_P(TreeFileAfterRename, IsWrittenOnlyWhenItChanges)
{
    const TRenameCase &c = GetParam();
    const QString file = Trees() + "T.cat";
    // Each node line ends in an extra ";", which the program's own form lacks, so any rewrite
    // shows in the bytes.
    const QByteArray handWritten = "ZX50T;T\r\n2\r\n K;K (en);Drill1.tvt;0;\r\n L;L (en);Drill2.tvt;0;\r\n";
    Folders.WriteFile("data/Trees/T.cat", handWritten);
    // The time is set 30 days back so a rewrite would change it even within the same second.
    const QDateTime old = QDateTime::currentDateTime().addDays(-30);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    Open("T");
    Select("K");
    // acDEditExecute asks for the selected node K's two names and gets this reply.
    Names = {{c.Ok, c.First, c.Second}};
    Frm->acDEditExecute();
    // No to the resource question, which plays no part here.
    Boxes.Answers = {ZXResultNo};
    ASSERT_TRUE(Frm->ExportTree(Out));
    if (!c.Written) {
        EXPECT_EQ(ReadAll(file), handWritten);
        EXPECT_EQ(QFileInfo(file).lastModified(), old);
    } else {
        EXPECT_EQ(ReadAll(file), QByteArray(c.Written));
    }
}

// Cancelling and giving the same names leave the file untouched. New names write every node line
// in the program's form, L's too, without the trailing ";".
INSTANTIATE_TEST_SUITE_P(
    Cases, TreeFileAfterRename,
    testing::Values(TRenameCase{"Cancelled", false, "", "", nullptr},
                    TRenameCase{"SameNames", true, "K", "K (en)", nullptr},
                    TRenameCase{"NewNames", true, "Kat", "Cat",
                                "ZX50T;T\r\n2\r\n Kat;Cat;Drill1.tvt;0\r\n L;L (en);Drill2.tvt;0\r\n"}),
    [](const testing::TestParamInfo<TRenameCase> &info) { return std::string(info.param.Name); });

// Each resource is given once, with whether it is a picture. I.wav and i.WAV count once, as the
// first spelling. The picture field and a jpg answer in any letter case are pictures, and a plain
// text answer names no file.
TEST(ResourceNames, PicturesByPlaceOrJpgAnswerAndEachNameOnce)
{
    TDrill drill;
    drill.Header.Instruction1.Wave = "I.wav";
    drill.Header.Instruction2.Wave = "i.WAV";
    TQuestionItem &q = drill.Questions.Add();
    q.WaveFile = "q.mp3";
    q.PictureFile = "photo.png";
    q.Answers.Add().Answer = "car.JPG";
    q.Answers.Add().Answer = "plain text";
    q.Answers.Add().WaveFile = "a.wav";
    const std::vector<TResourceName> expected = {
        {"I.wav", false}, {"q.mp3", false}, {"photo.png", true}, {"car.JPG", true}, {"a.wav", false}};
    EXPECT_EQ(CollectResourceNames(drill), expected);
}

class Import : public TreeEditFixture {
protected:
    void SetUp() override
    {
        TreeEditFixture::SetUp();
        // Tree T with one category over Drill1.tvt; Zip is the archive path each test writes.
        WriteTree("T", {Node("K", "Drill1.tvt")});
        Open("T");
        Zip = Folders.Root() + "/in.zip";
    }
    // Lines of the tree order file, where an imported tree appears last as "name.cat=1".
    QStringList Order() const { return Lines(TreeOrderFile); }
    QString Zip;
};

TEST_F(Import, EntriesLandByFileNameOnlyAndTheTreeBecomesTheLastPage)
{
    const QByteArray tree = WriteTextTree("Y;Why", {Node("N", "x.tvt")});
    // Entry names with ".." and backslashes: only the file name counts, so y.cat lands in Trees
    // and x.tvt in the list folder y.
    WriteZip(Zip, {{"..\\..\\x.tvt", "a.STM\r\n"}, {"../y.cat", tree}});
    const int pages = Frm->pnDrills->count();
    ASSERT_TRUE(Frm->ImportTree(Zip));
    EXPECT_EQ(ReadAll(Trees() + "y.cat"), tree);
    EXPECT_EQ(Lines(List("y", "x.tvt")), QStringList{"a.STM"});
    for (const QString &outside : {Folders.Root() + "/x.tvt", DataDir + "x.tvt", Folders.Root() + "/y.cat", DataDir + "y.cat"})
        EXPECT_FALSE(QFileInfo::exists(outside)) << outside.toStdString();
    ASSERT_EQ(Frm->pnDrills->count(), pages + 1);
    EXPECT_TRUE(Frm->pnDrills->isTabVisible(pages));
    EXPECT_EQ(Order().last(), "y.cat=1");
}

TEST_F(Import, TheNewTabShowsTheTreesNameInTheInterfaceLanguage)
{
    // Each language gets its own tree name, so the second import does not meet the first tree.
    InEachInterfaceLanguage([&](const QLocale &shown) {
        const bool english = shown.language() == QLocale::English;
        const QByteArray base = english ? "En" : "Pl";
        WriteZip(Zip, {{base + ".cat", WriteTextTree(base + ";" + base + " in English", {Node("N", "x.tvt")})},
                       {"x.tvt", "a.STM\r\n"}});
        ASSERT_TRUE(Frm->ImportTree(Zip));
        const int page = PageOf(base);
        ASSERT_GE(page, 0);
        // The captions are "Pl;Pl in English" or "En;En in English": English shows the second
        // caption, and the other language shows the first.
        EXPECT_EQ(Frm->pnDrills->tabText(page), english ? base + " in English" : base);
    });
}

// Lists whose names meet on this file system, or name places outside the
// list folder: each category keeps its own list, under a bare name of its
// own that the imported tree file gives, and nothing else stays.
TEST_F(Import, EveryCategoryKeepsItsOwnListUnderABareNameTheTreeFileGives)
{
    const struct {
        const char *Base;
        std::vector<std::pair<const char *, const char *>> Lists;   // the name the tree and the entry give, what it holds
    } cases[] = {{"K2", {{"Drill1.tvt", "first.STM\r\nsecond.STM\r\nthird.STM\r\n"}, {"DRILL1.TVT", "other.STM\r\n"}}},
                 {"K3", {{"../../../evil_dd.tvt", "dd.STM\r\n"}, {"..\\..\\..\\evil_bs.tvt", "bs.STM\r\n"}}},
                 {"K4", {{"/tmp/zx50-import-test/evil_abs.tvt", "abs.STM\r\n"}, {"drill2.tvt", "two.STM\r\n"}}}};
    // K2 has names alike but for case, K3 names climbing out with "/" or "\", and K4 an absolute
    // path beside an ordinary name.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Base);
        const QString base = QString::fromLatin1(c.Base);
        // The tree file is built by hand: a header line, the count, then one node line per list
        // whose list field is the stored name.
        QByteArray tree = "ZX50" + base.toLatin1() + ";Tree\r\n" + QByteArray::number(c.Lists.size()) + "\r\n";
        ZipMembers members;
        for (size_t i = 0; i < c.Lists.size(); ++i) {
            tree += " C" + QByteArray::number(i) + ";C;" + c.Lists[i].first + ";0\r\n";
            members.emplace_back(c.Lists[i].first, c.Lists[i].second);
        }
        // The tree file goes in as the first member, before the lists.
        members.emplace(members.begin(), base.toLatin1() + ".cat", tree);
        WriteZip(Zip, members);
        ASSERT_TRUE(Frm->ImportTree(Zip));
        const QStringList lines = Lines(Trees() + base + ".cat");
        // A header line and a count line, then one line per category.
        ASSERT_EQ(lines.size(), int(c.Lists.size()) + 2);
        QStringList named;
        for (size_t i = 0; i < c.Lists.size(); ++i) {
            const QStringList fields = lines[int(i) + 2].split(';');
            ASSERT_EQ(fields.size(), 4);
            const QString list = fields[2];
            // Whatever the stored name, the written list field is a bare file name.
            EXPECT_FALSE(list.contains('/') || list.contains('\\')) << list.toStdString();
            EXPECT_EQ(ReadAll(List(base, list)), QByteArray(c.Lists[i].second)) << list.toStdString();
            named << list;
        }
        named.sort();
        // The list folder holds exactly the named lists: none dropped, none doubled, nothing else
        // written.
        EXPECT_EQ(QDir(Trees() + base).entryList(QDir::Files | QDir::Hidden, QDir::Name), named);
    }
    for (const QString &outside : {Folders.Root() + "/evil_dd.tvt", DataDir + "evil_dd.tvt", Trees() + "evil_bs.tvt",
                                   QString("/tmp/zx50-import-test/evil_abs.tvt")})
        EXPECT_FALSE(QFileInfo::exists(outside)) << outside.toStdString();
}

TEST_F(Import, CategoriesNamingOneListGetListsOfTheirOwnAndEveryFileTheUsualMode)
{
    // Cut to their file names, both fields name the one list of the archive.
    WriteZip(Zip, {{"Ucieczka2.cat", "ZX50Ucieczka2;Escape\r\n2\r\n A;A;x\\abs.tvt;0\r\n B;B;y/abs.tvt;0\r\n"},
                   {"abs.tvt", "a.STM\r\n"}});
    // The mask is set only around the import, so the 0644 checked below is what the import gives
    // under mask 022.
    const mode_t mask = ::umask(022);
    const bool imported = Frm->ImportTree(Zip);
    ::umask(mask);
    ASSERT_TRUE(imported);
    const TTextTree tree = ReadBack("Ucieczka2");
    ASSERT_EQ(tree.Nodes.size(), 2u);
    EXPECT_EQ(tree.Nodes[0].Data->ListFile, "abs.tvt");
    // The second category's name meets the first's once cut, so it gets a new list, Drill2.tvt,
    // with the same lines.
    EXPECT_EQ(tree.Nodes[1].Data->ListFile, "Drill2.tvt");
    for (const char *list : {"abs.tvt", "Drill2.tvt"}) EXPECT_EQ(Lines(List("Ucieczka2", list)), QStringList{"a.STM"}) << list;
    for (const QString &file : {Trees() + "Ucieczka2.cat", List("Ucieczka2", "abs.tvt"), List("Ucieczka2", "Drill2.tvt")}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0) << file.toStdString();
        EXPECT_EQ(st.st_mode & 07777, 0644u) << file.toStdString();
    }
    auto *page = qobject_cast<TTreePage *>(Frm->pnDrills->widget(PageOf("Ucieczka2")));
    ASSERT_TRUE(page);
    ASSERT_EQ(page->View->NodeCount(), 2);
    // The open page shows the renamed list too, not only the file on disk.
    EXPECT_EQ(page->View->TopNode(1)->Data->ListFile, "Drill2.tvt");
}

// Lists whose stored names meet once cut to a bare name or once letter case
// is ignored, each its own member: each category takes the member of its
// whole name, whatever the order of the members, and every member is
// imported once, to its own list file.
TEST_F(Import, ListsWhoseNamesMeetAreEachTakenFromTheirOwnMember)
{
    const struct {
        const char *Name;
        const char *Categories;   // the tree's node lines
        std::vector<std::pair<QByteArray, QByteArray>> Members;   // in archive order, after the tree file
        std::vector<const char *> Held;   // each category's list afterwards
    } cases[] = {
        {"CutAlike", " A;A;:x.tvt;0\r\n B;B;C:\\x.tvt;0\r\n C;C;c:/X.TVT;0\r\n",
         {{":x.tvt", "a.STM\r\n"}, {"C:\\x.tvt", "b.STM\r\n"}},
         // The third names the second's member as Windows would find it.
         {"a.STM", "b.STM", "b.STM"}},
        {"CutAlikeReversed", " A;A;:x.tvt;0\r\n B;B;C:\\x.tvt;0\r\n C;C;c:/X.TVT;0\r\n",
         {{"C:\\x.tvt", "b.STM\r\n"}, {":x.tvt", "a.STM\r\n"}},
         {"a.STM", "b.STM", "b.STM"}},
        // Alike but for letter case, the other's member first.
        {"LetterCase", " One;One;A\\x.tvt;0\r\n Two;Two;a\\X.tvt;0\r\n",
         {{"a\\X.tvt", "small.STM\r\n"}, {"A\\x.tvt", "capital.STM\r\n"}},
         {"capital.STM", "small.STM"}},
        {"LetterCaseInOrder", " One;One;A\\x.tvt;0\r\n Two;Two;a\\X.tvt;0\r\n",
         {{"A\\x.tvt", "capital.STM\r\n"}, {"a\\X.tvt", "small.STM\r\n"}},
         {"capital.STM", "small.STM"}},
    };
    int number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets its own tree, Meet1 to Meet4, so no case meets another's files.
        const QString base = QStringLiteral("Meet%1").arg(++number);
        const QByteArray tree = "ZX50" + base.toLatin1() + ";Meet\r\n" + QByteArray::number(int(c.Held.size())) + "\r\n"
                                + c.Categories;
        ZipMembers members{{base.toLatin1() + ".cat", tree}};
        for (const auto &member : c.Members) members.push_back(member);
        WriteZip(Zip, members);
        ASSERT_TRUE(Frm->ImportTree(Zip)) << Boxes.Texts.join('|').toStdString();
        const TTextTree imported = ReadBack(base);
        ASSERT_EQ(imported.Nodes.size(), c.Held.size());
        QStringList named;
        for (const TTreeNodeRec &node : imported.Nodes) named << node.Data->ListFile;
        // removeDuplicates on a copy returns how many it removed; 0 means every category got a
        // list name of its own.
        EXPECT_EQ(QStringList(named).removeDuplicates(), 0) << named.join('|').toStdString();
        for (size_t i = 0; i < c.Held.size(); ++i)
            EXPECT_EQ(Lines(List(base, named[int(i)])), QStringList{c.Held[i]}) << named[int(i)].toStdString();
        named.sort();
        EXPECT_EQ(QDir(Trees() + base).entryList(QDir::Files | QDir::Hidden, QDir::Name), named);
    }
}

// Members that no category names are no lists of the tree: none is written
// anywhere, whatever its name says.
TEST_F(Import, MembersNoCategoryNamesAreLeftInTheArchive)
{
    // Only Drill1.tvt is named by a category. The other members, including names with ".." or a
    // leading "/", must be written nowhere.
    WriteZip(Zip, {{"Imp5.cat", "ZX50Imp5;Import\r\n1\r\n A;A;Drill1.tvt;0\r\n"},
                   {"../../escape.tvt", "escape.STM\r\n"},
                   {"Drill1.tvt", "a.STM\r\n"},
                   {"/abs.tvt", "abs.STM\r\n"},
                   {"Drill2.tvt", "b.STM\r\n"}});
    ASSERT_TRUE(Frm->ImportTree(Zip)) << Boxes.Texts.join('|').toStdString();
    EXPECT_EQ(QDir(Trees() + "Imp5").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"Drill1.tvt"});
    EXPECT_EQ(Lines(List("Imp5", "Drill1.tvt")), QStringList{"a.STM"});
    for (const QString &outside : {Trees() + "escape.tvt", DataDir + "escape.tvt", Folders.Root() + "/escape.tvt",
                                   Trees() + "abs.tvt", QString("/abs.tvt")})
        EXPECT_FALSE(QFileInfo::exists(outside)) << outside.toStdString();
}

// The archive is opened once for the whole import, and each list taken out
// of it once, into a list folder (here one an earlier import left empty).
TEST_F(Import, TheArchiveIsOpenedOnceAndEachListTakenOnce)
{
    QByteArray tree = "ZX50Many;Many\r\n6\r\n";
    ZipMembers members;
    for (int i = 1; i <= 6; ++i) {
        // Six categories, each with a list of its own holding one line.
        tree += " C" + QByteArray::number(i) + ";C;Drill" + QByteArray::number(i) + ".tvt;0\r\n";
        members.emplace_back("Drill" + QByteArray::number(i) + ".tvt", "e" + QByteArray::number(i) + ".STM\r\n");
    }
    members.emplace(members.begin(), "Many.cat", tree);
    WriteZip(Zip, members);
    // The list folder exists, empty, before the import starts.
    ASSERT_TRUE(QDir().mkpath(Trees() + "Many"));
    // One watcher on the folder holding in.zip and one on the list folder.
    TFileOpens archive(Folders.Root());
    TFileOpens lists(Trees() + "Many");
    ASSERT_TRUE(archive.Watching() && lists.Watching());
    ASSERT_TRUE(Frm->ImportTree(Zip)) << Boxes.Texts.join('|').toStdString();
    EXPECT_EQ(archive.Opens("in.zip"), 1);
    QHash<QString, int> expected;
    for (int i = 1; i <= 6; ++i) {
        const QString list = QStringLiteral("Drill%1.tvt").arg(i);
        expected.insert(list, 1);
        EXPECT_EQ(Lines(List("Many", list)), QStringList{QStringLiteral("e%1.STM").arg(i)});
    }
    QHash<QString, int> arrived = lists.Arrivals();
    for (auto it = arrived.begin(); it != arrived.end();)
        it = IsSafeWriteTemporary(it.key()) || it.key().contains(".zxmake-") ? arrived.erase(it) : std::next(it);
    EXPECT_EQ(arrived, expected);
}

// Every refusal says what is wrong, names the archive's tree where there is
// one, and changes nothing: with files of at most 16 KB and 64 KB in all.
TEST_F(Import, RefusedArchivesChangeNothing)
{
    TSmallBounds bounds;
    const QByteArray tree = "ZX50Klasa 3b;Class 3b\r\n1\r\n A;A;Drill1.tvt;0\r\n";
    const QByteArray list = "a.STM\r\n";
    TRawZipEntry encrypted{"Drill1.tvt", list};
    encrypted.Encrypted = true;
    TRawZipEntry encryptedTree{"Klasa 3b.cat", tree};
    encryptedTree.Encrypted = true;
    // Five lists of 15 KB each stay under the 16 KB bound for one file. Four make 60 KB plus the
    // tree, under 64 KB; the fifth passes it, and the message names that file.
    QByteArray many = "ZX50Klasa 3b;Class 3b\r\n5\r\n";
    ZipMembers manyMembers{{"Klasa 3b.cat", ""}};
    for (int i = 1; i <= 5; ++i) {
        many += " C" + QByteArray::number(i) + ";C;Drill" + QByteArray::number(i) + ".tvt;0\r\n";
        manyMembers.emplace_back("Drill" + QByteArray::number(i) + ".tvt", QByteArray(15 << 10, 'a' + i));
    }
    manyMembers[0].second = many;
    // Refusals given once the tree's name is known begin with this text, naming the tree and the
    // archive.
    const QString inArchive = QStringLiteral("Nie udało się zaimportować drzewa \"Klasa 3b\": Nie udało się odczytać "
                                             "pliku \"%1\": ").arg(Zip);
    const QString damaged = QStringLiteral("Nie udało się odczytać pliku \"%1\": Archiwum jest uszkodzone lub nie jest "
                                           "archiwum zip").arg(Zip);
    const QString noTreeFile = inArchive + "Plik \"Klasa 3b.cat\" w archiwum nie jest plikiem drzewa ćwiczeń";
    // Members writes ordinary members, Raw writes entries with chosen flags, Bytes writes the file
    // as given, and Lying writes members and then lowers one entry's declared size.
    enum TWay { Members, Raw, Bytes, Lying };
    const struct {
        const char *Name;
        TWay Way;
        ZipMembers Members;
        std::vector<TRawZipEntry> Raw;
        QByteArray Bytes;
        QString Message;
    } cases[] = {
        {"NoTree", Members, {{"a.tvt", "x"}}, {}, {}, "To archiwum nie zawiera drzewa ćwiczeń."},
        {"TreeExists", Members, {{"t.CAT", "ZX50Klasa 3b;Class 3b\r\n0\r\n"}, {"Drill9.tvt", "x"}}, {}, {},
         "Nie udało się zaimportować drzewa \"Klasa 3b\": Istnieje już drzewo o takiej nazwie."},
        {"EmptyBase", Members, {{".cat", "ZX50\r\n0\r\n"}}, {}, {}, "To archiwum nie zawiera drzewa ćwiczeń."},
        {"TextNamedZip", Bytes, {}, {}, "ZX50Klasa 3b;Class 3b\r\n0\r\n", damaged},
        {"Truncated", Bytes, {}, {}, RawZip({{"Klasa 3b.cat", tree}, {"Drill1.tvt", list}}).chopped(30), damaged},
        {"EncryptedList", Raw, {}, {{"Klasa 3b.cat", tree}, encrypted}, {},
         inArchive + "Plik \"Drill1.tvt\" w archiwum jest zaszyfrowany"},
        {"EncryptedTree", Raw, {}, {encryptedTree}, {}, inArchive + "Plik \"Klasa 3b.cat\" w archiwum jest zaszyfrowany"},
        {"LinkTree", Raw, {}, {LinkEntry("Klasa 3b.cat", "/etc/passwd")}, {},
         inArchive + "Plik \"Klasa 3b.cat\" w archiwum jest dowiązaniem symbolicznym, a nie plikiem"},
        {"RandomTree", Members, {{"Klasa 3b.cat", QByteArray::fromHex("8c1f0e55a3d9017b44e2c6f08a3b5d7e91c2")}}, {}, {},
         noTreeFile},
        {"EmptyTreeFile", Members, {{"Klasa 3b.cat", ""}}, {}, {}, noTreeFile},
        {"CountPastLines", Members, {{"Klasa 3b.cat", "ZX50Klasa 3b;Class 3b\r\n3\r\n A;A;Drill1.tvt;0\r\n"}}, {}, {},
         noTreeFile},
        {"TreeOverBound", Members, {{"Klasa 3b.cat", tree + QByteArray(1 << 20, '\n')}}, {}, {},
         inArchive + "Plik \"Klasa 3b.cat\" w archiwum rozpakowuje się do 1 MB, a plik tego rodzaju nie bywa większy "
                     "niż 16 KB"},
        {"ListOverBound", Members, {{"Klasa 3b.cat", tree}, {"Drill1.tvt", QByteArray(1 << 20, '\0')}}, {}, {},
         inArchive + "Plik \"Drill1.tvt\" w archiwum rozpakowuje się do 1 MB, a plik tego rodzaju nie bywa większy "
                     "niż 16 KB"},
        {"AllOverBound", Members, manyMembers, {}, {},
         inArchive + "Pliki tego archiwum rozpakowują się razem do ponad 64 KB (przekroczone przy pliku \"Drill5.tvt\")"},
        {"ListPastItsSize", Lying, {{"Klasa 3b.cat", tree}, {"Drill1.tvt", QByteArray(12000, '\n')}}, {}, {},
         inArchive + "Plik \"Drill1.tvt\" w archiwum rozpakowuje się do więcej, niż archiwum podaje: archiwum jest "
                     "uszkodzone"},
    };
    // The state before every case: each case must leave Trees and T's lists as they were, and the
    // order file and page count are checked once at the end.
    const QStringList before = QDir(Trees()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const QStringList lists = QDir(Trees() + "T").entryList(QDir::Files);
    const QStringList order = Order();
    const int pages = Frm->pnDrills->count();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Way == Members || c.Way == Lying) WriteZip(Zip, c.Members);
        if (c.Way == Raw) WriteRawZip(Zip, c.Raw);
        if (c.Way == Bytes) Folders.WriteFile("in.zip", c.Bytes);
        // Drill1.tvt (12000 bytes, under the bound) gets a declared size below its real one, so
        // unpacking finds more than the archive states.
        if (c.Way == Lying) DeclareUnpackedSize(Zip, 1, 100);
        Boxes.Texts.clear();
        // Each case needs exactly one box, with exactly the expected words.
        EXPECT_FALSE(Frm->ImportTree(Zip));
        ASSERT_EQ(Boxes.Texts.size(), 1);
        EXPECT_EQ(Boxes.Texts[0], c.Message);
        EXPECT_EQ(QDir(Trees()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        EXPECT_EQ(QDir(Trees() + "T").entryList(QDir::Files), lists);
    }
    EXPECT_EQ(Order(), order);
    EXPECT_EQ(Frm->pnDrills->count(), pages);
}

// In every interface language, a refusal is in its words only, libzip's
// and the other language's left out.
class ImportRefusals : public Import, public testing::WithParamInterface<TInterfaceLanguage> {};

TEST_P(ImportRefusals, SpeakTheInterfaceLanguage)
{
    // The test's own small bounds hold for its whole run, so the 20 KB list below is over the
    // bound.
    TSmallBounds bounds;
    // Sets the interface language for this case from the program's language files.
    TSpeaking speaking(GetParam(), QStringLiteral(ZX_DEMO_PROGRAM_DIR));
    const QByteArray tree = "ZX50Klasa;Class\r\n1\r\n A;A;Drill1.tvt;0\r\n";
    TRawZipEntry encrypted{"Drill1.tvt", "a.STM\r\n"};
    encrypted.Encrypted = true;
    // An encrypted list, a tree file that is a link, a tree file of random text, and a list over
    // the bound.
    const std::vector<std::vector<TRawZipEntry>> archives = {
        {{"Klasa.cat", tree}, encrypted},
        {LinkEntry("Klasa.cat", "/etc/passwd")},
        {{"Klasa.cat", "random bytes"}},
        {{"Klasa.cat", tree}, {"Drill1.tvt", QByteArray(20 << 10, 'a')}}};
    QStringList told;
    for (const auto &archive : archives) {
        WriteRawZip(Zip, archive);
        Boxes.Texts.clear();
        EXPECT_FALSE(Frm->ImportTree(Zip));
        told << Boxes.Texts;
    }
    // Fifth archive: a file that is not a zip at all.
    Folders.WriteFile("in.zip", "no zip at all");
    Boxes.Texts.clear();
    EXPECT_FALSE(Frm->ImportTree(Zip));
    told << Boxes.Texts;
    ASSERT_EQ(told.size(), 5);
    for (const QString &text : told) {
        // Every refusal holds only words of this language and never mentions a password.
        EXPECT_EQ(ForeignWords(text, GetParam().English), QStringList()) << text.toStdString();
        EXPECT_FALSE(text.contains("password", Qt::CaseInsensitive)) << text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ImportRefusals, testing::ValuesIn(InterfaceLanguages));

TEST_F(Import, OfTwoTreeFilesOfOneNameTheLastIsTaken)
{
    // libzip writes no two members of one name; other tools do.
    WriteRawZip(Zip, {{"Dwa.cat", "ZX50Dwa;First\r\n1\r\n A;A;Drill1.tvt;0\r\n"},
                      {"Drill1.tvt", "a.STM\r\n"},
                      {"Dwa.cat", "ZX50Dwa;Last\r\n1\r\n B;B;Drill1.tvt;0\r\n"}});
    // The later Dwa.cat is the one taken: captions "Dwa;Last" and category B.
    ASSERT_TRUE(Frm->ImportTree(Zip)) << Boxes.Texts.join('|').toStdString();
    const TTextTree tree = ReadBack("Dwa");
    EXPECT_EQ(tree.Captions, "Dwa;Last");
    ASSERT_EQ(tree.Nodes.size(), 1u);
    EXPECT_EQ(tree.Nodes[0].Data->Caption1, "B");
}

// A tree's name with Polish letters, stored the ways the tools that pack
// zip archives store it: each gives the same tree, list folder, order line
// and tab.
TEST_F(Import, NamesWithPolishLettersAreReadWhicheverWayAToolStoredThem)
{
    const QByteArray tree = "ZX50\xA3" "atwe s\xB3\xF3" "wka;Easy words\r\n1\r\n A;A;Drill1.tvt;0\r\n";
    // The tree file's bytes are the same in every case; only the way its member name is stored
    // changes, through the zip fields each tool sets.
    const struct {
        const char *Tool;
        QByteArray Name;   // the tree file's stored name
        bool Utf8Flag;
        quint8 MadeBy;
        QByteArray UnicodePath;
    } cases[] = {{"Utf8Flagged", "\xC5\x81" "atwe s\xC5\x82\xC3\xB3" "wka.cat", true, 3, {}},
                 {"UnicodePathField", "\xA3" "atwe s\xB3\xF3" "wka.cat", false, 3, "\xC5\x81" "atwe s\xC5\x82\xC3\xB3" "wka.cat"},
                 {"WindowsArchiver", "\x9D" "atwe s\x88\xA2" "wka.cat", false, 0, {}},
                 {"EarlierExport", "\xA3" "atwe s\xB3\xF3" "wka.cat", false, 3, {}},
                 {"InfoZipOnLinux", "\xC5\x81" "atwe s\xC5\x82\xC3\xB3" "wka.cat", false, 3, {}}};
    // The name every case must give, on disk, in the order file and on the tab.
    const QString name = QString::fromUtf8("Łatwe słówka");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Tool);
        TRawZipEntry treeEntry{c.Name, tree};
        treeEntry.Utf8Flag = c.Utf8Flag;
        treeEntry.MadeBy = c.MadeBy;
        treeEntry.UnicodePath = c.UnicodePath;
        TRawZipEntry listEntry{"Drill1.tvt", "a.STM\r\n"};
        listEntry.MadeBy = c.MadeBy;
        WriteRawZip(Zip, {treeEntry, listEntry});
        const int pages = Frm->pnDrills->count();
        ASSERT_TRUE(Frm->ImportTree(Zip)) << Boxes.Texts.join('|').toStdString();
        EXPECT_EQ(ReadBack(name).Captions, name + ";Easy words");
        EXPECT_EQ(Lines(List(name, "Drill1.tvt")), QStringList{"a.STM"});
        EXPECT_EQ(Order().last(), name + ".cat=1");
        ASSERT_EQ(Frm->pnDrills->count(), pages + 1);
        EXPECT_EQ(Frm->pnDrills->tabText(pages), name);
        // The next tool's archive comes to a folder without it.
        Frm->pnDrills->setCurrentIndex(pages);
        Boxes.Answers = {ZXResultYes};
        // Yes answers the delete question, so the tree and its files go before the next case
        // imports the same name.
        Frm->tbUsunClick();
        ASSERT_FALSE(QFileInfo::exists(Trees() + name + ".cat"));
    }
}

// The export names its files in UTF-8 and marks them so, which current
// tools on every system read; and its archive comes back under its names,
// as the archives it wrote before do.
TEST_F(Export, NamesWithPolishLettersAreUtf8MarkedSoAndImportBackUnderTheirNames)
{
    const QString name = QString::fromUtf8("Łatwe słówka");
    WriteTree(name, {Node("K", "Drill1.tvt")}, name + ";Easy words");
    WriteCategory(name, "Drill1.tvt", {"a.STM"});
    Open(name);
    Boxes.Answers = {ZXResultNo};
    ASSERT_TRUE(Frm->ExportTree(Out));
    int error = 0;
    // The archive is read with libzip directly, to see the names as stored.
    zip_t *archive = zip_open(QFile::encodeName(Out).constData(), ZIP_RDONLY, &error);
    ASSERT_TRUE(archive);
    // Two entries: the tree file and its single list.
    ASSERT_EQ(zip_get_num_entries(archive, 0), 2);
    const QByteArray raw = zip_get_name(archive, 0, ZIP_FL_ENC_RAW);
    EXPECT_EQ(raw, (name + ".cat").toUtf8());
    // libzip gives a name as stored, following the format strictly, only when it is marked as UTF-8.
    EXPECT_EQ(QByteArray(zip_get_name(archive, 0, ZIP_FL_ENC_STRICT)), raw);
    zip_discard(archive);
    // Taken back into a folder without the tree.
    const QByteArray treeBytes = ReadAll(Trees() + name + ".cat");
    Frm->pnDrills->setCurrentIndex(PageOf(name));
    Boxes.Answers = {ZXResultYes};
    Frm->tbUsunClick();
    ASSERT_FALSE(QFileInfo::exists(Trees() + name + ".cat"));
    // The import must give back the tree file byte for byte and its list's lines.
    ASSERT_TRUE(Frm->ImportTree(Out)) << Boxes.Texts.join('|').toStdString();
    EXPECT_EQ(ReadAll(Trees() + name + ".cat"), treeBytes);
    EXPECT_EQ(Lines(List(name, "Drill1.tvt")), QStringList{"a.STM"});
}

// A tree without categories is a tree: exported, it imports.
TEST_F(Export, ATreeWithoutCategoriesTravelsToo)
{
    // A tree file with captions and no nodes.
    WriteTree("Pusty", {}, "Pusty;Empty");
    Open("Pusty");
    Boxes.Answers = {ZXResultNo};
    ASSERT_TRUE(Frm->ExportTree(Out));
    const QByteArray treeBytes = ReadAll(Trees() + "Pusty.cat");
    // No kept resources out of the export; Yes now answers the delete question.
    Boxes.Answers = {ZXResultYes};
    Frm->tbUsunClick();
    ASSERT_FALSE(QFileInfo::exists(Trees() + "Pusty.cat"));
    ASSERT_TRUE(Frm->ImportTree(Out)) << Boxes.Texts.join('|').toStdString();
    EXPECT_EQ(ReadAll(Trees() + "Pusty.cat"), treeBytes);
    // The imported tree gets a page of its own.
    EXPECT_GE(PageOf("Pusty"), 0);
}

// The command as the menu gives it: the archive chosen, a tree of its name
// there already; the refusal names that tree.
TEST_F(Import, TheMenusImportOfATreeThatExistsNamesIt)
{
    WriteTree("Klasa 3b", {Node("K", "Drill1.tvt")}, "Klasa 3b;Class 3b");
    // The window is opened again so it shows the Klasa 3b tree written just above.
    Open("T");
    const QString archive = Folders.Root() + "/klasa3b.zip";
    WriteZip(archive, {{"Klasa 3b.cat", "ZX50Klasa 3b;Class 3b\r\n1\r\n A;A;Drill1.tvt;0\r\n"}, {"Drill1.tvt", "a.STM\r\n"}});
    // The open dialog returns this archive.
    ChosenFiles = {archive};
    Boxes.Texts.clear();
    Frm->tbImportClick();
    ASSERT_EQ(OpenDialogs.size(), 1);
    EXPECT_EQ(OpenDialogs[0].Filter, "*.ZIP (*.zip)");
    EXPECT_EQ(Boxes.Texts, QStringList{"Nie udało się zaimportować drzewa \"Klasa 3b\": Istnieje już drzewo o takiej nazwie."});
    // One box, shown with icon value 1.
    EXPECT_EQ(Boxes.Icons, QList<int>{1});
}

// A tree the order file does not name would be gone at the next start.
TEST_F(Import, ATreeTheOrderFileCannotTakeIsNotShownAndLeavesNoFile)
{
    // Both categories name x.tvt, so the import would write two lists.
    WriteZip(Zip, {{"New.cat", "ZX50New;New\r\n2\r\n A;A;x.tvt;0\r\n B;B;x.tvt;0\r\n"}, {"x.tvt", "a.STM\r\n"}});
    QFile::remove(TreeOrderFile);
    // A folder where the order file would be, so the order cannot be written.
    ASSERT_TRUE(QDir().mkpath(TreeOrderFile));   // a folder where the order should be
    const QStringList before = QDir(Trees()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const int pages = Frm->pnDrills->count();
    Boxes.Texts.clear();
    EXPECT_FALSE(Frm->ImportTree(Zip));
    EXPECT_EQ(Frm->pnDrills->count(), pages);
    EXPECT_EQ(QDir(Trees()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    ASSERT_EQ(Boxes.Texts.size(), 1);
    // The expected text is built from the tree's name and the system's reason for a folder in a
    // file's place.
    EXPECT_EQ(Boxes.Texts[0], TreeNotChangedIn(false, "New", SystemReason(EISDIR), true));
}

// A file where the tree's list folder would be stays as it is.
TEST_F(Import, AFileInTheListFoldersPlaceStaysAndTheImportIsTold)
{
    // A plain file named as the tree's list folder would be.
    Folders.WriteFile("data/Trees/Nauka", "the user's own\n");
    WriteZip(Zip, {{"Nauka.cat", "ZX50Nauka;Learning\r\n1\r\n A;A;Drill1.tvt;0\r\n"}, {"Drill1.tvt", "a.STM\r\n"}});
    const QStringList order = Order();
    EXPECT_FALSE(Frm->ImportTree(Zip));
    EXPECT_EQ(Boxes.Texts, QStringList{TreeNotChangedIn(false, "Nauka", SystemReason(EEXIST), true)});
    EXPECT_EQ(ReadAll(Trees() + "Nauka"), "the user's own\n");
    EXPECT_FALSE(QFileInfo::exists(Trees() + "Nauka.cat"));
    // The order file is left as it was.
    EXPECT_EQ(Order(), order);
}

// What an import that was stopped left (lists, no tree file) blocks no
// later import: the files stay as they were, named by no category, and the
// tree file names exactly the lists taken, whatever names the archive gives.
TEST_F(Import, AListFolderWithoutItsTreeTakesTheImportAndKeepsItsFiles)
{
    // Lists a stopped import left behind, with no tree file.
    Folders.WriteFile("data/Trees/Nauka/Drill1.tvt", "left 1\r\n");
    Folders.WriteFile("data/Trees/Nauka/Drill2.tvt", "left 2\r\n");
    // A and B name the two left-over lists, and C names ":x.tvt", which is cut to x.tvt.
    WriteZip(Zip, {{"Nauka.cat", "ZX50Nauka;Learning\r\n3\r\n A;A;Drill1.tvt;0\r\n B;B;Drill2.tvt;0\r\n C;C;:x.tvt;0\r\n"},
                   {"Drill1.tvt", "a.STM\r\n"},
                   {"Drill2.tvt", "b.STM\r\n"},
                   {"x.tvt", "x.STM\r\n"}});
    ASSERT_TRUE(Frm->ImportTree(Zip)) << Boxes.Texts.join('|').toStdString();
    // The left-over files keep their bytes, so A's and B's lists go under other names.
    EXPECT_EQ(ReadAll(List("Nauka", "Drill1.tvt")), "left 1\r\n");
    EXPECT_EQ(ReadAll(List("Nauka", "Drill2.tvt")), "left 2\r\n");
    const TTextTree tree = ReadBack("Nauka");
    ASSERT_EQ(tree.Nodes.size(), 3u);
    QStringList named;
    for (const TTreeNodeRec &node : tree.Nodes) named << node.Data->ListFile;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Lines(List("Nauka", named[i])), QStringList{QString("abx").mid(i, 1) + ".STM"}) << named[i].toStdString();
    // x.tvt is taken by nothing, so C keeps that name.
    EXPECT_EQ(named.last(), "x.tvt");
    // The folder holds the three named lists plus the two left-over files, and nothing else.
    named << "Drill1.tvt" << "Drill2.tvt";
    named.sort();
    EXPECT_EQ(QDir(Trees() + "Nauka").entryList(QDir::Files | QDir::Hidden, QDir::Name), named);
    EXPECT_EQ(Order().last(), "Nauka.cat=1");
}

}  // namespace
