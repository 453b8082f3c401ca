/*
 * Brings a running match to its end, by the clock or by the player's death, and checks the
 * screens, events, rewards and revives that follow. Play() hands over a match that is already
 * playing; a test then sets credits, screens and ad answers, and triggers the end. Install puts a
 * test screen in place that counts its showings and holds the data passed to it, through which the
 * test answers. Unregister takes a screen away to reach the path without it. Sent events are read
 * from the log, so earlier lines are cleared where they could be counted.
 */
#include "MatchFixture.h"
#include "StandInScreen.h"

#include "data/screens/EndGameV2Data.h"
#include "data/screens/RevivePopupData.h"
#include "data/screens/TryAndOfferData.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "match/hud/UIControllerManager.h"
#include "match/hud/UIGamePlay.h"
#include "platform/common/Hub.h"
#include "services/ads/AdsMAXManager.h"

using Korvalkit::GUI::GUIName;
using standin::Install;
using standin::StandInScreen;
using standin::Unregister;

class EndOfMatchTest : public MatchTest {
protected:
    // Returns null when booting, starting or reaching the Playing state within 3 s fails, so
    // callers assert on the result before using it. The tutorials are finished before Boot;
    // otherwise the first match would be the tutorial one.
    GamePlayManager* Play() {
        FinishTutorials();
        if (!Boot()) return nullptr;
        UserData& u = *UserDataService::Instance()->UserData();
        // A new progression counts heads from 0, and a target of 100 is far above the few heads
        // the tests book, so Current can be compared directly with the number of heads.
        u.currentProgression = ProgressionUserInfo{};
        u.currentProgression->Target = 100;
        GamePlayManager* gp = StartMatch();
        if (!gp || !StepUntil([gp] { return gp->CurState() == GameState::Playing; }, 3)) return nullptr;
        return gp;
    }
    // Counts log lines, not occurrences: a line that holds the text twice still adds 1.
    int Count(const std::string& part) const {
        int n = 0;
        for (auto& l : logs) n += l.find(part) != std::string::npos;
        return n;
    }
    // An event is logged under its plain name and again with the map's name attached. The closing
    // underscore in these texts matches only the second form, so one finished match counts as 1,
    // while a search for "game_lose_" finds 2.
    int ResultEvents() const {
        int n = 0;
        for (const char* e : {"EventName: game_win_1st_", "EventName: game_win_timeout_", "EventName: game_lose_15s_",
                              "EventName: game_lose_normal_"})
            n += Count(e);
        return n;
    }
    // The end routine waits for the death animation first, so the waits below start from this
    // configured time and add a margin.
    float DeadWait() const { return GameConfigManager::Instance()->GamePlayConfig.TimeDeadAnim; }
};

TEST_F(EndOfMatchTest, TimeOutSecondThenFirst) {
    for (bool first : {false, true}) {
        SCOPED_TRACE(first);
        GamePlayManager* gp = Play();
        ASSERT_NE(gp, nullptr);
        logs.clear();
        // A rival with 500 points keeps the player off first place. Without it the player leads
        // when the clock runs out.
        if (!first) {
            auto* leader = engine::GameObject::Create("leader")->AddComponent<FishBehavior>();
            leader->Data.Name = "leader";
            leader->Data.Point = 500;
            gp->AddPlayer(100, leader);
        }
        auto* end = Install<EndGameV2Data>(GUIName::GUI_EndGameV2Handler);
        // With 0.05 s left, the three frames that follow, about 0.1 s at 30 frames a second, are
        // enough to run the clock out.
        gp->SettimeGamePlay(0.05f);
        rt->StepFrames(3, kDt);
        if (first) {
            EXPECT_EQ(gp->CurState(), GameState::Win);
            EXPECT_FALSE(gp->UIGame->WinGo->activeSelf());
            rt->StepFrames(18, kDt); // 0.5 s: the win effect
            EXPECT_TRUE(gp->UIGame->WinGo->activeSelf());
            EXPECT_EQ(end->shows, 0);
            // 18 + 50 = 68 frames are about 2.3 s, past the 0.5 s before the effect and the 1.5 s
            // after it. Only then may the end screen appear.
            rt->StepFrames(50, kDt); // 1.5 s more
        } else {
            EXPECT_FALSE(gp->Player->gameObject()->activeSelf());
        }
        rt->StepFrames(3, kDt);
        ASSERT_EQ(end->shows, 1);
        // Running out of time in second place sends an event named as a win, yet the screen is
        // told IsWin = false. Only first place counts as won there.
        EXPECT_EQ(end->data->IsWin, first);
        EXPECT_EQ(Count(first ? "EventName: game_win_1st_default" : "EventName: game_win_timeout_default"), 1);
        EXPECT_EQ(ResultEvents(), 1);
        EXPECT_EQ(gp->CurState(), GameState::Pausing);
        // Takes the runtime down so that the next pass boots a new one. The pointers to the match
        // and its screens must not be used after this.
        rt.reset();
    }
}

