#include "sessions/SessionServices.h"

#include "core/ui/FormTexts.h"
#include "core/ui/ZXMsgBox.h"
#include "core/cfg.h"
#include "core/comments.h"
#include "core/dictsearch.h"
#include "core/media.h"
#include "core/struct.h"
#include "sessions/MixedItems.h"
#include "core/help.h"
#include "core/hmsg.h"

#include <QDialog>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QSet>

namespace {

TSessionServices *Installed = nullptr;
const QList<QPixmap> *RecordingFrameList = nullptr;
const TLazyPictures *EditPictureList = nullptr;
TStudentNamePrompt NamePrompt;

const QString StudentBoxCaption = QStringLiteral("Zentarix 5");

// The stored name IndexOfStudent looks a student up by.
QString StudentKey(const QString &name)
{
    if (ZXOptions.UseDefaultStudent) return DefaultStudentKey;
    return name;
}

void MakeCurrent(bool current, const QString &name)
{
    if (!current) return;
    ZXOptions.StudentName = name;
    ZXOptions.UseDefaultStudent = name == DefaultStudent;
}

// A change of a student's results: given the stored students and the
// student's name; false: nothing to write.
using TResultsChange = std::function<bool(TStudents &, const QString &)>;

// Changes the results of the current student (student) as one change of the
// students as stored at places, through change. A student another program
// renamed since this program saw it is changed under its new name, one it
// deleted under the name the learner gives when asked; each is told and
// becomes the current student. A student this program never saw stored is
// added when add is set. Gives whether anything was written.
bool ChangeStudentResults(TSessionServices &services, const TStudents::TPlaces &places, const QString &student,
                          bool add, const TResultsChange &change)
{
    QString name = student;
    const bool current = student == ZXOptions.StudentName;
    // Names the learner gave for a student that was gone: stored as given.
    QSet<QString> given;
    for (int round = 0;; ++round) {
        TStudents::TFate fate = TStudents::TFate::Stored;
        QString renamed;
        const QString key = StudentKey(name);
        // A student renamed over and over meanwhile is not followed for good.
        if (round >= 20) given.insert(key);
        const bool stored = Students->ChangeStored(places, [&](TStudents &students) {
            fate = TStudents::TFate::Stored;
            if (students.IndexOfStudent(name) < 0) {
                fate = given.contains(key) ? TStudents::TFate::NeverSeen : students.FateOf(key, &renamed);
                if (fate == TStudents::TFate::Renamed || fate == TStudents::TFate::Gone) return false;
                if (!add && !given.contains(key)) return false;
                students.Add().Name = key;
            }
            return change(students, name);
        });
        if (fate == TStudents::TFate::Renamed) {
            const QString shown = renamed == DefaultStudentKey ? DefaultStudent : renamed;
            services.MessageBox(StudentBoxCaption, QString(),
                                FormatLocalMessage("hmsgStudentRenamedElsewhere",
                                                   "Inny program zmienił nazwę ucznia %s na %s. "
                                                   "Wynik zapisano pod nową nazwą.",
                                                   "Another program has renamed the student %s to %s. "
                                                   "The result is saved under the new name.",
                                                   {name, shown}),
                                1, 0);
            MakeCurrent(current, shown);
            name = shown;
            continue;
        }
        if (fate == TStudents::TFate::Gone) {
            services.MessageBox(StudentBoxCaption, QString(),
                                FormatLocalMessage("hmsgStudentGoneElsewhere",
                                                   "Ucznia %s nie ma już w pliku uczniów: inny program usunął go "
                                                   "lub zmienił jego nazwę. Podaj, pod jakim imieniem zapisać wynik.",
                                                   "The student %s is no longer in the students file: another "
                                                   "program has deleted or renamed them. Say under which name the "
                                                   "result is to be saved.",
                                                   {name}),
                                1, 0);
            // The prompt offers the name the result was to go under.
            const QString asked = services.AskStudentName(name);
            MakeCurrent(current, asked);
            name = asked;
            given.insert(StudentKey(name));
            continue;
        }
        return stored;
    }
}

// A session's result of the current student (student), changed as
// ChangeStudentResults changes it, stored as long as the learner wants it: a
// file that cannot be read or written, or that another program still holds
// after the wait, is told and the learner asked whether to try again, the
// result kept meanwhile; tried again, it goes under the name the last try
// found. With a shared results file the learner who gives that file up has
// the result stored in the students file alone, and is told so: the two
// files never disagree untold.
void StoreResult(TSessionServices &services, const QString &student, bool add, const TResultsChange &change)
{
    TStudents::TPlaces places = TStudents::ProgramPlaces();
    const QString sharedFile = places.SharedFile;
    QString name = student;
    const bool current = student == ZXOptions.StudentName;
    for (;;) {
        try {
            if (current) name = ZXOptions.StudentName;
            const bool stored = ChangeStudentResults(services, places, name, add, change);
            if (stored && places.SharedFile != sharedFile)
                services.MessageBox(StudentBoxCaption, QString(),
                                    FormatLocalMessage("hmsgResultInStudentsFileOnly",
                                                       "Wynik zapisano tylko w pliku uczniów \"%s\"; we wspólnym "
                                                       "pliku wyników \"%s\" go nie ma.",
                                                       "The result is saved in the students file \"%s\" only; the "
                                                       "shared results file \"%s\" does not hold it.",
                                                       {QDir::toNativeSeparators(places.StudentsFile),
                                                        QDir::toNativeSeparators(sharedFile)}),
                                    1, 0);
            return;
        } catch (const EStudentsChangeError &e) {
            // The students file alone is offered once the shared file is what failed.
            const bool alone = e.SharedFile && !e.StudentsOnly && !places.SharedFile.isEmpty();
            const QString question =
                alone ? FormatLocalMessage("hmsgResultRetryShared",
                                           "%s Wynik tej sesji czeka w programie. Zapisać go ponownie? Jeśli nie, "
                                           "zostanie zapisany tylko w pliku uczniów.",
                                           "%s This session's result is kept in the program. Save it again? If "
                                           "not, it is saved in the students file only.",
                                           {e.Message})
                      : FormatLocalMessage("hmsgResultRetry",
                                           "%s Wynik tej sesji czeka w programie. Zapisać go ponownie? Jeśli nie, "
                                           "wynik przepadnie.",
                                           "%s This session's result is kept in the program. Save it again? If "
                                           "not, the result is lost.",
                                           {e.Message});
            if (services.MessageBox(StudentBoxCaption, QString(), question, 0, 2) == ZXResultYes) continue;
            if (!alone) return;
            places.SharedFile.clear();
        }
    }
}

TComments *CommentsOf(TCommentSet set)
{
    switch (set) {
    case TCommentSet::Congratulations: return CongratulationsComments;
    case TCommentSet::CongratulationsH: return CongratulationsHComments;
    case TCommentSet::Invectives: return InvectivesComments;
    case TCommentSet::HintOver: return HintOverComments;
    }
    return nullptr;
}

} // namespace

