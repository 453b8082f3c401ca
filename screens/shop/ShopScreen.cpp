/*
 * Fills the shop's grids from the configuration and the player's unlocks, and shows one page at a
 * time. Show takes the parameters, subscribes to coin changes and runs Init, which collects the
 * lists and builds the grids on the first opening and refreshes them on later ones. The grids'
 * cell providers read the screen's lists at call time. Page changes, whether from a toggle, the
 * opening parameters or the tutorial, end in SelectShop.
 */
#include "screens/shop/ShopScreen.h"

#include <algorithm>

#include "data/config/GameConfigManager.h"
#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "match/app/GameService.h"
#include "match/tutorial/UITutorialSecretJungle.h"
#include "screens/common/ScreenKit.h"
#include "screens/home/ChoseFish.h"
#include "screens/shop/list/GUI_BladeItem.h"
#include "screens/shop/list/GUI_FishItem.h"
#include "services/analytics/AnalyticService.h"

using namespace engine;
using namespace engine::ui;
using Korvalkit::GUI::GUIManagerBase;
using Korvalkit::GUI::GUIName;
using Korvalkit::GUI::GUIParams;

namespace {
UserData* Record() {
    auto* uds = UserDataService::Instance();
    return uds ? uds->UserData() : nullptr;
}
// Unlock types that put an item on sale to a player who doesn't own it. Lock is not among them, so
// each list decides for itself what to do with locked items.
bool Offered(ShopUnlockType t) {
    return t == ShopUnlockType::Progression || t == ShopUnlockType::VideoReward || t == ShopUnlockType::Free ||
           t == ShopUnlockType::Coin || t == ShopUnlockType::BattlePass;
}
// Sorting stays on when the game service isn't there to give the configured value.
bool SortOn() {
    return GameService::IsInstanceValid() ? GameService::Instance()->RemoteConfigOrDefault().AB_SortShop : true;
}

// Sort rank, lowest first: free items, then owned or ad-unlocked ones, then video, coin,
// progression and the rest. Ownership is tested before the unlock type, so a coin item ranks 2
// until it is bought and 0 afterwards. Without the user service nothing counts as owned.
int OrderOf(const ShopItem& item, const std::string& id, ShopItemType kind) {
    if (item.UnlockType == ShopUnlockType::Free) return -1;
    auto* uds = UserDataService::Instance();
    if (uds &&
        (uds->IsUnlocked(id, kind) || uds->IsRewardAdUnlock(id, kind, ShopItem::ValidateUnlockValueByRewardAd(item))))
        return 0;
    switch (item.UnlockType) {
    case ShopUnlockType::VideoReward: return 1;
    case ShopUnlockType::Coin: return 2;
    case ShopUnlockType::Progression: return 4;
    default: return 5;
    }
}

// Ascending order values; equal values keep the configuration's order.
template <class T, class Key>
void SortByOrder(std::vector<T>& list, Key key) {
    // Each rank is worked out once per item rather than in every comparison, since it asks the
    // user service. Ranks 2, 0, 2, 1 for A, B, C, D give B, D, A, C: A stays ahead of C because
    // the sort is stable.
    std::vector<std::pair<int, T>> keyed;
    keyed.reserve(list.size());
    for (auto& item : list) keyed.emplace_back(key(item), std::move(item));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) list[i] = std::move(keyed[i].second);
}

// A grid's cell provider: none past the list, or without the template's cell.
template <class Cell, class T, class Record, class OnSelect>
LoopScrollView::Provider CellsOf(Ref<ShopScreen> screen, std::vector<T> ShopScreen::*list, const char* templateName,
                                 bool activate, Record record, OnSelect onSelect) {
    // The lambda captures a pointer to the member list, not its contents, so a list rebuilt by
    // GetTotalFishBladeData is picked up without setting a new provider. The bounds test covers a
    // grid that asks for an index the list no longer has.
    return [=](LoopScrollView* grid, int index, int, int) -> LoopItem* {
        if (!screen) return nullptr;
        const std::vector<T>& items = screen.get()->*list;
        if (index < 0 || index >= static_cast<int>(items.size())) return nullptr;
        LoopItem* item = grid->NewListViewItem(templateName);
        auto* cell = dynamic_cast<Cell*>(item);
        if (!cell) return nullptr;
        if (activate) cell->gameObject()->SetActive(true);
        const T& entry = items[static_cast<size_t>(index)];
        cell->Init(entry.Id, record(entry), index, onSelect);
        return cell;
    };
}
} // namespace

