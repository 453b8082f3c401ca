/*
 * Tests the item hunt and the mask tutorial on the "maya" map by firing the controller's boss
 * event and handing pick-ups straight to the player's collide handler, so no fish has to swim to
 * them. A match is first brought into play, and the stored tutorial flag decides whether the hunt
 * or the tutorial is there. Results are read back from the hunt's count, the panel's animation
 * name and the legendary id selected in the user data. The last two tests call static tutorial
 * functions directly, without PlayMaya.
 */
#include <string>
#include <vector>

#include "MatchFixture.h"
#include "engine/storage/PlayerPrefs.h"
#include "match/arena/EnvironmentManager.h"
#include "match/hud/UIGamePlay.h"
#include "match/minigame/MiniGameSecretJungleHandller.h"
#include "match/pickups/Collectable.h"
#include "match/tutorial/UITutorialSecretJungle.h"

namespace {
using Kind = Collectable::TypeCollect;

class MiniGameSecretJungleTest : public MatchTest {
protected:
    // A match on "maya" in play, without bots; `tutorialDone` decides whether its tutorial runs.
    GamePlayManager* PlayMaya(bool tutorialDone) {
        FinishTutorials();
        // Must come after FinishTutorials, which sets this flag to 1, and before Boot, so that
        // start-up and the match both see the tutorial as still due.
        if (!tutorialDone) engine::PlayerPrefs::SetInt("IsFinishTutorialSecretJungle", 0);
        if (!Boot()) return nullptr;
        GamePlayManager* gp = StartMatch("maya");
        // StartMatch keeps its bots here, so they are cleared after its one step; the bot manager
        // stays in the scene, disabled.
        NoBots();
        // A null result means that boot failed or play was not reached within 3 s, so callers
        // assert on it first.
        if (!StepUntil([gp] { return gp->CurState() == GameState::Playing; }, 3)) return nullptr;
        rt->StepFrames(2, kDt); // the event handlers come one frame after play starts
        return gp;
    }

    // A loose pick-up of `kind`, catchable, not in any pool.
    static Collectable* Loose(Kind kind) {
        engine::GameObject* go = Collectable::CreatePickupObject("loose", nullptr, 0.3f);
        go->SetActive(true);
        auto* c = go->AddComponent<Collectable>();
        c->Init(0, 0, kind);
        return c;
    }

    static std::string Selected() { return UserDataService::Instance()->UserData()->LegendaryIdSelected; }

