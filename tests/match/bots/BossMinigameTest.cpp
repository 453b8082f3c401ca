/*
 * Runs the challenges that come with a boss and checks items, counters, countdown, panel and what
 * becomes of the player. A test first boots a match, which fills the pointers the other helpers
 * use, then starts a challenge in a chosen mode, hands items straight to the player's collision
 * handler and lets time pass. Tests that loop over cases drop the whole runtime after each round,
 * so those pointers are stale until the next match is booted.
 */
#include <string>
#include <vector>

#include "framework/Utils/Pool.h"
#include "match/bosses/BossController.h"
#include "match/controller/MatchFixture.h"
#include "match/goldenfish/GoldenFish.h"
#include "match/hud/UIGamePlay.h"
#include "match/pickups/Collectable.h"

namespace {
using Mode = MiniGameMode;
using Type = Collectable::TypeCollect;

// A match on "maya" (challenges on) without bots; the test brings the boss and rolls for it.
class BossMinigameTest : public MatchTest {
protected:
    // Returns void because gtest's ASSERT macros return from the function they stand in.
    void Play(const std::string& map = "maya") {
        FinishTutorials();
        ASSERT_NE(Boot(), nullptr);
        gp = StartMatch(map);
        ASSERT_TRUE(StepUntil([this] { return gp->CurState() == GameState::Playing; }, 2));
        NoBots();
        manager = BotManager::Instance();
        player = gp->Player.get();
        hud = gp->UIGame.get();
        player->TeleportFishToPos({0, 0});
        player->Move({0, 0});
    }

    // The boss comes with `mode`; it is parked far off and held still so it eats nobody.
    BossController* Challenge(Mode mode) {
        // Chosen by hand so that a test does not depend on chance. It has to be set before
        // CheckSpawnMinigame below starts the challenge.
        manager->currentMiniGame = mode;
        BossController* boss = manager->SpawnBossNow(manager->CurrentMapData);
        if (boss) {
            boss->TeleportFishToPos({-1000, -1000});
            boss->SetEnabled(false);
        }
        // Also runs when no boss came, and null is then returned, so a test that needs the boss
        // asserts on the result.
        manager->CheckSpawnMinigame();
        return boss;
    }
    // Builds a new list at each call, in the order of minigameCollectItem, leaving out entries
    // whose object is gone.
    std::vector<Collectable*> Items() {
        std::vector<Collectable*> out;
        for (auto& go : manager->minigameCollectItem)
            if (go) out.push_back(go->GetComponent<Collectable>());
        return out;
    }
    // The player's mouth meets the pick-up.
    void Take(Collectable* c) { player->OnCollideCollectable(c); }
    // Adding 0.5 rounds to the nearest frame before the cast cuts the fraction: 0.4 s gives 12.5
    // and so 12 frames, even if the product falls just short of 12.
    void Seconds(float s) { rt->StepFrames(static_cast<int>(s * 30 + 0.5f), kDt); }
    std::string Count1() const { return hud->txtMinigameQuestCount1->text(); }
    std::string Count2() const { return hud->txtMinigameQuestCount2->text(); }
    bool PanelShown() const { return hud->minigameRoot->activeSelf(); }

