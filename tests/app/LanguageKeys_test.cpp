#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QTabWidget>

#include "authoring/dict.h"
#include "authoring/dictedit.h"
#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/struct.h"
#include "core/students.h"
#include "core/tools.h"
#include "core/ui/FormTexts.h"
#include "core/ui/ZXMsgBox.h"
#include "main/Main.h"
#include "main/TTreeViewExUnit.h"
#include "main/TreeFiles.h"
#include "platform/IniFile.h"
#include "sessions/DICTest.h"
#include "sessions/MLTTest.h"
#include "sessions/MPDTest.h"
#include "sessions/PHRTest.h"
#include "sessions/TypedAnswers.h"
#include "sessions/WPDTest.h"
#include "tests/common/ModalScript.h"
#include "tests/common/TestFolders.h"
#include "tests/sessions/WindowFixture.h"

// The demo language and message files hold every key the program asks for.
// The keys are collected where they are asked: every message key and every
// window section requested while the windows run offscreen, with the design
// captions of the window's shown labels and buttons, which the section must
// give in the interface language.
namespace {

const QString Program = QStringLiteral(ZX_DEMO_PROGRAM_DIR "/");

QSet<QString> AskedKeys;
// Section -> the components whose captions it must give ("" for the window's title).
QMap<QString, QSet<QString>> AskedCaptions;

void RecordKey(const QString &key) { AskedKeys.insert(key); }

// Shown in the window, or on a page of its page controls that the user can
// choose; a widget the window hides itself does not count.
bool ShownOnSomePage(QWidget *w, QWidget *form)
{
    for (QWidget *up = w; up && up != form; up = up->parentWidget()) {
        if (up->isVisibleTo(up->parentWidget())) continue;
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

void RecordCaptions(QWidget *form, const QString &section)
{
    QSet<QString> &names = AskedCaptions[section];
    if (!form->windowTitle().isEmpty()) names.insert(QString());
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (w->objectName().isEmpty() || !ShownOnSomePage(w, form)) continue;
        QString text;
        if (auto *label = qobject_cast<QLabel *>(w))
            text = label->text();
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            text = group->title();
        else if (auto *button = qobject_cast<QAbstractButton *>(w); button && button->icon().isNull())
            text = button->text();
        if (IsWord(text)) names.insert(w->objectName());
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
        if (!Drill) Drill = new TDrill;
        if (!Students) Students = new TStudents;   // made by the program's start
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
            ASSERT_TRUE(SaveStringsToFile({}, trees + QStringLiteral("T/Drill1.tvt")));
            ZXOptions.Dirs.DrillCatFolder = trees;
            ZXOptions.DrillCategoryFile = trees + QStringLiteral("T.cat");
            TMainFrm main;
            main.show();
            QCoreApplication::processEvents();
            ASSERT_TRUE(main.CurrentTreeView());
            main.CurrentTreeView()->setCurrentItem(main.CurrentTreeView()->AllNodes().value(0));
            ASSERT_TRUE(main.CurrentTreeView()->Selected());
            // The statistics window, of everything, of a branch and of a tree; the
            // options, the students, the tip of the day and the about box.
            for (void (TMainFrm::*command)() :
                 {&TMainFrm::tbStatClick, &TMainFrm::acStatExecute, &TMainFrm::acStatSubsExecute,
                  &TMainFrm::acSTatTreeExecute, &TMainFrm::miOOptionsExecute, &TMainFrm::miOStudentClick,
                  &TMainFrm::TipoftheDay1Click, &TMainFrm::miHAboutClick}) {
                ModalScript close([](QDialog *window) { window->reject(); });
                (main.*command)();
                EXPECT_TRUE(close.Ran());
            }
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
                            "hmsgDictionaryHint", "hmsgTestDone", "hmsgLearnDone", "hmsgStatResultsTitle",
                            "hmsgBranchStat", "hmsgBranchSubsStat", "hmsgTreeStat"})
        EXPECT_TRUE(AskedKeys.contains(QString::fromLatin1(key))) << key;
    for (const char *section :
         {"LearnTestFormCaptions", "MainFormCaptions", "DictCaptions", "DictEditCaptions", "StatFrmCaptions"})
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

INSTANTIATE_TEST_SUITE_P(Files, DemoLanguageKeys, testing::Values("pl", "en"));

} // namespace
