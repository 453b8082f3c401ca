// Every grant path, killed before the grant, at each save it makes, and after it: the next start's
// record holds the grant and its payment together or neither, never the payment twice.
#include <algorithm>
#include <string>
#include <vector>

#include "data/battlepass/XmasBattlePassManager.h"
#include "data/config/GameConfigManager.h"
#include "data/config/RemoteConfig.h"
#include "data/progression/ProgressionManager.h"
#include "engine/core/DateTime.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "match/controller/GamePlayManager.h"
#include "match/player/PlayerController.h"
#include "screens/battlepass/BattlePassPopup.h"
#include "screens/battlepass/BattlePassUnlockType.h"
#include "screens/debug/GameConfig.h"
#include "screens/endgame/EndGameV2.h"
#include "screens/progression/GUI_ContentProgression.h"
#include "match/tutorial/EndlessTutorial.h"
#include "screens/home/ChoseFish.h"
#include "screens/popups/BonusMiniFishPopup.h"
#include "screens/shop/list/GUI_FishItem.h"
#include "screens/sevenday/SevenDayRewardPopup.h"
#include "tests/game/KillHarness.h"
#include "tests/support/TestDataDir.h"

using namespace killharness;
using Korvalkit::GUI::GUIManagerBase;
using Korvalkit::GUI::GUIName;

