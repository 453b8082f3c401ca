/*
 * Exercises music, looping effects and haptic pulses by calling AudioController and reading its
 * two audio sources and the counts kept by Handheld. The fixture points the three AudioSwitches at
 * its own bool fields, so a test turns an output on or off by assigning one. Seconds() lets time
 * pass for fades, which makes the volume checks depend on how much has been stepped before them.
 * The last test compares the known clip names with the files on disk.
 */
#include <fstream>
#include <iterator>
#include <set>

#include "data/config/Constants.h"
#include "engine/audio/Audio.h"
#include "services/audio/AudioController.h"
#include "tests/services/ServicesFixture.h"

using namespace Korvalkit::Services;
using engine::Handheld;
using engine::HapticImpact;

namespace {

class AudioControllerTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // The switches are read through these functions, so a change to a field takes effect at
        // the controller's next query. They capture this, and must therefore be reset in TearDown
        // before the fixture object goes away.
        AudioSwitches::Music = [this] { return music; };
        AudioSwitches::Sound = [this] { return sound; };
        AudioSwitches::Haptic = [this] { return haptic; };
        // The counts are shared by all tests, so earlier pulses would otherwise be added to this
        // test's.
        Handheld::ResetCounts();
        audio = AudioController::Instance();
        ASSERT_NE(audio, nullptr);
    }
    void TearDown() override {
        AudioSwitches::Reset();
        ServicesTest::TearDown();
    }
    // Gives an empty name when no clip has been set, so a comparison fails cleanly instead of
    // reading through null.
    std::string MusicClip() const { return audio->pMusic->clip() ? audio->pMusic->clip()->name() : ""; }

    bool music = true, sound = true, haptic = true;
    AudioController* audio = nullptr;
};

TEST_F(AudioControllerTest, EachSwitchSilencesOnlyItsOwnOutput) {
    struct Case {
        bool music, sound, haptic;
    };
    for (Case c :
         {Case{false, false, false}, Case{true, false, true}, Case{false, true, false}, Case{true, true, true}}) {
        SCOPED_TRACE(testing::Message() << "music " << c.music << " sound " << c.sound << " haptic " << c.haptic);
        // The cases share one controller, so sound and pulse counts are cleared before the next
        // set of switches applies.
        audio->ForceStopBgMusic();
        audio->StopSFX();
        Handheld::ResetCounts();
        music = c.music, sound = c.sound, haptic = c.haptic;

        audio->PlayBgMusic(SoundName::BgMusic);
        audio->PlaySFX(SoundName::FishRush, 1.f, true);
        audio->HapticKill();
        audio->HapticDead();
        audio->InitHaptic();
        Seconds(0.6f);
        EXPECT_EQ(audio->pMusic->isPlaying(), c.music);
        EXPECT_EQ(audio->pRushAudio->isPlaying(), c.sound);
        // The three haptic calls must give one pulse of each strength when the switch is on, and
        // none when it is off.
        int pulses = c.haptic ? 1 : 0;
        EXPECT_EQ(Handheld::ImpactCount(HapticImpact::Medium), pulses);
        EXPECT_EQ(Handheld::ImpactCount(HapticImpact::Heavy), pulses);
        EXPECT_EQ(Handheld::ImpactCount(HapticImpact::Light), pulses);

        // With music off the resuming calls stay silent, but a forced stop still stops.
        music = false;
        audio->ForcePlayBgMusic(SoundName::BgMusicGamePlay);
        audio->ResumeBgMusic();
        // Turning the switch off does not stop music that is already running, and the two calls
        // above start none. The result is therefore still c.music: playing in the cases that began
        // with music, silent in the others.
        EXPECT_EQ(audio->pMusic->isPlaying(), c.music);
        audio->ForceStopBgMusic();
        EXPECT_FALSE(audio->pMusic->isPlaying());
        // Switching effects off does not cut a running loop; StopSFX does.
        sound = false;
        EXPECT_EQ(audio->pRushAudio->isPlaying(), c.sound);
        audio->StopSFX();
        EXPECT_FALSE(audio->pRushAudio->isPlaying());
    }
}

