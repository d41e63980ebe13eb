/*
 * Maps each exercise kind to the editor's page, controls and help context, converts memo text
 * between bare line feeds and CR LF, and edits a question's answer rows and its marked answer
 * (CCount). It also looks up help-topic lines, message texts, save targets, template codes and
 * data-file values. The functions keep no state of their own: the ones that change data act only
 * on the TDrill or TQuestionItem passed in. DeleteAnswer relies on PadAnswers to bring the rows
 * back to EditorAnswerRows after a removal, and message texts fall back to built-in strings
 * through GetMessageText.
 */
#include "authoring/EditModel.h"

#include "core/hmsg.h"
#include "core/kinds.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/IniFile.h"

namespace {

// These are the kind numbers the functions below compare their plain int kind arguments against.
enum : int {
    MLT = 0, MPD = 1, DIC = 2, DEP = 3, WPD = 4, FIL = 5, PHR = 6, FIX = 7, QUE = 8, TRA = 9, STM = 10,
    WRD = 11, LTE = 12, LTM = 13, STE = 14, LTD = 15, PMD = 16, DEE = 17, PCU = 18, TCU = 19, STD = 20
};

// Kinds that share a case share a help context; any kind not listed, including out-of-range
// values, gets 0.
int HelpContextOf(int kind)
{
    switch (kind) {
    case MLT: return 12110;
    case MPD: return 12190;
    case DIC: case DEP: case DEE: case STD: return 12120;
    case WPD: return 12180;
    case FIL: return 12140;
    case PHR: case QUE: case PCU: return 12150;
    case FIX: return 12130;
    case TRA: case TCU: return 12170;
    case STM: case LTM: return 12220;
    case WRD: return 12260;
    case LTE: case STE: return 12210;
    case LTD: return 12250;
    case PMD: return 12200;
    default: return 0;
    }
}

// The text after the first "=", or the whole line without one.
QString AfterEquals(const QString &line, int maxLength)
{
    const qsizetype eq = line.indexOf(u'=');
    // With no "=", indexOf gives -1, so mid(0, maxLength) returns the line's first maxLength
    // characters; "a=b" gives "b", cut to maxLength.
    return line.mid(eq + 1, maxLength);
}

QString BeforeEquals(const QString &line)
{
    const qsizetype eq = line.indexOf(u'=');
    // Unlike AfterEquals, a line without "=" comes back whole; "a=b" gives "a" and "=b" gives "".
    return eq < 0 ? line : line.left(eq);
}

} // namespace

// Each flag is derived from the kind on its own, for example FIX gets Beginning and
// AdditionalTexts on page 1. The switch's default (page 1, Items list) covers every kind not
// named, including unknown ones.
TEditKindLayout EditKindLayout(int kind)
{
    TEditKindLayout l;
    l.HelpContext = HelpContextOf(kind);
    l.CheckColumnItems = kind == MLT || kind == MPD;
    l.CheckColumnWMPD = kind == MPD;
    l.QuestionEnabled = kind != MPD;
    l.PictureEnabled = kind == MPD || kind == WPD;
    l.WpdFields = kind == WPD;
    l.HelpTopic = kind != MPD && kind != WPD && kind != PMD;
    l.Beginning = kind == PHR || kind == FIX || kind == QUE;
    l.AdditionalTexts = kind == FIX || kind == STD;
    l.Std = kind == STD;
    l.InitialHint = kind == LTE || kind == STE;
    l.DefaultHint = kind == STM || kind == STE;
    l.InstructionWidth = kind == STD ? 251 : 621;
    switch (kind) {
    case LTE: case LTM: case LTD:
        l.Page = 0; l.AnswerList = TAnswerListKind::None; break;
    case MPD: case WPD:
        l.Page = 2; l.AnswerList = TAnswerListKind::ItemsWMPD; break;
    case STM: case STE:
        l.Page = 3; l.AnswerList = TAnswerListKind::None; break;
    case PMD:
        l.Page = 4; l.AnswerList = TAnswerListKind::None; break;
    case STD:
        l.Page = 5; l.AnswerList = TAnswerListKind::None; break;
    default:
        l.Page = 1; l.AnswerList = TAnswerListKind::Items; break;
    }
    return l;
}

QString EditPageName(int page) { return QStringLiteral("P%1").arg(page + 1); }

// Breaks are first brought to bare "\n" (CR LF first, then stray CR) so the last replace gives
// exactly one CR LF per break; replacing "\n" at once would turn an existing CR LF into CR CR LF.
QString MemoToDrillText(const QString &memoText)
{
    QString text = memoText;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return text;
}

