/*
 * Runs two grids, owned fish and hats, on pages of which one is visible at a time. The first Init
 * copies the unlocked fish into a list, gives each grid a callback that builds the cell for an
 * index, and opens page 0; later calls only refresh the shown cells. A choice comes back from a
 * cell as its list index and is stored in a static of UserDataService, so it means something only
 * against the list order it was made from.
 */
#include "screens/shop/list/GUI_ShopController.h"

#include "data/config/GameConfigManager.h"
#include "data/user/UserDataService.h"
#include "screens/shop/list/GUI_BladeItem.h"
#include "screens/shop/list/GUI_FishItem.h"

using namespace engine;
using namespace engine::ui;

namespace {
// Hiding by alpha leaves the page object active, so input has to be switched off with it;
// otherwise an invisible page would still take taps meant for the one in view.
void ShowPage(CanvasGroup* page, bool on) {
    if (!page) return;
    page->alpha = on ? 1.f : 0.f;
    page->interactable = on;
    page->blocksRaycasts = on;
}
} // namespace

void GUI_ShopController::Init() {
    // A repeated call keeps the fish list and the grid counts from the first one and must not set
    // up the grids again.
    if (isInit) {
        for (LoopScrollView* grid : {fishShop.get(), bladeShop.get()})
            if (grid) grid->RefreshAllShownItem();
        return;
    }
    listFishData.clear();
    auto* uds = UserDataService::Instance();
    if (GameConfigManager::IsInstanceValid() && uds)
        for (const FishData& f : GameConfigManager::Instance()->FishDataConfig.FishDatas)
            if (uds->IsFishUnlocked(f.Id)) listFishData.push_back(f);
    Ref<GUI_ShopController> self(this);
    if (fishShop)
        fishShop->InitGridView(
            static_cast<int>(listFishData.size()), [self](LoopScrollView* grid, int index, int, int) -> LoopItem* {
                if (!self || index < 0 || index >= static_cast<int>(self->listFishData.size())) return nullptr;
                auto* cell = dynamic_cast<GUI_FishItem*>(grid->NewListViewItem(GUI_FishItem::TemplateName));
                if (!cell) return nullptr;
                const FishData& f = self->listFishData[static_cast<size_t>(index)];
                cell->Init(f.Id, f.ShopData, index, [](int i) { UserDataService::fishAssetIndex = i; });
                return cell;
            });
    // The count is read here, so listBladeData has to be filled before the first Init.
    if (bladeShop)
        bladeShop->InitGridView(
            static_cast<int>(listBladeData.size()), [self](LoopScrollView* grid, int index, int, int) -> LoopItem* {
                if (!self || index < 0 || index >= static_cast<int>(self->listBladeData.size())) return nullptr;
                auto* cell = dynamic_cast<GUI_BladeItem*>(grid->NewListViewItem(BladeTemplateName));
                if (!cell) return nullptr;
                const HatData& h = self->listBladeData[static_cast<size_t>(index)];
                cell->Init(h.Id, h.ShopData, index, [](int i) { UserDataService::hatAssetIndex = i; });
                return cell;
            });
    SelectShop(0);
    isInit = true;
}

void GUI_ShopController::SelectShop(int shopIndex) {
    // An index without a page, such as 2 with two pages, hides them all.
    for (size_t i = 0; i < listShop.size(); ++i) ShowPage(listShop[i].get(), static_cast<int>(i) == shopIndex);
}

void GUI_ShopController::ShowFishShop(bool isOn) {
    if (isOn) SelectShop(0);
}

void GUI_ShopController::ShopBladeShop(bool isOn) {
    if (isOn) SelectShop(1);
}

void GUI_ShopController::OpenShop(int forceTabOpen) {
    for (size_t i = 0; i < listToggle.size(); ++i) {
        bool on = static_cast<int>(i) == forceTabOpen;
        if (i < listShop.size()) ShowPage(listShop[i].get(), on);
        // Set without notifying, because the page was already switched above.
        if (listToggle[i]) listToggle[i]->SetIsOnWithoutNotify(on);
    }
}

void GUI_ShopController::SelectedFish(int fishIndex) { UserDataService::fishAssetIndex = fishIndex; }
void GUI_ShopController::SelectedBlade(int bladeIndex) { UserDataService::hatAssetIndex = bladeIndex; }
