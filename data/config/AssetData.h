/*
 * Defines the data records for fish, legendary forms, hats, trails and maps, along with smaller
 * records for mini fish, bullets and bots. The first group shares AssetData, so code can hold any
 * of them by base reference and reach the shop item through the virtual GetShopData, while each
 * class stores its own concrete shop type. The smaller records are plain values with no shop side.
 * FishBase joins a FishData with the changing state of one fish in a match.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "data/config/ShopItem.h"
#include "data/config/SkillEnum.h"
#include "engine/core/Fields.h"

// A data record: what a thing is, how it plays and how the shop offers it. Its visual asset carries the same id.
class AssetData {
public:
    std::string Id;

    virtual ~AssetData() = default;
    // The overrides here return a reference to a member, so it lives only as long as the record,
    // and writing through it changes the record.
    virtual ShopItem& GetShopData() = 0;
    // Drops const only to reach the virtual and hands the result back as const. This relies on
    // overrides that do not modify the record.
    const ShopItem& GetShopData() const { return const_cast<AssetData*>(this)->GetShopData(); }

    RB_FIELDS(Id)
};

// Fish and bosses.
class FishData : public AssetData {
public:
    std::string AssetId;
    float MoveSpeed = 0;
    float RushSpeed = 0;
    int32_t MaxEnergy = 0;
    std::vector<SkillEnum> Skills;
    FishShopItem ShopData;

    // This override hides the base's const overload; the using line below brings it back, so a
    // const FishData can still be asked for its shop item.
    ShopItem& GetShopData() override { return ShopData; }
    using AssetData::GetShopData;
    // Deep copy through the stored form.
    FishData Clone() const;

    RB_FIELDS_BASE(AssetData, AssetId, MoveSpeed, RushSpeed, MaxEnergy, Skills, ShopData)
};

class LegendaryFishData : public AssetData {
public:
    enum class Skill : int32_t { X3Point = 0, Immortal = 1, NoEnergyComsume = 2 };

    LegendaryFormType form = LegendaryFormType::None;
    std::string Prefab; // template name
    std::string Img;    // sprite name
    std::string HatId;
    std::string TrailId;
    // Clone does not carry this or Duration: a source with 80000 and 15 gives a clone with 50000
    // and 10.
    int32_t ActivePoint = 50000;
    float Duration = 10;
    std::vector<Skill> Skills;
    FishShopItem ShopData;

    ShopItem& GetShopData() override { return ShopData; }
    using AssetData::GetShopData;
    // Only the id, the template and the skills; the rest stays at its defaults.
    LegendaryFishData Clone() const;

    RB_FIELDS_BASE(AssetData, form, Prefab, Img, HatId, TrailId, ActivePoint, Duration, Skills, ShopData)
};

class HatData : public AssetData {
public:
    std::string AssetId;
    // Stays default-constructed in a clone, so read the shop offer from the original.
    HatShopItem ShopData;

    ShopItem& GetShopData() override { return ShopData; }
    using AssetData::GetShopData;
    // Only the id and the asset id.
    HatData Clone() const;

    RB_FIELDS_BASE(AssetData, AssetId, ShopData)
};

// Has no AssetId, unlike HatData; the inherited Id is the only key it holds.
class TrailData : public AssetData {
public:
    TrailShopItem ShopData;

    ShopItem& GetShopData() override { return ShopData; }
    using AssetData::GetShopData;

    RB_FIELDS_BASE(AssetData, ShopData)
};

class MapData : public AssetData {
public:
    // Inline, so the header can define it once for all sources that include it.
    static inline const std::string MINIGAME_SECRET_JUNGLE = "SECRET_JUNGLE";

    std::string AssetId;
    std::string Title;
    std::string Message;
    std::string BossId;
    float BossScale = 70;
    int32_t PlayTime = 90;
    MapShopItem ShopData;
    bool SkipBossPhase = false;
    bool enableMinigame = false;
    ::MapMode MapMode = ::MapMode::Default;
    float BossSwimTime = 10;
    std::vector<float> BossSwimTimeArray; // empty: not authored
    std::vector<float> BossAppearIntervals{30, 60};
    std::string unlock_tracking_event;
    bool newGoldenFishLogic = false;
    std::vector<std::string> goldenFishList;
    std::vector<std::string> minigameIds;
    bool UI_showChooseDecription = false;
    std::string descriptionGameobjName;
    // Part of the preference key: Id "ice" with version "2" gives "tag_ice_2". A new version gives
    // a new key, so a value stored under the old one no longer applies.
    std::string newTagVersion;

    ShopItem& GetShopData() override { return ShopData; }
    using AssetData::GetShopData;
    // Worked out on each call, as is GetMapMode, so a hook set later takes effect without touching
    // the record.
    virtual std::string LocalizeName() const;
    ::MapMode GetMapMode() const;
    // Preference key of the map's new-map tag.
    std::string playerPrefsTagKey() const { return "tag_" + Id + "_" + newTagVersion; }

    RB_FIELDS_BASE(AssetData, AssetId, Title, Message, BossId, BossScale, PlayTime, ShopData, SkipBossPhase,
                   enableMinigame, MapMode, BossSwimTime, BossSwimTimeArray, BossAppearIntervals, unlock_tracking_event,
                   newGoldenFishLogic, goldenFishList, minigameIds, UI_showChooseDecription, descriptionGameobjName,
                   newTagVersion)
};

// Not an AssetData although it has an Id, so it cannot be passed where a shop item is expected.
class MiniFishData {
public:
    std::string Id;
    std::string Name;
    std::vector<std::string> ListBonusDescriptionSkills;
    std::vector<SkillEnum> ListBonusSkills;

    RB_FIELDS(Id, Name, ListBonusDescriptionSkills, ListBonusSkills)
};

class FishBulletData {
public:
    int32_t collectGoldenBulletCount = 5;
    int32_t collectItemBulletCount = 2;
    std::string shotEff;      // effect template name
    std::string bulletPrefab; // template name
    float bulletSpeed = 30;
    float bulletMaxDuration = 20;
    float bulletDamagePercent = 0.15f;

    RB_FIELDS(collectGoldenBulletCount, collectItemBulletCount, shotEff, bulletPrefab, bulletSpeed, bulletMaxDuration,
              bulletDamagePercent)
};

// One fish of a running match; never stored.
class FishBase {
public:
    // A number, unlike the string ids of the data records; the record's own id is FishData.Id.
    int32_t Id = 0;
    std::string Name;
    float Point = 0;
    bool IsBoss = false;
    std::string CountryCode;
    std::vector<std::string> ListMiniFishId;
    ::FishData FishData;

    // Has no bounds: adding -15 to 10 leaves -5.
    void AddPoint(float pointPlus) { Point += pointPlus; }
};

// The numbers start at zero and rushing is off, so a default-constructed level holds no tuning
// until it is filled.
class BotLevelBase {
public:
    std::string Level;
    // Nothing here keeps the minimum below the maximum; whoever fills the record must.
    float IntervalMin = 0;
    float IntervalMax = 0;
    float IntervalScan = 0;
    float Range = 0;
    TargetEnum TargetFirst = TargetEnum::Fish;
    float PercentSwitchTarget = 0;
    bool CanActiveRush = false;
    float RushRate = 0;
    float FreeMovingInterval = 0;
    float AvoidScanInterval = 0;
    float AvoidInterval = 0;
    float AvoidRange = 0;

    RB_FIELDS(Level, IntervalMin, IntervalMax, IntervalScan, Range, TargetFirst, PercentSwitchTarget, CanActiveRush,
              RushRate, FreeMovingInterval, AvoidScanInterval, AvoidInterval, AvoidRange)
};

class BotAppearInfo {
public:
    std::string Id;
    int32_t Session = 0;
    int32_t Ratio = 0;
    int32_t ProgressionLevel = 0;

    RB_FIELDS(Id, Session, Ratio, ProgressionLevel)
};

// Both numbers start at zero, and nothing here ties one to the other.
class BotMiniFishInfo {
public:
    int32_t NumberMinifish = 0;
    float PercentMinifish = 0;

    RB_FIELDS(NumberMinifish, PercentMinifish)
};
