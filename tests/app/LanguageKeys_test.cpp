#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QTabBar>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QTabWidget>
#include <QToolBar>
#include <QTimer>

#include "authoring/dict.h"
#include "authoring/dictedit.h"
#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/struct.h"
#include "core/students.h"
#include "core/tools.h"
#include "core/ui/FormTexts.h"
#include "core/ui/LocksNotice.h"
#include "platform/FileLock.h"
#include "platform/SafeFile.h"
#include "core/ui/ZXMsgBox.h"
#include "main/ExerciseList.h"
#include "main/Main.h"
#include "main/pwd.h"
#include "main/stname.h"
#include "main/stud.h"
#include "main/TTreeViewExUnit.h"
#include "navdata/TreeFiles.h"
#include "platform/IniFile.h"
#include "sessions/DICTest.h"
#include "sessions/MLTTest.h"
#include "sessions/MPDTest.h"
#include "sessions/PHRTest.h"
#include "sessions/TypedAnswers.h"
#include "sessions/WPDTest.h"
#include "tests/common/ModalScript.h"
#include "tests/common/OwnedGlobal.h"
#include "tests/common/TestFolders.h"
#include "tests/sessions/WindowFixture.h"

// The demo language and message files hold every key the program asks for.
// The keys are collected where they are asked: every message key and every
// window section requested while the windows run offscreen, with the design
// captions of the window's shown labels, buttons, tabs, menus and menu items
// and the hints of its controls, which the section must give in the interface
// language. A caption on a control without a name can come from no language
// file, and the prompts the windows ask with are read as the user sees them.
namespace {

const QString Program = QStringLiteral(ZX_DEMO_PROGRAM_DIR "/");

QSet<QString> AskedKeys;
// Section -> the components whose captions it must give ("" for the window's title).
QMap<QString, QSet<QString>> AskedCaptions;
// Section -> the components whose hints it must give.
QMap<QString, QSet<QString>> AskedHints;
// "section: caption" of every shown caption on a component without a name.
QStringList UnnamedCaptions;

void RecordKey(const QString &key) { AskedKeys.insert(key); }

// Shown in the window, or on a page of its page controls that the user can
// choose; a widget the window hides itself does not count.
bool ShownOnSomePage(QWidget *w, QWidget *form)
{
    for (QWidget *up = w; up && up != form; up = up->parentWidget()) {
        if (up->isVisibleTo(up->parentWidget())) continue;
        // What a tool bar cannot hold waits behind its extension button.
        if (qobject_cast<QToolBar *>(up->parentWidget()) && up->objectName() != QLatin1String("qt_toolbar_ext_button"))
            continue;
        QWidget *stack = up->parentWidget();
        auto *pages = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
        if (!pages || pages->indexOf(up) < 0 || !pages->isTabVisible(pages->indexOf(up))) return false;
    }
    return true;
}

// One letter or sign ("...", "<", "1/3") is no word to translate.
bool IsWord(const QString &text)
{
    return std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); }) > 1;
}

// Qt's own parts of a control (a spin box's edit, a tab bar's scroll
// buttons, a list's header) carry no caption of the program.
bool PartOfQtControl(QWidget *w)
{
    if (w->objectName().startsWith(QLatin1String("qt_"))) return true;
    for (QWidget *up = w->parentWidget(); up; up = up->parentWidget())
        if (qobject_cast<QAbstractSpinBox *>(up) || qobject_cast<QComboBox *>(up) || qobject_cast<QTabBar *>(up)
            || qobject_cast<QAbstractItemView *>(up))
            return true;
    return false;
}

// Every text of the files of the interface language the run speaks (Polish):
// the messages, and the values of every section of the language file.
struct TInterfaceTexts {
    QSet<QString> Messages, All;
};
const TInterfaceTexts &PolishTexts()
{
    static const TInterfaceTexts texts = [] {
        TInterfaceTexts t;
        const TIniFile messages(Program + QStringLiteral("zx50pl.msg"), TIniFile::Style::RawLines);
        const TIniFile language(Program + QStringLiteral("zx50pl.lng"), TIniFile::Style::RawLines);
        for (const TIniFile *file : {&messages, &language})
            for (const QString &section : file->ReadSections())
                for (const TIniFile::Entry &entry : file->FindSection(section)->Entries) {
                    t.All.insert(entry.Value);
                    if (file == &messages) t.Messages.insert(entry.Value);
                }
        return t;
    }();
    return texts;
}

