/*
 * Plays one main clip and overlapping one-shots on mixer channels. Each play takes a fresh id and
 * writes it to gOwner; a Voice may act on its channel only while that id is still there. Whether
 * the main clip plays is answered from the unscaled clock and the clip's length, not from the
 * mixer. Volume set by callers or by the fades that Update steps goes through SetVolume to
 * ApplyVolume, which rewrites the level of the voices still owned.
 */
#include "engine/audio/AudioSource.h"

#include <SDL_mixer.h>

#include <algorithm>

#include "engine/audio/AudioInternal.h"
#include "engine/core/Time.h"

namespace engine {
using namespace audio_detail;

// The tap's function with its scratch buffer; each channel effect holds a reference until the mixer
// removes the effect (when the channel ends or halts).
struct AudioSource::TapBox {
    SampleTap fn;
    std::vector<float> scratch;
};

namespace {
void TapEffect(int, void* stream, int len, void* udata) {
    // udata is a heap copy of the shared_ptr, so the box lives until TapDone even if the source
    // has dropped or replaced its tap.
    auto& box = **static_cast<std::shared_ptr<AudioSource::TapBox>*>(udata);
    int channels = AudioSystem::outputChannels();
    if (channels <= 0 || len <= 0 || !box.fn) return;
    if (DeviceFloat()) {
        int samples = len / static_cast<int>(sizeof(float));
        box.fn(static_cast<const float*>(stream), samples / channels, channels);
        return;
    }
    int samples = len / static_cast<int>(sizeof(int16_t));
    const auto* s16 = static_cast<const int16_t*>(stream);
    box.scratch.resize(static_cast<size_t>(samples));
    // Maps 16-bit samples into [-1, 1): -32768 becomes -1 and 16384 becomes 0.5. The tap reads
    // this copy, so the output stays untouched.
    for (int i = 0; i < samples; ++i) box.scratch[static_cast<size_t>(i)] = s16[i] / 32768.f;
    box.fn(box.scratch.data(), samples / channels, channels);
}
void TapDone(int, void* udata) { delete static_cast<std::shared_ptr<AudioSource::TapBox>*>(udata); }
} // namespace

void AudioSource::SetSampleTap(SampleTap tap) {
    // Takes effect at the next Play; a channel already running keeps the box it was given.
    tap_ = tap ? std::make_shared<TapBox>(TapBox{std::move(tap), {}}) : nullptr;
}

void AudioSource::AttachTap(int channel) {
    if (!tap_) return;
    auto* ref = new std::shared_ptr<TapBox>(tap_);
    // When registration fails the mixer never calls TapDone, so the reference is freed here.
    if (!Mix_RegisterEffect(channel, TapEffect, TapDone, ref)) delete ref;
}

AudioSource::~AudioSource() {
    if (DeviceOpen()) {
        Halt(main_);
        for (auto& v : oneShots_) Halt(v);
    }
}

double AudioSource::Now() const { return Time::unscaledTime(); }

bool AudioSource::Owns(const Voice& v) const {
    // The channel number alone proves nothing: once a channel ends and another play takes it,
    // gOwner holds a different id and the old voice fails this test.
    return v.channel >= 0 && v.channel < kChannels && v.playId != 0 &&
           gOwner[static_cast<size_t>(v.channel)] == v.playId;
}

void AudioSource::Halt(Voice& v) {
    if (Owns(v)) Mix_HaltChannel(v.channel);
    v = Voice{};
}

void AudioSource::ApplyVolume() {
    if (!DeviceOpen()) return;
    float base = mute ? 0.f : std::clamp(volume_, 0.f, 1.f);
    if (Owns(main_)) Mix_Volume(main_.channel, static_cast<int>(base * MIX_MAX_VOLUME));
    // With volume 0.5 and scale 1.5 the level is 0.75, or 96 of the mixer's 128. The clamp keeps a
    // large scale from going past full.
    for (auto& v : oneShots_)
        if (Owns(v)) Mix_Volume(v.channel, static_cast<int>(std::clamp(base * v.scale, 0.f, 1.f) * MIX_MAX_VOLUME));
}

void AudioSource::SetVolume(float v) {
    volume_ = std::clamp(v, 0.f, 1.f);
    ApplyVolume();
}

void AudioSource::Play() {
    if (DeviceOpen()) Halt(main_);
    playing_ = false;
    paused_ = false;
    // Kept apart from clip_, so a SetClip during play does not change the length isPlaying
    // measures against.
    playingClip_ = clip_;
    if (!clip_) return;
    // Set before the mixer is tried, so with no device or no free channel the clip still counts as
    // playing for its length.
    playing_ = true;
    startedAt_ = Now();
    if (DeviceOpen() && clip_->chunk()) {
        int ch = Mix_PlayChannel(-1, clip_->chunk(), loop_ ? -1 : 0);
        if (ch >= 0 && ch < kChannels) {
            main_ = {ch, gNextPlayId++, 1.f};
            gOwner[static_cast<size_t>(ch)] = main_.playId;
            AttachTap(ch);
            // A mixer channel keeps the volume of its last use, so each play sets it. gOwner must
            // be written first, because ApplyVolume skips voices that are not owned.
            ApplyVolume();
        }
    }
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip || !DeviceOpen() || !clip->chunk()) return;
    // Forgets finished one-shots, so the list stays bounded by the channels in use.
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(), [this](const Voice& v) { return !Owns(v); }),
                    oneShots_.end());
    int ch = Mix_PlayChannel(-1, clip->chunk(), 0);
    if (ch < 0 || ch >= kChannels) return; // every channel busy: the effect is dropped
    Voice v{ch, gNextPlayId++, std::max(0.f, volumeScale)};
    gOwner[static_cast<size_t>(ch)] = v.playId;
    oneShots_.push_back(v);
    ApplyVolume();
}

