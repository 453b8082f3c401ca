/*
 * Puts the shared snake rules on top of the bot's own behaviour. Set-up empties the segment list
 * first, lets the bot set itself up, then hands the snake to SnakeBehaviour and fits the chain to
 * its points. Later point changes, eating, death and level changes run the bot's step first and
 * the snake's after it, while rushing, movement and mouth contact go to SnakeBehaviour alone.
 */
#include "modes/snake/SnakeBotController.h"

#include "match/bots/BotTemplate.h"
#include <algorithm>

#include "modes/snake/GameplaySnakeConfig.h"
#include "modes/snake/SnakeBehaviour.h"
#include "modes/snake/SnakeParts.h"
#include "modes/snake/TrailMovement.h"

float SnakeBotController::CurEnergy() const { return SnakeBehaviour::Energy(*this); }

void SnakeBotController::TriggerScalePointChanged() {
    BotController::TriggerScalePointChanged();
    // Points that change before the fish is initialised do not touch the chain here; Init and
    // InitBot catch up with their own CheckTrailChanged at the end.
    if (isInited) CheckTrailChanged();
}

void SnakeBotController::Init(const FishBase& data, engine::Vector2 position, bool isPlayerFish, int startPoint) {
    // The method TrailMovement hides the class of the same name inside this class, so the type
    // needs the leading ::.
    if (::TrailMovement* list = TrailMovement()) list->Init(this);
    BotController::Init(data, position, isPlayerFish, startPoint);
    SnakeBehaviour::SnakeInit(*this, TrailMovement(), true);
    CheckTrailChanged();
}

void SnakeBotController::InitBot(const BotLevelBase& botLevel, const FishBase& fishData, engine::Vector2 position,
                                 int startPoint, int bossIndex) {
    // The bot's set-up calls the fish's Init directly, so the snake's steps stand around it here.
    if (::TrailMovement* list = TrailMovement()) list->Init(this);
    // A startPoint below StartPoint is raised to it and a higher one is kept; Init above passes
    // its value through unchanged.
    BotController::InitBot(botLevel, fishData, position, std::max(startPoint, GameplaySnakeConfig::StartPoint),
                           bossIndex);
    SnakeBehaviour::SnakeInit(*this, TrailMovement(), true);
    CheckTrailChanged();
}

void SnakeBotController::SetEatState() {
    BotController::SetEatState();
    SnakeBehaviour::EatAnimation(*this);
}

void SnakeBotController::ComsumeEnergy() { SnakeBehaviour::BComsumeEnergy(*this); }
void SnakeBotController::CheckIncreasePosition() { SnakeBehaviour::CheckHitStone(*this); }
void SnakeBotController::OnMouthCollider2D(engine::Collider2D* collider) {
    SnakeBehaviour::OnMouthCollider2D(*this, collider);
}

void SnakeBotController::Killed() {
    BotController::Killed();
    SnakeBehaviour::BKilled(this, TrailMovement());
}

void SnakeBotController::UpdateRendererByLevel(bool force) {
    BotController::UpdateRendererByLevel(force);
    SnakeBehaviour::_UpdateRendererByLevel(*this, force);
}

void SnakeBotController::ReturnToPool() {
    // Goes first because the mouth is reached through the fish's body, and that body goes back to
    // its pool with the return.
    SnakeParts::RestoreMouthLayer(*this);
    BotController::ReturnToPool();
    SnakeBehaviour::SnakeReturnToPool(*this);
}

engine::CircleCollider2D* SnakeBotController::CheckCollider() { return SnakeBehaviour::FindCheckCollider(*this); }
int SnakeBotController::TrailCount() { return SnakeBehaviour::TrailCountOf(*this); }
Trail* SnakeBotController::AddTrail(bool force) { return SnakeBehaviour::AddTrail(*this, TrailMovement(), force); }
void SnakeBotController::CheckTrailChanged() { SnakeBehaviour::CheckTrailChanged(*this); }

engine::GameObject* SnakeBotController::BuildTemplate(engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create(TEMPLATE, parent, false);
    auto* bot = go->AddComponent<SnakeBotController>();
    BotTemplate::AddParts(go, bot);
    bot->SnakeFish = true;
    bot->snake.trailMovement.Reset(SnakeParts::AddTrailMovement(go));
    return go;
}
