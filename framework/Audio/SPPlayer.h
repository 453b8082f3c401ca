#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace soundtouch {
class SoundTouch;
}

namespace Korvalkit::Audio {

// The in-process player behind SP's function table: one file decoded to PCM on a worker thread,
// played through the mixer's music stream (free: engine music uses channel 0). Speed is a resampled
// read rate, so pitch follows speed, unless pitch is preserved (time-stretched with SoundTouch).
// Every call answers with or without a sound device; without one an open reports an error.
class SPPlayer {
public:
    using LogFn = std::function<void(const std::string&)>;

    SPPlayer();
    ~SPPlayer();
    SPPlayer(const SPPlayer&) = delete;
    SPPlayer& operator=(const SPPlayer&) = delete;

    // The player the mixer's music stream plays.
    static SPPlayer& Shared();

    void SetLog(LogFn log);
    void VerboseLog();
    void OpenFile(const std::string& path);
    void CloseFile();
    // Decoded audio: interleaved floats. The loader uses it; tests feed it directly.
    void SetPcm(std::vector<float> pcm, int rate, int channels);

    void SetVolume(float volume);
    void SetPreservePitch(bool preserve);
    void SetPlayingSpeed(float speed);
    float GetDuration() const;
    float GetPlayingPosition() const;
    void Seek(float seconds);

    bool IsFileOpenOK() const { return openOK_; }
    bool IsOpeningFile() const { return opening_; }
    bool IsOpenFileError() const { return openError_; }
    bool IsPlaying() const { return playing_; }

    void Play();
    void Pause();
    void TogglePlayPause();
    void SetPlayPause(bool play);
    void OnBackground();
    void OnForeground();

    // Fills `frames` frames of `channels` interleaved floats (the audio thread calls it).
    void Render(float* out, int frames, int channels);
    // Lets the mixer's music stream pull from this player (once the device is open).
    void HookToMixer();

private:
    void Log(const std::string& message) const;
    void RenderResampled(float* out, int frames, int channels);
    void RenderStretched(float* out, int frames, int channels);
    void JoinLoader();

    mutable std::mutex mutex_;
    std::vector<float> pcm_;
    int rate_ = 44100;
    int channels_ = 2;
    double cursor_ = 0; // source frames
    float volume_ = 1;
    float speed_ = 1;
    bool preservePitch_ = false;
    bool background_ = false;
    bool playingBeforeBackground_ = false;
    std::unique_ptr<soundtouch::SoundTouch> stretch_;
    std::vector<float> stretchOut_;
    bool stretchFlushed_ = false;

    std::atomic<bool> openOK_{false}, opening_{false}, openError_{false}, playing_{false};
    std::atomic<unsigned> generation_{0};
    std::thread loader_;
    LogFn log_;
    bool hooked_ = false;
};

} // namespace Korvalkit::Audio
