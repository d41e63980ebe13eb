#include "core/struct.h"

#include "core/Crypt.h"
#include "core/tools.h"
#include "platform/Cp1250.h"
#include "platform/FileLookup.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"
#include "platform/StoredPath.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <cstring>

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

void RequireFile(const QString &name)
{
    if (!QFileInfo(name).isFile())
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". No such file.").arg(name));
}

void ConvertWhenNeeded(const QString &name)
{
    quint8 generation = 3;
    if (!NeedsConversion(name, generation)) return;
    if (!TheConverter)
        throw EZXError(QStringLiteral("The file \"%1\" is not an exercise of this version and cannot be converted.").arg(name));
    TheConverter->Convert(name, generation);
}

void OpenForReading(QFile &file, const QString &name)
{
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(name, file.errorString()));
}

// Question and answer texts: scrambled in an unprotected file, enciphered
// under the password in a protected one.
// plain: the file is not protected (its marker text stands as it is); known
// once per file, not compared again for every text.
QString ReadProtected(TFieldCursor &f, const TFileHeader &header, bool plain)
{
    const QByteArrayView stored = f.SBytes();
    // Unscrambled while decoding; a stored zero (byte 255) is a character here.
    if (plain) return FromCp1250(stored.data(), stored.size(), 1);
    const void *zero = stored.isEmpty() ? nullptr : std::memchr(stored.data(), 0, size_t(stored.size()));
    const qsizetype length = zero ? static_cast<const char *>(zero) - stored.data() : stored.size();
    return FromCp1250(DecryptBytes(QString::fromLatin1(stored.data(), length), header.Password));
}

