/*
 * Tests the battle pass screen against the player's record: how long the progress line is, what
 * each reward type grants, what may be claimed and how the energy countdown reads. Tests fill the
 * pass record and sometimes the reward table first and open the screen after that, since the cells
 * take their look when shown. A claim then runs through `ClaimClick`, changes the record, opens
 * the claim popup and is checked in the stored JSON. The pass has to be enabled in the remote
 * config before the home fixture starts.
 */
#include <algorithm>

#include "data/battlepass/XmasBattlePassManager.h"
#include "data/config/RemoteConfig.h"
#include "engine/core/Debug.h"
#include "screens/battlepass/BattlePassClaimRewardPopup.h"
#include "screens/battlepass/BattlePassOutOfEnergyPopup.h"
#include "screens/battlepass/BattlePassPopup.h"
#include "tests/screens/home/HomeFixture.h"

using Korvalkit::GUI::GUIName;

namespace {

// `coin` is the amount of whatever the type grants, such as 50 energy or 3 X2 sessions, and not
// just coins. `fish` is the threshold the progress line measures against.
BattlePassProgression Entry(int level, bool premium, const std::string& type, const std::string& id = "", int coin = 0,
                            int fish = 0) {
    BattlePassProgression p;
    p.Level = level;
    p.Premium = premium;
    p.Type = type;
    p.UnlockId = id;
    p.FreeCoin = coin;
    p.FishToNextLevel = fish;
    return p;
}

void EnablePass() {
    FirebaseConfig remote = RemoteConfig::Current();
    remote.EnableXmasBattlePass = true;
    RemoteConfig::Set(remote);
}

bool Has(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

} // namespace

class BattlePassPopupTest : public HomeTest {
protected:
    void SetUp() override {
        EnablePass();
        HomeTest::SetUp();
    }
    void TearDown() override {
        // The clock override is global and would otherwise reach into the next test.
        engine::DateTime::ClearUtcNowOverride();
        HomeTest::TearDown();
    }
    UserXmasBattlePassData& pass() { return record().xmasBattlePassData(); }
    XmasBattlePassConfig& config() { return GameConfigManager::Instance()->XmasBattlePassConfig; }
    BattlePassPopup* popup() { return gui->GetGUI<BattlePassPopup>(GUIName::GUI_BattlePassPopupHandler); }
    BattlePassClaimRewardPopup* claimPopup() {
        return gui->GetGUI<BattlePassClaimRewardPopup>(GUIName::GUI_BattlePassClaimRewardPopupHandler);
    }
    void Open() {
        gui->ShowGUI(GUIName::GUI_BattlePassPopupHandler, {});
        rt->StepFrames(3, kDt);
        ASSERT_TRUE(gui->IsShowed(GUIName::GUI_BattlePassPopupHandler));
    }
    // Searches the cells of the screen; null when none has this level and track.
    GUI_BattlePassItem* Cell(int level, bool premium) {
        for (auto& item : popup()->items)
            if (item && item->data.Level == level && item->data.Premium == premium) return item.get();
        return nullptr;
    }
    // The record as the next start would read it.
    UserData Stored() {
        // Closing first forces the read below to reopen the store, so a claim that changed only
        // the record in memory shows up as a failed check.
        engine::PlayerPrefs::Close();
        UserData stored;
        EXPECT_TRUE(stored.FromJson(engine::PlayerPrefs::GetString("USER_DATA_PREF", "")));
        return stored;
    }
    // Set anew before each claim; the checks reach them through `this` because their lambdas are
    // made once, before the loop.
    int coinsBefore = 0;
    size_t fishOwnedBefore = 0;
};

TEST(BattlePassLine, WidthFollowsLevelAndFishBonesAndSurvivesBrokenTables) {
    XmasBattlePassConfig cfg;
    // Thresholds rise by 20 a level, from 20 to 300, and the line spans 9000 over the 14 gaps
    // between 15 levels.
    for (int level = 1; level <= 15; ++level)
        cfg.progressions.push_back(Entry(level, false, "Gold", "", 10, level * 20));
    cfg.maxLevel = 15;
    const float step = 9000.f / 14.f;
    // Level 1 sits at 219. Below it the line grows in proportion, 219 * 10 / 20 = 109.5, but is no
    // shorter than 80. Level 2 with 50 fish is half way from 40 to 60, so it gets one whole step
    // of about 642.86 and half of another, about 1183.29 in all.
    struct Case {
        const char* what;
        int level, fish;
        float width;
    } cases[] = {
        {"nothing yet: the minimum", 0, 0, 80},
        {"half the first threshold", 0, 10, 109.5f},
        {"level 2, half way to 3", 2, 50, 219 + step + step * 0.5f},
        {"top level: no partial step", 15, 9999, 219 + step * 14},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(BattlePassPopup::LineWidth(cfg, 15, c.level, c.fish), c.width, 0.01f) << c.what;

    // A one-level track, equal thresholds and a first threshold of 0 divide by nothing.
    XmasBattlePassConfig one;
    // With a single level there are no gaps to share the 9000 over, so reaching it gives just the
    // 219.
    one.progressions = {Entry(1, false, "Gold", "", 10, 0)};
    one.maxLevel = 1;
    EXPECT_FLOAT_EQ(BattlePassPopup::LineWidth(one, 1, 0, 5), 80);
    EXPECT_FLOAT_EQ(BattlePassPopup::LineWidth(one, 1, 1, 5), 219);
    XmasBattlePassConfig flat;
    flat.progressions = {Entry(1, false, "Gold", "", 10, 30), Entry(2, false, "Gold", "", 10, 30),
                         Entry(3, false, "Gold", "", 10, 60)};
    flat.maxLevel = 3;
    // Levels 1 and 2 both need 30 fish, so the part of the way between them would be 0 / 0; the
    // width stays at level 1's 219.
    EXPECT_FLOAT_EQ(BattlePassPopup::LineWidth(flat, 3, 1, 30), 219);
    // A level missing from the table adds no partial step either.
    flat.maxLevel = 5;
    // The table ends at 3 while `maxLevel` is 5, so level 4 has no threshold to measure against.
    // Two whole steps of 9000 / 2 remain, 9219 in all.
    EXPECT_FLOAT_EQ(BattlePassPopup::LineWidth(flat, 3, 3, 100), 219 + 4500 * 2);
}

TEST_F(BattlePassPopupTest, EveryRewardTypeIsGrantedOnceAndStoredWithItsClaim) {
    config().progressions = {
        Entry(1, false, "Ocean", "xmas", 0, 10),
        Entry(1, true, "Energy", "", 50, 10),
        Entry(2, false, "X2Coin", "", 3, 20),
        Entry(2, true, "RandomFish", "Rare", 0, 20),
        Entry(3, false, "Offer", "Offer_IapDiscount_SALE", 0, 30),
        Entry(3, true, "Offer", "Offer_Other_SALE", 0, 30),
        Entry(4, false, "Spaceship", "", 0, 40),
        Entry(4, true, "RandomFish", "Legend", 0, 40),
        Entry(5, false, "NoAds", "", 2, 50),
    };
    config().maxLevel = 5;
    pass().unlockedLevel = 4;
    pass()._curentEnergy = 140;
    // A stamp of now keeps regeneration from adding energy to the 140 while the test runs.
    pass().lastTimeRegenEnergy = engine::DateTime::UtcNow().ToString();
    // Every legendary fish is owned already; the rare ones but one.
    for (const auto& f : fishConfig().FishDatas)
        if (f.ShopData.Rarity == ItemRarity::Legend || (f.ShopData.Rarity == ItemRarity::Rare && f.Id != "eel"))
            uds()->UnlockFish(f.Id);
    Open();

    // Leaving eel as the one unowned rare fish makes the random draw certain, while the legendary
    // draw finds nothing and is still shown as `RandomFish`. Energy goes to 190, past the 150 at
    // which it counts as full. The discount offer turns into 200 coins. The ocean row comes last,
    // as closing its popup leaves the pass screen.
    struct Case {
        int level;
        bool premium;
        const char* shownType; // what the claim popup draws
        const char* logged;    // an error line the claim writes, or ""
        std::function<void(UserData&)> check;
    } cases[] = {
        {1, true, "Energy", "", [](UserData& s) { EXPECT_EQ(s.xmasBattlePassData()._curentEnergy, 190); }},
        {2, false, "X2Coin", "",
         [this](UserData& s) {
             EXPECT_EQ(s.x2CoinSessions, 3);
             EXPECT_EQ(s.Coin, coinsBefore + 3);
         }},
        {2, true, "Fish", "", [](UserData& s) { EXPECT_TRUE(Has(s.listFishUnlocked, "eel")); }},
        {3, false, "Gold", "", [this](UserData& s) { EXPECT_EQ(s.Coin, coinsBefore + 200); }},
        {3, true, "Offer", "Unlock Offer with id not handle: Other",
         [this](UserData& s) { EXPECT_EQ(s.Coin, coinsBefore); }},
        {4, false, "Spaceship", "Unlock type not handle: Spaceship",
         [this](UserData& s) { EXPECT_EQ(s.Coin, coinsBefore); }},
        {4, true, "RandomFish", "", [this](UserData& s) { EXPECT_EQ(s.listFishUnlocked.size(), fishOwnedBefore); }},
        {1, false, "Ocean", "",
         [](UserData& s) {
             EXPECT_TRUE(s.IsActiveMapOcean);
             EXPECT_TRUE(Has(s.listMapUnlocked, "xmas"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + (c.premium ? " premium" : " free"));
        coinsBefore = record().Coin;
        fishOwnedBefore = record().listFishUnlocked.size();
        GUI_BattlePassItem* cell = Cell(c.level, c.premium);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->unlockState->CurrentState(), 1);
        // Cleared for each row, so the log lines checked below can only come from this row's
        // claims.
        engine::Debug::ClearHistory();
        popup()->ClaimClick(c.level, c.premium, cell);
        EXPECT_TRUE(engine::Debug::HistoryContains("ClaimClick: " + std::to_string(c.level)));
        if (*c.logged) { EXPECT_TRUE(engine::Debug::HistoryContains(c.logged)); }
        EXPECT_EQ(cell->unlockState->CurrentState(), 2);
        ASSERT_TRUE(gui->IsShowed(GUIName::GUI_BattlePassClaimRewardPopupHandler));
        EXPECT_EQ(claimPopup()->data->Type, c.shownType);
        // Read while the claim popup is still open: the claim has to be stored at once and not
        // when the popup closes.
        UserData stored = Stored();
        EXPECT_TRUE(stored.xmasBattlePassData().IsReceivedReward(c.level, c.premium));
        c.check(stored);
        // A second claim changes nothing, before and after the popup closed.
        int coins = record().Coin;
        popup()->ClaimClick(c.level, c.premium, cell);
        EXPECT_TRUE(engine::Debug::HistoryContains("level claimed"));
        claimPopup()->HidePopup();
        rt->StepFrames(2, kDt);
        popup()->ClaimClick(c.level, c.premium, cell);
        EXPECT_EQ(record().Coin, coins);
    }
    // Closing the ocean's popup goes home.
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_BattlePassPopupHandler));
    EXPECT_TRUE(gui->IsShowed(GUIName::GUI_ChoseFishHandler));

    // Level 5 is not reached yet.
    engine::Debug::ClearHistory();
    Open();
    // Refused before anything is granted: no claim is noted, `skipAdsSession` stays 0 and the cell
    // keeps look 0.
    popup()->ClaimClick(5, false, Cell(5, false));
    EXPECT_TRUE(engine::Debug::HistoryContains("level not unlock yet"));
    EXPECT_FALSE(pass().IsReceivedReward(5, false));
    EXPECT_EQ(record().skipAdsSession, 0);
    EXPECT_EQ(Cell(5, false)->unlockState->CurrentState(), 0);
}

TEST_F(BattlePassPopupTest, ADoubleTapClaimsOnceAndTheEnergyLabelWaitsForTheNextShow) {
    pass().unlockedLevel = 2;
    pass()._curentEnergy = 140;
    pass().lastTimeRegenEnergy = engine::DateTime::UtcNow().ToString();
    Tap("OpenBattlePass");
    rt->StepFrames(5, kDt);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->txtEnergy->text(), "140/150");
    Tap("BattlePassItem_2_free/ClaimClick");
    Tap("BattlePassItem_2_free/ClaimClick");
    // 140 + 50 once; a second grant would give 240.
    EXPECT_EQ(Stored().xmasBattlePassData()._curentEnergy, 190);
    EXPECT_EQ(popup()->txtEnergy->text(), "140/150");
    Tap("HidePopup"); // the claim popup's
    Tap("HidePopup"); // the pass's
    rt->StepFrames(2, kDt);
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_BattlePassPopupHandler));
    Open();
    EXPECT_EQ(popup()->txtEnergy->text(), "190/150");
}

