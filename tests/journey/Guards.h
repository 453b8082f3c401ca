#pragma once
#include <string>
#include <vector>

namespace journey {

// What the back key does on a screen that is on top.
enum class EscapeDoes {
    Back,    // the same as its close or back button: the screen leaves the top
    Nothing, // it stays, for the reason given in the rule
};

// One screen's rules: its name (the handler's `guiName`), what Escape does on it, and how long it
// may stay on top while the player gives no input (0: it waits for the player).
struct ScreenRule {
    std::string screen;
    EscapeDoes escape = EscapeDoes::Back;
    float timeOut = 0;
    std::string reason; // why Escape does nothing, or why the time-out is what it is
};

// Every screen of the game; a screen on top that is not here fails the journey.
const std::vector<ScreenRule>& ScreenRules();
const ScreenRule* RuleFor(const std::string& screen);

// How long the window may show no screen at all outside a match or a mini-game.
inline constexpr float kNoScreenTimeOut = 10.f;
// How long a match or mini-game scene may run with no screen and no input.
inline constexpr float kSceneTimeOut = 400.f;

// True when an error-level line is on the allow-list (`reason` says why).
bool ErrorAllowed(const std::string& line, std::string* reason = nullptr);

// True when a text shown to the player is a key that no table holds.
bool IsMissingKeyText(const std::string& text);
// True when a log line reports a missing localization key.
bool IsMissingKeyLine(const std::string& line);

} // namespace journey
