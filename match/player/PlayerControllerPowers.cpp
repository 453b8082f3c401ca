// The player's magnet and legendary form.
#include "data/config/GameConfigManager.h"
#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "match/arena/CameraController.h"
#include "match/arena/Magnet.h"
#include "match/controller/GamePlayManager.h"
#include "match/fish/view/FishBody.h"
#include "match/fish/view/FishRenderer.h"
#include "match/player/PlayerController.h"

namespace {
constexpr float kMagnetCatchTime = 0.35f;

// Read, never created as a side effect.
template <class T>
T* Existing() {
    // Instance() is reached once a valid instance is known or a search finds an object of the
    // type. Otherwise the result is null, so callers test it before use.
    return T::IsInstanceValid() || engine::FindObjectOfType<T>(true) ? T::Instance() : nullptr;
}

// An empty string means no selection, but also no service or no loaded user data. Callers treat
// the three alike and do nothing.
std::string SelectedLegendId() {
    auto* uds = Existing<UserDataService>();
    return uds && uds->UserData() ? uds->UserData()->LegendaryIdSelected : "";
}

LegendaryFishData* LegendRecord(const std::string& id) {
    auto* cm = Existing<GameConfigManager>();
    return cm && !id.empty() ? cm->FishDataConfig.GetLegendaryFishById(id) : nullptr;
}
} // namespace

// ---- magnet ---------------------------------------------------------------------------------

void PlayerController::CollectMagnet(Magnet* magnet) {
    if (!magnet) return;
    SetEatState();
    // The magnet keeps this callback after CollectMagnet returns. The Ref is tested on each call,
    // so an absorb that arrives after the player is gone does nothing.
    engine::Ref<PlayerController> self(this);
    magnet->OnAbsorb = [self](engine::Collider2D* other) {
        if (self) self->OnMagnetAbsorb(other);
    };
    magnet->DoCatch(transform()->position(), kMagnetCatchTime);
}

void PlayerController::OnMagnetAbsorb(engine::Collider2D* other) {
    Collectable* c = other ? other->GetComponent<Collectable>() : nullptr;
    // fish bodies and mouths carry no pick-up; a pellet already on its way to a fish pays once
    if (!c || !c->CanCatch()) return;
    using Pickup = Collectable::TypeCollect;
    Pickup kind = c->myCollectType;
    // This test comes before DoCatch, so a magnet, a chest or a kind numbered 100 or above stays
    // where it is and is not pulled.
    if (kind == Pickup::magnet || kind == Pickup::coinChest || static_cast<int>(kind) >= 100) return;
    // The pull aims at the player's position at this moment. The reward below is paid in the same
    // call, without waiting for the catch time to pass.
    c->DoCatch(transform()->position(), kMagnetCatchTime);
    switch (kind) {
    case Pickup::energy:
    case Pickup::sushi:
        // Energy and sushi pay the same energy, points and fixed scale step; just energy also
        // counts as algae.
        UpdateEnergy(CurEnergy() + static_cast<float>(GetEnergyCollectable(c)));
        UpdatePoint(c->PointValue);
        SetScalePoint(scalePoint + Tuning().ScalePointValue);
        if (kind == Pickup::energy) CollectAlgae();
        break;
    case Pickup::coin:
        ShowCoinFloater(c);
        // The coins go to two separate tallies, the user's balance and the match's count. If one
        // owner is missing, the other is still updated.
        if (auto* uds = Existing<UserDataService>()) uds->CoinChange(c->CoinValue, false);
        if (GamePlayManager* match = GamePlayManager::Instance())
            match->SetcollectedCoin(match->collectedCoin() + c->CoinValue);
        break;
    // For a bullet pick-up, EnergyValue holds the number of bullets to add.
    case Pickup::bullet: UpdateBullet(BulletCount + c->EnergyValue); break;
    default: break;
    }
}

// ---- legendary form -------------------------------------------------------------------------

void PlayerController::InitLegendaryForm() {
    // A form that is already built is kept, so repeated calls do not create a second body.
    if (legendaryForm) return;
    LegendaryFishData* record = LegendRecord(SelectedLegendId());
    FishRenderer* view = GetFishRenderer();
    if (!record || record->Prefab.empty() || !view || !view->Renderer) return;
    if (!engine::HasTemplate(record->Prefab)) {
        engine::Debug::LogWarning("[PlayerController] legendary body template is not registered: '" + record->Prefab +
                                  "'");
        return;
    }
    engine::GameObject* copy = engine::Instantiate(record->Prefab, view->Renderer->transform());
    if (!copy) return;
    // The copy waits inactive under the renderer until CheckAndActiveLegendaryForm passes it to
    // ChangeBody.
    copy->SetActive(false);
    legendaryForm.Reset(copy->GetComponent<FishBody>());
}

