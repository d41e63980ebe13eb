/*
 * Checks LoadFormTexts, which reads one section of a language file from the program folder and
 * applies its Component.Property=value lines to a window's child objects. Test files are written
 * in Cp1250 under the folder that ZXOptions.ProgramDir points to. SampleForm gives the objects the
 * names the lines use, including a tab page and an action. The first test sets each supported
 * property. The second feeds lines that must have no effect, except for a property that has no
 * component, which goes to the window.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/ui/FormTexts.h"
#include "core/cfg.h"
#include "platform/Cp1250.h"
#include "tests/common/TestFolders.h"
#include "tests/core/PrintQt.h"

namespace {

// A small window with the kinds of objects language files name.
struct SampleForm : QWidget {
    // Each object gets the name the test files use for it. The tab page and the action are not in
    // the layout, so they are named directly.
    SampleForm()
    {
        setWindowTitle("designed");
        auto *layout = new QVBoxLayout(this);
        Title = Add<QLabel>("lTitle", layout);
        Ok = Add<QPushButton>("btOK", layout);
        Name = Add<QLineEdit>("eName", layout);
        Box = Add<QGroupBox>("gbBox", layout);
        List = Add<QTreeWidget>("tlList", layout);
        List->setColumnCount(3);
        Tabs = Add<QTabWidget>("pcPages", layout);
        Page = new QWidget;
        Page->setObjectName("tsOne");
        Tabs->addTab(Page, "designed");
        Save = new QAction("designed", this);
        Save->setObjectName("acSave");
    }
    template <class T>
    T *Add(const char *name, QVBoxLayout *layout)
    {
        auto *w = new T;
        w->setObjectName(name);
        layout->addWidget(w);
        return w;
    }
    QLabel *Title;
    QPushButton *Ok;
    QLineEdit *Name;
    QGroupBox *Box;
    QTreeWidget *List;
    QTabWidget *Tabs;
    QWidget *Page;
    QAction *Save;
};

// ZXOptions is a shared global. SetUp points its program folder at the scratch folders, and
// TearDown restores the default options so other tests do not see that folder.
class FormTextsTest : public ::testing::Test {
protected:
    void SetUp() override { ZXOptions.ProgramDir = Folders.ProgramDir(); }
    void TearDown() override { ZXOptions = TZXOptions(); }
    // The text is converted to Cp1250 before it is written, so accented texts such as "Tytuł" must
    // be decoded by the loader.
    void Write(const char *utf8) { Folders.WriteFile("program/test.lng", ToCp1250(QString::fromUtf8(utf8))); }
    TestFolders Folders;
    SampleForm Form;
};

} // namespace

TEST_F(FormTextsTest, AppliesCaptionsFontsColumnsAndShortcuts)
{
    // "testform" matches [TestForm] and "LTITLE" matches lTitle, so both names are compared
    // without case. Lines in [Other], the ";" line and the repeated [TestForm] section are not
    // applied, so btOK keeps "&Dobrze". An empty component name targets the window. The value
    // "a=b.c" is kept whole after the first "=", and Columns[21] reaches column 2.
    Write("[Other]\r\nlTitle.Caption=wrong section\r\n"
          "[TestForm]\r\n"
          ".Caption=Okno\r\n"
          "LTITLE.Caption=Tytuł\r\n"
          "lTitle.Hint=Podpowiedź\r\n"
          "lTitle.Font.Size=14\r\n"
          "lTitle.Font.Style=[fsBold,fsItalic]\r\n"
          ".Font.Name=Verdana\r\n"
          "btOK.Caption=&Dobrze\r\n"
          "btOK.Enabled=False\r\n"
          "eName.Text=a=b.c\r\n"
          "gbBox.Caption=Grupa\r\n"
          "tsOne.Caption=Strona\r\n"
          "tlList.Columns[0].Caption=Pierwsza\r\n"
          "tlList.Columns[21].Caption=Trzecia\r\n"
          "acSave.ShortCut=Ctrl+S\r\n"
          "acSave.Caption=Zapisz\r\n"
          "; lTitle.Caption=comment\r\n"
          "[TestForm]\r\nbtOK.Caption=second section\r\n");
    LoadFormTexts(&Form, "test.lng", "testform");
    EXPECT_EQ(Form.windowTitle(), QStringLiteral("Okno"));
    EXPECT_EQ(Form.Title->text(), QStringLiteral("Tytuł"));
    EXPECT_EQ(Form.Title->toolTip(), QStringLiteral("Podpowiedź"));
    EXPECT_EQ(Form.Title->font().pointSize(), 14);
    EXPECT_TRUE(Form.Title->font().bold());
    EXPECT_TRUE(Form.Title->font().italic());
    EXPECT_EQ(Form.font().family(), QStringLiteral("Verdana"));
    EXPECT_EQ(Form.Ok->text(), QStringLiteral("&Dobrze"));
    EXPECT_FALSE(Form.Ok->isEnabled());
    EXPECT_EQ(Form.Name->text(), QStringLiteral("a=b.c"));
    EXPECT_EQ(Form.Box->title(), QStringLiteral("Grupa"));
    EXPECT_EQ(Form.Tabs->tabText(0), QStringLiteral("Strona"));
    EXPECT_EQ(Form.List->headerItem()->text(0), QStringLiteral("Pierwsza"));
    EXPECT_EQ(Form.List->headerItem()->text(2), QStringLiteral("Trzecia"));   // first digit only
    EXPECT_EQ(Form.Save->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(Form.Save->text(), QStringLiteral("Zapisz"));
}

TEST_F(FormTextsTest, LinesThatNameNothingChangeNothing)
{
    // "Caption=Skr. tytułu" names a component "Caption=Skr", so the title stays. Unknown
    // components and properties, an unparsable width, a shortcut on a line edit, a negative font
    // size, a nested Margins property, an unknown style and a line without "=" must all leave the
    // window unchanged.
    Write("[TestForm]\r\n"
          "Caption=Skr. tytułu\r\n"          // the text before "." is taken as a component
          "missing.Caption=x\r\n"
          "btOK.Width=abc\r\n"
          "btOK.Bogus=1\r\n"
          "eName.ShortCut=Ctrl+E\r\n"
          "btOK.Font.Size=-3\r\n"
          "btOK.Margins.Left=3\r\n"
          "lTitle.Font.Style=[fsWobbly]\r\n"
          "Caption\r\n"
          "Hint=Okno\r\n");                 // no "." at all: the window itself
    const int size = Form.Ok->font().pointSize();
    LoadFormTexts(&Form, "test.lng", "TestForm");
    EXPECT_EQ(Form.windowTitle(), QStringLiteral("designed"));
    EXPECT_EQ(Form.toolTip(), QStringLiteral("Okno"));
    EXPECT_EQ(Form.Ok->font().pointSize(), size);
    EXPECT_FALSE(Form.Title->font().bold());

    // A missing file or section must change nothing, including the title.
    LoadFormTexts(&Form, "missing.lng", "TestForm");
    LoadFormTexts(&Form, "test.lng", "NoSuchSection");
    EXPECT_EQ(Form.windowTitle(), QStringLiteral("designed"));
}
