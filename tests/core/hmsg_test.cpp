/*
 * Checks how message files are loaded and looked up, and how the interface language drives Qt's
 * own texts, dates and sizes, the wording of system error reasons and file failures, and Polish
 * count forms. MessagesTest points ProgramDir at a temporary program folder, writes CP1250 files
 * there, and frees the loaded messages after every test so no texts carry over. SystemReasons runs
 * each of its tests once for every entry in InterfaceLanguages, holding a TSpeaking for that
 * language. Tests that change ZXOptions.Language save it first and put it back at the end.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>

#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/struct.h"
#include "core/tools.h"
#include "platform/Cp1250.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"
#include "tests/common/InterfaceLanguage.h"
#include "tests/common/TestFolders.h"
#include "tests/core/PrintQt.h"

namespace {

class MessagesTest : public ::testing::Test {
protected:
    // Bare file names given to LoadMessages resolve against ProgramDir, so setting it here points
    // them at the test folder.
    void SetUp() override { ProgramDir = Folders.ProgramDir(); }
    void TearDown() override { FreeMessages(); }
    QString Write(const QString &name, const char *utf8)
    {
        // Texts are written in UTF-8 in the source but saved in CP1250, the encoding the Polish
        // checks below depend on.
        return Folders.WriteFile("program/" + name, ToCp1250(QString::fromUtf8(utf8)));
    }
    TestFolders Folders;
};

} // namespace

TEST_F(MessagesTest, DefaultsBeforeAnyMessageFile)
{
    // With no file loaded, every lookup gives its default.
    FreeMessages();
    EXPECT_EQ(GetMessageText("hmsgAnything", "Domyślny"), QStringLiteral("Domyślny"));
}

TEST_F(MessagesTest, MessageFileRules)
{
    // The file mixes the cases checked below: a comment, a key in another section, a repeated key
    // in two letter cases, a value holding "=", an empty value, surrounding spaces, a
    // commented-out key, and two type-name keys.
    Write("zx50pl.msg",
          "; komentarz\r\n"
          "[Other]\r\nhmsgA=z innej sekcji\r\n"
          "[messages]\r\n"
          "HMSGA=Pierwszy\r\n"
          "hmsgA=Drugi\r\n"
          "hmsgEq=a=b=c\r\n"
          "hmsgEmpty=\r\n"
          "hmsgBlank= (*.*) \r\n"
          ";hmsgHidden=x\r\n"
          "hmsgFileType7=Przekształcenia z wyrazem\r\n"
          "hmsgMainType1=Zwroty\r\n");
    LoadMessages("zx50pl.msg");   // a bare name lies in the program folder
    EXPECT_EQ(GetMessageText("hmsga", "d"), QStringLiteral("Pierwszy"));      // any case, first wins
    EXPECT_EQ(GetMessageText("hmsgEq", "d"), QStringLiteral("a=b=c"));
    EXPECT_EQ(GetMessageText("hmsgEmpty", "d"), QString());                  // empty, not the default
    EXPECT_EQ(GetMessageText("hmsgBlank", "d"), QStringLiteral(" (*.*) "));  // taken as it stands
    EXPECT_EQ(GetMessageText("hmsgHidden", "d"), QStringLiteral("d"));
    EXPECT_EQ(GetMessageText("hmsgMissing", "d"), QStringLiteral("d"));
    EXPECT_EQ(FileTypeNames[7], QStringLiteral("Przekształcenia z wyrazem"));
    EXPECT_EQ(FileTypeNames[0], QStringLiteral("???"));
    EXPECT_EQ(MainTypeNames[1], QStringLiteral("Zwroty"));

    LoadMessages("missing.msg");
    EXPECT_EQ(GetMessageText("hmsgA", "d"), QStringLiteral("d"));
    EXPECT_EQ(FileTypeNames[7], QStringLiteral("???"));
}

TEST_F(MessagesTest, ReadIniStringGivesEmptyForWhatIsMissing)
{
    const QString lng = Write("ZX50PL.LNG", "[Main]\r\nDefaultStudentName = Gość\r\n");
    // The file was written as "ZX50PL.LNG" but is found under a lower-case name. Section and key
    // match in any case, and spaces around "=" are dropped.
    EXPECT_EQ(ReadIniString(Folders.ProgramDir() + "zx50pl.lng", "main", "defaultstudentname"),
              QStringLiteral("Gość"));
    EXPECT_EQ(ReadIniString(lng, "Main", "Missing"), QString());
    EXPECT_EQ(ReadIniString(lng, "Nowhere", "DefaultStudentName"), QString());
    EXPECT_EQ(ReadIniString(Folders.ProgramDir() + "none.lng", "Main", "DefaultStudentName"), QString());
    // Reading from an already open TIniFile gives the same value.
    const TIniFile open(lng);
    EXPECT_EQ(ReadIniStringFrom(open, "Main", "DefaultStudentName"), QStringLiteral("Gość"));
}

TEST_F(MessagesTest, ReadIniSectionTakesTheFirstSectionRaw)
{
    // "[MainFormCaptions] " has a trailing space and does not open the section. "[Next" without a
    // closing bracket still ends it. The later "[mainformcaptions]" is never read.
    const QString lng = Write("a.lng",
                              "[MainFormCaptions] \r\nlTrailing.Caption=no\r\n"
                              "[MainFormCaptions]\r\n"
                              ".Caption=Okno\r\n"
                              "\r\n"
                              "; uwaga\r\n"
                              "  lA.Caption=wcięte \r\n"
                              "[Next\r\n"
                              "x=y\r\n"
                              "[mainformcaptions]\r\nlate=1\r\n");
    QStringList lines{"kept"};
    ReadIniSection(lng, "MAINFORMCAPTIONS", lines);
    // Lines are appended to what the list held. Comments, indentation and trailing spaces are
    // kept, while the empty line is not.
    EXPECT_EQ(lines, (QStringList{"kept", ".Caption=Okno", "; uwaga", "  lA.Caption=wcięte "}));
    QStringList none;
    // A missing file adds nothing.
    ReadIniSection(Folders.ProgramDir() + "none.lng", "MainFormCaptions", none);
    EXPECT_TRUE(none.isEmpty());
}

// Qt's own dialogs and buttons speak the interface language from Debian's
// translations of Qt, and change with it.
TEST_F(MessagesTest, QtsOwnTextsFollowTheInterfaceLanguage)
{
    // The language is restored at the end and LoadQtTranslations reloads Qt's translations for it,
    // so later tests see the same state.
    const TLanguageRec saved = ZXOptions.Language;
    const auto qt = [](const char *context, const char *text) { return QCoreApplication::translate(context, text); };
    ZXOptions.Language = {QStringLiteral("Polski"), QStringLiteral("zx50pl.lng")};
    LoadMessages("zx50pl.msg");
    EXPECT_EQ(QtTranslationName(), QStringLiteral("qtbase_pl"));
    EXPECT_EQ(qt("QPlatformTheme", "Cancel"), QStringLiteral("Anuluj"));
    EXPECT_EQ(qt("QFileDialog", "Look in:"), QStringLiteral("Szukaj w:"));
    ZXOptions.Language = {EnglishLanguageName, QStringLiteral("zx50en.lng")};
    LoadMessages("zx50en.msg");
    EXPECT_EQ(qt("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    EXPECT_EQ(qt("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    ZXOptions.Language = saved;
    LoadQtTranslations();
}

// Dates, sizes and month names that Qt writes (the lists, the statistics, Qt's
// file dialog) follow the interface language, whatever the system's locale.
TEST_F(MessagesTest, DatesSizesAndMonthNamesFollowTheInterfaceLanguage)
{
    const QDate day(2026, 12, 16);
    const struct {
        const TInterfaceLanguage &Language;
        QLocale::Language Expected;
        const char *LongDate, *Size;
    } cases[] = {{InterfaceLanguages[2], QLocale::Polish, "16 grudnia 2026", "2,00 KiB"},
                 {InterfaceLanguages[3], QLocale::English, "16 December 2026", "2.00 KiB"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Language.Name);
        // Loading the language's message file is what sets the locale.
        const TSpeaking speaking(c.Language, Folders.ProgramDir());
        EXPECT_EQ(QLocale().language(), c.Expected);
        EXPECT_EQ(InterfaceLocale().language(), c.Expected);
        EXPECT_EQ(QLocale().toString(day, QStringLiteral("d MMMM yyyy")), QString::fromUtf8(c.LongDate));
        EXPECT_EQ(QLocale().formattedDataSize(2048), QString::fromUtf8(c.Size));
        // Whatever the short format is, the default locale and InterfaceLocale must write it the
        // same way.
        EXPECT_EQ(QLocale().toString(day, QLocale::ShortFormat), InterfaceLocale().toString(day, QLocale::ShortFormat));
    }
}

namespace {

// The causes of a failed file operation a user meets, as each language says them.
struct ReasonCase {
    int Error;
    const char *Polish;
    const char *English;
};

// EACCES and EPERM share one text, as do ENOLCK and EOPNOTSUPP.
const ReasonCase Reasons[] = {
    {ENOSPC, "Brak wolnego miejsca na urządzeniu", "No space left on device"},
    {EDQUOT, "Przekroczono przydział miejsca na dysku", "Disk quota exceeded"},
    {EACCES, "Brak uprawnień", "Permission denied"},
    {EPERM, "Brak uprawnień", "Permission denied"},
    {EROFS, "Dysk jest tylko do odczytu", "The disk is read-only"},
    {EIO, "Błąd odczytu lub zapisu urządzenia", "The device could not read or write"},
    {ENOENT, "Brak pliku lub folderu", "No such file or folder"},
    {ENOTDIR, "Część ścieżki nie jest folderem", "A part of the path is not a folder"},
    {EISDIR, "W tym miejscu jest folder", "A folder is in its place"},
    {ENAMETOOLONG, "Nazwa pliku jest za długa", "The file name is too long"},
    {EFBIG, "Plik jest za duży", "The file is too large"},
    {EMFILE, "Zbyt wiele otwartych plików", "Too many open files"},
    {EBUSY, "Plik jest używany", "The file is in use"},
    {EEXIST, "Plik o tej nazwie już istnieje", "A file of this name exists already"},
    {ELOOP, "W tym miejscu jest dowiązanie", "A link is in its place"},
    {ENOLCK, "System plików nie pozwala na blokady", "The file system allows no locks"},
    {EOPNOTSUPP, "System plików nie pozwala na blokady", "The file system allows no locks"},
};

class SystemReasons : public testing::TestWithParam<TInterfaceLanguage> {
protected:
    // Built before each test from the parameter and held for the whole test, so every check runs
    // in that language.
    TSpeaking Speaking{GetParam(), QStringLiteral(ZX_DEMO_PROGRAM_DIR)};
};

} // namespace

TEST_P(SystemReasons, AreToldInTheInterfaceLanguage)
{
    const bool english = GetParam().English;
    for (const ReasonCase &c : Reasons)
        EXPECT_EQ(SystemErrorMessage(c.Error), QString::fromUtf8(english ? c.English : c.Polish)) << c.Error;
    // Any other by its number, with the system's own text.
    const QString other = SystemErrorMessage(EINVAL);
    EXPECT_TRUE(other.startsWith(english ? QStringLiteral("System error %1 (").arg(EINVAL)
                                         : QStringLiteral("Błąd systemu %1 (").arg(EINVAL)))
        << other.toStdString();
    // The safe writes of the platform give them.
    EXPECT_EQ(SystemReason(EROFS), SystemErrorMessage(EROFS));
    // A write failure is framed by NotSavedIn around the reason, with ENOSPC given as NoSpaceIn.
    EXPECT_EQ(WriteFailureText("/a/b.dat", SystemReason(ENOSPC)), NotSavedIn(english, "/a/b.dat", NoSpaceIn(english)));
    EXPECT_EQ(ReadFailureMessage("/a/b.dat", "x"),
              english ? QStringLiteral("The file \"/a/b.dat\" could not be read: x")
                      : QStringLiteral("Nie udało się odczytać pliku \"/a/b.dat\": x"));
    // A lock that cannot be taken names its lock file.
    EXPECT_EQ(LockFailureReason("/a/b.dat", ELOOP),
              english ? QStringLiteral("its lock file \"/a/.b.dat.lock\" cannot be locked (A link is in its place)")
                      : QString::fromUtf8("plik blokady \"/a/.b.dat.lock\" nie daje się zablokować (W tym miejscu jest "
                                          "dowiązanie)"));
}

// A save the file format cannot take says so in the same words.
TEST_P(SystemReasons, ARefusedSaveIsToldInTheInterfaceLanguage)
{
    const bool english = GetParam().English;
    TestFolders folders;
    const QString file = folders.DataDir() + "Long.FIX";
    TDrill drill;
    drill.Header.FileType = 7;
    // 70001 characters cannot fit a field of at most 65535 bytes, so the save is refused.
    drill.Questions.Add().Question = QString(70001, QLatin1Char('x'));
    EXPECT_FALSE(drill.SaveToFile(file));
    EXPECT_EQ(drill.LastError(),
              NotSavedIn(english, file,
                         english ? QStringLiteral("A text of 70001 bytes does not fit a field of at most 65535 bytes")
                                 : QStringLiteral("Tekst o długości 70001 bajtów nie mieści się w polu, które mieści "
                                                  "najwyżej 65535 bajtów")));
    // A refused save leaves no file behind.
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_P(SystemReasons, AFolderThatCannotBeMadeSaysWhy)
{
    TestFolders folders;
    // A plain file stands where the folder would go, so making "2024" under it fails with the
    // not-a-folder reason.
    const QString file = folders.WriteFile("data/Stats", "a file where the folder would be");
    QString error;
    EXPECT_FALSE(ForceFolders(file + "/2024/", error));
    const QString expected =
        GetParam().English ? QStringLiteral("The folder \"%1\" could not be created: A part of the path is not a folder")
                           : QStringLiteral("Nie udało się utworzyć folderu \"%1\": Część ścieżki nie jest folderem");
    // The path in the message uses native separators and keeps its trailing slash.
    EXPECT_EQ(error, expected.arg(QDir::toNativeSeparators(file + "/2024/")));
}

INSTANTIATE_TEST_SUITE_P(Languages, SystemReasons, testing::ValuesIn(InterfaceLanguages),
                         [](const testing::TestParamInfo<TInterfaceLanguage> &info) {
                             return std::string(info.param.Name);
                         });

// A message file's own text of the frame is used; a reason it does not
// give comes in the built-in text of the interface language.
TEST_F(MessagesTest, TheMessageFileFramesTheReasonOfAFailedWrite)
{
    const TLanguageRec oldLanguage = ZXOptions.Language;
    ZXOptions.Language = {EnglishLanguageName, QStringLiteral("zx50en.lng")};
    // The file's own frame takes the path and the reason through its two %s.
    Write("test.msg", "[Messages]\r\nhmsgFileNotSaved=Saving \"%s\" failed (%s).\r\n");
    LoadMessages("test.msg");
    EXPECT_EQ(WriteFailureMessage("/a/b.dat", SystemErrorMessage(EROFS)),
              "Saving \"/a/b.dat\" failed (The disk is read-only).");
    // A text that does not fit its arguments gives way to the built-in one.
    Write("test.msg", "[Messages]\r\nhmsgFileNotSaved=Saving %d failed\r\n");
    LoadMessages("test.msg");
    EXPECT_EQ(WriteFailureMessage("/a/b.dat", "why"), "The file \"/a/b.dat\" could not be saved: why");
    FreeMessages();
    ZXOptions.Language = oldLanguage;
}

TEST(PolishCountForm, FollowsTheLastTwoDigits)
{
    using F = TPolishCountForm;
    // 1 alone is One. Counts whose last digit is 2 to 4 are Few, except those ending in 12 to 14.
    // Everything else is Many, including 0, 21, 101 and 111.
    const std::pair<qint64, F> cases[] = {{0, F::Many},   {1, F::One},    {2, F::Few},    {3, F::Few},   {4, F::Few},
                                          {5, F::Many},   {11, F::Many},  {12, F::Many},  {13, F::Many}, {14, F::Many},
                                          {21, F::Many},  {22, F::Few},   {24, F::Few},   {25, F::Many}, {101, F::Many},
                                          {102, F::Few},  {111, F::Many}, {112, F::Many}, {1000, F::Many}};
    for (const auto &[count, form] : cases) EXPECT_EQ(int(PolishCountForm(count)), int(form)) << count;
}

TEST_F(MessagesTest, ACountMessageTakesTheKeyOfItsForm)
{
    const TLanguageRec oldLanguage = ZXOptions.Language;
    const TCountTexts polish{"jeden %d", "kilka %d", "wiele %d"}, english{"one %d", "some %d", "many %d"};
    ZXOptions.Language = {QStringLiteral("Polski"), QStringLiteral("zx50pl.lng")};
    EXPECT_EQ(FormatCountMessage("hmsgThings", 1, polish, english), "jeden 1");
    EXPECT_EQ(FormatCountMessage("hmsgThings", 3, polish, english), "kilka 3");
    EXPECT_EQ(FormatCountMessage("hmsgThings", 13, polish, english), "wiele 13");
    ZXOptions.Language = {EnglishLanguageName, QStringLiteral("zx50en.lng")};
    // Even in English the form is chosen by the Polish rule: 23 ends in 3, so it takes the Few
    // text.
    EXPECT_EQ(FormatCountMessage("hmsgThings", 23, polish, english), "some 23");
    // The file's text of the form; one that does not fit the count gives way to the built-in one.
    Write("test.msg", "[Messages]\r\nhmsgThings1=a thing\r\nhmsgThings2=%d things\r\nhmsgThings5=%d of %d things\r\n");
    LoadMessages("test.msg");
    EXPECT_EQ(FormatCountMessage("hmsgThings", 1, polish, english), "a thing");
    EXPECT_EQ(FormatCountMessage("hmsgThings", 2, polish, english), "2 things");
    EXPECT_EQ(FormatCountMessage("hmsgThings", 7, polish, english), "many 7");
    FreeMessages();
    ZXOptions.Language = oldLanguage;
}
