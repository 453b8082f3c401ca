#pragma once
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "match/controller/GamePlayScene.h"
#include "match/fish/FishFixture.h"
#include "modes/snake/BonusSushi.h"
#include "modes/snake/SnakeBotController.h"
#include "modes/snake/SnakeParts.h"
#include "modes/snake/SnakePlayerController.h"
#include "modes/snake/Trail.h"
#include "modes/snake/TrailMovement.h"

// A snake bot without the bot's decisions: it swims straight on its heading.
class StraightSnake : public SnakeBotController {
public:
    void Update() override { FishBehavior::Update(); }
};

// The fish fixture with the snake's pools: "SnakeTrail", "Sushi" and the test fish's bodies.
class SnakeMatch : public FishTest {
protected:
    void SetUp() override {
        FishTest::SetUp();
        SnakeParts::Register();
        GamePlayScene::SetSnakeCollisionRows();
        AddPool("SnakeTrail", SnakeParts::SEGMENT_TEMPLATE, 8);
        AddPool("Sushi", BonusSushi::TEMPLATE, 8);
        rt->Step(kDt); // a frame time for the rules that read it
    }

    template <class T = StraightSnake>
    T* SpawnSnake(int points, engine::Vector2 pos = {}, int id = 1) {
        engine::GameObject* go = engine::GameObject::Create("Snake" + std::to_string(++spawned));
        T* snake = go->AddComponent<T>();
        FishRenderer::AddTo(go);
        snake->snake.trailMovement.Reset(SnakeParts::AddTrailMovement(go));
        snake->SnakeFish = true;
        snake->Init(Record(id, "snake" + std::to_string(id)), pos, false, points);
        return snake;
    }

public:
    static std::vector<Trail*> Segments(ISnakePlayer& s) {
        std::vector<Trail*> out;
        for (const auto& t : s.TrailMovement()->Trails())
            if (t && !t->isHead) out.push_back(t.get());
        return out;
    }

protected:
    // Grows every started routine to its end.
    void Settle(int frames = 30) {
        for (int i = 0; i < frames; ++i) rt->Step(kDt);
    }
};

// The trail's suite: the same snakes, the job's own cases beside them.
class SnakeTrail : public SnakeMatch {};
