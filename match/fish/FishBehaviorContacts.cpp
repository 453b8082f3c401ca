// Eating, contacts, golden boosters, damage and death of the fish entity.
#include <algorithm>
#include <string>

#include "data/config/GameConfigManager.h"
#include "data/user/UserDataService.h"
#include "engine/anim/Tween.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics2D.h"
#include "framework/Utils/Pool.h"
#include "match/bots/BotManager.h"
#include "match/controller/GamePlayManager.h"
#include "match/fish/FishBehavior.h"
#include "match/arena/Magnet.h"
#include "match/fish/view/FishLevel.h"
#include "match/fish/view/FishRemains.h"
#include "match/fish/view/FishLevel.h"
#include "match/fish/view/FishRenderer.h"
#include "match/player/FeatherFloating.h"
#include "match/player/PointFloating.h"
#include "match/pickups/Collectable.h"
#include "match/skills/SkillObjects.h"
#include "match/skills/SurikenBooster.h"
#include "services/audio/AudioController.h"

namespace {
// Handed to DoCatch by every pick-up branch that catches its item, together with the mouth
// position.
constexpr float kCatchTime = 0.15f;
// Slightly shorter than the 0.25 used for the death shrink in UpdateScaleByLevel, so the shrink is
// still running when the remains appear and ReturnToPool has to stop it.
constexpr float kRemainsDelay = 0.2f;

void AddCollectedCoin(int coins) {
    // Adds to the running total of the match; without a match the coins are not counted here.
    if (GamePlayManager* match = GamePlayManager::Instance()) match->SetcollectedCoin(match->collectedCoin() + coins);
}
} // namespace

void FishBehavior::ShowCoinFloater(const Collectable* coin) {
    GamePlayManager* match = GamePlayManager::Instance();
    PointFloating* floater = match ? match->PlayerPointWhenKill.get() : nullptr;
    if (!floater || !coin) return;
    engine::Transform* space = floater->transform()->parent();
    engine::Vector3 at = coin->transform()->position();
    // The floater works in the local space of its parent, so the coin's world position is
    // converted first. Without a parent the two spaces are the same.
    floater->Init(coin->CoinValue, space ? space->InverseTransformPoint(at) : at, CoinFloaterColor);
}

void FishBehavior::OnBodyCollider2D(engine::Collider2D* collider) {}
void FishBehavior::OnCollideFishBody(engine::Collider2D* collider) {}
void FishBehavior::OnRootCollider2D(engine::Collider2D* collider) {}
void FishBehavior::CollectMagnet(Magnet* magnet) {}
bool FishBehavior::CanCatchBoss() { return true; }

// One contact is sorted by tag: a living fish is blocked, eaten or bumped, a golden fish gives its
// booster, and a collectable is picked up and may sting afterwards.
void FishBehavior::OnMouthCollider2D(engine::Collider2D* collider) {
    if (!isInited || isDead || !collider) return;
    engine::GameObject* other = collider->gameObject();
    if (other->CompareTag("FishBody")) {
        FishBehavior* target = other->GetComponentInParent<FishBehavior>();
        // The lookup climbs the parents, so the mouth can find its own fish. Without this exit a
        // bot would eat itself, since CanEat accepts equal readings.
        if (target == this) return;
        if (target && !target->isDead && target->isInited) {
            // The shield is tested before size. A small shielded fish survives a big mouth, and a
            // mouth too small to eat still uses up the shield.
            if (target->CanBlockAttack(this)) {
                target->TriggerBreakShield();
            } else if (CanEat(target)) {
                // Killed marks the victim dead at once, but its remains wait for a routine.
                // UpdateKill can therefore still read the victim's points and take over its mini
                // fish.
                target->Killed();
                UpdateKill(target);
            } else {
                OnCollideFishBody(collider);
            }
            return;
        }
        if (GoldenFish* golden = other->GetComponent<GoldenFish>()) OnCollideGoldenFish(golden);
        return;
    }
    if (other->CompareTag("Collectable")) {
        // The component may be absent on a tagged object; OnCollideCollectable ignores null, and
        // the dart and feather checks below still run.
        OnCollideCollectable(other->GetComponent<Collectable>());
        // Another fish's floating dart stings the fish that bites it.
        FishDartFloating* dart = other->GetComponent<FishDartFloating>();
        if (dart && dart->Owner() != this) {
            // Damage is a share of the biter's own current reading, so a big fish loses more
            // points than a small one. The return keeps one contact from dealing feather damage as
            // well.
            TakeDamage(ScalePoint() * GamePlayConfig::DarkFloatingDamage);
            return;
        }
        // the player's legendary feathers hurt every other fish that bites them
        if (auto* feather = other->GetComponent<FeatherFloating>();
            feather && feather->Owner() && feather->Owner() != this)
            TakeDamage(ScalePoint() * FeatherFloating::Damage);
    }
}

