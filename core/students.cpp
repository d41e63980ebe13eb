#include "core/students.h"

#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/marks.h"
#include "core/tools.h"
#include "platform/Cp1250.h"
#include "platform/FileLookup.h"
#include "platform/IniFile.h"
#include "platform/RawFile.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <fcntl.h>
#include <sys/file.h>
#include <ctime>
#include <unistd.h>

const QString StatisticsSignature = QStringLiteral("Zentarix 5.0 statistics");
const QString DefaultStudentKey = QStringLiteral("DSN");

TStudents *Students = nullptr;
TStatisticsSummary *StatisticsSummary = nullptr;

namespace {

const QDate DayZero(1899, 12, 30);
constexpr double MsecsPerDay = 86400000.0;

// Students, or results of a student (results true).
void CheckWordCount(int count, bool results)
{
    if (count > 0xFFFF)
        throw ERangeError(
            results ? FormatLocalMessage("hmsgTooManyResults",
                                         "Plik uczniów mieści najwyżej 65535 wyników ucznia; jest ich %d.",
                                         "The students file holds at most 65535 results of a student; there are %d.",
                                         {qint64(count)})
                    : FormatLocalMessage("hmsgTooManyStudents", "Plik uczniów mieści najwyżej 65535 uczniów; jest ich %d.",
                                         "The students file holds at most 65535 students; there are %d.",
                                         {qint64(count)}));
}

// The result fields shared by the students file and the flat records.
void WriteResultFields(TFieldWriter &out, const TStatItem &item)
{
    out.S(item.FileName);
    out.B(item.IsTest);
    out.D(item.Date);
    out.B(item.Mark);
    out.W(item.Attempts);
    out.W(item.Questions);
    out.W(item.CorrectAnswers);
    out.W(item.WrongAnswers);
    out.D(item.Duration);
}

// A flat record: the stored student name and the result.
void WriteFlatRecord(TFieldWriter &out, const QString &storedName, const TStatItem &item)
{
    out.S(storedName);
    WriteResultFields(out, item);
}

QString StoredStudentName(const QString &name)
{
    return name == DefaultStudent ? DefaultStudentKey : name;
}

QString SystemError(const QString &fileName, int error)
{
    return WriteFailureMessage(fileName, SystemErrorMessage(error));
}

// A file that is there but did not open (errno of the attempt).
QString OpenProblem(const QFile &file, int error)
{
    return ReadFailureMessage(file.fileName(), SystemErrorMessage(error != 0 ? error : EIO));
}

} // namespace

double DateTimeToDays(const QDateTime &moment)
{
    const QDateTime local = moment.toLocalTime();
    return static_cast<double>(DayZero.daysTo(local.date()))
           + local.time().msecsSinceStartOfDay() / MsecsPerDay;
}

QDateTime DaysToDateTime(double days)
{
    // The whole part counts days, the fraction is the time of day, also
    // before day zero (-1.25 is the day before at 06:00).
    const double whole = std::trunc(days);
    const int msecs = static_cast<int>(std::lround(std::fabs(days - whole) * MsecsPerDay));
    QDateTime moment(DayZero.addDays(static_cast<qint64>(whole)), QTime(0, 0), Qt::LocalTime);
    return moment.addMSecs(msecs);
}

std::optional<int> StoredPercent(quint16 correctAnswers, quint16 questions)
{
    if (questions == 0) return std::nullopt;
    return RoundedPercent(correctAnswers, questions);
}

namespace {

std::optional<int> PercentOf(bool storedPercent, quint8 mark, quint16 correctAnswers, quint16 questions)
{
    if (storedPercent) return qMin<int>(mark, 100);
    return StoredPercent(correctAnswers, questions);
}

} // namespace

std::optional<int> ShownPercent(const TStatItem &item, bool mixedKind)
{
    return PercentOf(mixedKind && item.IsTest == 1, item.Mark, item.CorrectAnswers, item.Questions);
}

