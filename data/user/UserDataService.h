#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/config/GamePlayConfig.h"
#include "data/config/ShopItem.h"
#include "data/progression/ProgressionConfig.h"
#include "data/user/UserData.h"
#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "framework/GameData/UserDataServiceBase.h"

// Owns the save record for the whole run; every change to the player's state goes through here.
class UserDataService : public Korvalkit::GameData::UserDataServiceBase<UserDataService, ::UserData> {
public:
    // Made and destroyed in the .cpp: building one reaches the base's load and save, and with them
    // the whole record's JSON reader and writer, which would otherwise compile into every caller.
    UserDataService();
    ~UserDataService() override;

    static inline const std::string USER_PLAYED_COUNT = "USER_PLAYED_COUNT";
    static inline const std::string DAY_USER_PLAYED = "DAY_USER_PLAYED";
    static inline const std::string FISH_OFFERED = "FISH_OFFERED";

    // Set by the match controller: whether one exists (the match scene is loaded).
    static inline std::function<bool()> GamePlayManagerExists;
    // Raised when the player's leaderboard entry changed (name or fish); true asks for an upload
    // now. The leaderboard subscribes when it wakes and leaves when it is destroyed.
    static inline engine::Event<bool> LeaderboardRecordChanged;
    // The locale of a new record; the locale service installs it when it wakes. Unset: "EN".
    static inline std::function<std::string()> DefaultLocaleId;

    // Holds the record's saves for one grant. Saves asked for while a hold lives are put off and the
    // last hold to end writes once, so the mark that says "claimed" or "passed" and what it pays are
    // committed together or not at all. Lives within one call: never across a frame or a co_await.
    class GrantSave {
    public:
        explicit GrantSave(UserDataService* service);
        ~GrantSave();
        GrantSave(const GrantSave&) = delete;
        GrantSave& operator=(const GrantSave&) = delete;

    private:
        UserDataService* service_;
    };

    engine::Event<> OnSelectedChanged;
    static inline int fishAssetIndex = 0;
    static inline int hatAssetIndex = 0;
    bool RequestUpdateShop = false;

    // Life and saving
    static bool IsInited();
    bool GamePlayIsPlaying() const override;
    void CreateNewUserData() override;
    void Save(bool force) override;

    // Counters and start-up steps
    int UserPlayedCount();
    void SetUserPlayedCount(int value);
    double DayUserPlayed();
    // Whole UTC days from the stored first day of play to today, never below 0 (the calendar's count).
    int CalendarDaysPlayed();
    void SetDay2();
    void setLoginDay(int day);
    void CheckAndConvertOldData();
    const std::vector<std::string>& FishOffered();
    void AddFishOffer(const std::string& fishId);

    // Settings
    bool UpdateName(const std::string& name);
    void SetUserName(const std::string& name);
    void SetLocale(const std::string& localeId);

    // Items
    void Unlock(const std::string& id, ShopItemType type);
    void UnlockFish(const std::string& id);
    void UnlockHat(const std::string& id);
    void UnlockTrail(const std::string& id);
    void UnlockMap(const std::string& id, bool logEvent);
    bool IsUnlocked(const std::string& id, ShopItemType type) const;
    bool IsFishUnlocked(const std::string& id) const;
    bool IsHatUnlocked(const std::string& id) const;
    bool IsTrailUnlocked(const std::string& id) const;
    bool IsMapUnlocked(const std::string& id) const;
    bool IsUnlockLegendFish(const std::string& id) const { return IsFishUnlocked(id); }
    bool IsUnlockAnyLegendFish() const;
    void PassProgressFish(const std::string& id);
    void PassProgressHat(const std::string& id);
    void PassTrailProgressHat(const std::string& id);
    void PassProgressMap(const std::string& id);
    void PassMiniGameProgress(const std::string& id);
    bool IsFishPassProgresison(const std::string& id) const;
    bool IsHatPassProgression(const std::string& id) const;
    bool IsMapPassProgression(const std::string& id) const;
    bool IsTrailPassProgression(const std::string& id) const;
    bool IsPassMiniGameProgress(const std::string& id) const;
    bool IsPassProgression(const std::string& id, ShopItemType type) const;

    // Selection
    void Select(const std::string& id, ShopItemType type);
    bool UpdateLeaderboardFishId(const std::string& id);
    std::string GetMapIdSelected() const;

    // Progression step
    void CreateNewProgression(int current, int target, const std::vector<ProgressionConfig::Reward>& rewards);
    bool IsCompleteProgress() const;
    void AddFishToProgress(int numberofFish);
    void ClearProgression();
    bool CheckNewData() const;

    // Watched-video counters
    int GetRewardAdUnlockCount(const std::string& id, ShopItemType type) const;
    bool IsRewardAdUnlock(const std::string& id, ShopItemType type, int require) const;
    void CountRewardAdUnlock(const std::string& id, ShopItemType type, int value);

    // Coins
    void CoinChange(int changeAmount, bool force);
    void CollectChest(int coinAmount);
    bool CanSpawnChest() const;

    // Level and difficulty
    void AddLevel(int level, bool isWin);
    void UpdateDifficultyLevel(bool isWin, float timePlayed);
    std::vector<BotSpawnConfig::BotSpawnRule> GetCurrentBotSpawnRules() const;
    float GetScaleSpeed() const;

    // Endless run
    void AddEndlessMiniFish(const std::string& id);
    void CheckEndlessData();
    void FireEndEndlessEvent();
    void ResetEndlessdData();
    void CheckEndlessHighestPoint() {}

    // Leaderboard record
    std::string UID() const;
    int CurrentWeek() const;
    void SetUserID(const std::string& uniqueIdentifier, const std::string& userName);
    UserPoint* GetMyUserPoint();
    void UpdateNewWeeklyData();
    void SyncLeaderboardData(int64_t point, int64_t timestamp);
    bool UpdateBestPoint(int point);

    // Battle-pass fish
    void AddXmasFish(int amount) { AddXmasFishWithoutReset(amount); }
    void AddXmasFishWithoutReset(int amount);
    void UnlockLevelBp(int newLevel);

private:
    int grantHolds_ = 0;
    bool heldSave_ = false;
    int userPlayedCount = -1;
    std::optional<engine::DateTime> dateUserLogined;
    std::optional<std::vector<std::string>> fishOffered;
};
