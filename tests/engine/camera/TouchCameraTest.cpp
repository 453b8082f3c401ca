#include <gtest/gtest.h>

#include "engine/camera/TouchCamera.h"
#include "engine/core/Runtime.h"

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
    cam->OnPinch(0.f);  // nonsense is ignored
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
