/*
 * Declares a shop screen whose pages are addressed by a fixed index, and whose page groups and
 * page toggles sit in two vectors that share this index. RegisterTemplate builds the widgets and
 * fills the Refs declared here, so the screen's methods work on what the template made. The page
 * toggles reach the Show...Shop methods, which take the toggle's new state as isOn. The coin
 * subscription is a member, and OnDestroy calls Unsubscribe.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/config/AssetData.h"
#include "data/screens/ShopScreenData.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"
#include "framework/GUI/GUIBase.h"
#include "framework/GUI/GUIHandlerBase.h"
#include "framework/Utils/MessageBus.h"

// The older shop: pages of fish, hats, legendary fish and trails, each a grid of list-shop cells,
// with page toggles, coins and the way home. Only the developer panel opens it.
class ShopScreen : public Korvalkit::GUI::GUIBase {
public:
    using Data = ShopScreenData;
    // Pages by index; slot 2 has no page.
    static constexpr int kPages = 5;

    std::shared_ptr<Data> data;
    // Indexed by page number, not by place on the screen. The template leaves slot 2 null, so a
    // loop over these slots has to test an entry before using it.
    std::vector<engine::Ref<engine::ui::CanvasGroup>> listShop; // kPages slots
    std::vector<engine::Ref<engine::ui::Toggle>> listToggle;    // kPages slots
    // The same toggle as listToggle[3], held under a name of its own.
    engine::Ref<engine::ui::Toggle> toggleLegendFish;
    engine::Ref<engine::ui::LoopScrollView> fishShop, bladeShop, legendFishShop, trailShop;
    std::vector<FishData> listFishData;
    std::vector<HatData> listHatData;
    std::vector<LegendaryFishData> listLegendFishData;
    std::vector<TrailData> listTrailData;
    bool isInit = false;
    engine::Ref<engine::ui::Text> txtCoin;
    bool lockSendEvent = false;

    bool Show(const Korvalkit::GUI::GUIParams& parameter) override;
    void Hide(const Korvalkit::GUI::GUIParams& parameter) override;
    void OnBackKeyAndroid() override;
    virtual void OnClickHome();
    // Cleanup at destruction does not depend on Hide having run first.
    void OnDestroy() override { Unsubscribe(); }

    void Init();
    void CoinChanged(const Message& obj);
    void GetTotalFishBladeData();
    static int getOrder(const ShopItem& shopItem, const std::string& id);
    static int getHatOrder(const ShopItem& shopItem, const std::string& id, bool isTrail);
    void OpenShopFromInit(int forceTabOpen);
    void SelectShop(int shopIndex);
    void ShowFishShop(bool isOn);
    void ShowBladeShop(bool isOn);
    void ShowLegendFishShop(bool isOn);
    void ShowTrailShop(bool isOn);
    void SelectedFish(int fishIndex);
    void SelectedHat(int hatIndex);
    void SelectedLegendaryFish(int) {}
    void SelectedTrail(int) {}

    static constexpr const char* TemplateName = "ShopScreen";
    static void RegisterTemplate();

private:
    void Subscribe();
    void Unsubscribe();
    void SetUpGrids();
    void OpenPage(int index, const char* eventName, bool isOn);
    void SecretJungleStep();
    BusSubscription coinSub_;
};

class ShopHandler : public Korvalkit::GUI::GUIHandlerBase {};
