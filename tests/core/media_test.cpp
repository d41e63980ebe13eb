/*
 * Tests TMedia: playing WAV and MP3 files and reporting their end, the lifetime of the SDL audio
 * device, recording to WAV, the user folders, and pictures read out of zip archives. Helpers build
 * test files: ToneSamples makes 16-bit PCM, and SilentMp3 repeats one silent frame. WaitUntil and
 * Pump spin the Qt event loop so that queued signals and timers run. MediaTest selects SDL's dummy
 * driver unless one is already set and switches sound on. It points UserDrillDir and TempDir into
 * a temporary folder and supplies a form holding a "SoundTimer". Tests needing another driver set
 * it through ScopedEnv before constructing TMedia.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <cmath>
#include <functional>
#include <memory>

#include <SDL2/SDL.h>

#include "core/cfg.h"
#include "core/media.h"
#include "platform/AppFolders.h"
#include "platform/Errors.h"
#include "tests/core/ZipFixture.h"

namespace {

// Mono, little-endian signed 16-bit samples of a 440 Hz sine with amplitude 8000. For 400 ms at
// 22050 Hz, count is 8820 samples, or 17640 bytes.
QByteArray ToneSamples(int ms, int rate = 22050)
{
    const int count = rate * ms / 1000;
    QByteArray samples(count * 2, '\0');
    for (int i = 0; i < count; ++i)
        qToLittleEndian(qint16(8000 * std::sin(i * 2 * M_PI * 440.0 / rate)), samples.data() + 2 * i);
    return samples;
}

// Frames of MPEG-1 layer III, 44.1 kHz mono 128 kbit/s, whose empty side
// information decodes as silence: a valid MP3 of about the given length.
QByteArray SilentMp3(int ms)
{
    // The integer divisions run left to right. For 400 ms: 17640000 / 1152 = 15312, / 1000 = 15, +
    // 1 = 16 frames. At 1152 samples per frame that is about 418 ms. 417 bytes is the unpadded
    // frame size for 128 kbit/s at 44.1 kHz.
    const int frames = ms * 44100 / 1152 / 1000 + 1;
    QByteArray frame(417, '\0');
    frame[0] = char(0xFF); frame[1] = char(0xFB); frame[2] = char(0x90); frame[3] = char(0xC0);
    return frame.repeated(frames);
}

// Creates any missing parent folders first. Returns true only if the file opened and every byte
// was written.
bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Polls done, processing pending events and sleeping 5 ms between checks. It returns false once
// more than timeoutMs has elapsed without done becoming true.
bool WaitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    return true;
}

// Runs the event loop for about ms milliseconds, since the condition never becomes true.
void Pump(int ms) { WaitUntil([] { return false; }, ms); }

// Points SDL at a driver for the life of one test and back afterwards.
class ScopedEnv {
public:
    // Records whether the variable was set and its old value before overwriting it. The destructor
    // then restores that value, or removes the variable if it had none.
    ScopedEnv(const char *name, const QByteArray &value)
        : FName(name), FOld(qgetenv(name)), FHad(qEnvironmentVariableIsSet(name)) { qputenv(name, value); }
    ~ScopedEnv() { if (FHad) qputenv(FName, FOld); else qunsetenv(FName); }
private:
    const char *FName;
    QByteArray FOld;
    bool FHad;
};

class MediaTest : public ::testing::Test {
protected:
    // The dummy driver is set only when no driver was chosen from outside. FDriver restores the
    // environment when the fixture is destroyed.
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) FDriver = std::make_unique<ScopedEnv>("SDL_AUDIODRIVER", "dummy");
        ZXOptions.Sound.SoundOn = true;
        UserDrillDir = Dir.path() + QStringLiteral("/user");
        TempDir = Dir.path() + QStringLiteral("/data/Temp");
        // The tests hand this form to TMedia through ActiveExerciseForm and read the "SoundTimer"
        // interval back. The 10000 set here marks the timer as not retimed; playback through the
        // media player sets the sound's length plus 10 ms.
        Form.setObjectName(QStringLiteral("Session"));
        Timer = new QTimer(&Form);
        Timer->setObjectName(QStringLiteral("SoundTimer"));
        Timer->setInterval(10000);
    }
    // Both globals point into Dir, which is removed with the fixture, so they are cleared.
    void TearDown() override { UserDrillDir.clear(); TempDir.clear(); }

    // Writes a 22050 Hz mono PCM WAV holding a tone of the given length, and returns its path.
    QString Wave(const QString &name, int ms) const
    {
        const QString path = Dir.path() + QLatin1Char('/') + name;
        WriteBytes(path, PcmWavFile(ToneSamples(ms), 22050, 1));
        return path;
    }
    // Writes a silent MP3 of roughly the given length, and returns its path.
    QString Mp3(const QString &name, int ms) const
    {
        const QString path = Dir.path() + QLatin1Char('/') + name;
        WriteBytes(path, SilentMp3(ms));
        return path;
    }

    QTemporaryDir Dir;
    QObject Form;
    QTimer *Timer = nullptr;
    // Declared last so it is destroyed first, which restores the driver variable before the rest
    // of the fixture goes away.
    std::unique_ptr<ScopedEnv> FDriver;
};

// --- playback ---

struct RouteCase { const char *Name; bool Mp3; };
void PrintTo(const RouteCase &c, std::ostream *os) { *os << c.Name; }

// Each row plays one file. The third row, "tone.mp3.wav", checks that the final extension alone
// decides the player.
class MediaRouteTest : public MediaTest, public ::testing::WithParamInterface<RouteCase> {};

// The end must be reported on the application's thread, and no earlier than the sound's length
// minus 150 ms of tolerance. Only the WAV route retimes the watchdog, to 410 ms.
TEST_P(MediaRouteTest, EndIsReportedOnTheUiThreadAfterTheSoundsLength)
{
    TMedia media;
    // Playback needs a working device. Under the dummy driver this must be true.
    ASSERT_TRUE(media.AudioReady());
    media.ActiveExerciseForm = [this] { return &Form; };
    const QString file = GetParam().Mp3 ? Mp3(GetParam().Name, 400) : Wave(GetParam().Name, 400);
    QThread *reportThread = nullptr;
    qint64 reportedAfter = -1;
    QElapsedTimer clock;
    // Records the thread the end signal arrives on and the time elapsed since play started.
    QObject::connect(&media, &TMedia::SoundEnded, [&] {
        reportThread = QThread::currentThread();
        reportedAfter = clock.elapsed();
    });
    clock.start();
    media.PlaySoundFile(file);
    EXPECT_TRUE(media.SoundPlaying);
    EXPECT_EQ(media.LastSoundFile, file);
    // Only the media player retimes the watchdog: length + 10 ms.
    EXPECT_EQ(Timer->interval(), GetParam().Mp3 ? 10000 : 410);
    // Up to 20 s is allowed so that a slow machine does not fail the test.
    ASSERT_TRUE(WaitUntil([&] { return !media.SoundPlaying; }, 20000));
    EXPECT_EQ(reportThread, QCoreApplication::instance()->thread());
    EXPECT_GE(reportedAfter, 400 - 150);
}

INSTANTIATE_TEST_SUITE_P(Players, MediaRouteTest,
                         ::testing::Values(RouteCase{"tone.wav", false}, RouteCase{"Quiet.Mp3", true},
                                           RouteCase{"tone.mp3.wav", false}));

// The first TMedia registers itself as the program's media services and as the comment sound. A
// second TMedia does not take over. Destroying the first clears both to nullptr, even while the
// second still exists.
TEST_F(MediaTest, TheFirstMediaObjectServesTheProgramAndTheCommentSets)
{
    auto first = std::make_unique<TMedia>();
    TMedia second;
    EXPECT_EQ(MediaServices(), first.get());
    EXPECT_EQ(CommentSound(), static_cast<ICommentSound *>(first.get()));
    first.reset();
    EXPECT_EQ(MediaServices(), nullptr);
    EXPECT_EQ(CommentSound(), nullptr);
}

TEST_F(MediaTest, ANewSoundIsNotEndedByTheOneItReplaced)
{
    TMedia media;
    // The second sound lasts far longer than any stall of a busy machine, so
    // only the first sound's end can clear the flag within the pump; that its
    // own end is reported is the route test's.
    const QString first = Wave("first.wav", 300), second = Wave("second.wav", 60000);
    // The first sound plays for 50 ms before being replaced.
    media.PlaySoundFile(first);
    Pump(50);
    media.PlaySoundFile(second);
    Pump(400);   // past the end of the first sound
    EXPECT_TRUE(media.SoundPlaying);
    // SndPlaying reports whether the player is actually playing, unlike the SoundPlaying flag.
    EXPECT_TRUE(media.SndPlaying());
    // Stops the 60-second sound so it does not outlive the test.
    media.StopSound();
}

// StopSound halts the audio but neither clears SoundPlaying nor emits SoundEnded. Pumping past the
// sound's length shows that no late report arrives either.
TEST_F(MediaTest, StopSoundLeavesTheFlagToTheCaller)
{
    TMedia media;
    int reports = 0;
    QObject::connect(&media, &TMedia::SoundEnded, [&] { ++reports; });
    media.PlaySoundFile(Wave("tone.wav", 300));
    media.StopSound();
    Pump(400);
    EXPECT_TRUE(media.SoundPlaying);
    EXPECT_FALSE(media.SndPlaying());
    EXPECT_EQ(reports, 0);
}

// An empty Name means PlaySoundFile gets an empty path. Null Bytes means the file is never
// written, so it is missing.
struct FailureCase { const char *Name; QByteArray Bytes; bool Raises; };
void PrintTo(const FailureCase &c, std::ostream *os) { *os << (*c.Name ? c.Name : "no file"); }

class MediaFailureTest : public MediaTest, public ::testing::WithParamInterface<FailureCase> {};

// A missing or broken WAV throws EInOutError. An empty name and both MP3 failures return quietly.
// In every case the flag must end up cleared.
TEST_P(MediaFailureTest, ASoundThatCannotPlayLeavesSoundPlayingFalse)
{
    TMedia media;
    QString file;
    if (*GetParam().Name) {
        file = Dir.path() + QLatin1Char('/') + QString::fromLatin1(GetParam().Name);
        // isNull, not isEmpty, separates "do not write" from writing a file with no bytes.
        if (!GetParam().Bytes.isNull()) WriteBytes(file, GetParam().Bytes);
    }
    bool raised = false;
    try {
        media.PlaySoundFile(file);
    } catch (const EInOutError &) {
        raised = true;
    }
    EXPECT_EQ(raised, GetParam().Raises);
    // A broken MP3 may open and end at once; nothing may stay set.
    EXPECT_TRUE(WaitUntil([&] { return !media.SoundPlaying; }, 20000));
}

// broken.wav is a 20-byte RIFF/WAVE header followed by junk, and broken.mp3 is 300 bytes of 'x'.
INSTANTIATE_TEST_SUITE_P(Files, MediaFailureTest,
                         ::testing::Values(FailureCase{"", QByteArray(), false},
                                           FailureCase{"missing.wav", QByteArray(), true},
                                           FailureCase{"broken.wav", QByteArray("RIFF\x10\0\0\0WAVEjunkjunk", 20), true},
                                           FailureCase{"missing.mp3", QByteArray(), false},
                                           FailureCase{"broken.mp3", QByteArray(300, 'x'), false}));

// First pass: sound is switched off in the options. Second pass: the options allow it but
// SoundUnavailable is set. In both passes PlaySoundFile leaves the preset flag and LastSoundFile
// alone, plays nothing and does not retime the form's timer.
TEST_F(MediaTest, SoundSwitchedOffOrUnavailableChangesNothing)
{
    for (const bool unavailable : {false, true}) {
        TMedia media;
        ZXOptions.Sound.SoundOn = unavailable;
        media.SoundUnavailable = unavailable;
        media.SoundPlaying = true;   // a sound of someone else's
        media.LastSoundFile = QStringLiteral("earlier.wav");
        media.ActiveExerciseForm = [this] { return &Form; };
        media.PlaySoundFile(Wave("tone.wav", 300));
        EXPECT_TRUE(media.SoundPlaying);
        EXPECT_EQ(media.LastSoundFile, QStringLiteral("earlier.wav"));
        EXPECT_FALSE(media.SndPlaying());
        EXPECT_EQ(Timer->interval(), 10000);
    }
}

// An unknown driver makes AudioReady false. Playback then neither throws nor sets the flag.
// UpdateSoundAvailability afterwards marks sound unavailable. Recording opens no device, leaving
// RecorderDevice at 0, and stopping it writes no file.
TEST_F(MediaTest, WithoutASoundDeviceEverythingIsSilentAndNothingStaysSet)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    TMedia media;
    EXPECT_FALSE(media.AudioReady());
    // While the main window is still being created the flag is not yet set.
    EXPECT_NO_THROW(media.PlaySoundFile(Wave("tone.wav", 300)));
    EXPECT_FALSE(media.SoundPlaying);
    media.UpdateSoundAvailability();
    EXPECT_TRUE(media.SoundUnavailable);
    media.RecordFileName = Dir.path() + QStringLiteral("/rec.wav");
    media.StartRecording();
    EXPECT_EQ(media.RecorderDevice, 0u);
    media.StopRecording();
    EXPECT_FALSE(QFile::exists(media.RecordFileName));
}

// --- recording ---

QByteArray DataChunk(const QByteArray &wav, int &rate, int &channels, int &bits)
{
    if (wav.size() < 44 || !wav.startsWith("RIFF") || wav.mid(8, 8) != "WAVEfmt ") return {};
    channels = qFromLittleEndian<quint16>(wav.constData() + 22);
    rate = int(qFromLittleEndian<quint32>(wav.constData() + 24));
    bits = qFromLittleEndian<quint16>(wav.constData() + 34);
    if (wav.mid(36, 4) != "data") return {};
    const quint32 size = qFromLittleEndian<quint32>(wav.constData() + 40);
    if (qFromLittleEndian<quint32>(wav.constData() + 4) != 36 + size || 44 + size != quint32(wav.size())) return {};
    return wav.mid(44);
}

// SDL reports SDL_AUDIO_STOPPED for device ids that are not open, so counting the others over ids
// 1 to 31 gives the number of open devices.
int OpenDevices()
{
    int open = 0;
    for (SDL_AudioDeviceID id = 1; id < 32; ++id)
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) ++open;
    return open;
}

// SDL's disk driver reads captured input from SDL_DISKAUDIOFILEIN and writes output to
// SDL_DISKAUDIOFILE. The input is 88200 bytes, two seconds of 16-bit mono at 22050 Hz. The pattern
// (i * 7 + i / 256) & 0xFF shifts every 256 bytes, so matching a prefix pins where the saved data
// starts.
TEST_F(MediaTest, RecordingSavesTheCapturedSamplesAsWav)
{
    QByteArray input(22050 * 2 * 2, '\0');
    for (int i = 0; i < input.size(); ++i) input[i] = char((i * 7 + i / 256) & 0xFF);
    const QString inputFile = Dir.path() + QStringLiteral("/mic.raw");
    WriteBytes(inputFile, input);
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv in("SDL_DISKAUDIOFILEIN", inputFile.toLocal8Bit());
    ScopedEnv out("SDL_DISKAUDIOFILE", (Dir.path() + QStringLiteral("/speaker.raw")).toLocal8Bit());
    TMedia media;
    const int openBefore = OpenDevices();
    media.RecordFileName = media.GetUserDataFolder() + QLatin1Char('/') + RecordingFileName;
    media.StartRecording();
    ASSERT_NE(media.RecorderDevice, 0u);
    Pump(100);
    media.StartRecording();   // a second start replaces the open recorder
    ASSERT_NE(media.RecorderDevice, 0u);
    Pump(300);
    media.StopRecording();
    EXPECT_EQ(media.RecorderDevice, 0u);
    // Stopping must close every recorder the test opened, the replaced one included.
    EXPECT_EQ(OpenDevices(), openBefore);

    QFile saved(media.RecordFileName);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    int rate = 0, channels = 0, bits = 0;
    const QByteArray data = DataChunk(saved.readAll(), rate, channels, bits);
    EXPECT_EQ(rate, 22050);
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(bits, 16);
    // At least 4000 bytes, about 90 ms of audio, lies well under the 300 ms pumped, leaving room
    // for a slow start.
    ASSERT_GT(data.size(), 4000);
    EXPECT_EQ(data, input.left(data.size()));   // from the start of the second recording
}

// The main window's start: nothing is opened until the first sound.
TEST_F(MediaTest, AudioPutOffToFirstUseOpensWithTheFirstSound)
{
    const int openBefore = OpenDevices();
    // OnFirstUse opens no device at construction. The first PlaySoundFile opens exactly one, and
    // the watchdog becomes 300 + 10 = 310 ms.
    TMedia media(nullptr, TMedia::TAudioStart::OnFirstUse);
    EXPECT_EQ(OpenDevices(), openBefore);
    media.ActiveExerciseForm = [this] { return &Form; };
    media.PlaySoundFile(Wave("tone.wav", 300));
    EXPECT_EQ(OpenDevices(), openBefore + 1);
    EXPECT_TRUE(media.SoundPlaying);
    EXPECT_EQ(Timer->interval(), 310);
    media.UpdateSoundAvailability();
    EXPECT_FALSE(media.SoundUnavailable);
}

// An open device's thread mixes silence all the time, and SDL's audio
// subsystem keeps a thread that looks for devices: the device is open only
// while sounds play, kept between sounds in a row, and closed a while after
// the last one ends, the subsystem with it; at rest nothing is open.
TEST_F(MediaTest, TheDeviceIsOpenOnlyWhileSoundsPlay)
{
    const auto audioOpen = [] { return SDL_WasInit(SDL_INIT_AUDIO) != 0; };
    const int openBefore = OpenDevices();
    TMedia media;
    media.ActiveExerciseForm = [this] { return &Form; };
    ASSERT_TRUE(media.AudioReady());
    EXPECT_EQ(OpenDevices(), openBefore);
    EXPECT_FALSE(audioOpen());
    // The "MixerQuiet" child is the single-shot timer that closes the device after a quiet spell.
    // It must stay idle while a sound plays and start once that sound ends.
    auto *quiet = media.findChild<QTimer *>(QStringLiteral("MixerQuiet"));
    ASSERT_TRUE(quiet);
    EXPECT_FALSE(quiet->isActive());
    for (const char *sound : {"first.wav", "second.wav"}) {
        media.PlaySoundFile(Wave(QString::fromLatin1(sound), 200));
        EXPECT_EQ(OpenDevices(), openBefore + 1) << sound;
        EXPECT_TRUE(audioOpen()) << sound;
        EXPECT_FALSE(quiet->isActive()) << sound;
        ASSERT_TRUE(WaitUntil([&] { return !media.SoundPlaying; }, 20000)) << sound;
        EXPECT_EQ(OpenDevices(), openBefore + 1) << sound;
        EXPECT_TRUE(quiet->isActive() && quiet->isSingleShot()) << sound;
    }
    // A file that cannot be played leaves the device to close as well.
    EXPECT_THROW(media.PlaySoundFile(Dir.path() + QStringLiteral("/none.wav")), EInOutError);
    EXPECT_TRUE(quiet->isActive());
    // Its quiet time over (at once here), the device closes; the next sound opens it again.
    quiet->setInterval(0);
    ASSERT_TRUE(WaitUntil([&] { return OpenDevices() == openBefore; }, 20000));
    EXPECT_FALSE(quiet->isActive());
    EXPECT_FALSE(audioOpen());
    media.PlaySoundFile(Wave("third.wav", 200));
    EXPECT_EQ(OpenDevices(), openBefore + 1);
    EXPECT_TRUE(audioOpen());
    EXPECT_TRUE(media.SndPlaying());
    // A recording holds the subsystem too, and lets it go when it ends.
    media.StopSound();
    quiet->setInterval(0);
    ASSERT_TRUE(WaitUntil([&] { return !audioOpen(); }, 20000));
    media.RecordFileName = Dir.path() + QStringLiteral("/voice.wav");
    // Recording opens the audio subsystem even though no sound plays, and StopRecording releases
    // it straight away.
    media.StartRecording();
    EXPECT_TRUE(media.Recording());
    EXPECT_TRUE(audioOpen());
    media.StopRecording();
    EXPECT_FALSE(audioOpen());
}

// DeleteRecording deletes the file at the standard path only after the program has itself recorded
// there. A later recording to another path is not deleted.
TEST_F(MediaTest, DeleteRecordingRemovesOnlyTheProgramsOwnRecording)
{
    TMedia media;
    const QString standard = media.GetUserDataFolder() + QLatin1Char('/') + RecordingFileName;
    // A "zx.wav" the program did not record is the user's: it stays.
    WriteBytes(standard, "the user's own file");
    media.DeleteRecording();
    EXPECT_TRUE(QFile::exists(standard));

    media.RecordFileName = standard;
    media.StartRecording();
    media.StopRecording();
    const QString other = Dir.path() + QStringLiteral("/other.wav");
    media.RecordFileName = other;
    media.StartRecording();
    media.StopRecording();
    ASSERT_TRUE(QFile::exists(other));
    media.DeleteRecording();
    EXPECT_FALSE(QFile::exists(standard));
    EXPECT_TRUE(QFile::exists(other));
}

// --- folders ---

TEST_F(MediaTest, UserFolders)
{
    TMedia media;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    struct Case { QString Own, UserData, MyFiles; };
    const Case cases[] = {
        {"/home/u//lessons///mine", "/home/u/lessons/mine", "/home/u//lessons///mine"},
        {"//server//share", "//server//share", "//server//share"},
        {"", documents, documents + "/My Zentarix Files"},
    };
    for (const Case &c : cases) {
        UserDrillDir = c.Own;
        EXPECT_EQ(media.GetUserDataFolder(), c.UserData) << c.Own.toStdString();
        EXPECT_EQ(media.GetMyFilesFolder(), c.MyFiles) << c.Own.toStdString();
    }
    EXPECT_EQ(TMedia::GetSpecialFolder(5), documents + "/");
    EXPECT_TRUE(TMedia::GetSpecialFolder(35).endsWith(QLatin1Char('/')));
    EXPECT_EQ(TMedia::GetSpecialFolder(9999), QString());
}

// --- pictures ---

QByteArray Encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Makes a w-by-h image of one colour, giving tests a known pixel to check.
QImage Filled(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Members are stored with mixed case and both kinds of separator, yet the lookups match them. Each
// load first copies the member into TempDir as "dback" plus the extension of the requested name. A
// later load with the same extension overwrites that copy. Colours are checked with tolerances
// because JPEG is lossy.
TEST_F(MediaTest, PicturesComeOutOfTheArchiveThroughOneFilePerExtension)
{
    const QString archiveName = Dir.path() + QStringLiteral("/interface.res");
    WriteZip(archiveName, {{"Skin\\Red.JPG", Encoded(Filled(40, 30, Qt::red), "JPG")},
                           {"skin/blue.jpg", Encoded(Filled(20, 10, Qt::blue), "JPG")},
                           {"old.v1/green", Encoded(Filled(8, 8, Qt::green), "PNG")}});

    TMedia media;
    QImage image;
    ASSERT_TRUE(media.LoadPictureFromZip(image, QStringLiteral("red.jpg"), archiveName));
    EXPECT_EQ(image.size(), QSize(40, 30));
    EXPECT_GT(qRed(image.pixel(20, 15)), 200);
    EXPECT_LT(qBlue(image.pixel(20, 15)), 60);
    const QString jpgCopy = TempDir + QStringLiteral("/dback.jpg");
    const QByteArray firstCopy = ReadAll(jpgCopy);
    EXPECT_FALSE(firstCopy.isEmpty());

    ASSERT_TRUE(media.LoadPictureFromZip(image, QStringLiteral("BLUE.jpg"), archiveName));
    EXPECT_EQ(image.size(), QSize(20, 10));
    EXPECT_NE(ReadAll(jpgCopy), firstCopy);

    // The extension is that of the file name, not of a dotted folder.
    ASSERT_TRUE(media.LoadPictureFromZip(image, QStringLiteral("old.v1\\green"), archiveName));
    EXPECT_EQ(image.size(), QSize(8, 8));
    EXPECT_TRUE(QFileInfo(TempDir + QStringLiteral("/dback")).isFile());

    // A missing member or archive leaves the picture as it was.
    EXPECT_FALSE(media.LoadPictureFromZip(image, QStringLiteral("none.jpg"), archiveName));
    EXPECT_FALSE(media.LoadPictureFromZip(image, QStringLiteral("red.jpg"), Dir.path() + QStringLiteral("/no.res")));
    EXPECT_EQ(image.size(), QSize(8, 8));
}

// ReadZipMembers returns one entry per requested name, in order, each equal to what ReadZipMember
// gives for that name alone. A bare name matches a member inside a folder, and matching ignores
// letter case and separators. An unmatched name gives an empty entry.
TEST(ZipMembers, SeveralFromOneOpeningReadAsOneByOne)
{
    QTemporaryDir dir;
    const QString archive = dir.path() + QStringLiteral("/interface.res");
    WriteZip(archive, {{"Skin\\btLearn.bmp", "learn"}, {"skin/BTTEST.BMP", "test"}, {"btLearn.bmp", "second"},
                       {"empty.bmp", ""}, {"folder/", ""}});
    const QStringList names = {"btlearn.bmp", "btTest.bmp", "skin/bttest.bmp", "none.bmp", "empty.bmp", "btLearn.bmp"};
    const QList<QByteArray> members = ReadZipMembers(archive, names);
    ASSERT_EQ(members.size(), names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        QByteArray one;
        ReadZipMember(archive, names[i], one);
        EXPECT_EQ(members[i], one) << names[i].toStdString();
    }
    EXPECT_EQ(members[0], "learn");  // the first match in archive order
    EXPECT_EQ(members[2], "test");
    EXPECT_TRUE(members[3].isEmpty());
    // A missing archive gives an empty entry for every name.
    EXPECT_EQ(ReadZipMembers(dir.path() + QStringLiteral("/none.res"), names), QList<QByteArray>(names.size()));
}

// A valid JPEG decodes at its size. A truncated JPEG start and plain text both return false and
// leave the previously decoded picture untouched.
TEST(PictureDecoding, JpegThroughLibjpegAndFailuresKeepThePicture)
{
    QImage image;
    const QByteArray jpeg = Encoded(Filled(33, 17, QColor(0, 0, 255)), "JPG");
    ASSERT_TRUE(DecodePicture(jpeg, image));
    EXPECT_EQ(image.size(), QSize(33, 17));
    EXPECT_GT(qBlue(image.pixel(16, 8)), 200);
    for (const QByteArray &bad : {QByteArray("\xFF\xD8\xFFgarbage", 10), QByteArray("text")}) {
        EXPECT_FALSE(DecodePicture(bad, image));
        EXPECT_EQ(image.size(), QSize(33, 17));
    }
}

} // namespace

namespace {

// What the build ships: the pictures decode at the sizes of their windows and
// every effect sound opens in its player.
TEST_F(MediaTest, DemoPicturesAndEffectSoundsOfTheBuild)
{
    // The test is skipped when the built program folder with its resource archive is missing. The
    // picture sizes are those of the windows the pictures are shown in.
    const QString program = ProgramFolder();
    const QString archive = program + QStringLiteral("res/interface.res");
    if (!QFileInfo(archive).isFile()) GTEST_SKIP() << "no built program folder at " << program.toStdString();
    TMedia media;
    const struct { const char *Name; QSize Size; } pictures[] = {
        {"Mes_quest.jpg", {350, 200}}, {"Mes_info.jpg", {350, 200}}, {"Mes_exclam.jpg", {350, 200}},
        {"Mes_infoans.jpg", {613, 200}}, {"Mes_update.jpg", {500, 300}},
    };
    for (const auto &picture : pictures) {
        QImage image;
        EXPECT_TRUE(media.LoadPictureFromZip(image, QString::fromLatin1(picture.Name), archive)) << picture.Name;
        EXPECT_EQ(image.size(), picture.Size) << picture.Name;
    }
    QImage splash;
    EXPECT_TRUE(LoadPictureFile(program + QStringLiteral("res/splash.jpg"), splash));
    EXPECT_EQ(splash.size(), QSize(360, 240));

    QStringList effects;
    for (const char *folder : {"FXGRA", "FXINV"})
        for (const QFileInfo &file : QDir(program + QString::fromLatin1(folder)).entryInfoList(QDir::Files))
            effects << file.absoluteFilePath();
    // QStringList::filter matches substrings with case sensitivity by default, so only lower-case
    // ".wav" and ".mp3" names are counted.
    EXPECT_GE(effects.filter(QStringLiteral(".wav")).size(), 4);
    EXPECT_GE(effects.filter(QStringLiteral(".mp3")).size(), 2);
    // Each effect is stopped before the next, so SoundPlaying is checked fresh for every file.
    for (const QString &effect : effects) {
        EXPECT_NO_THROW(media.PlaySoundFile(effect));
        EXPECT_TRUE(media.SoundPlaying) << effect.toStdString();
        media.StopSound();
    }
}

} // namespace
