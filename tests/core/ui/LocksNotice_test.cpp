// A lock taken over from a program that stopped, or did nothing for too
// long, is told in a real message box once the change that met it is over,
// naming the file and that program, in the interface language; while the
// notice is held (the start's questions), only once it is let go.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "core/ui/LocksNotice.h"
#include "platform/FileLock.h"
#include "platform/SafeFile.h"
#include "tests/common/EventWait.h"
#include "tests/common/FittedText.h"
#include "tests/common/InterfaceLanguage.h"
#include "tests/common/ModalScript.h"

namespace {

class LocksNotice : public testing::TestWithParam<TInterfaceLanguage> {
protected:
    void SetUp() override
    {
        InstallLocksRefusedNotice();
        // A claim of another machine counts as left at first sight.
        SetSharedFileWaitMs(0);
    }
    void TearDown() override
    {
        SetSharedFileWaitMs(-1);
        SetLocksRefusedHook(nullptr);
        SetLockTakenOverHook(nullptr);
    }
    // The file, with a claim that a program of another machine left beside it.
    QString ClaimedFile() const
    {
        const QString file = Folder.filePath(QStringLiteral("zx50.sta"));
        EXPECT_TRUE(WriteFileSafely(ClaimFileName(file), "ZX50 lock claim\nmachine=pracownia-3\nboot=b\nprocess=4242\n"
                                                         "started=7\nsince=1700000000000\nflock=none\n"));
        return file;
    }
    static bool Change(const QString &file)
    {
        return ChangeFileLocked(file, [](const QByteArray *) { return std::optional<QByteArray>("mine"); });
    }
    TSpeaking Speaking{GetParam(), QStringLiteral(ZX_DEMO_PROGRAM_DIR)};
    QTemporaryDir Folder;
};

TEST_P(LocksNotice, ALockTakenOverIsToldAfterTheChange)
{
    const QString file = ClaimedFile();
    QString told;
    ModalScript box([&](QDialog *dialog) {
        if (auto *text = dialog->findChild<QLabel *>(QStringLiteral("lMsg"))) told = text->text();
        dialog->findChild<QPushButton *>(QStringLiteral("bt2"))->click();
    });
    ASSERT_TRUE(Change(file));
    // No box inside the change.
    EXPECT_FALSE(box.Ran());
    ASSERT_TRUE(WaitFor([&] { return box.Ran(); }));
    const TLockOwner owner{QStringLiteral("pracownia-3"), 4242, 1700000000000};
    const QString expected = LockTakenOverText(file, owner);
    EXPECT_TRUE(ShownAsFitted(told, expected)) << told.toStdString();
    EXPECT_TRUE(expected.contains(QStringLiteral("pracownia-3")));
    EXPECT_TRUE(expected.contains(QStringLiteral("4242")));
    EXPECT_TRUE(expected.startsWith(GetParam().English ? QStringLiteral("The file") : QStringLiteral("Plik")));
}

TEST_P(LocksNotice, WhileHeldItIsToldOnceLetGo)
{
    const QString file = ClaimedFile();
    HoldLocksRefusedNotice(true);
    bool shown = false;
    ModalScript box([&](QDialog *dialog) {
        shown = true;
        dialog->findChild<QPushButton *>(QStringLiteral("bt2"))->click();
    });
    ASSERT_TRUE(Change(file));
    DeliverPostedEvents();
    EXPECT_FALSE(shown);
    HoldLocksRefusedNotice(false);
    EXPECT_TRUE(WaitFor([&] { return box.Ran(); }));
}

INSTANTIATE_TEST_SUITE_P(Languages, LocksNotice, testing::ValuesIn(InterfaceLanguages),
                         [](const testing::TestParamInfo<TInterfaceLanguage> &info) {
                             return std::string(info.param.Name);
                         });

} // namespace
