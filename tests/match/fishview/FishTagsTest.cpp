/*
 * Checks what hangs on or falls from a fish: name tags, level tags and remains. The tag tests
 * build a tag straight from its template and read its texts and child objects, with no pool
 * between. Level tags take their colour from a comparison with the match's player, which is why
 * the fixture spawns a player with 100 points and registers it before any tag is made. The remains
 * test goes through pools instead, killing fish and stepping the clock to see pieces come and go.
 */
#include <gtest/gtest.h>

#include "engine/ui/Graphic.h"
#include "engine/ui/UIVisualState.h"
#include "match/fish/FishFixture.h"
#include "match/fish/view/FishLevel.h"
#include "match/fish/view/FishName.h"
#include "match/fish/view/FishRemains.h"
#include "match/player/PlayerController.h"

using engine::GameObject;

namespace {
class FishTags : public FishTest {
protected:
    PlayerController* player = nullptr;
    void SetUp() override {
        FishTest::SetUp();
        player = SpawnFish<PlayerController>(100, {0, 0});
        // The tags find the player through the match, so it has to be set before LevelTag calls
        // Init.
        match->Player.Reset(player);
    }
    FishLevel* LevelTag(int level, bool isPlayer, bool isBoss) {
        auto* tag = FishLevel::BuildTemplate(nullptr)->GetComponent<FishLevel>();
        tag->Init(level, isPlayer, isBoss);
        return tag;
    }
    // Returns the raw text, including the colour markup around the digits, so the tests compare
    // colour and number together.
    static std::string Text(FishLevel* tag) { return tag->levelText->text(); }
};
} // namespace

TEST_F(FishTags, NamesAreCutByCodePoints) {
    struct Case {
        std::string name, shown;
    };
    // Each kana takes three bytes in UTF-8, so these 15 characters are 45 bytes; counting or
    // cutting by bytes would give another result.
    const std::string ja15 =
        "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88\xE3\x81\x8A"
        "\xE3\x81\x8B\xE3\x81\x8D\xE3\x81\x8F\xE3\x81\x91\xE3\x81\x93"
        "\xE3\x81\x95\xE3\x81\x97\xE3\x81\x99\xE3\x81\x9B\xE3\x81\x9D"; // 15 kana
    // 14 characters stay whole and 15 are cut to the first 13 plus three dots. The substring
    // length 13 * 3 is that same cut, expressed in bytes.
    const Case cases[] = {
        {"", ""},
        {"FourteenChars!", "FourteenChars!"},
        {"FifteenCharsXYZ", "FifteenCharsX..."},
        {ja15, ja15.substr(0, 13 * 3) + "..."},
    };
    for (const Case& c : cases) EXPECT_EQ(FishName::GetMaxNameStr(c.name, FishName::MaxNameLength), c.shown) << c.name;
    auto* tag = FishName::BuildTemplate(nullptr)->GetComponent<FishName>();
    tag->Init(ja15, "VN");
    EXPECT_EQ(engine::ui::Utf8Length(tag->NameText->text()), 16u);
    EXPECT_TRUE(tag->FlagImage->gameObject()->activeSelf());
    tag->Init("Bob", "");
    EXPECT_FALSE(tag->FlagImage->gameObject()->activeSelf()) << "no country, no flag";
}

TEST_F(FishTags, TopThreeWearACrownInsteadOfTheFlag) {
    auto* tag = FishName::BuildTemplate(nullptr)->GetComponent<FishName>();
    tag->Init("Ann", "JP");
    // Ranks start at 1 and the crown list at 0, so rank 3 shows crown 2. Rank 4 below falls
    // outside the list and brings the flag back.
    tag->SetCrown(3);
    EXPECT_FALSE(tag->FlagImage->gameObject()->activeSelf());
    ASSERT_TRUE(tag->fishCrown->gameObject()->activeSelf());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tag->fishCrown->crownList[i]->activeSelf(), i == 2);
    tag->SetCrown(4);
    EXPECT_TRUE(tag->FlagImage->gameObject()->activeSelf());
    EXPECT_FALSE(tag->fishCrown->gameObject()->activeSelf());
    // The rank has to survive hiding: showing the tag again brings the crown back with no new
    // SetCrown call.
    tag->SetCrown(1);
    tag->SetActive(false); // the fish is hidden, as after a win
    EXPECT_FALSE(tag->fishCrown->gameObject()->activeSelf());
    tag->SetActive(true);
    EXPECT_TRUE(tag->fishCrown->gameObject()->activeSelf());
}

TEST_F(FishTags, APooledTagRepaintsItsFlagForTheNextNation) {
    auto* tag = FishName::BuildTemplate(nullptr)->GetComponent<FishName>();
    auto activeParts = [&] {
        int n = 0;
        // The search starts at the flag object itself, so the flag's own image is left out of the
        // count. Passing false skips parts that are inactive.
        for (auto* part : tag->FlagImage->gameObject()->GetComponentsInChildren<engine::ui::Image>(false))
            if (part != tag->FlagImage.get()) ++n;
        return n;
    };
    tag->Init("Ann", "US");
    EXPECT_EQ(activeParts(), 4) << "stripes and the canton";
    tag->Init("Ken", "JP");
    EXPECT_EQ(activeParts(), 1) << "the sun alone; the stripes of the last nation are gone";
    EXPECT_EQ(tag->FlagImage->color, engine::Color::white());
    tag->SetActive(false);
    // Passing true also reaches inactive parts, so leftovers from the first nation are checked
    // too.
    for (auto* part : tag->FlagImage->gameObject()->GetComponentsInChildren<engine::ui::Image>(true))
        EXPECT_FALSE(part->enabled()) << "a hidden tag leaves no part of its flag on screen";
}

