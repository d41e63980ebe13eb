/*
 * Holds the window-free steps of the mixed-kind test. The steps choose which controls an item kind
 * shows and cut "<...>" gap texts into pieces. They shuffle and split ";" option lists and rebuild
 * the learner's sentence from its controls' texts. One statistics record per student and exercise
 * file is kept as the latest test result, and a ".trs" result list is written for a name and time.
 */
#include "sessions/MixedItems.h"

#include "core/random.h"
#include "core/students.h"

#include <QKeySequence>
#include <QLocale>

namespace {

bool InRange(int kind, int low, int high) { return kind >= low && kind <= high; }

} // namespace

bool IsChoiceKind(int kind) { return kind == 0 || kind == 1; }

// Kinds 0 and 1 and 10 to 12 have layouts of their own; every other kind counts as typed. Kind 7,
// for example, shows the question, answer, given word, correct answer and hint, plus the hint
// buttons outside a test. Kind 1 shows choices and picture but no question, and kind 10 shows only
// the sentence box and the correct answer.
TMixedLayout LayoutForKind(int kind, bool test)
{
    TMixedLayout l;
    const bool own = IsChoiceKind(kind) || InRange(kind, 10, 12);
    const bool typed = !own;
    l.Question = kind == 0 || typed;
    l.Choices = IsChoiceKind(kind);
    l.Answer = typed;
    l.Additional = kind == 7;
    l.Picture = kind == 1 || kind == 4;
    l.Correct = typed || kind == 10 || kind == 11;
    l.Hint = typed;
    l.HintButtons = typed && !test;
    l.Sentence = kind == 10;
    l.LongText = kind == 12;
    l.WordLine = kind == 11;
    return l;
}

// The plain text before a "<" is flushed as its own piece, so "a<b>c" gives "Text:a", "Item:b",
// "Text:c". An unclosed gap at the end still comes out as an "Item:" piece.
QStringList SplitGapPieces(const QString &Text)
{
    QStringList pieces;
    QString plain, gap;
    bool inGap = false;
    for (const QChar ch : Text) {
        if (ch == u'<') {
            if (!plain.isEmpty()) pieces << QStringLiteral("Text:") + plain;
            plain.clear();
            inGap = true;
        } else if (ch == u'>') {
            pieces << QStringLiteral("Item:") + gap;
            gap.clear();
            inGap = false;
        } else if (inGap) {
            gap += ch;
        } else {
            plain += ch;
        }
    }
    if (!plain.isEmpty()) pieces << QStringLiteral("Text:") + plain;
    if (!gap.isEmpty()) pieces << QStringLiteral("Item:") + gap;
    return pieces;
}

QString ShuffleOptions(const QString &Text)
{
    QStringList list = Text.split(u';');
    const int count = int(list.size());
    // Each position in turn is swapped with one that Random(count) picks. An empty text splits
    // into one empty option and comes back empty.
    for (int i = 0; i < count; ++i) list.swapItemsAt(i, Random(count));
    return list.join(u';');
}

QStringList GapOptions(const QString &Options)
{
    // "a;b;" gives "a" and "b". An empty text splits into one empty piece, which is dropped, so
    // the list comes back empty.
    QStringList list = Options.split(u';');
    if (!list.isEmpty() && list.last().isEmpty()) list.removeLast();
    return list;
}

QString LetterMask(const QString &Text, int p)
{
    QString mask(Text.size(), u'.');
    // LetterMask("cat", 2) gives ".a."; any p outside 1 to the length leaves only dots.
    if (p >= 1 && p <= Text.size()) mask[p - 1] = Text[p - 1];
    return mask;
}

QString SentenceText(const QStringList &controlTexts)
{
    QString text;
    for (const QString &t : controlTexts) text += t.trimmed().isEmpty() ? QStringLiteral("??? ") : t + u' ';
    return text;
}

QString FilledText(const QStringList &controlTexts)
{
    QString text;
    for (const QString &t : controlTexts) text += t + u' ';
    return text;
}

