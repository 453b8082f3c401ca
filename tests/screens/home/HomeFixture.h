#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "data/config/GameConfigManager.h"
#include "data/user/UserDataService.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Draw2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/PlayerPrefs.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "game/ScriptedInput.h"
#include "game/Scenes.h"
#include "match/app/GameService.h"
#include "screens/debug/GameConfig.h"
#include "screens/home/ChoseFish.h"
#include "screens/popups/Rating.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestDataDir.h"

// Boots the real game offline in a fresh data folder, past the tutorial, up to the home screen.
class HomeTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.f / 30.f;

    void SetUp() override {
        dir = FreshTestDataDir("rb_home_");
        setenv("REEFBITE_OFFLINE", "1", 1);
        setenv("REEFBITE_GEO_URL", "http://127.0.0.1:9/", 1);
        engine::PlayerPrefs::SetInt("IsFinishTutorial", 1);
        engine::PlayerPrefs::SetInt("USER_PLAYED_COUNT", 5);
        engine::PlayerPrefs::Save();
        ChoseFish::ChoseFishOpened = false;
        Rating::ResetCache(); // a fresh data folder: the prompt's state is read from the store again
        engine::Time::Reset();
        rt = std::make_unique<engine::Runtime>();
        game::RegisterScenes(*rt);
        rt->LoadSceneNow("Initial");
        for (int n = 0; n < 30 * 30 && !(GameService::IsInstanceValid() && GameService::Instance()->startupDone); ++n)
            rt->Step(kDt);
        rt->StepFrames(3, kDt);
        gui = Korvalkit::GUI::GUIManagerBase::instance();
        ASSERT_NE(gui, nullptr);
        home = gui->GetGUI<ChoseFish>(Korvalkit::GUI::GUIName::GUI_ChoseFishHandler);
        ASSERT_NE(home, nullptr);
        ASSERT_TRUE(gui->IsShowed(Korvalkit::GUI::GUIName::GUI_ChoseFishHandler));
    }
    void TearDown() override {
        rt.reset();
        engine::WebRequest::WaitIdle(2.f);
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(dir);
    }

    UserDataService* uds() { return UserDataService::Instance(); }
    UserData& record() { return *uds()->UserData(); }
    FishDataConfig& fishConfig() { return GameConfigManager::Instance()->FishDataConfig; }

    // Taps the named object the way a player would: down on one frame, up on the next.
    void Tap(const std::string& name) {
        game::ScriptedInput tap;
        tap.text = name;
        tap.frame = 0;
        for (int f = 0; f < 2; ++f) {
            game::FeedScriptedInput({tap}, f);
            rt->Step(kDt);
        }
    }

    int CountInAnalytics(const std::string& name) {
        std::ifstream in(dir / "analytics.jsonl");
        std::string line;
        int count = 0;
        while (std::getline(in, line))
            if (line.find("\"" + name + "\"") != std::string::npos) ++count;
        return count;
    }

    std::filesystem::path dir;
    std::unique_ptr<engine::Runtime> rt;
    Korvalkit::GUI::GUIManagerBase* gui = nullptr;
    ChoseFish* home = nullptr;
};

// A fish record for a test configuration.
inline FishData TestFish(const std::string& id, ItemRarity rarity, ShopUnlockType unlock = ShopUnlockType::Coin) {
    FishData f;
    f.Id = id;
    f.AssetId = id;
    f.ShopData.Name = id;
    f.ShopData.Rarity = rarity;
    f.ShopData.UnlockType = unlock;
    return f;
}

// The same, drawn in the 540x960 window: reference units map to half a pixel.
class HomeScreenshotTest : public HomeTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine::RenderDevice::InitSoftware(540, 960));
        HomeTest::SetUp();
    }
    void TearDown() override {
        HomeTest::TearDown();
        engine::RenderDevice::Shutdown();
    }
    // Draws one frame and keeps it as `png` beside the test binary.
    void DrawFrame(const std::string& png) {
        engine::RenderSystem::Get().presentEachFrame = false;
        int before = engine::RenderSystem::Get().framesRendered;
        rt->Step(kDt);
        ASSERT_GT(engine::RenderSystem::Get().framesRendered, before);
        engine::RenderDevice::SavePNG(std::string(REEFBITE_TEST_BINARY_DIR) + "/" + png);
    }
    // A point in reference units (centre origin, y up).
    static Px AtRef(float x, float y) { return PixelAt(static_cast<int>(270 + x / 2), static_cast<int>(480 - y / 2)); }
};
