// The question clipboard: the record format, and the editor's copy, cut,
// paste and file commands over it.

#include "authoring/QuestionClipboard.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <QToolBar>

#include "authoring/Edit.h"
#include "authoring/EditSteps.h"
#include "core/hmsg.h"
#include "core/kinds.h"
#include "core/struct.h"
#include "core/templates.h"
#include "core/ui/Choosers.h"
#include "platform/Cp1250.h"

using editsteps::Reporting;
using editsteps::Silently;

namespace {
// The caption of every message box these commands show.
const QString BoxCaption = QStringLiteral("Zentarix 5");
}

// Written after every field of a record, the last one included, so a record always ends with it. A
// text field that held it would split in two, which is why copying refuses such questions.
const QString QuestionRecordSeparator = QStringLiteral("&%");

namespace {
// The first field of a record. A clipboard text that does not start with it is not taken as a
// question.
const QString Magic = QStringLiteral("ZX");
// The MIME type under which the record's Windows-1250 bytes are put beside the Unicode text.
const QString Cp1250Mime = QStringLiteral("text/plain;charset=windows-1250");
// Field counts after the magic: 15 for the question, then 10 for each answer.
constexpr int QuestionFields = 15;
constexpr int AnswerFields = 10;

QString Number(quint16 value) { return QString::number(value); }

bool IsNumber(const QString &text)
{
    // Accepts an optional sign and 1 to 18 digits, so empty text fails. 18 digits always fit a
    // qint64, so the toLongLong in Low16 cannot overflow.
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]{1,18}$"));
    return number.match(text).hasMatch();
}

// Keeps the low 16 bits, so out-of-range numbers wrap instead of failing: "65537" gives 1, "-1"
// gives 65535 and empty text gives 0.
quint16 Low16(const QString &text) { return static_cast<quint16>(text.toLongLong()); }

bool AnyHolds(std::initializer_list<const QString *> texts)
{
    for (const QString *text : texts)
        if (text->contains(QuestionRecordSeparator)) return true;
    return false;
}
} // namespace

// Checks the same text fields that QuestionRecord writes. Its number fields are written as digits
// and cannot hold the separator.
bool QuestionHasSeparator(const TQuestionItem &q)
{
    if (AnyHolds({&q.Question, &q.WaveFile, &q.PictureFile, &q.Prefix, &q.StringField1, &q.StringField2,
                  &q.StringField3, &q.StringField4}))
        return true;
    for (int i = 0; i < q.Answers.Count(); ++i) {
        const TAnswerItem &a = q.Answers[i];
        if (AnyHolds({&a.Answer, &a.WaveFile, &a.StringField1, &a.StringField2, &a.StringField3, &a.StringField4}))
            return true;
    }
    return false;
}

// The field order here must match the indexes AppendQuestionRecord reads, shifted by one for the
// magic: Question is its field 0, HelpIndex 1, AnswersCount 2, CCount 3 and so on. A question with
// two answers gives 1 + 15 + 20 = 36 fields.
QString QuestionRecord(const TQuestionItem &q)
{
    QStringList fields{Magic,          q.Question,       Number(q.HelpIndex),   Number(q.AnswersCount),
                       Number(q.CCount), q.WaveFile,     q.PictureFile,         q.Prefix,
                       Number(q.WordField1), Number(q.WordField2), Number(q.WordField3), Number(q.WordField4),
                       q.StringField1, q.StringField2,   q.StringField3,        q.StringField4};
    for (int i = 0; i < q.Answers.Count(); ++i) {
        const TAnswerItem &a = q.Answers[i];
        fields << a.Answer << a.WaveFile << Number(a.WordField1) << Number(a.WordField2) << Number(a.WordField3)
               << Number(a.WordField4) << a.StringField1 << a.StringField2 << a.StringField3 << a.StringField4;
    }
    QString record;
    for (const QString &field : fields) record += field + QuestionRecordSeparator;
    return record;
}

