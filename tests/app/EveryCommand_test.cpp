// Every command of the main window's menus, toolbar and popups, and of the
// editor's menus and toolbars, run once in the whole program with the real
// windows: whatever opens is closed as a user would close it, and the program
// must be alive afterwards with each window's captions from the interface
// language (and no Polish in the English interface), and every push button of every dialog met pressed by Return while
// the focus is on it. The commands are found by walking the windows, so that a new one
// is run too; the table gives each window the selection or the exercise its
// commands need.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>
#include <QWindow>
#include <QGuiApplication>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <iostream>

#include "app/zx50start.h"
#include "authoring/Edit.h"
#include "authoring/ResList.h"
#include "core/cfg.h"
#include "core/ui/FormTexts.h"
#include "main/ExerciseList.h"
#include "main/Main.h"
#include "main/OpenCommands.h"
#include "main/TTreeViewExUnit.h"
#include "navdata/TreeFiles.h"
#include "main/opt.h"
#include "core/tools.h"
#include "platform/IniFile.h"
#include "sessions/ChsDirection.h"
#include "sessions/SessionWindows.h"
#include "tests/common/ModalCloser.h"
#include "tests/common/PolishShown.h"
#include "tests/common/TestFolders.h"

namespace {

const QString Program = QStringLiteral(ZX_DEMO_PROGRAM_DIR "/");

// --- the sections each window took its texts from ---

QList<QPair<QPointer<QWidget>, QString>> &Sections()
{
    static QList<QPair<QPointer<QWidget>, QString>> sections;
    return sections;
}

void RecordSection(QWidget *form, const QString &section)
{
    for (const auto &s : Sections())
        if (s.first == form && s.second == section) return;
    Sections().append({QPointer<QWidget>(form), section});
}

QStringList SectionsOf(const QWidget *form)
{
    QStringList names;
    for (const auto &s : Sections())
        if (s.first == form) names << s.second;
    return names;
}

// The caption a component shows, as the language file's Caption sets it;
// "" for a component whose caption is data (labels, lists, the title).
bool ShownCaption(QObject *target, QString &text)
{
    if (auto *button = qobject_cast<QAbstractButton *>(target)) return text = button->text(), true;
    if (auto *group = qobject_cast<QGroupBox *>(target)) return text = group->title(), true;
    if (auto *action = qobject_cast<QAction *>(target)) return text = action->text(), true;
    if (auto *page = qobject_cast<QWidget *>(target)) {
        auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget());
        auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
        if (tabs && tabs->indexOf(page) >= 0) return text = tabs->tabText(tabs->indexOf(page)), true;
    }
    return false;
}

QObject *Component(QWidget *form, const QString &name)
{
    for (QObject *child : form->findChildren<QObject *>())
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0) return child;
    return nullptr;
}

// Every caption the interface language's file gives the window, wherever the
// window shows it otherwise: "window: component 'shown' instead of 'given'".
QStringList WrongCaptions(QWidget *form, const TIniFile &language)
{
    QStringList wrong;
    for (const QString &section : SectionsOf(form)) {
        for (const QString &line : language.ReadSectionValues(section)) {
            const qsizetype eq = line.indexOf(u'=');
            const QString key = line.left(eq);
            if (!key.endsWith(QLatin1String(".Caption"), Qt::CaseInsensitive) || key.startsWith(u'.')) continue;
            QObject *target = Component(form, key.chopped(8));
            QString shown;
            if (!target || !ShownCaption(target, shown)) continue;
            const QString given = line.mid(eq + 1).trimmed();
            if (shown != given)
                wrong << QStringLiteral("%1: %2 '%3' instead of '%4'").arg(ModalCloser::NameOf(form), key, shown, given);
        }
    }
    return wrong;
}

