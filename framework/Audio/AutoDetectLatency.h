#pragma once
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Routine.h"
#include "framework/Utils/SingletonMono.h"

namespace Korvalkit::Audio {

// Measures the audio output latency: plays the probe clip of the audio source on its object a few
// times and times how long each play takes to reach that source's output samples.
class AutoDetectLatency : public SingletonMono<AutoDetectLatency> {
public:
    static constexpr const char* ProbeClipName = "latency_probe";
    static inline std::atomic<float> timeLatency{0}; // seconds: the mean of the delays so far
    static inline float DETECT_TIME = 3;
    static inline std::atomic<bool> detectCompleted{false};
    static bool isDetectCompleted() { return detectCompleted; }
    // Milliseconds on a monotonic clock; tests replace it.
    static inline std::function<double()> clockMs;

    void Start() override;
    void GetLatency();
    // Each block of the probe source's output (the audio thread). A block whose first samples sum
    // above 0 marks the current probe as heard.
    void OnAudioFilterRead(const float* samples, int frames, int channels);

    // Probe bookkeeping shared by the main thread and the audio thread, under one lock.
    struct Probe {
        std::mutex lock;
        bool isDetecting = true;
        double startTime = 0, endTime = 0;
        std::vector<float> delayTimes; // ms
    };
    std::shared_ptr<Probe> probe = std::make_shared<Probe>();
    int timesLeft() const { return times; }

private:
    engine::Routine Detect();
    static double NowMs();
    static void Heard(Probe& p, const float* samples, int frames, int channels);

    engine::Ref<engine::AudioSource> shortSound;
    float shortSoundLength = 0;
    int times = 0;
};

// Turns a spectrum value into beats: a beat when the value crosses `bias` (either way) and more than
// `timeStep` has passed since the last one.
class AudioSyncer : public engine::Component {
public:
    float bias = 0;
    float timeStep = 0;
    float timeToBeat = 0;
    float restSmoothTime = 0;
    int sampleID = 0;
    bool useCustomSpectrumValue = false;

    virtual void OnBeat();
    virtual void OnUpdate();
    void Update() override { OnUpdate(); }
    // Elements 0, 8, ..., 120 summed, times 50.
    float GetCustomSpectrumValue() const;

protected:
    bool m_isBeat = false;

private:
    float m_previousAudioValue = 0;
    float m_audioValue = 0;
    float m_timer = 0;
};

// The spectrum beat components read. Nothing fills it from the playing audio, so it stays 0.
class AudioSpectrum : public engine::Component {
public:
    static constexpr int Size = 128;
    static inline std::array<float, Size> spectrum{};
    static inline float spectrumValue = 0;

    void Start() override { spectrum.fill(0); }
    void Update() override { spectrumValue = spectrum[0] * 100; }
    // Element `id`, or 0 (logged once) outside 0..127.
    static float Value(int id);
};

} // namespace Korvalkit::Audio
