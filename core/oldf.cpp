#include "core/oldf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include "core/hmsg.h"
#include "core/tools.h"
#include "platform/Cp1250.h"
#include "platform/Errors.h"
#include "platform/FileLookup.h"

TConverter *Converter = nullptr;

namespace {

enum : int { MLT = 0, MPD = 1, DIC = 2, DEP = 3, WPD = 4, FIL = 5, PHR = 6, FIX = 7, QUE = 8, TRA = 9 };

// Texts of the "41" generation are read up to their first zero byte, and
// never more than this many bytes of a field.
constexpr int OldTextLimit = 501;

[[noreturn]] void Refuse(const QString &name)
{
    throw EZXError(QStringLiteral("The file \"%1\" is not an exercise of an older version that can be converted.")
                       .arg(name));
}

// Strict reads over the "41" file: a field cut short by the end of the file
// raises EInOutError.
class TOldFields {
public:
    explicit TOldFields(QIODevice &f) : F(f) {}

    QByteArray Bytes(qint64 n)
    {
        const QByteArray data = F.read(n);
        if (data.size() != n)
            throw EInOutError(QString::fromLatin1(ReadBeyondEndText));
        return data;
    }
    quint8 B() { return static_cast<quint8>(Bytes(1)[0]); }
    quint16 W()
    {
        const QByteArray d = Bytes(2);
        return static_cast<quint16>(static_cast<unsigned char>(d[0]) | (static_cast<unsigned char>(d[1]) << 8));
    }
    QString S()
    {
        const quint16 length = W();
        QByteArray text = Bytes(std::min<int>(length, OldTextLimit));
        if (length > OldTextLimit)
            Bytes(length - OldTextLimit);
        const qsizetype zero = text.indexOf('\0');
        if (zero >= 0)
            text.truncate(zero);
        return FromCp1250(text);
    }
    TWaveString WS()
    {
        TWaveString value;
        value.Str = S();
        value.Wave = S();
        return value;
    }
    // A decimal number kept as text; anything else counts as 0.
    quint16 Number()
    {
        bool ok = false;
        const uint v = S().trimmed().toUInt(&ok);
        return ok ? static_cast<quint16>(v) : 0;
    }
    void Skip(qint64 n) { Bytes(n); }
    qint64 Left() const { return F.size() - F.pos(); }

private:
    QIODevice &F;
};

void AddAnswer(TQuestionItem &q, quint16 number, const TWaveString &text)
{
    TAnswerItem &a = q.Answers.Add();
    a.AnswerNo = number;
    a.Answer = text.Str;
    a.WaveFile = text.Wave;
}

// MLT and MPD: five answers, the right one the first with the highest score.
void ReadFiveAnswers(TOldFields &in, TQuestionItem &q)
{
    int best = -1;
    for (int i = 0; i < 5; ++i) {
        const TWaveString answer = in.WS();
        in.WS();
        in.WS();
        const int score = in.B();
        AddAnswer(q, static_cast<quint16>(i), answer);
        if (score > best) {
            best = score;
            q.CCount = static_cast<quint16>(i);
        }
    }
    q.AnswersCount = 5;
}

// One question record of a "41" file; the caller keeps it only when it was
// read whole.
void ReadOld41Record(TOldFields &in, int kind, TQuestionItem &q)
{
    switch (kind) {
    case MLT: {
        const TWaveString question = in.WS();
        q.Question = question.Str;
        q.WaveFile = question.Wave;
        q.HelpIndex = in.Number();
        ReadFiveAnswers(in, q);
        in.W();
        return;
    }
    case MPD:
        q.PictureFile = in.S();
        in.W();
        ReadFiveAnswers(in, q);
        in.W();
        return;
    default:
        break;
    }
    // The typed kinds share one head.
    q.Question = in.WS().Str;
    in.S();
    in.W();
    const quint16 n = in.W();
    in.W();
    in.W();
    in.W();
    q.AnswersCount = n;
    const bool separated = kind == PHR || kind == FIX || kind == QUE || kind == WPD;
    for (int i = 0; i < n; ++i) {
        if (separated && i > 0)
            in.W();
        AddAnswer(q, static_cast<quint16>(i + 1), in.WS());
        in.Skip(4 * 2 + 1);
        if (!separated)
            in.W();
    }
    if (kind == WPD) {
        q.PictureFile = in.S();
    } else if (separated) {
        q.Prefix = in.S();
        in.W();
        try {
            in.W();
        } catch (const EInOutError &) {
            // The last record of some files lacks its final word.
        }
    }
}

QString ExpandName(const QString &fileName)
{
    QString name = ResolveDrillName(fileName);
    if (!QFileInfo(name).isFile()) {
        const QString found = FindFileNoCase(name);
        if (!found.isEmpty())
            name = found;
    }
    return name;
}

void RenameOrFail(const QString &from, const QString &to)
{
    // The backup is made by renaming the exercise: a failure is the
    // exercise's, told with the system's reason.
    int failed = EEXIST;
    if (!QFileInfo::exists(to))
        failed = ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 ? 0 : errno;
    if (failed) throw EZXError(WriteFailureMessage(from, SystemErrorMessage(failed)));
    ClearLookupCache();
}

// Writes the converted exercise; keeps the original as a backup first when
// target is its own place, and puts it back when the write fails.
TConvertOverwriteQuestion OverwriteQuestion;

bool SameFile(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

void SaveConverted(TDrill &drill, const QString &source, const QString &target, bool keepBackup)
{
    QString backup;
    if (keepBackup) {
        backup = FreeBackupName(source);
        RenameOrFail(source, backup);
    }
    if (!drill.SaveToFile(target)) {
        const QString reason = drill.LastError();
        if (keepBackup && !QFileInfo::exists(source))
            QFile::rename(backup, source);
        ClearLookupCache();
        // The writer's text names the target and says why.
        throw EZXError(reason);
    }
    ClearLookupCache();
}

} // namespace

void SetConvertOverwriteQuestion(TConvertOverwriteQuestion question) { OverwriteQuestion = std::move(question); }

int OldKindIndex(const QString &fileName)
{
    static const QStringList kinds{"MLT", "MPD", "DIC", "DEP", "WPD", "FIL",
                                   "PHR", "FIX", "QUE", "TRA", "VOC", "STD"};
    return static_cast<int>(kinds.indexOf(UpperCaseCp1250(QFileInfo(fileName).suffix())));
}

void ReadOld41(TDrill &drill, QIODevice &f, int oldKind)
{
    const QString name = drill.FileName;
    drill.Clear();
    drill.FileName = name;
    // No record layout exists for these; reading them as records would never end.
    if (oldKind < MLT || oldKind > TRA)
        Refuse(name);
    TOldFields in(f);
    TFileHeader &h = drill.Header;
    in.S();   // signature
    in.B();   // kind: the extension decides
    h.FileType = static_cast<quint8>(oldKind);
    h.HelpIndex = in.Number();
    in.B();
    h.RandomOrder = in.B();
    h.Minimum = in.B();
    for (int i = 0; i < 3; ++i)
        in.S();
    h.Instruction1 = in.WS();
    h.Description1 = in.WS();
    h.Additional1 = in.WS();
    h.Instruction2 = in.WS();
    h.Description2 = in.WS();
    h.Additional2 = in.WS();
    in.Skip(8);
    h.Difficulty = 0;

    while (in.Left() > 2) {
        TQuestionItem q;
        try {
            ReadOld41Record(in, oldKind, q);
        } catch (const EInOutError &) {
            continue;   // a record cut short by the end of the file is dropped
        }
        TQuestionItem &kept = drill.Questions.Add();
        kept.Assign(q);
        kept.ItemType = h.FileType;
        for (const TAnswerItem &a : q.Answers)
            kept.Answers.Add().Assign(a);
    }
    drill.CurrentIndex = drill.Questions.IsEmpty() ? -1 : 0;
}

void ReadOldest(TDrill &drill, const QStringList &lines, int oldKind)
{
    int groupSize = 0;
    switch (oldKind) {
    case MLT: case FIL: groupSize = 8; break;
    case DIC: case DEP: groupSize = 7; break;
    case PHR: case FIX: case QUE: case TRA: groupSize = 12; break;
    case OldKindSTD: groupSize = 2; break;
    default: break;
    }
    const QString name = drill.FileName;
    drill.Clear();
    drill.FileName = name;
    // MPD, WPD and VOC files never had this form: there is no group to read.
    if (groupSize == 0)
        Refuse(name);

    auto line = [&lines](int i) { return i < lines.size() ? lines[i] : QString(); };
    TFileHeader &h = drill.Header;
    h.FileType = static_cast<quint8>(oldKind == OldKindSTD ? 20 : oldKind);
    h.Description2.Str = line(0);
    h.Description1.Str = line(1);
    int first = 2;
    if (oldKind != MLT) {
        for (int i = 2; i < 7; ++i)
            h.Instruction2.Str += line(i);
        for (int i = 7; i < 12; ++i)
            h.Instruction1.Str += line(i);
        first = 12;
    }
    h.HelpIndex = 0;
    h.RandomOrder = 1;
    h.Difficulty = 0;

    const bool prefixed = oldKind == PHR || oldKind == FIX || oldKind == QUE || oldKind == TRA;
    const bool prefixInAnswers = oldKind == PHR || oldKind == QUE;
    // Only whole groups: a file that ends inside one loses that part-group.
    for (int g = first; g + groupSize <= lines.size(); g += groupSize) {
        TQuestionItem &q = drill.Questions.Add();
        q.Question = lines[g];
        q.ItemType = h.FileType;
        q.AnswersCount = static_cast<quint16>(groupSize - (prefixed ? 2 : 1));
        int from = g + 1;
        int last = g + groupSize - 1;
        int number = 0;
        if (prefixed) {
            q.Prefix = lines[from++];
            number = 1;
        }
        if (oldKind == MLT)
            --last;   // the group's last line names the right answer
        for (int i = from; i <= last; ++i) {
            if (lines[i].isEmpty())
                continue;
            TAnswerItem &a = q.Answers.Add();
            a.AnswerNo = static_cast<quint16>(number);
            a.Answer = prefixInAnswers ? q.Prefix + QLatin1Char(' ') + lines[i] : lines[i];
            q.CCount = static_cast<quint16>(number);
            ++number;
        }
        if (oldKind == MLT) {
            static const QStringList letters{"a", "b", "c", "d", "e"};
            const int c = static_cast<int>(letters.indexOf(lines[g + groupSize - 1]));
            q.CCount = static_cast<quint16>(c < 0 ? 0 : c);
        }
    }
    drill.CurrentIndex = drill.Questions.IsEmpty() ? -1 : 0;
}

void ReadOld41(TDrill &drill, const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    drill.FileName = FileName;
    ReadOld41(drill, file, OldKindIndex(FileName));
}

void ReadOldest(TDrill &drill, const QString &FileName)
{
    QStringList lines;
    if (!QFileInfo(FileName).isFile() || !LoadStringsFromFile(lines, FileName))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\".").arg(FileName));
    drill.FileName = FileName;
    ReadOldest(drill, lines, OldKindIndex(FileName));
}