TEST_F(BattlePassPopupTest, TheRegenerationCountdownIsClampedAndHiddenAtFullEnergy) {
    const engine::DateTime now = engine::DateTime::FromParts(2026, 12, 24, 12, 0, 0);
    // A clock that stands still keeps the countdown from moving on during the frames `Open` steps.
    engine::DateTime::SetUtcNowOverride([now] { return now; });
    pass()._curentEnergy = 150;
    pass().lastTimeRegenEnergy = now.ToString();
    Open();
    EXPECT_FALSE(popup()->txtRegen->gameObject()->activeSelf());
    popup()->HidePopup();

    pass()._curentEnergy = 20;
    pass().lastTimeRegenEnergy = now.AddSeconds(-1).ToString();
    Open();
    EXPECT_TRUE(popup()->txtRegen->gameObject()->activeSelf());
    // The period is three hours, of which one second has gone.
    EXPECT_EQ(popup()->txtRegen->text(), "+50 in: 02:59:59");
    popup()->HidePopup();

    // The clock was set back: a stamp a day ahead still shows at most one period.
    pass().lastTimeRegenEnergy = now.AddSeconds(86400).ToString();
    Open();
    // Unclamped it would read 27 hours: the full period plus the day the stamp is ahead.
    EXPECT_EQ(popup()->txtRegen->text(), "+50 in: 03:00:00");

    // Each Init (also the out-of-energy popup's callback) restarts its routines instead of adding to them.
    const size_t running = rt->RunningRoutineCount();
    for (int n = 0; n < 3; ++n) popup()->Init();
    rt->StepFrames(3, kDt);
    EXPECT_EQ(rt->RunningRoutineCount(), running);
}