void AudioSource::Stop() {
    if (DeviceOpen()) Halt(main_);
    playing_ = false;
    paused_ = false;
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    pausedAt_ = Now();
    if (Owns(main_)) Mix_Pause(main_.channel);
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    // Moves the start by the time spent paused: started at 10, paused at 12 and resumed at 15
    // gives 13, so 2 seconds still count as played.
    startedAt_ += Now() - pausedAt_;
    if (Owns(main_)) Mix_Resume(main_.channel);
}

bool AudioSource::isPlaying() const {
    if (!playing_ || paused_ || !playingClip_) return false;
    if (loop_) return true;
    return Now() - startedAt_ < playingClip_->length();
}

void AudioSource::FadeVolume(float to, float seconds, std::function<void()> onComplete) {
    fades_.push_back({volume_, std::clamp(to, 0.f, 1.f), std::max(0.f, seconds), 0.f, std::move(onComplete)});
    // Zero seconds also finishes the other running fades; this one was added last, so its target
    // is the volume that stays.
    if (seconds <= 0.f) CompleteFades();
}

void AudioSource::CompleteFades() {
    // Moved out first, so a completion that starts a new fade adds to a fresh list, not the one
    // being walked.
    auto fades = std::move(fades_);
    fades_.clear();
    for (auto& f : fades) {
        SetVolume(f.to);
        if (f.onComplete) f.onComplete();
    }
}

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::Update() {
    if (fades_.empty()) return;
    float dt = unscaledFades ? Time::unscaledDeltaTime() : Time::deltaTime();
    // Completions wait until the loop is over, since one may call FadeVolume or KillFades and
    // invalidate the iterator.
    std::vector<std::function<void()>> done;
    for (auto it = fades_.begin(); it != fades_.end();) {
        it->elapsed += dt;
        float t = it->duration > 0.f ? std::min(1.f, it->elapsed / it->duration) : 1.f;
        // From 1 to 0 over 2 seconds, 0.5 elapsed gives t 0.25 and volume 0.75.
        SetVolume(it->from + (it->to - it->from) * t);
        if (t >= 1.f) {
            done.push_back(std::move(it->onComplete));
            it = fades_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& cb : done)
        if (cb) cb();
}

// Cuts the main voice only; one-shots run on until they end or the destructor halts them.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    Stop();
    fades_.clear();
}

} // namespace engine
