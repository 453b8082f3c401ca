/*
 * Checks how a UI bar is fitted around a screen cut-out, how the device ID is derived and stored,
 * and how a two-copy text scrolls. The UI tests build a small object tree, set the fields the
 * component works from and step the runtime before they read results. Screen facts, the ID cache
 * and the font measure are shared by all tests, so they are put back at the end.
 */
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/device/Device.h"
#include "engine/ui/RectTransform.h"
#include "framework/Helper/MovingTextHelper.h"
#include "framework/Helper/SystemHelper.h"
#include "framework/Notch/DetectNotchScreen.h"
#include "framework/TempData.h"
#include "framework/Utils/PlayerPrefsHelper.h"

using namespace engine;
using namespace Korvalkit::Notch;
using Korvalkit::Helper::SystemHelper;

namespace {

class NotchTest : public FrameworkTest {
protected:
    void TearDown() override {
        // Screen is static, so the size and safe area of the last case would otherwise leak into
        // later tests.
        Screen::SetSize(1280, 720);
        Screen::SetSafeArea({0, 0, 1280, 720});
        FrameworkTest::TearDown();
    }
};

TEST_F(NotchTest, ElementStaysClearOfTheCutOut) {
    using O = NotchScreenOrientaton;
    struct Case {
        const char* name;
        O orientation;
        int w, h;
        Rect safe;
        float offsetY;
        Vector2 wantPos, wantSize;
        bool notch;
    };
    // Portrait rewrites both y values even without a cut-out: 12 and 8 become 0. An offset of 10
    // takes the height change from -25 to -37.5 and the shift from -7.5 to -11.25, which is 0.3 of
    // it both times. Landscape changes only the width: 2400 - 2300 = 100 units are lost, 50 at
    // each side, so x stays at 0.
    const std::vector<Case> cases = {
        {"portrait without cut-out", O::Portrait, 1080, 2400, {0, 0, 1080, 2400}, 0, {0, 0}, {0, 0}, false},
        {"portrait cut-out of 80", O::Portrait, 1080, 2400, {0, 0, 1080, 2320}, 0, {0, -7.5f}, {0, -25}, true},
        {"portrait with an offset", O::Portrait, 1080, 2400, {0, 0, 1080, 2320}, 10, {0, -11.25f}, {0, -37.5f}, true},
        {"landscape cut-out of 100", O::Landscape, 2400, 1080, {50, 0, 2300, 1080}, 0, {0, 12}, {-100, 8}, true},
        {"landscape without cut-out", O::Landscape, 2400, 1080, {0, 0, 2400, 1080}, 0, {0, 12}, {0, 8}, false},
    };
    for (const auto& c : cases) {
        Screen::SetSize(c.w, c.h);
        Screen::SetSafeArea(c.safe);
        GameObject* root = ui::CreateUIObject("Root");
        ui::RectOf(root)->SetSizeDelta({static_cast<float>(c.w), static_cast<float>(c.h)});
        GameObject* bar = ui::CreateUIObject("TopBar", root->transform());
        auto* rect = ui::RectOf(bar);
        rect->SetAnchors({0, 0}, {1, 1});
        rect->SetSizeDelta({0, 8});
        rect->SetAnchoredPosition({0, 12});
        auto* notch = bar->AddComponent<DetectNotchScreen>();
        // Both fields decide the expected values, so they are set before the step in which the bar
        // is fitted.
        notch->GameOrientation = c.orientation;
        notch->offset.y = c.offsetY;
        rt->Step(1.f / 60.f);
        EXPECT_NEAR(rect->anchoredPosition().x, c.wantPos.x, 1e-3) << c.name;
        EXPECT_NEAR(rect->anchoredPosition().y, c.wantPos.y, 1e-3) << c.name;
        EXPECT_NEAR(rect->sizeDelta().x, c.wantSize.x, 1e-3) << c.name;
        EXPECT_NEAR(rect->sizeDelta().y, c.wantSize.y, 1e-3) << c.name;
        EXPECT_EQ(NotchScreenUtils::IsNotchScreen(c.orientation), c.notch) << c.name;
        EXPECT_TRUE(Debug::HistoryContains("TopBar ::areaSafe:: ")) << c.name;
        DestroyImmediate(root);
    }
}

TEST_F(NotchTest, DeviceIdIsDerivedOnceAndAStoredOneWinsAtTheNextStart) {
    SystemHelper::ResetRun();
    std::string id = SystemHelper::deviceUniqueID();
    ASSERT_EQ(id.rfind("anr_", 0), 0u) << id;
    EXPECT_EQ(id.find('-'), std::string::npos);
    EXPECT_EQ(SystemHelper::deviceNetworkUniqueID(), id);

    SystemHelper::SetNewDeviceId("player-42");
    EXPECT_EQ(SystemHelper::deviceUniqueID(), "player-42");
    EXPECT_EQ(PlayerPrefsHelper::GetString("DEVICE_ID_PREF"), "player-42");
    // Acts as a restart: the ID held in memory is gone and can now come only from the preference
    // written above.
    SystemHelper::ResetRun();
    EXPECT_EQ(SystemHelper::deviceUniqueID(), "player-42");
    SystemHelper::ChangeNetworkIdForTesting("net");
    EXPECT_EQ(SystemHelper::deviceNetworkUniqueID(), "net");
    // Keeps the network ID "net" out of later tests.
    SystemHelper::ResetRun();
}

} // namespace

namespace {

using Korvalkit::Helper::MovingTextHelper;

TEST_F(NotchTest, MarqueeScrollsOnlyATextWiderThanItsBox) {
    // Ten units per character make widths predictable: "short" is 50 and fits the box of 100.
    ui::Fonts::SetMeasure(
        [](const std::string&, int, const std::string& s) { return 10.f * static_cast<float>(s.size()); });
    GameObject* box = ui::CreateUIObject("Song");
    ui::RectOf(box)->SetSizeDelta({100, 40});
    auto* marquee = box->AddComponent<MovingTextHelper>();
    marquee->text1.Reset(ui::CreateUIObject("A", box->transform())->AddComponent<ui::Text>());
    marquee->text2.Reset(ui::CreateUIObject("B", box->transform())->AddComponent<ui::Text>());

    marquee->SetSongNameAndInit("short");
    EXPECT_FALSE(marquee->bNeedScroll);
    EXPECT_FALSE(marquee->text2->gameObject()->activeSelf());

    marquee->SetSongNameAndInit("a song title too wide"); // 210 wide
    ASSERT_TRUE(marquee->bNeedScroll);
    EXPECT_TRUE(marquee->text2->gameObject()->activeSelf());
    rt->StepFrames(5);
    // The text moves one unit per frame. The second copy starts one text width behind, so after 5
    // frames it is at 210 - 5 = 205.
    EXPECT_FLOAT_EQ(ui::RectOf(marquee->text1.get())->anchoredPosition().x, -5);
    EXPECT_FLOAT_EQ(ui::RectOf(marquee->text2.get())->anchoredPosition().x, 205);
    rt->StepFrames(206); // the first copy has passed -210 and wrapped to the far side
    // 5 + 206 = 211 frames would put the first copy at -211, so it has jumped to +210.
    EXPECT_FLOAT_EQ(marquee->v2Text1.x, 210);
    ui::Fonts::SetMeasure(nullptr);
}

} // namespace