    static std::vector<Collectable*> Masks() {
        std::vector<Collectable*> masks;
        // Masks hidden themselves or through a parent are left out.
        for (Collectable* c : engine::FindObjectsOfType<Collectable>())
            if (c->myCollectType == Kind::mayaMask && c->gameObject()->activeInHierarchy()) masks.push_back(c);
        return masks;
    }
};

TEST_F(MiniGameSecretJungleTest, ThreeItemsInAnyOrderGrantTheLunarSharkAndASecondBossRestartsTheCount) {
    GamePlayManager* gp = PlayMaya(true);
    ASSERT_NE(gp, nullptr);
    auto* jungle = engine::FindObjectOfType<MiniGameSecretJungleHandller>();
    ASSERT_NE(jungle, nullptr);
    // Both rounds below use these same three objects: a boss shows and moves them rather than
    // making new ones, so the pointers stay good.
    Collectable* items[] = {jungle->prefabItem1.get(), jungle->prefabItem2.get(), jungle->prefabItem3.get()};
    for (Collectable* item : items) EXPECT_FALSE(item->gameObject()->activeSelf()); // nothing before a boss
    auto* panel = gp->UIGame->miniGameSecretJungleUIHandller->GetComponent<MiniGameSecretJungleUIHandller>();
    ASSERT_NE(panel, nullptr);

    gp->OnBossSpawn.Invoke();
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_EQ(panel->playing, "minigame_show");
    std::vector<engine::Vector3> firstPlaces;
    for (Collectable* item : items) {
        EXPECT_TRUE(item->gameObject()->activeSelf());
        EXPECT_TRUE(item->CanCatch());
        firstPlaces.push_back(item->transform()->position());
    }
    // Other kinds (a coin, the tutorial's mask) do not count.
    gp->Player->_OnCollideCollectable(Loose(Kind::coin));
    gp->Player->_OnCollideCollectable(Loose(Kind::mayaMask));
    EXPECT_EQ(jungle->CollectedCount(), 0);
    // Item 3 lights slot 3, whatever the order.
    gp->Player->_OnCollideCollectable(items[2]);
    // Animation names count from 1 and the slots from 0, so items[2] goes with "active3".
    EXPECT_EQ(panel->playing, "active3");
    EXPECT_TRUE(panel->items[2]->activeSelf());
    gp->Player->_OnCollideCollectable(items[2]); // already taken
    EXPECT_EQ(jungle->CollectedCount(), 1);

    // A second boss lays all three out again at new places and starts again from 0.
    gp->OnBossSpawn.Invoke();
    EXPECT_EQ(jungle->CollectedCount(), 0);
    // One item at a new place is enough, so a single repeated position does not fail the test.
    bool moved = false;
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(items[i]->CanCatch());
        moved = moved || items[i]->transform()->position() != firstPlaces[i];
    }
    EXPECT_TRUE(moved);
    // Item 3 was caught in the first round too; without the reset it would not count again, and a
    // count carried over would end at 4 instead of 3.
    for (int i : {1, 2, 0}) gp->Player->_OnCollideCollectable(items[i]);
    EXPECT_EQ(jungle->CollectedCount(), 3);
    EXPECT_EQ(Selected(), "lunar_protector");
    EXPECT_NE(gp->Player->activeLegendaryForm, nullptr);
    // The panel completes and closes 1.5 s later.
    rt->StepFrames(static_cast<int>(0.6f / kDt), kDt);
    EXPECT_EQ(panel->playing, "minigame_complete");
    // 0.6 s and 1.1 s make about 1.7 s since the last catch, just past the 1.5 s at which the
    // panel closes.
    rt->StepFrames(static_cast<int>(1.1f / kDt), kDt);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
}

TEST_F(MiniGameSecretJungleTest, WithoutALunarSharkRecordTheFormFallsBackToLunarProtector) {
    GamePlayManager* gp = PlayMaya(true);
    ASSERT_NE(gp, nullptr);
    auto& legends = GameConfigManager::Instance()->FishDataConfig.LegendaryFishDatas;
    struct Case {
        const char* lunarShark; // the record that carries the form, or none
        const char* expected;
    } cases[] = {{"demon_lord", "demon_lord"}, {nullptr, "lunar_protector"}};
    auto* jungle = engine::FindObjectOfType<MiniGameSecretJungleHandller>();
    ASSERT_NE(jungle, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Exactly the named record gets LunarShark and any other holder drops to None. In the
        // second pass the null name matches nothing, so "demon_lord", given the form in the first
        // pass, loses it and no record carries it.
        for (auto& legend : legends)
            legend.form = c.lunarShark && legend.Id == c.lunarShark      ? LegendaryFormType::LunarShark
                          : legend.form == LegendaryFormType::LunarShark ? LegendaryFormType::None
                                                                         : legend.form;
        // Clears the first pass's result; the boss event that follows makes the items catchable
        // again.
        UserDataService::Instance()->UserData()->LegendaryIdSelected.clear();
        gp->OnBossSpawn.Invoke();
        for (Collectable* item : {jungle->prefabItem1.get(), jungle->prefabItem2.get(), jungle->prefabItem3.get()})
            gp->Player->_OnCollideCollectable(item);
        EXPECT_EQ(Selected(), c.expected);
    }
}

