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
QString ReadProtected(QIODevice &f, const TFileHeader &header)
{
    const QByteArray stored = ReadSBytes(f);
    if (header.PP == ProtectionMarker) return FromCp1250(UnscrambleText(stored));
    const qsizetype zero = stored.indexOf('\0');
    const QByteArray hex = zero < 0 ? stored : stored.left(zero);
    return FromCp1250(DecryptBytes(QString::fromLatin1(hex), header.Password));
}

bool WriteProtected(QIODevice &f, const TFileHeader &header, const QString &text)
{
    if (header.PP == ProtectionMarker) return WriteSBytes(f, ScrambleText(ToCp1250(text)));
    return WriteES(f, text, header.Password);
}

template <class Record>
void ReadExtras(QIODevice &f, Record &r)
{
    ReadW(f, r.WordField1);
    ReadW(f, r.WordField2);
    ReadW(f, r.WordField3);
    ReadW(f, r.WordField4);
    ReadS(f, r.StringField1);
    ReadS(f, r.StringField2);
    ReadS(f, r.StringField3);
    ReadS(f, r.StringField4);
}

template <class Record>
bool WriteExtras(QIODevice &f, const Record &r)
{
    bool ok = WriteW(f, r.WordField1);
    ok = WriteW(f, r.WordField2) && ok;
    ok = WriteW(f, r.WordField3) && ok;
    ok = WriteW(f, r.WordField4) && ok;
    ok = WriteS(f, r.StringField1) && ok;
    ok = WriteS(f, r.StringField2) && ok;
    ok = WriteS(f, r.StringField3) && ok;
    ok = WriteS(f, r.StringField4) && ok;
    return ok;
}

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

void ReadHeaderFields(QIODevice &f, TFileHeader &h)
{
    ReadS(f, h.AppSig);
    ReadS(f, h.AppName);
    ReadS(f, h.PP);
    ReadES(f, h.StoredPassword, ExerciseKeyText);
    h.IsEncrypted = h.PP != ProtectionMarker ? 1 : 0;
    quint16 fileType = h.FileType;
    ReadW(f, fileType);
    h.FileType = static_cast<quint8>(fileType & 0xFF);
    ReadWS(f, h.Description1);
    ReadWS(f, h.Description2);
    ReadWS(f, h.Instruction1);
    ReadWS(f, h.Instruction2);
    ReadW(f, h.HelpIndex);
    ReadW(f, h.Minimum);
    ReadB(f, h.RandomOrder);
    ReadW(f, h.Difficulty);
    ReadWS(f, h.Additional1);
    ReadWS(f, h.Additional2);
    ReadW(f, h.QuestionCount);
    if (HasExtras(h)) ReadExtras(f, h);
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
    ReadHeaderFields(f, Header);
    Header.IsEncrypted = 0;
    const bool extras = HasExtras(Header);

    // Counts are only a promise: reading stops where the data ends.
    for (int qi = 0; qi < Header.QuestionCount && !f.atEnd(); ++qi) {
        TQuestionItem &q = Questions.Add();
        ReadW(f, q.QuestionNo);
        q.Question = ReadProtected(f, Header);
        ReadW(f, q.HelpIndex);
        ReadW(f, q.AnswersCount);
        ReadW(f, q.CCount);
        ReadS(f, q.WaveFile);
        ReadS(f, q.PictureFile);
        ReadS(f, q.Prefix);
        q.ItemType = Header.FileType;
        if (extras) ReadExtras(f, q);
        for (int ai = 0; ai < q.AnswersCount && !f.atEnd(); ++ai) {
            TAnswerItem &a = q.Answers.Add();
            ReadW(f, a.AnswerNo);
            a.Answer = ReadProtected(f, Header);
            ReadS(f, a.WaveFile);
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

bool TDrill::WriteRange(QIODevice &f, int first, int count)
{
    bool ok = WriteS(f, Header.AppSig);
    ok = WriteS(f, Header.AppName) && ok;
    if (Header.PP == ProtectionMarker) ok = WriteS(f, ProtectionMarker) && ok;
    else ok = WriteES(f, ProtectionMarker, Header.Password) && ok;
    ok = WriteES(f, Header.Password, ExerciseKeyText) && ok;
    ok = WriteW(f, Header.FileType) && ok;
    ok = WriteWS(f, Header.Description1) && ok;
    ok = WriteWS(f, Header.Description2) && ok;
    ok = WriteWS(f, Header.Instruction1) && ok;
    ok = WriteWS(f, Header.Instruction2) && ok;
    ok = WriteW(f, Header.HelpIndex) && ok;
    ok = WriteW(f, Header.Minimum) && ok;
    ok = WriteB(f, Header.RandomOrder) && ok;
    ok = WriteW(f, Header.Difficulty) && ok;
    ok = WriteWS(f, Header.Additional1) && ok;
    ok = WriteWS(f, Header.Additional2) && ok;
    ok = WriteW(f, Header.QuestionCount) && ok;
    ok = WriteExtras(f, Header) && ok;

    const int last = std::min(Questions.Count(), first + count);
    for (int qi = std::max(0, first); qi < last; ++qi) {
        if (Header.FileType < 2) RemoveEmptyAnswers(*this, qi);
        TQuestionItem &q = Questions[qi];
        q.AnswersCount = CheckedCount(q.Answers.Count(), "answers in a question");
        ok = WriteW(f, q.QuestionNo) && ok;
        ok = WriteProtected(f, Header, q.Question) && ok;
        ok = WriteW(f, q.HelpIndex) && ok;
        ok = WriteW(f, q.AnswersCount) && ok;
        ok = WriteW(f, q.CCount) && ok;
        ok = WriteS(f, q.WaveFile) && ok;
        ok = WriteS(f, q.PictureFile) && ok;
        ok = WriteS(f, q.Prefix) && ok;
        ok = WriteExtras(f, q) && ok;
        for (const TAnswerItem &a : q.Answers) {
            ok = WriteW(f, a.AnswerNo) && ok;
            ok = WriteProtected(f, Header, a.Answer) && ok;
            ok = WriteS(f, a.WaveFile) && ok;
            ok = WriteExtras(f, a) && ok;
        }
    }
    return ok;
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
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteRange(buffer, 0, Questions.Count());
    return buffer.data();
}

void TDrill::ReadHeader(const QString &fileName, TFileHeader &header)
{
    const QString name = ExpandName(fileName);
    RequireFile(name);
    ConvertWhenNeeded(name);
    QFile file(name);
    OpenForReading(file, name);
    const QString password = header.Password;
    ReadHeaderFields(file, header);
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
    static const QString kinds =
        QStringLiteral(";MLT;MPD;DIC;DEP;WPD;FIL;PHR;FIX;QUE;TRA;STM;WRD;LTE;LTM;STE;LTD;PMD;DEE;PCU;TCU;STD;");
    const QString ext = UpperCaseCp1250(QFileInfo(fileName).suffix());
    if (ext.isEmpty() || !kinds.contains(QLatin1Char(';') + ext + QLatin1Char(';'))) {
        generation = 4;
        return true;
    }
    QString name = ExpandName(fileName);
    if (name.startsWith(QLatin1Char(' '))) name.remove(0, 1);
    generation = 0;
    QFile file(name);
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray sig = file.read(6).mid(2);
        const qsizetype zero = sig.indexOf('\0');
        if (zero >= 0) sig.truncate(zero);
        if (sig == "ZX51") generation = 3;
        else if (sig == "ZX50") generation = 2;
        else if (sig.startsWith("41")) generation = 1;
    }
    return generation != 3;
}
