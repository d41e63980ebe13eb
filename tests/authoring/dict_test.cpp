/*
 * Tests for the dictionary window TDictFrm over dictionary, endings and index files written into a
 * test data folder. They cover loading the index into lbIDX and finding rows in it, and a missing
 * index reported once. They also cover search by Enter, word links, double-clicking a list row,
 * and DictionarySearch opening the window modally with a first search.
 */
#include "authoring/dict.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QListWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include "core/cfg.h"
#include "core/tools.h"
#include "core/ui/ZXMsgBox.h"
#include "tests/common/RecordingBoxes.h"
#include "tests/common/TestFolders.h"

namespace {

class DictWindow : public testing::Test {
protected:
    // The DataDir and AddIniFile globals are set before the files are saved, because the saves
    // build their paths from DataDir. The DICT folder is created first.
    void SetUp() override
    {
        DataDir = Folders.DataDir();
        AddIniFile = DataDir + "Data/zx50.add";
        QDir().mkpath(DataDir + "DICT");
        SaveStringsToFile(Lines, DataDir + DictFileName);
        SaveStringsToFile({"s", "ed"}, DataDir + DictEndingsName);
        SaveStringsToFile(Index, DataDir + DictIndexFileName);
    }
    // The window's own searches run from inside it; showing it keeps them from opening it modally.
    void Show(TDictFrm &frm)
    {
        frm.show();
        ASSERT_TRUE(frm.IsShowing());
    }
    QString Page(TDictFrm &frm) const { return frm.WebBrowser1->toPlainText(); }

    TestFolders Folders;
    // Each row tags a headword and its meanings. The index maps a word to a row here, for example
    // "hot dog=3" points at the "parówka w bułce" row.
    QStringList Lines = {"[rzeczownik]dog[znaczenie]pies[zwrot]hot dog[znaczenie-zwrotu]hot dog",
                         "[rzeczownik]Dog[znaczenie]Pies (imię)",
                         "[rzeczownik]ice cream[znaczenie]lody",
                         "[rzeczownik]hot dog[znaczenie]parówka w bułce"};
    // The index lists "dog=0;" twice, once first and once last. Its "ice cream" row carries an
    // extra field of 120 characters.
    QStringList Index = {"dog=0;", "Dog=1;", "hot dog=3;",
                         "ice cream=2;" + QString(120, '7') + ";", "dog=0;"};
};

// The cases pass a word and a fallback word. "dog" and "Dog" match their own rows 0 and 1. "DOG"
// gives 4, the repeated last row. "cat" falls back to "hot dog" at row 2, and no match or empty
// text gives -1.
TEST_F(DictWindow, LoadsTheIndexAndFindsRows)
{
    TDictFrm frm;
    EXPECT_TRUE(frm.IndexError.isEmpty());
    ASSERT_EQ(frm.lbIDX->count(), 5);
    EXPECT_EQ(frm.lbIDX->item(3)->text(), "ice cream");  // the long row shows its word alone
    const struct {
        const char *first, *second;
        int row;
    } cases[] = {{"dog", "dog", 0}, {"Dog", "dog", 1}, {"DOG", "dog", 4}, {"cat", "hot dog", 2},
                 {"cat", "cat", -1}, {"", "", -1}};
    for (const auto &c : cases) EXPECT_EQ(frm.FindIndexRow(c.first, c.second), c.row) << c.first << "/" << c.second;
    EXPECT_EQ(DictionaryView(), &frm);
}

// Without the index, building the window shows one box and keeps its text in IndexError. Showing
// the window twice must add no further box. A search then reports that no dictionary is installed
// instead of failing silently.
TEST_F(DictWindow, MissingIndexIsSaidOnceLeavesAnEmptyListAndTheSearchSaysSo)
{
    QFile::remove(DataDir + DictIndexFileName);
    RecordingBoxes boxes;
    SetZXMessageBoxes(&boxes);
    TDictFrm frm;
    EXPECT_EQ(frm.lbIDX->count(), 0);
    EXPECT_EQ(frm.IndexError, QStringLiteral("Nie można otworzyć pliku \"%1\".").arg(DataDir + DictIndexFileName));
    EXPECT_EQ(boxes.Texts, QStringList{frm.IndexError});
    Show(frm);
    frm.hide();
    Show(frm);
    SetZXMessageBoxes(nullptr);
    EXPECT_EQ(boxes.Texts.size(), 1);
    frm.eSearch->setText("dog");
    frm.eSearchKeyPress();
    EXPECT_TRUE(Page(frm).contains("No dictionary is installed.")) << Page(frm).toStdString();
}

// "DOG" is typed in capitals, but row 0, the lower-case "dog", is selected and its meaning "pies"
// is shown.
TEST_F(DictWindow, EnterSearchesAndSelectsTheLowerCasedWord)
{
    TDictFrm frm;
    Show(frm);
    frm.eSearch->setText("DOG");
    frm.eSearchKeyPress();
    EXPECT_EQ(frm.lbIDX->currentRow(), 0);
    EXPECT_TRUE(Page(frm).contains("pies"));
}

// The percent-encoded blank in the link must decode, so "hot%20dog" finds the "hot dog" row.
// Double-clicking row 3 then shows the "ice cream" entry.
TEST_F(DictWindow, WordLinksSearchInPlace)
{
    TDictFrm frm;
    Show(frm);
    // The link the page writes for a headword with a blank.
    frm.WebBrowser1BeforeNavigate2(QUrl("**DI**hot%20dog"));
    EXPECT_TRUE(Page(frm).contains(QStringLiteral("parówka"))) << Page(frm).toStdString();
    frm.lbIDX->setCurrentRow(3);
    frm.lbIDXDblClick();
    EXPECT_TRUE(Page(frm).contains("lody"));
}

// The zero-delay timer fires inside the modal loop DictionarySearch starts. It records that the
// window is visible with "my dog" as FirstSearchText, then closes it with OK. Afterwards the
// window is hidden, the first search is cleared and row 0 stays selected.
TEST_F(DictWindow, SearchFromASessionShowsTheWindowModallyOnce)
{
    TDictFrm frm;
    bool wasShowing = false;
    QTimer::singleShot(0, &frm, [&] {
        wasShowing = frm.isVisible();
        EXPECT_EQ(frm.FirstSearchText, "my dog");
        frm.btOK->click();
    });
    TDictionaryResult r;
    DictionarySearch("my dog", 35, 5, 200, frm.lSearch->font(), 0, r);
    EXPECT_TRUE(wasShowing);
    EXPECT_FALSE(frm.isVisible());
    EXPECT_TRUE(frm.FirstSearchText.isEmpty());  // closing forgets the first search
    EXPECT_EQ(frm.lbIDX->currentRow(), 0);
}

}  // namespace
