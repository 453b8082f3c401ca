/*
 * Common ground for the mini-game tests: a reward popup that records what it is given, a small
 * controller that runs the base class's start, win, loss and replay, and a fixture that ties them
 * into the home screen's GUI. The fixture enters the popup in the GUI's handler table, so code
 * that opens the reward offer reaches OfferStandIn::Show. Its record and count are static, because
 * the GUI creates the popup itself; SetUp therefore clears them for each test.
 */
#pragma once
#include <algorithm>
#include <memory>
#include <string>

#include "data/screens/OfferProgressionPopupData.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "framework/GUI/GUIBase.h"
#include "framework/GUI/GUIHandlerBase.h"
#include "modes/minigame/GameControllerBase.h"
#include "screens/common/ScreenKit.h"
#include "engine/ui/Canvas.h"
#include "tests/screens/home/HomeFixture.h"

namespace mgtest {

// Stands in for the progression reward popup: keeps each record it is shown with.
class OfferStandIn : public Korvalkit::GUI::GUIBase {
public:
    static inline std::shared_ptr<OfferProgressionPopupData> last;
    static inline int shows = 0;
    bool Show(const Korvalkit::GUI::GUIParams& p) override {
        ++shows;
        ScreenKit::TakeRecord(p, last);
        return GUIBase::Show(p);
    }
};

// A small mini-game: level from MiniGame7LevelSelected, the frame's start, win, loss and replay.
class TestController : public MiniGame::GameControllerBase {
public:
    HandOver form = HandOver::Base;
    int reopened = 0;
    bool reopenWithoutAds = true;

    engine::Routine Init() override {
        BeginStart();
        // The level is read from the user data, so loading that has to finish first.
        co_await EnsureUserData();
        std::string level = StoredLevel(UserDataService::Instance()->UserData()->MiniGame7LevelSelected);
        auto* config = miniGameLeveConfig ? miniGameLeveConfig->MiniGame7_GetLevelConfig(level) : nullptr;
        // With no config or an unknown level the start ends here: played stays null and play is
        // not entered.
        if (!config) {
            LevelMissing("minigame7", level);
            co_return;
        }
        // Points into the shared config; OnWin reads the reward from it later.
        played = config;
        LogPlay("minigame7", level);
        HideLoading();
        RunCameraIntro(config->cameraConfig, {0, 0, -10}, {mainCamera});
        SetState(MiniGame::GameState::PLAYING);
    }
    void OnWin() override {
        // When TryEnd refuses, no sequence starts, so a late win or loss has no effect.
        if (!TryEnd(MiniGame::GameState::WIN)) return;
        // The item is handed over when the sequence calls back, so form is read then and not now.
        PlayWinSequence(7, [this] { return HandOverItem(form, played->unlockType, played->unlockValue); });
    }
    void OnLose(float) override {
        if (!TryEnd(MiniGame::GameState::LOSE)) return;
        PlayLoseSequence(7);
    }
    void OnReplayClicked() override {
        RequestReplay([this] { ++reopened; }, reopenWithoutAds);
    }
    MiniGameLeveConfig::MiniGame7LevelConfig* played = nullptr;
};

class MiniGameTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        OfferStandIn::last.reset();
        OfferStandIn::shows = 0;
        engine::RegisterTemplate("OfferStandIn", [](engine::Transform* parent) {
            auto* root = ScreenKit::ScreenRoot("OfferProgressionPopup", parent, 60);
            root->AddComponent<OfferStandIn>();
            return root;
        });
        auto* h = engine::GameObject::Create("OfferProgressionPopup", gui->transform())
                      ->AddComponent<Korvalkit::GUI::GUIHandlerBase>();
        h->guiName = "OfferProgressionPopup";
        h->guiPrefabObj = "OfferStandIn";
        gui->listHandler[Korvalkit::GUI::GUIName::GUI_OfferProgressionHandler].Reset(h);
        homeLoads = 0;
        sceneHook = rt->sceneLoaded.Add([this](engine::Runtime::Scene s, int) {
            if (s.name == "Main") ++homeLoads;
        });
    }
    void TearDown() override {
        // The hook captures this fixture and belongs to rt, so it is removed before the base is
        // torn down.
        rt->sceneLoaded.Remove(sceneHook);
        HomeTest::TearDown();
    }

    // A controller in the current scene, on the real level configuration and camera.
    TestController* MakeController(const std::string& level) {
        record().MiniGame7LevelSelected = level;
        auto* go = engine::GameObject::Create("TestMiniGame");
        auto* c = go->AddComponent<TestController>();
        c->miniGameLeveConfig = &GameConfigManager::Instance()->MiniGameLeveConfig;
        c->fishAssetsConfig = &GameConfigManager::Instance()->FishAssetsConfig;
        // A camera already in the scene is reused; otherwise one is made with the tag that marks
        // the main camera.
        if (!engine::Camera::main()) {
            auto* camGo = engine::GameObject::Create("Main Camera");
            camGo->tag = "MainCamera";
            camGo->AddComponent<engine::Camera>();
        }
        c->mainCamera = engine::Camera::main();
        c->winUI = engine::GameObject::Create("Win");
        c->gameOverUI = engine::GameObject::Create("Lose");
        c->gameOverUI->AddComponent<engine::ui::CanvasGroup>();
        return c;
    }
    // Rounds to the nearest frame, so a quotient of 59.9999 steps 60 frames and not 59.
    void Seconds(float s) { rt->StepFrames(static_cast<int>(s / kDt + 0.5f), kDt); }

    int homeLoads = 0;
    int sceneHook = 0;
};

} // namespace mgtest
