#include "core/struct.h"

#include "core/Crypt.h"
#include "core/hmsg.h"
#include "core/kinds.h"
#include "core/tools.h"
#include "platform/Cp1250.h"
#include "platform/TextBlocks.h"
#include "platform/FileLookup.h"
#include "platform/IniFile.h"
#include "platform/RawFile.h"
#include "platform/SafeFile.h"
#include "platform/StoredPath.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

const QString ProtectionMarker = QStringLiteral("ZXPR");
QString ExerciseKeyText = QStringLiteral("K48P305M");

TDrill *Drill = nullptr;

namespace {

const QString CurrentSig = QStringLiteral("ZX51");
const QString PreviousSig = QStringLiteral("ZX50");
const QString WriterName = QStringLiteral("Zentarix v 5.0");

IDrillConverter *TheConverter = nullptr;
TDrillNameResolver TheResolver = nullptr;

bool HasExtras(const TFileHeader &header) { return header.AppSig == CurrentSig; }

// A bare name is looked up in the exercise folders; any path is then matched
// on disk without regard to letter case.
QString ExpandName(const QString &fileName)
{
    QString name = ResolveDrillName(fileName);
    if (!QFileInfo(name).isFile()) {
        const QString found = FindFileNoCase(name);
        if (!found.isEmpty()) name = found;
    }
    return name;
}

void ThrowNotConvertible(const QString &name)
{
    throw EZXError(QStringLiteral("The file \"%1\" is not an exercise of this version and cannot be converted.").arg(name));
}

void OpenForReading(QFile &file, const QString &name)
{
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(name, file.errorString()));
}

// Errors of an open that mean there is no file of that name.
bool IsMissing(int error) { return error == ENOENT || error == ENOTDIR || error == EISDIR; }

void ThrowUnreadable(const QString &name, int error)
{
    if (error == 0) return;
    if (IsMissing(error)) throw EFOpenError(QStringLiteral("Cannot open file \"%1\". No such file.").arg(name));
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(name, SystemReason(error)));
}

// Reads through read(name) the file an exercise name stands for: a bare name
// is looked up in the exercise folders, and the name is opened as it stands;
// only when there is no such file is it looked up on disk without regard to
// letter case. The name read; raises EFOpenError when there is none.
template <class Read>
QString ReadExerciseName(const QString &fileName, Read read)
{
    QString name = ResolveDrillName(fileName);
    int error = read(name);
    if (IsMissing(error)) {
        const QString found = FindFileNoCase(name);
        if (!found.isEmpty() && found != name) {
            name = found;
            error = read(name);
        }
    }
    ThrowUnreadable(name, error);
    return name;
}

// Question and answer texts: scrambled in an unprotected file, enciphered
// under the password in a protected one.
// plain: the file is not protected (its marker text stands as it is); known
// once per file, not compared again for every text.
QString ReadProtected(TFieldCursor &f, const QString &password, bool plain)
{
    const QByteArrayView stored = f.SBytes();
    // Unscrambled while decoding; a stored zero (byte 255) is a character here.
    if (plain) return f.Decode(stored.data(), stored.size(), 1);
    const QByteArrayView text = CutAtZero(stored);
    return FromCp1250(DecryptBytes(QString::fromLatin1(text.data(), text.size()), password));
}

// plain: as for ReadProtected, known once per save.
void WriteProtected(TFieldWriter &f, const TFileHeader &header, bool plain, const QString &text)
{
    if (!plain) return f.ES(text, header.Password);
    f.S(text, 1);
}

template <class Record>
void ReadExtras(TFieldCursor &f, Record &r)
{
    f.W(r.WordField1);
    f.W(r.WordField2);
    f.W(r.WordField3);
    f.W(r.WordField4);
    f.S(r.StringField1);
    f.S(r.StringField2);
    f.S(r.StringField3);
    f.S(r.StringField4);
}

template <class Record>
void WriteExtras(TFieldWriter &f, const Record &r)
{
    f.W(r.WordField1);
    f.W(r.WordField2);
    f.W(r.WordField3);
    f.W(r.WordField4);
    f.S(r.StringField1);
    f.S(r.StringField2);
    f.S(r.StringField3);
    f.S(r.StringField4);
}

// The smallest a question and an answer can take in a file: what a claimed
// count is held against before anything is reserved for it.
constexpr qsizetype MinQuestionBytes = 2 + 2 + 2 + 2 + 2 + 2 + 2 + 2;
constexpr qsizetype MinAnswerBytes = 2 + 2 + 2;
// The four numbers and four texts a current-generation record adds.
constexpr qsizetype MinExtrasBytes = 4 * 2 + 4 * 2;

// One block holds the header of nearly every exercise; a longer header is
// read whole from the file.
constexpr qsizetype HeaderBlock = 1024;

