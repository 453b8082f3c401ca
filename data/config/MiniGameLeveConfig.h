/*
 * Describes the authored levels of three mini-games as plain records with defaults, with a
 * separate list for each game. The level classes share a small base that answers the description
 * key, the unlock type and the unlock value, so code holding only a base pointer can present a
 * level whichever game it belongs to. An unlock id is first split into a game name and a level
 * name, and that pair then picks the list and the record. Levels of the first two games nest
 * further records down to the fish data, while those of the third hold only their keys and a
 * camera.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/config/ShopItem.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"

// Levels of the three mini-games the progression hands out.
class MiniGameLeveConfig {
public:
    // These values equal the first part of an unlock id: "minigame5_level1" carries MiniGame5
    // before the underscore, so a changed value no longer matches ids written with the old one.
    static inline const std::string MiniGame5 = "minigame5";
    static inline const std::string MiniGame6 = "minigame6";
    static inline const std::string MiniGame7 = "minigame7";

    // The part of a level that does not depend on the game. The accessors return copies, so
    // changing a result leaves the level as it was.
    class MiniGameLevelConfig {
    public:
        // Virtual, so a level deleted through a base pointer also frees its own strings and lists.
        virtual ~MiniGameLevelConfig() = default;
        virtual std::string DescriptionKey() const = 0;
        virtual std::string UnlockType() const = 0;
        virtual std::string UnlockValue() const = 0;
    };

    class CameraConfig {
    public:
        // Both sizes start equal, so a level that sets neither has no size change between start
        // and target.
        float startCamSize = 10;
        float targetCamSize = 10;
        engine::Vector3 startCamPosition{};
        RB_FIELDS(startCamSize, targetCamSize, startCamPosition)
    };

    // The numbers are written out because mapAlign is among a level's listed fields: renumbering
    // would change the meaning of existing data.
    enum class MapAlign : int32_t { CENTER = 0, UP = 1, DOWN = 2 };

    class FishNodeData {
    public:
        enum class Type : int32_t { ADD = 0, MULTIPLY = 1, COIN = 2 };
        std::string fishId;
        int32_t value = 0;
        Type type = Type::ADD;
        engine::Vector2 camOffset{};
        int32_t generateId = 0;
        // Starts at -1 and not at 0, so a node that leaves it out differs from one that names 0.
        int32_t needEatFirst = -1;
        // A member missing from this list is not part of the stored record, so a new field has to
        // be added here as well.
        RB_FIELDS(fishId, value, type, camOffset, generateId, needEatFirst)
    };

    class LevelLine {
    public:
        std::vector<FishNodeData> nodes;
        RB_FIELDS(nodes)
    };

    class LevelConfig : public MiniGameLevelConfig {
    public:
        std::string id;
        std::string descriptionKey;
        std::vector<LevelLine> lines;
        std::string bossId;
        int32_t bossPoint = 0;
        int32_t playerPoint = 0;
        std::string unlockType;
        std::string unlockValue;
        MapAlign mapAlign = MapAlign::CENTER;
        CameraConfig cameraConfig;

        std::string DescriptionKey() const override { return descriptionKey; }
        std::string UnlockType() const override { return unlockType; }
        std::string UnlockValue() const override { return unlockValue; }
        RB_FIELDS(id, descriptionKey, lines, bossId, bossPoint, playerPoint, unlockType, unlockValue, mapAlign,
                  cameraConfig)
    };

    class MiniGame6NodeData {
    public:
        int32_t index = 0;
        FishNodeData data;
        engine::Vector3 position{};
        engine::Vector3 rotation{}; // euler degrees
        // Starts at one on each axis, because a zero scale would shrink a node that leaves it out
        // to nothing.
        engine::Vector3 localScale{1, 1, 1};
        bool isDecor = false;
        bool flipX = false;
        bool flipY = false;
        std::string spriteName;
        RB_FIELDS(index, data, position, rotation, localScale, isDecor, flipX, flipY, spriteName)
    };

    class BossHoldInfo {
    public:
        bool custom = false;
        engine::Vector3 frontFishPos{};
        engine::Vector3 fishPos{};
        engine::Vector3 fishScale{1, 1, 1};
        RB_FIELDS(custom, frontFishPos, fishPos, fishScale)
    };

    class MiniGame6LevelConfig : public MiniGameLevelConfig {
    public:
        // Starts as "level1", unlike LevelConfig, whose id starts empty. In a list with several
        // levels each further one needs its own id, or they all answer to the same name.
        std::string id = "level1";
        std::string descriptionKey;
        int32_t playerPoint = 100;
        engine::Vector3 startCamOffset{0, 4, 0};
        engine::Vector3 playerStartPosition{};
        engine::Vector3 bossPosition{};
        int32_t bossFlipX = 1;
        std::string bossId;
        int32_t bossPoint = 9999;
        int32_t bossIndex = 9;
        int32_t bossNeedEatFirst = -1;
        int32_t tutorialFishUniqueId = 2;
        std::string unlockType;
        std::string unlockValue;
        std::string mapPrefab; // template name
        std::vector<MiniGame6NodeData> nodes;
        int32_t playerEndDirection = 1;
        engine::Vector3 camBoundPosition{};
        engine::Vector3 camBoundPoint{};
        CameraConfig cameraConfig;
        BossHoldInfo bossHoldInfo;

        std::string DescriptionKey() const override { return descriptionKey; }
        std::string UnlockType() const override { return unlockType; }
        std::string UnlockValue() const override { return unlockValue; }
        RB_FIELDS(id, descriptionKey, playerPoint, startCamOffset, playerStartPosition, bossPosition, bossFlipX, bossId,
                  bossPoint, bossIndex, bossNeedEatFirst, tutorialFishUniqueId, unlockType, unlockValue, mapPrefab,
                  nodes, playerEndDirection, camBoundPosition, camBoundPoint, cameraConfig, bossHoldInfo)
    };

    class MiniGame7LevelConfig : public MiniGameLevelConfig {
    public:
        std::string id = "level1";
        std::string descriptionKey;
        std::string unlockType;
        std::string unlockValue;
        CameraConfig cameraConfig;

        std::string DescriptionKey() const override { return descriptionKey; }
        std::string UnlockType() const override { return unlockType; }
        std::string UnlockValue() const override { return unlockValue; }
        RB_FIELDS(id, descriptionKey, unlockType, unlockValue, cameraConfig)
    };

    // Kept as separate vectors because the level classes differ, and storing them by value in one
    // vector of the base would not be possible.
    std::vector<LevelConfig> levels;
    std::vector<MiniGame6LevelConfig> miniGame6LevelConfigs;
    std::vector<MiniGame7LevelConfig> miniGame7LevelConfigs;

    // Unknown mini-game names search the mini-game 6 list. Null when none.
    MiniGameLevelConfig* GetLevelConfig(const std::string& minigame, const std::string& level);
    // The typed lookups return the concrete class, for callers that need fields beyond the three
    // answers of the base.
    LevelConfig* GetLevelConfig(const std::string& id);
    MiniGame6LevelConfig* MiniGame6_GetLevelConfig(const std::string& id);
    MiniGame7LevelConfig* MiniGame7_GetLevelConfig(const std::string& id);

    // "minigame5_level1" -> ("minigame5", "level1"); fewer than two parts -> (none, none).
    static std::pair<std::optional<std::string>, std::optional<std::string>> ParseMiniGameId(
        const std::string& unlockId);
    // Sprite name of a level's unlock item (empty when none), through the held configuration.
    static std::string GetSprite(const std::string& type, const std::string& level);
    // Shop offer of a level's unlock item; null when none.
    static ShopItem* GetShopUnlockItem(const std::string& type, const std::string& level);

    RB_FIELDS(levels, miniGame6LevelConfigs, miniGame7LevelConfigs)
};
