#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/config/GameConfigManager.h"
#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/storage/PlayerPrefs.h"
#include "match/arena/EnvironmentManager.h"
#include "match/controller/GamePlayManager.h"
#include "match/fish/FishBehavior.h"
#include "match/fish/view/FishRenderer.h"
#include "support/TestDataDir.h"

// One runtime on a stepped clock, a match controller, a 40 x 20 arena centred on the origin and
// a known tuning: speed factor 1, five combo steps of 10..50 points, level thresholds 0/100/300/1000
// and sizes 1 at 0 points to 2 at 1000.
class FishTest : public ::testing::Test {
protected:
    static constexpr float kDt = 0.1f;

    void SetUp() override {
        dir = FreshTestDataDir("rb_fish_");
        engine::Time::Reset();
        rt = std::make_unique<engine::Runtime>();
        listener = engine::Debug::AddListener([this](engine::LogLevel, const std::string& line) { logs.push_back(line); });

        GamePlayConfig& t = GameConfigManager::Instance()->GamePlayConfig;
        t.MinScaleSpeed = 1;
        t.MaxScaleSpeed = 1;
        t.StepScaleSpeed = 0;
        t.ComboInfo.PointPerCombo = {10, 20, 30, 40, 50};
        t.ComboInfo.ComboDuration = 3;
        t.MiniRushDistance = 1;
        t.EnergyPerKillFactor = 1;
        t.MaxScaleBoss = 1.5f;
        ScaleConfig& c = GameConfigManager::Instance()->ScaleConfig;
        c.baseScale = 1;
        c.levelByScales = {0, 100, 300, 1000};
        c.Scales = {{0, 100}, {1000, 200}};

        match = engine::GameObject::Create("GamePlay")->AddComponent<GamePlayManager>();
        match->SetCurState(GameState::Playing);
        engine::GameObject* env = engine::GameObject::Create("Env");
        arena = env->AddComponent<EnvironmentManager>();
        arena->Left = Marker(env, "Left", -20, 0);
        arena->Right = Marker(env, "Right", 20, 0);
        arena->Top = Marker(env, "Top", 0, 10);
        arena->Bottom = Marker(env, "Bottom", 0, -10);
    }
    void TearDown() override {
        rt.reset();
        engine::Debug::RemoveListener(listener);
        engine::Time::Reset();
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(dir);
    }

    static engine::Transform* Marker(engine::GameObject* env, const std::string& name, float x, float y) {
        engine::GameObject* m = engine::GameObject::Create(name, env->transform());
        m->transform()->SetPosition(engine::Vector3(x, y, 0));
        return m->transform();
    }

    static FishBase Record(int id, const std::string& name = "fish") {
        FishBase b;
        b.Id = id;
        b.Name = name;
        b.FishData.Id = "tester";
        b.FishData.AssetId = "tester";
        b.FishData.MoveSpeed = 5;
        b.FishData.RushSpeed = 10;
        b.FishData.MaxEnergy = 30;
        return b;
    }

    // A fish object with a view, set up at `pos` with `points`.
    template <class T = FishBehavior>
    T* SpawnFish(int points = 50, engine::Vector2 pos = {}, FishBase record = Record(1)) {
        engine::GameObject* go = engine::GameObject::Create("Fish" + std::to_string(++spawned));
        T* fish = go->AddComponent<T>();
        FishRenderer::AddTo(go);
        fish->Init(record, pos, false, points);
        return fish;
    }

    void StepSeconds(float seconds) {
        int frames = static_cast<int>(seconds / kDt + 0.5f);
        for (int i = 0; i < frames; ++i) rt->Step(kDt);
    }

    bool Logged(const std::string& part) const {
        for (const auto& l : logs)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    GamePlayConfig& Tuning() { return GameConfigManager::Instance()->GamePlayConfig; }

    std::filesystem::path dir;
    std::unique_ptr<engine::Runtime> rt;
    GamePlayManager* match = nullptr;
    EnvironmentManager* arena = nullptr;
    std::vector<std::string> logs;
    int listener = 0;
    int spawned = 0;
};
