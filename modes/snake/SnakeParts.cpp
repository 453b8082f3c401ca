/*
 * Builds the objects of the snake variant and makes them known to the engine and the match pools.
 * Register ties template names to build functions; those of the two controllers call back to
 * AddTrailMovement for the segment list and its head, while BuildSegment makes the pooled pieces
 * of the chain.
 */
#include "modes/snake/SnakeParts.h"

#include "engine/physics/Physics2D.h"
#include "match/MatchPools.h"
#include "match/fish/FishBehavior.h"
#include "match/fish/view/FishBody.h"
#include "match/fish/view/Mouth.h"
#include "modes/snake/BonusSushi.h"
#include "modes/snake/ISnakePlayer.h"
#include "modes/snake/SnakeBotController.h"
#include "modes/snake/SnakePlayerController.h"
#include "modes/snake/Trail.h"
#include "modes/snake/TrailMovement.h"

namespace {
engine::GameObject* BuildSegment(engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create(SnakeParts::SEGMENT_TEMPLATE, parent, false);
    // Mouths meet the body's trigger only when one side moves with a body.
    auto* body = go->AddComponent<engine::Rigidbody2D>();
    // The segment list writes each segment's pose itself, so forces and gravity must not move the
    // body as well.
    body->SetBodyType(engine::RigidbodyType2D::Kinematic);
    body->SetGravityScale(0);
    go->AddComponent<Trail>();
    return go;
}
} // namespace

namespace SnakeParts {

TrailMovement* AddTrailMovement(engine::GameObject* snakeObject) {
    auto* list = snakeObject->AddComponent<TrailMovement>();
    engine::GameObject* headGo = engine::GameObject::Create("TrailHead", snakeObject->transform());
    auto* head = headGo->AddComponent<Trail>();
    head->isHead = true;
    // The head must be set before ClearAll, which puts it into entry 0; the other way round that
    // entry would hold null.
    list->head.Reset(head);
    list->ClearAll();
    return list;
}

void RestoreMouthLayer(ISnakePlayer& snake) {
    if (FishBody* body = snake.Owner()->GetFishBody())
        if (Mouth* mouth = body->GetMouth()) mouth->gameObject()->layer = snake.Snake().mouthLayer;
}

void Register() {
    auto add = [](const char* name, engine::GameObject* (*build)(engine::Transform*)) {
        // A name that already has a template keeps it, so a repeated call does not register it
        // twice.
        if (!engine::HasTemplate(name)) engine::RegisterTemplate(name, build);
    };
    add(SnakePlayerController::TEMPLATE, SnakePlayerController::BuildTemplate);
    add(SnakeBotController::TEMPLATE, SnakeBotController::BuildTemplate);
    add(SEGMENT_TEMPLATE, BuildSegment);
    add(BonusSushi::TEMPLATE, BonusSushi::BuildTemplate);
    MatchPools::AddRows({
        {SnakeBotController::TEMPLATE, SnakeBotController::TEMPLATE, 20, true},
        {SEGMENT_TEMPLATE, SEGMENT_TEMPLATE, 200, true},
        {BonusSushi::TEMPLATE, BonusSushi::TEMPLATE, 60, true},
    });
}

} // namespace SnakeParts