// A caption without a component's name is fine only when the program looked
// it up itself (a display name, a message).
void Require(QSet<QString> &names, const QString &section, QObject *component, const QString &caption)
{
    if (!IsWord(caption)) return;
    if (!component->objectName().isEmpty()) names.insert(component->objectName());
    else if (!PolishTexts().All.contains(caption)) UnnamedCaptions << section + QStringLiteral(": ") + caption;
}

// A menu item counts where a menu, a menu bar or a tool button offers it.
bool Offered(QAction *action)
{
    if (action->isSeparator() || !action->isVisible()) return false;
    for (QObject *owner : action->associatedObjects())
        if (qobject_cast<QMenu *>(owner) || qobject_cast<QMenuBar *>(owner) || qobject_cast<QToolButton *>(owner))
            return true;
    return false;
}

void RecordCaptions(QWidget *form, const QString &section)
{
    QSet<QString> &names = AskedCaptions[section];
    QSet<QString> &hints = AskedHints[section];
    // A title its opener took from the messages (a prompt's) needs no line of the section.
    if (!form->windowTitle().isEmpty() && !PolishTexts().Messages.contains(form->windowTitle())) names.insert(QString());
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (!ShownOnSomePage(w, form) || PartOfQtControl(w)) continue;
        auto *tool = qobject_cast<QToolButton *>(w);
        if (tool && tool->defaultAction()) continue;   // the action's own caption
        QString text;
        auto *label = qobject_cast<QLabel *>(w);
        // A label of plain text showing a message the program looked up (a
        // dialog's line about its work) is no design caption.
        if (label && label->textFormat() == Qt::PlainText && PolishTexts().Messages.contains(label->text().trimmed()))
            ;
        else if (label)
            text = label->text();
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            text = group->title();
        else if (auto *button = qobject_cast<QAbstractButton *>(w); button && button->icon().isNull())
            text = button->text();
        Require(names, section, w, text);
        if (!w->objectName().isEmpty() && IsWord(w->toolTip())) hints.insert(w->objectName());
        // The navigator's tabs show the trees' own captions.
        auto *pages = qobject_cast<QTabWidget *>(w);
        if (pages && pages->objectName() != QLatin1String("pnDrills"))
            for (int i = 0; i < pages->count(); ++i)
                if (pages->isTabVisible(i)) Require(names, section, pages->widget(i), pages->tabText(i));
    }
    QHash<QAction *, QMenu *> menuOf;
    for (QMenu *menu : form->findChildren<QMenu *>()) menuOf.insert(menu->menuAction(), menu);
    for (QAction *action : form->findChildren<QAction *>()) {
        if (!Offered(action)) continue;
        QMenu *menu = menuOf.value(action);
        Require(names, section, menu ? static_cast<QObject *>(menu) : action, action->text());
    }
}

// The sections each live window asked for. A window asking again (the main
// window after the options) shows texts of the run by then, a student's name
// or a list's count, which no section captions.
QList<QPair<QPointer<QWidget>, QString>> Asked;

void RecordSection(QWidget *form, const QString &section)
{
    for (const auto &asked : Asked)
        if (asked.first == form && asked.second == section) return;
    Asked.append({QPointer<QWidget>(form), section});
    RecordCaptions(form, section);
}

class RecordingBoxes : public IZXMessageBoxes {
public:
    int MessageBox(const QString &, const QString &, const QString &, int, int) override { return ZXResultOK; }
    int MessageLines(const QString &, const QString &, const QString &, int, int, const QStringList &) override
    {
        return ZXResultOK;
    }
    bool MessageCheck(const QString &, const QString &, const QString &, const QString &, bool c) override { return c; }
    bool MessageHtml(const QString &, const QString &, const QString &, const QString &, bool c, bool) override
    {
        return c;
    }
};

// A menu as each language file captions it: its title and its items.
struct TMenuSeen {
    QString Name, Title;
    QStringList Items;
    bool OnMenuBar = false;
};
QMap<QString, QList<TMenuSeen>> MenusByLanguage;

