#pragma once
#include <string>

#include "match/goldenfish/GoldenFish.h"

class FishAssetsConfig;

/*
 * The golden fish, the cursed fish of the boss-time challenge and the challenge items. One golden
 * template per golden and mini-game fish asset, named after its `FishBody`: a small procedural
 * silhouette tinted with the asset's colour, a trigger tagged "FishBody" carrying `GoldenFish`, an
 * edge pointer, a particle trail and an animator with "Idle", "Swim", "SwimFast" and "Flash".
 * The booster comes with the body's name; an unknown name swims as a plain golden fish with a shield.
 */
namespace GoldenFishTemplates {
// The items of the boss-time challenges; each names its template and its pool.
constexpr const char* SoulItem = "minigame1_item";
constexpr const char* GrowItem = "minigame3_item";
constexpr const char* EraserItem1 = "minigame4_item1";
constexpr const char* EraserItem2 = "minigame4_item2";

GoldenFish::GoldenFishBooster BoosterOf(const std::string& fishBody);
// Every golden, mini-game fish and item template. Safe to call again.
void Register(const FishAssetsConfig& assets);
void RegisterAll();
} // namespace GoldenFishTemplates
