#include "core/media.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMetaObject>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <dlfcn.h>

#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <jpeglib.h>
#include <zip.h>

#include "core/FileBounds.h"
#include "core/cfg.h"
#include "core/resources.h"
#include "platform/AppFolders.h"
#include "platform/Errors.h"
#include "platform/SafeFile.h"
#include "platform/StoredPath.h"

const QString RecordingFileName = QStringLiteral("zx.wav");

// --- SDL2 and SDL2_mixer, opened when the audio is first needed ---
// With what they pull in they are some fifty libraries, as many as the whole
// rest of the program: loaded with the program they would cost its start as
// much again, for sounds the first window never plays.
#define ZX_SDL_FUNCTIONS(X)                                                                                 \
    X(SDL_SetMainReady) X(SDL_SetHint) X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_WasInit)            \
    X(SDL_GetError) X(SDL_OpenAudioDevice) X(SDL_PauseAudioDevice) X(SDL_DequeueAudio)                     \
    X(SDL_CloseAudioDevice) X(Mix_Init) X(Mix_Quit) X(Mix_OpenAudio) X(Mix_CloseAudio)                     \
    X(Mix_HookMusicFinished) X(Mix_HaltMusic) X(Mix_FreeMusic) X(Mix_PlayingMusic) X(Mix_LoadMUS)          \
    X(Mix_MusicDuration) X(Mix_PlayMusic)

struct TSdl {
#define ZX_SDL_POINTER(name) decltype(&::name) name = nullptr;
    ZX_SDL_FUNCTIONS(ZX_SDL_POINTER)
#undef ZX_SDL_POINTER
    bool Loaded = false;
};

namespace {

// The libraries with every function the program calls, or nullptr when they
// cannot be opened (the program then runs without sound). Opened once; the
// mixer's library brings SDL2's with it.
const TSdl *OpenSdl()
{
    static const TSdl sdl = [] {
        TSdl loaded;
        void *library = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) return loaded;
        bool all = true;
#define ZX_SDL_LOOKUP(name)                                                                                 \
    loaded.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));                               \
    all = all && loaded.name;
        ZX_SDL_FUNCTIONS(ZX_SDL_LOOKUP)
#undef ZX_SDL_LOOKUP
        loaded.Loaded = all;
        return loaded;
    }();
    return sdl.Loaded ? &sdl : nullptr;
}


TMedia *InstalledMedia = nullptr;
// The object the mixer's finished hook reports to. The hook has no user data
// and runs on the mixer's thread, so the pointer is atomic; it is cleared only
// after the hook has been removed.
std::atomic<TMedia *> HookTarget{nullptr};

// Recording format asked of the capture device: what a voice needs.
constexpr int RecordRate = 22050;
constexpr int RecordChannels = 1;
// A recording is capped so that a forgotten recorder cannot fill the memory.
constexpr int MaxRecordSeconds = 600;

bool IsMp3Name(const QString &fileName)
{
    return StoredFileName(fileName).endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive);
}

// --- JPEG through libjpeg-turbo ---
struct TJpegError {
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
};

void JpegErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<TJpegError *>(info->err)->Jump, 1);
}

void JpegSilent(j_common_ptr, int) {}

// A progressive picture can name any number of scans, each one a pass over
// the whole picture: a few hundred bytes could keep the decoder busy for
// minutes. Real pictures have a dozen; libjpeg-turbo's own tools stop at 500.
constexpr int MaxJpegScans = 500;

void JpegProgress(j_common_ptr info)
{
    auto *d = reinterpret_cast<j_decompress_ptr>(info);
    if (d->input_scan_number > MaxJpegScans) std::longjmp(reinterpret_cast<TJpegError *>(info->err)->Jump, 1);
}

// The decoded picture may take at most what QImageReader allows by default,
// so a header that merely claims 65,000 x 65,000 pixels is refused before
// anything is allocated.
bool JpegSizeAllowed(const jpeg_decompress_struct &info)
{
    const quint64 limit = quint64(QImageReader::allocationLimit()) * 1024 * 1024;
    const quint64 bytesPerLine = (quint64(info.image_width) * 3 + 3) & ~quint64(3);   // RGB888 rows
    const quint64 bytes = bytesPerLine * info.image_height;
    return info.image_width > 0 && info.image_height > 0 && (limit == 0 || bytes <= limit);
}