// The push buttons of a dialog that Return does not press while the focus is
// on them. Each is pressed with its signals held and made a toggle for the
// moment: it shows the press by its state and does nothing else.
QStringList DeafToReturn(QWidget *window)
{
    QStringList deaf;
    if (!qobject_cast<QDialog *>(window)) return deaf;
    // Keys come to the window the user works in; another window's shortcuts
    // would take a key sent to one behind it.
    const auto focused = [window] { return window->windowHandle() && QGuiApplication::focusWindow() == window->windowHandle(); };
    if (!focused()) {
        window->activateWindow();
        if (!QTest::qWaitFor(focused)) return {ModalCloser::NameOf(window) + QStringLiteral(" never active")};
    }
    const QPointer<QWidget> focus = window->focusWidget();
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        // Buttons of windows the dialog owns are theirs, not its.
        if (button->window() != window || !button->isVisibleTo(window) || !button->isEnabled()
            || !(button->focusPolicy() & Qt::TabFocus))
            continue;
        const bool checkable = button->isCheckable(), checked = button->isChecked();
        const QSignalBlocker quiet(button);
        button->setCheckable(true);
        button->setChecked(false);
        button->setFocus(Qt::TabFocusReason);
        // A key no shortcut takes ends a key sequence an earlier command may
        // have begun, which would take the Return that ends it.
        QKeyEvent clear(QEvent::KeyPress, Qt::Key_F35, Qt::NoModifier);
        QApplication::sendEvent(button, &clear);
        // Sent by the program, Return goes through the shortcuts first, as typed.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(button, &press);
        if (!button->isChecked()) deaf << ModalCloser::NameOf(window) + u' ' + button->objectName();
        button->setChecked(checked);
        button->setCheckable(checkable);
    }
    if (focus) focus->setFocus();
    return deaf;
}

// --- the commands a window offers ---

struct TCommand {
    QString Name;
    std::function<void()> Run;
    std::function<bool()> Enabled;
};

// The actions of the window's menus (its menu bar's and its popups) and
// toolbars, each once, and the buttons of the panels named.
QList<TCommand> CommandsOf(QWidget *window, const QList<QWidget *> &buttonPanels)
{
    QList<TCommand> commands;
    QSet<QAction *> taken;
    auto add = [&](QAction *action, const QString &where) {
        if (!action || action->isSeparator() || action->menu() || taken.contains(action)) return;
        taken.insert(action);
        const QString name = action->objectName().isEmpty() ? action->text() : action->objectName();
        const QPointer<QAction> held(action);
        commands << TCommand{where + u'/' + name, [held] {
                                 if (held) held->trigger();
                             },
                             [held] { return held && held->isEnabled(); }};
    };
    for (QMenu *menu : window->findChildren<QMenu *>())
        for (QAction *action : menu->actions()) add(action, menu->objectName());
    for (QToolBar *bar : window->findChildren<QToolBar *>())
        for (QAction *action : bar->actions()) add(action, bar->objectName());
    for (QWidget *panel : buttonPanels)
        for (QAbstractButton *button : panel->findChildren<QAbstractButton *>()) {
            if (button->objectName().isEmpty() || qobject_cast<QToolButton *>(button)) continue;
            const QPointer<QAbstractButton> held(button);
            commands << TCommand{panel->objectName() + u'/' + button->objectName(), [held] {
                                     if (held && held->isVisible()) held->click();
                                 },
                                 [held] { return held && held->isVisible() && held->isEnabled(); }};
        }
    return commands;
}

// --- the table ---

enum class TWindow { Main, Editor };

struct TCommandsCase {
    const char *Name;
    TWindow Window;
    const char *Language;      // "zx50en.lng" or "zx50pl.lng"
    const char *Tree;          // the tree page of the main window
    const char *Exercise;      // the exercise: the list's selected row, or the one edited
    int Enabled;               // at least this many commands can run there
};
void PrintTo(const TCommandsCase &c, std::ostream *os) { *os << c.Name; }

