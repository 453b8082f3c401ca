#pragma once
#include <functional>
#include <optional>
#include <string>

#include "data/config/AssetBase.h"
#include "data/config/ShopItem.h"
#include "screens/shop/list/ListShopCell.h"

// A list-shop cell of one hat (and, through GUI_TrailItem, one trail): its picture, name, rarity
// tag and unlock controls. A tap on the equipped item takes it off.
class GUI_BladeItem : public ListShopCell {
public:
    std::optional<HatShopItem> mBladeData;
    engine::Ref<engine::ui::Text> bladeName;
    engine::Ref<engine::ui::Image> bladeFullImg;
    engine::Ref<engine::GameObject> isSelected;

    // Shows the item `id` (empty: no hat) with its shop record; `onSelect` (may be empty) hears the index.
    void Init(const std::string& id, const HatShopItem& item, int index, std::function<void(int)> onSelect);
    void ReloadObject();
    void OnClickSelected() override;

    virtual HatAsset* GetAsset() const;
    virtual std::string IdSelected() const;
    virtual void SetIdSelected(const std::string& id);
    virtual std::string LastSelectId() const;
    virtual void UnlockedId(const std::string& id);

    static constexpr const char* TemplateName = "HatItem";
    static constexpr float kWidth = 300, kHeight = 380;
    // The cell template; `trail` builds the trail cell.
    static engine::GameObject* Build(engine::Transform* parent, bool trail = false);

protected:
    const ShopItem* Record() const override { return mBladeData ? &*mBladeData : nullptr; }
    ShopItemType Kind() const override { return ShopItemType::Hat; }
    std::string EquippedId() const override { return LastSelectId(); }
    engine::GameObject* SelectedMark() const override { return isSelected.get(); }
    void ShowOtherKind(ShopUnlockType kind) override;
    void UnlockAndEquip(bool afterVideo) override;
    bool GreysOnCoinLock() const override { return false; }
    void SetPicture(engine::Color tint) override;
    // Equips the item, or takes it off when it is the one equipped.
    void ToggleEquipped();

private:
    engine::Color art_ = engine::Color::white();
};

// The trail's cell: trail lookups, and locked trails stay white.
class GUI_TrailItem : public GUI_BladeItem {
public:
    HatAsset* GetAsset() const override;
    std::string IdSelected() const override;
    void SetIdSelected(const std::string& id) override;
    std::string LastSelectId() const override;
    void UnlockedId(const std::string& id) override;

    static constexpr const char* TemplateName = "TrailItem";

protected:
    ShopItemType Kind() const override { return ShopItemType::Trail; }
    engine::Color LockColor() const override { return engine::Color::white(); }
};
