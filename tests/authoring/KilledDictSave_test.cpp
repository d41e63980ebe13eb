// A dictionary save killed at any moment leaves the dictionary and its index
// of one version: a child process saves the pair in two versions in turn and
// is killed (SIGKILL) at random moments; the next reader finishes or drops
// what the save left, and the pair then matches.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <random>

#include "authoring/DictEditModel.h"
#include "core/tools.h"
#include "platform/SafeFile.h"
#include "tests/authoring/helpers/DictWriter.h"

namespace {

int VersionOf(const QStringList &lines, const QStringList (&versions)[2])
{
    return lines == versions[0] ? 0 : lines == versions[1] ? 1 : -1;
}

TEST(KilledDictSave, TheDictionaryAndItsIndexAreAlwaysOnePair)
{
    const QStringList dictionaries[2] = {dictkill::Dictionary(0), dictkill::Dictionary(1)};
    const QStringList indexes[2] = {dictkill::Index(0), dictkill::Index(1)};
    QTemporaryDir folder;
    const QString dict = dictkill::DictionaryName(folder.path()), index = dictkill::IndexName(folder.path());
    ASSERT_TRUE(SaveStringsToFile(dictionaries[1], dict));
    ASSERT_TRUE(SaveStringsToFile(indexes[1], index));
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> moment(0, 600);
    int seen[2] = {}, cutOff = 0;
    for (int round = 0; round < 16; ++round) {
        QProcess child;
        child.start(QStringLiteral(ZX_DICT_WRITER), {folder.path()});
        ASSERT_TRUE(child.waitForStarted(10000));
        ASSERT_TRUE(child.waitForReadyRead(60000)) << child.readAllStandardError().constData();
        QThread::msleep(static_cast<unsigned long>(moment(random)));
        ASSERT_EQ(child.state(), QProcess::Running) << child.readAllStandardError().constData();
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));

        const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
        if (left.size() > 2) ++cutOff;
        TDictFiles files(dict, index);
        QString error;
        ASSERT_TRUE(files.Load(error)) << error.toStdString();
        const int d = VersionOf(files.Dictionary, dictionaries), i = VersionOf(files.Index, indexes);
        ASSERT_GE(d, 0) << "round " << round << ": the dictionary is of neither version";
        ASSERT_EQ(d, i) << "round " << round << ": the dictionary and the index disagree";
        ++seen[d];
        // Nothing of the cut-off save is left.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                  QStringList({"zx50.sli", "zx50.slo"}));
    }
    EXPECT_GT(seen[0] + seen[1], 0);
    RecordProperty("RoundsCutOffMidSave", cutOff);
}

} // namespace
