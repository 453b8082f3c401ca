/*
 * Fills a fish cell and handles its selection and unlocking, with a variant for legendary fish.
 * Init stores the item and ReloadObject shows its preview, texts, unlock state and rarity. An
 * ordinary fish is selected through UserDataService as the fish to play. The legendary variant
 * reuses the reload but swaps in the form's look, and its choice goes through ChoseFish, where a
 * second tap clears it.
 */
#include "screens/shop/list/GUI_FishItem.h"

#include "data/config/GameConfigManager.h"
#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "match/fish/view/FishBody.h"
#include "match/fish/view/FishTemplates.h"
#include "screens/common/FishPortrait.h"
#include "screens/common/ScreenFishPreview.h"
#include "screens/home/ChoseFish.h"
#include "screens/shop/list/ListShopTemplates.h"

using namespace engine;
using namespace engine::ui;

namespace {
GameConfigManager* Configs() { return GameConfigManager::IsInstanceValid() ? GameConfigManager::Instance() : nullptr; }
} // namespace

void GUI_FishItem::Init(const std::string& id, const FishShopItem& fishItem, int index,
                        std::function<void(int)> onSelect) {
    Id = id;
    mFishData = fishItem;
    Index = index;
    // Grid cells are found by their item; the home screen's widget keeps its slot's name.
    if (ParentView()) gameObject()->name = templateName + "_" + id;
    // Needs Id and mFishData set above, as it looks up the asset by one and takes the texts from
    // the other.
    ReloadObject();
    if (DescriptionTxtTooltip) DescriptionTxtTooltip->SetText(fishItem.Description);
    if (ButtonTooltip) ButtonTooltip->SetActive(false);
    // Assigned after the reload, so while ReloadObject runs a reused cell still holds its earlier
    // callback.
    OnSelect = std::move(onSelect);
}

void GUI_FishItem::ShowName() {
    if (FishName && mFishData) FishName->SetText(ItemName(mFishData->Name));
}

void GUI_FishItem::ReloadObject() {
    ShowName();
    GameConfigManager* cm = Configs();
    FishAsset* asset = cm ? cm->FishAssetsConfig.FindFishAssetById(Id) : nullptr;
    // With no asset the picture and preview are left alone, yet the texts, unlock state and rarity
    // below are still refreshed. The legendary cell builds on this.
    if (asset) {
        if (!HasTemplate(asset->Body)) {
            Debug::LogError("[Shop] fish '" + Id + "' has no body template '" + asset->Body +
                            "'; the cell keeps its picture");
        } else if (fishView) {
            // The preview takes the flat picture's place, so the picture is turned off only once a
            // body template and a preview are both known to exist.
            if (FishFullImg) FishFullImg->SetEnabled(false);
            fishView->Show(Id, "", "", 2);
            if (FishBody* body = fishView->Body()) {
                body->SetActiveGlow(true);
                body->SetActiveAura(false);
            }
        }
    }
    if (DescriptionTxtTooltip && mFishData) DescriptionTxtTooltip->SetText(mFishData->Description);
    if (Tooltip) Tooltip->SetActive(false);
    CheckUnlockStatus();
    RefreshRarity();
}

std::string GUI_FishItem::EquippedId() const { return ChoseFish::LastSelectFishAssetID(); }

void GUI_FishItem::SetSelectable() {
    // The base call comes first because the next line reads the state of the selected mark: the
    // description shows only while that mark is absent or inactive.
    ListShopCell::SetSelectable();
    if (DescriptionTxt) DescriptionTxt->gameObject()->SetActive(!(imgSelected && imgSelected->activeSelf()));
}

void GUI_FishItem::SetFragmentLock() {
    GameConfigManager* cm = Configs();
    if (FishAsset* asset = cm ? cm->FishAssetsConfig.FindFishAssetById(Id) : nullptr; asset && IconFishFragment) {
        Color c = Color::white();
        Color::TryParseHtml(asset->bodyColor, c);
        IconFishFragment->color = c;
    }
    // Runs even when no asset or icon was found; only the icon's colour depends on them.
    ListShopCell::SetFragmentLock();
}

