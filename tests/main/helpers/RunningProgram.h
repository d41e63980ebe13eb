#pragma once
// A second program (tests/main/helpers/SecondProgram.h) run by a test, and
// the commands given to it as its user gives them.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "tests/common/LockRules.h"

// A running program and the commands given to it.
class TProgram {
public:
    // locks: the rule its locks follow (tests/common/LockRules.h), empty for the system's.
    TProgram(const QString &root, const QString &name, const QByteArray &locks = {}) : Name(name)
    {
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (!locks.isEmpty()) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QString::fromLatin1(lockrules::LocksRule), QString::fromLatin1(locks));
            FProcess.setProcessEnvironment(environment);
        }
        FProcess.start(QStringLiteral(ZX_SECOND_PROGRAM), {root, name});
        Answer("started");
    }
    ~TProgram()
    {
        if (FProcess.state() == QProcess::NotRunning) return;
        FProcess.kill();
        FProcess.waitForFinished();
    }
    // Gives the command and waits for it; what it printed before "done",
    // its told boxes apart, which go to Told.
    QStringList Do(const QString &command)
    {
        Give(command);
        return Done(command);
    }
    // The same in two halves, for commands two programs run at once.
    void Give(const QString &command)
    {
        FProcess.write(command.toLocal8Bit() + '\n');
        // Sent now, not when this program's answer is next waited for.
        FProcess.waitForBytesWritten();
    }
    QStringList Done(const QString &command)
    {
        const QStringList lines = Answer("done");
        if (command == QLatin1String("quit")) {
            EXPECT_TRUE(FProcess.waitForFinished(60000)) << Name.toStdString();
            EXPECT_EQ(FProcess.exitCode(), 0) << Name.toStdString();
        }
        return lines;
    }
    bool Running() const { return FProcess.state() != QProcess::NotRunning; }
    const QString Name;
    QStringList Told;

private:
    QStringList Answer(const QByteArray &answer)
    {
        QStringList lines;
        for (;;) {
            // A backstop for a program that hangs, never a measure of speed.
            while (!FProcess.canReadLine())
                if (!FProcess.waitForReadyRead(120000) && !FProcess.canReadLine()) {
                    ADD_FAILURE() << Name.toStdString() << " gave no answer";
                    return lines;
                }
            const QString line = QString::fromUtf8(FProcess.readLine()).trimmed();
            if (line == QLatin1String(answer)) return lines;
            if (line.startsWith(QLatin1String("told "))) Told << line.mid(5);
            else if (line.startsWith(QLatin1String("failed"))) {
                ADD_FAILURE() << Name.toStdString() << " " << line.toStdString();
                return lines;
            } else lines << line;
        }
    }
    QProcess FProcess;
};