TEST_F(MiniGameSecretJungleTest, TutorialMasksAtTheMiddleTurnThePlayerLegendaryAndTheSkillEndsIt) {
    GamePlayManager* gp = PlayMaya(false);
    ASSERT_NE(gp, nullptr);
    EXPECT_TRUE(UITutorialSecretJungle::TutorialSecretJungle);
    EXPECT_EQ(UserDataService::Instance()->UserData()->DifficultyLevel, 0);
    EXPECT_EQ(engine::FindObjectOfType<MiniGameSecretJungleHandller>(), nullptr); // not in the tutorial match
    // The controller holds the overlay by its base type; the steps and the skill click belong to
    // the derived one.
    auto* tutorial = dynamic_cast<UITutorialSecretJungle*>(gp->secretJungleTutorial.get());
    ASSERT_NE(tutorial, nullptr);

    // Two bosses before the mask is taken: two masks at the middle point.
    gp->OnBossSpawn.Invoke();
    gp->OnBossSpawn.Invoke();
    std::vector<Collectable*> masks = Masks();
    ASSERT_EQ(masks.size(), 2u);
    engine::Vector2 middle = EnvironmentManager::Instance()->MiddlePoint();
    // Compared as 2D points, so the mask's depth does not matter.
    for (Collectable* mask : masks) EXPECT_EQ(engine::Vector2(mask->transform()->position()), middle);
    // Another kind is ignored.
    gp->Player->_OnCollideCollectable(Loose(Kind::minigame_secret_jungle_item1));
    EXPECT_TRUE(Selected().empty());

    gp->Player->_OnCollideCollectable(masks[0]);
    EXPECT_FALSE(masks[0]->CanCatch());
    // The form is drawn at random, so either id is right; the draw's rule has its own test below.
    EXPECT_TRUE(Selected() == "demon_lord" || Selected() == "angel_guard") << Selected();
    EXPECT_TRUE(tutorial->gameObject()->activeSelf());
    EXPECT_EQ(gp->CurState(), GameState::Playing);
    // Play goes on for a moment after the catch, and the pause with the first step follows within
    // 1 s.
    ASSERT_TRUE(StepUntil([gp] { return gp->CurState() == GameState::Pausing; }, 1));
    EXPECT_TRUE(tutorial->StepGameobject[0]->activeSelf());

    tutorial->OnClickSkill();
    EXPECT_EQ(gp->CurState(), GameState::Playing);
    EXPECT_FALSE(tutorial->StepGameobject[0]->activeSelf());
    // PlayMaya stored 0 here, so the 1 comes from finishing the tutorial.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("IsFinishTutorialSecretJungle", 0), 1);
}

TEST(SecretJungleTutorial, EvenDrawsGiveDemonAndOddOnesAngel) {
    for (auto [draw, form] : std::vector<std::pair<int, LegendaryFormType>>{{0, LegendaryFormType::Demon},
                                                                            {1, LegendaryFormType::Angel},
                                                                            {98, LegendaryFormType::Demon},
                                                                            {99, LegendaryFormType::Angel}})
        EXPECT_EQ(UITutorialSecretJungle::FormOfDraw(draw), form) << draw;
}

TEST_F(MiniGameSecretJungleTest, AtTheEndALentLegendaryFishIsGivenBack) {
    FinishTutorials();
    ASSERT_NE(Boot(), nullptr);
    auto* uds = UserDataService::Instance();
    uds->UnlockFish("angel_guard");
    struct Case {
        const char* selected;
        const char* after;
    } cases[] = {{"", ""}, {"angel_guard", "angel_guard"}, {"demon_lord", ""}};
    // Ownership decides: "angel_guard" was unlocked above and stays selected, "demon_lord" was not
    // and is cleared, and an empty selection stays empty.
    for (const Case& c : cases) {
        uds->UserData()->LegendaryIdSelected = c.selected;
        UITutorialSecretJungle::OnEndGame();
        EXPECT_EQ(Selected(), c.after) << c.selected;
    }
}
} // namespace
