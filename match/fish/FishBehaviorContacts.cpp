// Eating, contacts, golden boosters, damage and death of the fish entity.
#include "match/fish/FishBehavior.h"

void FishBehavior::OnBodyCollider2D(engine::Collider2D* collider) {}
void FishBehavior::OnMouthCollider2D(engine::Collider2D* collider) {}
void FishBehavior::OnCollideCollectable(Collectable* collectable) {}
void FishBehavior::OnCollideFishBody(engine::Collider2D* collider) {}
bool FishBehavior::CanEat(FishBehavior* fishTarget) { return false; }
bool FishBehavior::CanBlockAttack(FishBehavior* attacker) { return importalTimeout > 0; }
void FishBehavior::TriggerBreakShield() {}
void FishBehavior::OnRootCollider2D(engine::Collider2D* collider) {}
void FishBehavior::CollectMagnet(Magnet* magnet) {}
void FishBehavior::OnCollideGoldenFish(GoldenFish* goldenFish) {}
bool FishBehavior::CanCatchBoss() { return true; }
void FishBehavior::Killed() {}
void FishBehavior::TakeDamage(float point) {}
void FishBehavior::ReturnToPool() {}
void FishBehavior::ShowBoosterOnTag() {}
