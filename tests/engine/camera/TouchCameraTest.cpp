#include <gtest/gtest.h>

#include "engine/camera/TouchCamera.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

using namespace engine;

TEST(TouchCamera, PanZoomAndBounds) {
    Runtime rt;
    auto* cam = GameObject::Create("cam")->AddComponent<TouchCamera>();
    cam->boundaryMin = {-40, -20};
    cam->boundaryMax = {40, 20};
    cam->minZoom = 5;
    cam->maxZoom = 15;
    cam->aspect = 2.f;
    cam->screenHeightPixels = 1000;
    cam->SetOrthographicSize(10);
    cam->SetPosition({0, 0});

    cam->OnDrag({100, 0}); // finger right: world follows, camera goes left by 100 * 20/1000
    EXPECT_NEAR(cam->position().x, -2.f, 1e-4f);
    EXPECT_NEAR(cam->transform()->position().x, -2.f, 1e-4f);
    cam->OnDrag({-100000, -100000}); // far away: stopped at the edge, view inside the bounds
    EXPECT_NEAR(cam->position().x, 40 - 20, 1e-4f);
    EXPECT_NEAR(cam->position().y, 20 - 10, 1e-4f);

    cam->OnPinch(2.f);
    EXPECT_FLOAT_EQ(cam->orthographicSize(), 5.f);
    cam->OnPinch(0.1f);
    EXPECT_FLOAT_EQ(cam->orthographicSize(), 15.f); // max zoom caps zooming out
    EXPECT_NEAR(cam->position().y, 20 - 15, 1e-4f); // bigger view pulled back inside
    cam->OnWheel(1);
    EXPECT_NEAR(cam->orthographicSize(), 13.5f, 1e-4f);
    cam->OnPinch(0.f); // nonsense is ignored
    cam->OnPinch(-3.f);
    EXPECT_NEAR(cam->orthographicSize(), 13.5f, 1e-4f);

    cam->maxZoom = 30; // bounds narrower than the view: centred
    cam->SetOrthographicSize(25);
    EXPECT_NEAR(cam->position().y, 0.f, 1e-4f);
    EXPECT_NEAR(cam->position().x, 0.f, 1e-4f);

    cam->SetEnabled(false);
    Vector2 before = cam->position();
    cam->OnDrag({50, 50});
    cam->OnPinch(2.f);
    EXPECT_EQ(cam->position(), before);
    EXPECT_FLOAT_EQ(cam->orthographicSize(), 25.f);
}

TEST(TouchCamera, FollowsInjectedFingersAndWheel) {
    Runtime rt;
    auto* go = GameObject::Create("cam");
    auto* cam = go->AddComponent<TouchCamera>();
    auto* view = go->AddComponent<Camera>();
    cam->minZoom = 2;
    cam->maxZoom = 20;
    cam->SetOrthographicSize(10);
    const float dt = 1.f / 60;
    rt.Step(dt);
    float worldPerPixel = 2.f * 10.f / cam->screenHeightPixels;

    // One finger drags right by 100 px: the camera goes left so the world follows the finger.
    Input::InjectPointer(0, PointerAction::Down, {300, 300});
    rt.Step(dt);
    Input::InjectPointer(0, PointerAction::Move, {400, 300});
    rt.Step(dt);
    EXPECT_NEAR(cam->position().x, -100 * worldPerPixel, 1e-3f);

    // A second finger spreads to twice the distance: zoomed in to half the size.
    Input::InjectPointer(1, PointerAction::Down, {500, 300});
    rt.Step(dt);
    Input::InjectPointer(1, PointerAction::Move, {600, 300});
    rt.Step(dt);
    EXPECT_NEAR(cam->orthographicSize(), 5.f, 1e-3f);
    EXPECT_NEAR(view->orthographicSize, 5.f, 1e-3f);
    Input::InjectPointer(1, PointerAction::Up, {600, 300});
    Input::InjectPointer(0, PointerAction::Up, {400, 300});
    rt.Step(dt);

    // The wheel zooms out; a disabled camera ignores everything.
    Input::InjectScroll({0, -1});
    rt.Step(dt);
    EXPECT_GT(cam->orthographicSize(), 5.f);
    float size = cam->orthographicSize();
    cam->SetEnabled(false);
    Input::InjectScroll({0, -3});
    rt.Step(dt);
    EXPECT_FLOAT_EQ(cam->orthographicSize(), size);
}

TEST(TouchCamera, EnabledAgainItKeepsThePoseItWasGiven) {
    Runtime rt;
    GameObject* go = GameObject::Create("cam");
    auto* view = go->AddComponent<Camera>();
    auto* cam = go->AddComponent<TouchCamera>();
    cam->SetOrthographicSize(9);
    cam->SetPosition({1, 1});
    cam->SetEnabled(false);
    // An intro moves the camera itself while the touch camera is off.
    go->transform()->SetPosition({6, 3, -10});
    view->orthographicSize = 12;
    cam->SetEnabled(true);
    rt.StepFrames(1, 0.02f);
    EXPECT_FLOAT_EQ(view->orthographicSize, 12);
    EXPECT_FLOAT_EQ(cam->position().x, 6);
    EXPECT_FLOAT_EQ(go->transform()->position().y, 3);
}