// The bigger reading wins and a tie favours the player. At 50 against 50 a bot can't eat the
// player, but the player can eat the bot; between two bots either may bite first.
bool FishBehavior::CanEat(FishBehavior* fishTarget) {
    if (!fishTarget) return false;
    float own = ScalePoint();
    float theirs = fishTarget->ScalePoint();
    if (theirs == own && fishTarget->isPlayer) return false;
    return own >= theirs;
}

bool FishBehavior::CanBlockAttack(FishBehavior* attacker) {
    // The timer is tested first, so the passive skill is not consulted while timed immortality is
    // running.
    return importalTimeout > 0 || CheckPassiveSkillWhenAttacked(attacker);
}

void FishBehavior::TriggerBreakShield() {
    // A passive skill that answers true takes over the break: the timer and the shield view then
    // stay as they are.
    if (CheckPassiveSkillWhenBreakShield()) return;
    importalTimeout = 0;
    checkActiveImportalEff();
}

void FishBehavior::checkActiveImportalEff() {
    // Can only switch the shield off. While another immortality buff is reported, the view stays
    // on even though one timer has ended.
    if (!anyImportalBuff()) SetShieldActive(false);
}

void FishBehavior::ActiveShieldRevive() {
    // Overwrites the time left instead of adding to it.
    importalTimeout = Tuning().ReviveShieldTimeout;
    SetShieldActive(true);
}

// ---- pick-ups ----

void FishBehavior::OnCollideCollectable(Collectable* collectable) {
    if (!collectable || !collectable->CanCatch()) return;
    // The bots are told before the item is handled, so they also hear of items that the switch
    // then leaves alone.
    if (BotManager* bots = BotManager::Instance())
        bots->OnCollectItem(collectable, collectable->myCollectType, isPlayer);
    engine::Vector3 mouth = transform()->position();
    switch (collectable->myCollectType) {
    case Collectable::TypeCollect::magnet:
        if (auto* magnet = dynamic_cast<Magnet*>(collectable)) CollectMagnet(magnet);
        break;
    case Collectable::TypeCollect::bullet:
        collectable->DoCatch(mouth, kCatchTime);
        // For this type EnergyValue carries the number of bullets, added to those already held.
        UpdateBullet(BulletCount + collectable->EnergyValue);
        SetEatState();
        break;
    case Collectable::TypeCollect::coinChest:
        if (!isPlayer) break; // a bot leaves the chest where it is
        AddCollectedCoin(collectable->CoinValue);
        ShowCoinFloater(collectable);
        collectable->DoCatch(mouth, kCatchTime);
        UserDataService::Instance()->CollectChest(collectable->CoinValue);
        SetEatState();
        Korvalkit::Services::AudioController::Instance()->HapticKill();
        Korvalkit::Services::AudioController::Instance()->PlaySFX("Combo6");
        break;
    case Collectable::TypeCollect::coin:
        collectable->DoCatch(mouth, kCatchTime);
        SetEatState();
        // A bot also catches the coin and removes it from play, but only the player is paid and
        // sees the floater.
        if (isPlayer) {
            ShowCoinFloater(collectable);
            UserDataService::Instance()->CoinChange(collectable->CoinValue, false);
            AddCollectedCoin(collectable->CoinValue);
        }
        break;
    case Collectable::TypeCollect::energy:
    case Collectable::TypeCollect::sushi:
        collectable->DoCatch(mouth, kCatchTime);
        UpdateEnergy(CurEnergy() + static_cast<float>(GetEnergyCollectable(collectable)));
        UpdatePoint(collectable->PointValue);
        // Growth is a fixed step per item, whatever its PointValue; that value only feeds the
        // score through UpdatePoint.
        SetScalePoint(scalePoint + Tuning().ScalePointValue);
        if (collectable->myCollectType == Collectable::TypeCollect::energy) CollectAlgae();
        SetEatState();
        break;
    default: engine::Debug::Log("collectable item not handle"); break;
    }
    // Reached by every type, including unknown ones and a chest that a bot left. A listener can't
    // take this call as proof that the item was caught.
    OnCollideCollectableNotify.Invoke(collectable);
}

// ---- golden boosters ----

