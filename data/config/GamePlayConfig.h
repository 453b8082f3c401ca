/*
 * Holds the tuning numbers of a match as plain data with built-in defaults, which a parsed JSON
 * object can replace as a whole. GamePlayConfig is the root and nests the bot spawning and combo
 * records. Two tables, the spawn rules and the combo points, are read through clamping getters
 * instead of by direct index. Every record repeats its tunable fields in RB_FIELDS, so a new field
 * must be added in both places to take part in loading and saving.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "data/config/SkillEnum.h"
#include "engine/core/Fields.h"

class ComboData {
public:
    // Order carries the meaning: the position is the combo minus one, and the last entry serves
    // every higher combo. With 50, 100, 150, combo 2 gives 100 and combo 9 gives 150. The first
    // entry also answers GetFishPointWhenGenerator, and an empty table makes both getters return
    // 50.
    std::vector<int32_t> PointPerCombo; // points of a kill at combo 1, 2, ...
    SkillEnum SkillBonusMaxCombo = SkillEnum::DefaultMaxComboBuff;
    float ComboDuration = 3;

    RB_FIELDS(PointPerCombo, SkillBonusMaxCombo, ComboDuration)
};

class FishLevelUpPoint {
public:
    int32_t KillCount = 0;
    int32_t KillPoint = 0;

    RB_FIELDS(KillCount, KillPoint)
};

// One point and factor pair of GamePlayConfig's cameraZoomConfigs. Nothing in this header sorts
// the pairs or checks for duplicates, so they stay in the order they were authored.
class CameraZoomConfig {
public:
    float point = 0;
    float factor = 0;

    RB_FIELDS(point, factor)
};

// Describes which bots and bosses enter a match. The rules are grouped by difficulty level, and
// GetBotSpawnRuleByLevel picks the group.
class BotSpawnConfig {
public:
    // The numbers are written out so that reordering the names doesn't change their values; give a
    // new kind an unused number.
    enum class SpawnType : int32_t { RandomRange = 0, GreaterThanPercent = 1, RandomRangePercent = 2, Random = 3 };

    // One flat record serves all spawn types: value, fromValue and toValue exist whatever
    // spawnType says, and the record doesn't check that the fields fit the type.
    class BotSpawnRule {
    public:
        int32_t id = 0;
        int32_t number = 0;
        SpawnType spawnType = SpawnType::RandomRange;
        float value = 0;
        float fromValue = 0;
        float toValue = 0;

        RB_FIELDS(id, number, spawnType, value, fromValue, toValue)
    };

    class SpawnRuleLevel {
    public:
        // A label as far as the lookup goes: the level is chosen by position in
        // SpawnRulesByLevels, not by this text.
        std::string name;
        std::vector<BotSpawnRule> rules;

        RB_FIELDS(name, rules)
    };

    int32_t MaxBot = 18;
    int32_t SpawnBotInterval = 1;
    int32_t BotSpawnedPerInterval = 1;
    // Inserting an entry in the middle shifts the levels after it. A level past the end uses the
    // last entry, and an empty list yields no rules at all.
    std::vector<SpawnRuleLevel> SpawnRulesByLevels; // one entry per difficulty level from 0
    float BossSwimTime = 10;
    std::vector<float> BossAppearIntervals;
    float decreaseDifficultyLevelWhenLoseDuration = 15;
    // A different setting from the similarly named duration above: this is a whole number, that
    // one a float. The spelling is also what RB_FIELDS receives, so a rename has to reach the
    // stored JSON as well.
    int32_t decreaseDificultyLevelWhenLoseTime = 3;
    std::string bossHatId;
    std::vector<std::string> botNotWearHat{"anglerBoss"};

    // Rules of a difficulty level, the level clamped to the authored ones.
    const std::vector<BotSpawnRule>& GetBotSpawnRuleByLevel(int level) const;

    RB_FIELDS(MaxBot, SpawnBotInterval, BotSpawnedPerInterval, SpawnRulesByLevels, BossSwimTime, BossAppearIntervals,
              decreaseDifficultyLevelWhenLoseDuration, decreaseDificultyLevelWhenLoseTime, bossHatId, botNotWearHat)
};

// The root record that GameConfigManager loads, overrides and saves. Its nested spawn config bears
// the same name as its type, which is why that type is written with a leading "::" inside the
// class.
class GamePlayConfig {
public:
    // These two are compile-time constants and absent from RB_FIELDS, so neither the authored file
    // nor an override can change them.
    static constexpr int32_t X_BoosterTimes = 2;
    static constexpr float DarkFloatingDamage = 0.08f;

    float CameraSpeed = 24;
    float RotateSpeed = 750;
    int32_t PlayerStartScalePoint = 50;
    // MaxBulletCollectable is derived from this value, so changing it moves that limit too.
    int32_t MaxEnergy = 30;
    ::BotSpawnConfig BotSpawnConfig;
    int32_t Fg1Speed = 25;
    int32_t Fg2Speed = 17;
    // Separate from EnergyValue further down, despite the near-identical name: this one starts at
    // 3, the other at 0. Both are listed in RB_FIELDS, so they must not be merged or swapped.
    int32_t EngergyValue = 3;
    float ScalePointValue = 2.5f;
    float MiniRushDistance = 1;
    int32_t TimeMatch = 120;
    int32_t TimeMatchTuutorial = 30;
    int32_t TotalRevivePerMap = 1;
    float TimeplayToRevive = 15;
    float TimeoutRevive = 5;
    float TimetoSkipRevive = 3;
    std::vector<CameraZoomConfig> cameraZoomConfigs;
    float TimeDeadAnim = 3;
    float ZoomDeadFactor = 0.7f;
    int32_t MaxNumberHeadAnim = 11;
    bool IsDebug = false;
    int32_t EnergyValue = 0;
    float EnergyPerKillFactor = 1;
    float ScalePerKill = 0.01f;
    float MaxScale = 3;
    float MaxScaleBoss = 2;
    // Read the points through the two getters below, which handle an empty table and combos beyond
    // its end; indexing PointPerCombo directly loses both guards.
    ComboData ComboInfo;
    float MinScaleSpeed = 0.5f;
    float MaxScaleSpeed = 1;
    float StepScaleSpeed = 0.1f;
    int32_t goldenFishImortalTime = 5;
    int32_t goldenFishx3PointTime = 5;
    int32_t goldenFishSurikenTime = 5;
    int32_t goldenFishMaxStackX3 = 3;
    int32_t EndlessCapLevel = 10;
    int32_t EndlessReviveCap = 3;
    float ExpandPerKillTimeout = 3;
    float ExpandPerKillSize = 1.3f;
    float DartFloatingTimeout = 4;
    float IntervalDartFloating = 0.5f;
    float DartForwardSpeed = 3;
    float DartForwardTimeout = 3;
    float IntervalInkFloating = 0.75f;
    float InkFloatingTimeout = 4;
    float PreExpandSkill = 0.3f;
    float ReviveShieldTimeout = 2;
    int32_t NumberAlgaesToGainSize = 15;
    float SizeGainAfterEatAlgaes = 0.05f;
    int32_t NumberAlgaesToGainSpeed = 15;
    float SpeedGainAfterEatAlgaes = 0.1f;
    int32_t NumberKillToGainSize = 5;
    float SizePercentGainAfterKillEnemies = 0.07f;
    int32_t NumberKillToResetSize = 20;
    int32_t NumberKillToGainShield = 3;
    float TimeoutShieldFromKillEnemies = 4;
    float TimeoutShieldFromKillBoss = 6;
    // The Percent defaults in this class are small factors such as 0.6 or 0.07, unlike the 60 out
    // of 100 in MaxBulletCollectable. Keep that scale when authoring values.
    float PercentFullManaToActiveSkill = 0.6f;
    float SpeedGainWhenFullEnergy = 10;
    float PercentEnergyCost = 1.1f;
    int32_t NumberSushiToActiveGainSpeed = 5;
    float SpeedPercentGainAfterEatSushi = 0.15f;
    // Forms a second pair with the timeout below it, 5 and 6 against the 3 and 4 of the unsuffixed
    // fields. The pairs are independent, so tuning one leaves the other as it is.
    int32_t NumberKillToGainShield_2 = 5;
    float TimeoutShieldFromKillEnemies_2 = 6;
    float ChillyWaveTimeout = 4;
    float IntervalChillyWaveFloating = 1;
    float ChillyWaveDebuffDuration = 2;
    float ChillyWaveReduceSpeedPercent = 0.3f;
    float IntervalRushSpawnClone = 1;
    float CloneRushSpawnScale = 0.75f;
    int32_t CloneRushSpawnAILevel = 5;
    float IntervalRushSpawnTrailBuffSpeed = 0.75f;
    float TrailBuffSpeedTimeout = 8;
    float TrailBuffDelay = 0.2f;
    float SpeedGainFromTrailBuffSpeed = 10;
    float TrailBuffSpeedDuration = 0.75f;
    // Levels are separate fields here and in the vision group below, not a list; a fourth level
    // would need a new field and a new RB_FIELDS entry.
    float GainPercentPointLevel1 = 0;
    float GainPercentPointLevel2 = 0.5f;
    float GainPercentPointLevel3 = 1;
    float PercentVisionAtLevel1 = 0;
    float PercentVisionAtLevel2 = 0.15f;
    float PercentVisionAtLevel3 = 0.3f;
    float VacuumAlgaeSuckSpeed = 10;

    // Sixty percent of MaxEnergy, with the fraction cut off by the cast: 30 gives 18, and 31 gives
    // 18.6 and so also 18. It is computed on each call and follows an override at once.
    int32_t MaxBulletCollectable() const { return static_cast<int32_t>(MaxEnergy * 60.0f / 100.0f); }
    int32_t GetFishPointFromCombo(int curCombo) const;
    int32_t GetFishPointWhenGenerator() const;

    RB_FIELDS(CameraSpeed, RotateSpeed, PlayerStartScalePoint, MaxEnergy, BotSpawnConfig, Fg1Speed, Fg2Speed,
              EngergyValue, ScalePointValue, MiniRushDistance, TimeMatch, TimeMatchTuutorial, TotalRevivePerMap,
              TimeplayToRevive, TimeoutRevive, TimetoSkipRevive, cameraZoomConfigs, TimeDeadAnim, ZoomDeadFactor,
              MaxNumberHeadAnim, IsDebug, EnergyValue, EnergyPerKillFactor, ScalePerKill, MaxScale, MaxScaleBoss,
              ComboInfo, MinScaleSpeed, MaxScaleSpeed, StepScaleSpeed, goldenFishImortalTime, goldenFishx3PointTime,
              goldenFishSurikenTime, goldenFishMaxStackX3, EndlessCapLevel, EndlessReviveCap, ExpandPerKillTimeout,
              ExpandPerKillSize, DartFloatingTimeout, IntervalDartFloating, DartForwardSpeed, DartForwardTimeout,
              IntervalInkFloating, InkFloatingTimeout, PreExpandSkill, ReviveShieldTimeout, NumberAlgaesToGainSize,
              SizeGainAfterEatAlgaes, NumberAlgaesToGainSpeed, SpeedGainAfterEatAlgaes, NumberKillToGainSize,
              SizePercentGainAfterKillEnemies, NumberKillToResetSize, NumberKillToGainShield,
              TimeoutShieldFromKillEnemies, TimeoutShieldFromKillBoss, PercentFullManaToActiveSkill,
              SpeedGainWhenFullEnergy, PercentEnergyCost, NumberSushiToActiveGainSpeed, SpeedPercentGainAfterEatSushi,
              NumberKillToGainShield_2, TimeoutShieldFromKillEnemies_2, ChillyWaveTimeout, IntervalChillyWaveFloating,
              ChillyWaveDebuffDuration, ChillyWaveReduceSpeedPercent, IntervalRushSpawnClone, CloneRushSpawnScale,
              CloneRushSpawnAILevel, IntervalRushSpawnTrailBuffSpeed, TrailBuffSpeedTimeout, TrailBuffDelay,
              SpeedGainFromTrailBuffSpeed, TrailBuffSpeedDuration, GainPercentPointLevel1, GainPercentPointLevel2,
              GainPercentPointLevel3, PercentVisionAtLevel1, PercentVisionAtLevel2, PercentVisionAtLevel3,
              VacuumAlgaeSuckSpeed)
};