// Kept free of objects with destructors: a decoding error jumps out of it.
bool DecodeJpeg(const unsigned char *data, unsigned long size, QImage &out)
{
    jpeg_decompress_struct info;
    TJpegError error;
    info.err = jpeg_std_error(&error.Manager);
    error.Manager.error_exit = JpegErrorExit;
    error.Manager.emit_message = JpegSilent;
    QImage *image = new QImage;
    if (setjmp(error.Jump)) {
        jpeg_destroy_decompress(&info);
        delete image;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    if (!JpegSizeAllowed(info)) {
        jpeg_destroy_decompress(&info);
        delete image;
        return false;
    }
    // The decoder's own buffers (a progressive picture keeps all of its
    // coefficients) stay under the same limit.
    info.mem->max_memory_to_use = long(QImageReader::allocationLimit()) * 1024 * 1024;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = JpegProgress;
    info.progress = &progress;
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    *image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB888);
    if (image->isNull()) {
        jpeg_destroy_decompress(&info);
        delete image;
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image->scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    out = *image;
    delete image;
    return true;
}

// --- zip members ---
QString MemberKey(const QString &name)
{
    QString key = name;
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (key.startsWith(QLatin1Char('/'))) key.remove(0, 1);
    return key.toUpper();
}

} // namespace

namespace {

bool ReadOpenZipMember(zip_t *archive, const QString &name, QByteArray &data)
{
    const QString wanted = MemberKey(name);
    const bool bare = IsBareName(name);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    zip_int64_t found = -1;
    for (zip_int64_t i = 0; i < count && found < 0; ++i) {
        const QString key = MemberKey(MemberName(archive, zip_uint64_t(i)));
        if (key.isEmpty()) continue;
        if (key == wanted || (bare && MemberKey(StoredFileName(key)) == wanted)) found = i;
    }
    if (found < 0) {
        data.clear();
        return false;
    }
    // A picture is never larger than its bound, whatever the archive declares.
    const TArchiveMember member = DescribeMember(archive, zip_uint64_t(found));
    const qint64 bound = FileBounds().Picture;
    data.clear();
    if (member.Size >= 0 && member.Size <= bound) data.reserve(qsizetype(member.Size));
    QString reason;
    const bool ok = ReadArchiveMember(archive, member, bound,
                                      [&data](const char *bytes, qsizetype size) {
                                          data.append(bytes, size);
                                          return true;
                                      },
                                      reason);
    if (!ok) data.clear();
    return ok;
}

} // namespace

bool ReadZipMember(const QString &zipFile, const QString &name, QByteArray &data)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY, &error);
    if (!archive) return false;
    const bool ok = ReadOpenZipMember(archive, name, data);
    zip_discard(archive);
    return ok;
}

QList<QByteArray> ReadZipMembers(const QString &zipFile, const QStringList &names)
{
    QList<QByteArray> members(names.size());
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY, &error);
    if (!archive) return members;
    for (qsizetype i = 0; i < names.size(); ++i) ReadOpenZipMember(archive, names[i], members[i]);
    zip_discard(archive);
    return members;
}

QByteArray PcmWavFile(const QByteArray &samples, int rate, int channels)
{
    const quint32 bytesPerSample = 2;
    QByteArray out;
    out.reserve(44 + samples.size());
    auto put32 = [&out](quint32 v) { char b[4]; qToLittleEndian(v, b); out.append(b, 4); };
    auto put16 = [&out](quint16 v) { char b[2]; qToLittleEndian(v, b); out.append(b, 2); };
    out.append("RIFF", 4);
    put32(quint32(36 + samples.size()));
    out.append("WAVEfmt ", 8);
    put32(16);
    put16(1);   // PCM
    put16(quint16(channels));
    put32(quint32(rate));
    put32(quint32(rate) * quint32(channels) * bytesPerSample);
    put16(quint16(channels * bytesPerSample));
    put16(16);
    out.append("data", 4);
    put32(quint32(samples.size()));
    out.append(samples);
    return out;
}

