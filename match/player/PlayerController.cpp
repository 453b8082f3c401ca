/*
 * Adds to the common fish what the steered one needs: stick input, cosmetics, sounds, kill lists
 * and reports to the match. Many overrides run the FishBehavior version first and then pass the
 * updated values to the match controller, the camera, the HUD or the audio. Init must come before
 * play, since steering, rushing and dying are ignored until isInited is set. Once a legendary form
 * has taken over, level changes no longer reach the base renderer.
 */
#include "match/player/PlayerController.h"

#include <algorithm>

#include "data/config/GameConfigManager.h"
#include "data/user/UserDataService.h"
#include "engine/anim/Tween.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "framework/Utils/PlayerPrefsHelper.h"
#include "framework/Utils/Utils.h"
#include "match/app/GameService.h"
#include "match/arena/CameraController.h"
#include "match/controller/GamePlayManager.h"
#include "match/controller/TimeManager.h"
#include "match/fish/view/FishBody.h"
#include "match/fish/view/FishLevel.h"
#include "match/fish/view/FishRenderer.h"
#include "match/hud/UIGamePlay.h"
#include "match/player/PointFloating.h"
#include "match/skills/MinifishBehavior.h"
#include "services/analytics/AnalyticService.h"
#include "services/audio/AudioController.h"

using engine::Vector2;

namespace {
constexpr const char* kFirstKill = "isFirstKill";
constexpr const char* kFirstDie = "isFirstDie";

Korvalkit::Services::AudioController* Audio() { return Korvalkit::Services::AudioController::Instance(); }

void LogCloud(const std::string& name) {
    if (auto* analytics = AnalyticService::Instance()) analytics->LogEvent(name, ANALYTIC_MODULE::CLOUD);
}

// First-time flags are 1 once set, and reach the store at once.
void SetFlag(const char* key) {
    PlayerPrefsHelper::SetInt(key, 1);
    PlayerPrefsHelper::Save();
}

FishAssetsConfig& Assets() { return GameConfigManager::Instance()->FishAssetsConfig; }
} // namespace

void PlayerController::TriggerScalePointChanged() {
    FishBehavior::TriggerScalePointChanged();
    if (CameraController* cam = CameraController::Instance()) cam->UpdateZoom(static_cast<int>(ScalePoint()));
}

// The third argument is ignored: this fish is set up as the player whatever the caller passes.
void PlayerController::Init(const FishBase& data, Vector2 position, bool, int startScalePoint) {
    FishBehavior::Init(data, position, true, startScalePoint);
    listFishHeadCollected.clear();
    listHeadInOrder.clear();
    listMiniFishId.clear();
    canEatBoss = false;
    x3PointStack = 0;
    rushSoundOn = false;

    std::string hat, trail;
    if (auto* uds = UserDataService::Instance())
        if (auto* record = uds->UserData()) {
            hat = record->HatIdSelected;
            trail = record->TrailIdSelected;
        }
    if (GameService::IsInstanceValid()) {
        // A hat or trail tried for one match is worn once, then forgotten.
        SessionData& session = GameService::Instance()->CurrentSession;
        // Used only when the user record selects no hat; with one selected, the tried hat stays
        // stored in the session. The exchange empties the session's id as it hands it over.
        if (hat.empty() && !session.hatIdSession.empty()) hat = std::exchange(session.hatIdSession, {});
        if (trail.empty() && !session.trailIdSession.empty()) trail = std::exchange(session.trailIdSession, {});
    }
    CreateHat(hat);
    CreateTrail(trail);
    activeLegendaryForm.reset();
    InitLegendaryForm();
}

void PlayerController::Continue(const FishData& fishData) {
    if (CloneFishBeforeKilled) engine::Destroy(CloneFishBeforeKilled.get());
    CloneFishBeforeKilled.Reset();
    FishBehavior::Continue(fishData);
}

void PlayerController::Revive(float timeImportal) {
    FishBehavior::Revive(timeImportal);
    // A timeImportal of 3 shows the shield, while 0 or less hides it.
    SetShieldActive(timeImportal > 0);
    SetActive(true);
    SetFishState(FishState::Move);
}

bool PlayerController::CanEat(FishBehavior* fishTarget) {
    if (!fishTarget) return false;
    if (canEatBoss && fishTarget->isBoss()) return true;
    // Compares exact readings: 120 against 120 is edible here, while 119 or 121 is left to the
    // base rule.
    if (fishTarget->ScalePoint() == ScalePoint()) return true;
    return FishBehavior::CanEat(fishTarget);
}

bool PlayerController::CanBlockAttack(FishBehavior* attacker) {
    return FishBehavior::CanBlockAttack(attacker) || internalImportalBoostTime > 0;
}