// How the texts of one file's questions are read.
struct TQuestionReading {
    QString Password;   // the key of a protected file's texts
    bool Plain = true;  // not protected: texts scrambled
    bool Extras = true; // a current-generation file: every record has its extras
    quint8 Kind = 0;    // the kind every question takes as its item type
};

// A question's fields between its text and its extras, in the file's order:
// read by a cursor or written by a writer alike.
template <class Fields>
void QuestionFields(Fields &f, TQuestionItem &q)
{
    f.W(q.HelpIndex);
    f.W(q.AnswersCount);
    f.W(q.CCount);
    f.S(q.WaveFile);
    f.S(q.PictureFile);
    f.S(q.Prefix);
}

// One question with its answers, as the reader takes them: answers while
// the data lasts, the memory-only fields as a load leaves them.
void ReadQuestion(TFieldCursor &f, TQuestionItem &q, const TQuestionReading &how)
{
    f.W(q.QuestionNo);
    q.Question = ReadProtected(f, how.Password, how.Plain);
    QuestionFields(f, q);
    q.ItemType = how.Kind;
    if (how.Extras) ReadExtras(f, q);
    const qsizetype minAnswer = MinAnswerBytes + (how.Extras ? MinExtrasBytes : 0);
    q.Answers.Reserve(int(std::min<qsizetype>(q.AnswersCount, f.Left() / minAnswer)));
    for (int ai = 0; ai < q.AnswersCount && !f.AtEnd(); ++ai) {
        TAnswerItem &a = q.Answers.Add();
        f.W(a.AnswerNo);
        a.Answer = ReadProtected(f, how.Password, how.Plain);
        f.S(a.WaveFile);
        if (how.Extras) ReadExtras(f, a);
    }
}

// What is known of a question found in a file's bytes.
enum : quint8 {
    // Written back, the question gives its own bytes again: it is whole, and
    // no text that the reader cuts at a zero byte holds one.
    SavesAsRead = 1,
    // An answer's text is empty (a choice exercise drops it on saving).
    HasEmptyAnswer = 2,
};

// The questions of one file, made from its bytes when they are first
// reached: a loaded exercise costs finding its questions, and a question
// nobody reached is saved by copying its bytes. The bytes stay until every
// question is made or has left the exercise.
class TQuestionBytes final : public TItemSource<TQuestionItem> {
public:
    QByteArray Bytes;
    TQuestionReading How;
    std::vector<qsizetype> Starts;   // of each question, then where the last ends
    std::vector<quint8> Flags;

    void Fill(TQuestionItem &q, size_t ordinal) const override
    {
        const qsizetype start = Starts[ordinal];
        TFieldCursor f(Bytes.constData() + start, Bytes.size() - start);
        f.UseTextBlocks(Texts);
        ReadQuestion(f, q, How);
    }
    bool Copyable() const { return How.Plain && How.Extras; }

private:
    // The texts of the questions made so far; each keeps its own block alive.
    mutable TTextBlocks Texts;
};

// Steps over an S field; false when its text holds a zero byte (which the
// reader would cut the text at). Inlined so that the cursor of a load's one
// pass over its questions stays in registers: called, it costs the pass a
// quarter more.
[[gnu::always_inline]] inline bool SkipSWithoutZero(TFieldCursor &f)
{
    const QByteArrayView bytes = f.SBytes();
    return CutAtZero(bytes).size() == bytes.size();
}

// Finds up to count questions from at on, each where the one before ended,
// as the reader would read them.
void FindQuestions(TQuestionBytes &found, qsizetype at, int count)
{
    const char *base = found.Bytes.constData();
    const bool extras = found.How.Extras;
    TFieldCursor f(base + at, found.Bytes.size() - at);
    const qsizetype most = std::min<qsizetype>(count, f.Left() / MinQuestionBytes + 1);
    found.Starts.reserve(size_t(most + 1));
    found.Flags.reserve(size_t(most));
    for (int qi = 0; qi < count && !f.AtEnd(); ++qi) {
        found.Starts.push_back(f.Here() - base);
        bool same = true, emptyAnswer = false;
        quint16 answers = 0;
        f.Skip(2);                                // QuestionNo
        f.SBytes();                               // Question: every byte is a character
        f.Skip(2);                                // HelpIndex
        f.W(answers);
        f.Skip(2);                                // CCount
        same &= SkipSWithoutZero(f);              // WaveFile
        same &= SkipSWithoutZero(f);              // PictureFile
        same &= SkipSWithoutZero(f);              // Prefix
        if (extras) {
            f.Skip(8);
            for (int k = 0; k < 4; ++k) same &= SkipSWithoutZero(f);
        }
        for (int ai = 0; ai < answers && !f.AtEnd(); ++ai) {
            f.Skip(2);                            // AnswerNo
            if (f.SBytes().isEmpty()) emptyAnswer = true;   // Answer
            same &= SkipSWithoutZero(f);          // WaveFile
            if (extras) {
                f.Skip(8);
                for (int k = 0; k < 4; ++k) same &= SkipSWithoutZero(f);
            }
        }
        found.Flags.push_back(quint8((same && !f.RanShort() ? SavesAsRead : 0) | (emptyAnswer ? HasEmptyAnswer : 0)));
    }
    found.Starts.push_back(f.Here() - base);
}