namespace {

QString CollapseDoubledSeparators(QString path)
{
    // A path that starts with two separators names a network share: leave it.
    if (path.isEmpty() || path.startsWith(QLatin1String("//"))) return path;
    while (path.contains(QLatin1String("//"))) path.replace(QLatin1String("//"), QLatin1String("/"));
    return path;
}

QString DocumentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace

bool IsJpeg(QByteArrayView data) { return data.startsWith("\xFF\xD8\xFF"); }

bool DecodePicture(const QByteArray &data, QImage &image)
{
    if (IsJpeg(data))
        return DecodeJpeg(reinterpret_cast<const unsigned char *>(data.constData()),
                          static_cast<unsigned long>(data.size()), image);
    QImage decoded;
    if (!decoded.loadFromData(data)) return false;
    image = decoded;
    return true;
}

bool LoadPictureFile(const QString &fileName, QImage &image)
{
    QByteArray data;
    return ReadWholeFile(fileName, data) && DecodePicture(data, image);
}

bool RetimeSoundTimer(QObject *form, int interval)
{
    if (!form) return false;
    QTimer *timer = form->findChild<QTimer *>(QStringLiteral("SoundTimer"));
    if (!timer) return false;
    timer->setInterval(interval);
    return true;
}

void SetMediaServices(TMedia *media) { InstalledMedia = media; }
TMedia *MediaServices() { return InstalledMedia; }

// --- TMedia ---

TMedia::TMedia(QObject *parent, TAudioStart start) : QObject(parent)
{
    FRecordPoll = new QTimer(this);
    FRecordPoll->setInterval(50);
    connect(FRecordPoll, &QTimer::timeout, this, &TMedia::PollRecorder);
    FMixerQuiet = new QTimer(this);
    FMixerQuiet->setObjectName(QStringLiteral("MixerQuiet"));
    FMixerQuiet->setSingleShot(true);
    FMixerQuiet->setInterval(MixerQuietMs);
    connect(FMixerQuiet, &QTimer::timeout, this, [this] {
        if (FPlayer == TPlayer::None) CloseMixer();
    });
    if (start == TAudioStart::Now) StartAudio();
    if (!InstalledMedia) InstalledMedia = this;
    if (!CommentSound()) SetCommentSound(this);
}

void TMedia::StartAudio() const
{
    if (FAudioStarted) return;
    FAudioStarted = true;
    FSdl = OpenSdl();
    if (!FSdl) return;
    FSdl->SDL_SetMainReady();
    // SDL would otherwise take over SIGINT/SIGTERM and the program could not
    // be stopped from outside.
    FSdl->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!OpenAudioSystem()) return;
    FSdl->Mix_Init(MIX_INIT_MP3);
    // Whether a sound can play is known from the device opened once; it is
    // closed again until a sound plays (see OpenMixer).
    if (!OpenMixer()) {
        CloseIdleAudioSystem();
        return;
    }
    FAudioReady = true;
    const_cast<TMedia *>(this)->CloseMixer();
}

