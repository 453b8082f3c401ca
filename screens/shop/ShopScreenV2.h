/*
 * Declares the shop screen's state and the callbacks that its tab groups, toggles and buttons
 * reach. RegisterTemplate builds the widgets and fills the Refs; Show then loads the lists through
 * Init and follows coin changes until Hide or OnDestroy. The lists hold shared copies of config
 * entries, which Init hands to the tab groups.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/config/AssetData.h"
#include "data/screens/ShopScreenV2Data.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "framework/GUI/GUIBase.h"
#include "framework/GUI/GUIHandlerBase.h"
#include "framework/Utils/MessageBus.h"

class FishPreview;
class ShopViewItem;
class TabGroup;
class TabItem;

// The shop: three tabs of item cells (fish, hats, trails), a preview of the focused fish wearing
// the focused hat and trail, coins and the way home.
class ShopScreenV2 : public Korvalkit::GUI::GUIBase {
public:
    using Data = ShopScreenV2Data;

    std::shared_ptr<Data> data;
    // SelectShop shows one of these at a time. The template adds a single page, slot 0, which
    // holds the three tabs.
    std::vector<engine::Ref<engine::ui::CanvasGroup>> listShop;
    engine::Ref<TabGroup> fishTabGroup, hatTabGroup, trailTabGroup;
    // In the order of the groups above: tabItems[1] switches the hat group's page.
    std::vector<engine::Ref<TabItem>> tabItems;
    std::vector<std::shared_ptr<AssetData>> listFishData, listHatData, listTrailData;
    engine::Ref<FishPreview> fishPreview;
    // Set once the groups are bound, so that showing the shop again reloads them instead.
    bool isInit = false;
    engine::Ref<engine::ui::Text> txtCoin;
    // True while a page is being opened from code, which mutes the click event.
    bool lockSendEvent = false;

    bool Show(const Korvalkit::GUI::GUIParams& parameter) override;
    void Hide(const Korvalkit::GUI::GUIParams& parameter) override;
    void OnBackKeyAndroid() override { OnClickHome(); }
    virtual void OnClickHome();
    void OnDestroy() override { Unsubscribe(); }

    void Init();
    void CoinChanged(const Message& obj);
    void GetAllData();
    void OpenShopFromInit(int forceTabOpen);
    void SelectShop(int shopIndex);
    void ShowFishShop(bool isOn);
    void OpenFishTab(int index);
    void OnFilterChanged(TabGroup* group, int type);
    void OnItemSelected(ShopViewItem* item);
    void OnFishFocusChanged(ShopViewItem* item);
    void OnHatFocusChanged(ShopViewItem* item);
    void OnTrailFocusChanged(ShopViewItem* item);

    static constexpr const char* TemplateName = "ShopScreenV2";
    static void RegisterTemplate();

private:
    void Subscribe();
    void Unsubscribe();
    void WriteCoins();
    TabGroup* Group(int i) const;
    BusSubscription coinSub_;
};

class ShopScreenV2Handler : public Korvalkit::GUI::GUIHandlerBase {};
