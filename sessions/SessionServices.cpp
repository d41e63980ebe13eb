#include "sessions/SessionServices.h"

#include <QImage>
#include <QMessageBox>

namespace {

TSessionServices *Installed = nullptr;

// Stands in for the main window's flag while no media object plays sounds.
bool PlayingFlag = false;

} // namespace

TSessionServices &SessionServices()
{
    static TSessionServices own;
    return Installed ? *Installed : own;
}

void SetSessionServices(TSessionServices *services) { Installed = services; }

bool TSessionServices::SoundPlaying() { return PlayingFlag; }
void TSessionServices::SetSoundPlaying(bool playing) { PlayingFlag = playing; }
QString TSessionServices::LastSoundFile() { return QString(); }
void TSessionServices::PlayWave(const QString &) {}
void TSessionServices::PlayInstructionSound(int) {}
void TSessionServices::CloseSnd() {}
void TSessionServices::CloseMp3Player() {}
void TSessionServices::StartRecording(const QString &) {}
void TSessionServices::StopRecording() {}
QString TSessionServices::GetUserDataFolder() { return QString(); }

bool TSessionServices::LoadPictureFromZip(QImage &, const QString &, const QString &) { return false; }

int TSessionServices::MessageBox(const QString &caption, const QString &, const QString &text, int icon, int buttons)
{
    QMessageBox box(icon == 0 ? QMessageBox::Question : QMessageBox::Information, caption, text);
    box.setTextFormat(Qt::PlainText);
    if (buttons == 2) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? 3 : 4;
    }
    box.exec();
    return 1;
}

bool TSessionServices::MessageCheck(const QString &caption, const QString &soundFile, const QString &text,
                                    const QString &, bool checked)
{
    MessageBox(caption, soundFile, text, 1, 0);
    return checked;
}

QString TSessionServices::CommentText(TCommentSet) { return QString(); }
void TSessionServices::PlayCommentSound(TCommentSet) {}
void TSessionServices::PickRandomComment(TCommentSet) {}
void TSessionServices::AppendStatistics(const QString &, const TSessionRecord &) {}
void TSessionServices::DictionarySearch(const QString &, int, int, int, const QFont &, int) {}
void TSessionServices::ShowHelp(int) {}
void TSessionServices::ShowHandbook(int) {}
void TSessionServices::LoadFormTexts(QWidget *, const QString &, const QString &) {}
