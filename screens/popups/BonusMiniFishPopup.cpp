#include "screens/popups/BonusMiniFishPopup.h"

#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "screens/common/ItemArt.h"
#include "screens/common/ScreenKit.h"
#include "services/ads/AdsMAXManager.h"

using namespace engine;
using namespace engine::ui;
using Korvalkit::GUI::GUIManagerBase;
using Korvalkit::GUI::GUIName;
using Palette = ScreenKit::Palette;

bool BonusMiniFishPopup::Show(const Korvalkit::GUI::GUIParams& parameter) {
    ScreenKit::TakeRecord(parameter, data);
    return GUIBase::Show(parameter);
}

void BonusMiniFishPopup::OnBeginHidding() {
    GUIBase::OnBeginHidding();
    if (auto* ads = AdsMAXManager::Instance()) ads->HideBannerAds();
}

void BonusMiniFishPopup::OnCloseClicked() {
    if (data && data->OnClose) data->OnClose();
    Close();
}

void BonusMiniFishPopup::Close() {
    if (auto* gui = GUIManagerBase::instance()) gui->HideGUI(GUIName::GUI_BonusMiniFishHandler, {});
}

void BonusMiniFishPopup::RegisterTemplate() {
    engine::RegisterTemplate(TemplateName, [](Transform* parent) {
        GameObject* root = ScreenKit::ScreenRoot(TemplateName, parent, 50);
        auto* s = root->AddComponent<BonusMiniFishPopup>();
        Transform* r = root->transform();
        ScreenKit::Backdrop(r, "Dimmer", Palette::Dim());
        Transform* card = ScreenKit::Panel(r, "Card", {0, 0}, {860, 820}, Palette::Sea(), 48)->transform();
        s->TitleText.Reset(
            ScreenKit::Label(card, "TitleText", {0, 310}, {760, 100}, 62, Palette::Gold(), "BONUS_MINI_FISH"));
        // The mini fish as it swims beside the player, on a disc of its own.
        Transform* disc = ScreenKit::Disc(card, "MiniFishDisc", {0, 110}, 220, Palette::Deep())->transform();
        auto* fish = CreateUIObject("ImgMiniFish", disc)->AddComponent<Image>();
        fish->rectTransform()->SetSizeDelta({170, 100});
        ItemArt::FishShape(fish, Color(0.55f, 0.85f, 1, 1));
        s->ImgMiniFish.Reset(fish);
        s->ContentText.Reset(
            ScreenKit::Label(card, "ContentText", {0, -60}, {780, 90}, 44, Palette::Text(), "BONUS_MINI_FISH_CONTENT"));
        s->passiveSkillText.Reset(ScreenKit::Label(card, "passiveSkillText", {0, -150}, {780, 70}, 38, Palette::Gold(),
                                                   "BONUS_MINI_FISH_SKILL"));
        ScreenKit::MakeButton(
            card, "OnCloseClicked", {0, -300}, {440, 130}, Palette::Play(), "OK", [s] { s->OnCloseClicked(); }, 65);
        return root;
    });
}
