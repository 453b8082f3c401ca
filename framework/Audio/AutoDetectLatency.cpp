/*
 * Estimates audio output latency by playing a probe clip several times and timing each play until
 * positive signal shows up in the source's output. Detect runs as a coroutine that arms a shared
 * Probe and waits; Heard, called with output samples, closes the probe and refreshes timeLatency.
 * The rest turns values of a shared spectrum array into beats, by comparing this frame's value
 * with the previous one against a threshold.
 */
#include "framework/Audio/AutoDetectLatency.h"

#include <chrono>
#include <cmath>
#include <numeric>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"

namespace Korvalkit::Audio {

double AutoDetectLatency::NowMs() {
    if (clockMs) return clockMs();
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void AutoDetectLatency::Start() { GetLatency(); }

void AutoDetectLatency::GetLatency() { StartCoroutine(Detect()); }

engine::Routine AutoDetectLatency::Detect() {
    co_await engine::WaitForSeconds(1);
    shortSound.Reset(GetComponent<engine::AudioSource>());
    shortSoundLength = shortSound && shortSound->clip() ? shortSound->clip()->length() : 0.f;
    // The negated comparison also catches a NaN length, which would pass a plain `<= 0` test.
    if (!(shortSoundLength > 0) || !std::isfinite(shortSoundLength)) {
        // No probe: the number of probes would be infinite.
        engine::Debug::LogWarning("[AutoDetectLatency] no audio source with a probe clip; detection ends");
        detectCompleted = true;
        co_return;
    }
    // The tap holds only a weak reference, so a callback that comes after this object is gone
    // finds no probe and does nothing.
    std::weak_ptr<Probe> weak = probe;
    shortSound->SetSampleTap([weak](const float* s, int frames, int channels) {
        if (auto p = weak.lock()) Heard(*p, s, frames, channels);
    });
    // With DETECT_TIME 3 and a 0.25 s clip this is floor(2 / 0.5) = 4 plays. A clip too long for
    // the window gives 0, yet the loop still plays once because it tests `times` at the end.
    times = static_cast<int>(std::floor((DETECT_TIME - 1) / (2 * shortSoundLength)));
    for (;;) {
        --times;
        shortSound->Play();
        {
            std::lock_guard lock(probe->lock);
            // Heard ignores blocks until this is cleared; the flag starts true, so sound from
            // before the first probe isn't timed.
            probe->isDetecting = false;
            probe->startTime = NowMs();
        }
        co_await engine::WaitForSeconds(2 * shortSoundLength);
        if (times <= 0) break;
    }
    detectCompleted = true;
    engine::Debug::Log("Latency: " + std::to_string(timeLatency.load()));
}

void AutoDetectLatency::OnAudioFilterRead(const float* samples, int frames, int channels) {
    Heard(*probe, samples, frames, channels);
}

void AutoDetectLatency::Heard(Probe& p, const float* samples, int frames, int channels) {
    if (channels <= 0 || frames <= 0 || !samples) return;
    float sum = 0;
    for (int i = 0; i < frames; ++i) sum += samples[i];
    // A silent block sums to 0 and is skipped, and so is a NaN sum.
    if (!(sum > 0)) return;
    std::lock_guard lock(p.lock);
    // Only the first audible block after arming counts, so each probe adds at most one delay.
    if (p.isDetecting) return;
    p.isDetecting = true;
    p.endTime = NowMs(); // monotonic: no clock step or minute wrap to correct
    float delay = static_cast<float>(p.endTime - p.startTime);
    p.delayTimes.push_back(delay);
    engine::Debug::Log("Delay " + std::to_string(p.delayTimes.size()) + ": " + std::to_string(delay / 1000.f));
    // Delays of 40 and 60 ms have a mean of 50, published as 0.05 s.
    float mean =
        std::accumulate(p.delayTimes.begin(), p.delayTimes.end(), 0.f) / static_cast<float>(p.delayTimes.size());
    timeLatency = mean / 1000.f;
}

// An override must call this base method: m_timer is private, so nothing else can restart the
// spacing between beats.
void AudioSyncer::OnBeat() {
    m_timer = 0;
    m_isBeat = true;
}

void AudioSyncer::OnUpdate() {
    m_previousAudioValue = m_audioValue;
    m_audioValue = useCustomSpectrumValue ? GetCustomSpectrumValue() : AudioSpectrum::Value(sampleID) * 100;
    // This test sees a fall through `bias` and the next a rise. They exclude each other, so a
    // frame gives at most one beat.
    if (m_previousAudioValue > bias && m_audioValue <= bias && m_timer > timeStep) OnBeat();
    if (m_previousAudioValue <= bias && m_audioValue > bias && m_timer > timeStep) OnBeat();
    m_timer += engine::Time::deltaTime();
}

float AudioSyncer::GetCustomSpectrumValue() const {
    float sum = 0;
    for (int i = 0; i < AudioSpectrum::Size; i += 8) sum += AudioSpectrum::spectrum[static_cast<size_t>(i)];
    return sum * 50;
}

float AudioSpectrum::Value(int id) {
    if (id >= 0 && id < Size) return spectrum[static_cast<size_t>(id)];
    // One flag serves every id, so a second bad id is not logged.
    static std::atomic<bool> warned{false};
    if (!warned.exchange(true))
        engine::Debug::LogWarning("[AudioSyncer] spectrum element " + std::to_string(id) +
                                  " is outside 0..127; it reads 0");
    return 0;
}

} // namespace Korvalkit::Audio
