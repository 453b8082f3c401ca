#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/user/UserData.h"
#include "engine/core/GameObject.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Widgets.h"
#include "match/controller/GamePlayManager.h"
#include "screens/common/RewardPicture.h"
#include "screens/progression/GUI_ContentProgression.h"
#include "screens/progression/OfferProgressionPopup.h"
#include "tests/journey/Journey.h"
#include "tests/journey/Steps.h"

// The progression track walked step by step, as a player with the developer panel's fish bonus
// plays it: each match ends with the step's heads, the end screen's panel names and pictures the
// reward, its popup pays it, and the next step slides in.
namespace journey {
namespace {

constexpr const char* kPasscode = "246810";

// One step of the shipped track: what it hands out and the coins that come with it.
struct TrackStep {
    int level;
    const char* type;
    const char* id;
    int coins;
};
const std::vector<TrackStep>& Track() {
    static const std::vector<TrackStep> track = {
        {1, "Fish", "muscle", 0},
        {2, "Coin", "100", 100},
        {3, "Hat", "crown", 50},
        {4, "MiniGame", "minigame5_level1", 0},
        {5, "Ocean", "lostship", 0},
        {6, "Trail", "trail_fire", 0},
        {7, "Fish", "eel", 100},
        {8, "MiniGame", "minigame6_level1", 50},
        {9, "Hat", "witch", 0},
        {10, "Ocean", "atlantic", 0},
        {11, "Coin", "250", 250},
        {12, "Fish", "lionfish", 0},
        {13, "MiniGame", "minigame7_level1", 0},
        {14, "Hat", "viking", 100},
        {15, "Ocean", "maya", 0},
        {16, "MiniGame", "minigame5_level2", 0},
        {17, "Fish", "piranha", 0},
        {18, "MiniGame", "minigame6_level2", 100},
        {19, "Ocean", "halloween", 0},
        {20, "MiniGame", "minigame7_level2", 0},
        {21, "Coin", "400", 400},
        {22, "MiniGame", "minigame5_level3", 0},
        {23, "Coin", "200", 200},
        {24, "Coin", "500", 500},
    };
    return track;
}

// How each kind of reward is shown: the panel's title, the popup's headline, the picture.
struct KindLook {
    std::string type, panelTitle, headline, picture;
};
const KindLook& LookOf(const std::string& type) {
    static const std::vector<KindLook> looks = {
        {"Fish", "UNLOCK_NEW_FISH", "NEW_FISH_UNLOCKED", "fish"},
        {"Hat", "UNLOCK_NEW_HAT", "NEW_HAT_UNLOCKED", "hat"},
        {"Trail", "UNLOCK_NEW_TRAIL", "NEW_TRAIL_UNLOCKED", "trail"},
        {"Ocean", "UNLOCK_NEW_OCEAN", "NEW_OCEAN_UNLOCKED", "ocean"},
        {"MiniGame", "MINI_GAME", "MINI_GAME", "minigame"},
        {"Coin", "COIN_PACK_2", "COIN_PACK_2", "coin"},
    };
    for (const KindLook& look : looks)
        if (look.type == type) return look;
    static const KindLook none;
    return none;
}

std::string Loc(const std::string& key) { return engine::Localization::GetLocalizedString(key); }

bool Holds(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

GUI_ContentProgression* Panel() { return engine::FindObjectOfType<GUI_ContentProgression>(); }
std::string PanelTitle() {
    auto* p = Panel();
    return p && p->TitleProgress ? p->TitleProgress->text() : "";
}
std::string PictureKind(const engine::Ref<RewardPicture>& picture) {
    auto* pic = picture.get();
    if (!pic) return "(none)";
    return pic->shown().picture == RewardPicture::Placeholder ? "placeholder" : pic->shown().kind;
}

// What the reward put into the saved record.
bool Paid(const UserData& r, const TrackStep& step) {
    const std::string type = step.type, id = step.id;
    if (type == "Fish") return Holds(r.listFishUnlocked, id);
    if (type == "Hat") return Holds(r.listHatUnlocked, id);
    if (type == "Trail") return Holds(r.listTrailUnlocked, id);
    if (type == "Ocean") return Holds(r.listMapUnlocked, id) && Holds(r.listMapPassProgression, id);
    if (type == "MiniGame") return Holds(r.listMiniGamePassProgression, id);
    return true; // coins are counted by the walk
}

// From home (or the map tutorial a new ocean opens): one match, ended with the step's heads; its
// reward shown, paid and the next step slid in. Ends at home, or on the map tutorial.
void WalkStep(Journey& g, const TrackStep& step, const TrackStep* next) {
    SCOPED_TRACE("step " + std::to_string(step.level) + " " + step.type + " " + step.id);
    const KindLook& look = LookOf(step.type);
    ASSERT_EQ(g.Record()->progressionLevel, step.level);
    if (g.Top() == "MapOcean") ASSERT_TRUE(FollowMapTutorialToMatch(g));
    else ASSERT_TRUE(StartMatchFromHome(g));
    const int coins = g.Coins();
    ASSERT_TRUE(PlayMatchToEnd(g));
    // The panel's flight ends on a complete step and hands the reward over in its popup.
    ASSERT_TRUE(g.WaitFor("OfferProgressionPopup", 20.f));
    EXPECT_EQ(PanelTitle(), Loc(look.panelTitle));
    EXPECT_EQ(PictureKind(Panel()->currentPicture), look.picture);
    auto* popup = engine::FindObjectOfType<OfferProgressionPopup>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(g.WaitUntil([&] { return popup->txtUnlocked->gameObject()->activeInHierarchy(); }, 3.f, "headline"));
    EXPECT_EQ(popup->txtUnlocked->text(), Loc(look.headline));
    EXPECT_EQ(PictureKind(popup->rewardPicture), look.picture);
    GamePlayManager* match = GamePlayManager::Instance();
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(g.Coins() - coins - match->collectedCoin(), step.coins) << "the step's coins, credited once";

    const std::string type = step.type;
    if (type == "MiniGame") {
        // Already passed into the record; the popup plays it, and the mini-game leads home.
        EXPECT_TRUE(Paid(*g.Record(), step));
        ASSERT_TRUE(g.Tap("OnClickPlayMiniGame"));
        ASSERT_TRUE(g.WaitUntil([&] { return g.Scene().rfind("MiniGame", 0) == 0; }, 20.f, "the mini-game"));
        const std::string id = step.id, level = id.substr(id.find('_') + 1);
        const UserData& r = *g.Record();
        EXPECT_EQ(id[8] == '5' ? r.MiniGame5LevelSelected : id[8] == '6' ? r.MiniGame6LevelSelected
                                                                         : r.MiniGame7LevelSelected,
                  level);
        // A mini-game has no way out but its end: the player closes the game and opens it again.
        ASSERT_TRUE(g.Boot());
        ASSERT_TRUE(g.WaitUntil([&] { return g.Top() == "ChoseFish" || g.Top() == "MapOcean"; }, 10.f, "home"));
    } else {
        if (type == "Coin") {
            ASSERT_TRUE(g.Tap("OnClickClose"));
        } else {
            ASSERT_TRUE(g.Tap("OnClickAdsReward")); // a video for an item; an ocean is taken
        }
        ASSERT_TRUE(g.WaitUntil([&] { return Paid(*g.Record(), step); }, 10.f, "the reward in the record"));
        if (type == "Fish" || type == "Hat" || type == "Trail") {
            ASSERT_TRUE(g.Tap("OnUseClicked"));
        }
        if (next) {
            // The next step slides into the panel.
            const KindLook& nextLook = LookOf(next->type);
            ASSERT_TRUE(g.WaitUntil([&] { return PanelTitle() == Loc(nextLook.panelTitle); }, 5.f, "the next step"));
            EXPECT_EQ(PictureKind(Panel()->nextPicture), nextLook.picture);
        }
        // A new ocean's map tutorial takes the player on (halloween's counts as done while the
        // Christmas test is on); otherwise home, where a pending one opens too.
        g.Seconds(1.f);
        if (type == "Ocean" && step.id != std::string("halloween")) {
            EXPECT_EQ(g.Top(), "MapOcean");
        }
        if (g.Top() != "MapOcean") {
            ASSERT_TRUE(g.WaitUntil([&] { return HasButton(g, "OnClickHome"); }, 5.f, "Home"));
            ASSERT_TRUE(g.Tap("OnClickHome"));
            ASSERT_TRUE(g.WaitUntil([&] { return g.Top() == "ChoseFish" || g.Top() == "MapOcean"; }, 10.f, "home"));
        }
    }
    const UserData& r = *g.Record();
    EXPECT_TRUE(Paid(r, step)) << "paid";
    EXPECT_EQ(r.progressionLevel, step.level + 1);
    if (next) {
        ASSERT_TRUE(r.currentProgression.has_value());
        EXPECT_EQ(r.currentProgression->UnlockId(), next->id);
    }
}

// Steps `first` to `last` of the track, from a returning player's home.
void WalkTrack(Journey& g, int first, int last) {
    ASSERT_TRUE(g.BootHome());
    ASSERT_TRUE(OpenDeveloperMenu(g, kPasscode));
    if (first > 1) {
        // The panel moves the track on to the group's first step.
        ASSERT_TRUE(TapDeveloperRow(g, "CurrentProgressionLevel"));
        for (int i = 0; i < 3; ++i) g.Key("backspace"); // the level shown
        g.Type(std::to_string(first));
        ASSERT_TRUE(TapDeveloperRow(g, "OnClickSetProgressionLevel"));
    }
    ASSERT_TRUE(TapDeveloperRow(g, "FishBonusToggle"));
    ASSERT_TRUE(g.Tap("OnCloseClicked"));
    if (g.Top() == "SettingPopup") {
        ASSERT_TRUE(g.Tap("OnClickOK"));
    }
    ASSERT_TRUE(g.WaitUntil([&] { return g.Top() == "ChoseFish" || g.Top() == "MapOcean"; }, 5.f, "home"));
    const auto& track = Track();
    for (int level = first; level <= last; ++level) {
        const TrackStep* next = level < static_cast<int>(track.size()) ? &track[level] : nullptr;
        WalkStep(g, track[level - 1], next);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

Start WithPanel() {
    Start s;
    s.devPasscode = kPasscode;
    s.online = true; // the reward videos play
    return s;
}

const std::vector<Entry>& Journeys() {
    static const std::vector<Entry> table = {
        // Each group starts on the first ocean: one that went on past step 10 would play on the
        // atlantic ocean, whose matches step ten times slower than the others.
        {"ProgressionSteps1To6PaidOneMatchEach", WithPanel(), [](Journey& g) { WalkTrack(g, 1, 6); }},
        {"ProgressionSteps7To10PaidOneMatchEach", WithPanel(), [](Journey& g) { WalkTrack(g, 7, 10); }},
        {"ProgressionSteps11To17PaidOneMatchEach", WithPanel(), [](Journey& g) { WalkTrack(g, 11, 17); }},
        {"ProgressionSteps18To24PaidOneMatchEach", WithPanel(), [](Journey& g) { WalkTrack(g, 18, 24); }},
    };
    return table;
}

const bool registered = RegisterJourneys(Journeys(), __FILE__);

} // namespace
} // namespace journey