// Questions of an exercise, or answers of a question (answers true).
quint16 CheckedCount(int count, bool answers)
{
    if (count > 0xFFFF)
        throw ERangeError(answers ? FormatLocalMessage("hmsgTooManyAnswers",
                                                       "Pytanie może mieć najwyżej 65535 odpowiedzi; to ma %d.",
                                                       "A question can hold at most 65535 answers; this one has %d.",
                                                       {qint64(count)})
                                  : FormatLocalMessage("hmsgTooManyQuestions",
                                                       "Ćwiczenie może mieć najwyżej 65535 pytań; to ma %d.",
                                                       "An exercise can hold at most 65535 questions; this one has %d.",
                                                       {qint64(count)}));
    return static_cast<quint16>(count);
}

} // namespace

void SetDrillConverter(IDrillConverter *converter) { TheConverter = converter; }
IDrillConverter *DrillConverter() { return TheConverter; }

void SetDrillNameResolver(TDrillNameResolver resolver) { TheResolver = resolver; }

QString ResolveDrillName(const QString &name)
{
    if (!IsBareName(name) || !TheResolver) return name;
    return TheResolver(name);
}

void LoadKeyTexts(const QString &iniFile)
{
    const TIniFile ini(iniFile);
    ExerciseKeyText = ini.ReadString(QStringLiteral("Keys"), QStringLiteral("ExerciseKey"), QStringLiteral("K48P305M"));
}

QByteArray ScrambleText(const QByteArray &text)
{
    QByteArray out = text;
    for (char &c : out) c = static_cast<char>(static_cast<unsigned char>(c) + 1);
    return out;
}

QByteArray UnscrambleText(const QByteArray &text)
{
    QByteArray out = text;
    for (char &c : out) c = static_cast<char>(static_cast<unsigned char>(c) - 1);
    return out;
}

void ReadHeaderFields(TFieldCursor &f, TFileHeader &h)
{
    f.S(h.AppSig);
    f.S(h.AppName);
    f.S(h.PP);
    f.ES(h.StoredPassword, ExerciseKeyText);
    h.IsEncrypted = h.PP != ProtectionMarker ? 1 : 0;
    quint16 fileType = h.FileType;
    f.W(fileType);
    h.FileType = static_cast<quint8>(fileType & 0xFF);
    f.WS(h.Description1);
    f.WS(h.Description2);
    f.WS(h.Instruction1);
    f.WS(h.Instruction2);
    f.W(h.HelpIndex);
    f.W(h.Minimum);
    f.B(h.RandomOrder);
    f.W(h.Difficulty);
    f.WS(h.Additional1);
    f.WS(h.Additional2);
    f.W(h.QuestionCount);
    if (HasExtras(h)) ReadExtras(f, h);
}

namespace {

// Reads the header from the file's first block, or from the whole file when
// the header runs past the block; gives the bytes the header took.
qsizetype ReadHeaderFromBlock(QIODevice &file, QByteArray &block, TFileHeader &header)
{
    TFileHeader parsed = header;
    TFieldCursor cursor(block);
    ReadHeaderFields(cursor, parsed);
    if (cursor.RanShort() && block.size() == HeaderBlock) {
        block += file.readAll();
        parsed = header;
        cursor = TFieldCursor(block);
        ReadHeaderFields(cursor, parsed);
    }
    header = parsed;
    return block.size() - cursor.Left();
}

// The generation a file's signature names (the bytes after the first
// field's length), 0 when it names none; 3 is the current one.
quint8 GenerationOf(QByteArrayView block)
{
    QByteArrayView sig = block.size() > 2 ? block.sliced(2, std::min<qsizetype>(4, block.size() - 2)) : QByteArrayView();
    const qsizetype zero = sig.indexOf('\0');
    if (zero >= 0) sig.truncate(zero);
    if (sig == "ZX51") return 3;
    if (sig == "ZX50") return 2;
    if (sig.startsWith("41")) return 1;
    return 0;
}

// The generation of a file by its name and its first bytes: 4 for a name
// that is no exercise's, whatever the bytes.
quint8 GenerationOf(const QString &name, QByteArrayView head)
{
    return IsKindFileName(name) ? GenerationOf(head) : 4;
}

// The first bytes of a file, where nearly every header lies whole.
struct THeadBlock {
    char Bytes[HeaderBlock];
    qsizetype Size = 0;
    QByteArrayView View() const { return {Bytes, Size}; }
    int Read(const QString &name) { return ReadFileHead(name, Bytes, HeaderBlock, Size); }
};

// The header of a file from its first block, or from the whole file when it
// runs past the block. A second reading gives what reading the whole file at
// once would: every field the first one set is set again, and those it left
// (a byte field cut off, the extras of an older file) are left again.
void ReadHeaderOfFile(const QString &name, const THeadBlock &head, TFileHeader &header)
{
    TFieldCursor cursor(head.Bytes, head.Size);
    ReadHeaderFields(cursor, header);
    if (!cursor.RanShort() || head.Size < HeaderBlock) return;
    QByteArray whole;
    ThrowUnreadable(name, ReadFileBytes(name, whole));
    TFieldCursor all(whole);
    ReadHeaderFields(all, header);
}

// Converts an older file (generation as its bytes name it) in place.
void Convert(const QString &name, quint8 generation)
{
    if (!TheConverter) ThrowNotConvertible(name);
    TheConverter->Convert(name, generation);
}

} // namespace