namespace {

// Starting balance of the paths that pay out coins. Their paid functions measure the difference to
// it, so seed and paid must use the same figure.
constexpr int kCoins = 1000;
// Facts a first run learns from the game's own tables, kept in the store for the test to read.
const std::string kLevelKey = "KillTest.level";
// Holds what one grant is worth, in coins or, for the endless round, in mini fish.
const std::string kPaymentKey = "KillTest.payment";

void Remember(const std::string& key, int value) { engine::PlayerPrefs::SetInt(key, value); }
int Recalled(const std::string& key) {
    // The test reads values that a separate, possibly killed process wrote, so the store is closed
    // first to be read afresh, and closed again for the next run. A missing key gives -1.
    engine::PlayerPrefs::Close();
    int v = engine::PlayerPrefs::GetInt(key, -1);
    engine::PlayerPrefs::Close();
    return v;
}

GUIManagerBase* Gui() { return GUIManagerBase::instance(); }

// ---- a progression step that its last head completes at the end of a match ----

GrantPath ProgressionStep() {
    GrantPath p;
    p.name = "progression step completed by a match";
    // Takes the first step that pays coins and needs at least two heads, and sets it one short. A
    // step of 10 is stored with Last and Current at 9 and Target at 10, so a match that adds one
    // head completes it.
    p.seed = [] {
        const ProgressionConfig& track = ProgressionManager::Instance()->progressionConfig();
        for (const auto& step : track.progressions) {
            ProgressionUserInfo info;
            info.rewards = step.rewards;
            if (info.FreeCoin() <= 0 || step.FishToNextLevel < 2) continue;
            info.Target = step.FishToNextLevel;
            info.Last = info.Current = step.FishToNextLevel - 1;
            Record().progressionLevel = step.Level;
            Record().currentProgression = info;
            Remember(kLevelKey, step.Level);
            Remember(kPaymentKey, info.FreeCoin());
            break;
        }
        Record().Coin = kCoins;
    };
    p.grant = [] {
        GameService::Instance()->Replay();
        StepUntil([] { return GamePlayManager::Instance() && GamePlayManager::Instance()->CurState() == GameState::Playing; },
                  20);
        GamePlayManager* gpm = GamePlayManager::Instance();
        // Exactly one head, whatever the match produced, so the progress rises by 1.
        gpm->Player->listHeadInOrder.assign(1, "clown");
        gpm->Lose(false);
        // The end screen, its panel's flight and the reward popup it opens.
        StepUntil([] { return Gui()->IsShowed(GUIName::GUI_OfferProgressionHandler); }, 40);
        Steps(10);
    };
    p.marked = [](const UserData& r) {
        int level = Recalled(kLevelKey);
        // The grant can show in two forms: the record has moved past the level, or it is still on
        // it with Current at or above Target. The check for a missing currentProgression must come
        // before it is read.
        bool complete = r.currentProgression && r.currentProgression->Current >= r.currentProgression->Target;
        return r.progressionLevel > level || (r.progressionLevel == level && complete);
    };
    p.paid = [](const UserData& r) { return r.Coin - kCoins; };
    return p;
}

// ---- the same step completed by the end screen's double-prize video ----

GrantPath DoublePrize() {
    // Builds on the path above and replaces its name, seed and grant. marked and paid stay, since
    // it is the same step with the same payment.
    GrantPath p = ProgressionStep();
    p.name = "progression step completed by the double-prize video";
    auto seedStep = p.seed;
    p.seed = [seedStep] {
        // Has to come first, as it fills currentProgression, which is then lowered by one. A step
        // of 10 goes from 9 to 8, then to 9 by the match and to 10 by the video.
        seedStep();
        // Two heads short: the match's one head leaves the step one short, the video's copy fills it.
        Record().currentProgression->Last = Record().currentProgression->Current -= 1;
        GameConfig::SetEnableAds(false); // every video pays at once
    };
    p.grant = [] {
        GameService::Instance()->Replay();
        StepUntil([] { return GamePlayManager::Instance() && GamePlayManager::Instance()->CurState() == GameState::Playing; },
                  20);
        GamePlayManager* gpm = GamePlayManager::Instance();
        gpm->Player->listHeadInOrder.assign(1, "clown");
        gpm->Lose(false);
        // Gives null until the end screen exists and is shown, so it can be polled while the match
        // is still closing.
        auto panel = [] {
            auto* end = Gui()->GetGUI<EndGameV2>(GUIName::GUI_EndGameV2Handler);
            return end && Gui()->IsShowed(GUIName::GUI_EndGameV2Handler) ? end->ContentProgression.get() : nullptr;
        };
        StepUntil([&] { return panel() && panel()->rewardGo && panel()->rewardGo->activeSelf(); }, 40);
        Steps(60); // the heads' flight
        panel()->OnClickDoubleReward();
        StepUntil([] { return Gui()->IsShowed(GUIName::GUI_OfferProgressionHandler); }, 20);
        Steps(10);
    };
    return p;
}

// ---- a battle-pass level's coins ----

void EnablePass() {
    // Changes one flag in a copy of the current values, so the other remote settings stay as they
    // were.
    FirebaseConfig remote = RemoteConfig::Current();
    remote.EnableXmasBattlePass = true;
    RemoteConfig::Set(remote);
}

GrantPath BattlePassClaim() {
    GrantPath p;
    p.name = "battle-pass claim";
    p.beforeBoot = EnablePass;
    p.seed = [] {
        const XmasBattlePassConfig& config = XmasBattlePassManager::Config();
        // Finds the first level with a Gold entry that pays coins. The false passed to GetLevel,
        // ClaimClick and IsReceivedReward has to agree in all three, or the path would claim one
        // entry and check another.
        for (int level = 1; level <= config.maxLevel; ++level) {
            const BattlePassProgression* entry = config.GetLevel(level, false);
            if (!entry || entry->Type != BattlePassUnlockType::Gold || entry->FreeCoin <= 0) continue;
            Record().xmasBattlePassData().unlockedLevel = level;
            Remember(kLevelKey, level);
            Remember(kPaymentKey, entry->FreeCoin);
            break;
        }
        Record().Coin = kCoins;
    };
    p.grant = [] {
        Gui()->ShowGUI(GUIName::GUI_BattlePassPopupHandler, {});
        Steps(3);
        Gui()->GetGUI<BattlePassPopup>(GUIName::GUI_BattlePassPopupHandler)->ClaimClick(Recalled(kLevelKey), false, nullptr);
        Steps(3);
    };
    p.marked = [](const UserData& r) {
        UserData copy = r;
        return copy.xmasBattlePassData().IsReceivedReward(Recalled(kLevelKey), false);
    };
    p.paid = [](const UserData& r) { return r.Coin - kCoins; };
    return p;
}

// ---- a seven-day row whose items are owned: it pays coins instead ----

const char* kSevenDayRow = "SevenDay_1_free";

// Owned items are what turns the reward into coins. To force this whatever the tables hold, the
// seed gives every day the one hat "cap", unlocks that hat and sets the exchange to 500, the same
// amount it remembers as the payment.
GrantPath SevenDayClaim() {
    GrantPath p;
    p.name = "seven-day claim";
    p.beforeBoot = [] {
        // A fixed clock keeps the first run and the next start on the same day, even if the test
        // runs over midnight.
        engine::DateTime t = engine::DateTime::FromParts(2026, 3, 2, 12, 0, 0);
        engine::DateTime::SetUtcNowOverride([t] { return t; });
    };
    p.seed = [] {
        engine::PlayerPrefs::DeleteKey(UserDataService::DAY_USER_PLAYED);
        GameConfig::SetEnableAds(false);
        auto& config = GameConfigManager::Instance()->SevenDayRewardConfig;
        config.normalRewardExchangeCoin = 500;
        for (auto& day : config.records) {
            day.freeUnlockAdsAmount = 0;
            day.AdsRewards = {{"cap", ShopItemType::Hat}};
        }
        Uds()->Unlock("cap", ShopItemType::Hat);
        Remember(kPaymentKey, 500);
        Record().Coin = kCoins;
    };
    p.grant = [] {
        Gui()->ShowGUI(GUIName::GUI_SevenDayRewardPopupHandler, {});
        Steps(2);
        Tap(std::string("OnClaimClick_") + kSevenDayRow);
        Steps(2);
    };
    p.marked = [](const UserData& r) { return r.Claimed7DayReward(kSevenDayRow); };
    p.paid = [](const UserData& r) { return r.Coin - kCoins; };
    return p;
}

// ---- a fish bought for coins on the home screen ----

GrantPath ShopPurchase() {
    GrantPath p;
    p.name = "shop purchase by coins";
    p.seed = [] {
        FishDataConfig& fishes = GameConfigManager::Instance()->FishDataConfig;
        FishData* fish = fishes.GetFishShopById("swordfish");
        GUI_FishItem* widget =
            Gui()->GetGUI<ChoseFish>(GUIName::GUI_ChoseFishHandler)->fishCanUnlock.get();
        // Points the home screen's widget at the fish to buy, so that the click in grant acts on
        // "swordfish".
        widget->Init("swordfish", fish->ShopData, fishes.GetFishIndexById("swordfish"), nullptr);
        Remember(kPaymentKey, fish->ShopData.CoinUnlockAmount);
        // Has to cover the price. paid subtracts the remaining coins from the same 3000, so the
        // cost comes out positive.
        Record().Coin = 3000;
    };
    p.grant = [] {
        Gui()->GetGUI<ChoseFish>(GUIName::GUI_ChoseFishHandler)->fishCanUnlock->OnClickCoinUnlock();
        Steps(2);
    };
    p.marked = [](const UserData& r) {
        return std::find(r.listFishUnlocked.begin(), r.listFishUnlocked.end(), "swordfish") != r.listFishUnlocked.end();
    };
    p.paid = [](const UserData& r) { return 3000 - r.Coin; };
    return p;
}

// ---- an endless round survived: its mini fish ----

GrantPath EndlessMiniFish() {
    GrantPath p;
    p.name = "endless round's mini fish";
    p.beforeBoot = [] {
        engine::PlayerPrefs::SetInt(EndlessTutorial::GamePlayCountKey, 3); // both endless hints seen
        // Called after the write, so the new count is not hidden by a cached one.
        EndlessTutorial::ResetCaches();
    };
    // The round under way, after the run's first mini fish was handed over at its start.
    p.seed = [] {
        Remember(kPaymentKey, 1);
        GameService::Instance()->ContinueEndless();
        auto playing = [] {
            return GamePlayManager::Instance() && GamePlayManager::Instance()->CurState() == GameState::Playing;
        };
        // Play may be preceded by the popup that hands over the first mini fish. It is closed if
        // shown, and then the wait for play is repeated.
        StepUntil([&] { return playing() || Gui()->IsShowed(GUIName::GUI_BonusMiniFishHandler); }, 20);
        if (auto* popup = Gui()->GetGUI<BonusMiniFishPopup>(GUIName::GUI_BonusMiniFishHandler);
            popup && Gui()->IsShowed(GUIName::GUI_BonusMiniFishHandler))
            popup->OnCloseClicked();
        StepUntil(playing, 20);
    };
    p.grant = [] {
        GamePlayManager::Instance()->Lose(false); // the round's clock ran out: survived
        StepUntil([] { return Gui()->IsShowed(GUIName::GUI_BonusMiniFishHandler); }, 20);
        if (auto* popup = Gui()->GetGUI<BonusMiniFishPopup>(GUIName::GUI_BonusMiniFishHandler)) popup->OnCloseClicked();
        StepUntil([] { return Gui()->IsShowed(GUIName::GUI_EndGameEndlessHandler); }, 20);
        Steps(20);
    };
    // A kill before the round's end ends the run at the next start (its fish go with it).
    p.marked = [](const UserData& r) { return r.levelEndless == 1 && !r.isFinishEndless; };
    // One fish belongs to the seed and is taken off, so two in the list mean one paid. An ended
    // run has an empty list, which would give -1 without the max.
    p.paid = [](const UserData& r) { return std::max(0, static_cast<int>(r.listEndlessMiniFish.size()) - 1); };
    return p;
}

class GrantKillTest : public ::testing::TestWithParam<GrantPath (*)()> {
protected:
    void SetUp() override { dir = FreshTestDataDir("rb_kill_"); }
    void TearDown() override {
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(dir);
    }
    // Gives each run an empty data folder, so nothing of the run before can pass for its result.
    // The store is closed before its files are deleted.
    void Fresh() {
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    std::filesystem::path dir;
};

TEST_P(GrantKillTest, AKillAnywhereLeavesTheGrantWithItsPaymentOrNeither) {
    const GrantPath path = GetParam()();
    SCOPED_TRACE(path.name);
    // Without a kill the grant is made and paid once; its saves are the moments a kill can tell apart.
    Fresh();
    // An empty kill point lets the run reach its end. The result is then the number of saves; a
    // killed run gives the negative signal number instead.
    int saves = FirstRun(path, {});
    ASSERT_GE(saves, 1) << "the grant saved nothing";
    ASSERT_EQ(NextStart(path), 0);
    UserData done = StoredRecord();
    // Kept in a local because Fresh deletes the store it was read from.
    const int payment = Recalled(kPaymentKey);
    ASSERT_GT(payment, 0);
    ASSERT_TRUE(path.marked(done));
    ASSERT_EQ(path.paid(done), payment);

    // One kill before the grant, one at each save and one after it: 3 saves give 5 runs.
    std::vector<KillPoint> points{{kBegins, 1}};
    for (int n = 1; n <= saves; ++n) points.push_back({kSaved, n});
    points.push_back({kDone, 1});
    int lost = 0, paidTwice = 0, made = 0;
    for (const KillPoint& at : points) {
        SCOPED_TRACE(at.line + " #" + std::to_string(at.occurrence));
        Fresh();
        // Any other result means that the kill point was not reached, and the case would prove
        // nothing.
        ASSERT_EQ(FirstRun(path, at), -SIGKILL);
        // The next start has to come up on what the killed run left. The record is read only
        // afterwards, so whatever that start repairs counts.
        ASSERT_EQ(NextStart(path), 0);
        UserData next = StoredRecord();
        bool marked = path.marked(next);
        int paid = path.paid(next);
        made += marked;
        // With a payment of 50, granted with 0 counts as lost; granted with 100, or not granted
        // with 50, counts as paid twice.
        lost += marked && paid < payment;
        paidTwice += paid > (marked ? payment : 0);
        EXPECT_EQ(paid, marked ? payment : 0) << (marked ? "granted" : "not granted");
    }
    // Killed after the grant, the next start has it.
    EXPECT_GE(made, 1);
    std::cout << "[KillTest] " << path.name << ": " << points.size() << " kills, lost " << lost << ", paid twice "
              << paidTwice << std::endl;
}

// Picks the name by position, so this list must keep the order and length of the Values list
// below. Otherwise a path runs under another's name or the index leaves the array.
std::string PathName(const ::testing::TestParamInfo<GrantPath (*)()>& info) {
    static const char* const names[] = {"ProgressionStep", "BattlePassClaim", "SevenDayClaim", "ShopPurchase",
                                         "EndlessMiniFish", "DoublePrize"};
    return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(GrantPaths, GrantKillTest,
                         ::testing::Values(&ProgressionStep, &BattlePassClaim, &SevenDayClaim, &ShopPurchase,
                                           &EndlessMiniFish, &DoublePrize),
                         PathName);

} // namespace