bool AppendQuestionRecord(const QString &record, TDrill &target)
{
    if (!record.startsWith(Magic)) return false;
    // Because every field is followed by the separator, the split leaves one empty item after the
    // last field; "ZX&%a&%" splits to "ZX", "a", "". Only that one item is dropped, so a real
    // empty last field, written as "&%&%", survives.
    QStringList fields = record.split(QuestionRecordSeparator);
    // The text after the last separator is a field only when it holds something.
    if (fields.last().isEmpty()) fields.removeLast();
    // Drops the magic, so from here index 0 is the question text.
    fields.removeFirst();
    if (fields.size() < QuestionFields) return false;
    // Every number is checked before anything is appended.
    for (int i : {1, 2, 3, 7, 8, 9, 10})
        if (!IsNumber(fields[i])) return false;
    // In each answer, fields 2 to 5 are its four word fields. A last answer cut short is checked
    // only for the number fields it has.
    for (int at = QuestionFields; at < fields.size(); at += AnswerFields)
        for (int i = at + 2; i <= at + 5 && i < fields.size(); ++i)
            if (!IsNumber(fields[i])) return false;

    // Nothing has changed before this point, so every false return leaves the exercise as it was.
    // QuestionNo becomes the new question's 1-based position.
    TQuestionItem &q = target.Questions.Add();
    q.QuestionNo = static_cast<quint16>(target.Questions.Count());
    q.Question = fields[0];
    // Field 2, the stored answer count, is only checked as a number. AnswersCount is set from the
    // answers actually read, at the end.
    q.HelpIndex = Low16(fields[1]);
    q.CCount = Low16(fields[3]);
    q.WaveFile = fields[4];
    q.PictureFile = fields[5];
    q.Prefix = fields[6];
    q.WordField1 = Low16(fields[7]);
    q.WordField2 = Low16(fields[8]);
    q.WordField3 = Low16(fields[9]);
    q.WordField4 = Low16(fields[10]);
    q.StringField1 = fields[11];
    q.StringField2 = fields[12];
    q.StringField3 = fields[13];
    q.StringField4 = fields[14];
    // The answer count is the field count above 15 divided by 10, rounded up. With 18 fields, one
    // answer is made from three fields; its missing fields read as empty text, and their numbers
    // become 0.
    for (int at = QuestionFields; at < fields.size(); at += AnswerFields) {
        TAnswerItem &a = q.Answers.Add();
        a.AnswerNo = static_cast<quint16>(q.Answers.Count());
        auto field = [&](int i) { return at + i < fields.size() ? fields[at + i] : QString(); };
        a.Answer = field(0);
        a.WaveFile = field(1);
        a.WordField1 = Low16(field(2));
        a.WordField2 = Low16(field(3));
        a.WordField3 = Low16(field(4));
        a.WordField4 = Low16(field(5));
        a.StringField1 = field(6);
        a.StringField2 = field(7);
        a.StringField3 = field(8);
        a.StringField4 = field(9);
    }
    q.AnswersCount = static_cast<quint16>(q.Answers.Count());
    return true;
}

void PutQuestionRecord(const QString &record)
{
    // The clipboard takes ownership of this QMimeData object.
    auto *data = new QMimeData;
    data->setText(record);
    // Both forms hold the same record: one for Unicode readers, one for 8-bit readers.
    data->setData(Cp1250Mime, ToCp1250(record));
    QGuiApplication::clipboard()->setMimeData(data);
}

QString ClipboardQuestionRecord()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data) return QString();
    // The Unicode text wins when present. Only a missing or empty text falls back to the
    // Windows-1250 bytes.
    if (data->hasText() && !data->text().isEmpty()) return ReduceToCp1250(data->text());
    return FromCp1250(data->data(Cp1250Mime));
}

// ---------------------------------------------------------------------------

void TEditFrm::BuildQuestionClipboard()
{
    // Adds one toolbar action, stores it in the given member, and names it so it can be found by
    // object name. Its text doubles as its tooltip.
    auto item = [this](QAction *&a, const char *name, const QString &text) {
        a = EditQTB->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(text);
    };
    EditQTB->addSeparator();
    item(SpTBXItem1, "SpTBXItem1", QStringLiteral("Copy"));
    item(SpTBXItem3, "SpTBXItem3", QStringLiteral("Cut"));
    item(SpTBXItem2, "SpTBXItem2", QStringLiteral("Paste"));
    EditQTB->addSeparator();
    item(TBXItem4, "TBXItem4", QStringLiteral("Kopiuj do pliku"));
    item(TBXItem1, "TBXItem1", QStringLiteral("Kopiuj do wora :-)"));
    EditQTB->addSeparator();
    item(SpTBXItem5, "SpTBXItem5", QStringLiteral("Przenieś do pliku"));
    item(SpTBXItem4, "SpTBXItem4", QStringLiteral("Przenieś do wora :-)"));
    // The toolbar is one row: the rest of its items open from its extension button.
    connect(SpTBXItem1, &QAction::triggered, this, [this] { Reporting([this] { CopyQuestion(); }); });
    connect(SpTBXItem3, &QAction::triggered, this, [this] { Reporting([this] { CutQuestion(); }); });
    connect(SpTBXItem2, &QAction::triggered, this, [this] { Reporting([this] { PasteQuestion(); }); });
    connect(TBXItem4, &QAction::triggered, this, [this] { Reporting([this] { CopyToFile(false); }); });
    connect(TBXItem1, &QAction::triggered, this, [this] { Reporting([this] { CopyToSack(false); }); });
    connect(SpTBXItem5, &QAction::triggered, this, [this] { Reporting([this] { CopyToFile(true); }); });
    connect(SpTBXItem4, &QAction::triggered, this, [this] { Reporting([this] { CopyToSack(true); }); });
}

