#pragma once
// The exercise in memory (header, questions, answers), its binary file in the
// current "ZX51" and previous "ZX50" generations, and the global objects that
// every part of the program shares.

#include <QString>
#include <QStringList>
#include <cstdint>

#include "platform/Collection.h"

class QIODevice;
class TFieldWriter;

struct TWaveString {
    QString Str;   // the text
    QString Wave;  // sound file that speaks it ("" = none)
    bool operator==(const TWaveString &) const = default;
};

struct TFileHeader {
    QString AppSig;
    QString AppName;
    quint8 FileType = 0;
    TWaveString Description1;
    TWaveString Description2;
    TWaveString Instruction1;
    TWaveString Instruction2;
    quint16 HelpIndex = 0;
    quint16 Minimum = 0;
    quint8 RandomOrder = 0;
    quint16 Difficulty = 0;
    TWaveString Additional1;
    TWaveString Additional2;
    quint16 QuestionCount = 0;
    quint8 IsEncrypted = 0;       // memory only
    QString PP;
    QString Password;             // memory only
    QString StoredPassword;
    quint16 WordField1 = 0, WordField2 = 0, WordField3 = 0, WordField4 = 0;
    QString StringField1, StringField2, StringField3, StringField4;
};

struct TQuestion {
    quint16 QuestionNo = 0;
    QString Question;
    quint16 HelpIndex = 0;
    quint16 AnswersCount = 0;
    quint16 CCount = 0;
    QString WaveFile;
    QString PictureFile;
    QString Prefix;
    QString UserAnswer;           // memory only
    quint8 Done = 0;              // memory only
    quint8 Correct = 0;           // memory only
    quint8 ItemType = 0;          // memory only
    quint16 TimeLimit = 0;        // memory only
    quint16 WordField1 = 0, WordField2 = 0, WordField3 = 0, WordField4 = 0;
    QString StringField1, StringField2, StringField3, StringField4;
};

struct TAnswer {
    quint16 AnswerNo = 0;
    QString Answer;
    QString WaveFile;
    quint16 WordField1 = 0, WordField2 = 0, WordField3 = 0, WordField4 = 0;
    QString StringField1, StringField2, StringField3, StringField4;
};

class TAnswerItem : public TAnswer {
public:
    void Assign(const TAnswerItem &source) { static_cast<TAnswer &>(*this) = source; }
};

using TAnswers = TCollection<TAnswerItem>;

class TQuestionItem : public TQuestion {
public:
    TAnswers Answers;
    // Copies the whole question record, memory-only fields included; the
    // answers stay as they were.
    void Assign(const TQuestionItem &source) { static_cast<TQuestion &>(*this) = source; }
};

using TQuestions = TCollection<TQuestionItem>;

// The fixed marker text whose plain or enciphered form in PP tells whether an
// exercise is protected. Never change it: existing files depend on it.
extern const QString ProtectionMarker;
// Key under which files store their password; a setting of the program's ini
// file ("Keys", "ExerciseKey"), default K48P305M.
extern QString ExerciseKeyText;

// Reads the key texts from the "Keys" section of the program's ini file.
void LoadKeyTexts(const QString &iniFile);

// Converts an older exercise file in place (keeping the original beside it).
// The older-generation unit installs the real one; without it conversion fails.
class IDrillConverter {
public:
    virtual ~IDrillConverter() = default;
    // Rewrites fileName in the current generation; raises EZXError on failure.
    virtual void Convert(const QString &fileName, quint8 generation) = 0;
};
void SetDrillConverter(IDrillConverter *converter);
IDrillConverter *DrillConverter();

// Bare exercise names are looked up in the exercise folders; the look-up unit
// installs it. Without one a bare name is used as given.
using TDrillNameResolver = QString (*)(const QString &name);
void SetDrillNameResolver(TDrillNameResolver resolver);
QString ResolveDrillName(const QString &name);

class TDrill {
public:
    TDrill();
    ~TDrill();
    TDrill(const TDrill &) = delete;
    TDrill &operator=(const TDrill &) = delete;

    QString FileName;
    TFileHeader Header;
    TQuestions Questions;
    qint32 CurrentIndex = -1;
    qint32 CorrectCount = 0;
    qint32 AnsweredCount = 0;

    void Clear();
    void ResetHeader();

