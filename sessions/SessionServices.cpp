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

#include <QDialog>
#include <QImage>
#include <QPixmap>

namespace {

TSessionServices *Installed = nullptr;
const QList<QPixmap> *RecordingFrameList = nullptr;
const TLazyPictures *EditPictureList = nullptr;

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
    Students->LoadFromFile();
    if (UpdatePercentRecord(*Students, student, fileName, percent, questions, correct, QDate::currentDate(),
                            durationDays))
        Students->SaveToFile();
}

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
    Students->LoadFromFile();
    int i = Students->IndexOfStudent(student);
    if (i == -1) {
        Students->AddStudent(student);
        i = Students->IndexOfStudent(student);
    }
    if (i < 0) return;
    (*Students)[i].Stats.Add() = record;
    Students->SaveToFile();
    if (!ZXOptions.SharedStatisticsFile.isEmpty())
        Students->AppendResult(student, record, ZXOptions.SharedStatisticsFile);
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
