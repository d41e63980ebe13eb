#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <functional>

#include "core/ui/Choosers.h"
#include "tests/common/ModalScript.h"

namespace {

struct StartCase {
    const char *Name;
    const char *Given;      // under the temporary root; "" is the root itself
    const char *Expected;
};

void PrintTo(const StartCase &c, std::ostream *os) { *os << c.Name; }

class DialogStart : public testing::TestWithParam<StartCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Root.isValid());
        ASSERT_TRUE(QDir(Root.path()).mkpath("Lessons/Own"));
    }
    void TearDown() override
    {
        SetFolderChooser(nullptr);
        SetOpenFileChooser(nullptr);
        SetSaveFileChooser(nullptr);
    }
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
    EXPECT_EQ(starts, QStringList({expected, expected, expected}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DialogStart,
    testing::Values(StartCase{"Existing", "Lessons/Own", "Lessons/Own"},
                    StartCase{"MissingLeaf", "Lessons/Documents", "Lessons"},
                    StartCase{"MissingBranch", "Gone/Deeper/Documents", ""},
                    StartCase{"OtherCase", "LESSONS/own", "Lessons/Own"},
                    StartCase{"OtherCaseThenMissing", "lessons/Documents", "Lessons"}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(DialogStartWindow, TheRealDialogsOpenInTheExistingParentWithNoNameTypedIn)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString missing = root.path() + "/Documents";
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "save" : "open");
        QString directory, typed = "unset";
        ModalScript script([&](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            ASSERT_TRUE(files);
            directory = files->directory().absolutePath();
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
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath("Lessons/Own"));
    QFile file(root.filePath("Lessons/Words.STD"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(2048, 'x'));
    file.close();
    const QFileInfo words(file.fileName()), own(root.filePath("Lessons/Own"));
    const QString lessons = root.filePath("Lessons");
    const struct {
        const char *Name;
        std::function<void()> Open;
        QFileInfo Row;
        bool Sized;
    } dialogs[] = {{"open", [&] { ChooseOpenFiles(lessons, QString(), QStringLiteral("All (*)")); }, words, true},
                   {"save", [&] { ChooseSaveFile(lessons, QString(), QStringLiteral("All (*)")); }, words, true},
                   {"folder", [&] { ChooseFolder(lessons, QString()); }, own, false}};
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
                const auto row = [&]() -> int {
                    for (int r = 0; r < model->rowCount(view->rootIndex()); ++r)
                        if (model->index(r, 0, view->rootIndex()).data().toString() == d.Row.fileName()) return r;
                    return -1;
                };
                // The folder is read in the background.
                EXPECT_TRUE(QTest::qWaitFor([&] { return row() >= 0; }));
                if (row() >= 0) {
                    size = model->index(row(), 1, view->rootIndex()).data().toString();
                    date = model->index(row(), 3, view->rootIndex()).data().toString();
                }
                dialog->reject();
            });
            d.Open();
            EXPECT_TRUE(script.Ran());
            EXPECT_EQ(size, d.Sized ? QLocale().formattedDataSize(2048) : QString());
            EXPECT_EQ(date, QLocale().toString(d.Row.lastModified(), QLocale::ShortFormat));
        }
    }
    QLocale::setDefault(saved);
}

}  // namespace
