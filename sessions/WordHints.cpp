#include "sessions/WordHints.h"

#include "core/struct.h"
#include "platform/Cp1250.h"
#include "sessions/QuestionGaps.h"
#include "sessions/TypedAnswers.h"

namespace {

bool SameWord(const QString &a, const QString &b) { return UpperCaseCp1250(a) == UpperCaseCp1250(b); }

} // namespace

void SplitAnswerWords(const QString &Text, QStringList &List)
{
    List.clear();
    for (const QString &piece : Text.split(u' ', Qt::SkipEmptyParts)) {
        int first = 0, last = piece.size();
        while (first < last && piece[first].unicode() < 32) ++first;
        while (last > first && piece[last - 1].unicode() < 32) --last;
        if (last > first) List << piece.mid(first, last - first);
    }
}

bool WordsMatch(const QString &Typed, const QString &Word)
{
    return Typed.size() <= Word.size() && SameWord(Typed, Word.left(Typed.size()));
}

TWordHint NextWordHint(const TQuestionItem &item, const QString &typedText)
{
    TWordHint hint;
    QStringList typed;
    SplitAnswerWords(typedText, typed);
    QStringList variants;
    for (const QString &v : AnswerVariants(item))
        if (!TrimBlanks(v).isEmpty()) variants << v;
    if (variants.isEmpty()) return hint;

    // The variant the learner follows: the first that no typed word departs
    // from, or whose word is being typed; else the one with most equal words.
    int max = 0, best = -1, chosen = -1;
    for (int v = 0; v < variants.size() && chosen < 0; ++v) {
        QStringList words;
        SplitAnswerWords(variants[v], words);
        int count = 0;
        bool departs = false, typing = false;
        for (int j = 0; j < typed.size() && j < words.size(); ++j) {
            if (SameWord(typed[j], words[j])) {
                if (++count > max) {
                    max = count;
                    best = v;
                }
            } else if (WordsMatch(typed[j], words[j])) {
                best = v;
                typing = true;
                break;
            } else {
                departs = true;
            }
        }
        if (!departs || typing) chosen = v;
    }
    const int used = chosen >= 0 ? chosen : (best >= 0 ? best : 0);
    QStringList words;
    SplitAnswerWords(variants[used], words);
    const int n = words.size(), t = typed.size();
    hint.Changed = n > 0;
    if (!hint.Changed) return hint;
    if (t < n - 1) {
        QString text;
        int last = 0;
        for (int j = 0; j < max && j < t; ++j)
            if (SameWord(typed[j], words[j])) {
                text += words[j] + u' ';
                last = j;
            }
        hint.MemoText = text.isEmpty() ? words[0] : text + words[last + 1];
    } else {
        for (const QString &w : words) hint.WholeAnswer += w + u' ';
        hint.Exhausted = true;
    }
    return hint;
}

