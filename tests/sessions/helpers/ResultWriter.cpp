// One program ending sessions on a students file others change too (see
// ResultWriter.h).

#include <QApplication>

#include <cstdio>

#include "core/cfg.h"
#include "core/students.h"
#include "core/ui/ZXMsgBox.h"
#include "platform/Errors.h"
#include "sessions/SessionServices.h"
#include "tests/common/RecordingBoxes.h"
#include "tests/common/TestUsers.h"
#include "tests/sessions/helpers/ResultWriter.h"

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
            if (rename) {
                const QString other = QString::fromLocal8Bit(argv[6]);
                TStudents::ChangeFlatRecordsOf(ZXOptions.SharedStatisticsFile, student, other);
                TStudents::ChangeFlatRecordsOf(ZXOptions.SharedStatisticsFile, other, student);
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
            if (recordOnly) Students->AppendResult(student, record, ZXOptions.SharedStatisticsFile);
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
