#pragma once
#include <optional>
#include <string>

namespace Korvalkit::Audio {

// Plays one audio file at a time through a native player's function table, keeping the open file's
// state (path, cached duration, volume, speed, pitch mode, a smoothed play position). On this
// platform the table is bound to the in-process SPPlayer; tests may bind their own. A missing entry
// answers with its empty result and logs once, instead of failing.
class SP {
public:
    static constexpr const char* DLLName = "nativecpp";
    static constexpr float PP_INTERVAL = 0.1f;
    static inline int sampleRate = 44100;
    static inline int bufferSize = 512;

    struct BeatInfo {
        int bpm = 60;
        float duration = 60000;
        float firstBeat = 0;
    };
    using StringCB = void (*)(const char* message);

    // The native functions; booleans cross as int (non-zero true), the path as a C string.
    struct NativeFunctions {
        void (*SetLogFunc)(StringCB) = nullptr;
        void (*VerboseLog)() = nullptr;
        void (*OpenFile)(const char*) = nullptr;
        void (*CloseFile)() = nullptr;
        void (*SetVolume)(float) = nullptr;
        void (*SetPreservePitch)(int) = nullptr;
        void (*SetPlayingSpeed)(float) = nullptr;
        float (*GetDuration)() = nullptr;
        int (*IsFileOpenOK)() = nullptr;
        int (*IsOpeningFile)() = nullptr;
        int (*IsOpenFileError)() = nullptr;
        int (*IsPlaying)() = nullptr;
        float (*GetPlayingPosition)() = nullptr;
        void (*Seek)(float) = nullptr;
        void (*OnBackground)() = nullptr;
        void (*OnForeground)() = nullptr;
        void (*Play)() = nullptr;
        void (*Pause)() = nullptr;
        void (*TogglePlayPause)() = nullptr;
        void (*SetPlayPause)(int) = nullptr;
    };
    // The table bound to the in-process player.
    static NativeFunctions InProcessPlayer();
    // Replaces the table (tests); the wrapper's state is reset.
    static void Bind(const NativeFunctions& functions);

    // Native calls, passed through unchanged.
    static void SetLogFunc(StringCB cb);
    static void SPVerboseLog();
    static void SPOpenFile(const std::string& path);
    static void SPCloseFile();
    static void SPSetVolume(float volume);
    static void SPSetPreservePitch(bool preserve);
    static void SPSetPlayingSpeed(float speed);
    static float SPGetDuration();
    static bool SPIsFileOpenOK();
    static bool SPIsOpeningFile();
    static bool SPIsOpenFileError();
    static bool SPIsPlaying();
    static float SPGetPlayingPosition();
    static void SPSeek(float seconds);
    static void SPOnBackground();
    static void SPOnForeground();
    static void SPPlay();
    static void SPPause();
    static void SPTogglePlayPause();
    static void SPSetPlayPause(bool play);

    // An empty, already open or missing path does nothing.
    static void OpenAudio(const std::string& path, std::optional<float> setSpeed = {},
                          std::optional<bool> setPreservePitch = {});
    static void CloseAudio();

    static float duration();
    static float volume() { return _volume; }
    static void volume(float v); // clamped to 0..1; changes under 0.001 are dropped
    static float playingSpeed() { return _speed; }
    static void playingSpeed(float v); // clamped to 1..4; changes under 0.001 are dropped
    static bool preservePitch() { return _preservePitch; }
    static void preservePitch(bool b);
    static float playingPosition();       // asks the player every time
    static void playingPosition(float v); // clamped to 0..duration, then a seek
    // Extrapolated for PP_INTERVAL after the last answer, so per-frame reads ask about ten times a second.
    static float smoothPlayingPosition();
    static bool isPlaying() { return SPIsPlaying(); }
    static bool isOpeningAudio() { return SPIsOpeningFile(); }
    static bool isAudioError() { return SPIsOpenFileError(); }
    static bool isReadyToPlay() { return SPIsFileOpenOK(); }

    static void SPEndInterrupt();
    static bool Check(bool result, const std::string& message) { return result; }
    static BeatInfo GetBeatInfo(const std::string& path) { return BeatInfo{}; }
    // Linux has no system API level.
    static int GetSDKLevel() { return 0; }
    // The opened mixer's rate and frames per buffer (kept when the device is silent).
    static void ReadSampleRateBufferSize();
    // Routes the player's log lines to the engine log.
    static void AttachNativeCallback();

    static const std::optional<std::string>& openPath() { return _mp3Path; }

private:
    static inline std::optional<std::string> _mp3Path;
    static inline float _duration = 0;
    static inline float _volume = 1;
    static inline float _speed = 1;
    static inline bool _preservePitch = false;
    static inline float _playingPosition = 0;
    static inline float _ppTimeStamp = 0;
};

} // namespace Korvalkit::Audio
