/*
 * Dresses one fish body for the shop and steps it through growth levels 0 to 2. Refresh is the
 * full path: it finds the assets by id, loads the body, puts on the hat, then the trail, and
 * updates the caption. The current ids record what the body wears and let the loaders skip work
 * already done, so they are cleared whenever the body or its level changes. The level buttons keep
 * the fish and rely on WearAgain for that.
 */
#include "screens/shop/FishPreview.h"

#include "data/config/GameConfigManager.h"
#include "engine/core/Debug.h"
#include "framework/Utils/Utils.h"
#include "match/fish/view/FishBody.h"
#include "match/fish/view/FishRenderTexture.h"
#include "match/fish/view/ShopPrefabCustomItemView.h"
#include "match/fish/view/UIFishAnimation.h"
#include "screens/common/ScreenFishPreview.h"
#include "services/localization/LocalizedManager.h"

using namespace engine;

namespace {
FishAssetsConfig* Assets() {
    auto* cm = GameConfigManager::Instance();
    return cm ? &cm->FishAssetsConfig : nullptr;
}
// Falls back to the English format when the service is absent or answers with its "No translation
// found for" text. Only the first {0} is replaced, so 3 gives "Level 3"; a format without it comes
// back unchanged.
std::string LevelCaption(int level) {
    std::string format = "Level {0}";
    if (auto* m = Korvalkit::Services::LocalizedManager::Instance()) {
        std::string found = m->GetLocalizedString("SHOP_LEVEL");
        if (found.find("No translation found for") == std::string::npos) format = found;
    }
    auto at = format.find("{0}");
    if (at != std::string::npos) format.replace(at, 3, std::to_string(level));
    return format;
}
} // namespace

FishBody* FishPreview::currentFish() const { return fishParent ? fishParent->Body() : nullptr; }

void FishPreview::DoReset() {
    currentFishId.clear();
    currentHatId.clear();
    currentTrailId.clear();
    if (fishParent) fishParent->Clear();
}

// An empty fishId keeps the current fish, while an empty hatId or trailId takes that item off. An
// id the configuration doesn't know counts as empty for hat and trail, but an unknown fish ends
// the call with nothing changed.
void FishPreview::Refresh(const std::string& fishId, const std::string& hatId, const std::string& trailId) {
    FishAssetsConfig* assets = Assets();
    if (!assets) return;
    const std::string& id = fishId.empty() ? currentFishId : fishId;
    const FishAsset* fish = id.empty() ? nullptr : assets->FindFishAssetById(id);
    if (!fish) return;
    // Level 2 applies only to a newly loaded fish; the one already shown keeps the level the
    // player stepped to.
    LoadFish(*fish, 2);
    if (!currentFish()) return;
    LoadHat(hatId.empty() ? nullptr : assets->FindHatAssetById(hatId));
    LoadTrail(trailId.empty() ? nullptr : assets->FindTrailAssetById(trailId));
    UpdateUI();
}

void FishPreview::LoadFish(const FishAsset& asset, int level) {
    if (currentFishId == asset.Id && currentFish()) return;
    if (!fishParent) return;
    std::string before = currentFishId;
    fishParent->Show(asset.Id, "", "", level);
    FishBody* body = currentFish();
    if (!body) {
        // An unregistered template, or one without a body: keep what was shown.
        Debug::LogWarning("[Shop] no body for fish '" + asset.Id + "'; preview unchanged");
        if (before.empty()) {
            fishParent->Clear();
        } else {
            std::string hat = currentHatId, trail = currentTrailId;
            fishParent->Show(before, hat, trail, currentLevel);
        }
        return;
    }
    body->SetLevel(level);
    body->SetActiveAura(false);
    currentLevel = level;
    RefreshBtn();
    currentFishId = asset.Id;
    // The new body was shown with no hat or trail, so stale ids here would make LoadHat and
    // LoadTrail skip an item it isn't wearing.
    currentHatId.clear();
    currentTrailId.clear();
    UIFishAnimation::StartOn(body);
    UpdateUI();
}

// Null takes the hat off. Asking for the hat already worn does nothing, so a caller that needs it
// rebuilt must clear currentHatId first.
void FishPreview::LoadHat(const HatAsset* hatAsset) {
    FishBody* body = currentFish();
    if (!body || (hatAsset && hatAsset->Id == currentHatId)) return;
    GameObject* hat = hatAsset ? body->InitHat(hatAsset) : nullptr;
    if (!hatAsset) body->DestroyHat();
    if (hat) Utils::SetLayerAllChild(hat, "UI", true);
    currentHatId = hatAsset ? hatAsset->Id : "";
}

void FishPreview::LoadTrail(const HatAsset* trailAsset) {
    FishBody* body = currentFish();
    if (!body || (trailAsset && trailAsset->Id == currentTrailId)) return;
    GameObject* trail = body->InitTrail(trailAsset);
    if (trail) Utils::SetLayerAllChild(trail, "UI", true);
    currentTrailId = trailAsset ? trailAsset->Id : "";
    if (auto* anim = body->gameObject()->GetComponent<UIFishAnimation>()) anim->UpdateSorting();
}

void FishPreview::UpdateUI() {
    // Levels count from 0 in code and from 1 on screen.
    if (levelText) levelText->SetText(LevelCaption(currentLevel + 1));
    FishBody* body = currentFish();
    if (!body) return;
    body->SetHatUI();
    ShopPrefabCustomItemView::InitAllUnder(body->gameObject());
}

void FishPreview::RefreshBtn() {
    if (btnNext) btnNext->SetActive(currentLevel < 2);
    if (btnPre) btnPre->SetActive(currentLevel > 0);
}

void FishPreview::NextLevel() {
    FishBody* body = currentFish();
    if (!body) return;
    ++currentLevel;
    RefreshBtn();
    if (currentLevel > 2) currentLevel = 0;
    body->SetLevel(currentLevel);
    WearAgain();
    UpdateUI();
}

void FishPreview::PrevLevel() {
    FishBody* body = currentFish();
    if (!body) return;
    // Stepping back from level 0 wraps round to level 2.
    if (--currentLevel < 0) currentLevel = 2;
    RefreshBtn();
    body->SetLevel(currentLevel);
    WearAgain();
    UpdateUI();
}

void FishPreview::WearAgain() {
    // Each growth level has its own art with its own hat and trail anchors: put them on again.
    FishAssetsConfig* assets = Assets();
    if (!assets) return;
    // Copied before clearing: the loaders return early on a matching id, so the ids must be empty
    // for the same items to go on again.
    std::string hat = currentHatId, trail = currentTrailId;
    currentHatId.clear();
    currentTrailId.clear();
    if (!hat.empty()) LoadHat(assets->FindHatAssetById(hat));
    if (!trail.empty()) LoadTrail(assets->FindTrailAssetById(trail));
}
