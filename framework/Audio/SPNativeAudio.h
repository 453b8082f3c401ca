/*
 * Lets scene objects control the single audio file that SP plays. Instances have no fields of
 * their own, so two of them steer the same file, and closing it through one closes it for the
 * other.
 */
#pragma once
#include <optional>
#include <string>

#include "engine/core/GameObject.h"

namespace Korvalkit::Audio {

// Scene facade over SP.
class SPNativeAudio : public engine::Component {
public:
    void OpenAudio(const std::string& filePath, std::optional<float> setSpeed = {},
                   std::optional<bool> setPreservePitch = {});
    void CloseAudio();
    float GetClipLength();
    float GetCurrentVolume();
    float GetCurrentTimeInClip();
    // Reports the player's present state, so it also turns false when the file plays to its end.
    bool IsPlay();
    void SetPlayOrPause(bool isPlay);
    void PlayMuteAtStart();
    void PlayAtPostion(float second, float volume, float speed);
    void PlayChangeSpeedAndVolume(float volume, float speed);
    void SetPlayingSpeed(float speed);
    // True changes the pitch with the speed (pitch not preserved).
    void SetChangePitch(bool value);
    void SetVolume(float volume);
    void Seek(float second);
    void EndInterrupt();
    void OnAVRestart() {}
    // Does nothing, so a pause of the application does not reach the player from here.
    void OnApplicationPause(bool) override {}
};

} // namespace Korvalkit::Audio