std::optional<int> ShownPercent(const TStatisticRec &rec, bool mixedKind)
{
    return PercentOf(mixedKind && !rec.OnlyLearn, rec.Mark, rec.CorrectAnswers, rec.Questions);
}

int TStats::IndexOfFile(const QString &FileName) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (GetItem(i).FileName == FileName) return i;
    return -1;
}

void TStatisticsSummary::Clear()
{
    FKeys.clear();
    FRecords.clear();
    FIndex.clear();
    FSource.reset();
    FStudent.clear();
    FSuffix.clear();
    FPartial = false;
}

int TStatisticsSummary::Count() const
{
    Whole();
    return static_cast<int>(FKeys.size());
}

const QString &TStatisticsSummary::Key(int index) const
{
    Whole();
    return FKeys.at(index);
}

TStatisticRec &TStatisticsSummary::Record(int index)
{
    Whole();
    return *FRecords.at(index);
}

int TStatisticsSummary::IndexOf(const QString &key) const
{
    const QString upper = UpperCaseCp1250(key);
    if (FPartial && !upper.endsWith(FSuffix)) Whole();
    return FIndex.value(upper, -1);
}

TStatisticRec *TStatisticsSummary::Find(const QString &key)
{
    const int index = IndexOf(key);
    return index < 0 ? nullptr : FRecords[index].get();
}

const TStatisticRec *TStatisticsSummary::Find(const QString &key) const
{
    const int index = IndexOf(key);
    return index < 0 ? nullptr : FRecords[index].get();
}

TStatisticRec &TStatisticsSummary::FindOrAdd(const QString &key)
{
    Whole();
    // Records added from outside make it no longer the summary of its students.
    FSource.reset();
    const QString upper = UpperCaseCp1250(key);
    if (const auto it = FIndex.constFind(upper); it != FIndex.constEnd()) return *FRecords[*it];
    FIndex.insert(upper, static_cast<int>(FKeys.size()));
    FKeys.append(key);
    FRecords.push_back(std::make_unique<TStatisticRec>());
    return *FRecords.back();
}

void TStatisticsSummary::Summarise(const std::shared_ptr<const TStudents> &students, const QString &student)
{
    if (!students || (students == FSource && student == FStudent)) return;
    students->BuildSummary(*this, student);
    FSource = students;
    FStudent = student;
    FSuffix = QLatin1Char(';') + UpperCaseCp1250(student);
    FPartial = true;
}

void TStatisticsSummary::Whole() const
{
    if (!FPartial) return;
    auto *self = const_cast<TStatisticsSummary *>(this);
    const std::shared_ptr<const TStudents> source = FSource;
    const QString student = FStudent, suffix = FSuffix;
    source->BuildSummary(*self);
    self->FSource = source;
    self->FStudent = student;
    self->FSuffix = suffix;
}

QString CurrentStudentKey() { return ZXOptions.UseDefaultStudent ? DefaultStudentKey : ZXOptions.StudentName; }

QString DefaultStudentOverrideFile() { return DataDir + QStringLiteral("Data/zx50.usr"); }

QString ReadDefaultStudentName(const QString &languageFile)
{
    const QString own = ReadIniString(DefaultStudentOverrideFile(), QStringLiteral("Main"),
                                      QStringLiteral("DefaultStudentName"));
    if (!own.trimmed().isEmpty()) return own;
    return ReadIniString(languageFile, QStringLiteral("Main"), QStringLiteral("DefaultStudentName"));
}

bool WriteDefaultStudentName(const QString &name, QString *error)
{
    const QString existing = FindFileNoCase(DefaultStudentOverrideFile());
    if (existing.isEmpty()) QDir().mkpath(QFileInfo(DefaultStudentOverrideFile()).absolutePath());
    TIniFile ini(existing.isEmpty() ? DefaultStudentOverrideFile() : existing);
    ini.WriteString(QStringLiteral("Main"), QStringLiteral("DefaultStudentName"), name);
    return ini.UpdateFile(error);
}

