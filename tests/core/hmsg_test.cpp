#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QLocale>

#include "core/cfg.h"
#include "core/hmsg.h"
#include "platform/Cp1250.h"
#include "platform/IniFile.h"
#include "tests/common/TestFolders.h"
#include "tests/core/PrintQt.h"

namespace {

class MessagesTest : public ::testing::Test {
protected:
    void SetUp() override { ProgramDir = Folders.ProgramDir(); }
    void TearDown() override { FreeMessages(); }
    QString Write(const QString &name, const char *utf8)
    {
        return Folders.WriteFile("program/" + name, ToCp1250(QString::fromUtf8(utf8)));
    }
    TestFolders Folders;
};

} // namespace

TEST_F(MessagesTest, DefaultsBeforeAnyMessageFile)
{
    FreeMessages();
    EXPECT_EQ(GetMessageText("hmsgAnything", "Domyślny"), QStringLiteral("Domyślny"));
}

TEST_F(MessagesTest, MessageFileRules)
{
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
    EXPECT_EQ(ReadIniString(Folders.ProgramDir() + "zx50pl.lng", "main", "defaultstudentname"),
              QStringLiteral("Gość"));
    EXPECT_EQ(ReadIniString(lng, "Main", "Missing"), QString());
    EXPECT_EQ(ReadIniString(lng, "Nowhere", "DefaultStudentName"), QString());
    EXPECT_EQ(ReadIniString(Folders.ProgramDir() + "none.lng", "Main", "DefaultStudentName"), QString());
    const TIniFile open(lng);
    EXPECT_EQ(ReadIniStringFrom(open, "Main", "DefaultStudentName"), QStringLiteral("Gość"));
}

TEST_F(MessagesTest, ReadIniSectionTakesTheFirstSectionRaw)
{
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
    EXPECT_EQ(lines, (QStringList{"kept", ".Caption=Okno", "; uwaga", "  lA.Caption=wcięte "}));
    QStringList none;
    ReadIniSection(Folders.ProgramDir() + "none.lng", "MainFormCaptions", none);
    EXPECT_TRUE(none.isEmpty());
}

// Qt's own dialogs and buttons speak the interface language from Debian's
// translations of Qt, and change with it.
TEST_F(MessagesTest, QtsOwnTextsFollowTheInterfaceLanguage)
{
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
    const TLanguageRec saved = ZXOptions.Language;
    const QLocale locale;
    const QDate day(2026, 12, 16);
    const struct {
        TLanguageRec Language;
        const char *Messages;
        QLocale::Language Expected;
        const char *LongDate, *Size;
    } cases[] = {{{QStringLiteral("Polski"), QStringLiteral("zx50pl.lng")}, "zx50pl.msg", QLocale::Polish,
                  "16 grudnia 2026", "2,00 KiB"},
                 {{EnglishLanguageName, QStringLiteral("zx50en.lng")}, "zx50en.msg", QLocale::English,
                  "16 December 2026", "2.00 KiB"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Messages);
        ZXOptions.Language = c.Language;
        LoadMessages(QString::fromLatin1(c.Messages));
        EXPECT_EQ(QLocale().language(), c.Expected);
        EXPECT_EQ(InterfaceLocale().language(), c.Expected);
        EXPECT_EQ(QLocale().toString(day, QStringLiteral("d MMMM yyyy")), QString::fromUtf8(c.LongDate));
        EXPECT_EQ(QLocale().formattedDataSize(2048), QString::fromUtf8(c.Size));
        EXPECT_EQ(QLocale().toString(day, QLocale::ShortFormat), InterfaceLocale().toString(day, QLocale::ShortFormat));
    }
    ZXOptions.Language = saved;
    QLocale::setDefault(locale);
}
