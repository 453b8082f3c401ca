/*
 * Checks clip loading, the sample callback, AudioSource play state, volume fades and haptic
 * counters. Play state and fades are driven by stepping Runtime frames, so those tests need no
 * real waiting. Only the sample callback is waited for in real time, and that part is skipped when
 * there is no audio output.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"

using namespace engine;

TEST(Audio, ClipsAreMadeForEveryNameAndCallbackSeesBlocks) {
    AudioSystem::Init(); // dummy driver in tests; silent mode is fine too
    auto a = AudioClip::Load("testBlip");
    auto b = AudioClip::Load("bgTestLoop");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(AudioClip::Load("testBlip"), a); // cached by name
    EXPECT_TRUE(a->synthesised());
    EXPECT_GT(a->length(), 0.05f);
    EXPECT_GT(b->length(), a->length()); // music is a longer loop
    EXPECT_GT(AudioSystem::sampleRate(), 0);
    EXPECT_EQ(AudioSystem::framesPerBuffer(), 512);
    // The checks above hold without a device; the ones below need decoded sound and a running
    // output.
    if (AudioSystem::IsSilent()) GTEST_SKIP() << "no audio output at all";
    EXPECT_NE(a->chunk(), nullptr);

    // Atomic because the callback is called from outside this test's own flow while the loop below
    // reads the count.
    std::atomic<int> blocks{0};
    std::atomic<int> badShape{0};
    AudioSystem::SetSampleCallback([&](float* samples, int frames, int channels) {
        if (!samples || frames <= 0 || channels <= 0) badShape++;
        blocks++;
    });
    // Waits at most about 10 s and leaves as soon as two blocks have arrived.
    for (int i = 0; i < 1000 && blocks < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Removed before the test ends, because the callback refers to counters on this stack frame.
    AudioSystem::SetSampleCallback({});
    EXPECT_GE(blocks.load(), 2);
    EXPECT_EQ(badShape.load(), 0);
}

TEST(Audio, SourcePlayStateFollowsTheFrameClock) {
    Runtime rt;
    auto* src = GameObject::Create("sfx")->AddComponent<AudioSource>();
    src->SetClip(AudioClip::Load("BtnPress"));
    float len = src->clip()->length();
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    src->Pause();
    EXPECT_FALSE(src->isPlaying());
    // Default frames are 1/60 s, so this is the clip's length plus ten frames. If paused time
    // counted, the source would have nothing left to play at UnPause.
    rt.StepFrames(static_cast<int>(len * 60) + 10); // paused time does not count
    src->UnPause();
    EXPECT_TRUE(src->isPlaying());
    rt.StepFrames(static_cast<int>(len * 60) + 10);
    EXPECT_FALSE(src->isPlaying());

    src->SetLoop(true);
    src->Play();
    // Three clip lengths, where a source that does not loop would have stopped after one.
    rt.StepFrames(static_cast<int>(len * 60) * 3);
    EXPECT_TRUE(src->isPlaying());
    src->PlayOneShot(AudioClip::Load("Combo1"), 0.5f); // overlaps, does not touch the main clip
    EXPECT_TRUE(src->isPlaying());
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    src->SetClip(nullptr);
    src->Play(); // nothing to play
    EXPECT_FALSE(src->isPlaying());
}

TEST(Audio, VolumeFadesRunAndCompleteOnce) {
    Runtime rt;
    auto* src = GameObject::Create("music")->AddComponent<AudioSource>();
    src->SetVolume(0.7f);
    int done = 0;
    src->FadeVolume(0.f, 1.f, [&] { ++done; });
    rt.StepFrames(30);
    // Half of a 1 s fade from 0.7 to 0. The tolerance allows for about two frames, at roughly
    // 0.012 a frame.
    EXPECT_NEAR(src->volume(), 0.35f, 0.03f);
    // Jumps to the end value and runs the completion at once. The 60 frames stepped afterwards
    // would reveal a second call from the original schedule.
    src->CompleteFades();
    EXPECT_FLOAT_EQ(src->volume(), 0.f);
    EXPECT_EQ(done, 1);
    rt.StepFrames(60);
    EXPECT_EQ(done, 1);

    src->FadeVolume(0.7f, 0.2f, [&] { ++done; });
    // 15 frames are 0.25 s, just beyond the 0.2 s fade.
    rt.StepFrames(15);
    EXPECT_FLOAT_EQ(src->volume(), 0.7f);
    EXPECT_EQ(done, 2);
    EXPECT_FALSE(src->isFading());
    // Values above 1 are clamped to 1.
    src->SetVolume(3.f);
    EXPECT_FLOAT_EQ(src->volume(), 1.f);
}

TEST(Audio, HapticsAreCounted) {
    // The counts are static and outlast a test, so they are cleared before counting.
    Handheld::ResetCounts();
    Handheld::Impact(HapticImpact::Light);
    Handheld::Impact(HapticImpact::Heavy);
    Handheld::Impact(HapticImpact::Heavy);
    EXPECT_EQ(Handheld::ImpactCount(HapticImpact::Light), 1);
    EXPECT_EQ(Handheld::ImpactCount(HapticImpact::Medium), 0);
    EXPECT_EQ(Handheld::ImpactCount(HapticImpact::Heavy), 2);
}