bool TMedia::OpenAudioSystem() const
{
    if (FAudioSystemOpen) return true;
    if (!FSdl || FSdl->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    FAudioSystemOpen = true;
    return true;
}

void TMedia::CloseIdleAudioSystem() const
{
    // SDL's audio keeps a thread of its own that looks for devices coming
    // and going all the time: with no device open it is quit as well, and a
    // program left open all day does nothing between its sounds.
    if (!FAudioSystemOpen || FMixerOpen || RecorderDevice) return;
    FSdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
    FAudioSystemOpen = false;
}

bool TMedia::OpenMixer() const
{
    if (FMixerOpen) return true;
    if (!OpenAudioSystem()) return false;
    if (FSdl->Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        CloseIdleAudioSystem();
        return false;
    }
    FMixerOpen = true;
    HookTarget = const_cast<TMedia *>(this);
    FSdl->Mix_HookMusicFinished(&TMedia::MusicFinishedHook);
    return true;
}

void TMedia::CloseMixer()
{
    if (!FMixerOpen) return;
    FMixerQuiet->stop();
    // Setting the hook takes the mixer's lock, so no report runs after it.
    FSdl->Mix_HookMusicFinished(nullptr);
    HookTarget = nullptr;
    FSdl->Mix_HaltMusic();
    if (FMusic) FSdl->Mix_FreeMusic(static_cast<Mix_Music *>(FMusic));
    FMusic = nullptr;
    FPlayer = TPlayer::None;
    FSdl->Mix_CloseAudio();
    FMixerOpen = false;
    CloseIdleAudioSystem();
}

bool TMedia::AudioReady() const
{
    StartAudio();
    return FAudioReady;
}

void TMedia::UpdateSoundAvailability() { SoundUnavailable = !AudioReady(); }

TMedia::~TMedia()
{
    if (InstalledMedia == this) InstalledMedia = nullptr;
    if (CommentSound() == this) SetCommentSound(nullptr);
    CloseRecorder();
    CloseMixer();
    if (FAudioReady) FSdl->Mix_Quit();
    CloseIdleAudioSystem();
}

void TMedia::MusicFinishedHook()
{
    // Mixer thread (or the caller of Mix_HaltMusic): only queue the report.
    if (TMedia *target = HookTarget.load())
        QMetaObject::invokeMethod(target, [target] { target->MusicStopped(); }, Qt::QueuedConnection);
}

void TMedia::MusicStopped()
{
    // A report can arrive after a newer sound has started: it is stale then.
    if (FPlayer == TPlayer::None || (FMixerOpen && FSdl->Mix_PlayingMusic())) return;
    const TPlayer ended = FPlayer;
    if (ended == TPlayer::Snd) SndNotify();
    else BASSPlayer1PlayEnd();
}

void TMedia::SndNotify()
{
    ClosePlayer(TPlayer::Snd);
    SoundPlaying = false;
    emit SoundEnded();
}

void TMedia::BASSPlayer1PlayEnd()
{
    ClosePlayer(TPlayer::Mp3);
    SoundPlaying = false;
    emit SoundEnded();
}

void TMedia::ClosePlayer(TPlayer player)
{
    if (FPlayer != player || !FMusic) return;
    FPlayer = TPlayer::None;   // first, so that the halt's report is stale
    FSdl->Mix_HaltMusic();
    FSdl->Mix_FreeMusic(static_cast<Mix_Music *>(FMusic));
    FMusic = nullptr;
    // The device closes once no sound has played for a while: sounds in a
    // row keep it, and at rest nothing mixes silence.
    FMixerQuiet->start();
}

void TMedia::CloseSnd() { ClosePlayer(TPlayer::Snd); }
void TMedia::CloseMp3Player() { ClosePlayer(TPlayer::Mp3); }

void TMedia::StopSound()
{
    CloseSnd();
    CloseMp3Player();
}

bool TMedia::SndPlaying() const
{
    return FPlayer == TPlayer::Snd && FMixerOpen && FSdl->Mix_PlayingMusic();
}

void TMedia::OpenAndPlay(const QString &FileName, TPlayer player)
{
    // Both players share the mixer's music stream: a new sound replaces
    // whatever the other player still holds.
    ClosePlayer(FPlayer);
    FMixerQuiet->stop();
    Mix_Music *music = OpenMixer() ? FSdl->Mix_LoadMUS(QFile::encodeName(FileName).constData()) : nullptr;
    if (!music) {
        FMixerQuiet->start();
        SoundPlaying = false;
        if (player == TPlayer::Mp3) return;   // the MP3 player plays nothing, silently
        throw EInOutError(QStringLiteral("Cannot open the sound file %1: %2").arg(FileName, QString::fromUtf8(FSdl->SDL_GetError())));
    }
    if (player == TPlayer::Snd) {
        const double seconds = FSdl->Mix_MusicDuration(music);
        LastSoundLength = seconds >= 0 ? int(seconds * 1000.0 + 0.5) + 10 : -1;
        if (seconds >= 0 && ActiveExerciseForm)
            RetimeSoundTimer(ActiveExerciseForm(), LastSoundLength);
    }
    FMusic = music;
    FPlayer = player;
    if (FSdl->Mix_PlayMusic(music, 1) != 0) {
        ClosePlayer(player);
        SoundPlaying = false;
        if (player == TPlayer::Mp3) return;
        throw EInOutError(QStringLiteral("Cannot play the sound file %1: %2").arg(FileName, QString::fromUtf8(FSdl->SDL_GetError())));
    }
}

void TMedia::PlaySoundFile(const QString &FileName)
{
    if (SoundUnavailable) return;
    if (!ZXOptions.Sound.SoundOn) return;
    SoundPlaying = true;
    LastSoundFile = FileName;
    const bool mp3 = IsMp3Name(FileName);
    if (mp3) CloseMp3Player();
    else CloseSnd();
    // Nothing to play: no device, or no file named. Nothing will report an end.
    if (!AudioReady() || FileName.isEmpty()) {
        SoundPlaying = false;
        return;
    }
    OpenAndPlay(FileName, mp3 ? TPlayer::Mp3 : TPlayer::Snd);
}

// --- recording ---

QString TMedia::StandardRecordingPath() const
{
    return WithSlash(GetUserDataFolder()) + RecordingFileName;
}

void TMedia::StartRecording()
{
    // A recorder left open would be lost (and keep the device): close it first.
    if (RecorderDevice) CloseRecorder();
    if (SoundUnavailable) return;   // no device: recording does nothing
    StartAudio();
    SDL_AudioSpec want{};
    want.freq = RecordRate;
    want.format = AUDIO_S16LSB;
    want.channels = RecordChannels;
    want.samples = 1024;
    want.callback = nullptr;   // queued capture, drained by the poll timer
    SDL_AudioSpec have;
    const SDL_AudioDeviceID device = OpenAudioSystem() ? FSdl->SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0) : 0;
    if (!device) {
        CloseIdleAudioSystem();
        LastRecorderError = 1;
        return;
    }
    LastRecorderError = 0;
    RecorderDevice = device;
    FRecordRate = want.freq;
    FRecordChannels = want.channels;
    FRecorded.clear();
    FSdl->SDL_PauseAudioDevice(device, 0);
    FRecordPoll->start();
}

