#include "core/students.h"

#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/marks.h"
#include "core/tools.h"
#include "platform/Cp1250.h"
#include "platform/FileLookup.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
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
void WriteResultFields(QIODevice &f, const TStatItem &item)
{
    WriteS(f, item.FileName);
    WriteB(f, item.IsTest);
    WriteD(f, item.Date);
    WriteB(f, item.Mark);
    WriteW(f, item.Attempts);
    WriteW(f, item.Questions);
    WriteW(f, item.CorrectAnswers);
    WriteW(f, item.WrongAnswers);
    WriteD(f, item.Duration);
}

// Strict: a result cut short raises EInOutError, so the caller keeps only
// whole results.
void ReadResultFields(QIODevice &f, TStatItem &item)
{
    BlockReadS(f, item.FileName);
    BlockReadB(f, item.IsTest);
    BlockReadD(f, item.Date);
    BlockReadB(f, item.Mark);
    BlockReadW(f, item.Attempts);
    BlockReadW(f, item.Questions);
    BlockReadW(f, item.CorrectAnswers);
    BlockReadW(f, item.WrongAnswers);
    BlockReadD(f, item.Duration);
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
}

int TStatisticsSummary::IndexOf(const QString &key) const
{
    return FIndex.value(UpperCaseCp1250(key), -1);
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
    if (TStatisticRec *record = Find(key)) return *record;
    FIndex.insert(UpperCaseCp1250(key), Count());
    FKeys.append(key);
    FRecords.push_back(std::make_unique<TStatisticRec>());
    return *FRecords.back();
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
    Clear();
    bool whole = true;
    if (!places.SharedFile.isEmpty()) {
        if (LoadShared(places, problem)) return true;
        // The shared file is away (a network folder not mounted, say): work
        // from the local file instead of starting over with one student, so
        // that the next save does not wipe it.
        whole = false;
        Clear();
    }

    ReadDefaultStudent(places);
    const QString existing = FindFileNoCase(places.StudentsFile);
    if (!existing.isEmpty()) {
        QFile file(existing);
        errno = 0;
        if (file.open(QIODevice::ReadOnly)) {
            ReadStudents(file);
            return whole;
        }
        if (problem && whole) *problem = OpenProblem(file, errno);
        whole = false;
    }
    AddFallbackStudent();
    return whole;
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

void TStudents::ReadStudents(QIODevice &f)
{
    try {
        QString signature;
        quint16 studentCount = 0;
        BlockReadS(f, signature);
        BlockReadW(f, studentCount);
        for (int i = 0; i < studentCount; ++i) {
            QString name;
            BlockReadS(f, name);
            TStudentItem &student = Add();
            student.Name = StoredStudentName(name);
            quint16 resultCount = 0;
            BlockReadW(f, resultCount);
            for (int j = 0; j < resultCount; ++j) {
                TStatItem item;
                ReadResultFields(f, item);
                student.Stats.Add() = item;
            }
        }
    } catch (const EInOutError &) {
        // A file cut short keeps what it holds completely.
    }
}

void TStudents::ReadFlatRecords(QIODevice &f)
{
    while (!f.atEnd()) {
        QString name;
        TStatItem item;
        try {
            BlockReadS(f, name);
            if (name == StatisticsSignature) {
                quint16 skipped = 0;
                BlockReadW(f, skipped);
                BlockReadS(f, name);
            }
            ReadResultFields(f, item);
        } catch (const EInOutError &) {
            // Another program may be appending right now: its record is not
            // whole yet and is read next time.
            break;
        }
        const int index = IndexOfName(name);
        TStudentItem &student = index >= 0 ? GetItem(index) : Add();
        if (index < 0) student.Name = name;
        student.Stats.Add() = item;
    }
}

QByteArray TStudents::SaveToBytes() const
{
    CheckWordCount(Count(), false);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteS(buffer, StatisticsSignature);
    WriteW(buffer, static_cast<quint16>(Count()));
    for (const TStudentItem &student : *this) {
        CheckWordCount(student.Stats.Count(), true);
        WriteS(buffer, student.Name);
        WriteW(buffer, static_cast<quint16>(student.Stats.Count()));
        for (const TStatItem &item : student.Stats) WriteResultFields(buffer, item);
    }
    return bytes;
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
}

QByteArray TStudents::FlatRecord(const QString &storedName, const TStatItem &item)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteS(buffer, storedName);
    WriteResultFields(buffer, item);
    return bytes;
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
}

QByteArray TStudents::ExportToBytes() const
{
    QByteArray bytes;
    for (const TStudentItem &student : *this)
        for (const TStatItem &item : student.Stats) bytes += FlatRecord(student.Name, item);
    return bytes;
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

void TStudents::BuildSummary(TStatisticsSummary &summary) const
{
    summary.Clear();
    for (const TStudentItem &student : *this) {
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
}
