/*
 * Tests the audio layer from the wrapper down to the sample level. The SP wrapper talks to a table
 * of native functions, so one group of tests binds a recording table and compares the exact calls,
 * while another binds the in-process player and opens real files. SPPlayer is also rendered by
 * hand without a device. The latency tests replace the clock and feed sample blocks themselves,
 * and the beat tests write the shared spectrum array before each frame. Much of this state is
 * static, so the fixtures reset or rebind it around each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "framework/Audio/AutoDetectLatency.h"
#include "framework/Audio/SP.h"
#include "framework/Audio/SPNativeAudio.h"
#include "framework/Audio/SPPlayer.h"
#include "framework/TempData.h"

using namespace engine;
using namespace Korvalkit::Audio;
namespace fs = std::filesystem;

namespace {

// A 16-bit mono WAV of a sine.
void WriteWav(const fs::path& path, float seconds, int rate = 22050) {
    int n = static_cast<int>(seconds * rate);
    std::ofstream out(path, std::ios::binary);
    // The fields go out in the host's byte order, which matches WAV's little-endian layout on
    // little-endian machines.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The size counts what follows this field: 36 header bytes plus two bytes per sample. Half a
    // second at 22050 Hz is 11025 samples, so 22086.
    u32(36 + n * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    // Format 1 is plain PCM, followed by one channel. A mono frame takes two bytes, so the byte
    // rate below is twice the sample rate.
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * 2));
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(static_cast<uint32_t>(n * 2));
    // The peak of 12000 stays well inside the 16-bit range. Going through int16_t first keeps the
    // bit pattern of negative samples.
    for (int i = 0; i < n; ++i) u16(static_cast<uint16_t>(static_cast<int16_t>(std::sin(i * 0.05f) * 12000)));
}

// A native table that records every call, answering with a fixed duration and position.
std::vector<std::string> gCalls;
// Kept global because the recording lambdas capture nothing.
float gPosition = 3;
// Floats are logged through std::to_string, so expected texts carry six decimals. The queries are
// logged too, which lets tests prove that an answer came from a cache.
SP::NativeFunctions Recorder() {
    SP::NativeFunctions f;
    f.OpenFile = [](const char* p) { gCalls.push_back(std::string("OpenFile ") + p); };
    f.CloseFile = [] { gCalls.push_back("CloseFile"); };
    f.SetVolume = [](float v) { gCalls.push_back("SetVolume " + std::to_string(v)); };
    f.SetPreservePitch = [](int b) { gCalls.push_back("SetPreservePitch " + std::to_string(b)); };
    f.SetPlayingSpeed = [](float v) { gCalls.push_back("SetPlayingSpeed " + std::to_string(v)); };
    f.GetDuration = [] {
        gCalls.push_back("GetDuration");
        return 20.f;
    };
    f.GetPlayingPosition = [] {
        gCalls.push_back("GetPlayingPosition");
        return gPosition;
    };
    f.Seek = [](float s) { gCalls.push_back("Seek " + std::to_string(s)); };
    f.Play = [] { gCalls.push_back("Play"); };
    f.Pause = [] { gCalls.push_back("Pause"); };
    return f;
}

class SPNativeAudioTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        gCalls.clear();
        // The recorder must be bound before anything is opened, or the calls would go to another
        // table.
        SP::Bind(Recorder());
        song = (dir / "song.wav").string();
        WriteWav(song, 0.5f);
    }
    void TearDown() override {
        // The file is closed while the test's own table is still bound; after that the in-process
        // player is put back for later tests.
        SP::CloseAudio();
        SP::Bind(SP::InProcessPlayer());
        FrameworkTest::TearDown();
    }
    // Returns the calls since the last Take and empties the log, so each comparison covers one
    // step.
    std::vector<std::string> Take() { return std::exchange(gCalls, {}); }
    std::string song;
};

TEST_F(SPNativeAudioTest, WrapperRulesByCase) {
    auto* audio = GameObject::Create("Audio")->AddComponent<SPNativeAudio>();
    audio->OpenAudio(song, 6.f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"SetPreservePitch 0", "SetPlayingSpeed 6.000000", "OpenFile " + song}));
    EXPECT_EQ(SP::playingSpeed(), 6.f) << "no clamping on open";
    // The song is already open, so opening the same path again must not reach the native side.
    for (const std::string& path : {song, std::string(""), (dir / "missing.wav").string()}) SP::OpenAudio(path);
    EXPECT_TRUE(Take().empty()) << "same, empty or missing paths do nothing";

    struct Case {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> calls;
    };
    // The cases run in order on one shared state, and each relies on what earlier ones left. The
    // file was opened at speed 6, so a request for 0.5 is raised to 1 and sent. The first seek
    // fetches the duration to clamp against; the next seek reuses it, so 99 becomes 20 without a
    // new question. The step from 0.5 to 0.5004 is too small to be passed on.
    const std::vector<Case> cases = {
        {"volume above 1 stores 1", [] { SP::volume(1.2f); }, {}},
        {"volume 0.5", [] { SP::volume(0.5f); }, {"SetVolume 0.500000"}},
        {"a change under 0.001 is dropped", [] { SP::volume(0.5004f); }, {}},
        {"speed below 1 stores 1", [] { SP::playingSpeed(0.5f); }, {"SetPlayingSpeed 1.000000"}},
        {"speed above 4 stores 4", [] { SP::playingSpeed(9); }, {"SetPlayingSpeed 4.000000"}},
        {"seek before the start seeks to 0", [] { SP::playingPosition(-3); }, {"GetDuration", "Seek 0.000000"}},
        {"seek past the end seeks to the duration", [] { SP::playingPosition(99); }, {"Seek 20.000000"}},
        {"change pitch turns preserving off",
         [&] {
             audio->SetChangePitch(false);
             audio->SetChangePitch(true);
         },
         {"SetPreservePitch 1", "SetPreservePitch 0"}},
        {"play at a position",
         [&] { audio->PlayAtPostion(2, 0.25f, 2); },
         {"SetPlayingSpeed 2.000000", "SetVolume 0.250000", "Seek 2.000000", "Play"}},
        {"mute at start", [&] { audio->PlayMuteAtStart(); }, {"Seek 0.000000", "Pause"}},
    };
    for (const auto& c : cases) {
        c.act();
        EXPECT_EQ(Take(), c.calls) << c.name;
    }
    // The volume was left at 0.25 by the case that plays at a position.
    EXPECT_EQ(SP::volume(), 0.25f);
    EXPECT_EQ(audio->GetClipLength(), 20.f);
    EXPECT_TRUE(Take().empty()) << "the duration is asked once";
    audio->CloseAudio();
    EXPECT_EQ(Take(), (std::vector<std::string>{"CloseFile"}));
    // With nothing open, a second close must not reach the native side.
    audio->CloseAudio();
    EXPECT_TRUE(Take().empty());
}

TEST_F(SPNativeAudioTest, SmoothPositionIsExtrapolatedBetweenAnswers) {
    SP::OpenAudio(song, 2.f);
    // The seek sets the base for the estimate, and the Take below drops the calls made during
    // setup.
    SP::playingPosition(10);
    Take();
    rt->Step(0.05f);
    // The estimate is 10 + 0.05 s * speed 2 = 10.1.
    EXPECT_NEAR(SP::smoothPlayingPosition(), 10.1f, 1e-4);
    EXPECT_TRUE(Take().empty()) << "no question to the player within the interval";
    // A total of 0.11 s exceeds the interval, so the player is asked again. Its answer of 3
    // replaces the estimate, although that jumps backwards.
    rt->Step(0.06f);
    EXPECT_EQ(SP::smoothPlayingPosition(), gPosition);
    EXPECT_EQ(Take(), (std::vector<std::string>{"GetPlayingPosition"}));
}

TEST_F(SPNativeAudioTest, MissingFunctionsAnswerEmptyAndLogOnce) {
    // With an empty table each query must fall back to a default: zero duration, not playing, SDK
    // level 0 and 60 beats per minute.
    SP::Bind(SP::NativeFunctions{});
    SP::OpenAudio(song);
    EXPECT_EQ(SP::duration(), 0.f);
    EXPECT_FALSE(SP::isPlaying());
    SP::SPPlay();
    EXPECT_TRUE(Debug::HistoryContains("[SP] native function missing: OpenFile"));
    EXPECT_EQ(SP::GetSDKLevel(), 0);
    EXPECT_EQ(SP::GetBeatInfo("x").bpm, 60);
}

TEST_F(SPNativeAudioTest, InProcessPlayerOpensPlaysAndSeeksAWav) {
    SP::Bind(SP::InProcessPlayer());
    SP::ReadSampleRateBufferSize();
    EXPECT_GT(SP::sampleRate, 0);
    // Without a sound device the open must end in an error and a position of 0; the rest of the
    // test needs real output.
    if (AudioSystem::IsSilent()) {
        SP::OpenAudio(song);
        EXPECT_TRUE(SP::isAudioError());
        EXPECT_EQ(SP::playingPosition(), 0.f);
        GTEST_SKIP() << "no sound device: an open reports an error";
    }
    SP::AttachNativeCallback();
    SP::OpenAudio(song);
    // Opening finishes in the background, so the test polls for at most 2000 * 5 ms, about ten
    // seconds, and leaves early on an error.
    for (int i = 0; i < 2000 && !SP::isReadyToPlay() && !SP::isAudioError(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(SP::isReadyToPlay());
    EXPECT_FALSE(SP::isOpeningAudio());
    EXPECT_NEAR(SP::duration(), 0.5f, 0.01f);
    EXPECT_EQ(SP::playingPosition(), 0.f);
    SP::playingPosition(0.25f);
    // Playback has not started, so the position must stay where the seek put it.
    EXPECT_NEAR(SP::playingPosition(), 0.25f, 1e-3);
    SP::SPPlay();
    EXPECT_TRUE(SP::isPlaying());
    SP::SPPause();
    EXPECT_FALSE(SP::isPlaying());

    fs::path bad = dir / "not_audio.wav";
    // The extension suggests audio but the content is plain text, so the failure has to come from
    // reading the file.
    std::ofstream(bad) << "text";
    SP::CloseAudio();
    SP::OpenAudio(bad.string());
    for (int i = 0; i < 2000 && SP::isOpeningAudio(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(SP::isAudioError());
    EXPECT_TRUE(Debug::HistoryContains("SPLog: [SPPlayer] cannot open"));
}

TEST(SPNativeAudioPlayer, ReadRateFollowsSpeedAndPitchMode) {
    SPPlayer player;
    const int rate = 1000;
    std::vector<float> ramp(2000);
    // A constant level makes the output depend on gain alone, not on the position being read.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = 0.5f;
    player.SetPcm(ramp, rate, 1);
    // 2000 mono samples at 1000 per second last two seconds.
    EXPECT_EQ(player.GetDuration(), 2.f);
    // Room for 100 stereo frames.
    std::vector<float> out(200);
    player.Render(out.data(), 100, 2);
    EXPECT_EQ(player.GetPlayingPosition(), 0.f) << "paused renders silence";
    EXPECT_EQ(out[0], 0.f);

    player.Play();
    player.SetVolume(0.5f);
    player.SetPlayingSpeed(2);
    // 100 frames at speed 2 consume 200 source frames, which is 0.2 s. The level is 0.5 * volume
    // 0.5 = 0.25.
    player.Render(out.data(), 100, 2);
    EXPECT_NEAR(player.GetPlayingPosition(), 0.2f, 1e-4) << "pitch follows speed: a doubled read rate";
    EXPECT_NEAR(out[0], 0.25f, 1e-4) << "volume is a gain, mono reaches both channels";
    EXPECT_NEAR(out[1], 0.25f, 1e-4);

    player.SetPreservePitch(true);
    // Four more blocks at speed 2 amount to about 0.8 s of source on top of 0.2. The bound of 0.6
    // leaves room for a stretcher that does not advance evenly per block.
    for (int i = 0; i < 4; ++i) player.Render(out.data(), 100, 2);
    EXPECT_GT(player.GetPlayingPosition(), 0.6f) << "stretched playback reads ahead at the same rate";
    EXPECT_TRUE(player.IsPlaying());

    // Just 10 source frames remain, fewer than the next block needs, so rendering runs into the
    // end.
    player.Seek(1.99f);
    player.SetPreservePitch(false);
    player.Render(out.data(), 100, 2);
    EXPECT_FALSE(player.IsPlaying()) << "stops at the end";
    player.Play();
    EXPECT_EQ(player.GetPlayingPosition(), 0.f) << "play after the end starts again";
    player.CloseFile();
    EXPECT_EQ(player.GetDuration(), 0.f);
    EXPECT_EQ(player.GetPlayingPosition(), 0.f);
    EXPECT_FALSE(player.IsFileOpenOK());
}

// ---------------- latency ----------------

double gNowMs = 0;

class AutoDetectLatencyTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // Time comes from a variable the tests set, so measured delays are exact and do not depend
        // on the machine.
        AutoDetectLatency::clockMs = [] { return gNowMs; };
        // Results and settings are static and would carry over from the previous test.
        AutoDetectLatency::timeLatency = 0;
        AutoDetectLatency::detectCompleted = false;
        AutoDetectLatency::DETECT_TIME = 3;
    }
    void TearDown() override {
        AutoDetectLatency::clockMs = nullptr;
        FrameworkTest::TearDown();
    }
    // The source is added before the detector so that it is already on the object when the
    // detector joins. Without a source, the detector has nothing to play.
    AutoDetectLatency* Make(float clipLength, bool withSource = true) {
        GameObject* go = GameObject::Create("Latency");
        if (withSource) {
            auto* source = go->AddComponent<AudioSource>();
            source->SetClip(std::make_shared<AudioClip>("probe", nullptr, clipLength, true));
        }
        return go->AddComponent<AutoDetectLatency>();
    }
    // Steps until the next probe has started (its start stamp moved).
    bool NextProbe(AutoDetectLatency* d) {
        // A new probe is recognised by a changed start stamp, so callers must move the fake clock
        // before they call this.
        double before = d->probe->startTime;
        return rt->StepUntil(
            [&] {
                // The lock keeps both fields from being read halfway through an update.
                std::lock_guard lock(d->probe->lock);
                return !d->probe->isDetecting && d->probe->startTime != before;
            },
            2.f);
    }
    static std::vector<float> Block(float value) { return std::vector<float>(64 * 2, value); }
};

TEST_F(AutoDetectLatencyTest, QuarterSecondClipGivesFourProbesAndTheirMean) {
    auto* d = Make(0.25f);
    const std::vector<double> delays = {40, 60, 50, 50};
    auto loud = Block(0.5f), silent = Block(0), negative = Block(-0.5f);
    for (size_t i = 0; i < delays.size(); ++i) {
        // Probe 0 starts at 59990 and is heard at 60030, so a clock that wrapped each minute would
        // give a wrong delay. Later probes start 1000 ms apart, which gives each its own stamp.
        gNowMs = 59990 + 1000.0 * static_cast<double>(i); // the first detection falls past a minute boundary
        ASSERT_TRUE(NextProbe(d)) << "probe " << i;
        // Five milliseconds in, none of these blocks may count: silence, purely negative samples,
        // zero frames and zero channels. If one did, a delay of 5 would be recorded.
        gNowMs = d->probe->startTime + 5;
        d->OnAudioFilterRead(silent.data(), 64, 2);
        d->OnAudioFilterRead(negative.data(), 64, 2);
        d->OnAudioFilterRead(loud.data(), 0, 2);
        d->OnAudioFilterRead(loud.data(), 64, 0);
        gNowMs = d->probe->startTime + delays[i];
        d->OnAudioFilterRead(loud.data(), 64, 2);
        gNowMs += 100;
        d->OnAudioFilterRead(loud.data(), 64, 2); // the same probe again: not counted
    }
    EXPECT_TRUE(rt->StepUntil([] { return AutoDetectLatency::isDetectCompleted(); }, 2.f));
    EXPECT_EQ(d->probe->delayTimes, (std::vector<float>{40, 60, 50, 50}));
    // The mean of 40, 60, 50 and 50 ms is 50 ms, published in seconds.
    EXPECT_NEAR(AutoDetectLatency::timeLatency.load(), 0.05f, 1e-6);
    EXPECT_EQ(d->timesLeft(), 0);
    EXPECT_TRUE(Debug::HistoryContains("Delay 4: 0.05"));
    EXPECT_TRUE(Debug::HistoryContains("Latency: 0.05"));
}

TEST_F(AutoDetectLatencyTest, LongClipStillRunsOneProbe) {
    gNowMs = 1234;
    auto* d = Make(1.5f); // floor(2 / 3) = 0 probes asked for
    // No samples are fed here, so detection must finish even though the probe is never heard.
    EXPECT_TRUE(rt->StepUntil([] { return AutoDetectLatency::isDetectCompleted(); }, 5.f));
    EXPECT_EQ(d->probe->startTime, 1234) << "one probe ran";
    // Zero probes were asked for and one ran, which takes the counter to -1.
    EXPECT_EQ(d->timesLeft(), -1);
}

TEST_F(AutoDetectLatencyTest, NoProbeEndsAtOnce) {
    // A clip of length zero and a missing source must both end detection with a latency of 0.
    for (bool withSource : {true, false}) {
        // The flag is static and the previous round left it true.
        AutoDetectLatency::detectCompleted = false;
        auto* d = Make(0.f, withSource);
        rt->StepFrames(61);
        EXPECT_TRUE(AutoDetectLatency::isDetectCompleted()) << withSource;
        EXPECT_EQ(AutoDetectLatency::timeLatency.load(), 0.f);
        EXPECT_TRUE(Debug::HistoryContains("detection ends"));
        DestroyImmediate(d->gameObject());
    }
}

TEST_F(AutoDetectLatencyTest, ProbeSourceTapHearsItsOwnPlay) {
    if (AudioSystem::IsSilent()) GTEST_SKIP() << "no sound device";
    auto clip = AudioClip::Load(AutoDetectLatency::ProbeClipName);
    ASSERT_FALSE(clip->synthesised()) << "the probe clip ships in assets/audio";
    EXPECT_NEAR(clip->length(), 0.25f, 0.01f);
    auto* source = GameObject::Create("Probe")->AddComponent<AudioSource>();
    source->SetClip(clip);
    // Atomic because the tap adds to it during playback while this thread polls it.
    std::atomic<int> positive{0};
    source->SetSampleTap([&](const float* s, int frames, int channels) {
        float sum = 0;
        for (int i = 0; i < frames; ++i) sum += s[i];
        if (sum > 0) positive++;
    });
    source->Play();
    for (int i = 0; i < 2000 && positive == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(positive.load(), 0) << "the pulse at the clip's start reaches the tap";
    // The tap refers to the local counter, so the source is stopped before the counter goes out of
    // scope.
    source->Stop();
}

// ---------------- beats ----------------

class CountingSyncer : public AudioSyncer {
public:
    int beats = 0;
    void OnBeat() override {
        // The base runs first so that its own beat handling still happens.
        AudioSyncer::OnBeat();
        ++beats;
    }
};

TEST_F(AutoDetectLatencyTest, BeatsByCase) {
    struct Case {
        const char* name;
        std::vector<float> values; // spectrum element per frame
        float timeStep;
        int beats;
    };
    // With a bias of 10 an element of 0.2 counts as 20, above it. Crossing in either direction is
    // a beat if enough time has passed since the last one. In the second case rise and fall are
    // three frames apart, 0.05 s against a step of 0.03, giving two beats; in the third they are
    // one frame apart, about 0.017 s, giving one.
    const std::vector<Case> cases = {
        {"stays above the bias", {0.2f, 0.2f, 0.2f, 0.2f}, 0, 0},
        {"rises then falls through it", {0.0f, 0.0f, 0.0f, 0.2f, 0.2f, 0.2f, 0.0f}, 0.03f, 2},
        {"a second crossing within the time step", {0.0f, 0.0f, 0.0f, 0.2f, 0.0f}, 0.03f, 1},
    };
    for (const auto& c : cases) {
        auto* s = GameObject::Create("Beat")->AddComponent<CountingSyncer>();
        s->bias = 10; // element × 100
        s->timeStep = c.timeStep;
        // Must match the spectrum element written in the loop below.
        s->sampleID = 3;
        for (float v : c.values) {
            AudioSpectrum::spectrum[3] = v;
            rt->Step(1.f / 60.f);
        }
        EXPECT_EQ(s->beats, c.beats) << c.name;
        DestroyImmediate(s->gameObject());
    }
    AudioSpectrum::spectrum.fill(0);
    // Every eighth of the 128 elements is set, so 16 of them add up to 0.16, and times 50 that
    // gives 8.
    for (int i = 0; i < AudioSpectrum::Size; i += 8) AudioSpectrum::spectrum[static_cast<size_t>(i)] = 0.01f;
    CountingSyncer probe;
    EXPECT_NEAR(probe.GetCustomSpectrumValue(), 16 * 0.01f * 50, 1e-4);
    // The spectrum is static, so it is cleared again for whatever runs next.
    AudioSpectrum::spectrum.fill(0);
    EXPECT_EQ(AudioSpectrum::Value(128), 0.f);
    // An index outside the array answers 0 and leaves a log line instead of reading past the ends.
    EXPECT_EQ(AudioSpectrum::Value(-1), 0.f);
    EXPECT_TRUE(Debug::HistoryContains("spectrum element 128 is outside 0..127"));
}

} // namespace
