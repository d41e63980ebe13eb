/*
 * Tests the main window's wallpaper, the version line of the about box, the opening of page links,
 * and the tip of the day. The wallpaper tests write a zip pack of small one-colour PNGs, fix the
 * random pick, and check the chosen entry, its picture, its description from zxrdesc.lst and the
 * copy in the temporary folder. Restarts, done by deleting and rebuilding Frm, cover merging an
 * update archive found in TempDir/UPDATE. The link tests swap the URL opener for a recorder and
 * restore it with SetUrlOpener(nullptr), so later tests get the default opener back.
 */
#include "main/BackgroundImage.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QSettings>
#include <QScreen>
#include <QTest>

#include "core/hmsg.h"
#include "core/random.h"
#include "core/resources.h"
#include "main/About.h"
#include "main/ZXTip.h"
#include "tests/common/EventWait.h"
#include "tests/common/ModalScript.h"
#include "tests/common/ImageBytes.h"
#include "tests/common/SmallBounds.h"
#include "tests/core/ZipFixture.h"
#include "tests/common/PrintQt.h"
#include "tests/main/OpenFixture.h"

#include <QTemporaryDir>
#include <QPushButton>
#include <QTextBrowser>

namespace {

// Bytes of an 8 by 6 PNG; the tests tell pictures apart by the colour of pixel (0,0).
QByteArray Png(const QColor &colour) { return ImageFileBytes(QSize(8, 6), colour, "PNG"); }

// Always the same index (clamped to the count).
class FixedRandom : public IRandomSource {
public:
    explicit FixedRandom(int index) : Index(index) {}
    // Returns 0 when there are no entries, so an empty pack never asks for a negative index;
    // otherwise the index is clamped, so Index 5 with one entry gives min(5, 0) = 0.
    int Random(int n) override { return n <= 0 ? 0 : qMin(Index, n - 1); }
    int Index;
};

class Wallpapers : public OpenFixture {
protected:
    void SetUp() override
    {
        OpenFixture::SetUp();
        // Every test starts from the pack in the program folder, because the update tests move the
        // path to the data folder.
        WallpaperPackFile = ProgramDir + "res/wallpapers.res";
        // Descriptions are keyed by the entry's base name, with CRLF lines as an INI group.
        Folders.WriteFile("program/zxrdesc.lst", "[Descriptions]\r\nSea.png=The sea\r\nHills.png=Green hills\r\n");
    }
};

TEST_F(Wallpapers, OneEntryIsShownEveryTimeWithItsDescription)
{
    WriteZip(WallpaperPackFile, {{"Sea.png", Png(Qt::blue)}});
    // Pick 5 is clamped to the only entry, so both passes must show Sea.png.
    for (int pick : {0, 5}) {
        FixedRandom random(pick);
        TScopedRandomSource scope(random);
        Frm->WallpaperEntry.clear();
        Frm->LoadRandomWallpaper();
        EXPECT_EQ(Frm->WallpaperEntry, "Sea.png");
        EXPECT_EQ(Frm->Image1->Picture().pixelColor(0, 0), QColor(Qt::blue));
        EXPECT_EQ(Frm->StatusPanels[2]->text(), "The sea");
        EXPECT_TRUE(QFileInfo(TempDir + "/zxr50back.png").isFile());
    }
    // A click on the picture tells its description in a box.
    Frm->Image1MouseDown();
    EXPECT_EQ(Boxes.Texts.value(0), "The sea");
}

TEST_F(Wallpapers, SameNamedEntriesShareADescriptionAndFoldersAreNeverChosen)
{
    // Directory members such as a/ are left out of the entry list, and both Hills.png files map to
    // the single description.
    WriteZip(WallpaperPackFile, {{"a/", {}}, {"a/Hills.png", Png(Qt::green)}, {"b/", {}}, {"b/Hills.png", Png(Qt::red)}});
    TResources resources;
    EXPECT_EQ(WallpaperEntries(resources, WallpaperPackFile), QStringList({"a/Hills.png", "b/Hills.png"}));
    for (int pick : {0, 1}) {
        FixedRandom random(pick);
        TScopedRandomSource scope(random);
        Frm->LoadRandomWallpaper();
        EXPECT_EQ(Frm->WallpaperEntry, "Hills.png");
        EXPECT_EQ(Frm->StatusPanels[2]->text(), "Green hills");
        // The pick still selects by full path: 0 gives a/ (green) and 1 gives b/ (red), while
        // WallpaperEntry keeps only the base name.
        EXPECT_EQ(Frm->Image1->Picture().pixelColor(0, 0), QColor(pick ? Qt::red : Qt::green));
    }
}

TEST_F(Wallpapers, AnEmptyArchiveOrABadEntryChangesNothing)
{
    WriteZip(WallpaperPackFile, {{"Sea.png", Png(Qt::blue)}});
    Frm->LoadRandomWallpaper();
    ASSERT_EQ(Frm->WallpaperEntry, "Sea.png");
    // With no members the pack is only removed and not rewritten, so that case is a missing file;
    // the other two hold only a folder or only a non-picture.
    for (const ZipMembers &members : {ZipMembers{}, ZipMembers{{"folder/", {}}}, ZipMembers{{"Hills.png", "not a picture"}}}) {
        QFile::remove(WallpaperPackFile);
        if (!members.empty()) WriteZip(WallpaperPackFile, members);
        Frm->LoadRandomWallpaper();
        EXPECT_EQ(Frm->WallpaperEntry, "Sea.png");
        EXPECT_EQ(Frm->Image1->Picture().pixelColor(0, 0), QColor(Qt::blue));
    }
}

TEST_F(Wallpapers, SwitchedOffOnlyHidesThePicture)
{
    WriteZip(WallpaperPackFile, {{"Sea.png", Png(Qt::blue)}});
    Frm->LoadRandomWallpaper();
    // The option is turned off before the pack changes, so a reload that still read it would show
    // Hills.png.
    ZXOptions.ShowWallpaper = false;
    WriteZip(WallpaperPackFile, {{"Hills.png", Png(Qt::green)}});
    Frm->acLoadImage->trigger();
    EXPECT_FALSE(Frm->Image1->PictureVisible());
    EXPECT_EQ(Frm->WallpaperEntry, "Sea.png");
}

TEST_F(Wallpapers, APictureOfAnUpdateIsShownFromTheMergedArchive)
{
    WriteZip(WallpaperPackFile, {{"Sea.png", Png(Qt::blue)}});
    WriteZip(TempDir + "/UPDATE/Wallpapers2.zip", {{"Hills.png", Png(Qt::green)}});
    // Random(1) over the merged pair Sea.png and Hills.png picks the update's entry.
    FixedRandom random(1);   // the second entry: the one the update added
    TScopedRandomSource scope(random);
    delete Frm;
    Frm = new TMainFrm;
    // Building the window merges the update into the data folder's copy and points the pack path
    // there.
    EXPECT_EQ(WallpaperPackFile, DataDir + "res/wallpapers.res");
    EXPECT_EQ(Frm->WallpaperEntry, "Hills.png");
    EXPECT_EQ(Frm->Image1->Picture().pixelColor(0, 0), QColor(Qt::green));
    // A later start, with nothing left to merge, still reads the merged copy.
    WallpaperPackFile = ProgramDir + "res/wallpapers.res";
    delete Frm;
    Frm = new TMainFrm;
    EXPECT_EQ(WallpaperPackFile, DataDir + "res/wallpapers.res");
    EXPECT_EQ(Frm->WallpaperEntry, "Hills.png");
    WallpaperPackFile = ProgramDir + "res/wallpapers.res";
}

// With pictures of at most 16 KB: a member no picture can be is never chosen
// and never unpacked, and an update of such members is told at the start
// and adds nothing.
TEST_F(Wallpapers, AMemberNoPictureCanBeIsNeverChosenNorUnpacked)
{
    TSmallBounds bounds;
    // A 1 MiB member of zeros, over the 16 KB bound that TSmallBounds sets for pictures.
    WriteZip(WallpaperPackFile, {{"Bomb.png", QByteArray(1 << 20, '\0')}, {"Sea.png", Png(Qt::blue)}});
    TResources resources;
    EXPECT_EQ(WallpaperEntries(resources, WallpaperPackFile), QStringList{"Sea.png"});
    for (int pick : {0, 1}) {
        FixedRandom random(pick);
        TScopedRandomSource scope(random);
        Frm->LoadRandomWallpaper();
        EXPECT_EQ(Frm->WallpaperEntry, "Sea.png");
        // The temporary copy has exactly Sea.png's size for both picks, so Bomb.png was never
        // unpacked into it.
        EXPECT_EQ(QFileInfo(TempDir + "/zxr50back.png").size(), Png(Qt::blue).size());
    }
}

TEST_F(Wallpapers, AnUpdateOfMembersNoPictureCanBeIsToldAtTheStartAndAddsNothing)
{
    TSmallBounds bounds;
    WriteZip(WallpaperPackFile, {{"Sea.png", Png(Qt::blue)}});
    const QString update = TempDir + "/UPDATE/Wallpapers2.zip";
    WriteZip(update, {{"Hills.png", Png(Qt::green)}, {"Bomb.png", QByteArray(1 << 20, '\0')}});
    delete Frm;
    // Cleared so only the boxes of the coming start are compared.
    Boxes.Texts.clear();
    Frm = new TMainFrm;
    // One bad member rejects the whole update, so Hills.png is not merged either.
    EXPECT_EQ(Boxes.Texts, QStringList{"Tych aktualizacji zasobów nie przyjęto:\r\n"
                                       + ReadFailureMessage(update, "Plik \"Bomb.png\" w archiwum rozpakowuje się do 1 MB, "
                                                                    "a plik tego rodzaju nie bywa większy niż 16 KB")});
    EXPECT_EQ(WallpaperPackFile, ProgramDir + "res/wallpapers.res");
    EXPECT_FALSE(QFileInfo::exists(DataDir + "res/wallpapers.res"));
    // The rejected archive is removed from UPDATE, so the next start finds nothing to tell.
    EXPECT_EQ(QDir(TempDir + "/UPDATE").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    // Told once: the update is gone.
    delete Frm;
    Boxes.Texts.clear();
    Frm = new TMainFrm;
    EXPECT_EQ(Boxes.Texts, QStringList());
}

struct VersionCase {
    const char *Name;
    TVersionValues Values;
    const char *Line;
};
void PrintTo(const VersionCase &c, std::ostream *os) { *os << c.Name; }

class VersionLines : public testing::TestWithParam<VersionCase> {};

TEST_P(VersionLines, AsTheAboutBoxShowsThem)
{
    // "512" is shown as 5.12 and a missing version as 5.00; a value that is not a number, such as
    // "5.1 beta", is kept as given, and a missing language leaves a trailing space.
    EXPECT_EQ(VersionLine(GetParam().Values), QString::fromLatin1(GetParam().Line));
    // A comma as the decimal separator changes nothing.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    EXPECT_EQ(VersionLine(GetParam().Values), QString::fromLatin1(GetParam().Line));
    // The default locale is process-wide in Qt, so it is put back for the tests that follow.
    QLocale::setDefault(QLocale::c());
}

INSTANTIATE_TEST_SUITE_P(
    Values, VersionLines,
    testing::Values(VersionCase{"Nothing", {}, "Wersja 5.00 Standard "},
                    VersionCase{"ProA", {"512", "a", "Pro", std::nullopt}, "Wersja 5.12a Pro "},
                    VersionCase{"Language", {"501", std::nullopt, std::nullopt, "PL"}, "Wersja 5.01 Standard PL"},
                    VersionCase{"NotANumber", {"5.1 beta", std::nullopt, "Pro", std::nullopt}, "Wersja 5.1 beta Pro "}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(VersionValues, ReadFromTheSetupGroup)
{
    QTemporaryDir dir;
    QSettings setup(dir.filePath("setup.ini"), QSettings::IniFormat);
    setup.setValue("Setup/Version", "512");
    setup.setValue("Setup/Type", "Pro");
    const TVersionValues values = ReadVersionValues(setup);
    EXPECT_EQ(values.Version, std::optional<QString>("512"));
    EXPECT_EQ(values.Type, std::optional<QString>("Pro"));
    // A key absent from the group gives an empty optional, not an empty string.
    EXPECT_FALSE(values.SubVer.has_value());
}

struct LinkCase {
    const char *Href;
    const char *Opened;   // "" when nothing opens
};
void PrintTo(const LinkCase &c, std::ostream *os) { *os << c.Href; }

class PageLinks : public testing::TestWithParam<LinkCase> {};

TEST_P(PageLinks, OnlyWebAndMailLinksOpen)
{
    QStringList opened;
    // The recorder reports every open as a success, so any box would come from the link rules and
    // not from a failed open.
    SetUrlOpener([&opened](const QUrl &url) {
        opened << url.toString();
        return true;
    });
    OpenPageLink(QString::fromLatin1(GetParam().Href));
    SetUrlOpener(nullptr);
    const QString expected = QString::fromLatin1(GetParam().Opened);
    EXPECT_EQ(opened, expected.isEmpty() ? QStringList() : QStringList({expected}));
}

// Only http, https and mailto open, and a bare mail address gains the mailto scheme; file,
// relative, javascript and ftp links and an http link with no host open nothing.
INSTANTIATE_TEST_SUITE_P(Links, PageLinks,
                         testing::Values(LinkCase{"https://www.example.com/zx/", "https://www.example.com/zx/"},
                                         LinkCase{"http://example.com", "http://example.com"},
                                         LinkCase{"mailto:zx@example.com", "mailto:zx@example.com"},
                                         LinkCase{"zx@example.com", "mailto:zx@example.com"},
                                         LinkCase{"file:///etc/passwd", ""}, LinkCase{"file:C:/zx50.exe", ""},
                                         LinkCase{"Tips/Tip02.htm", ""}, LinkCase{"javascript:alert(1)", ""},
                                         LinkCase{"ftp://example.com/a", ""}, LinkCase{"http://", ""}),
                         [](const auto &info) { return std::to_string(info.index); });

class WebPage : public OpenFixture {};

// With no browser (or no mail program) the user is told, with the address,
// instead of a line on the terminal; an opened page says nothing.
TEST_F(WebPage, ALinkTheDesktopCannotOpenIsToldWithItsAddress)
{
    bool opens = false;
    QStringList opened;
    // The result is read through the reference each time, so setting opens to true later makes the
    // same opener succeed.
    SetUrlOpener([&](const QUrl &url) {
        opened << url.toString();
        return opens;
    });
    OpenPageLink("https://www.example.com/zx/");
    ASSERT_EQ(Boxes.Texts.size(), 1);
    EXPECT_TRUE(Boxes.Texts.first().contains("https://www.example.com/zx/")) << Boxes.Texts.first().toStdString();
    OpenPageLink("mailto:zx@example.com");
    ASSERT_EQ(Boxes.Texts.size(), 2);
    EXPECT_TRUE(Boxes.Texts.last().contains("zx@example.com"));
    // The box shows the mail address without its mailto scheme.
    EXPECT_FALSE(Boxes.Texts.last().contains("mailto"));
    // The menu's own page: told the same way when it cannot open, silent when it can.
    opened.clear();
    Frm->miGotoWWW->trigger();
    // The menu's page is checked only when it reached the opener; when it did, one failed open
    // adds a box and a successful one adds none.
    if (!opened.isEmpty()) {
        ASSERT_EQ(Boxes.Texts.size(), 3);
        EXPECT_TRUE(Boxes.Texts.last().contains(opened.first()));
        opens = true;
        Frm->miGotoWWW->trigger();
        EXPECT_EQ(Boxes.Texts.size(), 3);
    }
    SetUrlOpener(nullptr);
}

class TipOfTheDay : public OpenFixture {};

TEST_F(TipOfTheDay, TheMenuSavesOnlyAfterAChange)
{
    Folders.WriteFile("program/Tips/One.htm", "<p>Tip one</p>");
    ZXOptions.TipOfTheDay = true;
    // Removed so the file's existence shows whether the menu saved the options.
    QFile::remove(OptionsFileName());
    {
        // Each ModalScript lives only in its braces, so it answers the one dialog its trigger
        // opens.
        ModalScript close([](QDialog *dialog) {
            auto *tip = static_cast<TZXTipFrm *>(dialog);
            EXPECT_TRUE(tip->cbCheck->isChecked());
            EXPECT_TRUE(tip->ShownTip.endsWith("One.htm"));
            tip->bt2->click();
        });
        Frm->TipoftheDay1->trigger();
    }
    // Closing with the box still ticked changes nothing, so nothing is saved.
    EXPECT_FALSE(QFile::exists(OptionsFileName()));
    {
        ModalScript untick([](QDialog *dialog) {
            auto *tip = static_cast<TZXTipFrm *>(dialog);
            tip->cbCheck->setChecked(false);
            tip->reject();
        });
        Frm->TipoftheDay1->trigger();
    }
    EXPECT_FALSE(ZXOptions.TipOfTheDay);
    EXPECT_TRUE(QFile::exists(OptionsFileName()));
}

TEST_F(TipOfTheDay, TheTipAndTheAboutBoxOpenCentredOverTheMainWindow)
{
    Frm->showNormal();
    ASSERT_TRUE(WaitFor([this] { return Frm->Started(); }));
    // Shown again after start-up, then sized, and posted events are delivered so the geometry is
    // in place before a dialog centres on it.
    Frm->showNormal();
    Frm->setGeometry(40, 30, 700, 520);
    DeliverPostedEvents();
    for (QAction *command : {Frm->TipoftheDay1, Frm->miHAbout}) {
        QRect frame;
        ModalScript close([&](QDialog *dialog) {
            frame = dialog->frameGeometry();
            dialog->reject();
        });
        command->trigger();
        ASSERT_TRUE(close.Ran());
        // A centre within 2 pixels (Manhattan distance) of the main window's centre allows for
        // rounding of odd sizes.
        EXPECT_LE((frame.center() - Frm->frameGeometry().center()).manhattanLength(), 2)
            << command->objectName().toStdString() << " " << frame;
        EXPECT_TRUE(Frm->screen()->availableGeometry().contains(frame)) << frame;
    }
}

TEST_F(TipOfTheDay, NoTipFileLeavesANoteInTheViewer)
{
    TZXTipFrm tip;
    // No tip file is written in this test, so the list is empty.
    EXPECT_TRUE(tip.Tips.isEmpty());
    tip.ShowTip();
    EXPECT_TRUE(tip.ShownTip.isEmpty());
    // The viewer shows a note although no tip was chosen.
    EXPECT_FALSE(tip.TipViewer->toPlainText().isEmpty());
}

}  // namespace
