/*
 * Checks the XML export of a drill byte for byte. A header template and small string helpers build
 * the expected windows-1250 text. Each test fills a drill, exports it into a temporary folder,
 * reads the file back and compares it with the expected bytes. The cases cover escaping of special
 * characters, an empty answer left out of the file, password text kept out of the file, and an
 * exception when the target folder does not exist.
 */
#include "core/struct.h"
#include "platform/Cp1250.h"
#include "tests/common/TestFolders.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Gives an empty array when the file cannot be opened, so a missing export makes the comparison
// fail rather than the read.
QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The fixed part of every export up to the first question, with CRLF line ends and one tab per
// nesting level. The placeholders are %1 the file type, %2 the already escaped first description
// text, %3 the random order as True or False, and %4 the question count. At this level
// StringField3 holds 0, while Extras writes it empty.
const char *const EmptyHeader =
    "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n"
    "<TDrill>\r\n"
    "\t<AppSig>ZX51</AppSig>\r\n"
    "\t<AppName>Zentarix v 5.0</AppName>\r\n"
    "\t<PP>ZXPR</PP>\r\n"
    "\t<FileType>%1</FileType>\r\n"
    "\t<Description1>\r\n\t\t<Str>%2</Str>\r\n\t\t<Wave>opis.wav</Wave>\r\n\t</Description1>\r\n"
    "\t<Description2>\r\n\t\t<Str></Str>\r\n\t\t<Wave></Wave>\r\n\t</Description2>\r\n"
    "\t<Instruction1>\r\n\t\t<Str></Str>\r\n\t\t<Wave></Wave>\r\n\t</Instruction1>\r\n"
    "\t<Instruction2>\r\n\t\t<Str></Str>\r\n\t\t<Wave></Wave>\r\n\t</Instruction2>\r\n"
    "\t<HelpIndex>0</HelpIndex>\r\n"
    "\t<Minimum>60</Minimum>\r\n"
    "\t<RandomOrder>%3</RandomOrder>\r\n"
    "\t<Difficulty>0</Difficulty>\r\n"
    "\t<Additional1>\r\n\t\t<Str></Str>\r\n\t\t<Wave></Wave>\r\n\t</Additional1>\r\n"
    "\t<Additional2>\r\n\t\t<Str></Str>\r\n\t\t<Wave></Wave>\r\n\t</Additional2>\r\n"
    "\t<QuestionCount>%4</QuestionCount>\r\n"
    "\t<WordField1>0</WordField1>\r\n\t<WordField2>0</WordField2>\r\n\t<WordField3>0</WordField3>\r\n"
    "\t<WordField4>0</WordField4>\r\n"
    "\t<StringField1></StringField1>\r\n\t<StringField2></StringField2>\r\n"
    "\t<StringField3>0</StringField3>\r\n\t<StringField4></StringField4>\r\n";

// The eight extra fields that follow each question and each answer, indented by `level` tabs: 2
// inside a question, 3 inside its Answer container.
QString Extras(int level)
{
    const QString t(level, QLatin1Char('\t'));
    return t + "<WordField1>0</WordField1>\r\n" + t + "<WordField2>0</WordField2>\r\n" + t
        + "<WordField3>0</WordField3>\r\n" + t + "<WordField4>0</WordField4>\r\n" + t
        + "<StringField1></StringField1>\r\n" + t + "<StringField2></StringField2>\r\n" + t
        + "<StringField3></StringField3>\r\n" + t + "<StringField4></StringField4>\r\n";
}

// The text must already be XML-escaped, as the callers pass "b &amp; c". The wave name goes into
// WaveFile unchanged.
QString AnswerLines(int no, const QString &text, const QString &wave)
{
    return QStringLiteral("\t\t\t<AnswerNo>%1</AnswerNo>\r\n\t\t\t<Answer>%2</Answer>\r\n\t\t\t<WaveFile>%3</WaveFile>\r\n")
               .arg(no)
               .arg(text, wave)
        + Extras(3);
}

// Clear comes first, so each export starts from the defaults. The description holds &, < and >, so
// every test also checks escaping: the expected header carries "Opis &amp; &lt;test&gt;".
void FillHeader(TDrill &drill, quint8 kind)
{
    drill.Clear();
    drill.Header.FileType = kind;
    drill.Header.Minimum = 60;
    drill.Header.Description1 = {QStringLiteral("Opis & <test>"), QStringLiteral("opis.wav")};
}