QString FreeBackupName(const QString &FileName)
{
    const QString base = FileName + QStringLiteral(".BAK");
    QString candidate = base;
    // Backups from Windows may differ in letter case: they still count as taken.
    for (int n = 1; QFileInfo::exists(candidate) || !ResolvePathCase(candidate).isEmpty(); ++n)
        candidate = base + QString::number(n);
    return candidate;
}

void TConverter::Read(TDrill &drill, const QString &name, quint8 generation)
{
    switch (generation) {
    case 1:
        ReadOld41(drill, name);
        break;
    case 2:
    case 3: {
        // A protected file is read with its own password, so its texts survive
        // and it is written back under the same protection.
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(name, file.errorString()));
        TFileHeader header;
        ReadHeaderFields(file, header);
        file.close();
        LoadNoConvert(drill, name, header.StoredPassword);
        break;
    }
    default:
        ReadOldest(drill, name);
        break;
    }
}

void TConverter::Convert(const QString &FileName, quint8 Generation)
{
    const QString name = ExpandName(FileName);
    TDrill work;
    Read(work, name, Generation);
    SaveConverted(work, name, name, true);
}

void TConverter::ConvertTo(const QString &FileName, const QString &DestFolder, QString &NewName, quint8 Generation)
{
    const QString name = ExpandName(FileName);
    TDrill local;
    TDrill &drill = Drill ? *Drill : local;
    Read(drill, name, Generation);

    const QFileInfo source(name);
    const QString folder = QDir::cleanPath(QDir(DestFolder).absolutePath());
    const bool ownFolder = SameTextCp1250(folder, QDir::cleanPath(source.absolutePath()))
        || QFileInfo(folder).canonicalFilePath() == source.canonicalPath();
    QString target = ownFolder ? name : folder + QLatin1Char('/') + source.fileName();

    QString ext;
    switch (drill.Header.FileType) {
    case DEP: ext = QStringLiteral("dic"); break;
    case QUE: ext = QStringLiteral("phr"); break;
    case FIL: ext = QStringLiteral("tra"); break;
    default: break;
    }
    if (!ext.isEmpty()) {
        const QFileInfo t(target);
        const QString suffix = t.suffix();
        target = (suffix.isEmpty() ? target + QLatin1Char('.') : target.left(target.size() - suffix.size())) + ext;
    }
    // Old multiple-choice exercises fill their gaps with the right answer.
    if (drill.Header.FileType == MLT && drill.Header.WordField2 % 2 == 0)
        ++drill.Header.WordField2;

    // Another file of that name (in any letter case) is kept unless the user
    // lets it go; the source itself is never "another file".
    NewName.clear();
    const QString existing = QFileInfo(target).isFile() ? target : FindFileNoCase(target);
    if (!existing.isEmpty() && !SameFile(existing, name)) {
        if (!OverwriteQuestion || !OverwriteQuestion(existing)) return;
        target = existing;
    }
    SaveConverted(drill, name, target, ownFolder);
    NewName = target;
}
