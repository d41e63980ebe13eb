#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

#include <functional>

#include "core/Crypt.h"
#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/struct.h"
#include "platform/Cp1250.h"
#include "platform/FileLock.h"
#include "platform/SafeFile.h"
#include "tests/common/TestFolders.h"
#include "tests/core/PrintQt.h"

namespace {

QByteArray Hex(const char *text) { return QByteArray::fromHex(text); }
QByteArray S(const QByteArray &bytes)
{
    QByteArray out;
    out.append(char(bytes.size() & 0xFF)).append(char(bytes.size() >> 8));
    return out + bytes;
}

// Test files are written in the program's code page.
QByteArray Cp(const char *utf8) { return ToCp1250(QString::fromUtf8(utf8)); }

TZXOptions ReadBack(const QByteArray &bytes, TZXOptions start = TZXOptions())
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    ReadOptions(buffer, start);
    return start;
}

// Every stored field changed from its default.
TZXOptions ChangedOptions()
{
    TZXOptions o;
    o.ShowStudentsAtStart = false;
    o.Program.ProgramByte = 7;
    o.Program.KeyboardMapOn = true;
    o.Program.KeyboardMapActive = true;
    o.Program.ProgramFlag = true;
    o.Program.ProtectPassword = QStringLiteral("Zażółć");
    o.Program.EditingEnabled = true;
    o.Hints = false;
    o.AutoRepeat = true;
    o.Credit = true;
    o.GrammarHelp = true;
    o.Intensity = 3;
    o.CorrectionDemand = 9;
    o.HintLimit = 0;
    o.SoundFirst = false;
    o.Sound.SoundOn = false;
    o.Sound.Correct = {false, true, false, true, QStringLiteral("brawo.mp3")};
    o.Sound.Wrong = {true, false, true, false, QStringLiteral("/snd/źle.wav")};
    o.Language = {QStringLiteral("English"), QStringLiteral("zx50en.lng")};
    o.DrillCategoryFile = QStringLiteral("/data/Trees/Typy.cat");
    o.TestCategoryFile = QStringLiteral("Default.tca");
    o.CongratulationLanguage = 4;
    o.InvectiveLanguage = 0;
    o.HintCongratulationLanguage = 2;
    o.HintInvectiveLanguage = 3;
    o.LearnedColor = 0x123456;
    o.LearnedBold = false;
    o.LearnedItalic = true;
    o.UnacceptedColor = 0x80000005;
    o.UnacceptedBold = false;
    o.UnacceptedItalic = true;
    o.SatisfyingColor = 1;
    o.SatisfyingBold = false;
    o.SatisfyingItalic = true;
    o.PerfectColor = 2;
    o.PerfectBold = false;
    o.PerfectItalic = true;
    o.SatisfyingMark = 4;
    o.HighlightColor = 0xFF;
    o.DisableColors = true;
    o.DoubleClickMode = 1;
    o.ShowDicHint = false;
    o.TipOfTheDay = false;
    o.PhrasesFirst = false;
    o.DictionaryEditEnabled = true;
    o.LastPlace = QStringLiteral("Browser;/home/ucz");
    o.DictionaryInTest = true;
    o.PlusMinusMarks = false;
    o.ShowFileName = true;
    o.ShowWallpaper = false;
    o.MainColor = 0xABCDEF;
    o.Blend = 128;
    o.ShowCorrectHint = false;
    o.StudentName = QStringLiteral("Łucja");
    o.PlayQuestions = false;
    o.SmallIcons = true;
    o.Reserved1 = 5;
    o.Reserved2 = 6;
    o.AutoFit = false;
    o.DictionaryInLearn = false;
    return o;
}

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZXOptions = TZXOptions();
        OptionsKeyText = QStringLiteral("QN81VRS");
        DefaultStudent = QStringLiteral("[noname]");
        InitDataFolder();
    }
    void TearDown() override { ZXOptions = TZXOptions(); }
    TestFolders Folders;
};

} // namespace

