#pragma once
#include <functional>
#include <optional>
#include <string>

#include "data/config/ShopItem.h"
#include "screens/shop/list/ListShopCell.h"

class ScreenFishPreview;

// A list-shop cell of one fish: its body at growth level 2 with the glow, name, rarity tag,
// description and the unlock controls of its unlock kind. The home screen shows one as the fish
// that can be unlocked next.
class GUI_FishItem : public ListShopCell {
public:
    std::optional<FishShopItem> mFishData;
    engine::Ref<engine::ui::Text> FishName;
    engine::Ref<engine::ui::Image> FishFullImg;   // the picture; the body is shown over it
    engine::Ref<ScreenFishPreview> fishView;      // the body under FishFullImg
    engine::Ref<engine::ui::Text> DescriptionTxt; // shown while the fish is not the equipped one
    engine::Ref<engine::ui::Text> DescriptionTxtTooltip;
    engine::Ref<engine::GameObject> Tooltip, ButtonTooltip;
    engine::Ref<engine::GameObject> imgSelected;

    // Shows the fish `id` with its shop record; `onSelect` (may be empty) hears the entry's index.
    void Init(const std::string& id, const FishShopItem& fishItem, int index, std::function<void(int)> onSelect);
    virtual void ReloadObject();
    void SetFragmentLock() override;
    void SetSelectable() override;
    void OnClickSelected() override;
    // The card itself: nothing happens.
    void OnClickOnLockItem() {}

    static constexpr const char* TemplateName = "FishItem";
    static constexpr float kWidth = 300, kHeight = 380;
    // The cell template; `legend` builds the legendary cell.
    static engine::GameObject* Build(engine::Transform* parent, bool legend = false);

protected:
    const ShopItem* Record() const override { return mFishData ? &*mFishData : nullptr; }
    ShopItemType Kind() const override { return ShopItemType::Fish; }
    std::string EquippedId() const override;
    engine::GameObject* SelectedMark() const override { return imgSelected.get(); }
    void UnlockAndEquip(bool afterVideo) override;
    void SetPicture(engine::Color tint) override;
    void ShowName();
};

// The legendary fish's cell: its form's look, and a choice that toggles the legendary selection
// (kept in the record without a save, as the match reads it).
class GUI_LegendFishItem : public GUI_FishItem {
public:
    void ReloadObject() override;
    void SetSelectable() override;
    void OnClickSelected() override;

    static constexpr const char* TemplateName = "LegendFishItem";

protected:
    std::string EquippedId() const override;
    void UnlockAndEquip(bool afterVideo) override;
};
