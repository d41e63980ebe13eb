// Operations on a loaded exercise that are not plain reading and writing:
// the next question of a session, reordering and repeating the questions,
// copying them between exercises and drawing exercises out of many files.

#include "core/compare.h"
#include "core/kinds.h"
#include "core/media.h"
#include "core/random.h"
#include "core/resources.h"
#include "core/struct.h"

#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace {

// Every index 0 .. n - 1 once, each order equally likely: each step takes
// any of the entries still left, the last one included.
std::vector<int> DrawOrder(int n)
{
    std::vector<int> left(n > 0 ? n : 0);
    for (int i = 0; i < n; ++i)
        left[i] = i;
    std::vector<int> drawn;
    drawn.reserve(left.size());
    while (!left.empty()) {
        const int p = Random(static_cast<int>(left.size()));
        drawn.push_back(left[p]);
        left.erase(left.begin() + p);
    }
    return drawn;
}

// Mix and KeepRandom: copy the first `keep` drawn questions to a work
// exercise, clear this one and take them back (which reverses their order).
void RefillDrawn(TDrill &drill, int keep)
{
    const std::vector<int> order = DrawOrder(drill.Questions.Count());
    TDrill temp;
    const int n = std::min<int>(keep, static_cast<int>(order.size()));
    for (int k = 0; k < n; ++k)
        drill.CopyQuestion(order[k], temp, false);
    drill.Clear();
    MoveQuestions(temp, drill);
}

template <class Record>
void CopyExtras(const Record &from, Record &to)
{
    to.WordField1 = from.WordField1;
    to.WordField2 = from.WordField2;
    to.WordField3 = from.WordField3;
    to.WordField4 = from.WordField4;
    to.StringField1 = from.StringField1;
    to.StringField2 = from.StringField2;
    to.StringField3 = from.StringField3;
    to.StringField4 = from.StringField4;
}

// The fields a copied question always takes over from its source.
void CopyQuestionTexts(const TQuestionItem &from, TQuestionItem &to)
{
    to.Question = from.Question;
    to.HelpIndex = from.HelpIndex;
    to.AnswersCount = from.AnswersCount;
    to.CCount = from.CCount;
    to.WaveFile = from.WaveFile;
    to.PictureFile = from.PictureFile;
    to.Prefix = from.Prefix;
}

enum : quint8 { KindMLT = 0, KindDIC = 2, KindFIL = 5, KindSTM = 10 };

// Puts insert before the first "_" (at the start when there is none), then
// removes every "_".
QString FillFirstGap(const QString &text, const QString &insert)
{
    QString out = text;
    const qsizetype gap = out.indexOf(QLatin1Char('_'));
    out.insert(gap < 0 ? 0 : gap, insert);
    out.remove(QLatin1Char('_'));
    return out;
}

// An answer of nothing but blanks names no word. The editor pads every
// question with such answers, and the completion kinds keep them in their
// files, so they must not become alternatives of a gap or a choice: an
// empty alternative would take an empty gap for a right one.
bool NamesNoWord(const QString &text)
{
    for (const QChar ch : text)
        if (ch != QLatin1Char(' ')) return false;
    return true;
}

void ReplaceAnswers(TQuestionItem &q, const QString &text, const QString &wave)
{
    q.Answers.Clear();
    TAnswerItem &a = q.Answers.Add();
    a.Answer = text;
    a.WaveFile = wave;
}

// Multiple choice into a chosen gap: "I _ home." with go; went; gone becomes
// "I <go;went;gone> home.", the right answer first, and one answer holding
// the whole sentence.
void RewriteChoice(TQuestionItem &q, quint8 newKind)
{
    const TAnswerItem &right = q.Answers.GetItem(q.CCount);
    QStringList choices{right.Answer};
    for (int i = 0; i < q.Answers.Count(); ++i)
        if (i != q.CCount && !NamesNoWord(q.Answers[i].Answer))
            choices << q.Answers[i].Answer;
    const QString sentence = FillFirstGap(q.Question, right.Answer);
    const QString wave = right.WaveFile;
    q.Question = FillFirstGap(q.Question, QLatin1Char('<') + choices.join(QLatin1Char(';')) + QLatin1Char('>'));
    ReplaceAnswers(q, sentence, wave);
    if (newKind == KindSTM)
        q.WaveFile = wave;
}