TEST_F(AudioControllerTest, SameClipTwiceKeepsPlayingWithoutANewFade) {
    audio->PlayBgMusic(SoundName::BgMusic);
    EXPECT_TRUE(audio->pMusic->isFading());
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(audio->pMusic->volume(), AudioController::BGVolume);
    audio->PlayBgMusic(SoundName::BgMusic);
    // Checked straight after the call, with no time stepped, so a new fade would still be visible
    // here.
    EXPECT_FALSE(audio->pMusic->isFading());
    EXPECT_FLOAT_EQ(audio->pMusic->volume(), AudioController::BGVolume);

    audio->PlaySFX(SoundName::FishRush, 1.f, true);
    Seconds(0.2f);
    audio->PlaySFX(SoundName::FishRush, 1.f, true); // the loop goes on, not restarted
    EXPECT_TRUE(audio->pRushAudio->isPlaying());
    EXPECT_EQ(audio->pRushAudio->clip()->name(), SoundName::FishRush);
    // Loops share one source, so the new one takes over both its clip and its volume.
    audio->PlaySFX("Fighting", 0.5f, true); // another loop replaces it
    EXPECT_EQ(audio->pRushAudio->clip()->name(), "Fighting");
    EXPECT_FLOAT_EQ(audio->pRushAudio->volume(), 0.5f);
}

TEST_F(AudioControllerTest, ChangingMusicFadesOutThenFadesTheNewClipIn) {
    audio->PlayBgMusic(SoundName::BgMusic);
    Seconds(1.f);
    audio->PlayBgMusic(SoundName::BgMusicGamePlay);
    Seconds(0.5f);
    // The old clip stays loaded while it fades out; the new one takes its place only at the end of
    // the fade.
    EXPECT_EQ(MusicClip(), SoundName::BgMusic);
    EXPECT_NEAR(audio->pMusic->volume(), 0.35f, 0.05f);
    Seconds(0.52f); // the fade-out ends: the new clip starts near silence
    EXPECT_EQ(MusicClip(), SoundName::BgMusicGamePlay);
    EXPECT_TRUE(audio->pMusic->isPlaying());
    // 0.5 and 0.52 make 1.02 seconds, just past the fade-out, so the new clip has barely begun to
    // rise. The next 0.2 seconds are enough for full volume.
    EXPECT_LT(audio->pMusic->volume(), 0.2f);
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(audio->pMusic->volume(), AudioController::BGVolume);

    // A forced change in the middle of a fade completes it first.
    audio->PlayBgMusic(SoundName::BgMusic);
    Seconds(0.3f);
    audio->ForcePlayBgMusic(SoundName::BgStartGame);
    // No time is stepped after the forced change: the clip and its full volume must be in place at
    // once.
    EXPECT_FALSE(audio->pMusic->isFading());
    EXPECT_EQ(MusicClip(), SoundName::BgStartGame);
    EXPECT_FLOAT_EQ(audio->pMusic->volume(), AudioController::BGVolume);

    bool stopped = false;
    audio->StopBgMusic([&] { stopped = true; });
    // The fade-out has to finish before the callback runs, hence slightly more than a second.
    Seconds(1.05f);
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(audio->pMusic->isPlaying());
}

TEST_F(AudioControllerTest, EveryClipIsAnAuthoredDistinctFile) {
    std::set<std::string> names;
    for (const auto& name : AudioController::KnownClipNames()) {
        auto file = engine::Paths::AssetsDir() / "audio" / (name + ".wav");
        ASSERT_TRUE(std::filesystem::is_regular_file(file)) << file;
        auto clip = audio->GetAudioClip(name);
        ASSERT_NE(clip, nullptr) << name;
        // A clip that is not null is not enough: one marked as synthesised fails too.
        EXPECT_FALSE(clip->synthesised()) << name;
        EXPECT_GT(clip->length(), 0.f);
        // The set drops repeated names, so a name listed twice does not upset the size comparison
        // at the end.
        names.insert(name);
    }
    EXPECT_EQ(audio->GetAudioClip("bgmusic"), nullptr); // names match exactly
    // No two clips share the same bytes.
    std::set<std::string> contents;
    for (const auto& name : names) {
        std::ifstream in(engine::Paths::AssetsDir() / "audio" / (name + ".wav"), std::ios::binary);
        // The whole content of a file is the set element. Two identical files would collapse into
        // one and leave contents smaller than names.
        contents.insert(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    EXPECT_EQ(contents.size(), names.size());
}

} // namespace
