/*
 * Plays one audio file through SDL_mixer's music hook. OpenFile decodes the whole file to float
 * samples on a loader thread, and SetPcm publishes them. The mixer then calls FillFromMixer, which
 * has Render copy samples out at the current speed, either resampled or time-stretched by
 * SoundTouch. One mutex guards samples, cursor and stretcher, while flags such as openOK_ are also
 * read without it. A generation counter tells a loader that its file was closed meanwhile.
 */
#include "framework/Audio/SPPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/audio/Audio.h"

namespace Korvalkit::Audio {
namespace {

// Frames handed to the stretcher at a time.
constexpr int kStretchChunk = 512;

// Decodes with the mixer into the device's format and returns it as interleaved floats.
bool Decode(const std::string& path, std::vector<float>& pcm, int& rate, int& channels, std::string& error) {
    int freq = 0, ch = 0;
    Uint16 format = 0;
    // The output format is only known while the device is open, and decoding converts to that
    // format.
    if (!Mix_QuerySpec(&freq, &format, &ch)) {
        error = "no sound device";
        return false;
    }
    // The file is opened and closed here: the mixer leaves its own file handle behind when it
    // cannot read the format.
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) {
        error = SDL_GetError();
        return false;
    }
    // The 0 tells the mixer not to close the file, so the close that follows is the only one.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(file, 0);
    SDL_RWclose(file);
    if (!chunk) {
        error = Mix_GetError();
        return false;
    }
    if (format == AUDIO_F32SYS) {
        const auto* f = reinterpret_cast<const float*>(chunk->abuf);
        // `alen` counts bytes, hence the division by the sample size.
        pcm.assign(f, f + chunk->alen / sizeof(float));
    } else if (format == AUDIO_S16SYS) {
        const auto* s = reinterpret_cast<const Sint16*>(chunk->abuf);
        size_t n = chunk->alen / sizeof(Sint16);
        pcm.resize(n);
        // Scales 16-bit samples to -1..1; for example 16384 becomes 0.5.
        for (size_t i = 0; i < n; ++i) pcm[i] = s[i] / 32768.f;
    } else {
        Mix_FreeChunk(chunk);
        error = "unsupported output format";
        return false;
    }
    Mix_FreeChunk(chunk);
    rate = freq;
    channels = ch;
    return true;
}

// Mixer callback that must fill `len` bytes. If the device format can't be read it writes silence.
void FillFromMixer(void* udata, Uint8* stream, int len) {
    auto* player = static_cast<SPPlayer*>(udata);
    int freq = 0, ch = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&freq, &format, &ch) || ch <= 0) {
        std::memset(stream, 0, static_cast<size_t>(len));
        return;
    }
    if (format == AUDIO_F32SYS) {
        // With stereo floats, 4096 bytes are 4096 / 4 / 2 = 512 frames.
        int frames = len / static_cast<int>(sizeof(float)) / ch;
        player->Render(reinterpret_cast<float*>(stream), frames, ch);
        return;
    }
    int samples = len / static_cast<int>(sizeof(Sint16));
    // The buffer is kept between callbacks, so it is allocated again only when a larger block
    // arrives.
    thread_local std::vector<float> scratch;
    scratch.resize(static_cast<size_t>(samples));
    player->Render(scratch.data(), samples / ch, ch);
    auto* out = reinterpret_cast<Sint16*>(stream);
    // Clamping comes before the conversion because a volume above 1 can push samples out of range,
    // and they wouldn't fit in 16 bits.
    for (int i = 0; i < samples; ++i)
        out[i] = static_cast<Sint16>(std::clamp(scratch[static_cast<size_t>(i)], -1.f, 1.f) * 32767.f);
}

} // namespace

SPPlayer::SPPlayer() : stretch_(std::make_unique<soundtouch::SoundTouch>()) {}

SPPlayer::~SPPlayer() {
    // Unhook first, so the mixer stops calling into an object that is going away.
    if (hooked_ && Mix_QuerySpec(nullptr, nullptr, nullptr)) Mix_HookMusic(nullptr, nullptr);
    generation_++;
    // The loader thread uses `this`, so it has to end before the members are destroyed.
    JoinLoader();
}

SPPlayer& SPPlayer::Shared() {
    static SPPlayer* player = new SPPlayer(); // the audio thread may outlive static destruction
    return *player;
}

void SPPlayer::SetLog(LogFn log) {
    std::lock_guard lock(mutex_);
    log_ = std::move(log);
}

// Copies the callback under the lock and calls it after release, so a callback that reads the
// position or duration doesn't deadlock on mutex_.
void SPPlayer::Log(const std::string& message) const {
    LogFn log;
    {
        std::lock_guard lock(mutex_);
        log = log_;
    }
    if (log) log(message);
}

void SPPlayer::VerboseLog() {
    Log("[SPPlayer] open " + std::to_string(openOK_.load()) + ", opening " + std::to_string(opening_.load()) +
        ", error " + std::to_string(openError_.load()) + ", playing " + std::to_string(playing_.load()) +
        ", position " + std::to_string(GetPlayingPosition()) + " of " + std::to_string(GetDuration()));
}

