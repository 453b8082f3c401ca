// Passive skills, timed effects, skill objects, shots and mini fish of the fish entity.
#include <algorithm>

#include "engine/core/Time.h"
#include "match/fish/FishBehavior.h"

void FishBehavior::InitMiniFish() {}
bool FishBehavior::Shoot() { return false; }
void FishBehavior::UpdateBullet(int count) { BulletCount = count; }
void FishBehavior::CollectAlgae() {}
void FishBehavior::SetNewParentForMinifish(MinifishBehavior* minifish) {}
void FishBehavior::CheckTargetMiniFish(FishBehavior* fishKilled) {}
void FishBehavior::UpgradeFishSword() {}
void FishBehavior::CheckSkillList() {}
void FishBehavior::CheckPassiveSkillMiniFishAtInit(bool isUpgrade) {}
void FishBehavior::RunPassiveSkillMiniFishAtInit(SkillEnum skill, bool isUpgrade) {}
void FishBehavior::CheckPassiveSkill() {}
void FishBehavior::RunPassiveSkill(SkillEnum skill, bool isActive) {}
void FishBehavior::CheckPassiveSKillEquip(bool isRevive) {}
void FishBehavior::CheckPassiveSkillPerAlgae() {}
void FishBehavior::RunPassiveSkillPerAlgae(SkillEnum skill) {}

void FishBehavior::CheckPassiveSkillPerKill(FishBehavior* fishKilled) {
    auto& skills = Data.FishData.Skills;
    for (size_t i = 0; i < skills.size(); ++i) RunPassiveSkillPerKill(skills[i], fishKilled);
    RemovePassiveSkillTemporary();
}

void FishBehavior::CheckActiveEffects() {
    toRemoveEffects.clear();
    if (activeEffects.empty()) return;
    float dt = engine::Time::deltaTime();
    for (auto& [name, effect] : activeEffects) {
        effect.duration -= dt;
        if (effect.duration > 0) {
            if (effect.OnUpdate) effect.OnUpdate(this);
        } else {
            toRemoveEffects.push_back(name);
            if (effect.OnEnd) effect.OnEnd(this);
        }
    }
    for (const std::string& name : toRemoveEffects) activeEffects.erase(name);
}

void FishBehavior::CheckSkillEffect(float deltaTime) {
    bool anyEnded = false;
    for (auto& [skill, effect] : ListSkillEffect) {
        effect.SkillDuration -= deltaTime;
        if (effect.SkillDuration <= 0) {
            anyEnded = true;
            if (effect.EndDuration) effect.EndDuration();
        }
    }
    if (anyEnded) std::erase_if(ListSkillEffect, [](const auto& entry) { return entry.second.SkillDuration <= 0; });
}

void FishBehavior::RunPassiveSkillPerKill(SkillEnum skill, FishBehavior* fishKilled) {}
bool FishBehavior::CheckPassiveSkillWhenDie() { return false; }
bool FishBehavior::RunPassiveSkillWhenDie(SkillEnum skill) { return false; }
bool FishBehavior::CheckPassiveSkillWhenBreakShield() { return false; }
bool FishBehavior::RunPassiveSKillWhenBreakShield(SkillEnum skill) { return false; }
bool FishBehavior::CheckPassiveSkillWhenAttacked(FishBehavior* attacker) { return false; }
bool FishBehavior::RunPassiveSKillWhenAttacked(SkillEnum skill, FishBehavior* attacker) { return false; }

void FishBehavior::RemovePassiveSkillTemporary() { RemovePassiveSkill(SkillEnum::DefaultMaxComboBuff); }

void FishBehavior::RemovePassiveSkill(SkillEnum skill) {
    auto& skills = Data.FishData.Skills;
    auto it = std::find(skills.begin(), skills.end(), skill);
    if (it != skills.end()) skills.erase(it);
}

void FishBehavior::SpawnDartFloating(bool isFromPlayer) {}
void FishBehavior::SpawnDartForward() {}
void FishBehavior::SpawnInkFloating() {}
void FishBehavior::SpawnChillyWaveFloating(bool isFromPlayer) {}
void FishBehavior::SpawnTrailBuffSpeedFloating(bool isFromPlayer) {}
void FishBehavior::SpawnVacuumAlgae() {}
void FishBehavior::SpawnFrontShield() {}
void FishBehavior::SpawnTrailBuffSpeedSelf() {}
void FishBehavior::SwapFishBody() {}
void FishBehavior::CheckVisionOnBladeLevel(int bladeLevel) {}
void FishBehavior::CheckPercentPointOnBladeLevel(int bladeLevel) {}
void FishBehavior::OnFishGotInk() {}
void FishBehavior::OnFishGotChillyWave() {}
void FishBehavior::OnFishGotTrailBuffSpeed() {}
void FishBehavior::ReviveAndResetCurrentBladeProgress() {}
void FishBehavior::DoHitBulletEffect() {}
