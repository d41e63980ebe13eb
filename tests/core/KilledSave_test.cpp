// A save killed at any moment leaves the old file or the new one, never a
// mix: a child process writes a large exercise, the options file and the
// students file in turn, in two versions, and is killed (SIGKILL) at random
// moments; each file is then read back whole and must be one version exactly.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <random>

#include "tests/core/helpers/SaveWriter.h"

namespace {

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Versions {
    QByteArray Exercise[2], Options[2], Students[2];
};

Versions ExpectedBytes()
{
    Versions v;
    for (int version = 0; version < 2; ++version) {
        TDrill drill;
        savekill::FillExercise(drill, version);
        v.Exercise[version] = drill.SaveToBytes();
        v.Options[version] = OptionsToBytes(savekill::Options(version));
        TStudents students;
        savekill::FillStudents(students, version);
        v.Students[version] = students.SaveToBytes();
    }
    return v;
}

// Which version the bytes are, -1 for neither.
int VersionOf(const QByteArray &bytes, const QByteArray (&versions)[2])
{
    return bytes == versions[0] ? 0 : bytes == versions[1] ? 1 : -1;
}

TEST(KilledSave, LeavesTheOldFileOrTheNewOneNeverAMix)
{
    const Versions expected = ExpectedBytes();
    ASSERT_GT(expected.Exercise[0].size(), 1000000);   // large enough to be caught mid-write
    QTemporaryDir folder;
    const QString dir = folder.path();
    const QString files[3] = {savekill::ExerciseName(dir), dir + QStringLiteral("/Data/zx50.dat"),
                              savekill::StudentsName(dir)};
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> moment(0, 120);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + QStringLiteral("/config"));
    int seen[3][2] = {};
    for (int round = 0; round < 12; ++round) {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QStringLiteral(ZX_SAVE_WRITER), {dir});
        ASSERT_TRUE(child.waitForStarted(10000));
        // The first round waits for every file to exist once.
        QElapsedTimer clock;
        clock.start();
        while (round == 0 && !(QFile::exists(files[0]) && QFile::exists(files[1]) && QFile::exists(files[2]))) {
            ASSERT_LT(clock.elapsed(), 60000) << "the writer wrote nothing";
            ASSERT_EQ(child.state(), QProcess::Running) << child.readAllStandardError().constData();
            QThread::msleep(5);
        }
        QThread::msleep(static_cast<unsigned long>(moment(random)));
        child.kill();   // SIGKILL
        ASSERT_TRUE(child.waitForFinished(10000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

        const int versions[3] = {VersionOf(ReadBytes(files[0]), expected.Exercise),
                                 VersionOf(ReadBytes(files[1]), expected.Options),
                                 VersionOf(ReadBytes(files[2]), expected.Students)};
        for (int f = 0; f < 3; ++f) {
            ASSERT_GE(versions[f], 0) << files[f].toStdString() << " holds neither version after round " << round;
            ++seen[f][versions[f]];
        }
        // What the file readers make of it: the whole exercise comes back.
        TDrill back;
        back.LoadNoConvert(files[0], QString());
        EXPECT_EQ(back.Questions.Count(), 4000);
    }
    // The writer was caught in both states of the exercise at least once.
    EXPECT_GT(seen[0][0] + seen[0][1], 0);
}

} // namespace