TStudents::TPlaces TStudents::ProgramPlaces()
{
    return {DataDir + QStringLiteral("Data/zx50.sta"), ZXOptions.SharedStatisticsFile,
            ProgramDir + ZXOptions.Language.FileName};
}

void TStudents::AddFallbackStudent()
{
    Add().Name = CurrentStudentKey();
}

void TStudents::ReadDefaultStudent(const TPlaces &places)
{
    DefaultStudent = ReadDefaultStudentName(places.LanguageFile);
}

bool TStudents::LoadFromFile(QString *problem) { return LoadFromFile(ProgramPlaces(), problem); }

bool TStudents::LoadFromFile(const TPlaces &places, QString *problem)
{
    bool whole = true;
    const std::shared_ptr<const TStudents> stored = Stored(places, problem, &whole);
    Assign(*stored);
    return whole;
}

namespace {

qint64 WallClockNs()
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

qint64 (*StoredClock)() = WallClockNs;

// A file's times tick in steps (two seconds on FAT, a second on some network
// folders): two writes of one size within a step leave the same stamp. A
// file whose times lay this far before it was read cannot be written again
// without its stamp changing.
constexpr qint64 SettledNs = 3000000000;

// The students a file held when it was last read or written here.
struct TStoredRead {
    QString Path;
    QString Default;     // DefaultStudent they were read with: names equal to it read as "DSN"
    TFileStamp Stamp;
    bool Settled = false;   // the stamp alone tells a change
    QByteArray Bytes;
    bool Whole = true;      // Bytes end with a whole record
    std::shared_ptr<const TStudents> Students;
};

// [0] the students file, [1] the shared results file.
TStoredRead &StoredRead(bool flat)
{
    static TStoredRead reads[2];
    return reads[flat ? 1 : 0];
}

int Parses = 0, Reads = 0;

// The whole file through one descriptor; false (errno in error) when it
// cannot be opened or read.
bool ReadStamped(const QString &path, QByteArray &bytes, TFileStamp &before, TFileStamp &after, int &error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    bool ok = ReadFileStamp(fd, before);
    bytes.clear();
    // Room for the last read that finds the end too: the bytes are not moved.
    if (ok) bytes.reserve(qsizetype(qBound<qint64>(0, before.Size, qint64(1) << 30)) + 64 * 1024);
    if (ok) {
        error = ReadToEnd(fd, bytes);
        ok = error == 0;
    }
    if (ok && !ReadFileStamp(fd, after)) ok = false, error = errno;
    ::close(fd);
    if (!ok && error == 0) error = EIO;
    return ok;
}

std::shared_ptr<TStudents> ParseStudents(const QByteArray &bytes, bool flat, bool *whole = nullptr)
{
    auto students = std::make_shared<TStudents>();
    const bool all = flat ? students->ReadFlatRecords(bytes) : true;
    if (whole) *whole = all;
    if (!flat) students->ReadStudents(bytes);
    ++Parses;
    return students;
}

// The students of a file that is there; nullptr (errno in error) when it
// cannot be read.
std::shared_ptr<const TStudents> ReadStoredFile(const QString &path, bool flat, int &error)
{
    TStoredRead &read = StoredRead(flat);
    const bool same = read.Students && read.Path == path && read.Default == DefaultStudent;
    TFileStamp stamp;
    if (same && read.Settled && ReadFileStamp(path, stamp) && stamp == read.Stamp) return read.Students;

    const qint64 start = StoredClock();
    ++Reads;
    QByteArray bytes;
    TFileStamp before, after;
    if (!ReadStamped(path, bytes, before, after, error)) {
        // What could be read of a file that failed midway is read, as the
        // readers always did, and kept nowhere.
        if (bytes.isEmpty()) return nullptr;
        read = TStoredRead();
        return ParseStudents(bytes, flat);
    }
    if (!same || bytes != read.Bytes) {
        read.Students = ParseStudents(bytes, flat, &read.Whole);
        read.Path = path;
        read.Default = DefaultStudent;
        read.Bytes = bytes;
    }
    read.Stamp = before;
    read.Settled = after == before && qMax(before.ModifiedNs, before.ChangedNs) + SettledNs < start;
    return read.Students;
}

QString ReadProblem(const QString &path, int error)
{
    return ReadFailureMessage(path, SystemErrorMessage(error != 0 ? error : EIO));
}

} // namespace

