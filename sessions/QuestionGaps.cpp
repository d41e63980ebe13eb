#include "sessions/QuestionGaps.h"

#include <QStringList>

#include "core/tools.h"

namespace {

// Pieces between the runs of sep; the piece before the first run is kept even
// when empty, the one after the last run only when it is not.
QStringList CutAtRuns(const QString &text, QChar sep)
{
    QStringList pieces;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != sep) {
            current += text[i];
            continue;
        }
        pieces.append(current);
        current.clear();
        while (i + 1 < text.size() && text[i + 1] == sep) ++i;
    }
    if (!current.isEmpty()) pieces.append(current);
    return pieces;
}

// Deletes, at each occurrence of marker, what follows the marker's first
// keep characters up to and including the first ")" after them. Stops at an
// opening that is never closed.
QString RemoveNotesAfter(QString text, const QString &marker, int keep)
{
    for (;;) {
        const qsizetype at = text.indexOf(marker);
        if (at < 0) return text;
        const qsizetype open = at + keep;
        const qsizetype close = text.indexOf(QLatin1Char(')'), open);
        if (close < 0) return text;
        text.remove(open, close - open + 1);
    }
}

}  // namespace

bool FillsQuestionGaps(quint16 wordField2) { return wordField2 % 100 != 0; }

QString FillGaps(const QString &question, const QString &answer)
{
    const QStringList pieces = CutAtRuns(question, QLatin1Char('_'));
    const QStringList parts = CutAtRuns(answer, QLatin1Char(','));
    QString result;
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        result += pieces[k];
        // A part brings no blanks of its own: the question has them where it
        // wants them ("went, came" fills "I _ and _ home" with one blank each).
        if (k < parts.size() && TrimBlanks(parts[k]) != QLatin1String("-")) result += TrimBlanks(parts[k]);
    }
    return result;
}

QString RemoveGapNotes(const QString &question)
{
    // The blank in front of a note goes with it, so the blank after the note
    // is the only one left between the gap and the next word.
    return RemoveNotesAfter(RemoveNotesAfter(question, QStringLiteral("_ ("), 1), QStringLiteral("_("), 1);
}

QString JoinApostrophes(const QString &text)
{
    QString result = text;
    return result.replace(QStringLiteral(" '"), QStringLiteral("'"));
}

QString RemoveBracketNotes(const QString &answer) { return RemoveNotesAfterBracket(answer, QLatin1Char(']')); }

QString RemoveNotesAfterBracket(const QString &text, QChar closing)
{
    return RemoveNotesAfter(RemoveNotesAfter(text, closing + QStringLiteral(" ("), 2), closing + QStringLiteral("("), 1);
}