TEST_F(FishTags, PointsAreColouredAgainstThePlayer) {
    ASSERT_EQ(player->ScalePoint(), 100.f);
    const std::string green = FishLevel::GREEN, red = FishLevel::RED;
    // Equal points give plain text, fewer points than the player's 100 give green and more give
    // red, with a comma between thousands.
    EXPECT_EQ(Text(LevelTag(100, false, false)), "100");
    EXPECT_EQ(Text(LevelTag(60, false, false)), green + "60</color>");
    EXPECT_EQ(Text(LevelTag(2500, false, false)), red + "2,500</color>");
    EXPECT_EQ(Text(LevelTag(60, true, false)), "60") << "the player's own tag stays plain";
    FishLevel* boss = LevelTag(9000, false, true);
    EXPECT_EQ(Text(boss), red + "9,000</color>");
    // The boss still has 9,000 points against 100, so the switch to green comes from this flag and
    // not from the comparison. The test asks for the repaint itself.
    player->canEatBoss = true;
    boss->RefreshColor();
    EXPECT_EQ(Text(boss), green + "9,000</color>");

    // a tag follows the player's points while it is enabled, and never once it is gone
    FishLevel* follower = LevelTag(150, false, false);
    EXPECT_EQ(Text(follower), red + "150</color>");
    player->SetScalePoint(200);
    EXPECT_EQ(Text(follower), green + "150</color>");
    follower->gameObject()->SetActive(false);
    // At 100 points the tag's 150 would turn red if it were still told, so staying green shows
    // that disabling it ended the updates.
    player->SetScalePoint(100);
    EXPECT_EQ(Text(follower), green + "150</color>") << "a returned tag is not told";
    engine::DestroyImmediate(boss->gameObject());
    player->SetScalePoint(120); // a destroyed tag is never called
    SUCCEED();
}

TEST_F(FishTags, RemainsSpreadAndGoBackAfterTwoSeconds) {
    RegisterRemainsTemplates();
    for (const char* p : {"fishMeat1", "fishMeat2", "fishMeat3"}) AddPool(p, p, 4);
    AddPool("sharkBone", "sharkBone", 1);
    AddPool("redBossBone", "redBossBone", 1);
    struct Case {
        int kills;
        bool boss;
        int pieces;
    };
    // A plain fish drops 3 pieces, a boss 2 more, and 40 kills add 7: 3, 5, 10 and 12.
    for (Case c : {Case{0, false, 3}, Case{0, true, 5}, Case{40, false, 10}, Case{40, true, 12}}) {
        SCOPED_TRACE(std::to_string(c.kills) + (c.boss ? " boss" : ""));
        // SpawnFish raises the counter, so each round gets a record id of its own.
        FishBase record = Record(10 + spawned);
        record.IsBoss = c.boss;
        FishBehavior* fish = SpawnFish(10, {4, 2}, record);
        fish->CurKill = c.kills;
        fish->Killed();
        // After 0.4 seconds the pieces are out; 2 more seconds bring the total to 2.4, past their
        // lifetime, so the pools must be empty again for the next round.
        StepSeconds(0.4f);
        // The three kinds are summed, so the split between them does not matter.
        int meat = ActiveInPool("fishMeat1") + ActiveInPool("fishMeat2") + ActiveInPool("fishMeat3");
        EXPECT_EQ(meat, c.pieces);
        EXPECT_EQ(ActiveInPool(c.boss ? "redBossBone" : "sharkBone"), 1);
        StepSeconds(2.f);
        EXPECT_EQ(ActiveInPool("fishMeat1") + ActiveInPool("fishMeat2") + ActiveInPool("fishMeat3"), 0);
        EXPECT_EQ(ActiveInPool("sharkBone") + ActiveInPool("redBossBone"), 0);
    }
    for (const char* p : {"fishMeat1", "fishMeat2", "fishMeat3"})
        for (auto& go : PoolManager::GetPoolByName(p)->pooledObjects)
            if (go->transform()->parent()) {
                EXPECT_EQ(go->transform()->parent(), PoolManager::ObjectsContainerTransform());
            }
}

TEST_F(FishTags, TheBoosterBadgeShowsTheRunningBooster) {
    using B = GoldenFish::GoldenFishBooster;
    FishLevel* tag = LevelTag(10, false, false);
    EXPECT_FALSE(tag->boosterVS->gameObject()->activeSelf());
    tag->ActiveBooster(true, B::x3Point);
    EXPECT_TRUE(tag->boosterVS->gameObject()->activeSelf());
    // The booster's enum value serves directly as the index of the visual state.
    EXPECT_EQ(tag->boosterVS->CurrentState(), static_cast<int>(B::x3Point));
    tag->ActiveBooster(true, B::None);
    EXPECT_FALSE(tag->boosterVS->gameObject()->activeSelf());
}