void SetRecordingFrames(const QList<QPixmap> *frames) { RecordingFrameList = frames; }
void SetEditPictures(const TLazyPictures *pictures) { EditPictureList = pictures; }

QPixmap TSessionServices::EditPicture(int index)
{
    if (!EditPictureList || index < 0 || index >= EditPictureList->size()) return QPixmap();
    return (*EditPictureList)[index];
}

int TSessionServices::ExecDialog(QDialog *dialog) { return dialog->exec(); }

bool TSessionServices::SndPlaying()
{
    const TMedia *media = MediaServices();
    return media && media->SndPlaying();
}

int TSessionServices::LastSoundLength()
{
    const TMedia *media = MediaServices();
    return media ? media->LastSoundLength : -1;
}

void TSessionServices::UpdateTestStatistics(const QString &student, const QString &fileName, int percent,
                                            int questions, int correct, double durationDays)
{
    if (!Students) return;
    const QDate today = QDate::currentDate();
    StoreResult(*this, student, false, [&](TStudents &students, const QString &name) {
        return UpdatePercentRecord(students, name, fileName, percent, questions, correct, today, durationDays);
    });
}

QString TSessionServices::AskStudentName(const QString &current)
{
    return NamePrompt ? NamePrompt(current) : current;
}

void SetStudentNamePrompt(TStudentNamePrompt prompt) { NamePrompt = std::move(prompt); }