TEST_F(OptionsTest, DefaultFileHasTheStoredLayout)
{
    TZXOptions o;
    o.DrillCategoryFile = QStringLiteral("/d/Typy.cat");
    o.TestCategoryFile = QStringLiteral("Default.tca");
    const QByteArray expected =
        Hex("01010000" "0000" "00010000000105" "01" "01010101" "0000" "01010101" "0000")
        + S("Polski") + S("zx50pl.lng") + S("\\d\\Typy.cat") + S("Default.tca")
        + Hex("0101" "0301" "0000")                      // comment sets, hint limit, sound first
        + Hex("00008000" "0100" "ff000000" "0100" "00800000" "0100" "80800000" "0100")
        + Hex("02" "0d000080" "00")                       // satisfying mark, highlight, no colours
        + Hex("00010101" "00") + S("") + Hex("00010001" "e0dfe300" "ff" "01")
        + S("[noname]") + Hex("01" "00" "0101" "01" "01");
    EXPECT_EQ(OptionsToBytes(o).toHex(' '), expected.toHex(' '));
}

TEST_F(OptionsTest, ChangedOptionsComeBackUnchanged)
{
    const TZXOptions changed = ChangedOptions();
    const QByteArray bytes = OptionsToBytes(changed);
    // The password is stored enciphered under the options key, never in plain.
    EXPECT_FALSE(bytes.contains(ToCp1250(changed.Program.ProtectPassword)));
    EXPECT_TRUE(bytes.contains(EncryptString(changed.Program.ProtectPassword, OptionsKeyText).toLatin1()));

    TZXOptions back = ReadBack(bytes);
    EXPECT_EQ(back.Program.KeyboardMapActive, back.Program.KeyboardMapOn);
    EXPECT_TRUE(back == changed);
    EXPECT_EQ(OptionsToBytes(back), bytes);
}

TEST_F(OptionsTest, ShortFileKeepsDefaultsOfWhatItLacks)
{
    const QByteArray full = OptionsToBytes(ChangedOptions());
    // The first 25 values end after the language file name.
    const QByteArray name = S("zx50en.lng");
    const QByteArray first25 = full.left(full.indexOf(name) + name.size());
    const TZXOptions back = ReadBack(first25);
    const TZXOptions defaults;
    EXPECT_EQ(back.Language.FileName, QStringLiteral("zx50en.lng"));
    EXPECT_EQ(back.Sound.Wrong.EffectFile, QStringLiteral("/snd/źle.wav"));
    EXPECT_EQ(back.HintLimit, 3);
    EXPECT_EQ(back.LearnedColor, 0x800000u);
    EXPECT_EQ(back.StudentName, defaults.StudentName);
    EXPECT_EQ(back.LastPlace, defaults.LastPlace);
    EXPECT_EQ(back.DictionaryInLearn, true);
}

TEST_F(OptionsTest, PasswordUnderAnotherKeyDoesNotComeBack)
{
    TZXOptions o;
    o.Program.ProtectPassword = QStringLiteral("tajne");
    const QByteArray bytes = OptionsToBytes(o);
    OptionsKeyText = QStringLiteral("OTHERKEY");
    EXPECT_NE(ReadBack(bytes).Program.ProtectPassword, QStringLiteral("tajne"));
}

TEST_F(OptionsTest, NoIniAndNoOptionsFile)
{
    LoadOptions();
    EXPECT_EQ(ProgramDir, Folders.ProgramDir());
    EXPECT_EQ(ZXOptions.ProgramDir, ProgramDir);
    EXPECT_EQ(DrillDir, ProgramDir + "Drill");
    EXPECT_EQ(SoundDir, ProgramDir + "Sound");
    EXPECT_EQ(PictureDir, ProgramDir + "Pictures");
    EXPECT_EQ(SoundPackFile, ProgramDir + "res/sound.res");
    EXPECT_EQ(PicturePackFile, ProgramDir + "res/graphics.res");
    EXPECT_EQ(InterfacePackFile, ProgramDir + "res/interface.res");
    EXPECT_EQ(HandbookFile, ProgramDir + "zx50gr.chm");
    EXPECT_EQ(ZXOptions.Dirs.DrillCatFolder, Folders.DataDir() + "Trees/");
    EXPECT_EQ(ZXOptions.Dirs.TestCatFolder, QString());
    EXPECT_EQ(ZXOptions.DrillCategoryFile, Folders.DataDir() + "Trees/Typy.cat");
    EXPECT_EQ(ZXOptions.TestCategoryFile, QStringLiteral("Default.tca"));
    EXPECT_EQ(ZXOptions.StudentName, QStringLiteral("[noname]"));
    EXPECT_EQ(ZXOptions.HintLimit, 3);
    EXPECT_FALSE(ZXOptions.KeyboardMap.Loaded);
    EXPECT_EQ(DefaultStudent, QStringLiteral("[noname]"));
}

