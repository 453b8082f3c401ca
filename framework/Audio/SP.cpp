/*
 * Wraps a table of native player functions in a static interface that remembers the open file's
 * path, settings and last known position. The SP-prefixed calls go straight to the table through
 * Call, which copes with empty entries. The higher-level methods first compare or clamp against
 * the remembered state, then use those calls. Changing a setting through an SP-prefixed call
 * therefore leaves the remembered value behind.
 */
#include "framework/Audio/SP.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <set>

#include "engine/audio/Audio.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "framework/Audio/SPPlayer.h"

namespace Korvalkit::Audio {
namespace {

// The table is built on first use, so it doesn't depend on the initialization order of other
// static objects.
SP::NativeFunctions& Table() {
    static SP::NativeFunctions table = SP::InProcessPlayer();
    return table;
}

// Logs a missing native function once per name.
void Missing(const char* name) {
    static std::mutex lock;
    static std::set<std::string> reported;
    // The lock covers the shared set of names, since calls may come from several threads.
    std::lock_guard guard(lock);
    if (reported.insert(name).second) engine::Debug::LogError(std::string("[SP] native function missing: ") + name);
}

// Calls `fn`, or reports it missing and returns a value-initialized result: 0 for the float and
// int entries, which the bool wrappers then read as false.
template <class Fn, class... A>
auto Call(Fn fn, const char* name, A... args) {
    using R = decltype(fn(args...));
    if (!fn) {
        Missing(name);
        if constexpr (!std::is_void_v<R>) return R{};
        else return;
    } else {
        return fn(args...);
    }
}

SP::StringCB gLogCallback = nullptr;

} // namespace

SP::NativeFunctions SP::InProcessPlayer() {
    // The lambdas that follow capture nothing, which is what lets them convert to the plain
    // function pointers of the table.
    NativeFunctions f;
    f.SetLogFunc = [](StringCB cb) {
        // The player gets a std::function wrapping the C callback. A null callback becomes an
        // empty function, which turns logging off.
        SPPlayer::Shared().SetLog(cb ? SPPlayer::LogFn([cb](const std::string& m) { cb(m.c_str()); })
                                     : SPPlayer::LogFn());
    };
    f.VerboseLog = [] { SPPlayer::Shared().VerboseLog(); };
    f.OpenFile = [](const char* path) { SPPlayer::Shared().OpenFile(path ? path : ""); };
    f.CloseFile = [] { SPPlayer::Shared().CloseFile(); };
    f.SetVolume = [](float v) { SPPlayer::Shared().SetVolume(v); };
    f.SetPreservePitch = [](int b) { SPPlayer::Shared().SetPreservePitch(b != 0); };
    f.SetPlayingSpeed = [](float v) { SPPlayer::Shared().SetPlayingSpeed(v); };
    f.GetDuration = [] { return SPPlayer::Shared().GetDuration(); };
    f.IsFileOpenOK = [] { return SPPlayer::Shared().IsFileOpenOK() ? 1 : 0; };
    f.IsOpeningFile = [] { return SPPlayer::Shared().IsOpeningFile() ? 1 : 0; };
    f.IsOpenFileError = [] { return SPPlayer::Shared().IsOpenFileError() ? 1 : 0; };
    f.IsPlaying = [] { return SPPlayer::Shared().IsPlaying() ? 1 : 0; };
    f.GetPlayingPosition = [] { return SPPlayer::Shared().GetPlayingPosition(); };
    f.Seek = [](float s) { SPPlayer::Shared().Seek(s); };
    f.OnBackground = [] { SPPlayer::Shared().OnBackground(); };
    f.OnForeground = [] { SPPlayer::Shared().OnForeground(); };
    f.Play = [] { SPPlayer::Shared().Play(); };
    f.Pause = [] { SPPlayer::Shared().Pause(); };
    f.TogglePlayPause = [] { SPPlayer::Shared().TogglePlayPause(); };
    f.SetPlayPause = [](int b) { SPPlayer::Shared().SetPlayPause(b != 0); };
    return f;
}

// Only the remembered state is reset; no function of the old or new table is called, so a file
// open in the old player stays open there.
void SP::Bind(const NativeFunctions& functions) {
    Table() = functions;
    _mp3Path.reset();
    _duration = 0;
    _volume = 1;
    _speed = 1;
    _preservePitch = false;
    _playingPosition = 0;
    _ppTimeStamp = 0;
}

void SP::SetLogFunc(StringCB cb) { Call(Table().SetLogFunc, "SetLogFunc", cb); }
void SP::SPVerboseLog() { Call(Table().VerboseLog, "VerboseLog"); }
void SP::SPOpenFile(const std::string& path) { Call(Table().OpenFile, "OpenFile", path.c_str()); }
void SP::SPCloseFile() { Call(Table().CloseFile, "CloseFile"); }
void SP::SPSetVolume(float v) { Call(Table().SetVolume, "SetVolume", v); }
void SP::SPSetPreservePitch(bool b) { Call(Table().SetPreservePitch, "SetPreservePitch", b ? 1 : 0); }
void SP::SPSetPlayingSpeed(float v) { Call(Table().SetPlayingSpeed, "SetPlayingSpeed", v); }
float SP::SPGetDuration() { return Call(Table().GetDuration, "GetDuration"); }
bool SP::SPIsFileOpenOK() { return Call(Table().IsFileOpenOK, "IsFileOpenOK") != 0; }
bool SP::SPIsOpeningFile() { return Call(Table().IsOpeningFile, "IsOpeningFile") != 0; }
bool SP::SPIsOpenFileError() { return Call(Table().IsOpenFileError, "IsOpenFileError") != 0; }
bool SP::SPIsPlaying() { return Call(Table().IsPlaying, "IsPlaying") != 0; }
float SP::SPGetPlayingPosition() { return Call(Table().GetPlayingPosition, "GetPlayingPosition"); }
void SP::SPSeek(float s) { Call(Table().Seek, "Seek", s); }
void SP::SPOnBackground() { Call(Table().OnBackground, "OnBackground"); }
void SP::SPOnForeground() { Call(Table().OnForeground, "OnForeground"); }
void SP::SPPlay() { Call(Table().Play, "Play"); }
void SP::SPPause() { Call(Table().Pause, "Pause"); }
void SP::SPTogglePlayPause() { Call(Table().TogglePlayPause, "TogglePlayPause"); }
void SP::SPSetPlayPause(bool play) { Call(Table().SetPlayPause, "SetPlayPause", play ? 1 : 0); }

// Starts opening a file; the in-process player loads it on another thread, so poll isReadyToPlay
// or isAudioError for the outcome. Asking for the path already held returns before the speed and
// pitch arguments are looked at, so use the setters for those, or CloseAudio first to load the
// same file again.
void SP::OpenAudio(const std::string& path, std::optional<float> setSpeed, std::optional<bool> setPreservePitch) {
    if (path.empty() || (_mp3Path && *_mp3Path == path)) return;
    std::error_code ec;
    // The error_code overload makes a failed lookup count as a missing file instead of throwing.
    if (!std::filesystem::is_regular_file(path, ec)) return;
    _mp3Path = path;
    _duration = 0;
    _playingPosition = 0;
    _ppTimeStamp = 0;
    if (setSpeed) _speed = *setSpeed;
    if (setPreservePitch) _preservePitch = *setPreservePitch;
    // Both settings are sent on every open, because values taken from the arguments never pass
    // through the setters.
    SPSetPreservePitch(_preservePitch);
    SPSetPlayingSpeed(_speed);
    SPOpenFile(path);
}

void SP::CloseAudio() {
    // With no file held the native close is not called.
    if (!_mp3Path) return;
    _mp3Path.reset();
    _duration = 0;
    _playingPosition = 0;
    _ppTimeStamp = 0;
    SPCloseFile();
}

float SP::duration() {
    // The player reports 0 until the file has loaded, so a value of 0 is not kept and the next
    // call asks again. Once positive, it is cached until the file is opened or closed.
    if (_duration <= 0) _duration = SPGetDuration();
    return _duration;
}

void SP::volume(float v) {
    v = std::clamp(v, 0.f, 1.f);
    // A change from 0.5 to 0.5004 is dropped. The comparison is with the last value sent, so small
    // steps still get through once they add up.
    if (std::fabs(v - _volume) < 0.001f) return;
    _volume = v;
    SPSetVolume(v);
}

void SP::playingSpeed(float v) {
    v = std::clamp(v, 1.f, 4.f);
    if (std::fabs(v - _speed) < 0.001f) return;
    _speed = v;
    SPSetPlayingSpeed(v);
}

void SP::preservePitch(bool b) {
    if (b == _preservePitch) return;
    _preservePitch = b;
    SPSetPreservePitch(b);
}

float SP::playingPosition() { return SPGetPlayingPosition(); }

void SP::playingPosition(float v) {
    // While the file is still loading the duration is 0, so any requested position becomes 0. The
    // inner max keeps the upper bound from falling below the lower one, which std::clamp requires.
    v = std::clamp(v, 0.f, std::max(0.f, duration()));
    _playingPosition = v;
    // Stamping the time makes smoothPlayingPosition go on from the seek target instead of an older
    // answer.
    _ppTimeStamp = engine::Time::realtimeSinceStartup();
    SPSeek(v);
}

float SP::smoothPlayingPosition() {
    float t = engine::Time::realtimeSinceStartup();
    // With a last position of 10 s, speed 2 and 0.05 s gone by, this returns 10 + 0.05 * 2 = 10.1
    // without calling the player.
    if (t - _ppTimeStamp < PP_INTERVAL) return _playingPosition + (t - _ppTimeStamp) * _speed;
    _ppTimeStamp = t;
    _playingPosition = SPGetPlayingPosition();
    return _playingPosition;
}

void SP::SPEndInterrupt() {
    engine::Debug::Log("SPEndInterrupt ====> ");
    SPOnForeground();
}

void SP::ReadSampleRateBufferSize() {
    // Leaving early keeps the previous values, at first the defaults 44100 and 512.
    if (engine::AudioSystem::IsSilent()) return;
    sampleRate = engine::AudioSystem::sampleRate();
    bufferSize = engine::AudioSystem::framesPerBuffer();
}

void SP::AttachNativeCallback() {
    // A plain function, so it stays valid for as long as the player may call it (from its threads).
    gLogCallback = [](const char* message) { engine::Debug::Log(std::string("SPLog: ") + (message ? message : "")); };
    SetLogFunc(gLogCallback);
}

} // namespace Korvalkit::Audio
