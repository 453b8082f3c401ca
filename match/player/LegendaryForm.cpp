/*
 * Times the legendary skill and sheds feathers while an Angel rushes. Setup loads the values but
 * leaves the skill off. After ActiveSkill, OnUpdate counts the skill down and, in rushing frames,
 * the feather interval, which OnRush can cut short.
 */
#include "match/player/LegendaryForm.h"

#include "framework/Utils/Pool.h"
#include "match/controller/GamePlayManager.h"
#include "match/fish/FishBehavior.h"
#include "match/player/FeatherFloating.h"

void LegendaryForm::Setup(FishBehavior* ownerFish, LegendaryFormType type,
                          const std::vector<LegendaryFishData::Skill>& list, float duration) {
    activeType = type;
    owner.Reset(ownerFish);
    // Taking over mid-rush counts that rush as already begun, so the next OnRush(true) brings no
    // feather forward.
    isRusing = ownerFish && ownerFish->IsRushing();
    skills = list;
    legendarySkillTimeout = duration;
    spawnFeatherInterval = FEATHER_SPAWN_INTERVAL;
    isActiveSkill = false;
}

void LegendaryForm::OnUpdate(float dt) {
    if (!isActiveSkill) return;
    if (legendarySkillTimeout > 0) {
        legendarySkillTimeout -= dt;
        if (legendarySkillTimeout <= 0) {
            isActiveSkill = false;
            if (OnLegendarySkillTimeout) OnLegendarySkillTimeout();
            return;
        }
    }
    if (activeType != LegendaryFormType::Angel || !owner || !owner->IsRushing()) return;
    if (spawnFeatherInterval > 0) {
        spawnFeatherInterval -= dt;
        if (spawnFeatherInterval <= 0) {
            SpawnFeatherFloating();
            spawnFeatherInterval = FEATHER_SPAWN_INTERVAL;
        }
    }
}

void LegendaryForm::OnRush(bool isActive, float dt) {
    // With dt 0.02 the interval becomes 0.02, and the next OnUpdate step of at least that length
    // uses it up.
    if (isActive && !isRusing && activeType == LegendaryFormType::Angel) spawnFeatherInterval = dt;
    isRusing = isActive;
}

void LegendaryForm::SpawnFeatherFloating() {
    Pool* pool = PoolManager::GetPoolByName(FeatherFloating::POOL);
    engine::GameObject* go = pool ? pool->GetPooledObject(true) : nullptr;
    if (!go || !owner) return;
    if (GamePlayManager* match = GamePlayManager::Instance()) go->transform()->SetParent(match->transform(), false);
    // Set after the parent, because SetParent with false keeps the local place and would shift the
    // world position.
    go->transform()->SetPosition(owner->transform()->position());
    if (auto* feather = go->GetComponent<FeatherFloating>()) feather->Init(owner.get());
}
