/*
 * Runs two countdowns on a component: one for its own life, one for the next floating dart.
 */
#include "match/skills/SurikenBooster.h"

#include "engine/core/Time.h"
#include "match/controller/GamePlayManager.h"
#include "match/fish/FishBehavior.h"

void SurikenBooster::Init(FishBehavior* target, float duration, float interval) {
    targetFish = target;
    timeOut = duration;
    spawnSurikenInterval = interval;
    spawnSurikenTimer = interval;
}

void SurikenBooster::Update() {
    GamePlayManager* match = GamePlayManager::Instance();
    // Both countdowns pause in the other match states.
    if (!match || (match->CurState() != GameState::Playing && match->CurState() != GameState::End)) return;
    float dt = engine::Time::deltaTime();
    // A duration of 0 never runs out.
    if (timeOut > 0) {
        timeOut -= dt;
        if (timeOut <= 0) {
            // Checked before spawning, so no dart comes in the final update.
            engine::Destroy(this);
            return;
        }
    }
    if (spawnSurikenTimer > 0) {
        spawnSurikenTimer -= dt;
        if (spawnSurikenTimer <= 0) {
            SpawnDartFloating(targetFish.get());
            // Restarts at the full interval; any overshoot is dropped.
            spawnSurikenTimer = spawnSurikenInterval;
        }
    }
}

void SurikenBooster::SpawnDartFloating(FishBehavior* fish) {
    if (fish) fish->SpawnDartFloating(true);
}
