/*
 * Turns a tab's item list into what its grid shows, and keeps the selected and focused marks in
 * step with the cells on screen. Init and Reload store the full list and run Filter, which picks
 * by rarity, sorts, inserts ad places and then tells the grid the new count. The grid asks back by
 * index for cells, and those cells report selections and touches to the tab. The selected and
 * focused ids are kept here rather than in the cells, so a cell built later still gets the right
 * marks.
 */
#include "screens/shop/TabGroup.h"

#include <algorithm>

#include "data/config/GameConfigManager.h"
#include "data/user/UserDataService.h"
#include "engine/core/Random.h"
#include "match/app/GameService.h"
#include "screens/shop/ShopViewItem.h"

using namespace engine;
using namespace engine::ui;

namespace {
// GameService may replace an item's own rarity, so Filter groups by the value returned here, not
// by the stored one.
ItemRarity Shown(ItemRarity r) { return GameService::IsInstanceValid() ? GameService::Instance()->GetRarity(r) : r; }
bool SortOn() {
    return GameService::IsInstanceValid() ? GameService::Instance()->RemoteConfigOrDefault().AB_SortShop : true;
}
} // namespace

void TabGroup::Init(std::vector<std::shared_ptr<AssetData>> data, const std::string& seletedId, ::ShopItemType type) {
    listData = std::move(data);
    // Set before Filter runs, because the cells it causes to be built compare their ids with these
    // two.
    SelectedId = FocusId = seletedId;
    // This member hides the enum of the same name inside the class, which is why the type is
    // written with a leading :: here.
    ShopItemType = type;
    Filter(All);
}

void TabGroup::Reload(std::vector<std::shared_ptr<AssetData>> data, bool force) {
    listData = std::move(data);
    // An unforced reload of a tab whose grid is not set up only stores the list; the later Filter
    // call picks it up.
    if (!force && !isInited) return;
    Filter(All);
    if (loopGridView) loopGridView->RefreshAllShownItem();
}

// Gives the sort key, lowest first: a free item is -1, an owned coin item 0, an unowned video item
// 1 and an unowned coin item 2. Without the user data service nothing counts as owned, so only
// UnlockType decides.
int TabGroup::getOrder(const ShopItem& shopItem, const std::string& id) {
    if (shopItem.UnlockType == ShopUnlockType::Free) return -1;
    auto* uds = UserDataService::Instance();
    ::ShopItemType type = shopItem.Type();
    bool owned = false;
    if (uds) {
        if (type == ::ShopItemType::Fish) owned = uds->IsFishUnlocked(id);
        else if (type == ::ShopItemType::Hat) owned = uds->IsHatUnlocked(id);
        else if (type == ::ShopItemType::Trail) owned = uds->IsTrailUnlocked(id);
    }
    if (owned) return 0;
    if (uds && uds->IsRewardAdUnlock(id, type, ShopItem::ValidateUnlockValueByRewardAd(shopItem))) return 0;
    switch (shopItem.UnlockType) {
    case ShopUnlockType::VideoReward: return 1;
    case ShopUnlockType::Coin: return 2;
    case ShopUnlockType::BattlePass: return 4;
    case ShopUnlockType::Progression: return 5;
    default: return 6;
    }
}

void TabGroup::Filter(int type) {
    activeListData.clear();
    if (type == 0) type = All;
    auto take = [this](auto keep) {
        for (const auto& entry : listData)
            if (entry && keep(Shown(entry->GetShopData().Rarity))) activeListData.push_back(entry);
    };
    // The groups are appended in this order, and the stable sort below keeps it among items with
    // equal keys.
    if (type & Common) take([](ItemRarity r) { return r == ItemRarity::Normal; });
    if (type & Rare) take([](ItemRarity r) { return r == ItemRarity::Rare; });
    // Limited items come with the legends.
    if (type & Legend) take([](ItemRarity r) { return r == ItemRarity::Legend || r == ItemRarity::Limited; });
    if (SortOn()) {
        std::vector<std::pair<int, std::shared_ptr<AssetData>>> keyed;
        for (auto& e : activeListData) keyed.emplace_back(getOrder(e->GetShopData(), e->Id), e);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < keyed.size(); ++i) activeListData[i] = keyed[i].second;
    }
    // Must follow the sort, which dereferences each entry, while this step inserts null ones. It
    // also has to precede the grid calls, since the ad places are part of DataCount.
    RefreshNativeAdData();
    if (LoopScrollView* grid = loopGridView.get()) {
        if (!isInited) {
            Ref<TabGroup> self(this);
            grid->InitGridView(DataCount(), [self](LoopScrollView* view, int index, int row, int column) -> LoopItem* {
                return self ? self->OnGetFishItemByRowColumn(view, index, row, column) : nullptr;
            });
            isInited = true;
        } else {
            grid->SetListItemCount(DataCount(), true);
            grid->RefreshAllShownItem();
            grid->SetVerticalNormalizedPosition(1);
        }
    }
    // Listeners get the adjusted type, so a request for 0 is reported as All (15).
    if (OnFilterChanged) OnFilterChanged(this, type);
}

