#pragma once
#include <vector>

#include "engine/render/Camera.h"
#include "match/bosses/BossController.h"
#include "match/bosses/BossTemplates.h"
#include "match/bosses/BotBase.h"
#include "match/bots/BotManager.h"
#include "match/fish/FishFixture.h"

// The fish fixture plus the remains pools, a bot manager and a small camera view centred on
// (18, 0), near the area's right bound at 20.
class BossTest : public FishTest {
protected:
    void SetUp() override {
        FishTest::SetUp();
        engine::RegisterTemplate("TestRemain", [](engine::Transform* parent) {
            return engine::GameObject::Create("remain", parent, false);
        });
        for (const char* name : {"fishMeat1", "fishMeat2", "fishMeat3", "sharkBone", "BittenEffect"})
            AddPool(name, "TestRemain", 4);
        engine::GameObject* camGo = engine::GameObject::Create("Main Camera");
        camGo->transform()->SetPosition({18, 0, -10});
        auto* cam = camGo->AddComponent<engine::Camera>();
        cam->orthographicSize = 3;
        arena->GPCamera = cam;
        manager = engine::GameObject::Create("BotManager")->AddComponent<BotManager>();
        BossTemplates::Register();
    }

    BossController* SpawnBoss(engine::Vector2 at, int scalePoint = 999999, int bossIndex = 0, float speed = 5) {
        engine::GameObject* go = engine::GameObject::Create("Boss" + std::to_string(++spawned));
        auto* boss = go->AddComponent<BossController>();
        FishRenderer::AddTo(go);
        FishBase record = Record(200 + spawned, "Boss Mary");
        record.IsBoss = true;
        record.FishData.MoveSpeed = speed;
        boss->BotID = record.Id;
        boss->InitBot(BotLevelBase{}, record, at, scalePoint, bossIndex);
        boss->OnBossDisappear += [this](BossController*) { ++departures; };
        manager->botList[boss->BotID] = boss;
        match->AddPlayer(boss->BotID, boss);
        return boss;
    }
    // Sets the boss down at `at`, object included, heading along `dir`.
    static void Put(BossController* boss, engine::Vector2 at, engine::Vector2 dir) {
        boss->TeleportFishToPos(at);
        boss->transform()->SetPosition({at.x, at.y, 0});
        boss->Move(dir);
    }

    // Swarm fish alive whose object name starts with `templateName`.
    static int Alive(const char* templateName) {
        int n = 0;
        for (auto* f : engine::FindObjectsOfType<BotBase>())
            if (f->gameObject()->name.rfind(templateName, 0) == 0) ++n;
        return n;
    }

    // Reported to the manager: gone from its list and from the roster. Put back, a second report
    // would take it out again.
    bool Reported(BossController* boss) const {
        return !manager->botList.count(boss->BotID) && !match->PlayerList().count(boss->BotID);
    }
    void PutBack(BossController* boss) {
        manager->botList[boss->BotID] = boss;
        match->AddPlayer(boss->BotID, boss);
    }

    BotManager* manager = nullptr;
    int departures = 0;
};