void ReadHeaderFields(QIODevice &f, TFileHeader &header)
{
    const qint64 start = f.pos();
    QByteArray block = f.read(HeaderBlock);
    const qsizetype used = ReadHeaderFromBlock(f, block, header);
    // Leave the device just past the header, as a field-by-field read would.
    if (!f.isSequential()) f.seek(start + used);
}

TDrill::TDrill() { Clear(); }

TDrill::~TDrill() = default;

void TDrill::Clear()
{
    FileName.clear();
    Questions.Clear();
    ResetHeader();
    CurrentIndex = -1;
    CorrectCount = 0;
    AnsweredCount = 0;
}

void TDrill::ResetHeader()
{
    const quint8 kind = Header.FileType;
    Header = TFileHeader();
    Header.FileType = kind;
    Header.AppSig = CurrentSig;
    Header.AppName = WriterName;
    Header.Minimum = 50;
    Header.RandomOrder = 1;
    Header.PP = ProtectionMarker;
    Header.StringField3 = QStringLiteral("0");
}

void TDrill::ReadBody(const QByteArray &bytes)
{
    TFieldCursor f(bytes);
    ReadHeaderFields(f, Header);
    Header.IsEncrypted = 0;
    // Counts are only a promise: questions are found while the data lasts.
    auto found = std::make_shared<TQuestionBytes>();
    found->Bytes = bytes;
    found->How = {Header.Password, Header.PP == ProtectionMarker, HasExtras(Header), Header.FileType};
    FindQuestions(*found, bytes.size() - f.Left(), Header.QuestionCount);
    const size_t count = found->Flags.size();
    Questions.AddPending(std::move(found), count);
}

void TDrill::LoadBytes(const QByteArray &bytes, const QString &password)
{
    Header.Password = password;
    try {
        ReadBody(bytes);
    } catch (...) {
        CurrentIndex = Questions.IsEmpty() ? -1 : 0;
        throw;
    }
    CurrentIndex = Questions.IsEmpty() ? -1 : 0;
}

void TDrill::LoadFromDevice(QIODevice &device, const QString &password, bool clearFirst)
{
    if (clearFirst) Clear();
    LoadBytes(device.readAll(), password);
}

void TDrill::Load(const QString &fileName, const QString &password, bool convert, bool clearFirst,
                  QByteArray *bytesRead)
{
    QByteArray bytes;
    const auto read = [&bytes](const QString &name) { return ReadFileBytes(name, bytes); };
    const QString name = ReadExerciseName(fileName, read);
    if (convert) {
        quint8 generation = 3;
        // The converter's own test drops a leading blank of the name first.
        if (name.startsWith(QLatin1Char(' '))) NeedsConversion(name, generation);
        else generation = GenerationOf(name, bytes);
        if (generation != 3) {
            Convert(name, generation);
            ThrowUnreadable(name, read(name));
        }
    }
    if (bytesRead) *bytesRead = bytes;
    if (clearFirst) Clear();
    FileName = name;
    LoadBytes(bytes, password);
}

void TDrill::LoadFromFile(const QString &fileName, const QString &password, QByteArray *bytesRead)
{
    Load(fileName, password, true, true, bytesRead);
}

void TDrill::LoadNoConvert(const QString &fileName, const QString &password) { Load(fileName, password, false, true); }

void TDrill::AppendFromFile(const QString &fileName, const QString &password) { Load(fileName, password, true, false); }

void LoadNoConvert(TDrill &drill, const QString &fileName, const QString &password)
{
    drill.LoadNoConvert(fileName, password);
}

namespace {

void DropEmptyAnswers(TQuestionItem &q)
{
    int correct = q.CCount;
    for (int i = q.Answers.Count() - 1; i >= 0; --i) {
        if (!q.Answers[i].Answer.isEmpty()) continue;
        q.Answers.Delete(i);
        // Keep CCount on the same answer; an empty correct answer leaves none to name.
        if (i < correct) --correct;
        else if (i == correct) correct = 0;
    }
    q.CCount = static_cast<quint16>(correct < 0 ? 0 : correct);
}

} // namespace

