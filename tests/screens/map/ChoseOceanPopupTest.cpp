/*
 * Checks the popups that offer an ocean for play: what they take from the ocean's record, how they
 * preview its boss and what their buttons do. The fixture opens the map first, because the popups
 * are reached through it; a test then typically edits a record, calls Show with the ocean's id and
 * reads the widgets at once, with no frame in between. Edits have to come before Show, since that
 * is when the record is read. One test taps an ocean on the map instead, so that the choice of
 * popup is covered too.
 */
#include "tests/screens/map/MapFixture.h"

#include "engine/physics/Physics2D.h"
#include "engine/render/Renderers.h"
#include "match/fish/view/FishBody.h"

class ChoseOceanPopupTest : public MapTest {
protected:
    // The base SetUp has to run first, since OpenMap needs the running game. The fatal assertion
    // makes GoogleTest skip the test body if the map did not open, so the tests can use map
    // unchecked.
    void SetUp() override {
        MapTest::SetUp();
        map = OpenMap();
        ASSERT_NE(map, nullptr);
    }
    ChoseOceanPopup* Plain() { return map->choseMapPopup.get(); }
    // The cast gives null if the map holds another kind of popup here; the tests use the result
    // unchecked.
    ChoseOceanGoldenPopup* Golden() { return dynamic_cast<ChoseOceanGoldenPopup*>(map->choseGoldenMapPopup.get()); }
    ChoseOceanCustomObjPopup* Custom() {
        return dynamic_cast<ChoseOceanCustomObjPopup*>(map->choseMapCustomDescPopup.get());
    }
    static bool Active(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
    MapOcean* map = nullptr;
};

TEST_F(ChoseOceanPopupTest, KeepsThePreviewOfTheSameBossAndReplacesAnother) {
    Plain()->Show("atlantic");
    engine::GameObject* kraken = Plain()->bossGo.get();
    ASSERT_NE(kraken, nullptr);
    EXPECT_EQ(kraken->name, "krakenBoss");
    EXPECT_EQ(kraken->layer, engine::LayerMask::NameToLayer("MapUI"));
    EXPECT_NE(kraken->GetComponent<FishBody>(), nullptr);
    EXPECT_EQ(kraken->GetComponent<FishBody>()->CurState(), FishState::Idle);
    EXPECT_FLOAT_EQ(Plain()->BossParent->localScale().x, 70.f);
    Plain()->Hide();
    Plain()->Show("atlantic");
    // The same address after Hide and Show means that the preview was kept, not built again.
    EXPECT_EQ(Plain()->bossGo.get(), kraken);
    // A Ref turns false once its object is destroyed, which a raw pointer cannot tell. This one
    // watches the kraken go while Show swaps in the other boss.
    engine::Ref<engine::GameObject> old(kraken);
    Plain()->Show("default");
    EXPECT_FALSE(old);
    ASSERT_NE(Plain()->bossGo.get(), nullptr);
    EXPECT_EQ(Plain()->bossGo->name, "anglerBoss");
    EXPECT_TRUE(Plain()->gameObject()->activeSelf());
}

TEST_F(ChoseOceanPopupTest, GoldenFishFollowTheOceansList) {
    Golden()->Show("lostship"); // the turtle, the puffer and the starfish
    std::map<std::string, bool> shown;
    // Keyed by name, so the order of the fish does not matter, while a missing or extra one still
    // fails the comparison.
    for (auto& fish : Golden()->goldenFish) shown[fish->name] = fish->activeSelf();
    EXPECT_EQ(shown, (std::map<std::string, bool>{{"GoldenCoccosteus", false},
                                                  {"GoldenPufferFish", true},
                                                  {"GoldenStarFish", true},
                                                  {"GoldenTurtle", true}}));
    MapRecord("lostship").goldenFishList.clear();
    // With the list emptied, Show must switch off the three fish that the first showing left on.
    Golden()->Show("lostship");
    for (auto& fish : Golden()->goldenFish) EXPECT_FALSE(fish->activeSelf()) << fish->name;
}

TEST_F(ChoseOceanPopupTest, SkeletalBossesPlayOnTheSkeletalGraphicSpriteOnesAsThemselves) {
    // Gives lostship a boss with a skeleton, so that the golden popup has to use its skeletal
    // graphic.
    MapRecord("lostship").BossId = "krakenBoss";
    Golden()->Show("lostship");
    ASSERT_NE(Golden()->bossSpine.get(), nullptr);
    EXPECT_TRUE(Golden()->bossSpine->gameObject()->activeSelf());
    // The boss object still exists, as its body supplies the skeleton data compared below, but it
    // is off so that the boss does not appear twice.
    EXPECT_FALSE(Golden()->bossGo->activeSelf());
    EXPECT_EQ(Golden()->bossSpine->AnimationName, "Idle");
    EXPECT_TRUE(Golden()->bossSpine->loop);
    EXPECT_EQ(Golden()->bossSpine->skeletonDataAsset, Golden()->BossBody()->GetSkeletonAnimation()->skeletonDataAsset);
    // The graphic wears the body's bones, drawn on "MapUI" at the preview's scale.
    engine::Transform* bone = Golden()->bossSpine->transform()->Find("bone_body");
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(bone->gameObject()->layer, engine::LayerMask::NameToLayer("MapUI"));
    EXPECT_FLOAT_EQ(Golden()->bossSpine->transform()->localScale().x, 70.f);
    // The plain popup puts the scale of 70 on the parent. Here the graphic or the boss itself
    // carries it and the parent stays at 1, so the factor is not applied twice.
    EXPECT_FLOAT_EQ(Golden()->BossParent->localScale().x, 1.f);

    Golden()->Show("halloween"); // the pumpkin: a sprite body
    EXPECT_FALSE(Golden()->bossSpine->gameObject()->activeSelf());
    EXPECT_TRUE(Golden()->bossGo->activeSelf());
    EXPECT_EQ(Golden()->bossGo->name, "pumpkinBoss");
    EXPECT_FLOAT_EQ(Golden()->bossGo->transform()->localScale().x, 70.f);
}

TEST_F(ChoseOceanPopupTest, CustomDescriptionsShowTheirObjectAndKeepTheBossInsideTheFrame) {
    MapData& ocean = MapRecord("default");
    ocean.UI_showChooseDecription = true;
    ocean.descriptionGameobjName = "desc_event";
    // The tap picks the popup from the record, so both fields above must be set before it.
    Entry("default")->OnChildClicked();
    ASSERT_EQ(map->activePopup.get(), Custom());
    EXPECT_EQ(LogCount("[Map] show ChoseOceanCustomObjPopup default"), 1);
    for (auto& object : Custom()->objects)
        EXPECT_EQ(object->activeSelf(), object->name == "desc_event") << object->name;
    FishBody* body = Custom()->BossBody();
    ASSERT_NE(body, nullptr);
    auto sprites = body->GetAnimator()->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true);
    // Without this check an empty list would let the loop below pass with nothing tested.
    ASSERT_FALSE(sprites.empty());
    for (auto* sprite : sprites) EXPECT_EQ(sprite->maskInteraction, engine::SpriteMaskInteraction::VisibleInsideMask);
    EXPECT_FALSE(Custom()->bossSpine->gameObject()->activeSelf());
}