bool TEditFrm::CopyQuestion()
{
    // Refuses when no question is selected or when the index is past the end.
    if (Drill->CurrentIndex < 0 || Drill->CurrentIndex >= Drill->Questions.Count()) return false;
    // What the open cell holds belongs to the question copied.
    Silently([this] { PostAnswerList(); });
    const TQuestionItem &q = Drill->Questions[Drill->CurrentIndex];
    // A question whose text holds "&%" would read back with shifted fields, so it is refused with
    // a message instead.
    if (QuestionHasSeparator(q)) {
        ZXMessageBox(BoxCaption, QString(),
                     GetMessageText(QStringLiteral("hmsgQuestionNotCopied"),
                                    QStringLiteral("Pytanie zawiera znaki \"&%\" i nie może zostać skopiowane.")),
                     2, 0);
        return false;
    }
    // The record replaces whatever the system clipboard held.
    PutQuestionRecord(QuestionRecord(q));
    return true;
}

bool TEditFrm::CutQuestion()
{
    // The question is deleted only once it is on the clipboard. A refused copy leaves it in place.
    if (!CopyQuestion()) return false;
    acQDeleteExecute();
    return true;
}

bool TEditFrm::PasteQuestion()
{
    // A clipboard without a valid record returns false and changes nothing. Otherwise the question
    // is appended at the end and made current.
    if (!AppendQuestionRecord(ClipboardQuestionRecord(), *Drill)) return false;
    Drill->CurrentIndex = Drill->Questions.Count() - 1;
    ShowQuestion();
    UpdateCaption();
    Changed = true;
    return true;
}

// Does what PasteQuestion does, but into another exercise, with nothing shown or marked changed in
// this editor.
bool TEditFrm::PasteQuestionInto(TDrill &target) { return AppendQuestionRecord(ClipboardQuestionRecord(), target); }

namespace {
// Compares canonical paths, which resolve links and relative parts. A file that does not exist has
// no canonical path, so it never matches.
bool SameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty()) return false;
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}
} // namespace

bool TEditFrm::CopyQuestionToFile(const QString &fileName)
{
    // Only the lower bound is checked here; CopyQuestion checks the upper one.
    if (Drill->CurrentIndex < 0) return false;
    // The exercise open here: its next save would overwrite the disk copy.
    if (SameFile(fileName, Drill->FileName)) return CopyQuestion() && PasteQuestion();
    // Any other file is loaded whole, with the password its header stores, then gets the question
    // appended and is saved back. The question also stays on the clipboard.
    TDrill target;
    try {
        TFileHeader header;
        target.ReadHeader(fileName, header);
        target.LoadFromFile(fileName, header.StoredPassword);
    } catch (const EZXError &e) {
        ZXMessageBox(BoxCaption, QString(), e.Message, 2, 0);
        return false;
    }
    if (!CopyQuestion() || !PasteQuestionInto(target)) return false;
    QString error;
    try {
        if (target.SaveToFile(fileName)) return true;
        error = target.LastError();
    } catch (const EZXError &e) {
        error = e.Message;
    }
    // When there is no error text, the message names the file instead.
    ZXMessageBox(BoxCaption, QString(), error.isEmpty() ? fileName : error, 2, 0);
    return false;
}

bool TEditFrm::MoveQuestionToFile(const QString &fileName)
{
    if (Drill->CurrentIndex < 0) return false;
    // For the open exercise, a move is a cut and paste, so the question ends up at the end of the
    // list.
    if (SameFile(fileName, Drill->FileName)) return CutQuestion() && PasteQuestion();
    // The question leaves this exercise only once the target holds it.
    if (!CopyQuestionToFile(fileName)) return false;
    acQDeleteExecute();
    return true;
}

QString TEditFrm::ChooseClipFile()
{
    if (ClipFolder.isEmpty()) ClipFolder = UserFolder();
    QString section;
    // Only files of the open exercise's type family are offered.
    const int family = GetBaseType(Kind, section);
    const QStringList files =
        ChooseOpenFiles(ClipFolder, QString(), ToQtFilter(GetTypeFilter(family)), Kind, false);
    if (files.isEmpty()) return QString();
    // The folder starts as the user folder and then follows the last file chosen. A cancel returns
    // empty text and keeps the folder.
    ClipFolder = QFileInfo(files.first()).absolutePath();
    return files.first();
}

void TEditFrm::CopyToFile(bool move)
{
    if (Drill->CurrentIndex < 0) return;
    const QString file = ChooseClipFile();
    if (file.isEmpty()) return;
    // Unlike the sack commands, this asks for a file on every call.
    move ? MoveQuestionToFile(file) : CopyQuestionToFile(file);
}

void TEditFrm::CopyToSack(bool move)
{
    if (Drill->CurrentIndex < 0) return;
    // The sack file is asked for once and kept for later calls. A cancel leaves it empty, so the
    // next call asks again.
    if (SackFile.isEmpty()) SackFile = ChooseClipFile();
    if (SackFile.isEmpty()) return;
    move ? MoveQuestionToFile(SackFile) : CopyQuestionToFile(SackFile);
}