void RemoveEmptyAnswers(TDrill &drill, int questionIndex) { DropEmptyAnswers(drill.Questions.GetItem(questionIndex)); }

namespace {

// What a save to a device gathers before handing it over: small enough to
// stay in memory already touched, big enough for few writes.
constexpr qsizetype WriteBlock = qsizetype(1) << 20;

} // namespace

bool TDrill::WriteRange(QIODevice &device, int first, int count)
{
    TFieldWriter f(2 * WriteBlock);
    return WriteFields(f, first, count, &device) && f.Drain(device);
}

namespace {

// What a save writes after the header, in order: runs of bytes copied from
// a loaded file, and runs of questions written field by field.
struct TSavePiece {
    bool Copy = false;
    QByteArrayView Copied;   // what is copied
    size_t From = 0, To = 0; // else the questions: TSavePlan::Written[From .. To - 1]
};

struct TSavePlan {
    std::vector<TSavePiece> Pieces;
    std::vector<TQuestionItem *> Written;
};

// Questions not reached since they were loaded are written by copying their
// bytes, run by run: they hold what they held in the file, and a save of an
// exercise as loaded is then one copy of its file. Every other question is
// made here (on the saving thread), so that writing it makes nothing.
class TSavePlanner {
public:
    // plain: the file is written unprotected.
    TSavePlanner(TQuestions &questions, const TFileHeader &header, bool plain)
        : Questions(questions), PlainWrite(plain), ChoiceKind(header.FileType < 2)
    {
    }
    TSavePlan Plan(int first, int last)
    {
        TSavePlan plan;
        for (int qi = std::max(0, first); qi < last; ++qi) {
            qsizetype start = 0, end = 0;
            if (const TQuestionBytes *bytes = Copyable(qi, start, end)) {
                TSavePiece *run = plan.Pieces.empty() ? nullptr : &plan.Pieces.back();
                const char *at = bytes->Bytes.constData() + start;
                if (run && run->Copy && run->Copied.data() + run->Copied.size() == at)
                    run->Copied = QByteArrayView(run->Copied.data(), run->Copied.size() + (end - start));
                else
                    plan.Pieces.push_back({true, QByteArrayView(at, end - start), 0, 0});
                continue;
            }
            if (plan.Pieces.empty() || plan.Pieces.back().Copy)
                plan.Pieces.push_back({false, QByteArrayView(), plan.Written.size(), plan.Written.size()});
            plan.Written.push_back(&Questions[qi]);
            plan.Pieces.back().To = plan.Written.size();
        }
        return plan;
    }

private:
    // The loaded bytes of question qi when they are what writing it would
    // give, with where they start and end there; else null.
    const TQuestionBytes *Copyable(int qi, qsizetype &start, qsizetype &end)
    {
        if (!PlainWrite) return nullptr;
        size_t ordinal = 0;
        const TItemSource<TQuestionItem> *source = Questions.PendingSource(qi, ordinal);
        if (!source) return nullptr;
        if (source != Last) {
            Last = source;
            const auto *bytes = dynamic_cast<const TQuestionBytes *>(source);
            LastBytes = bytes && bytes->Copyable() ? bytes : nullptr;
        }
        if (!LastBytes) return nullptr;
        const quint8 flags = LastBytes->Flags[ordinal];
        // A choice exercise drops empty answers: that question is rewritten.
        if (!(flags & SavesAsRead) || (ChoiceKind && (flags & HasEmptyAnswer))) return nullptr;
        start = LastBytes->Starts[ordinal];
        end = LastBytes->Starts[ordinal + 1];
        return LastBytes;
    }

