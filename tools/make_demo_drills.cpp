// Builds demo exercises from their text sources, so that no exercise file
// needs to be kept in the repository.
//
//   make_demo_drills SOURCE_FOLDER TARGET_FOLDER
//
// Every "*.txt" of SOURCE_FOLDER (UTF-8) becomes one exercise in
// TARGET_FOLDER. A source is a list of "key: value" lines; "#" starts a note.
// The header comes first:
//   file: Name.MLT           name of the exercise file written
//   kind: 0                  kind code (header FileType)
//   title: Polish | English  Description1 and Description2
//   instruction: Polish | English
//   extra: Polish | English  Additional1 and Additional2
//   minimum: 50   random: 1   template: 101 (WordField2)   help: 0
//   password: text           protects the exercise's texts with it
//   randomdirection: 1       a two-way drill runs in a direction drawn at random (WordField4)
//   nomix: 1                 never drawn into random exercises (StringField3)
// then the items, each opened by its question:
//   question: text           "\n" in it ends a line (CR LF)
//   prefix: text   sound: name   picture: name   help: 0
//   answer: text | sound     ("*" in front marks the right answer of a choice)
// In the gap-text kinds (STM, LTE, LTM, STE, LTD) the answer is the text
// without "<" and ">", as the editor keeps it: an item gets it when it has
// no answer, and "answer: | sound" gives it a sound.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include "core/struct.h"

namespace {

QTextStream &Err()
{
    static QTextStream err(stderr);
    return err;
}

void SetPair(TWaveString &first, TWaveString &second, const QString &value)
{
    first.Str = value.section(QLatin1Char('|'), 0, 0).trimmed();
    second.Str = value.section(QLatin1Char('|'), 1).trimmed();
}

bool ApplyHeader(TFileHeader &h, QString &fileName, const QString &key, const QString &value)
{
    if (key == QLatin1String("file")) fileName = value;
    else if (key == QLatin1String("kind")) h.FileType = static_cast<quint8>(value.toUInt());
    else if (key == QLatin1String("title")) SetPair(h.Description1, h.Description2, value);
    else if (key == QLatin1String("instruction")) SetPair(h.Instruction1, h.Instruction2, value);
    else if (key == QLatin1String("extra")) SetPair(h.Additional1, h.Additional2, value);
    else if (key == QLatin1String("minimum")) h.Minimum = static_cast<quint16>(value.toUInt());
    else if (key == QLatin1String("random")) h.RandomOrder = static_cast<quint8>(value.toUInt());
    else if (key == QLatin1String("template")) h.WordField2 = static_cast<quint16>(value.toUInt());
    else if (key == QLatin1String("help")) h.HelpIndex = static_cast<quint16>(value.toUInt());
    else if (key == QLatin1String("randomdirection")) h.WordField4 = static_cast<quint16>(value.toUInt());
    else if (key == QLatin1String("nomix")) h.StringField3 = value;
    else if (key == QLatin1String("password")) {
        // Any PP other than the plain marker makes the writer encipher under the password.
        h.Password = value;
        h.PP = value.isEmpty() ? ProtectionMarker : QString();
    } else return false;
    return true;
}

bool ApplyItem(TQuestionItem &q, const QString &key, const QString &value)
{
    if (key == QLatin1String("prefix")) q.Prefix = value;
    else if (key == QLatin1String("sound")) q.WaveFile = value;
    else if (key == QLatin1String("picture")) q.PictureFile = value;
    else if (key == QLatin1String("help")) q.HelpIndex = static_cast<quint16>(value.toUInt());
    else if (key == QLatin1String("answer")) {
        QString text = value.section(QLatin1Char('|'), 0, 0).trimmed();
        if (text.startsWith(QLatin1Char('*'))) {
            text.remove(0, 1);
            q.CCount = static_cast<quint16>(q.Answers.Count());
        }
        TAnswerItem &a = q.Answers.Add();
        a.AnswerNo = static_cast<quint16>(q.Answers.Count());
        a.Answer = text;
        a.WaveFile = value.section(QLatin1Char('|'), 1).trimmed();
    } else return false;
    return true;
}

bool IsTextKind(quint8 kind) { return kind == 10 || kind == 12 || kind == 13 || kind == 14 || kind == 15; }

// Answer 0 of a gap text: the text without its list brackets.
void DeriveTextAnswer(TQuestionItem &q)
{
    QString text = q.Question;
    text.remove(QLatin1Char('<'));
    text.remove(QLatin1Char('>'));
    if (q.Answers.IsEmpty()) {
        TAnswerItem &a = q.Answers.Add();
        a.AnswerNo = 1;
    }
    for (int i = 0; i < q.Answers.Count(); ++i)
        if (q.Answers[i].Answer.isEmpty()) q.Answers[i].Answer = text;
}

bool BuildDrill(const QString &source, const QString &targetFolder)
{
    QFile f(source);
    if (!f.open(QIODevice::ReadOnly)) {
        Err() << "make_demo_drills: cannot read " << source << "\n";
        return false;
    }
    TDrill drill;
    QString fileName;
    TQuestionItem *item = nullptr;
    int lineNo = 0;
    for (const QString &raw : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        ++lineNo;
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        const QString key = line.left(colon).trimmed();
        // Values keep their inner blanks; only the blank after the colon goes.
        QString value = colon < 0 ? QString() : line.mid(colon + 1);
        if (value.startsWith(QLatin1Char(' '))) value.remove(0, 1);
        bool known;
        if (key == QLatin1String("question")) {
            item = &drill.Questions.Add();
            item->QuestionNo = static_cast<quint16>(drill.Questions.Count());
            item->Question = QString(value).replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
            known = true;
        } else {
            known = item ? ApplyItem(*item, key, value) : ApplyHeader(drill.Header, fileName, key, value);
        }
        if (colon < 0 || !known) {
            Err() << source << ":" << lineNo << ": not understood: " << line << "\n";
            return false;
        }
    }
    if (fileName.isEmpty() || drill.Questions.IsEmpty()) {
        Err() << source << ": no file name or no items\n";
        return false;
    }
    if (IsTextKind(drill.Header.FileType))
        for (int i = 0; i < drill.Questions.Count(); ++i) DeriveTextAnswer(drill.Questions[i]);
    drill.Header.QuestionCount = static_cast<quint16>(drill.Questions.Count());
    const QString target = QDir(targetFolder).filePath(fileName);
    if (drill.SaveToFile(target)) return true;
    Err() << "make_demo_drills: " << target << ": " << drill.LastError() << "\n";
    return false;
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        Err() << "usage: make_demo_drills SOURCE_FOLDER TARGET_FOLDER\n";
        return 2;
    }
    QDir().mkpath(args[2]);
    const QStringList sources = QDir(args[1]).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    if (sources.isEmpty()) {
        Err() << "make_demo_drills: no exercise sources in " << args[1] << "\n";
        return 1;
    }
    for (const QString &name : sources)
        if (!BuildDrill(QDir(args[1]).filePath(name), args[2])) return 1;
    return 0;
}