class EveryCommand : public testing::TestWithParam<TCommandsCase> {
protected:
    void SetUp() override
    {
        const QString data = Folders.DataDir();
        QDir(data).removeRecursively();
        ASSERT_TRUE(SeedDataFolder(data, Program + QStringLiteral("demo-data")));
        // A tree of the user's own, whose categories can be edited, listing the demo exercises.
        QStringList exercises = QDir(data + QStringLiteral("Drill")).entryList(QDir::Files, QDir::Name);
        ASSERT_TRUE(SaveTreeFile(data + QStringLiteral("Trees/Moje.cat"), QStringLiteral("Moje;Mine"),
                                 {TTreeNodeRec::Category(TTreeNodeData(QStringLiteral("Drill1.tvt"),
                                                                       QStringLiteral("Wszystkie"),
                                                                       QStringLiteral("All")))}));
        QDir().mkpath(data + QStringLiteral("Trees/Moje"));
        ASSERT_TRUE(SaveStringsToFile(exercises, data + QStringLiteral("Trees/Moje/Drill1.tvt")));
        QStringList order;
        ASSERT_TRUE(LoadStringsFromFile(order, data + QStringLiteral("Data/zx50.tro")));
        ASSERT_TRUE(SaveStringsToFile(order << QStringLiteral("Moje.cat=1"), data + QStringLiteral("Data/zx50.tro")));
        qputenv("ZX50_PROGRAM_DIR", Program.toLocal8Bit());
        SetFormTextsHook(RecordSection);
        FreeKeptWindows();
        StartUnits();
        const TCommandsCase &c = GetParam();
        Language = TIniFile(Program + QString::fromLatin1(c.Language));
        ZXOptions.Language.FileName = QString::fromLatin1(c.Language);
        ZXOptions.Language.Name = Language.ReadString(QStringLiteral("Language"), QStringLiteral("Language"), QString());
        ZXOptions.TipOfTheDay = false;
        ZXOptions.ShowStudentsAtStart = false;
        ZXOptions.Program.EditingEnabled = true;
        RegisterSessionWindows();
        SetDirectionChooser(ChooseDirection);
        CreateProgramWindows({});
        ASSERT_TRUE(MainFrm);
        MainFrm->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != MainFrm) w->hide();
        FreeProgramWindows();
        FreeKeptWindows();
        StopUnits();
        SetFormTextsHook(nullptr);
        Sections().clear();
    }

    // The windows a run keeps to its end (other tests' runs too): each case is a run of its own.
    static void FreeKeptWindows()
    {
        delete OptFrm;
        OptFrm = nullptr;
        delete ResListFrm;
        ResListFrm = nullptr;
    }

    // The main window on the tree page, its first category that lists the
    // exercise, and the exercise's row selected. Once a command took the
    // exercise out of the list (cut, delete), the first row of the first
    // category that has rows.
    void SelectExerciseRow()
    {
        const TCommandsCase &c = GetParam();
        MainFrm->SelectTreePage(ZXOptions.Dirs.DrillCatFolder + QString::fromLatin1(c.Tree));
        TTreeViewEx *view = MainFrm->CurrentTreeView();
        ASSERT_TRUE(view);
        const QString exercise = DrillDir + u'/' + QString::fromLatin1(c.Exercise);
        for (const bool anyRow : {false, true})
            for (TTreeNode *node : view->AllNodes()) {
                view->setCurrentItem(node);
                MainFrm->menuTVDrillsChange(view, node);
                const int row = anyRow ? (MainFrm->tlDrills->RowCount() > 0 ? 0 : -1)
                                       : FindRowOfFile(MainFrm->tlDrills, exercise);
                if (row < 0) continue;
                SelectListRow(MainFrm->tlDrills, row);
                return;
            }
    }

    // Each command once, what it opens closed, the window given its
    // selection again before each.
    void RunAll(QWidget *window, const QList<TCommand> &commands, const std::function<void()> &prepare)
    {
        QStringList wrong, untranslated, deaf, polish;
        const bool english = GetParam().Language == std::string("zx50en.lng");
        auto look = [&](QWidget *met) {
            wrong << WrongCaptions(met, Language);
            deaf << DeafToReturn(met);
            // The options offer each language by its own name.
            if (english) polish << PolishShown(met, Program, {QStringLiteral("cbLng")});
            if (SectionsOf(met).isEmpty()) untranslated << ModalCloser::NameOf(met);
        };
        ModalCloser closer(look);
        closer.Keep(window);
        for (const TCommand &command : commands) {
            SCOPED_TRACE(command.Name.toStdString());
            QSet<QWidget *> before;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible()) before.insert(w);
            closer.Reset();
            prepare();
            const bool enabled = command.Enabled();
            if (enabled) ++Enabled;
            command.Run();
            QCoreApplication::processEvents();
            // Windows of their own (help, pictures) go too.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && !before.contains(w) && w != window) {
                    closer.Met << ModalCloser::NameOf(w);
                    look(w);
                    w->close();
                }
            EXPECT_TRUE(closer.Stuck.isEmpty()) << closer.Stuck.join(u' ').toStdString();
            ASSERT_TRUE(MainFrm) << "the main window is gone";
            Log << command.Name + (enabled ? QString() : QStringLiteral(" (disabled)")) + QStringLiteral(" -> ")
                       + closer.Met.join(QStringLiteral(", "));
        }
        wrong << WrongCaptions(window, Language);
        wrong.removeDuplicates();
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
        if (english) polish << PolishShown(window, Program);
        polish.removeDuplicates();
        EXPECT_TRUE(polish.isEmpty()) << "Polish in English: " << polish.join(u'\n').toStdString();
        deaf.removeDuplicates();
        EXPECT_TRUE(deaf.isEmpty()) << "Return does not press: " << deaf.join(u'\n').toStdString();
        for (const QString &line : Log) std::cout << "  " << line.toStdString() << '\n';
        // Windows that take no texts from the language file show their design captions.
        untranslated.removeDuplicates();
        if (!untranslated.isEmpty())
            std::cout << "  no language section: " << untranslated.join(QStringLiteral(", ")).toStdString() << '\n';
    }

    TestFolders Folders;
    TIniFile Language;
    QStringList Log;
    int Enabled = 0;
};