void PlayerController::TriggerBreakShield() {
    // The passive skill check runs on every call, even during the boost, because it stands first
    // in the condition. Either one keeps the shield and its remaining time.
    if (CheckPassiveSkillWhenBreakShield() || internalImportalBoostTime > 0) return;
    importalTimeout = 0;
    SetShieldActive(false);
}

void PlayerController::Rush(bool isActive) {
    if (!isInited || isDead) return;
    // Saved before the base call can change it, so a button held down is not passed to the form as
    // a new start.
    bool wasRushing = isRushing;
    FishBehavior::Rush(isActive);
    if (isActive && !wasRushing && activeLegendaryForm) activeLegendaryForm->OnRush(true, engine::Time::deltaTime());
    // The loop starts and stops on the change only, so a held button never restarts it.
    if (auto* audio = Audio()) {
        // Follows isRushing and not the argument, so the sound matches what the base method made
        // of the request.
        if (isRushing && !rushSoundOn) audio->PlaySFX("fishRush", 1.f, true);
        else if (!isRushing && rushSoundOn) audio->StopSFX();
    }
    rushSoundOn = isRushing;
}

void PlayerController::UpdateBullet(int count) {
    if (!isCollectCoccoGoldenFish) return;
    FishBehavior::UpdateBullet(count);
    if (GamePlayManager* match = GamePlayManager::Instance()) match->UpdatePlayerBullet(BulletCount);
}

void PlayerController::UpdateEnergy(float value) {
    FishBehavior::UpdateEnergy(value);
    if (GamePlayManager* match = GamePlayManager::Instance())
        match->UpdatePlayerEnergy(static_cast<int>(CurEnergy()), Data.FishData.MaxEnergy);
}

void PlayerController::OnCollideGoldenFish(GoldenFish* goldenFish) {
    if (!goldenFish || goldenFish->isDead) return;
    // This kind skips the base handling: it gives the mini rush and the right to eat bosses, and
    // its object is destroyed, so goldenFish must not be used after this branch.
    if (goldenFish->booster == GoldenFish::GoldenFishBooster::Minigame2Fish) {
        goldenFish->Killed();
        DoMiniRush();
        canEatBoss = true;
        engine::Destroy(goldenFish->gameObject());
    } else {
        // Read before the base call, which may start or renew the boost; afterwards a first
        // pick-up would look like a repeat. Only a repeat raises the stack, up to the cap: with a
        // cap of 3, a stack of 3 stays 3.
        bool x3Running = x3PointBoostTime > 0;
        FishBehavior::OnCollideGoldenFish(goldenFish);
        if (activeBooster == GoldenFish::GoldenFishBooster::x3Point) {
            if (x3Running) x3PointStack = std::min(x3PointStack + 1, Tuning().goldenFishMaxStackX3);
            if (CameraController* cam = CameraController::Instance()) cam->DoPunchZoom();
        }
    }
    if (auto* audio = Audio()) {
        audio->HapticKill();
        audio->PlaySFX("fishSlash");
    }
}

void PlayerController::UpdateKill(FishBehavior* fishKilled) {
    FishBehavior::UpdateKill(fishKilled);
    if (!fishKilled) return;
    const std::string& assetId = fishKilled->Data.FishData.AssetId;
    // Eating two fish of one asset id and then a boss gives 2 under that id and three entries in
    // listHeadInOrder.
    if (!fishKilled->isBoss()) ++listFishHeadCollected[assetId];
    listHeadInOrder.push_back(assetId);
    GamePlayManager* match = GamePlayManager::Instance();
    if (match) match->UpdatePlayerKill(CurKill, CurCombo);
    if (PointFloating* floater = match ? match->PlayerPointWhenKill.get() : nullptr)
        floater->Init(lastPointFishKilled, fishKilled->transform()->localPosition(), engine::Color::white());
    if (auto* audio = Audio()) {
        audio->HapticKill();
        audio->PlaySFX("fishSlash");
    }
    AnalyticFirstKill();
}

void PlayerController::AnalyticFirstKill() {
    // The stored flag lets this run once. If the kill comes first, its flag is already set when
    // the first death looks, so that death sends no order event; the same holds the other way
    // round.
    if (PlayerPrefsHelper::GetInt(kFirstKill, 0) != 0) return;
    LogCloud("d0_first_kill");
    SetFlag(kFirstKill);
    if (PlayerPrefsHelper::GetInt(kFirstDie, 0) == 0) LogCloud("d0_first_kill_before_first_die");
}

void PlayerController::SetNewParentForMinifish(MinifishBehavior* minifish) {
    FishBehavior::SetNewParentForMinifish(minifish);
    if (minifish) listMiniFishId.push_back(minifish->MiniFishID());
}

