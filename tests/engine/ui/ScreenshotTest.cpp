#include "engine/render/Draw2D.h"
#include "engine/render/RenderSystem.h"
#include "support/Pixels.h"
#include "engine/ui/UIRenderer.h"
#include "engine/ui/Widgets.h"
#include "UiTestUtil.h"

using namespace uitest;

namespace {
// Pixel at a y-up screen point.
Px At(float x, float y) { return PixelAt(static_cast<int>(x), static_cast<int>(960 - 1 - y)); }
::testing::AssertionResult Near(Px p, int r, int g, int b, int tol = 10) { return PixelNear(p, r, g, b, tol); }

class ScreenshotTest : public UiTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(RenderDevice::InitSoftware(540, 960));
        UiTest::SetUp();
        UIRenderer::UseRendererFonts();
    }
    void TearDown() override {
        UiTest::TearDown();
        Fonts::SetMeasure(nullptr);
        RenderDevice::Shutdown();
    }
};
} // namespace

TEST_F(ScreenshotTest, SamplePanelDrawsImageTextButtonAndSlider) {
    auto* canvas = MakeCanvas("HUD", 10);
    auto* back = MakeCanvas("Backdrop", 0);
    auto* bg = MakeImage(back->transform(), "Bg", {}, {0, 0}, Color::FromBytes(20, 30, 60));
    bg->rectTransform()->Stretch();

    // Panel 800x1000 units -> screen 70..470 x 230..730.
    auto* panel = MakeImage(canvas->transform(), "Panel", {}, {800, 1000}, Color::FromBytes(200, 200, 200));
    auto* faded = panel->gameObject()->AddComponent<CanvasGroup>();
    faded->alpha = 1.f;

    auto* title = CreateUIObject("Title", panel->transform());
    RectOf(title)->SetAnchors({0, 1}, {1, 1});
    RectOf(title)->SetPivot({0.5f, 1});
    RectOf(title)->SetSizeDelta({0, 160});
    auto* text = title->AddComponent<Text>();
    text->SetText("REEF");
    text->fontSize = 120;
    text->color = Color::black();

    // Button: red, pressed tint darkens it.
    auto* btnImg = MakeImage(panel->transform(), "Play", {0, -100}, {400, 160}, Color::red());
    auto* btn = btnImg->gameObject()->AddComponent<Button>();

    // Slider bar at half: left half green over a dark track, screen x 120..420, y 295..315.
    auto* track = MakeImage(panel->transform(), "Bar", {0, -350}, {600, 40}, Color::FromBytes(40, 40, 40));
    auto* fill = MakeImage(track->transform(), "Fill", {}, {0, 0}, Color::green());
    fill->rectTransform()->SetAnchors({0, 0}, {1, 1});
    auto* slider = track->gameObject()->AddComponent<Slider>();
    slider->fillRect.Reset(fill->rectTransform());
    slider->SetValue(0.5f);

    // A radial fill at a quarter, clockwise from the top: only the top-right quarter shows.
    auto* dial = MakeImage(back->transform(), "Dial", {-400, 800}, {200, 200}, Color::yellow());  // screen 20..120 x 830..930
    dial->type = ImageType::Filled;
    dial->fillMethod = FillMethod::Radial360;
    dial->fillOrigin = 2;
    dial->fillAmount = 0.25f;
    // A masked strip: the child sticks out of its mask and is cut at the mask's edge.
    auto* mask = MakeImage(back->transform(), "Mask", {400, 800}, {200, 200}, Color::white());  // screen 420..520
    mask->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
    MakeImage(mask->transform(), "Strip", {-100, 0}, {300, 40}, Color::blue());  // screen 345..495

    RenderSystem::Get().presentEachFrame = false;
    rt->Step(1.f / 60);
    ASSERT_GE(RenderSystem::Get().framesRendered, 1);
    RenderDevice::SavePNG(std::string(REEFBITE_TEST_BINARY_DIR) + "/ui_sample_panel.png");

    EXPECT_TRUE(Near(At(20, 20), 20, 30, 60));       // backdrop canvas below
    EXPECT_TRUE(Near(At(100, 910), 255, 235, 4));    // dial: top-right quarter
    EXPECT_TRUE(Near(At(40, 910), 20, 30, 60));      // dial: top-left stays empty
    EXPECT_TRUE(Near(At(100, 850), 20, 30, 60));     // dial: bottom-right stays empty
    EXPECT_TRUE(Near(At(450, 880), 0, 0, 255));      // strip inside the mask
    EXPECT_TRUE(Near(At(400, 880), 20, 30, 60));     // strip cut outside the mask
    EXPECT_TRUE(Near(At(500, 900), 20, 30, 60));     // mask graphic hidden
    EXPECT_TRUE(Near(At(100, 600), 200, 200, 200));  // panel
    EXPECT_TRUE(Near(At(270, 430), 255, 0, 0));      // button
    EXPECT_TRUE(Near(At(150, 305), 0, 255, 0));      // slider fill
    EXPECT_TRUE(Near(At(400, 305), 40, 40, 40));     // slider track past the value
    // The title draws dark glyph pixels inside its band (screen y 650..730).
    int dark = 0;
    for (int x = 80; x < 460; x += 2)
        for (int y = 655; y < 728; y += 2)
            if (Near(At(static_cast<float>(x), static_cast<float>(y)), 0, 0, 0, 60)) ++dark;
    EXPECT_GT(dark, 40);

    // Pressing the button tints it; fading the panel shows the backdrop through.
    Down({270, 430});
    rt->Step(1.f / 60);
    Px pressed = At(270, 430);
    EXPECT_TRUE(Near(pressed, 199, 0, 0, 12)) << pressed.r;
    Up({270, 430});
    EXPECT_TRUE(btn->interactable());
    faded->alpha = 0.f;
    rt->Step(1.f / 60);
    EXPECT_TRUE(Near(At(100, 600), 20, 30, 60));
}