TEST_P(EveryCommand, RunsWithItsRealWindowsAndTheProgramGoesOn)
{
    const TCommandsCase &c = GetParam();
    if (c.Window == TWindow::Main) {
        SelectExerciseRow();
        const QList<TCommand> commands = CommandsOf(MainFrm, {MainFrm->xpPanel1});
        RunAll(MainFrm, commands, [this] {
            if (!MainFrm->isVisible()) MainFrm->show();
            SelectExerciseRow();
        });
        EXPECT_GT(Enabled, c.Enabled);
        return;
    }
    if (!EditFrm) EditFrm = new TEditFrm;
    const QString file = DrillDir + u'/' + QString::fromLatin1(c.Exercise);
    auto open = [&] {
        ASSERT_TRUE(EditFrm->PrepareEdit(file));
        EditFrm->show();
        EditFrm->pcDrill->setCurrentWidget(EditFrm->lQuestions);
    };
    open();
    const QList<TCommand> commands = CommandsOf(EditFrm, {});
    RunAll(EditFrm, commands, [&] {
        if (!EditFrm->isVisible()) open();
        // Each command from an exercise as loaded: New and Open reach their own dialogs.
        EditFrm->Changed = false;
    });
    EXPECT_GT(Enabled, c.Enabled);
    EditFrm->Changed = false;
    EditFrm->hide();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EveryCommand,
    testing::Values(
        // Each row's exercise offers other conversions: to STM, to STE and DIC, to STD and TRA.
        TCommandsCase{"MainWindowSystemTree", TWindow::Main, "zx50en.lng", "Typy.cat", "BeVerb.MLT", 60},
        TCommandsCase{"MainWindowUserTree", TWindow::Main, "zx50en.lng", "Moje.cat", "PastSimple.FIL", 70},
        TCommandsCase{"MainWindowPolish", TWindow::Main, "zx50pl.lng", "Moje.cat", "Home.DIC", 70},
        TCommandsCase{"EditorChoice", TWindow::Editor, "zx50en.lng", "", "BeVerb.MLT", 20},
        TCommandsCase{"EditorPictures", TWindow::Editor, "zx50en.lng", "", "Colours.WPD", 20},
        TCommandsCase{"EditorText", TWindow::Editor, "zx50en.lng", "", "Sentences.STM", 20}),
    [](const testing::TestParamInfo<TCommandsCase> &info) { return std::string(info.param.Name); });

} // namespace
