/*
 * Searches the progression track by level, position or reward, and checks rewards against the item
 * visuals. The searches are linear and return pointers into the track's own list, so a result is
 * valid only until that list changes.
 */
#include "data/progression/ProgressionConfig.h"

#include <algorithm>
#include <cctype>

#include "data/config/FishAssetsConfig.h"
#include "engine/core/Debug.h"

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    // Sizes are compared first, so the second text is never read past its end. The characters
    // arrive as unsigned because tolower is undefined for negative values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

} // namespace

bool ProgressionConfig::ProgressionV2::HasRewardValue(const std::string& v) const {
    return std::any_of(rewards.begin(), rewards.end(), [&](const Reward& r) { return SameIgnoringCase(r.value, v); });
}

bool ProgressionConfig::ProgressionV2::HasRewardType(const std::string& v) const {
    return std::any_of(rewards.begin(), rewards.end(), [&](const Reward& r) { return SameIgnoringCase(r.type, v); });
}

// Matches the Level written in the step, whereas GetProgressionByIndex takes the zero-based
// position. The two need not agree: the step at index 0 usually carries another number.
const ProgressionConfig::ProgressionV2* ProgressionConfig::GetProgressionByLevel(int level) const {
    for (const auto& p : progressions)
        if (p.Level == level) return &p;
    return nullptr;
}

const ProgressionConfig::ProgressionV2* ProgressionConfig::GetProgressionByIndex(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return &progressions[static_cast<size_t>(index)];
}

// With the same reward in several steps, the earliest in track order is returned.
const ProgressionConfig::ProgressionV2* ProgressionConfig::GetProgressionByUnlockId(const std::string& unlockId) const {
    for (const auto& p : progressions)
        if (p.HasRewardValue(unlockId)) return &p;
    return nullptr;
}

bool ProgressionConfig::IsInProgression(const std::string& id) const { return GetProgressionByUnlockId(id) != nullptr; }

// Checks one reward and may rewrite its value. False means only that an item was not found, which
// is also the result for the four item types while no visuals are set.
bool ProgressionConfig::ValidateReward(Reward& reward) const {
    const std::string& t = reward.type;
    AssetBase* found = nullptr;
    const char* missing = nullptr;
    if (t == FishType) {
        missing = "Fish config null: ";
        if (fishAssetsConfig) found = fishAssetsConfig->FindFishAssetById(reward.value);
    } else if (t == HatType) {
        missing = "Hat config null: ";
        if (fishAssetsConfig) found = fishAssetsConfig->FindHatAssetById(reward.value);
    } else if (t == OceanType) {
        missing = "Map config null: ";
        if (fishAssetsConfig) found = fishAssetsConfig->FindMapAssetById(reward.value);
    } else if (t == TrailType) {
        missing = "Trail config null: ";
        if (fishAssetsConfig) found = fishAssetsConfig->FindTrailAssetById(reward.value);
    } else if (t == MiniGame || t == Coin) {
        // Mini-games and coins have no visuals to look up, so their values pass unchanged.
        return true;
    } else {
        engine::Debug::LogError("item type not define: " + t);
        // An unknown type is logged but still passes.
        return true;
    }
    if (!found) {
        engine::Debug::LogError(missing + reward.value);
        return false;
    }
    // Takes over the spelling of the visuals' id, since later comparisons of reward values may be
    // exact.
    reward.value = found->Id;
    return true;
}

// Works on the list handed in and corrects it in place. A failed reward is logged and the walk
// goes on, so one run reports all the missing ids.
void ProgressionConfig::CheckAllId(std::vector<ProgressionV2>& list) const {
    engine::Debug::Log("check all id: " + std::to_string(list.size()));
    for (auto& p : list)
        for (auto& r : p.rewards) ValidateReward(r);
}
