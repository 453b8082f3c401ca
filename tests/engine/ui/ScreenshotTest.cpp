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
    auto* dial =
        MakeImage(back->transform(), "Dial", {-400, 800}, {200, 200}, Color::yellow()); // screen 20..120 x 830..930
    dial->type = ImageType::Filled;
    dial->fillMethod = FillMethod::Radial360;
    dial->fillOrigin = 2;
    dial->fillAmount = 0.25f;
    // A masked strip: the child sticks out of its mask and is cut at the mask's edge.
    auto* mask = MakeImage(back->transform(), "Mask", {400, 800}, {200, 200}, Color::white()); // screen 420..520
    mask->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
    MakeImage(mask->transform(), "Strip", {-100, 0}, {300, 40}, Color::blue()); // screen 345..495

    RenderSystem::Get().presentEachFrame = false;
    rt->Step(1.f / 60);
    ASSERT_GE(RenderSystem::Get().framesRendered, 1);
    RenderDevice::SavePNG(std::string(REEFBITE_TEST_BINARY_DIR) + "/ui_sample_panel.png");

    EXPECT_TRUE(Near(At(20, 20), 20, 30, 60));      // backdrop canvas below
    EXPECT_TRUE(Near(At(100, 910), 255, 235, 4));   // dial: top-right quarter
    EXPECT_TRUE(Near(At(40, 910), 20, 30, 60));     // dial: top-left stays empty
    EXPECT_TRUE(Near(At(100, 850), 20, 30, 60));    // dial: bottom-right stays empty
    EXPECT_TRUE(Near(At(450, 880), 0, 0, 255));     // strip inside the mask
    EXPECT_TRUE(Near(At(400, 880), 20, 30, 60));    // strip cut outside the mask
    EXPECT_TRUE(Near(At(500, 900), 20, 30, 60));    // mask graphic hidden
    EXPECT_TRUE(Near(At(100, 600), 200, 200, 200)); // panel
    EXPECT_TRUE(Near(At(270, 430), 255, 0, 0));     // button
    EXPECT_TRUE(Near(At(150, 305), 0, 255, 0));     // slider fill
    EXPECT_TRUE(Near(At(400, 305), 40, 40, 40));    // slider track past the value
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

TEST_F(ScreenshotTest, TurnedAndTiltedImagesDrawWhereTheTurnPutsThem) {
    auto* canvas = MakeCanvas("HUD", 0);
    Color bg = Color::black();
    auto* back = MakeImage(canvas->transform(), "Back", {}, {0, 0}, bg);
    back->rectTransform()->Stretch();
    // A 200x50 px bar at the centre, turned a quarter: it now stands upright; its child turns with it.
    auto* bar = MakeImage(canvas->transform(), "Bar", {}, {400, 100}, Color::red());
    bar->rectTransform()->SetLocalEulerZ(90);
    MakeImage(bar->transform(), "Knob", {150, 0}, {40, 40}, Color::green());
    // An arm turning about its left end (pivot 0, 0.5), from screen (270, 330).
    auto* arm = MakeImage(canvas->transform(), "Arm", {0, -300}, {400, 40}, Color::blue());
    arm->rectTransform()->SetPivot({0, 0.5f});
    arm->rectTransform()->SetLocalEulerZ(90);
    // A 150 px square tilted 60 degrees about x: seen flat, half as tall.
    auto* card = MakeImage(canvas->transform(), "Card", {0, 500}, {300, 300}, Color::white());
    card->rectTransform()->SetLocalTilt({60, 0});
    rt->Step(1.f / 60);

    struct Probe {
        float x, y;
        Color c;
        const char* what;
    };
    std::vector<Probe> probes = {
        {270, 480 + 60, Color::red(), "bar reaches up"},
        {270 + 80, 480 - 5, bg, "bar no longer reaches right"},
        {270, 480 + 75, Color::green(), "child turned with its parent"},
        {270, 330 + 120, Color::blue(), "arm stands on its pivot"},
        {270, 330 - 30, bg, "nothing below the pivot"},
        {270 + 60, 730, Color::white(), "card keeps its width"},
        {270, 730 + 30, Color::white(), "card inside its squashed height"},
        {270, 730 + 55, bg, "card squashed to half its height"},
    };
    for (auto& p : probes) {
        Px px = At(p.x, p.y);
        EXPECT_TRUE(Near(px, int(p.c.r * 255), int(p.c.g * 255), int(p.c.b * 255), 12)) << p.what;
    }
}

TEST_F(ScreenshotTest, LongTextsWrapInsideTheirRectangle) {
    auto* canvas = MakeCanvas("HUD", 0);
    struct Case {
        const char* what;
        std::string text;
        std::string locale;
        int minLines;
    };
    std::vector<Case> cases = {
        {"english", "Eat the fish that are not bigger than you and grow until you rule the reef", "en", 3},
        {"japanese",
         "\xE8\x87\xAA\xE5\x88\x86\xE3\x82\x88\xE3\x82\x8A\xE5\xB0\x8F\xE3\x81\x95\xE3\x81\x84\xE9\xAD\x9A"
         "\xE3\x82\x92\xE9\xA3\x9F\xE3\x81\xB9\xE3\x81\xA6\xE5\xA4\xA7\xE3\x81\x8D\xE3\x81\x8F\xE3\x81\xAA"
         "\xE3\x82\x8A\xE3\x80\x81\xE3\x82\xB5\xE3\x83\xB3\xE3\x82\xB4\xE7\xA4\x81\xE3\x81\xAE\xE7\x8E\x8B"
         "\xE3\x81\xAB\xE3\x81\xAA\xE3\x82\x8D\xE3\x81\x86",
         "ja", 3},
    };
    for (auto& c : cases) {
        Fonts::SetCurrentLocale(c.locale);
        // A 200 px wide, 300 px tall box at screen x 170..370, y 330..630, on black.
        auto* box = CreateUIObject("Box", canvas->transform());
        RectOf(box)->SetSizeDelta({400, 600});
        auto* text = box->AddComponent<Text>();
        text->SetText(c.text);
        text->fontSize = 48;
        text->color = Color::white();
        rt->Step(1.f / 60);

        const TextLayout& lay = text->layout();
        EXPECT_GE(static_cast<int>(lay.lines.size()), c.minLines) << c.what;
        for (auto& ln : lay.lines) EXPECT_LE(ln.width, 400.f + 0.5f) << c.what;
        int inside = 0, outside = 0;
        for (int x = 100; x < 440; x += 2)
            for (int y = 320; y < 640; y += 2) {
                if (At(static_cast<float>(x), static_cast<float>(y)).r <= 60) continue;
                if (x >= 168 && x <= 372) ++inside;
                else ++outside;
            }
        EXPECT_GT(inside, 50) << c.what;
        EXPECT_EQ(outside, 0) << c.what << ": glyph pixels outside the rectangle";

        // Best fit shrinks the font until the wrapped lines also fit the height.
        text->resizeTextForBestFit = true;
        text->resizeTextMaxSize = 120;
        text->resizeTextMinSize = 10;
        const TextLayout& fit = text->layout();
        EXPECT_LE(fit.size * fit.lines.size() * text->lineSpacing, 600.f) << c.what;
        EXPECT_GT(fit.size, 20) << c.what;
        DestroyImmediate(box);
    }
    Fonts::SetCurrentLocale("en");
}
