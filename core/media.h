#pragma once
// The program's media services: sound playback, voice recording, the user's
// folders and pictures taken out of zip archives. One TMedia lives on the main
// window for the whole run; the session windows, the exercise object, the
// comment sets and the message boxes reach it through MediaServices().
//
// Sound runs on SDL2 with SDL2_mixer, opened when first needed. Two players share the mixer's music
// stream: the MP3 player for ".mp3" files and the media player for every other
// sound. Their end of play is reported on the user-interface thread; the
// mixer's own thread only queues the report. Recording runs on SDL2 capture,
// polled from a timer, and is saved as a PCM WAV file.

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/comments.h"

class QImage;
class QTimer;
struct TSdl;

// Decodes a picture: JPEG through libjpeg-turbo, any other format through
// QImage. On failure image is left as it was.
bool DecodePicture(const QByteArray &data, QImage &image);
// Whether data starts as a JPEG does: such a picture is decoded by libjpeg alone.
bool IsJpeg(QByteArrayView data);
bool LoadPictureFile(const QString &fileName, QImage &image);

// Sets the interval of form's timer named "SoundTimer" (a session window's
// sound watchdog) without otherwise touching it. False when form is null or
// has no such timer.
bool RetimeSoundTimer(QObject *form, int interval);

// The file name of the learner's recording in the user data folder.
extern const QString RecordingFileName;   // "zx.wav"

// A PCM WAV file of 16-bit little-endian samples, header included.
QByteArray PcmWavFile(const QByteArray &samples, int rate, int channels);

// Reads the member named name (its stored path, or for a bare name its
// file-name part) of a zip archive into memory, without regard to case; the
// first match in archive order. False when the archive or the member is missing.
bool ReadZipMember(const QString &zipFile, const QString &name, QByteArray &data);
// Several members of one archive, read as ReadZipMember reads each with the
// archive opened once: one entry per name, empty for a member not read.
QList<QByteArray> ReadZipMembers(const QString &zipFile, const QStringList &names);

// Installs itself as the comment sets' player when none is installed yet.
class TMedia : public QObject, public ICommentSound {
    Q_OBJECT
public:
    // When the audio device is opened: at once, or when something first
    // needs it (the main window's start puts it off past its first drawing).
    enum class TAudioStart { Now, OnFirstUse };
    explicit TMedia(QObject *parent = nullptr, TAudioStart start = TAudioStart::Now);
    ~TMedia() override;

    // True from the start of a playback until its end is reported (or a
    // session window clears it); waiters poll it between runs of the loop.
    bool SoundPlaying = false;
    // The file last handed to PlaySoundFile while sound was on.
    QString LastSoundFile;
    // The length of the last sound the media player opened, in ms plus 10;
    // -1 when unknown.
    int LastSoundLength = -1;
    // True when no audio device could be opened; set by UpdateSoundAvailability.
    bool SoundUnavailable = false;
    // The open capture device, 0 when no recorder is open.
    quint32 RecorderDevice = 0;
    // Where the next stopped recording is saved.
    QString RecordFileName;
    // Outcome of the last recorder command (0 success); nothing shows it.
    int LastRecorderError = 0;

    // The session window shown modally, whose "SoundTimer" is retimed before
    // each wave sound; the main window supplies it.
    std::function<QObject *()> ActiveExerciseForm;

    // Whether a sound can play: an audio device could be opened. The audio
    // is started by the first thing that needs it: asking this, a sound or a
    // recording. The device is open only while sounds play, and for
    // MixerQuietMs after the last one ends ("MixerQuiet", a single shot).
    bool AudioReady() const;
    static constexpr int MixerQuietMs = 5000;
    // What the main window does each time it is shown.
    void UpdateSoundAvailability();

    // Plays one sound file (full path). Raises EInOutError when a non-MP3 file
    // cannot be opened or played; SoundPlaying is then already false again.
    void PlaySoundFile(const QString &FileName) override;
    // Closes the media player, then the MP3 player; SoundPlaying is not touched.
    void StopSound();
    void CloseSnd();
    void CloseMediaPlayer() override { CloseSnd(); }
    void CloseMp3Player();
    // The media player has a sound that is still playing (the mixed-kind
    // session waits on this rather than on SoundPlaying).
    bool SndPlaying() const;

    void StartRecording();
    void StopRecording();
    void DeleteRecording();
    bool Recording() const { return RecorderDevice != 0; }

    // Folders (native "/" separators).
    QString GetUserDataFolder() const;          // without a trailing "/"
    QString GetMyFilesFolder() const;           // without a trailing "/"
    static QString GetSpecialFolder(int Csidl); // with a trailing "/", or ""

    // Extracts PictureName from ZipFile into the temporary folder and loads it
    // into Image. Never reports a failure to the user: on failure Image keeps
    // its picture and false is returned.
    bool LoadPictureFromZip(QImage &Image, const QString &PictureName, const QString &ZipFile);

signals:
    // Emitted on the user-interface thread after a player's end of play
    // cleared SoundPlaying.
    void SoundEnded();

private:
    enum class TPlayer { None, Snd, Mp3 };
    void OpenAndPlay(const QString &FileName, TPlayer player);
    void ClosePlayer(TPlayer player);
    void MusicStopped();      // queued from the mixer's thread
    void SndNotify();
    void BASSPlayer1PlayEnd();
    void PollRecorder();
    void CloseRecorder();
    QString StandardRecordingPath() const;
    static void MusicFinishedHook();
    void StartAudio() const;
    bool OpenMixer() const;
    void CloseMixer();
    // SDL's audio subsystem, open while a device is (the mixer's or the recorder's).
    bool OpenAudioSystem() const;
    void CloseIdleAudioSystem() const;

    // The audio is started once, on first need, from const questions too.
    mutable bool FAudioStarted = false;
    mutable bool FAudioReady = false;
    mutable bool FMixerOpen = false;
    mutable bool FAudioSystemOpen = false;
    QTimer *FMixerQuiet = nullptr;
    mutable const TSdl *FSdl = nullptr;
    void *FMusic = nullptr;   // Mix_Music of the player in FPlayer
    TPlayer FPlayer = TPlayer::None;
    QTimer *FRecordPoll = nullptr;
    QByteArray FRecorded;
    int FRecordRate = 0, FRecordChannels = 0;
    QSet<QString> FOwnRecordings;   // standard recording files written here
};

// The media object the main window owns; null until it installs one.
void SetMediaServices(TMedia *media);
TMedia *MediaServices();
