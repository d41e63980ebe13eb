/*
 * Tests how DictionarySearch drives the dictionary window through FakeView, which records the
 * pages shown, the words selected, the first search and the modal opens. The fixture writes a
 * two-entry dictionary, its index from BuildDictIndex and an endings file into a test data folder.
 * It installs the fake view and a text measure of 10 pixels per line and 10 per character, and
 * TearDown removes both.
 */
#include "core/dictsearch.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFont>
#include <QGuiApplication>

#include "core/cfg.h"
#include "core/ui/mspl.h"
#include "core/tools.h"
#include "platform/Errors.h"
#include "tests/common/TestFolders.h"
#include "tests/core/PrintQt.h"

namespace {

// Records what the search asks of the dictionary window.
class FakeView : public IDictionaryView {
public:
    QStringList PageHead() const override { return {"<head>"}; }
    void ShowPage(const QString &fileName) override { Pages << fileName; }
    void SelectFoundWord(const QString &word) override { Selected << word; }
    // True until SetFirstSearch stores a text.
    bool FirstSearchEmpty() const override { return FirstText.isEmpty(); }
    void SetFirstSearch(const QString &text, const QFont &, int x, int y) override
    {
        FirstText = text;
        FirstX = x;
        FirstY = y;
    }
    // Set by a test to stand for a search made from inside the open window.
    bool IsShowing() const override { return Showing; }
    // Counts modal opens, so a search from the open window must leave it unchanged.
    void ShowModal() override { ++Modal; }

    QStringList Pages, Selected;
    QString FirstText;
    int FirstX = 0, FirstY = 0, Modal = 0;
    bool Showing = false;
};

class DictionarySearchWindow : public testing::Test {
protected:
    void SetUp() override
    {
        DataDir = Folders.DataDir();
        AddIniFile = DataDir + "Data/zx50.add";
        QDir().mkpath(DataDir + "DICT");
        const QStringList lines = {"[rzeczownik]dog[znaczenie]pies", "[czasownik]bake[znaczenie]piec"};
        // The index is built from the same lines, so it matches the dictionary file.
        SaveStringsToFile(lines, DataDir + DictFileName);
        SaveStringsToFile(BuildDictIndex(lines), DataDir + DictIndexFileName);
        SaveStringsToFile({"s", "ed"}, DataDir + DictEndingsName);
        SetDictionaryView(&View);
        SetDictTextMeasure([](const QFont &) {
            TDictMeasure m;
            m.LineHeight = 10;
            m.TextWidth = [](const QString &t) { return 10 * int(t.size()); };
            return m;
        });
    }
    void TearDown() override
    {
        SetDictionaryView(nullptr);
        SetDictTextMeasure(nullptr);
    }
    TestFolders Folders;
    FakeView View;
};

TEST_F(DictionarySearchWindow, ShowsThePageAndPutsTheSearchedWordOnTheClipboard)
{
    TDictionaryResult r;
    // With 10 pixels per character, x = 45 falls on the 'd' of "dogs" (40 to 49). The expected
    // result is the entry "dog", and the endings file holds "s".
    DictionarySearch("two dogs", 45, 5, 100, QFont(), 0, r);
    EXPECT_EQ(r.Clicked, "dog");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "dog");
    EXPECT_EQ(View.Selected, QStringList{"dog"});
    ASSERT_EQ(View.Pages.size(), 1);
    EXPECT_EQ(View.Pages[0], DataDir + DictPageName);
    EXPECT_EQ(View.FirstText, "two dogs");
    EXPECT_EQ(View.FirstX, 45);
    EXPECT_EQ(View.Modal, 1);

    // From inside the shown window: the page changes in place, the first search stays.
    View.Showing = true;
    // From inside the shown window the page is shown again, while the first search and the modal
    // count stay as they were.
    DictionarySearch("*bake", 1, 1, 100, QFont(), 0, r);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "bake");
    EXPECT_EQ(View.Pages.size(), 2);
    EXPECT_EQ(View.FirstText, "two dogs");
    EXPECT_EQ(View.Modal, 1);
}

TEST_F(DictionarySearchWindow, WaitWindowClosesWhenTheSearchFails)
{
    // A wait window is made so the test can check that it is hidden after the failure.
    MsplFrm = new TMsplFrm;
    // Without the endings file the search throws EFOpenError.
    QFile::remove(DataDir + DictEndingsName);
    TDictionaryResult r;
    EXPECT_THROW(DictionarySearch("cats", 1, 1, 100, QFont(), 0, r), EFOpenError);
    EXPECT_FALSE(MsplFrm->isVisible());
    EXPECT_EQ(View.Modal, 0);
    // Deleted and nulled so later tests do not see a stale wait window.
    delete MsplFrm;
    MsplFrm = nullptr;
}

}  // namespace
