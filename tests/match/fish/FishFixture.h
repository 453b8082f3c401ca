/*
 * Builds a small match world for each test and takes it down again. SetUp creates the runtime
 * first, then writes the tuning into the shared config, and then adds the controller, the arena
 * and a pool of simple bodies. Tests put fish into that world with SpawnFish, move time on with
 * StepSeconds, and look at the outcome through the fish, the pools or the collected log lines. A
 * suite that overrides SetUp has to call this one before it spawns anything, because spawning
 * relies on the runtime, the config and the pool.
 */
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
#include "engine/physics/Physics2D.h"
#include "framework/Utils/Pool.h"
#include "engine/storage/PlayerPrefs.h"
#include "match/arena/EnvironmentManager.h"
#include "match/controller/GamePlayManager.h"
#include "match/fish/FishBehavior.h"
#include "match/fish/view/FishBody.h"
#include "match/fish/view/FishRenderer.h"
#include "match/fish/view/Mouth.h"
#include "support/TestDataDir.h"

// A match controller whose states the tests set themselves: its start routine and loop never run.
class StateOnlyMatch : public GamePlayManager {
public:
    void Start() override {}
    void Update() override {}
};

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
        // The callback captures this fixture and appends to logs, so it has to be removed before
        // the fixture goes away; TearDown does that with the handle kept here.
        listener =
            engine::Debug::AddListener([this](engine::LogLevel, const std::string& line) { logs.push_back(line); });

        // Both this and the scale config below are references into the config manager, so the
        // assignments change the values that the match code reads.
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
        // Pairs of points and size in percent: with a base scale of 1, 100 is size 1 and 200 is
        // size 2.
        c.Scales = {{0, 100}, {1000, 200}};

        match = engine::GameObject::Create("GamePlay")->AddComponent<StateOnlyMatch>();
        match->SetCurState(GameState::Playing);
        engine::GameObject* env = engine::GameObject::Create("Env");
        arena = env->AddComponent<EnvironmentManager>();
        arena->Left = Marker(env, "Left", -20, 0);
        arena->Right = Marker(env, "Right", 20, 0);
        arena->Top = Marker(env, "Top", 0, 10);
        arena->Bottom = Marker(env, "Bottom", 0, -10);

        engine::RegisterTemplate("TestFishBody", BuildBody);
        engine::RegisterTemplate("TestRemain", [](engine::Transform* parent) {
            return engine::GameObject::Create("remain", parent, false);
        });
        pools = engine::GameObject::Create("Pools")->AddComponent<PoolManager>();
        pools->Init();
        // The pool name has to be the record's asset id followed by "Body": Record uses "tester",
        // so its fish draw from "testerBody".
        AddPool("testerBody", "TestFishBody", 4);
    }

    // A body with a trigger tagged "FishBody" (radius 0.5) and a mouth trigger 2 units ahead
    // (radius 0.3), each on its own kinematic body.
    static engine::GameObject* BuildBody(engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::Create("testerBody", parent, false);
        go->tag = "FishBody";
        go->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
        auto* bodyCollider = go->AddComponent<engine::CircleCollider2D>();
        bodyCollider->SetRadius(0.5f);
        bodyCollider->SetIsTrigger(true);
        auto* body = go->AddComponent<FishBody>();
        engine::GameObject* mouthGo = engine::GameObject::Create("mouth", go->transform());
        // The mouth is a child, so it moves and turns with the body. It covers 1.7 to 2.3 units
        // ahead while the body's circle ends at 0.5, so the two triggers of one fish do not
        // overlap.
        mouthGo->transform()->SetLocalPosition(engine::Vector3(2, 0, 0));
        mouthGo->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
        auto* mouthCollider = mouthGo->AddComponent<engine::CircleCollider2D>();
        mouthCollider->SetRadius(0.3f);
        mouthCollider->SetIsTrigger(true);
        body->mouth = mouthGo->AddComponent<Mouth>();
        return go;
    }

    void AddPool(const std::string& name, const std::string& templateName, int size) {
        Pool p;
        p.name = name;
        p.objectToPool = templateName;
        p.poolSize = size;
        // The pool may grow, so the given size is a starting stock and not a limit on how many
        // objects a test can take.
        p.willGrow = true;
        pools->AddPools({p});
    }
    // Active objects handed out by a pool.
    static int ActiveInPool(const std::string& name) {
        // An unknown pool name gives 0, the same answer as a pool with nothing handed out.
        Pool* p = PoolManager::GetPoolByName(name);
        int n = 0;
        if (p)
            for (auto& o : p->pooledObjects)
                if (o && o->activeSelf()) ++n;
        return n;
    }
    void TearDown() override {
        // The runtime goes first, while the listener can still receive lines logged during its
        // destruction. The preferences are closed before the folder is deleted, since an open file
        // could block the removal.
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
        // The view is added before Init, so that the fish's set-up can find it on its own object.
        FishRenderer::AddTo(go);
        fish->Init(record, pos, false, points);
        return fish;
    }

    void StepSeconds(float seconds) {
        // Adding a half rounds to the nearest frame, so float error cannot drop one: 0.4 seconds
        // gives 4 frames and 2 seconds gives 20. Less than half a frame steps nothing.
        int frames = static_cast<int>(seconds / kDt + 0.5f);
        for (int i = 0; i < frames; ++i) rt->Step(kDt);
    }

    bool Logged(const std::string& part) const {
        // Searches the lines of all levels collected since SetUp, as the fixture does not clear
        // them between steps.
        for (const auto& l : logs)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    GamePlayConfig& Tuning() { return GameConfigManager::Instance()->GamePlayConfig; }

    std::filesystem::path dir;
    std::unique_ptr<engine::Runtime> rt;
    // The fixture does not delete these three objects; they must not be used once TearDown has
    // reset the runtime.
    GamePlayManager* match = nullptr;
    EnvironmentManager* arena = nullptr;
    PoolManager* pools = nullptr;
    std::vector<std::string> logs;
    int listener = 0;
    // Numbers the object names Fish1, Fish2 and so on; tests can also derive distinct record ids
    // from it.
    int spawned = 0;
};
