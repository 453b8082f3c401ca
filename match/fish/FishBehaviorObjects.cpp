// Skill objects, shots and mini fish of the fish entity.
#include <string>

#include "data/config/GameConfigManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "framework/Utils/Pool.h"
#include "framework/Utils/Utils.h"
#include "match/app/GameService.h"
#include "match/controller/GamePlayManager.h"
#include "match/fish/FishBehavior.h"
#include "match/fish/view/FishBody.h"
#include "match/fish/view/Mouth.h"
#include "match/skills/MinifishBehavior.h"
#include "match/skills/Shots.h"
#include "match/skills/SkillObjects.h"

using engine::GameObject;
using engine::Vector3;

namespace {
// A free object of the pool, activated; null (one log line) when the pool is missing or empty.
template <class T>
T* Take(const std::string& poolName) {
    Pool* pool = PoolManager::GetPoolByName(poolName);
    GameObject* go = pool ? pool->GetPooledObject(true) : nullptr;
    T* component = go ? go->GetComponent<T>() : nullptr;
    if (!component) {
        // The object was activated on being taken; without the wanted component it is switched off
        // again so that it does not linger in the scene.
        if (go) go->SetActive(false);
        engine::Debug::LogWarning("[FishBehavior] nothing to take from the pool \"" + poolName + "\"");
    }
    return component;
}

engine::Transform* MatchRoot() {
    GamePlayManager* match = GamePlayManager::Instance();
    return match ? match->transform() : nullptr;
}

int MiniFishLimit() {
    // Without a running service the limit comes from a default-built config, so there is a value
    // in either case.
    return GameService::IsInstanceValid() ? GameService::Instance()->RemoteConfigOrDefault().LimitMiniFishEndlessMode
                                          : FirebaseConfig().LimitMiniFishEndlessMode;
}
} // namespace

// ---- floating and forward objects ----

template <class T>
static T* Drop(FishBehavior* fish, const std::string& poolName) {
    T* piece = Take<T>(poolName);
    if (!piece) return nullptr;
    // The piece hangs under the match and not the fish, so it stays behind when the fish swims on.
    // Parenting keeps local values, so the world position must be set afterwards.
    piece->transform()->SetParent(MatchRoot(), false);
    piece->transform()->SetPosition(fish->transform()->position());
    return piece;
}

void FishBehavior::SpawnDartFloating(bool isFromPlayer) {
    if (auto* dart = Drop<FishDartFloating>(this, "dartFloating")) dart->Init(this, isFromPlayer);
}

void FishBehavior::SpawnDartForward() {
    if (auto* dart = Drop<FishDartForward>(this, "dartForward")) dart->Init(this, CurDirection);
}

void FishBehavior::SpawnInkFloating() {
    if (auto* ink = Drop<FishInkFloating>(this, "inkFloating")) ink->Init(this);
}

void FishBehavior::SpawnChillyWaveFloating(bool isFromPlayer) {
    if (auto* wave = Drop<FishChillyWaveFloating>(this, "chillyWaveFloating")) wave->Init(this, isFromPlayer);
}

void FishBehavior::SpawnTrailBuffSpeedFloating(bool isFromPlayer) {
    if (auto* piece = Drop<FishTrailBuffSpeed>(this, "trailBuffSpeedFloating")) piece->Init(this, isFromPlayer);
}

// ---- attached objects: at most one of each on a fish ----

template <class T>
static T* Attach(FishBehavior* fish, engine::Transform* under, const std::string& poolName) {
    // Inactive children are included, so no forgotten copy survives. Recycling comes before
    // taking, which means that an empty pool leaves the fish without the object.
    for (T* old : fish->gameObject()->GetComponentsInChildren<T>(true)) old->RecycleSelf();
    T* piece = Take<T>(poolName);
    if (!piece) return nullptr;
    piece->transform()->SetParent(under, false);
    // Clears the local transform left from earlier use, so the piece sits right on its new parent.
    Utils::ResetTransform(piece->transform());
    piece->Init(fish);
    return piece;
}

void FishBehavior::SpawnVacuumAlgae() { Attach<FishVacuumAlgae>(this, transform(), "vacuumAlgae"); }

void FishBehavior::SpawnFrontShield() {
    // The shield hangs on the body when there is one and otherwise on the fish itself.
    FishBody* body = GetFishBody();
    Attach<FishFrontShield>(this, body ? body->transform() : transform(), "frontShield");
}

void FishBehavior::SpawnTrailBuffSpeedSelf() { Attach<FishTrailBuffSpeedSelf>(this, transform(), "trailBuffSpeed"); }