TEST_F(OptionsTest, EmptyPathsSectionGivesTheIniDefaults)
{
    Folders.WriteFile("program/zx50.ini", Cp("[Paths]\r\n"));
    LoadOptions();
    EXPECT_EQ(DrillDir, Folders.DataDir() + "Drill");
    EXPECT_EQ(SoundDir, ProgramDir + "Sound");
    EXPECT_EQ(ZXOptions.Dirs.TestCatFolder, ProgramDir + "Trees/");
    EXPECT_EQ(ZXOptions.TestCategoryFile, ProgramDir + "Trees/Default.tca");
}

TEST_F(OptionsTest, IniPathsFollowTheProfileRules)
{
    Folders.WriteFile("program/ZX50.INI",
                      Cp("[paths]\r\n"
                      "drillpath=Moje\\Ćwiczenia\r\n"       // relative, stored form, any letter case
                      "DrillPath=/ignored\r\n"               // the first occurrence wins
                      "SoundPath=/abs/sound\r\n"
                      "DrillCatFolder=/abs/trees\r\n"
                      "TestCatFolder=\r\n"
                      "dataSound=res\\a=b.res\r\n"           // a value holding "="
                      "[Keys]\r\nOptionsKey=INNY\r\n"));
    LoadOptions();
    EXPECT_EQ(DrillDir, ProgramDir + "Moje/Ćwiczenia");
    EXPECT_EQ(SoundDir, QStringLiteral("/abs/sound"));
    EXPECT_EQ(PictureDir, ProgramDir + "Pictures");
    EXPECT_EQ(ZXOptions.Dirs.DrillCatFolder, QStringLiteral("/abs/trees/"));
    EXPECT_EQ(ZXOptions.Dirs.TestCatFolder, QString());
    EXPECT_EQ(SoundPackFile, ProgramDir + "res/a=b.res");
    EXPECT_EQ(OptionsKeyText, QStringLiteral("INNY"));
}

TEST_F(OptionsTest, SaveThenLoadReadsMapAndDefaultStudent)
{
    Folders.WriteFile("program/zx50en.lng", Cp("[Main]\r\nDefaultStudentName=Guest\r\n"));
    Folders.WriteFile("program/zx50.kbd", Cp("[Keys]\r\na=ą\r\n"));
    LoadOptions();
    ZXOptions.Language = {QStringLiteral("English"), QStringLiteral("zx50en.lng")};
    ZXOptions.Program.KeyboardMapOn = true;
    ZXOptions.StudentName = QStringLiteral("Ola");
    QString error;
    ASSERT_TRUE(SaveOptions(&error)) << error.toStdString();

    ZXOptions = TZXOptions();
    LoadOptions();
    EXPECT_EQ(ZXOptions.StudentName, QStringLiteral("Ola"));
    EXPECT_TRUE(ZXOptions.Program.KeyboardMapActive);
    EXPECT_EQ(DefaultStudent, QStringLiteral("Guest"));
    EXPECT_EQ(ZXOptions.KeyboardMap.Keys, QStringList{"a"});
}