void RecordMenus(TMainFrm &main, const QString &language)
{
    LoadFormTexts(&main, Program + QStringLiteral("zx50") + language + QStringLiteral(".lng"),
                  QStringLiteral("MainFormCaptions"));
    const auto items = [](QMenu *menu) {
        QStringList texts;
        for (QAction *a : menu->actions())
            if (!a->isSeparator() && a->isVisible()) texts << a->text();
        return texts;
    };
    QList<TMenuSeen> &menus = MenusByLanguage[language];
    for (QAction *top : main.menuBar()->actions())
        if (QMenu *menu = top->menu()) menus.append({menu->objectName(), menu->title(), items(menu), true});
    // The popups the Menu key opens over the list, the trees and the tabs.
    for (const char *name : {"pmLVDrills", "pmTVDrills1", "Dodaj1", "pmTVDrills", "pmPaste"})
        if (auto *menu = main.findChild<QMenu *>(QString::fromLatin1(name)))
            menus.append({menu->objectName(), menu->title(), items(menu), false});
}

// A prompt as the user saw it: its title and every caption on it, and
// whether its edit hid what was typed.
struct TPromptSeen {
    QString Window;
    QStringList Texts;
    bool Masked = false;
};
QList<TPromptSeen> Prompts;

// Reads every prompt the commands ask with, then answers it with Cancel.
class TPromptWatcher {
public:
    TPromptWatcher()
    {
        FPoll.setInterval(5);
        QObject::connect(&FPoll, &QTimer::timeout, [] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) return;
            if (dialog->objectName() != QLatin1String("InputQueryDlg")
                && dialog->objectName() != QLatin1String("CatEditFrm"))
                return;
            TPromptSeen seen;
            seen.Window = dialog->objectName();
            seen.Texts << dialog->windowTitle();
            for (QWidget *w : dialog->findChildren<QWidget *>()) {
                if (!w->isVisibleTo(dialog)) continue;
                if (auto *label = qobject_cast<QLabel *>(w)) seen.Texts << label->text();
                if (auto *button = qobject_cast<QAbstractButton *>(w)) seen.Texts << button->text();
                if (auto *edit = qobject_cast<QLineEdit *>(w)) seen.Masked = seen.Masked || edit->echoMode() != QLineEdit::Normal;
            }
            Prompts << seen;
            dialog->reject();
        });
        FPoll.start();
    }

private:
    QTimer FPoll;
};

// The windows whose sessions are driven to their end here; the others are
// shown once through the opener's own factories.
bool DrivenHere(quint8 kind) { return kind <= 9 || (kind >= 17 && kind <= 19); }

// Every session window through a whole session in each mode, with a hint,
// a look-up and the end message.
void RunSessions()
{
    TFakeSessionServices services;
    SetSessionServices(&services);
    RegisterSessionWindows();
    const QDir drills(QStringLiteral(ZX_DEMO_DRILL_DIR));
    for (const QString &file : drills.entryList(QDir::Files)) {
        TDrill header;
        header.LoadFromFile(drills.filePath(file), QString());
        const quint8 kind = quint8(header.Header.FileType);
        // The mixed-kind window takes its captions from the "Learn" keys after
        // its window section, so its design captions are no check here.
        if (kind > 20) continue;
        if (!DrivenHere(kind)) {
            const TSessionWindowFactory factory =
                SessionWindowFactory(SessionWindowClass(kind));
            EXPECT_TRUE(factory) << file.toStdString();
            if (!factory) continue;
            TSessionFields fields;
            fields.KindCode = kind;
            fields.Mode = ModeLearn;
            fields.DrillFile = drills.filePath(file);
            QDialog *window = factory(fields);
            window->show();
            QCoreApplication::processEvents();
            window->hide();
            delete window;
            continue;
        }
        for (quint8 mode : {ModeLearn, ModeTest, ModeView}) {
            std::unique_ptr<TSessionFrm> form(MakeSingleKindWindow(quint8(header.Header.FileType)));
            form->SetOpenerFields(true, quint8(header.Header.FileType), mode, drills.filePath(file));
            form->show();
            ZXOptions.ShowDicHint = true;
            form->btDictionaryClick();
            for (int guard = 0; guard < 200 && !form->Finished && form->isVisible(); ++guard) {
                if (guard == 0) form->btHintClick();
                if (auto *choice = dynamic_cast<TMLTTestFrm *>(form.get()))
                    choice->MLTAns1Click(choice->CorrectButtonIndex());
                else if (const TQuestionItem *item = form->CurrentItem()) {
                    form->answer->setPlainText(ModelAnswer(*item));
                    form->btOKClick();
                }
                form->btNextClick();
            }
            EXPECT_TRUE(form->Finished) << file.toStdString();
        }
    }
    SetSessionServices(nullptr);
}