TEST_F(EndOfMatchTest, CharmFirstScreenSecondAndHeadsBookedOnce) {
    GamePlayManager* gp = Play();
    ASSERT_NE(gp, nullptr);
    NoBots(); // a bot that eats the fish between the test's deaths would slow the world down
    auto* revive = Install<RevivePopupData>(GUIName::GUI_ReviveHandler);
    auto* end = Install<EndGameV2Data>(GUIName::GUI_EndGameV2Handler);
    UserData& u = *UserDataService::Instance()->UserData();
    // Two credits are given so that the check at the end can tell one spent per match, leaving 1,
    // from one spent per death, leaving 0.
    u.x2FishBoneSessions = 2;
    PlayerController* p = gp->Player.get();
    p->listHeadInOrder = {"a", "b", "c"};

    // First death: the charm, not the screen.
    float clock = gp->timeGamePlay();
    gp->Lose(true);
    gp->Lose(true); // ignored while the end routine runs
    ASSERT_TRUE(StepUntil([gp] { return gp->CurState() == GameState::Playing; }, DeadWait() + 4));
    EXPECT_EQ(revive->shows, 0);
    EXPECT_EQ(gp->totalRevive, 0);
    // The charm brings the fish back with 10 s added to the clock. The tolerance covers the time
    // that runs while the test steps.
    EXPECT_NEAR(gp->timeGamePlay(), clock + 10, 0.5f);
    // The three heads are booked at this first death, although the match goes on afterwards.
    EXPECT_EQ(u.currentProgression->Current, 3);

    // Second death: the screen; reviving counts.
    p->listHeadInOrder.push_back("d");
    // The list now holds four heads, of which three are already booked. Current must therefore go
    // from 3 to 4; booking the whole list again would give 7.
    gp->Lose(true);
    ASSERT_TRUE(StepUntil([&] { return revive->shows == 1; }, DeadWait() + 1));
    revive->data->OnRevive();
    // A second revive from the same showing would raise totalRevive to 2.
    revive->data->OnRevive(); // one outcome per showing
    EXPECT_EQ(gp->CurState(), GameState::Playing);
    EXPECT_EQ(gp->totalRevive, 1);
    EXPECT_EQ(u.currentProgression->Current, 4);

    // Third death: skipped, the end.
    p->listHeadInOrder.push_back("e");
    gp->Lose(true);
    ASSERT_TRUE(StepUntil([&] { return revive->shows == 2; }, DeadWait() + 1));
    revive->data->OnSkip();
    ASSERT_TRUE(StepUntil([&] { return end->shows == 1; }, 3));
    EXPECT_EQ(u.currentProgression->Current, 5);
    EXPECT_EQ(u.x2FishBoneSessions, 1); // the credit spent once per match
    // Only the revive through the screen is reported. The one by charm left totalRevive at 0, so
    // two returns to play count as one here.
    EXPECT_EQ(end->data->reviveTimes, 1);
    EXPECT_FALSE(end->data->IsWin);
    EXPECT_EQ(ResultEvents(), 1);
    EXPECT_EQ(Count("EventName: game_lose_"), 2); // the name and the name with the map
}

TEST_F(EndOfMatchTest, DeathBeforeAndAfterFifteenSeconds) {
    // The two values stand on either side of the limit: 14.9 s is still an early loss, and exactly
    // 15 s is already a normal one.
    for (float played : {14.9f, 15.f}) {
        SCOPED_TRACE(played);
        GamePlayManager* gp = Play();
        ASSERT_NE(gp, nullptr);
        // A charm left in the session would revive the fish, and without the screen the death
        // counts as skipped. Together they lead straight to the result event.
        GameService::Instance()->CurrentSession.reviveCharm = 0;
        Unregister(GUIName::GUI_ReviveHandler);
        logs.clear();
        // The clock counts down, so the time played is set as the total less the time left:
        // leaving total - 14.9 on it means 14.9 s were played.
        gp->SettimeGamePlay(gp->totalTimeGamePlay - played);
        gp->Lose(true);
        ASSERT_TRUE(StepUntil([&] { return ResultEvents() == 1; }, DeadWait() + 1));
        EXPECT_EQ(Count(played < 15 ? "EventName: game_lose_15s_default" : "EventName: game_lose_normal_default"), 1);
        EXPECT_TRUE(Logged("no revive screen; counted as skipped"));
        rt.reset();
    }
}

