#include "core/students.h"

#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/marks.h"
#include "core/tools.h"
#include "platform/Cp1250.h"
#include "platform/FileLock.h"
#include "platform/FileLookup.h"
#include "platform/IniFile.h"
#include "platform/RawFile.h"
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cmath>
#include <exception>
#include <cstring>
#include <future>
#include <string_view>
#include <unordered_map>
#include <fcntl.h>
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

// The rest of a file opened as fd; false (errno in error) when it cannot be
// read. before is the stamp it had when opened.
bool ReadStamped(int fd, const TFileStamp &before, QByteArray &bytes, TFileStamp &after, int &error)
{
    bytes.clear();
    // Room for the last read that finds the end too: the bytes are not moved.
    bytes.reserve(qsizetype(qBound<qint64>(0, before.Size, qint64(1) << 30)) + 64 * 1024);
    error = ReadToEnd(fd, bytes);
    bool ok = error == 0;
    if (ok && !ReadFileStamp(fd, after)) ok = false, error = errno;
    if (!ok && error == 0) error = EIO;
    return ok;
}

std::shared_ptr<TStudents> ParseStudents(const QByteArray &bytes, bool flat, bool *whole = nullptr)
{
    auto students = std::make_shared<TStudents>();
    const bool all = flat ? students->ReadFlatRecords(bytes) : students->ReadStudents(bytes);
    if (whole) *whole = all;
    ++Parses;
    return students;
}

// A students file read ahead (ReadAhead) and its students, as ReadStoredFile
// would have read them when it began.
struct TReadAheadResult {
    int Error = 0;
    TFileStamp Before, After;
    QByteArray Bytes;
    bool Whole = true;
    std::shared_ptr<TStudents> Students;
};
struct TReadAheadFile {
    QString Path;
    QString Default;   // DefaultStudent it was read with
    qint64 Start = 0;  // StoredClock when it began
    std::future<TReadAheadResult> Result;
};
TReadAheadFile &ReadAheadFile()
{
    static TReadAheadFile ahead;
    return ahead;
}

// The file read ahead when it is path and still as it was read: bytes,
// after, students and start then are what it read. The read ahead is taken
// or dropped either way.
bool TakeReadAhead(const QString &path, const TFileStamp &before, QByteArray &bytes, TFileStamp &after,
                   std::shared_ptr<TStudents> &students, qint64 &start)
{
    TReadAheadFile &ahead = ReadAheadFile();
    if (!ahead.Result.valid()) return false;
    TReadAheadResult read = ahead.Result.get();
    if (ahead.Path != path || ahead.Default != DefaultStudent || read.Error != 0 || !read.Students || !read.Whole
        || read.Before != before || read.After != before)
        return false;
    bytes = read.Bytes;
    after = read.After;
    students = std::move(read.Students);
    start = ahead.Start;
    return true;
}

// The students this program has seen stored in its run, by the place they
// were read from (PlaceKey): each name's first result when it was last seen
// (none for a student without results), and the readings it was in, as runs
// of consecutive ones. A current student missing from the place later was
// renamed or deleted by another program; which student it became is told by
// who was there beside it when it was last seen.
struct TSeenStudent {
    std::optional<TStatItem> First;
    QVector<std::pair<int, int>> Runs;   // first and last reading of each run, oldest first
    bool SeenIn(int reading) const
    {
        // Runs forgotten for their number leave the oldest standing for all before it.
        if (!Runs.isEmpty() && reading < Runs.first().first) return Runs.size() >= MaxRuns;
        for (const auto &run : Runs)
            if (run.first <= reading && reading <= run.second) return true;
        return false;
    }
    static constexpr int MaxRuns = 32;
};
struct TSeenPlace {
    int Readings = 0;
    QHash<QString, TSeenStudent> Students;
};
QHash<QString, TSeenPlace> &SeenStudents()
{
    static QHash<QString, TSeenPlace> seen;
    return seen;
}

void NoteSeen(const QString &place, const TStudents &students)
{
    TSeenPlace &seen = SeenStudents()[place];
    const int reading = ++seen.Readings;
    // Of two students of one name the first counts, as IndexOfName finds it.
    for (int i = students.Count() - 1; i >= 0; --i) {
        const TStudentItem &student = students[i];
        TSeenStudent &noted = seen.Students[student.Name];
        noted.First = student.Stats.IsEmpty() ? std::nullopt : std::optional(student.Stats[0]);
        if (!noted.Runs.isEmpty() && noted.Runs.last().second >= reading - 1) {
            noted.Runs.last().second = reading;
            continue;
        }
        if (noted.Runs.size() >= TSeenStudent::MaxRuns) noted.Runs.removeFirst();
        noted.Runs.append({reading, reading});
    }
}

// Where students were read from, for what was seen there: the students file,
// or with a shared results file set, the two files together.
QString PlaceKey(const TStudents::TPlaces &places)
{
    return places.SharedFile.isEmpty() ? places.StudentsFile : places.SharedFile + QLatin1Char('\n') + places.StudentsFile;
}

TStudentsDamagedHook DamagedHook = nullptr;

