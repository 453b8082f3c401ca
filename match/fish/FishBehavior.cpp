/*
 * Runs one fish's set-up, steering, rush, energy and timers for the match. Init or Revive makes
 * the fish live, Move and Rush only record heading and speed, and Update turns them into a new
 * position according to the match state. `curPosition` is the true position; the object is moved
 * to it after clamping. Timers count down in the full step, and several of them share the shield,
 * so it is hidden only when no immortality is left.
 */
#include "match/fish/FishBehavior.h"

#include <algorithm>
#include <cmath>

#include "data/config/GameConfigManager.h"
#include "data/user/UserDataService.h"
#include "engine/anim/Tween.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "match/arena/EnvironmentManager.h"
#include "match/controller/GamePlayManager.h"
#include "match/fish/view/FishBody.h"
#include "match/fish/view/FishRenderer.h"

using engine::Vector2;
using engine::Vector3;

FishBehavior::FishBehavior() { toRemoveEffects.reserve(4); }
FishBehavior::~FishBehavior() = default;

const GamePlayConfig& FishBehavior::Tuning() { return GameConfigManager::Instance()->GamePlayConfig; }
const ScaleConfig& FishBehavior::Curve() { return GameConfigManager::Instance()->ScaleConfig; }

float FishBehavior::MoveSpeed() const { return Data.FishData.MoveSpeed * UserDataService::Instance()->GetScaleSpeed(); }
float FishBehavior::RushSpeed() const { return Data.FishData.RushSpeed * UserDataService::Instance()->GetScaleSpeed(); }

// Speed 5 with bonus 1 and malus 8 gives 0, not -2; a malus of -2 counts as 0 and gives 6.
float FishBehavior::TotalSpeed() const { return std::max(0.f, CurSpeed + plusSpeed - std::max(0.f, negativeSpeed)); }

engine::Transform* FishBehavior::rootTf() const {
    FishRenderer* r = fishRenderer.get();
    return r && r->Root ? r->Root->transform() : nullptr;
}

FishBody* FishBehavior::GetFishBody() const {
    FishRenderer* r = fishRenderer.get();
    return r ? r->GetFishBody() : nullptr;
}

// ---- energy and scale point ----

float FishBehavior::CurEnergy() const { return energy; }
void FishBehavior::SetCurEnergy(float value) { energy = value; }
bool FishBehavior::isBoss() const { return false; }

// The booster changes only what is read; the stored value stays plain, so nothing has to be taken
// back when the time runs out.
float FishBehavior::ScalePoint() const {
    return x3PointBoostTime > 0 ? scalePoint * GamePlayConfig::X_BoosterTimes : scalePoint;
}

// Compares the stored value, not the boosted one. A reused fish that starts with the same points
// raises no notice, but Init refreshes its size and look itself.
void FishBehavior::SetScalePoint(float value) {
    if (value == scalePoint) return;
    scalePoint = value;
    TriggerScalePointChanged();
}

int FishBehavior::ScalePointLevelInput() const { return static_cast<int>(ScalePoint()); }

void FishBehavior::UpdateEnergy(float value) {
    float maxEnergy = static_cast<float>(Data.FishData.MaxEnergy);
    // Goes through the virtual setter, so a subclass that overrides it receives the value already
    // clamped.
    SetCurEnergy(std::max(0.f, std::min(value, maxEnergy)));
}

// ---- set-up, restart, revive ----

