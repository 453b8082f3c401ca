#include "screens/popups/BonusMiniFishPopup.h"

#include "engine/core/Runtime.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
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
        s->ImgMiniFish.Reset(ScreenKit::Disc(card, "ImgMiniFish", {0, 110}, 220, Color::FromBytes(120, 220, 200)));
        s->ContentText.Reset(
            ScreenKit::Label(card, "ContentText", {0, -60}, {780, 90}, 44, Palette::Text(), "BONUS_MINI_FISH_CONTENT"));
        s->passiveSkillText.Reset(ScreenKit::Label(card, "passiveSkillText", {0, -150}, {780, 70}, 38, Palette::Gold(),
                                                   "BONUS_MINI_FISH_SKILL"));
        ScreenKit::MakeButton(
            card, "OnCloseClicked", {0, -300}, {440, 130}, Palette::Play(), "OK", [s] { s->OnCloseClicked(); }, 65);
        return root;
    });
}