    GamePlayManager* gp = nullptr;
    BotManager* manager = nullptr;
    PlayerController* player = nullptr;
    UIGamePlay* hud = nullptr;
};

TEST_F(BossMinigameTest, FiveSoulsLiveAndFourKill) {
    for (int souls : {5, 4}) {
        SCOPED_TRACE(souls);
        Play();
        Challenge(Mode::Minigame1CollectSouls);
        ASSERT_EQ(Items().size(), 5u);
        EXPECT_TRUE(PanelShown());
        EXPECT_TRUE(hud->blackFill->activeSelf());
        EXPECT_EQ(Count1(), "0/5");
        EXPECT_EQ(hud->txtMinigameTime->text(), "10");
        Seconds(2.5f);
        // 7.5 s are left and 8 is shown: a part of a second counts as a whole one.
        EXPECT_EQ(hud->txtMinigameTime->text(), "8");
        // Each round asks for a fresh list with a higher index, which relies on taken souls
        // keeping their place in it.
        for (int i = 0; i < souls; ++i) Take(Items()[static_cast<size_t>(i)]);
        EXPECT_EQ(Count1(), std::to_string(souls) + "/5");
        // The fifth soul ends the challenge at once, without waiting for the countdown.
        EXPECT_EQ(manager->inMinigame, souls < 5);
        // 2.5 + 8 = 10.5 s, past the countdown of 10. With five souls the same time passes without
        // harm.
        Seconds(8);
        EXPECT_FALSE(manager->inMinigame);
        EXPECT_FALSE(PanelShown());
        EXPECT_EQ(player->isDead, souls < 5);
        EXPECT_EQ(Logged("complete minigame 1"), souls == 5);
        EXPECT_EQ(Logged("minigame timeout"), souls < 5);
        rt.reset();
        // The log outlives the runtime. Without this the round with four souls would still find
        // the completion line of the first.
        logs.clear();
    }
}

// The time-out's death is for a living player in play: not one whose match the clock has ended,
// nor one already dead (the revive offer open).
TEST_F(BossMinigameTest, TheTimeOutSparesAPlayerWhoIsNotInPlay) {
    for (bool died : {false, true}) {
        SCOPED_TRACE(died);
        Play();
        Challenge(Mode::Minigame1CollectSouls);
        Seconds(9.5f); // a death this close to the time-out leaves the match up until then
        // Stays null when the clock ends the match, and must then still be null after the
        // time-out.
        engine::GameObject* clone = nullptr;
        if (died) {
            player->Killed();
            clone = player->CloneFishBeforeKilled.get();
            ASSERT_NE(clone, nullptr);
        } else {
            gp->Lose(false); // the clock ends the match before the souls are in
        }
        ASSERT_NE(gp->CurState(), GameState::Playing);
        // Half a second of the countdown is left, and it runs out even though the match is no
        // longer in Playing.
        ASSERT_TRUE(StepUntil([this] { return Logged("minigame timeout"); }, 5));
        EXPECT_TRUE(Logged("minigame timeout"));
        EXPECT_EQ(player->isDead, died);
        EXPECT_EQ(player->CloneFishBeforeKilled.get(), clone); // no second death
        rt.reset();
        logs.clear();
    }
}

TEST_F(BossMinigameTest, GrowthChallengeWorksOnTheStoredPoints) {
    for (bool boosted : {false, true}) {
        SCOPED_TRACE(boosted);
        Play();
        player->SetScalePoint(200);
        if (boosted) player->x3PointBoostTime = 30;
        ASSERT_FLOAT_EQ(player->ScalePoint(), boosted ? 400 : 200);
        Challenge(Mode::Minigame3);
        // The start brings the stored 200 down to 100, and the three pick-ups raise it to 400, the
        // same in both rounds. RealScalePoint is compared because ScalePoint would count the boost
        // in: it reads 400 for a stored 200.
        EXPECT_FLOAT_EQ(player->RealScalePoint(), 100);
        EXPECT_FLOAT_EQ(player->CurEnergy(), static_cast<float>(player->Data.FishData.MaxEnergy));
        ASSERT_EQ(Items().size(), 3u);
        // The loop holds one list from start to end, so it does not matter what the last pick-up
        // does to the manager's own list when it ends the challenge.
        for (Collectable* c : Items()) Take(c);
        EXPECT_FLOAT_EQ(player->RealScalePoint(), 400);
        EXPECT_FALSE(manager->inMinigame);
        EXPECT_FALSE(player->isDead);
        rt.reset();
    }
}

TEST_F(BossMinigameTest, ErasersSendTheBossAwayWithANotice) {
    Play();
    BossController* boss = Challenge(Mode::Minigame4_Eraser);
    ASSERT_NE(boss, nullptr);
    ASSERT_EQ(Items().size(), 2u);
    EXPECT_EQ(Count1(), "0/1");
    EXPECT_EQ(Count2(), "0/1");
    // Taken in reverse order: the second item fills the second counter and leaves the first alone,
    // and one of the two is not enough to end the challenge.
    Take(Items()[1]);
    EXPECT_EQ(Count2(), "1/1");
    EXPECT_EQ(Count1(), "0/1");
    EXPECT_TRUE(manager->inMinigame);
    int left = manager->bossesLeft;
    Take(Items()[0]);
    // The boss counts as having left, and the wait for the next one is set to the map's interval
    // again.
    EXPECT_EQ(manager->bossesLeft, left + 1);
    EXPECT_FALSE(boss->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(manager->bossSpawnInterval, manager->GetSpawnBossInterval());
    EXPECT_FALSE(manager->inMinigame);
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(hud->txtMinigameExplain->text(), "The boss is gone!");
    // The notice keeps the panel open after the challenge is over. It is still up after 1.8 s and
    // gone after 1.8 + 0.4 = 2.2 s.
    Seconds(1.8f);
    EXPECT_TRUE(PanelShown());
    Seconds(0.4f);
    EXPECT_FALSE(PanelShown());
}

TEST_F(BossMinigameTest, TheCursedFishIsGoneAtTheTimeOut) {
    for (bool caught : {false, true}) {
        SCOPED_TRACE(caught);
        Play();
        Challenge(Mode::Minigame2CursedFish);
        // Held as a Ref because it turns false once the fish is destroyed, which the end of the
        // test checks; a raw pointer could not tell.
        engine::Ref<GoldenFish> cursed = manager->minigame2GoldenFish;
        ASSERT_TRUE(cursed);
        EXPECT_EQ(cursed->booster, GoldenFish::GoldenFishBooster::Minigame2Fish);
        EXPECT_EQ(Count1(), "0/1");
        if (caught) player->OnCollideGoldenFish(cursed.get());
        EXPECT_EQ(player->canEatBoss, caught);
        Seconds(5);
        EXPECT_TRUE(manager->inMinigame); // no pick-up ends it
        // 5 + 5.5 = 10.5 s, past the countdown. Unlike with the souls, letting the time run out
        // costs no life, caught or not.
        Seconds(5.5f);
        EXPECT_FALSE(manager->inMinigame);
        EXPECT_FALSE(cursed);
        EXPECT_FALSE(player->isDead);
        rt.reset();
    }
}

TEST_F(BossMinigameTest, OrdinaryPickUpsDoNotCount) {
    Play();
    Challenge(Mode::Minigame1CollectSouls);
    // The coin goes through the same handler as a soul while the challenge is running, so the
    // counter has to tell them apart by kind.
    engine::GameObject* coin = PoolManager::GetPoolByName("coin_collect")->GetPooledObject(true);
    auto* c = coin->GetComponent<Collectable>();
    c->Init(0, 0, Type::coin);
    Take(c);
    EXPECT_EQ(manager->currentMinigame1Point, 0);
    EXPECT_EQ(Count1(), "0/5");
}

TEST_F(BossMinigameTest, ANewBossEndsTheRunningChallengeQuietly) {
    Play();
    Challenge(Mode::Minigame1CollectSouls);
    // Copied before the second challenge starts, since Items() will then list the new pick-ups.
    std::vector<Collectable*> souls = Items();
    Seconds(5);
    Challenge(Mode::Minigame3);
    for (Collectable* s : souls) EXPECT_FALSE(s->gameObject()->activeSelf());
    EXPECT_FALSE(player->isDead);
    EXPECT_EQ(Count1(), "0/3");
    Seconds(5.5f); // the first countdown would have ended the new one by now
    EXPECT_TRUE(manager->inMinigame);
    EXPECT_EQ(hud->txtMinigameTime->text(), "5");
    // The new challenge has its own full countdown: 5.5 s in, 4.5 s are left and shown as 5, and
    // these 5 s take it to 10.5.
    Seconds(5);
    EXPECT_FALSE(manager->inMinigame);
}

// The real boss routine: the roll, the entry and the lay-out, or none of it without challenges.
TEST_F(BossMinigameTest, ABossBringsAChallengeOnlyWhereTheMapHasThem) {
    for (const char* map : {"maya", "default"}) {
        SCOPED_TRACE(map);
        Play(map);
        // Read from the map's data, so the expectations follow the setting and not the map's name.
        bool on = manager->CurrentMapData->enableMinigame;
        // Play left the manager held still; its own routine has to run here, with a short interval
        // to bring the boss soon.
        manager->SetEnabled(true);
        manager->bossSpawnInterval = 0.05f;
        ASSERT_TRUE(StepUntil([this] { return manager->bossesEntered == 1; }, 6));
        EXPECT_EQ(manager->inMinigame, on);
        EXPECT_EQ(manager->currentMiniGame != Mode::None, on);
        EXPECT_EQ(PanelShown(), on);
        // A count rather than a flag, so laying the items out twice would show.
        EXPECT_EQ(manager->minigamesLaidOut, on ? 1 : 0);
        if (!on) {
            // Looks through the pools themselves, because an item switched on but never listed by
            // the manager would not appear in Items().
            for (const char* pool : {"minigame1_item", "minigame3_item", "minigame4_item1", "minigame4_item2"})
                for (auto& item : PoolManager::GetPoolByName(pool)->pooledObjects)
                    EXPECT_FALSE(item->activeSelf()) << pool;
        }
        rt.reset();
    }
}

} // namespace