// Typed completion into typed gaps: each run of "_" becomes "[...]" holding
// that gap's parts of every answer, blanks cut from their ends ("go, school"
// and "went,school" give "[go/went]" and "[school/school]"); a part that
// names no word adds no alternative ("went" and four padded answers give
// "[went]").
void RewriteCompletion(TQuestionItem &q)
{
    QStringList pieces{QString()};
    bool inGap = false;
    for (const QChar ch : std::as_const(q.Question)) {
        if (ch == QLatin1Char('_')) {
            if (!inGap)
                pieces << QString();
            inGap = true;
        } else {
            inGap = false;
            pieces.last() += ch;
        }
    }
    QStringList gaps;
    for (const TAnswerItem &a : q.Answers) {
        const QStringList parts = a.Answer.split(QLatin1Char(','));
        for (int k = 0; k < parts.size(); ++k) {
            // The blank after a comma belongs to no alternative: "Did, enjoy"
            // gives "[enjoy]", which the gap accepts as typed.
            const QString part = QString(parts[k]).remove(QLatin1Char('[')).remove(QLatin1Char(']')).trimmed();
            if (k >= gaps.size())
                gaps << QString();
            if (NamesNoWord(part))
                continue;
            gaps[k] = gaps[k].isEmpty() ? part : gaps[k] + QLatin1Char('/') + part;
        }
    }
    QString text = pieces[0];
    for (int i = 1; i < pieces.size(); ++i) {
        if (i - 1 < gaps.size())
            text += QLatin1Char('[') + gaps[i - 1] + QLatin1Char(']');
        text += pieces[i];
    }
    const QString wave = q.CCount < q.Answers.Count() ? q.Answers[q.CCount].WaveFile : QString();
    q.Question = text;
    ReplaceAnswers(q, text, wave);
}

// Word drill: the first answer keeps only its first variant that names a
// word ("[go/]" keeps "go", not the empty variant that comes first).
void RewriteWordDrill(TQuestionItem &q)
{
    if (q.Answers.IsEmpty())
        return;
    TAnswerItem &first = q.Answers[0];
    QStringList variants;
    ExpandAlternatives(first.Answer, true, variants);
    if (q.WaveFile.isEmpty())
        q.WaveFile = first.WaveFile;
    if (variants.isEmpty())
        return;
    const auto word = std::find_if(variants.cbegin(), variants.cend(), [](const QString &v) { return !NamesNoWord(v); });
    first.Answer = word != variants.cend() ? *word : variants.first();
}

QString WithExtension(const QString &fileName, const QString &ext)
{
    const QString suffix = QFileInfo(fileName).suffix();
    const QString base = suffix.isEmpty() && !fileName.endsWith(QLatin1Char('.'))
        ? fileName
        : fileName.left(fileName.size() - suffix.size() - 1);
    return base + ext;
}

} // namespace

int TDrill::NextQuestionIndex()
{
    const int n = Questions.Count();
    int result = CurrentIndex + 1 == n ? 0 : CurrentIndex + 1;
    if (Header.RandomOrder != 0) {
        // The k-th question not yet done; relies on AnsweredCount counting the done ones.
        const int k = Random(n - AnsweredCount);
        int open = 0;
        for (int i = 0; i < n; ++i) {
            if (Questions[i].Done != 0)
                continue;
            if (++open == k + 1) {
                result = i;
                break;
            }
        }
    } else {
        for (int i = 0; i < n; ++i) {
            if (Questions[i].Done == 0) {
                result = i;
                break;
            }
        }
    }
    return AnsweredCount == n ? -1 : result;
}

void TDrill::Shuffle()
{
    // Fisher-Yates: every order equally likely.
    for (int i = Questions.Count() - 1; i > 0; --i)
        Questions.Exchange(i, Random(i + 1));
}

void TDrill::Mix() { RefillDrawn(*this, Questions.Count()); }

