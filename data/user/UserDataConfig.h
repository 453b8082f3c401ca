#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/battlepass/XmasBattlePassConfig.h"
#include "data/config/GamePlayConfig.h"
#include "data/config/ShopItem.h"

// Replacements for what the save service reads of the configuration. Unset ones read the loaded
// configuration manager (no items, default match tuning and no battle-pass levels while none is loaded).
struct UserDataConfig {
    // Ids of the first fish and the first map entry; none while no configuration is loaded.
    static inline std::function<std::optional<std::string>()> FirstFishId;
    static inline std::function<std::optional<std::string>()> FirstMapId;
    // Whether the item data holds the id (fish includes legendary fish).
    static inline std::function<bool(const std::string&, ShopItemType)> HasItem;
    // The map's unlock_tracking_event; empty when unknown.
    static inline std::function<std::string(const std::string&)> MapTrackingEvent;
    static inline std::function<std::vector<std::string>()> LegendaryFishIds;
    // Ids whose default-event shop offer unlocks by progression (maps: also progression skipping reward).
    static inline std::function<std::vector<std::string>(ShopItemType)> ProgressionOfferIds;
    static inline std::function<const GamePlayConfig*()> GamePlay;
    static inline std::function<const XmasBattlePassConfig*()> BattlePass;

    static void Reset() {
        FirstFishId = nullptr;
        FirstMapId = nullptr;
        HasItem = nullptr;
        MapTrackingEvent = nullptr;
        LegendaryFishIds = nullptr;
        ProgressionOfferIds = nullptr;
        GamePlay = nullptr;
        BattlePass = nullptr;
    }
};
