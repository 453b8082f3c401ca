/*
 * Gives arena tests a small engine holding only the configuration component, plus builders for a
 * camera and an arena. SetUp creates the runtime before any game object. A test that wants the
 * arena tied to the camera calls MakeCamera before MakeArena, because the link is made from `cam`
 * as it stands at that moment.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "data/config/GameConfigManager.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "match/arena/CameraController.h"
#include "match/arena/EnvironmentManager.h"
#include "support/TestDataDir.h"

// A fresh engine with the configuration, a play camera (portrait 540x960, size 10) and an
// arena whose markers the test chooses.
class ArenaTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshTestDataDir("rb_arena_");
        engine::Time::Reset();
        rt = std::make_unique<engine::Runtime>();
        engine::Camera::SetFallbackScreenSize(540, 960);
        config = engine::GameObject::Create("Config")->AddComponent<GameConfigManager>();
    }
    void TearDown() override {
        rt.reset();
        engine::PlayerPrefs::Close();
    }

    // Markers at the given edges, no paddings.
    EnvironmentManager* MakeArena(float left, float right, float bottom, float top) {
        auto* go = engine::GameObject::Create("Env");
        auto* env = go->AddComponent<EnvironmentManager>();
        // Each marker carries its edge on one axis and zero on the others: a left edge of -5
        // becomes (-5, 0, 0).
        auto marker = [go](const char* name, engine::Vector3 p) {
            auto* m = engine::GameObject::Create(name, go->transform());
            m->transform()->SetPosition(p);
            return engine::Ref<engine::Transform>(m->transform());
        };
        env->Left = marker("Left", {left, 0, 0});
        env->Right = marker("Right", {right, 0, 0});
        env->Bottom = marker("Bottom", {0, bottom, 0});
        env->Top = marker("Top", {0, top, 0});
        if (cam) env->GPCamera = cam;
        return env;
    }
    CameraController* MakeCamera(engine::Vector3 at = {0, 0, -10}) {
        auto* go = engine::GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        go->transform()->SetPosition(at);
        cam = go->AddComponent<engine::Camera>();
        cam->orthographicSize = 10;
        return go->AddComponent<CameraController>();
    }
    // Half-height 10 times the aspect 540/960 gives 5.625 units. Keep it in step with the screen
    // size in SetUp and the orthographic size in MakeCamera.
    const float halfW = 10 * 540.f / 960.f; // half-width of a size-10 portrait view

    std::unique_ptr<engine::Runtime> rt;
    GameConfigManager* config = nullptr;
    engine::Camera* cam = nullptr;
};