// Call this without holding mutex_: the loader takes that lock in SetPcm and Log, and waiting for
// it here would deadlock.
void SPPlayer::JoinLoader() {
    if (loader_.joinable()) loader_.join();
}

void SPPlayer::HookToMixer() {
    // If the device isn't open yet hooked_ stays false, and the next OpenFile tries again.
    if (hooked_ || !Mix_QuerySpec(nullptr, nullptr, nullptr)) return;
    Mix_HookMusic(FillFromMixer, this);
    hooked_ = true;
}

void SPPlayer::OpenFile(const std::string& path) {
    // Besides resetting the state, this joins the earlier loader. Assigning to a std::thread that
    // is still joinable would terminate the program.
    CloseFile();
    if (engine::AudioSystem::IsSilent()) {
        openError_ = true;
        Log("[SPPlayer] cannot open " + path + ": no sound device");
        return;
    }
    HookToMixer();
    // Set before the thread starts; set afterwards, it could overwrite the false of a loader that
    // had already finished.
    opening_ = true;
    unsigned generation = ++generation_;
    loader_ = std::thread([this, path, generation] {
        // The mixer reports a failed load through SDL's per-thread error buffer; SDL frees that
        // only on its own threads, so this one frees it on the way out.
        struct SdlThreadCleanup {
            ~SdlThreadCleanup() { SDL_TLSCleanup(); }
        } sdlCleanup;
        std::vector<float> pcm;
        int rate = 0, channels = 0;
        std::string error;
        bool ok = Decode(path, pcm, rate, channels, error);
        // CloseFile raises the counter before it joins, so a loader overtaken this way drops its
        // result. One that has just passed this check is still joined, and CloseFile then clears
        // what it stored.
        if (generation != generation_) return; // closed or reopened meanwhile
        if (ok) {
            SetPcm(std::move(pcm), rate, channels);
        } else {
            Log("[SPPlayer] cannot open " + path + ": " + error);
            openError_ = true;
        }
        // Cleared last, so a poller that sees loading finished also finds openOK_ or openError_
        // set.
        opening_ = false;
    });
}

void SPPlayer::SetPcm(std::vector<float> pcm, int rate, int channels) {
    {
        std::lock_guard lock(mutex_);
        pcm_ = std::move(pcm);
        rate_ = rate > 0 ? rate : 44100;
        // At least 1, because the frame counts are found by dividing by it.
        channels_ = channels > 0 ? channels : 1;
        cursor_ = 0;
        stretch_->clear();
        stretch_->setSampleRate(static_cast<unsigned>(rate_));
        stretch_->setChannels(static_cast<unsigned>(channels_));
        stretchFlushed_ = false;
    }
    openError_ = false;
    // Raised only after the samples are in place, since Play relies on this flag before it uses
    // them.
    openOK_ = true;
}

void SPPlayer::CloseFile() {
    // Raising the counter before joining lets the loader give up its result. The lock is taken
    // only after the join, because the loader may need it to finish.
    generation_++;
    JoinLoader();
    std::lock_guard lock(mutex_);
    playing_ = false;
    openOK_ = false;
    opening_ = false;
    openError_ = false;
    pcm_.clear();
    cursor_ = 0;
    stretch_->clear();
}

void SPPlayer::SetVolume(float volume) {
    std::lock_guard lock(mutex_);
    // There is no upper limit here; values above 1 amplify.
    volume_ = std::max(0.f, volume);
}

void SPPlayer::SetPreservePitch(bool preserve) {
    std::lock_guard lock(mutex_);
    // Switching modes discards audio still waiting in the stretcher, so it can't sound later from
    // an old position.
    if (preserve != preservePitch_) stretch_->clear();
    preservePitch_ = preserve;
}

void SPPlayer::SetPlayingSpeed(float speed) {
    std::lock_guard lock(mutex_);
    // Zero, negative, NaN and infinite speeds fall back to 1, so the cursor keeps moving forward.
    speed_ = speed > 0 && std::isfinite(speed) ? speed : 1.f;
    stretch_->setTempo(speed_);
}

float SPPlayer::GetDuration() const {
    std::lock_guard lock(mutex_);
    // Samples are interleaved: 88200 samples in 2 channels at 44100 Hz are 44100 frames, or 1
    // second.
    return pcm_.empty() ? 0.f
                        : static_cast<float>(pcm_.size() / static_cast<size_t>(channels_)) / static_cast<float>(rate_);
}

float SPPlayer::GetPlayingPosition() const {
    std::lock_guard lock(mutex_);
    // The cursor counts frames. In stretched mode it marks how far input has been fed, which can
    // be ahead of what is heard.
    return pcm_.empty() ? 0.f : static_cast<float>(cursor_ / rate_);
}

void SPPlayer::Seek(float seconds) {
    std::lock_guard lock(mutex_);
    // A seek before loading completes is ignored, not remembered.
    if (pcm_.empty()) return;
    double frames = static_cast<double>(pcm_.size() / static_cast<size_t>(channels_));
    cursor_ = std::clamp(static_cast<double>(seconds) * rate_, 0.0, frames);
    // Audio buffered from the old position must go, and the flushed mark with it, or
    // RenderStretched would feed nothing after a seek back from the end.
    stretch_->clear();
    stretchFlushed_ = false;
}

