#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/user/UserData.h"
#include "engine/storage/PlayerPrefs.h"
#include "match/controller/GamePlayManager.h"
#include "tests/journey/Guards.h"
#include "tests/journey/Journey.h"
#include "tests/journey/Steps.h"

// The back key on every screen a player can bring on top: it does what the screen's close or
// back button does, or, where the rules give the screen no back, nothing. Each screen is opened
// twice in two fresh games, the same way: once left by its button, once by Escape; both must end
// in the same place. (A side copy of a running game cannot be made, so the two walks stand in
// for it.)
namespace journey {
namespace {

constexpr const char* kPasscode = "246810";

// Where a walk ended: the screen on top, the scene, and every screen shown.
std::string Outcome(const Journey& g) {
    std::string out = "top '" + g.Top() + "' in " + g.Scene() + ", shown:";
    for (const std::string& s : g.Shown()) out += " " + s;
    return out;
}

// Steps until `screen` left the top (or 3 s), then lets what follows settle.
void Settle(Journey& g, const std::string& screen) {
    g.WaitUntil([&] { return g.Top() != screen; }, 3.f);
    g.Seconds(1.f);
}

bool MatchPlays() {
    GamePlayManager* gp = GamePlayManager::Instance();
    return gp && gp->CurState() == GameState::Playing;
}

bool Settings(Journey& g) { return g.Tap("OnClickSetting") && g.WaitFor("SettingPopup", 3.f); }

bool DeveloperMenu(Journey& g) { return OpenDeveloperMenu(g, kPasscode); }

bool Match(Journey& g) { return StartMatchFromHome(g) && g.WaitUntil(MatchPlays, 20.f, "the match to run"); }

// A match ended with the developer panel's fish bonus on: the first step's reward is handed over.
bool RewardPopup(Journey& g) {
    if (!DeveloperMenu(g) || !TapDeveloperRow(g, "FishBonusToggle") || !g.Tap("OnCloseClicked")) return false;
    if (g.Top() == "SettingPopup" && !g.Tap("OnClickOK")) return false;
    return g.WaitFor("ChoseFish", 3.f) && Match(g) && PlayMatchToEnd(g) &&
           g.WaitFor("OfferProgressionPopup", 20.f) && g.WaitUntil([&] { return HasButton(g, "OnClickClose"); }, 3.f);
}

// One screen: how a player brings it on top from a returning player's home, and its close or
// back button ("" when Escape must do nothing, or when `expectTop` says what it opens).
struct Probe {
    const char* screen;
    std::function<bool(Journey&)> open;
    const char* back;
    const char* expectTop = ""; // for a screen without a back button: what Escape brings on top
    bool online = false;
    std::function<void(UserData&)> record = nullptr; // a saved record prepared before the walk
    const char* from = "";                           // where it opens from, when not from home
};

const std::vector<Probe>& Probes() {
    static const std::vector<Probe> probes = {
        {"ChoseFish", [](Journey&) { return true; }, "", "YesNoPopup"},
        {"YesNoPopup", [](Journey& g) { g.Key("escape"); return g.WaitFor("YesNoPopup", 3.f); }, "OnNoClicked"},
        {"SettingPopup", Settings, "OnClickOK"},
        {"ChangeLanguage",
         [](Journey& g) { return Settings(g) && g.Tap("OnChangeLanguageClicked") && g.WaitFor("ChangeLanguage", 3.f); },
         "OnCloseClicked"},
        {"GameConfig",
         [](Journey& g) {
             if (!Settings(g)) return false;
             for (int i = 0; i < 5; ++i) g.Tap("OnShowConfigClicked");
             return g.WaitFor("GameConfig", 3.f);
         },
         "OnCloseClicked"},
        {"LuckyDrawPopup",
         [](Journey& g) {
             return DeveloperMenu(g) && TapDeveloperRow(g, "OnClickShowLuckyDraw") && g.WaitFor("LuckyDrawPopup", 3.f);
         },
         "OnNoThanksClicked"},
        {"ShopScreen",
         [](Journey& g) {
             g.AllowError("Undefine Type Lock", "the legacy shop's cells log the locked items, as their rules say");
             return DeveloperMenu(g) && TapDeveloperRow(g, "OnClickShowLegacyShop") && g.WaitFor("ShopScreen", 3.f);
         },
         "OnClickHome"},
        {"LeaderboardPopup", [](Journey& g) { return g.Tap("OnRankingBtnClicked") && g.WaitFor("LeaderboardPopup", 3.f); },
         "OnCloseClick"},
        {"SevenDayRewardPopup",
         [](Journey& g) { return g.Tap("SevenDayRewardClick") && g.WaitFor("SevenDayRewardPopup", 3.f); }, "HideView"},
        {"BattlePassPopup", [](Journey& g) { return g.Tap("OpenBattlePass") && g.WaitFor("BattlePassPopup", 3.f); },
         "HidePopup"},
        {"BattlePassClaimRewardPopup",
         [](Journey& g) {
             return g.Tap("OpenBattlePass") && g.WaitFor("BattlePassPopup", 3.f) &&
                    g.Tap("BattlePassItem_1_free/ClaimClick") && g.WaitFor("BattlePassClaimRewardPopup", 3.f);
         },
         "HidePopup", "", false, [](UserData& r) { r.xmasBattlePassData().unlockedLevel = 3; }},
        {"MapOcean",
         [](Journey& g) { return g.Tap("ButtonOpenPopup_14") && g.WaitFor("MapOcean", 5.f); }, "OnCloseClicked"},
        {"ShopScreenV2", [](Journey& g) { return g.Tap("OnClickOpenFish_0") && g.WaitFor("ShopScreenV2", 3.f); },
         "OnClickHome"},
        {"UpgradeFishPopup", [](Journey& g) { return g.Tap("OnPlayClicked") && g.WaitFor("UpgradeFishPopup", 3.f); },
         "OnCloseBtnClick"},
        {"RandomNationality",
         [](Journey& g) {
             if (!g.Tap("OnPlayClicked")) return false;
             g.WaitUntil([&] { return g.Top() != "ChoseFish"; }, 3.f);
             if (g.Top() == "UpgradeFishPopup" && !g.Tap("OnPlayBtnClick")) return false;
             return g.WaitFor("RandomNationality", 5.f);
         },
         "", "", true},
        {"PauseGame", [](Journey& g) { return Match(g) && g.Tap("BtnPause") && g.WaitFor("PauseGame", 3.f); },
         "OnResumeClicked"},
        {"MapOcean",
         [](Journey& g) {
             return Match(g) && PlayMatchToEnd(g) && g.Tap("OnMapOceanClicked") && g.WaitFor("MapOcean", 5.f);
         },
         "OnCloseClicked", "", false,
         [](UserData& r) {
             // An ocean is active and its map tutorial was done in an earlier session.
             r.IsActiveMapOcean = true;
             const std::string last = r.listMapUnlocked.empty() ? "" : r.listMapUnlocked.back();
             engine::PlayerPrefs::SetInt("MapOceanTutorialFinished_" + last, 1);
         },
         "TheEndScreen"},
        {"EndGameV2",
         [](Journey& g) {
             return Match(g) && PlayMatchToEnd(g) && g.WaitUntil([&] { return HasButton(g, "OnClickHome"); }, 10.f);
         },
         "OnClickHome"},
        {"OfferProgressionPopup", RewardPopup, "OnClickClose", "", true},
    };
    return probes;
}

Start StartFor(const Probe& p) {
    Start s;
    s.devPasscode = kPasscode;
    s.online = p.online;
    return s;
}

// Brings the probe's screen on top in a fresh game; false (with a failure) when it cannot.
bool Open(Journey& g, const Probe& p) {
    if (p.record ? !g.PrepareRecord(p.record) || !g.WaitFor("ChoseFish", 5.f) : !g.BootHome()) return false;
    if (!p.open(g) || g.Top() != p.screen) {
        ADD_FAILURE() << "could not bring " << p.screen << " on top; top: '" << g.Top() << "'";
        return false;
    }
    g.Seconds(0.5f); // its show has run
    // Escape is pressed when a player could press the button (some come in after a delay).
    return !*p.back || g.WaitUntil([&] { return g.CanTap(p.back); }, 10.f, std::string("the button ") + p.back);
}

void RunProbe(const Probe& p) {
    const ScreenRule* r = RuleFor(p.screen);
    ASSERT_NE(r, nullptr) << p.screen << " has no rule";
    std::string byButton, byEscape;
    if (*p.back) {
        Walk(StartFor(p), [&](Journey& g) {
            ASSERT_TRUE(Open(g, p));
            ASSERT_TRUE(g.Tap(p.back));
            Settle(g, p.screen);
            byButton = Outcome(g);
        });
        ASSERT_FALSE(::testing::Test::HasFailure()) << "the walk by the button failed";
    }
    Walk(StartFor(p), [&](Journey& g) {
        ASSERT_TRUE(Open(g, p));
        g.Key("escape");
        if (r->escape == EscapeDoes::Nothing) {
            // Right after the key: a screen that moves on by itself may leave soon after.
            EXPECT_EQ(g.Top(), p.screen) << "Escape must do nothing: " << r->reason;
            return;
        }
        Settle(g, p.screen);
        byEscape = Outcome(g);
        if (*p.expectTop) {
            EXPECT_EQ(g.Top(), p.expectTop);
        }
    });
    if (*p.back) {
        EXPECT_EQ(byEscape, byButton) << "Escape on " << p.screen << " does not do what " << p.back << " does";
    }
}

class EscapeProbe : public ::testing::Test {
public:
    explicit EscapeProbe(const Probe* p) : p_(p) {}
    void TestBody() override { RunProbe(*p_); }

private:
    const Probe* p_;
};

const bool registered = [] {
    for (const Probe& p : Probes())
        ::testing::RegisterTest("Journey",
                                (std::string("EscapeOn") + p.screen + (*p.from ? std::string("From") + p.from : "") +
                                 "DoesWhatItsBackDoes")
                                    .c_str(),
                                nullptr, nullptr, __FILE__, __LINE__,
                                [&p]() -> ::testing::Test* { return new EscapeProbe(&p); });
    return true;
}();

// Screens of the rules that no probe opens, each with the reason.
const std::vector<std::pair<std::string, std::string>>& NotProbed() {
    static const std::vector<std::pair<std::string, std::string>> list = {
        {"Loading", "shows only while the game loads; Escape does nothing by its rule"},
        {"LoadingAdsPopup", "shows only while an ad is fetched; Escape does nothing by its rule"},
        {"NpcTutorial", "the first start's tutorial: Escape does nothing by its rule, pressed in the first-day journey"},
        {"EndlessTutorial", "a hint of the endless run: Escape does nothing by its rule"},
        {"EndGameEndless", "the back key has no action on the endless round's screen, by its rule"},
        {"BonusMiniFishPopup", "comes only between endless rounds, walked by the endless journey"},
        {"RevivePopup", "comes only when the player's fish is eaten, not on cue"},
        {"TryAndOffer", "comes only on the trial-offer sessions of the remote schedule"},
        {"ExtraTimePopup", "the legacy end flow: no journey reaches it"},
        {"EndGameGUI", "the legacy end flow: no journey reaches it"},
        {"GameOver", "the legacy end flow: no journey reaches it"},
        {"UseFishPopup", "comes only in the tutorial matches' Retry, walked by the first-day journey"},
        {"Rating", "comes only after a won match on the rating schedule"},
        {"PrideMonthPopup", "comes only in the pride-month event"},
        {"RewardPopup", "comes after a lucky draw or a seven-day claim by video, walked by those journeys"},
        {"BattlePassOutOfEnergyPopup", "comes only when the pass runs out of energy after a match"},
    };
    return list;
}

TEST(JourneyRules, EveryScreenIsProbedOrSaysWhyNot) {
    std::set<std::string> probed;
    for (const Probe& p : Probes()) probed.insert(p.screen);
    for (const auto& [screen, why] : NotProbed()) probed.insert(screen);
    for (const ScreenRule& r : ScreenRules()) EXPECT_TRUE(probed.count(r.screen)) << r.screen << " is not probed";
}

} // namespace
} // namespace journey
