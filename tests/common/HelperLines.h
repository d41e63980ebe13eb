#pragma once
// Helper programs of a test that talk in lines: each says "ready" and waits
// for a line, so that several begin their work together, and says "done"
// at the end.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace helperlines {

// A line of a helper's output; a backstop for one that hangs, never a measure of speed.
inline QByteArray NextLine(QProcess &helper)
{
    while (!helper.canReadLine())
        if (!helper.waitForReadyRead(120000) && !helper.canReadLine()) return "<no answer>";
    return helper.readLine().trimmed();
}

// The helpers let go at once, once each is ready: each line goes out now,
// not when its helper is next waited for.
inline void GoTogether(const std::vector<QProcess *> &helpers)
{
    for (QProcess *helper : helpers) ASSERT_EQ(NextLine(*helper), "ready");
    for (QProcess *helper : helpers) {
        helper->write("go\n");
        ASSERT_TRUE(helper->waitForBytesWritten(120000));
    }
}

// One helper of RunTogether: its arguments and its environment.
struct THelperRun {
    QStringList Arguments;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
};

// The helpers of program started, let go together, and each waited for to
// say "done" and end well.
inline void RunTogether(const QString &program, const std::vector<THelperRun> &runs)
{
    std::vector<std::unique_ptr<QProcess>> helpers;
    std::vector<QProcess *> started;
    for (const THelperRun &run : runs) {
        const auto &helper = helpers.emplace_back(std::make_unique<QProcess>());
        helper->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        helper->setProcessEnvironment(run.Environment);
        helper->start(program, run.Arguments);
        started.push_back(helper.get());
    }
    ASSERT_NO_FATAL_FAILURE(GoTogether(started));
    for (QProcess *helper : started) {
        EXPECT_EQ(NextLine(*helper), "done");
        ASSERT_TRUE(helper->waitForFinished(120000));
        EXPECT_EQ(helper->exitCode(), 0);
    }
}

} // namespace helperlines
