/*
 * Draws fish bodies with the software renderer and looks at the resulting pixels. One test samples
 * the picture and checks it by itself, while the other two save PNG files and are skipped unless
 * an environment variable names a folder. The fixture owns the render device and each test creates
 * its own runtime inside its body, so the scene is gone before TearDown shuts the device down.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "data/config/FishAssetsConfig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "match/fish/view/FishBody.h"
#include "match/fish/view/FishRenderer.h"
#include "match/fish/view/FishTemplates.h"
#include "support/Pixels.h"

using namespace engine;

namespace {
FishAsset Asset(const std::string& id, const std::string& silhouette, const std::string& body,
                const std::string& accent) {
    FishAsset a;
    a.Id = id;
    // The template name is built from the id, so "compass" is registered and instantiated as
    // "art_compass".
    a.Body = "art_" + id;
    a.silhouette = silhouette;
    a.bodyColor = body;
    a.accentColor = accent;
    return a;
}

class BodyArt : public ::testing::Test {
protected:
    // A fatal failure here makes the framework skip the test body, so no test draws without a
    // device.
    void SetUp() override { ASSERT_TRUE(RenderDevice::InitSoftware(400, 400)); }
    void TearDown() override { RenderDevice::Shutdown(); }
    Camera* MakeCamera(float size) {
        auto* go = GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        go->transform()->SetPosition({0, 0, -10});
        auto* cam = go->AddComponent<Camera>();
        // This is half the visible height: size 1.6 shows 3.2 units over 400 pixels, which gives
        // 125 pixels per unit.
        cam->orthographicSize = size;
        cam->backgroundColor = Color::black();
        return cam;
    }
};
} // namespace

// Each silhouette drawn alone in the middle of a black view shows several colours of its own.
TEST_F(BodyArt, EverySilhouetteIsDrawnWithMoreThanOneColour) {
    for (const char* silhouette : {"round", "long", "shark", "flat", "eel", "puffer"}) {
        SCOPED_TRACE(silhouette);
        // A new runtime for each silhouette keeps the previous body out of the picture.
        Runtime rt;
        MakeCamera(1.6f); // 125 px per unit
        GameObject* body = FishTemplates::BuildBody(Asset(silhouette, silhouette, "#2F6FDB", "#FFD23F"), nullptr);
        ASSERT_NE(body, nullptr);
        rt.Step(1.f / 60);
        std::set<int> colours;
        int lit = 0;
        // Samples every fourth pixel of a 320 x 200 window around the centre, 80 columns by 50
        // rows, so at most 4000 samples can be lit.
        for (int y = 100; y < 300; y += 4)
            for (int x = 40; x < 360; x += 4) {
                Px p = PixelAt(x, y);
                // The background is black, so a channel sum below 30 is taken as background or a
                // very faint edge.
                if (p.r + p.g + p.b < 30) continue;
                ++lit;
                // Each channel is reduced to 8 steps, so near shades count as one colour, and the
                // three are packed into one number. The body colour 47, 111, 219 becomes 1, 3, 6,
                // packed as 1024 + 96 + 6 = 1126.
                colours.insert((p.r / 32) << 10 | (p.g / 32) << 5 | (p.b / 32));
            }
        EXPECT_GT(lit, 150);
        EXPECT_GE(colours.size(), 3u);
    }
}

// With REEFBITE_ART_DIR set, writes a picture of every authored body at each look for a person to judge.
TEST_F(BodyArt, GalleryForReview) {
    const char* dir = std::getenv("REEFBITE_ART_DIR");
    if (!dir) GTEST_SKIP() << "set REEFBITE_ART_DIR to write the gallery";
    // The fixture's 400 x 400 target is replaced by a larger one before the runtime exists;
    // TearDown then shuts down this second device.
    RenderDevice::Shutdown();
    ASSERT_TRUE(RenderDevice::InitSoftware(1200, 1500));
    Runtime rt;
    FishTemplates::RegisterAll();
    auto* cam = MakeCamera(7.5f);
    cam->backgroundColor = Color(0.12f, 0.36f, 0.55f);
    bool ok = false;
    std::string text;
    {
        // Looks relative to the test binary folder first, then relative to the working directory.
        std::FILE* f = std::fopen(
            (std::string(REEFBITE_TEST_BINARY_DIR) + "/../../../assets/config/fish_assets.json").c_str(), "rb");
        if (!f) f = std::fopen("assets/config/fish_assets.json", "rb");
        ASSERT_NE(f, nullptr);
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        std::fclose(f);
    }
    auto assets = json::FromJsonString<FishAssetsConfig>(text, &ok, "gallery");
    ASSERT_TRUE(ok);
    std::vector<FishAsset> all = assets.FishAssets;
    all.insert(all.end(), assets.BossAssets.begin(), assets.BossAssets.end());
    // one page per look; the middle look wears a hat and a trail, the last one a glow
    for (int look = 0; look < 3; ++look) {
        std::vector<GameObject*> shown;
        for (size_t i = 0; i < all.size(); ++i) {
            GameObject* go = Instantiate(all[i].Body);
            ASSERT_NE(go, nullptr);
            int col = static_cast<int>(i % 4), row = static_cast<int>(i / 4);
            // Four columns 3 units apart, with rows going down by 2.4: body 5 is in column 1, row
            // 1, at (-1.5, 3.6). The view reaches 7.5 units up and down, so six rows of centres
            // fit.
            go->transform()->SetPosition({-4.5f + 3.0f * col, 6.0f - 2.4f * row, 0});
            go->transform()->SetLocalScale({1.1f, 1.1f, 1});
            auto* body = go->GetComponent<FishBody>();
            body->Init();
            body->SetLevel(look);
            if (look == 1) {
                // The index wraps round when there are fewer accessories than bodies; both lists
                // must have entries, as their sizes are divisors here.
                body->InitHat(&assets.HatAssets[i % assets.HatAssets.size()]);
                body->InitTrail(&assets.TrailAssets[i % assets.TrailAssets.size()]);
            }
            if (look == 2) body->SetActiveGlow(i % 3 == 0);
            body->SetState(look == 1 ? FishState::Rush : FishState::Move, true);
            shown.push_back(go);
        }
        rt.StepFrames(30);
        RenderDevice::SavePNG(std::string(dir) + "/bodies_lv" + std::to_string(look + 1) + ".png");
        // Removed at once, so the next page does not draw over this one.
        for (auto* go : shown) DestroyImmediate(go);
    }
}

// With REEFBITE_ART_DIR set: one fish per heading (every 45 degrees from straight up, turning
// counter-clockwise), each should face its way with its back up, mirrored for the leftward ones.
TEST_F(BodyArt, HeadingsForReview) {
    const char* dir = std::getenv("REEFBITE_ART_DIR");
    if (!dir) GTEST_SKIP() << "set REEFBITE_ART_DIR to write the picture";
    Runtime rt;
    MakeCamera(6.f)->backgroundColor = Color(0.12f, 0.36f, 0.55f);
    FishAsset a = Asset("compass", "shark", "#6C8EAD", "#E8EEF2");
    RegisterTemplate(a.Body, [a](Transform* parent) { return FishTemplates::BuildBody(a, parent); });
    for (int i = 0; i < 8; ++i) {
        float heading = 45.f * i;
        GameObject* fish = GameObject::Create("fish");
        // Heading 0 is up while the angle for cosine starts at the right, hence the added 90. Each
        // fish stands on the circle in the direction it should face: heading 90 is placed at
        // (-4.2, 0), on the left.
        float rad = (heading + 90) * 3.14159265f / 180.f;
        fish->transform()->SetPosition({4.2f * std::cos(rad), 4.2f * std::sin(rad), 0});
        auto* view = FishRenderer::AddTo(fish);
        GameObject* body = Instantiate(a.Body);
        view->ChangeBody(body->GetComponent<FishBody>());
        view->SetAngle(heading);
    }
    // Frames of one second leave ample time for the turns to finish before the picture is saved.
    rt.StepFrames(10, 1.f);
    RenderDevice::SavePNG(std::string(dir) + "/headings.png");
}
