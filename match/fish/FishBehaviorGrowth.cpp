// Points, growth and combo of the fish entity.
#include <algorithm>

#include "data/config/GameConfigManager.h"
#include "engine/anim/Tween.h"
#include "engine/core/Debug.h"
#include "match/app/GameService.h"
#include "match/fish/FishBehavior.h"
#include "match/fish/view/FishBody.h"
#include "match/fish/view/FishRenderer.h"

using engine::Vector3;

void FishBehavior::TriggerScalePointChanged() {
    // Listeners get the full reading, while the level view and the body size use
    // ScalePointLevelInput.
    OnScalePointChanged.Invoke(ScalePoint());
    FishRenderer* view = fishRenderer.get();
    if (view && view->UserLevel) view->OnScalePointChanged(ScalePointLevelInput());
    UpdateScaleByLevel(false);
}

void FishBehavior::UpdateKill(FishBehavior* fishKilled) {
    if (!fishKilled) return;
    ++CurKill;
    // Both ratios are read before this kill's points are added.
    float own = ScalePoint();
    float victim = fishKilled->ScalePoint();
    // Energy grows with the victim's relative size: at 200 against 50 and a MaxEnergy of 100, the
    // gain is 25 times the factor. The guard avoids dividing by zero.
    if (own > 0) UpdateEnergy(CurEnergy() + Tuning().EnergyPerKillFactor * (victim / own * Data.FishData.MaxEnergy));
    // The victim's reading is already doubled while its x3 booster runs.
    SetScalePoint(scalePoint + (SnakeFish ? 100.f : victim));
    UpdateCombo();
    // Needs the combo step that UpdateCombo has just set, so the order matters.
    UpdatePoint(Tuning().GetFishPointFromCombo(CurCombo));
    AddScale(Tuning().ScalePerKill);
    CheckPassiveSkillPerKill(fishKilled);
    CheckTargetMiniFish(fishKilled);
    DoMiniRush();
}

void FishBehavior::UpdateCombo() {
    const ComboData& combo = Tuning().ComboInfo;
    int steps = static_cast<int>(combo.PointPerCombo.size());
    // Too long a pause restarts at 1. With five steps, quick kills count 1 to 5 and then wrap to
    // 1.
    if (timeCombo > combo.ComboDuration) CurCombo = 1;
    else CurCombo = CurCombo < steps ? CurCombo + 1 : 1;
    timeCombo = 0;
    CheckMaxCombo();
}

void FishBehavior::CheckMaxCombo() {
    int steps = static_cast<int>(Tuning().ComboInfo.PointPerCombo.size());
    // Only the last combo step earns the buff.
    if (CurCombo < steps) return;
    auto& skills = Data.FishData.Skills;
    // The skill is added at most once; one still in the list is logged instead of doubled.
    if (std::find(skills.begin(), skills.end(), SkillEnum::DefaultMaxComboBuff) != skills.end())
        engine::Debug::LogError("Error here, this skill should remove after use");
    else skills.push_back(SkillEnum::DefaultMaxComboBuff);
}

void FishBehavior::UpdatePoint(int point) {
    float pointPlus = precentPoint * static_cast<float>(point);
    // Keeps whole points only: a factor of 1.5 on 5 points stores 7 here but passes 7.5 to Data.
    lastPointFishKilled = static_cast<int>(pointPlus);
    Data.AddPoint(pointPlus);
}

void FishBehavior::AddScale(float scale) { UpdateScaleByLevel(false); }

float FishBehavior::CurveSizeWithBonus() const {
    float curve = Curve().GetScale(ScalePointLevelInput());
    // A negative bonus can at most halve the size: curve 2 with bonus -1.5 gives 1, not 0.5.
    return std::max(curve + sizeBonus, curve * 0.5f);
}

void FishBehavior::UpdateScaleByLevel(bool tween) {
    float s = CurveSizeWithBonus();
    // The cap comes after the bonus, so a bonus can't push a boss past it.
    if (Data.IsBoss) s = std::min(s, Tuning().MaxScaleBoss);
    if (tween) engine::Tween::Scale(transform(), Vector3(s, s, s), 0.25f);
    else transform()->SetLocalScale(Vector3(s, s, s));
    UpdateRendererByLevel(false);
}

void FishBehavior::UpdateRendererByLevel(bool force) {
    int level = Curve().GetLevel(ScalePointLevelInput());
    if (level == curLevel && !force) return;
    // Compared before curLevel is overwritten, or a rise could no longer be told from a fall.
    bool rose = level > curLevel;
    if (rose) ShowLevelUpEffect();
    curLevel = level;
    // Any level change refills the energy, a drop included.
    SetCurEnergy(static_cast<float>(Data.FishData.MaxEnergy));
    FishRenderer* view = fishRenderer.get();
    FishBody* body = view ? view->GetFishBody() : GetComponent<FishBody>();
    if (body) {
        ItemRarity rarity = Data.FishData.ShopData.Rarity;
        if (GameService::IsInstanceValid()) rarity = GameService::Instance()->GetRarity(rarity);
        body->SetLevel(level);
        body->SetActiveGlow(rarity > ItemRarity::Normal);
    }
    OnUpdateLevel();
    // Not during set-up: a fish that starts high has not levelled up.
    if (rose && isInited) CheckPassiveSkillWhenLevelUp(level);
}

void FishBehavior::OnUpdateLevel() {}

void FishBehavior::ShowLevelUpEffect() {
    engine::GameObject* effect = levelUpEffect.get();
    if (!effect) return;
    effect->SetActive(true);
    if (!gameObject()->activeInHierarchy()) return;
    // Stops the earlier countdown, which would otherwise hide the restarted effect too soon.
    if (levelUpRoutine_) StopCoroutine(levelUpRoutine_);
    levelUpRoutine_ = StartCoroutine(HideLevelUpAfter(2.f));
}

engine::Routine FishBehavior::HideLevelUpAfter(float seconds) {
    co_await engine::WaitForSecondsRealtime(seconds);
    // Zero means no countdown is running, which ShowLevelUpEffect tests before stopping one.
    levelUpRoutine_ = 0;
    if (engine::GameObject* effect = levelUpEffect.get()) effect->SetActive(false);
}

void FishBehavior::ResetScale() { transform()->SetLocalScale(Vector3(1, 1, 1)); }

void FishBehavior::AddFishHeadByGenerate(int numberOfHead) { UpdatePoint(Tuning().GetFishPointWhenGenerator()); }

void FishBehavior::AddPointTest() { SetScalePoint(scalePoint + 10000); }
