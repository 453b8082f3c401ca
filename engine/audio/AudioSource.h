#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"

namespace engine {

// Plays clips on mixer channels. Whether it plays is tracked by the clip's length on the
// frame clock, so the answers are the same with or without a sound device.
class AudioSource : public Component {
public:
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip() const { return clip_; }
    void SetClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }
    float volume() const { return volume_; }
    void SetVolume(float v);
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool mute = false;
    bool playOnAwake = false;

    // Starts the clip from its beginning (a clip already playing restarts). No clip: nothing.
    void Play();
    // Plays a clip over whatever plays, at volume * volumeScale; Stop does not cut it.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.f);
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;

    // Hears the samples of this source's own plays (not its one-shots) on the audio thread:
    // interleaved floats in [-1, 1], `frames` frames of `channels` samples. Set before Play.
    using SampleTap = std::function<void(const float* samples, int frames, int channels)>;
    void SetSampleTap(SampleTap tap);
    struct TapBox;

    // Volume fade over `seconds` (scaled game time unless unscaledFades); `onComplete` runs when it ends.
    void FadeVolume(float to, float seconds, std::function<void()> onComplete = {});
    // Ends running fades at once at their end value and runs their completions.
    void CompleteFades();
    void KillFades() { fades_.clear(); }
    bool isFading() const { return !fades_.empty(); }
    bool unscaledFades = false;

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Voice {
        int channel = -1;
        uint64_t playId = 0;
        float scale = 1.f;
    };
    struct Fade {
        float from, to, duration, elapsed;
        std::function<void()> onComplete;
    };
    double Now() const;
    void ApplyVolume();
    bool Owns(const Voice& v) const;
    void Halt(Voice& v);

    void AttachTap(int channel);

    std::shared_ptr<TapBox> tap_;
    std::shared_ptr<AudioClip> clip_;
    std::shared_ptr<AudioClip> playingClip_;
    float volume_ = 1.f;
    bool loop_ = false;
    bool playing_ = false, paused_ = false;
    double startedAt_ = 0, pausedAt_ = 0;
    Voice main_;
    std::vector<Voice> oneShots_;
    std::vector<Fade> fades_;
};

} // namespace engine
