/*
 * Draws into a 200x100 software device and reads single pixels back to see where shapes, clips,
 * text and textures land. The fixture starts a new device for each test, because the drawing calls
 * are static and work on whatever device and target are current. Colours are compared with a
 * tolerance, and the sample points mostly lie well away from edges. The overlay test steps a
 * Runtime instead and looks at the order of callbacks, and the language test compares whole frames
 * with each other, so it needs no stored reference image.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/Draw2D.h"
#include "support/Pixels.h"

using namespace engine;

namespace {
Px At(int x, int y) { return PixelAt(x, y); }
::testing::AssertionResult Near(Px p, int r, int g, int b, int tol = 8) { return PixelNear(p, r, g, b, tol); }

// One device per test. RenderTargetCapturesAndDrawsElsewhere shuts the device down itself, so
// TearDown then calls Shutdown a second time and relies on that being allowed.
class Draw2DTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(RenderDevice::InitSoftware(200, 100)); }
    void TearDown() override { RenderDevice::Shutdown(); }
};
} // namespace

TEST_F(Draw2DTest, ShapesLandWhereAsked) {
    Draw2D::Clear(Color::black());
    Draw2D::FillRect(Rect(10, 10, 20, 20), Color::red());
    Draw2D::FillCircle({100, 50}, 15, Color::green());
    Draw2D::FillPolygon({{150, 10}, {190, 10}, {190, 50}, {170, 30}, {150, 50}}, Color::blue());
    Draw2D::FillRoundedRect(Rect(10, 60, 60, 30), 10, Color::white());
    EXPECT_TRUE(Near(At(20, 20), 255, 0, 0));
    EXPECT_TRUE(Near(At(5, 5), 0, 0, 0));
    EXPECT_TRUE(Near(At(100, 50), 0, 255, 0));
    // 20 px below the centre of a circle of radius 15, so just outside it.
    EXPECT_TRUE(Near(At(100, 70), 0, 0, 0));
    EXPECT_TRUE(Near(At(155, 15), 0, 0, 255));
    EXPECT_TRUE(Near(At(170, 45), 0, 0, 0)); // inside the notch of the concave polygon
    EXPECT_TRUE(Near(At(40, 75), 255, 255, 255));
    // The corner arc is centred on (20, 70). This pixel is 9 px away on both axes, about 12.7 px
    // in all, which is beyond the radius of 10.
    EXPECT_TRUE(Near(At(11, 61), 0, 0, 0)); // rounded corner cut away
}

TEST_F(Draw2DTest, ClipsNestAndPop) {
    Draw2D::Clear(Color::black());
    Draw2D::PushClip(Rect(0, 0, 50, 100));
    Draw2D::PushClip(Rect(25, 0, 100, 100)); // intersection: x 25..50
    Draw2D::FillRect(Rect(0, 0, 200, 100), Color::red());
    Draw2D::PopClip();
    Draw2D::PopClip();
    // x 150 lies outside both clips, so green shows up only if both pops took effect.
    Draw2D::FillRect(Rect(150, 0, 10, 10), Color::green());
    EXPECT_TRUE(Near(At(10, 50), 0, 0, 0));
    EXPECT_TRUE(Near(At(30, 50), 255, 0, 0));
    // x 60 is inside the second clip but outside the first. It would be red if a nested clip
    // replaced its parent instead of narrowing it.
    EXPECT_TRUE(Near(At(60, 50), 0, 0, 0));
    EXPECT_TRUE(Near(At(155, 5), 0, 255, 0));
}

TEST_F(Draw2DTest, TextDrawsTaggedRunsInTheirColours) {
    Draw2D::Clear(Color::black());
    TextStyle st;
    st.fontSize = 40;
    st.color = Color::white();
    std::string text = "<color=#FF0000>\xE2\x96\x88\xE2\x96\x88</color>\xE2\x96\x88\xE2\x96\x88"; // full blocks
    Vector2 size = Draw2D::DrawText(text, {0, 0}, st);
    EXPECT_GT(size.x, 40);
    // Measuring and drawing must agree to half a pixel, with the tags adding no width in either.
    EXPECT_NEAR(Draw2D::MeasureText(text, st).x, size.x, 0.5f);
    EXPECT_EQ(Draw2D::StripTags(text), "\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88");
    int y = static_cast<int>(size.y / 2);
    // Four equal blocks take a quarter of the width each, so 12% and 88% fall near the middle of
    // the first and the last one.
    EXPECT_TRUE(Near(At(static_cast<int>(size.x * 0.12f), y), 255, 0, 0, 40));
    EXPECT_TRUE(Near(At(static_cast<int>(size.x * 0.88f), y), 255, 255, 255, 40));
}

TEST_F(Draw2DTest, WrapsAtMaxWidthAndAligns) {
    TextStyle st;
    st.fontSize = 20;
    Vector2 one = Draw2D::MeasureText("fish eat fish", st);
    st.maxWidth = one.x * 0.7f;
    Vector2 wrapped = Draw2D::MeasureText("fish eat fish", st);
    EXPECT_LE(wrapped.x, st.maxWidth);
    // The limit is below the full width, which forces a break. Twice the height of one line means
    // there was exactly one.
    EXPECT_NEAR(wrapped.y, one.y * 2, 1);
    // centred text straddles its anchor point
    Draw2D::Clear(Color::black());
    TextStyle c;
    c.fontSize = 30;
    c.alignment = TextAnchor::MiddleCenter;
    Vector2 sz = Draw2D::DrawText("\xE2\x96\x88\xE2\x96\x88", {100, 50}, c);
    // Centred text reaches half its width to each side of the anchor: 0.3 of the width is inside,
    // 0.7 is outside. With a width of 60 the edge is at 30 px and the samples at 18 and 42.
    EXPECT_TRUE(Near(At(100 - static_cast<int>(sz.x * 0.3f), 50), 255, 255, 255, 40));
    EXPECT_TRUE(Near(At(100 + static_cast<int>(sz.x * 0.3f), 50), 255, 255, 255, 40));
    EXPECT_TRUE(Near(At(100 + static_cast<int>(sz.x * 0.7f), 50), 0, 0, 0));
}

TEST_F(Draw2DTest, RenderTargetCapturesAndDrawsElsewhere) {
    auto rt = RenderDevice::CreateRenderTarget(20, 20);
    ASSERT_TRUE(rt);
    Draw2D::SetTarget(rt);
    Draw2D::Clear(Color::blue());
    Draw2D::SetTarget(nullptr);
    // The frame is cleared to black after the switch back, so the blue found later can only come
    // from the texture.
    Draw2D::Clear(Color::black());
    Draw2D::DrawTexture(rt, Rect(50, 50, 40, 40));
    EXPECT_TRUE(Near(At(70, 70), 0, 0, 255));
    EXPECT_TRUE(Near(At(40, 40), 0, 0, 0));
    RenderDevice::Shutdown();
    EXPECT_FALSE(rt->valid()); // stale handle outlives the device safely
}

TEST_F(Draw2DTest, OverlaysRunBySortKeyAfterWorld) {
    Runtime rt;
    std::vector<int> order;
    Draw2D::AddOverlay(10, [&] { order.push_back(10); });
    // The keys are added as 10, 5, -1, so the expected order cannot come from the order of adding.
    // The returned handle is what RemoveOverlay takes.
    int mid = Draw2D::AddOverlay(5, [&] { order.push_back(5); });
    Draw2D::AddOverlay(-1, [&] { order.push_back(-1); });
    rt.Step(1.f / 60);
    EXPECT_EQ(order, (std::vector<int>{-1, 5, 10}));
    order.clear();
    Draw2D::RemoveOverlay(mid);
    rt.Step(1.f / 60);
    EXPECT_EQ(order, (std::vector<int>{-1, 10}));
}

namespace {
// The frame's pixels after drawing `text` alone in the style's locale.
std::vector<uint8_t> Drawn(const std::string& text, const std::string& locale) {
    // The results are compared as whole images, so anything left from the previous text would
    // spoil them.
    Draw2D::Clear(Color::black());
    TextStyle st;
    st.fontSize = 60;
    st.locale = locale;
    Draw2D::DrawText(text, {10, 10}, st);
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            uint8_t p[4]{};
            RenderDevice::ReadPixel(x, y, p);
            // Alpha is dropped and three bytes are kept per pixel.
            pixels.insert(pixels.end(), p, p + 3);
        }
    return pixels;
}
} // namespace

// The same Han characters are written differently in each language: each CJK locale takes its own
// face, and text without a locale takes Korean for Hangul and Japanese otherwise.
TEST_F(Draw2DTest, CjkTextTakesTheFaceOfItsLanguage) {
    const std::string han = "\xE7\x9B\xB4\xE9\xAA\xA8"; // 直骨
    // The closing full stop is not Hangul itself, yet the last check expects the whole string to
    // look as it does under "ko".
    const std::string hangul = "\xED\x95\x9C\xEA\xB8\x80\xE3\x80\x82"; // 한글。
    EXPECT_NE(Drawn(han, "ja"), Drawn(han, "zh"));
    EXPECT_NE(Drawn(han, "ko"), Drawn(han, "zh"));
    EXPECT_EQ(Drawn(han, ""), Drawn(han, "ja"));
    EXPECT_EQ(Drawn(hangul, ""), Drawn(hangul, "ko"));
}
