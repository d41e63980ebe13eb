#pragma once
// Students and the results of the sessions they finished: the students file
// in the data folder, the optional shared results file of flat records that
// several installations append to, the export of all results as flat records,
// and the summary of the result that counts per exercise file and student
// (the latest TEST result, else the latest LEARN result).
//
// Students file "Data/zx50.sta": S signature, W student count, per student
// S name and W result count, per result the fields of TStatItem. A flat record
// is S student name followed by the same result fields. The default student
// is stored as "DSN" everywhere; only windows show its display name.
//
// Dates and durations are day counts since 1899-12-30, local time.

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Collection.h"
#include "platform/Errors.h"

class QIODevice;

extern const QString StatisticsSignature; // "Zentarix 5.0 statistics"
extern const QString DefaultStudentKey;   // "DSN"

// Day counts of the stored date-time fields.
double DateTimeToDays(const QDateTime &moment);
QDateTime DaysToDateTime(double days);

class TStatItem {
public:
    QString FileName;        // the exercise, as the session window gave it
    quint8 IsTest = 0;       // 1 TEST, 0 LEARN
    double Date = 0;         // when the result was saved
    quint8 Mark = 0;         // 1..6; above 6 a percentage stored by the mixed-kind test
    quint16 Attempts = 0;
    quint16 Questions = 0;
    quint16 CorrectAnswers = 0;
    quint16 WrongAnswers = 0;
    double Duration = 0;     // days

    bool operator==(const TStatItem &) const = default;
};

class TStats : public TCollection<TStatItem> {
public:
    // The last result of exactly this file name (letter case counts); -1 when none.
    int IndexOfFile(const QString &FileName) const;
};

class TStudentItem {
public:
    QString Name;  // "DSN" for the default student
    TStats Stats;
};

struct TStatisticRec {
    bool OnlyLearn = true;
    double Date = 0;
    double Duration = 0;
    quint16 Questions = 0;
    quint16 CorrectAnswers = 0;
    quint16 WrongAnswers = 0;
    quint8 Mark = 0;
};

// What a stored result scored: its right answers as a whole percentage of
// its questions (RoundedPercent); none for a result of no questions. The
// session takes the mark it stores from these same counts, so the list row,
// the history and the charts show the mark and the percentage it showed.
std::optional<int> StoredPercent(quint16 correctAnswers, quint16 questions);
inline std::optional<int> StoredPercent(const TStatItem &item)
{
    return StoredPercent(item.CorrectAnswers, item.Questions);
}
inline std::optional<int> StoredPercent(const TStatisticRec &rec)
{
    return StoredPercent(rec.CorrectAnswers, rec.Questions);
}

// The percentage a result shows. The mixed-kind test keeps one TEST record
// per exercise and stores in its Mark the percentage it showed (0..100, so
// also 0 to 6), the other session windows the mark 1..6: a TEST result of
// an exercise of a mixed kind shows its stored figure (its counts may be an
// earlier session's, as older versions left them), any other result
// StoredPercent of its counts.
std::optional<int> ShownPercent(const TStatItem &item, bool mixedKind);
std::optional<int> ShownPercent(const TStatisticRec &rec, bool mixedKind);

class TStudents;

// Keys "<file>;<student>" mapped to their summaries, looked up without regard
// to case, in the order they were added. Owns its records.
class TStatisticsSummary {
public:
    int Count() const;
    void Clear();
    int IndexOf(const QString &key) const;
    TStatisticRec *Find(const QString &key);
    const TStatisticRec *Find(const QString &key) const;
    // The record of key, added when missing.
    TStatisticRec &FindOrAdd(const QString &key);
    const QString &Key(int index) const;
    TStatisticRec &Record(int index);

    // Summarises students as stored for the look-ups of one student (stored
    // name): the records those look-ups find are made at once, the others
    // only when something else is asked for. Nothing is done when it
    // summarises the same students for the same student already.
    void Summarise(const std::shared_ptr<const TStudents> &students, const QString &student);

private:
    // Makes the records a summary for one student left out.
    void Whole() const;
    mutable QVector<QString> FKeys;
    mutable std::vector<std::unique_ptr<TStatisticRec>> FRecords;
    mutable QHash<QString, int> FIndex;
    std::shared_ptr<const TStudents> FSource;
    QString FStudent;
    QString FSuffix;   // ";" and the student, upper-cased
    mutable bool FPartial = false;
};

class TStudents : public TCollection<TStudentItem> {
public:
    // Where the students come from and go to; by default the program's
    // options and paths. Tests and short-lived copies set their own.
    struct TPlaces {
        QString StudentsFile;   // the students file
        QString SharedFile;     // the shared results file, "" when none is set
        QString LanguageFile;   // the language file naming the default student
    };
    static TPlaces ProgramPlaces();

