#pragma once
#include <string>

#include "data/config/AssetBase.h"
#include "engine/ui/Graphic.h"

class FishBody;
class ScreenFishPreview;

// The shop's preview: one fish body wearing a hat and a trail, at one of its three growth levels,
// with buttons to step through the levels.
class FishPreview : public engine::Component {
public:
    engine::Ref<engine::GameObject> btnPre, btnNext;
    engine::Ref<ScreenFishPreview> fishParent;
    engine::Ref<engine::ui::Text> levelText;
    int currentLevel = 0;
    std::string currentFishId, currentHatId, currentTrailId;

    FishBody* currentFish() const;
    void DoReset();
    void Refresh(const std::string& fishId, const std::string& hatId, const std::string& trailId);
    void LoadFish(const FishAsset& asset, int level);
    void LoadHat(const HatAsset* hatAsset);
    void LoadTrail(const HatAsset* trailAsset);
    void UpdateUI();
    void RefreshBtn();
    void NextLevel();
    void PrevLevel();
    bool WantsUpdates() const override { return false; }

private:
    void WearAgain();
};
