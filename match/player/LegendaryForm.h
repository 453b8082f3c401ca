#pragma once
#include <functional>
#include <vector>

#include "data/config/AssetData.h"
#include "data/config/ShopItem.h"
#include "engine/core/Object.h"

class FishBehavior;

// The running legendary form of the player's fish: the skill's clock and the Angel's feathers.
// A plain object owned by the player; it lives for the rest of the match once it has taken over.
class LegendaryForm {
public:
    static constexpr float FEATHER_SPAWN_INTERVAL = 2.0f;

    std::function<void()> OnLegendarySkillTimeout;
    LegendaryFormType activeType = LegendaryFormType::None;
    std::vector<LegendaryFishData::Skill> skills;
    float legendarySkillTimeout = 0;
    engine::Ref<FishBehavior> owner;
    float spawnFeatherInterval = 0;
    bool isRusing = false;
    bool isActiveSkill = false;

    bool IsSkillActive() const { return legendarySkillTimeout > 0 && activeType != LegendaryFormType::None; }
    void Setup(FishBehavior* ownerFish, LegendaryFormType type, const std::vector<LegendaryFishData::Skill>& list,
               float duration);
    void ActiveSkill() { isActiveSkill = true; }
    // Every frame of the owner while the form is active; nothing until the skill runs.
    void OnUpdate(float dt);
    // A rush start of the Angel drops a feather at the next step.
    void OnRush(bool isActive, float dt);
    // A feather from the pool "FeatherFloating", under the match controller at the owner's place.
    void SpawnFeatherFloating();
};