void FishBehavior::TriggerCheckKillFromDart(engine::Collider2D* collider, FishDartForward* dart) {
    // Marks kills made during this call as dart kills. A dart hit follows the same rules as a
    // bite, shield and size included, because it goes through the mouth handler.
    isFromDart = true;
    int kills = CurKill;
    OnMouthCollider2D(collider);
    // The mouth handler returns nothing, so a changed kill count is the sign of a kill. Only then
    // is the dart's clock pushed ahead; a blocked or failed hit leaves it alone.
    if (dart && CurKill != kills) dart->currentTime += 1000;
    isFromDart = false;
}

// ---- shots ----

bool FishBehavior::Shoot() {
    if (BulletCount <= 0) return false;
    FishBody* body = GetFishBody();
    // The shooter is set up on the first shot and then reused. A component already on the object
    // is preferred to adding another.
    if (!fishShootComponent) {
        engine::Debug::LogError("init fish shot component");
        FishShootableComponent* shooter = GetComponent<FishShootableComponent>();
        if (!shooter) shooter = gameObject()->AddComponent<FishShootableComponent>();
        shooter->Init(body);
        fishShootComponent = shooter;
    }
    std::string error;
    Mouth* mouth = body ? body->mouth.get() : nullptr;
    if (!mouth) error = "the fish has no mouth to shoot from";
    else if (fishShootComponent->Shoot(mouth->transform(),
                                       GameConfigManager::Instance()->FishDataConfig.playerBulletData, curLevel, error))
        return true;
    // A missing mouth and a refused shot both end here, with error telling them apart. Having no
    // bullets returns earlier without a log line.
    engine::Debug::LogError("Fish Shot error: " + error);
    return false;
}

void FishBehavior::UpdateBullet(int count) { BulletCount = count; }
void FishBehavior::UpgradeFishSword() {}
void FishBehavior::DoHitBulletEffect() {}

// ---- mini fish ----

void FishBehavior::InitMiniFish() {
    // With no ids the skill checks at the end are skipped too.
    if (Data.ListMiniFishId.empty()) return;
    for (const std::string& id : Data.ListMiniFishId) {
        auto* mini = Take<MinifishBehavior>(id + MinifishBehavior::POOL_SUFFIX);
        if (!mini) continue;
        mini->transform()->SetParent(MatchRoot(), false);
        // A mini fish that can't be set up goes back at once, and the loop carries on with the
        // next id.
        if (!mini->Init(this, id)) {
            RecycleMiniFish(mini);
            continue;
        }
        // Scatters the mini fish at random within 2 units of the fish, so that they don't all
        // start on one point.
        engine::Vector2 at = engine::Vector2(transform()->localPosition()) + engine::Random::insideUnitCircle() * 2.f;
        mini->SetPosition(at);
    }
    // Run once after the loop, when all the mini fish are in place; CheckTargetMiniFish passes
    // true for those gained by a kill.
    CheckPassiveSkillMiniFishAtInit(false);
    CheckSkillList();
}

void FishBehavior::SetNewParentForMinifish(MinifishBehavior* minifish) {
    if (minifish) minifish->NewParent(this);
}

void FishBehavior::RecycleMiniFish(MinifishBehavior* minifish) {
    if (!minifish) return;
    // Updating stops before the object is moved and hidden. Moving it under the pool's container
    // takes it out of the match hierarchy; without a container it is only hidden.
    minifish->StopUpdate();
    if (engine::Transform* container = PoolManager::ObjectsContainerTransform())
        minifish->transform()->SetParent(container, false);
    minifish->gameObject()->SetActive(false);
}

void FishBehavior::CheckTargetMiniFish(FishBehavior* fishKilled) {
    if (!fishKilled) return;
    GamePlayManager* match = GamePlayManager::Instance();
    // A player who is being offered a revive keeps the mini fish, so the killer gets none.
    if (fishKilled->isPlayer && match && match->IsShowRevive()) return;
    int limit = MiniFishLimit();
    for (auto& ref : fishKilled->ListMiniFish) {
        MinifishBehavior* mini = ref.get();
        if (!mini) continue;
        // The count is read afresh for each mini fish. A killer already at the limit gets none,
        // and the victim's are recycled instead.
        if (static_cast<int>(ListMiniFish.size()) < limit) SetNewParentForMinifish(mini);
        else RecycleMiniFish(mini);
    }
    CheckPassiveSkillMiniFishAtInit(true);
    CheckSkillList();
}
