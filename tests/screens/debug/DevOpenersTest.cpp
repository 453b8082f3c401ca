#include <cstdlib>

#include "screens/debug/GameConfig.h"
#include "screens/review/ReviewSceneControl.h"
#include "screens/shop/ShopScreen.h"
#include "tests/screens/home/HomeFixture.h"

using Korvalkit::GUI::GUIName;

namespace {
class DevOpenersTest : public HomeTest {
protected:
    void TearDown() override {
        unsetenv(GameConfig::PassCodeSetting);
        HomeTest::TearDown();
    }
    void OpenMenu() {
        setenv(GameConfig::PassCodeSetting, "246810", 1);
        gui->ShowGUI(GUIName::GUI_GameConfigHandler, {});
        rt->StepFrames(2, kDt);
        gui->GetGUI<GameConfig>(GUIName::GUI_GameConfigHandler)->passwordInput->SetText("246810");
        Tap("OnPassConfirmClicked");
    }
};

TEST_F(DevOpenersTest, TheMenuOpensTheOlderShopAndTheReviewScene) {
    OpenMenu();
    Tap("OnClickShowLegacyShop");
    rt->StepFrames(2, kDt);
    EXPECT_TRUE(gui->IsShowed(GUIName::GUI_ShopHandler));
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_ChoseFishHandler));
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_GameConfigHandler));
    Tap("OnClickHome");
    rt->StepFrames(2, kDt);
    EXPECT_TRUE(gui->IsShowed(GUIName::GUI_ChoseFishHandler));

    OpenMenu();
    Tap("OnClickOpenReviewScene");
    rt->StepFrames(3, kDt);
    EXPECT_NE(engine::FindObjectOfType<ReviewSceneControl>(), nullptr);
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_ChoseFishHandler));
}
} // namespace