// A students file that cannot be read whole, kept aside and told once a run
// for each damaged content. A copy that cannot be made is told too: nothing
// is then written over the file (ChangeStored stops first).
// Gives the copy, or "" with the failure's text in error.
QString TellDamaged(const QString &path, const QByteArray &bytes, QString *error = nullptr)
{
    static QSet<QString> told;
    const QString kept = TStudents::KeepDamagedStudents(path, bytes, error);
    const QString key = path + QLatin1Char('\n') + QString::number(qHash(bytes)) + QLatin1Char('\n') + kept;
    if (!told.contains(key)) {
        told.insert(key);
        if (DamagedHook) DamagedHook(path, kept);
    }
    return kept;
}

// The students of a file that is there; nullptr (errno in error) when it
// cannot be read.
std::shared_ptr<const TStudents> ReadStoredFile(const QString &path, bool flat, int &error)
{
    TStoredRead &read = StoredRead(flat);
    const bool same = read.Students && read.Path == path && read.Default == DefaultStudent;
    const qint64 start = StoredClock();
    // Opened every time, also to tell that it is unchanged: a network client
    // asks the server what became of a file it caches only when the file is
    // opened (close-to-open), and the stamp is taken from the open file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    struct TClose {
        int Fd;
        ~TClose() { ::close(Fd); }
    } closing{fd};
    TFileStamp before, after;
    if (!ReadFileStamp(fd, before)) {
        error = errno != 0 ? errno : EIO;
        return nullptr;
    }
    if (same && read.Settled && before == read.Stamp) return read.Students;

    ++Reads;
    QByteArray bytes;
    std::shared_ptr<TStudents> ahead;
    qint64 readStart = start;
    if (flat || !TakeReadAhead(path, before, bytes, after, ahead, readStart)) {
        ahead.reset();
        if (!ReadStamped(fd, before, bytes, after, error)) {
            // What could be read of a file that failed midway is read, as the
            // readers always did, and kept nowhere.
            if (bytes.isEmpty()) return nullptr;
            read = TStoredRead();
            return ParseStudents(bytes, flat);
        }
    }
    if (!same || bytes != read.Bytes) {
        if (ahead) {
            ++Parses;
            read.Students = std::move(ahead);
            read.Whole = true;
        } else {
            read.Students = ParseStudents(bytes, flat, &read.Whole);
        }
        read.Path = path;
        read.Default = DefaultStudent;
        read.Bytes = bytes;
        if (!flat && !read.Whole) TellDamaged(path, bytes);
    }
    read.Stamp = before;
    read.Settled = after == before && qMax(before.ModifiedNs, before.ChangedNs) + SettledNs < readStart;
    return read.Students;
}

QString ReadProblem(const QString &path, int error)
{
    return ReadFailureMessage(path, SystemErrorMessage(error != 0 ? error : EIO));
}

} // namespace

void TStudents::ReadAhead() { ReadAhead(ProgramPlaces()); }

void TStudents::ReadAhead(const TPlaces &places)
{
    TReadAheadFile &ahead = ReadAheadFile();
    if (ahead.Result.valid()) ahead.Result.wait();
    ahead = TReadAheadFile();
    if (!places.SharedFile.isEmpty()) return;
    const QString path = FindFileNoCase(places.StudentsFile);
    if (path.isEmpty()) return;
    ahead.Path = path;
    ahead.Default = ReadDefaultStudentName(places.LanguageFile);
    ahead.Start = StoredClock();
    // The thread reads and parses the bytes alone; what it made is handed
    // over whole through the future.
    ahead.Result = std::async(std::launch::async, [path, defaultStudent = ahead.Default] {
        TReadAheadResult read;
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            read.Error = errno != 0 ? errno : EIO;
            return read;
        }
        if (!ReadFileStamp(fd, read.Before)) read.Error = errno != 0 ? errno : EIO;
        else ReadStamped(fd, read.Before, read.Bytes, read.After, read.Error);
        ::close(fd);
        if (read.Error == 0) {
            read.Students = std::make_shared<TStudents>();
            read.Whole = read.Students->ReadStudentsAs(read.Bytes, defaultStudent);
        }
        return read;
    });
}

void TStudents::ReadAheadDone()
{
    if (const TReadAheadFile &ahead = ReadAheadFile(); ahead.Result.valid()) ahead.Result.wait();
}

int TStudents::StoredParses() { return Parses; }

int TStudents::StoredReads() { return Reads; }

void TStudents::SetStoredClock(qint64 (*clock)()) { StoredClock = clock ? clock : WallClockNs; }

std::shared_ptr<const TStudents> TStudents::Stored(QString *problem, bool *whole)
{
    return Stored(ProgramPlaces(), problem, whole);
}