    // Loads the exercise (converting an older file first). A file that does
    // not exist raises EFOpenError before any conversion is tried. bytesRead,
    // when given, receives the bytes the exercise is read from (a converted
    // file's after its conversion), also when they fail to read as one: a
    // copy made of them is the file's without reading it again.
    void LoadFromFile(const QString &fileName, const QString &password, QByteArray *bytesRead = nullptr);
    void LoadNoConvert(const QString &fileName, const QString &password);
    void AppendFromFile(const QString &fileName, const QString &password);
    // Reads from a device already positioned at the start of an exercise.
    void LoadFromDevice(QIODevice &device, const QString &password, bool clearFirst = true);

    // Writes the whole exercise in the current generation. False (with the
    // reason in LastError()) when the file could not be written; the old file
    // then stays whole. Raises ERangeError for a text or count that does not fit.
    bool SaveToFile(const QString &fileName);
    bool SaveRange(const QString &fileName, int first, int count);
    // The bytes SaveToFile would write (same in-memory side effects).
    QByteArray SaveToBytes();

    void ReadHeader(const QString &fileName, TFileHeader &header);
    void ReadHeaderNoConvert(const QString &fileName, TFileHeader &header);
    bool IsEncrypted(const QString &fileName);

    // True when PP is not the plain protection marker.
    bool IsProtected() const { return Header.PP != ProtectionMarker; }

    QString LastError() const { return FLastError; }

    // --- operations on a loaded exercise (struct_ops.cpp) ---
    // Index of the next question to ask; -1 when every question is done.
    int NextQuestionIndex();
    // Stops the sound in progress and plays the named one; errors are swallowed.
    void PlayWave(const QString &Name);
    // Random order in place; nothing else changes.
    void Shuffle();
    // Random order by copying: the header returns to its defaults and every
    // question's number, kind and time limit to 0 (callers set them again).
    void Mix();
    // Appends N - 1 further copies of the question set.
    void RepeatQuestions(int N);
    void DuplicateQuestion(int Index);
    // Appends a copy of question Index to Target, optionally deleting it here.
    void CopyQuestion(int Index, TDrill &Target, bool Delete);
    // Appends every file (each read with its own stored password), then keeps
    // N questions drawn at random.
    void GenerateRandom(const QStringList &Files, int N);
    // Rewrites the questions for another kind (MLT and FIL into gap texts, DIC
    // to the first variant of its first answer), sets the kind and writes the
    // file: FileName, or the exercise's own name with the new kind's extension.
    bool SaveAsType(quint8 NewKind, const QString &FileName);
    void GetCorrectAnswerText(QString &Text);
    // Every question takes the kind as its item type.
    void SetKind(quint8 Kind);

    // Writes the exercise as XML (Windows-1250, CR LF, texts in plain form
    // whatever the protection) through a temporary file; the exercise keeps
    // its FileName. Raises EFOpenError when the file cannot be written.
    void ExportXml(const QString &FileName);

private:
    void Load(const QString &fileName, const QString &password, bool convert, bool clearFirst,
              QByteArray *bytesRead = nullptr);
    void LoadBytes(const QByteArray &bytes, const QString &password);
    void ReadBody(const QByteArray &bytes);
    bool WriteRange(QIODevice &f, int first, int count);
    QByteArray RangeBytes(int first, int count);
    bool WriteFields(TFieldWriter &f, int first, int count, QIODevice *device);
    QString FLastError;
};

// Free routines of the exercise file.
void LoadNoConvert(TDrill &drill, const QString &fileName, const QString &password);
void RemoveEmptyAnswers(TDrill &drill, int questionIndex);
quint8 GetDrillType(const QString &fileName);
void GetDrillDescription(int which, QString &text);
void ReadTestHeader(const QString &fileName, TFileHeader &header);
bool NeedsConversion(const QString &fileName, quint8 &generation);
QByteArray ScrambleText(const QByteArray &text);
QByteArray UnscrambleText(const QByteArray &text);

// Moves every question of Source to Target, in reverse order.
void MoveQuestions(TDrill &Source, TDrill &Target);
// Keeps N questions drawn at random (all when N >= the count); resets the header.
void KeepRandom(TDrill &drill, int N);
// Plays the sound of Drill's Instruction1 (1) or Instruction2 (2).
void PlayInstructionSound(int Which);

// The header fields 1-16 (and 17-24 for "ZX51") from a device; IsEncrypted set.
void ReadHeaderFields(QIODevice &f, TFileHeader &header);
class TFieldCursor;
void ReadHeaderFields(TFieldCursor &f, TFileHeader &header);

// The current exercise of the program, created at start and freed at the end.
extern TDrill *Drill;
