/*
 * Plays audio through three sources: one for music, one for one-shot effects and one for a looping
 * effect. Clips are loaded once in Awake and then found by name. Music changes go through volume
 * fades whose completion callbacks stop the old clip or start the next, so methods that take over
 * the music source first finish pending fades. The switches are checked when something is asked to
 * play; stopping and pausing ignore them, so music can still be silenced after its switch goes
 * off.
 */
#include "services/audio/AudioController.h"

#include "data/config/Constants.h"
#include "engine/core/Debug.h"

namespace Korvalkit::Services {

namespace {
bool Read(const std::function<bool()>& f) { return f ? f() : true; }
} // namespace

bool AudioController::EnableMusic() { return Read(AudioSwitches::Music); }
bool AudioController::EnableSoundFx() { return Read(AudioSwitches::Sound); }
bool AudioController::EnableHaptic() { return Read(AudioSwitches::Haptic); }

// Awake loads exactly these names, and lookups search only the loaded list. A clip missing here is
// not found unless ListAudio was filled by other means. The loop adds the Combo name followed by 1
// to 5, next to the plain one.
std::vector<std::string> AudioController::KnownClipNames() {
    std::vector<std::string> names = {
        SoundName::BgMusicGamePlay, SoundName::BgMusic,   SoundName::BgStartGame, SoundName::BaldeUpgrade,
        SoundName::FishDie,         SoundName::FishRush,  SoundName::FishSlash,   SoundName::EatSushi,
        SoundName::Siren,           SoundName::Win,       SoundName::Combo,       SoundName::btnPress,
        SoundName::GameOver,        SoundName::GoldenTime};
    for (int i = 1; i <= 5; ++i) names.push_back(SoundName::Combo + std::to_string(i));
    names.push_back("Fighting");
    names.push_back("End_fighting");
    return names;
}

engine::AudioSource* AudioController::MakeSource(const char* sourceName) {
    engine::GameObject* go = engine::GameObject::Create(sourceName, transform());
    return go->AddComponent<engine::AudioSource>();
}

// Sources and clips that are already assigned are kept; only the gaps are filled. Looping is set
// just on a music source created here, so one supplied beforehand keeps its own setting.
void AudioController::Awake() {
    if (!pMusic) {
        pMusic.Reset(MakeSource("Music"));
        pMusic->SetLoop(true);
    }
    if (!pSFXAudio) pSFXAudio.Reset(MakeSource("SFX"));
    if (!pRushAudio) pRushAudio.Reset(MakeSource("Rush"));
    if (ListAudio.empty())
        for (const auto& n : KnownClipNames()) ListAudio.push_back(engine::AudioClip::Load(n));
}

// Null when no loaded clip has the name; callers hand the result on to the source without a check.
// Empty entries in the list are skipped.
std::shared_ptr<engine::AudioClip> AudioController::GetAudioClip(const std::string& clipName) const {
    for (const auto& c : ListAudio)
        if (c && c->name() == clipName) return c;
    return nullptr;
}

// The bound of 4 keeps this from running endlessly if completion callbacks keep starting new
// fades.
void AudioController::CompleteMusicFades() {
    // A completed fade-out may start the next clip's fade-in; that one ends here too.
    for (int i = 0; i < 4 && pMusic && pMusic->isFading(); ++i) pMusic->CompleteFades();
}

// With other music playing, the old clip fades out for 1 second, then the new one fades in for
// 0.2. From silence the new clip starts at once and fades in over 0.5 seconds.
void AudioController::PlayBgMusic(const std::string& clipName) {
    if (!EnableMusic() || !pMusic) return;
    auto music = pMusic;
    if (music->isPlaying()) {
        // Asking for the clip that is already playing must not restart it.
        if (music->clip() && music->clip()->name() == clipName) return;
        auto clip = GetAudioClip(clipName);
        // The callback holds its own reference and tests it, because the source may be gone by the
        // time the fade ends. The clip is swapped only at zero volume, so the change is not heard.
        StopBgMusic([music, clip] {
            if (!music) return;
            music->SetVolume(0.f);
            music->SetClip(clip);
            music->Play();
            music->FadeVolume(BGVolume, 0.2f);
        });
        return;
    }
    CompleteMusicFades();
    music->SetVolume(0.f);
    music->SetClip(GetAudioClip(clipName));
    music->Play();
    music->FadeVolume(BGVolume, 0.5f);
}

// The callback runs after the fade-out, or immediately when there is no source or nothing is
// playing, so callers can chain the next step without checking first.
void AudioController::StopBgMusic(std::function<void()> callback) {
    if (!pMusic) {
        if (callback) callback();
        return;
    }
    // Finishing an earlier fade can stop the music or start another clip, so isPlaying has to be
    // read after this.
    CompleteMusicFades();
    if (pMusic->isPlaying()) {
        auto music = pMusic;
        pMusic->FadeVolume(0.f, 1.f, [music, callback] {
            if (music) music->Stop();
            if (callback) callback();
        });
    } else if (callback) {
        callback();
    }
}

void AudioController::ForcePlayBgMusic(const std::string& clipName) {
    if (!EnableMusic() || !pMusic) return;
    CompleteMusicFades();
    // A fade that was just finished may have left the volume at 0, so it is set outright.
    pMusic->SetVolume(BGVolume);
    pMusic->SetClip(GetAudioClip(clipName));
    pMusic->Play();
}

void AudioController::ForcePauseBgMusic() {
    if (!pMusic) return;
    CompleteMusicFades();
    pMusic->Pause();
}

void AudioController::ForceStopBgMusic() {
    if (!pMusic) return;
    // Fades are finished before the stop; the other way round, a completion callback could start
    // music again.
    CompleteMusicFades();
    pMusic->Stop();
}

void AudioController::ResumeBgMusic() {
    if (!EnableMusic() || !pMusic) return;
    CompleteMusicFades();
    pMusic->Play();
}

// One-shots and loops use separate sources, so the volume and clip of a loop are not disturbed by
// short effects.
void AudioController::PlaySFX(const std::string& clipName, float volume, bool isLoop) {
    if (!EnableSoundFx()) return;
    if (!isLoop) {
        if (!pSFXAudio) return;
        pSFXAudio->SetVolume(volume);
        pSFXAudio->PlayOneShot(GetAudioClip(clipName));
        return;
    }
    if (!pRushAudio) return;
    // Callers may repeat the request while the loop runs: the clip goes on without a restart, and
    // the volume of the repeated call is not applied.
    if (pRushAudio->isPlaying() && pRushAudio->clip() && pRushAudio->clip()->name() == clipName) return;
    pRushAudio->SetLoop(true);
    pRushAudio->SetVolume(volume);
    pRushAudio->SetClip(GetAudioClip(clipName));
    pRushAudio->Play();
}

// Stops the looping effect only; one-shots on the other source play on.
void AudioController::StopSFX() {
    if (pRushAudio && pRushAudio->isPlaying()) pRushAudio->Stop();
}

void AudioController::InitHaptic() {
    if (EnableHaptic()) engine::Handheld::Impact(engine::HapticImpact::Light);
}
void AudioController::HapticKill() {
    if (EnableHaptic()) engine::Handheld::Impact(engine::HapticImpact::Medium);
}
void AudioController::HapticGetEnergy() {
    if (EnableHaptic()) engine::Handheld::Impact(engine::HapticImpact::Light);
}
void AudioController::HapticDead() {
    if (EnableHaptic()) engine::Handheld::Impact(engine::HapticImpact::Heavy);
}

} // namespace Korvalkit::Services
