/*
 * Defines the shop offer that item records share, together with the enums it is written in. Each
 * kind of item derives from the common offer and names itself through Type(), so code with a base
 * reference can tell the kinds apart.
 */
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Fields.h"

// Stored as plain integers everywhere; unknown values survive a round trip.
enum class ShopItemType : int32_t { Fish = 0, Hat = 1, Map = 2, Trail = 3, Pack = 4 };
// The value 2 is unused and the numbers are stored, so existing entries must keep theirs.
enum class ShopUnlockType : int32_t { Progression = 0, VideoReward = 1, Free = 3, Lock = 4, Coin = 5, BattlePass = 6 };
enum class ItemRarity : int32_t { Normal = 0, Rare = 1, Legend = 2, Limited = 3 };
enum class MapEvent : int32_t { Default = 0, Christmax = 1, Hidden = 100 };
enum class MapUnlockType : int32_t { Progression = 0, ProgressionSkipReward = 1, Free = 2 };
enum class MapMode : int32_t { Default = 0, GoldenFish = 1, BonusEnergy = 2 };
enum class LegendaryFormType : int32_t { None = 0, Demon = 1, Angel = 2, LunarShark = 3, Orce = 4 };
enum class TargetEnum : int32_t { Fish = 0, Collectable = 1, Moving = 2, Player = 3, None = 4 };

// Shop offer attached to every data record.
class ShopItem {
public:
    std::string Name;
    ::MapEvent MapEvent = ::MapEvent::Default;
    ShopUnlockType UnlockType = ShopUnlockType::Progression;
    ItemRarity Rarity = ItemRarity::Normal;
    int32_t UnlockValue = 0;
    int32_t CoinUnlockAmount = 0;

    virtual ~ShopItem() = default;
    // A plain ShopItem answers Fish, so a new kind must override this or it is taken for a fish.
    virtual ShopItemType Type() const { return ShopItemType::Fish; }
    virtual std::string LocalizeName() const;

    // Rewarded videos an item needs before it unlocks.
    static int32_t ValidateUnlockValueByRewardAd(const ShopItem& shopItem);

    RB_FIELDS(Name, MapEvent, UnlockType, Rarity, UnlockValue, CoinUnlockAmount)
};

class FishShopItem : public ShopItem {
public:
    std::string Description;
    ShopItemType Type() const override { return ShopItemType::Fish; }
    // Adds Description to the base's list, so the shared offer fields need no repeating here.
    RB_FIELDS_BASE(ShopItem, Description)
};

class HatShopItem : public ShopItem {
public:
    ShopItemType Type() const override { return ShopItemType::Hat; }
    // No stored fields of its own: the base's list serves.
};

// A trail is also a HatShopItem in C++ terms: a cast to the hat class succeeds for it, and only
// Type() separates the two.
class TrailShopItem : public HatShopItem {
public:
    ShopItemType Type() const override { return ShopItemType::Trail; }
};

class MapShopItem : public ShopItem {
public:
    ::MapUnlockType MapUnlockType = ::MapUnlockType::Progression;
    ShopItemType Type() const override { return ShopItemType::Map; }
    RB_FIELDS_BASE(ShopItem, MapUnlockType)
};
