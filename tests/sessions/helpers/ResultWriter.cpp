// One program ending sessions on a students file others change too (see
// ResultWriter.h).

#include <QApplication>

#include <cstdio>

#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/students.h"
#include "core/ui/ZXMsgBox.h"
#include "platform/Errors.h"
#include "sessions/SessionServices.h"
#include "tests/common/RecordingBoxes.h"
#include "tests/common/TestUsers.h"
#include "tests/sessions/helpers/ResultWriter.h"

namespace {

// A change of the shared results file that found it held by the other
// program past the wait is made again, as the learner the box tells to try
// again in a moment does: how long the other's rewrites take on this
// machine is no part of what the test looks at.
template <typename Change>
void UntilNotHeld(const QString &file, Change change)
{
    for (;;) {
        try {
            change();
            return;
        } catch (const EInOutError &e) {
            if (e.Message != HeldFileMessage(file)) throw;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (!testusers::BecomeTestUser()) return 3;
    QApplication app(argc, argv);
    if (argc < 7) return 2;
    DataDir = QString::fromLocal8Bit(argv[1]);
    ProgramDir = QString::fromLocal8Bit(argv[2]);
    const QString student = QString::fromLocal8Bit(argv[3]);
    const int count = QString::fromLocal8Bit(argv[4]).toInt();
    const QByteArray mode(argv[5]);
    const bool update = mode == "update", rename = mode == "rename", recordOnly = mode == "record";
    ZXOptions.Language.FileName = QString::fromLatin1(resultwriter::LanguageFile);
    ZXOptions.StudentName = student;
    ZXOptions.UseDefaultStudent = false;
    const quint8 mark = quint8(QString::fromLocal8Bit(argv[6]).toInt());
    if (argc > 7) ZXOptions.SharedStatisticsFile = QString::fromLocal8Bit(argv[7]);
    RecordingBoxes boxes;
    SetZXMessageBoxes(&boxes);
    Students = new TStudents;

    std::printf("ready\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin)) return 2;
    try {
        for (int i = 0; i < count; ++i) {
            const QString &shared = ZXOptions.SharedStatisticsFile;
            if (rename) {
                const QString other = QString::fromLocal8Bit(argv[6]);
                UntilNotHeld(shared, [&] { TStudents::ChangeFlatRecordsOf(shared, student, other); });
                UntilNotHeld(shared, [&] { TStudents::ChangeFlatRecordsOf(shared, other, student); });
                continue;
            }
            if (update) {
                SessionServices().UpdateTestStatistics(student, QString::fromLatin1(resultwriter::MixedFile), 50, 10,
                                                       5, 0.001);
                continue;
            }
            TStatItem record;
            record.FileName = QStringLiteral("BeVerb.MLT");
            record.IsTest = 1;
            record.Attempts = 1;
            record.Questions = quint16(count);
            record.CorrectAnswers = quint16(i);
            record.WrongAnswers = quint16(count - i);
            record.Mark = mark;
            if (recordOnly) UntilNotHeld(shared, [&] { Students->AppendResult(student, record, shared); });
            else SessionServices().AppendStatistics(student, record);
        }
    } catch (const EZXError &e) {
        std::printf("failed %s\n", qPrintable(e.Message));
        return 1;
    }
    if (!boxes.Texts.isEmpty()) {
        std::printf("failed told %s\n", qPrintable(boxes.Texts.join(u'|')));
        return 1;
    }
    std::printf("done\n");
    std::fflush(stdout);
    return 0;
}