void KeepRandom(TDrill &drill, int N) { RefillDrawn(drill, N); }

void TDrill::CopyQuestion(int Index, TDrill &Target, bool Delete)
{
    const TQuestionItem &from = Questions.GetItem(Index);
    TQuestionItem &to = Target.Questions.Add();
    CopyQuestionTexts(from, to);
    to.UserAnswer = from.UserAnswer;
    to.Done = from.Done;
    to.Correct = from.Correct;
    CopyExtras(from, to);
    for (const TAnswerItem &a : from.Answers) {
        TAnswerItem &b = to.Answers.Add();
        b.Answer = a.Answer;
        b.WaveFile = a.WaveFile;
        CopyExtras(a, b);
    }
    if (Delete)
        Questions.Delete(Index);
}

void MoveQuestions(TDrill &Source, TDrill &Target)
{
    for (int i = Source.Questions.Count() - 1; i >= 0; --i)
        Source.CopyQuestion(i, Target, true);
}

void TDrill::DuplicateQuestion(int Index)
{
    const TQuestionItem &from = Questions.GetItem(Index);
    TQuestionItem &to = Questions.Add();
    to.QuestionNo = static_cast<quint16>(Questions.Count() - 1);
    CopyQuestionTexts(from, to);
    to.ItemType = Header.FileType;
    // Every answer the question holds, whatever its stored count says.
    for (int j = 0; j < from.Answers.Count(); ++j) {
        TAnswerItem &b = to.Answers.Add();
        b.AnswerNo = static_cast<quint16>(j);
        b.Answer = from.Answers[j].Answer;
        b.WaveFile = from.Answers[j].WaveFile;
    }
}

void TDrill::RepeatQuestions(int N)
{
    const int c = Questions.Count();
    for (int r = 1; r < N; ++r)
        for (int i = 0; i < c; ++i)
            DuplicateQuestion(i);
}

void TDrill::GenerateRandom(const QStringList &Files, int N)
{
    Clear();
    for (const QString &file : Files) {
        // A protected source is read with its own password, so its texts survive;
        // KeepRandom then resets the header, so no password reaches the result.
        TFileHeader header;
        ReadHeader(file, header);
        AppendFromFile(file, header.StoredPassword);
    }
    KeepRandom(*this, N);
}

void TDrill::PlayWave(const QString &Name)
{
    TMedia *media = MediaServices();
    if (!media)
        return;
    try {
        media->StopSound();
        const QString path = Resources && !Name.isEmpty() ? Resources->GetResourceFile(Name) : QString();
        if (!path.isEmpty() && QFileInfo(path).isFile())
            media->PlaySoundFile(path);
    } catch (const EZXError &) {
        // A sound that cannot be found or played is simply not heard.
    }
}

void PlayInstructionSound(int Which)
{
    if (!Drill)
        return;
    if (Which == 1)
        Drill->PlayWave(Drill->Header.Instruction1.Wave);
    else if (Which == 2)
        Drill->PlayWave(Drill->Header.Instruction2.Wave);
}

bool TDrill::SaveAsType(quint8 NewKind, const QString &FileName)
{
    for (TQuestionItem &q : Questions) {
        switch (Header.FileType) {
        case KindMLT: RewriteChoice(q, NewKind); break;
        case KindFIL: RewriteCompletion(q); break;
        case KindDIC: RewriteWordDrill(q); break;
        default: break;
        }
    }
    Header.FileType = NewKind;
    const QString target = !FileName.isEmpty() ? FileName
        : !this->FileName.isEmpty()             ? WithExtension(this->FileName, FileTypeExt(NewKind))
                                                : QString();
    if (target.isEmpty()) {
        FLastError = QStringLiteral("The exercise has no file name to be saved under.");
        return false;
    }
    this->FileName = target;
    return SaveToFile(target);
}

void TDrill::GetCorrectAnswerText(QString &Text)
{
    const TQuestionItem &q = Questions.GetItem(CurrentIndex);
    Text = q.Answers.GetItem(q.CCount).Answer;
}

void TDrill::SetKind(quint8 Kind)
{
    for (TQuestionItem &q : Questions)
        q.ItemType = Kind;
}
