/*
 * Checks the chooser functions of core/ui/Choosers.h in two ways. First, with replacement choosers
 * installed through the Set…Chooser hooks, it records the start folder each chooser receives.
 * Second, with the real QFileDialog driven by ModalScript, which runs a step inside the modal
 * dialog and closes it. A missing or differently cased start folder is expected to resolve to the
 * nearest existing folder on disk. The dialogs' size and date columns are expected to follow
 * QLocale's default. In the open dialog, typed file names are expected to be matched in any case,
 * kept in typed order, chosen once each, and reported through the recorded message boxes when they
 * are missing.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <cerrno>
#include <functional>
#include <vector>

#include "core/ui/Choosers.h"
#include "platform/SafeFile.h"
#include "tests/core/PrintQt.h"
#include "tests/common/RecordingBoxes.h"
#include "tests/common/ModalScript.h"

namespace {

// One start case: the folder passed to the three choosers and the folder each of them must
// receive, both relative to the temporary root.
struct StartCase {
    const char *Name;
    const char *Given;      // under the temporary root; "" is the root itself
    const char *Expected;
};

void PrintTo(const StartCase &c, std::ostream *os) { *os << c.Name; }

// Fixture that makes Lessons/Own under a fresh temporary folder, so every case starts from the
// same tree.
class DialogStart : public testing::TestWithParam<StartCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Root.isValid());
        ASSERT_TRUE(QDir(Root.path()).mkpath("Lessons/Own"));
    }
    // The hooks capture the test's local list, so they are removed here. Otherwise a later test
    // would call a chooser that writes into a list that no longer exists.
    void TearDown() override
    {
        SetFolderChooser(nullptr);
        SetOpenFileChooser(nullptr);
        SetSaveFileChooser(nullptr);
    }
    // Turns a relative name into a full path, with an empty name standing for the root itself.
    QString Path(const char *relative) const
    {
        return *relative ? Root.path() + "/" + QString::fromUtf8(relative) : Root.path();
    }
    QTemporaryDir Root;
};

// A user's documents folder or own folder may be gone; the dialog then opens
// where something exists, never with the missing name typed in.
TEST_P(DialogStart, IsTheFolderOrItsNearestExistingParent)
{
    const StartCase &c = GetParam();
    QStringList starts;
    // Each hook only records the start folder and returns nothing chosen, so the test never opens
    // a window.
    SetFolderChooser([&](const QString &start, const QString &) {
        starts << start;
        return QString();
    });
    SetOpenFileChooser([&](const QString &start, const QString &, const QString &, int, bool) {
        starts << start;
        return QStringList();
    });
    SetSaveFileChooser([&](const QString &start, const QString &, const QString &, const QString &, const QString &) {
        starts << start;
        return QString();
    });
    const QString given = Path(c.Given);
    ChooseFolder(given, QString());
    ChooseOpenFiles(given, QString(), QStringLiteral("All (*)"));
    ChooseSaveFile(given, QString(), QStringLiteral("All (*)"));
    const QString expected = Path(c.Expected);
    // All three choosers must have resolved the start folder the same way.
    EXPECT_EQ(starts, QStringList({expected, expected, expected}));
}

// "Gone/Deeper/Documents" has no existing level, so it falls back to the root itself.
// "LESSONS/own" resolves to the folders' case on disk, and "lessons/Documents" to the existing
// Lessons.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogStart,
    testing::Values(StartCase{"Existing", "Lessons/Own", "Lessons/Own"},
                    StartCase{"MissingLeaf", "Lessons/Documents", "Lessons"},
                    StartCase{"MissingBranch", "Gone/Deeper/Documents", ""},
                    StartCase{"OtherCase", "LESSONS/own", "Lessons/Own"},
                    StartCase{"OtherCaseThenMissing", "lessons/Documents", "Lessons"}),
    [](const auto &info) { return std::string(info.param.Name); });

// The real dialogs are checked for the same fallback. Each one must open in the root and leave the
// name field empty rather than holding "Documents".
TEST(DialogStartWindow, TheRealDialogsOpenInTheExistingParentWithNoNameTypedIn)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString missing = root.path() + "/Documents";
    // The same checks run for the save dialog and the open dialog in turn.
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "save" : "open");
        QString directory, typed = "unset";
        ModalScript script([&](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            ASSERT_TRUE(files);
            directory = files->directory().absolutePath();
            // "fileNameEdit" is the object name the test looks for in the dialog. If it is not
            // found, typed stays "unset" and the empty-text check fails.
            if (auto *name = files->findChild<QLineEdit *>("fileNameEdit")) typed = name->text();
            dialog->reject();
        });
        if (save) EXPECT_EQ(ChooseSaveFile(missing, QString(), QStringLiteral("All (*)")), QString());
        else EXPECT_EQ(ChooseOpenFiles(missing, QString(), QStringLiteral("All (*)")), QStringList());
        EXPECT_TRUE(script.Ran());
        EXPECT_EQ(directory, QDir(root.path()).absolutePath());
        EXPECT_EQ(typed, QString());
    }
}

// The dialogs' sizes and dates are written as the windows' own are, in the
// interface language's locale, not the system's.
TEST(DialogStartWindow, SizesAndDatesFollowTheInterfaceLanguage)
{
    // One file of 2048 bytes and one folder give a row with a size and a row without one. The rows
    // are read through the dialog's own tree view.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath("Lessons/Own"));
    QFile file(root.filePath("Lessons/Words.STD"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(2048, 'x'));
    file.close();
    const QFileInfo words(file.fileName()), own(root.filePath("Lessons/Own"));
    const QString lessons = root.filePath("Lessons");
    // Each dialog paired with the row it should list and whether that row carries a size.
    const struct {
        const char *Name;
        std::function<void()> Open;
        QFileInfo Row;
        bool Sized;
    } dialogs[] = {{"open", [&] { ChooseOpenFiles(lessons, QString(), QStringLiteral("All (*)")); }, words, true},
                   {"save", [&] { ChooseSaveFile(lessons, QString(), QStringLiteral("All (*)")); }, words, true},
                   {"folder", [&] { ChooseFolder(lessons, QString()); }, own, false}};
    // The default locale is changed for each language and restored after the loop, so the tests
    // after this one keep the locale they started with.
    const QLocale saved;
    for (const QLocale::Language language : {QLocale::Polish, QLocale::English}) {
        QLocale::setDefault(QLocale(language));
        for (const auto &d : dialogs) {
            SCOPED_TRACE(QLocale::languageToString(language).toStdString() + ' ' + d.Name);
            QString size = "unset", date;
            ModalScript script([&](QDialog *dialog) {
                auto *view = dialog->findChild<QTreeView *>("treeView");
                ASSERT_TRUE(view);
                const QAbstractItemModel *model = view->model();
                // Searches the rows under the view's root for the expected name and gives -1 until
                // it appears.
                const auto row = [&]() -> int {
                    for (int r = 0; r < model->rowCount(view->rootIndex()); ++r)
                        if (model->index(r, 0, view->rootIndex()).data().toString() == d.Row.fileName()) return r;
                    return -1;
                };
                // The folder is read in the background.
                EXPECT_TRUE(QTest::qWaitFor([&] { return row() >= 0; }));
                if (row() >= 0) {
                    // Column 1 is read as the size and column 3 as the date.
                    size = model->index(row(), 1, view->rootIndex()).data().toString();
                    date = model->index(row(), 3, view->rootIndex()).data().toString();
                }
                dialog->reject();
            });
            d.Open();
            EXPECT_TRUE(script.Ran());
            // A folder's row must show an empty size. The file's size must be 2048 bytes,
            // formatted by the current default locale.
            EXPECT_EQ(size, d.Sized ? QLocale().formattedDataSize(2048) : QString());
            EXPECT_EQ(date, QLocale().toString(d.Row.lastModified(), QLocale::ShortFormat));
        }
    }
    QLocale::setDefault(saved);
}

}  // namespace

namespace {

// --- names typed into the open dialog's name field, as a user types them ---

struct TypedCase {
    const char *Name;
    const char *Typed;
    std::vector<const char *> Chosen;   // as the files are named on the disk, in the typed order
};

void PrintTo(const TypedCase &c, std::ostream *os) { *os << c.Name; }

// Fixture with Animals.STD, BeVerb.MLT and Other.DIC in the root plus Words.STD inside Lessons.
// Message boxes are recorded in Boxes instead of being shown.
class TypedNames : public testing::TestWithParam<TypedCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Root.isValid());
        ASSERT_TRUE(QDir(Root.path()).mkpath("Lessons"));
        // The root thus lists four entries, the three files and the Lessons folder, which is the
        // count Choose waits for.
        for (const char *name : {"Animals.STD", "BeVerb.MLT", "Other.DIC", "Lessons/Words.STD"}) {
            QFile file(Root.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        SetZXMessageBoxes(&Boxes);
    }
    void TearDown() override { SetZXMessageBoxes(nullptr); }
    QStringList Paths(const std::vector<const char *> &names) const
    {
        QStringList paths;
        for (const char *name : names) paths << Root.filePath(name);
        return paths;
    }
    // The open dialog for several files, listing the folder; step plays the user.
    QStringList Choose(const std::function<void(QFileDialog *)> &step)
    {
        ModalScript script([&](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            ASSERT_TRUE(files);
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            // The folder is read in the background.
            auto *view = dialog->findChild<QTreeView *>("treeView");
            ASSERT_TRUE(view);
            EXPECT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) == 4; }));
            step(files);
            // Step is expected to close the dialog itself. If it did not, the test fails and the
            // dialog is rejected so that exec returns.
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                dialog->reject();
            }
        });
        const QStringList chosen =
            ChooseOpenFiles(Root.path(), QString(), QStringLiteral("Zentarix (*.STD *.MLT *.DIC);;All (*)"), 1, true);
        EXPECT_TRUE(script.Ran());
        return chosen;
    }
    // Gives the name field the focus before typing, since the key clicks must reach it.
    static QLineEdit *NameField(QFileDialog *dialog)
    {
        auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
        EXPECT_TRUE(name);
        name->setFocus();
        EXPECT_TRUE(name->hasFocus());
        return name;
    }
    // The names selected in the list, sorted so that the comparison does not depend on selection
    // order.
    static QStringList Selected(QFileDialog *dialog)
    {
        QStringList names;
        auto *view = dialog->findChild<QTreeView *>("treeView");
        for (const QModelIndex &index : view->selectionModel()->selectedRows()) names << index.data().toString();
        names.sort();
        return names;
    }
    QTemporaryDir Root;
    RecordingBoxes Boxes;
};

// Every typed name is chosen, each once, and the list shows them selected while they are typed.
TEST_P(TypedNames, AreEveryOneChosen)
{
    const TypedCase &c = GetParam();
    QStringList selected;
    // The selection is read after typing and before Return, so it shows what the dialog highlights
    // while the names are typed.
    const QStringList chosen = Choose([&](QFileDialog *dialog) {
        QLineEdit *name = NameField(dialog);
        QTest::keyClicks(name, QString::fromUtf8(c.Typed));
        selected = Selected(dialog);
        QTest::keyClick(name, Qt::Key_Return);
    });
    // Chosen paths use the names as they are on disk and keep the typed order.
    EXPECT_EQ(chosen, Paths(c.Chosen));
    QStringList shown;
    // A name inside Lessons is not a row of the listed folder, so it is not expected among the
    // selected rows.
    for (const char *file : c.Chosen)
        if (!QString::fromUtf8(file).contains(u'/')) shown << QString::fromUtf8(file);
    shown.sort();
    EXPECT_EQ(selected, shown);
    // A successful choice must show no message box; any recorded texts are printed on failure.
    EXPECT_TRUE(Boxes.Texts.isEmpty()) << Boxes.Texts.join('|').toStdString();
}

// "ANameTwice" names one file in two cases and expects it only once. "AFolderBelow" reaches
// Words.STD through the lower-case folder name.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedNames,
    testing::Values(TypedCase{"TwoNames", "\"Animals.STD\" \"BeVerb.MLT\"", {"Animals.STD", "BeVerb.MLT"}},
                    TypedCase{"TheOtherOrder", "\"BeVerb.MLT\" \"Animals.STD\"", {"BeVerb.MLT", "Animals.STD"}},
                    TypedCase{"ThreeNames", "\"Animals.STD\" \"BeVerb.MLT\" \"Other.DIC\"",
                              {"Animals.STD", "BeVerb.MLT", "Other.DIC"}},
                    TypedCase{"OtherCase", "\"animals.std\" \"BEVERB.mlt\"", {"Animals.STD", "BeVerb.MLT"}},
                    TypedCase{"OneNameUnquoted", "beverb.mlt", {"BeVerb.MLT"}},
                    TypedCase{"ANameTwice", "\"Animals.STD\" \"animals.std\"", {"Animals.STD"}},
                    TypedCase{"AFolderBelow", "\"lessons/words.std\" \"Other.DIC\"", {"Lessons/Words.STD", "Other.DIC"}}),
    [](const auto &info) { return std::string(info.param.Name); });

// A typed name that is not there is told, naming it and why, and the dialog
// stays open for the name to be put right.
TEST_F(TypedNames, ANameNotThereIsToldAndTheDialogStaysOpen)
{
    // The first Return, with two missing names, must leave the dialog visible. The second, with
    // names that exist, closes it and decides the result.
    bool stayed = false;
    const QStringList chosen = Choose([&](QFileDialog *dialog) {
        QLineEdit *name = NameField(dialog);
        QTest::keyClicks(name, "\"Animals.STD\" \"Gone.MLT\" \"Lost.DIC\"");
        QTest::keyClick(name, Qt::Key_Return);
        stayed = dialog->isVisible();
        name->clear();
        QTest::keyClicks(name, "\"Animals.STD\" \"Other.DIC\"");
        QTest::keyClick(name, Qt::Key_Return);
    });
    EXPECT_TRUE(stayed);
    ASSERT_EQ(Boxes.Texts.size(), 1);
    // One box holds one line per missing name, each with its native path. The first line also
    // carries the system reason for ENOENT.
    const QStringList lines = Boxes.Texts[0].split('\n');
    ASSERT_EQ(lines.size(), 2) << Boxes.Texts[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QDir::toNativeSeparators(Root.filePath("Gone.MLT")))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QDir::toNativeSeparators(Root.filePath("Lost.DIC")))) << lines[1].toStdString();
    EXPECT_TRUE(lines[0].contains(SystemReason(ENOENT))) << lines[0].toStdString();
    EXPECT_EQ(chosen, Paths({"Animals.STD", "Other.DIC"}));
}

// Files picked in the list with Ctrl and opened with the button are chosen as before.
TEST_F(TypedNames, FilesPickedWithCtrlAreEveryOneChosen)
{
    // A plain click selects BeVerb.MLT, and a Ctrl click adds Animals.STD to the selection before
    // the Open button is pressed.
    const QStringList chosen = Choose([&](QFileDialog *dialog) {
        auto *view = dialog->findChild<QTreeView *>("treeView");
        const auto rowOf = [view](const QString &file) {
            for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r) {
                const QModelIndex index = view->model()->index(r, 0, view->rootIndex());
                if (index.data().toString() == file) return index;
            }
            return QModelIndex();
        };
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(rowOf("BeVerb.MLT")).center());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          view->visualRect(rowOf("Animals.STD")).center());
        auto *buttons = dialog->findChild<QDialogButtonBox *>("buttonBox");
        ASSERT_TRUE(buttons);
        buttons->button(QDialogButtonBox::Open)->click();
    });
    // Only the set of files is checked here, not their order, so the result is sorted first.
    QStringList sorted = chosen;
    sorted.sort();
    EXPECT_EQ(sorted, Paths({"Animals.STD", "BeVerb.MLT"}));
}

}  // namespace