class LanguageKeys : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static bool collected = false;
        if (collected) return;
        collected = true;
        TestFolders folders;
        const QString oldProgram = ProgramDir, oldInterface = InterfacePackFile;
        ProgramDir = Program;
        InterfacePackFile = Program + QStringLiteral("res/interface.res");
        DataDir = folders.DataDir();
        DrillDir = folders.Root() + QStringLiteral("/drill");
        QDir().mkpath(DrillDir);
        const TOwnedGlobal<TDrill> drill(Drill);
        const TOwnedGlobal<TStudents> students(Students);
        ZXOptions = TZXOptions();
        ZXOptions.Intensity = 1;
        ZXOptions.ProgramDir = Program;
        RecordingBoxes boxes;
        SetZXMessageBoxes(&boxes);
        SetMessageKeyHook(RecordKey);
        SetFormTextsHook(RecordSection);

        {
            ZXOptions.ShowStudentsAtStart = false;   // the name prompt waits for a name
            ZXOptions.TipOfTheDay = false;           // so does the tip of the day
            // One tree of one category, for the statistics of a branch and of a tree.
            const QString trees = DataDir + QStringLiteral("Trees/");
            QDir().mkpath(trees + QStringLiteral("T"));
            QDir().mkpath(DataDir + QStringLiteral("Data"));
            ASSERT_TRUE(SaveTreeFile(trees + QStringLiteral("T.cat"), QStringLiteral("T;T"),
                                     {TTreeNodeRec::Category(TTreeNodeData(QStringLiteral("Drill1.tvt"),
                                                                           QStringLiteral("K"), QStringLiteral("K")))}));
            // Its one exercise, for the list's random exercise and splitting.
            ASSERT_TRUE(QFile::copy(QStringLiteral(ZX_DEMO_DRILL_DIR "/BeVerb.MLT"), DrillDir + QStringLiteral("/BeVerb.MLT")));
            ASSERT_TRUE(SaveStringsToFile({QStringLiteral("BeVerb.MLT")}, trees + QStringLiteral("T/Drill1.tvt")));
            ZXOptions.Dirs.DrillCatFolder = trees;
            ZXOptions.DrillCategoryFile = trees + QStringLiteral("T.cat");
            TMainFrm main;
            main.show();
            QCoreApplication::processEvents();
            ASSERT_TRUE(main.CurrentTreeView());
            main.CurrentTreeView()->setCurrentItem(main.CurrentTreeView()->AllNodes().value(0));
            ASSERT_TRUE(main.CurrentTreeView()->Selected());
            // The statistics window, of everything, of a branch and of a tree; the
            // options, the tip of the day and the about box.
            for (void (TMainFrm::*command)() :
                 {&TMainFrm::tbStatClick, &TMainFrm::acStatExecute, &TMainFrm::acStatSubsExecute,
                  &TMainFrm::acSTatTreeExecute, &TMainFrm::miOOptionsExecute, &TMainFrm::TipoftheDay1Click,
                  &TMainFrm::miHAboutClick}) {
                ModalScript close([](QDialog *window) { window->reject(); });
                (main.*command)();
                EXPECT_TRUE(close.Ran());
            }
            // The list's and the menus' dialogs: the random exercise, the splitting,
            // the conversion of files, the order of the trees; the protection
            // password and the student's name.
            main.tlDrills->SelectOnly(0);
            for (const char *name : {"Naukalosowo1", "Podziel1", "Convert1", "TBXItem4"}) {
                ModalScript close([](QDialog *window) { window->reject(); });
                main.findChild<QAction *>(QString::fromLatin1(name))->trigger();
                EXPECT_TRUE(close.Ran()) << name;
            }
            {
                ModalScript close([](QDialog *window) { window->reject(); });
                AskProtectionPassword();
                EXPECT_TRUE(close.Ran());
            }
            {
                ModalScript close([](QDialog *window) { window->done(QDialog::Accepted); });
                AskStudentName();
                EXPECT_TRUE(close.Ran());
            }
            // The prompts: a student added and renamed, a category and a tree
            // made and renamed.
            TPromptWatcher prompts;
            {
                ModalScript students([](QDialog *window) {
                    auto *dialog = qobject_cast<TStudFrm *>(window);
                    ASSERT_TRUE(dialog);
                    dialog->btAddClick();
                    dialog->lbStudents->setCurrentRow(0);
                    dialog->btRenameClick();
                    window->reject();
                });
                main.miOStudentClick();
                EXPECT_TRUE(students.Ran());
            }
            for (void (TMainFrm::*command)() : {&TMainFrm::acDAddMExecute, &TMainFrm::acDEditExecute,
                                                 &TMainFrm::mdTreeAddClick, &TMainFrm::tbRenameClick})
                (main.*command)();
            RecordMenus(main, QStringLiteral("en"));
            RecordMenus(main, QStringLiteral("pl"));
            // What is told of a file another program holds, of a folder
            // whose locks are refused, of a lock taken over or that cannot
            // be taken, and of a cut options file.
            HeldFileMessage(OptionsFileName());
            LocksRefusedText(OptionsFileName(), ENOLCK);
            LockTakenOverText(OptionsFileName(), TLockOwner{QStringLiteral("elsewhere"), 4242, 1700000000000});
            LockFailureReason(OptionsFileName(), ELOOP);
            CutOptionsFileText(OptionsFileName());
            main.OpenExercise(DrillDir + QStringLiteral("/none.FIX"), 2);   // a missing file
            TDrill other;
            other.Header.FileType = 10;   // a kind without a window here
            ASSERT_TRUE(other.SaveToFile(DrillDir + QStringLiteral("/gaps.STM")));
            main.OpenExercise(DrillDir + QStringLiteral("/gaps.STM"), 2);
        }
        {
            TDictFrm dictionary;
            dictionary.show();
            dictionary.hide();
        }
        {
            TDictEditFrm entry;
            entry.show();
            entry.hide();
        }
        RunSessions();

        SetMessageKeyHook(nullptr);
        SetFormTextsHook(nullptr);
        SetZXMessageBoxes(nullptr);
        FreeMessages();
        ProgramDir = oldProgram;
        InterfacePackFile = oldInterface;
    }
};

