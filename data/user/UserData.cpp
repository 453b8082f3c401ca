/*
 * Fills, queries and stores the player's save record. SetDefault() prepares it for a new player,
 * the claim and play methods keep their id lists free of repeats, and the Clear methods empty
 * chosen parts. ToJson() and FromJson() carry the record to text and back through the field list
 * in the header.
 */
#include "data/user/UserData.h"

#include <algorithm>

#include "engine/core/Json.h"

namespace {
bool Contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}
void AddOnce(std::vector<std::string>& list, const std::string& id) {
    if (!Contains(list, id)) list.push_back(id);
}
} // namespace

// Creates the record on first access, so merely calling this makes HasXmasBattlePassData() true.
// The reference is valid only until the record is reset or replaced.
UserXmasBattlePassData& UserData::xmasBattlePassData() {
    if (!_xmasBattlePassData2023) _xmasBattlePassData2023.emplace();
    return *_xmasBattlePassData2023;
}

// Only the members assigned here change; Coin and the endless scores, for example, keep what the
// record already holds.
void UserData::SetDefault(const std::string& firstFishId, const std::string& firstMapId, const std::string& localeId) {
    GameCountBetweenLevelProgress = 0;
    DifficultyLevel = 0;
    Level = 1;
    LoseMatch = 0;
    FishIdSelected = firstFishId;
    MapIdSelected = firstMapId;
    TutorialFishPlayedList.clear();
    for (auto* l : {&listFishUnlocked, &listFishPassProgression, &listHatUnlocked, &listHatPassProgression,
                    &listTrailUnlocked, &listTrailPassProgression, &listMapUnlocked, &listMapPassProgression,
                    &listMiniGamePassProgression, &listEndlessMiniFish})
        l->clear();
    listRewardAdUnlock.clear();
    currentProgression.reset();
    progressionLevel = 1;
    EnableMusic = EnableSound = EnableHaptic = EnableDynamicController = true;
    EnableDynamicBooster = EnableSwapControllerBooster = false;
    PlayerName = "Player";
    LocaleId = localeId;
    WinCount = 0;
    _xmasBattlePassData.emplace();
    _xmasBattlePassData2023.emplace();
    sevenDayRewardClaimed.clear();
    sevenDayRewardClaimedWithCoin.clear();
}

void UserData::AddFishIdPlayed(const std::string& fishAssetId) { AddOnce(TutorialFishPlayedList, fishAssetId); }

bool UserData::Claimed7DayReward(const std::string& id) const { return Contains(sevenDayRewardClaimed, id); }

bool UserData::Claimed7DayWithCoin(const std::string& id) const { return Contains(sevenDayRewardClaimedWithCoin, id); }

// A coin claim goes into both lists, so Claimed7DayReward() is true however the reward was taken.
// Repeating a claim adds nothing, but a later coin claim still marks an id first claimed without
// coins.
void UserData::Claim7DayReward(const std::string& id, bool withCoin) {
    AddOnce(sevenDayRewardClaimed, id);
    if (withCoin) AddOnce(sevenDayRewardClaimedWithCoin, id);
}

// Drops both passes; the next xmasBattlePassData() call starts the 2023 one again from its
// defaults.
void UserData::ClearBattlePassData() {
    _xmasBattlePassData.reset();
    _xmasBattlePassData2023.reset();
}

// The PassProgression lists and the selected ids are left alone.
void UserData::ClearUnlockedShopData() {
    listFishUnlocked.clear();
    listHatUnlocked.clear();
    listTrailUnlocked.clear();
    listMapUnlocked.clear();
}

// The using declaration is needed because this member's name would otherwise hide the free
// ToJson(). Defaults go into the JSON copy only, so the record's own optionals stay empty.
std::string UserData::ToJson() const {
    using engine::json::ToJson;
    engine::json::Json j = ToJson(*this);
    // Replacing a member keeps its place in the ordered object.
    if (!currentProgression) j["currentProgression"] = ToJson(ProgressionUserInfo{});
    if (!leaderboardData) j["leaderboardData"] = ToJson(UserPoint{});
    if (!_xmasBattlePassData) j["_xmasBattlePassData"] = ToJson(UserXmasBattlePassData{});
    if (!_xmasBattlePassData2023) j["_xmasBattlePassData2023"] = ToJson(UserXmasBattlePassData{});
    return j.dump();
}

bool UserData::FromJson(const std::string& json) { return engine::json::OverwriteFromJson(json, *this, "UserData"); }