TEST_F(ChoseOceanPopupTest, TitleAndMessageComeFromTheRecord) {
    EXPECT_EQ(OceanTitleKey("Coral Bay"), "CORAL_BAY");
    EXPECT_EQ(OceanTitleKey("Maya Ruins"), "MAYA_RUINS");
    // The record holds a backslash followed by the letter n, two characters, which the popup must
    // turn into a real line break.
    MapRecord("default").Message = "Eat them all.\\nBeware the angler!";
    Plain()->Show("default");
    EXPECT_EQ(Plain()->titleText->text(), "Coral Bay");
    EXPECT_EQ(Plain()->messageText->text(), "Eat them all.\nBeware the angler!");
    Plain()->Show("maya");
    EXPECT_EQ(Plain()->titleText->text(), "Maya Ruins");
    // An ocean without a message must clear the text left by the previous showing.
    EXPECT_EQ(Plain()->messageText->text(), "");
}

TEST_F(ChoseOceanPopupTest, AMissingBossLeavesThePopupWithoutAPreview) {
    MapRecord("lostship").BossId = "nobodyBoss";
    // Cleared here so that the count of 1 below covers this Show alone.
    engine::Debug::ClearHistory();
    Golden()->Show("lostship");
    EXPECT_TRUE(Golden()->gameObject()->activeSelf());
    EXPECT_EQ(Golden()->bossGo.get(), nullptr);
    EXPECT_FALSE(Golden()->bossSpine->gameObject()->activeSelf());
    EXPECT_EQ(LogCount("[Map] no boss preview for 'nobodyBoss'"), 1);
    // Play still reports the ocean, once per showing.
    std::vector<std::string> played;
    // The callback refers to a local list, so it must not be called after the test ends; the last
    // expectation checks that closing leaves no callback behind.
    Golden()->OnChoseOceanCallback = [&](const std::string& id) { played.push_back(id); };
    Golden()->OnPlayClicked();
    Golden()->OnPlayClicked();
    EXPECT_EQ(played, std::vector<std::string>{"lostship"});
    Golden()->OnCloseClicked();
    EXPECT_FALSE(Golden()->gameObject()->activeSelf());
    EXPECT_FALSE(static_cast<bool>(Golden()->OnChoseOceanCallback));
}
