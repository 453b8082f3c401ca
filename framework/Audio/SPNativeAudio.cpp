/*
 * Forwards each call to the static SP interface and keeps no state of its own. Speed, volume and
 * position pass through SP's setters, so its clamping and dropping of tiny changes apply here too.
 */
#include "framework/Audio/SPNativeAudio.h"

#include "framework/Audio/SP.h"

namespace Korvalkit::Audio {

void SPNativeAudio::OpenAudio(const std::string& filePath, std::optional<float> setSpeed,
                              std::optional<bool> setPreservePitch) {
    SP::OpenAudio(filePath, setSpeed, setPreservePitch);
}
void SPNativeAudio::CloseAudio() { SP::CloseAudio(); }
float SPNativeAudio::GetClipLength() {
    float d = SP::duration();
    // A negative or NaN duration is reported as 0.
    return d > 0 ? d : 0;
}
float SPNativeAudio::GetCurrentVolume() { return SP::volume(); }
float SPNativeAudio::GetCurrentTimeInClip() { return SP::playingPosition(); }
bool SPNativeAudio::IsPlay() { return SP::isPlaying(); }
void SPNativeAudio::SetPlayOrPause(bool isPlay) { SP::SPSetPlayPause(isPlay); }
// Rewinds and pauses. The silence comes from the pause; the volume stays as it was.
void SPNativeAudio::PlayMuteAtStart() {
    SP::playingPosition(0);
    SP::SPPause();
}
// Speed, volume and position are set before playback starts, so a paused player doesn't sound with
// the old values first.
void SPNativeAudio::PlayAtPostion(float second, float volume, float speed) {
    SP::playingSpeed(speed);
    SP::volume(volume);
    SP::playingPosition(second);
    SP::SPPlay();
}
void SPNativeAudio::PlayChangeSpeedAndVolume(float volume, float speed) {
    SP::playingSpeed(speed);
    SP::volume(volume);
}
void SPNativeAudio::SetPlayingSpeed(float speed) { SP::playingSpeed(speed); }
// The flag is inverted: asking for a pitch change means not preserving pitch.
void SPNativeAudio::SetChangePitch(bool value) { SP::preservePitch(!value); }
void SPNativeAudio::SetVolume(float volume) { SP::volume(volume); }
void SPNativeAudio::Seek(float second) { SP::playingPosition(second); }
void SPNativeAudio::EndInterrupt() { SP::SPEndInterrupt(); }

} // namespace Korvalkit::Audio
