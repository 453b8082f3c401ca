/*
 * Fills the shop's fish, hat and trail groups from the game config and keeps the coin counter, the
 * equipped items and the preview in step with the user's record. Show takes the caller's record
 * and subscribes to coin changes, then Init rebuilds the lists and either binds the groups or
 * reloads them. After that the groups call back: a selection goes to the user data service and a
 * focus change to the preview. Hide and OnDestroy both give up the coin subscription.
 */
#include "screens/shop/ShopScreenV2.h"

#include "data/config/GameConfigManager.h"
#include "data/user/UserDataService.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "screens/common/ScreenKit.h"
#include "screens/shop/FishPreview.h"
#include "screens/shop/ShopViewItem.h"
#include "screens/shop/TabGroup.h"
#include "services/analytics/AnalyticService.h"

using namespace engine;
using Korvalkit::GUI::GUIManagerBase;
using Korvalkit::GUI::GUIName;
using Korvalkit::GUI::GUIParams;

namespace {
// Null when there is no user data service, so callers test the result before reading it.
UserData* Record() {
    auto* uds = UserDataService::Instance();
    return uds ? uds->UserData() : nullptr;
}
std::string SelectedOf(ShopItemType type) {
    UserData* u = Record();
    if (!u) return "";
    switch (type) {
    case ShopItemType::Fish: return u->FishIdSelected;
    case ShopItemType::Hat: return u->HatIdSelected;
    case ShopItemType::Trail: return u->TrailIdSelected;
    default: return "";
    }
}
} // namespace

bool ShopScreenV2::Show(const GUIParams& parameter) {
    // Comes before Init, which reads the page and tab to open from data.
    ScreenKit::TakeRecord(parameter, data);
    // Held once, whether or not the shop was already showing.
    Subscribe();
    Init();
    WriteCoins();
    return GUIBase::Show(parameter);
}

void ShopScreenV2::Hide(const GUIParams& parameter) {
    Unsubscribe();
    GUIBase::Hide(parameter);
}

void ShopScreenV2::Subscribe() {
    // The callback holds a Ref and tests it, so a message that arrives after the screen is gone
    // does nothing.
    Ref<ShopScreenV2> self(this);
    coinSub_.Subscribe(MessageBusType::CoinChanged, [self](const Message& m) {
        if (self) self->CoinChanged(m);
    });
}

void ShopScreenV2::Unsubscribe() { coinSub_.Reset(); }

// The message is not read: WriteCoins takes the total from the user's record, which lets Show call
// it with no message at hand.
void ShopScreenV2::CoinChanged(const Message&) { WriteCoins(); }

void ShopScreenV2::WriteCoins() {
    if (UserData* u = Record(); u && txtCoin) txtCoin->SetText(ScreenKit::FormatN0(u->Coin));
}

// Rebuilds the lists as copies of the config entries. A fish or hat of type Lock is listed just
// when the user owns it. Without the config or the user data service the lists stay empty, with no
// entry for going hatless either.
void ShopScreenV2::GetAllData() {
    listFishData.clear();
    listHatData.clear();
    listTrailData.clear();
    auto* cm = GameConfigManager::Instance();
    auto* uds = UserDataService::Instance();
    if (!cm || !uds) return;
    FishDataConfig& config = cm->FishDataConfig;
    for (const FishData& fish : config.FishDatas)
        if (uds->IsFishUnlocked(fish.Id) || fish.ShopData.UnlockType != ShopUnlockType::Lock)
            listFishData.push_back(std::make_shared<FishData>(fish));
    // This entry is not in the config and goes ahead of the hats that are. Its type is Free, so
    // its cell can be selected without owning anything.
    auto noHat = std::make_shared<HatData>();
    noHat->ShopData.Name = "HAT_NOHAT";
    noHat->ShopData.UnlockType = ShopUnlockType::Free;
    listHatData.push_back(noHat);
    for (const HatData& hat : config.HatDatas)
        if (uds->IsHatUnlocked(hat.Id) || hat.ShopData.UnlockType != ShopUnlockType::Lock)
            listHatData.push_back(std::make_shared<HatData>(hat));
    // A locked trail stays out even when owned.
    for (const TrailData& trail : config.TrailDatas)
        if (trail.ShopData.UnlockType != ShopUnlockType::Lock)
            listTrailData.push_back(std::make_shared<TrailData>(trail));
}

// An index outside 0 to 2 and a group that was not set both give null, so callers need a single
// test.
TabGroup* ShopScreenV2::Group(int i) const {
    const Ref<TabGroup>* groups[] = {&fishTabGroup, &hatTabGroup, &trailTabGroup};
    return i >= 0 && i < 3 ? groups[i]->get() : nullptr;
}

