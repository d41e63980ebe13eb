// The watch of what a window shows tells once per burst of changes, a
// moment after its last change and at the latest a second after its first,
// however many files the burst touched; it sees a file written again in
// place as well as one put in place by a rename, and no lock's files.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <vector>

#include "core/tools.h"
#include "main/StoredWatch.h"
#include "tests/common/EventWait.h"
#include "tests/common/TestFolders.h"

namespace {

struct TBurstCase {
    const char *Name;
    std::vector<qint64> Changes;   // when each change is seen, in ms
    std::vector<qint64> Told;      // when each telling comes
};

void PrintTo(const TBurstCase &c, std::ostream *os) { *os << c.Name; }

// Changes every step ms from first to last.
std::vector<qint64> Every(qint64 step, qint64 first, qint64 last)
{
    std::vector<qint64> times;
    for (qint64 at = first; at <= last; at += step) times.push_back(at);
    return times;
}

class Bursts : public testing::TestWithParam<TBurstCase> {};

// The tellings of a run of changes on a clock of the test's own: each comes
// when the burst is due, and no change is left untold.
TEST_P(Bursts, AreToldOnceAMomentAfterTheirLastChange)
{
    const TBurstCase &c = GetParam();
    TBurst burst;
    std::vector<qint64> told;
    for (const qint64 at : c.Changes) {
        if (burst.Pending() && burst.DueAt() <= at) {
            const qint64 due = burst.DueAt();
            EXPECT_FALSE(burst.Tell(due - 1));
            EXPECT_TRUE(burst.Tell(due));
            told.push_back(due);
        }
        burst.Seen(at);
    }
    if (burst.Pending()) {
        const qint64 due = burst.DueAt();
        EXPECT_TRUE(burst.Tell(due));
        told.push_back(due);
    }
    EXPECT_FALSE(burst.Pending());
    EXPECT_EQ(told, c.Told);
}

INSTANTIATE_TEST_SUITE_P(
    Watch, Bursts,
    testing::Values(TBurstCase{"OneChange", {500}, {600}},
                    TBurstCase{"ASaveOfThreeSteps", {0, 2, 3}, {103}},
                    TBurstCase{"TwentyFiveFilesFortyMsApart", Every(40, 0, 960), {1000}},
                    TBurstCase{"WritesTwentyTimesASecondForTwoSeconds", Every(50, 0, 1950), {1000, 2000}},
                    TBurstCase{"TwoBurstsApart", {0, 40, 80, 500, 540}, {180, 640}},
                    TBurstCase{"AChangeJustAfterTheQuietMoment", {0, 100}, {100, 200}}),
    [](const testing::TestParamInfo<TBurstCase> &info) { return std::string(info.param.Name); });

class StoredWatchFiles : public testing::Test {
protected:
    QString Folder() const { return Folders.Root() + "/w"; }
    QString File(const char *name) const { return Folder() + "/" + name; }
    // Writes over the file's own bytes, as a program that does not rename does.
    static bool WriteInPlace(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        return file.open(QIODevice::ReadWrite) && file.resize(0) && file.write(bytes) == bytes.size();
    }
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(Folder()));
        for (const char *name : {"a.tvt", "b.tvt", "c.tvt"}) ASSERT_TRUE(WriteInPlace(File(name), "x\r\n"));
        Watch.Watch({Folder()}, {File("a.tvt"), File("b.tvt"), File("c.tvt")});
        QObject::connect(&Watch, &TStoredWatch::Changed, [this] { ++Told; });
    }
    TestFolders Folders;
    TStoredWatch Watch;
    int Told = 0;
};

// Many writes before the window looks: one telling, naming what they touched,
// and nothing left pending after it.
TEST_F(StoredWatchFiles, ABurstIsToldOnceWithWhatItTouched)
{
    for (int round = 0; round < 5; ++round)
        for (const char *name : {"a.tvt", "b.tvt"}) ASSERT_TRUE(WriteInPlace(File(name), QByteArray::number(round)));
    ASSERT_TRUE(SaveStringsToFile({"new"}, File("c.tvt")));
    ASSERT_TRUE(WaitFor([&] { return Told > 0; }));
    EXPECT_EQ(Told, 1);
    EXPECT_EQ(Watch.Tellings(), 1);
    EXPECT_FALSE(Watch.Pending());
    const QSet<QString> changed = Watch.TakeChanged();
    EXPECT_EQ(changed, QSet<QString>({TStoredWatch::Name(File("a.tvt")), TStoredWatch::Name(File("b.tvt")),
                                      TStoredWatch::Name(File("c.tvt"))}));
    EXPECT_TRUE(Watch.TakeChanged().isEmpty());
}

// A lock's file and claim (hidden) and a safe write's temporary file come and
// go with every hold, this program's own too: they change nothing. A file
// made, or gone, changes its folder.
TEST_F(StoredWatchFiles, LocksAndTemporaryFilesAreNoChangeAndAFileMadeChangesItsFolder)
{
    for (const char *name : {".a.tvt.lock", ".a.tvt.claim", "a.tvt.zxsave-Ab12Cd"}) {
        ASSERT_TRUE(WriteInPlace(File("") + name, "held"));
        QFile::remove(File("") + name);
    }
    ASSERT_TRUE(WriteInPlace(File(".b.tvt.lock"), ""));
    DeliverPostedEvents();
    ASSERT_TRUE(WriteInPlace(File("a.tvt"), "changed"));
    ASSERT_TRUE(WaitFor([&] { return Told > 0; }));
    EXPECT_EQ(Watch.TakeChanged(), QSet<QString>{TStoredWatch::Name(File("a.tvt"))});
    ASSERT_TRUE(SaveStringsToFile({"new"}, File("d.tvt")));
    ASSERT_TRUE(WaitFor([&] { return Told > 1; }));
    EXPECT_EQ(Watch.TakeChanged(), QSet<QString>({TStoredWatch::Name(File("d.tvt")), TStoredWatch::Name(Folder())}));
    EXPECT_EQ(Told, 2);
}

// A file written in place changes no folder: its own watch sees it, also
// once another file was renamed over its name and watched anew.
TEST_F(StoredWatchFiles, AFileWrittenInPlaceIsSeenAlsoAfterARenameOverIt)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(WriteInPlace(File("c.tvt"), "in place " + QByteArray::number(round)));
        ASSERT_TRUE(WaitFor([&] { return Told == 2 * round + 1; }));
        EXPECT_EQ(Watch.TakeChanged(), QSet<QString>{TStoredWatch::Name(File("c.tvt"))});
        // Another program saves it through a file renamed into place.
        ASSERT_TRUE(SaveStringsToFile({"renamed"}, File("c.tvt")));
        ASSERT_TRUE(WaitFor([&] { return Told == 2 * round + 2; }));
        EXPECT_EQ(Watch.TakeChanged(), QSet<QString>{TStoredWatch::Name(File("c.tvt"))});
        // The window looks, and watches again what it shows.
        Watch.Watch({Folder()}, {File("a.tvt"), File("b.tvt"), File("c.tvt")});
    }
}

}  // namespace
