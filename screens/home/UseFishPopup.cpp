/*
 * Pictures one fish, hat, trail or ocean and reports whether the player takes it or declines. Show
 * stores the record, clears the previous answer and lets ShowItem choose the picture by
 * UnlockType. OnUseClicked and OnCloseClicked share answered_, so at most one callback runs per
 * showing; neither handler hides the popup itself. The looks that Show and ShowItem select by
 * index are set up in RegisterTemplate.
 */
#include "screens/home/UseFishPopup.h"

#include "data/config/GameConfigManager.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "match/fish/view/FishBody.h"
#include "screens/common/ScreenFishPreview.h"
#include "screens/common/ScreenKit.h"

using namespace engine;
using namespace engine::ui;
using Palette = ScreenKit::Palette;

namespace {
// Needs a holder that is not null; ShowItem checks the image before it passes the transform. The
// list is copied because destroying children changes it.
void ClearChildren(Transform* holder) {
    std::vector<Transform*> children = holder->children();
    for (Transform* child : children) DestroyImmediate(child->gameObject());
}

// Hats and trails carry a tint, oceans a picture name only.
Color AssetColor(const AssetBase* asset) {
    Color c = Color::white();
    // ShowItem holds trails as HatAsset too, so they pass this cast and get their own colour. For
    // another kind of asset the cast gives null and the tint stays white.
    if (auto* hat = dynamic_cast<const HatAsset*>(asset)) Color::TryParseHtml(hat->color, c);
    return c;
}
} // namespace

bool UseFishPopup::Show(const Korvalkit::GUI::GUIParams& parameter) {
    ScreenKit::TakeRecord(parameter, popupData);
    answered_ = false;
    // Back to the item look before ShowItem, which switches to look 1 for oceans alone.
    if (popupVS) popupVS->SetState(0);
    if (popupData) {
        if (text) text->SetText(popupData->Title);
        ShowItem(*popupData);
    }
    return GUIBase::Show(parameter);
}

void UseFishPopup::ShowItem(const Data& record) {
    Image* image = fishImage.get();
    auto* cm = GameConfigManager::Instance();
    if (!image || !cm) return;
    FishAssetsConfig& assets = cm->FishAssetsConfig;
    // Every type starts from the bare picture, so a fish preview of an earlier showing never lingers.
    ClearChildren(image->transform());
    // Undoes what an earlier showing may have left: a fish disables the image and an ocean scales
    // it by three.
    image->SetEnabled(true);
    image->transform()->SetLocalScale({1, 1, 1});
    if (record.UnlockType == "Fish") {
        if (!assets.FindFishAssetById(record.UnlockId)) return;
        // Only the image component goes off. Its object stays active, so the preview placed under
        // it is still drawn.
        image->SetEnabled(false);
        ScreenFishPreview* preview =
            ScreenFishPreview::Create(image->transform(), "Preview", {30, 0}, image->rectTransform()->sizeDelta());
        // The fish is shown at level 2, without a hat or trail id.
        preview->Show(record.UnlockId, "", "", 2);
        if (FishBody* body = preview->Body()) {
            body->SetActiveGlow(true);
            body->SetActiveAura(false);
        }
    } else if (record.UnlockType == "Hat" || record.UnlockType == "Trail") {
        HatAsset* asset = record.UnlockType == "Hat" ? assets.FindHatAssetById(record.UnlockId)
                                                     : assets.FindTrailAssetById(record.UnlockId);
        // An id without an asset ends here, before the sprite and colour are touched.
        if (!asset) return;
        image->sprite = std::make_shared<ui::Sprite>(ui::Sprite{asset->Img, {}, nullptr});
        image->color = AssetColor(asset);
    } else if (record.UnlockType == "Ocean") {
        MapAsset* asset = assets.FindMapAssetById(record.UnlockId);
        if (!asset) return;
        image->sprite = std::make_shared<ui::Sprite>(ui::Sprite{asset->Img, {}, nullptr});
        // Oceans have no colour of their own, so they share one palette tint.
        image->color = Palette::Shallow();
        image->transform()->SetLocalScale({3, 3, 1});
        if (popupVS) popupVS->SetState(1);
    }
}

void UseFishPopup::OnUseClicked() {
    if (answered_ || !popupData || !popupData->OnUse) return;
    // Set before the callback, so a second tap or the back key during it finds the popup answered.
    // A missing callback returns earlier and leaves the other button working.
    answered_ = true;
    popupData->OnUse();
}

void UseFishPopup::OnCloseClicked() {
    if (answered_ || !popupData || !popupData->OnClose) return;
    answered_ = true;
    popupData->OnClose();
}

void UseFishPopup::RegisterTemplate() {
    engine::RegisterTemplate(TemplateName, [](Transform* parent) {
        GameObject* root = ScreenKit::ScreenRoot(TemplateName, parent, 50);
        auto* popup = root->AddComponent<UseFishPopup>();
        Transform* r = root->transform();
        ScreenKit::Backdrop(r, "Dimmer", Palette::Dim());
        Image* card = ScreenKit::Panel(r, "Card", {0, 40}, {900, 900}, Palette::Sea(), 48);
        Image* oceanFrame =
            ScreenKit::Panel(card->transform(), "OceanFrame", {0, 100}, {700, 420}, Palette::Deep(), 36);
        Image* itemFrame = ScreenKit::Panel(card->transform(), "ItemFrame", {0, 100}, {520, 420}, Palette::Deep(), 36);
        auto* looks = card->gameObject()->AddComponent<UIVisualState>();
        // The order of these two calls gives the indices used with SetState: the item frame is 0
        // and the ocean frame is 1. Both frames share one centre, so the looks decide which is
        // seen.
        looks->AddLook({{Ref<GameObject>(itemFrame->gameObject())}, {}, {}, {}, nullptr});
        looks->AddLook({{Ref<GameObject>(oceanFrame->gameObject())}, {}, {}, {}, nullptr});
        popup->popupVS.Reset(looks);
        popup->text.Reset(ScreenKit::Label(card->transform(), "Title", {0, 370}, {800, 110}, 64, Palette::Gold()));
        // Made after both frames, so it is drawn over whichever of them is on.
        popup->fishImage.Reset(ScreenKit::Panel(card->transform(), "FishImage", {0, 100}, {420, 260}, Color::white()));
        popup->fishImage->raycastTarget = false;
        ScreenKit::MakeButton(card->transform(), "OnUseClicked", {0, -220}, {640, 150}, Palette::Green(), "USE",
                              [popup] { popup->OnUseClicked(); });
        ScreenKit::MakeButton(card->transform(), "OnCloseClicked", {0, -380}, {640, 120}, Palette::Button(),
                              "NO_THANKS", [popup] { popup->OnCloseClicked(); });
        return root;
    });
}