TEST_F(BattlePassPopupTest, WithoutAPassRecordTheScreenStaysClosed) {
    FirebaseConfig remote = RemoteConfig::Current();
    remote.EnableXmasBattlePass = false;
    RemoteConfig::Set(remote);
    engine::Debug::ClearHistory();
    gui->ShowGUI(GUIName::GUI_BattlePassPopupHandler, {});
    rt->StepFrames(2, kDt);
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_BattlePassPopupHandler));
    EXPECT_TRUE(engine::Debug::HistoryContains("no pass record"));
}

class BattlePassScreenshotTest : public HomeScreenshotTest {
protected:
    void SetUp() override {
        EnablePass();
        HomeScreenshotTest::SetUp();
    }
};

TEST_F(BattlePassScreenshotTest, TheTrackIsDrawnOverTheHomeScreen) {
    auto& bp = record().xmasBattlePassData();
    bp.unlockedLevel = 2;
    bp.CurrentFish = 60;
    bp._curentEnergy = 90;
    bp.lastTimeRegenEnergy = engine::DateTime::UtcNow().ToString();
    bp.ClaimRewardLevel(1, false);
    Tap("OpenBattlePass");
    rt->StepFrames(10, kDt);
    ASSERT_TRUE(gui->IsShowed(GUIName::GUI_BattlePassPopupHandler));
    DrawFrame("battlepass.png");
    auto* screen = gui->GetGUI<BattlePassPopup>(GUIName::GUI_BattlePassPopupHandler);
    // Passes no cell, so the claim has to work without one to update.
    screen->ClaimClick(2, true, nullptr);
    rt->StepFrames(10, kDt);
    DrawFrame("battlepass_claim.png");
    gui->ShowGUI(GUIName::GUI_BattlePassOutOfEnergyPopupHandler,
                 {std::any(std::make_shared<BattlePassOutOfEnergyPopupData>())});
    rt->StepFrames(10, kDt);
    DrawFrame("battlepass_out_of_energy.png");
}
