#pragma once
#include <string>
#include <vector>

#include "data/config/AssetData.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"

class ChoseFish;

// A two-page grid controller over owned fish and hats, from the older list shop. No screen uses
// it; its hat list is filled by whoever sets it up (nothing fills it by itself).
class GUI_ShopController : public engine::Component {
public:
    engine::Ref<ChoseFish> GUI_ChoseFish; // not read
    std::vector<engine::Ref<engine::ui::Toggle>> listToggle;
    std::vector<engine::Ref<engine::ui::CanvasGroup>> listShop; // page 0 fish, page 1 hats
    std::vector<FishData> listFishData;
    std::vector<HatData> listBladeData;
    engine::Ref<engine::ui::LoopScrollView> fishShop, bladeShop;
    bool isInit = false;

    void Init();
    void SelectShop(int shopIndex);
    void ShowFishShop(bool isOn);
    void ShopBladeShop(bool isOn);
    void OpenShop(int forceTabOpen);
    void SelectedFish(int fishIndex);
    void SelectedBlade(int bladeIndex);
    bool WantsUpdates() const override { return false; }

    static constexpr const char* BladeTemplateName = "BladeItem";
};

// Holds the asset id of a fish record for a page toggle of the older shop.
class GUI_UnlockShopToggle : public engine::Component {
public:
    std::string AssetID;

    void Init(const FishData& mFishData) { AssetID = mFishData.AssetId; }
    void CheckUnlockStatus() {}
    bool WantsUpdates() const override { return false; }
};