TEST_F(LanguageKeys, TheRunsAskedForTheWindowsKeys)
{
    // The collection itself works: keys of the frame, the opener and the
    // kinds' names, and the windows' sections.
    for (const char *key : {"hmsgLearnIndicatorText", "hmsgFileMissing", "hmsgKindNotAvailable", "hmsgFileType7",
                            "hmsgFileHeldElsewhere", "hmsgLocksRefused", "hmsgLockTakenOver", "hmsgLockNotTaken", "hmsgErrorIsLink", "hmsgOptionsFileCut", "hmsgDictionaryHint", "hmsgTestDone", "hmsgLearnDone", "hmsgStatResultsTitle",
                            "hmsgBranchStat", "hmsgBranchSubsStat", "hmsgTreeStat"})
        EXPECT_TRUE(AskedKeys.contains(QString::fromLatin1(key))) << key;
    for (const char *section :
         {"LearnTestFormCaptions", "MainFormCaptions", "DictCaptions", "DictEditCaptions", "StatFrmCaptions",
          "OptionsFormCaptions", "StudFrm", "CatFormCaptions", "GeneratorFormCaptions", "SplitterFormCaptions",
          "ConvertFormCaptions", "TreeOrdFormCaptions", "PWDFormCaptions", "StNameFrm"})
        EXPECT_TRUE(AskedCaptions.contains(QString::fromLatin1(section))) << section;
    EXPECT_TRUE(AskedCaptions.value(QStringLiteral("LearnTestFormCaptions")).contains(QStringLiteral("lbQuestion")));
}

class DemoLanguageKeys : public LanguageKeys, public testing::WithParamInterface<const char *> {};

TEST_P(DemoLanguageKeys, MessageFileHoldsEveryAskedKey)
{
    const TIniFile messages(Program + QStringLiteral("zx50") + GetParam() + QStringLiteral(".msg"),
                            TIniFile::Style::RawLines);
    ASSERT_TRUE(messages.Exists());
    for (const QString &key : AskedKeys)
        EXPECT_TRUE(messages.ValueExists(QStringLiteral("Messages"), key)) << key.toStdString();
}

