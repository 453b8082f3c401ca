/*
 * Shows a fish on a screen by copying the body template of a fish id and then dressing the copy.
 * ChangeFish does the work: it looks up the asset, places the copy under the parent, and sets
 * level, glow, hat, trail and layer through the copy's FishBody. `fishGo` holds the copy between
 * calls, and Body() looks the FishBody up on it afresh, so SetLevel has no effect while no fish is
 * shown.
 */
#include "match/fish/view/FishRenderTexture.h"

#include "data/config/GameConfigManager.h"
#include "engine/core/Debug.h"
#include "framework/Utils/Utils.h"
#include "match/app/GameService.h"
#include "match/fish/view/FishBody.h"
#include "match/fish/view/ShopPrefabCustomItemView.h"
#include "match/fish/view/UIFishAnimation.h"

namespace {
GameConfigManager* Config() {
    if (GameConfigManager::IsInstanceValid() || engine::FindObjectOfType<GameConfigManager>(true))
        return GameConfigManager::Instance();
    return nullptr;
}

// With a GameService its GetRarity decides. Without one a default FirebaseConfig does: the rarity
// stays as given if EnableItemRarity() is true, else it counts as Normal and ChangeFish shows no
// glow.
ItemRarity ShownRarity(ItemRarity rarity) {
    if (GameService::IsInstanceValid() || engine::FindObjectOfType<GameService>(true))
        return GameService::Instance()->GetRarity(rarity);
    return FirebaseConfig{}.EnableItemRarity() ? rarity : ItemRarity::Normal;
}
} // namespace

FishBody* FishRenderTexture::Body() const { return fishGo ? fishGo->GetComponent<FishBody>() : nullptr; }

void FishRenderTexture::RemoveCopy() {
    // Destroyed at once, so the old copy is gone before ChangeFish creates the next one under the
    // same parent.
    if (fishGo) engine::DestroyImmediate(fishGo.get());
    fishGo.Reset();
}

void FishRenderTexture::ChangeFish(const std::string& fishId, const std::string& hatId, const std::string& trailId,
                                   FishState) {
    GameConfigManager* cm = Config();
    if (!fishGo || fishGo->name != fishId) {
        RemoveCopy();
        const FishAsset* asset = cm ? cm->FishAssetsConfig.FindFishAssetById(fishId) : nullptr;
        if (asset && engine::HasTemplate(asset->Body)) {
            fishGo.Reset(engine::Instantiate(asset->Body, FishParent ? FishParent->transform() : transform()));
            if (fishGo) {
                fishGo->transform()->SetLocalScale({1, 1, 1});
                fishGo->transform()->SetLocalPosition({0, 0, 0});
            }
        }
    }
    FishBody* body = Body();
    if (!body) {
        // Every later step works on the body: show nothing rather than half a fish.
        engine::Debug::LogWarning("[FishRenderTexture] no body for fish '" + fishId + "'; no fish shown");
        RemoveCopy();
        return;
    }
    std::optional<FishData> data = cm ? cm->FishDataConfig.GetFishById(fishId) : std::nullopt;
    bool glow = data && ShownRarity(data->ShopData.Rarity) > ItemRarity::Normal;
    body->SetLevel(0);
    // After the level, so the glow lands on the look that is shown.
    body->SetActiveGlow(glow);
    body->UpdateParticleScale();
    // A kept copy may still wear the hat of an earlier call, so an empty id has to take it off;
    // the trail below works the same way.
    if (!hatId.empty()) body->InitHat(cm ? cm->FishAssetsConfig.FindHatAssetById(hatId) : nullptr);
    else body->DestroyHat();
    if (!trailId.empty()) body->InitTrail(cm ? cm->FishAssetsConfig.FindTrailAssetById(trailId) : nullptr);
    else body->DestroyTrail();
    if (useAnimation) UIFishAnimation::StartOn(body);
    if (isOnUI) Utils::SetLayerAllChild(fishGo.get(), "UI", true);
    body->SetHatUI();
    ShopPrefabCustomItemView::InitAllUnder(fishGo.get());
}

void FishRenderTexture::SetLevel(int level) {
    if (FishBody* body = Body()) body->SetLevel(level);
}