void TMedia::PollRecorder()
{
    if (!RecorderDevice) return;
    const qsizetype limit = qsizetype(MaxRecordSeconds) * FRecordRate * FRecordChannels * 2;
    char buffer[8192];
    while (Uint32 got = FSdl->SDL_DequeueAudio(RecorderDevice, buffer, sizeof buffer)) {
        if (FRecorded.size() < limit) FRecorded.append(buffer, qsizetype(qMin<qsizetype>(got, limit - FRecorded.size())));
    }
}

void TMedia::CloseRecorder()
{
    if (!RecorderDevice) return;
    FRecordPoll->stop();
    FSdl->SDL_CloseAudioDevice(RecorderDevice);
    RecorderDevice = 0;
    FRecorded.clear();
    CloseIdleAudioSystem();
}

void TMedia::StopRecording()
{
    if (!RecorderDevice) return;
    FSdl->SDL_PauseAudioDevice(RecorderDevice, 1);
    PollRecorder();
    if (!RecordFileName.isEmpty()) {
        QDir().mkpath(QFileInfo(RecordFileName).absolutePath());
        const bool saved = WriteFileSafely(RecordFileName, PcmWavFile(FRecorded, FRecordRate, FRecordChannels));
        LastRecorderError = saved ? 0 : 2;
        if (saved && QFileInfo(RecordFileName).absoluteFilePath() == QFileInfo(StandardRecordingPath()).absoluteFilePath())
            FOwnRecordings.insert(QFileInfo(RecordFileName).absoluteFilePath());
    }
    CloseRecorder();
}

void TMedia::DeleteRecording()
{
    CloseRecorder();
    // Only a file this program recorded: a "zx.wav" of the user's own stays.
    const QString path = QFileInfo(StandardRecordingPath()).absoluteFilePath();
    if (FOwnRecordings.contains(path) && QFileInfo(path).isFile() && QFile::remove(path))
        FOwnRecordings.remove(path);
}

// --- folders ---

QString TMedia::GetUserDataFolder() const
{
    return CollapseDoubledSeparators(UserDrillDir.isEmpty() ? DocumentsFolder() : UserDrillDir);
}

QString TMedia::GetMyFilesFolder() const
{
    if (!UserDrillDir.isEmpty()) return UserDrillDir;
    return WithSlash(DocumentsFolder()) + QStringLiteral("My Zentarix Files");
}

QString TMedia::GetSpecialFolder(int Csidl)
{
    QString folder;
    switch (Csidl) {
    case 5: folder = DocumentsFolder(); break;                                                   // personal
    case 26: folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation); break; // application data
    case 28: folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); break;   // local application data
    case 35: folder = CommonAppDataFolder(); break;                                              // common application data
    default: break;
    }
    return WithSlash(folder);
}

// --- pictures ---

bool TMedia::LoadPictureFromZip(QImage &Image, const QString &PictureName, const QString &ZipFile)
{
    if (TempDir.isEmpty()) return false;
    QDir().mkpath(TempDir);
    // One file per extension is reused; the extension comes from the file-name
    // part only, so a dot in a folder of the member name does not count.
    const QString fileName = StoredFileName(PictureName);
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString target = WithSlash(TempDir) + QStringLiteral("dback") + (dot >= 0 ? fileName.mid(dot) : QString());
    if (QFileInfo(target).isFile()) QFile::remove(target);
    QByteArray data;
    ReadZipMember(ZipFile, PictureName, data);
    if (!WriteFileSafely(target, data)) return false;
    return LoadPictureFile(target, Image);
}
