/*
 * Holds the data and string tests that the journey guards judge by: a table of screen rules, a
 * short allow-list of error lines, and two matchers for missing localization keys. Journey's Watch
 * and Key look a screen up by name through RuleFor. Log lines pass through ErrorAllowed and
 * IsMissingKeyLine, while drawn texts pass through IsMissingKeyText. Both tables are
 * function-local statics, built on first use and constant afterwards.
 */
#include "tests/journey/Guards.h"

#include <utility>

namespace journey {
namespace {
constexpr EscapeDoes kBack = EscapeDoes::Back;
constexpr EscapeDoes kNothing = EscapeDoes::Nothing;
} // namespace

// Escape does what the close or back button does unless a reason says why not; the time-outs are
// for screens that move on by themselves (0: the screen waits for the player).
const std::vector<ScreenRule>& ScreenRules() {
    // A row that leaves the reason empty has the usual back behaviour and no time-out, so it needs
    // no excuse. Returning a reference to this static keeps pointers to its rows valid until the
    // program ends.
    static const std::vector<ScreenRule> rules = {
        {"Loading", kNothing, 40.f, "start-up and scene loads: nothing to go back to"},
        {"LoadingAdsPopup", kNothing, 15.f, "covers an ad being fetched; it closes when the ad answers"},
        {"RandomNationality", kNothing, 15.f, "the matching count-down starts the match by itself"},
        {"ChoseFish", kBack, 0, "home: the back key asks whether to quit"},
        {"YesNoPopup", kBack, 0, ""},
        {"MapOcean", kBack, 0, ""},
        {"ShopScreenV2", kBack, 0, ""},
        {"ShopScreen", kBack, 0, ""},
        {"UseFishPopup", kBack, 0, ""},
        {"UpgradeFishPopup", kBack, 0, ""},
        {"SettingPopup", kBack, 0, ""},
        {"PauseGame", kBack, 0, ""},
        {"ChangeLanguage", kBack, 0, ""},
        {"Rating", kBack, 0, ""},
        {"BonusMiniFishPopup", kBack, 0, ""},
        {"LeaderboardPopup", kBack, 0, ""},
        {"PrideMonthPopup", kBack, 0, ""},
        {"BattlePassPopup", kBack, 0, ""},
        {"BattlePassClaimRewardPopup", kBack, 0, ""},
        {"BattlePassOutOfEnergyPopup", kBack, 0, ""},
        {"SevenDayRewardPopup", kBack, 0, ""},
        {"LuckyDrawPopup", kBack, 0, ""},
        {"RewardPopup", kBack, 0, ""},
        {"OfferProgressionPopup", kBack, 0, ""},
        {"EndGameV2", kBack, 0, "the back key goes home, as the home button does"},
        {"EndGameEndless", kNothing, 0, "the round's screen has no back: it is left by its buttons only"},
        {"EndGameGUI", kBack, 0, ""},
        {"GameOver", kBack, 0, ""},
        {"TryAndOffer", kBack, 0, ""},
        {"ExtraTimePopup", kBack, 0, ""},
        {"RevivePopup", kBack, 10.f, "the revive count-down runs out and the match moves on"},
        {"GameConfig", kBack, 0, ""},
        {"NpcTutorial", kNothing, 0, "a tutorial dialogue: it moves on by taps only"},
        {"EndlessTutorial", kNothing, 0, "a tutorial hint: it moves on by taps only"},
    };
    return rules;
}

// Compares the whole name, case included, so "ShopScreen" does not match "ShopScreenV2". The first
// matching row wins, and null means the table has no such screen.
const ScreenRule* RuleFor(const std::string& screen) {
    for (const ScreenRule& r : ScreenRules())
        if (r.screen == screen) return &r;
    return nullptr;
}

// Error lines a journey may meet, each with the reason it is not a fault.
bool ErrorAllowed(const std::string& line, std::string* reason) {
    static const std::vector<std::pair<std::string, std::string>> allowed = {
        {"[RemoteConfig] Fetch encountered an error. offline",
         "journeys run offline: the remote configuration cannot be fetched, and says so"},
    };
    // A fragment may sit anywhere in the line, so prefixes added by the logger do not matter.
    // `reason` is written on a match only; otherwise the caller's string stays as it was.
    for (const auto& [fragment, why] : allowed)
        if (line.find(fragment) != std::string::npos) {
            if (reason) *reason = why;
            return true;
        }
    return false;
}

bool IsMissingKeyText(const std::string& text) { return text.find("No translation found for") != std::string::npos; }

// rfind with position 0 can match at the start only, which makes this a prefix test: a line that
// quotes the message further in does not count.
bool IsMissingKeyLine(const std::string& line) { return line.rfind("[Localization] missing key '", 0) == 0; }

} // namespace journey