void FishBehavior::Init(const FishBase& data, Vector2 position, bool isPlayerFish, int startScalePoint) {
    isRushing = false;
    isDead = false;
    importalTimeout = 0;
    Data = data;
    CurKill = 0;
    // A pooled fish starts clean: no bullets, gun flag or booster left from its previous life.
    BulletCount = 0;
    isCollectCoccoGoldenFish = false;
    noComsumeEnegryRushTimeout = 0;
    activeBooster = GoldenFish::GoldenFishBooster::None;
    boosterTimeout = 0;
    boosterWarningInterval = 1;
    // Must be cleared before SetScalePoint below: listeners reading ScalePoint() would otherwise
    // see doubled points from the previous life.
    x3PointBoostTime = -1;
    internalImportalBoostTime = -1;

    SetScalePoint(static_cast<float>(startScalePoint));
    curLevel = 1;
    CurBladeLevel = 1;
    CurSpeed = MoveSpeed();
    energy = static_cast<float>(Data.FishData.MaxEnergy);

    curPosition = position;
    rushIntervalSkill = 0;
    CurCombo = 0;
    timeCombo = 0;
    sizeBonus = 0;
    plusSpeed = 0;
    rushSpeedBonus = 0;
    negativeSpeed = 0;
    malusFromEffects = 0;
    malusFromWaves = 0;
    isActiveBlockDead = false;
    percentEnergyComsume = 1;
    percentAlgaeEnergyGain = 1;
    percentSushiEnergyGain = 1;
    CurDirection = Vector2::zero();
    precentPoint = 1;
    miniRushInterval = 0;
    ListSkillEffect.clear();
    ListSkillCount.clear();
    activeEffects.clear();
    transform()->SetPosition(Vector3(curPosition.x, curPosition.y, 0));

    EnsureContactBody();
    fishRenderer = GetComponentInChildren<FishRenderer>(true);
    ListMiniFish.clear();
    FishRenderer* view = fishRenderer.get();
    // Leaves before `isInited` is set, so a fresh fish without a view is ignored by Update, Move
    // and Rush.
    if (!view) {
        engine::Debug::LogError("Can't found fishRenderer");
        return;
    }
    // Bound, not added: a fish set up again keeps one handler per relay.
    view->OnMouthCollider2D.Clear();
    view->OnFishBodyCollider2D.Clear();
    view->OnFishBodyCollider2DExit.Clear();
    view->OnMouthCollider2D.Add([this](engine::Collider2D* c) { OnMouthCollider2D(c); });
    view->OnFishBodyCollider2D.Add([this](engine::Collider2D* c) { OnBodyCollider2D(c); });
    view->OnFishBodyCollider2DExit.Add([this](engine::Collider2D* c) { OnBodyCollider2DExit(c); });
    view->Init(Data.Name, Data.FishData.AssetId, Data.IsBoss, Data.CountryCode, ScalePointLevelInput(), isPlayerFish);
    SetShieldActive(false);

    CheckPassiveSkill();
    CheckPassiveSKillEquip(false);
    InitMiniFish();
    UpdateScaleByLevel(false);
    UpdateRendererByLevel(true);
    if (levelUpEffect) levelUpEffect->SetActive(false);
    ForceMoveStateNextFrame();
    if (effectActiveGolden) effectActiveGolden->SetActive(false);
    if (effectGoldenHighlight) effectGoldenHighlight->SetActive(false);
    // Set last, so steps and steering begin only once view, skills and size are ready.
    isInited = true;
}

// Swaps the fish record and refills energy, but keeps points, kills and position, unlike Init.
void FishBehavior::Continue(const FishData& fishData) {
    isRushing = false;
    importalTimeout = 0;
    Data.FishData = fishData;
    CurSpeed = MoveSpeed();
    energy = static_cast<float>(Data.FishData.MaxEnergy);
    if (FishRenderer* view = fishRenderer.get()) {
        view->ChangeBody(Data.FishData.AssetId);
        view->SetFishState(FishState::Move, false);
    }
    CheckPassiveSkill();
    CheckPassiveSKillEquip(false);
    isDead = false;
    isInited = true;
}

// Keeps the record and the points. The passed time starts the immortality, which FullStep counts
// down; `true` tells the equip skills that this is a revive.
void FishBehavior::Revive(float timeImportal) {
    CurSpeed = MoveSpeed();
    UpdateEnergy(static_cast<float>(Data.FishData.MaxEnergy));
    importalTimeout = timeImportal;
    isRushing = false;
    isDead = false;
    CurCombo = 0;
    isInited = true;
    CheckPassiveSKillEquip(true);
}

void FishBehavior::EnsureContactBody() {
    // A fish set up again already has its body. Kinematic without gravity, because ClampAndPlace
    // writes the position and physics must not push the fish.
    if (GetComponent<engine::Rigidbody2D>()) return;
    auto* body = gameObject()->AddComponent<engine::Rigidbody2D>();
    body->SetBodyType(engine::RigidbodyType2D::Kinematic);
    body->SetGravityScale(0);
}

void FishBehavior::ForceMoveStateNextFrame() {
    if (!gameObject()->activeInHierarchy()) return;
    // Only the newest request may run, so a pending one is cancelled first.
    if (moveStateRoutine_) StopCoroutine(moveStateRoutine_);
    moveStateRoutine_ = StartCoroutine(MoveStateAfter(engine::Time::unscaledDeltaTime()));
}

engine::Routine FishBehavior::MoveStateAfter(float seconds) {
    // Real time, so a slowed or stopped time scale does not hold the change back.
    co_await engine::WaitForSecondsRealtime(seconds);
    // Forgets the finished routine, so a later request does not try to stop it.
    moveStateRoutine_ = 0;
    if (FishRenderer* view = fishRenderer.get()) view->SetFishState(FishState::Move, true);
}

