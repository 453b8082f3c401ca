/*
 * Checks the small companion fish that a fish's record gives it: creation at set-up, the skills
 * they raise, their places around the parent, and who keeps them after a kill. Fish are spawned
 * from records listing mini-fish ids, and the tests read ListMiniFish and the skills held. The
 * kill tests call Killed() on the victim before UpdateKill() on the eater, which is when
 * companions change hands.
 */
#include "SkillsFixture.h"
#include "match/app/GameService.h"

namespace {

using engine::Vector2;
using MiniFish = SkillTest;

// Counts the passes over the mini-fish skills and forwards each call to the base class, so the
// fish still gains its skills as usual.
struct PassCounter : FishBehavior {
    int passes = 0;
    void CheckPassiveSkillMiniFishAtInit(bool isUpgrade) override {
        ++passes;
        FishBehavior::CheckPassiveSkillMiniFishAtInit(isUpgrade);
    }
};

// Installs a fresh config, so fields other than the limit go back to their defaults.
void SetLimit(int limit) {
    FirebaseConfig config;
    config.LimitMiniFishEndlessMode = limit;
    GameService::Instance()->SetFirebaseRemoteConfig(config);
}

TEST_F(MiniFish, SetUpCreatesTheRecordsMiniFishAndRaisesTheirSkills) {
    auto* none = SpawnFish<PassCounter>(50, {}, WithSkills(1, {}));
    EXPECT_TRUE(none->ListMiniFish.empty());
    EXPECT_EQ(none->passes, 0);

    auto* two = SpawnFish<PassCounter>(50, {}, WithSkills(2, {}, {"mini_flash", "mini_flash"}));
    EXPECT_EQ(two->ListMiniFish.size(), 2u);
    // Two companions need one pass, not one each, and the pair ends with the second flash skill in
    // place of the first.
    EXPECT_EQ(two->passes, 1);
    EXPECT_FALSE(Holds(two, SkillEnum::MiniFlashFish1));
    EXPECT_TRUE(Holds(two, SkillEnum::MiniFlashFish2));

    // Past the ladder's top: joins without a change, with one log line.
    auto* three = SpawnFish(50, {}, WithSkills(3, {}, {"mini_flash", "mini_flash", "mini_flash"}));
    EXPECT_EQ(three->ListMiniFish.size(), 3u);
    EXPECT_TRUE(Logged("Is max level = 1 ?= 1"));

    // An unknown id is skipped.
    auto* odd = SpawnFish(50, {}, WithSkills(4, {}, {"mini_nobody", "mini_sushi"}));
    EXPECT_EQ(odd->ListMiniFish.size(), 1u);
    EXPECT_TRUE(Holds(odd, SkillEnum::MiniSushiFish1));
}

TEST_F(MiniFish, TheFormationSpreadsAngleAndLag) {
    FishBehavior* fish = SpawnFish(50, {}, WithSkills(1, {}, {"mini_sushi", "mini_sushi", "mini_sushi", "mini_sushi"}));
    std::vector<std::pair<float, float>> places;
    for (auto& m : fish->ListMiniFish) places.emplace_back(m->offsetAngle, m->smoothTime);
    ASSERT_EQ(places.size(), 4u);
    EXPECT_FLOAT_EQ(places[0].first, -60);
    EXPECT_FLOAT_EQ(places[0].second, 0.5f);
    EXPECT_FLOAT_EQ(places[1].first, 0);
    EXPECT_FLOAT_EQ(places[1].second, 0.7f);
    // The fourth fish returns to the first one's angle but with a lag of 0.8 instead of 0.5, so
    // the two do not move as one.
    EXPECT_FLOAT_EQ(places[3].first, -60);
    EXPECT_FLOAT_EQ(places[3].second, 0.8f);

    // They trail their parent.
    fish->Move({1, 0});
    StepSeconds(3);
    for (auto& m : fish->ListMiniFish)
        EXPECT_LT(Vector2::Distance(m->transform()->position(), fish->CurPosition()), 5.f);
}

TEST_F(MiniFish, AKillTakesOverTheVictimsMiniFishUpToTheLimit) {
    struct Case {
        // The eater takes what fits under the limit: with a limit of 3 and two of its own it takes
        // one of the victim's three, and with 12 and none it takes all three.
        int limit, eaterHas;
        size_t taken;
    };
    for (Case c : {Case{3, 3, 0}, Case{3, 2, 1}, Case{12, 0, 3}}) {
        SCOPED_TRACE(std::to_string(c.limit) + "/" + std::to_string(c.eaterHas));
        SetLimit(c.limit);
        std::vector<std::string> own(static_cast<size_t>(c.eaterHas), "mini_sushi");
        FishBehavior* eater = SpawnFish(300, {-10, 0}, WithSkills(1, {}, own));
        FishBehavior* victim = SpawnFish(50, {10, 0}, WithSkills(2, {}, {"mini_flash", "mini_flash", "mini_flash"}));
        std::vector<MinifishBehavior*> theirs;
        // The pointers are copied before the kill, because the victim's list may change when its
        // companions are handed over.
        for (auto& m : victim->ListMiniFish) theirs.push_back(m.get());
        victim->Killed();
        eater->UpdateKill(victim);
        EXPECT_EQ(eater->ListMiniFish.size(), own.size() + c.taken);
        size_t recycled = 0;
        for (MinifishBehavior* m : theirs) recycled += m->gameObject()->activeSelf() ? 0 : 1;
        // Those not taken are switched off: when one is taken, two must be inactive.
        EXPECT_EQ(recycled, 3 - c.taken);
        // Both fish are removed at once because the next case spawns new ones with the same ids.
        engine::DestroyImmediate(eater->gameObject());
        engine::DestroyImmediate(victim->gameObject());
    }
}

TEST_F(MiniFish, ThePlayerKeepsItsMiniFishForTheRevive) {
    FishBehavior* eater = SpawnFish(300, {-10, 0});
    FishBehavior* player = SpawnFish(50, {10, 0}, WithSkills(0, {}, {"mini_sushi"}));
    // The flag must be set before the kill, as it makes the eater leave these companions alone.
    player->isPlayer = true;
    player->Killed();
    eater->UpdateKill(player);
    EXPECT_TRUE(eater->ListMiniFish.empty());
    ASSERT_EQ(player->ListMiniFish.size(), 1u);
    EXPECT_TRUE(player->ListMiniFish.front()->gameObject()->activeSelf());
}

} // namespace
