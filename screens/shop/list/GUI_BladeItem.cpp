/*
 * Fills a hat or trail cell and carries out its equip, take-off and unlock actions. Init stores
 * the item and ReloadObject draws it, then refreshes the unlock controls and rarity. The shared
 * steps reach the save record and asset config through virtual lookups, which the trail class
 * replaces with its own. A tap toggles the equipped id, while an unlock always equips; both then
 * call OnSelect and Announce.
 */
#include "screens/shop/list/GUI_BladeItem.h"

#include "data/config/GameConfigManager.h"
#include "data/user/UserDataService.h"
#include "screens/common/ItemArt.h"
#include "screens/home/ChoseFish.h"
#include "screens/shop/list/ListShopTemplates.h"

using namespace engine;
using namespace engine::ui;

namespace {
GameConfigManager* Configs() { return GameConfigManager::IsInstanceValid() ? GameConfigManager::Instance() : nullptr; }
UserData* SaveRecord() { return UserDataService::Instance() ? UserDataService::Instance()->UserData() : nullptr; }
} // namespace

void GUI_BladeItem::Init(const std::string& id, const HatShopItem& item, int index, std::function<void(int)> onSelect) {
    // Keeps a copy, because Record hands out a pointer into this member.
    mBladeData = item;
    Index = index;
    Id = id;
    OnSelect = std::move(onSelect);
    if (ParentView()) gameObject()->name = templateName + "_" + (id.empty() ? "nohat" : id);
    ReloadObject();
}

void GUI_BladeItem::ReloadObject() {
    if (bladeFullImg) {
        // ItemArt draws the "no hat" picture for an item without an asset.
        art_ = ItemArt::Apply(bladeFullImg.get(), Kind(), GetAsset() ? Id : "");
        float scale = GetAsset() ? 1.f : 0.5f;
        bladeFullImg->transform()->SetLocalScale({scale, scale, 1});
    }
    if (bladeName && mBladeData) bladeName->SetText(ItemName(mBladeData->Name));
    CheckUnlockStatus();
    RefreshRarity();
}

HatAsset* GUI_BladeItem::GetAsset() const {
    GameConfigManager* cm = Configs();
    // An empty id means "no hat" and gives null, which ReloadObject draws at half size.
    return cm && !Id.empty() ? cm->FishAssetsConfig.FindHatAssetById(Id) : nullptr;
}
std::string GUI_BladeItem::IdSelected() const { return SaveRecord() ? SaveRecord()->HatIdSelected : ""; }
void GUI_BladeItem::SetIdSelected(const std::string& id) {
    if (auto* uds = UserDataService::Instance()) uds->Select(id, ShopItemType::Hat);
}
std::string GUI_BladeItem::LastSelectId() const { return ChoseFish::LastSelectHatId(); }
void GUI_BladeItem::UnlockedId(const std::string& id) {
    if (auto* uds = UserDataService::Instance()) uds->UnlockHat(id);
}

HatAsset* GUI_TrailItem::GetAsset() const {
    GameConfigManager* cm = Configs();
    return cm && !Id.empty() ? cm->FishAssetsConfig.FindTrailAssetById(Id) : nullptr;
}
std::string GUI_TrailItem::IdSelected() const { return SaveRecord() ? SaveRecord()->TrailIdSelected : ""; }
void GUI_TrailItem::SetIdSelected(const std::string& id) {
    if (auto* uds = UserDataService::Instance()) uds->Select(id, ShopItemType::Trail);
}
std::string GUI_TrailItem::LastSelectId() const { return ChoseFish::LastSelectTrailId(); }
void GUI_TrailItem::UnlockedId(const std::string& id) {
    if (auto* uds = UserDataService::Instance()) uds->UnlockTrail(id);
}

void GUI_BladeItem::ShowOtherKind(ShopUnlockType kind) {
    if (kind != ShopUnlockType::Lock) {
        // No view of its own: a recycled cell must not keep the previous item's controls.
        SetUnlockPrefab(-1);
        return;
    }
    SetFragmentLock();
    SetUnlockPrefab(3);
}

void GUI_BladeItem::SetPicture(Color tint) {
    SetTint(tint);
    // Starts from art_ each time, so repeated tints do not build up: art red 0.8 under a 0.5 tint
    // gives 0.4, and a later white tint restores 0.8. Alpha stays that of the art.
    if (bladeFullImg) bladeFullImg->color = Color(art_.r * tint.r, art_.g * tint.g, art_.b * tint.b, art_.a);
}

// Compares with the id in the save record, not with EquippedId. Tapping the equipped item selects
// the empty id, and the "no hat" cell selects the empty id either way.
void GUI_BladeItem::ToggleEquipped() { SetIdSelected(Id == IdSelected() ? "" : Id); }

void GUI_BladeItem::OnClickSelected() {
    ToggleEquipped();
    if (OnSelect) OnSelect(Index);
    Announce();
}

void GUI_BladeItem::UnlockAndEquip(bool afterVideo) {
    // Owned first, then equipped through the service, so the choice is saved and announced.
    UnlockedId(Id);
    // Selects directly instead of through ToggleEquipped, so an unlock can never take the item
    // off.
    SetIdSelected(Id);
    // Trails share this method, so the Kind check keeps a trail's index out of the hat index.
    if (afterVideo && Kind() == ShopItemType::Hat && Index >= 0) UserDataService::hatAssetIndex = Index;
    if (OnSelect) OnSelect(Index);
    Announce();
}

GameObject* GUI_BladeItem::Build(Transform* parent, bool trail) {
    GameObject* go = CreateUIObject(trail ? GUI_TrailItem::TemplateName : TemplateName, parent);
    // Both kinds are held as GUI_BladeItem, so one layout builder serves them.
    GUI_BladeItem* cell = trail ? go->AddComponent<GUI_TrailItem>() : go->AddComponent<GUI_BladeItem>();
    ListShopTemplates::BuildBladeCell(cell, ListShopTemplates::GridLayout());
    return go;
}