    // Reads the students: those of the students file, and with a shared
    // results file set, those of both files together (see Stored). False (reason in problem) when a shared
    // file is set but missing or unreadable: the students are then those of
    // the students file, which is never lost for it.
    bool LoadFromFile(QString *problem = nullptr);
    bool LoadFromFile(const TPlaces &places, QString *problem = nullptr);
    // Fills the students from the shared results file; false when it cannot be read.
    bool LoadShared(QString *problem = nullptr);
    bool LoadShared(const TPlaces &places, QString *problem = nullptr);
    // Reads a students file's bytes; what a cut file holds completely is kept.
    // True when the bytes are a whole students file; a file that is not (cut
    // short, a count too large) gives what reads as results up to where it
    // stops making sense, never a result or a student made of other bytes.
    bool ReadStudents(QIODevice &f);
    bool ReadStudents(const QByteArray &bytes);
    // Reads flat records up to the end; a last record cut short is left out.
    void ReadFlatRecords(QIODevice &f);
    // True when the bytes end with a whole record.
    bool ReadFlatRecords(const QByteArray &bytes);

    // The students as LoadFromFile reads them, shared by every reader and
    // never changed. With a shared results file set they are the students
    // of the students file in its order, each that the shared file names
    // with its records there and then its results the shared file does not
    // hold (one stored while the shared file was away, or before it was
    // set), then the shared file's students that the students file does not
    // name (another installation's): a student of the students file is never
    // lost for the shared file, nor is a student added and not yet given a
    // result. A file is read again only when it changed since it was
    // read or written here: its identity, size or times differ, or it
    // changed too lately for its times to tell two writes apart, and then
    // it is compared byte for byte with what was read. problem and whole
    // (false where LoadFromFile gives false) as LoadFromFile gives them; it
    // sets DefaultStudent from the language file as LoadFromFile does.
    static std::shared_ptr<const TStudents> Stored(QString *problem = nullptr, bool *whole = nullptr);
    static std::shared_ptr<const TStudents> Stored(const TPlaces &places, QString *problem = nullptr,
                                                   bool *whole = nullptr);
    // How many times a students or shared results file has been parsed, and
    // read (parsed or only compared).
    static int StoredParses();
    static int StoredReads();
    // Starts reading the students file that Stored reads, beside the
    // caller's work (the start's windows): the next Stored takes what was
    // read while the file is still as it was then, and reads it itself
    // otherwise. Nothing is read ahead of a shared results file.
    static void ReadAhead();
    static void ReadAhead(const TPlaces &places);
    // For tests: returns once the file being read ahead is read.
    static void ReadAheadDone();
    // The clock Stored tells how long ago a file changed by (nanoseconds
    // since 1970); tests set their own, nullptr gives back the system's.
    static void SetStoredClock(qint64 (*clock)());
    // Makes this a copy of other.
    void Assign(const TStudents &other);

    // Writes the students file atomically; raises EInOutError when it cannot
    // be written, the previous file then staying whole.
    void SaveToFile();
    void SaveToFile(const QString &fileName);
    QByteArray SaveToBytes() const;

    // Appends one flat record to FileName with a single write under an
    // exclusive lock, so appends of several programs never mix. Raises
    // EInOutError on failure.
    void AppendResult(const QString &StudentName, const TStatItem &Item, const QString &FileName);
    static QByteArray FlatRecord(const QString &storedName, const TStatItem &item);
    // Writes every result as a flat record; raises EInOutError on failure.
    void ExportToFile(const QString &FileName);
    QByteArray ExportToBytes() const;

    // Add this collection's student and save this collection as it is.
    int AddStudent(const QString &Name);
    int AddStudentRaw(const QString &Name);
    int IndexOfStudent(const QString &Name) const;
    int IndexOfName(const QString &Name) const;

    // --- the program's changes of the students file ---
    // Programs on several machines may share one data folder: every change
    // the program makes is one change of the students as stored. Under the
    // students file's lock change is given the students as the file holds
    // them now, read as LoadFromFile reads them, and changes them; what it
    // leaves is written to the students file before the lock is let go, so
    // that what another program stored meanwhile stays. With a shared
    // results file set the whole change holds that file's lock as well,
    // taken first (as every change takes them): change is given the
    // students of both files as Stored gives them, and the records of the
    // students it renamed, deleted or gave a result (RenameStudentAt,
    // DeleteStudentAt, AddResultAt) change in the shared file after the
    // students file is written, before either lock is let go; so a change
    // never sees a change of another program halfway. change may run more
    // than once, each time on a fresh copy, and returns false to write
    // nothing. A students file that cannot be read whole is kept aside
    // first (KeepDamagedStudents). This collection then holds the students
    // as stored (and written). Gives whether it wrote; raises
    // EStudentsChangeError when a file cannot be read or written or another
    // program held it past the wait, ERangeError (naming the file) when the
    // students file cannot hold what change leaves, and what change raises.
    using TChange = std::function<bool(TStudents &stored)>;
    bool ChangeStored(const TChange &change);
    bool ChangeStored(const TPlaces &places, const TChange &change);
    // AddStudentRaw on the students as stored: the name as given is added
    // unless IndexOfName finds it there; whether it was added.
    bool AddStoredStudent(const QString &Name);
    // The students dialog's rename on the students as stored: the student
    // IndexOfName finds for oldName takes newName, its records in the
    // shared results file too, unless it is gone or newName is taken; the
    // default student keeps its stored name (nothing is written: its
    // display name is the caller's).
    enum class TRenameOutcome { Renamed, Gone, Taken };
    TRenameOutcome RenameStoredStudent(const QString &oldName, const QString &newName);
    // The students dialog's delete: every student IndexOfName finds for name,
    // with its results and records, unless it is gone or the only student.
    enum class TDeleteOutcome { Deleted, Gone, Last };
    TDeleteOutcome DeleteStoredStudent(const QString &name);