void TabGroup::RefreshNativeAdData() {
    if (!GameConfigManager::NativeAdConfig::EnableNativeAd()) return;
    int n = DataCount();
    // One to seven items get one place, more get one per full eight: 20 items give 2 places, drawn
    // from offsets starting at 0 and 8.
    int places = n == 0 ? 0 : (n <= 7 ? 1 : n / 8);
    std::vector<int> positions;
    for (int i = 0; i < places; ++i) positions.push_back(8 * i + Random::Range(0, 8));
    // Inserting from the back leaves the earlier positions unshifted. A draw past the end is
    // pulled in: with 5 items and a draw of 7, the ad goes to index 4, just before the last item.
    for (int i = places - 1; i >= 0; --i) {
        int at = std::min(positions[static_cast<size_t>(i)], DataCount() - 1);
        activeListData.insert(activeListData.begin() + std::max(at, 0), nullptr);
    }
}

LoopItem* TabGroup::OnGetFishItemByRowColumn(LoopScrollView* grid, int itemIndex, int, int) {
    if (!grid || itemIndex < 0 || itemIndex >= DataCount()) return nullptr;
    const auto& entry = activeListData[static_cast<size_t>(itemIndex)];
    if (!entry) {
        LoopItem* ad = grid->NewListViewItem("NativeAdItem");
        if (ad) ad->transform()->SetLocalScale({0.48f, 0.48f, 1});
        return ad;
    }
    LoopItem* made = grid->NewListViewItem(ShopViewItem::TemplateName);
    auto* cell = dynamic_cast<ShopViewItem*>(made);
    if (!cell) return nullptr;
    Ref<TabGroup> self(this);
    cell->Init(entry, itemIndex, [self](ShopViewItem* c) {
        if (self) self->OnSelected(c);
    });
    // Held once whatever the cell's history.
    cell->OnTouch = [self](ShopViewItem* c) {
        if (self) self->OnTouched(c);
    };
    cell->SetSelected(entry->Id == SelectedId);
    cell->SetFocus(entry->Id == FocusId);
    // Building the focused item's cell points FocusItem at that cell and fires OnFocusChanged
    // again, even without a new touch.
    if (cell->IsFocus()) OnFocus(cell);
    return cell;
}

std::vector<ShopViewItem*> TabGroup::ShownCells() const {
    std::vector<ShopViewItem*> cells;
    if (!loopGridView) return cells;
    // The cast drops shown items that are not shop cells, so callers need no check for ad places.
    for (LoopItem* item : loopGridView->ShownItems())
        if (auto* cell = dynamic_cast<ShopViewItem*>(item)) cells.push_back(cell);
    return cells;
}

void TabGroup::OnSelected(ShopViewItem* item) {
    if (OnItemSelected) OnItemSelected(item);
    // OnItemSelected has already been called above, so notify is false to keep it from firing
    // twice.
    SetSelected(item->Id, false);
}

// Notifies only through a shown cell. If the id is not on screen, SelectedId still changes and the
// mark appears when its cell is built, but OnItemSelected is not called.
void TabGroup::SetSelected(const std::string& id, bool notify) {
    SelectedId = id;
    for (ShopViewItem* cell : ShownCells()) {
        bool marked = cell->Id == id;
        cell->SetSelected(marked);
        if (marked && notify && OnItemSelected) OnItemSelected(cell);
    }
}

void TabGroup::SetFocus(const std::string& id) {
    FocusId = id;
    for (ShopViewItem* cell : ShownCells()) {
        cell->SetFocus(cell->Id == id);
        if (cell->IsFocus()) OnFocus(cell);
    }
}

// Records the focus and announces it, but leaves the cell's mark to the caller, which sets it
// first.
void TabGroup::OnFocus(ShopViewItem* item) {
    FocusItem.Reset(item);
    FocusId = item->Id;
    if (OnFocusChanged) OnFocusChanged(item);
}

void TabGroup::OnTouched(ShopViewItem* item) {
    if (FocusItem.get() == item) return;
    if (FocusItem) FocusItem->SetFocus(false);
    item->SetFocus(true);
    OnFocus(item);
}

void TabItem::SetActiveWithoutNotify(bool active) {
    if (toggle) toggle->SetIsOnWithoutNotify(active);
    if (content) content->SetActive(active);
}

void TabItem::SetActive(bool active) {
    if (toggle) toggle->SetIsOn(active);
    if (content) content->SetActive(active);
}

void TabItem::Refresh() {
    // Without a toggle IsOn is false, so the content is hidden.
    if (content) content->SetActive(IsOn());
}