namespace {

// A result as the files hold it: two compare equal only when every field is
// the same, byte for byte.
QByteArray ResultKey(const TStatItem &item)
{
    TFieldWriter out(64);
    WriteResultFields(out, item);
    return out.Take();
}

// The students of a shared results file with a students file's merged in,
// in the students file's order, which the program's changes write: each
// student of the students file, one the shared file names with its records
// there and then its results the shared file does not hold; then the shared
// file's students the students file does not name. The shared file's own
// students when the students file adds nothing to them.
std::shared_ptr<const TStudents> MergedStudents(const std::shared_ptr<const TStudents> &shared, const TStudents *local)
{
    if (!local || local->IsEmpty()) return shared;
    QHash<QString, int> named;   // the first shared student of each stored name
    for (int i = shared->Count() - 1; i >= 0; --i) named.insert(StoredStudentName((*shared)[i].Name), i);
    // Each shared student's records not yet matched by a result of the students file.
    QHash<int, QHash<QByteArray, int>> unmatched;
    QVector<int> sharedOf(local->Count(), -1);
    QVector<QVector<const TStatItem *>> extra(local->Count());
    bool same = true;   // the shared file's students as they are
    for (int l = 0; l < local->Count(); ++l) {
        const TStudentItem &student = (*local)[l];
        const auto found = named.constFind(StoredStudentName(student.Name));
        if (found == named.constEnd()) {
            same = false;
            continue;
        }
        const int i = *found;
        same = same && i == l;
        auto records = unmatched.find(i);
        if (records == unmatched.end()) {
            records = unmatched.insert(i, {});
            for (const TStatItem &item : (*shared)[i].Stats) ++(*records)[ResultKey(item)];
        } else {
            same = false;   // a second student of the name
        }
        sharedOf[l] = i;
        for (const TStatItem &item : student.Stats) {
            auto record = records->find(ResultKey(item));
            if (record != records->end() && *record > 0) --*record;
            else extra[l] << &item;
        }
        same = same && extra[l].isEmpty();
    }
    if (same) return shared;
    auto merged = std::make_shared<TStudents>();
    merged->Reserve(local->Count() + shared->Count());
    QSet<int> taken;
    for (int l = 0; l < local->Count(); ++l) {
        TStudentItem &student = merged->Add();
        const int i = sharedOf[l];
        if (i < 0) {
            student.Name = (*local)[l].Name;
            student.Stats.CopyFrom((*local)[l].Stats);
            continue;
        }
        student.Name = (*shared)[i].Name;
        // A second student of one name keeps only what is its own.
        if (!taken.contains(i)) student.Stats.CopyFrom((*shared)[i].Stats);
        taken.insert(i);
        for (const TStatItem *item : extra[l]) student.Stats.Add() = *item;
    }
    for (int i = 0; i < shared->Count(); ++i) {
        if (taken.contains(i)) continue;
        TStudentItem &student = merged->Add();
        student.Name = (*shared)[i].Name;
        student.Stats.CopyFrom((*shared)[i].Stats);
    }
    return merged;
}

// The last students a shared results file and a students file made together.
struct TSharedView {
    std::shared_ptr<const TStudents> Shared, Local, View;
};

std::shared_ptr<const TStudents> SharedView(const std::shared_ptr<const TStudents> &shared,
                                            const std::shared_ptr<const TStudents> &local)
{
    static TSharedView last;
    if (last.View && last.Shared == shared && last.Local == local) return last.View;
    last.Shared = shared;
    last.Local = local;
    last.View = MergedStudents(shared, local.get());
    return last.View;
}

// What a reading here showed of a place, once for each new reading.
void NoteShown(const QString &place, const std::shared_ptr<const TStudents> &students)
{
    static std::shared_ptr<const TStudents> noted;
    static QString notedPlace;
    if (students == noted && place == notedPlace) return;
    noted = students;
    notedPlace = place;
    NoteSeen(place, *students);
}

} // namespace

std::shared_ptr<const TStudents> TStudents::Stored(const TPlaces &places, QString *problem, bool *whole)
{
    bool all = true;
    ReadDefaultStudent(places);
    std::shared_ptr<const TStudents> shared;
    // Both files are changed under the shared file's lock: while it is held
    // here no change of them is halfway. One held by another program now is
    // read anyway, and is still what this program has seen: a change halfway
    // shows a student in one file beside the other's (a renamed one under
    // both names, a deleted one still there), never less, so FateOf can only
    // be the warier for it, asking where it could have followed a rename.
    // Left out, a start that met another program's change would see no
    // student at all, and a current student renamed before this program's
    // first result would be added again under the old name, untold.
    TFileLock sharedLock;
    if (!places.SharedFile.isEmpty()) {
        const QString existing = FindFileNoCase(places.SharedFile);
        int error = ENOENT;
        if (!existing.isEmpty()) {
            sharedLock.Take(existing, 0);
            shared = ReadStoredFile(existing, true, error);
        }
        if (!shared) {
            // The shared file is away (a network folder not mounted, say): work
            // from the local file instead of starting over with one student, so
            // that the next save does not wipe it.
            if (problem) *problem = ReadProblem(existing.isEmpty() ? places.SharedFile : existing, error);
            all = false;
        }
    }
    std::shared_ptr<const TStudents> local;
    const QString existing = FindFileNoCase(places.StudentsFile);
    if (!existing.isEmpty()) {
        int error = 0;
        local = ReadStoredFile(existing, false, error);
        if (!local) {
            if (problem && all) *problem = ReadProblem(existing, error);
            all = false;
        }
    }
    sharedLock.Release();
    std::shared_ptr<const TStudents> students = shared ? SharedView(shared, local) : local;
    if (!students) {
        auto fallback = std::make_shared<TStudents>();
        fallback->AddFallbackStudent();
        students = std::move(fallback);
    }
    if (whole) *whole = all;
    if (shared || local) NoteShown(PlaceKey(places), students);
    return students;
}

