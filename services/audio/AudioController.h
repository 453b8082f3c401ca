#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "framework/Utils/SingletonMono.h"

namespace Korvalkit::Services {

// Where the player's audio switches are read. They belong to the save record; until it is wired in
// every switch reads as on. Read at every call, so a change takes effect with the next call.
struct AudioSwitches {
    static inline std::function<bool()> Music;
    static inline std::function<bool()> Sound;
    static inline std::function<bool()> Haptic;
    static void Reset() { Music = Sound = Haptic = nullptr; }
};

// Background music with fades, one-shot effects, one looping effect and haptic pulses, by clip name.
class AudioController : public SingletonMono<AudioController> {
public:
    static constexpr float BGVolume = 0.7f;

    engine::Ref<engine::AudioSource> pMusic;
    engine::Ref<engine::AudioSource> pSFXAudio;
    engine::Ref<engine::AudioSource> pRushAudio;
    std::vector<std::shared_ptr<engine::AudioClip>> ListAudio;

    // Every clip name the game plays: the named constants and the ones callers pass themselves.
    static std::vector<std::string> KnownClipNames();

    void Awake() override;

    void PlayBgMusic(const std::string& name);
    void StopBgMusic(std::function<void()> callback = {});
    void ForcePlayBgMusic(const std::string& name);
    void ForcePauseBgMusic();
    void ForceStopBgMusic();
    void ResumeBgMusic();

    void PlaySFX(const std::string& name, float volume = 1.f, bool isLoop = false);
    void StopSFX();
    std::shared_ptr<engine::AudioClip> GetAudioClip(const std::string& name) const;

    void InitHaptic();
    void HapticKill();
    void HapticGetEnergy();
    void HapticDead();

    static bool EnableMusic();
    static bool EnableSoundFx();
    static bool EnableHaptic();

private:
    engine::AudioSource* MakeSource(const char* name);
    void CompleteMusicFades();
};

} // namespace Korvalkit::Services
