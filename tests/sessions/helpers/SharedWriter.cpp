// One program on a students file and a shared results file that others
// change too (see SharedWriter.h).

#include <QApplication>
#include <QThread>

#include <cstdio>
#include <poll.h>
#include <unistd.h>

#include "core/cfg.h"
#include "core/students.h"
#include "platform/Errors.h"
#include "platform/FileLock.h"
#include "sessions/SessionServices.h"
#include "tests/sessions/helpers/SharedWriter.h"

namespace {

// The flush lets the test reading the pipe see each line as soon as it is said.
void Say(const QByteArray &line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

// Blocks until a line comes; it returns false only when stdin ends without one.
bool NextLine()
{
    char line[64];
    return std::fgets(line, sizeof line, stdin) != nullptr;
}

// Whether a line has come on stdin, not waiting for one.
bool LineWaiting()
{
    // The zero timeout makes poll return at once instead of waiting.
    pollfd in{STDIN_FILENO, POLLIN, 0};
    return ::poll(&in, 1, 0) > 0;
}

// The boxes and the name prompt of one session end, answered as a learner
// who takes what they offer.
class TLearner : public TSessionServices {
public:
    // Every box gets the same reply, 3. Boxes that ask a question (buttons not 0) record their
    // text, which the "ends" loop turns into a failure.
    int MessageBox(const QString &, const QString &, const QString &text, int, int buttons) override
    {
        // A question (try again?) is no part of what these programs meet.
        if (buttons != 0) Failure = text;
        return 3;
    }
    // Setting Asked lets the "ends" loop report "gone" for this session end.
    QString AskStudentName(const QString &current) override
    {
        Asked = true;
        // The prompt stores a new name itself.
        Students->AddStoredStudent(current);
        return current;
    }
    bool Asked = false;
    QString Failure;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Fewer than the five fixed arguments ends with exit code 2 before anything is changed.
    if (argc < 6) return 2;
    DataDir = QString::fromLocal8Bit(argv[1]);
    ProgramDir = QString::fromLocal8Bit(argv[2]);
    const QString shared = QString::fromLocal8Bit(argv[3]);
    const QByteArray mode(argv[4]);
    const QString student = QString::fromLocal8Bit(argv[5]);
    ZXOptions.Language.FileName = QString::fromLatin1(sharedwriter::LanguageFile);
    // "-" means that no shared results file is set.
    ZXOptions.SharedStatisticsFile = shared == QLatin1String("-") ? QString() : shared;
    ZXOptions.StudentName = student;
    ZXOptions.UseDefaultStudent = false;
    Students = new TStudents;
    // As the program's start reads them.
    Students->LoadFromFile();
    TLearner learner;
    SetSessionServices(&learner);

    // In "hold" the fifth argument is the file to lock. The lock is kept until a line arrives, so
    // the test decides how long the other program is kept waiting.
    if (mode == "hold") {
        TFileLock lock;
        int why = 0;
        if (!lock.Take(student, 0, &why) || !lock.Holds()) {
            Say("failed no lock " + QByteArray::number(why));
            return 1;
        }
        Say("held");
        NextLine();
        lock.Release();
        Say("done");
        return 0;
    }

    Say("ready");
    // The line from the test starts both programs together; stdin ending first gives exit code 2.
    if (!NextLine()) return 2;
    try {
        if (mode == "ends" && argc == 7) {
            const int count = QString::fromLocal8Bit(argv[6]).toInt();
            for (int i = 0; i < count; ++i) {
                TStatItem record;
                record.FileName = QStringLiteral("BeVerb.MLT");
                record.IsTest = 1;
                record.Attempts = 1;
                record.Questions = quint16(count);
                record.CorrectAnswers = quint16(i);
                record.WrongAnswers = quint16(count - i);
                record.Mark = 1;
                // Each record gets its own date, 45000 plus i thousandths.
                record.Date = 45000 + i / 1000.0;
                // Asked is reset and the name saved before each end, so that a prompt or a rename
                // can be traced to this one record.
                learner.Asked = false;
                const QString before = ZXOptions.StudentName;
                SessionServices().AppendStatistics(ZXOptions.StudentName, record);
                if (!learner.Failure.isEmpty()) throw EZXError(learner.Failure);
                if (learner.Asked) Say("gone " + QByteArray::number(i));
                else if (ZXOptions.StudentName != before)
                    Say("renamed " + QByteArray::number(i) + ' ' + ZXOptions.StudentName.toUtf8());
            }
        } else if (mode == "rename" && argc == 8) {
            const QString other = QString::fromLocal8Bit(argv[6]);
            const int count = QString::fromLocal8Bit(argv[7]).toInt();
            // Each pass renames there and back. Any outcome other than Renamed ends the run as a
            // failure.
            for (int i = 0; i < count; ++i)
                for (const auto &[from, to] : {std::pair{student, other}, std::pair{other, student}})
                    if (Students->RenameStoredStudent(from, to) != TStudents::TRenameOutcome::Renamed)
                        throw EZXError(QStringLiteral("not renamed: ") + from);
        } else if (mode == "delete" && argc == 7) {
            const int count = QString::fromLocal8Bit(argv[6]).toInt();
            int deleted = 0;
            // The loop stops after count deletions or as soon as a line waits on stdin.
            while (deleted < count && !LineWaiting()) {
                // Once the other program stores a result of the student again.
                const std::shared_ptr<const TStudents> stored = TStudents::Stored();
                const int index = stored->IndexOfName(student);
                // Until the other program has stored a result for the student again, the loop only
                // sleeps 200 µs and checks again.
                if (index < 0 || (*stored)[index].Stats.IsEmpty()) {
                    QThread::usleep(200);
                    continue;
                }
                // Only a Deleted outcome counts toward count.
                if (Students->DeleteStoredStudent(student) == TStudents::TDeleteOutcome::Deleted) ++deleted;
            }
            Say("deleted " + QByteArray::number(deleted));
        } else {
            Say("failed arguments");
            return 2;
        }
    } catch (const EZXError &e) {
        Say("failed " + e.Message.toUtf8());
        return 1;
    }
    Say("done");
    return 0;
}