int TStudents::StoredParses() { return Parses; }

int TStudents::StoredReads() { return Reads; }

void TStudents::SetStoredClock(qint64 (*clock)()) { StoredClock = clock ? clock : WallClockNs; }

std::shared_ptr<const TStudents> TStudents::Stored(QString *problem, bool *whole)
{
    return Stored(ProgramPlaces(), problem, whole);
}

std::shared_ptr<const TStudents> TStudents::Stored(const TPlaces &places, QString *problem, bool *whole)
{
    bool all = true;
    ReadDefaultStudent(places);
    if (!places.SharedFile.isEmpty()) {
        const QString existing = FindFileNoCase(places.SharedFile);
        int error = ENOENT;
        if (!existing.isEmpty())
            if (std::shared_ptr<const TStudents> shared = ReadStoredFile(existing, true, error)) {
                if (whole) *whole = true;
                return shared;
            }
        // The shared file is away (a network folder not mounted, say): work
        // from the local file instead of starting over with one student, so
        // that the next save does not wipe it.
        if (problem) *problem = ReadProblem(existing.isEmpty() ? places.SharedFile : existing, error);
        all = false;
    }
    const QString existing = FindFileNoCase(places.StudentsFile);
    if (!existing.isEmpty()) {
        int error = 0;
        if (std::shared_ptr<const TStudents> local = ReadStoredFile(existing, false, error)) {
            if (whole) *whole = all;
            return local;
        }
        if (problem && all) *problem = ReadProblem(existing, error);
        all = false;
    }
    auto fallback = std::make_shared<TStudents>();
    fallback->AddFallbackStudent();
    if (whole) *whole = all;
    return fallback;
}

void TStudents::Assign(const TStudents &other)
{
    if (&other == this) return;
    Clear();
    Reserve(other.Count());
    for (const TStudentItem &student : other) {
        TStudentItem &copy = Add();
        copy.Name = student.Name;
        copy.Stats.CopyFrom(student.Stats);
    }
}

bool TStudents::LoadShared(QString *problem) { return LoadShared(ProgramPlaces(), problem); }

bool TStudents::LoadShared(const TPlaces &places, QString *problem)
{
    Clear();
    ReadDefaultStudent(places);
    const QString existing = FindFileNoCase(places.SharedFile);
    QFile file(existing);
    errno = 0;
    if (existing.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        if (problem)
            *problem = existing.isEmpty() ? ReadFailureMessage(places.SharedFile, SystemErrorMessage(ENOENT))
                                          : OpenProblem(file, errno);
        AddFallbackStudent();
        return false;
    }
    ReadFlatRecords(file);
    return true;
}

