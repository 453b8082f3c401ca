#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "data/progression/ProgressionManager.h"
#include "data/user/UserData.h"
#include "data/user/UserDataService.h"
#include "match/controller/GamePlayManager.h"
#include "services/localization/LocalizedManager.h"
#include "tests/journey/Journey.h"
#include "tests/journey/Steps.h"

// Journeys through the real game, each named for what a player does. Every one holds the guards
// of Guards.cpp at its end (Walk).
namespace journey {
namespace {

// Opens the seven-day popup from home (when not open) and pages forward to the day's page.
bool OpenSevenDayAt(Journey& g, int day) {
    if (g.Top() != "SevenDayRewardPopup" && (!g.Tap("SevenDayRewardClick") || !g.WaitFor("SevenDayRewardPopup", 3.f)))
        return false;
    const std::string claim = "OnClaimClick_SevenDay_" + std::to_string(std::min(day, 7)) + "_free";
    for (int page = 0; page < 7 && !g.CanTap(claim); ++page) {
        g.Tap("OnNextClicked");
        g.Seconds(0.5f);
    }
    return true;
}

Start NewPlayer() {
    Start s;
    s.returningPlayer = false;
    return s;
}
Start Online() {
    Start s;
    s.online = true;
    return s;
}

const std::vector<Entry>& Journeys() {
    static const std::vector<Entry> table = {
        {"NewPlayerFirstDay", NewPlayer(),
         [](Journey& g) {
             ASSERT_TRUE(g.Boot());
             // The tutorial matches follow one another by Retry until an end screen offers home.
             for (int match = 0;; ++match) {
                 ASSERT_LT(match, 4) << "still no way home after the tutorial matches";
                 ASSERT_TRUE(PlayMatchToEnd(g)) << "match " << match;
                 // The end screen's buttons come in after its intro.
                 ASSERT_TRUE(g.WaitUntil([&] { return HasButton(g, "OnClickPlayAgain"); }, 10.f, "Retry"));
                 if (HasButton(g, "OnClickHome")) break;
                 ASSERT_TRUE(g.Tap("OnClickPlayAgain"));
                 g.WaitUntil([&] { return g.Top() != "EndGameV2"; }, 5.f);
                 if (g.Top() == "UseFishPopup") {
                     ASSERT_TRUE(g.Tap("OnUseClicked"));
                 }
             }
             ASSERT_TRUE(g.Tap("OnClickHome"));
             ASSERT_TRUE(g.WaitFor("ChoseFish", 10.f));
             EXPECT_GE(UserDataService::Instance()->UserPlayedCount(), 2);
         }},
        {"ReturningPlayerRetriesThenGoesHome", Online(),
         [](Journey& g) {
             ASSERT_TRUE(g.BootHome());
             ASSERT_TRUE(StartMatchFromHome(g));
             ASSERT_TRUE(PlayMatchToEnd(g));
             ASSERT_TRUE(g.Tap("OnClickPlayAgain"));
             // Retry takes the same way as home's PLAY: the matching screen, then a fresh match.
             ASSERT_TRUE(g.WaitFor("RandomNationality", 10.f));
             ASSERT_TRUE(g.WaitForScene("GamePlay", 20.f));
             ASSERT_TRUE(PlayMatchToEnd(g));
             ASSERT_TRUE(g.Tap("OnClickHome"));
             EXPECT_TRUE(g.WaitFor("ChoseFish", 10.f));
         }},
        {"QuitDialogAnsweredNoByButtonAndByBack", Start{},
         [](Journey& g) {
             ASSERT_TRUE(g.BootHome());
             g.Back();
             ASSERT_EQ(g.Top(), "YesNoPopup");
             ASSERT_TRUE(g.Tap("OnNoClicked"));
             ASSERT_TRUE(g.WaitFor("ChoseFish", 3.f));
             g.Back();
             ASSERT_TRUE(g.WaitFor("YesNoPopup", 3.f));
             g.Back(); // the back key answers No
             EXPECT_TRUE(g.WaitFor("ChoseFish", 3.f));
         }},
        {"SettingsInAllFourLanguages", Start{},
         [](Journey& g) {
             ASSERT_TRUE(g.BootHome());
             for (const char* locale : {"JA", "KO", "VI", "EN"}) {
                 SCOPED_TRACE(locale);
                 ASSERT_TRUE(g.Tap("OnClickSetting"));
                 ASSERT_TRUE(g.WaitFor("SettingPopup", 3.f));
                 ASSERT_TRUE(g.Tap("OnChangeLanguageClicked"));
                 ASSERT_TRUE(g.WaitFor("ChangeLanguage", 3.f));
                 ASSERT_TRUE(g.Tap(std::string("LanguageChild_") + locale));
                 ASSERT_TRUE(g.Tap("OnOkeClicked"));
                 g.WaitUntil([&] { return g.Top() != "ChangeLanguage"; }, 3.f);
                 if (g.Top() == "SettingPopup") {
                     ASSERT_TRUE(g.Tap("OnClickOK"));
                 }
                 ASSERT_TRUE(g.WaitFor("ChoseFish", 3.f));
                 // The pick holds: the game now reads its texts in that language.
                 EXPECT_EQ(Korvalkit::Services::LocalizedManager::Instance()->CurrentLocale, locale);
             }
             ASSERT_TRUE(g.Tap("OnClickSetting"));
             ASSERT_TRUE(g.Tap("OnMusicClicked"));
             g.Back(); // the back key is the OK button
             EXPECT_TRUE(g.WaitFor("ChoseFish", 3.f));
             EXPECT_FALSE(g.Record()->EnableMusic);
         }},
        {"WeeklyLeaderboardOpenedAndClosed", Start{},
         [](Journey& g) {
             ASSERT_TRUE(g.BootHome());
             ASSERT_TRUE(g.Tap("OnRankingBtnClicked"));
             ASSERT_TRUE(g.WaitFor("LeaderboardPopup", 3.f));
             EXPECT_TRUE(g.HasText("RANKING RESET"));
             ASSERT_TRUE(g.Tap("OnCloseClick"));
             ASSERT_TRUE(g.WaitFor("ChoseFish", 3.f));
             ASSERT_TRUE(g.Tap("OnRankingBtnClicked"));
             ASSERT_TRUE(g.WaitFor("LeaderboardPopup", 3.f));
             g.Back();
             EXPECT_TRUE(g.WaitFor("ChoseFish", 3.f));
         }},
        {"SevenDayRewardsOverEightDays", Online(),
         [](Journey& g) {
             ASSERT_TRUE(g.BootHome());
             for (int day = 1; day <= 8; ++day) {
                 SCOPED_TRACE(day);
                 const std::string claim = "OnClaimClick_SevenDay_" + std::to_string(day) + "_free";
                 // A free row may ask for a video or two first: one tap per video.
                 for (int video = 0; video < 3 && g.Record()->sevenDayRewardClaimed.size() < size_t(day); ++video) {
                     ASSERT_TRUE(OpenSevenDayAt(g, day));
                     if (day == 8) break;
                     ASSERT_TRUE(g.Tap(claim));
                     g.Seconds(1.f);
                     while (g.Top() != "SevenDayRewardPopup" && g.Top() != "ChoseFish") g.Back(); // the reward
                 }
                 if (g.Top() == "SevenDayRewardPopup") g.Back();
                 ASSERT_TRUE(g.WaitFor("ChoseFish", 3.f));
                 EXPECT_EQ(g.Record()->sevenDayRewardClaimed.size(), static_cast<size_t>(std::min(day, 7)));
                 // The next day the player opens the game again.
                 g.AdvanceDays(1);
                 ASSERT_TRUE(g.BootHome());
             }
         }},
        {"BattlePassRewardsClaimed", Start{},
         [](Journey& g) {
             // Earlier matches reached pass level 3.
             ASSERT_TRUE(g.PrepareRecord([](UserData& r) { r.xmasBattlePassData().unlockedLevel = 3; }));
             ASSERT_TRUE(g.WaitFor("ChoseFish", 5.f));
             const int coins = g.Coins();
             ASSERT_TRUE(g.Tap("OpenBattlePass"));
             ASSERT_TRUE(g.WaitFor("BattlePassPopup", 3.f));
             for (int level : {1, 2}) {
                 SCOPED_TRACE(level);
                 ASSERT_TRUE(g.Tap("BattlePassItem_" + std::to_string(level) + "_free/ClaimClick"));
                 ASSERT_TRUE(g.WaitFor("BattlePassClaimRewardPopup", 3.f));
                 g.Back(); // the claim popup closes as its close button does
                 ASSERT_TRUE(g.WaitFor("BattlePassPopup", 3.f));
                 EXPECT_TRUE(g.Record()->xmasBattlePassData().IsReceivedReward(level, false));
             }
             EXPECT_GT(g.Coins(), coins); // the first rewards pay coins
             ASSERT_TRUE(g.Tap("HidePopup"));
             ASSERT_TRUE(g.WaitFor("ChoseFish", 3.f));
             ASSERT_TRUE(g.Tap("OpenBattlePass"));
             ASSERT_TRUE(g.WaitFor("BattlePassPopup", 3.f));
             g.Back();
             EXPECT_TRUE(g.WaitFor("ChoseFish", 3.f));
         }},
        {"PauseInAMatchThenHome", Start{},
         [](Journey& g) {
             ASSERT_TRUE(g.BootHome());
             ASSERT_TRUE(StartMatchFromHome(g));
             ASSERT_TRUE(g.WaitUntil([] { return GamePlayManager::Instance() &&
                                                 GamePlayManager::Instance()->CurState() == GameState::Playing; },
                                     10.f, "the match to run"));
             g.Steer(0, 1.f);
             g.Back(); // the back key pauses a running match
             ASSERT_TRUE(g.WaitFor("PauseGame", 3.f));
             g.Back(); // the back key resumes, as the resume button does
             ASSERT_TRUE(g.WaitForScene("GamePlay", 3.f));
             ASSERT_TRUE(g.Tap("BtnPause"));
             ASSERT_TRUE(g.WaitFor("PauseGame", 3.f));
             ASSERT_TRUE(g.Tap("OnHomeClicked"));
             EXPECT_TRUE(g.WaitFor("ChoseFish", 10.f));
         }},
        {"OceansMapFromTheHomeCarousel", Start{},
         [](Journey& g) {
             ASSERT_TRUE(g.BootHome());
             ASSERT_TRUE(g.Tap("ButtonOpenPopup_14"));
             ASSERT_TRUE(g.WaitUntil([&] { return g.IsShown("MapOcean"); }, 5.f, "the oceans map"));
             // Whatever the map shows first (its tutorial), a player can close it.
             for (int i = 0; i < 4 && g.Top() != "ChoseFish"; ++i) {
                 if (HasButton(g, "OnCloseClicked")) g.Tap("OnCloseClicked");
                 else if (HasButton(g, "OnClickClose")) g.Tap("OnClickClose");
                 else g.Back();
                 g.Seconds(0.5f);
             }
             EXPECT_EQ(g.Top(), "ChoseFish");
         }},
        {"ProgressionPanelNamesEachKindOfReward", Start{},
         [](Journey& g) {
             // A step of each kind whose reward is named, not pictured: hat, mini-game, ocean, trail.
             for (int level : {3, 4, 5, 6}) {
                 SCOPED_TRACE(level);
                 ASSERT_TRUE(g.PrepareRecord([level](UserData& r) {
                     const auto* step = ProgressionManager::Instance()->progressionConfig().GetProgressionByLevel(level);
                     r.progressionLevel = level;
                     r.currentProgression = ProgressionUserInfo{0, 0, step->FishToNextLevel, step->rewards};
                 }));
                 // Past a new ocean the map tutorial opens first and leads into a match.
                 if (g.Top() == "MapOcean") ASSERT_TRUE(FollowMapTutorialToMatch(g));
                 else ASSERT_TRUE(StartMatchFromHome(g));
                 ASSERT_TRUE(PlayMatchToEnd(g));
                 ASSERT_TRUE(g.WaitUntil([&] { return HasButton(g, "OnClickHome"); }, 10.f, "the end screen's buttons"));
                 // The panel names the step's reward (the guards fail on a missing key).
                 const std::string kind = g.Record()->currentProgression->Type();
                 const std::string title = kind == "Coin" ? "Coin pack" : kind == "MiniGame" ? "Mini game" : "Unlock a new";
                 EXPECT_TRUE(g.HasText(title)) << kind << ": " << ::testing::PrintToString(g.Texts());
                 ASSERT_TRUE(g.Tap("OnClickHome"));
                 ASSERT_TRUE(g.WaitFor("ChoseFish", 10.f));
             }
         }},
        {"ShopPurchaseKeptAfterARestart", Start{},
         [](Journey& g) {
             ASSERT_TRUE(g.PrepareRecord([](UserData& r) { r.Coin = 1000; }));
             ASSERT_TRUE(g.WaitFor("ChoseFish", 5.f));
             const size_t owned = g.Record()->listFishUnlocked.size();
             ASSERT_TRUE(g.Tap("OnClickOpenFish_0"));
             ASSERT_TRUE(g.WaitFor("ShopScreenV2", 3.f));
             ASSERT_TRUE(g.Tap("OnClickCoinUnlock")); // the first fish sold for coins
             EXPECT_LT(g.Coins(), 1000);
             EXPECT_EQ(g.Record()->listFishUnlocked.size(), owned + 1);
             const int coins = g.Coins();
             ASSERT_TRUE(g.Tap("OnClickHome"));
             ASSERT_TRUE(g.WaitFor("ChoseFish", 3.f));
             // The purchase was saved with its payment: both are there after a restart.
             ASSERT_TRUE(g.BootHome());
             EXPECT_EQ(g.Coins(), coins);
             EXPECT_EQ(g.Record()->listFishUnlocked.size(), owned + 1);
         }},
        {"LuckyDrawFromTheDeveloperPanel", [] {
             Start s;
             s.devPasscode = "246810";
             return s;
         }(),
         [](Journey& g) {
             ASSERT_TRUE(g.BootHome());
             ASSERT_TRUE(OpenLuckyDrawFromDeveloperPanel(g, "246810"));
             ASSERT_TRUE(g.Tap("OnNoThanksClicked"));
             EXPECT_TRUE(g.WaitUntil([&] { return g.Top() != "LuckyDrawPopup"; }, 3.f, "the draw to close"));
         }},
    };
    return table;
}

const bool registered = RegisterJourneys(Journeys(), __FILE__);

} // namespace
} // namespace journey