void SPPlayer::Play() {
    if (!openOK_) return;
    std::lock_guard lock(mutex_);
    double frames = static_cast<double>(pcm_.size() / static_cast<size_t>(channels_));
    if (cursor_ >= frames) cursor_ = 0; // played to the end: start again
    playing_ = true;
}

void SPPlayer::Pause() { playing_ = false; }
void SPPlayer::TogglePlayPause() { playing_ ? Pause() : Play(); }
void SPPlayer::SetPlayPause(bool play) { play ? Play() : Pause(); }

void SPPlayer::OnBackground() {
    std::lock_guard lock(mutex_);
    if (background_) return;
    background_ = true;
    // Saved only on the first of repeated calls; a second one would see playing_ already false and
    // lose the state to restore.
    playingBeforeBackground_ = playing_;
    playing_ = false;
}

void SPPlayer::OnForeground() {
    std::lock_guard lock(mutex_);
    if (!background_) return;
    background_ = false;
    // A file closed while in the background has openOK_ false, so playback doesn't resume.
    if (playingBeforeBackground_ && openOK_) playing_ = true;
}

void SPPlayer::Render(float* out, int frames, int channels) {
    // Silence is written first, so each early return and each frame left unfilled at the end of
    // the file is quiet instead of stale.
    std::fill(out, out + static_cast<size_t>(frames) * static_cast<size_t>(channels), 0.f);
    std::lock_guard lock(mutex_);
    if (!playing_ || pcm_.empty() || channels <= 0) return;
    // Near speed 1 both paths would sound alike, so the stretcher is bypassed even when pitch is
    // preserved.
    if (preservePitch_ && std::fabs(speed_ - 1.f) > 1e-3f) RenderStretched(out, frames, channels);
    else RenderResampled(out, frames, channels);
}

// Steps through the frames at `speed_`, so pitch rises with speed. The samples were already
// decoded at the device's rate, so no rate conversion is needed. The caller holds mutex_.
void SPPlayer::RenderResampled(float* out, int frames, int channels) {
    const size_t total = pcm_.size() / static_cast<size_t>(channels_);
    for (int f = 0; f < frames; ++f) {
        size_t i = static_cast<size_t>(cursor_);
        if (i >= total) {
            playing_ = false;
            return;
        }
        // The last frame has no successor and is blended with itself.
        size_t j = std::min(i + 1, total - 1);
        // At cursor 2.5 the output is halfway between frames 2 and 3: values 0.2 and 0.4 give 0.3.
        float t = static_cast<float>(cursor_ - static_cast<double>(i));
        for (int c = 0; c < channels; ++c) {
            // Extra output channels reuse the source channels in turn, so a mono file goes to both
            // sides of a stereo device.
            size_t sc = static_cast<size_t>(c % channels_);
            float a = pcm_[i * static_cast<size_t>(channels_) + sc], b = pcm_[j * static_cast<size_t>(channels_) + sc];
            out[static_cast<size_t>(f) * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
                (a + (b - a) * t) * volume_;
        }
        cursor_ += speed_;
    }
}

// Feeds source frames until the stretcher holds enough output for this block, then copies it out.
// The caller holds mutex_.
void SPPlayer::RenderStretched(float* out, int frames, int channels) {
    const size_t total = pcm_.size() / static_cast<size_t>(channels_);
    while (stretch_->numSamples() < static_cast<unsigned>(frames) && !stretchFlushed_) {
        size_t at = static_cast<size_t>(cursor_);
        if (at >= total) {
            // Pushes out the tail still held inside the stretcher. The flag makes this happen once
            // and ends feeding until a seek or a new file.
            stretch_->flush();
            stretchFlushed_ = true;
            break;
        }
        // The last piece may be shorter: 1200 frames go in as 512, 512 and 176.
        size_t n = std::min<size_t>(kStretchChunk, total - at);
        stretch_->putSamples(pcm_.data() + at * static_cast<size_t>(channels_), static_cast<unsigned>(n));
        cursor_ = static_cast<double>(at + n);
    }
    // The stretcher works in the file's channel count, which may differ from the device's, so its
    // output passes through this buffer.
    stretchOut_.resize(static_cast<size_t>(frames) * static_cast<size_t>(channels_));
    unsigned got = stretch_->receiveSamples(stretchOut_.data(), static_cast<unsigned>(frames));
    for (unsigned f = 0; f < got; ++f)
        for (int c = 0; c < channels; ++c)
            out[f * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
                stretchOut_[f * static_cast<size_t>(channels_) + static_cast<size_t>(c % channels_)] * volume_;
    // A short block after the flush means the tail has run out, so playback stops here and not
    // when the last input was fed.
    if (got < static_cast<unsigned>(frames) && stretchFlushed_) playing_ = false;
}

} // namespace Korvalkit::Audio