TEST_F(OptionsTest, FailedSaveIsReportedAndKeepsNothingHalfWritten)
{
    // "Data" is a file, so the options file cannot be written under it.
    Folders.WriteFile("data/Data", Cp("x"));
    QString error;
    EXPECT_FALSE(SaveOptions(&error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(OptionsTest, KeyboardMapKeepsDuplicatesAndSplitsAtFirstEquals)
{
    const QString first = Folders.WriteFile("program/one.kbd",
        Cp("[Keys]\r\n"
        "a=ą\r\n"
        "a=á\r\n"
        "q==x=\r\n"
        "[KeyExclusions]\r\n1=Ctrl\r\n"));
    const QString second = Folders.WriteFile("program/two.kbd", Cp("[Keys]\r\nz=ż\r\n"));
    LoadKeyboardMap(first);
    EXPECT_EQ(ZXOptions.KeyboardMap.Keys, (QStringList{"a", "a", "q"}));
    EXPECT_EQ(ZXOptions.KeyboardMap.Replacements, (QStringList{"ą", "á", "=x="}));
    EXPECT_EQ(ZXOptions.KeyboardMap.Exclusions, QStringList{"Ctrl"});

    LoadKeyboardMap(second);
    EXPECT_EQ(ZXOptions.KeyboardMap.Keys, QStringList{"z"});
    EXPECT_TRUE(ZXOptions.KeyboardMap.Exclusions.isEmpty());

    LoadKeyboardMap(Folders.ProgramDir() + "missing.kbd");
    EXPECT_TRUE(ZXOptions.KeyboardMap.Loaded);
    EXPECT_TRUE(ZXOptions.KeyboardMap.Keys.isEmpty());

    LoadKeyboardMap(QString());
    EXPECT_FALSE(ZXOptions.KeyboardMap.Loaded);
}

TEST_F(OptionsTest, DefaultsKeepWhatIsNotAnOption)
{
    ZXOptions.ProgramDir = "/prog/";
    ZXOptions.Dirs.DrillCatFolder = "/trees/";
    ZXOptions.KeyboardMap.Loaded = true;
    ZXOptions.KeyboardMap.Keys = {"a"};
    ZXOptions.HintCongratulationLanguage = 4;
    ZXOptions.StudentName = "Ola";
    ZXOptions.HintLimit = 9;
    SetDefaultOptions();
    EXPECT_EQ(ZXOptions.ProgramDir, QStringLiteral("/prog/"));
    EXPECT_EQ(ZXOptions.Dirs.DrillCatFolder, QStringLiteral("/trees/"));
    EXPECT_EQ(ZXOptions.KeyboardMap.Keys, QStringList{"a"});
    EXPECT_EQ(ZXOptions.HintCongratulationLanguage, 4);
    EXPECT_EQ(ZXOptions.StudentName, QStringLiteral("[noname]"));
    EXPECT_EQ(ZXOptions.HintLimit, 3);
    // The file of the defaults begins as every existing installation's does.
    const QByteArray head = Hex("01010000000000010000000105010101010100000101010100000600") + "Polski"
                            + Hex("0a00") + "zx50pl.lng";
    EXPECT_TRUE(OptionsToBytes(ZXOptions).startsWith(head));
}

TEST_F(OptionsTest, OptionsFileWithoutLanguageFileEmptiesTheDefaultStudent)
{
    Folders.WriteFile("data/Data/zx50.dat", OptionsToBytes(TZXOptions()));
    LoadOptions();
    EXPECT_EQ(DefaultStudent, QString());
    EXPECT_TRUE(ZXOptions.KeyboardMap.Loaded);   // loaded whatever the map option says
    EXPECT_TRUE(ZXOptions.KeyboardMap.Keys.isEmpty());
}

// --- two programs on one data folder ---

namespace {

QByteArray StoredBytes()
{
    QFile file(OptionsFileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TZXOptions StoredNow() { return ReadBack(StoredBytes()); }

// Another program on the same data folder stores its change of the options
// as the file holds them.
void StoreAsAnotherProgram(const std::function<void(TZXOptions &)> &change)
{
    TZXOptions theirs = StoredNow();
    change(theirs);
    QFile file(OptionsFileName());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(OptionsToBytes(theirs));
}

struct SharedCase {
    const char *Name;
    std::function<void(TZXOptions &)> Other;   // what the other program stores meanwhile
    std::function<void(TZXOptions &)> Mine;    // what this program changes
    // Empty: the file stays byte for byte as the other program stored it.
    std::function<void(const TZXOptions &)> Expect;
};
void PrintTo(const SharedCase &c, std::ostream *os) { *os << c.Name; }

// The place the other program stores: the list b.tvt of the tree B.
void PlaceB(TZXOptions &o)
{
    o.DrillCategoryFile = DataDir + "Trees/B.cat";
    o.LastPlace = "b.tvt";
}
void ExpectPlace(const TZXOptions &o, const char *tree, const char *list)
{
    EXPECT_EQ(o.DrillCategoryFile, DataDir + "Trees/" + tree + ".cat");
    EXPECT_EQ(o.LastPlace, QString::fromLatin1(list));
}

class SharedOptions : public OptionsTest, public testing::WithParamInterface<SharedCase> {
protected:
    // The options as a program left them: the student Ola on the list a.tvt of the tree A.
    void StartOn(const QString &student = QStringLiteral("Ola"))
    {
        TZXOptions start;
        start.StudentName = student;
        start.DrillCategoryFile = DataDir + "Trees/A.cat";
        start.LastPlace = "a.tvt";
        Folders.WriteFile("data/Data/zx50.dat", OptionsToBytes(start));
        LoadOptions();
    }
    void Save()
    {
        QString error;
        ASSERT_TRUE(SaveOptions(&error)) << error.toStdString();
    }
};

} // namespace

TEST_P(SharedOptions, ASaveStoresWhatThisProgramChangedOverWhatIsStored)
{
    const SharedCase &c = GetParam();
    StartOn();
    ASSERT_NO_FATAL_FAILURE(StoreAsAnotherProgram(c.Other));
    const QByteArray theirs = StoredBytes();
    c.Mine(ZXOptions);
    Save();
    if (c.Expect) c.Expect(StoredNow());
    else EXPECT_EQ(StoredBytes(), theirs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SharedOptions,
    testing::Values(
        SharedCase{"EachItsOwnField", [](TZXOptions &o) { o.ShowFileName = true; },
                   [](TZXOptions &o) { o.Program.EditingEnabled = true; },
                   [](const TZXOptions &o) {
                       EXPECT_TRUE(o.ShowFileName);
                       EXPECT_TRUE(o.Program.EditingEnabled);
                   }},
        SharedCase{"OneFieldTheLastChangeStays", [](TZXOptions &o) { o.HintLimit = 5; },
                   [](TZXOptions &o) { o.HintLimit = 1; }, [](const TZXOptions &o) { EXPECT_EQ(o.HintLimit, 1); }},
        SharedCase{"AnEnciphered", [](TZXOptions &o) { o.Program.ProtectPassword = "tajne"; },
                   [](TZXOptions &o) { o.Sound.Wrong.EffectFile = "/snd/źle.wav"; },
                   [](const TZXOptions &o) {
                       EXPECT_EQ(o.Program.ProtectPassword, QStringLiteral("tajne"));
                       EXPECT_EQ(o.Sound.Wrong.EffectFile, QStringLiteral("/snd/źle.wav"));
                   }},
        SharedCase{"NothingChanged", [](TZXOptions &o) { o.SmallIcons = true; }, [](TZXOptions &) {}, nullptr},
        SharedCase{"ChangedAndBack", [](TZXOptions &o) { o.TipOfTheDay = false; },
                   [](TZXOptions &o) {
                       o.TipOfTheDay = false;
                       o.TipOfTheDay = true;
                   },
                   nullptr},
        // What the file does not hold is no change of the file.
        SharedCase{"OnlyInMemory", [](TZXOptions &o) { o.PlusMinusMarks = false; },
                   [](TZXOptions &o) {
                       o.Program.KeyboardMapActive = true;
                       o.UseDefaultStudent = false;
                       o.SharedStatisticsFile = "/shared/zx50.sta";
                       o.Dirs.TestCatFolder = "/elsewhere/";
                       o.KeyboardMap.Keys = {"a"};
                   },
                   nullptr},
        // The tree and the list chosen in it go together, whichever changed.
        SharedCase{"ThisProgramsList", PlaceB, [](TZXOptions &o) { o.LastPlace = "a2.tvt"; },
                   [](const TZXOptions &o) { ExpectPlace(o, "A", "a2.tvt"); }},
        SharedCase{"ThisProgramsTree", PlaceB, [](TZXOptions &o) { o.DrillCategoryFile = DataDir + "Trees/C.cat"; },
                   [](const TZXOptions &o) { ExpectPlace(o, "C", "a.tvt"); }},
        SharedCase{"TheOthersPlace", PlaceB,
                   [](TZXOptions &o) {
                       // Chosen again as it was read: no change.
                       o.DrillCategoryFile = DataDir + "Trees/A.cat";
                       o.ShowFileName = true;
                   },
                   [](const TZXOptions &o) {
                       ExpectPlace(o, "B", "b.tvt");
                       EXPECT_TRUE(o.ShowFileName);
                   }},
        SharedCase{"TheOthersStudent", [](TZXOptions &o) { o.StudentName = "Ala"; },
                   [](TZXOptions &o) { o.ShowWallpaper = false; },
                   [](const TZXOptions &o) {
                       EXPECT_EQ(o.StudentName, QStringLiteral("Ala"));
                       EXPECT_FALSE(o.ShowWallpaper);
                   }},
        SharedCase{"ThisProgramsStudent", [](TZXOptions &o) { o.StudentName = "Ala"; },
                   [](TZXOptions &o) { o.StudentName = "Ela"; },
                   [](const TZXOptions &o) { EXPECT_EQ(o.StudentName, QStringLiteral("Ela")); }}),
    [](const testing::TestParamInfo<SharedCase> &info) { return std::string(info.param.Name); });

// A change stored once is not stored again over what the other program
// changed of it later.
TEST_F(SharedOptions, ALaterSaveKeepsWhatTheOtherChangedAfterTheFirst)
{
    StartOn();
    ZXOptions.ShowFileName = true;
    Save();
    ASSERT_NO_FATAL_FAILURE(StoreAsAnotherProgram([](TZXOptions &o) { o.ShowFileName = false; }));
    ZXOptions.SmallIcons = true;
    Save();
    EXPECT_FALSE(StoredNow().ShowFileName);
    EXPECT_TRUE(StoredNow().SmallIcons);
}

// A save that failed leaves its changes to the next one.
TEST_F(SharedOptions, AChangeAFailedSaveLeftIsStoredByTheNext)
{
    StartOn();
    const QByteArray before = StoredBytes();
    ZXOptions.ShowFileName = true;
    SetSafeWriteLimit(0);
    QString error;
    EXPECT_FALSE(SaveOptions(&error));
    SetSafeWriteLimit(-1);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(StoredBytes(), before);
    ASSERT_NO_FATAL_FAILURE(StoreAsAnotherProgram([](TZXOptions &o) { o.SmallIcons = true; }));
    Save();
    EXPECT_TRUE(StoredNow().ShowFileName);
    EXPECT_TRUE(StoredNow().SmallIcons);
}

// The start takes a stored "DSN" for the default student: no change of its own.
TEST_F(SharedOptions, TheDefaultStudentReadFromItsKeyIsNoChange)
{
    StartOn("DSN");
    ZXOptions.StudentName = DefaultStudent;
    const QByteArray before = StoredBytes();
    Save();
    EXPECT_EQ(StoredBytes(), before);
    ZXOptions.StudentName = "Ola";
    Save();
    EXPECT_EQ(StoredNow().StudentName, QStringLiteral("Ola"));
}

// A record that is no copy of the file (its folder changed, its defaults
// set) is stored whole; so is every one where no file is left.
TEST_F(SharedOptions, WithoutACopyOfTheFileTheRecordIsStoredWhole)
{
    StartOn();
    ZXOptions.ShowFileName = true;
    QFile::remove(OptionsFileName());
    Save();
    EXPECT_EQ(StoredBytes(), OptionsToBytes(ZXOptions));

    const TestFolders other;
    InitDataFolder();
    other.WriteFile("data/Data/zx50.dat", OptionsToBytes(TZXOptions()));
    Save();
    EXPECT_EQ(StoredBytes(), OptionsToBytes(ZXOptions));

    SetDefaultOptions();
    ASSERT_NO_FATAL_FAILURE(StoreAsAnotherProgram([](TZXOptions &o) { o.SmallIcons = true; }));
    Save();
    EXPECT_EQ(StoredBytes(), OptionsToBytes(ZXOptions));
}

// The options dialog shows what the other program stored of the fields this
// one has not changed; what this one chose for itself stays its own.
TEST_F(SharedOptions, WhatTheOtherStoredIsTakenWhereThisProgramChangedNothing)
{
    StartOn();
    ZXOptions.HintLimit = 1;
    ZXOptions.Program.KeyboardMapActive = true;
    ASSERT_NO_FATAL_FAILURE(StoreAsAnotherProgram([](TZXOptions &o) {
        o.ShowFileName = true;
        o.HintLimit = 5;
        o.Language = {QStringLiteral("English"), QStringLiteral("zx50en.lng")};
        o.StudentName = "Ala";
        o.Program.KeyboardMapOn = true;
        PlaceB(o);
    }));
    const QByteArray theirs = StoredBytes();
    TakeStoredOptions();
    EXPECT_TRUE(ZXOptions.ShowFileName);
    EXPECT_EQ(ZXOptions.Language.FileName, QStringLiteral("zx50en.lng"));
    EXPECT_EQ(ZXOptions.HintLimit, 1);
    EXPECT_EQ(ZXOptions.StudentName, QStringLiteral("Ola"));
    EXPECT_FALSE(ZXOptions.Program.KeyboardMapOn);
    EXPECT_TRUE(ZXOptions.Program.KeyboardMapActive);
    ExpectPlace(ZXOptions, "A", "a.tvt");
    // What was taken is no change of this program's; its own change is.
    Save();
    TZXOptions expected = ReadBack(theirs);
    expected.HintLimit = 1;
    EXPECT_EQ(StoredBytes(), OptionsToBytes(expected));
}

namespace {

struct CutCase {
    const char *Name;
    // How many bytes of the file of ChangedOptions stay, from the end of
    // the text that names the language file.
    int FromLanguageFile;
    TOptionsRead Read;
    bool LanguageFileRead;
};
void PrintTo(const CutCase &c, std::ostream *os) { *os << c.Name; }

class OptionsCut : public testing::TestWithParam<CutCase> {};

// A file that ends between two values is one of fewer values; one that
// ends inside a value was cut, and what is left of that value is not taken.
TEST_P(OptionsCut, WhatTheDataEndsInsideOfKeepsItsDefault)
{
    const CutCase &c = GetParam();
    const QByteArray full = OptionsToBytes(ChangedOptions());
    const QByteArray name = S("zx50en.lng");
    const qsizetype end = full.indexOf(name) + name.size();
    QBuffer buffer;
    buffer.setData(full.left(end + c.FromLanguageFile));
    buffer.open(QIODevice::ReadOnly);
    TZXOptions read;
    EXPECT_EQ(ReadOptions(buffer, read), c.Read);
    // The language's name and file are one choice: neither is taken without the other.
    EXPECT_TRUE(read.Language == (c.LanguageFileRead ? ChangedOptions().Language : TLanguageRec()));
    EXPECT_EQ(read.StudentName, TZXOptions().StudentName);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsCut,
    testing::Values(CutCase{"BetweenTwoValues", 0, TOptionsRead::Short, true},
                    CutCase{"InsideAText", -4, TOptionsRead::Cut, false},
                    CutCase{"InsideATextsLength", -11, TOptionsRead::Cut, false},
                    CutCase{"InsideTheNextText", 3, TOptionsRead::Cut, true},
                    // The tree files' two texts, the comment sets' four bytes, then inside a colour.
                    CutCase{"InsideANumber", 2 + 20 + 2 + 11 + 6 + 2, TOptionsRead::Cut, true}),
    [](const testing::TestParamInfo<CutCase> &info) { return std::string(info.param.Name); });

}  // namespace

// A file another program or the disk cut inside a value is told at the save
// and written whole from this program's options, none of it spliced in; one
// of fewer values is merged as ever.
TEST_F(SharedOptions, ACutFileIsToldAndWrittenWholeFromThisProgramsOptions)
{
    StartOn();
    ZXOptions.Language = {QStringLiteral("English"), QStringLiteral("zx50en.lng")};
    Save();
    QFile file(OptionsFileName());
    const qsizetype languageEnd = StoredBytes().indexOf(S("zx50en.lng")) + S("zx50en.lng").size();
    ASSERT_TRUE(file.resize(languageEnd - 4));
    // The dialog takes nothing of it.
    TakeStoredOptions();
    TakeStoredPassword();
    EXPECT_EQ(ZXOptions.Language.FileName, QStringLiteral("zx50en.lng"));
    ZXOptions.ShowFileName = true;
    QString error, notice;
    ASSERT_TRUE(SaveOptions(&error, &notice)) << error.toStdString();
    EXPECT_EQ(notice, CutOptionsFileText(OptionsFileName()));
    EXPECT_EQ(StoredBytes(), OptionsToBytes(ZXOptions));
    // Whole again: the next save merges and tells nothing.
    ASSERT_NO_FATAL_FAILURE(StoreAsAnotherProgram([](TZXOptions &o) { o.SmallIcons = true; }));
    ZXOptions.TipOfTheDay = false;
    notice.clear();
    ASSERT_TRUE(SaveOptions(&error, &notice));
    EXPECT_TRUE(notice.isEmpty());
    EXPECT_TRUE(StoredNow().SmallIcons);
    EXPECT_FALSE(StoredNow().TipOfTheDay);
    EXPECT_TRUE(StoredNow().ShowFileName);
}

// The start on a file cut inside the language file's name speaks the
// default language, not a name of four letters.
TEST_F(SharedOptions, AStartOnACutFileKeepsTheDefaultLanguage)
{
    TZXOptions stored;
    stored.Language = {QStringLiteral("English"), QStringLiteral("zx50en.lng")};
    const QByteArray bytes = OptionsToBytes(stored);
    Folders.WriteFile("data/Data/zx50.dat", bytes.left(bytes.indexOf(S("zx50en.lng")) + 6));
    LoadOptions();
    EXPECT_TRUE(ZXOptions.Language == TLanguageRec());
}

// Before a guarded command asks, the password another program stored is
// taken, and only it: the rest stays as the windows apply it. One this
// program changed since is its own.
TEST_F(SharedOptions, ThePasswordTheOtherStoredIsTakenAlone)
{
    StartOn();
    ASSERT_NO_FATAL_FAILURE(StoreAsAnotherProgram([](TZXOptions &o) {
        o.Program.ProtectPassword = "teacher";
        o.ShowFileName = true;
    }));
    TakeStoredPassword();
    EXPECT_EQ(ZXOptions.Program.ProtectPassword, QStringLiteral("teacher"));
    EXPECT_FALSE(ZXOptions.ShowFileName);
    // Cleared by the other, it is cleared here too.
    ASSERT_NO_FATAL_FAILURE(StoreAsAnotherProgram([](TZXOptions &o) { o.Program.ProtectPassword.clear(); }));
    TakeStoredPassword();
    EXPECT_TRUE(ZXOptions.Program.ProtectPassword.isEmpty());
    // Set here and not yet stored, it stays this program's.
    ZXOptions.Program.ProtectPassword = "mine";
    ASSERT_NO_FATAL_FAILURE(StoreAsAnotherProgram([](TZXOptions &o) { o.Program.ProtectPassword = "theirs"; }));
    TakeStoredPassword();
    EXPECT_EQ(ZXOptions.Program.ProtectPassword, QStringLiteral("mine"));
}

// While another program holds the file beyond the wait, the save says that
// program holds it, and the file stays as it was.
TEST_F(SharedOptions, AHeldFileIsToldAsHeldByAnotherProgram)
{
    StartOn();
    const QByteArray before = StoredBytes();
    ZXOptions.ShowFileName = true;
    TFileLock other;
    ASSERT_TRUE(other.Take(OptionsFileName()));
    QString error;
    EXPECT_FALSE(SaveOptions(&error));
    EXPECT_EQ(error, HeldFileMessage(OptionsFileName()));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Inny program")));
    EXPECT_EQ(StoredBytes(), before);
    other.Release();
    Save();
    EXPECT_TRUE(StoredNow().ShowFileName);
}