QPixmap TSessionServices::RecordingFrame(int index)
{
    if (!RecordingFrameList || index < 0 || index >= RecordingFrameList->size()) return QPixmap();
    return RecordingFrameList->at(index);
}

int TSessionServices::RecordingFrameCount() { return RecordingFrameList ? int(RecordingFrameList->size()) : 0; }

TSessionServices &SessionServices()
{
    static TSessionServices own;
    return Installed ? *Installed : own;
}

void SetSessionServices(TSessionServices *services) { Installed = services; }

bool TSessionServices::SoundPlaying()
{
    const TMedia *media = MediaServices();
    return media && media->SoundPlaying;
}

void TSessionServices::SetSoundPlaying(bool playing)
{
    if (TMedia *media = MediaServices()) media->SoundPlaying = playing;
}

QString TSessionServices::LastSoundFile()
{
    const TMedia *media = MediaServices();
    return media ? media->LastSoundFile : QString();
}

void TSessionServices::PlayWave(const QString &name)
{
    if (Drill) Drill->PlayWave(name);
}

void TSessionServices::PlayInstructionSound(int language) { ::PlayInstructionSound(language); }

void TSessionServices::CloseSnd()
{
    if (TMedia *media = MediaServices()) media->CloseSnd();
}

void TSessionServices::CloseMp3Player()
{
    if (TMedia *media = MediaServices()) media->CloseMp3Player();
}

void TSessionServices::StartRecording(const QString &fileName)
{
    if (TMedia *media = MediaServices()) {
        media->RecordFileName = fileName;
        media->StartRecording();
    }
}

void TSessionServices::StopRecording()
{
    if (TMedia *media = MediaServices()) media->StopRecording();
}

QString TSessionServices::GetUserDataFolder()
{
    const TMedia *media = MediaServices();
    return media ? media->GetUserDataFolder() : DataDir;
}

void TSessionServices::DeleteRecording()
{
    if (TMedia *media = MediaServices()) media->DeleteRecording();
}

bool TSessionServices::LoadPictureFromZip(QImage &image, const QString &pictureName, const QString &zipFile)
{
    TMedia *media = MediaServices();
    return media && media->LoadPictureFromZip(image, pictureName, zipFile);
}

int TSessionServices::MessageBox(const QString &caption, const QString &soundFile, const QString &text, int icon,
                                 int buttons)
{
    return ZXMessageBox(caption, soundFile, text, icon, buttons);
}

bool TSessionServices::MessageCheck(const QString &caption, const QString &soundFile, const QString &text,
                                    const QString &checkCaption, bool checked)
{
    return ZXMessageCheck(caption, soundFile, text, checkCaption, checked);
}

QString TSessionServices::CommentText(TCommentSet set)
{
    const TComments *comments = CommentsOf(set);
    return comments ? comments->GetCurrentText() : QString();
}

void TSessionServices::PlayCommentSound(TCommentSet set)
{
    if (TComments *comments = CommentsOf(set)) comments->PlayCurrentSound();
}

void TSessionServices::PickRandomComment(TCommentSet set)
{
    if (TComments *comments = CommentsOf(set)) comments->PickRandom();
}

void TSessionServices::AppendStatistics(const QString &student, const TStatItem &record)
{
    if (!Students) return;
    StoreResult(*this, student, true, [&](TStudents &students, const QString &name) {
        const int i = students.IndexOfStudent(name);
        if (i < 0) return false;
        // The shared results file takes it in the same change.
        students.AddResultAt(i, record);
        return true;
    });
}

void TSessionServices::DictionarySearch(const QString &text, int x, int y, int maxWidth, const QFont &font,
                                        int leftOffset)
{
    TDictionaryResult result;
    ::DictionarySearch(text, x, y, maxWidth, font, leftOffset, result);
}

void TSessionServices::ShowHelp(int topic)
{
    ShowHelpTopic(topic);
}

void TSessionServices::ShowHandbook(int topic)
{
    ShowHandbookTopic(topic);
}

void TSessionServices::LoadFormTexts(QWidget *window, const QString &languageFile, const QString &section)
{
    ::LoadFormTexts(window, languageFile, section);
}