void TStudents::Assign(const TStudents &other)
{
    if (&other == this) return;
    Clear();
    FSource = other.FSource;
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
    const char *Here() const { return In.Here(); }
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

// A students file's bytes and the texts its results made so far.
struct TResultsFile {
    QByteArray Bytes;
    mutable TSharedTexts Texts;
};

// One student's results, made from the file's bytes as each is first
// reached. They are most often reached in order: each is found from the one
// before; one reached out of order has them all found once.
class TStudentResults : public TItemSource<TStatItem> {
public:
    TStudentResults(std::shared_ptr<const TResultsFile> file, qsizetype first, size_t count)
        : File(std::move(file)), FirstOffset(first), Count(count), NextOffset(first)
    {
    }
    void Fill(TStatItem &item, size_t ordinal) const override
    {
        if (ordinal < Next && Offsets.empty()) {
            TResultReader all(File->Bytes, FirstOffset, File->Texts);
            Offsets.reserve(Count);
            for (size_t i = 0; i < Count; ++i) {
                Offsets.push_back(all.Offset(File->Bytes));
                all.SkipResult();
            }
        }
        if (!Offsets.empty()) {
            TResultReader(File->Bytes, Offsets[ordinal], File->Texts).Result(item);
            return;
        }
        TResultReader in(File->Bytes, NextOffset, File->Texts);
        for (; Next < ordinal; ++Next) in.SkipResult();
        in.Result(item);
        Next = ordinal + 1;
        NextOffset = in.Offset(File->Bytes);
    }

private:
    std::shared_ptr<const TResultsFile> File;
    qsizetype FirstOffset;
    size_t Count;
    mutable size_t Next = 0;         // the result that begins at NextOffset
    mutable qsizetype NextOffset;
    mutable std::vector<qsizetype> Offsets;   // of every result, once one was reached out of order
};

} // namespace

bool TStudents::ReadStudents(QIODevice &f) { return ReadStudents(f.readAll()); }

bool TStudents::ReadStudents(const QByteArray &bytes) { return ReadStudentsAs(bytes, DefaultStudent); }

namespace {

// A result as a session or the mixed test stores one: a file that is not
// whole is read only as far as its results are such.
bool PlausibleResult(const TStatItem &item)
{
    const auto within = [](double value, double low, double high) {
        return std::isfinite(value) && value >= low && value <= high;
    };
    // Dates from the year 1 to 9999, durations of less than a century either way.
    return item.IsTest <= 1 && item.Mark <= 100 && item.CorrectAnswers <= item.Questions
           && item.WrongAnswers <= item.Questions && within(item.Date, -693593, 2958465)
           && within(item.Duration, -36525, 36525);
}

// Students of a students file that is not whole, read from offset on: each
// student's results as far as they are whole and plausible. A result that is
// not is taken for the student's count being too large, and the next
// student read from there, when the rest then reads whole and plausibly
// to the end (strict); otherwise reading stops there. Whether the rest was
// read whole.
bool ReadDamagedStudents(TStudents &students, const QByteArray &bytes, qsizetype offset, int count, bool strict,
                         const QString &defaultStudent, TSharedTexts &texts)
{
    const int before = students.Count();
    const auto fail = [&] {
        if (strict)
            while (students.Count() > before) students.Delete(students.Count() - 1);
        return false;
    };
    TResultReader in(bytes, offset, texts);
    for (int i = 0; i < count; ++i) {
        QString name;
        if (!in.Text(name)) return fail();
        TStudentItem &student = students.Add();
        student.Name = name == defaultStudent ? DefaultStudentKey : name;
        quint16 resultCount = 0;
        if (!in.Word(resultCount)) return fail();
        for (int r = 0; r < resultCount; ++r) {
            const qsizetype at = in.Offset(bytes);
            TStatItem item;
            if (!in.Result(item)) return fail();
            if (PlausibleResult(item)) {
                student.Stats.Add() = item;
                continue;
            }
            if (strict) return fail();
            if (ReadDamagedStudents(students, bytes, at, count - i - 1, true, defaultStudent, texts)) return true;
            return false;
        }
    }
    return in.AtEnd() || fail();
}

} // namespace