void WriteProtected(TFieldWriter &f, const TFileHeader &header, const QString &text)
{
    if (header.PP != ProtectionMarker) return f.ES(text, header.Password);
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
constexpr qint64 HeaderBlock = 4096;

quint16 CheckedCount(int count, const char *what)
{
    if (count > 0xFFFF)
        throw ERangeError(QStringLiteral("An exercise can hold at most 65535 %1; this one has %2.")
                              .arg(QString::fromLatin1(what))
                              .arg(count));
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
quint8 GenerationOf(const QByteArray &block)
{
    QByteArray sig = block.mid(2, 4);
    const qsizetype zero = sig.indexOf('\0');
    if (zero >= 0) sig.truncate(zero);
    if (sig == "ZX51") return 3;
    if (sig == "ZX50") return 2;
    if (sig.startsWith("41")) return 1;
    return 0;
}

bool HasExerciseExtension(const QString &fileName)
{
    static const QString kinds =
        QStringLiteral(";MLT;MPD;DIC;DEP;WPD;FIL;PHR;FIX;QUE;TRA;STM;WRD;LTE;LTM;STE;LTD;PMD;DEE;PCU;TCU;STD;");
    const QString ext = UpperCaseCp1250(QFileInfo(fileName).suffix());
    return !ext.isEmpty() && kinds.contains(QLatin1Char(';') + ext + QLatin1Char(';'));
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

void TDrill::ReadBody(QIODevice &f)
{
    const QByteArray bytes = f.readAll();
    ReadBody(bytes);
}

void TDrill::ReadBody(const QByteArray &bytes)
{
    TFieldCursor f(bytes);
    ReadHeaderFields(f, Header);
    Header.IsEncrypted = 0;
    const bool extras = HasExtras(Header);
    const bool plain = Header.PP == ProtectionMarker;

    // Counts are only a promise: reading stops where the data ends, and no
    // more is reserved than the data left could hold.
    const qsizetype minQuestion = MinQuestionBytes + (extras ? MinExtrasBytes : 0);
    const qsizetype minAnswer = MinAnswerBytes + (extras ? MinExtrasBytes : 0);
    Questions.Reserve(Questions.Count() + int(std::min<qsizetype>(Header.QuestionCount, f.Left() / minQuestion)));
    for (int qi = 0; qi < Header.QuestionCount && !f.AtEnd(); ++qi) {
        TQuestionItem &q = Questions.Add();
        f.W(q.QuestionNo);
        q.Question = ReadProtected(f, Header, plain);
        f.W(q.HelpIndex);
        f.W(q.AnswersCount);
        f.W(q.CCount);
        f.S(q.WaveFile);
        f.S(q.PictureFile);
        f.S(q.Prefix);
        q.ItemType = Header.FileType;
        if (extras) ReadExtras(f, q);
        q.Answers.Reserve(int(std::min<qsizetype>(q.AnswersCount, f.Left() / minAnswer)));
        for (int ai = 0; ai < q.AnswersCount && !f.AtEnd(); ++ai) {
            TAnswerItem &a = q.Answers.Add();
            f.W(a.AnswerNo);
            a.Answer = ReadProtected(f, Header, plain);
            f.S(a.WaveFile);
            if (extras) ReadExtras(f, a);
        }
    }
}

void TDrill::LoadFromDevice(QIODevice &device, const QString &password, bool clearFirst)
{
    if (clearFirst) Clear();
    Header.Password = password;
    try {
        ReadBody(device);
    } catch (...) {
        CurrentIndex = Questions.IsEmpty() ? -1 : 0;
        throw;
    }
    CurrentIndex = Questions.IsEmpty() ? -1 : 0;
}

void TDrill::Load(const QString &fileName, const QString &password, bool convert, bool clearFirst)
{
    const QString name = ExpandName(fileName);
    RequireFile(name);
    if (convert) ConvertWhenNeeded(name);
    QFile file(name);
    OpenForReading(file, name);
    if (clearFirst) Clear();
    FileName = name;
    LoadFromDevice(file, password, false);
}

void TDrill::LoadFromFile(const QString &fileName, const QString &password) { Load(fileName, password, true, true); }

void TDrill::LoadNoConvert(const QString &fileName, const QString &password) { Load(fileName, password, false, true); }

void TDrill::AppendFromFile(const QString &fileName, const QString &password) { Load(fileName, password, true, false); }

void LoadNoConvert(TDrill &drill, const QString &fileName, const QString &password)
{
    drill.LoadNoConvert(fileName, password);
}

void RemoveEmptyAnswers(TDrill &drill, int questionIndex)
{
    TQuestionItem &q = drill.Questions.GetItem(questionIndex);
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

bool TDrill::WriteRange(QIODevice &device, int first, int count)
{
    const QByteArray bytes = RangeBytes(first, count);
    return device.write(bytes) == bytes.size();
}

QByteArray TDrill::RangeBytes(int first, int count)
{
    const int last = std::min(Questions.Count(), first + count);
    TFieldWriter f(qsizetype(512) + qsizetype(std::max(0, last - first)) * 256);
    f.S(Header.AppSig);
    f.S(Header.AppName);
    if (Header.PP == ProtectionMarker) f.S(ProtectionMarker);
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

    for (int qi = std::max(0, first); qi < last; ++qi) {
        if (Header.FileType < 2) RemoveEmptyAnswers(*this, qi);
        TQuestionItem &q = Questions[qi];
        q.AnswersCount = CheckedCount(q.Answers.Count(), "answers in a question");
        f.W(q.QuestionNo);
        WriteProtected(f, Header, q.Question);
        f.W(q.HelpIndex);
        f.W(q.AnswersCount);
        f.W(q.CCount);
        f.S(q.WaveFile);
        f.S(q.PictureFile);
        f.S(q.Prefix);
        WriteExtras(f, q);
        for (const TAnswerItem &a : q.Answers) {
            f.W(a.AnswerNo);
            WriteProtected(f, Header, a.Answer);
            f.S(a.WaveFile);
            WriteExtras(f, a);
        }
    }
    return f.Take();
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
        Header.QuestionCount = CheckedCount(written, "questions");
    } catch (const EZXError &e) {
        FLastError = e.Message;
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
    if (!refused.isEmpty()) FLastError = refused;
    return saved;
}

bool TDrill::SaveToFile(const QString &fileName) { return SaveRange(fileName, 0, Questions.Count()); }

QByteArray TDrill::SaveToBytes()
{
    FLastError.clear();
    Header.AppSig = CurrentSig;
    Header.AppName = WriterName;
    Header.QuestionCount = CheckedCount(Questions.Count(), "questions");
    return RangeBytes(0, Questions.Count());
}

void TDrill::ReadHeader(const QString &fileName, TFileHeader &header)
{
    // One resolution of the name and, for a current file, one open and one
    // block read: the list of a large folder reads thousands of headers.
    const QString name = ExpandName(fileName);
    QFile file(name);
    QByteArray block;
    const bool opened = file.open(QIODevice::ReadOnly);
    if (opened) block = file.read(HeaderBlock);
    if (!opened) {
        RequireFile(name);
        OpenForReading(file, name);
    }
    const quint8 generation = HasExerciseExtension(name) ? GenerationOf(block) : 4;
    if (generation != 3) {
        file.close();
        if (!TheConverter)
            throw EZXError(QStringLiteral("The file \"%1\" is not an exercise of this version and cannot be converted.").arg(name));
        TheConverter->Convert(name, generation);
        OpenForReading(file, name);
        block = file.read(HeaderBlock);
    }
    const QString password = header.Password;
    ReadHeaderFromBlock(file, block, header);
    header.Password = password;
}

void TDrill::ReadHeaderNoConvert(const QString &fileName, TFileHeader &header)
{
    const QString name = ExpandName(fileName);
    quint8 generation = 3;
    if (NeedsConversion(name, generation)) {
        header.AppSig = QStringLiteral("Not ZX51");
        return;
    }
    QFile file(name);
    OpenForReading(file, name);
    const QString password = header.Password;
    ReadHeaderFields(file, header);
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
    if (!HasExerciseExtension(fileName)) {
        generation = 4;
        return true;
    }
    QString name = ExpandName(fileName);
    if (name.startsWith(QLatin1Char(' '))) name.remove(0, 1);
    generation = 0;
    QFile file(name);
    if (file.open(QIODevice::ReadOnly)) generation = GenerationOf(file.read(6));
    return generation != 3;
}
