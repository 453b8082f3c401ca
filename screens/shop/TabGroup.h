#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/config/AssetData.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"

class ShopViewItem;

// One tab of the shop: a recycling grid of item cells over the offered items, filtered by rarity,
// sorted by how near each is to being owned, with native-ad places among them.
class TabGroup : public engine::Component {
public:
    enum FilterType { Common = 1, Rare = 2, Legend = 4, Limited = 8, All = 15 };

    std::function<void(ShopViewItem*)> OnItemSelected;
    std::function<void(ShopViewItem*)> OnFocusChanged;
    std::function<void(TabGroup*, int)> OnFilterChanged;
    engine::Ref<engine::ui::LoopScrollView> loopGridView;
    engine::Ref<ShopViewItem> FocusItem;
    std::string SelectedId;
    std::string FocusId;
    ::ShopItemType ShopItemType = ::ShopItemType::Fish;
    std::vector<std::shared_ptr<AssetData>> listData;
    // What the grid shows; a null entry is a native-ad place.
    std::vector<std::shared_ptr<AssetData>> activeListData;
    bool isInited = false;

    void Init(std::vector<std::shared_ptr<AssetData>> data, const std::string& seletedId, ::ShopItemType type);
    void Reload(std::vector<std::shared_ptr<AssetData>> data, bool force);
    void Filter(int type);
    int DataCount() const { return static_cast<int>(activeListData.size()); }
    void RefreshNativeAdData();
    static int getOrder(const ShopItem& shopItem, const std::string& id);
    engine::ui::LoopItem* OnGetFishItemByRowColumn(engine::ui::LoopScrollView* grid, int itemIndex, int row,
                                                   int column);

    void OnTouched(ShopViewItem* item);
    void OnFocus(ShopViewItem* item);
    void OnSelected(ShopViewItem* item);
    void SetSelected(const std::string& id, bool notify);
    void SetFocus(const std::string& id);
    void SetSelectedAndFocus(const std::string& id) {
        SetSelected(id, true);
        SetFocus(id);
    }
    bool WantsUpdates() const override { return false; }

private:
    std::vector<ShopViewItem*> ShownCells() const;
};

// A tab toggle and the content it shows.
class TabItem : public engine::Component {
public:
    engine::Ref<engine::GameObject> content;
    engine::Ref<engine::ui::Toggle> toggle;

    void SetActiveWithoutNotify(bool active);
    void SetActive(bool active);
    void Refresh();
    bool IsOn() const { return toggle && toggle->isOn(); }
    bool WantsUpdates() const override { return false; }
};
