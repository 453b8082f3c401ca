/*
 * Opens the older shop and the review scene from the developer menu and checks which screens are
 * left showing. Both openers lie behind the pass code, so OpenMenu passes it first and scrolls
 * down to them.
 */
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
        // The openers sit near the end of the menu's list: scrolled into view as a developer would.
        auto* list = gui->GetGUI<GameConfig>(GUIName::GUI_GameConfigHandler)
                         ->MenuGo->GetComponentInChildren<engine::ui::ScrollRect>();
        // A fatal assertion in a helper ends only the helper; the test that called it carries on.
        ASSERT_NE(list, nullptr);
        list->SetVerticalNormalizedPosition(0);
        rt->StepFrames(2, kDt);
    }
};

TEST_F(DevOpenersTest, TheMenuOpensTheOlderShopAndTheReviewScene) {
    OpenMenu();
    Tap("OnClickShowLegacyShop");
    rt->StepFrames(2, kDt);
    EXPECT_TRUE(gui->IsShowed(GUIName::GUI_ShopHandler));
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_ChoseFishHandler));
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_GameConfigHandler));
    // Going home from the shop brings back the home screen, from which the menu is opened a second
    // time for the other opener.
    Tap("OnClickHome");
    rt->StepFrames(2, kDt);
    EXPECT_TRUE(gui->IsShowed(GUIName::GUI_ChoseFishHandler));

    OpenMenu();
    Tap("OnClickOpenReviewScene");
    rt->StepFrames(3, kDt);
    EXPECT_NE(engine::FindObjectOfType<ReviewSceneControl>(), nullptr);
    // The review scene takes the place of home rather than lying over it.
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_ChoseFishHandler));
}
} // namespace
