#include "MatchFixture.h"

#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "match/arena/EnvironmentManager.h"
#include "match/controller/UITutorialBase.h"
#include "match/hud/FadingJoystick.h"

namespace {
// Records what the controller hands it; the test plays the overlay's part.
class StandInOverlay : public UITutorialBase {
public:
    void Init(GamePlayManager* gp, FinishCallback cb) override {
        UITutorialBase::Init(gp, std::move(cb));
        ++inits;
    }
    void Finish(bool finalStep, bool pause) { onFinish(finalStep, pause); }
    int inits = 0;
};

StandInOverlay* Overlay(const char* name) { return engine::GameObject::Create(name)->AddComponent<StandInOverlay>(); }
} // namespace

TEST_F(MatchTest, TutorialsDoneGoStraightToPlayingSwimmingRight) {
    FinishTutorials();
    ASSERT_NE(Boot(), nullptr);
    // The same bots whatever ran before in this program: two that spawn mouth to body may eat each
    // other in the first frames and lead the ranking.
    engine::Random::InitState(42);
    engine::SceneManager::LoadScene("GamePlay");
    rt->Step(kDt); // the scene is built at the end of this frame; the controller starts next
    GamePlayManager* gp = GamePlayManager::Instance();
    ASSERT_NE(gp, nullptr);
    std::vector<GameState> events;
    bool swimmingAtPlay = false;
    gp->OnGameStateChanged.Add([&](GameState s) {
        events.push_back(s);
        PlayerController* p = gp->Player.get();
        if (s == GameState::Playing)
            swimmingAtPlay = p && p->gameObject()->activeSelf() && p->CurDirection == engine::Vector2(1, 0);
    });
    rt->StepFrames(3, kDt);
    EXPECT_EQ(gp->CurState(), GameState::Playing);
    EXPECT_EQ(events, (std::vector<GameState>{GameState::ReadyToPlay, GameState::Playing}));
    EXPECT_TRUE(swimmingAtPlay);
    EXPECT_TRUE(Logged("CurState:: ReadyToPlay"));
    gp->SetCurState(GameState::Playing); // the same state again: no event
    EXPECT_EQ(events.size(), 2u);
    // A fish in the roster, ranked, and the clock running on the map's length.
    EXPECT_EQ(gp->PlayerList().count(0), 1u);
    EXPECT_EQ(gp->PlayerRanking(), 1);
    EXPECT_FLOAT_EQ(gp->totalTimeGamePlay, 90);
    EXPECT_LT(gp->timeGamePlay(), 90);
    EXPECT_TRUE(UserDataService::GamePlayManagerExists && UserDataService::GamePlayManagerExists());
}

TEST_F(MatchTest, TutorialChoiceWithStandInOverlays) {
    struct Case {
        const char* name;
        bool tutorial, golden, jungle;
        const char* map;
        bool goldenBullets;
        int overlay; // 0 first, 1 golden, 2 jungle, -1 none
        GameState after;
    };
    const Case cases[] = {
        {"new player on a golden-bullet map", false, false, false, "default", true, 0, GameState::Tututorial},
        {"golden-fish tutorial due", true, false, true, "default", true, 1, GameState::Tututorial},
        {"secret jungle runs during play", true, true, false, "maya", false, 2, GameState::Playing},
        {"nothing due", true, true, true, "default", false, -1, GameState::Playing},
    };
    FinishTutorials();
    GameService* gs = Boot();
    ASSERT_NE(gs, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gs->SetFinishTutorial(c.tutorial);
        gs->SetFinishTutorialGoldenFish(c.golden);
        gs->SetFinishTutorialSecretJungle(c.jungle);
        MapData* map = GameConfigManager::Instance()->FishDataConfig.GetMapById(c.map);
        map->goldenFishList =
            c.goldenBullets ? std::vector<std::string>{"GoldenCoccosteus"} : std::vector<std::string>{};
        GameService::Instance()->CurrentSession.MapId = c.map;
        rt->LoadSceneNow("GamePlay");
        GamePlayManager* gp = GamePlayManager::Instance();
        ASSERT_NE(gp, nullptr);
        StandInOverlay* overlays[] = {Overlay("First"), Overlay("Golden"), Overlay("Jungle")};
        gp->firstGameplayTutorial = overlays[0];
        gp->goldenFishTutorial = overlays[1];
        gp->secretJungleTutorial = overlays[2];
        rt->StepFrames(3, kDt);
        EXPECT_EQ(gp->CurState(), c.after);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(overlays[i]->inits, i == c.overlay ? 1 : 0) << i;
        if (c.overlay == 0) {
            // Steps without the final one keep the tutorial (or pause it); the final step starts play.
            overlays[0]->Finish(false, true);
            EXPECT_EQ(gp->CurState(), GameState::Pausing);
            overlays[0]->Finish(false, false);
            EXPECT_EQ(gp->CurState(), GameState::Tututorial);
            overlays[0]->Finish(true, false);
            rt->StepFrames(2, kDt);
            EXPECT_EQ(gp->CurState(), GameState::Playing);
            EXPECT_TRUE(GameService::Instance()->IsFinishTutorial());
        }
        if (c.overlay == 2) {
            // A late callback once the match is over changes nothing, nor does the pause screen.
            gp->Lose(false);
            GameState over = gp->CurState();
            overlays[2]->Finish(false, false);
            gp->ResumeGame();
            EXPECT_EQ(gp->CurState(), over);
        }
    }
}