// The first call binds the groups and sets their callbacks; later calls hand over the new lists
// and put the equipped items back. Both ways end by resetting the preview and opening the wanted
// page and tab.
void ShopScreenV2::Init() {
    GetAllData();
    // kinds, lists and Group(i) share one order, so a change to one has to be made in the others.
    const ShopItemType kinds[] = {ShopItemType::Fish, ShopItemType::Hat, ShopItemType::Trail};
    std::vector<std::shared_ptr<AssetData>>* lists[] = {&listFishData, &listHatData, &listTrailData};
    Ref<ShopScreenV2> self(this);
    if (!isInit) {
        for (int i = 0; i < 3; ++i) {
            TabGroup* group = Group(i);
            if (!group) continue;
            group->Init(*lists[i], SelectedOf(kinds[i]), kinds[i]);
            group->OnFocusChanged = [self, i](ShopViewItem* item) {
                if (!self) return;
                if (i == 0) self->OnFishFocusChanged(item);
                else if (i == 1) self->OnHatFocusChanged(item);
                else self->OnTrailFocusChanged(item);
            };
            group->OnItemSelected = [self](ShopViewItem* item) {
                if (self) self->OnItemSelected(item);
            };
            group->OnFilterChanged = [self](TabGroup* g, int type) {
                if (self) self->OnFilterChanged(g, type);
            };
        }
        isInit = true;
    } else {
        // The lists go in before the selection is restored below, since the equipped ids are to be
        // marked among the new items.
        for (int i = 0; i < 3; ++i)
            if (TabGroup* group = Group(i)) group->Reload(*lists[i], true);
        if (auto* uds = UserDataService::Instance()) uds->RequestUpdateShop = false;
        for (int i = 0; i < 3; ++i)
            if (TabGroup* group = Group(i)) group->SetSelectedAndFocus(SelectedOf(kinds[i]));
    }
    // The preview starts from the equipped items, not from whatever was focused when the shop was
    // last open.
    if (fishPreview) {
        fishPreview->DoReset();
        fishPreview->Refresh(SelectedOf(ShopItemType::Fish), SelectedOf(ShopItemType::Hat),
                             SelectedOf(ShopItemType::Trail));
    }
    OpenShopFromInit(data ? data->ShopIndex : 0);
    OpenFishTab(data ? data->FishTabIndex : 0);
}

// Shows one page and makes the others invisible, deaf to input and inactive. An index with no page
// turns off whatever pages there are.
void ShopScreenV2::SelectShop(int shopIndex) {
    for (size_t i = 0; i < listShop.size(); ++i) {
        ui::CanvasGroup* page = listShop[i].get();
        if (!page) continue;
        bool on = static_cast<int>(i) == shopIndex;
        page->alpha = on ? 1.f : 0.f;
        page->interactable = on;
        page->blocksRaycasts = on;
        page->gameObject()->SetActive(on);
    }
}

// Opening a page from code is not a click, so the flag keeps ShowFishShop from logging one while
// the pages are being switched.
void ShopScreenV2::OpenShopFromInit(int forceTabOpen) {
    lockSendEvent = true;
    SelectShop(forceTabOpen);
    lockSendEvent = false;
}

void ShopScreenV2::ShowFishShop(bool isOn) {
    if (!isOn) return;
    SelectShop(0);
    if (!lockSendEvent)
        if (auto* analytics = AnalyticService::Instance())
            analytics->LogEvent("shop_sub_fish_click", ANALYTIC_MODULE::CLOUD);
}

// The index covers the hat and trail tabs too: 0 fish, 1 hats, 2 trails. The toggles' listeners
// call this method, so they are set without notifying; otherwise it would call itself again.
// Refresh is therefore called by hand.
void ShopScreenV2::OpenFishTab(int index) {
    for (size_t i = 0; i < tabItems.size(); ++i) {
        if (!tabItems[i]) continue;
        tabItems[i]->SetActiveWithoutNotify(static_cast<int>(i) == index);
        tabItems[i]->Refresh();
    }
}

// After a filter change the equipped item of the group's own kind is marked and focused again.
// Kinds without a tab here, such as Map, are left alone.
void ShopScreenV2::OnFilterChanged(TabGroup* group, int) {
    if (!group) return;
    ShopItemType type = group->ShopItemType;
    if (type != ShopItemType::Fish && type != ShopItemType::Hat && type != ShopItemType::Trail) return;
    std::string id = SelectedOf(type);
    group->SetSelected(id, true);
    group->SetFocus(id);
}

void ShopScreenV2::OnItemSelected(ShopViewItem* item) {
    auto* uds = UserDataService::Instance();
    if (uds && item && item->ShopData()) uds->Select(item->Id, item->ShopData()->Type());
}

// The hat and trail come from the focus of their tabs, not from what is equipped, so a combination
// can be looked at before it is bought.
void ShopScreenV2::OnFishFocusChanged(ShopViewItem* item) {
    if (fishPreview && item)
        fishPreview->Refresh(item->Id, hatTabGroup ? hatTabGroup->FocusId : "",
                             trailTabGroup ? trailTabGroup->FocusId : "");
}

void ShopScreenV2::OnHatFocusChanged(ShopViewItem* item) {
    if (fishPreview && item) fishPreview->Refresh("", item->Id, trailTabGroup ? trailTabGroup->FocusId : "");
}

void ShopScreenV2::OnTrailFocusChanged(ShopViewItem* item) {
    if (fishPreview && item) fishPreview->Refresh("", hatTabGroup ? hatTabGroup->FocusId : "", item->Id);
}

// OnHome runs last, after the request for the next screen has been made, and a record without that
// callback is fine.
void ShopScreenV2::OnClickHome() {
    auto* gui = GUIManagerBase::instance();
    if (!gui) return;
    gui->HideGUI(GUIName::GUI_ShopScreenV2Handler, {});
    gui->ShowGUI(GUIName::GUI_ChoseFishHandler, {});
    if (data && data->OnHome) data->OnHome();
}
