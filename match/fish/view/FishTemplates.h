#pragma once
#include <functional>
#include <string>

#include <vector>

#include "data/config/AssetBase.h"
#include "data/config/AssetData.h"
#include "engine/core/GameObject.h"

class FishAssetsConfig;

/*
 * The procedural art of every fish: one body template per fish and boss asset (named after its
 * `Body`), a template per hat and hat level, per trail and trail level, the tags' templates and
 * "BittenEffect". A body is drawn facing +x with its back up; the view turns it.
 *
 * A controller body has three looks ("lv1" to "lv3"), each a little richer and each with its own
 * keyframe controller: base states "Idle", "Move", "Rush", "Dead" fired by the triggers "IsIdle",
 * "IsMove", "IsRush", "IsDead"; the bool "isRushing"; a layer "Mouth" with "fish_open_mouth"; a
 * layer "SwimFast" with "fish_01_open_mouth_loop". Skeletal bodies (the kraken and the serpent)
 * play "Idle", "Swim", "Swim_fast", "Get_Hit" and "Bite" over their bones.
 */
class FishTemplates {
public:
    // Registers every template from the authored fish assets file. Safe to call again.
    static void RegisterAll();
    static void Register(const FishAssetsConfig& assets);
    // Builds one body (exposed for previews of assets that are not registered).
    static engine::GameObject* BuildBody(const FishAsset& asset, engine::Transform* parent);
    static bool IsSkeletal(const FishAsset& asset);
    // Hats and trails of every level.
    static void RegisterHat(const HatAsset& asset);
    static void RegisterTrail(const HatAsset& asset);
    // Tags, remains, feathers and "BittenEffect".
    static void RegisterEffects();
    // One body per legendary fish record's `Prefab`.
    static void RegisterLegendaryBodies(const std::vector<LegendaryFishData>& legends);
    // The body look of a legendary fish's form (its template is the fish's `Prefab`).
    static FishAsset LegendaryLook(const LegendaryFishData& legend);
    // Adds what a body needs beyond its look (a boss's own component); set by the match.
    static inline std::function<void(const FishAsset&, engine::GameObject*)> DecorateBody;
};

// A one-shot effect from a pool: replays its particles when shown and hides itself after `life`
// seconds of game time.
class BittenEffect : public engine::Component {
public:
    float life = 0.8f;
    void OnEnable() override;
};
