/*
 * Offers energy for watching a rewarded video when the battle pass runs out. Show starts a
 * numbered showing, the ads button requests a video under that number, and the answer pays only if
 * the number still matches. Closing by hand moves the number on, so each showing pays at most once
 * and an abandoned one pays nothing.
 */
#include "screens/battlepass/BattlePassOutOfEnergyPopup.h"

#include "data/battlepass/XmasBattlePassManager.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "screens/common/ScreenKit.h"
#include "services/ads/AdsMAXManager.h"

using namespace engine;
using namespace engine::ui;
using Palette = ScreenKit::Palette;
using namespace Korvalkit::GUI;

bool BattlePassOutOfEnergyPopup::Show(const GUIParams& parameter) {
    ScreenKit::TakeRecord(parameter, data);
    ++showing_;
    // The popup is reused, so the state of the last showing must go, or paid_ would block the
    // button for good.
    videoPending_ = paid_ = false;
    if (adsButton) adsButton->SetInteractable(true);
    // A configured reward of 5 reads "+5".
    if (rewardText) rewardText->SetText("+" + std::to_string(XmasBattlePassManager::Config().rewardEnergyByAd));
    return GUIBase::Show(parameter);
}

void BattlePassOutOfEnergyPopup::OnClickAdsReward() {
    if (videoPending_ || paid_) return;
    auto* ads = AdsMAXManager::Instance();
    if (!ads) return;
    // Set before the video is requested, because an answer arriving inside that call would
    // otherwise be dropped by the pending check.
    videoPending_ = true;
    if (adsButton) adsButton->SetInteractable(false);
    // Kept by value for the comparison in the answer: a video asked for in showing 3 is ignored
    // once closing has moved showing_ to 4.
    const int showing = showing_;
    // Lets the answer notice that the popup has been destroyed while the video played.
    Ref<BattlePassOutOfEnergyPopup> self(this);
    ads->ShowRewardVideoAds("out_of_energy_battlepass", [self, showing](bool paid) {
        // A late answer for an earlier showing, or a second answer, pays nothing.
        if (!self || self->showing_ != showing || !self->videoPending_) return;
        self->videoPending_ = false;
        if (self->adsButton) self->adsButton->SetInteractable(true);
        // An unpaid video leaves the popup open with its button enabled again, so the player can
        // retry.
        if (!paid) return;
        self->paid_ = true;
        // Holds the record through the hide and the callback, either of which may replace or clear
        // data. The popup is hidden first, so the callback can open it again.
        std::shared_ptr<Data> record = self->data;
        if (auto* gui = GUIManagerBase::instance()) gui->HideGUI(GUIName::GUI_BattlePassOutOfEnergyPopupHandler, {});
        if (record && record->OnFinishWatchVideo) record->OnFinishWatchVideo();
    });
}

void BattlePassOutOfEnergyPopup::OnClickClose() {
    // Drops the record, so closing by hand never runs OnFinishWatchVideo.
    data.reset();
    ++showing_; // a video still to answer pays nothing now
    videoPending_ = false;
    if (auto* gui = GUIManagerBase::instance()) gui->HideGUI(GUIName::GUI_BattlePassOutOfEnergyPopupHandler, {});
}

void BattlePassOutOfEnergyPopup::RegisterTemplate() {
    engine::RegisterTemplate(TemplateName, [](Transform* parent) {
        GameObject* rootGo = ScreenKit::ScreenRoot(TemplateName, parent, 55);
        auto* s = rootGo->AddComponent<BattlePassOutOfEnergyPopup>();
        Transform* r = rootGo->transform();
        ScreenKit::Backdrop(r, "Dimmer", Palette::Dim());
        Transform* card = ScreenKit::Panel(r, "Card", {0, 0}, {860, 860}, Palette::Sea(), 56)->transform();
        ScreenKit::Label(card, "Title", {0, 330}, {760, 110}, 64, Palette::Gold(), "BP_OUT_OF_ENERGY");
        ScreenKit::MakeButton(
            card, "OnClickClose", {370, 370}, {96, 96}, Palette::Red(), "CLOSE_X", [s] { s->OnClickClose(); }, 48);
        ScreenKit::Label(card, "Message", {0, 190}, {760, 120}, 40, Palette::Text(), "BP_OUT_OF_ENERGY_MSG");
        Image* energy = ScreenKit::Disc(card, "Energy", {-90, 10}, 180, Palette::Green());
        ScreenKit::Label(energy->transform(), "Mark", {0, 0}, {180, 180}, 90, Palette::Deep())->SetText("\u26A1");
        // Has no text until Show writes the configured amount.
        s->rewardText.Reset(ScreenKit::Label(card, "rewardText", {110, 10}, {220, 120}, 80, Palette::Gold()));
        s->adsButton.Reset(ScreenKit::MakeButton(
            card, "OnClickAdsReward", {0, -250}, {560, 150}, Palette::Green(), "WATCH_VIDEO",
            [s] { s->OnClickAdsReward(); }, 70));
        return rootGo;
    });
}