    TQuestions &Questions;
    const bool PlainWrite, ChoiceKind;
    const TItemSource<TQuestionItem> *Last = nullptr;
    const TQuestionBytes *LastBytes = nullptr;
};

// The records and texts of questions made in memory lie apart from each other:
// a save asks for the records a few questions ahead and for the texts of
// nearer ones (whose records are in the cache by then), so that writing them
// does not wait on memory for each.
void Prefetch(const void *from, size_t size)
{
    const char *bytes = static_cast<const char *>(from);
    for (size_t at = 0; at < size; at += 64) __builtin_prefetch(bytes + at);
}

void PrefetchRecords(const TQuestionItem &q)
{
    Prefetch(&q, sizeof q);
    // A question's answers lie in one block, in order.
    if (const TAnswerItem *a = q.Answers.IfMade(0)) Prefetch(a, size_t(q.Answers.Count()) * sizeof *a);
}

void PrefetchTexts(const TQuestionItem &q)
{
    __builtin_prefetch(q.Question.constData());
    __builtin_prefetch(q.WaveFile.constData());
    for (int ai = 0; ai < q.Answers.Count(); ++ai)
        if (const TAnswerItem *a = q.Answers.IfMade(ai)) __builtin_prefetch(a->Answer.constData());
}

// How the questions of one save are written.
struct TQuestionWriting {
    const TFileHeader &Header;
    bool Plain;   // not protected: texts scrambled
};

// One question's fields; a choice exercise drops its empty answers first.
// It touches nothing but the question itself, so that questions can be
// written on several threads at once.
void WriteQuestion(TFieldWriter &f, TQuestionItem &q, const TQuestionWriting &how)
{
    if (how.Header.FileType < 2) DropEmptyAnswers(q);
    q.AnswersCount = CheckedCount(q.Answers.Count(), true);
    f.W(q.QuestionNo);
    WriteProtected(f, how.Header, how.Plain, q.Question);
    QuestionFields(f, q);
    WriteExtras(f, q);
    for (const TAnswerItem &a : q.Answers) {
        f.W(a.AnswerNo);
        WriteProtected(f, how.Header, how.Plain, a.Answer);
        f.S(a.WaveFile);
        WriteExtras(f, a);
    }
}

// Questions written[from .. to - 1] into f; given a device, f is written to
// it whenever it holds a block. False when the device took less.
bool WriteQuestions(TFieldWriter &f, TQuestionItem *const *written, size_t from, size_t to,
                    const TQuestionWriting &how, QIODevice *device)
{
    for (size_t i = from; i < to; ++i) {
        if (i + 6 < to) PrefetchRecords(*written[i + 6]);
        if (i + 3 < to) PrefetchTexts(*written[i + 3]);
        if (device && f.Size() >= WriteBlock && !f.Drain(*device)) return false;
        WriteQuestion(f, *written[i], how);
    }
    return true;
}

// Bytes that are whole fields already, after what f holds: into f, or
// straight to the device. False when the device took less.
bool HandOver(TFieldWriter &f, QIODevice *device, QByteArrayView bytes)
{
    if (!device) {
        f.Raw(bytes);
        return true;
    }
    return f.Drain(*device) && device->write(bytes.data(), bytes.size()) == bytes.size();
}

// The questions one range of a parallel save writes.
constexpr size_t RangeQuestions = 512;
// Below this many questions to write a save takes no thread: starting them
// costs about what they would take over (at 2,000 questions a save with
// threads was no faster).
constexpr size_t ParallelQuestions = 4 * RangeQuestions;
// Threads beside the saving one: with more, the writing of questions waits
// on memory and is no faster.
constexpr unsigned MaxWorkers = 3;

// Writing an exercise made in memory is mostly encoding some seven texts a
// question, each lying apart in memory. A large save writes them in ranges
// of questions on worker threads, each range into a buffer of its own; the
// saving thread hands the buffers over in order (so the bytes are the same
// as written one after another) and takes ranges itself while the next one
// is not ready. A range stays in its buffer until handed over, and a worker
// takes a range only while a buffer is free, so the memory is bounded
// whatever the exercise's size. Workers only write questions already made;
// a failure (a text too long, a count too high) stops the save with the
// error of the first range in order that had one.
class TParallelWriter {
public:
    TParallelWriter(const TSavePlan &plan, const TQuestionWriting &how, unsigned workers) : Plan(plan), How(how)
    {
        for (const TSavePiece &piece : plan.Pieces)
            for (size_t from = piece.From; from < piece.To; from += RangeQuestions)
                Ranges.push_back({from, std::min(piece.To, from + RangeQuestions)});
        Buffers.resize(std::min<size_t>(Ranges.size(), 2 * (workers + 1)));
        for (TBuffer &b : Buffers) b.Writer = std::make_unique<TFieldWriter>(qsizetype(RangeQuestions) * 320);
        try {
            for (unsigned w = 0; w < workers; ++w) Threads.emplace_back([this] { Work(); });
        } catch (const std::system_error &) {
            // Fewer threads (none at worst): the saving thread takes the rest.
        }
    }
    ~TParallelWriter()
    {
        {
            std::lock_guard lock(Mutex);
            Stop = true;
        }
        Room.notify_all();
        for (std::thread &t : Threads) t.join();
    }
    TParallelWriter(const TParallelWriter &) = delete;
    TParallelWriter &operator=(const TParallelWriter &) = delete;