namespace {

using TSharedTexts = std::unordered_map<std::string_view, QString>;

// The stored fields straight from a file's bytes, strictly: a field cut by
// the end of the data fails, and what it is part of is left out. Equal texts
// (the same exercise in many results) share one string.
class TResultReader {
public:
    explicit TResultReader(const QByteArray &bytes) : In(bytes), FTexts(FOwnTexts) {}
    // From offset on; the texts are shared with every reader given texts.
    TResultReader(const QByteArray &bytes, qsizetype offset, TSharedTexts &texts)
        : In(bytes.constData() + offset, bytes.size() - offset), FTexts(texts)
    {
    }
    bool AtEnd() const { return In.AtEnd(); }
    bool RanShort() const { return In.RanShort(); }
    qsizetype Offset(const QByteArray &bytes) const { return In.Here() - bytes.constData(); }
    bool Text(QString &text)
    {
        const QByteArrayView raw = CutAtZero(In.SBytes());
        const std::string_view bytes(raw.data(), size_t(raw.size()));
        auto it = FTexts.find(bytes);
        if (it == FTexts.end()) it = FTexts.emplace(bytes, In.Decode(raw.data(), raw.size())).first;
        text = it->second;
        return !In.RanShort();
    }
    // Steps over a whole result; false when the data ends within it.
    bool SkipResult()
    {
        In.SBytes();
        In.Skip(ResultFixedBytes);
        return !In.RanShort();
    }
    bool Word(quint16 &value)
    {
        In.W(value);
        return !In.RanShort();
    }
    bool Result(TStatItem &item)
    {
        Text(item.FileName);
        In.B(item.IsTest);
        In.D(item.Date);
        In.B(item.Mark);
        In.W(item.Attempts);
        In.W(item.Questions);
        In.W(item.CorrectAnswers);
        In.W(item.WrongAnswers);
        In.D(item.Duration);
        return !In.RanShort();
    }

private:
    // IsTest, Date, Mark, Attempts, Questions, CorrectAnswers, WrongAnswers, Duration.
    static constexpr qsizetype ResultFixedBytes = 1 + 8 + 1 + 2 + 2 + 2 + 2 + 8;
    TFieldCursor In;
    TSharedTexts FOwnTexts;
    TSharedTexts &FTexts;
};

// A students file's bytes, where each of its results begins, and the texts
// its results made so far.
struct TResultsFile {
    QByteArray Bytes;
    std::vector<qsizetype> Offsets;
    mutable TSharedTexts Texts;
};

// One student's results, made from the file's bytes as each is first reached.
class TStudentResults : public TItemSource<TStatItem> {
public:
    TStudentResults(std::shared_ptr<const TResultsFile> file, size_t first) : File(std::move(file)), First(first) {}
    void Fill(TStatItem &item, size_t ordinal) const override
    {
        TResultReader in(File->Bytes, File->Offsets[First + ordinal], File->Texts);
        in.Result(item);
    }

private:
    std::shared_ptr<const TResultsFile> File;
    size_t First;   // the student's first result in File->Offsets
};

} // namespace

void TStudents::ReadStudents(QIODevice &f) { ReadStudents(f.readAll()); }

void TStudents::ReadStudents(const QByteArray &bytes)
{
    // A file cut short keeps what it holds completely. The students are read
    // at once, their results only found: each is read when first reached, so
    // that a file of a school's students costs what is asked of it.
    auto file = std::make_shared<TResultsFile>();
    file->Bytes = bytes;
    TResultReader in(file->Bytes);
    QString signature;
    quint16 studentCount = 0;
    if (!in.Text(signature) || !in.Word(studentCount)) return;
    struct TFound {
        TStudentItem *Student;
        size_t First, Count;
    };
    std::vector<TFound> found;
    // Room for as many results as the bytes can hold, touched only as far as used.
    file->Offsets.reserve(size_t(bytes.size() / 28));
    bool whole = true;
    for (int i = 0; i < studentCount && whole; ++i) {
        QString name;
        if (!in.Text(name)) break;
        TStudentItem &student = Add();
        student.Name = StoredStudentName(name);
        quint16 resultCount = 0;
        if (!in.Word(resultCount)) break;
        const size_t first = file->Offsets.size();
        for (int j = 0; j < resultCount; ++j) {
            const qsizetype offset = in.Offset(file->Bytes);
            if (!(whole = in.SkipResult())) break;
            file->Offsets.push_back(offset);
        }
        found.push_back({&student, first, file->Offsets.size() - first});
    }
    for (const TFound &f : found)
        if (f.Count > 0) f.Student->Stats.AddPending(std::make_shared<TStudentResults>(file, f.First), f.Count);
}

