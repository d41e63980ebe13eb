// A session with the program's own sound services under SDL's dummy driver:
// only the message boxes are answered by the test.
#include "tests/sessions/SessionFixture.h"

#include "core/media.h"
#include "core/resources.h"

#include <QElapsedTimer>
#include <QFile>

namespace {

class BoxesOnly : public TSessionServices {
public:
    int Boxes = 0;
    int MessageBox(const QString &, const QString &, const QString &, int, int buttons) override
    {
        ++Boxes;
        return buttons == 2 ? 3 : 1;
    }
    void AppendStatistics(const QString &, const TStatItem &) override { ++Records; }
    int Records = 0;
};

TEST_F(SessionTest, FeedbackWaitsForTheRealAnswerSound)
{
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    TMedia media;
    if (!media.AudioReady()) GTEST_SKIP() << "no audio driver";
    TResources resources;
    TResources *oldResources = Resources;
    Resources = &resources;
    BoxesOnly services;
    SetSessionServices(&services);

    // 300 ms of silence at 22050 Hz, mono.
    const QString wave = Folders.DataDir() + QStringLiteral("answer.wav");
    QFile file(wave);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(PcmWavFile(QByteArray(22050 * 2 * 3 / 10, '\0'), 22050, 1));
    file.close();
    ZXOptions.Sound.Correct.PlayEffect = false;
    ZXOptions.Sound.Correct.PlayComment = false;
    ZXOptions.PlayQuestions = false;

    Open(ModeTest, WriteExercise({{QStringLiteral("Q"), {QStringLiteral("A")}, QString(), QString(), wave},
                                  {QStringLiteral("R"), {QStringLiteral("B")}}}));
    media.ActiveExerciseForm = [this] { return Form.get(); };
    QElapsedTimer clock;
    clock.start();
    Answer(QStringLiteral("A"));
    EXPECT_GE(clock.elapsed(), 200);   // the check returned only when the sound had ended
    EXPECT_FALSE(media.SoundPlaying);
    EXPECT_EQ(media.LastSoundFile, wave);
    EXPECT_EQ(Form->SoundTimer->interval(), 310);   // retimed to the length + 10 ms

    Form->btNextClick();
    Answer(QStringLiteral("B"));
    Form->btNextClick();
    EXPECT_FALSE(Form->isVisible());
    EXPECT_EQ(services.Records, 1);

    Form.reset();
    Resources = oldResources;
    SetSessionServices(&Services);
}

} // namespace
