/*
 * Draws platform overlays into a 540 by 960 software render target and checks them from outside,
 * by reading pixels and injecting pointer events. An overlay is opened through the hub, one step
 * draws it, and a tap then lands where the test's own copy of the layout sums puts a button. Those
 * sums must stay in line with the view's.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/input/Input.h"
#include "engine/render/Draw2D.h"
#include "engine/render/RenderSystem.h"
#include "platform/common/OverlayView.h"
#include "../PlatformFixture.h"

using namespace engine;
using platform::AdOverlay;
using platform::ChoiceOverlay;

namespace {
class OverlayViewTest : public PlatformTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(RenderDevice::InitSoftware(540, 960));
        PlatformTest::SetUp();
        platform::InstallOverlayView();
        RenderSystem::Get().presentEachFrame = false;
    }
    void TearDown() override {
        PlatformTest::TearDown();
        RenderDevice::Shutdown();
    }
    // Pixel at top-left-origin coordinates.
    std::array<uint8_t, 4> At(int x, int y) {
        std::array<uint8_t, 4> p{};
        RenderDevice::ReadPixel(x, y, p.data());
        return p;
    }
    // Pointer positions count y from the bottom, so the top-based y is flipped: 271.6 becomes
    // 688.4. Press and release each get a step of their own, so they arrive in separate frames.
    void Tap(float x, float yFromTop) {
        Vector2 p{x, 960 - yFromTop};
        Input::InjectPointer(0, PointerAction::Down, p);
        rt->Step(1.f / 60);
        Input::InjectPointer(0, PointerAction::Up, p);
        rt->Step(1.f / 60);
    }
};
} // namespace

TEST_F(OverlayViewTest, AdCardIsDrawnOnTopAndItsCloseButtonCloses) {
    auto ad = std::make_shared<AdOverlay>();
    ad->duration = 30;
    ad->autoClose = false;
    bool closedEarly = false;
    ad->onClosed = [&](bool completed) { closedEarly = !completed; };
    hub().OpenFullScreen(ad);
    rt->Step(1.f / 60);
    auto card = At(270, 480);
    EXPECT_GT(card[0], 200); // white card in the middle
    auto backdrop = At(10, 10);
    EXPECT_LT(backdrop[0], 100); // darkened corner
    // The close button sits at the card's top-right corner.
    float w = 540 * 0.82f, h = 960 * 0.5f, b = std::max(36.f, 540 * 0.08f);
    float x0 = (540 - w) / 2, y0 = (960 - h) / 2;
    // The sums give w 442.8, b 43.2, x0 48.6 and y0 240, so the tap lands at (459.8, 271.6), the
    // button's centre.
    Tap(x0 + w - 10 - b / 2, y0 + 10 + b / 2);
    EXPECT_FALSE(ad->isOpen());
    EXPECT_TRUE(closedEarly);
}

TEST_F(OverlayViewTest, ConsentChoicesAreTappable) {
    auto form = std::make_shared<ChoiceOverlay>();
    form->title = "Consent";
    form->message = "Allow personalised ads?";
    form->choices = {"Consent", "Do not consent"};
    int chosen = -1;
    form->onChosen = [&](int i) { chosen = i; };
    hub().Open(form);
    rt->Step(1.f / 60);
    float w = 540 * 0.82f, h = 960 * 0.34f, gap = 12, bw = (w - gap * 3) / 2, bh = std::max(40.f, 960 * 0.06f);
    float x0 = (540 - w) / 2, y0 = (960 - h) / 2;
    // The second button's centre: 48.6 + 12 + 203.4 + 12 + 101.7 = 377.7 across and 316.8 + 326.4
    // - 12 - 28.8 = 602.4 down.
    Tap(x0 + gap + bw + gap + bw / 2, y0 + h - gap - bh / 2);
    EXPECT_EQ(chosen, 1);
    EXPECT_FALSE(form->isOpen());
}
