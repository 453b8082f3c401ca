/*
 * Opens the reward popup once for each kind of reward and checks which buttons it offers, what
 * claiming changes in the player's record and whether the popup closes. The helper builds a record
 * with a single reward and counts its close and claim callbacks in the fixture, so the counts add
 * up over several showings within a test. It also steps past the show animation, since the tests
 * look at the settled popup. The mini-game test goes further and follows the choice through a real
 * scene load and back into a match.
 */
#include "screens/progression/OfferProgressionPopup.h"
#include "tests/screens/endgame/EndGameFixture.h"

using Korvalkit::GUI::GUIName;

class OfferProgressionPopupTest : public EndGameTest {
protected:
    OfferProgressionPopup* Show(const std::string& type, const std::string& value) {
        auto d = std::make_shared<OfferProgressionPopupData>();
        d->ProgressionInfo.rewards = {{type, value}};
        // The callbacks capture the fixture rather than locals, so they stay valid after this
        // helper has returned.
        d->ActionClose = [this] { ++closes; };
        d->ActionFinishWatchVideo = [this] { ++claims; };
        auto* s = ShowScreen<OfferProgressionPopup>(GUIName::GUI_OfferProgressionHandler, d);
        rt->StepFrames(15, kDt); // the show animation
        return s;
    }
    // Asks for the whole hierarchy, so a button under a switched-off group counts as hidden even
    // if it is active itself.
    static bool Shown(const engine::Ref<engine::ui::Button>& b) { return b && b->gameObject()->activeInHierarchy(); }
    int closes = 0, claims = 0;
};

TEST_F(OfferProgressionPopupTest, EachRewardOffersItsOwnWayOn) {
    struct Case {
        const char* type;
        std::string value;
        bool claim, play, close;
    };
    const std::string fish = fishConfig().FishDatas.back().Id;
    // A fish can be claimed or declined, coins can only be closed, and a mini-game can only be
    // played, with no close button at all.
    for (const Case& c : {Case{"Fish", fish, true, false, true}, Case{"Coin", "120", false, false, true},
                          Case{"MiniGame", "minigame5_level2", false, true, false}}) {
        SCOPED_TRACE(c.type);
        OfferProgressionPopup* s = Show(c.type, c.value);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->txtUnlocked->gameObject()->activeSelf());
        EXPECT_EQ(Shown(s->btnClaim), c.claim);
        EXPECT_EQ(Shown(s->btnPlay), c.play);
        EXPECT_EQ(Shown(s->btnClose), c.close);
        gui->HideGUI(GUIName::GUI_OfferProgressionHandler);
        rt->StepFrames(2, kDt);
    }
    // a coin pack only closes, and says so
    OfferProgressionPopup* s = Show("Coin", "120");
    EXPECT_EQ(s->txtDescription->text(), "+120");
    s->OnClickClose();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_OfferProgressionHandler));
}

TEST_F(OfferProgressionPopupTest, AnOceanIsTakenWithoutAVideoOnTheSecondLook) {
    const std::string map = GameConfigManager::Instance()->FishDataConfig.MapDatas.back().Id;
    OfferProgressionPopup* s = Show("Ocean", map);
    EXPECT_EQ(s->vsClaimState->CurrentState(), 1);
    // No video answer was set up, so the claim must come through without one. Unlike a claimed
    // fish, which leaves the popup open with a use button, an ocean closes the popup at once.
    s->OnClickAdsReward();
    EXPECT_EQ(claims, 1);
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_OfferProgressionHandler));
}

TEST_F(OfferProgressionPopupTest, AClaimedFishIsUsedOnlyThroughTheUseButton) {
    VideosWatched(true);
    const std::string before = record().FishIdSelected;
    const std::string fish = fishConfig().FishDatas.back().Id;
    // The test needs two different fish: with equal ids, an unchanged selection and a changed one
    // would look the same.
    ASSERT_NE(fish, before);
    OfferProgressionPopup* s = Show("Fish", fish);
    s->OnClickAdsReward();
    EXPECT_EQ(claims, 1);
    EXPECT_TRUE(uds()->IsFishUnlocked(fish));
    EXPECT_TRUE(Shown(s->btnUse));
    EXPECT_FALSE(Shown(s->btnClaim));
    // closing keeps the selection
    s->OnClickClose();
    EXPECT_EQ(record().FishIdSelected, before);
    s = Show("Fish", fish);
    // The fish is already unlocked from the first showing, yet the claim is taken again and leads
    // on to the use button.
    s->OnClickAdsReward();
    s->OnUseClicked();
    EXPECT_EQ(record().FishIdSelected, fish);
    // One close over both showings: closing and using do not both run ActionClose.
    EXPECT_EQ(closes, 1);
}

TEST_F(OfferProgressionPopupTest, MiniGameIdsChooseTheGameAndTheLevel) {
    struct Case {
        const char* id;
        // A pointer to the member lets each case name the field of the player's record that its
        // mini-game should fill.
        std::string UserData::*slot;
        const char* level;
        int closes;
        const char* scene;
    };
    // The part before the underscore picks the game and the part after it the level, so
    // minigame7_level2 fills the seventh game's field with level2. An id without an underscore
    // falls back to the fifth game and level1. Only the seventh reports a close.
    for (const Case& c : {Case{"minigame5_level2", &UserData::MiniGame5LevelSelected, "level2", 0, "MiniGame"},
                          Case{"minigame7_level2", &UserData::MiniGame7LevelSelected, "level2", 1, "MiniGame7"},
                          Case{"nounderscore", &UserData::MiniGame5LevelSelected, "level1", 0, "MiniGame"}}) {
        SCOPED_TRACE(c.id);
        // Cleared for each case, because the first and third share a field and a value left over
        // would hide a write that did not happen.
        record().MiniGame5LevelSelected = record().MiniGame7LevelSelected = "";
        closes = 0;
        OfferProgressionPopup* s = Show("MiniGame", c.id);
        s->OnClickPlayMiniGame();
        EXPECT_EQ(record().*c.slot, c.level);
        EXPECT_EQ(closes, c.closes);
        // the mini-game's own scene loads; then the player goes home
        for (int n = 0; n < 400 && engine::SceneManager::GetActiveScene().name != c.scene; ++n) rt->Step(kDt);
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name, c.scene);
        GameService::Instance()->Home();
        for (int n = 0; n < 400 && !gui->IsShowed(GUIName::GUI_ChoseFishHandler); ++n) rt->Step(kDt);
        // A new match is started from home, so the next case again opens its popup over a running
        // one, as the fixture promises.
        GameService::Instance()->Replay();
        for (int n = 0; n < 600 && !(gpm() && gpm()->CurState() == GameState::Playing); ++n) rt->Step(kDt);
    }
}

TEST_F(OfferProgressionPopupTest, AnIntervalOfZeroRestartsNoEffect) {
    OfferProgressionPopup* s = Show("Coin", "10");
    // With the cooldown already at 0, each further frame could count as due. Zero must therefore
    // mean no repeat: the cooldown stays at 0 and no tween starts.
    s->TimeIntervalEffect = 0;
    s->cooldownEffect = 0;
    rt->StepFrames(5, kDt);
    EXPECT_EQ(s->cooldownEffect, 0.f);
    EXPECT_FALSE(engine::Tween::IsTweening(s->particleEffect->transform()));
}
