// The one-way XML export of an exercise: every field of the exercise file in
// the file's order, one element per line, nested with tabs.

#include "core/struct.h"

#include "platform/Cp1250.h"
#include "platform/Errors.h"
#include "platform/SafeFile.h"

namespace {

// Builds the export one line at a time; each Open needs a matching Close so the indent level
// returns to zero, and each line is indented by the level at the moment it is added.
class TXmlLines {
public:
    // The declared encoding matches ExportXml, which encodes the joined lines with ToCp1250 before
    // writing.
    QStringList Lines{QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?>")};

    void Open(const char *name)
    {
        Add(QLatin1Char('<') + QLatin1String(name) + QLatin1Char('>'));
        // Raised after the opening tag is added, so the tag sits at its parent's indent and its
        // children one tab deeper.
        ++FLevel;
    }
    void Close(const char *name)
    {
        // Lowered before the tag is added, so the closing tag lines up with its opening tag.
        --FLevel;
        Add(QStringLiteral("</") + QLatin1String(name) + QLatin1Char('>'));
    }
    void Text(const char *name, const QString &value)
    {
        QString escaped = value;
        // The ampersand is replaced first; done after the others, it would turn the one in "&lt;"
        // into "&amp;lt;".
        escaped.replace(QLatin1Char('&'), QStringLiteral("&amp;"))
            .replace(QLatin1Char('<'), QStringLiteral("&lt;"))
            .replace(QLatin1Char('>'), QStringLiteral("&gt;"));
        Add(QLatin1Char('<') + QLatin1String(name) + QLatin1Char('>') + escaped + QStringLiteral("</")
            + QLatin1String(name) + QLatin1Char('>'));
    }
    void Number(const char *name, unsigned value) { Text(name, QString::number(value)); }
    void Wave(const char *name, const TWaveString &value)
    {
        Open(name);
        Text("Str", value.Str);
        Text("Wave", value.Wave);
        Close(name);
    }
    // Record needs four WordField and four StringField members; the header, each question and each
    // answer share this layout.
    template <class Record>
    void Extras(const Record &r)
    {
        Number("WordField1", r.WordField1);
        Number("WordField2", r.WordField2);
        Number("WordField3", r.WordField3);
        Number("WordField4", r.WordField4);
        Text("StringField1", r.StringField1);
        Text("StringField2", r.StringField2);
        Text("StringField3", r.StringField3);
        Text("StringField4", r.StringField4);
    }

private:
    // For example, at level 2 the line gets two leading tabs.
    void Add(const QString &line) { Lines << QString(FLevel, QLatin1Char('\t')) + line; }
    int FLevel = 0;
};

} // namespace

void TDrill::ExportXml(const QString &FileName)
{
    // The fields a write refreshes from memory; the exercise keeps its own file name.
    Header.AppSig = QStringLiteral("ZX51");
    Header.AppName = QStringLiteral("Zentarix v 5.0");
    // Clamped so the cast cannot wrap: 70000 questions export a count of 65535, while the loop
    // below still writes all 70000.
    Header.QuestionCount = static_cast<quint16>(std::min(Questions.Count(), 0xFFFF));

    TXmlLines x;
    x.Open("TDrill");
    x.Text("AppSig", Header.AppSig);
    x.Text("AppName", Header.AppName);
    x.Text("PP", ProtectionMarker);
    x.Number("FileType", Header.FileType);
    x.Wave("Description1", Header.Description1);
    x.Wave("Description2", Header.Description2);
    x.Wave("Instruction1", Header.Instruction1);
    x.Wave("Instruction2", Header.Instruction2);
    x.Number("HelpIndex", Header.HelpIndex);
    x.Number("Minimum", Header.Minimum);
    // Any nonzero value exports as True.
    x.Text("RandomOrder", Header.RandomOrder != 0 ? QStringLiteral("True") : QStringLiteral("False"));
    x.Number("Difficulty", Header.Difficulty);
    x.Wave("Additional1", Header.Additional1);
    x.Wave("Additional2", Header.Additional2);
    x.Number("QuestionCount", Header.QuestionCount);
    x.Extras(Header);
    for (int qi = 0; qi < Questions.Count(); ++qi) {
        x.Open("Question");
        // Empty answers are removed only for file types below 2, and before AnswersCount is set,
        // so the count matches the answers written.
        if (Header.FileType < 2)
            RemoveEmptyAnswers(*this, qi);
        TQuestionItem &q = Questions[qi];
        q.AnswersCount = static_cast<quint16>(std::min(q.Answers.Count(), 0xFFFF));
        x.Number("QuestionNo", q.QuestionNo);
        x.Text("Question", q.Question);
        x.Number("HelpIndex", q.HelpIndex);
        x.Number("AnswersCount", q.AnswersCount);
        x.Number("CCount", q.CCount);
        x.Text("WaveFile", q.WaveFile);
        x.Text("PictureFile", q.PictureFile);
        x.Text("Prefix", q.Prefix);
        x.Extras(q);
        // All answers of a question share one Answer element, their fields following one another
        // with no element of their own.
        x.Open("Answer");
        for (const TAnswerItem &a : q.Answers) {
            x.Number("AnswerNo", a.AnswerNo);
            x.Text("Answer", a.Answer);
            x.Text("WaveFile", a.WaveFile);
            x.Extras(a);
        }
        x.Close("Answer");
        x.Close("Question");
    }
    x.Close("TDrill");

    QString error;
    // Lines are joined with CRLF and end with one; a failed write raises EFOpenError carrying the
    // text WriteFileSafely gave.
    if (!WriteFileSafely(FileName, ToCp1250(x.Lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")), &error))
        throw EFOpenError(error);
}