void PlayerController::Killed() {
    // One death, one clone, one slow-down, one end of match.
    if (isDead || !isInited) return;
    // The copy is taken while level, hat and trail still stand, before the base death handling can
    // change them.
    CloneFish();
    FishBehavior::Killed();
    if (auto* audio = Audio()) {
        audio->StopSFX();
        audio->HapticDead();
        audio->PlaySFX("fishDie");
        audio->PlaySFX("fishSlash");
    }
    // StopSFX has ended the rush sound, so this flag must fall too, or the next rush after a
    // revive would start without it.
    rushSoundOn = false;
    AnalyticKPlayerKilled();
    const GamePlayConfig& tuning = Tuning();
    if (TimeManager* time = TimeManager::Instance()) time->StartSlowdownWorld(tuning.TimeDeadAnim, 0.05f);
    if (CameraController* cam = CameraController::Instance())
        cam->ZoomCamera(tuning.TimeDeadAnim, tuning.ZoomDeadFactor);
    // A skill holds this death back: the copy, sounds and slow-down have been started, but the
    // match is not reported lost.
    if (isActiveBlockDead) {
        engine::Debug::Log("wait for revive from skill");
        return;
    }
    if (GamePlayManager* match = GamePlayManager::Instance()) match->Lose(true);
}

void PlayerController::AnalyticKPlayerKilled() {
    if (PlayerPrefsHelper::GetInt(kFirstDie, 0) != 0) return;
    SetFlag(kFirstDie);
    if (PlayerPrefsHelper::GetInt(kFirstKill, 0) == 0) LogCloud("d0_first_die_before_first_kill");
}

void PlayerController::CloneFish() {
    SetShieldActive(false);
    if (effectActiveGolden) effectActiveGolden->SetActive(false);
    // Only the newest copy is shown; an older one would stay in the scene for good.
    if (CloneFishBeforeKilled) engine::Destroy(CloneFishBeforeKilled.get());
    // Emptied before the checks below, so when no body template exists the handle reads empty and
    // not as the copy of an earlier death.
    CloneFishBeforeKilled.Reset();

    const FishAsset* asset = Assets().FindFishAssetById(Data.FishData.AssetId);
    if (!asset || asset->Body.empty() || !engine::HasTemplate(asset->Body)) {
        engine::Debug::LogWarning("[PlayerController] no body template for \"" + Data.FishData.AssetId +
                                  "\"; no copy at death");
        return;
    }
    engine::GameObject* copy = engine::Instantiate(asset->Body);
    if (!copy) return;
    copy->name = "CloneFishBeforeKilled";
    copy->transform()->SetLocalPosition({CloneX, CloneY, 0});
    if (auto* body = copy->GetComponent<FishBody>()) {
        body->Init();
        body->SetLevel(curLevel);
        if (!hatId.empty()) body->InitHat(Assets().FindHatAssetById(hatId));
        if (!trailId.empty()) body->InitTrail(Assets().FindTrailAssetById(trailId));
    }
    CloneFishBeforeKilled.Reset(copy);
}

void PlayerController::UpgradeFishSword() {
    FishBehavior::UpgradeFishSword();
    if (auto* audio = Audio()) audio->PlaySFX("bladeUpgrade");
}

void PlayerController::UpdatePoint(int point) {
    FishBehavior::UpdatePoint(point);
    // Comes after the base call, so the threshold is tested against the new points; the match is
    // told last, when any takeover has already happened.
    CheckAndActiveLegendaryForm();
    if (GamePlayManager* match = GamePlayManager::Instance()) match->NotifyPointChanged(Data.Id, Data.Point);
}

void PlayerController::UpdateRendererByLevel(bool force) {
    int level = Curve().GetLevel(static_cast<int>(ScalePoint()));
    if (level != curLevel) {
        float left = GamePlayManager::Instance() ? GamePlayManager::Instance()->timeGamePlay() : 0;
        // Levels count from 0 here, so level 2 is reported as lv3. Without a match the time reads
        // 0 and neither event is sent.
        if (level == 2 && left >= 40) LogCloud("user_lv3_before40s");
        else if (level == 3 && left >= 20) LogCloud("user_lv4_before20s");
    }
    if (CheckAndActiveLegendaryForm()) {
        // Recorded even though the base update is skipped; otherwise the level would still differ
        // on the next call and the events above could be sent again.
        curLevel = level;
        return;
    }
    FishBehavior::UpdateRendererByLevel(force);
}

void PlayerController::RunPassiveSkill(SkillEnum skill, bool isActive) {
    FishBehavior::RunPassiveSkill(skill, isActive);
    engine::Debug::Log("RunPassiveSkill:: skill: " + std::to_string(static_cast<int>(skill)) +
                       " :::isActive: " + (isActive ? "True" : "False"));
}