// ---- view ----

void FishBehavior::SetEatState() {
    if (FishRenderer* view = fishRenderer.get()) view->SetFishState(FishState::Eat, true);
}

void FishBehavior::SetFishState(FishState state) {
    if (FishRenderer* view = fishRenderer.get()) view->SetFishState(state, false);
}

void FishBehavior::SetCrown(int rank) {
    if (FishRenderer* view = fishRenderer.get()) view->CreateCrown(rank);
}

void FishBehavior::SetShieldActive(bool isActive) {
    FishRenderer* view = fishRenderer.get();
    if (!view) return;
    if (isActive) view->SetShield(true, CheckPassiveSkillWhenBreakShield());
    else view->SetShield(false, false);
}

bool FishBehavior::anyImportalBuff() const { return importalTimeout > 0 || internalImportalBoostTime > 0; }

void FishBehavior::DeactiveBooster() {
    // A revive or golden immortality may outlast the booster, and its shield must stay visible.
    if (!anyImportalBuff()) SetShieldActive(false);
    activeBooster = GoldenFish::GoldenFishBooster::None;
    if (effectActiveGolden) effectActiveGolden->SetActive(false);
    if (effectGoldenHighlight) effectGoldenHighlight->SetActive(false);
    ShowBoosterOnTag();
}

// ---- steering, rush, energy ----

void FishBehavior::Move(Vector2 direction, std::optional<float> angle) {
    if (!isInited || isDead) return;
    CurDirection = direction.normalized();
    if (angle) {
        CurAngle = *angle;
        if (FishRenderer* view = fishRenderer.get()) view->SetAngle(*angle);
    }
}

void FishBehavior::Rush(bool isActive) {
    if (!isInited || isDead) return;
    // A malus blocks only the start; a stop still passes, which SetNegativeSpeed relies on.
    if (isActive && negativeSpeed > 0) return;
    FishRenderer* view = fishRenderer.get();
    // During the surge after a kill, a start request takes the stop path: a fish that is not
    // rushing returns at once and keeps its surge.
    if (!isActive || miniRushInterval > 0) {
        if (!isRushing) return;
        isRushing = false;
        CurSpeed = MoveSpeed();
        // Ending a rush drops the fraction: 42.7 becomes 42.
        SetCurEnergy(std::trunc(CurEnergy()));
        if (view) view->SetFishState(FishState::Move, true);
        return;
    }
    // With no energy left, a rush can still start while the free-rush time runs.
    if (!isRushing && (CurEnergy() > 0 || !ShouldComsumeEnergy())) {
        CurSpeed = RushSpeed();
        isRushing = true;
        if (view) view->SetFishState(FishState::Rush, false);
    }
}

void FishBehavior::SetNegativeSpeed(float value) {
    SetEffectMalus(value);
    Rush(false);
}

void FishBehavior::SetEffectMalus(float value) {
    malusFromEffects = std::max(0.f, value);
    // Rebuilt from both shares: effects 3 and waves 2 make 5, and when the effects end, 2 remains.
    negativeSpeed = malusFromEffects + malusFromWaves;
}

void FishBehavior::AddWaveMalus(float delta) {
    malusFromWaves = std::max(0.f, malusFromWaves + delta);
    negativeSpeed = malusFromEffects + malusFromWaves;
}

bool FishBehavior::ShouldComsumeEnergy() const { return noComsumeEnegryRushTimeout <= 0; }

void FishBehavior::ComsumeEnergy() {
    // At factor 1 a rush costs 10 energy per second, so 100 energy lasts 10 s.
    UpdateEnergy(CurEnergy() - engine::Time::deltaTime() * REDUCE_ENERGY_PER_SECOND * percentEnergyComsume);
    if (CurEnergy() <= 0) {
        SetCurEnergy(0);
        Rush(false);
    }
}

// Changes only `curPosition`; the object follows in ClampAndPlace.
void FishBehavior::CheckIncreasePosition() { curPosition += CurDirection * (TotalSpeed() * engine::Time::deltaTime()); }

void FishBehavior::ClampAndPlace() {
    if (EnvironmentManager* env = EnvironmentManager::Instance()) {
        // std::clamp needs its low bound not above the high one. With bounds 4 and 2 the inner max
        // makes both 4, so the fish is held at 4.
        curPosition.x = std::clamp(curPosition.x, env->MinXBound(), std::max(env->MinXBound(), env->MaxXBound()));
        curPosition.y = std::clamp(curPosition.y, env->MinYBound(), std::max(env->MinYBound(), env->MaxYBound()));
    }
    transform()->SetPosition(Vector3(curPosition.x, curPosition.y, 0));
}