void TStudents::ReadFlatRecords(QIODevice &f) { ReadFlatRecords(f.readAll()); }

bool TStudents::ReadFlatRecords(const QByteArray &bytes)
{
    TResultReader in(bytes);
    // The first student of each name, as IndexOfName finds it.
    QHash<QString, int> first;
    for (int i = Count() - 1; i >= 0; --i) first.insert(GetItem(i).Name, i);
    while (!in.AtEnd()) {
        QString name;
        TStatItem item;
        quint16 skipped = 0;
        // Another program may be appending right now: a record that is not
        // whole yet is read next time.
        if (!in.Text(name)) break;
        if (name == StatisticsSignature && (!in.Word(skipped) || !in.Text(name))) break;
        if (!in.Result(item)) break;
        int index = first.value(StoredStudentName(name), -1);
        if (index < 0) {
            index = Count();
            Add().Name = name;
            if (!first.contains(name)) first.insert(name, index);
        }
        GetItem(index).Stats.Add() = item;
    }
    return !in.RanShort();
}

QByteArray TStudents::SaveToBytes() const
{
    CheckWordCount(Count(), false);
    TFieldWriter out;
    out.S(StatisticsSignature);
    out.W(static_cast<quint16>(Count()));
    for (const TStudentItem &student : *this) {
        CheckWordCount(student.Stats.Count(), true);
        out.S(student.Name);
        out.W(static_cast<quint16>(student.Stats.Count()));
        for (const TStatItem &item : student.Stats) WriteResultFields(out, item);
    }
    return out.Take();
}

void TStudents::SaveToFile() { SaveToFile(ProgramPlaces().StudentsFile); }

void TStudents::SaveToFile(const QString &fileName)
{
    const QString existing = FindFileNoCase(fileName);
    const QString path = existing.isEmpty() ? fileName : existing;
    QByteArray bytes;
    try {
        bytes = SaveToBytes();
    } catch (const ERangeError &e) {
        throw ERangeError(WriteFailureMessage(path, e.Message));
    }
    QString error;
    if (!WriteFileSafely(path, bytes, &error)) throw EInOutError(error);
    // The next reader takes these students without parsing the file again,
    // once the file is seen to hold these very bytes.
    TStoredRead &read = StoredRead(false);
    read = TStoredRead();
    if (!ReadFileStamp(path, read.Stamp)) return;
    auto kept = std::make_shared<TStudents>();
    kept->Assign(*this);
    // As reading the file names them.
    for (TStudentItem &student : *kept) student.Name = StoredStudentName(student.Name);
    read.Path = path;
    read.Default = DefaultStudent;
    read.Bytes = bytes;
    read.Students = std::move(kept);
}

QByteArray TStudents::FlatRecord(const QString &storedName, const TStatItem &item)
{
    TFieldWriter out;
    WriteFlatRecord(out, storedName, item);
    return out.Take();
}