// These three ignore their argument and pass true, so what this fish spawns is marked as the
// player's.
void PlayerController::SpawnDartFloating(bool) { FishBehavior::SpawnDartFloating(true); }
void PlayerController::SpawnChillyWaveFloating(bool) { FishBehavior::SpawnChillyWaveFloating(true); }
void PlayerController::SpawnTrailBuffSpeedFloating(bool) { FishBehavior::SpawnTrailBuffSpeedFloating(true); }

void PlayerController::CheckVisionOnBladeLevel(int bladeLevel) {
    FishBehavior::CheckVisionOnBladeLevel(bladeLevel);
    CameraController* cam = CameraController::Instance();
    if (!cam) return;
    const GamePlayConfig& t = Tuning();
    float p = 0;
    switch (bladeLevel) {
    case 1: p = t.PercentVisionAtLevel1; break;
    case 2: p = t.PercentVisionAtLevel2; break;
    case 3: p = t.PercentVisionAtLevel3; break;
    default: cam->ResetZoom(); return;
    }
    // A share of 0.2 widens the view to 1.2 times DefaultSize over half a second. The tween's
    // target is the camera controller, not the camera it resizes.
    if (engine::Camera* camera = cam->mCamera.get())
        engine::Tween::OrthoSize(camera, CameraController::DefaultSize * (1 + p), 0.5f).SetTarget(cam);
}

// The HUD's ink effect is not in the match yet.
void PlayerController::OnFishGotInk() {
    FishBehavior::OnFishGotInk();
    if (UIGamePlay* hud = Hud()) hud->StartInkEffect();
}

UIGamePlay* PlayerController::Hud() {
    GamePlayManager* match = GamePlayManager::Instance();
    return match ? match->UIGame.get() : nullptr;
}

void PlayerController::ReturnToPool() {
    gameObject()->SetActive(false);
    if (FishRenderer* view = fishRenderer.get()) {
        view->SetActiveUsername(false);
        view->SetShield(false, false);
        view->ResetFishBodyEffect();
    }
}

void PlayerController::DoHitBulletEffect() {
    if (FishBody* body = GetFishBody()) body->DoHitBulletEffect();
    if (FishRenderer* view = fishRenderer.get())
        if (FishLevel* tag = view->UserLevel.get()) tag->DoHitBulletEffect();
    if (UIGamePlay* hud = Hud()) hud->StartHitBulletEffect();
}

void PlayerController::SetMove(Vector2 direction, bool isOnHandle) {
    if (!isInited) return;
    // Scaled up before normalising so that tiny deflections count: (0.001, 0) becomes (10, 0) and
    // then length 1. The length is then 0 or about 1, so the 0.5 test below only tells a centred
    // stick from a moved one. Move still gets the raw direction.
    Vector2 dir = direction * 10000.f;
    dir = dir.magnitude() <= 0.00001f ? Vector2{} : dir.normalized();
    if (!isOnHandle) return;
    if (dir.magnitude() >= 0.5f) Move(direction, Utils::ToAngle(dir));
}

void PlayerController::CreateHat(const std::string& id) {
    DestroyHat();
    // Kept even when the id is unknown or there is no body, and CloneFish later looks the hat up
    // from it again.
    hatId = id;
    if (id.empty()) return;
    FishBody* body = GetFishBody();
    const HatAsset* hat = Assets().FindHatAssetById(id);
    if (!hat) engine::Debug::LogWarning("[PlayerController] unknown hat \"" + id + "\"; none worn");
    if (body && hat) body->InitHat(hat);
}

void PlayerController::CreateTrail(const std::string& id) {
    trailId = id;
    if (id.empty()) return;
    FishBody* body = GetFishBody();
    const HatAsset* trail = Assets().FindTrailAssetById(id);
    if (!trail) engine::Debug::LogWarning("[PlayerController] unknown trail \"" + id + "\"; none worn");
    if (body && trail) body->InitTrail(trail);
}

// hatId stays, so HatId() still names the hat after it is taken off; CreateHat with an empty id
// clears both.
void PlayerController::DestroyHat() {
    if (FishBody* body = GetFishBody()) body->DestroyHat();
}

void PlayerController::SetActive(bool isActive) {
    gameObject()->SetActive(isActive);
    if (FishRenderer* view = fishRenderer.get()) view->SetActiveUsername(isActive);
}

void PlayerController::ReturnToPool2() {
    engine::Debug::Log("----> ReturnToPool2");
    // Done while the view still has its body: once that is back in its pool, the hat could go with
    // it to another fish.
    DestroyHat();
    if (FishRenderer* view = fishRenderer.get()) view->ReturnToPool();
    ResetScale();
}