QStringList CollectGroupWords(const QString &Text)
{
    QStringList tokens;
    QString pending;
    bool group = false;
    for (const QChar ch : Text) {
        if (ch == u'<') {
            pending.clear();
            group = true;
        } else if (ch == u'>') {
            if (!pending.isEmpty()) tokens << pending;
            pending.clear();
            group = false;
        } else if (ch == u' ' && !group) {
            if (!pending.isEmpty()) tokens << pending;
            pending.clear();
        } else {
            pending += ch;
        }
    }
    if (!pending.isEmpty()) tokens << pending;
    return tokens;
}

QString MappedKeyText(int qtKey, bool ctrl, bool alt)
{
    int combination = qtKey;
    if (ctrl) combination |= Qt::ControlModifier;
    if (alt) combination |= Qt::AltModifier;
    // PortableText writes the modifier names in English, so the key A with alt gives "Alt+A"
    // whatever the system language.
    return QKeySequence(combination).toString(QKeySequence::PortableText);
}

bool TypeCapitals(bool capsLock, bool shift) { return capsLock != shift; }

bool UpdatePercentRecord(TStudents &students, const QString &student, const QString &fileName, int percent,
                         int questions, int correct, const QDate &date, double durationDays)
{
    // An unknown student changes nothing and gives false.
    const int i = students.IndexOfStudent(student);
    if (i < 0) return false;
    TStats &stats = students[i].Stats;
    if (stats.IndexOfFile(fileName) == -1) {
        TStatItem &added = stats.Add();
        added.FileName = fileName;
        added.Attempts = 0;
    }
    // The record stands for the latest TEST: the history, the navigator and
    // the list read its result from it, so all of it is this session's, also
    // where an older record kept the counts of its first session or none.
    TStatItem &record = stats[stats.IndexOfFile(fileName)];
    record.IsTest = 1;
    // The counts are clamped so they fit their fields. With questions 20, correct 25 and percent
    // 130, the record gets Questions 20, CorrectAnswers 20, WrongAnswers 0 and Mark 100.
    record.Questions = quint16(qBound(0, questions, 65535));
    record.CorrectAnswers = quint16(qBound(0, correct, int(record.Questions)));
    record.WrongAnswers = quint16(record.Questions - record.CorrectAnswers);
    record.Date = DateTimeToDays(QDateTime(date, QTime(0, 0)));
    record.Mark = quint8(qBound(0, percent, 100));
    ++record.Attempts;
    record.Duration = durationDays;
    return true;
}

QString SafeFileNamePart(const QString &student)
{
    QString part = student;
    for (QChar &ch : part)
        if (ch.unicode() < 32 || QStringLiteral("\\/:*?\"<>|").contains(ch)) ch = u'_';
    return part;
}

QString ResultFileName(const QString &student, const QDateTime &at)
{
    // The time is written as day, month, four-digit year, then hours, minutes and seconds, so two
    // saves in the same second get the same name.
    return SafeFileNamePart(student) + u'_' + at.toString(QStringLiteral("ddMMyyyy_HHmmss")) + QStringLiteral(".trs");
}

QString ResultDateLine(const QDateTime &at)
{
    // A saved report: the system's own date, whatever language the windows speak.
    return QLocale::system().toString(at.date(), QLocale::ShortFormat) + u' ' + at.toString(QStringLiteral("HH:mm:ss"));
}

QStringList ResultLines(const QString &title, const QString &student, const QString &dateLine,
                        const QList<TResultRow> &rows)
{
    // There are four header lines: title, student, date line and a blank. Then each row adds four
    // lines: question, answer, verdict and a rule of 88 dashes. Any OK other than "0", including
    // an empty one, is written as "OK"; Answers is not written.
    QStringList lines{QStringLiteral("Drill: ") + title, QStringLiteral("Student: ") + student, dateLine, QString()};
    for (const TResultRow &row : rows)
        lines << QStringLiteral("Q:") + row.Question << QStringLiteral("A:") + row.Answer
              << (row.OK != QLatin1String("0") ? QStringLiteral("OK") : QStringLiteral("ERROR")) << QString(88, u'-');
    return lines;
}