// This is the same normalization without the last step, so "a\r\nb\rc" becomes "a\nb\nc".
QString DrillToMemoText(const QString &drillText)
{
    QString text = drillText;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// AnswerNo is the count after Add, so the first answer gets 1.
TAnswerItem &AppendAnswer(TQuestionItem &question)
{
    TAnswerItem &a = question.Answers.Add();
    a.AnswerNo = static_cast<quint16>(question.Answers.Count());
    return a;
}

// Nothing happens when the question already holds count answers or more; no answer is ever
// removed.
void PadAnswers(TQuestionItem &question, int count)
{
    while (question.Answers.Count() < count) AppendAnswer(question);
}

int FirstEmptyAnswer(const TQuestionItem &question)
{
    for (int i = 0; i < question.Answers.Count(); ++i)
        if (question.Answers[i].Answer.isEmpty()) return i;
    return -1;
}

// QuestionNo is the count after Add and CurrentIndex the 0-based last index, so with three
// questions before, the new one gets number 4 and index 3.
TQuestionItem &AppendQuestion(TDrill &drill)
{
    TQuestionItem &q = drill.Questions.Add();
    q.QuestionNo = static_cast<quint16>(drill.Questions.Count());
    drill.CurrentIndex = drill.Questions.Count() - 1;
    return q;
}

// Deleting the last of three (index 2) moves the index to 1, and deleting the only question leaves
// -1.
bool DeleteCurrentQuestion(TDrill &drill)
{
    if (drill.CurrentIndex < 0 || drill.CurrentIndex >= drill.Questions.Count()) return false;
    drill.Questions.Delete(drill.CurrentIndex);
    if (drill.CurrentIndex > drill.Questions.Count() - 1) drill.CurrentIndex = drill.Questions.Count() - 1;
    return true;
}

bool DeleteAnswer(TQuestionItem &question, int index)
{
    if (index < 0 || index >= question.Answers.Count()) return false;
    question.Answers.Delete(index);
    // With CCount 3, deleting index 1 gives CCount 2, so the same answer stays marked; deleting
    // index 3 resets CCount to 0, and deleting index 4 leaves CCount unchanged.
    if (index < question.CCount) --question.CCount;
    else if (index == question.CCount) question.CCount = 0;
    PadAnswers(question);
    return true;
}

bool WriteAnswerRow(TQuestionItem &question, int row, const QString &text, const QString &wave, bool marked)
{
    if (row < 0 || row >= question.Answers.Count()) return false;
    TAnswerItem &a = question.Answers[row];
    // The comparison runs before assigning. An unmarked row never clears the mark, so only
    // checking another row moves CCount.
    bool changed = a.Answer != text || a.WaveFile != wave;
    a.Answer = text;
    a.WaveFile = wave;
    if (marked && question.CCount != row) {
        question.CCount = static_cast<quint16>(row);
        changed = true;
    }
    return changed;
}

bool MarkAnswer(TQuestionItem &question, int row)
{
    // This also returns false when the row is already marked.
    if (row < 0 || row >= question.Answers.Count() || question.CCount == row) return false;
    question.CCount = static_cast<quint16>(row);
    return true;
}

QString JoinPictureAnswer(const QString &picture, const QString &answer)
{
    // trimmed only strips whitespace at the ends, so an empty picture keeps the leading ";": ""
    // and "x" give ";x".
    return (picture + u';' + answer).trimmed();
}

void SplitPictureAnswer(const QString &stored, QString &picture, QString &answer)
{
    // Only the first ";" splits, so "p;a;b" gives picture "p" and answer "a;b". Without ";", the
    // whole text is the answer and the picture is empty.
    const qsizetype semi = stored.indexOf(u';');
    picture = semi < 0 ? QString() : stored.left(semi);
    answer = semi < 0 ? stored : stored.mid(semi + 1);
}

int MovedQuestionIndex(TQuestionMove move, int current, int count)
{
    // Previous and Next stop at the ends instead of wrapping. A count of 0 or less gives -1 for
    // any move, and current is not range-checked for First and Last.
    if (count <= 0) return -1;
    switch (move) {
    case TQuestionMove::First: return 0;
    case TQuestionMove::Previous: return current > 0 ? current - 1 : current;
    case TQuestionMove::Next: return current < count - 1 ? current + 1 : current;
    case TQuestionMove::Last: return count - 1;
    }
    // This is reached only for a move value outside the enum.
    return current;
}

QString NoHelpTopicTitle() { return GetMessageText(QStringLiteral("hmsgNoTopic"), QStringLiteral("Brak")); }

QString SameTopicTitle()
{
    return GetMessageText(QStringLiteral("hmsgSameTopic"), QStringLiteral("Taki sam jak w nagłówku"));
}

QStringList HelpTopicTitles(const QStringList &lines)
{
    // The no-topic entry always comes first, so each title sits one place after its position among
    // the non-empty lines.
    QStringList titles{NoHelpTopicTitle()};
    for (const QString &line : lines)
        if (!line.isEmpty()) titles << AfterEquals(line, 1000);
    return titles;
}

QString HelpTopicTitle(const QStringList &lines, const QString &number)
{
    // The whole text before "=" is compared, so a line without "=" matches a number equal to the
    // whole line. The result is "" when nothing matches.
    for (const QString &line : lines)
        if (BeforeEquals(line) == number) return AfterEquals(line, 1000);
    return QString();
}

QString HelpTopicNumber(const QStringList &lines, const QString &title)
{
    if (title == NoHelpTopicTitle()) return QStringLiteral("0");
    QString number = QStringLiteral("0");
    for (const QString &line : lines)
        if (line.contains(u'=') && AfterEquals(line, 1000) == title) number = BeforeEquals(line);
    return number;
}

QString QuestionCounterText(int index, int count)
{
    const QString prefix = GetMessageText(QStringLiteral("hmsgQuestions"), QStringLiteral(" Questions, "));
    // index is 0-based, so index 0 of 3 gives "Item 1 of 3".
    const QList<TFormatArg> args{qint64(index + 1), qint64(count)};
    try {
        return prefix + Format(GetMessageText(QStringLiteral("hmsgQCount"), QStringLiteral("Item %d of %d")), args);
    } catch (const EZXError &) {
        // A message file whose format takes other arguments falls back to the built-in one.
        return prefix + Format(QStringLiteral("Item %d of %d"), args);
    }
}

QString EditCaptionText(const QString &fileName)
{
    return fileName.isEmpty() ? GetMessageText(QStringLiteral("hmsgNewDrill"), QStringLiteral("Nowe ćwiczenie"))
                              : GetMessageText(QStringLiteral("hmsgEditDrill"), QStringLiteral("Edycja ćwiczenia "));
}

QString EditStatusText(const QString &fileName, int kind)
{
    return fileName + QStringLiteral(" (") + GetGroupName(kind) + u')';
}

// mid(1) drops the extension's first character, the dot, and the rest is lowered.
QString SaveSuffix(int kind) { return FileTypeExt(kind).mid(1).toLower(); }

TSaveTarget ChosenSaveTarget(const QString &chosen, int kind)
{
    const QString ext = FileExt(chosen);
    // ".PHR" names PHR and PCU alike: the header, not the name, tells them apart.
    if (ext.compare(FileTypeExt(kind), Qt::CaseInsensitive) == 0) return {chosen, kind};
    const int named = KindOfExt(ext);
    if (named >= 0) return {chosen, named};
    // The chosen name keeps its own extension inside it, so "a.txt" gets the kind's lower-case
    // extension appended after ".txt".
    return {chosen + FileTypeExt(kind).toLower(), kind};
}

// Code 0 gives no flag and index -1; 5 gives the flag and index -1; 301 gives the flag and index
// 2; 200 gives no flag and index 1. Codes 1 to 99 carry only the flag.
TTemplateCode DecodeTemplateCode(int code)
{
    TTemplateCode result;
    result.InsertCorrect = code % 100 != 0;
    if (code > 99) result.Index = code / 100 - 1;
    return result;
}

QString ExamLevelText(const QStringList &levels, int wordField1)
{
    return wordField1 >= 0 && wordField1 < levels.size() ? levels[wordField1] : QString();
}

QStringList ReadAddValues(const TIniFile &ini, const QString &section)
{
    QStringList values;
    const TIniFile::Section *s = ini.FindSection(section);
    if (!s) return values;
    for (const TIniFile::Entry &e : s->Entries) {
        // An entry without a value is kept as its key, unless the key is empty or starts with ";";
        // an entry with a value contributes at most 100 characters of it.
        if (!e.HasValue) {
            if (!e.Key.isEmpty() && !e.Key.startsWith(u';')) values << e.Key;
            continue;
        }
        values << e.Value.left(100);
    }
    return values;
}

QStringList ReadExamLevels(const TIniFile &ini)
{
    QStringList levels;
    for (const QString &key : ini.ReadSection(QStringLiteral("Exam levels")))
        levels << ini.ReadString(QStringLiteral("Exam levels"), key, QString());
    return levels;
}

QStringList InitialHintEntries()
{
    return {GetMessageText(QStringLiteral("hmsgInitialHint0"), QStringLiteral("Bez podpowiedzi")),
            GetMessageText(QStringLiteral("hmsgInitialHint1"), QStringLiteral("Pokaż ilość liter")),
            GetMessageText(QStringLiteral("hmsgInitialHint2"), QStringLiteral("Pokaż jedną literę"))};
}

int HintIndexFromPrefix(const QString &prefix, int entryCount)
{
    bool ok = false;
    // With three entries, " 2 " gives 2, while "3", "-1", "x" or "" give 0.
    const int index = prefix.trimmed().toInt(&ok);
    return ok && index >= 0 && index < entryCount ? index : 0;
}