TEST_P(DemoLanguageKeys, LanguageFileCaptionsEveryAskedWindow)
{
    const QString file = Program + QStringLiteral("zx50") + GetParam() + QStringLiteral(".lng");
    for (auto it = AskedCaptions.cbegin(); it != AskedCaptions.cend(); ++it) {
        QStringList lines;
        ReadIniSection(file, it.key(), lines);
        EXPECT_FALSE(lines.isEmpty()) << "no section " << it.key().toStdString();
        QSet<QString> captioned;
        for (const QString &line : lines) {
            const QString head = line.section(u'=', 0, 0);
            if (head.endsWith(QLatin1String(".Caption"), Qt::CaseInsensitive))
                captioned.insert(head.chopped(8).toLower());
        }
        for (const QString &name : it.value())
            EXPECT_TRUE(captioned.contains(name.toLower()))
                << it.key().toStdString() << " has no caption for " << (name.isEmpty() ? "the window" : name.toStdString());
    }
}

TEST_P(DemoLanguageKeys, LanguageFileHintsEveryAskedControl)
{
    const QString file = Program + QStringLiteral("zx50") + GetParam() + QStringLiteral(".lng");
    for (auto it = AskedHints.cbegin(); it != AskedHints.cend(); ++it) {
        QStringList lines;
        ReadIniSection(file, it.key(), lines);
        QSet<QString> hinted;
        for (const QString &line : lines) {
            const QString head = line.section(u'=', 0, 0);
            if (head.endsWith(QLatin1String(".Hint"), Qt::CaseInsensitive)) hinted.insert(head.chopped(5).toLower());
        }
        for (const QString &name : it.value())
            EXPECT_TRUE(hinted.contains(name.toLower())) << it.key().toStdString() << " has no hint for " << name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DemoLanguageKeys, testing::Values("pl", "en"));

TEST_F(LanguageKeys, EveryShownCaptionCanComeFromALanguageFile)
{
    // A caption on a control without a name stays in the language it was written in.
    EXPECT_TRUE(UnnamedCaptions.isEmpty()) << UnnamedCaptions.join(QStringLiteral("\n")).toStdString();
    // The menus and the toolbar are collected too.
    const QSet<QString> main = AskedCaptions.value(QStringLiteral("MainFormCaptions"));
    for (const char *name : {"miFile", "miExit", "miOptions", "miOOptions", "miHelp", "miGotoWWW", "btLearn"})
        EXPECT_TRUE(main.contains(QString::fromLatin1(name))) << name;
    EXPECT_TRUE(AskedHints.value(QStringLiteral("MainFormCaptions")).contains(QStringLiteral("btStat")));
}

TEST_F(LanguageKeys, EveryMenuAndItemHasItsAccelerator)
{
    // The letter of a menu bar title, and of an item within its menu, is one
    // of a kind; a popup's items each have a letter too.
    const auto letter = [](const QString &text) { return QKeySequence::mnemonic(text); };
    ASSERT_EQ(MenusByLanguage.size(), 2);
    for (auto it = MenusByLanguage.cbegin(); it != MenusByLanguage.cend(); ++it) {
        QSet<QKeySequence> titles;
        for (const TMenuSeen &menu : it.value()) {
            const std::string where = it.key().toStdString() + " " + menu.Name.toStdString();
            if (menu.OnMenuBar) {
                EXPECT_FALSE(letter(menu.Title).isEmpty()) << where << ": " << menu.Title.toStdString();
                EXPECT_FALSE(titles.contains(letter(menu.Title))) << where << ": " << menu.Title.toStdString();
                titles.insert(letter(menu.Title));
            }
            QSet<QKeySequence> letters;
            for (const QString &item : menu.Items) {
                EXPECT_FALSE(letter(item).isEmpty()) << where << ": " << item.toStdString();
                if (!menu.OnMenuBar) continue;
                EXPECT_FALSE(letters.contains(letter(item))) << where << ": " << item.toStdString();
                letters.insert(letter(item));
            }
        }
        EXPECT_GE(titles.size(), 5) << it.key().toStdString();
    }
}

TEST_F(LanguageKeys, PromptsAskInTheInterfaceLanguage)
{
    // The run spoke Polish: every text of a prompt is one of the Polish files' texts.
    const QSet<QString> &polish = PolishTexts().All;
    EXPECT_EQ(Prompts.size(), 6);
    for (const TPromptSeen &prompt : Prompts) {
        EXPECT_FALSE(prompt.Masked) << prompt.Window.toStdString() << " " << prompt.Texts.value(0).toStdString();
        for (const QString &text : prompt.Texts)
            if (IsWord(text)) {
                EXPECT_TRUE(polish.contains(text)) << prompt.Window.toStdString() << ": " << text.toStdString();
            }
    }
}

} // namespace