bool TStudents::ReadStudentsAs(const QByteArray &bytes, const QString &defaultStudent)
{
    // A file cut short keeps what it holds completely. The students are read
    // at once, their results only found: each is read when first reached, so
    // that a file of a school's students costs what is asked of it.
    auto file = std::make_shared<TResultsFile>();
    file->Bytes = bytes;
    TResultReader in(file->Bytes);
    QString signature;
    quint16 studentCount = 0;
    if (!in.Text(signature) || !in.Word(studentCount)) return false;
    const qsizetype studentsAt = in.Offset(file->Bytes);
    const int first = Count();
    bool whole = true;
    int read = 0;
    for (int i = 0; i < studentCount && whole; ++i) {
        QString name;
        if (!in.Text(name)) break;
        TStudentItem &student = Add();
        student.Name = name == defaultStudent ? DefaultStudentKey : name;
        quint16 resultCount = 0;
        if (!in.Word(resultCount)) break;
        const qsizetype firstResult = in.Offset(file->Bytes);
        size_t complete = 0;
        while (complete < resultCount && (whole = in.SkipResult())) ++complete;
        if (complete > 0)
            student.Stats.AddPending(std::make_shared<TStudentResults>(file, firstResult, complete), complete);
        if (whole) ++read;
    }
    if (read == studentCount && in.AtEnd()) return true;
    // Bytes that do not end where the counts say: what the quick reading
    // took for results may be other students' bytes. Read again, result by
    // result, what makes sense.
    while (Count() > first) Delete(Count() - 1);
    ReadDamagedStudents(*this, file->Bytes, studentsAt, studentCount, false, defaultStudent, file->Texts);
    return false;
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
    NoteSeen(path, *kept);
    read.Students = std::move(kept);
}

QByteArray TStudents::FlatRecord(const QString &storedName, const TStatItem &item)
{
    TFieldWriter out;
    WriteFlatRecord(out, storedName, item);
    return out.Take();
}

namespace {

// Appends bytes to the file at path in one write (made when missing), the
// caller holding its lock; 0, or the errno of the failure.
int AppendToFile(const QString &path, const QByteArray &bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    const int writeError = WriteToEnd(fd, bytes);
    const int closeError = ::close(fd) != 0 ? errno : 0;
    return writeError ? writeError : closeError;
}

// The next reader takes the records read here before and those appended
// without parsing the file again, once it is seen to hold just them.
void NoteAppended(const QString &path, const QByteArray &records)
{
    TStoredRead &read = StoredRead(true);
    if (!read.Students || !read.Whole || read.Path != path || read.Default != DefaultStudent) return;
    auto kept = std::make_shared<TStudents>();
    kept->Assign(*read.Students);
    kept->ReadFlatRecords(records);
    read.Students = std::move(kept);
    read.Bytes += records;
    read.Settled = false;
}

} // namespace