void TStudents::AppendResult(const QString &StudentName, const TStatItem &Item, const QString &FileName)
{
    const QByteArray record = FlatRecord(StoredStudentName(StudentName), Item);
    const QString existing = FindFileNoCase(FileName);
    const QString path = existing.isEmpty() ? FileName : existing;

    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) throw EInOutError(SystemError(path, errno));
    // Every program appending to the file takes the lock, and the record goes
    // out in one write: records of two programs never interleave.
    int result;
    do result = ::flock(fd, LOCK_EX); while (result != 0 && errno == EINTR);
    const int lockError = result != 0 ? errno : 0;

    qsizetype written = 0;
    int writeError = 0;
    while (lockError == 0 && written < record.size()) {
        const ssize_t n = ::write(fd, record.constData() + written, static_cast<size_t>(record.size() - written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) { writeError = n < 0 ? errno : EIO; break; }
        written += n;
    }
    const int closeError = ::close(fd) != 0 ? errno : 0;
    if (lockError) throw EInOutError(SystemError(path, lockError));
    if (writeError) throw EInOutError(SystemError(path, writeError));
    if (closeError) throw EInOutError(SystemError(path, closeError));

    // The next reader takes the records read here before and this one
    // without parsing the file again, once it is seen to hold just them.
    TStoredRead &read = StoredRead(true);
    if (!read.Students || !read.Whole || read.Path != path || read.Default != DefaultStudent) return;
    auto kept = std::make_shared<TStudents>();
    kept->Assign(*read.Students);
    kept->ReadFlatRecords(record);
    read.Students = std::move(kept);
    read.Bytes += record;
    read.Settled = false;
}

QByteArray TStudents::ExportToBytes() const
{
    TFieldWriter out;
    for (const TStudentItem &student : *this)
        for (const TStatItem &item : student.Stats) WriteFlatRecord(out, student.Name, item);
    return out.Take();
}

void TStudents::ExportToFile(const QString &FileName)
{
    QString error;
    if (!WriteFileSafely(FileName, ExportToBytes(), &error)) throw EInOutError(error);
}

int TStudents::AddStudent(const QString &Name)
{
    const QString name = StoredStudentName(Name);
    if (IndexOfStudent(name) >= 0) return -1;
    Add().Name = name;
    SaveToFile();
    return Count() - 1;
}

int TStudents::AddStudentRaw(const QString &Name)
{
    if (IndexOfName(Name) >= 0) return -1;
    Add().Name = Name;
    SaveToFile();
    return Count() - 1;
}

int TStudents::IndexOfStudent(const QString &Name) const
{
    const QString wanted = ZXOptions.UseDefaultStudent ? DefaultStudentKey : Name;
    for (int i = 0; i < Count(); ++i)
        if (GetItem(i).Name == wanted) return i;
    return -1;
}

int TStudents::IndexOfName(const QString &Name) const
{
    const QString wanted = StoredStudentName(Name);
    for (int i = 0; i < Count(); ++i)
        if (GetItem(i).Name == wanted) return i;
    return -1;
}

void TStudents::BuildSummary() const
{
    if (StatisticsSummary) BuildSummary(*StatisticsSummary);
}

namespace {

void AddToSummary(TStatisticsSummary &summary, const TStudentItem &student)
{
    for (const TStatItem &item : student.Stats) {
        TStatisticRec &record = summary.FindOrAdd(item.FileName + QLatin1Char(';') + student.Name);
        if (item.IsTest == 0 && !record.OnlyLearn) continue;
        record.OnlyLearn = item.IsTest == 0;
        record.Date = item.Date;
        record.Duration = item.Duration;
        record.Questions = item.Questions;
        record.CorrectAnswers = item.CorrectAnswers;
        record.WrongAnswers = item.WrongAnswers;
        record.Mark = item.Mark;
    }
}

} // namespace

void TStudents::BuildSummary(TStatisticsSummary &summary) const
{
    summary.Clear();
    for (const TStudentItem &student : *this) AddToSummary(summary, student);
}

void TStudents::BuildSummary(TStatisticsSummary &summary, const QString &student) const
{
    summary.Clear();
    // A key "<file>;<student>" can also end the key of another name when
    // one of the two names ends with ";" and the other.
    const QString wanted = UpperCaseCp1250(student);
    const QString endingWanted = QLatin1Char(';') + wanted;
    for (const TStudentItem &other : *this) {
        const QString name = UpperCaseCp1250(other.Name);
        if (name == wanted || name.endsWith(endingWanted) || wanted.endsWith(QLatin1Char(';') + name))
            AddToSummary(summary, other);
    }
}