// The record is taken before Init, which reads the page to open from it.
bool ShopScreen::Show(const GUIParams& parameter) {
    ScreenKit::TakeRecord(parameter, data);
    // Held once, whether or not the shop was already showing.
    Subscribe();
    Init();
    if (UserData* u = Record(); u && txtCoin) txtCoin->SetText(ScreenKit::FormatN0(u->Coin));
    // Checked after Init because SecretJungleStep may have just marked the tutorial finished, and
    // the legend toggle should then appear on this same opening. Owning a legendary fish is enough
    // on its own.
    if (toggleLegendFish) {
        auto* uds = UserDataService::Instance();
        bool done = GameService::IsInstanceValid() && GameService::Instance()->IsFinishTutorialSecretJungle();
        toggleLegendFish->gameObject()->SetActive(done || (uds && uds->IsUnlockAnyLegendFish()));
    }
    return GUIBase::Show(parameter);
}

void ShopScreen::Hide(const GUIParams& parameter) {
    Unsubscribe();
    GUIBase::Hide(parameter);
}

// The handler holds a Ref and tests it before use, so a message that arrives without a live screen
// is dropped.
void ShopScreen::Subscribe() {
    Ref<ShopScreen> self(this);
    coinSub_.Subscribe(MessageBusType::CoinChanged, [self](const Message& m) {
        if (self) self->CoinChanged(m);
    });
}

void ShopScreen::Unsubscribe() { coinSub_.Reset(); }

void ShopScreen::CoinChanged(const Message&) {
    if (UserData* u = Record(); u && txtCoin) txtCoin->SetText(ScreenKit::FormatN0(u->Coin));
}

int ShopScreen::getOrder(const ShopItem& shopItem, const std::string& id) {
    return OrderOf(shopItem, id, ShopItemType::Fish);
}

int ShopScreen::getHatOrder(const ShopItem& shopItem, const std::string& id, bool isTrail) {
    return OrderOf(shopItem, id, isTrail ? ShopItemType::Trail : ShopItemType::Hat);
}

// Rebuilds the four lists from scratch. They are cleared before the services are checked, so a
// missing configuration or user service leaves them empty rather than out of date. Owned fish and
// hats stay listed even when their unlock type is no longer offered.
void ShopScreen::GetTotalFishBladeData() {
    listFishData.clear();
    listHatData.clear();
    listLegendFishData.clear();
    listTrailData.clear();
    auto* uds = UserDataService::Instance();
    if (!GameConfigManager::IsInstanceValid() || !uds) return;
    const FishDataConfig& config = GameConfigManager::Instance()->FishDataConfig;
    for (const FishData& f : config.FishDatas)
        if (uds->IsFishUnlocked(f.Id) || Offered(f.ShopData.UnlockType)) listFishData.push_back(f);
    // The "no hat" entry is made here, not read from the configuration. It goes in first and is
    // Free, so it ranks -1 and the stable sort keeps it ahead of any other free hat.
    HatData noHat;
    noHat.ShopData.UnlockType = ShopUnlockType::Free;
    noHat.ShopData.Name = "HAT_NOHAT";
    listHatData.push_back(noHat);
    for (const HatData& h : config.HatDatas)
        if (uds->IsHatUnlocked(h.Id) || Offered(h.ShopData.UnlockType)) listHatData.push_back(h);
    // Unlike the other lists, this one also takes fish of type Lock, and it is left out of the
    // sorting below, so it keeps the configuration's order.
    for (const LegendaryFishData& l : config.LegendaryFishDatas)
        if (uds->IsFishUnlocked(l.Id) || Offered(l.ShopData.UnlockType) ||
            l.ShopData.UnlockType == ShopUnlockType::Lock)
            listLegendFishData.push_back(l);
    Debug::Log("listLegendFishData: " + std::to_string(listLegendFishData.size()));
    // A locked trail stays out even when owned.
    for (const TrailData& t : config.TrailDatas)
        if (t.ShopData.UnlockType != ShopUnlockType::Lock &&
            (uds->IsTrailUnlocked(t.Id) || Offered(t.ShopData.UnlockType)))
            listTrailData.push_back(t);
    if (!SortOn()) return;
    SortByOrder(listFishData, [](const FishData& f) { return getOrder(f.ShopData, f.Id); });
    SortByOrder(listHatData, [](const HatData& h) { return getHatOrder(h.ShopData, h.Id, false); });
    SortByOrder(listTrailData, [](const TrailData& t) { return getHatOrder(t.ShopData, t.Id, true); });
}