// With no questions, the file ends right after the header with the closing tag. RandomOrder 0 is
// written as False and the count as 0.
TEST(ExportXml, EmptyExercise)
{
    TestFolders folders;
    TDrill drill;
    FillHeader(drill, 9);
    drill.Header.RandomOrder = 0;
    const QString path = folders.Root() + "/e.xml";
    drill.ExportXml(path);
    const QString expected =
        QString::fromLatin1(EmptyHeader).arg("9", "Opis &amp; &lt;test&gt;", "False", "0") + "</TDrill>\r\n";
    EXPECT_EQ(Read(path), ToCp1250(expected));
    // Exporting leaves the drill's file name as it was.
    EXPECT_TRUE(drill.FileName.isEmpty());
}

// One protected multiple-choice question with three answers (and one empty
// answer that a write drops): plain texts, one Answer container.
TEST(ExportXml, QuestionWithThreeAnswers)
{
    TestFolders folders;
    TDrill drill;
    FillHeader(drill, 0);
    // Set beforehand so the test can check that the export leaves it untouched.
    drill.FileName = QStringLiteral("/kept/name.MLT");
    // Although PP and both passwords are set, the expected header keeps the template's PP value,
    // and the check below finds no password text anywhere in the file.
    drill.Header.PP = QStringLiteral("enciphered");
    drill.Header.Password = QStringLiteral("tajne");
    drill.Header.StoredPassword = QStringLiteral("tajne");
    TQuestionItem &q = drill.Questions.Add();
    q.QuestionNo = 4;
    q.Question = FromCp1250("Za\xbf\xf3\xb3\xe6 _ > 1");
    // CCount is set to 2 here, yet the expected file carries 1.
    q.CCount = 2;
    q.WaveFile = QStringLiteral("q.mp3");
    q.WordField2 = 7;
    q.Done = 1;
    // The second text is empty, so the export drops that answer. The others keep their numbers 0,
    // 2 and 3 and are not renumbered.
    const char *texts[] = {"a", "", "b & c", "d"};
    for (int i = 0; i < 4; ++i) {
        TAnswerItem &a = q.Answers.Add();
        a.AnswerNo = static_cast<quint16>(i);
        a.Answer = QString::fromLatin1(texts[i]);
    }
    const QString path = folders.Root() + "/q.xml";
    drill.ExportXml(path);

    // RandomOrder is left as Clear set it, and the file is expected to say True. The question
    // count is 1.
    QString expected = QString::fromLatin1(EmptyHeader).arg("0", "Opis &amp; &lt;test&gt;", "True", "1");
    expected += "\t<Question>\r\n\t\t<QuestionNo>4</QuestionNo>\r\n";
    expected += FromCp1250("\t\t<Question>Za\xbf\xf3\xb3\xe6 _ &gt; 1</Question>\r\n");
    expected += "\t\t<HelpIndex>0</HelpIndex>\r\n\t\t<AnswersCount>3</AnswersCount>\r\n\t\t<CCount>1</CCount>\r\n"
                "\t\t<WaveFile>q.mp3</WaveFile>\r\n\t\t<PictureFile></PictureFile>\r\n\t\t<Prefix></Prefix>\r\n";
    // Only WordField2 differs from the default extras, because the question set it to 7.
    expected += Extras(2).replace("<WordField2>0<", "<WordField2>7<");
    expected += "\t\t<Answer>\r\n" + AnswerLines(0, "a", "") + AnswerLines(2, "b &amp; c", "")
        + AnswerLines(3, "d", "") + "\t\t</Answer>\r\n\t</Question>\r\n</TDrill>\r\n";
    const QByteArray written = Read(path);
    EXPECT_EQ(written, ToCp1250(expected));
    EXPECT_EQ(written.count("<AnswerNo>"), 3);
    EXPECT_EQ(written.count("tajne"), 0);
    EXPECT_EQ(drill.FileName, "/kept/name.MLT");
    // The export also stores the count of answers it wrote back into the question: 3, not the 4
    // that were added.
    EXPECT_EQ(drill.Questions[0].AnswersCount, 3);
}

TEST(ExportXml, UnwritableFileRaisesAndWritesNothing)
{
    TestFolders folders;
    TDrill drill;
    // Two folders of the path do not exist, so opening the target fails. The test expects
    // EFOpenError and no file left behind.
    const QString path = folders.Root() + "/no/such/folder/x.xml";
    EXPECT_THROW(drill.ExportXml(path), EFOpenError);
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