TEST_F(MatchTest, MissingTutorialOverlaySkipsToPlay) {
    ASSERT_NE(Boot(), nullptr); // a fresh player: start-up takes it into its tutorial match
    ASSERT_TRUE(StepUntil([] { return GamePlayManager::Instance() != nullptr; }, 3));
    rt->LoadSceneNow("GamePlay"); // the same tutorial match again, this time without its overlay
    GamePlayManager* gp = GamePlayManager::Instance();
    ASSERT_NE(gp, nullptr);
    engine::DestroyImmediate(gp->firstGameplayTutorial->gameObject());
    ASSERT_TRUE(StepUntil([gp] { return gp->CurState() == GameState::Playing; }, 3));
    EXPECT_TRUE(Logged("no tutorial overlay"));
    // A tutorial match lasts the tuning's tutorial length, whatever the map.
    EXPECT_FLOAT_EQ(gp->totalTimeGamePlay,
                    static_cast<float>(GameConfigManager::Instance()->GamePlayConfig.TimeMatchTuutorial));
    // The stick steers the player from the first frame of a touch.
    PlayerController* p = gp->Player.get();
    ASSERT_NE(p, nullptr);
    FadingJoystick* stick = gp->SteeringStick(); // the HUD's stick in use
    ASSERT_NE(stick, nullptr);
    engine::Vector2 centre = stick->background->WorldRect().center();
    engine::Input::InjectPointer(0, engine::PointerAction::Down, centre);
    rt->Step(kDt);
    engine::Input::InjectPointer(0, engine::PointerAction::Move, {centre.x, centre.y + 80});
    rt->Step(kDt);
    EXPECT_TRUE(stick->isOnHandle);
    EXPECT_NEAR(p->CurDirection.y, 1, 1e-3);
    engine::Input::InjectPointer(0, engine::PointerAction::Up, {centre.x, centre.y + 80});
    rt->Step(kDt);
    EXPECT_NEAR(p->CurDirection.y, 1, 1e-3); // released: it keeps its heading
}

TEST_F(MatchTest, UnknownFishAndMapFallBackToTheFirstOnes) {
    FinishTutorials();
    GameService* gs = Boot();
    ASSERT_NE(gs, nullptr);
    gs->CurrentSession.FishId = "no_such_fish";
    gs->CurrentSession.MapId = "no_such_map";
    gs->CurrentSession.startScalePoint = 0;
    rt->LoadSceneNow("GamePlay");
    rt->Step(kDt);
    GamePlayManager* gp = GamePlayManager::Instance();
    ASSERT_NE(gp, nullptr);
    const FishDataConfig& fishes = GameConfigManager::Instance()->FishDataConfig;
    PlayerController* p = gp->Player.get();
    ASSERT_TRUE(p && p->IsInited());
    EXPECT_EQ(p->Data.FishData.Id, fishes.FishDatas.front().Id);
    EXPECT_TRUE(Logged("unknown fish \"no_such_fish\""));
    EXPECT_EQ(gp->CurrentMap(), &GameConfigManager::Instance()->FishDataConfig.MapDatas.front());
    EXPECT_NE(EnvironmentManager::Instance(), nullptr);
    // The match's copy gains the first-play shield; the configured record never does.
    auto has = [](const std::vector<SkillEnum>& s) {
        return std::find(s.begin(), s.end(), SkillEnum::FirstPlayImmortal5s) != s.end();
    };
    EXPECT_TRUE(has(p->Data.FishData.Skills));
    EXPECT_FALSE(has(fishes.FishDatas.front().Skills));
    // A start size of 0 takes the tuning's.
    EXPECT_FLOAT_EQ(p->RealScalePoint(),
                    static_cast<float>(GameConfigManager::Instance()->GamePlayConfig.PlayerStartScalePoint));
}
