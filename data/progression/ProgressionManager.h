#pragma once
#include <filesystem>
#include <string>

#include "data/progression/ProgressionConfig.h"
#include "framework/Utils/SingletonMono.h"

// Moves the player along the progression track: finds the current step, repairs the saved step
// against the configuration at start-up and completes steps.
class ProgressionManager : public SingletonMono<ProgressionManager> {
public:
    static inline const std::string FishType = ProgressionConfig::FishType;
    static inline const std::string HatType = ProgressionConfig::HatType;
    static inline const std::string TrailType = ProgressionConfig::TrailType;
    static inline const std::string OceanType = ProgressionConfig::OceanType;
    static inline const std::string MiniGame = ProgressionConfig::MiniGame;
    static inline const std::string Coin = ProgressionConfig::Coin;
    static constexpr int Version = 1;
    static inline const std::string VersionKey = "progression_config_version";

    // Both tracks number their steps alike; the second has no mini-game rewards.
    ProgressionConfig progressionDefault;
    ProgressionConfig progressionDefaultWithoutMinigame;
    bool isFinish = false;
    bool isCatchUp = false;

    void Awake() override;
    // Reads both authored tracks from `dir`; false when one is missing or unreadable (it keeps its value).
    bool LoadAuthored(const std::filesystem::path& dir);
    bool IsLoaded() const { return loaded_; }

    // The track in use: the one without mini-games while the remote switch turns them off.
    const ProgressionConfig& progressionConfig() const;
    bool IsFinish() const { return isFinish; }
    const ProgressionConfig::ProgressionV2* CurrentProgressItem();
    int CurrentVersion() const;
    void CurrentVersion(int value);

    void Init(bool catchUp);
    void RecheckOldLevel();
    void CheckCurrentProgressionWithConfig();
    void RefreshProgressStatus();
    void SetupNextProgress(int nextIndex);
    static void UnlockReward(const ProgressionConfig::Reward* reward);
    // Replaces the levels of the track in use for this run (the developer's table tool). The current
    // step is found again in the new list by its level; the save record is not touched.
    void ReplaceLevels(const std::vector<ProgressionConfig::ProgressionV2>& levels);

private:
    const ProgressionConfig::ProgressionV2* _currentProgressUnlockItem = nullptr;
    bool loaded_ = false;
};