// ---- per-frame step ----

void FishBehavior::Update() {
    if (!isInited || isDead) return;
    // Runs before the state is looked at, so it is also called while the match is getting ready or
    // pausing.
    CheckActiveEffects();
    GamePlayManager* match = GamePlayManager::Instance();
    if (!match) return;
    switch (match->CurState()) {
    case GameState::Tututorial:
        // The tutorial only moves the fish: no energy is spent and no timer of FullStep runs.
        CheckIncreasePosition();
        ClampAndPlace();
        break;
    case GameState::Playing:
    // Fish keep swimming and their timers keep running after the match has ended; states not
    // listed freeze them.
    case GameState::End: FullStep(engine::Time::deltaTime()); break;
    default: break;
    }
}

void FishBehavior::FullStep(float dt) {
    if (noComsumeEnegryRushTimeout > 0) noComsumeEnegryRushTimeout -= dt;
    if (isRushing) {
        miniRushInterval = 0;
        if (ShouldComsumeEnergy()) ComsumeEnergy();
        // Tested again, because ComsumeEnergy ends the rush when the energy reaches 0.
        if (isRushing) CheckPassiveSkillWhenRush(dt);
    } else if (miniRushInterval > 0) {
        miniRushInterval -= dt;
        if (miniRushInterval <= 0) {
            miniRushInterval = 0;
            CurSpeed = MoveSpeed();
        } else {
            // Set again each frame, so another write to CurSpeed cannot cut the surge short.
            CurSpeed = RushSpeed();
        }
    }
    CheckIncreasePosition();
    ClampAndPlace();
    if (importalTimeout > 0) {
        importalTimeout -= dt;
        if (importalTimeout <= 0) {
            importalTimeout = 0;
            // Its own timer is already 0 here, so this asks whether golden immortality still runs.
            if (!anyImportalBuff()) SetShieldActive(false);
        }
    }
    CheckSkillEffect(dt);
    timeCombo += dt;
    TickBoosterTimers(dt);
}

void FishBehavior::TickBoosterTimers(float dt) {
    if (x3PointBoostTime > 0) {
        x3PointBoostTime -= dt;
        // ScalePoint() has just dropped to the plain value without a SetScalePoint call, so the
        // listeners must be told here.
        if (x3PointBoostTime <= 0) TriggerScalePointChanged();
    }
    if (internalImportalBoostTime > 0) {
        internalImportalBoostTime -= dt;
        if (internalImportalBoostTime <= 0 && !anyImportalBuff()) SetShieldActive(false);
    }
    if (boosterTimeout <= 0) return;
    boosterTimeout -= dt;
    if (boosterTimeout <= 0) {
        DeactiveBooster();
        return;
    }
    if (boosterTimeout <= 5) {
        boosterWarningInterval -= dt;
        engine::GameObject* highlight = effectGoldenHighlight.get();
        // The interval counts down from 1 once 5 s are left, so the highlight comes on half a
        // second later, with about 4.5 s to go.
        if (boosterWarningInterval <= 0.5f && highlight && !highlight->activeSelf()) highlight->SetActive(true);
    }
}

// ---- post-kill surge ----

void FishBehavior::DoMiniRush() {
    SetEatState();
    CurSpeed = RushSpeed();
    float s = CurveSizeWithBonus();
    // Bigger fish surge longer: distance 2 and size 1.2 give 0.6 s, in which the pulse grows to
    // 1.32 for 0.3 s and shrinks back for 0.3 s. FullStep counts the interval down and restores
    // the speed.
    miniRushInterval = Tuning().MiniRushDistance * 0.25f * s;
    engine::Transform* tf = transform();
    // Ends a pulse still running from an earlier kill, found through the target set below, so two
    // do not fight over the scale.
    engine::Tween::Kill(tf);
    float half = miniRushInterval * 0.5f;
    engine::Sequence pulse;
    pulse.Append(engine::Tween::Scale(tf, Vector3(s * 1.1f, s * 1.1f, s * 1.1f), half));
    pulse.Append(engine::Tween::Scale(tf, Vector3(s, s, s), half));
    // Points may have grown during the pulse, so the size is worked out afresh instead of staying
    // at `s`.
    pulse.AppendCallback([this] { UpdateScaleByLevel(false); });
    pulse.SetTarget(tf);
    // The callback uses `this`, so the pulse is tied to the fish's object and must not outlive it.
    pulse.SetLink(gameObject());
}
