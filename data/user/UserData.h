/*
 * Holds everything saved about the player in one object: selections, settings, unlock lists,
 * progression, endless mode and battle passes. Most members are public and changed directly, while
 * the 2023 battle pass is reached through an accessor that creates it on demand. The field list at
 * the end ties the members to the stored JSON, which ToJson() writes and FromJson() reads over the
 * current values. Nested records that may be absent are optionals, and these are still written out
 * with default contents.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/battlepass/UserXmasBattlePassData.h"
#include "data/config/ShopItem.h"
#include "data/progression/ProgressionUserInfo.h"
#include "data/user/UserPoint.h"
#include "framework/GameData/StorageDataBase.h"

// Videos watched toward one item.
class RewardAdUnlock {
public:
    std::string id;
    // Tells which kind of item the id names.
    ShopItemType type = ShopItemType::Fish;
    int32_t count = 0;
    RB_FIELDS(id, type, count)
};

// The player's whole saved state, stored as one JSON text.
class UserData : public Korvalkit::GameData::UserDataBase {
public:
    // Starts at 0 in a bare object, but SetDefault() makes a new player's first level 1.
    int32_t Level = 0;
    int32_t LoseMatch = 0;
    int32_t DifficultyLevel = 0;
    int32_t Coin = 0;
    std::string lastTimeCollectChest;
    // Filled through AddFishIdPlayed(), which keeps each id once.
    std::vector<std::string> TutorialFishPlayedList;
    std::string PlayerName;
    // The fish and map selections get their first ids from SetDefault(); the other selections are
    // not assigned there.
    std::string FishIdSelected;
    std::string HatIdSelected;
    std::string TrailIdSelected;
    std::string MapIdSelected;
    std::string MiniGame5LevelSelected;
    std::string MiniGame6LevelSelected;
    std::string MiniGame7LevelSelected;
    std::string LegendaryIdSelected;
    bool IsActiveMapOcean = false;
    // The switches are all off in a bare object. SetDefault() turns on music, sound, haptics and
    // the dynamic controller, and leaves the two booster switches off.
    bool EnableMusic = false;
    bool EnableSound = false;
    bool EnableHaptic = false;
    bool EnableDynamicController = false;
    bool EnableDynamicBooster = false;
    bool EnableSwapControllerBooster = false;
    // Each item kind has two lists: the Unlocked one, which ClearUnlockedShopData() empties, and
    // the PassProgression one, which it keeps. SetDefault() clears both. Nothing in the type stops
    // an id from appearing twice, so code that appends directly has to check first.
    std::vector<std::string> listFishUnlocked;
    std::vector<std::string> listFishPassProgression;
    std::vector<std::string> listHatUnlocked;
    std::vector<std::string> listHatPassProgression;
    std::vector<std::string> listTrailUnlocked;
    std::vector<std::string> listTrailPassProgression;
    std::vector<std::string> listMapUnlocked;
    std::vector<std::string> listMapPassProgression;
    std::vector<std::string> listMiniGamePassProgression;
    std::vector<RewardAdUnlock> listRewardAdUnlock;
    // Starts at 1 here as well as in SetDefault(), unlike Level.
    int32_t progressionLevel = 1;
    // Empty means no current step is held, which is how SetDefault() leaves it. The stored text
    // cannot show that difference, as ToJson() writes a zeroed step with no rewards instead.
    std::optional<ProgressionUserInfo> currentProgression;
    std::vector<std::string> listEndlessMiniFish;
    // The endless-mode values from here to weekCurrentEndless are not touched by SetDefault(),
    // which clears only the mini-fish list.
    int32_t levelEndless = 0;
    bool isFinishEndless = false;
    float pointEndless = 0;
    int32_t reviveInEndless = 0;
    bool isPlayingEndless = false;
    bool isFireEventEndless = false;
    float pointHighestEndless = 0;
    // Wide enough for the stamps of DateTimeUtil, whose seconds since year 1 run past 63 billion
    // and would overflow an int32_t.
    int64_t timestampHighestEndless = 0;
    int32_t weekCurrentEndless = 0;
    bool IsConvertedOldData = false;
    int32_t GameCountBetweenLevelProgress = 0;
    int32_t prideMonthRewardAdCount = 0;
    // Check for a value before reading; an absent record is stored as a default UserPoint.
    std::optional<UserPoint> leaderboardData;
    std::string UName;
    std::string LocaleId;
    int32_t WinCount = 0;
    int32_t game_count_last_level_up = 0;
    int32_t x2CoinSessions = 0;
    int32_t x2FishBoneSessions = 0;
    int32_t skipAdsSession = 0;

private:
    // Filled by SetDefault() and emptied by ClearBattlePassData() together with the 2023 pass, but
    // xmasBattlePassData() hands out only the latter.
    std::optional<UserXmasBattlePassData> _xmasBattlePassData;
    std::optional<UserXmasBattlePassData> _xmasBattlePassData2023;

public:
    // Claim7DayReward() adds every id to the first list and coin claims to the second too, so ids
    // it puts in the second are also in the first.
    std::vector<std::string> sevenDayRewardClaimed;
    std::vector<std::string> sevenDayRewardClaimedWithCoin;

    // The current season's pass, created with its defaults when missing.
    UserXmasBattlePassData& xmasBattlePassData();
    // Tests without creating, which the accessor above cannot do.
    bool HasXmasBattlePassData() const { return _xmasBattlePassData2023.has_value(); }

    // Values of a record made for a new player.
    void SetDefault(const std::string& firstFishId, const std::string& firstMapId, const std::string& localeId);
    void AddFishIdPlayed(const std::string& fishAssetId);
    bool Claimed7DayReward(const std::string& id) const;
    bool Claimed7DayWithCoin(const std::string& id) const;
    void Claim7DayReward(const std::string& id, bool withCoin);
    void ClearBattlePassData();
    void ClearUnlockedShopData();

    // Stored form: absent nested records are written as their constructor values.
    std::string ToJson() const;
    // Overwrites the members present in the text; false (record untouched) on bad text.
    bool FromJson(const std::string& json);

    // A new member must be added to this list to be saved. The names serve as the JSON keys, as
    // the lookups in ToJson() show, so renaming one cuts it off from the value that existing saves
    // hold under the old name.
    RB_FIELDS_BASE(Korvalkit::GameData::UserDataBase, Level, LoseMatch, DifficultyLevel, Coin, lastTimeCollectChest,
                   TutorialFishPlayedList, PlayerName, FishIdSelected, HatIdSelected, TrailIdSelected, MapIdSelected,
                   MiniGame5LevelSelected, MiniGame6LevelSelected, MiniGame7LevelSelected, LegendaryIdSelected,
                   IsActiveMapOcean, EnableMusic, EnableSound, EnableHaptic, EnableDynamicController,
                   EnableDynamicBooster, EnableSwapControllerBooster, listFishUnlocked, listFishPassProgression,
                   listHatUnlocked, listHatPassProgression, listTrailUnlocked, listTrailPassProgression,
                   listMapUnlocked, listMapPassProgression, listMiniGamePassProgression, listRewardAdUnlock,
                   progressionLevel, currentProgression, listEndlessMiniFish, levelEndless, isFinishEndless,
                   pointEndless, reviveInEndless, isPlayingEndless, isFireEventEndless, pointHighestEndless,
                   timestampHighestEndless, weekCurrentEndless, IsConvertedOldData, GameCountBetweenLevelProgress,
                   prideMonthRewardAdCount, leaderboardData, UName, LocaleId, WinCount, game_count_last_level_up,
                   x2CoinSessions, x2FishBoneSessions, skipAdsSession, _xmasBattlePassData, _xmasBattlePassData2023,
                   sevenDayRewardClaimed, sevenDayRewardClaimedWithCoin)
};
