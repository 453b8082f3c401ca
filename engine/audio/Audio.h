#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace engine {

// A named sound. Loaded from assets/audio/<name>.(wav|ogg|mp3|flac) when such a file exists,
// otherwise synthesised (a short tone or noise derived from the name), so every name plays.
class AudioClip {
public:
    // Returns the cached clip of that name (loading or making it on first use). Never null.
    static std::shared_ptr<AudioClip> Load(const std::string& name);
    static void Preload(const std::vector<std::string>& names);

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    bool synthesised() const { return synthesised_; }
    Mix_Chunk* chunk() const { return chunk_; }

    AudioClip(std::string name, Mix_Chunk* chunk, float length, bool synthesised)
        : name_(std::move(name)), chunk_(chunk), length_(length), synthesised_(synthesised) {}
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

private:
    std::string name_;
    Mix_Chunk* chunk_ = nullptr;
    float length_ = 0.f;
    bool synthesised_ = false;
};

// The output device over SDL2_mixer. Init opens it (falling back to SDL's dummy driver); when
// even that fails everything keeps working silently.
class AudioSystem {
public:
    // Called on the audio thread with each block of output: interleaved floats in [-1, 1],
    // `frames` frames of `channels` samples. It may change the samples.
    using SampleCallback = std::function<void(float* samples, int frames, int channels)>;

    static bool Init();
    static void Shutdown();
    static bool IsSilent();
    static int sampleRate();
    static int framesPerBuffer();
    static int outputChannels();

    static void SetSampleCallback(SampleCallback callback);

    // The music channel: one clip at a time, with fades (seconds).
    static void PlayMusic(const std::shared_ptr<AudioClip>& clip, bool loop = true, float fadeInSeconds = 0.f);
    static void FadeOutMusic(float seconds);
    static void StopMusic();
    static void SetMusicVolume(float volume);
    static bool IsMusicPlaying();
    static std::shared_ptr<AudioClip> currentMusic();
};

enum class HapticImpact { Light, Medium, Heavy };

// Desktop has no vibration motor: impacts are logged and counted.
class Handheld {
public:
    static void Impact(HapticImpact strength);
    static int ImpactCount(HapticImpact strength);
    static void ResetCounts();
};

} // namespace engine
