#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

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

}  // namespace