TEST_F(EndOfMatchTest, TutorialMatchSkipsHeadsAndCharmButOffersTheScreen) {
    // FinishTutorials is left out on purpose, unlike in Play(), so that StartMatch leads into the
    // tutorial match.
    ASSERT_NE(Boot(), nullptr); // a fresh player: the first-match tutorial
    GamePlayManager* gp = StartMatch();
    // the tutorial overlay plays through by itself before the match starts
    ASSERT_TRUE(StepUntil([gp] { return gp->CurState() == GameState::Playing; }, 30));
    auto* revive = Install<RevivePopupData>(GUIName::GUI_ReviveHandler);
    int level = UserDataService::Instance()->UserData()->Level;
    gp->Lose(true);
    ASSERT_TRUE(StepUntil([&] { return revive->shows == 1; }, DeadWait() + 1));
    EXPECT_TRUE(Logged("Skip for tutorial"));
    // Hides the screen without calling OnRevive or OnSkip. The match must still reach its result
    // and not wait for an answer that never comes.
    revive->gameObject()->GetComponent<StandInScreen<RevivePopupData>>()->Hide({}); // closed without an answer
    ASSERT_TRUE(StepUntil([&] { return ResultEvents() == 1; }, 2));
    EXPECT_EQ(UserDataService::Instance()->UserData()->Level, level);
    // The charm is still there, which shows that the screen came up although a charm was
    // available.
    EXPECT_EQ(GameService::Instance()->CurrentSession.reviveCharm, 1);
}

TEST_F(EndOfMatchTest, DoubledCoinsAndNoEndScreenGoesHome) {
    GamePlayManager* gp = Play();
    ASSERT_NE(gp, nullptr);
    UserData& u = *UserDataService::Instance()->UserData();
    u.x2CoinSessions = 2;
    int coins = u.Coin;
    Unregister(GUIName::GUI_EndGameV2Handler);
    // This sets only the match's count and leaves the player's purse alone; picked-up coins have
    // raised both by then. The 12 coins added at the end are therefore the second half of the
    // doubling.
    gp->SetcollectedCoin(12);
    gp->SettimeGamePlay(0.05f);
    ASSERT_TRUE(StepUntil([&] { return Logged("no end screen; going home in 2 s"); }, 4));
    EXPECT_EQ(u.x2CoinSessions, 1);
    EXPECT_EQ(u.Coin, coins + 12);
    // The match manager is gone once the game is home, so the condition asks for the instance
    // again and does not touch gp.
    EXPECT_TRUE(StepUntil([] { return GamePlayManager::Instance() == nullptr; }, 4)); // home
}

