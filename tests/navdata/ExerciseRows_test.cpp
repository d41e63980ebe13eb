/*
 * Tests how exercise list rows are built from drill files, statistics records and the text row
 * cache, and how names, colours and list files are judged. The fixture points the global DrillDir
 * at a temporary folder with the subfolders other and sub, sets the lookup order to DrillDir,
 * other, sub, and fills the global kind names and a template ini; TearDown puts the globals back.
 * Write saves a drill with a fixed header through TDrillBuilder, and AddResult puts a record for a
 * path and student into Summary, which Context points at. Each test then builds rows or cache
 * lines and compares single cells.
 */
#include "navdata/ExerciseRows.h"
#include "navdata/StatSeries.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>

#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/kinds.h"
#include "core/marks.h"
#include "core/struct.h"
#include "core/students.h"
#include "core/tools.h"
#include "platform/Cp1250.h"
#include "platform/IniFile.h"
#include "platform/StoredPath.h"
#include "tests/common/DrillBuilder.h"
#include "tests/common/KindExtensions.h"
#include "tests/common/SmallBounds.h"
#include "tests/common/TestFolders.h"
#include "tests/common/InterfaceLanguages.h"

namespace {

class ExerciseRows : public testing::Test {
protected:
    void SetUp() override
    {
        // DrillDir, the lookup folders, ZXOptions and the kind name arrays are process-wide, so
        // each value SetUp changes is saved here or cleared in TearDown, keeping one test's setup
        // out of the next.
        OldDrillDir = DrillDir;
        DrillDir = Folders.Root() + "/drill";
        QDir().mkpath(DrillDir + "/sub");
        QDir().mkpath(DrillDir + "/other");
        // Folders are searched in this order, so a name present in both other and sub resolves to
        // the file in other; the same.MLT and mix.QUE tests rely on that.
        Lookup.DrillFolders = {DrillDir, DrillDir + "/other", DrillDir + "/sub"};
        SetLookupFolders(&Lookup);
        // Every kind is named Kind followed by its number, so a cell taken from these names is
        // known ahead, for example kind 4 gives " Kind4".
        for (int k = 0; k < FileTypeCount; ++k) FileTypeNames[k] = QStringLiteral("Kind%1").arg(k);
        MainTypeNames[0] = "Vocabulary";
        MainTypeNames[1] = "Phrases";
        MainTypeNames[2] = "Translation";
        // The ini text is converted to Cp1250 before loading; its MLT, PHR and TRA sections are
        // where the HeaderCells cases get their Rodzaj captions.
        Add.LoadFromBytes(ToCp1250(QString::fromUtf8("[MLT]\r\n0=Wybór;Choice;i1;i2;0;;;;\r\n1=Drugi;Second\r\n"
                          "[PHR]\r\n0=Zdania;Sentences;;;0\r\n1=Pytania;Questions\r\n"
                          "[TRA]\r\n0=Tłum;Transl\r\n1=Luki;Gaps\r\n")));
        // Header level 1, Write's default, shows as " A2", the second entry; a level past the list
        // leaves the Egzamin cell blank.
        Context.ExamLevels = {"A1", "A2"};
        Context.AddIni = &Add;
        Context.MissingFormat = "File %s is missing";
        Context.Summary = &Summary;
        Context.Student = "DSN";
        OldOptions = ZXOptions;
    }
    void TearDown() override
    {
        SetLookupFolders(nullptr);
        DrillDir = OldDrillDir;
        ZXOptions = OldOptions;
        for (QString &name : FileTypeNames) name.clear();
        for (QString &name : MainTypeNames) name.clear();
    }
    // Every file Write makes has a minimum of 60, one item, difficulty 3, help index 12 and the
    // same two descriptions, so only kind, code and level differ between tests; the returned path
    // is what statistics records are keyed by.
    QString Write(const QString &relative, quint8 kind, quint16 code = 0, quint16 level = 1)
    {
        TDrillBuilder builder(kind);
        builder.Minimum(60).WordField2(code).Description("Opis").Item({"q"});
        TFileHeader &h = builder.Drill().Header;
        h.Description2.Str = "Description";
        h.Difficulty = 3;
        h.HelpIndex = 12;
        h.WordField1 = level;
        h.WordField3 = 1;
        h.StringField1 = "angielski";
        h.StringField2 = "dom";
        return builder.SaveTo(DrillDir + "/" + relative);
    }
    void AddResult(const QString &path, const QString &student, bool onlyLearn, int questions, int correct)
    {
        // Records are keyed as path;student, so a row shows a result only for Context.Student. The
        // duration is 3 minutes 7 seconds as a fraction of a day, which the Czas cell shows as
        // 00:03:07.
        TStatisticRec &rec = Summary.FindOrAdd(path + ";" + student);
        rec.OnlyLearn = onlyLearn;
        rec.Date = DateTimeToDays(QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
        rec.Duration = (60 * 3 + 7) / 86400.0;
        rec.Questions = quint16(questions);
        rec.CorrectAnswers = quint16(correct);
    }

    TestFolders Folders;
    QString OldDrillDir;
    TDrillFolders Lookup;
    TIniFile Add;
    TStatisticsSummary Summary;
    TRowContext Context;
    TZXOptions OldOptions;
};

struct HeaderCase {
    const char *Name;
    const char *File;
    quint8 Kind;
    quint16 Code;
    const char *Ext;
    const char *Typ;
    const char *Rodzaj;
};
// Lets gtest print a failing case by its Name instead of as raw bytes.
void PrintTo(const HeaderCase &c, std::ostream *os) { *os << c.Name; }

class HeaderCells : public ExerciseRows, public testing::WithParamInterface<HeaderCase> {};

// Each case writes its file at the top of DrillDir and lists it by bare name; the row's StateIndex
// follows the header's kind.
TEST_P(HeaderCells, FollowTheHeaderAndTheTemplates)
{
    const HeaderCase &c = GetParam();
    Write(c.File, c.Kind, c.Code);
    const TExerciseRow row = BuildExerciseRow(c.File, Context);
    EXPECT_EQ(row[colFileExt], c.Ext);
    EXPECT_EQ(row[colTyp], c.Typ);
    EXPECT_EQ(row[colRodzaj], QString::fromUtf8(c.Rodzaj));
    EXPECT_EQ(row[colFileType], QString::number(c.Kind));
    EXPECT_EQ(row[colSubType], QString::number(c.Code));
    EXPECT_EQ(row.StateIndex, c.Kind);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, HeaderCells,
    testing::Values(HeaderCase{"MLT101", "a.MLT", 0, 101, "MLT", " Kind0", " Wybór"},
                    HeaderCase{"MLTCode1", "b.MLT", 0, 1, "MLT", " Kind0", " Drugi"},
                    HeaderCase{"QUE", "c.QUE", 8, 201, "PHR", " Phrases", " Pytania"},
                    HeaderCase{"FIL", "d.FIL", 5, 200, "PHR", " Translation", " Luki"},
                    HeaderCase{"DEP", "e.DEP", 3, 0, "DEP", " Vocabulary", " "},
                    HeaderCase{"PCUAsPHR", "f.PHR", 18, 101, "PHR", " Phrases", " Zdania"},
                    HeaderCase{"WPDNoSection", "g.WPD", 4, 101, "WPD", " Kind4", " "}),
    [](const testing::TestParamInfo<HeaderCase> &info) { return std::string(info.param.Name); });

// The file sits in sub yet is found by its listed name, " a.MLT"; the Plik cell keeps that leading
// blank and the FileName cell drops it. Expected cells follow the order of ListColumnNames, with
// Minimum 60 last.
TEST_F(ExerciseRows, RowOfAnExerciseCellByCell)
{
    Write("sub/a.MLT", 0, 101);
    const TExerciseRow row = BuildExerciseRow(" a.MLT", Context);
    const QStringList expected = {" a.MLT", " Opis", " 3", " 1", "MLT", " Kind0", " Wybór", " dom", " A2",
                                  " angielski", "", "", "", " 12", "a.MLT", "0", "1", "101", "0", "1", "0", "60"};
    for (int i = 0; i < ListColumnCount; ++i) EXPECT_EQ(row[i], expected[i]) << ListColumnNames[i];
    // With English set, the Opis cell takes the header's second description.
    Context.English = true;
    EXPECT_EQ(BuildExerciseRow("a.MLT", Context)[colOpis], " Description");
}

TEST_F(ExerciseRows, ExamLevelOutsideTheListLeavesTheCellBlank)
{
    Write("a.MLT", 0, 101, 65535);
    const TExerciseRow row = BuildExerciseRow("a.MLT", Context);
    EXPECT_EQ(row[colEgzamin], " ");
    EXPECT_EQ(row[colOpis], " Opis");
}

// The .TXT file exists but is not an exercise, so it gives the same row as a file that is absent:
// Opis from MissingFormat with the name, FileName the name itself, StateIndex 0.
TEST_F(ExerciseRows, MissingAndForeignFilesGiveMissingRows)
{
    Write("a.TXT", 0);
    for (const QString &name : {QString("a.TXT"), QString("none.MLT")}) {
        const TExerciseRow row = BuildExerciseRow(name, Context);
        const QStringList expected = {" ", " File " + name + " is missing", " 0", " 0", "", "", " ", " ", " ", " ",
                                      "", "", "", " 0", name, "", "0", "", "0", "1", "0", "0"};
        for (int i = 0; i < ListColumnCount; ++i) EXPECT_EQ(row[i], expected[i]) << ListColumnNames[i];
        EXPECT_EQ(row.StateIndex, 0);
    }
}

TEST_F(ExerciseRows, OldTestFileGivesDescriptionsAndCountOnly)
{
    // Writes an older .TES layout by hand: signature, name, protection marker, Polish and English
    // descriptions, then a word count. The row takes the Polish description and the count only,
    // leaving Typ empty and difficulty 0.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteS(buffer, "sig");
    WriteS(buffer, "name");
    WriteS(buffer, ProtectionMarker);
    WriteS(buffer, "Stary test");
    WriteS(buffer, "Old test");
    WriteW(buffer, 7);
    QFile file(DrillDir + "/old.TES");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(buffer.data());
    file.close();
    const TExerciseRow row = BuildExerciseRow("old.TES", Context);
    EXPECT_EQ(row[colOpis], " Stary test");
    EXPECT_EQ(row[colIlosc], " 7");
    EXPECT_EQ(row[colTyp], "");
    EXPECT_EQ(row[colTrudnosc], " 0");
    EXPECT_EQ(row[colRodzaj], " ");
    EXPECT_EQ(row[colFileName], "old.TES");
}

// A folder row takes a full path and stores it by ToStoredPath; it is refused for a .TES file, for
// a non-exercise extension, and for a file whose extension is an exercise's but whose bytes are
// not a current drill.
TEST_F(ExerciseRows, FolderRowsOnlyForCurrentExerciseFiles)
{
    const QString path = Write("sub/a.MLT", 0, 101);
    TExerciseRow row;
    ASSERT_TRUE(BuildFolderExerciseRow(path, Context, row));
    EXPECT_EQ(row[colFileName], ToStoredPath(path));
    EXPECT_EQ(row[colOpis], " Opis");
    Write("b.TES", 0);
    Write("c.TXT", 0);
    EXPECT_FALSE(BuildFolderExerciseRow(DrillDir + "/b.TES", Context, row));
    EXPECT_FALSE(BuildFolderExerciseRow(DrillDir + "/c.TXT", Context, row));
    QFile old(DrillDir + "/old.MLT");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older generation");
    old.close();
    EXPECT_FALSE(BuildFolderExerciseRow(DrillDir + "/old.MLT", Context, row));
}

// Prog is 1 for a learning-only record, 2 for a test, 0 without a record for this student. 7 of 8
// is 87.5, shown as 88. A learning session leaves Wynik empty yet still gets a WynikID from the 60
// minimum; a test with no questions gets empty Wynik and WynikID "1".
TEST_F(ExerciseRows, ResultCells)
{
    const QString learned = Write("l.MLT", 0);
    const QString tested = Write("t.MLT", 0);
    const QString empty = Write("e.MLT", 0);
    AddResult(learned, "DSN", true, 8, 7);
    AddResult(tested, "DSN", false, 8, 7);
    AddResult(empty, "DSN", false, 0, 0);

    const TExerciseRow l = BuildExerciseRow("l.MLT", Context);
    EXPECT_EQ(l[colProg], "1");
    EXPECT_FALSE(l[colData].isEmpty());
    EXPECT_EQ(l[colCzas], "00:03:07");
    EXPECT_EQ(l[colWynik], "");
    EXPECT_EQ(l[colWynikID], QString::number(CalcMark(60, 88)));

    const TExerciseRow t = BuildExerciseRow("t.MLT", Context);
    EXPECT_EQ(t[colProg], "2");
    EXPECT_EQ(t[colWynik], CalcMarkName(60, 88) + " (88 %)");
    EXPECT_TRUE(t[colWynik].endsWith("(88 %)"));

    const TExerciseRow e = BuildExerciseRow("e.MLT", Context);
    EXPECT_EQ(e[colProg], "2");
    EXPECT_EQ(e[colWynik], "");
    EXPECT_EQ(e[colWynikID], "1");

    Context.Student = "Ola";
    const TExerciseRow other = BuildExerciseRow("t.MLT", Context);
    EXPECT_EQ(other[colProg], "0");
    EXPECT_EQ(other[colWynik], "");
}

// The list row and the statistics history read one record alike: the
// rounded percentage of its counts and the mark the session stored from it.
TEST_F(ExerciseRows, ResultCellAndHistoryShowOnePercentageAndMark)
{
    const QString path = Write("t.MLT", 0);
    struct Counts {
        int Correct, Questions, Percent;
    };
    // 29 of 200 is 14.4999... as a double, 14.5 exactly.
    for (const Counts c : {Counts{2, 3, 67}, Counts{29, 200, 15}, Counts{1, 8, 13}, Counts{18, 20, 90}}) {
        Summary.Clear();
        AddResult(path, "DSN", false, c.Questions, c.Correct);
        const TExerciseRow row = BuildExerciseRow("t.MLT", Context);
        TStudentItem student;
        TStatItem &item = student.Stats.Add();
        item.FileName = path;
        item.IsTest = 1;
        item.Questions = quint16(c.Questions);
        item.CorrectAnswers = quint16(c.Correct);
        TFileKeys keys;
        THeaderCache headers;
        // One test item in the student's history gives one row, whose Result must equal the list's
        // Wynik cell.
        const QVector<THistoryRow> history = BuildHistory(student, TBranchFilter(), keys, headers);
        ASSERT_EQ(history.size(), 1);
        EXPECT_EQ(row[colWynik], CalcMarkName(60, c.Percent) + QStringLiteral(" (%1 %)").arg(c.Percent));
        EXPECT_EQ(history[0].Result, row[colWynik]) << c.Correct << " of " << c.Questions;
        EXPECT_EQ(row[colWynikID], QString::number(CalcMark(60, c.Percent)));
    }
}

// The mixed-kind test keeps its record under the exercise's bare name: it is
// the result of the file the exercise folders give for that name, and its
// stored percentage, 0 to 6 as well, is shown with its mark.
TEST_F(ExerciseRows, TheMixedTestsRecordUnderItsBareNameIsItsFilesResult)
{
    // Kind 21 is a mixed test. Since other is searched before sub, the bare name mix.QUE resolves
    // to the file in other.
    const QString found = Write("other/mix.QUE", 21);
    const QString second = Write("sub/mix.QUE", 21);
    ASSERT_EQ(FindDrillFile("mix.QUE"), found);
    for (const int percent : {0, 5, 70}) {
        Summary.Clear();
        AddResult("mix.QUE", "DSN", false, 10, 7);
        // The stored Mark replaces the 7 of 10 counts: with 0 and 5 the shown percentage differs
        // from the 70 the counts would give, so the cell is proven to read Mark.
        Summary.FindOrAdd("mix.QUE;DSN").Mark = quint8(percent);
        // The bare name and the stored path of the found file both reach the same bare-name
        // record.
        for (const QString &listed : {QStringLiteral("mix.QUE"), ToStoredPath(found)}) {
            const TExerciseRow row = BuildExerciseRow(listed, Context);
            EXPECT_EQ(row[colProg], "2") << listed.toStdString();
            EXPECT_FALSE(row[colData].isEmpty());
            EXPECT_EQ(row[colWynik], CalcMarkName(60, percent) + QStringLiteral(" (%1 %)").arg(percent));
            EXPECT_EQ(row[colWynikID], QString::number(CalcMark(60, percent)));
        }
        // The same name in a later folder is another exercise, with no result.
        const TExerciseRow other = BuildExerciseRow(ToStoredPath(second), Context);
        EXPECT_EQ(std::tuple(other[colProg], other[colData], other[colWynik]), std::tuple("0", "", ""));
    }
}

// The list's date and the statistics history's are written in the interface
// language's way, not the system's (a C locale gives "5 Mar 2024").
TEST_F(ExerciseRows, ResultDatesFollowTheInterfaceLanguage)
{
    const QString path = Write("t.MLT", 0);
    AddResult(path, "DSN", false, 8, 7);
    TStudentItem student;
    TStatItem &item = student.Stats.Add();
    item.FileName = path;
    item.IsTest = 1;
    item.Date = Summary.FindOrAdd(path + ";DSN").Date;
    // Runs the checks once per interface locale: short date, a space, then short time, which the
    // list cell and the history must both match.
    InEachInterfaceLanguage([&](const QLocale &shown) {
        const QString expected = shown.toString(QDate(2024, 3, 5), QLocale::ShortFormat) + u' '
                                 + shown.toString(QTime(14, 30), QLocale::ShortFormat);
        EXPECT_EQ(BuildExerciseRow("t.MLT", Context)[colData], expected);
        TFileKeys keys;
        THeaderCache headers;
        const QVector<THistoryRow> history = BuildHistory(student, TBranchFilter(), keys, headers);
        ASSERT_EQ(history.size(), 1);
        EXPECT_EQ(history[0].Date, expected);
    });
}

TEST_F(ExerciseRows, GoldenCacheLineReadsBack)
{
    // Cache lines are name=value cells joined by stars, in column order with StateIndex last;
    // leading blanks in values are kept, so reading and writing back give the same line.
    const QString line =
        "Plik= a.MLT*Opis= Opis*Trudnosc= 3*Ilosc= 1*FileExt=MLT*Typ= Kind0*Rodzaj= Wybór*Tematyka= dom*"
        "Egzamin= A2*Jezyk= angielski*Czas=*Data=*Wynik=*HelpIndex= 12*FileName=a.MLT*FileType=0*Typowe=1*"
        "SubType=101*Prog=0*WynikID=1*NoMix=0*Minimum=50*StateIndex=0";
    const TExerciseRow row = ReadRowCacheLine(line, Context);
    EXPECT_EQ(row[colPlik], " a.MLT");
    EXPECT_EQ(row[colRodzaj], " Wybór");
    EXPECT_EQ(row[colMinimum], "50");
    EXPECT_EQ(RowCacheLine(row), line);
    // A written cache is Cp1250 with CRLF after each line, and a two-row cache reads back as the
    // same two rows.
    EXPECT_EQ(WriteRowCache({row}), ToCp1250(line + "\r\n"));
    EXPECT_EQ(ReadRowCache(WriteRowCache({row, row}), Context), (TExerciseRows{row, row}));
}

TEST_F(ExerciseRows, CacheLineResultsUseItsMinimumAndTheCurrentStudent)
{
    const QString path = Write("a.MLT", 0);
    AddResult(path, "DSN", false, 10, 6);
    // With no Minimum cell the mark uses 50: 6 of 10 is 60 %, which gives different marks against
    // 50 and 70. Results come from the current Summary, not the line, so Prog becomes 2 though the
    // line says 0.
    const QString base = "FileName=a.MLT*Prog=0*WynikID=1*";
    EXPECT_EQ(ReadRowCacheLine(base + "StateIndex=4", Context)[colWynikID], QString::number(CalcMark(50, 60)));
    EXPECT_EQ(ReadRowCacheLine(base + "Minimum=70*StateIndex=4", Context)[colWynikID],
              QString::number(CalcMark(70, 60)));
    EXPECT_NE(CalcMark(50, 60), CalcMark(70, 60));
    EXPECT_EQ(ReadRowCacheLine(base + "StateIndex=4", Context).StateIndex, 4);
    // A StateIndex that is not a number reads as 0.
    EXPECT_EQ(ReadRowCacheLine(base + "StateIndex=x", Context).StateIndex, 0);
    EXPECT_EQ(ReadRowCacheLine(base + "Minimum=70*StateIndex=4", Context)[colProg], "2");
    Context.Student = "Ola";
    // For a student without a record, the cached result cells are replaced by the no-result values
    // whatever the line held.
    const TExerciseRow other = ReadRowCacheLine("FileName=a.MLT*Prog=2*Wynik=x*WynikID=5*StateIndex=0", Context);
    EXPECT_EQ(other[colProg], "0");
    EXPECT_EQ(other[colWynik], "");
    EXPECT_EQ(other[colWynikID], "1");
}

TEST_F(ExerciseRows, CellsWithStarsOrLineBreaksAreNotCached)
{
    // A star would split the cell on reading and a line break would end the line, so a row
    // containing either cannot go into the cache.
    TExerciseRow row = MissingFileRow("a.MLT", 0, Context);
    EXPECT_TRUE(CanCacheRow(row));
    row[colOpis] = " Gwiazdka * w opisie";
    EXPECT_FALSE(CanCacheRow(row));
    row[colOpis] = " dwa\r\nwiersze";
    EXPECT_FALSE(CanCacheRow(row));
}

// A cache is the list's only while its rows name the list's exercises as
// the lines do, one by one: the count alone is no proof.
TEST(RowCaches, FitTheirListOnlyWhenTheyNameItsExercisesInItsOrder)
{
    // Builds rows that carry only a FileName, which is all the fit check compares.
    const auto rows = [](const QStringList &names) {
        TExerciseRows made;
        for (const QString &name : names) {
            TExerciseRow row;
            row[colFileName] = name;
            made.push_back(row);
        }
        return made;
    };
    const struct {
        const char *Name;
        QStringList Cached, Lines;
        bool Fits;
    } cases[] = {
        {"the same names", {"a.MLT", "C:\\x\\b.STM"}, {"a.MLT", "C:\\x\\b.STM"}, true},
        {"empty lines make no row", {"a.MLT", "b.MLT"}, {"", "a.MLT", "", "b.MLT", ""}, true},
        {"a line's first blank is not the name's", {"a.MLT"}, {" a.MLT"}, true},
        {"an empty list and an empty cache", {}, {}, true},
        {"as many rows for other exercises", {"Jedzenie.DIC", "b.MLT"}, {"W podrozy.DIC", "b.MLT"}, false},
        {"the same exercises in another order", {"b.MLT", "a.MLT"}, {"a.MLT", "b.MLT"}, false},
        {"a name in another letter case", {"A.mlt"}, {"a.MLT"}, false},
        {"a bare name for a stored path", {"a.MLT"}, {"C:\\x\\a.MLT"}, false},
        {"a row fewer", {"a.MLT"}, {"a.MLT", "b.MLT"}, false},
        {"a row more", {"a.MLT", "b.MLT"}, {"a.MLT"}, false},
        {"rows for an empty list", {"a.MLT"}, {""}, false},
    };
    // Empty lines are skipped and a line's leading blank is ignored, but names must match exactly,
    // in case, form and order, one row per remaining line.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(RowCacheFitsList(rows(c.Cached), c.Lines), c.Fits);
    }
}

TEST_F(ExerciseRows, CacheNamesFollowTheLanguage)
{
    // The list's extension is replaced by .pl or .eng according to the language flag.
    EXPECT_EQ(RowCacheName("/t/Typy/Drill3.tvt", false), "/t/Typy/Drill3.pl");
    EXPECT_EQ(RowCacheName("/t/Typy/Drill3.tvt", true), "/t/Typy/Drill3.eng");
}

TEST_F(ExerciseRows, ListNamesAreBareOnlyWhenTheFoldersFindThatVeryFile)
{
    // A name is bare only when the folder lookup finds that very file: same.MLT in other is found
    // first and goes bare, while its twin in sub keeps its stored path. Files outside the folders
    // keep their path too.
    const QString first = Write("other/same.MLT", 0);
    const QString second = Write("sub/same.MLT", 0);
    const QString own = Write("sub/own.MLT", 0);
    EXPECT_EQ(ListNameOf(ToStoredPath(own)), "own.MLT");
    EXPECT_EQ(ListNameOf(ToStoredPath(first)), "same.MLT");
    EXPECT_EQ(ListNameOf(ToStoredPath(second)), ToStoredPath(second));
    EXPECT_EQ(ListNameOf("bare.MLT"), "bare.MLT");
    const QString outside = Folders.Root() + "/elsewhere/x.MLT";
    EXPECT_EQ(ListNameOf(outside), ToStoredPath(outside));
    // A missing file stored by its full path keeps that path.
    EXPECT_EQ(ListNameOf(ToStoredPath(DrillDir + "/gone.MLT")), ToStoredPath(DrillDir + "/gone.MLT"));

    TExerciseRows rows{BuildExerciseRow(ToStoredPath(own), Context),
                       BuildExerciseRow(ToStoredPath(DrillDir + "/gone.MLT"), Context),
                       BuildExerciseRow(ToStoredPath(second), Context)};
    // A missing file's row has a blank Plik, yet CategoryListLines still writes its stored path,
    // so saving the list keeps the name.
    EXPECT_EQ(rows[1][colPlik], " ");
    EXPECT_EQ(CategoryListLines(rows),
              QStringList({"own.MLT", ToStoredPath(DrillDir + "/gone.MLT"), ToStoredPath(second)}));
}

struct ColourCase {
    const char *Name;
    const char *Prog;
    const char *Mark;
    quint8 SatisfyingMark;
    // Expected maps straight to colour indices, because the test sets the four colour options to 1
    // to 4.
    int Expected;   // 0 default, 1 learned, 2 unaccepted, 3 satisfying, 4 perfect
};
void PrintTo(const ColourCase &c, std::ostream *os) { *os << c.Name; }

class RowColours : public ExerciseRows, public testing::WithParamInterface<ColourCase> {};

TEST_P(RowColours, FollowProgressMarkAndSatisfyingMark)
{
    const ColourCase &c = GetParam();
    ZXOptions.LearnedColor = 1;
    ZXOptions.UnacceptedColor = 2;
    ZXOptions.SatisfyingColor = 3;
    ZXOptions.PerfectColor = 4;
    ZXOptions.SatisfyingMark = c.SatisfyingMark;
    // Only the Prog and mark strings and ZXOptions decide the style; a Default style carries no
    // colour to compare.
    const TRowStyle style = RowStyle(c.Prog, c.Mark);
    EXPECT_EQ(style.Default, c.Expected == 0);
    if (c.Expected) {
        EXPECT_EQ(style.Color, WindowsColor(quint32(c.Expected)));
    }
}

// From the cases: Prog 0 is default, Prog 1 is learned whatever the mark, mark 6 is perfect, a
// mark above SatisfyingMark is satisfying, and one equal to it is unaccepted, for example mark 5
// against 5.
INSTANTIATE_TEST_SUITE_P(
    Marks, RowColours,
    testing::Values(ColourCase{"NoResult", "0", "1", 2, 0}, ColourCase{"Learned", "1", "6", 2, 1},
                    ColourCase{"Perfect", "2", "6", 2, 4}, ColourCase{"MarkTwoOfSatisfyingTwo", "2", "2", 2, 2},
                    ColourCase{"MarkThreeOfSatisfyingTwo", "2", "3", 2, 3},
                    ColourCase{"MarkFourOfSatisfyingTwo", "2", "4", 2, 3},
                    ColourCase{"MarkOneOfSatisfyingZero", "2", "1", 0, 3},
                    ColourCase{"MarkOneOfSatisfyingOne", "2", "1", 1, 2},
                    ColourCase{"MarkFiveOfSatisfyingFive", "2", "5", 5, 2}),
    [](const testing::TestParamInfo<ColourCase> &info) { return std::string(info.param.Name); });

TEST(WindowsColors, BlueGreenRedAndSystemColours)
{
    // Values are read as 0x00BBGGRR, so the low byte is red; a value with the top bit set, like
    // 0x8000000D, gives a valid system colour.
    EXPECT_EQ(WindowsColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(WindowsColor(0x800000), QColor(0, 0, 128));
    EXPECT_TRUE(WindowsColor(0x8000000D).isValid());
}

}  // namespace

TEST_F(ExerciseRows, AFileIsListedOnceWhateverTheNameFormAndCase)
{
    // A row listed by bare name matches the same file by full path or by name in any letter case,
    // but not a same-named file in another folder; an empty list matches nothing.
    const QString own = Write("sub/own.MLT", 0);
    const TExerciseRows rows{BuildExerciseRow("own.MLT", Context)};
    EXPECT_TRUE(IsAlreadyListed(rows, own));
    EXPECT_TRUE(IsAlreadyListed(rows, "OWN.mlt"));
    EXPECT_FALSE(IsAlreadyListed(rows, Folders.Root() + "/elsewhere/own.MLT"));
    EXPECT_FALSE(IsAlreadyListed({}, own));
}

TEST_F(ExerciseRows, ExerciseFilesAreKnownByTheKindsExtensions)
{
    // Only the last suffix counts, in any case: "a.MLT.bak", a bare "MLT", "a." and an empty name
    // are all refused.
    for (const char *name : {"a.MLT", "b.std", "c.PhR", "/x/y/d.TRA", "e.QUE", "f.FIL", "g.DEP"})
        EXPECT_TRUE(IsExerciseFile(name)) << name;
    for (const char *name : {"a.txt", "MLT", "a.MLT.bak", "", "a."})
        EXPECT_FALSE(IsExerciseFile(name)) << name;
}

TEST_F(ExerciseRows, EveryKindsOwnExtensionInEitherCaseIsAnExerciseFileAndGetsItsRow)
{
    for (int kind = 0; kind < FileTypeCount; ++kind) {
        // The extension comes with its dot, so ext.mid(1) is the kind's name alone.
        const QString ext = KindOwnExtension(kind);
        for (const QString &name : {"a" + ext, "/x/y/b" + ext.toLower()})
            EXPECT_TRUE(IsExerciseFile(name)) << name.toStdString();
        // A kind's name as a folder or in front of another extension is no exercise.
        for (const QString &name : {ext.mid(1), "a" + ext + ".bak", "a" + ext + "/b"})
            EXPECT_FALSE(IsExerciseFile(name)) << name.toStdString();
        // Written with a lower-case extension, so the row and the folder row are shown to accept
        // every kind's extension in that case too.
        const QString file = Write("own" + ext.toLower(), quint8(kind));
        const TExerciseRow row = BuildExerciseRow(StoredFileName(file), Context);
        EXPECT_EQ(row[colFileType], QString::number(kind)) << ext.toStdString();
        TExerciseRow folderRow;
        EXPECT_TRUE(BuildFolderExerciseRow(file, Context, folderRow)) << ext.toStdString();
    }
}

namespace {

// A row the cache keeps as missing is the exercise's own once the file is there.
TEST_F(ExerciseRows, AMissingRowOfTheCacheIsTheExercisesOnceItIsThere)
{
    // Kind 10 is written as .STM. After a cache round trip the missing rows have an empty
    // FileType. A recheck with nothing new returns false and leaves the rows as they were.
    Write("here.STM", 10);
    TExerciseRows rows{BuildExerciseRow("here.STM", Context), BuildExerciseRow("later.STM", Context),
                       BuildExerciseRow("never.STM", Context)};
    rows = ReadRowCache(WriteRowCache(rows), Context);
    ASSERT_TRUE(rows[1][colFileType].isEmpty());
    const TExerciseRows cached = rows;
    EXPECT_FALSE(RecheckMissingRows(rows, Context));
    EXPECT_EQ(rows, cached);
    Write("sub/later.STM", 10);
    // Once later.STM exists in sub, the recheck returns true and rebuilds only that row, exactly
    // as a fresh build would; never.STM stays missing.
    EXPECT_TRUE(RecheckMissingRows(rows, Context));
    EXPECT_EQ(rows[0], cached[0]);
    EXPECT_EQ(rows[1], BuildExerciseRow("later.STM", Context));
    EXPECT_EQ(rows[1][colFileType], "10");
    EXPECT_EQ(rows[2], cached[2]);
}

// A list file is read only when it is one: no larger than a list ever is,
// and text; a missing one is an empty category.
TEST(CategoryListFiles, AreReadOnlyWhenTheyAreLists)
{
    TSmallBounds bounds;
    TestFolders folders;
    const struct {
        const char *Name;
        // A null array means no file is written, so the Missing case reads a path that does not
        // exist.
        QByteArray Bytes;   // none: no file
        bool Read;
        bool Refused;
        const char *Reason;
    } cases[] = {{"List", "a.STM\r\nb.STM\r\n", true, false, ""},
                 {"Missing", QByteArray(), true, false, ""},
                 {"Huge", QByteArray(20 << 10, 'a'), false, true,
                  "Plik jest większy niż 16 KB, a plik tego rodzaju nie bywa tak duży"},
                 {"Zeros", QByteArray(100, '\0'), false, true, "Plik nie jest listą ćwiczeń"},
                 {"Picture", QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 12), false, true, "Plik nie jest listą ćwiczeń"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = folders.Root() + "/" + c.Name + ".tvt";
        if (!c.Bytes.isNull()) folders.WriteFile(QString(c.Name) + ".tvt", c.Bytes);
        // lines and refused start with values the call must overwrite, so a function that leaves
        // them alone fails: lines must be replaced on reading and emptied on refusal.
        QStringList lines{"kept?"};
        QString error;
        bool refused = !c.Refused;
        EXPECT_EQ(LoadListLines(lines, file, &error, &refused), c.Read);
        EXPECT_EQ(refused, c.Refused);
        if (c.Read) {
            EXPECT_EQ(lines, c.Bytes.isNull() ? QStringList() : QStringList({"a.STM", "b.STM"}));
        } else {
            EXPECT_TRUE(lines.isEmpty());
            // A refusal's error is the read-failure message built from the file's path and the
            // case's reason.
            EXPECT_EQ(error, ReadFailureMessage(file, QString::fromUtf8(c.Reason)));
        }
    }
}

}  // namespace
