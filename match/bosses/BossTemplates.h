#pragma once
#include <vector>

#include "match/bosses/SilentMaryBossController.h"

class FishAsset;

/*
 * The "boss" template (the fish entity with its view and a detection circle tagged "Fish"), the
 * swarm fish of Silent Mary and the swarm entries her body carries.
 */
namespace BossTemplates {
constexpr const char* BossName = "boss";
constexpr const char* SilentMaryId = "SilentMaryBoss";
constexpr float DetectionRadius = 0.8f;
// A plain wanderer, one that slows the fish it touches, one that stuns it.
constexpr const char* SwarmFish = "swarmFish";
constexpr const char* SwarmFishSlow = "swarmFishSlow";
constexpr const char* SwarmFishStun = "swarmFishStun";

// Safe to call again.
void Register();
// One entry per appearance, the later ones larger.
std::vector<SilentMaryBossController::ChildFishConfig> SilentMarySwarm();
// Gives Silent Mary's body its swarm controller; other bodies are left as they are.
void DecorateBody(const FishAsset& asset, engine::GameObject* body);
} // namespace BossTemplates