TEST_F(EndOfMatchTest, InterstitialRule) {
    GamePlayManager* gp = Play();
    ASSERT_NE(gp, nullptr);
    auto* ads = AdsMAXManager::Instance();
    // The configuration is copied, changed and set as a whole, so the settings not named here keep
    // their current values.
    FirebaseConfig cfg = RemoteConfig::Current();
    cfg.AdsInterval = 20;
    cfg.AdsFirstShow = 2;
    RemoteConfig::Set(cfg);
    UserDataService::Instance()->SetUserPlayedCount(5);
    int calls = 0;
    ads->CooldownIntervalAds = 20; // equal to the interval: not yet
    // When no ad is due the callback runs within the call itself, so the count can be checked
    // without stepping.
    gp->ShowFullAds([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    UserDataService::Instance()->SetUserPlayedCount(1);
    ads->CooldownIntervalAds = 50; // below the first-show count
    gp->ShowFullAds([&] { ++calls; });
    EXPECT_EQ(calls, 2);
    // Due: the ad shows, and a shown one is counted.
    UserDataService::Instance()->SetUserPlayedCount(2);
    platform::Hub::Get().script.Push("mediation.ShowInterstitial", platform::Outcome::ClosedAfter(0.5f));
    gp->ShowFullAds([&] { ++calls; });
    // The callback waits until the ad is closed, 0.5 s later; running it at once would let the
    // game go on beneath the ad.
    EXPECT_EQ(calls, 2);
    ASSERT_TRUE(StepUntil([&] { return calls == 3; }, 3));
    // The two calls that showed nothing were not counted, so the stored number is 1 and not 3.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("InterAdsCount", 0), 1);
}

TEST_F(EndOfMatchTest, AnInterstitialThatNeverAnswersEndsAfterSixtySeconds) {
    GamePlayManager* gp = Play();
    ASSERT_NE(gp, nullptr);
    auto* end = Install<EndGameV2Data>(GUIName::GUI_EndGameV2Handler);
    // Many matches played and a long cooldown make the ad due, so the end routine really does stop
    // at it.
    UserDataService::Instance()->SetUserPlayedCount(10);
    AdsMAXManager::Instance()->CooldownIntervalAds = 500;
    platform::Hub::Get().script.Push("mediation.ShowInterstitial", platform::Outcome::Never());
    GameService::Instance()->CurrentSession.reviveCharm = 0;
    gp->Lose(false);
    // 30 * 50 = 1500 frames are 50 s, still short of the 60 s limit. The 12 s allowed next reach
    // 62 s, which leaves room for what runs before the ad.
    rt->StepFrames(30 * 50, kDt); // 50 s
    EXPECT_EQ(end->shows, 0);
    ASSERT_TRUE(StepUntil([&] { return end->shows == 1; }, 12));
    EXPECT_TRUE(Logged("no answer from the interstitial after 60 s"));
}

// The trial fish (nothing in the game sets one yet) is offered after the ad step; the video unlocks
// and selects it, and the end screen follows.
TEST_F(EndOfMatchTest, TrialOfferUnlocksByVideo) {
    GamePlayManager* gp = Play();
    ASSERT_NE(gp, nullptr);
    auto* uds = UserDataService::Instance();
    std::string locked;
    for (const auto& fish : GameConfigManager::Instance()->FishDataConfig.FishDatas)
        if (!uds->IsFishUnlocked(fish.Id)) locked = fish.Id;
    // The loop above keeps the last fish that is still locked. With none locked the offer would
    // have nothing to unlock, so the test stops here.
    ASSERT_FALSE(locked.empty());
    auto* offer = Install<TryAndOfferData>(GUIName::GUI_TryAndOfferHandler);
    auto* end = Install<EndGameV2Data>(GUIName::GUI_EndGameV2Handler);
    gp->tryFishId = locked;
    gp->SettimeGamePlay(0.05f);
    ASSERT_TRUE(StepUntil([&] { return offer->shows == 1; }, 4));
    EXPECT_EQ(offer->data->PopupType, TryAndOfferData::Type::Offer);
    EXPECT_EQ(offer->data->FishId, locked);
    rt->StepFrames(10, kDt);
    EXPECT_EQ(end->shows, 0);            // the offer holds the end screen
    uds->UserData()->skipAdsSession = 1; // the video counts as watched (the tests run offline)
    offer->data->OnUnlock();
    ASSERT_TRUE(StepUntil([&] { return end->shows == 1; }, 5));
    EXPECT_TRUE(uds->IsFishUnlocked(locked));
    EXPECT_EQ(uds->UserData()->FishIdSelected, locked);
}

// The revive-once skill (the sunfish): the first death comes back by itself 3 s later with the
// match still on; the second one ends the match as any death does.
TEST_F(EndOfMatchTest, ReviveOnceSkillBringsTheFishBackThenTheNextDeathEnds) {
    GamePlayManager* gp = Play();
    ASSERT_NE(gp, nullptr);
    NoBots();
    // With no charm and no revive screen, the skill is the only thing left that can bring the fish
    // back.
    GameService::Instance()->CurrentSession.reviveCharm = 0;
    Unregister(GUIName::GUI_ReviveHandler);
    auto* end = Install<EndGameV2Data>(GUIName::GUI_EndGameV2Handler);
    PlayerController* p = gp->Player.get();
    p->Data.FishData.Skills = {SkillEnum::ReviveOncePerGame};
    // A value other than 0 is set so that the check after the revive can see it being reset.
    p->bladeUpgradeCount = 2;
    logs.clear();

    // The death goes through the fish itself and not through gp->Lose, because the skill is looked
    // up on this path; the log line appears before any frame has run.
    p->Killed();
    EXPECT_TRUE(Logged("wait for revive from skill"));
    // 30 frames are 1 s of the 3 s delay, so the fish is hidden and the revive still pending.
    rt->StepFrames(30, kDt); // its remains are out: the fish is hidden, the match goes on
    EXPECT_FALSE(p->gameObject()->activeSelf());
    EXPECT_EQ(gp->CurState(), GameState::Playing);
    ASSERT_TRUE(StepUntil([p] { return !p->isDead; }, FishBehavior::kSkillReviveDelay + 1));
    EXPECT_TRUE(p->gameObject()->activeSelf());
    EXPECT_TRUE(p->IsInited());
    EXPECT_EQ(p->bladeUpgradeCount, 0);
    EXPECT_EQ(gp->CurState(), GameState::Playing);
    EXPECT_EQ(gp->revivesThisMatch, 1);
    EXPECT_EQ(gp->totalRevive, 0); // not a screen revive
    EXPECT_EQ(ResultEvents(), 0);

    p->Killed();
    ASSERT_TRUE(StepUntil([&] { return end->shows == 1; }, DeadWait() + 4));
    EXPECT_FALSE(end->data->IsWin);
    EXPECT_EQ(Count("EventName: game_lose_"), 2);
    // The count stays at 1: the skill is used up after one revive, and the second death led to the
    // end screen.
    EXPECT_EQ(gp->revivesThisMatch, 1);
}

// The clock running out while the skill revive is pending ends the match as a loss, and the late
// revive changes nothing.
TEST_F(EndOfMatchTest, TimeOutDuringASkillReviveIsALoss) {
    GamePlayManager* gp = Play();
    ASSERT_NE(gp, nullptr);
    NoBots();
    GameService::Instance()->CurrentSession.reviveCharm = 0;
    Unregister(GUIName::GUI_ReviveHandler);
    auto* end = Install<EndGameV2Data>(GUIName::GUI_EndGameV2Handler);
    PlayerController* p = gp->Player.get();
    p->Data.FishData.Skills = {SkillEnum::ReviveOncePerGame};
    logs.clear();
    p->Killed();
    // Half a second is shorter than the skill's delay, so the clock reaches 0 while the fish is
    // still dead.
    gp->SettimeGamePlay(0.5f);
    ASSERT_TRUE(StepUntil([&] { return end->shows == 1; }, DeadWait() + 4));
    EXPECT_FALSE(end->data->IsWin);
    EXPECT_EQ(Count("EventName: game_win_"), 0);
    EXPECT_EQ(Count("EventName: game_lose_"), 2);
    // 120 frames are 4 s, so the pending revive has had its moment. It must neither bring the fish
    // back nor be counted, as the result is already out.
    rt->StepFrames(120, kDt); // past the skill's 3 s
    EXPECT_TRUE(p->isDead);
    EXPECT_EQ(gp->revivesThisMatch, 0);
}

TEST_F(EndOfMatchTest, TrialOfferScheduleAndContinuingAsAnotherFish) {
    GamePlayManager* gp = Play();
    ASSERT_NE(gp, nullptr);
    FirebaseConfig cfg = RemoteConfig::Current();
    cfg.offerInfo.sessions = {5, 9, 12, 15};
    cfg.offerInfo.stepOutSession = 4;
    struct Row {
        bool on;
        int played;
        bool shown;
    };
    // Listed counts are offered, and after the last one, 15, each further step of 4 is too: 19 and
    // 23 match, while 17 is only 2 past it. The last row turns the offer off for 9, which is on
    // the list.
    for (Row r : {Row{true, 5, true}, Row{true, 6, false}, Row{true, 15, true}, Row{true, 17, false},
                  Row{true, 19, true}, Row{true, 23, true}, Row{false, 9, false}}) {
        cfg.AB_Offer = r.on;
        RemoteConfig::Set(cfg);
        UserDataService::Instance()->SetUserPlayedCount(r.played);
        EXPECT_EQ(gp->IsShowTry(), r.shown) << r.on << " " << r.played;
    }
    cfg.AB_Offer = true;
    cfg.offerInfo.stepOutSession = 0; // a step of 0 never matches past the list
    RemoteConfig::Set(cfg);
    // 19 was offered above with a step of 4, so the refusal here comes from the step of 0 alone.
    UserDataService::Instance()->SetUserPlayedCount(19);
    EXPECT_FALSE(gp->IsShowTry());

    // Going on as another fish: a copy of its record, with the start shield.
    const auto& fishes = GameConfigManager::Instance()->FishDataConfig.FishDatas;
    const FishData& other = fishes.at(1);
    // The number of skills is noted before the change, since adding the shield to the configured
    // record itself would carry it into later matches.
    size_t skills = other.Skills.size();
    gp->ContinuePlayerWithNewSkin(other.Id);
    PlayerController* p = gp->Player.get();
    EXPECT_EQ(p->Data.FishData.Id, other.Id);
    // The short start shield is added only if the fish does not already have Immortal10s, so
    // exactly 0 or 1 of it is expected.
    EXPECT_EQ(std::count(p->Data.FishData.Skills.begin(), p->Data.FishData.Skills.end(), SkillEnum::FirstPlayImmortal5s),
              std::count(other.Skills.begin(), other.Skills.end(), SkillEnum::Immortal10s) ? 0 : 1);
    EXPECT_EQ(other.Skills.size(), skills) << "the configured record stays as authored";
}
