#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"

struct UserData;

namespace journey {

// What a player's walk through the game left behind that no player should meet. Each guard counts
// in one place (Guards.cpp); a journey fails when any list is not empty at its end.
struct Faults {
    std::vector<std::string> errorLines;   // error-level log lines not on the allow-list
    std::vector<std::string> missingKeys;  // "[Localization] missing key" lines and missing-key texts drawn
    std::vector<std::string> deadTaps;     // taps that reached nothing, or something above their target
    std::vector<std::string> emptyScreens; // screens on top that draw nothing inside the window
    std::vector<std::string> escape;       // Escape that did not do what the screen's back does
    std::vector<std::string> stuck;        // a screen (or no screen) on top past its time-out, with no input
    std::vector<std::string> unknownScreens; // screens on top that the rules table does not know

    size_t Count() const;
    std::string Describe() const;
};

// How a journey's game starts.
struct Start {
    // A player who finished the tutorial and played a few matches; false: a first start.
    bool returningPlayer = true;
    int matchesPlayed = 5;
    // The wall clock at boot (UTC); days move it on with `AdvanceDays`.
    engine::DateTime clock = engine::DateTime::FromParts(2026, 3, 10, 10, 0, 0);
    // Online: the network reads as reachable (the matching screen opens before a match); web
    // requests still go only to refused loopback addresses.
    bool online = false;
    // The developer panel's pass code (REEFBITE_DEV_PASSCODE) for this game; empty: unset.
    std::string devPasscode;
    // Runs on the fresh data folder's preference store before the game boots.
    std::function<void()> prepare;
};

// The real game, booted headless on a stepped clock in a fresh data folder, driven only by the
// input a player gives (pointer and key events through the engine's input queue). Every step runs
// the guards. Build one per test; at most one lives at a time.
class Journey {
public:
    static constexpr float kDt = 1.f / 30.f;

    explicit Journey(Start start = {});
    ~Journey();
    Journey(const Journey&) = delete;
    Journey& operator=(const Journey&) = delete;

    // Boots "Initial" until start-up completes (false after 30 stepped seconds).
    bool Boot();
    // Boots, then waits for the home screen.
    bool BootHome();

    // A prepared data folder: changes the stored save record the way an earlier session would have
    // left it, then boots the game again on it, up to its first screen.
    bool PrepareRecord(const std::function<void(::UserData&)>& change);

    // Steps frames or stepped seconds (guards run as time passes).
    void Step(int frames = 1);
    void Seconds(float seconds);

    // Taps the named object on the highest canvas ("Parent/Child" narrows it) the way a finger
    // does: down on one frame, up on the next. False (and a dead tap) when nothing takes it.
    bool Tap(const std::string& name);
    // The named button is on screen, can be pressed, and nothing covers it.
    bool CanTap(const std::string& name) const;
    // Taps a window point (pixels, top-left origin, 540x960).
    bool TapAt(float x, float y);
    // Presses at `from`, moves over `frames`, releases at `to` (names or window points).
    void Drag(const std::string& from, const std::string& to, int frames = 12);
    void DragPoints(float x0, float y0, float x1, float y1, int frames = 12);
    // Holds a pointer down at a window point for `seconds` (steering in a match).
    void Hold(float x, float y, float seconds);
    // Steers in a match: presses low in the window, drags towards `degrees` (0 right, 90 up) and
    // holds there for `seconds`.
    void Steer(float degrees, float seconds);
    // Two fingers on either side of a window point, spread from `fromGap` to `toGap` pixels apart
    // over `frames` (closer together: zoom out).
    void Pinch(float x, float y, float fromGap, float toGap, int frames = 12);
    // Presses and releases a key ("escape", "return", "space", ...). Escape is checked against the
    // screen on top: it must do what the screen's back does (Guards.cpp).
    void Key(const std::string& name);
    void Back() { Key("escape"); }
    // Types text into the focused field, as a keyboard does.
    void Type(const std::string& text);

    // Steps until `screen` (a screen's name, e.g. "ChoseFish") is on top; false after `seconds`.
    bool WaitFor(const std::string& screen, float seconds = 10.f);
    // Steps until the named scene is active and no screen is on top (false after `seconds`).
    bool WaitForScene(const std::string& scene, float seconds = 10.f);
    // Steps until `done`; false after `seconds`.
    bool WaitUntil(const std::function<bool()>& done, float seconds, const std::string& what = "");
    // Steps until an object with this name is active on screen (a tap target or a world object).
    bool WaitForObject(const std::string& name, float seconds = 10.f);

    // The screen on top ("" when none), every screen shown, the active scene.
    std::string Top() const;
    std::vector<std::string> Shown() const;
    bool IsShown(const std::string& screen) const;
    std::string Scene() const;
    // Names of the buttons a player can press on the screen on top (for writing journeys).
    std::vector<std::string> Buttons() const;
    // Texts drawn on the screen on top (or under a named object).
    std::vector<std::string> Texts(const std::string& under = "") const;
    bool HasText(const std::string& fragment) const;

    // The save record (null before the save service loads) and its coins.
    ::UserData* Record() const;
    int Coins() const;
    // Moves the wall clock on by whole days (the stepped clock keeps running).
    void AdvanceDays(int days);
    engine::DateTime Now() const;

    // Every log line since boot, and whether one holds `fragment`.
    const std::vector<std::string>& Log() const { return log_; }
    bool Logged(const std::string& fragment) const;

    // The guards' findings so far (`Finish` adds the end-of-journey ones).
    const Faults& faults() const { return faults_; }
    Faults Finish();
    // The data folder of this game.
    const std::filesystem::path& dataDir() const { return dir_; }
    engine::Runtime& runtime() { return *rt_; }
    // Stepped seconds since boot; screens seen on top, in order of arrival.
    float elapsed() const { return elapsed_; }
    const std::vector<std::string>& screensSeen() const { return seen_; }
    // Allowed for the rest of this journey: error lines holding `fragment` (with the reason).
    void AllowError(const std::string& fragment, const std::string& reason);

private:
    void StepOne();
    void Watch(); // the per-frame guards
    void OnLine(int level, const std::string& line);
    // `world`: the tap is aimed at a scene object under the UI, which takes it when no UI does.
    void Press(engine::Vector2 screen, const std::string& what, const std::string& target, bool world = false);

    Start start_;
    std::filesystem::path dir_;
    std::unique_ptr<engine::Runtime> rt_;
    int listener_ = -1;
    std::vector<std::string> log_;
    std::vector<std::pair<std::string, std::string>> allowed_;
    Faults faults_;
    float elapsed_ = 0;
    int64_t clockOffset_ = 0; // days moved on, in seconds
    std::string top_;         // the screen on top at the last check
    float topSince_ = 0;
    bool stuckReported_ = false;
    float lastInput_ = 0;
    std::vector<std::string> seen_;
    std::vector<std::string> reportedEmpty_, reportedMissingText_;
    int watchFrame_ = 0;
};

} // namespace journey

namespace journey {
// Runs one journey: boots nothing by itself (the walk does), then holds every guard at its end.
void Walk(const Start& start, const std::function<void(Journey&)>& walk);

// One row of a journey table: the test's name, how its game starts, what the player does.
struct Entry {
    const char* name;
    Start start;
    std::function<void(Journey&)> walk;
};
// Registers each row as its own test in the suite "Journey". The table must outlive the tests.
bool RegisterJourneys(const std::vector<Entry>& table, const char* file);
} // namespace journey