    // Everything after the header, in order, into f or (given a device)
    // straight to the device after what f holds. Raises the first range's
    // error. False when the device took less.
    bool Write(TFieldWriter &f, QIODevice *device)
    {
        size_t next = 0;
        for (const TSavePiece &piece : Plan.Pieces) {
            if (piece.Copy) {
                if (!HandOver(f, device, piece.Copied)) return false;
                continue;
            }
            for (size_t from = piece.From; from < piece.To; from += RangeQuestions, ++next) {
                TBuffer &b = Wait(next);
                const bool handed = HandOver(f, device, QByteArrayView(b.Writer->Data(), b.Writer->Size()));
                Release(next);
                if (!handed) return false;
            }
        }
        return true;
    }

private:
    struct TRange {
        size_t From, To;   // into TSavePlan::Written
    };
    struct TBuffer {
        std::unique_ptr<TFieldWriter> Writer;
        size_t Done = 0;   // the range it holds, plus one; 0 while none is ready
        std::exception_ptr Error;
    };

    // Whether a range is left that a free buffer can take. Under the lock.
    bool CanTake() const { return !Stop && Taken < Ranges.size() && Taken < Handed + Buffers.size(); }
    // Writes the next range; the lock is held on entry and on return.
    void TakeRange(std::unique_lock<std::mutex> &lock)
    {
        const size_t r = Taken++;
        TBuffer &b = Buffers[r % Buffers.size()];
        lock.unlock();
        std::exception_ptr error;
        try {
            b.Writer->Restart();
            WriteQuestions(*b.Writer, Plan.Written.data(), Ranges[r].From, Ranges[r].To, How, nullptr);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        b.Error = error;
        b.Done = r + 1;
        // Ranges after a failed one are not needed.
        if (error) Stop = true;
        Ready.notify_all();
        Room.notify_all();
    }
    void Work()
    {
        std::unique_lock lock(Mutex);
        for (;;) {
            Room.wait(lock, [this] { return Stop || Taken >= Ranges.size() || CanTake(); });
            if (!CanTake()) return;
            TakeRange(lock);
        }
    }
    // The buffer of range r once written; the saving thread writes ranges
    // itself while r is not ready.
    TBuffer &Wait(size_t r)
    {
        TBuffer &b = Buffers[r % Buffers.size()];
        std::unique_lock lock(Mutex);
        while (b.Done != r + 1) {
            if (CanTake()) TakeRange(lock);
            else Ready.wait(lock);
        }
        if (b.Error) std::rethrow_exception(b.Error);
        return b;
    }
    void Release(size_t r)
    {
        {
            std::lock_guard lock(Mutex);
            Handed = r + 1;
        }
        Room.notify_all();
    }

    const TSavePlan &Plan;
    const TQuestionWriting How;
    std::vector<TRange> Ranges;
    std::vector<TBuffer> Buffers;   // range r goes into Buffers[r % size]
    std::vector<std::thread> Threads;
    std::mutex Mutex;
    std::condition_variable Room, Ready;
    size_t Taken = 0, Handed = 0;   // ranges taken by a thread, handed over
    bool Stop = false;
};

// Worker threads for a save writing count questions field by field.
unsigned SaveWorkers(size_t count)
{
    if (count < ParallelQuestions) return 0;
    const unsigned cores = std::thread::hardware_concurrency();
    return std::min(MaxWorkers, cores > 1 ? cores - 1 : 0);
}

} // namespace

QByteArray TDrill::RangeBytes(int first, int count)
{
    const int last = std::min(Questions.Count(), first + count);
    TFieldWriter f(qsizetype(512) + qsizetype(std::max(0, last - first)) * 256);
    WriteFields(f, first, count, nullptr);
    return f.Take();
}

// The header and the questions first .. first + count - 1 into f; given a
// device, f is written to it whenever it holds a block, and runs of copied
// questions go to it straight from their file's bytes. False when the device
// took less than it was given.
bool TDrill::WriteFields(TFieldWriter &f, int first, int count, QIODevice *device)
{
    const int last = std::min(Questions.Count(), first + count);
    const bool plain = Header.PP == ProtectionMarker;
    f.S(Header.AppSig);
    f.S(Header.AppName);
    if (plain) f.S(ProtectionMarker);
    else f.ES(ProtectionMarker, Header.Password);
    f.ES(Header.Password, ExerciseKeyText);
    f.W(Header.FileType);
    f.WS(Header.Description1);
    f.WS(Header.Description2);
    f.WS(Header.Instruction1);
    f.WS(Header.Instruction2);
    f.W(Header.HelpIndex);
    f.W(Header.Minimum);
    f.B(Header.RandomOrder);
    f.W(Header.Difficulty);
    f.WS(Header.Additional1);
    f.WS(Header.Additional2);
    f.W(Header.QuestionCount);
    WriteExtras(f, Header);

    const TSavePlan plan = TSavePlanner(Questions, Header, plain).Plan(first, last);
    const TQuestionWriting how{Header, plain};
    if (const unsigned workers = SaveWorkers(plan.Written.size())) return TParallelWriter(plan, how, workers).Write(f, device);
    for (const TSavePiece &piece : plan.Pieces) {
        const bool written = piece.Copy ? HandOver(f, device, piece.Copied)
                                        : WriteQuestions(f, plan.Written.data(), piece.From, piece.To, how, device);
        if (!written) return false;
    }
    return true;
}

bool TDrill::SaveRange(const QString &fileName, int first, int count)
{
    FLastError.clear();
    if (FileName.isEmpty()) FileName = fileName;
    const int n = Questions.Count();
    const int from = std::max(0, first);
    const int to = std::min(n, count > 0 ? first + count : first);
    const int written = std::max(0, to - from);
    Header.AppSig = CurrentSig;
    Header.AppName = WriterName;
    try {
        Header.QuestionCount = CheckedCount(written, false);
    } catch (const EZXError &e) {
        FLastError = WriteFailureMessage(fileName, e.Message);
        return false;
    }
    QString refused;
    const bool saved = WriteFileSafely(
        fileName,
        [&](QIODevice &f) {
            try {
                return WriteRange(f, first, count);
            } catch (const EZXError &e) {
                refused = e.Message;
                return false;
            }
        },
        &FLastError);
    if (!refused.isEmpty()) FLastError = WriteFailureMessage(fileName, refused);
    return saved;
}

bool TDrill::SaveToFile(const QString &fileName) { return SaveRange(fileName, 0, Questions.Count()); }

QByteArray TDrill::SaveToBytes()
{
    FLastError.clear();
    Header.AppSig = CurrentSig;
    Header.AppName = WriterName;
    Header.QuestionCount = CheckedCount(Questions.Count(), false);
    return RangeBytes(0, Questions.Count());
}

void TDrill::ReadHeader(const QString &fileName, TFileHeader &header)
{
    // The exercise list reads the headers of whole folders: the name is
    // resolved once and a current file is opened and read once.
    THeadBlock head;
    const QString name = ReadExerciseName(fileName, [&head](const QString &n) { return head.Read(n); });
    const quint8 generation = GenerationOf(name, head.View());
    if (generation != 3) {
        Convert(name, generation);
        ThrowUnreadable(name, head.Read(name));
    }
    const QString password = header.Password;
    ReadHeaderOfFile(name, head, header);
    header.Password = password;
}

void TDrill::ReadHeaderNoConvert(const QString &fileName, TFileHeader &header)
{
    const QString password = header.Password;
    if (fileName.startsWith(QLatin1Char(' '))) {
        // The converter's own test drops a leading blank, the read does not.
        const QString name = ExpandName(fileName);
        quint8 generation = 3;
        if (NeedsConversion(name, generation)) {
            header.AppSig = QStringLiteral("Not ZX51");
            return;
        }
        QFile file(name);
        OpenForReading(file, name);
        ReadHeaderFields(file, header);
        header.Password = password;
        return;
    }
    // A name that is no exercise's is not even opened; one that cannot be
    // read counts as a file to convert, like an older generation.
    if (!IsKindFileName(fileName)) {
        header.AppSig = QStringLiteral("Not ZX51");
        return;
    }
    THeadBlock head;
    QString name;
    try {
        name = ReadExerciseName(fileName, [&head](const QString &n) { return head.Read(n); });
    } catch (const EFOpenError &) {
        header.AppSig = QStringLiteral("Not ZX51");
        return;
    }
    if (GenerationOf(name, head.View()) != 3) {
        header.AppSig = QStringLiteral("Not ZX51");
        return;
    }
    ReadHeaderOfFile(name, head, header);
    header.Password = password;
}

bool TDrill::IsEncrypted(const QString &fileName)
{
    TFileHeader header;
    ReadHeader(fileName, header);
    return header.IsEncrypted != 0;
}

quint8 GetDrillType(const QString &fileName)
{
    TDrill reader;
    TFileHeader header;
    reader.ReadHeader(fileName, header);
    return header.FileType;
}

void GetDrillDescription(int which, QString &text)
{
    text.clear();
    if (!Drill) return;
    if (which == 1) text = Drill->Header.Description1.Str;
    else if (which == 2) text = Drill->Header.Description2.Str;
}

void ReadTestHeader(const QString &fileName, TFileHeader &header)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    QString skipped;
    BlockReadS(file, skipped);
    BlockReadS(file, skipped);
    QString marker;
    BlockReadS(file, marker);
    header.RandomOrder = marker != ProtectionMarker ? 1 : 0;
    BlockReadS(file, header.Description1.Str);
    BlockReadS(file, header.Description2.Str);
    BlockReadW(file, header.QuestionCount);
}

bool NeedsConversion(const QString &fileName, quint8 &generation)
{
    if (!IsKindFileName(fileName)) {
        generation = 4;
        return true;
    }
    QString name = ExpandName(fileName);
    if (name.startsWith(QLatin1Char(' '))) name.remove(0, 1);
    char head[6];
    qsizetype got = 0;
    generation = ReadFileHead(name, head, sizeof head, got) == 0 ? GenerationOf(QByteArrayView(head, got)) : 0;
    return generation != 3;
}