    // Within a change: the student at index renamed, taken out, or given a
    // result, its records in the shared results file following. AddResultAt
    // gives a result only once: one the student holds already (a change run
    // again after a failure) is not added again, nor appended to the shared
    // file where that holds it; whether the student took it here.
    void RenameStudentAt(int index, const QString &newName);
    void DeleteStudentAt(int index);
    bool AddResultAt(int index, const TStatItem &item);

    // What became of a student this program has seen stored in its run,
    // among the students ChangeStored gives its change: still stored under
    // its name; renamed by another program, when exactly one student whose
    // results begin with the first result it had then came into the file
    // after it was last seen there (newName its stored name: a student who
    // stood beside it then is another learner, however alike their first
    // results); gone (deleted, or renamed beyond telling); or never seen
    // here, so a new one.
    enum class TFate { Stored, Renamed, Gone, NeverSeen };
    TFate FateOf(const QString &storedName, QString *newName = nullptr) const;

    // A students file that cannot be read whole, kept aside byte for byte
    // before anything is written over it: beside it as "zx50-damaged.sta",
    // then "zx50-damaged-2.sta" and on, one that holds the same bytes
    // already serving again. Gives the copy's path, or "" with the failure's
    // text in error.
    static QString KeepDamagedStudents(const QString &path, const QByteArray &bytes, QString *error = nullptr);

    // The students dialog's rename or delete applied to the shared results
    // file as stored: every record of the student stored as storedName takes
    // newName, or is taken out when newName is empty; every other record,
    // those other installations appended meanwhile included, stays as it is
    // and where it is. Under the file's lock, the one the appends take.
    // Nothing is written when the file holds no record of the student.
    // Raises EInOutError on failure.
    static void ChangeFlatRecordsOf(const QString &FileName, const QString &storedName, const QString &newName);
    // The same on the bytes of a flat file; changed tells whether a record
    // was the student's. A last record cut short stays as it is.
    static QByteArray FlatRecordsChanged(const QByteArray &bytes, const QString &storedName, const QString &newName,
                                         bool *changed = nullptr);

    // Fills StatisticsSummary (or summary) from the results in stored order.
    void BuildSummary() const;
    void BuildSummary(TStatisticsSummary &summary) const;
    // The same for the keys of one student ("<file>;<student>"): each record
    // as the whole summary holds it, from the results of the students whose
    // names can end such a key.
    void BuildSummary(TStatisticsSummary &summary, const QString &student) const;

    // What a change did to the students that the shared results file
    // follows: a student's records renamed (NewName) or taken out (neither
    // set), or a record appended.
    struct TSharedEdit {
        QString Name;   // stored name
        QString NewName;
        std::optional<TStatItem> Result;
    };

private:
    // ReadStudents with the default student's display name given.
    bool ReadStudentsAs(const QByteArray &bytes, const QString &defaultStudent);
    void AddFallbackStudent();
    static void ReadDefaultStudent(const TPlaces &places);
    // Where the students were read from, for FateOf.
    QString FSource;
    std::vector<TSharedEdit> FSharedEdits;
};

// A change of the students as stored that could not be made: the message
// names the file and the reason. Nothing was changed, unless StudentsOnly:
// the students file then holds the change and the shared results file does
// not (the message says so too).
class EStudentsChangeError : public EInOutError {
public:
    EStudentsChangeError(const QString &message, bool sharedFile, bool studentsOnly)
        : EInOutError(message), SharedFile(sharedFile), StudentsOnly(studentsOnly)
    {
    }
    bool SharedFile;     // the file that failed is the shared results file
    bool StudentsOnly;
};

// Told of a students file that cannot be read whole, once a run for each
// damaged content, with the copy kept of it ("" when none could be made:
// nothing is then written over it). The windows install what tells the
// user; nullptr removes it.
using TStudentsDamagedHook = void (*)(const QString &file, const QString &keptAs);
void SetStudentsDamagedHook(TStudentsDamagedHook hook);

// The default student's display name. The program folder is never written,
// so a name the user gave the default student lives in the data folder
// ("Data/zx50.usr", section "Main", key "DefaultStudentName") and wins over
// the language file's name.
QString DefaultStudentOverrideFile();
QString ReadDefaultStudentName(const QString &languageFile);
// Stores the user's name for the default student; false (reason in error)
// when the file could not be written, the previous one then staying whole.
bool WriteDefaultStudentName(const QString &name, QString *error = nullptr);

// The current student's stored name: "DSN" while the default student is
// used, else the options' student name.
QString CurrentStudentKey();

// The program's students, created at start and freed at the end.
extern TStudents *Students;
// The result that counts per "<file>;<student>", rebuilt by the main window.
extern TStatisticsSummary *StatisticsSummary;