void FishBehavior::OnCollideGoldenFish(GoldenFish* goldenFish) {
    if (!goldenFish || goldenFish->isDead) return;
    // This kind is left alive and gives no booster, so the exit must come before Killed.
    if (goldenFish->booster == GoldenFish::GoldenFishBooster::Minigame2Fish) return;
    goldenFish->Killed();
    DoMiniRush();
    if (effectActiveGolden) effectActiveGolden->SetActive(true);
    if (effectGoldenHighlight) effectGoldenHighlight->SetActive(false);
    // The new booster takes over the tag and boosterTimeout. Immortality and x3 time still running
    // from an earlier one live in their own fields and are not cleared here.
    activeBooster = goldenFish->booster;
    ShowBoosterOnTag();
    // Default duration; the cases below with their own tuning value overwrite it, while ActiveGun
    // keeps it.
    boosterTimeout = BUFF_TIME;
    boosterWarningInterval = 1;
    const GamePlayConfig& tuning = Tuning();
    switch (activeBooster) {
    case GoldenFish::GoldenFishBooster::Immortal10s:
        // All three timers start equal: one for the booster, one that CanBlockAttack tests, and
        // one for immortality gained from this boost.
        boosterTimeout = importalTimeout = internalImportalBoostTime = static_cast<float>(tuning.goldenFishImortalTime);
        SetShieldActive(true);
        break;
    case GoldenFish::GoldenFishBooster::Suriken:
        boosterTimeout = static_cast<float>(tuning.goldenFishSurikenTime);
        // A running component gets the new time instead of a second component being added, so
        // darts never stack from repeated boosters.
        if (SurikenBooster* darts = GetComponent<SurikenBooster>()) darts->UpdateTimeout(boosterTimeout);
        else gameObject()->AddComponent<SurikenBooster>()->Init(this, boosterTimeout, 1);
        break;
    case GoldenFish::GoldenFishBooster::x3Point:
        // A new x3 restarts the time; the reading stays doubled, never more.
        boosterTimeout = x3PointBoostTime = static_cast<float>(tuning.goldenFishx3PointTime);
        // Must follow the timer assignment, because the reading sent to listeners depends on the
        // x3 time.
        TriggerScalePointChanged();
        break;
    case GoldenFish::GoldenFishBooster::ActiveGun:
        isCollectCoccoGoldenFish = true;
        UpdateBullet(BulletCount + 5);
        break;
    default: break;
    }
}

void FishBehavior::ShowBoosterOnTag() {
    FishRenderer* view = fishRenderer.get();
    // The flag is false for None, so the same call can show a booster or clear the tag.
    if (view && view->UserLevel)
        view->UserLevel->ActiveBooster(activeBooster != GoldenFish::GoldenFishBooster::None, activeBooster);
}

// ---- damage and death ----

void FishBehavior::TakeDamage(float point) {
    // A dead fish (its remains still to come) or one not set up takes no more damage.
    if (isDead || !isInited) return;
    SetScalePoint(scalePoint - point);
    // Strictly below zero: a fish whose reading lands exactly on 0 stays alive.
    if (ScalePoint() < 0) Killed();
}

void FishBehavior::Killed() {
    // Dying twice would leave two sets of remains and return the body twice.
    if (isDead || !isInited) return;
    SetFishState(FishState::Dead);
    // Asked before the flags change, so the skill still sees a fish that is set up and not dead.
    // The answer is only stored; the steps below run either way.
    isActiveBlockDead = CheckPassiveSkillWhenDie();
    isDead = true;
    // Together with isDead this stops further bites and damage, and keeps the resize below from
    // triggering level-up skills.
    isInited = false;
    UpdateScaleByLevel(true);
    // On an inactive fish no routine starts, so neither remains nor ReturnToPool follow from this
    // call.
    if (gameObject()->activeInHierarchy()) StartCoroutine(RemainsAfter(kRemainsDelay));
}

engine::Routine FishBehavior::RemainsAfter(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    ShowFishRemain();
}

void FishBehavior::PlaceRemain(engine::GameObject* piece) {
    engine::Transform* tf = piece->transform();
    // The piece becomes a sibling of the fish, so copying the local position and scale puts it on
    // the same spot at the same size. It is activated last, when it is already in place.
    tf->SetParent(transform()->parent(), false);
    tf->SetLocalPosition(transform()->localPosition());
    tf->SetLocalScale(transform()->localScale());
    piece->SetActive(true);
}

void FishBehavior::ShowFishRemain() {
    bool boss = Data.IsBoss;
    // More kills leave more meat, within limits: a normal fish with 0 kills drops 3 pieces, with 7
    // drops 7 and with 40 drops 10. The lower bound also keeps the division below away from zero.
    int pieces = std::clamp(CurKill, boss ? 5 : 3, boss ? 12 : 10);
    // Integer division drops the fraction: 7 pieces get 51 degrees each, and the last sector ends
    // at 357.
    float sector = static_cast<float>(360 / pieces); // whole degrees, as the sectors were authored
    engine::Vector2 from(transform()->localPosition());
    for (int i = 0; i < pieces; ++i) {
        Pool* pool = PoolManager::GetPoolByName("fishMeat" + std::to_string(engine::Random::Range(1, 4)));
        engine::GameObject* meat = pool ? pool->GetPooledObject(false) : nullptr;
        // A missing piece leaves its sector empty; the others keep theirs because the angles come
        // from i.
        if (!meat) continue;
        PlaceRemain(meat);
        if (auto* piece = meat->GetComponent<FishMeat>())
            piece->InitWithDriftDelay(from, 1.f, sector * i, sector * (i + 1));
    }
    Pool* bones = PoolManager::GetPoolByName(boss ? "redBossBone" : "sharkBone");
    if (engine::GameObject* bone = bones ? bones->GetPooledObject(false) : nullptr) PlaceRemain(bone);
    // Comes last, since PlaceRemain copies the fish's current scale and this call resets it.
    ReturnToPool();
}

void FishBehavior::ReturnToPool() {
    if (FishRenderer* view = fishRenderer.get()) view->ReturnToPool();
    engine::Tween::Kill(transform()); // the death shrink must not resize the returned object
    ResetScale();
}
