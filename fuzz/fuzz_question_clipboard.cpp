// The question clipboard's text record, as another program may have put it
// there: appended to an exercise, copied out again, appended again to the
// same record; the exercise then saves and loads.
#include "fuzz/FuzzSupport.h"

#include <QBuffer>

#include "authoring/QuestionClipboard.h"
#include "core/struct.h"
#include "platform/Cp1250.h"

namespace {

void Run(const QByteArray &input)
{
    // The clipboard hands over text reduced to what Windows-1250 holds.
    const QString record = FromCp1250(input);
    TDrill drill;
    drill.Header.FileType = 7;
    if (!AppendQuestionRecord(record, drill)) {
        fuzz::Require(drill.Questions.Count() == 0, "a refused record changed the exercise");
        return;
    }
    fuzz::Require(drill.Questions.Count() == 1, "one record gave other than one question");
    const TQuestionItem &question = drill.Questions[0];
    if (QuestionHasSeparator(question)) return;
    const QString copied = QuestionRecord(question);
    TDrill again;
    again.Header.FileType = 7;
    fuzz::Require(AppendQuestionRecord(copied, again), "a copied question was refused");
    fuzz::Require(QuestionRecord(again.Questions[0]) == copied, "a copied question came back other");
    QByteArray bytes = drill.SaveToBytes();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TDrill loaded;
    loaded.LoadFromDevice(buffer, QString());
    fuzz::Require(loaded.Questions.Count() == 1, "the pasted question did not survive a save");
}

} // namespace

ZX_FUZZ_TARGET(Run)