// Tints every picture the cell may be showing: the flat image, the preview's rendered image and
// its fallback. A cell without a preview stops after the flat image.
void GUI_FishItem::SetPicture(Color tint) {
    SetTint(tint);
    if (FishFullImg) FishFullImg->color = tint;
    if (!fishView) return;
    if (fishView->FishRenderImg) fishView->FishRenderImg->color = tint;
    if (fishView->fallback) fishView->fallback->SetShade(tint);
}

// Selecting the same fish again keeps it selected; there is no take-off here, unlike in the
// legendary cell.
void GUI_FishItem::OnClickSelected() {
    if (auto* uds = UserDataService::Instance()) uds->Select(Id, ShopItemType::Fish);
    if (OnSelect) OnSelect(Index);
    Announce();
}

void GUI_FishItem::UnlockAndEquip(bool) {
    auto* uds = UserDataService::Instance();
    // Without the service nothing is unlocked and neither OnSelect nor Announce is reached.
    if (!uds) return;
    uds->UnlockFish(Id);
    // Through the service, so the choice is saved and announced.
    uds->Select(Id, ShopItemType::Fish);
    // Written before OnClickSelected, so OnSelect listeners already see the new index. A negative
    // Index leaves the stored one unchanged.
    if (Index >= 0) UserDataService::fishAssetIndex = Index;
    OnClickSelected();
}

// ---- legendary fish ------------------------------------------------------------------------------

void GUI_LegendFishItem::ReloadObject() {
    GUI_FishItem::ReloadObject();
    GameConfigManager* cm = Configs();
    LegendaryFishData* legend = cm ? cm->FishDataConfig.GetLegendaryFishById(Id) : nullptr;
    // An id without a legendary record, or a cell without a preview, keeps what the base reload
    // produced.
    if (!legend || !fishView) return;
    // No fish asset of its own: the form's look stands for its picture.
    fishView->Clear();
    if (fishView->fallback) fishView->fallback->ShowLook(FishTemplates::LegendaryLook(*legend), 2);
    // The look was replaced after the base reload refreshed the unlock state, so the tint has to
    // be applied to the new one.
    SetPicture(PictureTint());
}

std::string GUI_LegendFishItem::EquippedId() const { return ChoseFish::LastSelectLegendFishId(); }

// Replaces the base version instead of extending it. The select button and the equipped marks are
// opposites: an equipped form hides the button and description and shows the marks.
void GUI_LegendFishItem::SetSelectable() {
    SetUnlockPrefab(0);
    bool equipped = EquippedId() == Id;
    if (btnSelect) {
        btnSelect->SetInteractable(!equipped);
        btnSelect->gameObject()->SetActive(!equipped);
    }
    if (imgSelected) imgSelected->SetActive(equipped);
    if (checkIcon) checkIcon->SetActive(equipped);
    if (DescriptionTxt) DescriptionTxt->gameObject()->SetActive(!equipped);
    SetPicture(Color::white());
}

void GUI_LegendFishItem::OnClickSelected() {
    UserData* record = UserDataService::Instance() ? UserDataService::Instance()->UserData() : nullptr;
    // A missing record reads as no legendary choice, so a tap then chooses this fish.
    std::string current = record ? record->LegendaryIdSelected : "";
    Debug::Log("OnClickSelected! " + Id + " LegendaryIdSelected: " + current);
    // Kept in the record without a save: the next match reads it, as before.
    ChoseFish::SetLastSelectLegendFishId(Id == current ? "" : Id);
    if (OnSelect) OnSelect(Index);
    Announce();
}

void GUI_LegendFishItem::UnlockAndEquip(bool) {
    auto* uds = UserDataService::Instance();
    if (!uds) return;
    // Ownership is recorded through the same call as for ordinary fish; only the choice that
    // follows differs, and fishAssetIndex is not touched.
    uds->UnlockFish(Id);
    // A legendary fish is chosen as the legendary form, never as the fish to play.
    OnClickSelected();
}

GameObject* GUI_FishItem::Build(Transform* parent, bool legend) {
    GameObject* go = CreateUIObject(legend ? GUI_LegendFishItem::TemplateName : TemplateName, parent);
    // The legendary cell is held as a GUI_FishItem, so both kinds get the same layout. The cell
    // has no item until Init is called.
    GUI_FishItem* cell = legend ? go->AddComponent<GUI_LegendFishItem>() : go->AddComponent<GUI_FishItem>();
    ListShopTemplates::BuildFishCell(cell, ListShopTemplates::GridLayout());
    return go;
}
