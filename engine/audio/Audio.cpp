/*
 * Keeps one mixer device open for the program and feeds it clips by name, a single music channel
 * and an optional sample callback. The device opens on first use, since most entry points go
 * through Init, and the outcome of that one attempt sticks. Loading a clip looks for a sound file
 * and otherwise builds a tone from the name, so callers get a clip object either way. With no
 * device, clips carry no chunk and music state is still tracked. Haptic impacts are only counted
 * and logged.
 */
#include "engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

#include "engine/audio/AudioInternal.h"
#include "engine/core/Debug.h"
#include "engine/core/Paths.h"

namespace engine {
namespace fs = std::filesystem;

namespace audio_detail {
// Indexed by mixer channel; 0 means no live play. Ids start at 1 so that a real play can't be
// mistaken for a free channel.
std::array<std::atomic<uint64_t>, kChannels> gOwner{};
std::atomic<uint64_t> gNextPlayId{1};
} // namespace audio_detail

namespace {
using namespace audio_detail;

constexpr int kRequestedRate = 44100;
constexpr int kRequestedFrames = 512;
constexpr int kSynthRate = 22050;

// Recursive because locked functions call each other: Load reaches Init through MakeClip, and
// FadeOutMusic calls StopMusic.
std::recursive_mutex gMutex;
bool gTried = false;
bool gOpen = false;
int gRate = kRequestedRate, gFrames = kRequestedFrames, gChannelsOut = 2;
Uint16 gFormat = AUDIO_F32SYS;
// Separate from gMutex so the mixing thread waits only for callback changes, not for a clip being
// loaded from disk.
std::mutex gCallbackMutex;
AudioSystem::SampleCallback gCallback;
std::vector<float> gScratch;
// Allocated and not deleted, so no static destructor frees chunks after the mixer has closed;
// Shutdown empties it instead.
std::map<std::string, std::shared_ptr<AudioClip>>* gClips = new std::map<std::string, std::shared_ptr<AudioClip>>();
std::shared_ptr<AudioClip> gMusic;
std::array<std::atomic<int>, 3> gImpacts{};

// May run on the mixing thread with the mixer locked, so it touches only an atomic. Taking gMutex
// here could deadlock with a caller that holds it while calling the mixer.
void OnChannelFinished(int channel) {
    if (channel >= 0 && channel < kChannels) gOwner[static_cast<size_t>(channel)] = 0;
}

// Hands the mixed output to the callback as interleaved floats to change in place. len is in
// bytes: 4096 bytes of stereo float are 1024 samples, or 512 frames. Formats other than float and
// 16-bit skip the callback.
void PostMix(void*, Uint8* stream, int len) {
    std::lock_guard lock(gCallbackMutex);
    if (!gCallback || gChannelsOut <= 0) return;
    if (gFormat == AUDIO_F32SYS) {
        int samples = len / static_cast<int>(sizeof(float));
        gCallback(reinterpret_cast<float*>(stream), samples / gChannelsOut, gChannelsOut);
    } else if (gFormat == AUDIO_S16SYS) {
        int samples = len / static_cast<int>(sizeof(Sint16));
        auto* s16 = reinterpret_cast<Sint16*>(stream);
        gScratch.resize(static_cast<size_t>(samples));
        for (int i = 0; i < samples; ++i) gScratch[static_cast<size_t>(i)] = s16[i] / 32768.f;
        gCallback(gScratch.data(), samples / gChannelsOut, gChannelsOut);
        for (int i = 0; i < samples; ++i) {
            // The callback may push values past full scale, which would not fit a 16-bit sample.
            float v = std::clamp(gScratch[static_cast<size_t>(i)], -1.f, 1.f);
            s16[i] = static_cast<Sint16>(v * 32767.f);
        }
    }
}

bool TryOpen() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Debug::LogWarning(std::string("Audio: no audio subsystem: ") + SDL_GetError());
        return false;
    }
    // Rate and channel count may differ from the request, so Init reads them back. Format and
    // buffer size are not allowed to change; SDL converts if the hardware differs.
    if (Mix_OpenAudioDevice(kRequestedRate, AUDIO_F32SYS, 2, kRequestedFrames, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        Debug::LogWarning(std::string("Audio: cannot open the output: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

// A 16-bit mono WAV in memory, so the mixer converts it to the device format itself.
std::vector<Uint8> MakeWav(const std::vector<Sint16>& pcm) {
    auto put32 = [](std::vector<Uint8>& b, uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<Uint8>(v >> (8 * i)));
    };
    auto put16 = [](std::vector<Uint8>& b, uint16_t v) {
        b.push_back(static_cast<Uint8>(v));
        b.push_back(static_cast<Uint8>(v >> 8));
    };
    std::vector<Uint8> b;
    uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes, hence 36 of the 44 header bytes. A 2 s clip
    // has 44100 samples, so 88200 data bytes and a size field of 88236.
    put32(b, 36 + dataBytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(b, 16);
    put16(b, 1);
    put16(b, 1);
    put32(b, kSynthRate);
    put32(b, kSynthRate * 2);
    put16(b, 2);
    put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(b, dataBytes);
    for (Sint16 s : pcm) put16(b, static_cast<uint16_t>(s));
    return b;
}

// Each name gets its own pitch, wave shape and length; music names get a longer chord that loops cleanly.
std::vector<Sint16> Synthesise(const std::string& name, float& seconds) {
    // FNV-1a hash: the same name gives the same sound on every run.
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    std::string lower;
    for (char c : name) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    bool music = lower.rfind("bg", 0) == 0 || lower.find("music") != std::string::npos;
    // Effects last 0.12 to 0.44 s in steps of 0.08; h % 5 == 2 gives 0.28 s.
    seconds = music ? 2.f : 0.12f + (h % 5) * 0.08f;
    // Picks one of 24 semitones upwards from 220 Hz; step 12 gives 440 Hz.
    float freq = 220.f * std::pow(2.f, static_cast<float>((h >> 4) % 24) / 12.f);
    int shape = static_cast<int>((h >> 12) % 4); // 0 sine, 1 square, 2 triangle, 3 noise
    int n = static_cast<int>(seconds * kSynthRate);
    std::vector<Sint16> pcm(static_cast<size_t>(n));
    // The xorshift below would stay at zero forever if seeded with zero, so the low bit is forced
    // on.
    uint32_t noise = h | 1u;
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kSynthRate;
        float v;
        if (music) {
            v = (std::sin(2 * 3.14159265f * freq * t) + std::sin(2 * 3.14159265f * freq * 1.25f * t) +
                 std::sin(2 * 3.14159265f * freq * 1.5f * t)) /
                3.f;
        } else {
            float phase = std::fmod(freq * t, 1.f);
            switch (shape) {
            case 0: v = std::sin(2 * 3.14159265f * phase); break;
            case 1: v = phase < 0.5f ? 1.f : -1.f; break;
            case 2: v = 4.f * std::fabs(phase - 0.5f) - 1.f; break;
            default:
                noise ^= noise << 13;
                noise ^= noise >> 17;
                noise ^= noise << 5;
                v = static_cast<float>(noise & 0xffff) / 32768.f - 1.f;
            }
        }
        // Effects ramp up over 5 ms to avoid a click, then fall linearly to silence. Halfway
        // through a 0.12 s effect the level is 0.5.
        float env = music ? 1.f : std::min(1.f, t / 0.005f) * (1.f - t / seconds);
        pcm[static_cast<size_t>(i)] = static_cast<Sint16>(v * env * 0.35f * 32767.f);
    }
    return pcm;
}

// Extensions are tried in order and the first existing file wins. A file that fails to load ends
// the search and falls through to the synthesised tone. The last constructor argument is true only
// for synthesised clips.
std::shared_ptr<AudioClip> MakeClip(const std::string& name) {
    AudioSystem::Init();
    for (const char* ext : {".wav", ".ogg", ".mp3", ".flac"}) {
        fs::path file = Paths::AssetsDir() / "audio" / (name + ext);
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) continue;
        // Without a device the file can't be decoded, so its length is reported as a nominal 1
        // second.
        if (!gOpen) return std::make_shared<AudioClip>(name, nullptr, 1.f, false);
        Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
        if (!chunk) {
            Debug::LogError("Audio: cannot load " + file.string() + ": " + Mix_GetError());
            break;
        }
        // The loaded chunk is already in device format, so length follows from the output spec:
        // 352800 bytes of stereo float at 44100 Hz are 44100 frames, or 1 s.
        float bytesPerFrame = static_cast<float>(SDL_AUDIO_BITSIZE(gFormat) / 8 * gChannelsOut);
        return std::make_shared<AudioClip>(name, chunk, static_cast<float>(chunk->alen) / bytesPerFrame / gRate, false);
    }
    float seconds = 0.f;
    std::vector<Sint16> pcm = Synthesise(name, seconds);
    Mix_Chunk* chunk = nullptr;
    if (gOpen) {
        std::vector<Uint8> wav = MakeWav(pcm);
        // The mixer converts into its own buffer, so wav may go out of scope afterwards; the final
        // 1 makes it close the stream.
        chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        if (!chunk) Debug::LogError("Audio: cannot make clip '" + name + "': " + Mix_GetError());
    }
    return std::make_shared<AudioClip>(name, chunk, seconds, true);
}

} // namespace

AudioClip::~AudioClip() {
    // Once the mixer has closed, the chunk must not be passed back to it.
    if (chunk_ && gOpen) Mix_FreeChunk(chunk_);
}

// Fallback clips are cached too, so a file added later under the same name is not picked up.
std::shared_ptr<AudioClip> AudioClip::Load(const std::string& name) {
    std::lock_guard lock(gMutex);
    auto it = gClips->find(name);
    if (it != gClips->end()) return it->second;
    auto clip = MakeClip(name);
    (*gClips)[name] = clip;
    return clip;
}

void AudioClip::Preload(const std::vector<std::string>& names) {
    for (const auto& n : names) Load(n);
}

bool AudioSystem::Init() {
    std::lock_guard lock(gMutex);
    // After a failed open or a Shutdown this keeps returning false; the device is not tried again.
    if (gTried) return gOpen;
    gTried = true;
    bool ok = TryOpen();
    if (!ok) {
        const char* driver = SDL_getenv("SDL_AUDIODRIVER");
        // The dummy driver keeps the mixer running without sound. In that case Init still succeeds
        // and IsSilent returns false.
        if (!driver || std::string(driver) != "dummy") {
            SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
            ok = TryOpen();
        }
    }
    if (!ok) {
        Debug::LogWarning("Audio: running silent");
        return false;
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    gRate = freq > 0 ? freq : kRequestedRate;
    gFormat = format;
    gChannelsOut = channels > 0 ? channels : 2;
    Mix_AllocateChannels(kChannels);
    // Reserved channels are skipped when a play asks for any free channel, so effects can't take
    // over the music.
    Mix_ReserveChannels(1); // channel 0 is the music
    Mix_ChannelFinished(OnChannelFinished);
    Mix_SetPostMix(PostMix, nullptr);
    gOpen = true;
    std::atexit(AudioSystem::Shutdown);
    Debug::Log("Audio: output " + std::to_string(gRate) + " Hz, " + std::to_string(gChannelsOut) + " channels, " +
               std::to_string(gFrames) + " frames per buffer (" + SDL_GetCurrentAudioDriver() + ")");
    return true;
}

void AudioSystem::Shutdown() {
    std::lock_guard lock(gMutex);
    if (!gOpen) return;
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_ChannelFinished(nullptr);
    gMusic.reset();
    gClips->clear(); // frees the chunks while the mixer is still open
    // Cleared only after the clips, because their destructors check it before freeing. Clips still
    // held elsewhere skip the free later.
    gOpen = false;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioSystem::IsSilent() { return !Init(); }
int AudioSystem::sampleRate() {
    Init();
    return gRate;
}
// The requested buffer size, not one read back from the device.
int AudioSystem::framesPerBuffer() {
    Init();
    return gFrames;
}
int AudioSystem::outputChannels() {
    Init();
    return gChannelsOut;
}

void AudioSystem::SetSampleCallback(SampleCallback callback) {
    Init();
    // Waits for a mix in progress, so the old callback is no longer running on return. A callback
    // must not call this itself, as the mutex is not recursive. An empty function turns the tap
    // off.
    std::lock_guard lock(gCallbackMutex);
    gCallback = std::move(callback);
}

void AudioSystem::PlayMusic(const std::shared_ptr<AudioClip>& clip, bool loop, float fadeInSeconds) {
    std::lock_guard lock(gMutex);
    // Stored before the device check, so a silent run still reports the clip as playing.
    gMusic = clip;
    if (!Init() || !clip || !clip->chunk()) return;
    int loops = loop ? -1 : 0;
    if (fadeInSeconds > 0.f)
        Mix_FadeInChannel(kMusicChannel, clip->chunk(), loops, static_cast<int>(fadeInSeconds * 1000));
    else Mix_PlayChannel(kMusicChannel, clip->chunk(), loops);
    // Must follow the play call: replacing a playing track fires OnChannelFinished, which would
    // wipe an id set earlier.
    gOwner[kMusicChannel] = gNextPlayId++;
}

void AudioSystem::FadeOutMusic(float seconds) {
    std::lock_guard lock(gMutex);
    if (!gOpen) {
        gMusic.reset();
        return;
    }
    if (seconds <= 0.f) {
        StopMusic();
        return;
    }
    // gMusic is kept during the fade, so currentMusic still returns the clip. IsMusicPlaying turns
    // false once the channel finishes.
    Mix_FadeOutChannel(kMusicChannel, static_cast<int>(seconds * 1000));
}

void AudioSystem::StopMusic() {
    std::lock_guard lock(gMutex);
    gMusic.reset();
    if (gOpen) Mix_HaltChannel(kMusicChannel);
}

void AudioSystem::SetMusicVolume(float volume) {
    // Mixer volumes are whole steps up to 128, so 0.5 becomes 64.
    if (Init()) Mix_Volume(kMusicChannel, static_cast<int>(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
}

bool AudioSystem::IsMusicPlaying() {
    std::lock_guard lock(gMutex);
    // With no channel to ask, music counts as playing until it is stopped or faded out, even if it
    // was not looped.
    if (!gOpen) return gMusic != nullptr;
    return gMusic && Mix_Playing(kMusicChannel) && gOwner[kMusicChannel] != 0;
}

std::shared_ptr<AudioClip> AudioSystem::currentMusic() {
    std::lock_guard lock(gMutex);
    return gMusic;
}

void Handheld::Impact(HapticImpact strength) {
    static const char* names[] = {"light", "medium", "heavy"};
    int i = static_cast<int>(strength);
    if (i < 0 || i > 2) return;
    gImpacts[static_cast<size_t>(i)]++;
    Debug::Log(std::string("Haptic: ") + names[i] + " impact");
}

int Handheld::ImpactCount(HapticImpact strength) {
    int i = static_cast<int>(strength);
    return i < 0 || i > 2 ? 0 : gImpacts[static_cast<size_t>(i)].load();
}

void Handheld::ResetCounts() {
    for (auto& c : gImpacts) c = 0;
}

namespace audio_detail {
bool DeviceOpen() { return AudioSystem::Init(); }
// Doesn't open the device; before Init it reports the initial float format.
bool DeviceFloat() { return gFormat == AUDIO_F32SYS; }
} // namespace audio_detail

} // namespace engine
