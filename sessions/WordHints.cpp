#include "sessions/WordHints.h"

#include "core/compare.h"
#include "core/struct.h"
#include "sessions/TypedAnswers.h"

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
    // The word rule by which the hints follow the typed text, on one word
    // (every text begins with the empty one).
    return Typed.isEmpty() || VariantFollows(Word, Typed, TFollow::Words);
}

namespace {

// A typed word is the variant's word when it begins it and is as long.
bool SameWord(const QString &typed, const QString &word)
{
    return typed.size() == word.size() && WordsMatch(typed, word);
}

// How many typed words equal the variant's words in their places, up to a
// word being typed; a typed word that departs from its place only does not
// count.
int EqualWords(const QStringList &words, const QStringList &typed)
{
    int count = 0;
    for (qsizetype j = 0; j < typed.size() && j < words.size(); ++j) {
        if (!WordsMatch(typed[j], words[j])) continue;
        if (typed[j].size() < words[j].size()) break;
        ++count;
    }
    return count;
}

} // namespace

TWordHint NextWordHint(const TQuestionItem &item, const QString &typedText)
{
    TWordHint hint;
    QStringList typed;
    SplitAnswerWords(typedText, typed);
    // The variant the learner follows (TFollow::Words); else, of the answers'
    // first alternatives, the first with most typed words equal in their
    // places.
    std::optional<QString> used;
    for (const TAnswerItem &a : item.Answers)
        if ((used = FirstVariantFollowing(a.Answer, typedText, TFollow::Words))) break;
    QStringList words;
    int max = 0;
    if (used) {
        SplitAnswerWords(*used, words);
        max = EqualWords(words, typed);
    } else {
        for (const TAnswerItem &a : item.Answers) {
            const std::optional<QString> first = FirstVariantFollowing(a.Answer, QString(), TFollow::Words);
            if (!first) continue;
            QStringList firstWords;
            SplitAnswerWords(*first, firstWords);
            const int count = EqualWords(firstWords, typed);
            if (!used || count > max) {
                used = first;
                words = firstWords;
                max = count;
            }
        }
    }
    if (!used) return hint;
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