void TStudents::AppendResult(const QString &StudentName, const TStatItem &Item, const QString &FileName)
{
    const QByteArray record = FlatRecord(StoredStudentName(StudentName), Item);
    const QString existing = FindFileNoCase(FileName);
    const QString path = existing.isEmpty() ? FileName : existing;

    // Every program appending to the file or changing it takes its lock, and
    // takes it before the file is opened: a record never goes to a file that
    // another put a new one in place of, and goes out in one write, so
    // records of two programs never interleave.
    TFileLock lock;
    int lockError = 0;
    if (!lock.Take(path, SharedFileWaitMs(), &lockError))
        throw EInOutError(lockError == EWOULDBLOCK ? HeldFileMessage(path)
                                                   : WriteFailureMessage(path, LockFailureReason(path, lockError)));
    if (const int error = AppendToFile(path, record)) throw EInOutError(SystemError(path, error));
    NoteAppended(path, record);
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

namespace {

// The students a change of the students file starts from, as Stored reads
// them: those of the shared results file (shared; nullptr when none is set
// or there is no file yet) with the students file's bytes as stored merged in
// (stored nullptr: no file); nullptr when there is neither. whole: the
// students file reads whole.
std::shared_ptr<TStudents> StoredBase(const std::shared_ptr<const TStudents> &shared, const QString &path,
                                      const QByteArray *stored, bool &whole)
{
    whole = true;
    std::shared_ptr<const TStudents> local;
    const TStoredRead &read = StoredRead(false);
    if (stored && read.Students && read.Path == path && read.Default == DefaultStudent && read.Bytes == *stored) {
        local = read.Students;
        whole = read.Whole;
    } else if (stored) {
        local = ParseStudents(*stored, false, &whole);
    }
    const std::shared_ptr<const TStudents> base = shared ? MergedStudents(shared, local.get()) : local;
    if (!base) return nullptr;
    auto copy = std::make_shared<TStudents>();
    copy->Assign(*base);
    return copy;
}

// The shared results file's students as its bytes hold them (nullptr: no file).
std::shared_ptr<const TStudents> SharedStudentsOf(const QString &path, const QByteArray *bytes)
{
    if (!bytes) return nullptr;
    const TStoredRead &read = StoredRead(true);
    if (read.Students && read.Path == path && read.Default == DefaultStudent && read.Bytes == *bytes)
        return read.Students;
    return ParseStudents(*bytes, true);
}

// One change of the students file, made under its lock (see ChangeStored).
struct TStudentsChange {
    std::shared_ptr<TStudents> Result;     // the students as stored (and written)
    QByteArray Written;                    // what was written; empty: nothing
    std::optional<QByteArray> Before;      // what the file held before (none: no file)
};

// The students file put back as it was before a change whose shared part
// failed, unless another program changed it since; whether it is as before.
bool RestoreStudentsFile(const QString &path, const TStudentsChange &made)
{
    if (!made.Before) {
        // There was no file: the one the change made goes again.
        TFileLock lock;
        QByteArray now;
        if (!lock.Take(path, SharedFileWaitMs()) || !ReadWholeFile(path, now) || now != made.Written) return false;
        return QFile::remove(path);
    }
    bool ours = false;
    const bool done = ChangeFileLocked(
        path,
        [&](const QByteArray *stored) -> std::optional<QByteArray> {
            ours = stored && *stored == made.Written;
            if (!ours) return std::nullopt;
            return *made.Before;
        },
        nullptr);
    return done && ours;
}

// The shared results file's bytes after a change's edits of it (stored:
// the file as it is, nullptr when there is none; held: its students when
// known already, else nullptr): nothing when they change nothing; appended,
// when only records go at its end (the rest stays).
std::optional<QByteArray> SharedAfter(const QString &path, const QByteArray *stored,
                                      const std::shared_ptr<const TStudents> &held,
                                      const std::vector<TStudents::TSharedEdit> &edits, QByteArray &appended,
                                      bool &onlyAppended)
{
    appended.clear();
    onlyAppended = false;
    QByteArray bytes = stored ? *stored : QByteArray();
    bool rewritten = false;
    for (const TStudents::TSharedEdit &edit : edits) {
        if (edit.Result || !stored) continue;
        bool changed = false;
        bytes = TStudents::FlatRecordsChanged(bytes, edit.Name, edit.NewName, &changed);
        rewritten = rewritten || changed;
    }
    std::shared_ptr<const TStudents> records;
    // Each student's records there, as a record appended again is found.
    QHash<QString, QSet<QByteArray>> keys;
    for (const TStudents::TSharedEdit &edit : edits) {
        if (!edit.Result) continue;
        if (!records) {
            records = rewritten ? ParseStudents(bytes, true) : held ? held : SharedStudentsOf(path, stored);
            if (records)
                for (const TStudentItem &student : *records) {
                    QSet<QByteArray> &own = keys[StoredStudentName(student.Name)];
                    for (const TStatItem &item : student.Stats) own.insert(ResultKey(item));
                }
        }
        QSet<QByteArray> &own = keys[edit.Name];
        const QByteArray key = ResultKey(*edit.Result);
        if (own.contains(key)) continue;
        own.insert(key);
        appended += TStudents::FlatRecord(edit.Name, *edit.Result);
    }
    if (!rewritten && appended.isEmpty()) return std::nullopt;
    onlyAppended = stored && !rewritten;
    return bytes + appended;
}

} // namespace

bool TStudents::ChangeStored(const TChange &change) { return ChangeStored(ProgramPlaces(), change); }

bool TStudents::ChangeStored(const TPlaces &places, const TChange &change)
{
    ReadDefaultStudent(places);
    const QString existing = FindFileNoCase(places.StudentsFile);
    const QString path = existing.isEmpty() ? places.StudentsFile : existing;
    const QString place = PlaceKey(places);
    // The students file's change, under its lock.
    const auto changeStudentsFile = [&](const std::shared_ptr<const TStudents> &shared) {
        TStudentsChange made;
        QString tooMany, damaged;
        std::exception_ptr failure;
        QString error;
        const bool done = ChangeFileLocked(
            path,
            [&](const QByteArray *stored) -> std::optional<QByteArray> {
                made = TStudentsChange();
                tooMany.clear();
                damaged.clear();
                failure = nullptr;
                try {
                    bool whole = true;
                    made.Result = StoredBase(shared, path, stored, whole);
                    if (!made.Result) {
                        made.Result = std::make_shared<TStudents>();
                        made.Result->AddFallbackStudent();
                    }
                    made.Result->FSource = place;
                    if (stored) made.Before = *stored;
                    if (!change(*made.Result)) return std::nullopt;
                    QByteArray bytes = made.Result->SaveToBytes();
                    // What could not be read of it is kept as it was, or nothing is written over it.
                    if (!whole && TellDamaged(path, *stored, &damaged).isEmpty()) return std::nullopt;
                    made.Written = bytes;
                    return bytes;
                } catch (const ERangeError &e) {
                    tooMany = e.Message;
                } catch (...) {
                    failure = std::current_exception();
                }
                return std::nullopt;
            },
            &error);
        if (failure) std::rethrow_exception(failure);
        if (!tooMany.isEmpty()) throw ERangeError(WriteFailureMessage(path, tooMany));
        if (!damaged.isEmpty()) throw EStudentsChangeError(damaged, false, false);
        if (!done || !made.Result) throw EStudentsChangeError(error, false, false);
        if (made.Written.isEmpty()) return made;
        // As reading the file names them.
        for (TStudentItem &student : *made.Result) student.Name = StoredStudentName(student.Name);
        return made;
    };
    TStudentsChange made;
    if (places.SharedFile.isEmpty()) {
        made = changeStudentsFile(nullptr);
    } else {
        const QString existingShared = FindFileNoCase(places.SharedFile);
        const QString shared = existingShared.isEmpty() ? places.SharedFile : existingShared;
        bool changed = false;        // the students file's change is made
        std::exception_ptr failure;  // what it raised
        int appendError = 0;
        QByteArray appended;
        QString error;
        // The shared file's lock first, then the students file's, as every
        // change takes them; the shared file's held until both are written.
        const bool done = ChangeFileLocked(
            shared,
            [&](const QByteArray *stored) -> std::optional<QByteArray> {
                // The shared file's students the change began from, parsed once for it.
                std::shared_ptr<const TStudents> held;
                if (!changed) {
                    try {
                        held = SharedStudentsOf(shared, stored);
                        made = changeStudentsFile(held);
                    } catch (...) {
                        failure = std::current_exception();
                        return std::nullopt;
                    }
                    changed = true;
                }
                if (made.Written.isEmpty()) return std::nullopt;
                bool onlyAppended = false;
                std::optional<QByteArray> after = SharedAfter(shared, stored, held, made.Result->FSharedEdits,
                                                             appended, onlyAppended);
                if (!onlyAppended) return after;
                // Only records at its end: appended in one write, as the session ends append them.
                appendError = AppendToFile(shared, appended);
                if (appendError == 0) NoteAppended(shared, appended);
                return std::nullopt;
            },
            &error);
        if (failure) std::rethrow_exception(failure);
        if (!changed) throw EStudentsChangeError(error, true, false);
        if (!done || appendError != 0) {
            if (appendError != 0) error = SystemError(shared, appendError);
            if (RestoreStudentsFile(path, made)) throw EStudentsChangeError(error, true, false);
            throw EStudentsChangeError(
                error + QLatin1Char(' ')
                    + FormatLocalMessage("hmsgStudentsFilesDisagree",
                                         "Plik uczniów \"%s\" zawiera już tę zmianę, a wspólny plik wyników nie.",
                                         "The students file \"%s\" holds this change already, the shared results "
                                         "file does not.",
                                         {QDir::toNativeSeparators(path)}),
                true, true);
        }
    }
    Assign(*made.Result);
    NoteSeen(place, *made.Result);
    if (made.Written.isEmpty()) return false;
    // The next reader takes these students without parsing the file again,
    // once the file is seen to hold these very bytes.
    TStoredRead &read = StoredRead(false);
    read = TStoredRead();
    if (!ReadFileStamp(path, read.Stamp)) return true;
    read.Path = path;
    read.Default = DefaultStudent;
    read.Bytes = made.Written;
    made.Result->FSharedEdits.clear();
    read.Students = std::move(made.Result);
    return true;
}

bool TStudents::AddStoredStudent(const QString &Name)
{
    bool added = false;
    ChangeStored([&](TStudents &stored) {
        added = stored.IndexOfName(Name) < 0;
        if (added) stored.Add().Name = Name;
        return added;
    });
    return added;
}

TStudents::TRenameOutcome TStudents::RenameStoredStudent(const QString &oldName, const QString &newName)
{
    TRenameOutcome outcome = TRenameOutcome::Renamed;
    const bool renamingDefault = oldName == DefaultStudent;
    ChangeStored([&](TStudents &stored) {
        const int index = stored.IndexOfName(oldName);
        outcome = index < 0 ? TRenameOutcome::Gone
                  : stored.IndexOfName(newName) >= 0 ? TRenameOutcome::Taken
                                                     : TRenameOutcome::Renamed;
        if (outcome != TRenameOutcome::Renamed) return false;
        // The default student keeps its stored name; only its display name changes.
        if (renamingDefault) return false;
        stored.RenameStudentAt(index, newName);
        return true;
    });
    return outcome;
}

TStudents::TDeleteOutcome TStudents::DeleteStoredStudent(const QString &name)
{
    TDeleteOutcome outcome = TDeleteOutcome::Deleted;
    ChangeStored([&](TStudents &stored) {
        const int first = stored.IndexOfName(name);
        outcome = TDeleteOutcome::Gone;
        if (first < 0) return false;
        const QString storedName = stored[first].Name;
        // Others may have gone meanwhile: the last student stays, as in the list.
        outcome = TDeleteOutcome::Last;
        for (const TStudentItem &student : stored)
            if (student.Name != storedName) outcome = TDeleteOutcome::Deleted;
        if (outcome == TDeleteOutcome::Last) return false;
        for (int index = first; index >= 0; index = stored.IndexOfName(name)) stored.DeleteStudentAt(index);
        return true;
    });
    return outcome;
}

void TStudents::RenameStudentAt(int index, const QString &newName)
{
    TStudentItem &student = GetItem(index);
    FSharedEdits.push_back({StoredStudentName(student.Name), newName, std::nullopt});
    student.Name = newName;
}

void TStudents::DeleteStudentAt(int index)
{
    FSharedEdits.push_back({StoredStudentName(GetItem(index).Name), QString(), std::nullopt});
    Delete(index);
}

bool TStudents::AddResultAt(int index, const TStatItem &item)
{
    TStudentItem &student = GetItem(index);
    FSharedEdits.push_back({StoredStudentName(student.Name), QString(), item});
    const QByteArray key = ResultKey(item);
    for (const TStatItem &held : student.Stats)
        if (ResultKey(held) == key) return false;
    student.Stats.Add() = item;
    return true;
}

QString TStudents::KeepDamagedStudents(const QString &path, const QByteArray &bytes, QString *error)
{
    const QFileInfo file(path);
    const QString stem = file.path() + QLatin1Char('/') + file.completeBaseName() + QStringLiteral("-damaged");
    const QString suffix = file.suffix().isEmpty() ? QString() : QLatin1Char('.') + file.suffix();
    for (int n = 1; n <= 1000; ++n) {
        const QString copy = stem + (n > 1 ? QLatin1Char('-') + QString::number(n) : QString()) + suffix;
        if (QFileInfo(copy).isSymLink() || QFileInfo::exists(copy)) {
            QByteArray held;
            if (ReadWholeFile(copy, held) && held == bytes) return copy;
            continue;
        }
        if (WriteFileSafely(copy, bytes, error)) return copy;
        return QString();
    }
    if (error) *error = WriteFailureMessage(stem + suffix, SystemErrorMessage(EEXIST));
    return QString();
}

void SetStudentsDamagedHook(TStudentsDamagedHook hook) { DamagedHook = hook; }

TStudents::TFate TStudents::FateOf(const QString &storedName, QString *newName) const
{
    for (const TStudentItem &student : *this)
        if (student.Name == storedName) return TFate::Stored;
    const auto place = SeenStudents().constFind(FSource);
    if (place == SeenStudents().constEnd()) return TFate::NeverSeen;
    const auto seen = place->Students.constFind(storedName);
    if (seen == place->Students.constEnd()) return TFate::NeverSeen;
    if (!seen->First) return TFate::Gone;
    const int lastSeen = seen->Runs.isEmpty() ? 0 : seen->Runs.last().second;
    // A rename keeps the results: the one student whose results begin with
    // the first the old name had, and who came after it was last seen. One
    // stored beside it then is another learner, however alike their first
    // results (two who began the same exercise at the same moment).
    const TStudentItem *found = nullptr;
    for (const TStudentItem &student : *this) {
        if (student.Stats.IsEmpty() || !(student.Stats[0] == *seen->First)) continue;
        const auto other = place->Students.constFind(student.Name);
        if (other != place->Students.constEnd() && other->SeenIn(lastSeen)) continue;
        if (found && found->Name != student.Name) return TFate::Gone;
        if (!found) found = &student;
    }
    if (!found) return TFate::Gone;
    if (newName) *newName = found->Name;
    return TFate::Renamed;
}

QByteArray TStudents::FlatRecordsChanged(const QByteArray &bytes, const QString &storedName, const QString &newName,
                                         bool *changed)
{
    TFieldWriter out(bytes.size() + 64);
    TResultReader in(bytes);
    bool any = false;
    const char *copied = bytes.constData();   // what lies before is in out
    while (!in.AtEnd()) {
        const char *record = in.Here();
        QString name;
        quint16 skipped = 0;
        TStatItem item;
        if (!in.Text(name)) break;
        const char *nameAt = record;
        if (name == StatisticsSignature) {
            if (!in.Word(skipped)) break;
            nameAt = in.Here();
            if (!in.Text(name)) break;
        }
        const char *fields = in.Here();
        if (!in.Result(item)) break;
        if (StoredStudentName(name) != storedName) continue;
        any = true;
        if (newName.isEmpty()) {
            // Taken out whole, with the header it carries.
            out.Raw(QByteArrayView(copied, record - copied));
        } else {
            out.Raw(QByteArrayView(copied, nameAt - copied));
            out.S(newName);
            out.Raw(QByteArrayView(fields, in.Here() - fields));
        }
        copied = in.Here();
    }
    if (changed) *changed = any;
    if (!any) return bytes;
    out.Raw(QByteArrayView(copied, bytes.constData() + bytes.size() - copied));
    return out.Take();
}

void TStudents::ChangeFlatRecordsOf(const QString &FileName, const QString &storedName, const QString &newName)
{
    const QString existing = FindFileNoCase(FileName);
    const QString path = existing.isEmpty() ? FileName : existing;
    QString error, tooLong;
    const bool done = ChangeFileLocked(
        path,
        [&](const QByteArray *stored) -> std::optional<QByteArray> {
            tooLong.clear();
            // No file, no records to change: none is made for it.
            if (!stored) return std::nullopt;
            try {
                bool changed = false;
                QByteArray bytes = FlatRecordsChanged(*stored, storedName, newName, &changed);
                if (!changed) return std::nullopt;
                return bytes;
            } catch (const ERangeError &e) {
                tooLong = e.Message;
                return std::nullopt;
            }
        },
        &error);
    if (!tooLong.isEmpty()) throw ERangeError(WriteFailureMessage(path, tooLong));
    if (!done) throw EInOutError(error);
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
