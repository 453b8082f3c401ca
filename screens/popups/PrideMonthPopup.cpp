/*
 * Unlocks a hat and a trail once enough rewarded videos have been watched. A claim click requests
 * a video, and its answer goes to OnFinishWatchedVideo, which raises the count in the user data,
 * grants both items when the target is met and closes the popup. Because the count lives in the
 * user record and not in the popup, progress carries over from one showing to the next.
 */
#include "screens/popups/PrideMonthPopup.h"

#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "screens/common/ScreenKit.h"
#include "services/ads/AdsMAXManager.h"
#include "services/analytics/AnalyticService.h"

using namespace engine;
using namespace engine::ui;
using Korvalkit::GUI::GUIManagerBase;
using Korvalkit::GUI::GUIName;
using Palette = ScreenKit::Palette;

namespace {
// Reads as 0 while no user data is loaded, so the popup can still be drawn.
int AdCount() {
    auto* uds = UserDataService::Instance();
    return uds && uds->UserData() ? uds->UserData()->prideMonthRewardAdCount : 0;
}
} // namespace

bool PrideMonthPopup::Show(const Korvalkit::GUI::GUIParams& parameter) {
    RefreshUI();
    return GUIBase::Show(parameter);
}

void PrideMonthPopup::RefreshUI() {
    if (adCountText) adCountText->SetText("(" + std::to_string(AdCount()) + "/" + std::to_string(requiredAd) + ")");
}

void PrideMonthPopup::OnClaimBtnClicked() {
    auto* analytics = AnalyticService::Instance();
    // Both events are logged before the ad manager is checked, so they count clicks, not videos
    // shown.
    if (analytics) {
        analytics->LogEvent("af_rewarded_ad_eligible", ANALYTIC_MODULE::CLOUD_ATTRIBUTION);
        analytics->LogEvent("Unlock_Ads_PrideMonth_hat_rainbow_trail_rainbow", ANALYTIC_MODULE::CLOUD);
    }
    auto* ads = AdsMAXManager::Instance();
    if (!ads) return;
    Ref<PrideMonthPopup> self(this);
    // The answer can arrive after the popup has been destroyed, so the reference is tested before
    // use.
    ads->ShowRewardVideoAds("Unlock_Fish", [self](bool success) {
        if (self) self->OnFinishWatchedVideo(success);
    });
}

// A failed video or absent user data changes nothing. With a target of 2, the first video leaves
// the popup open at (1/2); the second unlocks and selects both items, then closes it.
void PrideMonthPopup::OnFinishWatchedVideo(bool isSuccess) {
    auto* uds = UserDataService::Instance();
    if (!isSuccess || !uds || !uds->UserData()) return;
    UserData& record = *uds->UserData();
    {
        // The last video's count, the hat, the trail and their choice in one save.
        UserDataService::GrantSave grant(uds);
        record.prideMonthRewardAdCount += 1;
        uds->Save(true);
        // At or above, not equal: a stored count already past the target still grants the items.
        if (record.prideMonthRewardAdCount >= requiredAd) {
            uds->UnlockHat(REWARD_HAT_ID);
            uds->UnlockTrail(REWARD_TRAIL_ID);
            // The selection is written straight into the record, so the change event has to be
            // raised by hand further down.
            record.HatIdSelected = REWARD_HAT_ID;
            record.TrailIdSelected = REWARD_TRAIL_ID;
        }
    }
    RefreshUI();
    Debug::Log("OnFinishWatchedVideo: " + std::to_string(record.prideMonthRewardAdCount) +
               " -> requiredAd: " + std::to_string(requiredAd));
    if (record.prideMonthRewardAdCount < requiredAd) return;
    uds->OnSelectedChanged.Invoke();
    OnCloseClicked();
}

void PrideMonthPopup::OnCloseClicked() {
    if (auto* gui = GUIManagerBase::instance()) gui->HideGUI(GUIName::GUI_PrideMonthPopupHandler, {});
}

void PrideMonthPopup::RegisterTemplate() {
    engine::RegisterTemplate(TemplateName, [](Transform* parent) {
        GameObject* root = ScreenKit::ScreenRoot(TemplateName, parent, 50);
        auto* s = root->AddComponent<PrideMonthPopup>();
        Transform* r = root->transform();
        ScreenKit::Backdrop(r, "Dimmer", Palette::Dim());
        Transform* card = ScreenKit::Panel(r, "Card", {0, 0}, {860, 820}, Palette::Sea(), 48)->transform();
        ScreenKit::Label(card, "Title", {0, 310}, {760, 100}, 62, Palette::Gold(), "PRIDE_MONTH");
        const Color bands[] = {Color::FromBytes(228, 3, 3),   Color::FromBytes(255, 140, 0),
                               Color::FromBytes(255, 237, 0), Color::FromBytes(0, 128, 38),
                               Color::FromBytes(36, 64, 142), Color::FromBytes(115, 41, 130)};
        // The step equals the band height, so the six stripes touch, with centres running from 190
        // down to 10.
        for (int i = 0; i < 6; ++i) ScreenKit::Panel(card, "Band", {0, 190.f - 36.f * i}, {560, 36}, bands[i]);
        s->adCountText.Reset(ScreenKit::Label(card, "adCountText", {0, -90}, {400, 80}, 56, Palette::Text()));
        ScreenKit::MakeButton(
            card, "OnClaimBtnClicked", {0, -220}, {500, 130}, Palette::Green(), "WATCH_VIDEO",
            [s] { s->OnClaimBtnClicked(); }, 65);
        ScreenKit::MakeButton(
            card, "OnCloseClicked", {370, 330}, {96, 96}, Palette::Red(), "CLOSE_X", [s] { s->OnCloseClicked(); }, 48);
        return root;
    });
}