// Meant to run once, after the lists are filled, since the starting counts come from them. The
// fish and hat grids store the index their cells report in UserDataService; the legend and trail
// grids pass an empty callback, so their cells must cope with having none to call.
void ShopScreen::SetUpGrids() {
    Ref<ShopScreen> self(this);
    auto fishRecord = [](const auto& e) -> const FishShopItem& { return e.ShopData; };
    auto hatRecord = [](const auto& e) -> const HatShopItem& { return e.ShopData; };
    auto none = std::function<void(int)>();
    if (fishShop)
        fishShop->InitGridView(
            static_cast<int>(listFishData.size()),
            CellsOf<GUI_FishItem>(self, &ShopScreen::listFishData, GUI_FishItem::TemplateName, false, fishRecord,
                                  std::function<void(int)>([](int i) { UserDataService::fishAssetIndex = i; })));
    if (bladeShop)
        bladeShop->InitGridView(
            static_cast<int>(listHatData.size()),
            CellsOf<GUI_BladeItem>(self, &ShopScreen::listHatData, GUI_BladeItem::TemplateName, false, hatRecord,
                                   std::function<void(int)>([](int i) { UserDataService::hatAssetIndex = i; })));
    if (legendFishShop)
        legendFishShop->InitGridView(
            static_cast<int>(listLegendFishData.size()),
            CellsOf<GUI_LegendFishItem>(self, &ShopScreen::listLegendFishData, GUI_LegendFishItem::TemplateName, true,
                                        fishRecord, none));
    if (trailShop)
        trailShop->InitGridView(static_cast<int>(listTrailData.size()),
                                CellsOf<GUI_TrailItem>(self, &ShopScreen::listTrailData, GUI_TrailItem::TemplateName,
                                                       true, hatRecord, none));
}

void ShopScreen::Init() {
    if (!isInit) {
        GetTotalFishBladeData();
        SetUpGrids();
        isInit = true;
    } else {
        auto* uds = UserDataService::Instance();
        // The current shop clears the request; this one only follows it.
        if (uds && uds->RequestUpdateShop) {
            GetTotalFishBladeData();
            if (fishShop) fishShop->SetListItemCount(static_cast<int>(listFishData.size()), true);
            if (bladeShop) bladeShop->SetListItemCount(static_cast<int>(listHatData.size()), true);
        }
        // Shown cells are refreshed on each later opening, even without an update request, because
        // what the player owns may have changed while the shop was closed.
        for (LoopScrollView* grid : {fishShop.get(), bladeShop.get(), legendFishShop.get(), trailShop.get()})
            if (grid) grid->RefreshAllShownItem();
    }
    // The tutorial step comes last so that its legend page replaces the page requested by the
    // parameters.
    OpenShopFromInit(data ? data->ShopIndex : 0);
    SecretJungleStep();
}

