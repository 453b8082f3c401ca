/*
 * Builds small scenes, steps the Runtime and checks the picture or the component state that
 * results. A Runtime has to exist before the scene objects are made, and pixels are read only
 * after Step has drawn a frame. Most picture tests use a camera of size 4.8 on a 540x960 device,
 * which makes one world unit 100 px and puts the world origin at pixel (270, 480). Two tests
 * compare renderings with each other: draw cache on against off, and software against GPU. The
 * device, the assets directory and the cache capacity are static and outlive a Runtime, so tests
 * that change them set them again at the end.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <filesystem>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderers.h"
#include "support/Pixels.h"

using namespace engine;

namespace {
Px At(int x, int y) { return PixelAt(x, y); }
::testing::AssertionResult Near(Px p, int r, int g, int b, int tol = 10) { return PixelNear(p, r, g, b, tol); }

// `size` is half the visible height in world units: 4.8 shows 9.6 units, and 960 px / 9.6 gives
// 100 px per unit. The black background lets the tests recognise pixels where nothing was drawn.
// At z -10 the camera is 10 units in front of objects at z 0.
Camera* MakeCamera(float size, Vector3 pos = {0, 0, -10}) {
    auto* go = GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    go->transform()->SetPosition(pos);
    auto* cam = go->AddComponent<Camera>();
    cam->orthographicSize = size;
    cam->backgroundColor = Color::black();
    return cam;
}
} // namespace

TEST(CameraConversion, WorldScreenViewportTable) {
    Runtime rt;
    Camera::SetFallbackScreenSize(540, 960); // no device: conversions use the fallback size
    auto* cam = MakeCamera(5, {2, 1, -10});
    EXPECT_NEAR(cam->aspect(), 540.f / 960.f, 1e-5f);
    EXPECT_EQ(Camera::main(), cam);
    struct Case {
        Vector3 world, screen;
    };
    // Half the visible width is half the height times the aspect: 5 * 0.5625 = 2.8125 units.
    const float halfW = 5 * 540.f / 960.f;
    // Screen points start at the bottom left with y going up, and z is the distance from the
    // camera. In the last row the point is 2.5 units above the camera, half of the half-height, so
    // y is 480 + 240 = 720; a quarter of the width to the left gives x = 270 - 135 = 135.
    const Case cases[] = {
        {{2, 1, 0}, {270, 480, 10}},
        {{2, 6, 0}, {270, 960, 10}},
        {{2, -4, 0}, {270, 0, 10}},
        {{2 + halfW, 1, 0}, {540, 480, 10}},
        {{2 - halfW / 2, 3.5f, 0}, {135, 720, 10}},
    };
    for (auto& c : cases) {
        Vector3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-2f);
        EXPECT_NEAR(s.y, c.screen.y, 1e-2f);
        EXPECT_NEAR(s.z, c.screen.z, 1e-4f);
        // The way back needs the depth as z: 10 units from a camera at z -10 is world z 0.
        Vector3 back = cam->ScreenToWorldPoint(Vector3(c.screen.x, c.screen.y, 10));
        EXPECT_NEAR(back.x, c.world.x, 1e-3f);
        EXPECT_NEAR(back.y, c.world.y, 1e-3f);
        EXPECT_NEAR(back.z, 0, 1e-4f);
    }
    Vector3 v = cam->WorldToViewportPoint({2, 6, 0});
    EXPECT_NEAR(v.x, 0.5f, 1e-5f);
    EXPECT_NEAR(v.y, 1.f, 1e-5f);
    EXPECT_EQ(cam->ViewportToScreenPoint({1, 1, 0}), Vector3(540, 960, 0));
    // a half-width viewport on the right keeps its own aspect
    cam->rect = Rect(0.5f, 0, 0.5f, 1);
    // The right half spans x 270 to 540, so its centre is 405.
    EXPECT_NEAR(cam->WorldToScreenPoint({2, 1, 0}).x, 405, 1e-2f);
    EXPECT_NEAR(cam->aspect(), 270.f / 960.f, 1e-5f);
    cam->orthographicSize = 10; // zooming out halves the distances on screen
    // The point is 5 units above the camera. With a half-height of 10 that is half of 480 px,
    // hence 480 + 240.
    EXPECT_NEAR(cam->WorldToScreenPoint({2, 6, 0}).y, 720, 1e-2f);
}

// Each test keeps its Runtime as a local variable, so the scene is destroyed before TearDown shuts
// the device down.
class WorldRender : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(RenderDevice::InitSoftware(540, 960)); }
    void TearDown() override { RenderDevice::Shutdown(); }
};

TEST_F(WorldRender, SceneWithLayersTextAndLineMatchesPixels) {
    Runtime rt;
    // Layers are listed from back to front.
    SortingLayer::Define({"Background", "Default", "Fish"});
    MakeCamera(4.8f); // 100 px per unit
    auto sprite = [](const char* name, std::shared_ptr<Sprite> s, Vector3 pos, Color c, const char* layer, int order) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite = std::move(s);
        sr->SetColor(c);
        sr->sortingLayerName = layer;
        sr->sortingOrder = order;
        return sr;
    };
    // the red fish layer draws over the blue background though it was created first
    sprite("fish", Sprite::Circle(1), {0, 0, 0}, Color::red(), "Fish", -5);
    // Order 100 against the fish's -5 shows that the layer is compared first and the order only
    // within a layer.
    sprite("bg", Sprite::Square(2), {0, 0, 0}, Color::blue(), "Background", 100);
    // within a sorting group the order is local; the group itself sorts as one unit
    auto* group = GameObject::Create("group");
    group->transform()->SetPosition({2, 3, 0});
    auto* sg = group->AddComponent<SortingGroup>();
    // The group competes in "Fish" with order 10, so its child beats "cover" with order 5 even
    // though the child's own layer is "Default".
    sg->sortingLayerName = "Fish";
    sg->sortingOrder = 10;
    auto* back = sprite("back", Sprite::Square(1), {2, 3, 0}, Color::green(), "Default", 0);
    // The child was placed at (2, 3) before it got a parent at the same spot. The green pixel
    // checked below needs SetParent to keep the world position; otherwise the square would end up
    // at (4, 6), off the screen.
    back->transform()->SetParent(group->transform());
    sprite("cover", Sprite::Square(1), {2, 3, 0}, Color::white(), "Fish", 5); // below the group's order

    auto* textGo = GameObject::Create("label");
    textGo->transform()->SetPosition({0, -3, 0});
    auto* text = textGo->AddComponent<TextMesh>();
    text->text = "<color=#00FF00>\xE2\x96\x88\xE2\x96\x88</color>\xE2\x96\x88\xE2\x96\x88";
    text->fontSize = 60;
    text->characterSize = 0.1f;
    text->SetColor(Color::white());

    auto* lineGo = GameObject::Create("line");
    auto* line = lineGo->AddComponent<LineRenderer>();
    line->positions = {{-2, 2, 0}, {-1, 2, 0}};
    // 0.1 units is 10 px, so the line covers 5 px on each side of y 280. The sample beside it is
    // 15 px away.
    line->startWidth = line->endWidth = 0.1f;
    line->startColor = line->endColor = Color::yellow();

    // a render texture: an off-screen camera sees layer 8 only and its picture shows elsewhere
    auto rtex = std::make_shared<RenderTexture>(64, 64);
    auto* offGo = GameObject::Create("offcam");
    offGo->transform()->SetPosition({50, 0, -10});
    auto* off = offGo->AddComponent<Camera>();
    off->orthographicSize = 1;
    // No object here is put on layer 8, so the texture holds nothing but this camera's magenta
    // background.
    off->cullingMask = 1 << 8;
    off->backgroundColor = Color(1, 0, 1, 1);
    off->targetTexture = rtex;
    // Only one Step follows, so the texture must be filled before the main camera draws this
    // sprite.
    auto* shown = sprite("screen", Sprite::FromRenderTexture(rtex, 64), {-2, -1, 0}, Color::white(), "Fish", 0);
    (void)shown;

    rt.Step(1.f / 60);
    // world (0,0) is pixel (270,480); (x,y) world -> (270+100x, 480-100y)
    EXPECT_TRUE(Near(At(270, 480), 255, 0, 0));                   // fish over background
    EXPECT_TRUE(Near(At(270 + 80, 480), 0, 0, 255));              // background outside the circle
    EXPECT_TRUE(Near(At(270 + 200, 480 - 300), 0, 255, 0));       // group beats "cover"
    EXPECT_TRUE(Near(At(270 - 150, 480 - 200), 255, 235, 4, 12)); // line
    EXPECT_TRUE(Near(At(270 - 150, 480 - 215), 0, 0, 0));         // beside the line
    EXPECT_TRUE(Near(At(270 - 200, 480 + 100), 255, 0, 255));     // render texture picture
    // text: 6 px em per 0.1 unit... measure its block on screen from its bounds
    Rect b = text->bounds();
    // Bounds are in world units with y going up, while pixel rows count downwards, hence the
    // subtraction. The samples at 12% and 88% hit the first and last of the four blocks.
    int y = static_cast<int>(480 - 100 * (b.y + b.height / 2));
    int xl = static_cast<int>(270 + 100 * (b.x + b.width * 0.12f));
    int xr = static_cast<int>(270 + 100 * (b.x + b.width * 0.88f));
    EXPECT_TRUE(Near(At(xl, y), 0, 255, 0, 40));
    EXPECT_TRUE(Near(At(xr, y), 255, 255, 255, 40));

    auto png = std::filesystem::temp_directory_path() / "rb_world_render_test.png";
    // Only checks that a file of plausible size was written, not what it shows.
    EXPECT_TRUE(RenderDevice::SavePNG(png.string()));
    EXPECT_GT(std::filesystem::file_size(png), 100u);
    std::filesystem::remove(png);
}

TEST_F(WorldRender, CullingMaskHidesLayersAndDisabledRenderersVanish) {
    Runtime rt;
    auto* cam = MakeCamera(4.8f);
    auto* go = GameObject::Create("s");
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = Sprite::Fish(2, 1);
    sr->SetColor(Color::green());
    rt.Step(1.f / 60);
    EXPECT_TRUE(Near(At(270, 480), 0, 255, 0));
    go->layer = 3;
    // Every layer bit is set except 3, the layer the sprite has just moved to.
    cam->cullingMask = ~(1 << 3);
    rt.Step(1.f / 60);
    EXPECT_TRUE(Near(At(270, 480), 0, 0, 0));
    // All layers are shown again before the sprite is disabled, so the black pixel in the next
    // frame can only be due to SetEnabled.
    cam->cullingMask = ~0;
    sr->SetEnabled(false);
    rt.Step(1.f / 60);
    EXPECT_TRUE(Near(At(270, 480), 0, 0, 0));
}

TEST_F(WorldRender, RenderersTurnedOffAndOnInAnyOrderAreListedOnceAndDrawInFirstEnableOrder) {
    Runtime rt;
    MakeCamera(4.8f);
    std::vector<SpriteRenderer*> sprites;
    for (Color c : {Color::red(), Color::green(), Color::blue(), Color::white(), Color::yellow()}) {
        auto* sr = GameObject::Create("s")->AddComponent<SpriteRenderer>();
        sr->sprite = Sprite::Square(2);
        sr->SetColor(c); // same place, layer and order: the last one first turned on is on top
        sprites.push_back(sr);
    }
    auto listed = [&] {
        // A multiset ignores the list's order but keeps duplicates, so a renderer listed twice
        // makes the comparison fail where a plain set would hide it.
        std::multiset<const Renderer*> in(RenderSystem::Get().renderers().begin(), RenderSystem::Get().renderers().end());
        return in;
    };
    // off and on out of order, one twice, so that the list is reshuffled
    for (int i : {0, 4, 2, 2, 1}) sprites[static_cast<size_t>(i)]->SetEnabled(false);
    // Sprite 2 was turned off twice. The second call must not remove anything else.
    EXPECT_EQ(listed(), (std::multiset<const Renderer*>{sprites[3]}));
    // Sprite 1 is turned on twice but may be listed only once; sprite 2 stays off for now.
    for (int i : {4, 0, 1, 1}) sprites[static_cast<size_t>(i)]->SetEnabled(true);
    EXPECT_EQ(listed(), (std::multiset<const Renderer*>{sprites[0], sprites[1], sprites[3], sprites[4]}));
    rt.Step(1.f / 60);
    EXPECT_TRUE(Near(At(270, 480), 255, 235, 4, 12)); // yellow, the last created
    // With yellow gone, 0 to 3 are listed again. White was first enabled after blue, so it has to
    // cover it.
    sprites[4]->gameObject()->SetActive(false);
    sprites[2]->SetEnabled(true);
    rt.Step(1.f / 60);
    EXPECT_TRUE(Near(At(270, 480), 255, 255, 255)); // white beats blue, though blue came back last
    // The renderer must leave the list at once, without waiting for a Step. The pointer sprites[3]
    // is not to be used after this.
    DestroyImmediate(sprites[3]->gameObject());
    EXPECT_EQ(listed(), (std::multiset<const Renderer*>{sprites[0], sprites[1], sprites[2]}));
    // Blue is now the latest by first enabling, so it comes out on top.
    rt.Step(1.f / 60);
    EXPECT_TRUE(Near(At(270, 480), 0, 0, 255));
}

TEST(Particles, EmitsStopsClearsAndScales) {
    Runtime rt;
    auto* go = GameObject::Create("fx");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.loop = false;
    ps->main.duration = 1;
    ps->main.startLifetime = 0.5f;
    // With no steady emission the burst at time 0 is the only source, which makes the count
    // exactly 20.
    ps->emission.rateOverTime = 0;
    ps->emission.bursts = {{0, 20}};
    auto* child = GameObject::Create("child", go->transform());
    auto* cps = child->AddComponent<ParticleSystem>();
    // The child stays idle until the Simulate call below includes it.
    cps->main.playOnAwake = false;
    cps->emission.rateOverTime = 100;
    // Adding the system must also provide its renderer.
    ASSERT_NE(ps->renderer(), nullptr);
    rt.Step(0.1f);
    EXPECT_EQ(ps->particleCount(), 20);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FALSE(cps->isPlaying());
    // This makes 0.7 s in all, past the lifetime of 0.5 s and still short of the duration of 1 s.
    rt.StepFrames(6, 0.1f); // lifetime over
    EXPECT_EQ(ps->particleCount(), 0);

    ps->Simulate(0.2f, true, true); // restart with children, paused afterwards
    EXPECT_EQ(ps->particleCount(), 20);
    // 100 per second for 0.2 s is 20 particles; 19 is accepted because the emission adds up
    // fractions.
    EXPECT_GE(cps->particleCount(), 19);
    ps->Stop(true, true);
    // Particles still alive must be removed in the child as well, not just left to die out.
    EXPECT_EQ(ps->particleCount() + cps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());

    go->transform()->SetLocalScale({2, 2, 1});
    child->transform()->SetLocalScale({3, 3, 1});
    cps->main.scalingMode = ParticleSystemScalingMode::Hierarchy;
    // Hierarchy multiplies the parent's scale by the child's own, 2 * 3 = 6, while Local below
    // uses just the child's 3.
    EXPECT_EQ(cps->EffectiveScale(), Vector2(6, 6));
    cps->main.scalingMode = ParticleSystemScalingMode::Local;
    EXPECT_EQ(cps->EffectiveScale(), Vector2(3, 3));
}

TEST_F(WorldRender, PngSpriteByNameAndMissingOneFallsBack) {
    namespace fs = std::filesystem;
    auto dir = fs::temp_directory_path() / "rb_sprite_assets";
    fs::create_directories(dir / "sprites");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 50, 100, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 200, 0, 255));
    ASSERT_EQ(IMG_SavePNG(s, (dir / "sprites" / "kelp.png").string().c_str()), 0);
    SDL_FreeSurface(s);
    // The assets directory is shared by the whole process, so the old one is kept to be put back
    // at the end.
    auto oldAssets = Paths::AssetsDir();
    Paths::SetAssetsDir(dir);

    Runtime rt;
    MakeCamera(4.8f);
    auto kelp = Sprite::Load("kelp", 100);
    ASSERT_TRUE(kelp);
    // 50x100 px at 100 px per unit is 0.5 by 1 unit.
    EXPECT_EQ(kelp->size, Vector2(0.5f, 1.f));
    EXPECT_EQ(Sprite::Load("no_such_sprite"), nullptr);
    auto* go = GameObject::Create("kelp");
    go->AddComponent<SpriteRenderer>()->sprite = kelp;
    go->AddComponent<SpriteRenderer>(); // no sprite: draws nothing, no crash
    rt.Step(1.f / 60);
    EXPECT_TRUE(Near(At(270, 480), 0, 200, 0));
    // The sprite is 50 px wide and reaches 25 px from the centre, so 30 px is outside it.
    EXPECT_TRUE(Near(At(270 + 30, 480), 0, 0, 0));

    Paths::SetAssetsDir(oldAssets);
    fs::remove_all(dir);
}

TEST(Trail, FollowsMovesForgetsOldPointsAndClears) {
    Runtime rt;
    auto* go = GameObject::Create("fish");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.3f;
    trail->minVertexDistance = 0.1f;
    for (int i = 0; i < 5; ++i) {
        // Each move of 0.5 is more than minVertexDistance, so each step adds a point. Five steps
        // take 0.25 s, less than the trail's time of 0.3 s, so none has expired.
        go->transform()->SetPosition({i * 0.5f, 0, 0});
        rt.Step(0.05f);
    }
    EXPECT_EQ(trail->positionCount(), 5);
    rt.Step(0.05f); // standing still adds nothing
    EXPECT_EQ(trail->positionCount(), 5);
    // Six still steps take 0.3 s, which ages out the points left by the moves. At most one may
    // remain.
    rt.StepFrames(6, 0.05f);
    EXPECT_LE(trail->positionCount(), 1);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(WorldRender, RotatedSpritesAndTheDrawCacheGiveTheSamePicture) {
    // Every 20 px over the frame, read once with the draw cache on and once with it off.
    auto grid = [](Runtime& rt) {
        rt.Step(1.f / 60);
        std::vector<Px> px;
        // 48 rows of 27 columns, 1296 samples in all.
        for (int y = 10; y < 960; y += 20)
            for (int x = 10; x < 540; x += 20) px.push_back(At(x, y));
        return px;
    };
    Runtime rt;
    MakeCamera(4.8f);
    auto* square = GameObject::Create("square");
    square->transform()->SetEulerZ(45);
    auto* sr = square->AddComponent<SpriteRenderer>();
    sr->sprite = Sprite::Square(2);
    sr->SetColor(Color::red());
    for (int i = 0; i < 12; ++i) {
        auto* go = GameObject::Create("fish");
        // Four columns and three rows, starting at y 2. That keeps them above the square, whose
        // top corner reaches y 1.41, and off the pixels checked below.
        go->transform()->SetPosition({-2.f + (i % 4) * 1.3f, 2.f + (i / 4) * 0.9f, 0});
        go->transform()->SetEulerZ(i * 31.f);
        auto* f = go->AddComponent<SpriteRenderer>();
        f->sprite = Sprite::Fish(0.9f, 0.5f);
        // Every third sprite is half transparent, so blending is compared too.
        f->SetColor(Color(0.1f + i * 0.07f, 0.6f, 0.9f, i % 3 ? 1.f : 0.5f));
    }
    auto cached = grid(rt);
    EXPECT_GT(Sprite::DrawCacheSize(), 0u);

    // The square turned by 45 degrees: its corners now lie on the axes.
    EXPECT_TRUE(Near(At(270 + 130, 480), 255, 0, 0));   // world (1.3, 0): inside the turned corner
    // The turned square covers |x| + |y| up to 1.414. The sum here is 1.84, although both
    // coordinates are below 1 and would be inside the unturned square.
    EXPECT_TRUE(Near(At(270 + 92, 480 - 92), 0, 0, 0)); // world (0.92, 0.92): the unturned corner, now outside
    EXPECT_TRUE(Near(At(270, 480 - 130), 255, 0, 0));

    // A capacity of 0 empties the cache at once and keeps the next frame from using it.
    Sprite::SetDrawCacheCapacity(0);
    EXPECT_EQ(Sprite::DrawCacheSize(), 0u);
    auto direct = grid(rt);
    ASSERT_EQ(cached.size(), direct.size());
    int off = 0;
    for (size_t i = 0; i < cached.size(); ++i)
        if (!PixelNear(cached[i], direct[i].r, direct[i].g, direct[i].b, 24)) ++off;
    // Up to 12 of the 1296 samples may differ, which leaves room for edges that are smoothed
    // differently.
    EXPECT_LE(off, static_cast<int>(cached.size() / 100)) << "pixels that differ";

    // Bounded: 13 pictures wanted, 4 kept, and the frame still draws every sprite.
    Sprite::SetDrawCacheCapacity(4);
    auto bounded = grid(rt);
    EXPECT_LE(Sprite::DrawCacheSize(), 4u);
    off = 0;
    for (size_t i = 0; i < cached.size(); ++i)
        if (!PixelNear(bounded[i], cached[i].r, cached[i].g, cached[i].b, 24)) ++off;
    EXPECT_LE(off, static_cast<int>(cached.size() / 100));
    // The capacity is static, so a small value would carry over into later tests.
    Sprite::SetDrawCacheCapacity(512);
}

// The same turned, tinted scene read every 20 px on the current device.
std::vector<Px> DrawSampleScene() {
    // The pixels are copied out while the scene is alive. The inner block then ends the Runtime,
    // so nothing of the scene is left when the caller shuts the device down.
    std::vector<Px> px;
    {
        Runtime rt;
        MakeCamera(4.8f);
        for (int i = 0; i < 12; ++i) {
            auto* go = GameObject::Create("fish");
            go->transform()->SetPosition({-2.f + (i % 4) * 1.3f, -1.f + (i / 4) * 1.2f, 0});
            go->transform()->SetEulerZ(i * 29.f);
            auto* f = go->AddComponent<SpriteRenderer>();
            // Fish and squares alternate, each turned 29 degrees further than the one before.
            f->sprite = i % 2 ? Sprite::Fish(1.f, 0.55f) : Sprite::Square(0.8f);
            f->SetColor(Color(0.2f + i * 0.06f, 0.7f, 0.4f, 1));
        }
        rt.Step(1.f / 60);
        for (int y = 10; y < 960; y += 20)
            for (int x = 10; x < 540; x += 20) px.push_back(At(x, y));
    }
    return px;
}

TEST(RendererPaths, AcceleratedAndSoftwareRenderersDrawTheSamePicture) {
#if defined(__SANITIZE_ADDRESS__)
    // The GL driver is unloaded at shutdown; LeakSanitizer then reports its own allocations from an
    // unknown module, which no suppression can name. The normal build runs this comparison.
    GTEST_SKIP() << "GL driver allocations are reported as leaks under AddressSanitizer";
#endif
    ASSERT_TRUE(RenderDevice::InitSoftware(540, 960));
    auto software = DrawSampleScene();
    // There is one static device, so the software one has to go before Init can set up another.
    RenderDevice::Shutdown();
    RenderDevice::Options o;
    bool gpu = RenderDevice::Init(o);
    SDL_RendererInfo info{};
    // Init may succeed with a software renderer. Unless the renderer is really accelerated, the
    // test would compare software with software, so it is skipped.
    if (gpu)
        gpu = SDL_GetRendererInfo(RenderDevice::renderer(), &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED) &&
              std::string(info.name) != "software";
    if (!gpu) {
        RenderDevice::Shutdown();
        GTEST_SKIP() << "no GPU renderer here";
    }
    auto accelerated = DrawSampleScene();
    RenderDevice::Shutdown();
    // The loop indexes both lists by the same number, so a size mismatch has to stop the test
    // here.
    ASSERT_EQ(software.size(), accelerated.size());
    int off = 0;
    for (size_t i = 0; i < software.size(); ++i)
        if (!PixelNear(software[i], accelerated[i].r, accelerated[i].g, accelerated[i].b, 32)) ++off;
    // Allows 25 of 1296 samples and a colour tolerance of 32, looser than in the cache test, as
    // two different rasterisers are compared.
    EXPECT_LE(off, static_cast<int>(software.size() / 50)) << "pixels that differ (" << info.name << ")";
}