bool PlayerController::CheckAndActiveLegendaryForm() {
    std::string id = SelectedLegendId();
    if (id.empty()) return false;
    // This comes before the score check, so a form that is already active is reported as such even
    // if the score has since fallen below ActivePoint.
    if (activeLegendaryForm) return true;
    LegendaryFishData* record = LegendRecord(id);
    // The threshold itself is enough: with an ActivePoint of 500, a score of 499 fails and 500
    // passes.
    if (!record || ScalePoint() < static_cast<float>(record->ActivePoint)) return false;

    FishRenderer* view = GetFishRenderer();
    // Without a prepared body the swap is skipped, yet the hat, trail, energy refill and timed
    // form below still apply to the present body.
    if (legendaryForm && view) {
        view->ReturnFishBodyToPool();
        view->ChangeBody(legendaryForm.get());
        legendaryForm->SetState(FishState::Move, false);
        legendaryForm->SetLevel(curLevel);
        if (GamePlayManager* match = GamePlayManager::Instance()) match->OnPlayerReachLegendFish();
    }
    // The body is fetched after the swap, so the hat and trail go on the legendary body when there
    // is one.
    if (FishBody* body = GetFishBody()) {
        auto* cm = Existing<GameConfigManager>();
        auto* uds = Existing<UserDataService>();
        if (cm && !record->HatId.empty()) body->InitHat(cm->FishAssetsConfig.FindHatAssetById(record->HatId));
        // The record's own trail wins over the user's selected one. If both are empty, no trail is
        // set.
        std::string trail = !record->TrailId.empty() ? record->TrailId
                            : uds && uds->UserData() ? uds->UserData()->TrailIdSelected
                                                     : "";
        if (cm && !trail.empty()) body->InitTrail(cm->FishAssetsConfig.FindTrailAssetById(trail));
    }
    UpdateEnergy(static_cast<float>(Data.FishData.MaxEnergy));
    OnUpdateLevel();
    if (!activeLegendaryForm) activeLegendaryForm = std::make_unique<LegendaryForm>();
    engine::Ref<PlayerController> self(this);
    // The handler is attached before Setup receives the duration, and it holds a Ref because the
    // form may call it much later.
    activeLegendaryForm->OnLegendarySkillTimeout = [self] {
        if (self) self->OnLegendarySkillTimeout();
    };
    activeLegendaryForm->Setup(this, record->form, record->Skills, record->Duration);
    return true;
}

// Each listed skill gets the record's full Duration. The booster timeout and golden highlight are
// set even when the skill list is empty.
void PlayerController::ActiveLegendSkill() {
    LegendaryFishData* record = LegendRecord(SelectedLegendId());
    if (!record) return;
    if (!activeLegendaryForm) {
        engine::Debug::Log("[PlayerController] ActiveLegendSkill without a legendary form");
        return;
    }
    float d = record->Duration;
    for (auto skill : record->Skills) {
        switch (skill) {
        case LegendaryFishData::Skill::NoEnergyComsume: noComsumeEnegryRushTimeout = d; break;
        case LegendaryFishData::Skill::Immortal:
            importalTimeout = d;
            internalImportalBoostTime = d;
            SetShieldActive(true);
            break;
        case LegendaryFishData::Skill::X3Point:
            // The boost time is set before the change is announced, so code run by the trigger
            // already sees the boost.
            x3PointBoostTime = d;
            TriggerScalePointChanged();
            if (CameraController* cam = CameraController::Instance()) cam->DoPunchZoom();
            break;
        }
    }
    boosterTimeout = d;
    if (effectGoldenHighlight) effectGoldenHighlight->SetActive(true);
    activeLegendaryForm->ActiveSkill();
}

void PlayerController::ActiveLegend() {
    engine::Debug::Log("ActiveLegend");
    std::string id = SelectedLegendId();
    if (id.empty()) {
        engine::Debug::Log("1");
        return;
    }
    LegendaryFishData* record = LegendRecord(id);
    if (!record) {
        engine::Debug::Log("3");
        return;
    }
    // Setting the score to exactly ActivePoint satisfies the threshold test in the call below.
    SetScalePoint(static_cast<float>(record->ActivePoint));
    CheckAndActiveLegendaryForm();
}

void PlayerController::Update() {
    FishBehavior::Update();
    // The form is a plain object held by unique_ptr, not a component, so its time is passed on
    // from here.
    if (activeLegendaryForm) activeLegendaryForm->OnUpdate(engine::Time::deltaTime());
}