// The static flag is cleared at once, so the step runs a single time per request. The Lunar Shark
// is selected only when the player has no legendary fish chosen, which keeps an earlier choice
// intact.
void ShopScreen::SecretJungleStep() {
    if (!UITutorialSecretJungle::TutorialSecretJungle) return;
    UITutorialSecretJungle::TutorialSecretJungle = false;
    if (GameService::IsInstanceValid()) GameService::Instance()->SetFinishTutorialSecretJungle(true);
    auto* uds = UserDataService::Instance();
    UserData* record = Record();
    if (uds && record && record->LegendaryIdSelected.empty() && GameConfigManager::IsInstanceValid()) {
        LegendaryFishData* lunar =
            GameConfigManager::Instance()->FishDataConfig.GetLegendaryFishByForm(LegendaryFormType::LunarShark);
        if (!lunar) {
            Debug::LogWarning("[Shop] no legendary fish of the Lunar Shark form; nothing selected");
        } else {
            ChoseFish::SetLastSelectLegendFishId(lunar->Id);
            // Marked, so the autosave stores the choice.
            uds->SetDirty();
        }
    }
    ShowLegendFishShop(true);
}

// Pages are matched by position in listShop, and empty slots are skipped. An index outside the
// list turns every page off, which is why OpenShopFromInit checks its index first.
void ShopScreen::SelectShop(int shopIndex) {
    for (size_t i = 0; i < listShop.size(); ++i) {
        CanvasGroup* page = listShop[i].get();
        if (!page) continue;
        bool on = static_cast<int>(i) == shopIndex;
        page->alpha = on ? 1.f : 0.f;
        page->interactable = on;
        page->blocksRaycasts = on;
        page->gameObject()->SetActive(on);
    }
}

void ShopScreen::OpenShopFromInit(int forceTabOpen) {
    // A page that does not exist would leave every page hidden: the fish page stands in.
    bool exists = forceTabOpen >= 0 && forceTabOpen < static_cast<int>(listToggle.size()) &&
                  forceTabOpen < static_cast<int>(listShop.size()) && listShop[static_cast<size_t>(forceTabOpen)];
    if (!exists) {
        Debug::LogWarning("[Shop] no shop page " + std::to_string(forceTabOpen) + "; the fish page opens");
        forceTabOpen = 0;
    }
    // Setting the toggles can call back into OpenPage. The lock lets that select the page without
    // logging a click the player never made, and it must be released afterwards or real clicks
    // would go unlogged.
    lockSendEvent = true;
    SelectShop(forceTabOpen);
    for (size_t i = 0; i < listToggle.size(); ++i)
        if (listToggle[i]) listToggle[i]->SetIsOn(static_cast<int>(i) == forceTabOpen);
    lockSendEvent = false;
}

// Switching tabs can report both the toggle going off and the one coming on; only the latter does
// anything, so one switch selects one page and logs one event.
void ShopScreen::OpenPage(int index, const char* eventName, bool isOn) {
    if (!isOn) return;
    SelectShop(index);
    if (!lockSendEvent)
        if (auto* analytics = AnalyticService::Instance()) analytics->LogEvent(eventName, ANALYTIC_MODULE::CLOUD);
}

// The numbers are positions in listShop, so reordering the pages there means changing them here
// too. Position 2 has no opener among these.
void ShopScreen::ShowFishShop(bool isOn) { OpenPage(0, "shop_sub_fish_click", isOn); }
void ShopScreen::ShowBladeShop(bool isOn) { OpenPage(1, "shop_sub_hat_click", isOn); }
void ShopScreen::ShowLegendFishShop(bool isOn) { OpenPage(3, "shop_sub_legend_click", isOn); }
void ShopScreen::ShowTrailShop(bool isOn) { OpenPage(4, "shop_sub_trail_click", isOn); }

void ShopScreen::SelectedFish(int fishIndex) { UserDataService::fishAssetIndex = fishIndex; }
void ShopScreen::SelectedHat(int hatIndex) { UserDataService::hatAssetIndex = hatIndex; }

void ShopScreen::OnBackKeyAndroid() {
    GUIBase::OnBackKeyAndroid();
    OnClickHome();
}

// Hides the shop, shows the fish choice screen, then runs the caller's OnHome if one was given.
// Without a GUI manager none of this happens, the callback included.
void ShopScreen::OnClickHome() {
    auto* gui = GUIManagerBase::instance();
    if (!gui) return;
    gui->HideGUI(GUIName::GUI_ShopHandler, {});
    gui->ShowGUI(GUIName::GUI_ChoseFishHandler, {});
    if (data && data->OnHome) data->OnHome();
}
